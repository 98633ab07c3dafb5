// A menu window's state under the pointer, the timer, the wheel and the keys, driven with
// hit codes and ticks alone: highlights, the hover countdown, scrolling and key moves.
#include "QxMenuEngine.h"
#include "QxMenuNavigation.h"
#include "QxMenuView.h"
#include "QxMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Entries by letter: s shortcut, - separator, m submenu, f folder; captions in order.
void Fill(TQxMenu& menu, TQxMenuView& view, const std::string& kinds, const std::vector<std::wstring>& names = {}) {
    // Each letter makes one item constructed with the menu passed in; the tests then reach the
    // items through menu.ItemCount() and menu.Items(i), in the order of the letters.
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto* item = new TQxMenuItem(&menu);
        // Any letter other than s, m or f becomes a separator, so "-" is only a convention of the
        // callers.
        item->Kind = kinds[i] == 's' ? KindShortcut : kinds[i] == 'm' ? KindSubmenu : kinds[i] == 'f' ? KindFolder
                                                                                                        : KindSeparator;
        // Captions past the end of `names` fall back to "Entry " and the index, so a list shorter
        // than `kinds` still names every item.
        item->Name = i < names.size() ? names[i] : L"Entry " + std::to_wstring(i);
    }
    // Every row is shown at once, so nothing scrolls unless a caller lowers VisibleCount
    // afterwards, as FillScrolling does.
    view.VisibleCount = menu.ItemCount();
}

// A menu of `count` shortcuts that shows `visible` rows at once, scrolled to the top.
void FillScrolling(TQxMenu& menu, TQxMenuView& view, int count, int visible) {
    Fill(menu, view, std::string(static_cast<size_t>(count), 's'));
    // Scroll rows exist only when there are more items than rows: 20 items in 16 rows gives them,
    // and FirstVisible can then run from 0 to 20 - 16 = 4, the end the scrolling tests reach.
    view.HasScrollRows = count > visible;
    view.VisibleCount = visible;
    view.FirstVisible = 0;
}

TEST(Hover, HighlightsWhatThePointerRestsOnAndCountsTheDelayDown) {
    struct Step {
        const char* what;
        int hit;
        // The due time is now plus ten times the delay: delay 5 at 1000 is due at 1050, delay 5 at
        // 1040 at 1090.
        int delay;  // tens of milliseconds
        uint64_t now;
        bool moved;
        int highlight;
        uint64_t dueAt;
    };
    // The rows returning false keep the earlier highlight and due time; the scroll-up row is
    // refused because FirstVisible is still 0.
    const Step steps[] = {
        {"an entry", 2, 5, 1000, true, 2, 1050},
        {"a separator keeps the entry and its countdown", -1, 5, 1020, false, 2, 1050},
        {"the same entry again restarts nothing", 2, 9, 1030, false, 2, 1050},
        {"the scroll-down row becomes the highlight", -3, 5, 1040, true, -3, 1090},
        {"the scroll-up row at the top cannot scroll: nothing", -2, 5, 1050, false, -3, 1090},
        {"a delay of 0 is due at once", 4, 0, 1100, true, 4, 1100},
        {"a negative delay too", 1, -7, 1200, true, 1, 1200},
    };
    TQxMenu menu(nullptr);
    TQxMenuView view;
    FillScrolling(menu, view, 20, 16);
    TQxMenuNavigation nav;
    // Before any pointing nothing is highlighted, while OpenedIndex already holds 0.
    EXPECT_EQ(nav.HighlightIndex, -1);
    EXPECT_EQ(nav.OpenedIndex, 0);
    EXPECT_FALSE(nav.NeedsTicks());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(nav.PointAt(s.hit, menu, view, s.delay, s.now), s.moved);
        EXPECT_EQ(nav.HighlightIndex, s.highlight);
        // Every row leaves a countdown pending, even those where PointAt returned false, so the
        // timer stays needed throughout.
        EXPECT_TRUE(nav.AutoOpenPending);
        EXPECT_EQ(nav.AutoOpenDueAt, s.dueAt);
        EXPECT_TRUE(nav.NeedsTicks());
    }
}

