#include "QxMenuNavigation.h"

#include "QxMenuEngine.h"
#include "QxMenuView.h"
#include "QxMenus.h"
#include "QxText.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

const int kWheelStep = 30;              // a notch of 120 scrolls four entries
const uint64_t kTypingPause = 1000;      // characters further apart start a new search

bool Selectable(const TQxMenu& menu, int index) {
    return index >= 0 && index < menu.ItemCount() && menu.Items(index)->Selectable();
}

// The next selectable entry from `from` in steps of `direction`, wrapping; -1 when none.
int NextSelectable(const TQxMenu& menu, int from, int direction) {
    int count = menu.ItemCount();
    for (int n = 1; n <= count; ++n) {
        int index = ((from + direction * n) % count + count) % count;
        if (Selectable(menu, index)) return index;
    }
    return -1;
}

// What a search takes: every character but the controls (C0, DEL, C1), which WM_CHAR also
// delivers for Enter, Esc, Tab and Backspace, and the non-character U+FFFF.
bool Printable(wchar_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFF; }

bool HighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool LowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

wchar_t Folded(wchar_t c) {
    std::wstring text(1, c);
    qx::MakeUpper(text);
    return text[0];
}

// Whether the entry's caption begins with the folded text, compared without case.
bool BeginsWith(const TQxMenu& menu, int index, const std::wstring& folded) {
    const std::wstring& name = menu.Items(index)->Name;
    if (!Selectable(menu, index) || name.size() < folded.size()) return false;
    for (size_t i = 0; i < folded.size(); ++i)
        if (Folded(name[i]) != folded[i]) return false;
    return true;
}

// Scrolls a menu that scrolls so that the entry is among the rows shown.
void ScrollIntoView(TQxMenuView& view, int index) {
    if (!view.HasScrollRows || view.VisibleCount <= 0) return;
    if (index < view.FirstVisible) view.FirstVisible = index;
    if (index >= view.FirstVisible + view.VisibleCount) view.FirstVisible = index - view.VisibleCount + 1;
}

}  // namespace

int TQxMenuNavigation::Live(int hit, const TQxMenu& menu, const TQxMenuView& view) {
    if ((hit == QxHitScrollUp || hit == QxHitScrollDown) && !view.CanScroll(hit, menu.ItemCount())) return QxHitNothing;
    return hit;
}

bool TQxMenuNavigation::PointAt(int hit, const TQxMenu& menu, const TQxMenuView& view, int32_t autoOpenDelay,
                                uint64_t now) {
    hit = Live(hit, menu, view);
    if (hit == QxHitNothing || hit == HighlightIndex) return false;
    HighlightIndex = hit;
    AutoOpenPending = true;
    AutoOpenDueAt = now + static_cast<uint64_t>(std::max<int64_t>(autoOpenDelay, 0) * 10);
    return true;
}

// The entry that was highlighted has moved away from the pointer; leaving it highlighted
// would make the next click act on another entry than the one the user sees lit.
bool TQxMenuNavigation::RowsMovedUnder(int hit, const TQxMenu& menu, const TQxMenuView& view, int32_t autoOpenDelay,
                                       uint64_t now) {
    hit = Live(hit, menu, view);
    if (hit != QxHitNothing) return PointAt(hit, menu, view, autoOpenDelay, now);
    AutoOpenPending = false;
    if (HighlightIndex == QxHitNothing) return false;
    HighlightIndex = QxHitNothing;
    return true;
}

bool TQxMenuNavigation::ReturnToOpened() {
    AutoOpenPending = false;
    if (HighlightIndex == OpenedIndex) return false;
    HighlightIndex = OpenedIndex;
    return true;
}

bool TQxMenuNavigation::CountDown(uint64_t now) {
    if (!AutoOpenPending || now < AutoOpenDueAt) return false;
    AutoOpenPending = false;
    return true;
}

bool TQxMenuNavigation::AutoScrollStep(const TQxMenu& menu, TQxMenuView& view) {
    if (!AutoScroll) return false;
    AutoScroll = ScrollStep(menu, view);
    return AutoScroll;
}

bool TQxMenuNavigation::ScrollStep(const TQxMenu& menu, TQxMenuView& view) {
    if (PressedPart != QxHitScrollUp && PressedPart != QxHitScrollDown) return false;
    if (!view.CanScroll(PressedPart, menu.ItemCount())) return false;
    view.FirstVisible += PressedPart == QxHitScrollDown ? 1 : -1;
    // A row held to the end goes dim under the pointer; it is no highlight from then on.
    if (Live(HighlightIndex, menu, view) != HighlightIndex) HighlightIndex = QxHitNothing;
    return true;
}

bool TQxMenuNavigation::ClickOn(int hit) {
    if (hit < 0 || hit == HighlightIndex) return false;
    HighlightIndex = hit;
    AutoOpenPending = false;
    return true;
}

bool TQxMenuNavigation::Press(int hit, const TQxMenu& menu, TQxMenuView& view) {
    PressedPart = hit;
    AutoScroll = ScrollStep(menu, view);
    return AutoScroll;
}

