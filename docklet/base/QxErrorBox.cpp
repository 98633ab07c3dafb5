#include "QxErrorBox.h"

#include "QxText.h"

#include <windows.h>

void QxShowError(const char* message) noexcept {
    try {
        MessageBoxW(nullptr, qx::Widen(message).c_str(), qx::Widen(QxDockletName).c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Not even the text could be made: the box says nothing rather than end the dock.
    }
}
