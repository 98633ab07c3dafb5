#pragma once
// Runs a program as a user or an administrator's script does and waits for it and every
// process it starts (a setup program's uninstaller copies itself and ends at once).
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {

struct ProcessRun {
    bool started = false;
    bool finished = false;  // false when the time ran out (the processes were ended)
    DWORD exitCode = STILL_ACTIVE;  // of the program started, not of its children
    std::string output;  // its standard output and error output together, as written
};

// What a user does with a program while it runs (the program's process is given).
using UserActions = std::function<void(HANDLE process)>;

// `commandLine` runs in `folder` (the current folder when empty) with these variables
// changed in its environment; its output goes into a file in `outputFolder`. `user` runs once
// the program has started, before the wait.
ProcessRun RunAndWait(const std::wstring& commandLine, const std::wstring& outputFolder, DWORD timeoutMilliseconds,
                      const std::vector<std::pair<std::wstring, std::wstring>>& environment = {},
                      const std::wstring& folder = L"", const UserActions& user = {});

}  // namespace qxtest
