// The INI format itself: decoding, lines, values and the canonical layout. Reading and
// writing files is QxIniFiles.cpp's; nothing here touches the system.
#include "QxIni.h"
#include "QxText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <istream>
#include <iterator>
#include <ostream>

// ---------------------------------------------------------------------------------------
// Text decoding and line splitting

namespace {

const wchar_t kCR = L'\r';
const wchar_t kLF = L'\n';

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

std::wstring DecodeUtf16(const std::string& bytes, size_t offset, bool bigEndian) {
    std::wstring text;
    text.reserve((bytes.size() - offset) / 2);
    for (size_t i = offset; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return text;
}

enum class TUtf16Guess { None, LittleEndian, BigEndian };

// UTF-16 saved without its mark. Such bytes pass for UTF-8 (an ASCII unit is a byte and a
// NUL), so they are recognised first: text holds no NUL, while UTF-16 of ASCII-rich text
// has one in every unit's high byte. The high bytes sit at odd offsets in little-endian
// text, at even offsets in big-endian text.
TUtf16Guess GuessUnmarkedUtf16(const std::string& bytes) {
    size_t units = bytes.size() / 2;
    size_t evenNuls = 0;
    size_t oddNuls = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0') ++evenNuls;
        if (bytes[i + 1] == '\0') ++oddNuls;
    }
    // At least one unit in eight with a NUL high byte, and far more on one side than the other.
    if (oddNuls * 8 >= units && oddNuls > 0 && oddNuls >= 4 * evenNuls) return TUtf16Guess::LittleEndian;
    if (evenNuls * 8 >= units && evenNuls > 0 && evenNuls >= 4 * oddNuls) return TUtf16Guess::BigEndian;
    return TUtf16Guess::None;
}

// Text and whether it holds everything the bytes held: what may be written back in our
// own format without losing anything.
struct TDecodedText {
    std::wstring Text;
    bool Lossless = true;
};

// UTF-16 reads two bytes per unit; an odd last byte belongs to no unit and is lost.
TDecodedText DecodedUtf16(const std::string& bytes, size_t offset, bool bigEndian) {
    return {DecodeUtf16(bytes, offset, bigEndian), (bytes.size() - offset) % 2 == 0};
}

// Bytes that are neither UTF-16 nor UTF-8 are read in the system's 8-bit code page, which
// is a guess: a file from a machine with another code page reads as other characters (or
// with replacements) and still converts back. Such text is never taken for exact.
TDecodedText DecodedCodePage(const std::string& bytes) { return {qx::Widen(bytes), false}; }

// Our files are UTF-16 with a mark. Files edited by hand may arrive as UTF-16 without its
// mark, as UTF-8 (with or without its mark) or in the system's 8-bit code page; they are
// read as the text they hold.
TDecodedText DecodeText(const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xFE", 2)) return DecodedUtf16(bytes, 2, false);
    if (StartsWith(bytes, "\xFE\xFF", 2)) return DecodedUtf16(bytes, 2, true);
    switch (GuessUnmarkedUtf16(bytes)) {
        case TUtf16Guess::LittleEndian: return DecodedUtf16(bytes, 0, false);
        case TUtf16Guess::BigEndian: return DecodedUtf16(bytes, 0, true);
        case TUtf16Guess::None: break;
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        std::string body = bytes.substr(3);
        if (auto text = qx::WidenStrict(body, CP_UTF8)) return {*text, true};
        return DecodedCodePage(body);
    }
    if (auto text = qx::WidenStrict(bytes, CP_UTF8)) return {*text, true};
    return DecodedCodePage(bytes);
}

// A line ends at CR LF, LF CR, a lone CR or a lone LF; text after the last end counts only
// when it is not empty.
template <class AddLine>
void SplitLines(const std::wstring& text, AddLine addLine) {
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c != kCR && c != kLF) {
            ++i;
            continue;
        }
        addLine(text.substr(start, i - start));
        wchar_t partner = c == kCR ? kLF : kCR;
        i += (i + 1 < text.size() && text[i + 1] == partner) ? 2 : 1;
        start = i;
    }
    if (start < text.size()) addLine(text.substr(start));
}

bool IsBlank(wchar_t c) { return c <= L' '; }

// A value written in double quotes may hold commas. Such a value is written as a double
// quote, its text with every '%' written as "%25" and every '"' as "%22", and a double
// quote; so nothing between its quotes is a quote. On reading, a piece that starts with a
// quote but is no complete quoted value by itself runs on to the next quote, provided a
// comma lies between the two and only blanks and a comma or the line end follow. Every
// piece that is a complete quoted value reads as it always did, so a file without commas
// inside quotes splits exactly as before.
bool IsCompleteQuotedValue(const std::wstring& piece) {
    return piece.size() >= 2 && piece.front() == L'"' && piece.back() == L'"';
}

