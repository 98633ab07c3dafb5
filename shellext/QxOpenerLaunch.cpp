#include "QxOpenerLaunch.h"

#include "QxModule.h"
#include "QxShellHandles.h"
#include "QxSystemErrorText.h"

#include <shlwapi.h>

namespace qxshell {

namespace {

const wchar_t kOpenerName[] = L"qxfile.exe";
// 找不到程序 qxfile.exe。它应位于：
const wchar_t kMissingOpener[] = L"\u627E\u4E0D\u5230\u7A0B\u5E8F qxfile.exe\u3002\u5B83\u5E94\u4F4D\u4E8E\uFF1A\n";
// 无法启动程序 qxfile.exe：
const wchar_t kOpenerDidNotStart[] = L"\u65E0\u6CD5\u542F\u52A8\u7A0B\u5E8F qxfile.exe\uFF1A\n";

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
    std::wstring commandLine = OpenerCommandLine(program, request, target);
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
void ReportOpenerFailure(HWND owner, bool quiet, const std::wstring& text) {
    if (quiet) return;
    MessageBoxW(owner, text.c_str(), kMenuItemText, MB_OK | MB_ICONERROR);
}

}  // namespace

std::wstring OpenerCommandLine(const std::wstring& program, const std::wstring& request, const std::wstring& target) {
    return Quoted(program) + L" " + QuotedArgument(request) + L" " + QuotedArgument(target) + L" shellmenu";
}

std::wstring ExpectedOpenerPath() {
    const std::wstring folder = module::Folder();
    return folder.empty() ? std::wstring() : folder + kOpenerName;
}

HRESULT RunMenuCommand(const MenuCommand& command, const std::wstring& target, HWND owner, bool quiet) {
    if (command.request.empty() || target.empty()) return S_OK;  // the inert offset, or nothing selected
    const std::wstring program = OpenerPath();
    if (program.empty()) {
        ReportOpenerFailure(owner, quiet, kMissingOpener + ExpectedOpenerPath());
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    const DWORD error = StartOpener(program, command.request, target);
    if (error != ERROR_SUCCESS) {
        ReportOpenerFailure(owner, quiet, kOpenerDidNotStart + program + L"\n" + qx::SystemErrorText(error));
        return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

}  // namespace qxshell
