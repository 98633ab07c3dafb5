#pragma once
// Windows 11's first context menu as Explorer builds it from a sparse package: the manifest
// in the package's external location names, per kind of item ("*" for files, "Directory"
// for folders), the class of each command; the class comes from the DLL the manifest's
// com:Class names there. Each command gets the selection as shell items: its state decides
// whether it shows, its title and icon make the item, its sub-commands (with their icons
// and separators) the submenu, and a choice goes to the chosen sub-command's Invoke.
#include <windows.h>
#include <shobjidl.h>

#include "QxComPtr.h"
#include "QxHandle.h"

#include <string>
#include <vector>

namespace qxexplorer {

// The verbs' class ids for items of this kind, with the DLL (a path in the external
// location) that serves each, read from AppxManifest.xml's text.
struct PackagedVerb {
    CLSID classId;
    std::wstring dll;
};
std::vector<PackagedVerb> ReadPackagedVerbs(const std::string& manifest, bool folder, const std::wstring& location);

class ModernMenu {
public:
    // Adds the commands the package in `location` (its folder) registers for `path` to
    // `menu` at `index`, with command ids from `firstId` on.
    void Build(HMENU menu, UINT index, UINT firstId, const std::wstring& location, const std::wstring& path);
    // Runs the sub-command of that id; false when the id is none of this menu's.
    bool Invoke(UINT id) const;
    // The first-level items and their sub-items as text lines, for --list.
    std::vector<std::string> Lines() const;

private:
    struct Entry {
        qx::TComPtr<IExplorerCommand> command;
        std::wstring title;
        std::wstring icon;
        bool separator = false;
        UINT id = 0;
        std::vector<Entry> children;
    };

    Entry Describe(IExplorerCommand* command, bool top);
    void Insert(HMENU menu, UINT position, Entry& entry);
    HBITMAP IconBitmap(const std::wstring& icon);

    std::vector<qx::TModuleHandle> modules_;
    qx::TComPtr<IShellItemArray> items_;
    std::vector<Entry> entries_;
    std::vector<qx::TBitmapHandle> bitmaps_;  // the menu does not own its items' pictures
    UINT nextId_ = 0;
};

}  // namespace qxexplorer
