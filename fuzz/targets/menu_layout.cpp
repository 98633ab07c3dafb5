// A skin's numbers through layout, hit testing, hot spots and anchors: the menu's size within
// the largest surface, every row shown inside the menu, a hit only on a shown entry that is
// no separator and holds the point, and no sum that overflows (UndefinedBehaviorSanitizer).
// The skin file is the input's head; the menu's entries and the points come from its tail.
#include "QxFuzzCheck.h"
#include "QxIni.h"
#include "QxMenuEngine.h"
#include "QxMenuView.h"
#include "QxMenus.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

const wchar_t* const kNames[] = {L"Notepad", L"", L"A much longer caption than the others", L"\u4E2D\u6587", L"x"};

bool Inside(const TQxBounds& row, int64_t shift, const TQxMenuView& view) {
    return row.X >= 0 && row.Width >= 0 && int64_t{row.X} + row.Width <= view.Width && row.Y - shift >= 0 &&
           row.Height >= 0 && int64_t{row.Y} - shift + row.Height <= view.Height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TQxMenuEngine& engine = *new TQxMenuEngine;
    static Gdiplus::GpGraphics graphics;
    FuzzedDataProvider input(data, size);
    // FuzzedDataProvider takes numbers from the end: the menu first, the skin is what is left.
    const int count = input.ConsumeIntegralInRange(0, 40);
    const int background = input.ConsumeIntegralInRange(-1, 9);
    const int32_t maxVisible = input.ConsumeBool() ? engine.MaxVisibleItems : input.ConsumeIntegralInRange(0, 60);
    const int32_t maxWidth = input.ConsumeBool() ? TQxMenuLimits::MaxMenuSize : input.ConsumeIntegralInRange(0, 2000);
    const int firstVisible = input.ConsumeIntegralInRange(0, 40);
    // The monitor's DPI: the usual scales, or any.
    const int32_t dpis[] = {96, 120, 144, 192, 288};
    const int32_t dpi = input.ConsumeBool() ? dpis[input.ConsumeIntegralInRange<size_t>(0, std::size(dpis) - 1)]
                                            : input.ConsumeIntegralInRange(1, 960);
    uint8_t kinds[40];
    for (uint8_t& kind : kinds) kind = input.ConsumeIntegralInRange<uint8_t>(0, 3);
    int32_t points[16];
    for (int32_t& point : points) point = input.ConsumeIntegralInRange(-100, 2100);
    const std::string skin = input.ConsumeRemainingBytesAsString();

    TQxIni ini;
    ini.LoadFromBytes(skin);
    engine.Clear();
    try {
        engine.LoadFromIni(ini);
    } catch (const EQxError&) {
        return 0;  // refused skins leave no look to lay out
    }

    TQxMenu menu(nullptr);
    for (int i = 0; i < count; ++i) {
        auto* item = new TQxMenuItem(&menu);
        item->Kind = static_cast<TQxItemKind>(kinds[i]);
        item->Name = kNames[(i + kinds[i]) % std::size(kNames)];
    }
    TQxMenuView view = engine.LayoutMenu(&graphics, background, menu, maxVisible, maxWidth, dpi);
    QX_FUZZ_CHECK(view.Width >= 0 && view.Width <= TQxMenuLimits::MaxMenuSize && view.Height >= 0 &&
                      view.Height <= TQxMenuLimits::MaxMenuSize,
                  "the menu fits the largest surface");
    QX_FUZZ_CHECK(view.VisibleCount >= 0 && view.VisibleCount <= menu.ItemCount(), "rows shown are rows of the menu");
    if (view.HasScrollRows) {
        // As the window scrolls the menu.
        view.FirstVisible = std::min(firstVisible, menu.ItemCount() - view.VisibleCount);
    }

    const int64_t shift = engine.ScrollShift(view);
    const int first = view.HasScrollRows ? view.FirstVisible : 0;
    const int end = view.HasScrollRows ? first + view.VisibleCount : menu.ItemCount();
    const bool roomy = background >= 0 && background < QxBackgroundCount && maxWidth == TQxMenuLimits::MaxMenuSize;
    for (int i = first; i < end; ++i) {
        const TQxBounds& row = view.Rows[i];
        if (roomy && view.Width < TQxMenuLimits::MaxMenuSize && view.Height < TQxMenuLimits::MaxMenuSize)
            QX_FUZZ_CHECK(Inside(row, shift, view), "every row shown lies inside the menu");
        if (menu.Items(i)->OpensMenu()) engine.SubmenuAnchor(view, i);
    }

    for (int p = 0; p + 1 < 16; p += 2) {
        const int hit = engine.HitTest(points[p], points[p + 1], menu, view);
        QX_FUZZ_CHECK(hit >= QxHitScrollDown && hit < menu.ItemCount(), "a hit code of the menu");
        if (hit == QxHitScrollUp || hit == QxHitScrollDown) {
            QX_FUZZ_CHECK(view.HasScrollRows, "scroll rows are hit only where the menu has them");
        } else if (hit >= 0) {
            QX_FUZZ_CHECK(menu.Items(hit)->Kind != KindSeparator, "a separator is never hit");
            QX_FUZZ_CHECK(hit >= first && hit < end, "only an entry shown is hit");
            const TQxBounds& row = view.Rows[hit];
            const int64_t y = int64_t{points[p + 1]} + shift;
            QX_FUZZ_CHECK(points[p] >= row.X && points[p] < int64_t{row.X} + row.Width && y >= row.Y &&
                              y < int64_t{row.Y} + row.Height,
                          "the entry hit holds the point");
        }
    }
    int32_t x = 0, y = 0;
    engine.MenuHotSpot(background, view, x, y);

    // The frames in the menu's rectangle: each element's place, and the painting's own
    // arithmetic (the stand-in draws nothing but answers as a surface would).
    for (int f = 0; f < std::min(engine.FrameCount(), 24); ++f) {
        for (int e = 0; e < engine.ElementCount(f); ++e) {
            int32_t ex = 0, ey = 0, width = view.Width, height = view.Height;
            engine.ElementRect(f, e, ex, ey, width, height);
        }
        int32_t width = view.Width, height = view.Height;
        engine.FitFrameSize(f, width, height);
        engine.PaintFrame(f, 0, 0, width, height, &graphics);
        engine.PaintFrame(f, 0, 0, width, height, &graphics, engine.LookAt(dpi).Geometry);
    }
    engine.PaintMenu(&graphics, background, menu, view, view.HasScrollRows ? QxHitScrollDown : 0, 0, 0);
    return 0;
}
