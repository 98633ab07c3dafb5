/*
 * Parses registrar-style script text into a tree of roots, keys and values, with each %NAME%
 * swapped for its replacement as tokens are read. ScriptParser walks the script with one cursor,
 * position_. ParseRoots reads a hive name and a braced block, and ParseBlock and ParseKeyRest call
 * each other for nested keys. Next splits the text into tokens and passes each through Replace.
 * Because Next returns false both at the end of the text and on an error, ok_ records which one
 * happened. The parser keeps references to the script and to the replacements, so both must
 * outlive it.
 */
#include "QxRegistryScript.h"

#include "QxText.h"

#include <cwchar>
#include <cwctype>

namespace qxshell {

namespace {

// A quoted token never matches a keyword, so 'val' or '{' written in quotes is read as a name.
struct Token {
    std::wstring text;
    bool quoted = false;
    bool Is(const wchar_t* word) const { return !quoted && qx::EqualIgnoringCase(text, word); }
};

// Replacement names are looked up upper-cased, so %module% and %Module% both find the key MODULE.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

class ScriptParser {
public:
    ScriptParser(const std::wstring& script, const std::map<std::wstring, std::wstring>& replacements)
        : script_(script), replacements_(replacements) {}

    // If parsing fails, roots that were already complete stay in `roots`. At the end of the text
    // the result is ok_, so an unterminated quote in the last token still gives false.
    bool ParseRoots(std::vector<ScriptRoot>& roots) {
        Token token;
        while (Next(token)) {
            ScriptRoot root;
            root.hive = HiveNamed(token);
            if (!root.hive || !Expect(L"{") || !ParseBlock(root.keys)) return false;
            roots.push_back(std::move(root));
        }
        return ok_;
    }

private:
    static HKEY HiveNamed(const Token& token) {
        static const struct {
            const wchar_t* shortName;
            const wchar_t* longName;
            HKEY hive;
        } hives[] = {
            {L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
            {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
            {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
            {L"HKU", L"HKEY_USERS", HKEY_USERS},
            {L"HKCC", L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        };
        for (const auto& hive : hives)
            if (token.Is(hive.shortName) || token.Is(hive.longName)) return hive.hive;
        return nullptr;
    }

    // Keys and values up to the closing brace of the block.
    bool ParseBlock(std::vector<ScriptKey>& keys, std::vector<ScriptValue>* values = nullptr) {
        Token token;
        while (Next(token)) {
            if (token.Is(L"}")) return true;
            ScriptFlag flag = ScriptFlag::None;
            if (token.Is(L"NoRemove") || token.Is(L"ForceRemove")) {
                flag = token.Is(L"NoRemove") ? ScriptFlag::NoRemove : ScriptFlag::ForceRemove;
                if (!Next(token)) return false;
            }
            if (token.Is(L"val")) {
                ScriptValue value;
                value.flag = flag;
                if (!values || !Next(token) || !IsName(token) || !Expect(L"=") || !ParseData(value)) return false;
                // `token` still holds the value's name here, because Expect and ParseData read
                // into their own tokens.
                value.name = token.text;
                values->push_back(std::move(value));
                continue;
            }
            if (!IsName(token)) return false;
            ScriptKey key;
            key.name = token.text;
            key.flag = flag;
            if (!ParseKeyRest(key)) return false;
            keys.push_back(std::move(key));
        }
        return false;  // the block was not closed
    }

    // After a key's name: an optional default value, then an optional block.
    bool ParseKeyRest(ScriptKey& key) {
        // `mark` lets the method give a token back. In "A B { }", B is not "=" or "{", so the
        // cursor returns to just before B, and ParseBlock then reads B as the next key.
        size_t mark = position_;
        Token token;
        if (!Next(token)) return ok_;
        if (token.Is(L"=")) {
            key.hasDefault = true;
            if (!ParseData(key.defaultValue)) return false;
            mark = position_;
            if (!Next(token)) return ok_;
        }
        if (token.Is(L"{")) return ParseBlock(key.subkeys, &key.values);
        position_ = mark;  // the token belongs to the next entry
        return ok_;
    }

    // "d" is read with base 0. For example, "0x10" gives 16, "010" gives 8 and "16" gives 16.
    // Trailing characters, or empty quoted data, make the value fail.
    bool ParseData(ScriptValue& value) {
        Token type;
        Token data;
        if (!Next(type) || !Next(data)) return false;
        if (type.Is(L"s")) {
            value.type = REG_SZ;
            value.text = data.text;
            return true;
        }
        if (type.Is(L"d")) {
            wchar_t* end = nullptr;
            value.type = REG_DWORD;
            value.number = static_cast<DWORD>(wcstoul(data.text.c_str(), &end, 0));
            return !data.text.empty() && end && *end == L'\0';
        }
        return false;
    }

    // A quoted token is always a name, even when it is empty or holds a brace.
    static bool IsName(const Token& token) {
        return token.quoted || (!token.text.empty() && token.text != L"{" && token.text != L"}" && token.text != L"=");
    }

    bool Expect(const wchar_t* punctuation) {
        Token token;
        return Next(token) && token.Is(punctuation);
    }

    // The next token, replacements applied; false at the end or on an error (ok_ tells).
    bool Next(Token& token) {
        while (position_ < script_.size() && std::iswspace(script_[position_])) ++position_;
        if (position_ >= script_.size()) return false;
        token = Token();
        wchar_t c = script_[position_];
        std::wstring raw;
        if (c == L'\'') {
            token.quoted = true;
            ++position_;
            for (;;) {
                // An unterminated quote sets ok_ to false. A doubled quote inside the quotes
                // stands for one quote, so 'it''s' reads as it's.
                if (position_ >= script_.size()) return Fail();
                wchar_t q = script_[position_++];
                if (q != L'\'') {
                    raw += q;
                } else if (position_ < script_.size() && script_[position_] == L'\'') {
                    raw += L'\'';
                    ++position_;
                } else {
                    break;
                }
            }
        } else {
            // As in every registrar script, bare tokens (braces and "=" too) end at white space,
            // so a bare {class id} is one name.
            while (position_ < script_.size() && !std::iswspace(script_[position_])) raw += script_[position_++];
        }
        return Replace(raw, token.text) || Fail();
    }

    // "%%" becomes "%", and %NAME% becomes its replacement; a lone "%" or an unknown name fails.
    // For example, "%MODULE%\x" with MODULE mapped to C:\q.dll gives "C:\q.dll\x". Replaced text
    // is not scanned again, and quoted tokens are replaced too.
    bool Replace(const std::wstring& raw, std::wstring& result) const {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != L'%') {
                result += raw[i];
                continue;
            }
            size_t end = raw.find(L'%', i + 1);
            if (end == std::wstring::npos) return false;
            if (end == i + 1) {
                result += L'%';
            } else {
                auto found = replacements_.find(Upper(raw.substr(i + 1, end - i - 1)));
                if (found == replacements_.end()) return false;
                result += found->second;
            }
            i = end;
        }
        return true;
    }

    bool Fail() {
        ok_ = false;
        return false;
    }

    const std::wstring& script_;
    const std::map<std::wstring, std::wstring>& replacements_;
    size_t position_ = 0;
    // Tells an error apart from the end of the text, since Next returns false for both.
    bool ok_ = true;
};

}  // namespace

bool ParseRegistryScript(const std::wstring& script, const std::map<std::wstring, std::wstring>& replacements,
                         std::vector<ScriptRoot>& roots) {
    return ScriptParser(script, replacements).ParseRoots(roots);
}

}  // namespace qxshell
