// The six functions a dock exports for its docklets, found by name in the dock's own module.
// Strings are 8-bit in the system code page; the docklet's buffers hold 1,024 characters and
// the NUL, so nothing longer is ever written into them.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "QxDock.h"
#include "QxDockLog.h"

namespace {

// Buffers hold 1,025 bytes. A 1,500-byte label is copied as its first 1,024 bytes, with the NUL at
// index 1,024.
constexpr size_t DockletBufferText = 1024;

void CopyOut(char* buffer, const std::string& text) {
    if (buffer == nullptr) return;
    size_t length = std::min(text.size(), DockletBufferText);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// Null when no dock is running or the handle is not an icon window; each export then does nothing
// or returns FALSE.
qxdock::TDockIcon* IconOf(HWND docklet) {
    qxdock::TDock* dock = qxdock::TDock::Current();
    return dock ? dock->IconOf(docklet) : nullptr;
}

}  // namespace

extern "C" {

__declspec(dllexport) void __stdcall DockletGetLabel(HWND docklet, char* label) noexcept {
    qxdock::Guarded([&] {
        qxdock::TDockIcon* icon = IconOf(docklet);
        // An unknown window gets an empty label rather than an untouched buffer.
        CopyOut(label, icon ? icon->Label : std::string());
    });
}

__declspec(dllexport) void __stdcall DockletSetLabel(HWND docklet, char* label) noexcept {
    qxdock::Guarded([&] {
        if (qxdock::TDockIcon* icon = IconOf(docklet))
            qxdock::TDock::Current()->SetLabel(*icon, label ? label : "");
    });
}

__declspec(dllexport) void __stdcall DockletSetImageFile(HWND docklet, char* imagePath) noexcept {
    qxdock::Guarded([&] {
        if (qxdock::TDockIcon* icon = IconOf(docklet))
            qxdock::TDock::Current()->SetImage(*icon, imagePath ? imagePath : "");
    });
}

__declspec(dllexport) BOOL __stdcall DockletBrowseForImage(HWND parent, char* imagePath, char* alternativeRoot) noexcept {
    return qxdock::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        qxdock::TDock* dock = qxdock::TDock::Current();
        if (!dock || !imagePath) return FALSE;
        // The buffer's current text is the starting path; on FALSE the buffer is left as it was.
        std::string path = imagePath;
        if (!dock->BrowseForImage(parent, path, alternativeRoot ? alternativeRoot : "")) return FALSE;
        CopyOut(imagePath, path);
        return TRUE;
    });
}

__declspec(dllexport) BOOL __stdcall DockletGetRect(HWND docklet, RECT* rect) noexcept {
    return qxdock::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        qxdock::TDockIcon* icon = IconOf(docklet);
        if (!icon || !rect) return FALSE;
        *rect = qxdock::TDock::Current()->IconRect(*icon);
        return TRUE;
    });
}

// The root folder is the same for every icon, so the handle goes unused.
__declspec(dllexport) void __stdcall DockletGetRootFolder(HWND /*docklet*/, char* rootFolder) noexcept {
    qxdock::Guarded([&] {
        qxdock::TDock* dock = qxdock::TDock::Current();
        CopyOut(rootFolder, dock ? dock->RootFolderAnsi() : std::string());
    });
}

}  // extern "C"
