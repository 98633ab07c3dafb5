// Starting the companion opener qxfile.exe for the submenu entry the user chose.
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxModule.h"

#include <shlwapi.h>

namespace qxshell {

namespace {

// Sent for the separator's offset, the one offset that names neither an application nor
// the choice of a program. Fixed for good: the companion recognises it.
const wchar_t kNoApplicationToken[] = L"F6FA6218-B2E8-4706-BFB7-7793366AA074";
const wchar_t kSelectRequest[] = L"/select";
constexpr DWORD kModulePathLimit = 520;

// qxfile.exe beside this DLL; empty only when the file is known not to be there.
std::wstring OpenerPath() {
    std::wstring path = module::Folder(kModulePathLimit) + L"qxfile.exe";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return {};
    return path;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

void StartOpener(const std::wstring& program, const std::wstring& request, const std::wstring& target) {
    std::wstring commandLine = Quoted(program) + L" " + Quoted(request) + L" " + Quoted(target) + L" shellmenu";
    std::wstring folder = program;
    PathRemoveFileSpecW(folder.data());
    folder.resize(wcslen(folder.c_str()));
    // Without the program there is nothing to start: the quoted path would be empty.
    if (program.empty()) return;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        folder.c_str(), &startup, &process))
        return;
    qx::TKernelHandle thread(process.hThread);
    qx::TKernelHandle started(process.hProcess);
}

}  // namespace

STDMETHODIMP QXMenuShell::InvokeCommand(CMINVOKECOMMANDINFO* info) noexcept {
    if (!info) return E_INVALIDARG;
    const ULONG_PTR verb = reinterpret_cast<ULONG_PTR>(info->lpVerb);
    if (verb >> 16) return E_INVALIDARG;  // a verb string, not a command offset
    const size_t offset = LOWORD(verb);
    if (offset > entries.size() + 1) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        if (!selectedPath.empty()) RunCommand(offset);
        entries.clear();
        return S_OK;
    });
}

// Offsets 0 to n-1 name an application, n > 0 the separator, the last one the choice of a
// program (offset 0 when there are no applications); any later one starts nothing.
void QXMenuShell::RunCommand(size_t offset) const {
    const size_t n = entries.size();
    std::wstring request = kNoApplicationToken;
    if (offset < n) request = entries[offset].record->app;
    const size_t choose = n > 0 ? n + 1 : 0;
    if (offset == choose) request = kSelectRequest;
    if (offset > choose) return;
    StartOpener(OpenerPath(), request, selectedPath);
}

}  // namespace qxshell
