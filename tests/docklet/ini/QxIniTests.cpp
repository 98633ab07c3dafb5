// INI documents: reading bytes into lines, parsing, rendering and the typed readings.
#include "QxIni.h"
#include "QxError.h"
#include "QxHandle.h"
#include "QxImportPatch.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using qxtest::Utf16Le;
using qxtest::Utf8;

namespace {

// Runs the bytes through the same stream loader that ParseBytes uses and copies every line out, so
// each ReadingLines case checks the raw split and decoding with no parsing applied.
std::vector<std::wstring> LinesOf(const std::string& bytes) {
    TQxWideStringList list;
    std::istringstream stream(bytes);
    list.LoadFromStream(stream);
    std::vector<std::wstring> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

// Each character gives two bytes after the FE FF mark, high byte first; e.g. L"A" (0x0041) becomes
// FE FF 00 41.
std::string BigEndianWithMark(const std::wstring& text) {
    std::string bytes("\xFE\xFF", 2);
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

// The document as "[section] key=v1|v2|..." lines, which makes expectations one-liners.
std::vector<std::wstring> Describe(TQxIni& ini) {
    // Values are joined with '|', so an empty value shows as nothing between bars; e.g. values "a"
    // and "" give "k=a|", and a key with no values gives "k=".
    std::vector<std::wstring> out;
    for (int s = 0; s < ini.SectionCount(); ++s) {
        TQxIniSection* section = ini.Sections(s);
        out.push_back(L"[" + section->Name() + L"]");
        for (int k = 0; k < section->KeyCount(); ++k) {
            TQxIniKey* key = section->Keys(k);
            std::wstring line = key->Name() + L"=";
            for (int v = 0; v < key->ValueCount(); ++v) line += (v ? L"|" : L"") + key->Values(v)->Text;
            out.push_back(line);
        }
    }
    return out;
}

// Hands already split lines straight to LoadFromStrings, so the Parsing cases exercise the parser
// without any byte decoding.
std::vector<std::wstring> ParseLines(const std::vector<std::wstring>& lines) {
    TQxWideStringList list;
    for (const auto& line : lines) list.Add(line);
    TQxIni ini;
    ini.LoadFromStrings(list);
    return Describe(ini);
}

// The bytes compared by the round-trip tests are whatever the list's SaveToStream emits for the
// lines SaveToStrings produced.
std::string RenderBytes(TQxIni& ini) {
    TQxWideStringList list;
    ini.SaveToStrings(list);
    std::ostringstream stream;
    list.SaveToStream(stream);
    return stream.str();
}

// The inverse of RenderBytes: bytes to lines, then lines to a document, which is returned on the
// heap so the caller can keep it and render it again.
std::unique_ptr<TQxIni> ParseBytes(const std::string& bytes) {
    auto ini = std::make_unique<TQxIni>();
    TQxWideStringList list;
    std::istringstream stream(bytes);
    list.LoadFromStream(stream);
    ini->LoadFromStrings(list);
    return ini;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Reading bytes into lines

struct LinesCase {
    // Used verbatim as the gtest name suffix by the instantiation's lambda, so it must be unique
    // and hold only letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::vector<std::wstring> lines;
};

class ReadingLines : public testing::TestWithParam<LinesCase> {};

TEST_P(ReadingLines, SplitsAsExpected) { EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().lines); }

// Line ends are CRLF, LF or CR alone, and "\n\r" counts as one end while "\n\n" gives an empty
// line; a final line end adds no line, a mark with nothing after it gives no lines at all, and a
// trailing odd byte is dropped.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ReadingLines,
    testing::Values(
        LinesCase{"crlf", Utf16Le(L"a\r\nb"), {L"a", L"b"}},
        LinesCase{"final_line_end_adds_nothing", Utf16Le(L"a\r\n"), {L"a"}},
        LinesCase{"two_empty_lines", Utf16Le(L"\r\n\r\n"), {L"", L""}},
        LinesCase{"lf_only", Utf16Le(L"a\nb\nc"), {L"a", L"b", L"c"}},
        LinesCase{"cr_only", Utf16Le(L"a\rb\rc"), {L"a", L"b", L"c"}},
        LinesCase{"lf_cr_is_one_end", Utf16Le(L"a\n\rb"), {L"a", L"b"}},
        LinesCase{"double_lf_gives_empty_line", Utf16Le(L"a\n\nb"), {L"a", L"", L"b"}},
        LinesCase{"controls_and_nul_stay", Utf16Le(std::wstring(L"a\tb\0c", 5)), {std::wstring(L"a\tb\0c", 5)}},
        LinesCase{"big_endian", BigEndianWithMark(L"[S]\r\nk = 1"), {L"[S]", L"k = 1"}},
        LinesCase{"odd_last_byte_ignored", Utf16Le(L"ab") + "x", {L"ab"}},
        LinesCase{"surrogates_pass", Utf16Le(L"\xD83D\xDE00"), {L"\xD83D\xDE00"}},
        LinesCase{"empty_file", "", {}},
        LinesCase{"mark_alone", "\xFF\xFE", {}},
        // Files saved by plain text editors.
        LinesCase{"utf8_without_mark", Utf8(L"[S]\r\nk = \x83DC\x5355"), {L"[S]", L"k = \x83DC\x5355"}},
        LinesCase{"utf8_with_mark", "\xEF\xBB\xBF" + Utf8(L"[S]\nk = \x00E9"), {L"[S]", L"k = \x00E9"}},
        LinesCase{"ascii_first_char_kept", "[Menu]\r\nx = 1", {L"[Menu]", L"x = 1"}},
        // UTF-16 saved without its mark passes for UTF-8 unless it is recognised first.
        LinesCase{"utf16le_without_mark", Utf16Le(L"[S]\r\nk = \x83DC\x5355", false), {L"[S]", L"k = \x83DC\x5355"}},
        LinesCase{"utf16be_without_mark", BigEndianWithMark(L"[S]\r\nk = \x83DC").substr(2), {L"[S]", L"k = \x83DC"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// The lone 0xE9 is not valid UTF-8, which forces the 8-bit reading; the expectation is built with
// MultiByteToWideChar on CP_ACP, so the test holds whatever the system code page maps that byte
// to.
TEST(ReadingLines, EightBitFileReadsInTheSystemCodePage) {
    std::string bytes = "[S]\r\nk = caf\xE9";  // not UTF-8: a lone 0xE9
    // A buffer of four units for the four input bytes, filled in place by the conversion.
    std::wstring expected(4, L'\0');
    MultiByteToWideChar(CP_ACP, 0, "caf\xE9", 4, expected.data(), 4);
    EXPECT_EQ(LinesOf(bytes), (std::vector<std::wstring>{L"[S]", L"k = " + expected}));
}

// Even an empty list writes the FF FE mark, so an empty save is two bytes rather than zero.
TEST(WritingLines, MarkThenLittleEndianWithCrLfBetween) {
    TQxWideStringList list;
    std::ostringstream empty;
    list.SaveToStream(empty);
    EXPECT_EQ(empty.str(), std::string("\xFF\xFE", 2));

    // Add returns the index of the new line: 0, then 1.
    EXPECT_EQ(list.Add(L"a"), 0);
    EXPECT_EQ(list.Add(L"\x4E2D"), 1);
    std::ostringstream two;
    list.SaveToStream(two);
    // CRLF appears only between lines and never after the last, which matches the reading side,
    // where a final line end adds nothing.
    EXPECT_EQ(two.str(), Utf16Le(L"a\r\n\x4E2D"));
}

// Both bounds are checked: index Count and -1 each raise EQxListIndexError.
TEST(WideStringList, IndexOutOfRangeRaises) {
    TQxWideStringList list;
    list.Add(L"a");
    EXPECT_THROW(list.Strings(1), EQxListIndexError);
    EXPECT_THROW(list.Strings(-1), EQxListIndexError);
}

// ---------------------------------------------------------------------------------------
// Parsing

struct ParseCase {
    const char* name;
    std::vector<std::wstring> lines;
    std::vector<std::wstring> document;
};

class Parsing : public testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, GivesDocument) { EXPECT_EQ(ParseLines(GetParam().lines), GetParam().document); }

// Expected results include: a repeated header continues the first section in its original place
// ahead of [T]; blank and comment lines become keys named by the trimmed line with no values; %22
// and %25 are decoded only at the start of a value or inside a quoted value that holds a comma;
// commas split unless they fall inside balanced quotes.
INSTANTIATE_TEST_SUITE_P(
    Lines, Parsing,
    testing::Values(
        ParseCase{"section_and_values", {L"[S]", L"k = 1,2"}, {L"[S]", L"k=1|2"}},
        ParseCase{"lines_before_header_dropped", {L"x = 1", L"[S]"}, {L"[S]"}},
        ParseCase{"blank_line_is_key", {L"[S]", L"   "}, {L"[S]", L"="}},
        ParseCase{"comment_is_key", {L"[S]", L"; note"}, {L"[S]", L"; note="}},
        ParseCase{"values_trimmed", {L"[S]", L"k = a , b ,c"}, {L"[S]", L"k=a|b|c"}},
        ParseCase{"name_alone", {L"[S]", L"k"}, {L"[S]", L"k="}},
        ParseCase{"equals_and_blanks", {L"[S]", L"k =   "}, {L"[S]", L"k="}},
        ParseCase{"leading_comma", {L"[S]", L"k=,b"}, {L"[S]", L"k=|b"}},
        ParseCase{"final_comma_gives_empty_last_value", {L"[S]", L"k=a,"}, {L"[S]", L"k=a|"}},
        ParseCase{"repeated_header_continues", {L"[S]", L"a=1", L"[T]", L"[S]", L"b=2"}, {L"[S]", L"a=1", L"b=2", L"[T]"}},
        ParseCase{"repeated_key_appends", {L"[S]", L"k=1", L"k=2,3"}, {L"[S]", L"k=1|2|3"}},
        ParseCase{"case_sensitive", {L"[Settings]", L"[settings]"}, {L"[Settings]", L"[settings]"}},
        ParseCase{"blanks_inside_brackets_kept", {L"[ S ]"}, {L"[ S ]"}},
        ParseCase{"empty_brackets_not_header", {L"[S]", L"[]"}, {L"[S]", L"[]="}},
        ParseCase{"quotes_kept", {L"[S]", L"k=\"a\""}, {L"[S]", L"k=\"a\""}},
        ParseCase{"text_after_quote_still_splits", {L"[S]", L"k=\"C:\\a b.exe\" /x,y"}, {L"[S]", L"k=\"C:\\a b.exe\" /x|y"}},
        ParseCase{"unbalanced_quote_splits", {L"[S]", L"k=\"a,b"}, {L"[S]", L"k=\"a|b"}},
        // A comma inside a double-quoted value belongs to the value.
        ParseCase{"comma_inside_quotes", {L"[S]", L"k=\"IS\",\"C:\\Tools\\a,b.exe\", \"x\""},
                  {L"[S]", L"k=\"IS\"|\"C:\\Tools\\a,b.exe\"|\"x\""}},
        ParseCase{"escaped_quotes_inside_comma_value", {L"[S]", L"k=\"%22a b%22, 100%25\",d"},
                  {L"[S]", L"k=\"\"a b\", 100%\"|d"}},
        ParseCase{"percent_kept_without_comma", {L"[S]", L"k=\"%22\""}, {L"[S]", L"k=\"%22\""}},
        ParseCase{"escaped_first_quote_ends_at_comma", {L"[S]", L"k=%22abc,def\""}, {L"[S]", L"k=\"abc|def\""}},
        ParseCase{"escaped_first_percent", {L"[S]", L"k=%2522x, %2525"}, {L"[S]", L"k=%22x|%25"}},
        ParseCase{"escape_only_at_the_start", {L"[S]", L"k=a%22b"}, {L"[S]", L"k=a%22b"}},
        ParseCase{"blank_after_final_comma_is_empty_value", {L"[S]", L"k=a, "}, {L"[S]", L"k=a|"}},
        ParseCase{"leading_blank_keeps_a_key", {L"[S]", L" [x = y]"}, {L"[S]", L"[x=y]"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Bytes with no mark must still keep their first character '[', or the header would not be
// recognised and the key after it would be dropped.
TEST(Parsing, FileWithoutMarkLosesNothing) {
    EXPECT_EQ(Describe(*ParseBytes("[S]\r\nk = 1")), (std::vector<std::wstring>{L"[S]", L"k=1"}));
}

// ---------------------------------------------------------------------------------------
// Rendering and round trips

TEST(Rendering, CanonicalBytesRoundTrip) {
    // "k = 1,2" is exactly the rendered layout (name, " = ", values joined by commas), so
    // rendering it gives back the same bytes.
    std::string bytes = Utf16Le(L"[S]\r\nk = 1,2");
    EXPECT_EQ(RenderBytes(*ParseBytes(bytes)), bytes);
    // Big-endian input renders as little-endian with FF FE, so it also matches the canonical
    // bytes.
    EXPECT_EQ(RenderBytes(*ParseBytes(BigEndianWithMark(L"[S]\r\nk = 1,2"))), bytes);
}

TEST(Rendering, SectionsSeparatedKeysWithoutValuesAndPadding) {
    TQxIni ini;
    // Values(3) grows the key to four values, the first three empty, which renders as "k = ,,,x".
    ini.Section(L"A")->Key(L"k")->Values(3)->Text = L"x";
    ini.Section(L"A")->Key(L"empty");
    ini.Section(L"B")->Key(L"; c")->AddValue(L"");
    // A key with no values still renders "name = ", an empty line separates sections, and no CRLF
    // follows the last line.
    EXPECT_EQ(RenderBytes(ini), Utf16Le(L"[A]\r\nk = ,,,x\r\nempty = \r\n\r\n[B]\r\n; c = "));
}

// Each text is stored with SetQuoted and must come back from Unquoted after a save and reload,
// even when it holds commas, quotes or percent signs.
TEST(Rendering, EveryQuotedTextRoundTrips) {
    const std::vector<std::wstring> texts = {
        L"C:\\Tools\\a,b.exe", L"shell32.dll,Control_RunDLL", L"\"C:\\Program Files\\x.exe\" /a, /b",
        L"a\"b", L"\"", L",", L"\",\"", L"a,\"", L"\"\"", L" , ", L"", L"\x83DC\x5355,\x4E00",
        L"100%,%22", L",a", L"a,", L"\"\"\",",
    };
    TQxIni ini;
    TQxIniKey* key = ini.Section(L"M")->Key(L"entry");
    // The key starts empty and Values(i) creates index i when first touched, so this loop appends
    // the values in order.
    for (size_t i = 0; i < texts.size(); ++i) key->Values(static_cast<int>(i))->SetQuoted(texts[i]);

    auto reread = ParseBytes(RenderBytes(ini));
    TQxIniKey* back = reread->Section(L"M")->Key(L"entry");
    // An ASSERT, so a wrong count stops the test before Values(i) would silently grow the reread
    // key.
    ASSERT_EQ(back->ValueCount(), static_cast<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back->Values(static_cast<int>(i))->Unquoted(), texts[i]) << "value " << i;
    // Equal renders prove the rendering is stable: a reread document saves to the same bytes.
    EXPECT_EQ(RenderBytes(*reread), RenderBytes(ini)) << "a second save changes nothing";
}

// Values and names as the model holds them that the plain layout would read as something
// else: a value that would run on into the next one, an empty last value, a key line that
// looks like a section header, values that begin like an escape.
TEST(Rendering, TextsThatWouldReadAsOthersRoundTrip) {
    // Values are added raw with AddValue, so their quotes and percent signs are model text that
    // the render has to escape.
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> keys = {
        {L"runs_on", {L"\"abc", L"def\""}},
        {L"runs_on_late", {L"\"abc", L"x", L"\""}},
        {L"empty_last", {L"a", L""}},
        {L"all_empty", {L"", L"", L""}},
        {L"quoted_then_empty", {L"\"x,y\"", L""}},
        {L"[x", {L"y]"}},
        {L"[", {L"]"}},
        {L"escapes", {L"%22q", L"%25", L"%2", L"\"%22,\""}},
    };
    TQxIni ini;
    TQxIniSection* section = ini.Section(L"M");
    for (const auto& [name, values] : keys) {
        TQxIniKey* key = section->Key(name);
        for (const std::wstring& value : values) key->AddValue(value);
    }
    const std::string bytes = RenderBytes(ini);
    auto reread = ParseBytes(bytes);
    // Describe compares the raw Text and not Unquoted, so the reader must undo exactly the
    // escaping the render added.
    EXPECT_EQ(Describe(*reread), Describe(ini));
    EXPECT_EQ(RenderBytes(*reread), bytes) << "a second save changes nothing";
}

// Every short text over the characters that matter, with every neighbour, survives a save.
TEST(Rendering, AllShortTextsRoundTripBesideEachOther) {
    // Comma, quote and percent can change how a value splits, and '%' followed by '2' can begin an
    // escape such as "%22" at length three.
    const std::wstring alphabet = L"a,\"% 2";
    std::vector<std::wstring> texts = {L""};
    // Builds every string of length 0 to 3 over the six characters: 1 + 6 + 36 + 216 = 259 texts;
    // begin and end bound the previous length's block, so each round extends only the newest
    // strings.
    for (size_t begin = 0, length = 1; length <= 3; ++length) {
        size_t end = texts.size();
        for (size_t i = begin; i < end; ++i)
            for (wchar_t c : alphabet) texts.push_back(texts[i] + c);
        begin = end;
    }
    TQxIni ini;
    TQxIniSection* section = ini.Section(L"M");
    for (size_t i = 0; i < texts.size(); ++i) {
        // One key per text, so a failure can be traced to the text through the key name.
        TQxIniKey* key = section->Key(L"k" + std::to_wstring(i));
        key->Values(0)->SetQuoted(texts[i]);
        // The neighbours come from (i*7+3) and (i*13+5) mod 259; e.g. for i = 0 the empty text
        // sits beside text 3, a lone quote, and text 5, a lone space.
        key->Values(1)->SetQuoted(texts[(i * 7 + 3) % texts.size()]);
        key->Values(2)->SetQuoted(texts[(i * 13 + 5) % texts.size()]);
    }
    auto reread = ParseBytes(RenderBytes(ini));
    EXPECT_EQ(Describe(*reread), Describe(ini));
}

TEST(Files, MissingFileChangesNothingAndSaveWritesWholeFile) {
    qxtest::TempFolder folder;
    TQxIni ini;
    ini.Section(L"Kept");
    // Loading a file that does not exist leaves the section already present in place.
    ini.LoadFromFile(folder / L"missing.ini");
    EXPECT_EQ(ini.SectionCount(), 1);

    std::wstring path = folder / L"\x83DC\x5355 \x00E9.ini";  // outside any 8-bit code page
    // FirstValue(L"") creates the first value, and SetQuoted makes its text "\"v\"".
    ini.Section(L"Kept")->Key(L"k")->FirstValue(L"")->SetQuoted(L"v");
    ini.SaveToFile(path);
    // The file holds the FF FE mark and the lines, with no final line end.
    EXPECT_EQ(qxtest::ReadBytes(path), Utf16Le(L"[Kept]\r\nk = \"v\""));

    TQxIni loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(Describe(loaded), (std::vector<std::wstring>{L"[Kept]", L"k=\"v\""}));
}

TEST(Files, UnwritablePathRaisesFileErrorNamingTheFile) {
    qxtest::TempFolder folder;
    TQxIni ini;
    try {
        // The parent folder does not exist, so the file cannot be created; the error's text must
        // name the file.
        ini.SaveToFile(folder / L"no such folder\\x.ini");
        FAIL() << "expected a file error";
    } catch (const EQxFileError& e) {
        EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
    }
}

namespace {

// data is value-initialised, so a failed query returns a zero time.
FILETIME LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Opens with only FILE_WRITE_ATTRIBUTES, which is enough to set times; the null creation and
// access times are left unchanged.
void SetLastWriteTime(const std::wstring& path, FILETIME time) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    SetFileTime(file.Get(), nullptr, nullptr, &time);
}

// Lists the folder's entries without "." and "..", so a test can see any leftover file that a
// failed save created.
std::vector<std::wstring> FolderContents(const qxtest::TempFolder& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder / L"*").c_str(), &data);
    // A folder that cannot be enumerated gives an empty list.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (std::wstring(data.cFileName) != L"." && std::wstring(data.cFileName) != L"..") names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// The disk fills up half-way through every write.
BOOL WINAPI WriteHalfThenFail(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
// The replacement has WriteFile's fixed signature and no context argument, so the test publishes
// the live patch here for the hook to reach the real function.
qxtest::ImportPatch* writePatch = nullptr;

// Writes half the bytes for real, then reports failure with zero written and ERROR_DISK_FULL, so
// whatever file is being written is left partly filled.
BOOL WINAPI WriteHalfThenFail(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    using WriteFileFunction = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    auto original = reinterpret_cast<WriteFileFunction>(writePatch->Original());
    DWORD half = 0;
    original(file, buffer, count / 2, &half, overlapped);
    // Reports zero even though half the bytes reached the file.
    if (written) *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// Saves a document of one key holding the value; whether the file was written.
bool SaveKey(const std::wstring& path, const std::wstring& value) {
    TQxIni ini;
    ini.Section(L"S")->Key(L"k")->AddValue(value);
    // False means the file was not written.
    return ini.SaveToFile(path);
}

}  // namespace

TEST(Files, AFileThatHoldsTheDocumentAlreadyIsNotWritten) {
    qxtest::TempFolder folder;
    std::wstring path = folder / L"same.ini";
    qxtest::WriteBytes(path, Utf16Le(L"[S]\r\nk = v"));
    // A fixed old time, so any real write would visibly move the last-write time.
    SYSTEMTIME newYear2000{2000, 1, 6, 1, 0, 0, 0, 0};
    FILETIME old{};
    SystemTimeToFileTime(&newYear2000, &old);
    SetLastWriteTime(path, old);
    // The document renders to the bytes already on disk, so the save returns false and does not
    // write.
    EXPECT_FALSE(SaveKey(path, L"v"));
    FILETIME after = LastWriteTime(path);
    EXPECT_EQ(CompareFileTime(&old, &after), 0) << "its time stays";
    // A different value does write, and the save returns true.
    EXPECT_TRUE(SaveKey(path, L"w"));
    EXPECT_EQ(qxtest::ReadBytes(path), Utf16Le(L"[S]\r\nk = w"));
}

TEST(Files, AWriteThatFailsHalfWayLeavesTheFileWhole) {
    qxtest::TempFolder folder;
    std::wstring path = folder / L"menus.ini";
    const std::string original = Utf16Le(L"[S]\r\nk = the user's only copy");
    qxtest::WriteBytes(path, original);
    {
        // The hook is in place only inside this block; leaving the block ends the patch.
        qxtest::ImportPatch patch("kernel32.dll", "WriteFile", reinterpret_cast<void*>(&WriteHalfThenFail));
        writePatch = &patch;
        // Stops the test before the save if patching failed, so an unhooked write never replaces
        // the original.
        ASSERT_TRUE(patch.Patched());
        try {
            SaveKey(path, L"a longer text that the disk has no room for");
            ADD_FAILURE() << "expected a file error";
        } catch (const EQxFileError& e) {
            EXPECT_NE(std::string(e.what()).find("menus.ini"), std::string::npos) << e.what();
        }
        // Cleared while the patch still exists, so the hook never sees a dangling pointer.
        writePatch = nullptr;
    }
    // Checked after the patch is gone: the original bytes are intact.
    EXPECT_EQ(qxtest::ReadBytes(path), original);
    // The folder must hold only menus.ini, so a failed save leaves neither a cut-short target nor
    // a temporary file.
    EXPECT_EQ(FolderContents(folder), std::vector<std::wstring>{L"menus.ini"}) << "nothing half-written is left";
}

TEST(Files, AHiddenFileIsReplacedAndStaysHiddenAReadOnlyOneIsNotWritten) {
    qxtest::TempFolder folder;
    std::wstring hidden = folder / L"hidden.ini";
    qxtest::WriteBytes(hidden, Utf16Le(L"[S]\r\nk = old"));
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // A hidden, system file is still replaced, and the check below shows it keeps both attributes.
    EXPECT_TRUE(SaveKey(hidden, L"new"));
    EXPECT_EQ(qxtest::ReadBytes(hidden), Utf16Le(L"[S]\r\nk = new"));
    // Masks just those two bits, since other attributes may be set on the replaced file.
    EXPECT_EQ(GetFileAttributesW(hidden.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});

    std::wstring readOnly = folder / L"read-only.ini";
    qxtest::WriteBytes(readOnly, Utf16Le(L"[S]\r\nk = old"));
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    // A read-only file raises EQxFileError instead of returning false, and its bytes stay
    // unchanged.
    EXPECT_THROW(SaveKey(readOnly, L"new"), EQxFileError);
    EXPECT_EQ(qxtest::ReadBytes(readOnly), Utf16Le(L"[S]\r\nk = old"));
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// ---------------------------------------------------------------------------------------
// Values and their readings

TEST(Keys, ValuesGrowsAndFirstValueStoresDefault) {
    TQxIni ini;
    TQxIniKey* key = ini.Section(L"S")->Key(L"k");
    EXPECT_EQ(key->ValueCount(), 0);
    // FirstValue stores its default only when the key has no value; the second call returns the
    // stored "dflt" and ignores "other".
    EXPECT_EQ(key->FirstValue(L"dflt")->Text, L"dflt");
    EXPECT_EQ(key->FirstValue(L"other")->Text, L"dflt");
    // Touching index 3 grows the key to four values, each with empty text.
    key->Values(3);
    EXPECT_EQ(key->ValueCount(), 4);
    EXPECT_EQ(key->Values(3)->Text, L"");
}

namespace {

// A child whose name cannot be given: its constructor fails while it joins the list.
struct UnnamedChild {
    // Adopt is called on a half-made object; if it throws, the constructor never completes.
    explicit UnnamedChild(TQxNamedOwnedList<UnnamedChild>& list) : list_(&list) { list.Adopt(this); }
    // Removes this child from its list when it is deleted.
    ~UnnamedChild() { list_->Orphan(this); }
    // Always throws, so any use of the name while joining makes the constructor fail.
    std::wstring Name() const { throw EQxError("no name"); }
    TQxNamedOwnedList<UnnamedChild>* list_;
};

}  // namespace

TEST(Owners, AChildThatFailsToJoinIsNotListed) {
    TQxNamedOwnedList<UnnamedChild> list;
    // When a constructor throws, the new-expression frees the memory and the destructor never
    // runs, so Orphan is never called; the list must not keep the pointer.
    EXPECT_THROW(new UnnamedChild(list), EQxError);
    EXPECT_EQ(list.Count(), 0) << "a listed child would be destroyed a second time with the list";
}

TEST(Owners, DestroyingAChildLeavesItsOwner) {
    TQxIni ini;
    TQxIniSection* a = ini.Section(L"A");
    ini.Section(L"B");
    // Deleting a section directly removes it from the document, so the count, the index and the
    // lookup by name all change.
    delete a;
    ASSERT_EQ(ini.SectionCount(), 1);
    EXPECT_EQ(ini.Sections(0)->Name(), L"B");
    EXPECT_EQ(ini.IndexOfSection(L"A"), -1);
    // Clear destroys the remaining section B.
    ini.Clear();
    EXPECT_EQ(ini.SectionCount(), 0);
}

struct ReadingCase {
    std::wstring text;
    bool boolean;
    int32_t integer;
    // AsInteger rewrites Text to "0" when it is not a valid 32-bit integer, so this field records
    // the text after that repair.
    std::wstring textAfterInteger;
};

class ValueReadings : public testing::TestWithParam<ReadingCase> {};

TEST_P(ValueReadings, BooleanAndIntegerWithRepair) {
    // A value with a null owner, read directly and attached to no key.
    TQxIniValue value(nullptr, GetParam().text);
    // Read before AsInteger, because AsInteger can rewrite Text.
    EXPECT_EQ(value.AsBoolean(), GetParam().boolean);
    EXPECT_EQ(value.AsInteger(), GetParam().integer);
    EXPECT_EQ(value.Text, GetParam().textAfterInteger);
}

// Only "yes", "Y", "1", "true" and "t" read as true; "on", "2" and the quoted "\"YES\"" do not.
// 2147483648 exceeds int32 and reads as 0 with the text repaired, while INT32_MIN is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValueReadings,
    testing::Values(ReadingCase{L"yes", true, 0, L"0"}, ReadingCase{L"Y", true, 0, L"0"},
                    ReadingCase{L"1", true, 1, L"1"}, ReadingCase{L"true", true, 0, L"0"},
                    ReadingCase{L"t", true, 0, L"0"}, ReadingCase{L"on", false, 0, L"0"},
                    ReadingCase{L"2", false, 2, L"2"}, ReadingCase{L"\"YES\"", false, 0, L"0"},
                    ReadingCase{L"1a", false, 0, L"0"}, ReadingCase{L"", false, 0, L"0"},
                    ReadingCase{L"-42", false, -42, L"-42"}, ReadingCase{L"2147483648", false, 0, L"0"},
                    ReadingCase{L"-2147483648", false, INT32_MIN, L"-2147483648"}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return "text" + std::to_string(info.index); });

TEST(ValueWritings, QuotedBooleanIntegerAndInt64) {
    TQxIniValue value(nullptr, L"");
    value.SetBoolean(true);
    EXPECT_EQ(value.Text, L"YES");
    value.SetBoolean(false);
    EXPECT_EQ(value.Text, L"NO");
    value.SetInteger(-7);
    EXPECT_EQ(value.Text, L"-7");
    value.SetInt64(-1);
    // -1 is written as "4294967295", and AsInt64 reads that text back as -1.
    EXPECT_EQ(value.Text, L"4294967295");
    EXPECT_EQ(value.AsInt64(), -1);
    value.Text = L"x";
    // Text that is not a number reads as 0, and the text is repaired to "0".
    EXPECT_EQ(value.AsInt64(), 0);
    EXPECT_EQ(value.Text, L"0");
}

TEST(ValueReadings, Unquoted) {
    // Unquoted removes a leading quote and a trailing quote independently, so all four forms give
    // "abc", and a lone quote gives "".
    for (const wchar_t* text : {L"\"abc\"", L"\"abc", L"abc\"", L"abc"}) EXPECT_EQ(TQxIniValue(nullptr, text).Unquoted(), L"abc");
    EXPECT_EQ(TQxIniValue(nullptr, L"\"").Unquoted(), L"");
    TQxIniValue quoted(nullptr, L"");
    quoted.SetQuoted(L"a\"b");
    // SetQuoted wraps the text without escaping an inner quote.
    EXPECT_EQ(quoted.Text, L"\"a\"b\"");
}
