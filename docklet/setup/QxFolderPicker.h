#pragma once
// The shell's folder browser, for entries that list a folder.
#include <windows.h>

#include <optional>
#include <string>

// The folder the user chose over `owner`, starting at `current` when it names one; nothing
// when the browser was cancelled or what was chosen is no file-system folder.
std::optional<std::wstring> QxPickFolder(HWND owner, const std::wstring& current);
