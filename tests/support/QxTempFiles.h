#pragma once
// Temporary folders and the files tests lay out and read back.
#include "QxText.h"

#include <windows.h>

#include <string>
#include <vector>

namespace qxtest {

// A fresh folder under %TEMP%, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path without a trailing backslash.
    const std::wstring& Path() const { return path_; }
    // Path() + "\" + relative.
    std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
};

// A dock's root folder in a fresh temporary folder, with the docklet folder below it.
class DockletFolders {
public:
    DockletFolders();
    // The host's root folder, without a trailing backslash.
    const std::wstring& Root() const { return root_.Path(); }
    // "<root>\Docklets\QxMenu\" and its "SKINS\" folder, both created.
    std::wstring Docklet() const { return root_.Path() + L"\\Docklets\\QxMenu\\"; }
    std::wstring Skins() const { return Docklet() + L"SKINS\\"; }

private:
    TempFolder root_;
};

std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// A shell shortcut (.lnk) to `target`, made through the shell's own link object.
void WriteShortcut(const std::wstring& path, const std::wstring& target);
// Creates the folder and every missing parent.
void MakeFolders(const std::wstring& path);
void DeleteTree(const std::wstring& path);
// Copies a folder with everything in it; `to` and its parents are created.
void CopyTree(const std::wstring& from, const std::wstring& to);
// Everything below a folder, relative to it and sorted: files by name, folders with a
// trailing backslash; empty when the folder is missing.
std::vector<std::wstring> ListTree(const std::wstring& folder);
// Waits until the file exists and can be opened exclusively (its writer is done).
bool WaitForFile(const std::wstring& path, DWORD timeoutMilliseconds);

// The folder that holds the running test program (and the DLLs under test).
std::wstring ExeFolder();

// The process's current folder, as GetCurrentDirectoryW gives it.
std::wstring CurrentFolder();
// Makes a folder the process's current one while it lives, then puts the former one back:
// a folder that is current cannot be removed.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::wstring& folder);
    ~CurrentFolderScope();
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::wstring former_;
};

// UTF-16LE bytes of the text, with the byte-order mark FF FE in front when asked.
std::string Utf16Le(const std::wstring& text, bool withMark = true);
using qx::Utf8;

// The docklet's own text files: UTF-16LE with the mark FF FE, lines joined by CR LF.
std::wstring FromUtf16Le(const std::string& bytes);
void WriteUtf16Lines(const std::wstring& path, const std::vector<std::wstring>& lines);
std::vector<std::wstring> ReadUtf16Lines(const std::wstring& path);

}  // namespace qxtest
