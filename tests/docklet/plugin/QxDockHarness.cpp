// The six functions of the dock, exported undecorated by the test program that plays it.
#include "QxDockHarness.h"

#include "QxCallbackGuard.h"

namespace qxdock {

// The one dock state all six exports share; each test's SetUp resets it and points rootFolder at
// its own root folder.
FakeDock Dock;

}  // namespace qxdock

using qxdock::CopyOut;
using qxdock::Dock;

extern "C" {

// A window never labelled gets an empty label, since map indexing inserts an empty string for it.
__declspec(dllexport) void __stdcall DockletGetLabel(HWND docklet, char* label) noexcept {
    qxtest::Guarded([&] { CopyOut(label, Dock.labels[docklet]); });
}
__declspec(dllexport) void __stdcall DockletSetLabel(HWND docklet, char* label) noexcept {
    qxtest::Guarded([&] { Dock.labels[docklet] = label; });
}
__declspec(dllexport) void __stdcall DockletSetImageFile(HWND docklet, char* image) noexcept {
    qxtest::Guarded([&] { Dock.images[docklet] = image; });
}
// Keeps the path the docklet offered, then answers with the path and result a test set beforehand.
__declspec(dllexport) BOOL __stdcall DockletBrowseForImage(HWND, char* imagePath, char* alternativeRoot) noexcept {
    return qxtest::Guarded<BOOL>(FALSE, [&] {
        Dock.browseReceived = imagePath;
        EXPECT_STREQ(alternativeRoot, "");
        CopyOut(imagePath, Dock.browseAnswer);
        return Dock.browseResult;
    });
}
// Counts each request so tests can check how often the docklet asked for the icon's place.
__declspec(dllexport) BOOL __stdcall DockletGetRect(HWND, RECT* rect) noexcept {
    ++Dock.rectRequests;
    *rect = Dock.iconRect;
    return TRUE;
}
__declspec(dllexport) void __stdcall DockletGetRootFolder(HWND, char* rootFolder) noexcept {
    qxtest::Guarded([&] { CopyOut(rootFolder, Dock.rootFolder); });
}

}  // extern "C"
