// The menu look: the menu sections of a skin both ways, the rows a menu shows, the drawing
// objects with their font fallback, the failing row height, and the default skins.
#include "QxError.h"
#include "QxGdiPlus.h"
#include "QxIni.h"
#include "QxMenuEngine.h"
#include "QxMenuSkinFiles.h"
#include "QxPictures.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;
using qxtest::ArgbPixels;
using qxtest::TempFolder;

namespace {

// Every skin needs a nonzero Item Height to load, so these lines are put in front of skins that
// test other sections. The 24 shows up again in the row and Clear checks.
const std::vector<std::wstring> kMetrics = {L"[Menu Metrics]", L"Item Height = 24", L"Transparency = 230"};

class MenuEngineTest : public ::testing::Test {
protected:
    // GDI+ must be running before LoadSkin creates fonts, brushes and bitmaps.
    void SetUp() override { QxGdiPlusEnsureStarted(); }

    // The skin file with its picture beside it, so that a load reaches the menu sections.
    std::wstring WriteSkin(std::vector<std::wstring> lines) {
        // The picture file is written into the temporary folder. The lines that name it are placed
        // first in the skin.
        std::vector<std::wstring> picture = qxtest::WriteSkinPicture(folder.Path() + L"\\", L"menu.bmp");
        lines.insert(lines.begin(), picture.begin(), picture.end());
        std::wstring path = folder / L"menu.ini";
        qxtest::WriteUtf16Lines(path, lines);
        return path;
    }

    void Load(std::vector<std::wstring> lines) { engine.LoadSkin(WriteSkin(lines)); }

    // The metrics lines are prepended, so the tested lines follow them.
    std::vector<std::wstring> WithMetrics(std::vector<std::wstring> lines) {
        lines.insert(lines.begin(), kMetrics.begin(), kMetrics.end());
        return lines;
    }

