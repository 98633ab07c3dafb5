#include "QxMenuNavigation.h"

#include "QxMenuEngine.h"
#include "QxMenus.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Selectable(const TQxMenu& menu, int index) {
    return index >= 0 && index < menu.ItemCount() && menu.Items(index)->Kind != KindSeparator;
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

wchar_t Folded(wchar_t c) {
    wchar_t text[2] = {c, 0};
    CharUpperBuffW(text, 1);
    return text[0];
}

bool BeginsWith(const TQxMenu& menu, int index, wchar_t folded) {
    const std::wstring& name = menu.Items(index)->Name;
    return Selectable(menu, index) && !name.empty() && Folded(name[0]) == folded;
}

// Scrolls a menu that scrolls so that the entry is among the rows shown.
void ScrollIntoView(TQxMenu& menu, int index) {
    if (!menu.HasScrollRows || menu.VisibleCount <= 0) return;
    if (index < menu.FirstVisible) menu.FirstVisible = index;
    if (index >= menu.FirstVisible + menu.VisibleCount) menu.FirstVisible = index - menu.VisibleCount + 1;
}

}  // namespace

bool TQxMenuNavigation::PointAt(int hit, int32_t autoOpenDelay) {
    if (hit == QxHitNothing || hit == HighlightIndex) return false;
    HighlightIndex = hit;
    AutoOpenCountdown = std::max(autoOpenDelay, 1);
    return true;
}

bool TQxMenuNavigation::ReturnToOpened() {
    AutoOpenCountdown = 0;
    if (HighlightIndex == OpenedIndex) return false;
    HighlightIndex = OpenedIndex;
    return true;
}

bool TQxMenuNavigation::CountDown() {
    if (AutoOpenCountdown <= 0) return false;
    return --AutoOpenCountdown == 0;
}

bool TQxMenuNavigation::AutoScrollStep(TQxMenu& menu) {
    if (!AutoScroll) return false;
    AutoScroll = ScrollStep(menu);
    return AutoScroll;
}

bool TQxMenuNavigation::ScrollStep(TQxMenu& menu) {
    if (PressedPart == QxHitScrollDown && menu.ItemCount() - menu.VisibleCount > menu.FirstVisible) {
        ++menu.FirstVisible;
        return true;
    }
    if (PressedPart == QxHitScrollUp && menu.FirstVisible > 0) {
        --menu.FirstVisible;
        return true;
    }
    return false;
}

bool TQxMenuNavigation::ClickOn(int hit) {
    if (hit < 0 || hit == HighlightIndex) return false;
    HighlightIndex = hit;
    AutoOpenCountdown = 0;
    return true;
}

bool TQxMenuNavigation::Press(int hit, TQxMenu& menu) {
    PressedPart = hit;
    AutoScroll = ScrollStep(menu);
    return AutoScroll;
}

bool TQxMenuNavigation::Wheel(int delta, TQxMenu& menu) {
    int steps = WheelSteps(delta);
    if (steps == 0) return false;
    PressedPart = steps < 0 ? QxHitScrollDown : QxHitScrollUp;
    bool moved = false;
    for (int n = std::abs(steps); n > 0; --n) moved = ScrollStep(menu) || moved;
    return moved;
}

TQxKeyResult TQxMenuNavigation::MoveTo(int index, TQxMenu& menu) {
    if (index < 0 || index == HighlightIndex) return {};
    HighlightIndex = index;
    // The keyboard opens submenus itself; a countdown left by the pointer must not open one.
    AutoOpenCountdown = 0;
    ScrollIntoView(menu, index);
    return {TQxKeyAction::Moved};
}

TQxKeyResult TQxMenuNavigation::Activate(bool shift, const TQxMenu& menu) const {
    if (!Selectable(menu, HighlightIndex)) return {};
    if (menu.Items(HighlightIndex)->OpensMenu()) return {TQxKeyAction::OpenChild};
    return {TQxKeyAction::Execute, !shift};
}

bool TQxMenuNavigation::HighlightFirst(TQxMenu& menu) {
    return MoveTo(NextSelectable(menu, -1, 1), menu).Action == TQxKeyAction::Moved;
}

TQxKeyResult TQxMenuNavigation::Key(UINT virtualKey, bool shift, bool inSubmenu, TQxMenu& menu) {
    bool onEntry = Selectable(menu, HighlightIndex);
    switch (virtualKey) {
    case VK_DOWN:
        return MoveTo(NextSelectable(menu, onEntry ? HighlightIndex : -1, 1), menu);
    case VK_UP:
        return MoveTo(NextSelectable(menu, onEntry ? HighlightIndex : menu.ItemCount(), -1), menu);
    case VK_HOME:
        return MoveTo(NextSelectable(menu, -1, 1), menu);
    case VK_END:
        return MoveTo(NextSelectable(menu, menu.ItemCount(), -1), menu);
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

TQxKeyResult TQxMenuNavigation::Char(wchar_t character, bool shift, TQxMenu& menu) {
    if (!IsCharAlphaNumericW(character) || menu.ItemCount() == 0) return {};
    wchar_t folded = Folded(character);
    int from = Selectable(menu, HighlightIndex) ? HighlightIndex : -1;
    int found = -1, matches = 0;
    for (int n = 1; n <= menu.ItemCount(); ++n) {
        int index = (from + n + menu.ItemCount()) % menu.ItemCount();
        if (!BeginsWith(menu, index, folded)) continue;
        if (found < 0) found = index;
        ++matches;
    }
    if (found < 0) return {};
    TQxKeyResult moved = MoveTo(found, menu);
    if (matches == 1) return Activate(shift, menu);
    return moved;
}
