// The six functions a dock exports for its docklets, found by name in the dock's own module.
// Strings are 8-bit in the system code page; the docklet's buffers hold 1,024 characters and
// the NUL, so nothing longer is ever written into them.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "QxDock.h"

namespace {

constexpr size_t DockletBufferText = 1024;

void CopyOut(char* buffer, const std::string& text) {
    if (buffer == nullptr) return;
    size_t length = std::min(text.size(), DockletBufferText);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

qxdock::TDockIcon* IconOf(HWND docklet) {
    qxdock::TDock* dock = qxdock::TDock::Current();
    return dock ? dock->IconOf(docklet) : nullptr;
}

// Nothing thrown in here may reach the docklet's frames.
template <typename TResult, typename TBody>
TResult Guarded(TResult failed, TBody body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

}  // namespace

extern "C" {

__declspec(dllexport) void __stdcall DockletGetLabel(HWND docklet, char* label) {
    Guarded(0, [&] {
        qxdock::TDockIcon* icon = IconOf(docklet);
        CopyOut(label, icon ? icon->Label : std::string());
        return 0;
    });
}

__declspec(dllexport) void __stdcall DockletSetLabel(HWND docklet, char* label) {
    Guarded(0, [&] {
        if (qxdock::TDockIcon* icon = IconOf(docklet))
            qxdock::TDock::Current()->SetLabel(*icon, label ? label : "");
        return 0;
    });
}

__declspec(dllexport) void __stdcall DockletSetImageFile(HWND docklet, char* imagePath) {
    Guarded(0, [&] {
        if (qxdock::TDockIcon* icon = IconOf(docklet))
            qxdock::TDock::Current()->SetImage(*icon, imagePath ? imagePath : "");
        return 0;
    });
}

__declspec(dllexport) BOOL __stdcall DockletBrowseForImage(HWND parent, char* imagePath, char* alternativeRoot) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        qxdock::TDock* dock = qxdock::TDock::Current();
        if (!dock || !imagePath) return FALSE;
        std::string path = imagePath;
        if (!dock->BrowseForImage(parent, path, alternativeRoot ? alternativeRoot : "")) return FALSE;
        CopyOut(imagePath, path);
        return TRUE;
    });
}

__declspec(dllexport) BOOL __stdcall DockletGetRect(HWND docklet, RECT* rect) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        qxdock::TDockIcon* icon = IconOf(docklet);
        if (!icon || !rect) return FALSE;
        *rect = qxdock::TDock::Current()->IconRect(*icon);
        return TRUE;
    });
}

__declspec(dllexport) void __stdcall DockletGetRootFolder(HWND /*docklet*/, char* rootFolder) {
    Guarded(0, [&] {
        qxdock::TDock* dock = qxdock::TDock::Current();
        CopyOut(rootFolder, dock ? dock->RootFolderAnsi() : std::string());
        return 0;
    });
}

}  // extern "C"
