/*
 * Starts an entry's launch through ShellExecuteW and, when the shell refuses, builds the message
 * shown to the user; the shell's own small error codes are first mapped to system reasons or the
 * menus' texts.
 */
#include "QxMenuLaunch.h"

#include "QxTexts.h"
#include "QxWin32.h"

#include <shellapi.h>

namespace {

// Empty strings go to the shell as null, so an empty verb means the file's default verb.
const wchar_t* NullIfEmpty(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// ShellExecuteW answers with a Win32 error code or one of the shell's own below 32.
std::wstring ShellErrorText(INT_PTR code) {
    switch (code) {
    // Zero means the system ran out of memory or resources.
    case 0: return QxSystemReason(ERROR_NOT_ENOUGH_MEMORY);
    case SE_ERR_SHARE: return QxSystemReason(ERROR_SHARING_VIOLATION);
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return QxText(QX_TEXT_NO_ASSOCIATED_PROGRAM);
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return QxText(QX_TEXT_PROGRAM_DID_NOT_ANSWER);
    case SE_ERR_DLLNOTFOUND: return QxSystemReason(ERROR_DLL_NOT_FOUND);
    default: return QxSystemReason(static_cast<DWORD>(code));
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
    // Above 32 means started; anything else is an error code.
    if (code > 32) return std::nullopt;
    return QxText(QX_TEXT_CANNOT_START, {launch.File, ShellErrorText(code)});
}
