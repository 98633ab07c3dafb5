// The INI format: whatever the writer renders reads back to the same document, and a second
// save changes nothing. Two kinds of documents: read from arbitrary bytes (every encoding the
// reader guesses), and built from names and values the model can hold (quoted texts of any
// content, and the plain values reading gives: no comma, no outer blanks, no line end).
#include "QxFuzzCheck.h"
#include "QxIni.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace {

using Document = std::vector<std::pair<std::wstring, std::vector<std::pair<std::wstring, std::vector<std::wstring>>>>>;

Document Contents(const TQxIni& ini) {
    Document document;
    for (int s = 0; s < ini.SectionCount(); ++s) {
        TQxIniSection* section = ini.Sections(s);
        document.emplace_back(section->Name(), std::vector<std::pair<std::wstring, std::vector<std::wstring>>>());
        for (int k = 0; k < section->KeyCount(); ++k) {
            TQxIniKey* key = section->Keys(k);
            std::vector<std::wstring> values;
            for (int v = 0; v < key->ValueCount(); ++v) values.push_back(key->Values(v)->Text);
            document.back().second.emplace_back(key->Name(), values);
        }
    }
    return document;
}

void Print(const char* title, const Document& document) {
    std::fprintf(stderr, "%s:\n", title);
    for (const auto& [section, keys] : document) {
        std::fprintf(stderr, "  [%s]\n", qxfuzz::Shown(section).c_str());
        for (const auto& [name, values] : keys) {
            std::fprintf(stderr, "    <%s> =", qxfuzz::Shown(name).c_str());
            for (const std::wstring& value : values) std::fprintf(stderr, " <%s>", qxfuzz::Shown(value).c_str());
            std::fprintf(stderr, "\n");
        }
    }
}

// Saved, read back, saved again.
void CheckRoundTrip(const TQxIni& ini) {
    const std::string saved = ini.SaveToBytes();
    TQxIni reread;
    QX_FUZZ_CHECK(reread.LoadFromBytes(saved), "our own bytes read exactly");
    const Document before = Contents(ini);
    const Document after = Contents(reread);
    if (before != after) {
        Print("written", before);
        Print("read back", after);
        QX_FUZZ_CHECK(before == after, "the written document reads back the same");
    }
    QX_FUZZ_CHECK(reread.SaveToBytes() == saved, "a second save changes nothing");
}

// Lookups find what the document holds, and the readings of a value repair it at most once:
// what an integer reading leaves reads the same again, and a number written reads back.
void CheckReadings(const TQxIni& ini) {
    for (int s = 0; s < ini.SectionCount(); ++s) {
        TQxIniSection* section = ini.Sections(s);
        QX_FUZZ_CHECK(ini.IndexOfSection(section->Name()) == s, "a section is found by its name");
        for (int k = 0; k < section->KeyCount() && k < 8; ++k) {
            TQxIniKey* key = section->Keys(k);
            QX_FUZZ_CHECK(section->IndexOfKey(key->Name()) == k, "a key is found by its name");
            for (int v = 0; v < key->ValueCount() && v < 8; ++v) {
                TQxIniValue value(nullptr, key->Values(v)->Text);
                value.Unquoted();
                value.AsBoolean();
                const int32_t number = value.AsInteger();
                QX_FUZZ_CHECK(value.AsInteger() == number, "an integer reading repairs once");
                TQxIniValue wide(nullptr, key->Values(v)->Text);
                const int32_t wrapped = wide.AsInt64();
                wide.SetInt64(wrapped);
                QX_FUZZ_CHECK(wide.AsInt64() == wrapped, "a number written reads back");
                value.SetInteger(number);
                QX_FUZZ_CHECK(value.AsInteger() == number, "an integer written reads back");
            }
        }
    }
}

// Characters that matter to the format, and a few that matter to the encodings.
const wchar_t kAlphabet[] = {L'a', L'b', L' ', L',', L'"', L'%', L'2', L'5', L'[', L']', L'=',
                             L'\t', 0xE9, 0x4E2D, 0xD83D, 0xDE00, 0, L'\\'};

std::wstring Text(FuzzedDataProvider& input, size_t most) {
    std::wstring text;
    size_t length = input.ConsumeIntegralInRange<size_t>(0, most);
    for (size_t i = 0; i < length && input.remaining_bytes() > 0; ++i)
        text.push_back(kAlphabet[input.ConsumeIntegralInRange<size_t>(0, std::size(kAlphabet) - 1)]);
    return text;
}

bool IsBlank(wchar_t c) { return c <= L' '; }

std::wstring Trimmed(std::wstring text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    return text.substr(first);
}

std::wstring Without(std::wstring text, wchar_t gone) {
    std::wstring kept;
    for (wchar_t c : text)
        if (c != gone) kept.push_back(c);
    return kept;
}

// A value as the model makes one: a quoted text, or a plain value as reading gives it.
std::wstring Value(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) return L"\"" + Text(input, 8) + L"\"";
    return Trimmed(Without(Text(input, 8), L','));
}

void BuildDocument(FuzzedDataProvider& input, TQxIni& ini) {
    int sections = input.ConsumeIntegralInRange(1, 3);
    for (int s = 0; s < sections; ++s) {
        std::wstring name = Text(input, 6);
        if (name.empty()) name = L"s";
        TQxIniSection* section = ini.Section(name);
        int keys = input.ConsumeIntegralInRange(0, 4);
        for (int k = 0; k < keys; ++k) {
            // Key names are what reading gives: no '=', no outer blanks.
            TQxIniKey* key = section->Key(Trimmed(Without(Text(input, 6), L'=')));
            key->Clear();
            int values = input.ConsumeIntegralInRange(1, 5);
            for (int v = 0; v < values; ++v) key->AddValue(Value(input));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        FuzzedDataProvider input(data + 1, size - 1);
        TQxIni ini;
        BuildDocument(input, ini);
        CheckRoundTrip(ini);
        CheckReadings(ini);
        return 0;
    }
    TQxIni ini;
    ini.LoadFromBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    CheckRoundTrip(ini);
    CheckReadings(ini);
    return 0;
}