// The delay is a time, whatever the spacing of the timer's messages: 400 ms with ticks every
// 16 ms (as Windows delivers a 10 ms timer) is due on the tick at 400 ms, not after 40 ticks.
TEST(Hover, TheSubmenuIsDueOnTheFirstTickOnceTheDelayHasPassed) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    Fill(menu, view, "ss");
    TQxMenuNavigation nav;
    // Delay 40 from time 0 is due at 400.
    nav.PointAt(0, menu, view, 40, 0);
    int dueTick = -1;
    // Ticks come at 16, 32, 48 and so on; tick 25 is the first with a time of at least 400 (25 ×
    // 16 = 400), whereas counting ticks would wait for tick 40.
    for (int tick = 1; tick <= 40 && dueTick < 0; ++tick)
        if (nav.CountDown(uint64_t(tick) * 16)) dueTick = tick;
    EXPECT_EQ(dueTick, 25);
    // A countdown that fired is cleared, so a later time reports nothing and NeedsTicks drops to
    // false.
    EXPECT_FALSE(nav.CountDown(1000));  // once only
    EXPECT_FALSE(nav.NeedsTicks());

    // A delay of 0 at 2000 is due at 2000 itself, so the tick at 2010 already fires it.
    nav.PointAt(1, menu, view, 0, 2000);  // opens on the next tick
    EXPECT_TRUE(nav.CountDown(2010));
}

TEST(Hover, ThePointerInASubmenuBringsTheParentBackToItsOpenedEntry) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    Fill(menu, view, "ssssss");
    TQxMenuNavigation nav;
    nav.PointAt(3, menu, view, 40, 0);
    // Set by hand, as if entry 3's submenu had been opened.
    nav.OpenedIndex = 3;
    nav.PointAt(5, menu, view, 40, 100);  // wandered to another entry; its countdown is pending
    // The return value reports a change of highlight; going back to 3 also drops the countdown
    // that entry 5 started at 100.
    EXPECT_TRUE(nav.ReturnToOpened());
    EXPECT_EQ(nav.HighlightIndex, 3);
    EXPECT_FALSE(nav.AutoOpenPending);
    EXPECT_FALSE(nav.ReturnToOpened());  // already there: nothing to repaint
}

TEST(Scrolling, APressOnAScrollRowScrollsAtOnceAndAtEveryTickUntilTheEnd) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    FillScrolling(menu, view, 20, 16);
    TQxMenuNavigation nav;
    // The press moves one row at once (0 to 1) and arms AutoScroll; every AutoScrollStep then
    // moves one more row.
    EXPECT_TRUE(nav.Press(QxHitScrollDown, menu, view));
    EXPECT_EQ(view.FirstVisible, 1);
    EXPECT_TRUE(nav.AutoScroll);
    std::vector<int> positions;
    for (int tick = 0; tick < 5; ++tick) {
        nav.AutoScrollStep(menu, view);
        positions.push_back(view.FirstVisible);
    }
    // Steps take FirstVisible to 2, 3 and 4; at 4 (20 - 16) nothing more can move, AutoScroll
    // switches off and later steps change nothing.
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 4, 4, 4}));
    EXPECT_FALSE(nav.AutoScroll);

    // Released half way up: the scrolling stops.
    EXPECT_TRUE(nav.Press(QxHitScrollUp, menu, view));
    nav.AutoScrollStep(menu, view);
    nav.Release();
    nav.AutoScrollStep(menu, view);
    EXPECT_EQ(view.FirstVisible, 2);

    // A press on an entry or on nothing scrolls nothing.
    for (int hit : {5, -1}) {
        EXPECT_FALSE(nav.Press(hit, menu, view));
        EXPECT_FALSE(nav.AutoScroll);
        // PressedPart records the hit of every press, even one that scrolls nothing.
        EXPECT_EQ(nav.PressedPart, hit);
    }
    EXPECT_EQ(view.FirstVisible, 2);
}

