/*
 * Loads a copy of the shell extension DLL from a temporary folder, reaches its COM classes through
 * its own exports, and drives its context menus the way a shell host does. The constructor copies
 * files, clears two registry switches and patches the DLL's CreateProcessW import with a spy that
 * counts starts and can refuse them; the destructor undoes these. Build and BuildFor make a host
 * menu, let the handler fill it and read back its items and pictures. Invoke runs a command by
 * offset, and the opener record then shows what was started.
 */
#include "QxShellextSandbox.h"

#include "QxDataObjects.h"
#include "QxShellDataObject.h"
#include "QxTestRegistry.h"
#include "QxText.h"

#include <shellapi.h>

#include <atomic>
#include <stdexcept>

namespace qxtest {

namespace {

using CreateProcessFunction = BOOL(WINAPI*)(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                                            LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// These are shared by the spy and the sandbox; the constructor resets them before patching, so
// each sandbox counts from zero.
std::atomic<int> g_starts{0};
std::wstring g_lastStart;  // written by the thread that calls the DLL, read after the call
std::atomic<bool> g_forwardStarts{true};
CreateProcessFunction g_realCreateProcess = nullptr;

BOOL WINAPI CountingCreateProcess(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES process,
                                  LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                                  LPCWSTR folder, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION information) {
    ++g_starts;
    g_lastStart = commandLine ? commandLine : L"";
    // Every attempt is counted and its command line kept, even when forwarding is off and the
    // start fails with ERROR_ACCESS_DENIED.
    if (!g_forwardStarts) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return g_realCreateProcess(application, commandLine, process, thread, inherit, flags, environment, folder, startup,
                               information);
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
    // The export is looked up on every call, and a missing one throws with its name.
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!function) throw std::runtime_error(std::string("the extension does not export ") + name);
    return function;
}

}  // namespace

std::vector<std::wstring> BuiltMenu::SubmenuTexts() const {
    std::vector<std::wstring> texts;
    // Separators read as "-", so a whole submenu can be compared as one list of strings.
    for (const qx::MenuItemView& item : submenuItems) texts.push_back(item.separator ? L"-" : item.text);
    return texts;
}

namespace {

// The two switches the handler reads from the registry start and end unset in every test.
void ClearSwitches() {
    // The HKLM value is deleted in both the 32-bit and the 64-bit registry view, the HKCU value
    // once.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
        DeleteRegistryValue(HKEY_LOCAL_MACHINE, L"software\\dova\\qx\\options", L"PopMenu", view);
    DeleteRegistryValue(HKEY_CURRENT_USER, L"SOFTWARE\\dova\\record", L"qxfileupdate");
}

}  // namespace

ShellextSandbox::ShellextSandbox() : ShellextSandbox(Options()) {}

// folder_ is built from temp_, so temp_ must be declared before folder_ for this initialiser to
// see it constructed.
ShellextSandbox::ShellextSandbox(Options options) : lock_(L"shellext"), folder_(temp_ / options.folderName) {
    ClearSwitches();
    MakeFolders(folder_);
    if (!CopyFileW((ExeFolder() + L"\\" + kShellextFile).c_str(), DllPath().c_str(), FALSE))
        throw std::runtime_error("cannot copy the extension's DLL");
    if (options.withOpener &&
        !CopyFileW((ExeFolder() + L"\\qxfile.exe").c_str(), (folder_ + L"\\qxfile.exe").c_str(), FALSE))
        throw std::runtime_error("cannot copy the stand-in qxfile.exe");
    wchar_t common[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
        throw std::runtime_error("no all-users application data folder");
    commonAppData_ = std::wstring(common) + L"\\";
    module_ = LoadLibraryW(DllPath().c_str());
    if (!module_) throw std::runtime_error("cannot load the extension's DLL");
    // Counters are reset and the forwarding switch is set before the import is patched, so no
    // start from this DLL is counted against old values.
    g_starts = 0;
    g_lastStart.clear();
    g_forwardStarts = options.forwardStarts;
    startSpy_ = std::make_unique<ImportPatch>(module_, "kernel32.dll", "CreateProcessW",
                                              reinterpret_cast<void*>(&CountingCreateProcess));
    g_realCreateProcess = reinterpret_cast<CreateProcessFunction>(startSpy_->Original());
}

ShellextSandbox::~ShellextSandbox() {
    // The spy goes first, while the module is still loaded.
    startSpy_.reset();
    // A module that still has objects must stay: unloading it would pull code from under them.
    if (module_ && CanUnloadNow() == S_OK) FreeLibrary(module_);
    // Only folders made through AddApp are removed.
    for (const std::wstring& key : appKeys_) DeleteTree(AppFolder(key));
    ClearSwitches();
}

HRESULT ShellextSandbox::GetClassObject(REFCLSID classId, REFIID interfaceId, void** result) const {
    return Export<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(module_, "DllGetClassObject")(classId, interfaceId,
                                                                                            result);
}

HRESULT ShellextSandbox::CanUnloadNow() const { return Export<HRESULT(WINAPI*)()>(module_, "DllCanUnloadNow")(); }

HRESULT ShellextSandbox::RegisterServer() const { return Export<HRESULT(WINAPI*)()>(module_, "DllRegisterServer")(); }

HRESULT ShellextSandbox::UnregisterServer() const {
    return Export<HRESULT(WINAPI*)()>(module_, "DllUnregisterServer")();
}

qx::TComPtr<IContextMenu> ShellextSandbox::NewHandler() const {
    qx::TComPtr<IClassFactory> factory;
    qx::TComPtr<IContextMenu> handler;
    // A failure at either step throws rather than returning an empty pointer.
    if (FAILED(GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, factory.PutVoid())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IContextMenu, handler.PutVoid())))
        throw std::runtime_error("cannot create a QXMenuShell object");
    return handler;
}

