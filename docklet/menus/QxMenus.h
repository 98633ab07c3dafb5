#pragma once
// The one menus configuration every dock icon shares: the user's menus and their entries,
// the entry images, the general settings and sounds, and the menu engine with the skin.
// Menus live in "QxMenus.ini", the settings in "QxMenu.ini", both in the docklet folder.
#include "QxAssert.h"
#include "QxGdiPlus.h"
#include "QxOwnedList.h"
#include "QxUserFile.h"

#include "QxPlatformTypes.h"
#ifdef _WIN32
#include <mmsystem.h>
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The system's header turns PlaySound into PlaySoundA or PlaySoundW; here it is our own name.
#undef PlaySound

class TQxMenus;
class TQxMenu;
class TQxMenuImage;
class TQxMenuEngine;
class TQxIniKey;

// What a load could not do while it loaded everything else. A skin that would not load is
// one: the menus then show the default skin, or no look, and its message waits here for the
// user.
// A menus file that was read but could not be written back in its canonical layout (a
// read-only file, a full disk) is another: the menus are there, the file stays as it was.
struct TQxLoadWarnings {
    std::optional<std::string> SkinError;
    std::optional<std::string> MenusWriteError;
};

// What a save of the configuration could not do, file by file, and what the user should know
// of what it did. Each file is written on its own: one that fails does not keep the other
// from being written.
struct TQxSaveReport {
    std::vector<std::string> Errors;   // per file that was not written: its name and the system's reason
    std::vector<std::string> Notices;  // a version someone else wrote, kept beside the file
    bool MenusWritten = false;         // "QxMenus.ini" holds the menus in memory now
    bool Saved() const { return Errors.empty(); }
};

// Entry kinds, in the order of the kind list of the setup dialog.
enum TQxItemKind : uint8_t { KindSeparator = 0, KindShortcut = 1, KindSubmenu = 2, KindFolder = 3 };

// The event sounds, in the order of the settings file.
enum TQxSound : int {
    SoundMenuOpened = 0,
    SoundSubmenuOpened,
    SoundCommandExecuted,
    SoundCommandFailed,
    SoundItemSelected,
    SoundCount
};

// The skin the settings name until the user chooses another.
inline constexpr const wchar_t* QxDefaultSkinFileName = L"QxSkinMenuAqua.ini";

// What an entry is called until the user names it.
inline constexpr const wchar_t* QxNewMenuItemName = L"New Menu Item";

class TQxMenuItem {
public:
    // Appends itself to the menu (none for a free-standing entry).
    explicit TQxMenuItem(TQxMenu* menu);
    ~TQxMenuItem();
    TQxMenuItem(const TQxMenuItem&) = delete;
    TQxMenuItem& operator=(const TQxMenuItem&) = delete;

    TQxMenu* Menu() const { return menu_; }
    // Its position in its menu, -1 without one.
    int IndexInMenu() const;
    // Exchange with the neighbour; false (and nothing changed) at the end of the menu.
    bool MoveUp();
    bool MoveDown();
    // A submenu or folder entry: it opens a menu of its own, and is drawn as one that does.
    bool OpensMenu() const { return Kind == KindSubmenu || Kind == KindFolder; }
    // Whether the pointer and the keys may highlight it, and a click act on it.
    bool Selectable() const { return Kind != KindSeparator && !Inert; }

    TQxItemKind Kind = KindSeparator;
    TQxMenuImage* Image = nullptr;  // shared, owned by the configuration's image cache
    std::wstring Name = QxNewMenuItemName;
    // The picture file the entry names, as its line holds it: kept also when the picture
    // cannot be shown (a file gone for now, a removable drive), so that a save keeps it.
    std::wstring ImagePath;
    // A listed entry's caption before it was shortened into Name; empty when Name is whole.
    std::wstring WholeName;
    std::wstring Target;
    std::wstring Parameters;
    std::wstring WorkingDirectory;
    int32_t ShowMode = 3;  // 0 normal, 1 minimised, 2 maximised, 3 default
    std::wstring SubmenuName;
    TQxMenu* Submenu = nullptr;
    std::wstring FolderPath;
    // A row that only tells something (a folder menu's folder is empty or cannot be read):
    // drawn dimmed, never highlighted, nothing happens on a click. Never saved.
    bool Inert = false;