TEST(Scrolling, TheWheelScrollsFourEntriesANotch) {
    struct Turn {
        int delta;
        int firstVisible;
        int pressedPart;
    };
    // 26 items in 16 rows allow FirstVisible 0 to 10. The table bears out 30 units a row, 120 a
    // notch: -240 from 8 would reach 16 but stops at 10; 29 waits; -29 drops it and waits itself;
    // -59 adds up to -88, two rows (8) with 28 left; 60 drops that and moves two rows up; 1200
    // stops at 0.
    const Turn turns[] = {
        {-120, 4, -3}, {-120, 8, -3}, {-240, 10, -3},  // as far as possible
        {120, 6, -2},  {29, 6, -2},   {-29, 6, -2},    // below a step: nothing yet, the other way afresh
        {-59, 8, -3},  {60, 6, -2},   {1200, 0, -2},   // -29 waited: -59 makes two steps
    };
    TQxMenu menu(nullptr);
    TQxMenuView view;
    FillScrolling(menu, view, 26, 16);
    TQxMenuNavigation nav;
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.delta);
        nav.Wheel(t.delta, menu, view);
        EXPECT_EQ(view.FirstVisible, t.firstVisible);
        // PressedPart names the scroll row the wheel acted as: -3 for downward (negative) turns,
        // -2 for upward ones.
        EXPECT_EQ(nav.PressedPart, t.pressedPart);
    }
}

// Precision touchpads and smooth-scrolling mice send small turns: they add up to steps, and a
// turn the other way starts from nothing.
TEST(Scrolling, SmallWheelTurnsAddUpToSteps) {
    struct Sequence {
        const char* what;
        std::vector<int> deltas;
        int firstVisible;  // from 5
    };
    const Sequence sequences[] = {
        {"one notch", {120}, 1},
        {"a notch in eight turns of 15", std::vector<int>(8, 15), 1},
        {"eight turns of -15", std::vector<int>(8, -15), 9},
        {"20 and 20 make a step, the rest waits", {20, 20}, 4},
        {"a turn back drops what was waiting", {20, -20, 20}, 5},
        {"mixed, each way on its own", {-15, -15, 40, -30}, 6},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.what);
        TQxMenu menu(nullptr);
        TQxMenuView view;
        // 30 items in 10 rows starting at 5: up to 5 rows up or 15 down before an end.
        FillScrolling(menu, view, 30, 10);
        view.FirstVisible = 5;
        TQxMenuNavigation nav;
        // At 30 units a row: 8 × 15 = 120 is four rows; 20 + 20 = 40 is one row with 10 waiting;
        // -15 - 15 moves down one, 40 moves up one leaving 10, and -30 drops that 10 and moves
        // down one, ending at 6.
        for (int delta : s.deltas) nav.Wheel(delta, menu, view);
        EXPECT_EQ(view.FirstVisible, s.firstVisible);
    }
}

// ---- Keys ----

struct KeyStep {
    const char* what;
    // Typed steps go to Char, the others to Key.
    UINT key;  // a virtual key, or a character when `typed` is set
    bool typed;
    bool shift;
    TQxKeyAction action;
    int highlight;
    int firstVisible;
    // Checked only when the action is Execute; other rows fill it with true.
    bool closeAfterwards;
};

