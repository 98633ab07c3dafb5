#pragma once
// The stand-in dock: its icons, each hosting a docklet, kept across runs in INI files below
// its root folder (its own folder), shown in a bar at the bottom of the screen.
//
// Files: <root>\qxdock.ini lists the icons in order; each icon has its own INI file in
// <root>\Icons\ with the dock's group "Icon" (docklet, label, image) and the group "Docklet"
// that the docklet writes into when the dock asks it to save.
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QxDockGdiPlus.h"
#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxText.h"
#include "QxDockletLibrary.h"

namespace qxdock {

class TDockScript;
class TMessageBoxCloser;

// The size of every icon picture, also the size the dock passes with a click.
constexpr int IconSize = 64;

struct TDockIcon {
    std::wstring Docklet;
    const TDockletLibrary* Library = nullptr;
    // What the docklet's OnCreate returned; null when it failed or the docklet is missing.
    void* Instance = nullptr;
    // The label as the bytes the docklet gave (system code page).
    std::string Label;
    // The image path as the docklet gave it: absolute, or "\..." below the root folder.
    std::string Image;
    std::unique_ptr<Gdiplus::Bitmap> Picture;
    // Its own INI file; empty for an icon added in this run until the dock first saves.
    std::wstring SettingsFile;
    // The docklet window: the handle the docklet passes back with every call.
    qx::TWindowHandle Window;
};

class TDock {
public:
    explicit TDock(bool scripted);
    ~TDock();
    TDock(const TDock&) = delete;
    TDock& operator=(const TDock&) = delete;

    // The dock of this process, for the functions the docklets call; null before and after.
    static TDock* Current();

    const std::wstring& RootFolder() const { return rootFolder_; }
    // The root folder as the docklets receive it (8-bit; a short path when the long one does
    // not fit the code page).
    const std::string& RootFolderAnsi() const { return rootFolderAnsi_; }
    bool Scripted() const { return scripted_; }
    HWND Bar() const { return bar_.Get(); }

    // Shows the bar with the icons kept from the last run; each docklet gets OnCreate with its
    // icon's INI file and group.
    void Restore();
    // A new icon for the docklet; it gets OnCreate without an INI file. Null when the docklet
    // cannot be loaded.
    TDockIcon* Add(const std::wstring& docklet);
    // Takes the icon off the dock: OnDestroy, and its INI file goes.
    void Remove(TDockIcon& icon);
    size_t IconCount() const { return icons_.size(); }
    TDockIcon& Icon(size_t index) { return *icons_.at(index); }
    TDockIcon* IconOf(HWND docklet);

    // A click on the icon; `cursor` relative to the icon's picture.
    // Clicks on the icon whose window this is. The docklet may run a modal loop inside the
    // call (a message box, a dialog) in which the user removes the icon or quits the dock, so
    // the icon is looked up again by its window once the call returns.
    void LeftClick(HWND iconWindow, POINT cursor);
    void RightClick(HWND iconWindow, POINT cursor);
    // The centre of the icon's picture, where a scripted click lands.
    POINT IconCentre() const { return POINT{IconSize / 2, IconSize / 2}; }

    // Every icon's INI file and the list of icons; each docklet gets OnSave.
    void Save();
    // Saves, then OnDestroy for every icon, then the bar goes and the message loop ends.
    void Quit(int exitCode = 0);
    int ExitCode() const { return exitCode_; }

    // What the docklets ask for.
    void SetLabel(TDockIcon& icon, const std::string& label);
    void SetImage(TDockIcon& icon, const std::string& image);
    // The icon's picture in screen pixels.
    RECT IconRect(const TDockIcon& icon) const;
    // Lets the user choose an image file; the path comes back relative to the root folder
    // ("\Folder\x.png") when the file is below it, else in full.
    bool BrowseForImage(HWND parent, std::string& path, const std::string& alternativeRoot);
    // Scripted runs: the answer of the next image browse, instead of the dialog.
    void QueueBrowseAnswer(const std::wstring& path) { browseAnswers_.push_back(path); }

    // The docklets below the root folder: the folders of Docklets\ that hold <name>.dll.
    std::vector<std::wstring> AvailableDocklets() const;

    // Scripted runs: message boxes are logged and closed, so that nothing waits for a user.
    TMessageBoxCloser* MessageBoxes() { return messageBoxes_.get(); }

    void RunScript(const std::string& text);
    TDockScript* Script() { return script_.get(); }

    // Draws one icon (its window's whole client area).
    void PaintIcon(const TDockIcon& icon, HDC dc) const;

private:
    const TDockletLibrary* Library(const std::wstring& docklet);
    TDockIcon& NewIcon(const std::wstring& docklet);
    void Layout();
    void SaveIcon(TDockIcon& icon);
    std::wstring FreeSettingsFile() const;
    std::wstring ResolveImage(const std::string& image) const;
    std::wstring MakeRelativeToRoot(const std::wstring& path, const std::wstring& root) const;
    std::string IconName(const TDockIcon& icon) const;
    void LogClick(const std::string& click, HWND iconWindow, BOOL result);

    bool scripted_;
    int exitCode_ = 0;
    std::wstring rootFolder_;
    std::string rootFolderAnsi_;
    qx::TGdiObject labelFont_;
    std::map<std::wstring, std::unique_ptr<TDockletLibrary>> libraries_;
    qx::TWindowHandle bar_;
    std::vector<std::unique_ptr<TDockIcon>> icons_;
    std::deque<std::wstring> browseAnswers_;
    std::unique_ptr<TMessageBoxCloser> messageBoxes_;
    std::unique_ptr<TDockScript> script_;
};

}  // namespace qxdock
