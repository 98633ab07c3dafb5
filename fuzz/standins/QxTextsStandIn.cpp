// The docklet's texts in the native build, which has no string table: a text is its number
// followed by its inserts, enough for the messages the units raise to name what they name.
#include "QxTexts.h"

#include "QxGuarded.h"
#include "QxText.h"

std::wstring QxInsert(std::wstring_view text, std::initializer_list<std::wstring_view> inserts) {
    std::wstring result(text);
    for (std::wstring_view insert : inserts) result.append(L" ").append(insert);
    return result;
}

std::wstring QxText(unsigned id, std::initializer_list<std::wstring_view> inserts) {
    return QxInsert(L"#" + std::to_wstring(id), inserts);
}

std::string QxMessage(unsigned id, std::initializer_list<std::wstring_view> inserts) {
    return qx::Utf8(QxText(id, inserts));
}

std::wstring QxMessageText(const char* message) {
    if (message == nullptr || message == qx::kUnknownError || *message == '\0') return QxText(QX_TEXT_UNKNOWN_ERROR);
    return qx::FromUtf8(message);
}

std::string QxMessageOf(std::wstring_view text) { return qx::Utf8(text); }
