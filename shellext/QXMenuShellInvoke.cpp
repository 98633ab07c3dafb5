// Starting the companion opener qxfile.exe for the submenu entry the user chose.
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxModule.h"
#include "QxSystemErrorText.h"

#include <shellapi.h>
#include <shlwapi.h>

namespace qxshell {

namespace {

const wchar_t kOpenerName[] = L"qxfile.exe";
const wchar_t kCaption[] = L"Dova\u4E07\u80FD\u6253\u5F00\u5668";  // Dova万能打开器
// 找不到程序 qxfile.exe。它应位于：
const wchar_t kMissingOpener[] = L"\u627E\u4E0D\u5230\u7A0B\u5E8F qxfile.exe\u3002\u5B83\u5E94\u4F4D\u4E8E\uFF1A\n";
// 无法启动程序 qxfile.exe：
const wchar_t kOpenerDidNotStart[] = L"\u65E0\u6CD5\u542F\u52A8\u7A0B\u5E8F qxfile.exe\uFF1A\n";

// Empty when the DLL's own folder is unknown.
std::wstring ExpectedOpenerPath() {
    const std::wstring folder = module::Folder();
    return folder.empty() ? std::wstring() : folder + kOpenerName;
}

// qxfile.exe beside this DLL; empty only when the file is known not to be there.
std::wstring OpenerPath() {
    std::wstring path = ExpectedOpenerPath();
    if (path.empty()) return {};
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return {};
    return path;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// One argument in quotes as the C runtime splits a command line: backslashes before a quote
// (the closing one included) are doubled, and a quote in the text is escaped.
std::wstring QuotedArgument(const std::wstring& text) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The opener gets a start-up record of its own: inheriting Explorer's would hand it
// Explorer's title (a shortcut name or application id), hotkey and standard handles.
// The system's error code when it does not start, else 0.
DWORD StartOpener(const std::wstring& program, const std::wstring& request, const std::wstring& target) {
    // The program's own name is read up to the next quote, without escapes.
    std::wstring commandLine =
        Quoted(program) + L" " + QuotedArgument(request) + L" " + QuotedArgument(target) + L" shellmenu";
    std::wstring folder = program;
    PathRemoveFileSpecW(folder.data());
    folder.resize(wcslen(folder.c_str()));

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        folder.c_str(), &startup, &process)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    }
    qx::TKernelHandle thread(process.hThread);
    qx::TKernelHandle started(process.hProcess);
    return ERROR_SUCCESS;
}

// The user chose an entry and nothing started: say why, unless the caller wants no interface.
void ReportOpenerFailure(const CMINVOKECOMMANDINFO& info, const std::wstring& text) {
    if (info.fMask & CMIC_MASK_FLAG_NO_UI) return;
    MessageBoxW(info.hwnd, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
}

}  // namespace

STDMETHODIMP QXMenuShell::InvokeCommand(CMINVOKECOMMANDINFO* info) noexcept {
    if (!info) return E_INVALIDARG;
    const ULONG_PTR verb = reinterpret_cast<ULONG_PTR>(info->lpVerb);
    if (verb >> 16) return E_INVALIDARG;  // a verb string, not a command offset
    const size_t offset = LOWORD(verb);
    if (offset >= commands_.size()) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        HRESULT hr = S_OK;
        if (!selectedPath.empty()) hr = RunCommand(commands_[offset], *info);
        commands_ = MenuCommandsFor({});  // a chosen menu is spent
        return hr;
    });
}

HRESULT QXMenuShell::RunCommand(const MenuCommand& command, const CMINVOKECOMMANDINFO& info) const {
    if (command.request.empty()) return S_OK;  // the inert offset
    const std::wstring program = OpenerPath();
    if (program.empty()) {
        ReportOpenerFailure(info, kMissingOpener + ExpectedOpenerPath());
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    const DWORD error = StartOpener(program, command.request, selectedPath);
    if (error != ERROR_SUCCESS) {
        ReportOpenerFailure(info, kOpenerDidNotStart + program + L"\n" + qx::SystemErrorText(error));
        return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

}  // namespace qxshell
