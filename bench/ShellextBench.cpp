// The context-menu handler's menu build for an extension with 20 ready applications with
// icons, beside its floor: the same private-profile reads, LoadImageW calls and menu
// insertions made directly. Cold: a fresh object per menu, as Explorer makes one per
// context menu. Warm: a second build on the same object, its catalogue already cached.
#include "QxBench.h"
#include "QxShellextSandbox.h"

#include <string>
#include <vector>

namespace {

constexpr int kApplications = 20;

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

// What the handler cannot do with less: read the catalogue and the status files, load the
// icons and the submenu bitmap, and insert the items.
void Floor(const Catalogue& catalogue, HMODULE dll, bool readCatalogue) {
    wchar_t buffer[260];
    if (readCatalogue) {
        GetPrivateProfileStringW(L"extinfo", L".txt", L"", buffer, 259, catalogue.ini.c_str());
        for (int i = 1; i <= kApplications; ++i)
            for (const wchar_t* word : {L"app", L"appname", L"appcmd"})
                GetPrivateProfileStringW(L"appinfo", (word + std::to_wstring(i)).c_str(), L"", buffer, 259,
                                         catalogue.ini.c_str());
    }
    qx::TMenuHandle host(CreatePopupMenu());
    AppendMenuW(host.Get(), MF_STRING, 1, L"Open");
    AppendMenuW(host.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(host.Get(), MF_STRING, 2, L"Properties");
    qx::TMenuHandle submenu(CreatePopupMenu());
    for (int i = 0; i < kApplications; ++i) {
        GetPrivateProfileIntW(L"Status", L"Initialized", 0, catalogue.statusFiles[static_cast<size_t>(i)].c_str());
        qx::TIconHandle icon(static_cast<HICON>(LoadImageW(nullptr, catalogue.iconFiles[static_cast<size_t>(i)].c_str(),
                                                               IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
        AppendMenuW(submenu.Get(), MF_STRING, 1000 + static_cast<UINT>(i), L"\x5E94\x7528");
    }
    AppendMenuW(submenu.Get(), MF_SEPARATOR, 1000 + kApplications, nullptr);
    AppendMenuW(submenu.Get(), MF_STRING, 1001 + kApplications, L"\x9009\x62E9\x7A0B\x5E8F(&S)...");
    qx::TBitmapHandle picture(static_cast<HBITMAP>(LoadImageW(dll, MAKEINTRESOURCEW(203), IMAGE_BITMAP, 0, 0, 0)));
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_STRING;
    item.hSubMenu = submenu.Release();
    item.dwTypeData = const_cast<wchar_t*>(L"Dova\x4E07\x80FD\x6253\x5F00\x5668");
    InsertMenuItemW(host.Get(), 1, TRUE, &item);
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
        for (const auto& item : menu.submenuItems) pictures += item.uncheckedBitmap != nullptr;
        if (HRESULT_CODE(menu.result) != kApplications + 2 || pictures != kApplications) {
            std::printf("unexpected menu: %ld commands, %d pictures\n", static_cast<long>(HRESULT_CODE(menu.result)), pictures);
            return 1;
        }
    }

    qxbench::CompareWithFloor(
        "QueryContextMenu, fresh object, 20 applications with icons",
        [&] {
            auto handler = sandbox.NewHandler();
            sandbox.Build(handler.Get(), selection.Get());
        },
        "61 catalogue + 20 status reads, 21 LoadImageW, 24 menu insertions",
        [&] { Floor(catalogue, sandbox.Module(), true); }, 31);

    auto warm = sandbox.NewHandler();
    sandbox.Build(warm.Get(), selection.Get());
    qxbench::CompareWithFloor(
        "QueryContextMenu, same object again (catalogue cached)",
        [&] { sandbox.Build(warm.Get(), selection.Get()); },
        "20 status reads, 21 LoadImageW, 24 menu insertions",
        [&] { Floor(catalogue, sandbox.Module(), false); }, 31);
    return 0;
}
