// The pictures beside the context menu's items, as the menu holds them: each item's own
// bitmap, a 32-bit top-down DIB section of premultiplied ARGB at the small-icon size for the
// DPI of the menu's monitor, an icon with its own transparency and a bitmap opaque; no
// check-mark bitmaps. The DPI comes in through the extension's look-ups of the system's
// DPI functions, which these tests answer.
#include <gtest/gtest.h>

#include "QxImportPatch.h"
#include "QxPictures.h"
#include "QxShellextSandbox.h"

#include <cstdlib>
#include <cstring>

using namespace qxtest;

namespace {

// Application name every test here uses; the sandbox turns it into the application's key, so each
// OneApplication call replaces the same application rather than adding a second one.
const std::wstring kPictured = L"pictured";

// Size x size: the left half opaque red, the top right quarter transparent (its colour
// bytes `hidden`), the bottom right quarter blue at half cover.
std::vector<unsigned> QuarterIcon(int size, unsigned hidden = 0, unsigned half = 0x800000FFu) {
    // Row-major, one ARGB word per pixel at index y * size + x.
    std::vector<unsigned> pixels(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<size_t>(y * size + x)] = x < size / 2 ? 0xFFFF0000u : y < size / 2 ? hidden : half;
    return pixels;
}

// Where the three parts lie, away from their edges, in a picture of that size.
struct Samples {
    // Pixel values read back at the three sampling points, in the same order as the parts of
    // QuarterIcon.
    unsigned opaque, transparent, half;
};
Samples Sample(const ArgbPixels& pixels) {
    // Only the width is read, so the picture is taken as square; MenuPicture checks that before
    // any sample is taken.
    const int n = pixels.width;
    // Each point lies a quarter of the side inside its part, so smoothing along the borders of a
    // scaled picture cannot reach it. With n = 16 the points are (4, 8) in the red half, (12, 4)
    // in the transparent quarter and (12, 12) in the half-covered one. With n = 24 they are (6,
    // 12), (18, 6) and (18, 18).
    return {pixels.At(n / 4, n / 2), pixels.At(3 * n / 4, n / 4), pixels.At(3 * n / 4, 3 * n / 4)};
}

// Compares the four bytes one at a time, so the tolerance bounds each channel, not the packed
// number. For example, 0x80000080 against 0x7F00007F passes at tolerance 3, though the words
// differ by far more. Tolerance 0 means the two values are equal.
bool Near(unsigned expected, unsigned actual, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((expected >> shift) & 0xFF) - static_cast<int>((actual >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// Every pixel valid premultiplied ARGB: no colour above its cover.
::testing::AssertionResult Premultiplied(const ArgbPixels& pixels) {
    // Walks every pixel and stops at the first bad one, naming its index and value.
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        const unsigned p = pixels.argb[i], a = p >> 24;
        // Each colour byte must not exceed alpha. With alpha 0 this allows only 0x00000000, so
        // colour left under a transparent pixel fails.
        if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a)
            return ::testing::AssertionFailure() << "pixel " << i << " is " << std::hex << p;
    }
    return ::testing::AssertionSuccess();
}

// A picture in the menu's format: a 32-bit top-down DIB section, size x size.
::testing::AssertionResult MenuPicture(HBITMAP bitmap, int size, ArgbPixels& pixels) {
    // The checks run in this order and the first failure gives the message; `pixels` is written
    // only when all of them pass.
    if (!bitmap) return ::testing::AssertionFailure() << "no picture";
    DibPicture picture = ReadDibSection(bitmap);
    // A bitmap made any other way than as a DIB section fails here, whatever its pixels.
    if (!picture.dibSection) return ::testing::AssertionFailure() << "not a DIB section";
    if (picture.bitsPerPixel != 32) return ::testing::AssertionFailure() << picture.bitsPerPixel << " bits per pixel";
    if (!picture.topDown) return ::testing::AssertionFailure() << "bottom-up";
    if (picture.pixels.width != size || picture.pixels.height != size)
        return ::testing::AssertionFailure() << picture.pixels.width << " x " << picture.pixels.height << ", not " << size;
    pixels = picture.pixels;
    return ::testing::AssertionSuccess();
}

// True when every alpha byte is 0xFF; an empty pixel list counts as opaque.
bool AllOpaque(const ArgbPixels& pixels) {
    for (unsigned p : pixels.argb)
        if ((p >> 24) != 0xFF) return false;
    return true;
}

// ---- The DPI the extension is told ----

struct DpiAnswers {
    // When false, the extension's look-up of GetDpiForMonitor gets null, as on a system without
    // per-monitor DPI.
    bool monitorQuery = true;  // GetDpiForMonitor is there
    // A failing value is returned from the query before any DPI is written.
    HRESULT monitorResult = S_OK;
    // Given as both the horizontal and the vertical DPI.
    UINT monitorDpi = 96;
    // When false, the look-up of GetSystemMetricsForDpi gets null; when true, the look-up is left
    // to the real GetProcAddress.
    bool metricsForDpi = true;  // GetSystemMetricsForDpi is there
};
// The answering functions are plain Windows entry points with no context argument, so what they
// answer and what they record lives in these globals. DpiSeam resets all of them when it starts.
DpiAnswers g_answers;
// The monitor passed to the most recent query; null until a query is made.
HMONITOR g_askedMonitor = nullptr;
// Queries made since the current DpiSeam started.
int g_monitorQueries = 0;
using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
// The extension's real import, taken from the patch. Every name not answered here goes through it.
GetProcAddressFunction g_realGetProcAddress = nullptr;

// Records each call, ignores the kind of DPI asked for and gives one value for both axes. On a
// failing answer the out-parameters are left untouched.
HRESULT WINAPI AnsweringGetDpiForMonitor(HMONITOR monitor, int, UINT* x, UINT* y) {
    ++g_monitorQueries;
    g_askedMonitor = monitor;
    if (FAILED(g_answers.monitorResult)) return g_answers.monitorResult;
    *x = *y = g_answers.monitorDpi;
    return S_OK;
}

FARPROC WINAPI AnsweringGetProcAddress(HMODULE module, LPCSTR name) {
    // A name given as an ordinal is a small integer, not a pointer to text, so comparing it as a
    // string would read from an invalid address. Ordinals therefore go straight to the real
    // function.
    if (!IS_INTRESOURCE(name)) {
        if (std::strcmp(name, "GetDpiForMonitor") == 0)
            return g_answers.monitorQuery ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&AnsweringGetDpiForMonitor))
                                          : nullptr;
        // Only the absent case is answered here. Otherwise the real GetSystemMetricsForDpi is
        // found and used with whatever DPI the monitor query gave.
        if (std::strcmp(name, "GetSystemMetricsForDpi") == 0 && !g_answers.metricsForDpi) return nullptr;
    }
    return g_realGetProcAddress(module, name);
}

