// Before the menus are written, every name is made one the menus file can hold apart:
// a menu becomes a section named by its name (a folder menu's with a leading "*") and an
// entry a key of that section named by its name. Sections and keys are found by name, so
// two menus with one name, or two entries of one menu, would be written into one; an empty
// section name makes no header, a line end splits the line, and a key name ends at its
// first "=" and loses its outer blanks. Such names get the smallest change that can be
// seen, a number or a look-alike character, and the name that comes first keeps its own.
#include "QxMenus.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

const wchar_t kFolderMark = L'*';
const wchar_t kFullwidthAsterisk = 0xFF0A;
const wchar_t kFullwidthEquals = 0xFF1D;

bool IsBlank(wchar_t c) { return c <= L' '; }

std::wstring HoldableKeyName(const std::wstring& name) {
    std::wstring text = WithoutLineEnds(name);
    for (wchar_t& c : text)
        if (c == L'=') c = kFullwidthEquals;
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// An ordinary menu may not look like a folder menu, and every menu needs a name.
std::optional<std::wstring> HoldableMenuName(const TQxMenu& menu) {
    if (!menu.FolderPath.empty()) return WithoutLineEnds(menu.Name.empty() ? menu.FolderPath : menu.Name);
    std::wstring text = WithoutLineEnds(menu.Name);
    if (text.empty()) return std::nullopt;
    if (text.front() == kFolderMark) text.front() = kFullwidthAsterisk;
    return text;
}

// "Name", "Name (2)", "Name (3)"...; without a name "(1)", "(2)"...
std::wstring NumberedName(const std::wstring& base, int n) {
    if (base.empty()) return L"(" + std::to_wstring(n) + L")";
    return n == 1 ? base : base + L" (" + std::to_wstring(n) + L")";
}

// Names of the same folder: as given, with or without the final backslash, then with ".\"
// steps, which the system passes over.
std::wstring FolderVariant(const std::wstring& path, int n) {
    std::wstring bare = path;
    while (!bare.empty() && bare.back() == L'\\') bare.pop_back();
    if (n == 1) return path;
    if (n == 2) return path == bare ? bare + L"\\" : bare;
    std::wstring variant = bare + L"\\";
    for (int i = 2; i < n; ++i) variant += L".\\";
    return variant;
}

// Hands out distinct names in order. A name stays with the first that asks for it, and a
// replacement never takes a name that a later one already has.
class TNameClaims {
public:
    void Reserve(const std::wstring& name) { ++pending_[name]; }

    std::wstring Claim(const std::wstring& current, const std::optional<std::wstring>& wanted,
                       const std::function<std::wstring(int)>& variant) {
        --pending_[current];
        std::wstring name;
        if (wanted && Free(*wanted, *wanted == current)) {
            name = *wanted;
        } else {
            for (int n = 1;; ++n) {
                name = variant(n);
                if (Free(name, false)) break;
            }
        }
        taken_.insert(name);
        return name;
    }

private:
    bool Free(const std::wstring& name, bool ownName) const {
        if (taken_.count(name)) return false;
        if (ownName) return true;
        auto it = pending_.find(name);
        return it == pending_.end() || it->second <= 0;
    }

    std::map<std::wstring, int> pending_;
    std::set<std::wstring> taken_;
};

void MakeEntryNamesHoldable(TQxMenu& menu) {
    TNameClaims claims;
    for (int i = 0; i < menu.ItemCount(); ++i) claims.Reserve(menu.Items(i)->Name);
    for (int i = 0; i < menu.ItemCount(); ++i) {
        TQxMenuItem* entry = menu.Items(i);
        std::wstring base = HoldableKeyName(entry->Name);
        entry->Name = claims.Claim(entry->Name, base, [&](int n) { return NumberedName(base, n); });
    }
}

}  // namespace

std::wstring WithoutLineEnds(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n') c = L' ';
    return text;
}

void TQxMenus::MakeNamesHoldable() {
    TNameClaims claims;
    for (int m = 0; m < MenuCount(); ++m) claims.Reserve(Menus(m)->Name);
    for (int m = 0; m < MenuCount(); ++m) {
        TQxMenu* menu = Menus(m);
        std::optional<std::wstring> wanted = HoldableMenuName(*menu);
        std::wstring base = wanted.value_or(std::wstring());
        bool isFolder = !menu->FolderPath.empty();
        std::wstring name = claims.Claim(menu->Name, wanted, [&](int n) {
            return isFolder ? FolderVariant(base, n) : NumberedName(base, n);
        });
        if (name == menu->Name) continue;
        menu->Name = name;
        if (isFolder) menu->FolderPath = WithTrailingBackslash(name);
    }
    // Links are written as names: they follow the menus they open.
    for (int m = 0; m < MenuCount(); ++m) {
        TQxMenu* menu = Menus(m);
        for (int i = 0; i < menu->ItemCount(); ++i) {
            TQxMenuItem* entry = menu->Items(i);
            if (entry->Submenu) entry->SubmenuName = entry->Submenu->Name;
        }
        if (menu->FolderPath.empty()) MakeEntryNamesHoldable(*menu);
    }
}
