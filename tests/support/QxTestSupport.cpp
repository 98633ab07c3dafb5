/*
 * Test helpers that lay out files, folders and registry keys, inspect process state, build picture
 * and drag-and-drop data, and intercept message boxes. Files and folders are read and written as
 * raw bytes, with UTF-16LE helpers layered on top; registry writes create the key when needed, and
 * snapshots flatten a key tree into a map so two states compare with ==. Fixture objects undo
 * their work in the destructor: ImportPatch puts back each import slot it rewrote, TestRegistryKey
 * and TempFolder remove their tree, and NamedLock releases its mutex. Message box catchers form a
 * per-thread stack through a thread_local pointer, so they must be destroyed in reverse order of
 * creation.
 */
#include "QxTestSupport.h"

#include "QxCallbackGuard.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace qxtest {

namespace {

// The process id, the tick count and a counter shared by every thread keep names apart across
// concurrent test processes and across repeated calls within one tick.
std::wstring UniqueName() {
    static LONG counter = 0;
    return L"qxtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter));
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t temp[MAX_PATH];
    // GetTempPathW returns the folder with a trailing backslash, which the next lines strip so
    // exactly one separator joins it to the unique name.
    DWORD length = GetTempPathW(MAX_PATH, temp);
    std::wstring base(temp, length);
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    path_ = base + L"\\" + UniqueName();
    MakeFolders(path_);
}

TempFolder::~TempFolder() { DeleteTree(path_); }

std::string ReadBytes(const std::wstring& path) {
    // FILE_SHARE_WRITE lets a file that another handle still has open for writing be read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a test file");
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file, so the file ends up holding exactly these bytes.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create a test file");
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void MakeFolders(const std::wstring& path) {
    // Starting at index 3 skips a drive root such as "C:\". For "C:\a\b" this creates "C:\a" at
    // the backslash at index 4, then "C:\a\b" at the end. Failures, including folders that already
    // exist, are ignored.
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

void DeleteTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            // Clearing attributes first lets read-only files and folders be deleted.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Runs after the folder's entries are gone, so an emptied folder can be removed. Errors are
    // ignored, and a missing path does nothing.
    RemoveDirectoryW(path.c_str());
}

std::string Utf16Le(const std::wstring& text, bool withMark) {
    // Each character becomes its low byte and then its high byte, so L"A" is 41 00, and with the
    // mark FF FE 41 00.
    std::string bytes = withMark ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}


std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Keeps only the folder of the running executable, with no trailing backslash.
    PathRemoveFileSpecW(path);
    return path;
}

TestRegistryKey::TestRegistryKey(const std::wstring& name) : subKey_(L"Software\\QxMenuTests\\" + name) {
    // Removes anything left by an earlier run before creating the key, so each test starts from an
    // empty key.
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
}

TestRegistryKey::~TestRegistryKey() {
    // The handle is closed before the tree is deleted, which leaves nothing of the test in HKCU.
    if (key_) RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
}

namespace {

// Import address table pages are often read-only, so the slot is made writable for the store and
// its previous protection is then restored.
void WriteSlot(void** slot, void* value) {
    DWORD old = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), old, &old);
}

}  // namespace

// Patches the imports of the running executable.
ImportPatch::ImportPatch(const char* dll, const char* function, void* replacement)
    : ImportPatch(GetModuleHandleW(nullptr), dll, function, replacement) {}

ImportPatch::ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement) {
    // The real address of the function is what the import table holds, so it is resolved here. A
    // missing DLL or function leaves slots_ empty, and the destructor then restores nothing.
    HMODULE library = LoadLibraryA(dll);
    if (!library) return;
    original_ = reinterpret_cast<void*>(GetProcAddress(library, function));
    if (!original_) return;
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    // Walks every import descriptor until the zero-named terminator, not just the one naming
    // `dll`, so a slot is matched by address wherever the import came from.
    for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name; ++descriptor) {
        // Each thunk list ends at a zero entry. Every slot holding the original address is
        // rewritten and remembered.
        for (auto* slot = reinterpret_cast<void**>(base + descriptor->FirstThunk); *slot; ++slot) {
            if (*slot != original_) continue;
            WriteSlot(slot, replacement);
            slots_.push_back(slot);
        }
    }
}

