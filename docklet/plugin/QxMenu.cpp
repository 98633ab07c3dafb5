// The docklet library: the six entry points the dock host calls, and what happens when the
// host loads and unloads the library.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QxAssert.h"
#include "QxDockIcons.h"
#include "QxErrorBox.h"
#include "QxGdiPlus.h"
#include "QxGuard.h"
#include "QxLibraryCall.h"
#include "QxMenuRoot.h"
#include "QxMenuRootWindow.h"
#include "QxMenuSodPlugin.h"

namespace {

// What the host asks for when it lists its docklets.
struct TQxDockletInformation {
    std::string Name;
    std::string Author;
    int Version = 0;
    std::string Notes;
};

// The host sees -1 for true: the value its own BOOL results carry.
constexpr BOOL QxTrue = -1;

TQxDockletInformation Information;

// What all icons share (the menu root with the menus and their windows, GDI+) goes with the
// last icon, on the dock's thread that made it, once no call into the docklet is left to
// return into it. A new icon later makes it all again.
void ReleaseSharedStateWithoutIcons() noexcept {
    if (!QxLiveIcons().Empty()) return;
    QX_ASSERT(!QxLibraryCallUnderWay(), "the shared state is released inside a call");
    QxDestroyMenuRoot();
    QxGdiPlusShutdown();
}

void InitializeLibrary() {
    QxSetIdleWork(&ReleaseSharedStateWithoutIcons);
    Information.Name = QxDockletName;
    Information.Author = "Qiao Lin";
    Information.Version = 30;
    Information.Notes =
        "Qx Menu 3.0 is a beta release: please report problems and find updates on the support page at "
        "http://qxmenu.example.org/support";
}

// A host that unloads the library with icons it never destroyed: their windows can go only
// from the thread that made them, where the unload would otherwise leave windows whose
// procedure is gone. From any other thread they stay (and so must the library's code, which
// the host has chosen to unload).
void FinalizeForgottenIcons() {
    QxSetIdleWork(nullptr);
    TQxMenuRootWindow* root = QxMenuRoot();
    if (root != nullptr && GetWindowThreadProcessId(root->Handle(), nullptr) != GetCurrentThreadId()) return;
    QxLiveIcons().Clear();
    ReleaseSharedStateWithoutIcons();
}

TQxMenuSodPlugin* Find(void* instance) { return QxLiveIcons().Find(instance); }

TQxMenuSodPlugin* Keep(std::unique_ptr<TQxMenuSodPlugin> plugin) { return QxLiveIcons().Keep(std::move(plugin)); }

void Forget(void* instance) { QxLiveIcons().Forget(instance); }

void CopyText(char* buffer, const std::string& text) {
    if (buffer != nullptr) std::memcpy(buffer, text.c_str(), text.size() + 1);
}

std::string TextOrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

SIZE SizeOrEmpty(const SIZE* size) { return size != nullptr ? *size : SIZE{}; }

// A skin that would not load leaves the menus usable with another look, and a menus file
// that could not be written back leaves them as read; the user learns why, once: the root
// gives its warnings once.
void ShowLoadWarnings(TQxMenuRootWindow& root) {
    TQxLoadWarnings warnings = root.TakeLoadWarnings();
    // Without GDI+ no skin loads; the cause is what the user can act on.
    if (std::optional<std::string> gdiPlus = QxGdiPlusStartFailureToReport())
        warnings.SkinError = gdiPlus;
    if (warnings.SkinError) QxShowError(warnings.SkinError->c_str());
    if (warnings.MenusWriteError) QxShowError(warnings.MenusWriteError->c_str());
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) noexcept;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) noexcept {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(module);
        InitializeLibrary();
        break;
    case DLL_PROCESS_DETACH:
        // The last icon's OnDestroy released everything already. When the process exits
        // (reserved is not null) its other threads are gone and the loader lock is held:
        // nothing is touched, the system frees it all.
        if (reserved == nullptr && !QxLiveIcons().Empty()) FinalizeForgottenIcons();
        break;
    default:
        break;
    }
    return TRUE;
}

void __stdcall OnGetInformation(char* name, char* author, int* version, char* notes) noexcept {
    QxGuarded([&] {
        CopyText(name, Information.Name);
        CopyText(author, Information.Author);
        if (version != nullptr) *version = Information.Version;
        CopyText(notes, Information.Notes);
    });
}

void* __stdcall OnCreate(HWND dockletWindow, HINSTANCE moduleInstance, char* hostIniFile, char* hostIniGroup) noexcept {
    return QxGuarded<void*>(nullptr, [&]() -> void* {
        bool restored = hostIniFile != nullptr;
        auto plugin = std::make_unique<TQxMenuSodPlugin>(dockletWindow, moduleInstance, TextOrEmpty(hostIniFile),
                                                         TextOrEmpty(hostIniGroup));
        ShowLoadWarnings(QxEnsureMenuRoot(plugin->GetRootFolder()));
        TQxMenuSodPlugin* kept = Keep(std::move(plugin));
        try {
            if (restored)
                kept->LoadFromHostIni();
            else
                kept->InitializeNewIcon();
        } catch (...) {
            Forget(kept);
            throw;
        }
        if (TQxMenuRootWindow* root = QxMenuRoot()) root->PrepareAtIdle(kept->MenuIndex());
        return kept;
    });
}

void __stdcall OnDestroy(void* instance, HWND /*dockletWindow*/) noexcept {
    QxGuarded([&] { Forget(instance); });
}

BOOL __stdcall OnLeftButtonClick(void* instance, POINT* /*cursor*/, SIZE* iconSize) noexcept {
    return QxGuarded<BOOL>(FALSE, [&]() -> BOOL {
        TQxMenuSodPlugin* plugin = Find(instance);
        if (plugin == nullptr) return FALSE;
        plugin->PopupMenu(SizeOrEmpty(iconSize));
        return QxTrue;
    });
}

BOOL __stdcall OnRightButtonClick(void* instance, POINT* /*cursor*/, SIZE* /*iconSize*/) noexcept {
    return QxGuarded<BOOL>(QxTrue, [&]() -> BOOL {
        if (TQxMenuSodPlugin* plugin = Find(instance)) {
            TQxDockIcons::TInUse inUse(QxLiveIcons(), plugin);
            plugin->RunSetup();
        }
        return QxTrue;
    });
}

void __stdcall OnSave(void* instance, char* hostIniFile, char* hostIniGroup, BOOL /*forExport*/) noexcept {
    QxGuarded([&] {
        if (TQxMenuSodPlugin* plugin = Find(instance))
            plugin->SaveToHostIni(TextOrEmpty(hostIniFile), TextOrEmpty(hostIniGroup));
    });
}

}  // extern "C"
