#pragma once
// Helpers shared by every test program. Tests use these rather than their own copies.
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

std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// Creates the folder and every missing parent.
void MakeFolders(const std::wstring& path);
void DeleteTree(const std::wstring& path);

// UTF-16LE bytes of the text, with the byte-order mark FF FE in front when asked.
std::string Utf16Le(const std::wstring& text, bool withMark = true);
using qx::Utf8;

// The folder that holds the running test program (and the DLLs under test).
std::wstring ExeFolder();

// A registry key of the test's own under HKCU\Software\QxMenuTests\<name>, deleted on both ends.
class TestRegistryKey {
public:
    explicit TestRegistryKey(const std::wstring& name);
    ~TestRegistryKey();
    const std::wstring& SubKey() const { return subKey_; }
    HKEY Handle() const { return key_; }

private:
    std::wstring subKey_;
    HKEY key_ = nullptr;
};

// The docklet's own text files: UTF-16LE with the mark FF FE, lines joined by CR LF.
std::wstring FromUtf16Le(const std::string& bytes);
void WriteUtf16Lines(const std::wstring& path, const std::vector<std::wstring>& lines);
std::vector<std::wstring> ReadUtf16Lines(const std::wstring& path);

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

// Copies a folder with everything in it; `to` and its parents are created.
void CopyTree(const std::wstring& from, const std::wstring& to);
// Everything below a folder, relative to it and sorted: files by name, folders with a
// trailing backslash; empty when the folder is missing.
std::vector<std::wstring> ListTree(const std::wstring& folder);

// A skin file without a skin image: its rows `itemHeight` high, its entry images
// `imageSize` square, every other number 0.
void WriteMenuSkin(const std::wstring& path, int itemHeight, int imageSize);

// While it lives, the running program's calls of a function it imports from a DLL go to
// `replacement` instead: the way tests watch what the code under test hands to the system
// (sounds, launches) without the system acting on it. Every import slot of the program's
// own module that holds the function is patched; Patched() tells whether any did.
class ImportPatch {
public:
    ImportPatch(const char* dll, const char* function, void* replacement);
    // The same for the import slots of another loaded module (a DLL under test).
    ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool Patched() const { return !slots_.empty(); }
    // The real function, for a replacement that wants to pass a call on.
    void* Original() const { return original_; }

private:
    void* original_ = nullptr;
    std::vector<void**> slots_;
};

}  // namespace qxtest

// ---- Processes, objects and the system's own code, as a host sees them ----
#include <objbase.h>
#include <objidl.h>

#include <map>
#include <vector>

namespace qxtest {

// A lock shared by every test process of the Wine prefix (a named mutex), for tests that
// change machine-wide state such as registry entries other tests read.
class NamedLock {
public:
    explicit NamedLock(const std::wstring& name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
};

// The process's GDI objects: GetGuiResources where it answers (Windows); under Wine, which
// answers 0, the used entries of the process's GDI handle table.
size_t GdiObjectCount();
// The count's positive control: one bitmap made counts one more, deleted counts as before.
// A leak test whose counter fails this compares numbers that mean nothing.
bool GdiObjectCountIsLive();
// The process's USER objects: GetGuiResources where it answers; under Wine the menus found by
// probing every handle value with IsMenu, plus the process's windows.
size_t UserObjectCount();

// Waits until the file exists and can be opened exclusively (its writer is done).
bool WaitForFile(const std::wstring& path, DWORD timeoutMilliseconds);

// ---- Registry ----
struct RegistryValue {
    DWORD type = REG_NONE;
    std::string data;  // the stored bytes
    std::wstring Text() const;  // REG_SZ data without its terminating NUL
};
// `view`: 0 for the process's own registry view, KEY_WOW64_32KEY or KEY_WOW64_64KEY for one.
bool RegistryKeyExists(HKEY hive, const std::wstring& subKey, REGSAM view = 0);
// False when the key or the value is missing.
bool ReadRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, RegistryValue& value,
                       REGSAM view = 0);
// Every key under subKey (itself included, as "") with its values, for comparing states;
// keys are named relative to subKey, values as "key|name" with type and bytes.
std::map<std::wstring, std::string> RegistrySnapshot(HKEY hive, const std::wstring& subKey);
// `view`: KEY_WOW64_32KEY or KEY_WOW64_64KEY to write in that view of HKLM\Software; 0 for
// the process's own.
void WriteRegistryString(HKEY hive, const std::wstring& subKey, const std::wstring& name, const std::wstring& data,
                         REGSAM view = 0);
void WriteRegistryDword(HKEY hive, const std::wstring& subKey, const std::wstring& name, DWORD data, REGSAM view = 0);
// Deletes one value; a missing key or value is fine.
void DeleteRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view = 0);

