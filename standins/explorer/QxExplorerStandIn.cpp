// Plays Explorer's part for the context-menu handlers registered on this machine, for demos
// and trying the extension by hand. It shows one file (or folder) in a window; a right click
// builds the item's context menu as Explorer does: every handler registered under
// HKCR\*\shellex\ContextMenuHandlers (for folders: Directory and Folder) is created through
// COM, gets IShellExtInit::Initialize with the shell's own data object for the item and
// IContextMenu::QueryContextMenu on a real popup menu; TrackPopupMenu shows it, and a choice
// goes to the owning handler's InvokeCommand.
//
//   qxexplorer.exe [--open-submenu] [--ready-file <path>] [--close-after <ms>] [--package <folder>] <path>
//   qxexplorer.exe --list [--package <folder>] <path>
//
// --open-submenu opens the menu at once and opens the first submenu a handler added, with
// the keyboard as a user would; --ready-file is created once that submenu shows (for a
// screenshot) and the menu closes when that file is deleted; --close-after closes the menu
// and the program that many ms later. --list shows no window: it builds the menu, writes its
// items (each handler submenu's items indented below its item) to the standard output in
// UTF-8, one per line, and ends; the exit code is 0 when some handler added an item.
// --package plays Windows 11's first context menu instead: the commands that the sparse
// package whose external location is <folder> registers (its AppxManifest.xml lies there),
// built through IExplorerCommand (QxModernMenu.h), and "Show more options" below them.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <windowsx.h>

#include "QxGuarded.h"
#include "QxMenuItems.h"
#include "QxModernMenu.h"
#include "QxShellDataObject.h"
#include "QxShellHandles.h"
#include "QxText.h"

#include <cstdio>
#include <string>
#include <vector>


namespace {

constexpr UINT kFirstHandlerCommand = 100;
constexpr UINT kLastHandlerCommand = 0x7FFF;
constexpr UINT kFirstModernCommand = 0x9000;
constexpr UINT kOpenCommand = 1;
constexpr UINT_PTR kDriveTimer = 1;
constexpr UINT kOpenMenuMessage = WM_APP + 1;

const wchar_t kWindowClass[] = L"QxExplorerStandIn";

// What the system calls back into the stand-in is guarded (qx::Guarded) and tells a failure
// on the error output: never an exception in the system's frames.
void ReportFailure(const char* error) { std::fprintf(stderr, "qxexplorer: %s\n", error); }

struct Options {
    bool openSubmenu = false;
    bool list = false;
    std::wstring readyFile;
    std::wstring package;
    DWORD closeAfter = 0;
    std::wstring path;
};

struct Handler {
    qx::TComPtr<IContextMenu> menu;
    UINT first = 0;
    UINT count = 0;
};

Options g_options;
HWND g_window = nullptr;
HICON g_icon = nullptr;

Options ParseOptions() {
    Options options;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments && i < count; ++i) {
        std::wstring argument = arguments[i];
        if (argument == L"--open-submenu")
            options.openSubmenu = true;
        else if (argument == L"--list")
            options.list = true;
        else if (argument == L"--ready-file" && i + 1 < count)
            options.readyFile = arguments[++i];
        else if (argument == L"--package" && i + 1 < count)
            options.package = arguments[++i];
        else if (argument == L"--close-after" && i + 1 < count)
            options.closeAfter = static_cast<DWORD>(_wtoi(arguments[++i]));
        else
            options.path = argument;
    }
    LocalFree(arguments);
    return options;
}

// The class ids of the handlers registered for the item's kind, in registry order, each
// once (a folder's handler is often listed under both Directory and Folder).
std::vector<CLSID> RegisteredHandlers(bool folder) {
    std::vector<CLSID> handlers;
    const wchar_t* kinds[] = {L"*", L"Directory", L"Folder"};
    for (const wchar_t* kind : kinds) {
        if (folder == (std::wstring(kind) == L"*")) continue;
        qx::TRegKey key;
        std::wstring path = std::wstring(kind) + L"\\shellex\\ContextMenuHandlers";
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) continue;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD length = 256;
            if (RegEnumKeyExW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            wchar_t value[256] = L"";
            DWORD size = sizeof value;
            RegGetValueW(key.Get(), name, nullptr, RRF_RT_REG_SZ, nullptr, value, &size);
            CLSID id;
            if (FAILED(CLSIDFromString(value, &id)) && FAILED(CLSIDFromString(name, &id))) continue;
            bool known = false;
            for (const CLSID& handler : handlers) known = known || IsEqualCLSID(handler, id);
            if (!known) handlers.push_back(id);
        }
    }
    return handlers;
}

