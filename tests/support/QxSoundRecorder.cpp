/*
 * Recorders stack through a file-wide pointer to the newest one, which each recorder saves and
 * restores, and the patched PlaySoundW appends to whichever recorder is newest.
 */
#include "QxSoundRecorder.h"

#include "QxCallbackGuard.h"

namespace qxtest {

namespace {

SoundRecorder* ActiveRecorder = nullptr;

}  // namespace

SoundRecorder::SoundRecorder() : SoundRecorder(GetModuleHandleW(nullptr)) {}

SoundRecorder::SoundRecorder(HMODULE module)
    : outer_(ActiveRecorder), patch_(module, "winmm.dll", "PlaySoundW", reinterpret_cast<void*>(&Record)) {
    ActiveRecorder = this;
}

SoundRecorder::~SoundRecorder() { ActiveRecorder = outer_; }

std::vector<std::wstring> SoundRecorder::Names() const {
    std::vector<std::wstring> names;
    // A path with no backslash gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    for (const Call& call : calls_) names.push_back(call.path.substr(call.path.find_last_of(L'\\') + 1));
    return names;
}

BOOL WINAPI SoundRecorder::Record(LPCWSTR path, HMODULE module, DWORD flags) noexcept {
    return Guarded<BOOL>(FALSE, [&] {
        if (ActiveRecorder) ActiveRecorder->calls_.push_back({path ? path : L"(null)", module, flags});
        return TRUE;
    });
}

}  // namespace qxtest