// While it lives, the extension's look-ups of the DPI functions get these answers.
class DpiSeam {
public:
    // Only the extension module's import of GetProcAddress is replaced, so the test's own look-ups
    // and other modules are unaffected. The patch is made in the member initialiser, before the
    // body reads its original entry point. The answers are copied into the shared globals, so
    // while two seams live, the later one's answers hold.
    DpiSeam(HMODULE extension, const DpiAnswers& answers)
        : patch_(extension, "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&AnsweringGetProcAddress)) {
        g_answers = answers;
        g_askedMonitor = nullptr;
        g_monitorQueries = 0;
        g_realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(patch_.Original());
    }
    // Whether the import was found and replaced; tests assert it before relying on any answer.
    bool Patched() const { return patch_.Patched(); }

private:
    ImportPatch patch_;
};

// Logical pixels per inch of the whole screen. This is the DPI the tests expect when no
// per-monitor answer is used.
int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Each test gets a fresh sandbox with the extension loaded, and a temporary folder for the
// selected files.
class QxMenuPictures : public ::testing::Test {
protected:
    // One ready application for ".txt" whose icon file holds these bytes.
    void OneApplication(const std::string& iconBytes, const std::wstring& iconFile = L"appicon.ico") {
        // The application's folder is deleted first, so a file from an earlier case, such as an
        // icon under another name, cannot be picked up.
        const std::wstring key = sandbox.AppKey(kPictured);
        DeleteTree(sandbox.AppFolder(key));
        sandbox.AddApp(key, L"1", iconFile, iconBytes);
        // The catalogue ties .txt to this one application, named Pictured, with an empty command
        // line.
        sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=0,1\r\n[appinfo]\r\napp1=" + key + L"\r\nappname1=Pictured\r\nappcmd1=\r\n");
    }