// Adds every handler's items at `index` of `menu`, each handler with its own command range.
std::vector<Handler> AddHandlerItems(HMENU menu, UINT index, IDataObject* data, bool folder) {
    std::vector<Handler> handlers;
    UINT next = kFirstHandlerCommand;
    for (const CLSID& id : RegisteredHandlers(folder)) {
        qx::TComPtr<IShellExtInit> init;
        if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit, init.PutVoid()))) continue;
        if (FAILED(init->Initialize(nullptr, data, nullptr))) continue;
        Handler handler;
        if (FAILED(init->QueryInterface(IID_IContextMenu, handler.menu.PutVoid()))) continue;
        HRESULT hr = handler.menu->QueryContextMenu(menu, index, next, kLastHandlerCommand, CMF_NORMAL);
        if (FAILED(hr)) continue;
        handler.first = next;
        handler.count = HRESULT_CODE(hr);
        next += handler.count;
        handlers.push_back(std::move(handler));
    }
    return handlers;
}

// Down-arrow presses that select the item at `position`: separators are skipped.
int PressesToReach(HMENU menu, int position) {
    int presses = 0;
    for (int i = 0; i <= position; ++i)
        if (!(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) ++presses;
    return presses;
}

int FirstHandlerSubmenu(HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetSubMenu(menu, i)) return i;
    return -1;
}