    // What a hand edit or a later version put in the entry's line that this one does not use,
    // as the file holds it, so that a save writes it back unchanged. For a kind letter it does
    // not know, every value of the line (the entry shows as a separator); for the others, the
    // values past the kind's own positions. A change of kind in the editor drops them.
    std::vector<std::wstring> UnknownKindValues;
    std::vector<std::wstring> ExtraValues;

private:
    TQxMenu* menu_;
};

class TQxMenu {
public:
    // Appends itself to the configuration (none for a free-standing menu).
    explicit TQxMenu(TQxMenus* owner);
    // Clears every entry's link to this menu, destroys its entries and leaves the configuration.
    ~TQxMenu();
    TQxMenu(const TQxMenu&) = delete;
    TQxMenu& operator=(const TQxMenu&) = delete;

    TQxMenus* Owner() const { return owner_; }
    int ItemCount() const { return items_.Count(); }
    TQxMenuItem* Items(int index) const { return items_.At(index); }
    TQxOwnedList<TQxMenuItem>& ItemList() { return items_; }

    uint8_t Persistent = 1;  // 0 for folder menus made while menus are shown; never saved
    std::wstring Name = L"New Menu";
    std::wstring FolderPath;  // a folder menu's folder, ending with a backslash; empty otherwise

    // How many windows show the menu now (TQxMenuShowing). How a window shows it (its size,
    // rows and scroll position) is the window's own view, not the menu's.
    int ShownBy() const { return shownBy_; }

private:
    friend class TQxMenuShowing;

    TQxMenus* owner_;
    TQxOwnedList<TQxMenuItem> items_;
    int shownBy_ = 0;
};

// A window's claim on the menu it shows, for as long as it shows it. A menu goes only when no
// window shows it: whatever destroys menus closes the cascade first.
class TQxMenuShowing {
public:
    explicit TQxMenuShowing(TQxMenu& menu) : menu_(menu) { ++menu_.shownBy_; }
    ~TQxMenuShowing() { --menu_.shownBy_; }
    TQxMenuShowing(const TQxMenuShowing&) = delete;
    TQxMenuShowing& operator=(const TQxMenuShowing&) = delete;

    TQxMenu& Menu() const { return menu_; }

private:
    TQxMenu& menu_;
};

// Whoever keeps something of the menus elsewhere (a folder listing's icons on their way point
// at a menu's rows and at cached pictures) hears when it goes.
class IQxMenusObserver {
public:
    // The menu's entries go (with the menu, or as its listing is dropped).
    virtual void EntriesGoing(const TQxMenu& menu) noexcept = 0;
    // Every cached picture goes.
    virtual void ImagesGoing() noexcept = 0;

protected:
    ~IQxMenusObserver() = default;
};

class TQxMenus {
public:
    // The docklet folder is the root folder followed by "\Docklets\QxMenu\".
    explicit TQxMenus(const std::wstring& rootFolder);
    ~TQxMenus();
    TQxMenus(const TQxMenus&) = delete;
    TQxMenus& operator=(const TQxMenus&) = delete;

    const std::wstring& DockletFolder() const { return dockletFolder_; }
    TQxMenuEngine& Engine() const { return *engine_; }

    int MenuCount() const { return menus_.Count(); }
    TQxMenu* Menus(int index) const { return menus_.At(index); }
    TQxOwnedList<TQxMenu>& MenuList() { return menus_; }
    int IndexOfMenu(const TQxMenu* menu) const { return menus_.IndexOf(menu); }
    // The first menu with exactly this name, or none.
    TQxMenu* FindMenu(const std::wstring& name) const;