    // Builds the context menu as if a single file, a.txt in the temporary folder, were selected.
    BuiltMenu Build(IContextMenu* handler) { return sandbox.BuildFor(handler, {files / L"a.txt"}); }

    ShellextSandbox sandbox;
    TempFolder files;
};

}  // namespace

TEST_F(QxMenuPictures, EntryPicturesKeepTheIconsOwnTransparency) {
    // Each case gives the icon file's bytes and the three sampled pixels that the first submenu
    // entry's picture must show.
    struct Case {
        const char* title;
        std::string iconBytes;
        Samples expected;  // premultiplied
    } cases[] = {
        {"an icon with an alpha channel", IconFileBytes(QuarterIcon(16), {16, 32, true}),
         {0xFFFF0000, 0, 0x80000080}},
        {"a larger one, drawn smaller", IconFileBytes(QuarterIcon(48), {48, 32, true}), {0xFFFF0000, 0, 0x80000080}},
        {"colour under a transparent alpha is not shown", IconFileBytes(QuarterIcon(16, 0x00FFFFFF), {16, 32, true}),
         {0xFFFF0000, 0, 0x80000080}},
        // Without alpha the mask decides: the half-covered quarter is opaque.
        {"a 24-bit icon and its mask", IconFileBytes(QuarterIcon(16), {16, 24, false}), {0xFFFF0000, 0, 0xFF0000FF}},
        {"a 32-bit icon without alpha", IconFileBytes(QuarterIcon(16), {16, 32, false}), {0xFFFF0000, 0, 0xFF0000FF}},
        {"a mask icon inverting the screen where it is transparent",
         IconFileBytes(QuarterIcon(16, 0x00FFFFFF), {16, 24, false}), {0xFFFF0000, 0, 0xFF0000FF}},
        {"a bitmap in an .ico file is opaque", BitmapFileBytes(16, 16, 0x0000FF), {0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
        {"a bitmap of another size is fitted", BitmapFileBytes(40, 8, 0x00FF00), {0xFF00FF00, 0xFF00FF00, 0xFF00FF00}},
    };
    // Each case gets a new application and a new handler, so no picture kept by an earlier object
    // can be seen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OneApplication(c.iconBytes);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = Build(handler.Get());
        // The application's entry comes first among the three submenu items.
        ASSERT_EQ(3u, menu.submenuItems.size());
        // The picture is passed as the item's own bitmap, never as a check-mark bitmap.
        EXPECT_EQ(nullptr, menu.submenuItems[0].uncheckedBitmap);
        EXPECT_EQ(nullptr, menu.submenuItems[0].checkedBitmap);
        ArgbPixels pixels;
        // No seam answers the DPI here, so the real DPI functions decide; 16 is the size they give
        // at 96 DPI.
        ASSERT_TRUE(MenuPicture(menu.submenuPictures[0], 16, pixels));
        const Samples seen = Sample(pixels);
        EXPECT_TRUE(Near(c.expected.opaque, seen.opaque, 0)) << std::hex << seen.opaque;
        // Transparent must be exactly zero in every byte, even where the icon stores white under
        // alpha 0.
        EXPECT_EQ(c.expected.transparent, seen.transparent) << std::hex << seen.transparent;
        // Allows up to 3 per channel for rounding when premultiplying and when a 48-pixel icon is
        // drawn at 16.
        EXPECT_TRUE(Near(c.expected.half, seen.half, 3)) << std::hex << seen.half;
        EXPECT_TRUE(Premultiplied(pixels));
    }
}

TEST_F(QxMenuPictures, FilesThatGiveNoPictureLeaveTheEntryWithout) {
    struct Case {
        const char* title;
        std::wstring iconFile;
        std::string iconBytes;
    } cases[] = {
        {"no icon file", L"", ""},
        {"another file name", L"other.ico", IconFileBytes(QuarterIcon(16), {16, 32, true})},
        {"a file that is no picture", L"appicon.ico", "not a picture at all"},
        {"an empty file", L"appicon.ico", ""},
        {"only the bitmap mark", L"appicon.ico", "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OneApplication(c.iconBytes, c.iconFile);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = Build(handler.Get());
        // A missing picture still leaves the application's entry in the menu, under its name.
        ASSERT_EQ(3u, menu.submenuItems.size());
        EXPECT_EQ(L"Pictured", menu.submenuItems[0].text);
        // Every item is checked, so a picture that failed for the entry cannot have landed on
        // another item instead.
        for (size_t i = 0; i < menu.submenuItems.size(); ++i) {
            EXPECT_EQ(nullptr, menu.submenuPictures[i]) << i;
            EXPECT_EQ(nullptr, menu.submenuItems[i].uncheckedBitmap) << i;
        }
    }
}

// The menu opens on one monitor: its pictures are drawn at that monitor's small-icon size,
// not scaled from 16 x 16 by the system.
TEST_F(QxMenuPictures, PicturesAreDrawnAtTheSmallIconSizeOfTheMenusMonitor) {
    // A 32-pixel icon with alpha, so every size asked for below is drawn from it: shrunk for 16,
    // 20 and 24, and at its own size for 32.
    OneApplication(IconFileBytes(QuarterIcon(32), {32, 32, true}));
    // 16 scaled by the real screen DPI, with rounding: at 144 DPI, 16 * 144 / 96 = 24; at 120 DPI
    // it is 20.
    const int systemSize = MulDiv(16, SystemDpi(), 96);
    // Sizes follow 16 * DPI / 96: 120 gives 20, 144 gives 24 and 192 gives 32. Without
    // GetSystemMetricsForDpi the size still follows the monitor. Without a usable monitor answer
    // it falls back to the screen's DPI.
    struct Case {
        const char* title;
        DpiAnswers answers;
        int size;
    } cases[] = {
        {"96 DPI", {true, S_OK, 96, true}, 16},
        {"120 DPI", {true, S_OK, 120, true}, 20},
        {"144 DPI", {true, S_OK, 144, true}, 24},
        {"192 DPI", {true, S_OK, 192, true}, 32},
        {"144 DPI before metrics for a DPI", {true, S_OK, 144, false}, 24},
        {"120 DPI before metrics for a DPI", {true, S_OK, 120, false}, 20},
        {"no per-monitor DPI: the system's", {false, S_OK, 144, true}, systemSize},
        {"a failing monitor query: the system's", {true, E_INVALIDARG, 144, true}, systemSize},
    };
    // The monitor under the pointer is the one the extension must ask about.
    POINT pointer = {};
    ASSERT_TRUE(GetCursorPos(&pointer));
    const HMONITOR pointerMonitor = MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The seam lives for one case only, so the next case's seam starts with fresh counts.
        DpiSeam seam(sandbox.Module(), c.answers);
        ASSERT_TRUE(seam.Patched());
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = Build(handler.Get());
        // The host menu gets four items; the second one carries the DLL's own picture.
        ASSERT_EQ(4u, menu.hostItems.size());
        ASSERT_EQ(3u, menu.submenuItems.size());
        // The query is counted only when it exists: exactly one per menu built.
        if (c.answers.monitorQuery) {
            EXPECT_EQ(1, g_monitorQueries);
            EXPECT_EQ(pointerMonitor, g_askedMonitor) << "the monitor under the pointer, where a right click opens it";
        }

        ArgbPixels top;
        ASSERT_TRUE(MenuPicture(menu.hostPictures[1], c.size, top));
        // The DLL's bitmap stores alpha 0 in every pixel, as the resource test checks, yet the
        // menu picture must be fully opaque.
        EXPECT_TRUE(AllOpaque(top)) << "the item's own picture has no transparent pixel";
        // Sampled at 13/16 of the side, which is (13, 13) at size 16 and (19, 19) at size 24.
        EXPECT_EQ(0xFF2B6CD8u, top.At(c.size * 13 / 16, c.size * 13 / 16)) << "the blue of the DLL's bitmap 203";

        ArgbPixels entry;
        ASSERT_TRUE(MenuPicture(menu.submenuPictures[0], c.size, entry));
        // The entry's picture, drawn from the 32-pixel icon at this size, must keep all three of
        // its parts.
        const Samples seen = Sample(entry);
        EXPECT_TRUE(Near(0xFFFF0000u, seen.opaque, 0)) << std::hex << seen.opaque;
        EXPECT_EQ(0u, seen.transparent) << std::hex << seen.transparent;
        EXPECT_TRUE(Near(0x80000080u, seen.half, 3)) << std::hex << seen.half;
        EXPECT_TRUE(Premultiplied(entry));

        // Neither menu uses check-mark bitmaps for any item.
        for (const auto* items : {&menu.hostItems, &menu.submenuItems})
            for (const qx::MenuItemView& item : *items) {
                EXPECT_EQ(nullptr, item.uncheckedBitmap) << Utf8(item.text);
                EXPECT_EQ(nullptr, item.checkedBitmap) << Utf8(item.text);
            }
        // The third submenu item carries no picture.
        EXPECT_EQ(nullptr, menu.submenuPictures[2]) << "no picture beside the choice";
    }
}

// One object can build menus for two monitors (Explorer asks again for a menu it shows
// elsewhere): the pictures of the first stay valid and each size is made once.
TEST_F(QxMenuPictures, AnObjectKeepsItsPicturesOfEverySize) {
    // One 32-pixel icon serves every size, so each build draws the pictures from the same source.
    OneApplication(IconFileBytes(QuarterIcon(32), {32, 32, true}));
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    BuiltMenu small, large, smallAgain;
    {
        // Each seam is scoped to one build, so only one patch is in place at a time.
        DpiSeam seam(sandbox.Module(), {true, S_OK, 96, true});
        small = Build(handler.Get());
    }
    {
        DpiSeam seam(sandbox.Module(), {true, S_OK, 144, true});
        large = Build(handler.Get());
    }
    {
        DpiSeam seam(sandbox.Module(), {true, S_OK, 96, true});
        smallAgain = Build(handler.Get());
    }
    ArgbPixels pixels;
    // i = 0 checks the application's entry picture; i = 1 checks the host item's own picture.
    for (size_t i : {size_t{0}, size_t{1}}) {
        const HBITMAP first = i == 0 ? small.submenuPictures[0] : small.hostPictures[1];
        const HBITMAP second = i == 0 ? large.submenuPictures[0] : large.hostPictures[1];
        const HBITMAP third = i == 0 ? smallAgain.submenuPictures[0] : smallAgain.hostPictures[1];
        // The 16-pixel picture from the first build must still be a 16 x 16 DIB after the 24-pixel
        // one was made.
        EXPECT_TRUE(MenuPicture(first, 16, pixels)) << "still there: " << i;
        EXPECT_TRUE(MenuPicture(second, 24, pixels)) << i;
        // Building again at 96 DPI returns the same handle: the size is kept, not made anew.
        EXPECT_EQ(first, third) << i;
    }
    // Releasing the test's reference ends the object.
    handler.Reset();
    // GetObjectType gives 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(0u, GetObjectType(large.submenuPictures[0])) << "the object gives its pictures back when it goes";
}