// ---- Pictures ----
// A .ico file with one 32-bit 16 x 16 image; pixels are 0xAARRGGBB, row 0 at the top.
std::string IconFileBytes(const std::vector<unsigned>& pixels16x16);
// A .bmp file, 24 bits per pixel, one colour (0xRRGGBB).
std::string BitmapFileBytes(int width, int height, unsigned rgb);
// The pixels of a bitmap as 0xRRGGBB, row 0 at the top; empty when it cannot be read.
std::vector<unsigned> BitmapPixels(HBITMAP bitmap, int& width, int& height);

// A single-threaded COM apartment for the calling thread, for the test's scope.
class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

// ---- Menus ----
// One item of a menu as a user (and GetMenuItemInfo) sees it.
struct MenuItemView {
    bool separator = false;
    UINT id = 0;
    std::wstring text;
    HBITMAP uncheckedBitmap = nullptr;  // the check-mark bitmap shown beside an unchecked item
    HBITMAP checkedBitmap = nullptr;
    HMENU submenu = nullptr;
};
std::vector<MenuItemView> ReadMenuItems(HMENU menu);

// ---- Data objects as Explorer hands them to shell extensions ----
// A DROPFILES block (wide names) listing `names`.
std::string DropFilesBlock(const std::vector<std::wstring>& names);
// A data object that offers `block` as CF_HDROP in global memory and nothing else; the
// caller owns the one reference returned.
IDataObject* MakeDropDataObject(const std::string& block);
// A data object offering no format at all.
IDataObject* MakeEmptyDataObject();
// The shell's own data object for items of one folder (what Explorer passes for a
// selection); null when the shell cannot make one.
IDataObject* ShellDataObject(const std::vector<std::wstring>& paths);

}  // namespace qxtest

// ---- Message boxes ----
namespace qxtest {

// What a message box showed the user.
struct CaughtMessageBox {
    std::wstring caption;
    std::wstring text;
    bool errorIcon = false;             // the system's error icon (MB_ICONERROR)
    std::vector<std::wstring> buttons;  // the captions of its visible buttons, in order
    HWND owner = nullptr;
};

// While it lives, every message box shown on the creating thread is recorded and closed
// with its default button as soon as it is up, so code under test that reports an error in
// a message box never blocks the test. Boxes shown inside a box's own loop are caught too.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    const std::vector<CaughtMessageBox>& Caught() const { return caught_; }
    void Clear() { caught_.clear(); }

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept;
    void Catch(HWND box);

    HHOOK hook_ = nullptr;
    MessageBoxCatcher* outer_ = nullptr;
    std::vector<CaughtMessageBox> caught_;
};

}  // namespace qxtest

// ---- GDI+ pictures (the caller has GDI+ running) ----
namespace Gdiplus {
class GpBitmap;
}

namespace qxtest {

// Pixels as 0xAARRGGBB, row 0 at the top.
struct ArgbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned> argb;
    unsigned At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};
// A bitmap's pixels as premultiplied ARGB, the form the docklet's surfaces hold them in.
ArgbPixels PremultipliedPixels(Gdiplus::GpBitmap* bitmap);
// A PNG file of straight (not premultiplied) ARGB pixels.
void WriteArgbPng(const std::wstring& path, const ArgbPixels& pixels);

}  // namespace qxtest
