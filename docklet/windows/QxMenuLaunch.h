#pragma once
// What a click or a key on an entry asks to start, and starting it through the shell.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// Everything the launch needs, copied out of the entry: once asked for, it depends on no
// menu, entry or window, any of which may be gone by the time it is carried out.
struct TQxLaunch {
    std::wstring File;
    std::wstring Parameters;
    std::wstring Folder;
    std::wstring Verb;  // empty: the file's default verb
    int Show = SW_SHOWDEFAULT;
    // Closes the cascade once the program has started (Shift held keeps it open).
    bool CloseAfterwards = true;
    // The cascade that asked: a cascade opened while the shell was busy is not closed for it.
    uint32_t Cascade = 0;
};

// The ShowWindow command for an entry's show mode: 0 normal, 1 minimised, 2 maximised,
// anything else the program's own choice.
int QxShowCommand(int32_t showMode);

// Starts the launch with ShellExecuteW, which may run a message loop of its own (elevation
// prompts, security warnings); none when it started, otherwise why not, for the user.
std::optional<std::wstring> QxStartLaunch(const TQxLaunch& launch);
