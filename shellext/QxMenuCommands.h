#pragma once
// The submenu as a list of commands, one per command offset: filling the menu, running a
// command and naming it all read this one list, so an offset means the same to each.
#include "KExtFinder.h"

#include <string>
#include <vector>

namespace qxshell {

// The item's caption in both menus.
inline constexpr wchar_t kMenuItemText[] = L"Dova\u4E07\u80FD\u6253\u5F00\u5668";  // Dova万能打开器

// One application entry of the submenu.
struct MenuEntry {
    const AppRecord* record;  // owned by the object's finder
    std::wstring iconPath;    // empty when the catalogue names no usable icon file
};

struct MenuCommand {
    enum Kind { Application, Separator, Choose, Inert };
    Kind kind;
    std::wstring text;      // caption of a string item
    std::wstring iconPath;  // an application's picture file
    std::wstring request;   // what the opener is asked for; empty for an inert offset
};

// The commands of a submenu for these entries: one per application, then a separator and
// the choice of a program; with no applications the choice alone, followed by an offset
// that is accepted but starts nothing.
std::vector<MenuCommand> MenuCommandsFor(const std::vector<MenuEntry>& entries);

// A command's caption in Windows 11's menu, which shows "&" as it is: the choice of a
// program without its access key, an application by its name.
std::wstring ExplorerTitle(const MenuCommand& command);

// How many command ids the submenu's items take from the host.
unsigned CommandIdsUsed(const std::vector<MenuCommand>& commands);
// Whether that many ids from idCmdFirst on stay within the host's range, which ends at
// idCmdLast inclusive: ids past it belong to other handlers, whose commands would run instead.
bool CommandIdsFit(unsigned used, unsigned idCmdFirst, unsigned idCmdLast);

// Whether a key from the catalogue can stand as a folder name and a quoted argument: not
// empty, not "." or "..", none of \ / : * ? " < > | nor a control character, not ending
// in a blank or a dot, and no device name.
bool IsPlainFolderName(const std::wstring& name);

// Whether the system takes a file name for a device: CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0 to COM9 and LPT0 to LPT9 (also with the superscript digits 1 to 3), in any case,
// whatever follows a dot.
bool IsReservedDeviceName(const std::wstring& name);

}  // namespace qxshell
