// The command of Windows 11's first context menu, driven through COM as Explorer drives it
// (site, state for the selection, title, icon, flags, sub-commands, invoke), always against
// what the classic context-menu handler does for the same catalogue and selection; and the
// package manifest that registers it, read back.
#include <gtest/gtest.h>

#include "QxDataObjects.h"
#include "QxMessageBoxes.h"
#include "QxPictures.h"
#include "QxShellextSandbox.h"
#include "QxTempFiles.h"
#include "QxTestRegistry.h"
#include "QxText.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

using namespace qxtest;

namespace {

// The title the top-level command must report; the first test compares GetTitle's result with it
// after converting both to UTF-8.
const std::wstring kTitle = L"Dova万能打开器";
// The classic submenu's last entry carries an access key; the modern sub-command's title drops it,
// and the sub-command test swaps one for the other before comparing titles.
const std::wstring kChooseClassic = L"选择程序(&S)...";
const std::wstring kChooseModern = L"选择程序...";
// Setting PopMenu to 0 under this key, in the 32-bit view, hides the command; deleting the value
// shows it again.
const std::wstring kOptionsKey = L"software\\dova\\qx\\options";

// Deleter that frees a string with CoTaskMemFree, the allocator COM callers use for strings that
// GetTitle and GetIcon hand out.
struct TaskString {
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

// A string a command hands out, freed as its caller frees it; empty when the call failed.
template <typename Call>
std::wstring Text(Call call, HRESULT* result = nullptr) {
    // Starts null so the failure check below can tell whether a failing call still wrote a
    // pointer.
    wchar_t* text = nullptr;
    const HRESULT hr = call(&text);
    // Ownership is taken before any check, so the string is freed on every return path.
    std::unique_ptr<wchar_t, TaskString> owned(text);
    if (result) *result = hr;
    if (FAILED(hr)) {
        EXPECT_EQ(nullptr, text) << "a failed call hands out nothing";
        return L"";
    }
    // A success that hands out null reads as "(null)", not "", so an expected empty icon matches
    // only a call that failed.
    return text ? std::wstring(text) : L"(null)";
}

// One sub-command as Windows 11's menu shows it.
struct Entry {
    std::wstring title;
    // Empty exactly when GetIcon failed, because Text turns any failed call into "".
    std::wstring icon;  // empty when it has none
    EXPCMDFLAGS flags = 0;
    // Kept so a later invoke test can call Invoke on each entry.
    qx::TComPtr<IExplorerCommand> command;
};

class QxExplorerCommand : public ::testing::Test {
protected:
    // Every test selects a .txt file whose name has a space and non-ASCII letters, so quoting and
    // Unicode reach the opener's command line.
    QxExplorerCommand() {
        MakeFolders(files / L"My Documents");
        selected = MakeFile(files, L"My Documents\\季度 报告.txt");
    }

    // Applications 1..names.size() for ".txt"; the first has its own icon file, named by
    // its appcmd; the second has none at all; the others the default one.
    void Catalogue(const std::vector<std::wstring>& names) {
        // The list always leads with 0, then the new ids: two names give ".txt=0,1,2".
        std::wstring ids = L"0";
        std::wstring apps;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::wstring id = std::to_wstring(i + 1);
            const std::wstring key = sandbox.AppKey(id);
            // Only application 1 gets an appcmd ("tool"); every other application's appcmd is
            // empty.
            const std::wstring command = i == 0 ? L"tool" : L"";
            ids += L"," + id;
            apps += L"app" + id + L"=" + key + L"\r\nappname" + id + L"=" + names[i] + L"\r\nappcmd" + id + L"=" +
                    command + L"\r\n";
            // Application 2 is added without an icon file, which is why its sub-command later
            // reports no icon.
            if (i == 1)
                sandbox.AddApp(key, L"1");
            else
                sandbox.AddApp(key, L"1", i == 0 ? L"tool.ico" : L"appicon.ico", IconFileBytes(std::vector<unsigned>(256, 0xFF2040C0u)));
        }
        // One INI text: [extinfo] maps .txt to the id list, [appinfo] holds the appN, appnameN and
        // appcmdN lines, all CRLF-separated.
        sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=" + ids + L"\r\n[appinfo]\r\n" + apps);
    }

