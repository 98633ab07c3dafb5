// A menu window's state under the pointer, the timer, the wheel and the keys, driven with
// hit codes and ticks alone: highlights, the hover countdown, scrolling and key moves.
#include "QxMenuEngine.h"
#include "QxMenuNavigation.h"
#include "QxMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Entries by letter: s shortcut, - separator, m submenu, f folder; captions in order.
void Fill(TQxMenu& menu, const std::string& kinds, const std::vector<std::wstring>& names = {}) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto* item = new TQxMenuItem(&menu);
        item->Kind = kinds[i] == 's' ? KindShortcut : kinds[i] == 'm' ? KindSubmenu : kinds[i] == 'f' ? KindFolder
                                                                                                        : KindSeparator;
        item->Name = i < names.size() ? names[i] : L"Entry " + std::to_wstring(i);
    }
    menu.VisibleCount = menu.ItemCount();
}

// A menu of `count` shortcuts that shows `visible` rows at once, scrolled to the top.
void FillScrolling(TQxMenu& menu, int count, int visible) {
    Fill(menu, std::string(static_cast<size_t>(count), 's'));
    menu.HasScrollRows = count > visible;
    menu.VisibleCount = visible;
    menu.FirstVisible = 0;
}

TEST(Hover, HighlightsWhatThePointerRestsOnAndCountsTheDelayDown) {
    struct Step {
        const char* what;
        int hit;
        int delay;
        bool moved;
        int highlight;
        int countdown;
    };
    const Step steps[] = {
        {"an entry", 2, 5, true, 2, 5},
        {"a separator keeps the entry and its countdown", -1, 5, false, 2, 5},
        {"the same entry again restarts nothing", 2, 9, false, 2, 5},
        {"the scroll-down row becomes the highlight", -3, 5, true, -3, 5},
        {"a delay of 0 counts as one tick", 4, 0, true, 4, 1},
        {"a negative delay too", 1, -7, true, 1, 1},
    };
    TQxMenuNavigation nav;
    EXPECT_EQ(nav.HighlightIndex, -1);
    EXPECT_EQ(nav.OpenedIndex, 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(nav.PointAt(s.hit, s.delay), s.moved);
        EXPECT_EQ(nav.HighlightIndex, s.highlight);
        EXPECT_EQ(nav.AutoOpenCountdown, s.countdown);
    }
}

TEST(Hover, TheSubmenuIsDueOnTheTickThatEndsTheCountdown) {
    TQxMenuNavigation nav;
    nav.PointAt(0, 3);
    std::vector<bool> due;
    for (int tick = 0; tick < 5; ++tick) due.push_back(nav.CountDown());
    EXPECT_EQ(due, (std::vector<bool>{false, false, true, false, false}));

    nav.PointAt(1, 0);  // opens on the next tick
    EXPECT_TRUE(nav.CountDown());
}

TEST(Hover, ThePointerInASubmenuBringsTheParentBackToItsOpenedEntry) {
    TQxMenuNavigation nav;
    nav.PointAt(3, 40);
    nav.OpenedIndex = 3;
    nav.PointAt(5, 40);  // wandered to another entry; its countdown is pending
    EXPECT_TRUE(nav.ReturnToOpened());
    EXPECT_EQ(nav.HighlightIndex, 3);
    EXPECT_EQ(nav.AutoOpenCountdown, 0);
    EXPECT_FALSE(nav.ReturnToOpened());  // already there: nothing to repaint
}

