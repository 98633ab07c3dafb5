#pragma once
// One menu of the cascade as a skinned, translucent, topmost window: it places itself beside
// a point, highlights the entry under the pointer or chosen with the keys, opens the
// highlighted submenu or folder after the hover delay, scrolls long menus and launches
// entries. Each window owns the window of its open submenu.
#include "QxMenuAccessible.h"
#include "QxMenuLaunch.h"
#include "QxMenuView.h"
#include "QxMenus.h"
#include "QxMenuNavigation.h"
#include "QxWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQxMenu;
class TQxMenus;
class TQxMenuEngine;
class TQxMenuRootWindow;

// What every menu window is made as: a layered window of the menus' own class (double clicks,
// the hand pointer), hidden until its first frame is pushed. A window prepared while the dock
// is idle is made the same way, so that the first menu of a session can take it.
class TQxMenuSurfaceWindow : public TQxLayeredWindow {
public:
    // A hidden window with a surface of that size, made and given up at once.
    static TQxKeptLayeredWindow Prepared(int32_t width, int32_t height);

protected:
    TQxMenuSurfaceWindow() : TQxLayeredWindow(TDeferCreation{}) {}
    void FillWindowClass(WNDCLASSW& windowClass) override;
    void FillCreateParams(TQxWindowParams& params) override;
};

class TQxMenuWindow : public TQxMenuSurfaceWindow {
public:
    // Opens the window: without a parent it is the first menu of a cascade and chooses its
    // background from the point; a submenu passes its parent and the submenu anchor. It shows
    // the menu's entries as they are: whoever opens it lists a folder menu first. Raises (and
    // leaves no window) when the menu cannot be shown.
    TQxMenuWindow(TQxMenuRootWindow& root, TQxMenuWindow* parent, TQxMenu& menu, int32_t x, int32_t y,
                  int backgroundIndex);
    // Closes this window and every window below it; the hidden window goes back to the root
    // for the next cascade.
    ~TQxMenuWindow() override;

    // Paints the menu into the surface with the current highlight and pushes it.
    void Repaint();
    // Paints again only these entries' rows (those shown) and pushes the window.
    void RepaintRows(const std::vector<int>& entries);
    // Takes the foreground, so the window hears the keyboard and the application's deactivation.
    void Activate();
    void CloseChild();
    bool ScrollStep() { return Navigation.ScrollStep(*Menu, View); }
    // Opens, re-activates or closes the submenu after the highlighted entry.
    void OpenHighlighted();
    // What a click (or Enter) on an entry does. A launch is handed to the root, which carries
    // it out once this window's handler has returned.
    void ExecuteEntry(int index, bool doubleClick, bool closeAfterwards);
    // The last window of the cascade from this one down.
    TQxMenuWindow& Deepest();
    // The menu was listed while its folder's reading was on its way: it is listed again, laid
    // out and placed anew from where it opened, with nothing highlighted.
    void ShowListingAgain();

    TQxMenuWindow* ParentWindow = nullptr;
    TQxMenu* Menu = nullptr;
    std::unique_ptr<TQxMenuWindow> ChildWindow;
    uint8_t BackgroundIndex = 8;
    // How this window shows its menu: size, rows, scroll rows and scroll position.
    TQxMenuView View;
    // Highlight, opened entry, hover countdown and scrolling state.
    TQxMenuNavigation Navigation;

    int HighlightIndex() const { return Navigation.HighlightIndex; }

protected:
    bool HandleMessage(TQxMessage& message) override;

private:
    // Reads the rows and acts on them as the screen shows them.
    friend class TQxMenuAccessibleObject;

    TQxMenus& Configuration() const;
    TQxMenuEngine& Engine() const;
    bool HasArea(const TQxMenu& menu) const;
    void LayOutAndPlace(int32_t x, int32_t y, int32_t parentWidth);
    // Lays the menu out for the point and places it; the window's height.
    int32_t LayOut(int32_t x, int32_t y, int32_t parentWidth);
    // The entry at the index (or nothing) has become the highlight.
    void Highlighted(int index);
    void PointerMoved(int32_t x, int32_t y);
    void Click(int32_t x, int32_t y, WPARAM keys, bool doubleClick);
    void Released();
    void Tick();
    void TickOnlyWhenNeeded();
    // A wheel turn with the pointer at that point of the screen.
    void Wheel(int delta, POINT pointer);
    void KeyPressed(UINT virtualKey);
    void CharTyped(wchar_t character);
    // Carries out what a key asked; the window may be gone afterwards.
    void Act(TQxKeyResult result, int highlightBefore);
    void Launch(TQxLaunch launch, bool closeAfterwards);

    TQxMenuRootWindow& root_;
    TQxMenuShowing showing_;
    bool ticking_ = false;
    // The first row shown when the folder icons' lookups were last put in order.
    int32_t iconsFrom_ = 0;
    POINT anchor_{};
    int32_t parentWidth_ = 0;
    POINT placement_{};
    TQxMenuAccessibility accessibility_{*this};
};
