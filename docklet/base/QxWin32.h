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
// Creates or replaces a file with the bytes; EQxFileError when it cannot be created or written.
void WriteWholeFile(const std::wstring& path, const std::string& bytes);
