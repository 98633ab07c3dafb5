#pragma once
// Text between a code page (the system's 8-bit one unless another is named) and UTF-16.
// Characters a code page lacks become its default character; bytes that are not text in it
// become U+FFFD, except where a strict conversion is asked for.
//
// Wide text is UTF-16 code units, one a wchar_t, surrogate pairs included. The native build
// of the platform-free units (see QxPlatformTypes.h) keeps the host's wchar_t and converts
// to and from the same units itself: UTF-8 as Windows reads and writes it, and Latin-1 as
// the stand-in for the system's 8-bit code page.
#include "QxPlatformTypes.h"

#include <optional>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <cwctype>
#endif

namespace qx {

#ifdef _WIN32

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

// Upper case as the system's user interface folds it (menu captions, "YES").
inline void MakeUpper(std::wstring& text) {
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
}

inline bool IsAlphaNumeric(wchar_t c) { return IsCharAlphaNumericW(c) != FALSE; }

inline bool EqualIgnoringCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

#else

namespace native {

constexpr wchar_t kReplacement = 0xFFFD;

inline void PushCodePoint(std::wstring& text, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        text.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
        text.push_back(static_cast<wchar_t>(c));
    }
}

// The UTF-16 units of UTF-8 bytes; false (with replacements made) when a sequence is not
// well-formed: overlong, a surrogate, past U+10FFFF, cut short or a stray continuation byte.
inline bool DecodeUtf8(std::string_view bytes, std::wstring& text) {
    bool wellFormed = true;
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                                                   : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
        if (more < 0) {
            text.push_back(kReplacement);
            wellFormed = false;
            ++i;
            continue;
        }
        char32_t c = more == 0 ? lead : lead & (0x3F >> more);
        size_t j = 1;
        for (; j <= static_cast<size_t>(more) && i + j < bytes.size(); ++j) {
            auto next = static_cast<unsigned char>(bytes[i + j]);
            if ((next & 0xC0) != 0x80) break;
            // The second byte decides overlong forms, surrogates and values past U+10FFFF.
            if (j == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F) ||
                           (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next > 0x8F)))
                break;
            c = c << 6 | (next & 0x3F);
        }
        if (j <= static_cast<size_t>(more)) {
            text.push_back(kReplacement);
            wellFormed = false;
            i += j;
            continue;
        }
        PushCodePoint(text, c);
        i += j;
    }
    return wellFormed;
}

inline void AppendUtf8(std::string& bytes, char32_t c) {
    if (c < 0x80) {
        bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | c >> 6));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        bytes.push_back(static_cast<char>(0xE0 | c >> 12));
        bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xF0 | c >> 18));
        bytes.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 units as UTF-8; a unit that is half of no pair becomes U+FFFD, as Windows writes it.
inline std::string EncodeUtf8(std::wstring_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]) & 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((static_cast<char32_t>(text[i + 1]) & 0xFFFF) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(bytes, c);
    }
    return bytes;
}

}  // namespace native

inline std::wstring Widen(std::string_view text, UINT codePage = CP_ACP) {
    std::wstring result;
    if (codePage == CP_UTF8) {
        native::DecodeUtf8(text, result);
    } else {
        for (char c : text) result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return result;
}

inline std::optional<std::wstring> WidenStrict(std::string_view text, UINT codePage) {
    if (codePage != CP_UTF8) return Widen(text, codePage);
    std::wstring result;
    if (!native::DecodeUtf8(text, result)) return std::nullopt;
    return result;
}

inline std::string Narrow(std::wstring_view text, UINT codePage = CP_ACP) {
    if (codePage == CP_UTF8) return native::EncodeUtf8(text);
    std::string result;
    for (wchar_t c : text) result.push_back(c >= 0 && c <= 0xFF ? static_cast<char>(c) : '?');
    return result;
}

inline void MakeUpper(std::wstring& text) {
    for (wchar_t& c : text)
        if (c < 0xD800 || c > 0xDFFF) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

inline bool IsAlphaNumeric(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

inline bool EqualIgnoringCase(const std::wstring& a, const wchar_t* b) {
    std::wstring left = a;
    std::wstring right = b;
    MakeUpper(left);
    MakeUpper(right);
    return left == right;
}

#endif

inline std::string Utf8(std::wstring_view text) { return Narrow(text, CP_UTF8); }
inline std::wstring FromUtf8(std::string_view text) { return Widen(text, CP_UTF8); }

}  // namespace qx
