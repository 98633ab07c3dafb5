// qxdock.exe: a stand-in dock for the docklets below its own folder.
//   qxdock.exe                   the dock with the icons kept from the last run
//   qxdock.exe /script "CMDS"    the same, then runs the script (see QxDockScript.h) and ends
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "QxDock.h"
#include "QxDockGdiPlus.h"
#include "QxDockLog.h"
#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxText.h"

namespace {

// Valid turns false on any word the parser does not know.
struct TArguments {
    bool Scripted = false;
    std::string Script;
    bool Valid = true;
};

TArguments ParseArguments() {
    TArguments arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return arguments;
    // Skips the program path in the first word.
    std::vector<std::wstring> list(words + 1, words + count);
    LocalFree(words);
    for (size_t i = 0; i < list.size(); ++i) {
        // A /script with no word after it falls to the unknown-argument branch, so the run ends
        // with code 2.
        if ((list[i] == L"/script" || list[i] == L"-script") && i + 1 < list.size()) {
            arguments.Scripted = true;
            arguments.Script = qx::Utf8(list[++i]);
        } else {
            qxdock::Log("unknown argument: " + qx::Utf8(list[i]));
            arguments.Valid = false;
        }
    }
    return arguments;
}

int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TArguments arguments = ParseArguments();
    if (!arguments.Valid) return 2;
    // Declared before the dock's block, so every picture the dock holds is freed before GDI+ shuts
    // down.
    qxdock::TGdiPlusSession gdiplus;
    if (!gdiplus.Running()) qxdock::Log("GDI+ did not start: icons show without pictures");
    int exitCode = 0;
    {
        qxdock::TDock dock(arguments.Scripted);
        if (!dock.Bar()) {
            qxdock::Log("cannot create the dock window");
            return 1;
        }
        dock.Restore();
        if (arguments.Scripted) dock.RunScript(arguments.Script);
        // Returns when the bar's WM_DESTROY posts WM_QUIT; the code returned is read from the dock
        // instead.
        RunMessageLoop();
        exitCode = dock.ExitCode();
    }
    return exitCode;
}