// Runs a table of keys against one navigation; `inSubmenu` reaches only Key, so typed characters
// behave the same in either kind of menu.
void PressKeys(TQxMenuNavigation& nav, TQxMenu& menu, TQxMenuView& view, bool inSubmenu, const std::vector<KeyStep>& steps) {
    uint64_t now = 0;
    for (const KeyStep& s : steps) {
        SCOPED_TRACE(s.what);
        // Every step a while after the one before: each letter is a search of its own.
        now += 5000;
        TQxKeyResult r = s.typed ? nav.Char(static_cast<wchar_t>(s.key), s.shift, menu, view, now)
                                 : nav.Key(s.key, s.shift, inSubmenu, menu, view);
        EXPECT_EQ(static_cast<int>(r.Action), static_cast<int>(s.action));
        EXPECT_EQ(nav.HighlightIndex, s.highlight);
        EXPECT_EQ(view.FirstVisible, s.firstVisible);
        // Only an Execute carries a meaningful CloseAfterwards here; shift decides it, false with
        // shift and true without.
        if (r.Action == TQxKeyAction::Execute) {
            EXPECT_EQ(r.CloseAfterwards, s.closeAfterwards);
        }
    }
}

using A = TQxKeyAction;

TEST(Keys, MoveOverTheEntriesSkippingSeparatorsAndWrapping) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // Items 1, 4 and 6 are separators; 6 being last means down from 5 wraps straight to 0.
    Fill(menu, view, "s-ms-f-");  // entries 0, 2, 3, 5
    TQxMenuNavigation nav;
    // Pointing at nothing on a fresh navigation leaves no highlight, so the first down starts from
    // none.
    nav.PointAt(-1, menu, view, 40, 0);
    PressKeys(nav, menu, view, false,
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
    EXPECT_FALSE(nav.AutoOpenPending);  // keys open submenus themselves

    // A fresh navigation told it is a submenu: up from no highlight lands on the last entry, and
    // left and escape close only this menu instead of doing nothing or closing the cascade.
    TQxMenuNavigation sub;
    PressKeys(sub, menu, view, true,
        {
            {"up from nothing: the last entry", VK_UP, false, false, A::Moved, 5, 0, true},
            {"left closes the submenu", VK_LEFT, false, false, A::CloseSelf, 5, 0, true},
            {"escape closes the submenu", VK_ESCAPE, false, false, A::CloseSelf, 5, 0, true},
        });
}

TEST(Keys, BringHiddenEntriesIntoView) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // 20 items in 16 rows: end highlights 19 and scrolls to FirstVisible 4 so that 19 is the last
    // row shown; home scrolls back to 0.
    FillScrolling(menu, view, 20, 16);
    TQxMenuNavigation nav;
    PressKeys(nav, menu, view, false,
        {
            {"end scrolls to the last rows", VK_END, false, false, A::Moved, 19, 4, true},
            {"up within view", VK_UP, false, false, A::Moved, 18, 4, true},
            {"home scrolls back", VK_HOME, false, false, A::Moved, 0, 0, true},
            {"up wraps and scrolls", VK_UP, false, false, A::Moved, 19, 4, true},
            {"down wraps and scrolls", VK_DOWN, false, false, A::Moved, 0, 0, true},
        });
    // Sixteen downs from 0 reach 16, one past the last shown row (15), and the view scrolls by
    // just the one row needed.
    for (int i = 0; i < 16; ++i) nav.Key(VK_DOWN, false, false, menu, view);
    EXPECT_EQ(nav.HighlightIndex, 16);
    EXPECT_EQ(view.FirstVisible, 1);
}

TEST(Keys, ALetterGoesToTheNextEntryBeginningWithItAndActsWhenItIsTheOnlyOne) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // Items: 0 Apple, 1 banana, 2 separator, 3 avocado, 4 Cherry (submenu), 5 a CJK caption
    // (shortcut), 6 "42" (folder). A single match acts by kind: shortcuts execute, submenus and
    // folders open.
    Fill(menu, view, "ss-smsf", {L"Apple", L"banana", L"", L"avocado", L"Cherry", L"中文", L"42"});
    TQxMenuNavigation nav;
    PressKeys(nav, menu, view, false,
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
            {"no entry begins with -", '-', true, false, A::None, 6, 0, true},
            {"enter's character searches nothing", '\r', true, false, A::None, 6, 0, true},
        });
}

