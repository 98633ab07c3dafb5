// The companion's catalogue as the submenu shows it: which applications are listed for an
// extension, in which order.
#include <gtest/gtest.h>

#include "QxShellextSandbox.h"

#include <shellapi.h>

using namespace qxtest;

namespace {

// Text of the last submenu item, the choice of a program; every expected list below ends with it,
// after a separator only when applications precede it.
const std::wstring kChoose = L"选择程序(&S)...";

// One application as LayOut writes it; each field decides whether one of its catalogue lines or
// its status file exists, so a case can leave out exactly one piece.
struct App {
    // Used as the number after "app", "appname" and "appcmd", and handed to AppKey to make the
    // application's key.
    std::wstring id;
    std::wstring name;        // no "appname" key when empty
    // Handed to AddApp as the ready status; "1" and "-1" are listed in the cases, while "0" and an
    // empty value are hidden.
    std::wstring initialized;  // no status.ini when empty
    // When false, the "app" line is left out while "appname" and "appcmd" are still written.
    bool hasKey = true;        // the "app" key
};

struct CatalogueCase {
    const char* title;
    std::wstring extinfo;  // the lines of section "extinfo"
    std::vector<App> apps;
    // Name of the selected file inside the temporary folder; only its extension picks the
    // catalogue entry.
    std::wstring file;
    std::vector<std::wstring> expected;  // the submenu's texts, "-" for the separator
};

// Builds padding; the 258-character case uses it to push the last digit of a value past the read
// limit.
std::wstring Repeat(wchar_t c, size_t count) { return std::wstring(count, c); }

// Worked trace of the 258-character case: the value is "1," (2) + 253 spaces + "5,67" (4) = 259
// characters; the first 258 end in "5,6", so ids 5 and 6 are listed and 67 is not. In the
// mixed-runs case, empty fields between separators are no tokens, so 3 is the first number and is
// skipped.
const CatalogueCase kCases[] = {
    {"three ready applications, then the separator and the choice",
     L".txt=1,10,11,12",
     {{L"10", L"记事本", L"1"}, {L"11", L"写字板", L"1"}, {L"12", L"画图", L"1"}},
     L"notes.txt",
     {L"记事本", L"写字板", L"画图", L"-", kChoose}},
    {"an extension the catalogue does not list", L".doc=1,10", {{L"10", L"Writer", L"1"}}, L"notes.txt", {kChoose}},
    {"an upper-case extension finds the lower-case entry", L".txt=1,10", {{L"10", L"Editor", L"1"}}, L"README.TXT",
     {L"Editor", L"-", kChoose}},
    {"the first number is never an application", L".txt=10", {{L"10", L"Editor", L"1"}}, L"a.txt", {kChoose}},
    {"mixed runs of commas and spaces", L".txt=,3 ,, 9,  12",
     {{L"3", L"Three", L"1"}, {L"9", L"Nine", L"1"}, {L"12", L"Twelve", L"1"}}, L"a.txt",
     {L"Nine", L"Twelve", L"-", kChoose}},
    {"an application without a name is dropped", L".txt=1,5,6,7",
     {{L"5", L"Five", L"1"}, {L"6", L"", L"1"}, {L"7", L"Seven", L"1"}}, L"a.txt",
     {L"Five", L"Seven", L"-", kChoose}},
    {"an application without a key is dropped", L".txt=1,5,8",
     {{L"5", L"Five", L"1"}, {L"8", L"Eight", L"1", false}}, L"a.txt", {L"Five", L"-", kChoose}},
    {"applications that are not ready are hidden", L".txt=1,5,6,7,8",
     {{L"5", L"Five", L"1"}, {L"6", L"Six", L"0"}, {L"7", L"Seven", L""}, {L"8", L"Eight", L"-1"}}, L"a.txt",
     {L"Five", L"Eight", L"-", kChoose}},
    {"a token without digits is id 0", L".txt=1,x9,5", {{L"0", L"Zero", L"1"}, {L"5", L"Five", L"1"}}, L"a.txt",
     {L"Zero", L"Five", L"-", kChoose}},
    {"signed ids and digits followed by other characters", L".txt=1,-3,+5,7x",
     {{L"-3", L"Minus three", L"1"}, {L"5", L"Five", L"1"}, {L"7", L"Seven", L"1"}}, L"a.txt",
     {L"Minus three", L"Five", L"Seven", L"-", kChoose}},
    {"a number beyond the 32-bit range reads as the limit", L".txt=1,99999999999",
     {{L"2147483647", L"Largest", L"1"}}, L"a.txt", {L"Largest", L"-", kChoose}},
    {"an application listed twice shows twice", L".txt=1,5,5", {{L"5", L"Five", L"1"}}, L"a.txt",
     {L"Five", L"Five", L"-", kChoose}},
    {"only 258 characters of a value are read", L".txt=1," + Repeat(L' ', 253) + L"5,67",
     {{L"5", L"Five", L"1"}, {L"6", L"Six", L"1"}, {L"67", L"Sixty-seven", L"1"}}, L"a.txt",
     {L"Five", L"Six", L"-", kChoose}},
    {"the extension is taken after the last dot", L".gz=1,5\r\n.tar.gz=1,6",
     {{L"5", L"Five", L"1"}, {L"6", L"Six", L"1"}}, L"backup.tar.gz", {L"Five", L"-", kChoose}},
};

// Lets gtest print a failing parameter as its title instead of a dump of the struct's bytes.
void PrintTo(const CatalogueCase& c, std::ostream* out) { *out << c.title; }

// Each parameter gets its own fixture, so every case starts with a fresh sandbox and an empty
// temporary folder.
class QxMenuCatalogue : public ::testing::TestWithParam<CatalogueCase> {
protected:
    // The case's "extinfo" text goes in verbatim, so malformed values reach the handler unchanged;
    // the "appinfo" lines are built from the applications.
    void LayOut(const CatalogueCase& c) {
        std::wstring catalogue = L"[extinfo]\r\n" + c.extinfo + L"\r\n[appinfo]\r\n";
        for (const App& app : c.apps) {
            // The key is made even when hasKey is false, because AddApp still needs it for the
            // status file.
            const std::wstring key = sandbox.AppKey(app.id);
            if (app.hasKey) catalogue += L"app" + app.id + L"=" + key + L"\r\n";
            if (!app.name.empty()) catalogue += L"appname" + app.id + L"=" + app.name + L"\r\n";
            // Every application gets an empty appcmd, so no case depends on an icon name chosen by
            // appcmd.
            catalogue += L"appcmd" + app.id + L"=\r\n";
            if (!app.initialized.empty()) sandbox.AddApp(key, app.initialized);
        }
        // The catalogue is written once, after all lines are gathered, so the handler never sees a
        // partial file.
        sandbox.WriteCatalogue(catalogue);
    }

