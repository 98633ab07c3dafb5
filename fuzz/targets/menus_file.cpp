// The menus file from load through save and reload: no menu, entry or value disappears or
// changes (unknown kinds and extra values included, and pictures that cannot be shown), the
// canonical bytes a load writes back read as the file did, and a second save changes
// nothing. The two configurations live for the whole run; every input reloads them.
#include "QxFuzzCheck.h"
#include "QxMenuImages.h"
#include "QxMenus.h"

#include <vector>

namespace {

struct TEntryView {
    std::wstring Name, ImagePath, Target, Parameters, WorkingDirectory, SubmenuName, FolderPath;
    int Kind = 0, ShowMode = 0, Submenu = -1;
    bool Shown = false;
    std::vector<std::wstring> Unknown, Extra;
    bool operator==(const TEntryView& o) const {
        return Name == o.Name && ImagePath == o.ImagePath && Target == o.Target && Parameters == o.Parameters &&
               WorkingDirectory == o.WorkingDirectory && SubmenuName == o.SubmenuName && FolderPath == o.FolderPath &&
               Kind == o.Kind && ShowMode == o.ShowMode && Submenu == o.Submenu && Shown == o.Shown &&
               Unknown == o.Unknown && Extra == o.Extra;
    }
};

struct TMenuView {
    std::wstring Name, FolderPath;
    std::vector<TEntryView> Entries;
    bool operator==(const TMenuView& o) const {
        return Name == o.Name && FolderPath == o.FolderPath && Entries == o.Entries;
    }
};

std::vector<TMenuView> View(const TQxMenus& menus) {
    std::vector<TMenuView> view;
    for (int m = 0; m < menus.MenuCount(); ++m) {
        const TQxMenu* menu = menus.Menus(m);
        TMenuView& v = view.emplace_back();
        v.Name = menu->Name;
        v.FolderPath = menu->FolderPath;
        for (int i = 0; i < menu->ItemCount(); ++i) {
            const TQxMenuItem* item = menu->Items(i);
            TEntryView& e = v.Entries.emplace_back();
            e.Name = item->Name;
            // The path the entry names: the shown picture's, or the one that could not be shown.
            e.ImagePath = item->Image ? item->Image->FilePath : item->ImagePath;
            e.Shown = item->Image != nullptr;
            e.Target = item->Target;
            e.Parameters = item->Parameters;
            e.WorkingDirectory = item->WorkingDirectory;
            e.SubmenuName = item->SubmenuName;
            e.FolderPath = item->FolderPath;
            e.Kind = item->Kind;
            e.ShowMode = item->ShowMode;
            e.Submenu = item->Submenu ? menus.IndexOfMenu(item->Submenu) : -1;
            e.Unknown = item->UnknownKindValues;
            e.Extra = item->ExtraValues;
        }
    }
    return view;
}

void Print(const char* title, const std::vector<TMenuView>& view) {
    std::fprintf(stderr, "%s:\n", title);
    for (const TMenuView& menu : view) {
        std::fprintf(stderr, "  menu <%s> folder <%s>\n", qxfuzz::Shown(menu.Name).c_str(),
                     qxfuzz::Shown(menu.FolderPath).c_str());
        for (const TEntryView& e : menu.Entries) {
            std::fprintf(stderr, "    <%s> kind %d image <%s>%s target <%s> params <%s> show %d dir <%s> sub <%s>/%d folder <%s>",
                         qxfuzz::Shown(e.Name).c_str(), e.Kind, qxfuzz::Shown(e.ImagePath).c_str(), e.Shown ? "" : " (not shown)",
                         qxfuzz::Shown(e.Target).c_str(), qxfuzz::Shown(e.Parameters).c_str(), e.ShowMode,
                         qxfuzz::Shown(e.WorkingDirectory).c_str(), qxfuzz::Shown(e.SubmenuName).c_str(), e.Submenu,
                         qxfuzz::Shown(e.FolderPath).c_str());
            for (const auto& u : e.Unknown) std::fprintf(stderr, " u<%s>", qxfuzz::Shown(u).c_str());
            for (const auto& x : e.Extra) std::fprintf(stderr, " x<%s>", qxfuzz::Shown(x).c_str());
            std::fprintf(stderr, "\n");
        }
    }
}

void CheckSame(const std::vector<TMenuView>& expected, const std::vector<TMenuView>& actual, const char* what) {
    if (expected == actual) return;
    Print("expected", expected);
    Print("found", actual);
    QX_FUZZ_CHECK(expected == actual, what);
}

// How many menus, entries and values there are, whatever their names.
size_t ValueCount(const std::vector<TMenuView>& view) {
    size_t count = 0;
    for (const TMenuView& menu : view) {
        count += 1 + menu.Entries.size();
        for (const TEntryView& e : menu.Entries) count += e.Unknown.size() + e.Extra.size();
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TQxMenus& first = *new TQxMenus(L"C:\\Dock");
    static TQxMenus& second = *new TQxMenus(L"C:\\Dock");
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> canonical = first.ReadMenusFile(bytes);
    const std::vector<TMenuView> loaded = View(first);
    // What a load writes back over the file must read as the file did. The bytes are the
    // document read, written by the writer ini_text checks: one input in eight suffices.
    if (canonical && size > 0 && (data[0] & 7) == 0) {
        second.ReadMenusFile(*canonical);
        CheckSame(loaded, View(second), "the canonical bytes a load writes back read as the file did");
    }

    const std::string saved = first.MenusFileBytes();
    const std::vector<TMenuView> kept = View(first);
    QX_FUZZ_CHECK(ValueCount(kept) == ValueCount(loaded), "a save drops no menu, entry or value");
    second.ReadMenusFile(saved);
    CheckSame(kept, View(second), "the saved menus read back the same");
    QX_FUZZ_CHECK(second.MenusFileBytes() == saved, "a second save changes nothing");
    return 0;
}
