/*
 * Runs the shell's folder browser for one call inside a COM apartment, has the browser select
 * `current` through its callback once it is up, and turns the chosen item into a file-system path.
 */
#include "QxFolderPicker.h"

#include "QxComApartment.h"
#include "QxError.h"
#include "QxShellDataObject.h"
#include "QxText.h"

#include <shlobj.h>

namespace {

// The browser tells its start here; it is a window procedure's kind of call.
int CALLBACK StartAt(HWND browser, UINT message, LPARAM, LPARAM current) noexcept {
    // `current` is the browser's lParam; TRUE tells the browser it is a path string. Zero, from an
    // empty `current`, selects nothing.
    if (message == BFFM_INITIALIZED && current != 0) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, current);
    return 0;
}

}  // namespace

std::optional<std::wstring> QxPickFolder(HWND owner, const std::wstring& current) {
    qx::TComApartment apartment;
    if (apartment.Refused())
        throw EQxError(QxMessage(QX_TEXT_NO_FOLDER_BROWSER));
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = StartAt;
    browse.lParam = current.empty() ? 0 : reinterpret_cast<LPARAM>(current.c_str());
    qx::TItemIdList chosen(reinterpret_cast<ITEMIDLIST_ABSOLUTE*>(SHBrowseForFolderW(&browse)));
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH] = L"";
    // An item with no file-system path, or one longer than MAX_PATH, gives nothing.
    if (!SHGetPathFromIDListW(chosen.get(), path)) return std::nullopt;
    return std::wstring(path);
}
