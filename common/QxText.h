#pragma once
// Text between a code page (the system's 8-bit one unless another is named) and UTF-16.
// Characters a code page lacks become its default character; bytes that are not text in it
// become U+FFFD, except where a strict conversion is asked for.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline std::wstring Widen(std::string_view text, UINT codePage = CP_ACP) {
    if (text.empty()) return {};
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// Nothing when the bytes are not well-formed in the code page.
inline std::optional<std::wstring> WidenStrict(std::string_view text, UINT codePage) {
    if (text.empty()) return std::wstring();
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

inline std::string Narrow(std::wstring_view text, UINT codePage = CP_ACP) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                   nullptr);
    std::string result(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                            nullptr);
    return result;
}

inline std::string Utf8(std::wstring_view text) { return Narrow(text, CP_UTF8); }
inline std::wstring FromUtf8(std::string_view text) { return Widen(text, CP_UTF8); }

}  // namespace qx