// Letters typed within a second of each other search the captions by what they spell.
TEST(Keys, LettersTypedTogetherSearchByPrefix) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // Items: 0 Paint, 1 Calculator, 2 Command Prompt, 3 Control Panel, 4 separator, 5 Cmd tools.
    Fill(menu, view, "ssss-s", {L"Paint", L"Calculator", L"Command Prompt", L"Control Panel", L"", L"Cmd tools"});
    TQxMenuNavigation nav;
    struct Typed {
        wchar_t character;
        uint64_t at;
        A action;
        int highlight;
    };
    // "c" matches 1, 2, 3 and 5, taking the first, 1; "co" narrows to 2 and 3, taking 2; "con"
    // leaves only 3, which executes. After the 4400 ms gap "c" starts over from 3 and finds 5;
    // "cm" matches only 5. Unmatched "x" keeps the highlight.
    const Typed typed[] = {
        {L'c', 0, A::Moved, 1},        // alone: the first of four
        {L'o', 300, A::Moved, 2},      // "co": from the highlight on
        {L'n', 600, A::Execute, 3},    // "con": the only one acts
        {L'c', 5000, A::Moved, 5},     // a second later: alone again, the next one
        {L'M', 5400, A::Execute, 5},   // "cm": only "Cmd tools"
        {L'x', 9000, A::None, 5},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.at);
        TQxKeyResult r = nav.Char(t.character, false, menu, view, t.at);
        EXPECT_EQ(static_cast<int>(r.Action), static_cast<int>(t.action));
        EXPECT_EQ(nav.HighlightIndex, t.highlight);
    }
}

TEST(Keys, PageKeysMoveByTheRowsShown) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // 30 items in 10 rows, with item 19 made a separator so that a page lands on it in both
    // directions.
    FillScrolling(menu, view, 30, 10);
    menu.Items(19)->Kind = KindSeparator;
    TQxMenuNavigation nav;
    // Page down from nothing goes to 9; 9 + 10 = 19 is the separator, so 20, scrolled to 11 to
    // show it last; then 29 at the end. Page up from 29 lands on 19 again and steps back to 18,
    // scrolled to the top; then 8, then 0.
    PressKeys(nav, menu, view, false,
        {
            {"from nothing: the last of the first page", VK_NEXT, false, false, A::Moved, 9, 0, true},
            {"a page on lands on the separator: the next entry", VK_NEXT, false, false, A::Moved, 20, 11, true},
            {"to the end", VK_NEXT, false, false, A::Moved, 29, 20, true},
            {"at the end: nothing", VK_NEXT, false, false, A::None, 29, 20, true},
            {"back a page, over the separator", VK_PRIOR, false, false, A::Moved, 18, 18, true},
            {"back a page", VK_PRIOR, false, false, A::Moved, 8, 8, true},
            {"to the start", VK_PRIOR, false, false, A::Moved, 0, 0, true},
        });
}

TEST(Keys, AnEmptyMenuOrOneOfSeparatorsHasNothingToHighlight) {
    for (const char* kinds : {"", "--"}) {
        TQxMenu menu(nullptr);
        TQxMenuView view;
        Fill(menu, view, kinds);
        TQxMenuNavigation nav;
        PressKeys(nav, menu, view, false,
            {
                {"down", VK_DOWN, false, false, A::None, -1, 0, true},
                {"end", VK_END, false, false, A::None, -1, 0, true},
                {"enter", VK_RETURN, false, false, A::None, -1, 0, true},
                {"a letter", 'n', true, false, A::None, -1, 0, true},
            });
        // With no entry to land on, HighlightFirst reports failure too.
        EXPECT_FALSE(nav.HighlightFirst(menu, view));
    }
}

