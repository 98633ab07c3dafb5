#pragma once
// Folder menus: a folder's subfolders and files listed whenever its menu opens, from the disk
// or, while the system reports the folder unchanged, from its last reading; the names at
// once, the shell's icons as the worker finds them.
#include "QxFolderIcons.h"
#include "QxFolderSnapshots.h"
#include "QxMenus.h"

#include <string>

class TQxFolderMenus final : public IQxMenusObserver {
public:
    // Watches the menus for menus and pictures that go, until it goes itself.
    explicit TQxFolderMenus(TQxMenus& menus);
    // The icon worker stops before anything it was asked about goes.
    ~TQxFolderMenus();
    TQxFolderMenus(const TQxFolderMenus&) = delete;
    TQxFolderMenus& operator=(const TQxFolderMenus&) = delete;

    // Replaces the menu's entries with a fresh listing of its FolderPath: subfolders, a
    // separator, files; one row that cannot be chosen when there is nothing to list, two
    // when the folder cannot be read (that it cannot, and the system's reason).
    void List(TQxMenu& menu);
    // What a window that is about to show the menu asks: a folder menu is listed afresh,
    // other menus stay as they are.
    void ListIfFolder(TQxMenu& menu) {
        if (!menu.FolderPath.empty()) List(menu);
    }

    // The icons of the listings, looked up away from this thread.
    TQxFolderIcons& Icons() { return icons_; }
    // The last readings of folders, kept while the system reports them unchanged.
    TQxFolderSnapshots& Snapshots() { return snapshots_; }

    void EntriesGoing(const TQxMenu& menu) noexcept override;
    void ImagesGoing() noexcept override;

private:
    TQxMenus& menus_;
    TQxFolderIcons icons_;
    TQxFolderSnapshots snapshots_;
};

// The text itself below 21 characters, else its first 20 followed by "...".
std::wstring ShortenName(const std::wstring& text);