std::wstring DecodeQuotedText(const std::wstring& text) {
    std::wstring decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, L"%22") == 0) {
            decoded.push_back(L'"');
            i += 2;
        } else if (text.compare(i, 3, L"%25") == 0) {
            decoded.push_back(L'%');
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

// The position just past the piece that starts at `from`: the next comma or the line end.
size_t PieceEnd(const std::wstring& line, size_t from) {
    size_t comma = line.find(L',', from);
    return comma == std::wstring::npos ? line.size() : comma;
}

// Narrows [first, last) of the line to what lies between its outer blanks.
void TrimRange(const std::wstring& line, size_t& first, size_t& last) {
    while (first < last && IsBlank(line[first])) ++first;
    while (last > first && IsBlank(line[last - 1])) --last;
}

std::wstring TrimmedRange(const std::wstring& line, size_t first, size_t last) {
    TrimRange(line, first, last);
    return line.substr(first, last - first);
}

// A quoted value holding commas that starts at `from`; `next` is where the piece after it
// starts. Works on positions in the line, so a line of many values reads in one pass.
bool ReadQuotedValueWithComma(const std::wstring& line, size_t from, std::wstring& value, size_t& next) {
    size_t pieceEnd = PieceEnd(line, from);
    size_t first = from;
    size_t last = pieceEnd;
    TrimRange(line, first, last);
    if (first == last || line[first] != L'"') return false;
    if (last - first >= 2 && line[last - 1] == L'"') return false;  // a complete quoted value
    size_t open = first;
    size_t close = line.find(L'"', open + 1);
    if (close == std::wstring::npos) return false;
    if (pieceEnd >= close) return false;  // no comma between the quotes
    size_t after = close + 1;
    while (after < line.size() && IsBlank(line[after])) ++after;
    if (after < line.size() && line[after] != L',') return false;
    value = L"\"" + DecodeQuotedText(line.substr(open + 1, close - open - 1)) + L"\"";
    next = after < line.size() ? after + 1 : line.size();
    return true;
}

// A value the reader took as it stands (no run of a quoted value with commas) may begin
// with an escaped character: "%22" reads as a quote and "%25" as a percent sign. Only a
// value that would otherwise read as part of another is written so (see EncodeValue), and
// a value of our own that begins with either escape has its '%' escaped in turn.
std::wstring DecodeLeadingEscape(std::wstring piece) {
    if (piece.compare(0, 3, L"%22") == 0) return L"\"" + piece.substr(3);
    if (piece.compare(0, 3, L"%25") == 0) return L"%" + piece.substr(3);
    return piece;
}

// A value that begins with a quote and holds no other is read on to the next quote of the
// line when that quote ends a later value: `"abc` before `def"` would come back as the one
// value `"abc,def"`. Such a value is written with its first quote escaped.
bool RunsOnToLaterQuote(const std::wstring& text, bool laterValueHoldsQuote) {
    return laterValueHoldsQuote && !text.empty() && text.front() == L'"' && !IsCompleteQuotedValue(text) &&
           text.find(L'"', 1) == std::wstring::npos;
}

// The counterpart of ReadQuotedValueWithComma and DecodeLeadingEscape: how a value's text
// goes into the file, so that it reads back as it is.
std::wstring EncodeValue(const std::wstring& text, bool laterValueHoldsQuote) {
    if (text.compare(0, 3, L"%22") == 0 || text.compare(0, 3, L"%25") == 0) return L"%25" + text.substr(1);
    if (RunsOnToLaterQuote(text, laterValueHoldsQuote)) return L"%22" + text.substr(1);
    if (!IsCompleteQuotedValue(text)) return text;
    std::wstring content = text.substr(1, text.size() - 2);
    if (content.find(L',') == std::wstring::npos) return text;
    std::wstring encoded = L"\"";
    for (wchar_t c : content) {
        if (c == L'"')
            encoded += L"%22";
        else if (c == L'%')
            encoded += L"%25";
        else
            encoded.push_back(c);
    }
    return encoded + L"\"";
}

// The values of a key line: everything from `from` (past the equals sign) to the line end.
// A comma at the line end leaves an empty last value, as a comma anywhere else does: the
// writer writes an empty last value so, and it must come back.
void ParseValues(TQxIniKey& key, const std::wstring& line, size_t from) {
    if (from >= line.size()) {
        key.AddValue(L"");
        return;
    }
    for (;;) {
        std::wstring value;
        size_t next = 0;
        if (!ReadQuotedValueWithComma(line, from, value, next)) {
            size_t pieceEnd = PieceEnd(line, from);
            value = DecodeLeadingEscape(TrimmedRange(line, from, pieceEnd));
            next = pieceEnd < line.size() ? pieceEnd + 1 : line.size();
        }
        key.AddValue(value);
        const bool endedAtComma = line[next - 1] == L',';
        from = next;
        if (from >= line.size()) {
            if (endedAtComma) key.AddValue(L"");
            return;
        }
    }
}

// What the writer puts on a key's line: the name and every value.
std::wstring KeyLine(TQxIniKey& key) {
    std::wstring line = key.Name() + L" = ";
    bool laterValueHoldsQuote = false;
    std::vector<std::wstring> encoded(static_cast<size_t>(key.ValueCount()));
    for (int v = key.ValueCount() - 1; v >= 0; --v) {
        const std::wstring& text = key.Values(v)->Text;
        encoded[static_cast<size_t>(v)] = EncodeValue(text, laterValueHoldsQuote);
        laterValueHoldsQuote = laterValueHoldsQuote || text.find(L'"') != std::wstring::npos;
    }
    for (size_t v = 0; v < encoded.size(); ++v) {
        if (v > 0) line += L",";
        line += encoded[v];
    }
    return line;
}

bool IsSectionHeader(const std::wstring& line) {
    return line.size() >= 3 && line.front() == L'[' && line.back() == L']';
}

// Strict decimal: an optional sign and digits, nothing else.
bool ParseDecimal(const std::string& text, long long minimum, long long maximum, long long& result) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || value < minimum || value > maximum) return false;
    result = value;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TQxWideStringList

