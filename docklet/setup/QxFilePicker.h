#pragma once
// The open-file dialog as every picker of the docklet runs it. The dialog runs inside the
// dock's process, whose current folder is the dock's: the shell looks there first for a
// shortcut's bare program name ("notepad.exe"), so a picker that left the folder the user
// browsed to as the current one could make a shortcut start another program of that name.
#include <windows.h>

#include <optional>
#include <string>

struct TQxFilePick {
    HWND Owner = nullptr;
    std::wstring InitialFolder;       // empty: the dialog's own choice
    std::wstring FileName;            // what the dialog starts from; empty for nothing
    const wchar_t* Filter = nullptr;  // pairs of strings ended by an empty one; null for none
    DWORD Flags = 0;                  // OFN_NOCHANGEDIR is always added
};

// The full path the user chose, or nothing when the dialog was cancelled. A start name the
// dialog refuses (a URL, a command line with quotes) opens it without one instead.
std::optional<std::wstring> QxPickFile(const TQxFilePick& pick);