// Every printable character extends the search, as in Explorer's lists: blanks, "_", ".",
// "-" and the rest. A blank after the pause is a search of its own, like any character.
TEST(Keys, EveryPrintableCharacterTypedExtendsTheSearch) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // Items 0 to 6 are shortcuts whose captions share or differ only by punctuation and blanks; 7
    // is a separator; 8 begins with a character outside the basic plane.
    Fill(menu, view, "sssssss-s",
         {L"file_a", L"file_lnk_0001", L"file lnk", L"file.txt", L"file-x", L" spaced", L"(draft)", L"",
          L"\U0001F600 smile"});
    struct Typed {
        const char* what;
        std::wstring characters;  // typed 100 ms apart
        uint64_t at;              // the first one
        A action;
        int highlight;
    };
    // Each row uses a fresh navigation. "file_" matches 0 and 1: "f" had already moved to 0 and
    // "_" keeps it there, so the last call reports None. "file_z" matches nothing and leaves the 0
    // that "f" chose; "fi\r\tle." ignores the control characters and reaches 3.
    const Typed typed[] = {
        {"file_l reaches file_lnk_0001", L"file_l", 0, A::Execute, 1},
        {"file and a blank: the caption with the blank", L"file ", 5000, A::Execute, 2},
        {"a full stop", L"file.", 10000, A::Execute, 3},
        {"a hyphen", L"file-", 15000, A::Execute, 4},
        {"file_ leaves two: the first stays, not acted on", L"file_", 20000, A::None, 0},
        {"a blank after the pause starts a search of its own", L" ", 25000, A::Execute, 5},
        {"a parenthesis alone", L"(", 30000, A::Execute, 6},
        {"a character outside the basic plane, typed as its two halves", L"\U0001F600", 35000, A::Execute, 8},
        {"control characters search nothing and keep the search going", L"fi\r\tle.", 40000, A::Execute, 3},
        {"nothing begins so", L"file_z", 45000, A::None, 0},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.what);
        TQxMenuNavigation nav;
        TQxKeyResult r;
        uint64_t now = t.at;
        // Each character comes 100 ms after the one before, well inside the pause, so the row is
        // one search.
        for (wchar_t c : t.characters) {
            r = nav.Char(c, false, menu, view, now);
            now += 100;
        }
        EXPECT_EQ(static_cast<int>(r.Action), static_cast<int>(t.action));
        EXPECT_EQ(nav.HighlightIndex, t.highlight);
    }
}

// Within the pause a blank goes on with the search; after it, it is a new one.
TEST(Keys, ABlankStartsANewSearchOnlyAfterThePause) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    // Items 0 "Note", 1 "Note pad", 2 " extra".
    Fill(menu, view, "sss", {L"Note", L"Note pad", L" extra"});
    TQxMenuNavigation nav;
    for (wchar_t c : std::wstring(L"note")) nav.Char(c, false, menu, view, 0);
    EXPECT_EQ(nav.HighlightIndex, 0);
    // 900 ms after "note", the blank continues the search: "note " matches only 1, which executes.
    EXPECT_EQ(static_cast<int>(nav.Char(L' ', false, menu, view, 900).Action), static_cast<int>(A::Execute));
    EXPECT_EQ(nav.HighlightIndex, 1);
    // 1100 ms after the last character the blank is a search of its own and matches only " extra".
    EXPECT_EQ(static_cast<int>(nav.Char(L' ', false, menu, view, 2000).Action), static_cast<int>(A::Execute));
    EXPECT_EQ(nav.HighlightIndex, 2);
}

// ---- Scroll rows at their end, and the wheel ----

