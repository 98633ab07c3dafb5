/*
 * Builds the packaged context-menu commands for one item. It reads the package's AppxManifest.xml
 * as plain text, finds the verbs registered for the item's kind, loads each verb's COM server from
 * the package folder and asks it for an IExplorerCommand. Visible commands become Entry trees,
 * with subcommands one level deep, numbered from firstId, and are then inserted into a classic
 * popup menu. ModernMenu keeps the loaded modules, the item array and the icon bitmaps for as long
 * as the menu lives. Build must run before Invoke maps a chosen id back to a subcommand or Lines
 * gives the tree as text.
 */
#include "QxModernMenu.h"

#include "QxGdiScopes.h"
#include "QxShellDataObject.h"
#include "QxText.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <memory>

namespace qxexplorer {

namespace {

// Side of each icon bitmap drawn for the menu, and of icons loaded straight from a file.
constexpr int kIconSize = 16;

// Lets unique_ptr free strings that the COM calls allocate with the task allocator.
struct TaskString {
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

std::wstring TakeText(HRESULT hr, wchar_t* text) {
    // The text is owned whatever hr says, so it is freed even after a failed call; failure or null
    // text gives an empty string.
    std::unique_ptr<wchar_t, TaskString> owned(text);
    return SUCCEEDED(hr) && text ? std::wstring(text) : std::wstring();
}

std::string Attribute(const std::string& element, const std::string& name) {
    // A plain text scan, not XML parsing. The leading space keeps "Id" from matching inside a
    // longer name such as "ClassId".
    const size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    // The 3 covers the space, the '=' and the opening quote. Example: in `<com:Class Id="AB"`,
    // start lands on 'A' and the result is "AB".
    const size_t start = at + name.size() + 3;
    return element.substr(start, element.find('"', start) - start);
}

// The elements with this tag, each as its opening tag's text, from `from` up to `to`.
std::vector<std::string> Elements(const std::string& text, const std::string& tag, size_t from = 0,
                                  size_t to = std::string::npos) {
    std::vector<std::string> found;
    // The trailing space in "<tag " keeps a tag from matching a longer tag name that shares its
    // start. Only each element's start is checked against `to`.
    for (size_t at = text.find("<" + tag + " ", from); at != std::string::npos && at < to;
         at = text.find("<" + tag + " ", at + 1))
        found.push_back(text.substr(at, text.find('>', at) - at));
    return found;
}

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size = {};
    // A file that cannot be opened or sized, or that is larger than 16 MiB (1 << 24 bytes), counts
    // as unreadable.
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > (1 << 24)) return {};
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
    // Trimmed to the bytes actually read.
    bytes.resize(read);
    return bytes;
}

// Makes the one-item IShellItemArray that the IExplorerCommand calls take; any failure returns an
// empty pointer, which Build checks.
qx::TComPtr<IShellItemArray> ItemsFor(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) return {};
    qx::TItemIdList owned(item);
    PCIDLIST_ABSOLUTE lists[] = {item};
    qx::TComPtr<IShellItemArray> items;
    if (FAILED(SHCreateShellItemArrayFromIDLists(1, lists, items.Put()))) return {};
    return items;
}

// An icon string as the shell reads it: "<file>,-<resource id>", "<file>,<index>" or a file.
qx::TIconHandle LoadIconString(const std::wstring& icon) {
    // rfind takes the last comma, so a path with commas in it still splits at the index. Example:
    // "shell32.dll,-16" gives file "shell32.dll" and -16, which ExtractIconExW reads as resource
    // id 16.
    const size_t comma = icon.rfind(L',');
    // A comma not followed by a digit or '-' belongs to the file name, so the whole string is
    // loaded as an icon file.
    if (comma != std::wstring::npos && comma + 1 < icon.size() &&
        (iswdigit(icon[comma + 1]) || icon[comma + 1] == L'-')) {
        HICON small = nullptr;
        // Only the small icon is asked for; getting exactly one counts as success.
        if (ExtractIconExW(icon.substr(0, comma).c_str(), _wtoi(icon.c_str() + comma + 1), nullptr, &small, 1) == 1)
            return qx::TIconHandle(small);
        return {};
    }
    return qx::TIconHandle(
        static_cast<HICON>(LoadImageW(nullptr, icon.c_str(), IMAGE_ICON, kIconSize, kIconSize, LR_LOADFROMFILE)));
}

}  // namespace