    TempFolder folder;
    TQxMenuEngine engine;
};

std::wstring FamilyName(GpFontFamily* family) {
    WCHAR name[LF_FACESIZE] = {};
    // A null family or a failed lookup yields an empty name, which the fallback test rejects.
    if (!family || GdipGetFamilyName(family, name, LANG_NEUTRAL) != Ok) return L"";
    return name;
}

std::wstring ValuesOf(TQxIni& ini, const std::wstring& section, const std::wstring& key) {
    // Both the section and the key are expected to be present in `ini`. The key's values are
    // joined with commas, which is the form a skin line uses.
    TQxIniKey* k = ini.Section(section)->Key(key);
    std::wstring text;
    for (int i = 0; i < k->ValueCount(); ++i) text += (i ? L"," : L"") + k->Values(i)->Text;
    return text;
}

// The folder of the default skins, copied beside the test program by the build.
std::wstring DefaultSkins() { return qxtest::ExeFolder() + L"\\SKINS\\"; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Value formats

TEST_F(MenuEngineTest, RgbaValuesReadAndWriteBack) {
    struct Case {
        const wchar_t* text;
        ARGB color;
        const wchar_t* written;
    };
    // The fourth value is alpha, placed in the top byte. Components outside 0–255 keep their low
    // byte: 300 gives 0x2C (44) and -1 gives 0xFF, so "300,-1,0,255" reads as 0xFF2CFF00. Missing
    // components read as 0 and a non-number such as "x" reads as 0. Writing back gives the
    // normalised four numbers.
    const Case cases[] = {
        {L"255,0,0,128", 0x80FF0000, L"255,0,0,128"},
        {L"300,-1,0,255", 0xFF2CFF00, L"44,255,0,255"},
        {L"1,2", 0x00010200, L"1,2,0,0"},
        {L"x,16,32,64", 0x40001020, L"0,16,32,64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qx::Utf8(c.text));
        Load(WithMetrics({L"[Menu Text]", std::wstring(L"Highlighted Text Color RGBA = ") + c.text}));
        EXPECT_EQ(engine.HighlightedTextColor, c.color);
        TQxIni saved;
        engine.SaveToIni(saved);
        EXPECT_EQ(ValuesOf(saved, L"Menu Text", L"Highlighted Text Color RGBA"), c.written);
    }
}

TEST_F(MenuEngineTest, FontValuesReadAndWriteBack) {
    struct Case {
        const wchar_t* text;
        const wchar_t* name;
        int32_t size;
        int32_t style;
        const wchar_t* written;
    };
    // Style letters are matched only in upper case and other characters are ignored, so "bi" gives
    // no style and "xBx" gives bold. The letters are always written back in the order B then I.
    // Names may be unquoted, and a doubled quote stands for one quote character. A non-Latin name
    // comes back unchanged.
    const Case cases[] = {
        {L"\"Tahoma\",14,\"IB\"", L"Tahoma", 14, QxFontBold | QxFontItalic, L"\"Tahoma\",14,\"BI\""},
        {L"\"Tahoma\",12,\"bi\"", L"Tahoma", 12, 0, L"\"Tahoma\",12,\"\""},
        {L"Tahoma,9,xBx", L"Tahoma", 9, QxFontBold, L"\"Tahoma\",9,\"B\""},
        {L"\"\"Quoted\"\",11,\"I\"", L"\"Quoted\"", 11, QxFontItalic, L"\"\"Quoted\"\",11,\"I\""},
        {L"\"\x5FAE\x8F6F\x96C5\x9ED1\",16,\"\"", L"\x5FAE\x8F6F\x96C5\x9ED1", 16, 0,
         L"\"\x5FAE\x8F6F\x96C5\x9ED1\",16,\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qx::Utf8(c.text));
        Load(WithMetrics({L"[Menu Text]", std::wstring(L"Font = ") + c.text}));
        EXPECT_EQ(engine.FontName, c.name);
        EXPECT_EQ(engine.FontSize, c.size);
        EXPECT_EQ(engine.FontStyle, c.style);
        TQxIni saved;
        engine.SaveToIni(saved);
        EXPECT_EQ(ValuesOf(saved, L"Menu Text", L"Font"), c.written);
    }
    EXPECT_EQ(TQxMenuEngine::FontStyleLetters(QxFontBold | QxFontItalic), L"BI");
    EXPECT_EQ(TQxMenuEngine::ParseFontStyle(L"IB"), QxFontBold | QxFontItalic);
}

TEST_F(MenuEngineTest, MenuSectionsSaveAndLoadBack) {
    // The values of a background are margins left, top, right and bottom, then corner, hot-spot x,
    // hot-spot y and frame. That order is confirmed by the checks on Backgrounds[3] and [8] below.
    Load({
        L"[Frames]", L"Number Of Frames = 3",
        L"[Menu Metrics]", L"Item Height = 26", L"Transparency = 300",
        L"[Menu Backgrounds]", L"Background Left Top = 1,2,3,4,0,5,6,2", L"Background Right Bottom = 7,8,9,10,259,-11,12,1",
        L"Background Normal = 5,6,7,8,9,10,11,12",
        L"[Menu Shared Frames]", L"Frame Normal Item = 1", L"Frame Normal Sub Item = 2", L"Frame Highlighted Item = 3",
        L"Frame Highlighted Sub Item = 4", L"Frame Separator = 5", L"Frame Normal Scroll Up = 6",
        L"Frame Normal Scroll Down = 7", L"Frame Highlighted Scroll Up = 8", L"Frame Highlighted Scroll Down = -1",
        L"[Menu Text]", L"Font = \"Tahoma\",13,\"B\"", L"Normal Text Color RGBA = 10,20,30,255",
        L"Highlighted Text Color RGBA = 250,251,252,253", L"Normal Text Shadow Color RGBA = 1,2,3,4",
        L"Highlighted Text Shadow Color RGBA = 5,6,7,8", L"Text Shadow Width = 2", L"Text Shadow Offset = 1,-1",
        L"Text Borders = 6,22", L"Image Size = 16", L"Image Border Left = 4",
    });
    EXPECT_EQ(engine.ItemHeight, 26);
    // Transparency 300 is stored as read, without any limit.
    EXPECT_EQ(engine.Transparency, 300);
    // The Right Bottom background's corner was written as 259 in the skin and reads back as 3.
    EXPECT_EQ(engine.Backgrounds[3].Corner, 3);
    EXPECT_EQ(engine.Backgrounds[3].HotSpotX, -11);
    EXPECT_EQ(engine.Backgrounds[3].Frame, 1);
    EXPECT_EQ(engine.Backgrounds[8].MarginBottom, 8);
    EXPECT_EQ(engine.Backgrounds[8].Frame, 12);  // stored as read, although no frame 12 exists
    EXPECT_EQ(engine.FrameSeparator, 5);
    EXPECT_EQ(engine.FrameHighlightedScrollDown, -1);
    EXPECT_EQ(engine.NormalTextColor, 0xFF0A141Eu);
    EXPECT_EQ(engine.TextShadowOffsetY, -1);
    EXPECT_EQ(engine.TextBorderRight, 22);
    EXPECT_EQ(engine.ImageBorderLeft, 4);

    TQxIni saved;
    engine.SaveToIni(saved);
    // The normalised corner is what gets saved. A background the skin never named is written with
    // all eight values as zero.
    EXPECT_EQ(ValuesOf(saved, L"Menu Backgrounds", L"Background Right Bottom"), L"7,8,9,10,3,-11,12,1");
    EXPECT_EQ(ValuesOf(saved, L"Menu Backgrounds", L"Background Top Left"), L"0,0,0,0,0,0,0,0");
    // A second engine loads the saved sections and saves them again. The two outputs must match
    // line for line, so one save is a fixed point of load-and-save.
    TQxMenuEngine copy;
    copy.SkinFolder = engine.SkinFolder;
    copy.LoadFromIni(saved);
    TQxIni again;
    copy.SaveToIni(again);
    TQxWideStringList a, b;
    saved.SaveToStrings(a);
    again.SaveToStrings(b);
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a.Strings(i), b.Strings(i));
    EXPECT_EQ(copy.FontName, L"Tahoma");
    EXPECT_EQ(copy.HighlightedTextShadowColor, engine.HighlightedTextShadowColor);
}

// ---------------------------------------------------------------------------------------
// Rows shown, failing row height

TEST(MenuEngineRows, VisibleItemsFollowTheScreenHeight) {
    // The rows shown are a quarter of the screen height, doubled, then divided by the row height.
    // For 768 and 24 this is (768/4)*2/24 = 384/24 = 16. For 1024 and 26 it is 512/26, which is
    // 19. For 1027 and 1 it is (256*2)/1 = 512, because the integer division drops the remainder.
    EXPECT_EQ(TQxMenuEngine::VisibleItemsFor(768, 24), 16);
    EXPECT_EQ(TQxMenuEngine::VisibleItemsFor(1024, 26), 19);
    EXPECT_EQ(TQxMenuEngine::VisibleItemsFor(1027, 1), 512);
}

TEST_F(MenuEngineTest, LoadedSkinTakesItsRowsFromThePrimaryScreen) {
    Load(kMetrics);
    // LoadSkin applies the same formula to the primary screen's height, using the 24-pixel rows of
    // kMetrics.
    EXPECT_EQ(engine.MaxVisibleItems, ((GetSystemMetrics(SM_CYSCREEN) / 4) * 2) / 24);
}

TEST_F(MenuEngineTest, ZeroItemHeightFailsTheLoadAndEmptiesTheEngine) {
    // A good load first creates a font, so the failures below are seen to take away objects that
    // existed.
    Load(WithMetrics({L"[Frames]", L"Number Of Frames = 1", L"[Menu Text]", L"Font = \"Tahoma\",12,\"\""}));
    ASSERT_TRUE(engine.Font);
    // A missing height (the Transparency-only case), a non-number, zero and a negative value all
    // fail. The failing skin even declares two frames.
    for (const wchar_t* metrics : {L"Item Height = 0", L"Item Height = none", L"Transparency = 255", L"Item Height = -48"}) {
        SCOPED_TRACE(testing::Message() << qx::Utf8(metrics));
        std::wstring path = WriteSkin({L"[Frames]", L"Number Of Frames = 2", L"[Menu Metrics]", metrics});
        try {
            engine.LoadSkin(path);
            FAIL() << "no error";
        } catch (const EQxError& e) {
            // The error must name both the skin file and the offending key.
            EXPECT_NE(e.Message().find(QxMessageOf(path)), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("Item Height"), std::string::npos) << e.Message();
        }
        // After the throw the engine holds no frames, font or brush, rather than keeping the
        // earlier skin.
        EXPECT_EQ(engine.FrameCount(), 0);
        EXPECT_FALSE(engine.Font);
        EXPECT_FALSE(engine.NormalTextBrush);
    }
}

// ---------------------------------------------------------------------------------------
// Drawing objects

// Numbers no skin needs are held to ranges when the skin loads.
TEST_F(MenuEngineTest, AbsurdNumbersAreHeldToSaneRanges) {
    struct Case {
        const char* what;
        std::vector<std::wstring> lines;
        // A member pointer lets each case name the field it checks.
        int32_t TQxMenuEngine::*field;
        int32_t expected;
    };
    // Upper limits are 256 for image and font size, 1024 for borders and 64 for shadow width.
    // Negative sizes and borders become 0, but a negative shadow width stays as written.
    const Case cases[] = {
        {"a picture 4000 pixels square", {L"[Menu Text]", L"Image Size = 4000"}, &TQxMenuEngine::ImageSize, 256},
        {"a picture of negative size", {L"[Menu Text]", L"Image Size = -5"}, &TQxMenuEngine::ImageSize, 0},
        {"an ordinary picture", {L"[Menu Text]", L"Image Size = 16"}, &TQxMenuEngine::ImageSize, 16},
        {"a huge image border", {L"[Menu Text]", L"Image Border Left = 2147483647"}, &TQxMenuEngine::ImageBorderLeft, 1024},
        {"a negative image border", {L"[Menu Text]", L"Image Border Left = -7"}, &TQxMenuEngine::ImageBorderLeft, 0},
        {"a huge left text border", {L"[Menu Text]", L"Text Borders = 5000,8"}, &TQxMenuEngine::TextBorderLeft, 1024},
        {"a negative right text border", {L"[Menu Text]", L"Text Borders = 8,-30"}, &TQxMenuEngine::TextBorderRight, 0},
        {"ordinary text borders", {L"[Menu Text]", L"Text Borders = 8,30"}, &TQxMenuEngine::TextBorderRight, 30},
        {"a font a billion pixels high", {L"[Menu Text]", L"Font = \"Tahoma\",999999999,\"\""}, &TQxMenuEngine::FontSize, 256},
        {"a font of negative size", {L"[Menu Text]", L"Font = \"Tahoma\",-12,\"\""}, &TQxMenuEngine::FontSize, 0},
        {"a shadow wider than any row", {L"[Menu Text]", L"Text Shadow Width = 100000"}, &TQxMenuEngine::TextShadowWidth, 64},
        {"no shadow", {L"[Menu Text]", L"Text Shadow Width = -3"}, &TQxMenuEngine::TextShadowWidth, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(WithMetrics(c.lines));
        EXPECT_EQ(engine.*c.field, c.expected);
    }

    Load(WithMetrics({L"[Menu Backgrounds]", L"Background Normal = 2000,-3,19,1025,3,99999,-99999,0"}));
    const TQxMenuBackground& bg = engine.Backgrounds[QxBackgroundNormal];
    // Margins are held to 0..1024 and hot spots to ±16384. Here 2000 and 1025 become 1024 and -3
    // becomes 0, while 99999 and -99999 become 16384 and -16384.
    EXPECT_EQ((std::vector<int32_t>{bg.MarginLeft, bg.MarginTop, bg.MarginRight, bg.MarginBottom, bg.HotSpotX, bg.HotSpotY}),
              (std::vector<int32_t>{1024, 0, 19, 1024, 16384, -16384}));
}

TEST_F(MenuEngineTest, MissingMenuTextGivesInvisibleText) {
    Load(kMetrics);
    // Missing colours are 0, and that includes alpha, so the text is drawn fully transparent. Even
    // so, the brush and the string format are still created.
    EXPECT_EQ(engine.NormalTextColor, 0u);
    EXPECT_EQ(engine.HighlightedTextColor, 0u);
    EXPECT_EQ(engine.FontSize, 0);
    EXPECT_EQ(engine.TextShadowWidth, 0);
    EXPECT_TRUE(engine.NormalTextBrush);
    EXPECT_TRUE(engine.StringFormat);
}

TEST_F(MenuEngineTest, FontAndFamilyFallBackToSansSerif) {
    // An unknown family name falls back to the sans-serif family, and the font built from it keeps
    // the size of 14. The shadow pen takes the shadow width as its pen width.
    Load(WithMetrics({L"[Menu Text]", L"Font = \"Qx No Such Family\",14,\"B\"", L"Text Shadow Width = 2"}));
    ASSERT_TRUE(engine.Font);
    ASSERT_TRUE(engine.FontFamily);
    std::wstring sansSerif = FamilyName(QxSansSerifFamily());
    EXPECT_FALSE(sansSerif.empty());
    EXPECT_EQ(FamilyName(engine.FontFamily.Get()), sansSerif);
    GpFontFamily* fontFamily = nullptr;
    GdipGetFamily(engine.Font.Get(), &fontFamily);
    EXPECT_EQ(FamilyName(fontFamily), sansSerif);
    // GdipGetFamily hands out a family object; adopting it makes `owned` release that object at
    // the end of the test.
    TQxGpFontFamily owned = TQxGpFontFamily::Adopt(fontFamily, Ok);
    REAL size = 0;
    GdipGetFontSize(engine.Font.Get(), &size);
    EXPECT_EQ(size, 14.0f);
    EXPECT_TRUE(engine.NormalShadowPen);
    REAL width = 0;
    GdipGetPenWidth(engine.NormalShadowPen.Get(), &width);
    EXPECT_EQ(width, 2.0f);
}

TEST_F(MenuEngineTest, ClearReleasesDrawingObjectsAndKeepsTheNumbers) {
    Load(WithMetrics({L"[Menu Text]", L"Font = \"Tahoma\",12,\"\""}));
    ASSERT_TRUE(engine.Font);
    // Clear drops every GDI+ object but keeps the numbers and names read from the skin.
    engine.Clear();
    EXPECT_FALSE(engine.Font);
    EXPECT_FALSE(engine.FontFamily);
    EXPECT_FALSE(engine.StringFormat);
    EXPECT_FALSE(engine.HighlightedShadowPen);
    EXPECT_EQ(engine.ItemHeight, 24);
    EXPECT_EQ(engine.FontName, L"Tahoma");
}

// ---------------------------------------------------------------------------------------
// The skins we ship

namespace {

// The point of a menu of that size that its background puts on the dock icon's centre.
POINT HotSpot(const TQxMenuBackground& bg, int32_t width, int32_t height) {
    // The corner decides which edges the hot-spot offsets are measured from. Corners 1 and 6
    // measure from bottom-left, 2 and 5 from top-right, 3 and 7 from bottom-right, and any other
    // value from top-left.
    switch (bg.Corner) {
        case 1: case 6: return {bg.HotSpotX, height - bg.HotSpotY};
        case 2: case 5: return {width - bg.HotSpotX, bg.HotSpotY};
        case 3: case 7: return {width - bg.HotSpotX, height - bg.HotSpotY};
        default: return {bg.HotSpotX, bg.HotSpotY};
    }
}

}  // namespace

class ShippedSkinTest : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        QxGdiPlusEnsureStarted();
        engine.LoadSkin(DefaultSkins() + GetParam());
    }
    TQxMenuEngine engine;
};

TEST_P(ShippedSkinTest, LoadsWithEveryFrameItNames) {
    EXPECT_TRUE(engine.SkinImage);
    EXPECT_GT(engine.ItemHeight, 0);
    // Only the low byte of Transparency is checked, and it must be above zero.
    EXPECT_GT(engine.Transparency & 0xFF, 0);
    for (const TQxMenuBackground& bg : engine.Backgrounds) {
        EXPECT_GE(bg.Frame, 0);
        EXPECT_LT(bg.Frame, engine.FrameCount());
    }
    for (int32_t frame : {engine.FrameNormalItem, engine.FrameNormalSubItem, engine.FrameHighlightedItem,
                          engine.FrameHighlightedSubItem, engine.FrameSeparator, engine.FrameNormalScrollUp,
                          engine.FrameNormalScrollDown, engine.FrameHighlightedScrollUp,
                          engine.FrameHighlightedScrollDown}) {
        EXPECT_GE(frame, 0);
        EXPECT_LT(frame, engine.FrameCount());
    }
    // Every element of every frame must point to an existing area that has a loaded bitmap.
    for (int f = 0; f < engine.FrameCount(); ++f)
        for (const TQxSkinElement& e : engine.Frames[static_cast<size_t>(f)].Elements) {
            EXPECT_GE(e.Area, 0) << "frame " << f;
            ASSERT_LT(e.Area, engine.AreaCount());
            EXPECT_TRUE(engine.Areas[static_cast<size_t>(e.Area)].Bitmap) << "frame " << f;
        }
    // The named family exists (on Windows itself, under Wine through its replacement), so
    // Chinese captions are drawn with a font that has their glyphs.
    EXPECT_TRUE(QxFontFamilyFromName(engine.FontName)) << qx::Utf8(engine.FontName);
    EXPECT_TRUE(engine.Font);
    // Both text colours must have a full alpha of 0xFF in their top byte.
    EXPECT_EQ(engine.NormalTextColor >> 24, 0xFFu);
    EXPECT_EQ(engine.HighlightedTextColor >> 24, 0xFFu);
}

TEST_P(ShippedSkinTest, PointersEndAtTheHotSpot) {
    for (int i = 0; i < QxBackgroundCount; ++i) {
        SCOPED_TRACE(testing::Message() << "background " << i);
        const TQxMenuBackground& bg = engine.Backgrounds[static_cast<size_t>(i)];
        int32_t width = 180, height = 130;
        // The 180×130 request is adjusted to what the background's frame allows before painting.
        engine.FitFrameSize(bg.Frame, width, height);
        TQxGpBitmap canvas = QxCreateSurfaceBitmap(width, height);
        {
            TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
            engine.PaintFrame(bg.Frame, 0, 0, width, height, graphics.Get());
        }
        // The painted canvas is read back as premultiplied pixels. Only the top alpha byte of each
        // pixel is compared below.
        ArgbPixels pixels = qxtest::PremultipliedPixels(canvas.Get());
        POINT spot = HotSpot(bg, width, height);
        ASSERT_TRUE(spot.x >= 0 && spot.x < width && spot.y >= 0 && spot.y < height);
        unsigned centre = pixels.At(width / 2, height / 2);
        EXPECT_GE(centre >> 24, 0xC0u) << "the body is nearly opaque";
        // The normal background has no pointer, so only its opaque body is checked.
        if (i == QxBackgroundNormal) continue;
        // The tip: painted at the hot spot or right beside it, and nothing one step further out.
        unsigned best = 0;
        // The strongest alpha in the 3×3 block around the hot spot stands for the pointer's tip.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) best = std::max(best, pixels.At(spot.x + dx, spot.y + dy) >> 24);
        EXPECT_GE(best, 0x60u);
        // Backgrounds 0 and 1 point left, 2 and 3 right, 4 and 5 up, 6 and 7 down.
        const POINT outward[] = {{-1, 0}, {-1, 0}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {0, 1}, {0, 1}};
        // Three pixels further out in the pointer's direction must be nearly transparent. Points
        // that fall off the canvas are not checked.
        int outX = spot.x + 3 * outward[i].x;
        int outY = spot.y + 3 * outward[i].y;
        if (outX >= 0 && outX < width && outY >= 0 && outY < height) {
            EXPECT_LT(pixels.At(outX, outY) >> 24, 0x30u);
        }
    }
}

// Each shipped skin runs both tests, loaded by file name from the skins folder.
INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinTest, ::testing::Values(L"QxSkinMenuAqua.ini", L"QxSkinMenuDark.ini"));