qx::TComPtr<IExplorerCommand> ShellextSandbox::NewCommand() const {
    qx::TComPtr<IClassFactory> factory;
    qx::TComPtr<IExplorerCommand> command;
    if (FAILED(GetClassObject(CLSID_QxExplorerCommand, IID_IClassFactory, factory.PutVoid())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IExplorerCommand, command.PutVoid())))
        throw std::runtime_error("cannot create a QxExplorerCommand object");
    return command;
}

qx::TComPtr<IShellItemArray> ShellItems(const std::vector<std::wstring>& paths) {
    // lists only borrows the pointers that owned holds for the rest of the function; a path that
    // cannot be parsed throws.
    std::vector<qx::TItemIdList> owned;
    std::vector<PCIDLIST_ABSOLUTE> lists;
    for (const std::wstring& path : paths) {
        PIDLIST_ABSOLUTE item = nullptr;
        if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)))
            throw std::runtime_error("cannot parse a selected path");
        owned.emplace_back(item);
        lists.push_back(item);
    }
    qx::TComPtr<IShellItemArray> items;
    if (FAILED(SHCreateShellItemArrayFromIDLists(static_cast<UINT>(lists.size()), lists.data(), items.Put())))
        throw std::runtime_error("cannot make a shell item array");
    return items;
}

void ShellextSandbox::WriteCatalogue(const std::wstring& text) const {
    WriteBytes(folder_ + L"\\qxfile.ini", Utf16Le(text, true));
}

