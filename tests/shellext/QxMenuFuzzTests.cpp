// Random and mutated catalogues and selections: the handler must neither crash nor hang
// its host, and what it reports must agree with the menu it built.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "QxDataObjects.h"
#include "QxFuzzSeed.h"
#include "QxPictures.h"
#include "QxShellextSandbox.h"
#include "QxTestRegistry.h"

#include <random>

using namespace qxtest;

namespace {


// Every test builds menus from generated or damaged input and checks each build and invoke against
// its reported result.
class QxMenuFuzz : public ::testing::Test {
protected:
    // The opener is never really started: every start attempt is refused and counted.
    QxMenuFuzz() : sandbox(ShellextSandbox::Options{true, false}) {}

    // Length is uniform in 0..maxLength, and each character is drawn from the alphabet on its own.
    std::wstring RandomText(size_t maxLength, const std::wstring& alphabet) {
        std::wstring text(Pick(maxLength + 1), L' ');
        for (wchar_t& c : text) c = alphabet[Pick(alphabet.size())];
        return text;
    }

    // Uniform in 0..count-1; a count of 0 returns 0, because count - 1 would wrap to the largest
    // size_t and draw from a huge range.
    size_t Pick(size_t count) { return count ? std::uniform_int_distribution<size_t>(0, count - 1)(random) : 0; }

    // Up to five sections of up to eleven lines each; section names mix the real ones, another
    // case, an unknown name and an empty one.
    std::wstring RandomCatalogue() {
        // Digits, separators, signs and stray characters, so "extinfo" values carry the token
        // forms the catalogue tests cover.
        const std::wstring numbers = L"0123456789,, ,  -+x\t;.";
        const std::wstring anything = L"abcXYZ09 .,;=[]\\/:*?\"<>|&%'\t万能打开器選択\u00E9";
        const std::wstring sections[] = {L"extinfo", L"appinfo", L"EXTINFO", L"other", L""};
        // Extensions with a wrong case, none or a lone dot, a double dot and no dot at all, next
        // to the real one.
        const std::wstring extensions[] = {L".txt", L".TXT", L".t", L"txt", L".", L".a.b", L""};
        std::wstring text;
        for (size_t s = Pick(6); s > 0; --s) {
            text += L"[" + sections[Pick(5)] + L"]\r\n";
            for (size_t k = Pick(12); k > 0; --k) {
                switch (Pick(5)) {
                case 0:
                    // One value in two may reach 600 characters, past the 258 the catalogue tests
                    // show being read.
                    text += extensions[Pick(7)] + L"=" + RandomText(Pick(2) ? 40 : 600, numbers);
                    break;
                case 1:
                    // Ids run from -2 to 9; two times in three the key is AppKey of 0..3, matching
                    // the applications the test makes, else random text.
                    text += L"app" + std::to_wstring(static_cast<int>(Pick(12)) - 2) + L"=" +
                            (Pick(3) ? sandbox.AppKey(std::to_wstring(Pick(4))) : RandomText(300, anything));
                    break;
                case 2:
                    text += L"appname" + std::to_wstring(static_cast<int>(Pick(12)) - 2) + L"=" + RandomText(300, anything);
                    break;
                case 3:
                    text += L"appcmd" + std::to_wstring(static_cast<int>(Pick(12)) - 2) + L"=" + RandomText(300, anything);
                    break;
                default:
                    text += RandomText(80, anything);
                }
                // One line end in four is a bare LF, the rest CRLF.
                text += Pick(4) ? L"\r\n" : L"\n";
            }
        }
        return text;
    }

    // One to eight edits, each an inserted byte, a run of up to 16 erased bytes or an overwritten
    // byte; a position equal to the size allows an append, and erase and overwrite skip it.
    std::string Mutate(std::string bytes) {
        for (size_t edits = 1 + Pick(8); edits > 0; --edits) {
            const size_t at = Pick(bytes.size() + 1);
            switch (Pick(3)) {
            case 0:
                bytes.insert(at, 1, static_cast<char>(Pick(256)));
                break;
            case 1:
                if (at < bytes.size()) bytes.erase(at, 1 + Pick(16));
                break;
            default:
                if (at < bytes.size()) bytes[at] = static_cast<char>(Pick(256));
            }
        }
        return bytes;
    }

