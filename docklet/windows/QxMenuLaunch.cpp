#include "QxMenuLaunch.h"

#include "QxSystemErrorText.h"

#include <shellapi.h>

namespace {

const wchar_t* NullIfEmpty(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// ShellExecuteW answers with a Win32 error code or one of the shell's own below 32.
std::wstring ShellErrorText(INT_PTR code) {
    switch (code) {
    case 0: return qx::SystemErrorText(ERROR_NOT_ENOUGH_MEMORY);
    case SE_ERR_SHARE: return qx::SystemErrorText(ERROR_SHARING_VIOLATION);
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return L"No program is associated with this kind of file.";
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return L"The program that opens this kind of file did not answer.";
    case SE_ERR_DLLNOTFOUND: return qx::SystemErrorText(ERROR_DLL_NOT_FOUND);
    default: return qx::SystemErrorText(static_cast<DWORD>(code));
    }
}

}  // namespace

int QxShowCommand(int32_t showMode) {
    switch (showMode) {
    case 0: return SW_SHOWNORMAL;
    case 1: return SW_MINIMIZE;
    case 2: return SW_MAXIMIZE;
    default: return SW_SHOWDEFAULT;
    }
}

std::optional<std::wstring> QxStartLaunch(const TQxLaunch& launch) {
    HINSTANCE result = ShellExecuteW(nullptr, NullIfEmpty(launch.Verb), launch.File.c_str(),
                                     NullIfEmpty(launch.Parameters), NullIfEmpty(launch.Folder), launch.Show);
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return std::nullopt;
    return L"Cannot start \"" + launch.File + L"\". " + ShellErrorText(code);
}