    // Destroys every menu, then every cached image.
    void ClearMenus();
    // Destroys the folder menus made while menus were shown; the others keep their order.
    void DropTransientMenus();
    // Empties the configured folder menus: what they held was a listing of their folder made
    // when a cascade showed them, which is never saved and is made again the next time.
    void DropFolderListings();

    // Settings first (they load the skin), then the menus. A skin that cannot be loaded does
    // not stop the rest: everything is loaded and the skin's message is in the warnings.
    [[nodiscard]] TQxLoadWarnings LoadConfiguration();
    // The settings, then the menus, each on its own; a successful save of both clears
    // UnsavedChanges, a failed one sets it.
    [[nodiscard]] TQxSaveReport SaveConfiguration();

    // Reads the menus and writes the file back in its canonical layout when that differs
    // from what it holds, but only when that loses nothing of it (its bytes were text we read
    // exactly); otherwise the file stays as it is until the user saves. A file that cannot be
    // examined or read raises EQxFileError and leaves the menus as they were; one that cannot
    // be written back gives the menus anyway and the reason as the result.
    std::optional<std::string> LoadMenus();
    // Writes every configured menu. Names the file cannot hold apart (two menus or two
    // entries of one menu with one name, an empty menu name...) are changed first, as little
    // as can be seen, and the entries that open a renamed menu follow it. The previous version
    // stays as "QxMenus.ini.bak"; when someone else had changed the file since it was read
    // here, that version is the one kept, and the result says so. EQxFileError when the file
    // cannot be written.
    std::optional<std::string> SaveMenus();

    // The files ("QxMenus.ini", "QxMenu.ini") that no longer hold what was last read or
    // written here: the user edited them by hand, or another program wrote them.
    std::vector<std::wstring> FilesChangedOnDisk();
    // Reads the files again when one changed on disk and no edit lives only in memory. It
    // destroys every menu: only for the moment before a cascade or a setup dialog opens,
    // never while menus are shown or a dialog works on them. A file that cannot be read just
    // now leaves the menus as they were.
    void ReloadChangedFiles();
    // The user chose the files' versions over the edits that live only in memory: each file
    // whose version differs keeps the edited one as its backup, and the files are read again.
    // EQxFileError when a file cannot be written; the edits then stay in memory.
    [[nodiscard]] TQxLoadWarnings KeepFilesVersions();

    // Edits that live only in memory: a save failed, or the user left the setup without the
    // files written. The next setup dialog starts modified and its close saves again.
    bool UnsavedChanges = false;

    // The two files' formats without the files (QxMenus.cpp, QxMenuSettings.cpp); the loads
    // and saves above and below read and write the files (QxMenusSystem.cpp).
    // Reads the menus from the bytes of "QxMenus.ini" (nothing: there is no file) and gives
    // the canonical bytes to write back, or nothing where writing them could lose something.
    std::optional<std::string> ReadMenusFile(const std::optional<std::string>& bytes);
    // Makes every name holdable (see SaveMenus) and gives the bytes of the menus file.
    std::string MenusFileBytes();
    // Reads the skin's name, the hover delay and the sounds' names from the bytes of
    // "QxMenu.ini" (nothing: there is no file); what is missing takes its default.
    void ReadSettingsFile(const std::optional<std::string>& bytes);
    std::string SettingsFileBytes() const;

    // At most one observer; none (nullptr) before it goes.
    void SetObserver(IQxMenusObserver* observer) { observer_ = observer; }
    // Tells the observer that the menu's entries go.
    void EntriesGoing(const TQxMenu& menu) const {
        if (observer_) observer_->EntriesGoing(menu);
    }

