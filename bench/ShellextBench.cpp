// QueryContextMenu alone, for an extension with 20 ready applications with icons, beside its
// floor: the work a menu build cannot do without, done directly with the same calls (the
// switch and update-signal reads, the selection, the all-users folder, the catalogue and
// status reads, each icon file's "BM" check, load and drawing on white, the submenu
// bitmap, the insertions). The object, its selection and the host's menu are made outside
// the timed region. Fresh: a new object per menu, as Explorer makes one per context menu;
// its goal is 1.2 x the floor. Again: the same object builds a new menu, its catalogue and
// pictures already made; its goal is half the fresh figure.
#include "QxBench.h"
#include "QxDataObjects.h"
#include "QxPictures.h"
#include "QxShellextSandbox.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kApplications = 20;
constexpr UINT kFirstId = 1000;

std::string SampleIcon(unsigned colour) {
    std::vector<unsigned> pixels(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[static_cast<size_t>(y * 16 + x)] = (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? colour : 0;
    return qxtest::IconFileBytes(pixels);
}

struct Catalogue {
    std::wstring ini;
    std::vector<std::wstring> statusFiles;
    std::vector<std::wstring> iconFiles;
};

Catalogue LayOut(qxtest::ShellextSandbox& sandbox) {
    Catalogue catalogue;
    catalogue.ini = sandbox.Folder() + L"\\qxfile.ini";
    std::wstring ids = L"0";
    std::wstring apps;
    for (int i = 1; i <= kApplications; ++i) {
        const std::wstring id = std::to_wstring(i);
        const std::wstring key = sandbox.AppKey(L"bench" + id);
        ids += L"," + id;
        apps += L"app" + id + L"=" + key + L"\r\nappname" + id + L"=\x5E94\x7528 " + id + L"\r\nappcmd" + id + L"=\r\n";
        sandbox.AddApp(key, L"1", L"appicon.ico", SampleIcon(0xFF000000u | (0x1F3F7Fu * static_cast<unsigned>(i))));
        catalogue.statusFiles.push_back(sandbox.AppFolder(key) + L"\\status.ini");
        catalogue.iconFiles.push_back(sandbox.AppFolder(key) + L"\\appicon.ico");
    }
    sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=" + ids + L"\r\n[appinfo]\r\n" + apps);
    return catalogue;
}

qx::TMenuHandle HostMenu() {
    qx::TMenuHandle host(CreatePopupMenu());
    AppendMenuW(host.Get(), MF_STRING, 1, L"Open");
    AppendMenuW(host.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(host.Get(), MF_STRING, 2, L"Properties");
    return host;
}

// What a menu build made, freed outside the timed region.
struct FloorResult {
    qx::TMenuHandle host;
    std::vector<qx::TBitmapHandle> bitmaps;
};

void ReadRegistrySwitches() {
    qx::TRegKey options;
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\dova\\qx\\options", 0, KEY_READ | KEY_WOW64_32KEY, options.Put()) ==
        ERROR_SUCCESS)
        RegQueryValueExW(options.Get(), L"PopMenu", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    qx::TRegKey record;
    size = sizeof value;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\dova\\record", 0, KEY_READ | KEY_WRITE, record.Put()) == ERROR_SUCCESS)
        RegQueryValueExW(record.Get(), L"qxfileupdate", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
}

std::wstring SelectedPath(IDataObject* selection) {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(selection->GetData(&format, &medium))) return {};
    wchar_t path[2600] = L"";
    if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
        DragQueryFileW(drop, DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) - 1, path, 2600);
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return path;
}

bool StartsWithBm(const std::wstring& path) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    char mark[2] = {};
    DWORD read = 0;
    ReadFile(file.Get(), mark, 2, &read, nullptr);
    return read == 2 && mark[0] == 'B' && mark[1] == 'M';
}

// The icon drawn with its own alpha into a 32-bit top-down section, as a menu item's bitmap.
qx::TBitmapHandle IconPicture(const std::wstring& path) {
    qx::TIconHandle icon(static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    qx::TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    qx::TMemoryDc memory(CreateCompatibleDC(nullptr));
    qx::TSelectedObject selected(memory.Get(), bitmap.Get());
    DrawIconEx(memory.Get(), 0, 0, icon.Get(), 16, 16, 0, nullptr, DI_NORMAL);
    return bitmap;
}

void SetItemPicture(HMENU menu, UINT position, HBITMAP picture) {
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = picture;
    SetMenuItemInfoW(menu, position, TRUE, &item);
}

// The menu build a fresh object cannot do with less, made directly.
void Floor(const Catalogue& catalogue, HMODULE dll, IDataObject* selection, FloorResult& result) {
    ReadRegistrySwitches();
    const std::wstring selected = SelectedPath(selection);
    const wchar_t* extension = PathFindExtensionW(selected.c_str());
    wchar_t common[MAX_PATH];
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);

    wchar_t buffer[260];
    GetPrivateProfileStringW(L"extinfo", extension, L"", buffer, 259, catalogue.ini.c_str());
    for (int i = 1; i <= kApplications; ++i)
        for (const wchar_t* word : {L"app", L"appname", L"appcmd"})
            GetPrivateProfileStringW(L"appinfo", (word + std::to_wstring(i)).c_str(), L"", buffer, 259,
                                     catalogue.ini.c_str());

    qx::TMenuHandle submenu(CreatePopupMenu());
    for (UINT i = 0; i < kApplications; ++i) {
        GetPrivateProfileIntW(L"Status", L"Initialized", 0, catalogue.statusFiles[i].c_str());
        AppendMenuW(submenu.Get(), MF_STRING, kFirstId + i, L"\x5E94\x7528");
        StartsWithBm(catalogue.iconFiles[i]);
        result.bitmaps.push_back(IconPicture(catalogue.iconFiles[i]));
        SetItemPicture(submenu.Get(), i, result.bitmaps.back().Get());
    }
    AppendMenuW(submenu.Get(), MF_SEPARATOR, kFirstId + kApplications, nullptr);
    AppendMenuW(submenu.Get(), MF_STRING, kFirstId + kApplications + 1, L"\x9009\x62E9\x7A0B\x5E8F(&S)...");
    result.bitmaps.emplace_back(static_cast<HBITMAP>(LoadImageW(dll, MAKEINTRESOURCEW(203), IMAGE_BITMAP, 0, 0, 0)));
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_STRING;
    item.hSubMenu = submenu.Release();
    item.dwTypeData = const_cast<wchar_t*>(L"Dova\x4E07\x80FD\x6253\x5F00\x5668");
    InsertMenuItemW(result.host.Get(), 1, TRUE, &item);
    SetItemPicture(result.host.Get(), 1, result.bitmaps.back().Get());
}

qx::TComPtr<IContextMenu> InitializedHandler(const qxtest::ShellextSandbox& sandbox, IDataObject* selection) {
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    qx::TComPtr<IShellExtInit> init;
    handler->QueryInterface(IID_IShellExtInit, init.PutVoid());
    init->Initialize(nullptr, selection, nullptr);
    return handler;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void ReportGoal(const char* name, double ratio, double goal) {
    std::printf("%-60s %12.2f x  (goal at most %.1f x: %s)\n", name, ratio, goal, ratio <= goal ? "met" : "missed");
    std::fflush(stdout);
}

}  // namespace

int main() {
    qxtest::ShellextSandbox sandbox(qxtest::ShellextSandbox::Options{false, false});
    qxtest::TempFolder files;
    const Catalogue catalogue = LayOut(sandbox);
    qx::TComPtr<IDataObject> selection;
    *selection.Put() = qxtest::MakeDropDataObject(qxtest::DropFilesBlock({files / L"report.txt"}));

    // Check once that the build is the one measured: 20 entries, each with its picture.
    {
        auto handler = sandbox.NewHandler();
        qxtest::BuiltMenu menu = sandbox.Build(handler.Get(), selection.Get());
        int pictures = 0;
        for (HBITMAP picture : menu.submenuPictures) pictures += picture != nullptr;
        if (HRESULT_CODE(menu.result) != kApplications + 2 || pictures != kApplications) {
            std::printf("unexpected menu: %ld commands, %d pictures\n", static_cast<long>(HRESULT_CODE(menu.result)), pictures);
            return 1;
        }
    }
    // The three cases take turns, one call each, so that a change in the machine's load
    // between them does not tilt their ratios; each figure is the median of its calls.
    constexpr int kRuns = 31;
    qx::TComPtr<IContextMenu> same = InitializedHandler(sandbox, selection.Get());
    qx::TMenuHandle sameHost = HostMenu();
    same->QueryContextMenu(sameHost.Get(), 1, kFirstId, kFirstId + 0x7FFF, CMF_NORMAL);
    std::vector<double> freshTimes, floorTimes, againTimes;
    for (int run = 0; run < kRuns; ++run) {
        {
            qx::TMenuHandle host = HostMenu();
            qx::TComPtr<IContextMenu> handler = InitializedHandler(sandbox, selection.Get());
            const double start = qxbench::NowMicroseconds();
            handler->QueryContextMenu(host.Get(), 1, kFirstId, kFirstId + 0x7FFF, CMF_NORMAL);
            freshTimes.push_back(qxbench::NowMicroseconds() - start);
        }
        {
            FloorResult result;
            result.host = HostMenu();
            const double start = qxbench::NowMicroseconds();
            Floor(catalogue, sandbox.Module(), selection.Get(), result);
            floorTimes.push_back(qxbench::NowMicroseconds() - start);
        }
        {
            sameHost = HostMenu();
            const double start = qxbench::NowMicroseconds();
            same->QueryContextMenu(sameHost.Get(), 1, kFirstId, kFirstId + 0x7FFF, CMF_NORMAL);
            againTimes.push_back(qxbench::NowMicroseconds() - start);
        }
    }
    sameHost.Reset();
    same.Reset();
    const double fresh = Median(freshTimes), floor = Median(floorTimes), again = Median(againTimes);

    qxbench::Report("QueryContextMenu, fresh object, 20 applications with icons", fresh);
    qxbench::Report("the same work made directly (floor)", floor);
    qxbench::Report("QueryContextMenu, the same object again", again);
    ReportGoal("ratio fresh / floor", fresh / floor, 1.2);
    ReportGoal("ratio again / fresh", again / fresh, 0.5);
    return 0;
}
