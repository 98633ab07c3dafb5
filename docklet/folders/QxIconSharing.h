#pragma once
// Which files of a folder show one icon for their whole type. The shell gives most types one
// icon, registered for the type; some give every file an icon of its own (a program's or an
// icon file's own picture, a shortcut's target's). Files of a shared type need one lookup
// for all of them, the others one each.
#include <string>

// The extension of a file name from its last dot, in lower case; empty without one (a name
// that only starts with a dot has none).
std::wstring QxExtensionKey(const std::wstring& name);

// Whether files with this extension (lower case, with its dot) may each show an icon of
// their own: programs, icons, cursors and shortcuts, and every type whose registration takes
// the icon from the file itself ("%1"), names an icon handler, or makes the file a shell
// object of its own. A type nothing is registered for shows the shell's generic icon.
bool QxTypeHasPerFileIcons(const std::wstring& extension);

// Whether files with this extension hold their own pictures as icons (programs, icon and
// cursor files) or name a file that does (shortcuts): that file can be asked for the icon.
bool QxTypeHoldsOwnIcons(const std::wstring& extension);
