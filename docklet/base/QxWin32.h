#pragma once
// The file and error-text helpers every unit uses.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The system's text for an error code, without the trailing line end, as a message (UTF-8).
std::string SystemErrorText(DWORD code);
std::wstring QxSystemReason(DWORD code);
// The message of a file error: the text `textId` of QxTextIds.h with the path and the
// system's reason put in.
std::string FileErrorMessage(unsigned textId, const std::wstring& path, DWORD code);

// Lenient tests, for what is only looked for (a sound, a skin to offer): a path that cannot
// be examined counts as absent.
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);

// The attributes of what a path names, or nothing when there is nothing there. Only "file
// not found" and "path not found" mean that: any other failure (access denied on a roaming
// profile, a scanner holding the file) raises EQxFileError naming the path, so that a file
// that is there is never taken for missing and written over.
std::optional<DWORD> ExamineFile(const std::wstring& path);

// Reads a whole file. Nothing for a missing file (or a folder of that name); EQxFileError when
// it exists but cannot be examined or read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

// What a write found and could not do besides writing.
struct TQxWriteDetails {
    std::optional<std::string> Previous;  // what the file held, if it existed and could be read
    // The new version is in place, but the backup could not be replaced (read-only, held
    // open): the message names the backup and the reason. The backup is the older version.
    std::optional<std::string> BackupProblem;
};

// Makes the file hold exactly the bytes, safely: a file that holds them already is left
// untouched (false). Otherwise the bytes go to a new file beside it, which then takes its
// place in one step, keeping its attributes; the previous version stays beside it as
// path + ".bak" (one generation, replaced at every write). Whatever fails on the way, the
// path is left holding the old bytes or the new ones, never neither. EQxFileError when the
// file cannot be written (also when it is read-only; EQxAccessDeniedError when the system
// refuses this user the folder or the file); the path then holds the old bytes. New files
// that processes no longer running left beside the path are removed first.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes, TQxWriteDetails* details = nullptr);
// The backup WriteWholeFile keeps of a file.
std::wstring BackupPathOf(const std::wstring& path);

// The file's size in bytes; 0 for a missing file or one that cannot be examined.
long long FileByteCount(const std::wstring& path);
