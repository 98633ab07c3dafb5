#include "QxShellItems.h"

#include "QxModule.h"
#include "QxShellDataObject.h"
#include "QxShellHandles.h"

#include <memory>

namespace qxshell {

std::wstring LastItemPath(IShellItemArray* items) {
    if (!items) return {};
    DWORD count = 0;
    if (FAILED(items->GetCount(&count)) || count == 0) return {};
    qx::TComPtr<IShellItem> item;
    if (FAILED(items->GetItemAt(count - 1, item.Put())) || !item) return {};
    wchar_t* name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return {};
    std::unique_ptr<wchar_t, qx::TCoTaskMemFree> owned(name);
    // A path is used whole or not at all, as the drop list's.
    const size_t length = wcslen(name);
    if (length == 0 || length >= module::kLongPathLimit) return {};
    return std::wstring(name, length);
}

}  // namespace qxshell