TQxWideStringListItem::TQxWideStringListItem(TQxWideStringList* owner, std::wstring text)
    : Text(std::move(text)), owner_(owner) {
    if (owner_) owner_->Items().Adopt(this);
}

TQxWideStringListItem::~TQxWideStringListItem() {
    if (owner_) owner_->Items().Orphan(this);
}

int TQxWideStringList::Add(const std::wstring& text) {
    int index = Count();
    new TQxWideStringListItem(this, text);
    return index;
}

void TQxWideStringList::LoadFromStream(std::istream& stream) {
    LoadFromBytes(std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>()));
}

void TQxWideStringList::LoadFromBytes(const std::string& bytes) {
    Clear();
    TDecodedText decoded = DecodeText(bytes);
    lossless_ = decoded.Lossless;
    SplitLines(decoded.Text, [this](const std::wstring& line) { Add(line); });
}

void TQxWideStringList::SaveToStream(std::ostream& stream) const {
    std::string bytes = SaveToBytes();
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TQxWideStringList::SaveToBytes() const {
    std::wstring text;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) text += L"\r\n";
        text += Strings(i);
    }
    std::string bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}


// ---------------------------------------------------------------------------------------
// TQxIniValue

TQxIniValue::TQxIniValue(TQxIniKey* owner, std::wstring text) : Text(std::move(text)), owner_(owner) {
    if (owner_) owner_->ValueList().Adopt(this);
}

TQxIniValue::~TQxIniValue() {
    if (owner_) owner_->ValueList().Orphan(this);
}

std::wstring TQxIniValue::Unquoted() const {
    std::wstring s = Text;
    if (!s.empty() && s.front() == L'"') s.erase(0, 1);
    if (!s.empty() && s.back() == L'"') s.pop_back();
    return s;
}

void TQxIniValue::SetQuoted(const std::wstring& s) { Text = L"\"" + s + L"\""; }

bool TQxIniValue::AsBoolean() const {
    std::wstring upper = Text;
    qx::MakeUpper(upper);
    return upper == L"YES" || upper == L"TRUE" || upper == L"T" || upper == L"Y" || upper == L"1";
}

void TQxIniValue::SetBoolean(bool b) { Text = b ? L"YES" : L"NO"; }

int32_t TQxIniValue::AsInteger() {
    long long value = 0;
    if (!ParseDecimal(qx::Narrow(Text), INT32_MIN, INT32_MAX, value)) {
        Text = L"0";
        return 0;
    }
    return static_cast<int32_t>(value);
}

void TQxIniValue::SetInteger(int32_t n) { Text = std::to_wstring(n); }

