// The settings file: load, save and reload give the same settings, and a second save changes
// nothing. The configurations live for the whole run.
#include "QxFuzzCheck.h"
#include "QxMenus.h"

namespace {

// The settings a load fills in: the skin, the delay and one sound per SoundCount.
struct TSettings {
    std::wstring Skin;
    int32_t Delay = 0;
    std::wstring Sounds[SoundCount];
    bool operator==(const TSettings& o) const {
        // Plain arrays have no ==, so the sounds are compared one by one.
        for (int s = 0; s < SoundCount; ++s)
            if (Sounds[s] != o.Sounds[s]) return false;
        return Skin == o.Skin && Delay == o.Delay;
    }
};

TSettings Settings(const TQxMenus& menus) {
    TSettings settings;
    settings.Skin = menus.SkinFileName;
    settings.Delay = menus.AutoOpenDelay;
    for (int s = 0; s < SoundCount; ++s) settings.Sounds[s] = menus.SoundFileNames[s];
    return settings;
}

void Print(const char* title, const TSettings& s) {
    std::fprintf(stderr, "%s: skin <%s> delay %d", title, qxfuzz::Shown(s.Skin).c_str(), s.Delay);
    for (const std::wstring& sound : s.Sounds) std::fprintf(stderr, " <%s>", qxfuzz::Shown(sound).c_str());
    std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both objects are made once and reused by every input of the run.
    static TQxMenus& first = *new TQxMenus(L"C:\\Dock");
    static TQxMenus& second = *new TQxMenus(L"C:\\Dock");
    first.ReadSettingsFile(std::string(reinterpret_cast<const char*>(data), size));
    const TSettings loaded = Settings(first);
    const std::string saved = first.SettingsFileBytes();
    // The saved bytes are read by a second object, so nothing left in the first can hide a loss.
    second.ReadSettingsFile(saved);
    const TSettings reread = Settings(second);
    // Both sides are printed only on a mismatch, before the check stops the run.
    if (!(loaded == reread)) {
        Print("loaded", loaded);
        Print("read back", reread);
        QX_FUZZ_CHECK(loaded == reread, "the saved settings read back the same");
    }
    // Saving what was read back must give exactly the bytes saved before.
    QX_FUZZ_CHECK(second.SettingsFileBytes() == saved, "a second save changes nothing");
    return 0;
}
