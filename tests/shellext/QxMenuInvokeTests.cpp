// InvokeCommand: what the companion opener is started with, seen through the stand-in
// qxfile.exe's own record of its command line and working folder.
#include <gtest/gtest.h>

#include "QxDataObjects.h"
#include "QxMessageBoxes.h"
#include "QxShellextSandbox.h"
#include "QxSystemErrorText.h"
#include "QxTempFiles.h"

#include <shellapi.h>

using namespace qxtest;

namespace {

const std::wstring kNoApplication = L"F6FA6218-B2E8-4706-BFB7-7793366AA074";
const std::wstring kNothing = L"(nothing started)";

class QxMenuInvoke : public ::testing::Test {
protected:
    explicit QxMenuInvoke(ShellextSandbox::Options options = {}) : sandbox(options) {
        // The selected file lies in a folder with spaces, away from the opener's folder.
        MakeFolders(files / L"My Documents");
        selected = files / L"My Documents\\季度 报告.txt";
    }

    // A catalogue with `count` ready applications for ".txt", keys "<sandbox>-app<i>".
    void Catalogue(int count) {
        std::wstring ids = L"0";
        std::wstring apps;
        for (int i = 0; i < count; ++i) {
            const std::wstring id = std::to_wstring(i + 1);
            const std::wstring key = sandbox.AppKey(L"app" + id);
            ids += L"," + id;
            apps += L"app" + id + L"=" + key + L"\r\nappname" + id + L"=App " + id + L"\r\n";
            sandbox.AddApp(key, L"1");
        }
        sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=" + ids + L"\r\n[appinfo]\r\n" + apps);
    }

    // What the opener was asked for by the command at `offset`, or kNothing.
    std::wstring RequestFor(IContextMenu* handler, UINT offset, HRESULT& result) {
        const int startsBefore = sandbox.StartsAttempted();
        MessageBoxCatcher boxes;  // a start that failed would say so in a box, which must not stall the test
        result = sandbox.Invoke(handler, offset);
        for (const CaughtMessageBox& box : boxes.Caught()) ADD_FAILURE() << "message box: " << Utf8(box.text);
        if (sandbox.StartsAttempted() == startsBefore) return kNothing;
        OpenerRecord record;
        if (!sandbox.TakeOpenerRecord(record)) return L"(started, but no record)";
        CheckCommandLine(record);
        return record.arguments.size() > 1 ? record.arguments[1] : L"(too few arguments)";
    }

    // Everything of the command line but the request.
    void CheckCommandLine(const OpenerRecord& record) {
        const std::wstring opener = sandbox.Folder() + L"\\qxfile.exe";
        ASSERT_EQ(4u, record.arguments.size());
        EXPECT_EQ(opener, record.arguments[0]);
        EXPECT_EQ(selected, record.arguments[2]) << "a path with spaces arrives as one argument";
        EXPECT_EQ(L"shellmenu", record.arguments[3]);
        EXPECT_EQ(L"\"" + opener + L"\" \"" + record.arguments[1] + L"\" \"" + selected + L"\" shellmenu",
                  record.commandLine);
        EXPECT_EQ(0, _wcsicmp(sandbox.Folder().c_str(), record.folder.c_str()))
            << "the opener's folder, not the selected file's";
        EXPECT_EQ(SW_SHOWNORMAL, record.show) << "a start-up record of its own, shown normally";
    }

    ShellextSandbox sandbox;
    TempFolder files;
    std::wstring selected;
};

struct OffsetCase {
    UINT offset;
    HRESULT result;
    std::wstring request;  // "app<i>" stands for the sandbox's key of application i
};

}  // namespace

