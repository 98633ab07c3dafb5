#include "QxMenuCommands.h"

namespace qxshell {

namespace {

const wchar_t kChooseText[] = L"\u9009\u62E9\u7A0B\u5E8F(&S)...";  // 选择程序(&S)...
const wchar_t kChooseTitle[] = L"\u9009\u62E9\u7A0B\u5E8F...";      // 选择程序...
// Sent for the separator's offset, the one offset that names neither an application nor
// the choice of a program. Fixed for good: the companion recognises it.
const wchar_t kNoApplicationToken[] = L"F6FA6218-B2E8-4706-BFB7-7793366AA074";
const wchar_t kSelectRequest[] = L"/select";

}  // namespace

std::vector<MenuCommand> MenuCommandsFor(const std::vector<MenuEntry>& entries) {
    std::vector<MenuCommand> commands;
    for (const MenuEntry& entry : entries)
        commands.push_back({MenuCommand::Application, entry.record->appname, entry.iconPath, entry.record->app});
    if (!entries.empty()) commands.push_back({MenuCommand::Separator, L"", L"", kNoApplicationToken});
    commands.push_back({MenuCommand::Choose, kChooseText, L"", kSelectRequest});
    // Offset 1 of a menu without applications has always been accepted without effect.
    if (entries.empty()) commands.push_back({MenuCommand::Inert, L"", L"", L""});
    return commands;
}

std::wstring ExplorerTitle(const MenuCommand& command) {
    return command.kind == MenuCommand::Choose ? std::wstring(kChooseTitle) : command.text;
}

unsigned CommandIdsUsed(const std::vector<MenuCommand>& commands) {
    unsigned used = 0;
    for (const MenuCommand& command : commands)
        if (command.kind != MenuCommand::Inert) ++used;
    return used;
}

bool CommandIdsFit(unsigned used, unsigned idCmdFirst, unsigned idCmdLast) {
    return idCmdLast >= idCmdFirst && (used == 0 || used - 1 <= idCmdLast - idCmdFirst);
}

bool IsReservedDeviceName(const std::wstring& name) {
    // The system looks only at what comes before the first dot, less trailing blanks.
    std::wstring base = name.substr(0, name.find(L'.'));
    base.erase(base.find_last_not_of(L' ') + 1);
    for (wchar_t& c : base)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (base == device) return true;
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
    // The superscript digits 1, 2 and 3 name ports as well.
    const wchar_t digit = base[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

bool IsPlainFolderName(const std::wstring& name) {
    if (name.empty() || name.back() == L' ' || name.back() == L'.') return false;  // also "." and ".."
    for (wchar_t c : name)
        if (c < 0x20 || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos) return false;
    // A device is no file: opening "con.ico" waits on the console.
    return !IsReservedDeviceName(name);
}

}  // namespace qxshell
