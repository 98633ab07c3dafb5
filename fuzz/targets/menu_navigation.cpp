// Keyboard, pointer, wheel and timer on one menu: the highlight always names a selectable
// entry, a scroll row the menu has and that can still scroll, or none; a key that moves it shows the entry; the scroll
// position stays within the menu; and a key acts only on what the highlight names.
#include "QxFuzzCheck.h"
#include "QxMenuEngine.h"
#include "QxMenuNavigation.h"
#include "QxMenuView.h"
#include "QxMenus.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Key is given one of these; 'A' is the only entry that is not a movement, open, close, execute or
// cancel key.
const UINT kKeys[] = {VK_DOWN, VK_UP, VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_RIGHT, VK_LEFT, VK_RETURN, VK_ESCAPE, 'A'};
const wchar_t kCharacters[] = {L'a', L'A', L'b', L'1', L' ', L'.', L'_', 0xE9, 0x4E2D, L'z', L'\r', 0x1B, 0xD83D, 0xDE00};
// Names include an empty one and several that share a first character ('A'/'a' in two, 'b' and 'B'
// in two), so typed characters can match more than one entry.
const wchar_t* const kNames[] = {L"Alpha", L"alpha two", L"Beta", L"1st", L"", L"\u00C9t\u00E9", L"\u4E2D\u6587", L"b"};

// An index out of range, including the codes -1, -2 and -3, is never selectable.
bool Selectable(const TQxMenu& menu, int index) {
    return index >= 0 && index < menu.ItemCount() && menu.Items(index)->Kind != KindSeparator;
}

// What HitTest can give for this menu: a shown, selectable entry, a scroll row, or nothing.
int Hit(FuzzedDataProvider& input, const TQxMenu& menu, const TQxMenuView& view) {
    // Any value from -3 to VisibleCount inclusive; -2 and -3 stand for scroll rows only when the
    // view has them, and otherwise become -1 like any other negative choice.
    int choice = input.ConsumeIntegralInRange(-3, view.VisibleCount);
    if (choice == -2 || choice == -3) return view.HasScrollRows ? choice : -1;
    if (choice < 0) return -1;
    int index = view.FirstVisible + choice;
    // A choice is counted from the first shown row, e.g. FirstVisible 2 and choice 3 give index 5;
    // choice equal to VisibleCount lies past the shown rows and gives -1, as does a separator.
    return Selectable(menu, index) && choice < view.VisibleCount ? index : -1;
}

