#include "QxTexts.h"

#include "QxGuarded.h"
#include "QxText.h"

#include <windows.h>

namespace {

// The module whose string table holds the texts: the one this code is linked into.
HMODULE TextsModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&TextsModule), &module);
    return module;
}

}  // namespace

std::wstring QxInsert(std::wstring_view text, std::initializer_list<std::wstring_view> inserts) {
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
        if (text[i] == L'%' && next >= L'1' && next <= L'9') {
            size_t index = static_cast<size_t>(next - L'1');
            if (index < inserts.size()) result += inserts.begin()[index];
            ++i;
        } else if (text[i] == L'%' && next == L'%') {
            result += L'%';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::wstring QxText(unsigned id, std::initializer_list<std::wstring_view> inserts) {
    const wchar_t* resource = nullptr;
    // With no buffer the system gives the text where the table holds it, not terminated.
    int length = LoadStringW(TextsModule(), id, reinterpret_cast<LPWSTR>(&resource), 0);
    // A text the table lacks is a fault of the build; its number still tells which it was.
    if (length <= 0 || resource == nullptr) return L"#" + std::to_wstring(id);
    return QxInsert(std::wstring_view(resource, static_cast<size_t>(length)), inserts);
}

std::string QxMessage(unsigned id, std::initializer_list<std::wstring_view> inserts) {
    return qx::Utf8(QxText(id, inserts));
}

std::wstring QxMessageText(const char* message) {
    if (message == nullptr || message == qx::kUnknownError || *message == '\0') return QxText(QX_TEXT_UNKNOWN_ERROR);
    return qx::FromUtf8(message);
}

std::string QxMessageOf(std::wstring_view text) { return qx::Utf8(text); }
