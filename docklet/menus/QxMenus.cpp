// The menus model and its file's format. The files, the skin, the sounds and the shell's
// icons are QxMenusSystem.cpp's: nothing here calls the system.
#include "QxMenus.h"

#include "QxIni.h"
#include "QxMenuImages.h"

namespace {

const wchar_t kFolderMark = L'*';

const wchar_t* const kLetterSeparator = L"S";
const wchar_t* const kLetterShortcut = L"IS";
const wchar_t* const kLetterSubmenu = L"IM";
const wchar_t* const kLetterFolder = L"F";

}  // namespace

int KnownValueCount(TQxItemKind kind) {
    switch (kind) {
        case KindShortcut:
            return 6;
        case KindSubmenu:
        case KindFolder:
            return 3;
        default:
            return 2;
    }
}

std::wstring WithTrailingBackslash(const std::wstring& path) {
    if (path.empty() || path.back() == L'\\') return path;
    return path + L"\\";
}

// ---------------------------------------------------------------------------------------
// TQxMenuItem

TQxMenuItem::TQxMenuItem(TQxMenu* menu) : menu_(menu) {
    if (menu_) menu_->ItemList().Adopt(this);
}

TQxMenuItem::~TQxMenuItem() {
    if (menu_) menu_->ItemList().Orphan(this);
}

int TQxMenuItem::IndexInMenu() const { return menu_ ? menu_->ItemList().IndexOf(this) : -1; }

bool TQxMenuItem::MoveUp() {
    int index = IndexInMenu();
    if (index <= 0) return false;
    menu_->ItemList().Exchange(index, index - 1);
    return true;
}

bool TQxMenuItem::MoveDown() {
    int index = IndexInMenu();
    if (index < 0 || index >= menu_->ItemCount() - 1) return false;
    menu_->ItemList().Exchange(index, index + 1);
    return true;
}

// ---------------------------------------------------------------------------------------
// TQxMenu

TQxMenu::TQxMenu(TQxMenus* owner) : owner_(owner) {
    if (owner_) owner_->MenuList().Adopt(this);
}

TQxMenu::~TQxMenu() {
    QX_ASSERT(shownBy_ == 0, "a menu is destroyed while a window shows it");
    // No entry may go on naming a menu that no longer exists, and no icon lookup on its rows.
    if (owner_) {
        owner_->EntriesGoing(*this);
        for (int m = 0; m < owner_->MenuCount(); ++m) {
            TQxMenu* menu = owner_->Menus(m);
            for (int i = 0; i < menu->ItemCount(); ++i)
                if (menu->Items(i)->Submenu == this) menu->Items(i)->Submenu = nullptr;
        }
    }
    items_.Clear();
    if (owner_) owner_->MenuList().Orphan(this);
}

// ---------------------------------------------------------------------------------------
// TQxMenus: the model

TQxMenu* TQxMenus::FindMenu(const std::wstring& name) const {
    for (int i = 0; i < MenuCount(); ++i)
        if (Menus(i)->Name == name) return Menus(i);
    return nullptr;
}

void TQxMenus::DropTransientMenus() {
    menus_.DestroyWhere([](TQxMenu* menu) { return menu->Persistent == 0; });
}

TQxMenu* TQxMenus::FolderMenuFor(const TQxMenuItem& entry) {
    const std::wstring path = WithTrailingBackslash(entry.FolderPath);
    // A folder entry without a folder would otherwise match every ordinary menu.
    if (path.empty()) return nullptr;
    for (int i = 0; i < MenuCount(); ++i)
        if (Menus(i)->FolderPath == path) return Menus(i);
    auto* menu = new TQxMenu(this);
    menu->Persistent = 0;
    menu->Name = entry.FolderPath;
    menu->FolderPath = path;
    return menu;
}

void TQxMenus::DropFolderListings() {
    for (int i = 0; i < MenuCount(); ++i) {
        TQxMenu* menu = Menus(i);
        if (menu->FolderPath.empty()) continue;
        EntriesGoing(*menu);
        menu->ItemList().Clear();
    }
}

// ---------------------------------------------------------------------------------------
// TQxMenus: "QxMenus.ini"

std::optional<std::string> TQxMenus::ReadMenusFile(const std::optional<std::string>& bytes) {
    TQxIni ini;
    const bool readExactly = !bytes || ini.LoadFromBytes(*bytes);
    ClearMenus();
    for (int s = 0; s < ini.SectionCount(); ++s) {
        TQxIniSection* section = ini.Sections(s);
        auto* menu = new TQxMenu(this);
        menu->Name = section->Name();
        if (!menu->Name.empty() && menu->Name.front() == kFolderMark) {
            menu->Name.erase(0, 1);
            menu->FolderPath = WithTrailingBackslash(menu->Name);
            continue;
        }
        for (int k = 0; k < section->KeyCount(); ++k) ReadEntry(*new TQxMenuItem(menu), *section->Keys(k));
    }
    ResolveSubmenus();
    // Text that was not read exactly (bytes the code page has no character for) would lose
    // them; a file with content that gave no menu at all was not understood (a damaged
    // file): writing either back would wipe what the user has. They wait for a save.
    if (!readExactly || (ini.SectionCount() == 0 && bytes && !bytes->empty())) return std::nullopt;
    // Written back as read: values the reading asked for are now present and broken numbers
    // are "0", so the file is in the canonical layout after a load.
    return ini.SaveToBytes();
}

