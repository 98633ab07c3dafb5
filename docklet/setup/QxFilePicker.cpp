#include "QxFilePicker.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

// Long paths (\\?\ prefixed, up to 32767 characters) fit.
constexpr size_t kPathCapacity = 32768;

}  // namespace

std::optional<std::wstring> QxPickFile(const TQxFilePick& pick) {
    std::vector<wchar_t> path(kPathCapacity, L'\0');
    pick.FileName.copy(path.data(), std::min(pick.FileName.size(), path.size() - 1));
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = pick.Owner;
    request.lpstrFilter = pick.Filter;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.lpstrInitialDir = pick.InitialFolder.empty() ? nullptr : pick.InitialFolder.c_str();
    request.Flags = pick.Flags | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&request)) return std::wstring(path.data());
    // The dialog refuses to open at a name that is no file name; the user still wants to
    // choose a file.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME || pick.FileName.empty()) return std::nullopt;
    std::fill(path.begin(), path.end(), L'\0');
    if (GetOpenFileNameW(&request)) return std::wstring(path.data());
    return std::nullopt;
}
