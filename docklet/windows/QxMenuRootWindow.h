#pragma once
// The one library-wide menu root: a hidden message-only window that owns the menus
// configuration and the open cascade. Menu windows ask it to close the cascade and to launch
// entries with posted requests: the close, and the shell's own message loops during a
// launch, then run where no menu window's handler is on the stack, so whatever those loops
// destroy, no handler of a destroyed window is left to return into it.
#include "QxFolderMenus.h"
#include "QxKeptWindows.h"
#include "QxMenuLaunch.h"
#include "QxMenus.h"
#include "QxWindow.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class TQxMenuWindow;

class TQxMenuRootWindow : public TQxWindow {
public:
    // While one lives the menus are being edited (a setup dialog runs on them): the cascade is
    // closed as it begins and none opens until it ends, so no menu window shows a menu that
    // the edit, or the reload after it, frees.
    class TEditing {
    public:
        explicit TEditing(TQxMenuRootWindow& root);
        ~TEditing() { --root_.editing_; }
        TEditing(const TEditing&) = delete;
        TEditing& operator=(const TEditing&) = delete;

    private:
        TQxMenuRootWindow& root_;
    };

    // Creates the configuration for the host's root folder and loads it, then the window. A
    // skin that cannot be loaded, or a menus file that cannot be written back, does not stop
    // the construction: the menus are loaded (with the default skin, or without a look) and
    // the message waits in TakeLoadWarnings. Any other failure (the menus file cannot be
    // read...) propagates and leaves neither configuration nor window behind.
    explicit TQxMenuRootWindow(const std::wstring& rootFolder);
    // Closes the cascade, then frees the configuration, then the window goes.
    ~TQxMenuRootWindow() override;

    TQxMenus& Menus() const { return *configuration_; }
    // The folder menus' listings, their icons and the folders' last readings.
    TQxFolderMenus& Folders() const { return *folders_; }

    // What the load that made the root could not do, once: the caller shows it to the
    // user, and later calls give no warnings.
    TQxLoadWarnings TakeLoadWarnings();

    // Opens the menu with this index with its hot spot at the point (screen pixels), in place
    // of any open cascade. Raises EQxError("Invalid menu index") for an index outside the
    // menus, leaving an open cascade open; an error while the window is made leaves none.
    // Opens nothing while the menus are being edited. Asked again by the `opener` whose
    // cascade is open (the same dock icon clicked twice), it closes that cascade instead.
    void Popup(int32_t x, int32_t y, int menuIndex, const void* opener = nullptr);
    // The window of the open cascade at that point of the screen; none when no menu is there.
    TQxMenuWindow* CascadeWindowAt(POINT point) const;
    bool Editing() const { return editing_ > 0; }
    // Closes the cascade now and drops the folder menus made for it.
    void CloseMenus();
    // Asks for CloseMenus once the current message has been handled; returns at once.
    void RequestClose();
    // Asks for the launch once the current message has been handled; returns at once. Then
    // the "Command Executed" sound plays and the shell starts the entry; a launch that
    // started closes the cascade that asked (unless it asked to stay), one that failed
    // plays "Command Failed", says why and leaves the cascade open.
    void RequestLaunch(TQxLaunch launch);
    // Counts the cascades Popup opened: the one open now, or the last one.
    uint32_t Cascade() const { return cascade_; }
    // The windows of closed cascades, for the menu windows of the next.
    TQxKeptWindows& KeptWindows() { return keptWindows_; }
    // Once the current messages are handled, and while no window is kept: makes ready what
    // the first opening of the menu with this index would make (GDI+, its captions measured,
    // a hidden window with a surface of its size), so that the first click after the dock
    // starts is as quick as the later ones.
    void PrepareAtIdle(int menuIndex);
    // How long after the cascade closed the folders its menus listed are still watched for a
    // quick reopening (30 s); tests shorten it.
    void HoldFoldersFor(UINT milliseconds) { folderHoldMilliseconds_ = milliseconds; }

    // The first window of the open cascade; none while no menu is open.
    std::unique_ptr<TQxMenuWindow> MenuWindow;

protected:
    bool HandleMessage(TQxMessage& message) override;

private:
    void CarryOutNextLaunch();
    bool AsksFromOpenCascade(const TQxLaunch& launch) const;
    // Puts the folder icons that arrived in place and paints their rows in the windows showing them.
    void DeliverFolderIcons();
    // Shows a folder's listing that was read on its own thread in the window waiting for it.
    void ShowArrivedListing();
    void PrepareFirstWindow(int menuIndex) noexcept;
    // The watches on listed folders close a while after the cascade did.
    void ReleaseFoldersLater();
    void ReleaseFolders();

    // Menu windows give their windows back here as they close; the destructor closes the
    // cascade before these go.
    TQxKeptWindows keptWindows_;
    std::unique_ptr<TQxMenus> configuration_;
    std::unique_ptr<TQxFolderMenus> folders_;
    TQxLoadWarnings loadWarnings_;
    std::deque<TQxLaunch> launches_;
    uint32_t cascade_ = 0;
    const void* opener_ = nullptr;
    int editing_ = 0;
    UINT folderHoldMilliseconds_ = 30000;
};
