// Prints what the shell answers for the icons of the files named on the command line, by
// every way the docklet could ask: the system image list index (with and without reading the
// file), the icon's location, the icon handle itself, the file's own icons, and the shell
// folder's icon extractor. Each picture is given as a checksum of its pixels drawn at 16x16,
// so that two answers can be compared for being the same picture.
//   QxShellIconProbe.exe [--link <shortcut.lnk> <target>] <path>...
// The program carries an icon of its own, so that a copy of it is a program with its own icon.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The image list interface (commoncontrols.h, which MinGW lacks).
const IID kImageListId = {0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}

// A checksum of the icon's pixels drawn at 16x16 on black; "none" without an icon.
std::string Checksum(HICON icon) {
    if (!icon) return "none";
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    GdiFlush();
    uint32_t hash = 2166136261u;
    const auto* bytes = static_cast<const unsigned char*>(bits);
    for (int i = 0; bytes && i < 16 * 16 * 4; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    char text[16];
    snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return text;
}

void ProbeFileInfo(const std::wstring& path, DWORD attributes, UINT extra, const char* label) {
    SHFILEINFOW info{};
    DWORD_PTR ok = SHGetFileInfoW(path.c_str(), attributes, &info, sizeof info, SHGFI_SYSICONINDEX | extra);
    printf("  %-22s index   ok=%d iIcon=%d\n", label, ok ? 1 : 0, info.iIcon);
    SHFILEINFOW location{};
    ok = SHGetFileInfoW(path.c_str(), attributes, &location, sizeof location, SHGFI_ICONLOCATION | extra);
    printf("  %-22s location ok=%d \"%s\",%d\n", label, ok ? 1 : 0, Utf8(location.szDisplayName).c_str(), location.iIcon);
    SHFILEINFOW icon{};
    ok = SHGetFileInfoW(path.c_str(), attributes, &icon, sizeof icon, SHGFI_ICON | extra);
    printf("  %-22s icon    ok=%d iIcon=%d pixels=%s\n", label, ok ? 1 : 0, icon.iIcon, Checksum(icon.hIcon).c_str());
    if (icon.hIcon) DestroyIcon(icon.hIcon);
}

void ProbeImageList(int index) {
    // The list is an image list object: its pointer serves as a list handle.
    IUnknown* list = nullptr;
    if (FAILED(SHGetImageList(SHIL_SMALL, kImageListId, reinterpret_cast<void**>(&list))) || !list) {
        printf("  image list            none\n");
        return;
    }
    HIMAGELIST handle = reinterpret_cast<HIMAGELIST>(list);
    HICON icon = ImageList_GetIcon(handle, index, ILD_TRANSPARENT);
    printf("  image list            count=%d [%d] pixels=%s\n", ImageList_GetImageCount(handle), index,
           Checksum(icon).c_str());
    if (icon) DestroyIcon(icon);
    list->Release();
}

void ProbeExtractor(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) {
        printf("  IExtractIconW         no item\n");
        return;
    }
    IShellFolder* parent = nullptr;
    PCUITEMID_CHILD child = nullptr;
    IExtractIconW* extractor = nullptr;
    if (SUCCEEDED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child)) &&
        SUCCEEDED(parent->GetUIObjectOf(nullptr, 1, &child, IID_IExtractIconW, nullptr,
                                        reinterpret_cast<void**>(&extractor)))) {
        wchar_t location[MAX_PATH] = {};
        int index = 0;
        UINT flags = 0;
        HRESULT hr = extractor->GetIconLocation(GIL_FORSHELL, location, MAX_PATH, &index, &flags);
        HICON large = nullptr, small = nullptr;
        HRESULT extracted = extractor->Extract(location, static_cast<UINT>(index), &large, &small, MAKELONG(32, 16));
        printf("  IExtractIconW         hr=%08lx \"%s\",%d flags=%#x extract=%08lx pixels=%s\n",
               static_cast<unsigned long>(hr), Utf8(location).c_str(), index, flags,
               static_cast<unsigned long>(extracted), Checksum(small).c_str());
        if (large) DestroyIcon(large);
        if (small) DestroyIcon(small);
        extractor->Release();
    } else {
        printf("  IExtractIconW         none\n");
    }
    if (parent) parent->Release();
    CoTaskMemFree(item);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    printf("%d-bit\n", static_cast<int>(sizeof(void*) * 8));
    for (int i = 1; i < argc; ++i) {
        std::wstring path = argv[i];
        if (path == L"--link" && i + 2 < argc) {
            IShellLinkW* link = nullptr;
            IPersistFile* file = nullptr;
            HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                          reinterpret_cast<void**>(&link));
            if (SUCCEEDED(hr)) hr = link->SetPath(argv[i + 2]);
            if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
            if (SUCCEEDED(hr)) hr = file->Save(argv[i + 1], TRUE);
            printf("shortcut %s: %08lx\n", Utf8(argv[i + 1]).c_str(), static_cast<unsigned long>(hr));
            if (file) file->Release();
            if (link) link->Release();
            i += 2;
            continue;
        }
        printf("%s\n", Utf8(path).c_str());
        const bool folder = (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
        ProbeFileInfo(path, 0, 0, "read");
        ProbeFileInfo(path, 0, SHGFI_SMALLICON, "read small");
        ProbeFileInfo(path, 0, SHGFI_OPENICON, "read open");
        ProbeFileInfo(path, folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES,
                      "by attributes");
        SHFILEINFOW index{};
        SHGetFileInfoW(path.c_str(), 0, &index, sizeof index, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        ProbeImageList(index.iIcon);
        HICON large = nullptr, small = nullptr;
        UINT count = ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0);
        UINT got = ExtractIconExW(path.c_str(), 0, &large, &small, 1);
        printf("  ExtractIconExW        count=%u got=%u pixels=%s\n", count, got, Checksum(small).c_str());
        if (large) DestroyIcon(large);
        if (small) DestroyIcon(small);
        ProbeExtractor(path);
    }
    CoUninitialize();
    return 0;
}