struct MenuWindows {
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectMenuWindow(HWND window, LPARAM found) noexcept {
    return qx::Guarded<BOOL>(FALSE, [&] {
        wchar_t name[32];
        if (IsWindowVisible(window) && GetClassNameW(window, name, 32) && wcscmp(name, L"#32768") == 0)
            reinterpret_cast<MenuWindows*>(found)->windows.push_back(window);
        return TRUE;
    }, ReportFailure);
}

std::vector<HWND> OpenMenuWindows() {
    MenuWindows found;
    EnumWindows(CollectMenuWindow, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// Drives the open menu from inside TrackPopupMenu's loop: opens the submenu with the keys a
// user would press, tells the demo it shows, and closes it all when the time is up.
struct Drive {
    HMENU menu = nullptr;
    DWORD started = 0;
    int stage = 0;
} g_drive;

void DriveMenuStep() {
    std::vector<HWND> menus = OpenMenuWindows();
    if (g_drive.stage == 0 && !menus.empty()) {
        int target = FirstHandlerSubmenu(g_drive.menu);
        if (target >= 0) {
            for (int i = PressesToReach(g_drive.menu, target); i > 0; --i)
                PostMessageW(menus.front(), WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menus.front(), WM_KEYDOWN, VK_RIGHT, 0);
        }
        g_drive.stage = 1;
    } else if (g_drive.stage == 1 && menus.size() >= 2) {
        if (!g_options.readyFile.empty())
            qx::TKernelHandle(CreateFileW(g_options.readyFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        g_drive.stage = 2;
    } else if (g_drive.stage == 2 && !g_options.readyFile.empty() &&
               GetFileAttributesW(g_options.readyFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        EndMenu();  // the demo has its picture and took the file away
    }
    if (g_options.closeAfter && GetTickCount() - g_drive.started > g_options.closeAfter) EndMenu();
}

void CALLBACK DriveMenu(HWND, UINT, UINT_PTR, DWORD) noexcept { qx::GuardedCall(DriveMenuStep, ReportFailure); }

void InvokeChoice(const std::vector<Handler>& handlers, UINT command, HWND window) {
    for (const Handler& handler : handlers) {
        if (command < handler.first || command >= handler.first + handler.count) continue;
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof info;
        info.hwnd = window;
        info.lpVerb = MAKEINTRESOURCEA(command - handler.first);
        info.nShow = SW_SHOWNORMAL;
        handler.menu->InvokeCommand(&info);
    }
}

// The item's context menu as Explorer builds it: a few items of its own around the handlers'.
struct ContextMenu {
    qx::TMenuHandle menu;
    std::vector<Handler> handlers;
    qxexplorer::ModernMenu modern;
};

// Windows 11's first menu: a few of its own items around the packaged commands.
void BuildModernMenu(ContextMenu& built) {
    HMENU menu = built.menu.Get();
    AppendMenuW(menu, MF_STRING, kOpenCommand, L"\u6253\u5F00");                        // 打开
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 4, L"\u663E\u793A\u66F4\u591A\u9009\u9879");  // 显示更多选项
    built.modern.Build(menu, 1, kFirstModernCommand, g_options.package, g_options.path);
}

ContextMenu BuildContextMenu() {
    const bool folder = PathIsDirectoryW(g_options.path.c_str()) != FALSE;
    qx::TComPtr<IDataObject> data = qx::ShellDataObject({g_options.path});
    ContextMenu built;
    built.menu.Reset(CreatePopupMenu());
    if (!g_options.package.empty()) {
        BuildModernMenu(built);
        return built;
    }
    HMENU menu = built.menu.Get();
    AppendMenuW(menu, MF_STRING, kOpenCommand, L"\u6253\u5F00(&O)");      // 打开(&O)
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const UINT handlersAt = 2;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 2, L"\u590D\u5236(&C)");     // 复制(&C)
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 3, L"\u5220\u9664(&D)");     // 删除(&D)
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 4, L"\u5C5E\u6027(&R)");     // 属性(&R)
    built.handlers = AddHandlerItems(menu, handlersAt, data.Get(), folder);
    return built;
}

int ListContextMenu() {
    ContextMenu built = BuildContextMenu();
    if (!g_options.package.empty()) {
        const std::vector<std::string> lines = built.modern.Lines();
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return lines.empty() ? 1 : 0;
    }
    int added = 0;
    for (const qx::MenuItemView& item : qx::ReadMenuItems(built.menu.Get())) {
        if (item.separator) continue;
        std::printf("%s\n", qx::Utf8(item.text).c_str());
        if (item.id >= kFirstHandlerCommand || item.submenu) ++added;
        if (!item.submenu) continue;
        for (const qx::MenuItemView& inner : qx::ReadMenuItems(item.submenu))
            if (!inner.separator) std::printf("  %s\n", qx::Utf8(inner.text).c_str());
    }
    std::fflush(stdout);
    return added > 0 ? 0 : 1;
}

void ShowContextMenu(HWND window, POINT at) {
    ContextMenu built = BuildContextMenu();
    HMENU menu = built.menu.Get();
    const std::vector<Handler>& handlers = built.handlers;

    if (g_options.openSubmenu) {
        g_drive.menu = menu;
        g_drive.started = GetTickCount();
        SetTimer(nullptr, kDriveTimer, 150, DriveMenu);
    }
    SetForegroundWindow(window);
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, window, nullptr));
    if (command == kOpenCommand)
        ShellExecuteW(window, nullptr, g_options.path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    else if (command >= kFirstModernCommand)
        built.modern.Invoke(command);
    else if (command >= kFirstHandlerCommand)
        InvokeChoice(handlers, command, window);
}

RECT IconArea() { return RECT{40, 30, 200, 130}; }

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area = IconArea();
    if (g_icon) DrawIconEx(dc, (area.left + area.right) / 2 - 16, area.top + 8, g_icon, 32, 32, 0, nullptr, DI_NORMAL);
    RECT text = {area.left, area.top + 48, area.right, area.bottom};
    SetBkMode(dc, TRANSPARENT);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ previous = SelectObject(dc, font);
    DrawTextW(dc, PathFindFileNameW(g_options.path.c_str()), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_CONTEXTMENU: {
        POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (at.x == -1 && at.y == -1) {
            RECT area = IconArea();
            at = {area.left + 60, area.top + 40};
            ClientToScreen(window, &at);
        }
        ShowContextMenu(window, at);
        return 0;
    }
    case kOpenMenuMessage: {
        RECT area = IconArea();
        POINT at = {area.left + 60, area.top + 40};
        ClientToScreen(window, &at);
        ShowContextMenu(window, at);
        if (g_options.openSubmenu) DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return qx::Guarded<LRESULT>(0, [&] { return WindowMessage(window, message, wParam, lParam); }, ReportFailure);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    g_options = ParseOptions();
    if (g_options.path.empty()) {
        MessageBoxW(nullptr, L"qxexplorer.exe [--open-submenu] [--ready-file <path>] [--close-after <ms>] [--package <folder>] <path>\n"
                    L"qxexplorer.exe --list [--package <folder>] <path>",
                    L"Explorer stand-in", MB_OK);
        return 2;
    }
    if (FAILED(OleInitialize(nullptr))) return 1;
    if (g_options.list) {
        int result = ListContextMenu();
        OleUninitialize();
        return result;
    }
    SHFILEINFOW info = {};
    qx::TIconHandle icon;
    if (SHGetFileInfoW(g_options.path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON)) icon.Reset(info.hIcon);
    g_icon = icon.Get();

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    std::wstring title = L"Explorer stand-in - " + g_options.path;
    g_window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 20, 20, 640, 420, nullptr,
                               nullptr, instance, nullptr);
    if (!g_window) return 1;
    ShowWindow(g_window, show);
    UpdateWindow(g_window);
    if (g_options.openSubmenu) PostMessageW(g_window, kOpenMenuMessage, 0, 0);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    OleUninitialize();
    return 0;
}
