#pragma once
// The one library-wide menu root: a hidden message-only window that owns the menus
// configuration and the open cascade. Menu windows ask it to close the cascade with a posted
// request, so that the close happens after their own handler has returned.
#include "QxMenus.h"
#include "QxWindow.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class TQxMenuWindow;

class TQxMenuRootWindow : public TQxWindow {
public:
    // Creates the configuration for the host's root folder and loads it, then the window. A
    // skin that cannot be loaded, or a menus file that cannot be written back, does not stop
    // the construction: the menus are loaded (with the default skin, or without a look) and
    // the message waits in TakeLoadWarnings. Any other failure (the menus file cannot be
    // read...) propagates and leaves neither configuration nor window behind.
    explicit TQxMenuRootWindow(const std::wstring& rootFolder);
    // Closes the cascade, then frees the configuration, then the window goes.
    ~TQxMenuRootWindow() override;

    TQxMenus& Menus() const { return *configuration_; }

    // What the load that made the root could not do, once: the caller shows it to the
    // user, and later calls give no warnings.
    TQxLoadWarnings TakeLoadWarnings();

    // Opens the menu with this index with its hot spot at the point (screen pixels), in place
    // of any open cascade. Raises EQxError("Invalid menu index") for an index outside the
    // menus, leaving an open cascade open; an error while the window is made leaves none.
    void Popup(int32_t x, int32_t y, int menuIndex);
    // Closes the cascade now and drops the folder menus made for it.
    void CloseMenus();
    // Asks for CloseMenus once the current message has been handled; returns at once.
    void RequestClose();

    // The first window of the open cascade; none while no menu is open.
    std::unique_ptr<TQxMenuWindow> MenuWindow;

protected:
    bool HandleMessage(TQxMessage& message) override;

private:
    // Puts the folder icons that arrived in place and paints their rows in the windows showing them.
    void DeliverFolderIcons();

    std::unique_ptr<TQxMenus> configuration_;
    TQxLoadWarnings loadWarnings_;
};