int32_t TQxIniValue::AsInt64() {
    long long value = 0;
    if (!ParseDecimal(qx::Narrow(Text), LLONG_MIN, LLONG_MAX, value)) {
        Text = L"0";
        return 0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

void TQxIniValue::SetInt64(int32_t n) { Text = std::to_wstring(static_cast<uint32_t>(n)); }

// ---------------------------------------------------------------------------------------
// TQxIniKey

TQxIniKey::TQxIniKey(TQxIniSection* owner, std::wstring name) : owner_(owner), name_(std::move(name)) {
    if (owner_) owner_->KeyList().Adopt(this);
}

TQxIniKey::~TQxIniKey() {
    Clear();
    if (owner_) owner_->KeyList().Orphan(this);
}

int TQxIniKey::AddValue(const std::wstring& text) {
    int index = ValueCount();
    new TQxIniValue(this, text);
    return index;
}

TQxIniValue* TQxIniKey::Values(int index) {
    if (index < 0) throw EQxListIndexError(index);
    while (ValueCount() <= index) AddValue(L"");
    return values_.At(index);
}

TQxIniValue* TQxIniKey::FirstValue(const std::wstring& defaultText) {
    if (ValueCount() == 0) AddValue(defaultText);
    return values_.At(0);
}

// ---------------------------------------------------------------------------------------
// TQxIniSection

TQxIniSection::TQxIniSection(TQxIni* owner, std::wstring name) : owner_(owner), name_(std::move(name)) {
    if (owner_) owner_->SectionList().Adopt(this);
}

TQxIniSection::~TQxIniSection() {
    Clear();
    if (owner_) owner_->SectionList().Orphan(this);
}

int TQxIniSection::IndexOfKey(const std::wstring& name) const {
    for (int i = 0; i < KeyCount(); ++i)
        if (keys_.At(i)->Name() == name) return i;
    return -1;
}

int TQxIniSection::AddKey(const std::wstring& name) {
    int index = IndexOfKey(name);
    if (index >= 0) return index;
    new TQxIniKey(this, name);
    return KeyCount() - 1;
}

TQxIniKey* TQxIniSection::Key(const std::wstring& name) {
    if (TQxIniKey* key = keys_.Find(name)) return key;
    return new TQxIniKey(this, name);
}

// ---------------------------------------------------------------------------------------
// TQxIni

int TQxIni::IndexOfSection(const std::wstring& name) const {
    for (int i = 0; i < SectionCount(); ++i)
        if (sections_.At(i)->Name() == name) return i;
    return -1;
}

int TQxIni::AddSection(const std::wstring& name) {
    int index = IndexOfSection(name);
    if (index >= 0) return index;
    new TQxIniSection(this, name);
    return SectionCount() - 1;
}

TQxIniSection* TQxIni::Section(const std::wstring& name) {
    if (TQxIniSection* section = sections_.Find(name)) return section;
    return new TQxIniSection(this, name);
}

bool TQxIni::LoadFromBytes(const std::string& bytes) {
    TQxWideStringList lines;
    lines.LoadFromBytes(bytes);
    LoadFromStrings(lines);
    return lines.Lossless();
}

void TQxIni::LoadFromStrings(const TQxWideStringList& lines) {
    TQxIniSection* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::wstring& line = lines.Strings(i);
        if (line.empty()) continue;
        if (IsSectionHeader(line)) {
            current = Section(line.substr(1, line.size() - 2));
            continue;
        }
        if (!current) continue;
        size_t equals = line.find(L'=');
        TQxIniKey* key = current->Key(TrimmedRange(line, 0, equals == std::wstring::npos ? line.size() : equals));
        ParseValues(*key, line, equals == std::wstring::npos ? line.size() : equals + 1);
    }
}

void TQxIni::SaveToStrings(TQxWideStringList& lines) const {
    for (int s = 0; s < SectionCount(); ++s) {
        TQxIniSection* section = sections_.At(s);
        if (s > 0) lines.Add(L"");
        lines.Add(L"[" + section->Name() + L"]");
        for (int k = 0; k < section->KeyCount(); ++k) {
            std::wstring line = KeyLine(*section->Keys(k));
            // A key line that looks like a section header ("[x = y]") is one to the reader:
            // a leading blank, which the reader drops from the name, keeps it a key.
            if (IsSectionHeader(line)) line.insert(0, 1, L' ');
            lines.Add(line);
        }
    }
}

std::string TQxIni::SaveToBytes() const {
    TQxWideStringList lines;
    SaveToStrings(lines);
    return lines.SaveToBytes();
}
