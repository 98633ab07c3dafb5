/*
 * Creates and removes temporary folders, reads and writes raw and UTF-16LE files, copies and lists
 * folder trees, and waits for files other processes write. TempFolder makes a uniquely named
 * folder under the temporary path and removes the whole tree when it goes. DockletFolders builds
 * the dock layout inside one. The UTF-16 helpers pair up: WriteUtf16Lines joins with CR LF behind
 * the FF FE mark, and ReadUtf16Lines splits the same way.
 */
#include "QxTempFiles.h"

#include "QxHandle.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <stdexcept>

namespace qxtest {

namespace {

// Process id, tick count and an atomically incremented counter together keep names apart even for
// two folders made by one process in the same millisecond, e.g. "qxtest-4120-98765-3".
std::wstring UniqueName() {
    static LONG counter = 0;
    return L"qxtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter));
}

// Calls `visit(name, data)` for every entry of the folder but "." and "..".
template <typename Visit>
void ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW data;
    // A missing folder gives an invalid handle, so nothing is visited.
    qx::TFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return;
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") visit(name, data);
    } while (FindNextFileW(find.Get(), &data));
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    std::wstring base(temp, length);
    // GetTempPathW ends its path with a backslash; it is dropped so path_ has none.
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    path_ = base + L"\\" + UniqueName();
    MakeFolders(path_);
}

TempFolder::~TempFolder() { DeleteTree(path_); }

// Skins() ends with a backslash, which is cut off so MakeFolders creates the SKINS folder together
// with its missing parents.
DockletFolders::DockletFolders() { MakeFolders(Skins().substr(0, Skins().size() - 1)); }

std::string ReadBytes(const std::wstring& path) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (!file) throw std::runtime_error("cannot open a test file");
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates a file that already exists.
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) throw std::runtime_error("cannot create a test file");
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

void WriteShortcut(const std::wstring& path, const std::wstring& target) {
    // Only a successful initialization (S_OK or S_FALSE) is balanced below; a thread already in
    // another apartment keeps it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link));
    if (SUCCEEDED(hr)) hr = link->SetPath(target.c_str());
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Save(path.c_str(), TRUE);
    // Both objects are released before any throw.
    if (file) file->Release();
    if (link) link->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    if (FAILED(hr)) throw std::runtime_error("cannot make a test shortcut");
}

void MakeFolders(const std::wstring& path) {
    // Starts at 3 to step over a drive root such as "C:\". For "C:\a\b" it creates "C:\a" at i = 4
    // and "C:\a\b" at i = 6. Existing folders make CreateDirectoryW fail, which is ignored.
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

void DeleteTree(const std::wstring& path) {
    ForEachEntry(path, [&](const std::wstring& name, const WIN32_FIND_DATAW& data) {
        std::wstring child = path + L"\\" + name;
        // Clearing attributes such as read-only lets the deletes succeed. Children go first
        // because RemoveDirectoryW only removes an empty folder.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            DeleteTree(child);
        else
            DeleteFileW(child.c_str());
    });
    RemoveDirectoryW(path.c_str());
}

void CopyTree(const std::wstring& from, const std::wstring& to) {
    MakeFolders(to);
    ForEachEntry(from, [&](const std::wstring& name, const WIN32_FIND_DATAW& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    });
}

namespace {

void ListTreeInto(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& entries) {
    ForEachEntry(folder, [&](const std::wstring& name, const WIN32_FIND_DATAW& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder is listed with a trailing backslash, and its children carry its path as
            // prefix, e.g. "sub\" then "sub\a.txt".
            entries.push_back(prefix + name + L"\\");
            ListTreeInto(folder + L"\\" + name, prefix + name + L"\\", entries);
        } else {
            entries.push_back(prefix + name);
        }
    });
}

}  // namespace

std::vector<std::wstring> ListTree(const std::wstring& folder) {
    std::vector<std::wstring> entries;
    ListTreeInto(folder, L"", entries);
    // Sorting makes the result independent of the order the file system enumerates in.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool WaitForFile(const std::wstring& path, DWORD timeoutMilliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Share mode 0 makes the open fail while any other handle is open on the file. The
        // temporary handle is closed at once.
        if (qx::TKernelHandle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)))
            return true;
        // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
        if (GetTickCount() - start > timeoutMilliseconds) return false;
        Sleep(20);
    }
}

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    PathRemoveFileSpecW(path);
    return path;
}

std::wstring CurrentFolder() {
    // Asked with a zero size, it returns the length including the terminator. The second call
    // returns it without, so the resize drops the null.
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    folder.resize(GetCurrentDirectoryW(length, folder.data()));
    return folder;
}

CurrentFolderScope::CurrentFolderScope(const std::wstring& folder) : former_(CurrentFolder()) {
    // A failed change is reported but the test goes on, and the destructor still restores the
    // former folder.
    EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str())) << Utf8(folder);
}

CurrentFolderScope::~CurrentFolderScope() { SetCurrentDirectoryW(former_.c_str()); }

std::string Utf16Le(const std::wstring& text, bool withMark) {
    std::string bytes = withMark ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : text) {
        // Low byte first, one 16-bit unit per wchar_t, so surrogate pairs stay two units.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

std::wstring FromUtf16Le(const std::string& bytes) {
    // The mark is skipped when present, and a trailing odd byte is ignored: FF FE 41 00 gives
    // L"A".
    size_t start = bytes.compare(0, 2, "\xFF\xFE", 2) == 0 ? 2 : 0;
    std::wstring text;
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

void WriteUtf16Lines(const std::wstring& path, const std::vector<std::wstring>& lines) {
    std::wstring text;
    // CR LF goes between lines only, none after the last.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    WriteBytes(path, Utf16Le(text));
}

std::vector<std::wstring> ReadUtf16Lines(const std::wstring& path) {
    std::wstring text = FromUtf16Le(ReadBytes(path));
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Empty text gives no lines. A trailing CR LF gives a final empty line: "a\r\nb" gives
    // {"a","b"}, and "a\r\n" gives {"a",""}.
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return lines;
}

}  // namespace qxtest