TEST(Scrolling, APressOnAScrollRowScrollsAtOnceAndAtEveryTickUntilTheEnd) {
    TQxMenu menu(nullptr);
    FillScrolling(menu, 20, 16);
    TQxMenuNavigation nav;
    EXPECT_TRUE(nav.Press(QxHitScrollDown, menu));
    EXPECT_EQ(menu.FirstVisible, 1);
    EXPECT_TRUE(nav.AutoScroll);
    std::vector<int> positions;
    for (int tick = 0; tick < 5; ++tick) {
        nav.AutoScrollStep(menu);
        positions.push_back(menu.FirstVisible);
    }
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 4, 4, 4}));
    EXPECT_FALSE(nav.AutoScroll);

    // Released half way up: the scrolling stops.
    EXPECT_TRUE(nav.Press(QxHitScrollUp, menu));
    nav.AutoScrollStep(menu);
    nav.Release();
    nav.AutoScrollStep(menu);
    EXPECT_EQ(menu.FirstVisible, 2);

    // A press on an entry or on nothing scrolls nothing.
    for (int hit : {5, -1}) {
        EXPECT_FALSE(nav.Press(hit, menu));
        EXPECT_FALSE(nav.AutoScroll);
        EXPECT_EQ(nav.PressedPart, hit);
    }
    EXPECT_EQ(menu.FirstVisible, 2);
}

TEST(Scrolling, TheWheelScrollsFourEntriesANotch) {
    struct Turn {
        int delta;
        int firstVisible;
        int pressedPart;
    };
    const Turn turns[] = {
        {-120, 4, -3}, {-120, 8, -3}, {-240, 10, -3},  // as far as possible
        {120, 6, -2},  {29, 6, -2},   {-29, 6, -2},    // below 30: nothing
        {-59, 7, -3},  {60, 5, -2},   {1200, 0, -2},
    };
    TQxMenu menu(nullptr);
    FillScrolling(menu, 26, 16);
    TQxMenuNavigation nav;
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.delta);
        nav.Wheel(t.delta, menu);
        EXPECT_EQ(menu.FirstVisible, t.firstVisible);
        EXPECT_EQ(nav.PressedPart, t.pressedPart);
    }
}

// ---- Keys ----

struct KeyStep {
    const char* what;
    UINT key;  // a virtual key, or a character when `typed` is set
    bool typed;
    bool shift;
    TQxKeyAction action;
    int highlight;
    int firstVisible;
    bool closeAfterwards;
};

void PressKeys(TQxMenuNavigation& nav, TQxMenu& menu, bool inSubmenu, const std::vector<KeyStep>& steps) {
    for (const KeyStep& s : steps) {
        SCOPED_TRACE(s.what);
        TQxKeyResult r = s.typed ? nav.Char(static_cast<wchar_t>(s.key), s.shift, menu)
                                 : nav.Key(s.key, s.shift, inSubmenu, menu);
        EXPECT_EQ(static_cast<int>(r.Action), static_cast<int>(s.action));
        EXPECT_EQ(nav.HighlightIndex, s.highlight);
        EXPECT_EQ(menu.FirstVisible, s.firstVisible);
        if (r.Action == TQxKeyAction::Execute) {
            EXPECT_EQ(r.CloseAfterwards, s.closeAfterwards);
        }
    }
}

using A = TQxKeyAction;

TEST(Keys, MoveOverTheEntriesSkippingSeparatorsAndWrapping) {
    TQxMenu menu(nullptr);
    Fill(menu, "s-ms-f-");  // entries 0, 2, 3, 5
    TQxMenuNavigation nav;
    nav.PointAt(-1, 40);
    PressKeys(nav, menu, false,
        {
            {"down from nothing: the first entry", VK_DOWN, false, false, A::Moved, 0, 0, true},
            {"down over the separator", VK_DOWN, false, false, A::Moved, 2, 0, true},
            {"down", VK_DOWN, false, false, A::Moved, 3, 0, true},
            {"down", VK_DOWN, false, false, A::Moved, 5, 0, true},
            {"down wraps to the top", VK_DOWN, false, false, A::Moved, 0, 0, true},
            {"up wraps to the bottom", VK_UP, false, false, A::Moved, 5, 0, true},
            {"home", VK_HOME, false, false, A::Moved, 0, 0, true},
            {"home again changes nothing", VK_HOME, false, false, A::None, 0, 0, true},
            {"end", VK_END, false, false, A::Moved, 5, 0, true},
            {"right on a folder opens it", VK_RIGHT, false, false, A::OpenChild, 5, 0, true},
            {"enter on a folder opens it", VK_RETURN, false, false, A::OpenChild, 5, 0, true},
            {"home", VK_HOME, false, false, A::Moved, 0, 0, true},
            {"right on a shortcut does nothing", VK_RIGHT, false, false, A::None, 0, 0, true},
            {"enter on a shortcut launches and closes", VK_RETURN, false, false, A::Execute, 0, 0, true},
            {"shift+enter launches and keeps the menus", VK_RETURN, false, true, A::Execute, 0, 0, false},
            {"left in the first menu does nothing", VK_LEFT, false, false, A::None, 0, 0, true},
            {"escape in the first menu closes them all", VK_ESCAPE, false, false, A::CloseCascade, 0, 0, true},
            {"other keys do nothing", VK_F5, false, false, A::None, 0, 0, true},
        });
    EXPECT_EQ(nav.AutoOpenCountdown, 0);  // keys open submenus themselves

    TQxMenuNavigation sub;
    PressKeys(sub, menu, true,
        {
            {"up from nothing: the last entry", VK_UP, false, false, A::Moved, 5, 0, true},
            {"left closes the submenu", VK_LEFT, false, false, A::CloseSelf, 5, 0, true},
            {"escape closes the submenu", VK_ESCAPE, false, false, A::CloseSelf, 5, 0, true},
        });
}

