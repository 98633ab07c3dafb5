#pragma once
// What a user calls a program: the description its maker put in it, as Explorer shows it.
#include <string>

// The file's description from its version information; without one, its file name without
// the extension.
std::wstring QxProgramName(const std::wstring& path);
