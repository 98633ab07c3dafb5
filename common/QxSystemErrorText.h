#pragma once
// The system's text for an error code, as a message box shows it to a user.
#include <windows.h>

#include <optional>
#include <string>

namespace qx {

// Without the line end the system puts after it; nothing for a code it has no text for.
inline std::optional<std::wstring> SystemErrorTextIfAny(DWORD code) {
    wchar_t buffer[1024] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                  1024, nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (text.empty()) return std::nullopt;
    return text;
}

// The same, "System error N." for a code the system has no text for.
inline std::wstring SystemErrorText(DWORD code) {
    std::optional<std::wstring> text = SystemErrorTextIfAny(code);
    return text ? *text : L"System error " + std::to_wstring(code) + L".";
}

}  // namespace qx
