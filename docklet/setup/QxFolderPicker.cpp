#include "QxFolderPicker.h"

#include "QxComApartment.h"
#include "QxError.h"
#include "QxShellDataObject.h"
#include "QxText.h"

#include <shlobj.h>

namespace {

// The browser tells its start here; it is a window procedure's kind of call.
int CALLBACK StartAt(HWND browser, UINT message, LPARAM, LPARAM current) noexcept {
    if (message == BFFM_INITIALIZED && current != 0) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, current);
    return 0;
}

}  // namespace

std::optional<std::wstring> QxPickFolder(HWND owner, const std::wstring& current) {
    qx::TComApartment apartment;
    if (apartment.Refused())
        throw EQxError(qx::Narrow(L"\u65E0\u6CD5\u6253\u5F00\u6587\u4EF6\u5939\u6D4F\u89C8\u5668\uFF1A"
                                  L"\u505C\u9760\u680F\u7684\u7EBF\u7A0B\u4F7F\u7528\u591A\u7EBF\u7A0B COM\u3002"
                                  L"\u8BF7\u76F4\u63A5\u8F93\u5165\u6587\u4EF6\u5939\u3002"));
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = StartAt;
    browse.lParam = current.empty() ? 0 : reinterpret_cast<LPARAM>(current.c_str());
    qx::TItemIdList chosen(reinterpret_cast<ITEMIDLIST_ABSOLUTE*>(SHBrowseForFolderW(&browse)));
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH] = L"";
    if (!SHGetPathFromIDListW(chosen.get(), path)) return std::nullopt;
    return std::wstring(path);
}