    // Invokes `offset` as a caller that wants no interface: refused unless `accepted`; an
    // accepted command that tried to start the opener (the sandbox refuses) says so.
    void ExpectInvoke(IContextMenu* handler, UINT offset, bool accepted) {
        // The sandbox counts start attempts; a change in the count across the call means the
        // command tried to start the opener.
        const int startsBefore = sandbox.StartsAttempted();
        const HRESULT invoked = sandbox.Invoke(handler, offset, nullptr, CMIC_MASK_FLAG_NO_UI);
        const bool started = sandbox.StartsAttempted() != startsBefore;
        EXPECT_TRUE(accepted || !started) << offset;
        // Expected result: refused offsets give E_INVALIDARG, an accepted command that tried a
        // start gives the sandbox's access-denied error, and one that did not gives S_OK.
        EXPECT_EQ(!accepted ? E_INVALIDARG : started ? HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) : S_OK, invoked) << offset;
    }

    // Builds, checks that the result agrees with the menu, then invokes a random offset.
    // `valid`: the offsets the handler accepts, kept per handler: a build that adds nothing
    // leaves them as they were, an accepted command leaves those of a menu without
    // applications (the choice and the offset after it).
    void BuildAndInvoke(IContextMenu* handler, IDataObject* data, UINT& valid) {
        BuiltMenu menu = sandbox.Build(handler, data);
        ASSERT_TRUE(SUCCEEDED(menu.result));
        // The result's code is the number of ids the build used; 0 means nothing was added.
        const UINT used = HRESULT_CODE(menu.result);
        if (used == 0) {
            EXPECT_EQ(3u, menu.hostItems.size());
        } else {
            EXPECT_EQ(used, menu.submenuItems.size());
            // Two ids never happen: a submenu is either the choice alone or applications, a
            // separator and the choice.
            EXPECT_TRUE(used == 1 || used >= 3) << used;
        }
        if (used > 0) valid = used >= 3 ? used : 2;
        // Up to three offsets past the valid ones are tried too; with valid 5 the offset is drawn
        // from 0..7, and 5..7 must be refused.
        const UINT offset = static_cast<UINT>(Pick(valid + 3));
        ExpectInvoke(handler, offset, offset < valid);
        if (offset < valid) valid = 2;
    }

    ShellextSandbox sandbox;
    TempFolder files;
    // The seed goes into every round's trace, so a failing run can be repeated with it.
    const unsigned seed = qxtest::FuzzSeed(4);
    std::mt19937 random{seed};
};

}  // namespace

TEST_F(QxMenuFuzz, RandomAndMutatedCatalogues) {
    // Applications 0, 1 and 2 are ready with a 16 x 16 icon, so random keys often match a listed,
    // pictured application.
    for (const std::wstring& key : {sandbox.AppKey(L"0"), sandbox.AppKey(L"1"), sandbox.AppKey(L"2")})
        sandbox.AddApp(key, L"1", L"appicon.ico", BitmapFileBytes(16, 16, 0x336699));
    // Application 3 exists but is not ready, so catalogues naming it must leave it out.
    sandbox.AddApp(sandbox.AppKey(L"3"), L"0");
    // Selections cover a matching extension, its upper-case form, unlisted ones, a trailing dot
    // and no extension.
    const std::wstring selections[] = {L"a.txt", L"B.TXT", L"c.t", L"d.a.b", L"e.", L"f"};
    // One handler lives through all rounds, so its caches meet catalogues that change under it;
    // its valid offsets live in reusedValid.
    qx::TComPtr<IContextMenu> reused = sandbox.NewHandler();
    UINT reusedValid = 2;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        // The catalogue is UTF-16LE, with the second argument true three times in four.
        std::string catalogue = Utf16Le(RandomCatalogue(), Pick(4) != 0);
        if (Pick(3) == 0) catalogue = Mutate(catalogue);
        // One round in eight replaces everything with UTF-8 text, a different encoding of the same
        // kind of catalogue.
        if (Pick(8) == 0) catalogue = Utf8(RandomCatalogue());
        // Bytes are written directly, so mutated and re-encoded catalogues reach the handler as
        // they are.
        WriteBytes(sandbox.Folder() + L"\\qxfile.ini", catalogue);
        // One round in four raises the update signal, which makes a live object read the catalogue
        // again.
        if (Pick(4) == 0) WriteRegistryDword(HKEY_CURRENT_USER, L"SOFTWARE\\dova\\record", L"qxfileupdate", 1);

        qx::TComPtr<IDataObject> data;
        *data.Put() = MakeDropDataObject(DropFilesBlock({files / selections[Pick(6)]}));
        qx::TComPtr<IContextMenu> fresh = sandbox.NewHandler();
        UINT freshValid = 2;
        BuildAndInvoke(fresh.Get(), data.Get(), freshValid);
        BuildAndInvoke(reused.Get(), data.Get(), reusedValid);
        // An ASSERT inside BuildAndInvoke leaves only that helper, so the loop checks for a fatal
        // failure itself.
        if (HasFatalFailure()) break;
    }
}

