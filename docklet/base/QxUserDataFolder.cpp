/*
 * Finds the user's roaming and local application data folders through the shell. It also decides
 * whether this user may add files to a folder by running the system's access check on the folder's
 * security descriptor with the user's token. Every failure along the way gives an empty path or a
 * yes.
 */
#include "QxUserDataFolder.h"

#include "QxHandle.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace {

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = L"";
    // The result is empty both when the call fails and when it names no path, so callers only test
    // for emptiness.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == L'\0') return {};
    return path;
}

// The token the user acts with on this thread: the thread's own when it impersonates, else
// the process's, as an impersonation token that AccessCheck takes.
qx::TKernelHandle ImpersonationToken() {
    HANDLE token = nullptr;
    // A thread that is not impersonating has no token of its own, so the process token is taken
    // instead.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE, TRUE, &token) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token))
        return {};
    qx::TKernelHandle primary(token);
    HANDLE duplicate = nullptr;
    if (!DuplicateToken(primary.Get(), SecurityImpersonation, &duplicate)) return {};
    return qx::TKernelHandle(duplicate);
}

std::vector<BYTE> SecurityOf(const std::wstring& folder) {
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // The first call, with no buffer, only reports the size needed; a size of zero means the
    // descriptor cannot be read at all.
    GetFileSecurityW(folder.c_str(), wanted, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> descriptor(needed);
    if (!GetFileSecurityW(folder.c_str(), wanted, descriptor.data(), needed, &needed)) return {};
    return descriptor;
}

}  // namespace

std::wstring QxPerUserFolder() {
    std::wstring roaming = KnownFolder(CSIDL_APPDATA);
    return roaming.empty() ? roaming : roaming + L"\\QxMenu\\";
}

bool QxUserMayAddFiles(const std::wstring& folder) {
    std::vector<BYTE> descriptor = SecurityOf(folder);
    qx::TKernelHandle token = ImpersonationToken();
    if (descriptor.empty() || !token) return true;
    // AccessCheck needs generic rights mapped to file rights. FILE_ADD_FILE is a specific right,
    // so it passes through unchanged.
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!AccessCheck(descriptor.data(), token.Get(), FILE_ADD_FILE, &mapping, &privileges, &privilegesSize, &granted,
                     &allowed))
        return true;
    return allowed != FALSE;
}

std::wstring QxVirtualStorePathOf(const std::wstring& path) {
    // For example, C:\Programs\Dock\menu.ini becomes
    // %LOCALAPPDATA%\VirtualStore\Programs\Dock\menu.ini. A UNC or relative path has no drive to
    // strip.
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return {};
    std::wstring local = KnownFolder(CSIDL_LOCAL_APPDATA);
    return local.empty() ? local : local + L"\\VirtualStore\\" + path.substr(3);
}
