#pragma once
// The file and error-text helpers every unit uses.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The system's text for an error code, without the trailing line end.
std::string SystemErrorText(DWORD code);

bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// Reads a whole file. Nothing for a missing file; EQxFileError when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);
// Makes the file hold exactly the bytes, safely: a file that holds them already is left
// untouched (false); otherwise the bytes go to a new file beside it, which then replaces the
// file in one step, keeping its attributes, so a failure at any point leaves the old file
// whole. EQxFileError when the file cannot be written (also when it is read-only).
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
// The file's size in bytes; 0 for a missing file.
long long FileByteCount(const std::wstring& path);