TEST_F(QxMenuFuzz, OddDropLists) {
    sandbox.AddApp(sandbox.AppKey(L"1"), L"1");
    sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=0,1\r\n[appinfo]\r\napp1=" + sandbox.AppKey(L"1") + L"\r\nappname1=Editor\r\n");
    // The name list starts right after the header, and fWide marks it as UTF-16.
    DROPFILES header = {};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    const std::string head(reinterpret_cast<const char*>(&header), sizeof header);
    DROPFILES ansiHeader = header;
    ansiHeader.fWide = FALSE;
    // Its list offset lies far past the end of any block built here.
    DROPFILES farHeader = header;
    farHeader.pFiles = 0x7FFFFFF0;
    // Cut to 2600 characters, this name would end in ".txt"; whole, it ends in ".txtzzzz".
    const size_t fill = 2599 - (files / L"").size() - 4;

    struct Case {
        const char* title;
        std::string block;
        HRESULT result;
    } cases[] = {
        {"no names", DropFilesBlock({}), MAKE_HRESULT(0, 0, 0)},
        {"one empty name", DropFilesBlock({L""}), MAKE_HRESULT(0, 0, 0)},
        {"a huge name, used whole", DropFilesBlock({files / (std::wstring(5000, L'x') + L".txt")}), MAKE_HRESULT(0, 0, 3)},
        {"a huge name that a cut would end in \".txt\"", DropFilesBlock({files / (std::wstring(fill, L'x') + L".txtzzzz")}),
         MAKE_HRESULT(0, 0, 1)},
        {"a name beyond the longest path", DropFilesBlock({files / (std::wstring(33000, L'x') + L".txt")}),
         MAKE_HRESULT(0, 0, 0)},
        {"a name without an extension", DropFilesBlock({L"C:\\README"}), MAKE_HRESULT(0, 0, 0)},
        {"a name ending in a dot", DropFilesBlock({L"C:\\name."}), MAKE_HRESULT(0, 0, 1)},
        {"many names", DropFilesBlock(std::vector<std::wstring>(3000, files / L"a.txt")), MAKE_HRESULT(0, 0, 3)},
        {"an ANSI list", std::string(reinterpret_cast<const char*>(&ansiHeader), sizeof ansiHeader) + "C:\\x\\a.txt" +
                             std::string(2, '\0'),
         MAKE_HRESULT(0, 0, 3)},
        {"a list offset past the block", std::string(reinterpret_cast<const char*>(&farHeader), sizeof farHeader) +
                                             Utf16Le(std::wstring(L"C:\\a.txt\0\0", 10), false),
         MAKE_HRESULT(0, 0, 0)},
        {"an unterminated list", head + Utf16Le(L"C:\\a.txt", false), MAKE_HRESULT(0, 0, 0)},
        {"a block shorter than its header", head.substr(0, 8), MAKE_HRESULT(0, 0, 0)},
        {"an empty block", std::string(), MAKE_HRESULT(0, 0, 0)},
    };
    // Each block gets a fresh handler, so the expected result depends on that block alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        qx::TComPtr<IDataObject> data;
        *data.Put() = MakeDropDataObject(c.block);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = sandbox.Build(handler.Get(), data.Get());
        EXPECT_EQ(c.result, menu.result);
        // Offset 0 is accepted after every build, even one that added nothing.
        ExpectInvoke(handler.Get(), 0, true);
    }

    // Three names, the last of them ".txt", as the starting point of each mutation.
    const std::string valid = DropFilesBlock({files / L"a.txt", files / L"b.doc", L"C:\\x.txt"});
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE("mutated drop list " + std::to_string(round));
        qx::TComPtr<IDataObject> data;
        *data.Put() = MakeDropDataObject(Mutate(valid));
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        // A handler never built starts with offsets 0 and 1 accepted.
        UINT valid = 2;
        BuildAndInvoke(handler.Get(), data.Get(), valid);
        if (HasFatalFailure()) break;
    }
}
