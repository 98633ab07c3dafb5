#pragma once
// The library's one menu root, shared by every dock icon, menu window and dialog.
#include <string>

class TQxMenuRootWindow;

// The menu root; null until the first icon is created and after unload.
TQxMenuRootWindow* QxMenuRoot();
// Creates the menu root for the host's root folder (8-bit, system code page) unless there is
// one. When creating it fails the error reaches the caller and there is still no menu root.
TQxMenuRootWindow& QxEnsureMenuRoot(const std::string& hostRootFolder);
// Destroys the menu root at library unload; an error raised while doing so is swallowed.
void QxDestroyMenuRoot() noexcept;
