/*
 * Runs a dock bar whose icons are backed by docklet DLLs. TDock owns each TDockIcon, with its
 * window, its library pointer and the docklet instance created from that library. It also keeps
 * one cached TDockletLibrary per docklet name. The state is kept under the program's folder:
 * qxdock.ini lists each icon's settings file, and that file holds the dock's own keys plus the
 * docklet's keys in a separate group. Restore rebuilds icons from these files and Save writes them
 * back. In scripted mode, the file dialog is replaced by queued answers and message boxes are
 * closed automatically. Docklet instances are always destroyed before the bar window and the
 * libraries are released.
 */
#include "QxDock.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <algorithm>
#include <array>

#include "QxDockBar.h"
#include "QxDockBoxes.h"
#include "QxDockLog.h"
#include "QxDockScript.h"

namespace qxdock {

namespace {

// Set by the constructor and cleared by the destructor, so Current gives the most recently
// constructed dock.
TDock* CurrentDock = nullptr;

// "Icon" holds the dock's keys in an icon's file, "Docklet" is the group handed to the docklet for
// its own keys, and "Icons" is the list in qxdock.ini.
constexpr char DockletGroup[] = "Docklet";
constexpr char IconGroup[] = "Icon";
constexpr char ListGroup[] = "Icons";
constexpr wchar_t IconsFolder[] = L"Icons";

// Returns the executable's folder without a trailing backslash. The buffer covers the longest
// extended-length path.
std::wstring ExeFolder() {
    std::array<wchar_t, 32768> path{};
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring folder(path.data(), length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// A path the 8-bit functions can open: as it is when the code page holds every character,
// else its short form.
std::string AnsiPath(const std::wstring& path) {
    std::string ansi = qx::Narrow(path);
    // Narrowing turns characters outside the code page into substitutes, so a changed round trip
    // means the short 8.3 form is needed. GetShortPathNameW needs an existing path; otherwise the
    // lossy narrow form is returned.
    if (qx::Widen(ansi) == path) return ansi;
    std::array<wchar_t, 32768> shortPath{};
    DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    return length > 0 && length < shortPath.size() ? qx::Narrow(std::wstring(shortPath.data(), length)) : ansi;
}

// A missing key gives an empty string. The profile functions strip surrounding quotes, so values
// written by WriteProfile come back unquoted.
std::string ReadProfile(const std::string& file, const char* group, const char* key) {
    std::array<char, 4096> value{};
    GetPrivateProfileStringA(group, key, "", value.data(), static_cast<DWORD>(value.size()), file.c_str());
    return value.data();
}

// Quoted, so that the profile functions give back leading and trailing blanks as well.
void WriteProfile(const std::string& file, const char* group, const char* key, const std::string& value) {
    WritePrivateProfileStringA(group, key, ("\"" + value + "\"").c_str(), file.c_str());
}

// The folder must be followed by a backslash and at least one more character, compared without
// regard to case. For folder C:\Dock, C:\Dock\a.png matches, while C:\Docker\a.png and C:\Dock
// itself do not.
bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
    return path.size() > folder.size() && path[folder.size()] == L'\\' &&
           CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// Stops at three characters, so a drive root such as "C:\" keeps its backslash.
std::wstring WithoutTrailingSlash(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

}  // namespace

// rootFolderAnsi_ is built from rootFolder_ in this list, which needs rootFolder_ to be declared
// first in the class.
TDock::TDock(bool scripted) : scripted_(scripted), rootFolder_(ExeFolder()), rootFolderAnsi_(AnsiPath(rootFolder_)) {
    CurrentDock = this;
    // A negative height asks for a character height of 12 pixels rather than a cell height.
    labelFont_.Reset(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei"));
    if (scripted_) messageBoxes_ = std::make_unique<TMessageBoxCloser>();
    bar_.Reset(CreateBarWindow());
    Layout();
}

// After Quit, icons_ is already empty and this loop does nothing. Instances are destroyed while
// their windows and libraries still exist, and libraries are released last.
TDock::~TDock() {
    for (auto& icon : icons_)
        if (icon->Instance && icon->Library) icon->Library->Destroy(std::exchange(icon->Instance, nullptr), icon->Window.Get());
    icons_.clear();
    bar_.Reset();
    libraries_.clear();
    CurrentDock = nullptr;
}

TDock* TDock::Current() { return CurrentDock; }

// Only successful loads are cached, so a failing docklet is retried and logged on every call. The
// returned pointer stays valid until the dock is destroyed.
const TDockletLibrary* TDock::Library(const std::wstring& docklet) {
    auto found = libraries_.find(docklet);
    if (found != libraries_.end()) return found->second.get();
    auto library = std::make_unique<TDockletLibrary>(rootFolder_, docklet);
    if (!library->Loaded()) {
        Log("docklet " + qx::Utf8(docklet) + ": cannot be loaded from Docklets\\" + qx::Utf8(docklet));
        return nullptr;
    }
    Log("docklet " + qx::Utf8(docklet) + ": " + library->Information());
    return libraries_.emplace(docklet, std::move(library)).first->second.get();
}

// The returned reference stays valid when more icons are added, because each icon lives in its own
// heap allocation.
TDockIcon& TDock::NewIcon(const std::wstring& docklet) {
    auto icon = std::make_unique<TDockIcon>();
    icon->Docklet = docklet;
    icon->Window.Reset(CreateIconWindow(bar_.Get(), icon.get()));
    icons_.push_back(std::move(icon));
    Layout();
    return *icons_.back();
}

// The list in qxdock.ini has a Count key and then entries 1..Count, each a path relative to the
// folder, such as Icons\Icon1.ini. An icon whose library fails to load keeps its window, label and
// image, but gets no instance.
void TDock::Restore() {
    std::string list = AnsiPath(rootFolder_ + L"\\qxdock.ini");
    int count = GetPrivateProfileIntA(ListGroup, "Count", 0, list.c_str());
    for (int i = 1; i <= count; ++i) {
        std::string relative = ReadProfile(list, ListGroup, std::to_string(i).c_str());
        if (relative.empty()) continue;
        std::wstring file = rootFolder_ + L"\\" + qx::Widen(relative);
        std::string fileAnsi = AnsiPath(file);
        std::wstring docklet = qx::Widen(ReadProfile(fileAnsi, IconGroup, "Docklet"));
        if (docklet.empty()) continue;
        TDockIcon& icon = NewIcon(docklet);
        icon.SettingsFile = file;
        SetLabel(icon, ReadProfile(fileAnsi, IconGroup, "Label"));
        SetImage(icon, ReadProfile(fileAnsi, IconGroup, "Image"));
        icon.Library = Library(docklet);
        if (!icon.Library) continue;
        // The docklet reads its own keys from the same file, in the "Docklet" group.
        icon.Instance = icon.Library->Create(icon.Window.Get(), &fileAnsi, DockletGroup);
        Log(IconName(icon) + " restored from " + relative + (icon.Instance ? "" : "; OnCreate returned null"));
    }
}

TDockIcon* TDock::Add(const std::wstring& docklet) {
    const TDockletLibrary* library = Library(docklet);
    if (!library) return nullptr;
    TDockIcon& icon = NewIcon(docklet);
    icon.Library = library;
    Log(IconName(icon) + " added");
    // A new icon has no settings file yet, so the docklet gets no file to read.
    icon.Instance = library->Create(icon.Window.Get(), nullptr, "");
    if (!icon.Instance) Log(IconName(icon) + ": OnCreate returned null");
    return &icon;
}

// The docklet is destroyed before the icon is erased, because erasing frees `icon`, and `icon`
// must not be used after that. Save then rewrites the list without it.
void TDock::Remove(TDockIcon& icon) {
    Log(IconName(icon) + " removed");
    if (icon.Instance) icon.Library->Destroy(std::exchange(icon.Instance, nullptr), icon.Window.Get());
    if (!icon.SettingsFile.empty()) DeleteFileW(icon.SettingsFile.c_str());
    icons_.erase(std::remove_if(icons_.begin(), icons_.end(), [&icon](const auto& kept) { return kept.get() == &icon; }),
                 icons_.end());
    Layout();
    Save();
}

TDockIcon* TDock::IconOf(HWND docklet) {
    for (auto& icon : icons_)
        if (icon->Window.Get() == docklet) return icon.get();
    return nullptr;
}

void TDock::LeftClick(HWND iconWindow, POINT cursor) {
    TDockIcon* icon = IconOf(iconWindow);
    if (!icon || !icon->Instance) return;
    BOOL result = icon->Library->LeftButtonClick(icon->Instance, cursor, SIZE{IconSize, IconSize});
    LogClick("left click", iconWindow, result);
}

void TDock::RightClick(HWND iconWindow, POINT cursor) {
    TDockIcon* icon = IconOf(iconWindow);
    if (!icon || !icon->Instance) return;
    BOOL result = icon->Library->RightButtonClick(icon->Instance, cursor, SIZE{IconSize, IconSize});
    LogClick("right click", iconWindow, result);
}

// The icon is looked up again because a click handler may have removed it.
void TDock::LogClick(const std::string& click, HWND iconWindow, BOOL result) {
    const TDockIcon* icon = IconOf(iconWindow);
    Log(click + " on " + (icon ? IconName(*icon) : std::string("an icon removed during the click")) + ": " +
        std::to_string(result));
}

// Takes the first IconK.ini that no icon uses (compared without regard to case) and that does not
// exist on disk. If Icon1 is in use and Icon2.ini is left on disk, the result is Icon3.ini.
std::wstring TDock::FreeSettingsFile() const {
    for (int k = 1;; ++k) {
        std::wstring file = rootFolder_ + L"\\" + IconsFolder + L"\\Icon" + std::to_wstring(k) + L".ini";
        bool taken = std::any_of(icons_.begin(), icons_.end(), [&file](const auto& icon) {
            return CompareStringOrdinal(icon->SettingsFile.c_str(), -1, file.c_str(), -1, TRUE) == CSTR_EQUAL;
        });
        if (!taken && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return file;
    }
}

// The dock writes its keys first, then the docklet saves its own group into the same file.
// Creating a folder that already exists fails without effect.
void TDock::SaveIcon(TDockIcon& icon) {
    if (icon.SettingsFile.empty()) {
        CreateDirectoryW((rootFolder_ + L"\\" + IconsFolder).c_str(), nullptr);
        icon.SettingsFile = FreeSettingsFile();
    }
    std::string file = AnsiPath(icon.SettingsFile);
    WriteProfile(file, IconGroup, "Docklet", qx::Narrow(icon.Docklet));
    WriteProfile(file, IconGroup, "Label", icon.Label);
    WriteProfile(file, IconGroup, "Image", icon.Image);
    if (icon.Instance) icon.Library->Save(icon.Instance, AnsiPath(icon.SettingsFile), DockletGroup);
}

void TDock::Save() {
    for (auto& icon : icons_) SaveIcon(*icon);
    std::string list = AnsiPath(rootFolder_ + L"\\qxdock.ini");
    // A null key deletes the whole [Icons] section, so numbered entries from a longer earlier list
    // do not survive.
    WritePrivateProfileStringA(ListGroup, nullptr, nullptr, list.c_str());
    WritePrivateProfileStringA(ListGroup, "Count", std::to_string(icons_.size()).c_str(), list.c_str());
    for (size_t i = 0; i < icons_.size(); ++i) {
        // Every settings file lies under rootFolder_, so cutting off the folder and its backslash
        // turns C:\Dock\Icons\Icon2.ini into Icons\Icon2.ini.
        std::wstring relative = icons_[i]->SettingsFile.substr(rootFolder_.size() + 1);
        WritePrivateProfileStringA(ListGroup, std::to_string(i + 1).c_str(), qx::Narrow(relative).c_str(), list.c_str());
    }
    Log("saved " + std::to_string(icons_.size()) + " icon(s)");
}

// The bar check makes a second call do nothing. Saving comes before Destroy, so each docklet still
// writes its settings.
void TDock::Quit(int exitCode) {
    if (!bar_) return;
    exitCode_ = exitCode;
    Save();
    for (auto& icon : icons_)
        if (icon->Instance) icon->Library->Destroy(std::exchange(icon->Instance, nullptr), icon->Window.Get());
    icons_.clear();
    Log("exit " + std::to_string(exitCode));
    bar_.Reset();
}

void TDock::SetLabel(TDockIcon& icon, const std::string& label) {
    icon.Label = label;
    // Passing FALSE skips erasing the background, since PaintIcon fills the whole client area.
    InvalidateRect(icon.Window.Get(), nullptr, FALSE);
}

void TDock::SetImage(TDockIcon& icon, const std::string& image) {
    icon.Image = image;
    // A failed load is logged, but Image is kept so that the name is saved again.
    icon.Picture = image.empty() ? nullptr : LoadPicture(ResolveImage(image));
    if (!image.empty() && !icon.Picture) Log(IconName(icon) + ": cannot show the image " + qx::Utf8(qx::Widen(image)));
    InvalidateRect(icon.Window.Get(), nullptr, FALSE);
}

std::wstring TDock::ResolveImage(const std::string& image) const {
    std::wstring path = qx::Widen(image);
    // PathIsRelativeW treats "\img\a.png" as not relative, so a single leading backslash is joined
    // to the folder here, giving C:\Dock\img\a.png. UNC and absolute paths are kept unchanged.
    if (path.size() >= 2 && path[0] == L'\\' && path[1] != L'\\') return rootFolder_ + path;
    if (PathIsRelativeW(path.c_str())) return rootFolder_ + L"\\" + path;
    return path;
}

// Returns screen coordinates, since GetWindowRect is used.
RECT TDock::IconRect(const TDockIcon& icon) const {
    RECT window{};
    GetWindowRect(icon.Window.Get(), &window);
    int left = window.left + PictureLeft;
    int top = window.top + PictureTop;
    return RECT{left, top, left + IconSize, top + IconSize};
}

// The result keeps its leading backslash: for root C:\Dock, C:\Dock\img\a.png gives \img\a.png,
// which ResolveImage maps back.
std::wstring TDock::MakeRelativeToRoot(const std::wstring& path, const std::wstring& root) const {
    std::wstring folder = WithoutTrailingSlash(root);
    return StartsWithFolder(path, folder) ? path.substr(folder.size()) : path;
}

// On cancel, or when no scripted answer is queued, this returns false and `path` is unchanged.
bool TDock::BrowseForImage(HWND parent, std::string& path, const std::string& alternativeRoot) {
    std::wstring root = alternativeRoot.empty() ? rootFolder_ : qx::Widen(alternativeRoot);
    std::wstring chosen;
    if (scripted_) {
        if (browseAnswers_.empty()) {
            Log("image browse: cancelled (no answer queued)");
            return false;
        }
        chosen = browseAnswers_.front();
        browseAnswers_.pop_front();
        if (PathIsRelativeW(chosen.c_str())) chosen = root + L"\\" + chosen;
    } else {
        std::array<wchar_t, 32768> file{};
        std::wstring initial = qx::Widen(path);
        // The current path is copied only when it leaves room for the terminator in the zeroed
        // buffer.
        if (!initial.empty() && initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = parent;
        // Each filter is a name and a pattern; the literal's own final null supplies the closing
        // double null.
        dialog.lpstrFilter = L"Images (*.png;*.ico;*.bmp;*.jpg;*.gif)\0*.png;*.ico;*.bmp;*.jpg;*.jpeg;*.gif\0"
                             L"All files (*.*)\0*.*\0";
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrInitialDir = root.c_str();
        dialog.lpstrTitle = L"Choose an icon image";
        // OFN_NOCHANGEDIR keeps the process's current directory unchanged.
        dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (!GetOpenFileNameW(&dialog)) return false;
        chosen = file.data();
    }
    path = AnsiPath(MakeRelativeToRoot(chosen, root));
    Log("image browse: " + qx::Utf8(qx::Widen(path)));
    return true;
}

// A docklet is a subfolder Docklets\<name> that holds <name>.dll. Names are sorted by character
// code.
std::vector<std::wstring> TDock::AvailableDocklets() const {
    std::vector<std::wstring> docklets;
    std::wstring folder = rootFolder_ + L"\\Docklets\\";
    WIN32_FIND_DATAW found{};
    HANDLE first = FindFirstFileW((folder + L"*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) return docklets;
    qx::TFindHandle search(first);
    do {
        std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
        if (GetFileAttributesW((folder + name + L"\\" + name + L".dll").c_str()) != INVALID_FILE_ATTRIBUTES)
            docklets.push_back(name);
    } while (FindNextFileW(search.Get(), &found));
    std::sort(docklets.begin(), docklets.end());
    return docklets;
}

void TDock::RunScript(const std::string& text) {
    // A new script replaces, and so destroys, any earlier one.
    script_ = std::make_unique<TDockScript>(*this, text);
    script_->Start();
}

void TDock::Layout() {
    std::vector<HWND> windows;
    for (const auto& icon : icons_) windows.push_back(icon->Window.Get());
    PlaceBar(bar_.Get(), windows);
}

// Positions are counted from 1, for example "icon 2 (Clock)". An icon no longer in the list gets
// no number.
std::string TDock::IconName(const TDockIcon& icon) const {
    for (size_t i = 0; i < icons_.size(); ++i)
        if (icons_[i].get() == &icon) return "icon " + std::to_string(i + 1) + " (" + qx::Utf8(icon.Docklet) + ")";
    return "icon (" + qx::Utf8(icon.Docklet) + ")";
}

// Draws into a memory bitmap and copies it to the window in one BitBlt. If the memory DC or bitmap
// cannot be made, nothing is drawn. The locals are destroyed in reverse order, so the font and
// bitmap are deselected before the bitmap and DC are deleted.
void TDock::PaintIcon(const TDockIcon& icon, HDC dc) const {
    RECT client{};
    GetClientRect(icon.Window.Get(), &client);
    int width = client.right;
    int height = client.bottom;
    qx::TMemoryDc memory(CreateCompatibleDC(dc));
    qx::TGdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !bitmap) return;
    qx::TSelectedObject selectedBitmap(memory.Get(), bitmap.Get());
    qx::TGdiObject fill(CreateSolidBrush(RGB(34, 38, 46)));
    FillRect(memory.Get(), &client, static_cast<HBRUSH>(fill.Get()));
    {
        // The Graphics object is scoped so that it is released before GDI text drawing and the
        // copy use the same DC.
        Gdiplus::Graphics graphics(memory.Get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        if (icon.Picture) {
            graphics.DrawImage(icon.Picture.get(), PictureLeft, PictureTop, IconSize, IconSize);
        } else {
            // No picture (none set, or the file is missing): an outlined placeholder.
            Gdiplus::Pen pen(Gdiplus::Color(255, 150, 160, 176), 2.0f);
            graphics.DrawRectangle(&pen, PictureLeft + 4, PictureTop + 4, IconSize - 8, IconSize - 8);
        }
    }
    qx::TSelectedObject selectedFont(memory.Get(), labelFont_.Get());
    SetBkMode(memory.Get(), TRANSPARENT);
    SetTextColor(memory.Get(), RGB(236, 240, 246));
    RECT label{2, LabelTop, width - 2, height - 2};
    std::wstring text = qx::Widen(icon.Label);
    DrawTextW(memory.Get(), text.c_str(), static_cast<int>(text.size()), &label,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
}

}  // namespace qxdock