// Matches "Directory" for folders and "*" for files. For each matching ItemType, it pairs every
// Verb up to that type's closing tag with each com:Class whose Id equals the verb's Clsid,
// ignoring case. If there is no closing tag, end is npos and the verbs run to the manifest's end.
std::vector<PackagedVerb> ReadPackagedVerbs(const std::string& manifest, bool folder, const std::wstring& location) {
    std::vector<PackagedVerb> verbs;
    const std::string kind = folder ? "Directory" : "*";
    for (size_t at = manifest.find("<desktop5:ItemType "); at != std::string::npos;
         at = manifest.find("<desktop5:ItemType ", at + 1)) {
        const std::string type = manifest.substr(at, manifest.find('>', at) - at);
        if (Attribute(type, "Type") != kind) continue;
        const size_t end = manifest.find("</desktop5:ItemType>", at);
        for (const std::string& verb : Elements(manifest, "desktop5:Verb", at, end)) {
            const std::string classId = Attribute(verb, "Clsid");
            for (const std::string& server : Elements(manifest, "com:Class")) {
                if (_stricmp(Attribute(server, "Id").c_str(), classId.c_str()) != 0) continue;
                PackagedVerb packaged{};
                // The manifest writes class ids without braces, and CLSIDFromString needs them.
                if (FAILED(CLSIDFromString(qx::FromUtf8("{" + classId + "}").c_str(), &packaged.classId))) continue;
                std::wstring dll = qx::FromUtf8(Attribute(server, "Path"));
                packaged.dll = location + L"\\" + dll;
                verbs.push_back(packaged);
            }
        }
    }
    return verbs;
}

void ModernMenu::Build(HMENU menu, UINT index, UINT firstId, const std::wstring& location, const std::wstring& path) {
    // Reset first, so the ids start at firstId even when no command is found.
    nextId_ = firstId;
    const std::string manifest = ReadWholeFile(location + L"\\AppxManifest.xml");
    if (manifest.empty()) return;
    items_ = ItemsFor(path);
    if (!items_) return;
    for (const PackagedVerb& verb : ReadPackagedVerbs(manifest, PathIsDirectoryW(path.c_str()) != FALSE, location)) {
        qx::TModuleHandle module(LoadLibraryW(verb.dll.c_str()));
        if (!module) continue;
        using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
        auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(module.Get(), "DllGetClassObject")));
        qx::TComPtr<IClassFactory> factory;
        qx::TComPtr<IExplorerCommand> command;
        if (!get || FAILED(get(verb.classId, IID_IClassFactory, factory.PutVoid())) ||
            FAILED(factory->CreateInstance(nullptr, IID_IExplorerCommand, command.PutVoid())))
            continue;
        // A module is kept only once a command exists, since the command's code lives there. The
        // modules of verbs that fail are unloaded at the end of their loop pass.
        modules_.push_back(std::move(module));
        // Explorer asks cheaply first, and again where the command wants time.
        EXPCMDSTATE state = ECS_HIDDEN;
        HRESULT hr = command->GetState(items_.Get(), FALSE, &state);
        if (hr == E_PENDING) hr = command->GetState(items_.Get(), TRUE, &state);
        // A failed state query, or a hidden state, leaves the command out.
        if (FAILED(hr) || (state & ECS_HIDDEN)) continue;
        entries_.push_back(Describe(command.Get(), true));
    }
    // Inserted only after every command is described, at consecutive positions from index, so the
    // menu keeps manifest order.
    for (Entry& entry : entries_) Insert(menu, index++, entry);
}

