#include "QxErrorBox.h"

#include <windows.h>

void QxShowError(const char* message) noexcept {
    MessageBoxA(nullptr, message, QxDockletName, MB_OK | MB_ICONERROR);
}