TEST(Scrolling, AScrollRowThatCannotScrollDoesNothing) {
    TQxMenu menu(nullptr);
    TQxMenuView view;
    FillScrolling(menu, view, 20, 16);
    TQxMenuNavigation nav;
    struct Case {
        const char* what;
        int firstVisible;
        int part;
        bool can;
    };
    // With 20 items in 16 rows, FirstVisible 0 is the top and 4 the end; an entry's hit code is
    // never a scroll row.
    const Case cases[] = {
        {"up at the top", 0, QxHitScrollUp, false},   {"down at the top", 0, QxHitScrollDown, true},
        {"up in the middle", 2, QxHitScrollUp, true}, {"down at the end", 4, QxHitScrollDown, false},
        {"up at the end", 4, QxHitScrollUp, true},    {"an entry is no scroll row", 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.FirstVisible = c.firstVisible;
        EXPECT_EQ(view.CanScroll(c.part, menu.ItemCount()), c.can);
        // Entries stop after the CanScroll check; only scroll rows go on to pointing and pressing.
        if (c.part >= 0) continue;
        TQxMenuNavigation fresh;
        // Each scroll row gets a fresh navigation, so a refused row leaves no highlight (-1) and
        // no countdown.
        EXPECT_EQ(fresh.PointAt(c.part, menu, view, 5, 0), c.can);
        EXPECT_EQ(fresh.HighlightIndex, c.can ? c.part : -1);
        EXPECT_EQ(fresh.AutoOpenPending, c.can);
        EXPECT_EQ(fresh.Press(c.part, menu, view), c.can);
        EXPECT_EQ(fresh.AutoScroll, c.can);
        // A row that can scroll moves one row at once, up by one or down by one; one that cannot
        // leaves FirstVisible as set.
        EXPECT_EQ(view.FirstVisible, c.firstVisible + (c.can ? (c.part == QxHitScrollUp ? -1 : 1) : 0));
    }

    // Held to the end with the pointer on it, the row goes dim: it is no highlight from then on.
    view.FirstVisible = 1;
    ASSERT_TRUE(nav.PointAt(QxHitScrollDown, menu, view, 5, 0));
    nav.Press(QxHitScrollDown, menu, view);
    for (int tick = 0; tick < 10; ++tick) nav.AutoScrollStep(menu, view);
    EXPECT_EQ(view.FirstVisible, 4);
    EXPECT_EQ(nav.HighlightIndex, -1);
    EXPECT_FALSE(nav.PointAt(QxHitScrollDown, menu, view, 5, 10));
}

// After the wheel the highlight is whatever moved under the resting pointer, not the entry
// that moved away from it.
TEST(Scrolling, AfterTheWheelTheHighlightIsWhatIsUnderThePointer) {
    struct Case {
        const char* what;
        int hitAfter;  // what the pointer is over once the rows moved
        int highlight;
        bool changed;
        bool pending;
    };
    const Case cases[] = {
        {"an entry", 7, 7, true, true},
        {"the same entry as before", 3, 3, false, false},
        {"a separator or margin", -1, -1, true, false},
        {"the scroll-up row, which can scroll now", -2, -2, true, true},
        {"the scroll-down row at the end", -3, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQxMenu menu(nullptr);
        TQxMenuView view;
        FillScrolling(menu, view, 20, 16);
        TQxMenuNavigation nav;
        // Delay 40 at 0 is due at 400, so the CountDown at 1000 fires and clears it before the
        // wheel turns.
        nav.PointAt(3, menu, view, 40, 0);
        nav.CountDown(1000);
        // Five notches ask for 20 rows, but 20 items in 16 rows stop at 4.
        ASSERT_TRUE(nav.Wheel(-120 * 5, menu, view));
        EXPECT_EQ(view.FirstVisible, 4);
        // Unlike PointAt, where a separator kept the entry, a separator or margin here clears the
        // highlight; the same entry changes nothing and restarts no countdown.
        EXPECT_EQ(nav.RowsMovedUnder(c.hitAfter, menu, view, 40, 2000), c.changed);
        EXPECT_EQ(nav.HighlightIndex, c.highlight);
        EXPECT_EQ(nav.AutoOpenPending, c.pending);
        if (c.pending && c.changed) {
            // A new highlight counts the delay from the time given: 2000 + 40 × 10 = 2400.
            EXPECT_EQ(nav.AutoOpenDueAt, 2400u);
        }
    }
}

}  // namespace