    ShellextSandbox sandbox;
    TempFolder files;
};

}  // namespace

TEST_P(QxMenuCatalogue, SubmenuListsTheReadyApplicationsInCatalogueOrder) {
    const CatalogueCase& c = GetParam();
    LayOut(c);
    // A new handler per case, so no list cached by an earlier build can decide the result.
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / c.file});
    EXPECT_EQ(c.expected, menu.SubmenuTexts());
    // Number of applications in the expected list: with applications it holds them plus the
    // separator and the choice, so a size of 5 gives 3; a size of 1 (the choice alone) gives 0.
    const UINT apps = static_cast<UINT>(c.expected.size() > 1 ? c.expected.size() - 2 : 0);
    // The result's code counts the ids used: applications + 2 when any are listed (3 → 5), else 1
    // for the choice alone.
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, apps > 0 ? apps + 2 : 1), menu.result);
}

// Test names are built from the case titles, so a failure names the case in words.
INSTANTIATE_TEST_SUITE_P(Cases, QxMenuCatalogue, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CatalogueCase>& info) {
                             std::string name;
                             // gtest accepts only letters, digits and '_' in a parameter name, so
                             // every other character becomes '_'; "id 0" becomes "id_0". Two
                             // titles that map to the same name would be a duplicate-name error.
                             for (const char* c = info.param.title; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A DLL deep in the folder tree uses its whole path: the opener (and catalogue) beside it,
// never those of a folder above it that a cut path would name. (The profile functions read
// no file whose path is that long, so the menu holds only the choice of a program.)
TEST(QxMenuBesideADeepDll, StartsTheOpenerBesideItWhateverItsPathsLength) {
    // Six folder levels of 100 characters each below a name holding a space and an apostrophe make
    // the DLL's path exceed 600 characters.
    std::wstring nested = L"qx ext's";
    for (int level = 0; level < 6; ++level) nested += L"\\" + std::wstring(100, static_cast<wchar_t>(L'a' + level));
    ShellextSandbox sandbox(ShellextSandbox::Options{true, false, nested});
    // Guards the premise: without a path this long the test would prove nothing about long paths.
    ASSERT_GT(sandbox.DllPath().size(), 600u);
    // Walks up from the DLL's folder one component at a time while the path is longer than 300;
    // the DLL's own folder is skipped, so only ancestors get a decoy opener and a decoy catalogue.
    for (std::wstring folder = sandbox.Folder(); folder.size() > 300; folder.erase(folder.find_last_of(L'\\'))) {
        if (folder == sandbox.Folder()) continue;
        WriteBytes(folder + L"\\qxfile.exe", "decoy");
        // Each decoy catalogue lists a "Decoy" application for ".txt", so a build that read any
        // ancestor's catalogue would show it.
        WriteBytes(folder + L"\\qxfile.ini", Utf16Le(L"[extinfo]\r\n.txt=0,1\r\n[appinfo]\r\napp1=" +
                                                       sandbox.AppKey(L"decoy") + L"\r\nappname1=Decoy\r\n", true));
    }
    // The decoy application is ready, so only the catalogue's location can keep it out of the
    // menu.
    sandbox.AddApp(sandbox.AppKey(L"decoy"), L"1");

    TempFolder files;
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});
    EXPECT_EQ(std::vector<std::wstring>{kChoose}, menu.SubmenuTexts());
    // Offset 0 is the choice, the only item; no UI is asked for.
    sandbox.Invoke(handler.Get(), 0, nullptr, CMIC_MASK_FLAG_NO_UI);
    const std::wstring opener = L"\"" + sandbox.Folder() + L"\\qxfile.exe\" \"/select\" ";
    // rfind(opener, 0) is 0 only when the command line starts with the opener's quoted path in the
    // DLL's own folder followed by "/select".
    EXPECT_EQ(0u, sandbox.LastStartCommandLine().rfind(opener, 0)) << Utf8(sandbox.LastStartCommandLine());
}
