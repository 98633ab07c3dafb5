#pragma once
// Starting the companion opener qxfile.exe for a chosen submenu entry: the one way both
// menus (the classic context menu and Windows 11's first menu) start it.
#include <windows.h>

#include "QxMenuCommands.h"

#include <string>

namespace qxshell {

// The opener's command line for a request about the item at `target`:
//   "<program>" "<request>" "<target>" shellmenu
// The program's name is quoted plainly (the system reads it up to the next quote); the
// request and the target are quoted as the C runtime splits a command line.
std::wstring OpenerCommandLine(const std::wstring& program, const std::wstring& request, const std::wstring& target);

// Where the opener is looked for: qxfile.exe beside this DLL.
std::wstring ExpectedOpenerPath();

// Runs a command of the submenu for the item at `target`: starts the opener with the
// command's request, unless the command is inert or there is no target. When nothing
// starts the user is told why in a box owned by `owner`, unless `quiet`; the result is the
// system's error as an HRESULT.
HRESULT RunMenuCommand(const MenuCommand& command, const std::wstring& target, HWND owner, bool quiet);

}  // namespace qxshell
