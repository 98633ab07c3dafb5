#include "QxErrorBox.h"

#include "QxWin32.h"

#include <windows.h>

void QxShowError(const char* message) noexcept {
    try {
        MessageBoxW(nullptr, AnsiToWide(message).c_str(), AnsiToWide(QxDockletName).c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Not even the text could be made: the box says nothing rather than end the dock.
    }
}