TEST(Keys, BringHiddenEntriesIntoView) {
    TQxMenu menu(nullptr);
    FillScrolling(menu, 20, 16);
    TQxMenuNavigation nav;
    PressKeys(nav, menu, false,
        {
            {"end scrolls to the last rows", VK_END, false, false, A::Moved, 19, 4, true},
            {"up within view", VK_UP, false, false, A::Moved, 18, 4, true},
            {"home scrolls back", VK_HOME, false, false, A::Moved, 0, 0, true},
            {"up wraps and scrolls", VK_UP, false, false, A::Moved, 19, 4, true},
            {"down wraps and scrolls", VK_DOWN, false, false, A::Moved, 0, 0, true},
        });
    for (int i = 0; i < 16; ++i) nav.Key(VK_DOWN, false, false, menu);
    EXPECT_EQ(nav.HighlightIndex, 16);
    EXPECT_EQ(menu.FirstVisible, 1);
}

TEST(Keys, ALetterGoesToTheNextEntryBeginningWithItAndActsWhenItIsTheOnlyOne) {
    TQxMenu menu(nullptr);
    Fill(menu, "ss-smsf", {L"Apple", L"banana", L"", L"avocado", L"Cherry", L"中文", L"42"});
    TQxMenuNavigation nav;
    PressKeys(nav, menu, false,
        {
            {"a: the first of two", 'a', true, false, A::Moved, 0, 0, true},
            {"a: the next one", 'a', true, false, A::Moved, 3, 0, true},
            {"A: case does not count, wraps", 'A', true, false, A::Moved, 0, 0, true},
            {"b: the only one launches", 'b', true, false, A::Execute, 1, 0, true},
            {"B with shift keeps the menus", 'B', true, true, A::Execute, 1, 0, false},
            {"c: the only submenu opens", 'c', true, false, A::OpenChild, 4, 0, true},
            {"a CJK caption", L'中', true, false, A::Execute, 5, 0, true},
            {"a digit opens the only folder", '4', true, false, A::OpenChild, 6, 0, true},
            {"no entry begins with z", 'z', true, false, A::None, 6, 0, true},
            {"punctuation is no letter", '-', true, false, A::None, 6, 0, true},
        });
}

TEST(Keys, AnEmptyMenuOrOneOfSeparatorsHasNothingToHighlight) {
    for (const char* kinds : {"", "--"}) {
        TQxMenu menu(nullptr);
        Fill(menu, kinds);
        TQxMenuNavigation nav;
        PressKeys(nav, menu, false,
            {
                {"down", VK_DOWN, false, false, A::None, -1, 0, true},
                {"end", VK_END, false, false, A::None, -1, 0, true},
                {"enter", VK_RETURN, false, false, A::None, -1, 0, true},
                {"a letter", 'n', true, false, A::None, -1, 0, true},
            });
        EXPECT_FALSE(nav.HighlightFirst(menu));
    }
}

}  // namespace
