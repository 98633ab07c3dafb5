#pragma once
// Where a user's own files may live when the program's folder is not the user's to write
// (Program Files, a dock installed for every user): the user's roaming application data.
#include <string>

// "%APPDATA%\QxMenu\", ending with a backslash; empty when the system names no such folder.
std::wstring QxPerUserFolder();

// Whether the folder's access rights let this user's token add files to it. Asked of the
// rights, not of a trial write: a 32-bit host without a manifest has writes into protected
// folders redirected into the user's VirtualStore, where they would seem to succeed. A
// folder whose rights cannot be read counts as writable (a save then learns otherwise).
bool QxUserMayAddFiles(const std::wstring& folder);

// Where Windows' file virtualisation put a program's writes to this path:
// "%LOCALAPPDATA%\VirtualStore\<the path without its drive>"; empty for a path without a
// drive letter.
std::wstring QxVirtualStorePathOf(const std::wstring& path);
