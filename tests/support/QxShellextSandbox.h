#pragma once
// The shell extension as a test meets it: the DLL (qxmenu.dll, qxmenu64.dll in the 64-bit
// build) copied under its shipped name into a folder of its own (whose
// name has a space and a quote), so that the catalogue "qxfile.ini" and the opener
// "qxfile.exe" beside it belong to this test alone; loaded as Explorer loads it; with the
// applications folder under the all-users application data folder laid out on request and
// removed afterwards. A sandbox holds a lock that every shell-extension test process
// shares: registration, "PopMenu", the update signal and the applications folder are
// machine-wide, so these tests run one at a time.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "QXMenu_h.h"
#include "QxCommandId.h"
#include "QxOpenerRecord.h"
#include "QxShellHandles.h"
#include "QxImportPatch.h"
#include "QxMenuItems.h"
#include "QxTempFiles.h"
#include "QxTestRegistry.h"

#include <memory>
#include <string>
#include <vector>

// QX_SHELLEXT_NAME, the DLL's file name without ".dll", comes from the build.
#define QX_SANDBOX_TEXT2(x) #x
#define QX_SANDBOX_TEXT(x) QX_SANDBOX_TEXT2(x)
#define QX_SANDBOX_WIDE2(x) L##x
#define QX_SANDBOX_WIDE(x) QX_SANDBOX_WIDE2(x)

namespace qxtest {

// The extension's file name as the build ships it.
inline constexpr const wchar_t* kShellextFile = QX_SANDBOX_WIDE(QX_SANDBOX_TEXT(QX_SHELLEXT_NAME)) L".dll";

// A built context menu: the host's menu with the handler's item in it.
struct BuiltMenu {
    HRESULT result = E_FAIL;
    qx::TMenuHandle hostMenu;
    std::vector<qx::MenuItemView> hostItems;
    std::vector<qx::MenuItemView> submenuItems;  // of the first item with a submenu
    // Each item's own bitmap (MIIM_BITMAP), null where it has none, item by item.
    std::vector<HBITMAP> hostPictures;
    std::vector<HBITMAP> submenuPictures;
    std::vector<std::wstring> SubmenuTexts() const;
};

class ShellextSandbox {
public:
    struct Options {
        bool withOpener = true;    // copy the stand-in qxfile.exe beside the DLL
        bool forwardStarts = true;  // let CreateProcessW calls of the DLL through
        std::wstring folderName = L"qx ext's";  // the DLL's folder in the temporary one; may be nested
    };
    ShellextSandbox();
    explicit ShellextSandbox(Options options);
    ~ShellextSandbox();
    ShellextSandbox(const ShellextSandbox&) = delete;
    ShellextSandbox& operator=(const ShellextSandbox&) = delete;

    const std::wstring& Folder() const { return folder_; }  // no trailing backslash
    std::wstring DllPath() const { return folder_ + L"\\" + kShellextFile; }
    HMODULE Module() const { return module_; }

    // The exports.
    HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** result) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;

    // A new QXMenuShell object through the class factory, as Explorer makes one.
    qx::TComPtr<IContextMenu> NewHandler() const;
    // A new command of Windows 11's first menu (the class the package registers), through
    // the class factory as Windows makes one from the package.
    qx::TComPtr<IExplorerCommand> NewCommand() const;

    // "qxfile.ini" beside the DLL, written in UTF-16 (the catalogue holds Chinese names).
    void WriteCatalogue(const std::wstring& text) const;
    // An application key unique to this sandbox, and its folder under the applications folder.
    std::wstring AppKey(const std::wstring& name) const;
    std::wstring AppFolder(const std::wstring& key) const;
    // Lays out an application's folder: status.ini with "Initialized" (none when empty)
    // and, when given, an icon file of that name with those bytes.
    void AddApp(const std::wstring& key, const std::wstring& initialized, const std::wstring& iconFile = L"",
                const std::string& iconBytes = std::string());

    // Initialize with `data` (may be null), then QueryContextMenu on a host menu of three
    // items at index 1, with ids from idCmdFirst to idCmdLast (0: a wide range).
    BuiltMenu Build(IContextMenu* handler, IDataObject* data, UINT flags = CMF_NORMAL, UINT idCmdFirst = 1000,
                    UINT idCmdLast = 0) const;
    // The same for a selection of files, through a drop-file data object.
    BuiltMenu BuildFor(IContextMenu* handler, const std::vector<std::wstring>& files, UINT flags = CMF_NORMAL) const;

    // InvokeCommand with the offset as verb, from `window`, with the CMIC_MASK_* flags `mask`.
    HRESULT Invoke(IContextMenu* handler, UINT offset, HWND window = nullptr, DWORD mask = 0) const;
    // Opener starts through CreateProcessW since the sandbox was made.
    int StartsAttempted() const;
    // The command line of the last start attempted; empty when none was.
    std::wstring LastStartCommandLine() const;
    // Waits for the stand-in opener's record (and removes it, for the next start).
    bool TakeOpenerRecord(OpenerRecord& record, DWORD timeoutMilliseconds = 30000) const;
    bool OpenerRecordExists() const;

    std::wstring CommonAppData() const { return commonAppData_; }  // with trailing backslash

private:
    NamedLock lock_;
    TempFolder temp_;
    std::wstring folder_;
    std::wstring commonAppData_;
    HMODULE module_ = nullptr;
    std::unique_ptr<ImportPatch> startSpy_;
    std::vector<std::wstring> appKeys_;
};

// The bitmap of every item of a menu (MIIM_BITMAP), in item order; null where there is none.
std::vector<HBITMAP> MenuItemPictures(HMENU menu);

// The shell items of these paths, as Windows 11's menu hands a selection to a command; every
// path must exist.
qx::TComPtr<IShellItemArray> ShellItems(const std::vector<std::wstring>& paths);

// A file (created empty) in a temporary folder.
std::wstring MakeFile(const TempFolder& folder, const std::wstring& name);

}  // namespace qxtest
