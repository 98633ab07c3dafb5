#pragma once
// The one library-wide menu root: owns the menus configuration and the open cascade.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "QxMenus.h"

class TQxMenuRootWindow {
public:
    // Creates the configuration for the host's root folder and loads it. A skin that cannot
    // be loaded does not stop the construction: the menus are loaded with the default skin
    // (or without a look) and the skin's message waits in TakeLoadWarnings. Any other load
    // failure (the menus file cannot be written back...) propagates and nothing is left.
    explicit TQxMenuRootWindow(const std::wstring& rootFolder);
    ~TQxMenuRootWindow();
    TQxMenuRootWindow(const TQxMenuRootWindow&) = delete;
    TQxMenuRootWindow& operator=(const TQxMenuRootWindow&) = delete;

    TQxMenus& Menus() const { return *menus_; }

    // What the load that made the root could not do, once: the caller shows it to the
    // user, and later calls give no warnings.
    TQxLoadWarnings TakeLoadWarnings();

    // Opens the menu with this index with its hot spot at the anchor (screen pixels).
    // Raises EQxError("Invalid menu index") for an index outside the loaded menus, leaving
    // an open cascade open. Until the menu windows exist, a valid index only closes the
    // cascade that is open, which is none.
    void Popup(int menuIndex, POINT anchor);
    // Closes whatever cascade is open and drops the folder menus made for it.
    void CloseMenus();

private:
    std::unique_ptr<TQxMenus> menus_;
    TQxLoadWarnings loadWarnings_;
};
