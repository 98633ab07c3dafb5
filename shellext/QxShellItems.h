#pragma once
// The selection Windows 11's menu hands a command: an array of shell items.
#include <windows.h>
#include <shobjidl.h>

#include <string>

namespace qxshell {

// The file-system path of the last item of the array, as the classic handler takes the
// last file of its drop list; empty when there are no items, the last one is no file or
// folder, or its path is too long for the system's file functions.
std::wstring LastItemPath(IShellItemArray* items);

}  // namespace qxshell