    // "QxMenu.ini": the skin, the hover delay and the sounds. LoadSettings falls back to the
    // default skin, or to no look at all, when the named skin cannot be loaded, reads the
    // rest, and gives the skin's message in the warnings.
    [[nodiscard]] TQxLoadWarnings LoadSettings();
    // Puts the settings in memory to use: the skin (with LoadSettings' fallback) and which
    // sounds can be played. Nothing is read or written.
    [[nodiscard]] TQxLoadWarnings ApplySettings();
    // Writes the settings; what the user should know (as SaveMenus), EQxFileError when the
    // file cannot be written.
    std::optional<std::string> SaveSettings();

    // Where the user may not write the docklet folder, the two files live in the user's own
    // folder (TQxUserFile). Once, after the first of them went there: the message that says
    // where they are kept now.
    std::optional<std::string> TakeMoveNotice();

    // Each plays its sound when its file existed at the last load; synchronous.
    void PlayMenuOpened() { PlayIfAvailable(SoundMenuOpened); }
    void PlaySubmenuOpened() { PlayIfAvailable(SoundSubmenuOpened); }
    void PlayCommandExecuted() { PlayIfAvailable(SoundCommandExecuted); }
    void PlayCommandFailed() { PlayIfAvailable(SoundCommandFailed); }
    void PlayItemSelected() { PlayIfAvailable(SoundItemSelected); }
    // Plays DockletFolder + file name; a file that cannot be played stays silent.
    void PlaySound(const std::wstring& fileName) const;

    // The image cache: one image per distinct file path and per system icon index.
    TQxMenuImage* ImageFromFile(const std::wstring& path);
    TQxMenuImage* ImageFromShellIcon(const std::wstring& path, bool& hasTypeName);
    // The cached picture of a shell icon by its system image list index, or none; and a new
    // one for it (none for an empty picture).
    TQxMenuImage* ShellIconImage(int32_t iconIndex) const;
    TQxMenuImage* AddShellIconImage(int32_t iconIndex, TQxGpBitmap square);
    int ImageCount() const { return images_.Count(); }
    TQxMenuImage* Images(int index) const { return images_.At(index); }
    TQxOwnedList<TQxMenuImage>& ImageList() { return images_; }

    // A path from the configuration as the system should see it: a relative one is taken
    // from the docklet folder, where the configuration files lie, like the sounds and skins.
    std::wstring ResolvePath(const std::wstring& path) const;

    // The menu that lists a folder entry's folder: a configured or earlier folder menu for
    // the same folder, or a new transient one, listed only when a window shows it. None for
    // an entry without a folder.
    TQxMenu* FolderMenuFor(const TQxMenuItem& entry);

    bool SoundAvailable[SoundCount] = {};
    std::wstring SkinFileName;
    int32_t AutoOpenDelay = 0;  // ticks of 10 ms
    std::wstring SoundFileNames[SoundCount];

private:
    std::optional<std::string> WriteNotice(TQxUserFile& file, const std::string& bytes);
    void PlayIfAvailable(TQxSound sound) const {
        if (SoundAvailable[sound]) PlaySound(SoundFileNames[sound]);
    }
    std::optional<std::string> LoadSkinOrFallback();
    void ReadEntry(TQxMenuItem& entry, TQxIniKey& key);
    void ResolveSubmenus();
    void MakeNamesHoldable();

    std::wstring dockletFolder_;
    TQxUserFile menusFile_;
    TQxUserFile settingsFile_;
    TQxOwnedList<TQxMenuImage> images_;
    TQxOwnedList<TQxMenu> menus_;
    std::unique_ptr<TQxMenuEngine> engine_;
    IQxMenusObserver* observer_ = nullptr;
    bool moveTold_ = false;
};

// The text with every CR and LF made a blank: what one line of the menus file can hold.
std::wstring WithoutLineEnds(std::wstring text);
// How many positions of an entry's line its kind gives a meaning: the kind letter, the image
// and the kind's own values.
int KnownValueCount(TQxItemKind kind);
// Adds a backslash to a non-empty path that does not end with one.
std::wstring WithTrailingBackslash(const std::wstring& path);
