#pragma once
// The docklet's dialogs look native (common controls 6) whatever the dock's process chose for
// itself: the library carries its own manifest, and while a TQxVisualStyles lives, windows the
// thread creates take their classes from the assemblies that manifest names.
#include <windows.h>

class TQxVisualStyles {
public:
    // Activates the manifest of the module that holds this code. A module without one, or a
    // system that refuses it, leaves the thread as it was: the dialogs then show the classic
    // controls, which is no error.
    TQxVisualStyles() noexcept;
    ~TQxVisualStyles();
    TQxVisualStyles(const TQxVisualStyles&) = delete;
    TQxVisualStyles& operator=(const TQxVisualStyles&) = delete;

    bool Active() const { return cookie_ != 0; }

private:
    HANDLE context_ = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie_ = 0;
};