// Ids are given depth-first, each parent before its children. Example: with firstId 0x9000, one
// command with two children gets 0x9000, 0x9001 and 0x9002. Only top entries are walked for
// subcommands.
ModernMenu::Entry ModernMenu::Describe(IExplorerCommand* command, bool top) {
    Entry entry;
    entry.command = command;
    wchar_t* text = nullptr;
    HRESULT hr = command->GetTitle(items_.Get(), &text);
    entry.title = TakeText(hr, text);
    text = nullptr;
    hr = command->GetIcon(items_.Get(), &text);
    entry.icon = TakeText(hr, text);
    EXPCMDFLAGS flags = 0;
    if (FAILED(command->GetFlags(&flags))) flags = 0;
    entry.separator = (flags & ECF_ISSEPARATOR) != 0;
    entry.id = nextId_++;
    qx::TComPtr<IEnumExplorerCommand> walk;
    if (top && (flags & ECF_HASSUBCOMMANDS) && SUCCEEDED(command->EnumSubCommands(walk.Put())) && walk) {
        for (;;) {
            qx::TComPtr<IExplorerCommand> child;
            ULONG fetched = 0;
            // The walk ends on any result other than S_OK with one command fetched.
            if (walk->Next(1, child.Put(), &fetched) != S_OK || fetched != 1) break;
            EXPCMDSTATE state = ECS_ENABLED;
            // A child whose state query fails is still shown; only a successful query reporting
            // hidden drops it.
            if (SUCCEEDED(child->GetState(items_.Get(), TRUE, &state)) && (state & ECS_HIDDEN)) continue;
            entry.children.push_back(Describe(child.Get(), false));
        }
    }
    return entry;
}

void ModernMenu::Insert(HMENU menu, UINT position, Entry& entry) {
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    if (entry.separator) {
        item.fMask = MIIM_FTYPE;
        item.fType = MFT_SEPARATOR;
        InsertMenuItemW(menu, position, TRUE, &item);
        return;
    }
    // The modern menu shows "&" as it is: double it for the classic menu that plays it.
    std::wstring text;
    // Example: "A&B" becomes "A&&B".
    for (wchar_t c : entry.title) text += c == L'&' ? L"&&" : std::wstring(1, c);
    // The picture goes where the classic menu puts a check mark, as the classic handler's do:
    // an item picture would be drawn inverted while the item is selected.
    item.fMask = MIIM_STRING | MIIM_ID | MIIM_CHECKMARKS;
    item.dwTypeData = text.data();
    item.wID = entry.id;
    item.hbmpUnchecked = entry.icon.empty() ? nullptr : IconBitmap(entry.icon);
    qx::TMenuHandle submenu;
    if (!entry.children.empty()) {
        submenu.Reset(CreatePopupMenu());
        UINT inner = 0;
        for (Entry& child : entry.children) Insert(submenu.Get(), inner++, child);
        item.fMask |= MIIM_SUBMENU;
        item.hSubMenu = submenu.Get();
    }
    if (InsertMenuItemW(menu, position, TRUE, &item)) submenu.Release();  // the menu owns it now
}

// The icon drawn on the menu's colour: a picture the classic menu shows as it is.
HBITMAP ModernMenu::IconBitmap(const std::wstring& icon) {
    // Filling the square with COLOR_MENU first gives the icon's transparent parts the menu's
    // colour. The selection scope closes before the bitmap is kept, so the bitmap is deselected
    // before the memory DC goes. bitmaps_ owns the result; the menu item only refers to it.
    qx::TIconHandle loaded = LoadIconString(icon);
    if (!loaded) return nullptr;
    qx::TWindowDc screen(nullptr);
    qx::TMemoryDc memory(CreateCompatibleDC(screen.Get()));
    qx::TBitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), kIconSize, kIconSize));
    if (!memory || !bitmap) return nullptr;
    {
        qx::TSelectedObject selected(memory.Get(), bitmap.Get());
        RECT square = {0, 0, kIconSize, kIconSize};
        FillRect(memory.Get(), &square, GetSysColorBrush(COLOR_MENU));
        DrawIconEx(memory.Get(), 0, 0, loaded.Get(), kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
    bitmaps_.push_back(std::move(bitmap));
    return bitmaps_.back().Get();
}

bool ModernMenu::Invoke(UINT id) const {
    // Only subcommand ids are searched, so a top entry's id returns false and nothing is invoked.
    for (const Entry& entry : entries_)
        for (const Entry& child : entry.children)
            if (child.id == id) {
                child.command->Invoke(items_.Get(), nullptr);
                return true;
            }
    return false;
}

std::vector<std::string> ModernMenu::Lines() const {
    std::vector<std::string> lines;
    for (const Entry& entry : entries_) {
        lines.push_back(qx::Utf8(entry.title));
        // Each child's line is indented by two spaces under its parent, and child separators are
        // left out.
        for (const Entry& child : entry.children)
            if (!child.separator) lines.push_back("  " + qx::Utf8(child.title));
    }
    return lines;
}

}  // namespace qxexplorer