bool TQxMenuNavigation::Wheel(int delta, const TQxMenu& menu, TQxMenuView& view) {
    if ((delta < 0) != (wheelRemainder_ < 0)) wheelRemainder_ = 0;
    int64_t total = int64_t{wheelRemainder_} + delta;
    int64_t steps = total / kWheelStep;
    wheelRemainder_ = static_cast<int>(total % kWheelStep);
    if (steps == 0) return false;
    PressedPart = steps < 0 ? QxHitScrollDown : QxHitScrollUp;
    bool moved = false;
    // Beyond the menu's length more steps move nothing.
    for (int64_t n = std::min<int64_t>(std::abs(steps), menu.ItemCount()); n > 0; --n) moved = ScrollStep(menu, view) || moved;
    return moved;
}

TQxKeyResult TQxMenuNavigation::MoveTo(int index, TQxMenuView& view) {
    if (index < 0 || index == HighlightIndex) return {};
    HighlightIndex = index;
    // The keyboard opens submenus itself; a countdown left by the pointer must not open one.
    AutoOpenPending = false;
    ScrollIntoView(view, index);
    return {TQxKeyAction::Moved};
}

TQxKeyResult TQxMenuNavigation::Activate(bool shift, const TQxMenu& menu) const {
    if (!Selectable(menu, HighlightIndex)) return {};
    if (menu.Items(HighlightIndex)->OpensMenu()) return {TQxKeyAction::OpenChild};
    return {TQxKeyAction::Execute, !shift};
}

bool TQxMenuNavigation::HighlightFirst(const TQxMenu& menu, TQxMenuView& view) {
    return MoveTo(NextSelectable(menu, -1, 1), view).Action == TQxKeyAction::Moved;
}

TQxKeyResult TQxMenuNavigation::Key(UINT virtualKey, bool shift, bool inSubmenu, const TQxMenu& menu,
                                    TQxMenuView& view) {
    bool onEntry = Selectable(menu, HighlightIndex);
    switch (virtualKey) {
    case VK_DOWN:
        return MoveTo(NextSelectable(menu, onEntry ? HighlightIndex : -1, 1), view);
    case VK_UP:
        return MoveTo(NextSelectable(menu, onEntry ? HighlightIndex : menu.ItemCount(), -1), view);
    case VK_HOME:
        return MoveTo(NextSelectable(menu, -1, 1), view);
    case VK_END:
        return MoveTo(NextSelectable(menu, menu.ItemCount(), -1), view);
    case VK_NEXT:
        return PageTo(1, menu, view);
    case VK_PRIOR:
        return PageTo(-1, menu, view);
    case VK_RIGHT:
        return onEntry && menu.Items(HighlightIndex)->OpensMenu() ? TQxKeyResult{TQxKeyAction::OpenChild} : TQxKeyResult{};
    case VK_RETURN:
        return Activate(shift, menu);
    case VK_LEFT:
        return inSubmenu ? TQxKeyResult{TQxKeyAction::CloseSelf} : TQxKeyResult{};
    case VK_ESCAPE:
        return {inSubmenu ? TQxKeyAction::CloseSelf : TQxKeyAction::CloseCascade};
    default:
        return {};
    }
}

// As far as the rows shown reach (the whole menu when it does not scroll), then to the
// nearest entry there is in that direction, or back towards where it came from.
TQxKeyResult TQxMenuNavigation::PageTo(int direction, const TQxMenu& menu, TQxMenuView& view) {
    const int count = menu.ItemCount();
    if (count == 0) return {};
    const int rows = view.HasScrollRows && view.VisibleCount > 0 ? view.VisibleCount : count;
    const int from = Selectable(menu, HighlightIndex) ? HighlightIndex : (direction > 0 ? -1 : count);
    const int target = static_cast<int>(std::clamp<int64_t>(int64_t{from} + int64_t{direction} * rows, 0, count - 1));
    for (int index = target; index >= 0 && index < count; index += direction)
        if (Selectable(menu, index)) return MoveTo(index, view);
    for (int index = target; index >= 0 && index < count; index -= direction)
        if (Selectable(menu, index)) return MoveTo(index, view);
    return {};
}

TQxKeyResult TQxMenuNavigation::Char(wchar_t character, bool shift, const TQxMenu& menu, TQxMenuView& view,
                                     uint64_t now) {
    const wchar_t high = std::exchange(pendingHigh_, wchar_t{0});
    if (!Printable(character) || menu.ItemCount() == 0) return {};
    if (HighSurrogate(character)) {
        pendingHigh_ = character;
        return {};
    }
    const bool goingOn = !typed_.empty() && now - lastTypedAt_ <= kTypingPause;
    lastTypedAt_ = now;
    if (!goingOn) typed_.clear();
    if (high && LowSurrogate(character)) typed_ += high;
    typed_ += Folded(character);
    return SearchTyped(!goingOn, shift, menu, view);
}

// A lone character looks from the entry after the highlight, so that repeating it steps
// through the entries it begins; more characters look from the highlight itself, which may
// still match.
TQxKeyResult TQxMenuNavigation::SearchTyped(bool alone, bool shift, const TQxMenu& menu, TQxMenuView& view) {
    const int count = menu.ItemCount();
    const int highlight = Selectable(menu, HighlightIndex) ? HighlightIndex : -1;
    const int from = alone || highlight < 0 ? highlight + 1 : highlight;
    int found = -1, matches = 0;
    for (int n = 0; n < count; ++n) {
        int index = (from + n + count) % count;
        if (!BeginsWith(menu, index, typed_)) continue;
        if (found < 0) found = index;
        ++matches;
    }
    if (found < 0) return {};
    TQxKeyResult moved = MoveTo(found, view);
    if (matches == 1) return Activate(shift, menu);
    return moved;
}
