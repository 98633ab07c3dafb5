#pragma once
// The shell's own data object for items of one folder: what Explorer hands a context-menu
// handler for a selection.
#include "QxComPtr.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

namespace qx {

struct TCoTaskMemFree {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
// An item id list the shell allocated (SHParseDisplayName and the like).
using TItemIdList = std::unique_ptr<ITEMIDLIST_ABSOLUTE, TCoTaskMemFree>;

// Empty when a path does not parse or the items' folder cannot make one; every path must
// lie in the folder of the first.
inline TComPtr<IDataObject> ShellDataObject(const std::vector<std::wstring>& paths) {
    std::vector<TItemIdList> items;
    for (const std::wstring& path : paths) {
        PIDLIST_ABSOLUTE item = nullptr;
        if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) return {};
        items.emplace_back(item);
    }
    TComPtr<IShellFolder> folder;
    if (items.empty() || FAILED(SHBindToParent(items[0].get(), IID_IShellFolder, folder.PutVoid(), nullptr)))
        return {};
    std::vector<PCUITEMID_CHILD> children;
    for (const TItemIdList& item : items) children.push_back(ILFindLastID(item.get()));
    TComPtr<IDataObject> data;
    folder->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(), IID_IDataObject, nullptr,
                          data.PutVoid());
    return data;
}

}  // namespace qx