TEST_F(QxMenuInvoke, OffsetsWithThreeApplications) {
    Catalogue(3);
    const OffsetCase cases[] = {
        {0, S_OK, L"app1"},
        {1, S_OK, L"app2"},
        {2, S_OK, L"app3"},
        {3, S_OK, kNoApplication},  // the separator
        {4, S_OK, L"/select"},
        {5, E_INVALIDARG, kNothing},
        {0xFFFF, E_INVALIDARG, kNothing},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.offset);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 5), sandbox.BuildFor(handler.Get(), {selected}).result);
        HRESULT result = E_FAIL;
        std::wstring request = RequestFor(handler.Get(), c.offset, result);
        EXPECT_EQ(c.result, result);
        const std::wstring expected = c.request.rfind(L"app", 0) == 0 ? sandbox.AppKey(c.request) : c.request;
        EXPECT_EQ(Utf8(expected), Utf8(request));
    }
}

TEST_F(QxMenuInvoke, OffsetsWithoutApplications) {
    const OffsetCase cases[] = {
        {0, S_OK, L"/select"},
        {1, S_OK, kNothing},
        {2, E_INVALIDARG, kNothing},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.offset);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1), sandbox.BuildFor(handler.Get(), {selected}).result);
        HRESULT result = E_FAIL;
        EXPECT_EQ(c.request, RequestFor(handler.Get(), c.offset, result));
        EXPECT_EQ(c.result, result);
    }
}

TEST_F(QxMenuInvoke, AnInvokedMenuHasNoEntriesLeft) {
    Catalogue(3);
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    sandbox.BuildFor(handler.Get(), {selected});
    HRESULT result = E_FAIL;
    EXPECT_EQ(sandbox.AppKey(L"app2"), RequestFor(handler.Get(), 1, result));
    // The entries are gone: the offsets are those of a menu without applications.
    EXPECT_EQ(kNothing, RequestFor(handler.Get(), 4, result));
    EXPECT_EQ(E_INVALIDARG, result);
    EXPECT_EQ(L"/select", RequestFor(handler.Get(), 0, result));
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(kNothing, RequestFor(handler.Get(), 1, result)) << "the selected path stays, but offset 1 starts nothing";
}

// Explorer queries the same object for its default verb, and hosts may grant too narrow a
// range: such queries add nothing and leave the menu the user is choosing from intact.
TEST_F(QxMenuInvoke, QueriesThatAddNothingKeepTheCommandsOfTheMenuShown) {
    Catalogue(3);
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 5), sandbox.BuildFor(handler.Get(), {selected}).result);
    qx::TComPtr<IDataObject> data;
    *data.Put() = MakeDropDataObject(DropFilesBlock({selected}));
    ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0), sandbox.Build(handler.Get(), data.Get(), CMF_DEFAULTONLY).result);
    ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0), sandbox.Build(handler.Get(), data.Get(), CMF_NORMAL, 1000, 1001).result);
    HRESULT result = E_FAIL;
    EXPECT_EQ(sandbox.AppKey(L"app2"), RequestFor(handler.Get(), 1, result));
    EXPECT_EQ(S_OK, result);
}

TEST_F(QxMenuInvoke, VerbStringsAndMissingInformationAreRefused) {
    Catalogue(1);
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    sandbox.BuildFor(handler.Get(), {selected});
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.lpVerb = "open";
    EXPECT_EQ(E_INVALIDARG, handler->InvokeCommand(&info));
    info.lpVerb = "qxmenu";
    EXPECT_EQ(E_INVALIDARG, handler->InvokeCommand(&info));
    EXPECT_EQ(E_INVALIDARG, handler->InvokeCommand(nullptr));
    EXPECT_EQ(0, sandbox.StartsAttempted());
    HRESULT result = E_FAIL;
    EXPECT_EQ(sandbox.AppKey(L"app1"), RequestFor(handler.Get(), 0, result)) << "the entries are still there";
}

TEST_F(QxMenuInvoke, NothingStartsWithoutASelectedPath) {
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    HRESULT result = E_FAIL;
    EXPECT_EQ(kNothing, RequestFor(handler.Get(), 0, result)) << "no menu was built";
    EXPECT_EQ(S_OK, result);
    qx::TComPtr<IDataObject> none;
    *none.Put() = MakeEmptyDataObject();
    ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0), sandbox.Build(handler.Get(), none.Get()).result);
    EXPECT_EQ(kNothing, RequestFor(handler.Get(), 0, result));
    EXPECT_EQ(S_OK, result);
}

