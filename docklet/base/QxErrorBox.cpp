#include "QxErrorBox.h"

#include "QxText.h"
#include "QxTexts.h"

#include <windows.h>

void QxShowError(const std::wstring& message) noexcept {
    try {
        MessageBoxW(nullptr, message.c_str(), qx::Widen(QxDockletName).c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST);
    } catch (...) {
        // Not even the caption could be made: the box says nothing rather than end the dock.
    }
}

void QxShowError(const char* message) noexcept {
    try {
        QxShowError(QxMessageText(message));
    } catch (...) {
        // Not even the text could be made: the box says nothing rather than end the dock.
    }
}
