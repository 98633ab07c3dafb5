// Stands in for the companion opener qxfile.exe in tests and demos: it records how it was
// started (command line, arguments, working folder) in "qxfile-record.txt" beside itself
// and ends. The file appears whole: it is written under another name and renamed.
#include <windows.h>
#include <shellapi.h>

#include "QxShellHandles.h"
#include "QxText.h"

#include <string>

namespace {

using qx::Utf8;

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring CurrentFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, path);
    return std::wstring(path, length);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    const wchar_t* commandLine = GetCommandLineW();
    std::string record = "commandline=" + Utf8(commandLine) + "\n";
    record += "folder=" + Utf8(CurrentFolder()) + "\n";
    record += "show=" + std::to_string(show) + "\n";
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(commandLine, &count)) {
        for (int i = 0; i < count; ++i) record += "arg=" + Utf8(arguments[i]) + "\n";
        LocalFree(arguments);
    }

    const std::wstring folder = OwnFolder();
    const std::wstring temporary = folder + L"qxfile-record.tmp";
    BOOL ok = FALSE;
    {
        qx::TKernelHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!file) return 1;
        DWORD written = 0;
        ok = WriteFile(file.Get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    }
    if (!ok || !MoveFileExW(temporary.c_str(), (folder + L"qxfile-record.txt").c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