namespace {

std::vector<std::wstring> ValueTexts(TQxIniKey& key, int from) {
    std::vector<std::wstring> texts;
    for (int v = from; v < key.ValueCount(); ++v) texts.push_back(key.Values(v)->Text);
    return texts;
}

}  // namespace

void TQxMenus::ReadEntry(TQxMenuItem& entry, TQxIniKey& key) {
    entry.Name = key.Name();
    const std::wstring letter = key.Values(0)->Unquoted();
    if (letter == kLetterSeparator) {
        entry.Kind = KindSeparator;
    } else if (letter == kLetterShortcut) {
        entry.Kind = KindShortcut;
    } else if (letter == kLetterSubmenu) {
        entry.Kind = KindSubmenu;
    } else if (letter == kLetterFolder) {
        entry.Kind = KindFolder;
    } else {
        // Shown as a separator without image; kept whole for the next save.
        entry.UnknownKindValues = ValueTexts(key, 0);
        return;
    }
    entry.ImagePath = key.Values(1)->Unquoted();
    entry.Image = entry.ImagePath.empty() ? nullptr : ImageFromFile(entry.ImagePath);
    switch (entry.Kind) {
        case KindShortcut:
            entry.Target = key.Values(2)->Unquoted();
            entry.Parameters = key.Values(3)->Unquoted();
            entry.ShowMode = key.Values(4)->AsInteger();
            entry.WorkingDirectory = key.Values(5)->Unquoted();
            break;
        case KindSubmenu:
            entry.SubmenuName = key.Values(2)->Unquoted();
            break;
        case KindFolder:
            entry.FolderPath = key.Values(2)->Unquoted();
            break;
        default:
            break;
    }
    entry.ExtraValues = ValueTexts(key, KnownValueCount(entry.Kind));
}

void TQxMenus::ResolveSubmenus() {
    for (int m = 0; m < MenuCount(); ++m) {
        TQxMenu* menu = Menus(m);
        for (int i = 0; i < menu->ItemCount(); ++i) {
            TQxMenuItem* entry = menu->Items(i);
            if (entry->Kind == KindSubmenu) entry->Submenu = FindMenu(entry->SubmenuName);
        }
    }
}

namespace {

const wchar_t* KindLetter(TQxItemKind kind) {
    switch (kind) {
        case KindShortcut:
            return kLetterShortcut;
        case KindSubmenu:
            return kLetterSubmenu;
        case KindFolder:
            return kLetterFolder;
        default:
            return kLetterSeparator;
    }
}

// Every text goes on the entry's one line: a line end in it would end the line there and
// make the rest a key of its own.
void SetText(TQxIniKey& key, int position, const std::wstring& text) {
    key.Values(position)->SetQuoted(WithoutLineEnds(text));
}

void WriteTexts(TQxIniKey& key, int from, const std::vector<std::wstring>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) key.Values(from + static_cast<int>(i))->Text = texts[i];
}

void WriteEntry(TQxIniSection& section, const TQxMenuItem& entry) {
    TQxIniKey* key = section.Key(entry.Name);
    if (!entry.UnknownKindValues.empty()) {
        WriteTexts(*key, 0, entry.UnknownKindValues);
        return;
    }
    SetText(*key, 0, KindLetter(entry.Kind));
    // Position 1 is always there, empty without an image, as a load leaves every entry: a
    // saved file is then the same after a reload, which writes back only what differs (and
    // each write makes the backup, which must hold the save before, not this one).
    key->Values(1);
    // The picture shown is the one saved (a shell icon never is); one that could not be
    // shown stays named.
    if (entry.Image && entry.Image->Source == ImageSourceFile)
        SetText(*key, 1, entry.Image->FilePath);
    else if (!entry.Image && !entry.ImagePath.empty())
        SetText(*key, 1, entry.ImagePath);
    switch (entry.Kind) {
        case KindShortcut:
            SetText(*key, 2, entry.Target);
            SetText(*key, 3, entry.Parameters);
            key->Values(4)->SetInteger(entry.ShowMode);
            SetText(*key, 5, entry.WorkingDirectory);
            break;
        case KindSubmenu:
            SetText(*key, 2, entry.SubmenuName);
            break;
        case KindFolder:
            SetText(*key, 2, entry.FolderPath);
            break;
        default:
            break;
    }
    WriteTexts(*key, KnownValueCount(entry.Kind), entry.ExtraValues);
}

}  // namespace

std::string TQxMenus::MenusFileBytes() {
    DropTransientMenus();
    MakeNamesHoldable();
    TQxIni ini;
    for (int m = 0; m < MenuCount(); ++m) {
        TQxMenu* menu = Menus(m);
        if (!menu->FolderPath.empty()) {
            ini.Section(std::wstring(1, kFolderMark) + menu->Name);
            continue;
        }
        TQxIniSection* section = ini.Section(menu->Name);
        for (int i = 0; i < menu->ItemCount(); ++i) WriteEntry(*section, *menu->Items(i));
    }
    return ini.SaveToBytes();
}