    // What Explorer asks before it shows the item: the site first, then the state.
    EXPCMDSTATE State(IExplorerCommand* command, IShellItemArray* items) {
        qx::TComPtr<IObjectWithSite> withSite;
        // SetSite(nullptr) comes before GetState, the order Explorer uses; if the query fails, a
        // failure is recorded and GetState still runs.
        EXPECT_EQ(S_OK, command->QueryInterface(IID_IObjectWithSite, withSite.PutVoid()));
        if (withSite) {
            EXPECT_EQ(S_OK, withSite->SetSite(nullptr));
        }
        // 0xFFFF matches neither ECS_ENABLED nor ECS_HIDDEN, so a GetState that leaves the value
        // unwritten fails every comparison.
        EXPCMDSTATE state = 0xFFFF;
        EXPECT_EQ(S_OK, command->GetState(items, FALSE, &state));
        return state;
    }

    std::vector<Entry> SubCommands(IExplorerCommand* command, IShellItemArray* items) {
        std::vector<Entry> entries;
        qx::TComPtr<IEnumExplorerCommand> walk;
        EXPECT_EQ(S_OK, command->EnumSubCommands(walk.Put()));
        // If enumeration fails, the caller gets an empty list and its size assertion reports it.
        if (!walk) return entries;
        for (;;) {
            Entry entry;
            ULONG fetched = 0;
            // Each pass uses a fresh Entry, so Put receives an empty pointer; the loop stops at
            // S_FALSE or at any count other than 1.
            if (walk->Next(1, entry.command.Put(), &fetched) != S_OK || fetched != 1) break;
            entry.title = Text([&](LPWSTR* text) { return entry.command->GetTitle(items, text); });
            entry.icon = Text([&](LPWSTR* text) { return entry.command->GetIcon(items, text); });
            EXPECT_EQ(S_OK, entry.command->GetFlags(&entry.flags));
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    // The opener's command line after `start`; "(nothing started)" when none started.
    std::wstring Started(const std::function<HRESULT()>& start) {
        // A start is detected by this counter rising, not by a record appearing; a rise with no
        // record gives "(started, but no record)".
        const int before = sandbox.StartsAttempted();
        // Boxes shown while start runs are caught and each becomes a test failure.
        MessageBoxCatcher boxes;
        EXPECT_EQ(S_OK, start());
        for (const CaughtMessageBox& box : boxes.Caught()) ADD_FAILURE() << "message box: " << Utf8(box.text);
        if (sandbox.StartsAttempted() == before) return L"(nothing started)";
        OpenerRecord record;
        if (!sandbox.TakeOpenerRecord(record)) return L"(started, but no record)";
        // The opener must run from the sandbox's folder; the paths are compared
        // case-insensitively.
        EXPECT_EQ(0, _wcsicmp(sandbox.Folder().c_str(), record.folder.c_str())) << "the opener's folder";
        return record.commandLine;
    }

    ShellextSandbox sandbox;
    TempFolder files;
    std::wstring selected;
};

}  // namespace

TEST_F(QxExplorerCommand, TitleIconFlagsAndNameOfTheCommand) {
    qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
    qx::TComPtr<IShellItemArray> items = ShellItems({selected});
    EXPECT_EQ(Utf8(kTitle), Utf8(Text([&](LPWSTR* text) { return command->GetTitle(items.Get(), text); })));
    EXPCMDFLAGS flags = 0xFFFF;
    EXPECT_EQ(S_OK, command->GetFlags(&flags));
    // Exactly ECF_HASSUBCOMMANDS and no other flag.
    EXPECT_EQ(static_cast<EXPCMDFLAGS>(ECF_HASSUBCOMMANDS), flags);
    GUID name = GUID_NULL;
    EXPECT_EQ(S_OK, command->GetCanonicalName(&name));
    EXPECT_TRUE(IsEqualGUID(CLSID_QxExplorerCommand, name));

    // The icon is a resource string naming the DLL's own icon, which the shell can load.
    const std::wstring icon = Text([&](LPWSTR* text) { return command->GetIcon(items.Get(), text); });
    // The last comma separates path from number, so a comma inside the DLL's path stays in the
    // path: "C:\a,b\x.dll,-5" gives "C:\a,b\x.dll" and "-5".
    const size_t comma = icon.rfind(L',');
    ASSERT_NE(std::wstring::npos, comma) << Utf8(icon);
    EXPECT_EQ(0, _wcsicmp(sandbox.DllPath().c_str(), icon.substr(0, comma).c_str())) << Utf8(icon);
    const int index = _wtoi(icon.c_str() + comma + 1);
    // A negative index makes ExtractIconExW load by resource id; a non-negative one would count
    // icons.
    ASSERT_LT(index, 0) << "a resource id, not an index";
    HICON small = nullptr;
    // ExtractIconExW returns how many icons it extracted; 1 means the small icon loaded.
    ASSERT_EQ(1u, ExtractIconExW(sandbox.DllPath().c_str(), index, nullptr, &small, 1));
    qx::TIconHandle owned(small);
    EXPECT_TRUE(owned);

    // The top command is invokable only through its sub-commands, GetState checks its out pointer,
    // and the object does not expose the classic IContextMenu.
    EXPECT_EQ(E_NOTIMPL, command->Invoke(items.Get(), nullptr)) << "the command only opens its submenu";
    EXPECT_EQ(E_POINTER, command->GetState(items.Get(), TRUE, nullptr));
    qx::TComPtr<IContextMenu> notClassic;
    EXPECT_EQ(E_NOINTERFACE, command->QueryInterface(IID_IContextMenu, notClassic.PutVoid()));
}

// Shown exactly where the classic handler adds its item, for every kind of selection.
TEST_F(QxExplorerCommand, StateFollowsTheClassicHandler) {
    Catalogue({L"记事本", L"写字板"});
    const std::wstring uncatalogued = MakeFile(files, L"My Documents\\data.xyz");
    const std::wstring folder = files / L"My Documents";
    // A folder whose name ends in ".txt" is shown, while a plain folder is hidden.
    const std::wstring dottedFolder = files / L"v1.txt";
    MakeFolders(dottedFolder);
    const std::wstring noExtension = MakeFile(files, L"README");
    struct Case {
        const char* name;
        std::vector<std::wstring> selection;
        EXPCMDSTATE state;
    };
    const Case cases[] = {
        {"catalogued file", {selected}, ECS_ENABLED},
        {"uncatalogued file", {uncatalogued}, ECS_ENABLED},
        {"folder", {folder}, ECS_HIDDEN},
        {"folder with a dot", {dottedFolder}, ECS_ENABLED},
        {"file without extension", {noExtension}, ECS_HIDDEN},
        {"last item decides", {selected, noExtension}, ECS_HIDDEN},
        {"empty selection", {}, ECS_HIDDEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
        // An empty selection is passed as a null array, not as an empty one.
        qx::TComPtr<IShellItemArray> items = c.selection.empty() ? nullptr : ShellItems(c.selection);
        EXPECT_EQ(c.state, State(command.Get(), items.Get()));
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        const HRESULT classic = sandbox.BuildFor(handler.Get(), c.selection).result;
        // HRESULT_CODE of QueryContextMenu's result is the number of ids the handler added, so a
        // count above 0 means the classic item appeared.
        EXPECT_EQ(c.state == ECS_ENABLED, HRESULT_CODE(classic) > 0) << "the classic handler decides alike";
    }

    // The companion's switch hides it as it hides the classic item.
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kOptionsKey, L"PopMenu", 0, KEY_WOW64_32KEY);
    qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
    EXPECT_EQ(static_cast<EXPCMDSTATE>(ECS_HIDDEN), State(command.Get(), ShellItems({selected}).Get()));
    // The same command object answers again after the value goes, so GetState reads the switch on
    // every call.
    DeleteRegistryValue(HKEY_LOCAL_MACHINE, kOptionsKey, L"PopMenu", KEY_WOW64_32KEY);
    EXPECT_EQ(static_cast<EXPCMDSTATE>(ECS_ENABLED), State(command.Get(), ShellItems({selected}).Get()));
}

TEST_F(QxExplorerCommand, SubCommandsAreTheClassicSubmenusEntriesInItsOrder) {
    // The second name holds "&", which the modern menu must show as it is.
    Catalogue({L"记事本", L"写字板 & 画图", L"代码编辑器"});
    const std::wstring uncatalogued = MakeFile(files, L"My Documents\\data.xyz");
    // An uncatalogued file still gets a full submenu, checked against the classic handler in the
    // same way.
    for (const std::wstring& path : {selected, uncatalogued}) {
        SCOPED_TRACE(Utf8(path));
        qx::TComPtr<IShellItemArray> items = ShellItems({path});
        qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
        ASSERT_EQ(static_cast<EXPCMDSTATE>(ECS_ENABLED), State(command.Get(), items.Get()));
        const std::vector<Entry> entries = SubCommands(command.Get(), items.Get());

        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        const BuiltMenu classic = sandbox.BuildFor(handler.Get(), {path});
        // Separators count too, so both menus must have the same number of entries in the same
        // order.
        ASSERT_EQ(classic.submenuItems.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            const qx::MenuItemView& item = classic.submenuItems[i];
            // A separator must come through as ECF_ISSEPARATOR and every other entry as exactly
            // ECF_DEFAULT.
            EXPECT_EQ(item.separator ? static_cast<EXPCMDFLAGS>(ECF_ISSEPARATOR) : static_cast<EXPCMDFLAGS>(ECF_DEFAULT),
                      entries[i].flags);
            if (!item.separator) {
                EXPECT_EQ(Utf8(item.text == kChooseClassic ? kChooseModern : item.text), Utf8(entries[i].title))
                    << "the modern menu shows \"&\" as it is, so the choice has no access key";
            }
        }
    }

    // The icons: each application's catalogued icon file, as a path; none where it has none.
    qx::TComPtr<IShellItemArray> items = ShellItems({selected});
    qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
    State(command.Get(), items.Get());
    const std::vector<Entry> entries = SubCommands(command.Get(), items.Get());
    // Three applications give five entries, with the choice last.
    ASSERT_EQ(5u, entries.size());
    // An icon is the application's icon file as a full path inside its folder, not a resource
    // string.
    EXPECT_EQ(Utf8(sandbox.AppFolder(sandbox.AppKey(L"1")) + L"\\tool.ico"), Utf8(entries[0].icon));
    EXPECT_EQ("", Utf8(entries[1].icon)) << "its icon file is missing";
    // Application 3 has no icon of its own and gets the default appicon.ico.
    EXPECT_EQ(Utf8(sandbox.AppFolder(sandbox.AppKey(L"3")) + L"\\appicon.ico"), Utf8(entries[2].icon));
    EXPECT_EQ("", Utf8(entries[3].icon));
    EXPECT_EQ(Utf8(kChooseModern), Utf8(entries[4].title));
    EXPECT_EQ("", Utf8(entries[4].icon));
}

TEST_F(QxExplorerCommand, TheSubCommandEnumeratorFollowsTheEnumeratorRules) {
    Catalogue({L"记事本"});
    qx::TComPtr<IShellItemArray> items = ShellItems({selected});
    qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
    State(command.Get(), items.Get());
    qx::TComPtr<IEnumExplorerCommand> walk;
    ASSERT_EQ(S_OK, command->EnumSubCommands(walk.Put()));
    IExplorerCommand* got[4] = {};
    // COM enumerator rules: asking for more than one item with a null count pointer is refused.
    EXPECT_EQ(E_INVALIDARG, walk->Next(2, got, nullptr)) << "several at once only with a count";
    ULONG fetched = 9;
    // One application gives three entries, so asking for four returns S_FALSE with three fetched;
    // each fetched pointer must be released.
    EXPECT_EQ(S_FALSE, walk->Next(4, got, &fetched));
    EXPECT_EQ(3u, fetched);
    for (ULONG i = 0; i < fetched; ++i) got[i]->Release();
    EXPECT_EQ(S_OK, walk->Reset());
    // After Reset, Skip(2) leaves the third entry next; Clone copies that position, so the copy's
    // next item is the choice.
    EXPECT_EQ(S_OK, walk->Skip(2));
    qx::TComPtr<IEnumExplorerCommand> copy;
    ASSERT_EQ(S_OK, walk->Clone(copy.Put()));
    qx::TComPtr<IExplorerCommand> last;
    ASSERT_EQ(S_OK, copy->Next(1, last.Put(), nullptr));
    EXPECT_EQ(Utf8(kChooseModern), Utf8(Text([&](LPWSTR* text) { return last->GetTitle(items.Get(), text); })));
    // From position 2, skipping five runs past the end and returns S_FALSE.
    EXPECT_EQ(S_FALSE, walk->Skip(5));

    // Every object holds the server: the DLL may go only when the last one is released.
    command.Reset();
    walk.Reset();
    // The copy and the entry taken from it still hold the server after the command and the first
    // enumerator are gone.
    EXPECT_EQ(S_FALSE, sandbox.CanUnloadNow());
    copy.Reset();
    last.Reset();
    EXPECT_EQ(S_OK, sandbox.CanUnloadNow());
}

// Each entry starts the opener with the very command line the classic menu's entry at the
// same offset gives, for the last item of the selection.
TEST_F(QxExplorerCommand, InvokeStartsTheOpenerAsTheClassicMenuDoes) {
    Catalogue({L"记事本", L"写字板"});
    const std::wstring other = MakeFile(files, L"My Documents\\other.txt");
    // The selection is taken out of order so that only the last item, the fixture's file, is
    // opened.
    const std::vector<std::wstring> selection = {other, selected};
    qx::TComPtr<IShellItemArray> items = ShellItems(selection);
    qx::TComPtr<IExplorerCommand> command = sandbox.NewCommand();
    ASSERT_EQ(static_cast<EXPCMDSTATE>(ECS_ENABLED), State(command.Get(), items.Get()));
    const std::vector<Entry> entries = SubCommands(command.Get(), items.Get());
    ASSERT_EQ(4u, entries.size());
    for (UINT offset = 0; offset < entries.size(); ++offset) {
        SCOPED_TRACE(offset);
        const std::wstring modern = Started([&] { return entries[offset].command->Invoke(items.Get(), nullptr); });
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        // A fresh handler is built for each offset with the same selection before its command at
        // that offset is invoked.
        sandbox.BuildFor(handler.Get(), selection);
        const std::wstring classic = Started([&] { return sandbox.Invoke(handler.Get(), offset); });
        EXPECT_EQ(Utf8(classic), Utf8(modern));
        // Every entry's command line holds the last item, quoted, followed by "shellmenu".
        EXPECT_NE(std::wstring::npos, modern.find(L"\"" + selected + L"\" shellmenu")) << "the last item";
    }
    // Entry 3, the choice, passes "/select".
    const std::wstring choose = Started([&] { return entries[3].command->Invoke(items.Get(), nullptr); });
    EXPECT_NE(std::wstring::npos, choose.find(L"\"/select\"")) << Utf8(choose);
    // Invoking without a selection must still return S_OK, yet start nothing.
    EXPECT_EQ(L"(nothing started)", Started([&] { return entries[0].command->Invoke(nullptr, nullptr); }))
        << "no selection, nothing to open";
}

// The manifest the package carries: its verbs name the class this DLL serves, and the class
// is registered from the shipped 64-bit DLL.
TEST_F(QxExplorerCommand, ThePackageManifestRegistersTheClassTheDllServes) {
    // The manifest is read as raw bytes and searched as text; no XML parser is involved.
    std::ifstream file(QX_PACKAGE_MANIFEST_FILE, std::ios::binary);
    ASSERT_TRUE(file) << QX_PACKAGE_MANIFEST_FILE;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto attribute = [](const std::string& element, const std::string& name) {
        const size_t at = element.find(" " + name + "=\"");
        if (at == std::string::npos) return std::string();
        // Skips the space, the name, "=" and the quote: for ` Type="*"` found at at, start is
        // at+7, the '*'. A missing attribute gives "".
        const size_t start = at + name.size() + 3;
        return element.substr(start, element.find('"', start) - start);
    };
    auto elements = [&](const std::string& tag) {
        std::vector<std::string> found;
        // Each element runs from "<tag " up to, not including, the next '>'; the search resumes
        // one character later.
        for (size_t at = text.find("<" + tag + " "); at != std::string::npos; at = text.find("<" + tag + " ", at + 1))
            found.push_back(text.substr(at, text.find('>', at) - at));
        return found;
    };
    const std::vector<std::string> types = elements("desktop5:ItemType");
    // Two item types, "*" then "Directory", each with one verb naming the same class.
    ASSERT_EQ(2u, types.size());
    EXPECT_EQ("*", attribute(types[0], "Type"));
    EXPECT_EQ("Directory", attribute(types[1], "Type"));
    const std::vector<std::string> verbs = elements("desktop5:Verb");
    const std::vector<std::string> classes = elements("com:Class");
    ASSERT_EQ(2u, verbs.size());
    ASSERT_EQ(1u, classes.size());
    EXPECT_EQ("qxmenu64.dll", attribute(classes[0], "Path"));
#ifdef _WIN64
    // In 64-bit builds the path must also be the very file name this build produces.
    EXPECT_EQ(Utf8(kShellextFile), attribute(classes[0], "Path")) << "the DLL this build ships";
#endif
    EXPECT_NE(std::string::npos, text.find("<uap10:AllowExternalContent>true</uap10:AllowExternalContent>"));

    // The Id has no braces; they are added so that CLSIDFromString can parse it.
    const std::string classId = attribute(classes[0], "Id");
    for (const std::string& verb : verbs) EXPECT_EQ(classId, attribute(verb, "Clsid"));
    CLSID served = GUID_NULL;
    ASSERT_EQ(NOERROR, CLSIDFromString(qx::FromUtf8("{" + classId + "}").c_str(), &served)) << classId;
    qx::TComPtr<IClassFactory> factory;
    // The DLL must serve that id, and the command it creates must report the same id as its
    // canonical name.
    ASSERT_EQ(S_OK, sandbox.GetClassObject(served, IID_IClassFactory, factory.PutVoid()));
    qx::TComPtr<IExplorerCommand> command;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IExplorerCommand, command.PutVoid()));
    GUID name = GUID_NULL;
    EXPECT_EQ(S_OK, command->GetCanonicalName(&name));
    EXPECT_TRUE(IsEqualGUID(served, name));
}
