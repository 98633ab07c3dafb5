#pragma once
// The shell's folder browser, for entries that list a folder.
#include <windows.h>

#include <optional>
#include <string>

// The folder the user chose over `owner`, starting at `current` when it names one; nothing
// when the browser was cancelled or what was chosen is no file-system folder. The browser
// needs an apartment-threaded COM, made for the call when the thread has none; on a thread
// in the multi-threaded apartment it cannot run: EQxError says so (the folder can still be
// typed).
std::optional<std::wstring> QxPickFolder(HWND owner, const std::wstring& current);