std::wstring ShellextSandbox::AppKey(const std::wstring& name) const {
    // The process id in the key keeps concurrent test processes from sharing an application
    // folder.
    return L"qxt" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

std::wstring ShellextSandbox::AppFolder(const std::wstring& key) const {
    return commonAppData_ + L"Dova\\QX\\apps\\" + key;
}

void ShellextSandbox::AddApp(const std::wstring& key, const std::wstring& initialized, const std::wstring& iconFile,
                             const std::string& iconBytes) {
    const std::wstring folder = AppFolder(key);
    MakeFolders(folder);
    // The key is recorded for the destructor's cleanup as soon as its folder exists.
    appKeys_.push_back(key);
    std::wstring status = L"[Status]\r\n";
    // With initialized empty, status.ini holds only the [Status] heading; the icon file is written
    // only when a name is given.
    if (!initialized.empty()) status += L"Initialized=" + initialized + L"\r\n";
    WriteBytes(folder + L"\\status.ini", Utf16Le(status, true));
    if (!iconFile.empty()) WriteBytes(folder + L"\\" + iconFile, iconBytes);
}

BuiltMenu ShellextSandbox::Build(IContextMenu* handler, IDataObject* data, UINT flags, UINT idCmdFirst,
                                 UINT idCmdLast) const {
    BuiltMenu built;
    qx::TComPtr<IShellExtInit> init;
    if (FAILED(handler->QueryInterface(IID_IShellExtInit, init.PutVoid())) ||
        FAILED(init->Initialize(nullptr, data, nullptr)))
        return built;
    built.hostMenu.Reset(CreatePopupMenu());
    // The host menu mimics a shell menu of Open, a separator and Properties, with ids 1 and 2; the
    // handler inserts at position 1, right after Open.
    AppendMenuW(built.hostMenu.Get(), MF_STRING, 1, L"Open");
    AppendMenuW(built.hostMenu.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(built.hostMenu.Get(), MF_STRING, 2, L"Properties");
    // Without an idCmdLast the handler gets a range of 0x1000 ids above idCmdFirst.
    built.result = handler->QueryContextMenu(built.hostMenu.Get(), 1, idCmdFirst,
                                             idCmdLast ? idCmdLast : idCmdFirst + 0x1000, flags);
    built.hostItems = qx::ReadMenuItems(built.hostMenu.Get());
    built.hostPictures = MenuItemPictures(built.hostMenu.Get());
    // Only the first item that has a submenu is read.
    for (const qx::MenuItemView& item : built.hostItems)
        if (item.submenu) {
            built.submenuItems = qx::ReadMenuItems(item.submenu);
            built.submenuPictures = MenuItemPictures(item.submenu);
            break;
        }
    return built;
}

std::vector<HBITMAP> MenuItemPictures(HMENU menu) {
    std::vector<HBITMAP> pictures;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        // One entry per position, null where the item's information cannot be read.
        pictures.push_back(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) ? info.hbmpItem : nullptr);
    }
    return pictures;
}

BuiltMenu ShellextSandbox::BuildFor(IContextMenu* handler, const std::vector<std::wstring>& files, UINT flags) const {
    qx::TComPtr<IDataObject> data;
    *data.Put() = MakeDropDataObject(DropFilesBlock(files));
    return Build(handler, data.Get(), flags);
}

HRESULT ShellextSandbox::Invoke(IContextMenu* handler, UINT offset, HWND window, DWORD mask) const {
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.hwnd = window;
    // The verb is passed as an integer resource, which tells the handler it is a command offset
    // from idCmdFirst rather than a verb string.
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    return handler->InvokeCommand(&info);
}

int ShellextSandbox::StartsAttempted() const { return g_starts; }

std::wstring ShellextSandbox::LastStartCommandLine() const { return g_lastStart; }

bool ShellextSandbox::OpenerRecordExists() const {
    return GetFileAttributesW((folder_ + L"\\qxfile-record.txt").c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ShellextSandbox::TakeOpenerRecord(OpenerRecord& record, DWORD timeoutMilliseconds) const {
    const std::wstring path = folder_ + L"\\qxfile-record.txt";
    // On time-out the record is left as it was and false is returned. After reading, the file is
    // deleted so that the next start must write a new one.
    if (!WaitForFile(path, timeoutMilliseconds)) return false;
    record = ReadOpenerRecord(path);
    DeleteFileW(path.c_str());
    return true;
}

std::wstring MakeFile(const TempFolder& folder, const std::wstring& name) {
    std::wstring path = folder / name;
    // Each file holds the single byte "x", enough for it to exist with a non-zero size.
    WriteBytes(path, "x");
    return path;
}

}  // namespace qxtest