// Whatever the selected path holds, the opener's runtime gets it back whole as its third
// argument: backslashes before the closing quote and quotes inside are escaped. A path
// ending in a backslash reaches a menu built before (Explorer asks the object again for a
// folder's background).
TEST_F(QxMenuInvoke, TheSelectedPathArrivesWholeAsOneArgument) {
    Catalogue(1);
    const std::wstring paths[] = {
        files / L"My Documents\\",
        files / L"My Documents\\two\\\\",
        files / L"My Documents\\a \"quoted\" name.txt",
        files / L"My Documents\\a\\\"b.txt",
        files / L"My Documents\\" + std::wstring(3000, L'x') + L".txt",
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(Utf8(path.size() > 300 ? path.substr(0, 300) + L"..." : path));
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 3), sandbox.BuildFor(handler.Get(), {selected}).result);
        sandbox.BuildFor(handler.Get(), {path});
        ASSERT_EQ(S_OK, sandbox.Invoke(handler.Get(), 0));
        OpenerRecord record;
        ASSERT_TRUE(sandbox.TakeOpenerRecord(record));
        ASSERT_EQ(4u, record.arguments.size()) << Utf8(record.commandLine);
        EXPECT_EQ(sandbox.AppKey(L"app1"), record.arguments[1]);
        EXPECT_EQ(Utf8(path), Utf8(record.arguments[2]));
        EXPECT_EQ(L"shellmenu", record.arguments[3]);
    }
}

namespace {

// The sandbox's folder without the stand-in opener: a test puts there what it needs.
class QxMenuOpenerFailure : public QxMenuInvoke {
protected:
    QxMenuOpenerFailure() : QxMenuInvoke(ShellextSandbox::Options{false, true}) {}
};

}  // namespace

// The entries still show; choosing one when the opener is missing, or is there and does not
// start, says why, unless the caller wants no interface, and fails either way.
TEST_F(QxMenuOpenerFailure, ChoosingAnEntryReportsWhyNothingStarted) {
    Catalogue(2);
    const std::wstring opener = sandbox.Folder() + L"\\qxfile.exe";
    qx::TWindowHandle owner(CreateWindowExW(0, L"STATIC", L"Explorer", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                            nullptr, nullptr));
    ASSERT_TRUE(owner);
    struct Case {
        const char* title;
        const char* openerBytes;  // none: no opener
        DWORD mask;
        HRESULT result;
        std::wstring reason;  // what the box says besides the path
    } cases[] = {
        {"missing", nullptr, 0, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), L""},
        {"missing, CMIC_MASK_FLAG_NO_UI", nullptr, CMIC_MASK_FLAG_NO_UI, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), L""},
        {"not a program", "not a program", 0, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT),
         qx::SystemErrorText(ERROR_BAD_EXE_FORMAT)},
        {"not a program, CMIC_MASK_FLAG_NO_UI", "not a program", CMIC_MASK_FLAG_NO_UI,
         HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DeleteFileW(opener.c_str());
        if (c.openerBytes) WriteBytes(opener, c.openerBytes);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 4), sandbox.BuildFor(handler.Get(), {selected}).result);
        const int startsBefore = sandbox.StartsAttempted();
        MessageBoxCatcher boxes;
        EXPECT_EQ(c.result, sandbox.Invoke(handler.Get(), 0, owner.Get(), c.mask));
        EXPECT_EQ(c.openerBytes ? 1 : 0, sandbox.StartsAttempted() - startsBefore);
        if (c.mask & CMIC_MASK_FLAG_NO_UI) {
            EXPECT_TRUE(boxes.Caught().empty());
            continue;
        }
        ASSERT_EQ(1u, boxes.Caught().size());
        const CaughtMessageBox& box = boxes.Caught().front();
        EXPECT_EQ(owner.Get(), box.owner);
        EXPECT_TRUE(box.errorIcon);
        EXPECT_NE(std::wstring::npos, box.text.find(opener)) << Utf8(box.text);
        EXPECT_NE(std::wstring::npos, box.text.find(c.reason)) << Utf8(box.text);
    }
}