ImportPatch::~ImportPatch() {
    // Writes the real function back into each rewritten slot, undoing the patch.
    for (void** slot : slots_) WriteSlot(slot, original_);
}

std::wstring FromUtf16Le(const std::string& bytes) {
    // Skips a leading FF FE mark. A trailing odd byte is dropped, so FF FE 41 00 42 becomes L"A".
    size_t start = bytes.compare(0, 2, "\xFF\xFE", 2) == 0 ? 2 : 0;
    std::wstring text;
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

void WriteUtf16Lines(const std::wstring& path, const std::vector<std::wstring>& lines) {
    std::wstring text;
    // Lines are joined with CRLF and have no trailing line break, so {"a","b"} is written as
    // "a\r\nb".
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    WriteBytes(path, Utf16Le(text));
}

std::vector<std::wstring> ReadUtf16Lines(const std::wstring& path) {
    std::wstring text = FromUtf16Le(ReadBytes(path));
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Empty text yields no lines, and a trailing CRLF yields a final empty line, so "a\r\n" reads
    // as {"a", ""}.
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return lines;
}

// Creates every folder along Skins() with its last character removed.
DockletFolders::DockletFolders() { MakeFolders(Skins().substr(0, Skins().size() - 1)); }

void CopyTree(const std::wstring& from, const std::wstring& to) {
    // The destination is created first, so it exists even when `from` is missing or empty. FALSE
    // lets later copies overwrite existing files.
    MakeFolders(to);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

namespace {

void ListTreeInto(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& entries) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Folder entries end with a backslash and come before their own contents, with paths
            // relative to the listed folder: a\b.txt and c.txt give "a\", "a\b.txt", "c.txt".
            entries.push_back(prefix + name + L"\\");
            ListTreeInto(folder + L"\\" + name, prefix + name + L"\\", entries);
        } else {
            entries.push_back(prefix + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

std::vector<std::wstring> ListTree(const std::wstring& folder) {
    std::vector<std::wstring> entries;
    ListTreeInto(folder, L"", entries);
    // Sorting makes the list independent of the order in which the file system enumerates entries.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void WriteMenuSkin(const std::wstring& path, int itemHeight, int imageSize) {
    // Writes an INI-style skin in UTF-16LE with CRLF line breaks. Only the item height and image
    // size vary.
    WriteUtf16Lines(path, {
                              L"[Menu Metrics]",
                              L"Item Height = " + std::to_wstring(itemHeight),
                              L"Transparency = 255",
                              L"[Menu Text]",
                              L"Font = \"Tahoma\",12,\"\"",
                              L"Normal Text Color RGBA = 0,0,0,255",
                              L"Image Size = " + std::to_wstring(imageSize),
                          });
}

}  // namespace qxtest

// ---- Processes, objects and the system's own code, as a host sees them ----

namespace qxtest {

// The "qxtest-" prefix is added to the given name. CreateMutexW opens the mutex if another process
// already made it, so every process using the same name waits on one object. If creation fails,
// the constructor returns without holding any lock.
NamedLock::NamedLock(const std::wstring& name) : mutex_(CreateMutexW(nullptr, FALSE, (L"qxtest-" + name).c_str())) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);  // an abandoned lock is taken as well
}

// Only a lock that was created, and so waited on, is released.
NamedLock::~NamedLock() {
    if (!mutex_) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
}

namespace {

// Wine keeps a GDI handle table per process that the process environment block points to
// (GdiSharedHandleTable); entries of 24 bytes, the object type at byte 14, 0 when free.
constexpr size_t kGdiHandleCount = 0x10000;
// The scan below covers kGdiHandleCount * kGdiEntrySize bytes from the table's start.
constexpr size_t kGdiEntrySize = 24;
constexpr size_t kGdiEntryTypeOffset = 14;

// NtCurrentTeb reads a segment register, which GCC's bounds check takes for an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
const BYTE* CurrentTeb() { return reinterpret_cast<const BYTE*>(NtCurrentTeb()); }
#pragma GCC diagnostic pop

const BYTE* GdiHandleTable() {
    const BYTE* teb = CurrentTeb();
#ifdef _WIN64
    // Reads the PEB pointer from the TEB, then the table pointer from the PEB.
    const BYTE* peb = *reinterpret_cast<const BYTE* const*>(teb + 0x60);
    return *reinterpret_cast<const BYTE* const*>(peb + 0xF8);
#else
    const BYTE* peb = *reinterpret_cast<const BYTE* const*>(teb + 0x30);
    // The 32-bit PEB's table is used when it is set. Otherwise the 64-bit one is reached as the
    // comment below describes.
    if (const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0x94)) return table;
    // A 32-bit process in a 64-bit prefix: the table is the 64-bit PEB's, reached through
    // the 64-bit TEB (TEB32.WowTebOffset at 0xFDC).
    LONG wowOffset = *reinterpret_cast<const LONG*>(teb + 0xFDC);
    // A zero offset means there is no 64-bit TEB, so no table is found and GdiObjectCount reports
    // 0.
    if (!wowOffset) return nullptr;
    const BYTE* teb64 = teb + wowOffset;
    // The 64-bit PEB and table fields are 8 bytes wide, so they are read as UINT64 and narrowed to
    // a pointer.
    const BYTE* peb64 = reinterpret_cast<const BYTE*>(static_cast<UINT_PTR>(*reinterpret_cast<const UINT64*>(teb64 + 0x60)));
    return reinterpret_cast<const BYTE*>(static_cast<UINT_PTR>(*reinterpret_cast<const UINT64*>(peb64 + 0xF8)));
#endif
}

BOOL CALLBACK CountChildWindow(HWND, LPARAM count) noexcept {
    // EnumChildWindows visits all descendants, not just direct children, so nested controls are
    // counted too.
    ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopWindow(HWND window, LPARAM count) noexcept {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Windows of other processes are skipped, so only this process's windows and their descendants
    // add to the count.
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<size_t*>(count);
    EnumChildWindows(window, CountChildWindow, count);
    return TRUE;
}

}  // namespace

size_t GdiObjectCount() {
    // A zero result, whether from failure or from a process with no objects, falls through to the
    // table scan.
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    const BYTE* table = GdiHandleTable();
    if (!table) return 0;
    size_t used = 0;
    for (size_t i = 0; i < kGdiHandleCount; ++i)
        if (table[i * kGdiEntrySize + kGdiEntryTypeOffset] != 0) ++used;
    return used;
}

bool GdiObjectCountIsLive() {
    const size_t before = GdiObjectCount();
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    if (!bitmap) return false;
    const size_t with = GdiObjectCount();
    DeleteObject(bitmap);
    // Counting is trusted only when one 1x1 bitmap raises the count by exactly one and deleting it
    // brings the count back: for example 10, then 11, then 10.
    return with == before + 1 && GdiObjectCount() == before;
}

size_t UserObjectCount() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return count;
    // Wine's USER handles: low word 0x20 + 2 * index; a zero high word matches any generation.
    size_t count = 0;
    // Probes every even index-based handle with a zero high word, counting those that name a menu.
    // Windows of this process are added to the same count.
    for (UINT_PTR handle = 0x20; handle <= 0xFFEF; handle += 2)
        if (IsMenu(reinterpret_cast<HMENU>(handle))) ++count;
    EnumWindows(CountTopWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool WaitForFile(const std::wstring& path, DWORD timeoutMilliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Share mode 0 makes the open fail while any other handle to the file is open, so success
        // means the file exists and no writer still holds it.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        // Unsigned subtraction keeps elapsed time right across a GetTickCount wraparound. At least
        // one attempt is made, and retries come every 20 ms.
        if (GetTickCount() - start > timeoutMilliseconds) return false;
        Sleep(20);
    }
}

// ---- Registry ----

std::wstring RegistryValue::Text() const {
    // The bytes are read as UTF-16, and an odd trailing byte is dropped. Only one terminating NUL
    // is removed, so 41 00 00 00 gives L"A".
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

bool RegistryKeyExists(HKEY hive, const std::wstring& subKey, REGSAM view) {
    HKEY key = nullptr;
    // Any failure to open, including a key that does not exist, counts as absent.
    if (RegOpenKeyExW(hive, subKey.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool ReadRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, RegistryValue& value,
                       REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, subKey.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    // An empty name selects the key's default (unnamed) value.
    const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
    // The first query only learns the size. The second reads into a buffer of that size and then
    // trims `data` to the byte count it reports.
    LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.assign(size, '\0');
        status = RegQueryValueExW(key, valueName, nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()), &size);
        value.data.resize(size);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

namespace {

void SnapshotKey(HKEY key, const std::wstring& relative, std::map<std::wstring, std::string>& snapshot) {
    // The key itself is recorded, so an empty key still appears and a key that was added or
    // removed changes the snapshot.
    snapshot[relative] = "key";
    // The value-name buffer holds the longest value name the registry allows, plus its NUL.
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        // Entries read "type:bytes": at the root, a REG_DWORD named X holding 1 is stored under
        // "|X" as "4:" followed by 01 00 00 00.
        snapshot[relative + L"|" + std::wstring(name.data(), nameLength)] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data.data()), size);
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        // A subkey name is at most 255 characters, so the buffer of 256 fits it with its NUL.
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY child = nullptr;
        // A subkey that cannot be opened is left out of the snapshot, and enumeration moves on.
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        // Child keys are named with a leading backslash relative to the root: subkey A of the root
        // is "\A", and its value Y is "\A|Y".
        SnapshotKey(child, relative + L"\\" + name, snapshot);
        RegCloseKey(child);
    }
}

void WriteRegistry(HKEY hive, const std::wstring& subKey, const std::wstring& name, DWORD type, const void* data, DWORD size,
                   REGSAM view) {
    HKEY key = nullptr;
    // Creates the key and any missing parents. Failure here throws, while the RegSetValueExW
    // result below is not checked.
    if (RegCreateKeyExW(hive, subKey.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a test registry key");
    RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

}  // namespace

std::map<std::wstring, std::string> RegistrySnapshot(HKEY hive, const std::wstring& subKey) {
    std::map<std::wstring, std::string> snapshot;
    HKEY key = nullptr;
    // A missing key gives an empty map, which differs from the snapshot of any existing key
    // because that holds at least the "" entry.
    if (RegOpenKeyExW(hive, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return snapshot;
    SnapshotKey(key, L"", snapshot);
    RegCloseKey(key);
    return snapshot;
}

void WriteRegistryString(HKEY hive, const std::wstring& subKey, const std::wstring& name, const std::wstring& data,
                         REGSAM view) {
    // The size includes the terminating NUL, so "ab" is stored as 6 bytes.
    WriteRegistry(hive, subKey, name, REG_SZ, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)),
                  view);
}

void WriteRegistryDword(HKEY hive, const std::wstring& subKey, const std::wstring& name, DWORD data, REGSAM view) {
    WriteRegistry(hive, subKey, name, REG_DWORD, &data, sizeof data, view);
}

void DeleteRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view) {
    HKEY key = nullptr;
    // A key that cannot be opened, for example one that does not exist, leaves nothing to delete
    // and returns quietly.
    if (RegOpenKeyExW(hive, subKey.c_str(), 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
}

// ---- Pictures ----

namespace {

template <typename T>
void Append(std::string& bytes, T value) {
    // Copies the value's bytes in memory order, which on Windows is little-endian.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// `pixels` must hold 256 ARGB values, row by row with the top row first. The result is a one-image
// 16x16 32-bit .ico file.
std::string IconFileBytes(const std::vector<unsigned>& pixels) {
    const int size = 16;
    std::string image;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = size;
    // An icon DIB counts the colour rows and the AND-mask rows together, so its height is twice
    // the image height.
    header.biHeight = size * 2;  // colour rows and mask rows
    header.biPlanes = 1;
    header.biBitCount = 32;
    Append(image, header);
    // DIB rows are stored bottom-up, so the colour rows start at y = 15.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) Append(image, static_cast<DWORD>(pixels[static_cast<size_t>(y * size + x)]));
    for (int y = size - 1; y >= 0; --y) {  // mask: 1 where transparent, rows padded to 4 bytes
        unsigned bits = 0;
        for (int x = 0; x < size; ++x)
            if ((pixels[static_cast<size_t>(y * size + x)] >> 24) == 0) bits |= 0x8000u >> x;
        Append(image, static_cast<BYTE>(bits >> 8));
        Append(image, static_cast<BYTE>(bits));
        Append(image, static_cast<WORD>(0));
    }
    std::string file;
    Append(file, static_cast<WORD>(0));  // reserved
    Append(file, static_cast<WORD>(1));  // icon
    Append(file, static_cast<WORD>(1));  // one image
    Append(file, static_cast<BYTE>(size));
    Append(file, static_cast<BYTE>(size));
    Append(file, static_cast<BYTE>(0));
    Append(file, static_cast<BYTE>(0));
    Append(file, static_cast<WORD>(1));
    Append(file, static_cast<WORD>(32));
    // The image takes 40 header bytes, 1024 colour bytes and 64 mask bytes, so 1128 in all.
    Append(file, static_cast<DWORD>(image.size()));
    // The image starts after the 6-byte icon header and the single 16-byte directory entry.
    Append(file, static_cast<DWORD>(6 + 16));
    return file + image;
}

std::string BitmapFileBytes(int width, int height, unsigned rgb) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes per row, rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // `rgb` is 0xRRGGBB, written in blue, green, red order. Every pixel has the same
            // colour, so bottom-up row order makes no difference.
            Append(pixels, static_cast<BYTE>(rgb));
            Append(pixels, static_cast<BYTE>(rgb >> 8));
            Append(pixels, static_cast<BYTE>(rgb >> 16));
        }
        pixels.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(pixels.size());
    std::string file = "BM";
    // The 14-byte file header holds the total size, a zero reserved DWORD, and the pixel offset of
    // 14 plus 40, which is 54.
    Append(file, static_cast<DWORD>(14 + sizeof info + pixels.size()));
    Append(file, static_cast<DWORD>(0));
    Append(file, static_cast<DWORD>(14 + sizeof info));
    Append(file, info);
    return file + pixels;
}

std::vector<unsigned> BitmapPixels(HBITMAP bitmap, int& width, int& height) {
    BITMAP description = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof description, &description)) return {};
    width = description.bmWidth;
    height = description.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for rows top-down, so the result is row-major with the top
    // row first.
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned> pixels(static_cast<size_t>(width * height));
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read gives an empty result, though width and height are already set by then.
    if (rows != height) return {};
    // The high byte is cleared, so every value reads as 0x00RRGGBB and compares without depending
    // on alpha.
    for (unsigned& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

// ---- Menus ----

std::vector<MenuItemView> ReadMenuItems(HMENU menu) {
    std::vector<MenuItemView> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[1024] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_CHECKMARKS | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 1024;
        // Items are read by position. An item that cannot be read is skipped, so result indices
        // can differ from menu positions after it.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        MenuItemView item;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.id = info.wID;
        // On return `cch` holds the length of the copied text. Separators always get empty text.
        item.text = item.separator ? std::wstring() : std::wstring(text, info.cch);
        item.uncheckedBitmap = info.hbmpUnchecked;
        item.checkedBitmap = info.hbmpChecked;
        item.submenu = info.hSubMenu;
        items.push_back(item);
    }
    return items;
}

// ---- Data objects ----

std::string DropFilesBlock(const std::vector<std::wstring>& names) {
    DROPFILES header = {};
    // The file list starts right after the header, and the names are wide strings. The remaining
    // header fields stay zero.
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::string block(reinterpret_cast<const char*>(&header), sizeof header);
    for (const std::wstring& name : names) block += Utf16Le(name + L'\0', false);
    // Each name ends in its own NUL, and an extra NUL ends the list: {"a"} gives the header, then
    // 61 00 00 00 00 00.
    block += Utf16Le(std::wstring(1, L'\0'), false);
    return block;
}

namespace {

class DropDataObject final : public IDataObject {
public:
    // The object starts with a reference count of 1, owned by the caller. The private destructor
    // means it can only be freed through Release.
    DropDataObject(std::string block, bool offersDrop) : block_(std::move(block)), offersDrop_(offersDrop) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override {
        if (!result) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *result = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() noexcept override {
        LONG count = InterlockedDecrement(&references_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override {
        HRESULT hr = QueryGetData(format);
        if (FAILED(hr)) return hr;
        // A new HGLOBAL is made on every call. With pUnkForRelease null, the receiver frees it.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block_.size());
        if (!memory) return E_OUTOFMEMORY;
        // An empty block has nothing to copy, so the memory is not locked.
        if (!block_.empty()) {
            memcpy(GlobalLock(memory), block_.data(), block_.size());
            GlobalUnlock(memory);
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) noexcept override {
        if (!format) return E_INVALIDARG;
        // The empty object refuses every format, and the drop object offers only CF_HDROP in
        // global memory.
        if (!offersDrop_ || format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return S_OK;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) noexcept override {
        // The output's target device is cleared even though the call is not supported.
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~DropDataObject() = default;
    volatile LONG references_ = 1;
    std::string block_;
    bool offersDrop_;
};

}  // namespace

// Returns an object holding one reference that the caller must release.
IDataObject* MakeDropDataObject(const std::string& block) { return new DropDataObject(block, true); }

IDataObject* MakeEmptyDataObject() { return new DropDataObject(std::string(), false); }

IDataObject* ShellDataObject(const std::vector<std::wstring>& paths) {
    std::vector<PIDLIST_ABSOLUTE> items;
    for (const std::wstring& path : paths) {
        PIDLIST_ABSOLUTE item = nullptr;
        // A path that does not parse is left out, and the size check below then returns null.
        if (SUCCEEDED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) items.push_back(item);
    }
    IDataObject* data = nullptr;
    IShellFolder* folder = nullptr;
    if (items.size() == paths.size() && !items.empty() &&
        SUCCEEDED(SHBindToParent(items[0], IID_IShellFolder, reinterpret_cast<void**>(&folder), nullptr))) {
        std::vector<PCUITEMID_CHILD> children;
        for (PIDLIST_ABSOLUTE item : items) children.push_back(ILFindLastID(item));
        folder->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(), IID_IDataObject, nullptr,
                              reinterpret_cast<void**>(&data));
        folder->Release();
    }
    // The item lists are freed after GetUIObjectOf, so the returned object does not depend on
    // them. The result is null on any failure.
    for (PIDLIST_ABSOLUTE item : items) CoTaskMemFree(item);
    return data;
}

}  // namespace qxtest

// ---- Message boxes ----

namespace qxtest {

namespace {

// Points at this thread's innermost catcher, because the hook runs on the thread that installed
// it.
thread_local MessageBoxCatcher* ActiveCatcher = nullptr;
constexpr int MessageBoxTextId = 0xFFFF;
constexpr wchar_t CaughtMark[] = L"QxTestCaughtMessageBox";

std::wstring WindowClass(HWND window) {
    wchar_t name[64] = L"";
    // Class names longer than 63 characters are truncated.
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring WindowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    // One extra character leaves room for the NUL. The string is then cut to the length
    // GetWindowTextW actually copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM lParam) noexcept {
    return Guarded<BOOL>(FALSE, [&] {
        auto* box = reinterpret_cast<CaughtMessageBox*>(lParam);
        std::wstring kind = WindowClass(child);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        // Visible button captions are collected in child enumeration order.
        if (_wcsicmp(kind.c_str(), L"Button") == 0 && (style & WS_VISIBLE)) box->buttons.push_back(WindowText(child));
        if (_wcsicmp(kind.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            // LoadIconW with a null module returns the shared system icon, so comparing handles
            // identifies the error icon.
            if (icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR)) box->errorIcon = true;
        }
        return TRUE;
    });
}

}  // namespace

// Saves the enclosing catcher so that destroying this one makes the outer catcher active again.
MessageBoxCatcher::MessageBoxCatcher() : outer_(ActiveCatcher) {
    ActiveCatcher = this;
    // The hook sees messages only after window procedures on this thread have handled them, and
    // only for this thread's windows.
    hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, HookProc, nullptr, GetCurrentThreadId());
}

MessageBoxCatcher::~MessageBoxCatcher() {
    if (hook_) UnhookWindowsHookEx(hook_);
    ActiveCatcher = outer_;
}

LRESULT CALLBACK MessageBoxCatcher::HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    // Read once the box has finished its WM_INITDIALOG: a system-modal box is activated while
    // it is made, before its text and icon are set.
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && ActiveCatcher != nullptr && call->message == WM_INITDIALOG)
        Guarded([&] { ActiveCatcher->Catch(call->hwnd); });
    // The chain is always continued, whether or not a box was caught.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxCatcher::Catch(HWND box) {
    // Only dialog-class windows with a message box text control are treated as message boxes.
    if (WindowClass(box) != L"#32770" || GetDlgItem(box, MessageBoxTextId) == nullptr) return;
    if (GetPropW(box, CaughtMark) != nullptr) return;  // activated again: already caught
    // A window property marks the box, so it is recorded only once.
    SetPropW(box, CaughtMark, reinterpret_cast<HANDLE>(1));
    CaughtMessageBox caught;
    caught.caption = WindowText(box);
    caught.text = WindowText(GetDlgItem(box, MessageBoxTextId));
    caught.owner = GetWindow(box, GW_OWNER);
    EnumChildWindows(box, ReadBoxChild, reinterpret_cast<LPARAM>(&caught));
    caught_.push_back(caught);
    LRESULT defaultButton = SendMessageW(box, DM_GETDEFID, 0, 0);
    // Picks the box's default button, or IDCANCEL when DM_GETDEFID reports none.
    WORD button = HIWORD(defaultButton) == DC_HASDEFID ? LOWORD(defaultButton) : IDCANCEL;
    // The click is posted, not sent, so the box's own message loop handles it after the hook
    // returns and the box closes as if the user pressed it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

}  // namespace qxtest

// ---- GDI+ pictures ----
#include "QxPngEncoder.h"

#include <gdiplus.h>

#include <memory>

namespace qxtest {

ArgbPixels PremultipliedPixels(Gdiplus::GpBitmap* bitmap) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    ArgbPixels pixels;
    UINT width = 0;
    UINT height = 0;
    if (!bitmap || GdipGetImageWidth(bitmap, &width) != Ok || GdipGetImageHeight(bitmap, &height) != Ok)
        return pixels;
    Rect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData data = {};
    // GDI+ converts the picture to premultiplied ARGB when locking. Any failure returns empty
    // pixels with zero size.
    if (GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) return pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    pixels.argb.resize(static_cast<size_t>(width) * height);
    // Rows are copied one at a time because Stride can differ from width * 4.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&pixels.argb[static_cast<size_t>(y) * width],
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, width * 4);
    GdipBitmapUnlockBits(bitmap, &data);
    return pixels;
}

void WriteArgbPng(const std::wstring& path, const ArgbPixels& pixels) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    struct DisposeImage {
        void operator()(GpBitmap* bitmap) const { GdipDisposeImage(bitmap); }
    };
    // A bitmap made from Scan0 uses the caller's memory, so the pixels are copied into `buffer`.
    // `buffer` is declared before `bitmap` and therefore outlives it.
    std::vector<unsigned> buffer = pixels.argb;
    GpBitmap* made = nullptr;
    GpStatus status = GdipCreateBitmapFromScan0(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                                                reinterpret_cast<BYTE*>(buffer.data()), &made);
    // The bitmap is disposed on every exit, including the throws below. When creation failed,
    // `made` stays null.
    std::unique_ptr<GpBitmap, DisposeImage> bitmap(made);
    if (status != Ok) throw std::runtime_error("cannot make a test picture");
    CLSID png{};
    // Throws when no PNG encoder is found or the save fails.
    if (!qx::FindPngEncoder(png) || GdipSaveImageToFile(bitmap.get(), path.c_str(), &png, nullptr) != Ok) throw std::runtime_error("cannot write a test picture");
}

}  // namespace qxtest