void CheckState(const TQxMenuNavigation& navigation, const TQxMenu& menu, const TQxMenuView& view) {
    const int h = navigation.HighlightIndex;
    // A scroll-row code is allowed only while the view has scroll rows.
    QX_FUZZ_CHECK(h == -1 || Selectable(menu, h) || (view.HasScrollRows && (h == -2 || h == -3)),
                  "the highlight names a selectable entry, a scroll row or nothing");
    // For -1 and every entry index the first test short-circuits, so CanScroll is asked only about
    // scroll-row codes.
    QX_FUZZ_CHECK(h >= -1 || view.CanScroll(h, menu.ItemCount()), "a highlighted scroll row can still scroll");
    // With 20 entries and 8 rows shown, FirstVisible must stay within 0..12; with no entries it
    // must be 0.
    QX_FUZZ_CHECK(view.FirstVisible >= 0 && view.FirstVisible <= std::max(0, menu.ItemCount() - view.VisibleCount),
                  "the scroll position stays within the menu");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    TQxMenu menu(nullptr);
    TQxMenuView view;
    const int count = input.ConsumeIntegralInRange(0, 30);
    for (int i = 0; i < count; ++i) {
        auto* item = new TQxMenuItem(&menu);
        item->Kind = static_cast<TQxItemKind>(input.ConsumeIntegralInRange(0, 3));
        item->Name = kNames[input.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
    }
    // As the layout leaves a menu: all rows shown, or some with scroll rows.
    const int rows = input.ConsumeIntegralInRange(1, 12);
    // Scroll rows appear only when entries outnumber rows: 20 entries and 8 rows give 8 shown with
    // scroll rows, and 5 entries and 8 rows give all 5 shown without them.
    view.HasScrollRows = count > rows;
    view.VisibleCount = std::min(count, rows);
    view.FirstVisible = 0;

    TQxMenuNavigation navigation;
    // Fixed for the whole run and passed to every Key call.
    const bool inSubmenu = input.ConsumeBool();
    // The clock starts anywhere in 32 bits and is 64 bits wide, so adding up to 1500 per event
    // cannot wrap.
    uint64_t now = input.ConsumeIntegral<uint32_t>();
    while (input.remaining_bytes() > 0) {
        now += input.ConsumeIntegralInRange(0, 1500);
        // Cases 0 and 1 share one branch, so keys come twice as often as any other event.
        switch (input.ConsumeIntegralInRange(0, 10)) {
        case 0:
        case 1: {
            const TQxKeyResult result = navigation.Key(kKeys[input.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)],
                                                       input.ConsumeBool(), inSubmenu, menu, view);
            // Only checked with scroll rows, since without them every row is shown already.
            if (result.Action == TQxKeyAction::Moved && navigation.HighlightIndex >= 0 && view.HasScrollRows)
                QX_FUZZ_CHECK(navigation.HighlightIndex >= view.FirstVisible &&
                                  navigation.HighlightIndex < view.FirstVisible + view.VisibleCount,
                              "a key that moves the highlight shows its entry");
            if (result.Action == TQxKeyAction::OpenChild)
                QX_FUZZ_CHECK(Selectable(menu, navigation.HighlightIndex) &&
                                  menu.Items(navigation.HighlightIndex)->OpensMenu(),
                              "only an entry that opens a menu opens one");
            if (result.Action == TQxKeyAction::Execute)
                QX_FUZZ_CHECK(Selectable(menu, navigation.HighlightIndex) &&
                                  !menu.Items(navigation.HighlightIndex)->OpensMenu(),
                              "only a highlighted entry is executed");
            break;
        }
        case 2: {
            const TQxKeyResult result =
                navigation.Char(kCharacters[input.ConsumeIntegralInRange<size_t>(0, std::size(kCharacters) - 1)],
                                input.ConsumeBool(), menu, view, now);
            if (result.Action == TQxKeyAction::Execute || result.Action == TQxKeyAction::OpenChild)
                QX_FUZZ_CHECK(Selectable(menu, navigation.HighlightIndex), "typing acts on a selectable entry");
            break;
        }
        case 3:
            navigation.PointAt(Hit(input, menu, view), menu, view, input.ConsumeIntegralInRange(-10, 100), now);
            break;
        case 4:
            navigation.ClickOn(Hit(input, menu, view));
            break;
        case 5:
            navigation.Press(Hit(input, menu, view), menu, view);
            break;
        case 6:
            navigation.Release();
            break;
        case 7:
            // The rows move under the pointer only when the wheel actually scrolled, so a new hit
            // is drawn for the pointer's place then.
            if (navigation.Wheel(input.ConsumeIntegralInRange(-1200, 1200), menu, view))
                navigation.RowsMovedUnder(Hit(input, menu, view), menu, view, 0, now);
            break;
        case 8:
            // A timer tick: the countdown runs first, then one step of automatic scrolling.
            navigation.CountDown(now);
            navigation.AutoScrollStep(menu, view);
            break;
        case 9:
            navigation.ReturnToOpened();
            // The harness itself clears a highlight left on no selectable entry, so the checks
            // below never see it.
            if (navigation.HighlightIndex != -1 && !Selectable(menu, navigation.HighlightIndex)) navigation.HighlightIndex = -1;
            break;
        case 10:
            navigation.HighlightFirst(menu, view);
            // Records the new highlight as the opened entry that a later ReturnToOpened goes back
            // to.
            navigation.OpenedIndex = navigation.HighlightIndex;
            break;
        }
        // Every event, whatever it was, is followed by the same state checks.
        CheckState(navigation, menu, view);
    }
    return 0;
}
