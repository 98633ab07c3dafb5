/*
 * Builds the preview's sample menus in a TQxMenus: Start, Programs and Accessories from constant
 * tables, linked so that Start opens Programs and Programs opens Accessories, and a Documents
 * listing whose length follows the skin's MaxVisibleItems. TQxSampleBuilder creates every menu and
 * entry with new, handing the configuration or the owning menu to each constructor; the returned
 * TQxPreviewSamples holds only pointers. An entry's image is the shell icon of its IconSource when
 * that path exists. Otherwise it is a picture drawn at the engine's ImageSize, made once for each
 * kind and colour. The skin must be loaded first, since image size and row count are read from the
 * engine.
 */
#include "QxPreviewSamples.h"

#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxPreviewDrawing.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// What an entry's picture shows when the shell has no icon for it.
enum class TQxDrawn { Program, Folder, Document };

// Kind decides whether the expanded IconSource also becomes Target (shortcuts) or FolderPath
// (folders); Drawn and Color choose the fallback picture and key its cache, and Color 0 appears
// where it is ignored.
struct TQxSampleEntry {
    TQxItemKind Kind;
    std::wstring Name;
    std::wstring IconSource;  // a file or folder whose shell icon the entry shows; may hold %variables%
    TQxDrawn Drawn;
    ARGB Color;
};

// The submenu and folder rows are found by kind through IndexOfKind, not by position; a kind
// absent from the table makes that lookup give entry 0.
const TQxSampleEntry kStart[] = {
    {KindShortcut, L"\x8BB0\x4E8B\x672C", L"%SystemRoot%\\notepad.exe", TQxDrawn::Program, 0xFF3A86E0},
    {KindShortcut, L"\x547D\x4EE4\x63D0\x793A\x7B26", L"%SystemRoot%\\system32\\cmd.exe", TQxDrawn::Program,
     0xFF5B6675},
    {KindShortcut, L"\x6CE8\x518C\x8868\x7F16\x8F91\x5668", L"%SystemRoot%\\regedit.exe", TQxDrawn::Program,
     0xFF4F7CC9},
    {KindShortcut, L"\x8D44\x6E90\x7BA1\x7406\x5668", L"%SystemRoot%\\explorer.exe", TQxDrawn::Program, 0xFFE0A030},
    {KindSeparator, L"", L"", TQxDrawn::Program, 0},
    {KindSubmenu, L"\x7A0B\x5E8F", L"%ProgramFiles%", TQxDrawn::Folder, 0},
    {KindFolder, L"\x516C\x7528\x6587\x6863", L"%PUBLIC%\\Documents", TQxDrawn::Folder, 0},
};

// Its first KindSubmenu row is the one OpenFrom links to Accessories.
const TQxSampleEntry kPrograms[] = {
    {KindSubmenu, L"\x9644\x4EF6", L"%ProgramFiles%\\Windows NT\\Accessories", TQxDrawn::Folder, 0},
    {KindShortcut, L"\x5199\x5B57\x677F", L"%ProgramFiles%\\Windows NT\\Accessories\\wordpad.exe",
     TQxDrawn::Program, 0xFF2B6CD4},
    {KindShortcut, L"\x4EFB\x52A1\x7BA1\x7406\x5668", L"%SystemRoot%\\system32\\taskmgr.exe", TQxDrawn::Program,
     0xFF3DB36B},
    {KindShortcut, L"\x63A7\x5236\x9762\x677F", L"%SystemRoot%\\system32\\control.exe", TQxDrawn::Program,
     0xFF7A5AE0},
    {KindShortcut, L"\x7F51\x9875\x6D4F\x89C8\x5668", L"%ProgramFiles%\\Internet Explorer\\iexplore.exe",
     TQxDrawn::Program, 0xFF1FA2D6},
};

// Rows whose file is absent on this system fall back to a drawn Program tile in their own colour,
// so each looks different.
const TQxSampleEntry kAccessories[] = {
    {KindShortcut, L"\x7CFB\x7EDF\x4FE1\x606F", L"%SystemRoot%\\system32\\msinfo32.exe", TQxDrawn::Program,
     0xFF5C6B7A},
    {KindShortcut, L"\x626B\x96F7", L"%SystemRoot%\\system32\\winemine.exe", TQxDrawn::Program, 0xFFD0312D},
    {KindShortcut, L"\x65F6\x949F", L"%SystemRoot%\\system32\\clock.exe", TQxDrawn::Program, 0xFF1E8E4E},
    {KindShortcut, L"\x5E2E\x52A9", L"%SystemRoot%\\winhlp32.exe", TQxDrawn::Program, 0xFFE0A030},
};

// A folder listing: subfolders, a separator, then files, the way folder menus list folders.
const wchar_t* const kSubfolders[] = {L"\x7167\x7247", L"\x5DE5\x4F5C\x8D44\x6599", L"\x65C5\x884C"};
// ListDocuments cycles through these 24 names. After the first pass, each name gets a pass number
// before its extension.
const wchar_t* const kFiles[] = {
    L"\x5E74\x5EA6\x5DE5\x4F5C\x603B\x7ED3.docx", L"\x4F1A\x8BAE\x8BB0\x5F55.txt",
    L"\x9879\x76EE\x9884\x7B97.xlsx",             L"\x4EA7\x54C1\x4ECB\x7ECD.pptx",
    L"\x5408\x540C\x8349\x7A3F.docx",             L"\x5BA2\x6237\x540D\x5355.xlsx",
    L"\x5B66\x4E60\x7B14\x8BB0.txt",              L"\x5458\x5DE5\x624B\x518C.pdf",
    L"\x5468\x62A5.docx",                         L"\x901A\x8BAF\x5F55.xlsx",
    L"\x53D1\x7968.pdf",                          L"\x8BFE\x7A0B\x8868.xlsx",
    L"\x8BFB\x4E66\x6E05\x5355.txt",              L"\x8BBE\x8BA1\x8BF4\x660E.pdf",
    L"\x5BB6\x5E38\x83DC\x8C31.docx",             L"\x88C5\x4FEE\x65B9\x6848.pptx",
    L"\x5065\x8EAB\x8BA1\x5212.xlsx",             L"\x65C5\x884C\x65E5\x8BB0.txt",
    L"\x4E2A\x4EBA\x7B80\x5386.docx",             L"\x62A5\x9500\x5355.xlsx",
    L"\x8BBA\x6587\x521D\x7A3F.docx",             L"\x5BB6\x5EAD\x8D26\x672C.xlsx",
    L"\x65C5\x884C\x653B\x7565.pdf",              L"\x5907\x5FD8\x5F55.txt",
};
// Matched against the end of the name, case-sensitively; other names, .txt among them, take
// kPlainTextColor.
const std::pair<const wchar_t*, ARGB> kDocumentColors[] = {
    {L".docx", 0xFF2B6CD4}, {L".xlsx", 0xFF1E8E4E}, {L".pptx", 0xFFD4622B}, {L".pdf", 0xFFD0312D}};
const ARGB kPlainTextColor = 0xFF6B7785;

// Rows beyond what a menu shows before it scrolls, so that scrolling has somewhere to go.
const int kRowsPastScrolling = 6;
// Caps the Documents rows, so a very large MaxVisibleItems cannot make the listing grow without
// bound.
const int kMostRows = 300;
// Entries of a skin with larger images show none: a picture that size is no menu entry's.
const int kLargestImage = 256;

// The API returns the length it needs including the terminator, so 0 (failure) or more than the
// buffer holds leaves the path unexpanded; unknown %variables% stay as written.
std::wstring Expanded(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = ExpandEnvironmentStringsW(path.c_str(), buffer, static_cast<DWORD>(std::size(buffer)));
    return length > 0 && length <= std::size(buffer) ? std::wstring(buffer) : path;
}

// The size test needs at least one character before the extension, so a bare ".pdf" takes the
// plain colour.
ARGB DocumentColor(const std::wstring& name) {
    for (const auto& [extension, color] : kDocumentColors) {
        std::wstring ext = extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return color;
    }
    return kPlainTextColor;
}

// Pictures are drawn on a 16-unit grid scaled to the skin's image size.
void DrawProgram(GpGraphics* g, ARGB color) {
    // On the 16-unit grid: a 14-unit tile inset by 1, a translucent sheen over its upper half and
    // a white 6-unit dot in its middle.
    QxFillRounded(g, color, 1, 1, 14, 14, 3.5f);
    QxFillRounded(g, 0x48FFFFFF, 2, 2, 12, 6, 2.5f);
    QxFillRounded(g, 0xF0FFFFFF, 5, 5, 6, 6, 3);
}

// The colour is ignored: tab and body use fixed yellows, so every drawn folder looks the same.
void DrawFolder(GpGraphics* g, ARGB) {
    QxFillRounded(g, 0xFFD9A53A, 1, 2.5f, 6.5f, 4, 1.2f);
    QxFillRounded(g, 0xFFF2C14E, 1, 4, 14, 10.5f, 1.5f);
    QxFillRounded(g, 0x40FFFFFF, 1.5f, 4.5f, 13, 3, 1);
}

void DrawDocument(GpGraphics* g, ARGB color) {
    // A page with a folded corner and lines, and a coloured tag of the file's kind over it.
    QxFillRounded(g, 0xFFFFFFFF, 2.5f, 0.5f, 12, 15, 1.5f);
    QxOutlineRounded(g, 0xFF8A96A3, 2.5f, 0.5f, 12, 15, 1.5f);
    QxFillRounded(g, 0xFFD5DCE3, 10.5f, 0.5f, 4, 4, 1);
    // The text lines stand only at the page's right, beside the tag that covers its left part.
    for (float y : {5.5f, 8.0f, 10.5f, 13.0f}) QxFillRounded(g, 0xFFAAB5C0, 10, y, 3, 1.2f, 0.6f);
    QxFillRounded(g, color, 0.5f, 5, 9, 9, 2);
    QxFillRounded(g, 0xF0FFFFFF, 2.5f, 8.7f, 5, 1.6f, 0.8f);
}

// The system image list's picture for a program without an icon of its own; -1 when the
// shell gives none.
int GenericProgramIcon() {
    // SHGFI_USEFILEATTRIBUTES makes the shell answer from the name alone, so no file is needed and
    // the index is that of an .exe with no icon of its own.
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(L"program.exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                        SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX))
        return -1;
    return info.iIcon;
}

class TQxSampleBuilder {
public:
    explicit TQxSampleBuilder(TQxMenus& menus) : menus_(menus), genericProgramIcon_(GenericProgramIcon()) {}

    // Creates a new menu inside menus_ and names it; the menu stays empty until Add is called.
    TQxMenu* Menu(const std::wstring& name) {
        auto* menu = new TQxMenu(&menus_);
        menu->Name = name;
        return menu;
    }

    // Separators get a kind and a name only. For every other kind IconSource is expanded once and
    // used as both the link and the image source; submenus get no link here. An empty source goes
    // straight to a drawn picture.
    TQxMenuItem* Add(TQxMenu* menu, const TQxSampleEntry& sample) {
        auto* entry = new TQxMenuItem(menu);
        entry->Kind = sample.Kind;
        entry->Name = sample.Name;
        if (sample.Kind == KindSeparator) return entry;
        std::wstring source = Expanded(sample.IconSource);
        if (sample.Kind == KindShortcut) entry->Target = source;
        if (sample.Kind == KindFolder) entry->FolderPath = source;
        entry->Image = ImageFor(source, sample.Drawn, sample.Color);
        return entry;
    }

    // N is deduced from the table, so every row is added in table order.
    template <size_t N>
    void AddAll(TQxMenu* menu, const TQxSampleEntry (&samples)[N]) {
        for (const TQxSampleEntry& sample : samples) Add(menu, sample);
    }

    // Sets both the submenu pointer and its name; entry goes to Items unchecked.
    void OpenFrom(TQxMenu* parent, int entry, TQxMenu* submenu) {
        parent->Items(entry)->Submenu = submenu;
        parent->Items(entry)->SubmenuName = submenu->Name;
    }

private:
    // The shell's icon of the file through the configuration's image cache, or a picture
    // drawn here, made once per look and shared like the cache shares its images. Programs
    // that only get the shell's generic icon (under Wine, all of them) are drawn as well, so
    // that the sample's rows tell apart.
    TQxMenuImage* ImageFor(const std::wstring& source, TQxDrawn drawn, ARGB color) {
        int size = menus_.Engine().ImageSize;
        // An ImageSize outside 1 to kLargestImage gives entries no image at all, shell or drawn,
        // so Drawn never makes a bitmap of that size.
        if (size <= 0 || size > kLargestImage) return nullptr;
        // The shell is asked only about paths that exist; anything else falls through to a drawn
        // picture.
        if (!source.empty() && GetFileAttributesW(source.c_str()) != INVALID_FILE_ATTRIBUTES) {
            bool hasTypeName = false;
            TQxMenuImage* icon = menus_.ImageFromShellIcon(source, hasTypeName);
            // A Program row whose shell icon has the generic program index is drawn instead;
            // folders and documents keep any icon the shell gives.
            if (icon && !(drawn == TQxDrawn::Program && icon->IconIndex == genericProgramIcon_)) return icon;
        }
        // The key is kind and colour: every drawn folder shares one image, while each program
        // colour gets its own. A null from Drawn is stored too, so a failed picture is not made
        // again.
        auto key = std::make_pair(static_cast<int>(drawn), color);
        auto found = drawn_.find(key);
        if (found != drawn_.end()) return found->second;
        TQxMenuImage* image = Drawn(drawn, color);
        drawn_[key] = image;
        return image;
    }

    // Drawn at the engine's current ImageSize, which ImageFor has already range-checked.
    TQxMenuImage* Drawn(TQxDrawn drawn, ARGB color) {
        int size = menus_.Engine().ImageSize;
        TQxGpBitmap picture = QxCreateSurfaceBitmap(size, size);
        if (!picture) return nullptr;
        {
            TQxGpGraphics g = QxGraphicsOf(picture.Get());
            // Scaling by size / 16 maps the grid onto the bitmap: at an ImageSize of 24 one unit
            // is 1.5 pixels, so DrawProgram's 14-unit tile is 21 pixels wide.
            GdipScaleWorldTransform(g.Get(), size / 16.0f, size / 16.0f, MatrixOrderPrepend);
            switch (drawn) {
                case TQxDrawn::Program: DrawProgram(g.Get(), color); break;
                case TQxDrawn::Folder: DrawFolder(g.Get(), color); break;
                case TQxDrawn::Document: DrawDocument(g.Get(), color); break;
            }
        }
        // The inner block has already destroyed the graphics wrapper, before the bitmap is moved
        // into the image.
        return new TQxMenuImage(&menus_, ImageSourceFile, std::move(picture));
    }

    TQxMenus& menus_;
    int genericProgramIcon_;
    // Drawn pictures made so far by this builder, including nulls, looked up by ImageFor.
    std::map<std::pair<int, ARGB>, TQxMenuImage*> drawn_;
};

// Gives the first entry of that kind, or 0 when there is none.
int IndexOfKind(const TQxMenu& menu, uint8_t kind) {
    for (int i = 0; i < menu.ItemCount(); ++i)
        if (menu.Items(i)->Kind == kind) return i;
    return 0;
}

void ListDocuments(TQxSampleBuilder& builder, TQxMenu* documents, int rows) {
    // The trailing backslash is kept, and all three subfolder rows use this one expanded folder as
    // both FolderPath and icon source.
    std::wstring folder = Expanded(L"%PUBLIC%\\Documents\\");
    for (const wchar_t* name : kSubfolders)
        builder.Add(documents, {KindFolder, name, folder, TQxDrawn::Folder, 0});
    builder.Add(documents, {KindSeparator, L"", L"", TQxDrawn::Program, 0});
    // rows counts the three folders and the separator too: with rows 16 the listing gets 12 files.
    for (int i = 0; documents->ItemCount() < rows; ++i) {
        std::wstring name = kFiles[i % std::size(kFiles)];
        // Every kFiles name has a dot, so rfind finds one; i = 24 gives i / 24 + 1 = 2, so the
        // first name comes back with " (2)" before its extension.
        if (i >= static_cast<int>(std::size(kFiles))) {
            size_t dot = name.rfind(L'.');
            name.insert(dot, L" (" + std::to_wstring(i / std::size(kFiles) + 1) + L")");
        }
        // Documents that exist nowhere: their pictures are drawn by the kind of file.
        builder.Add(documents, {KindShortcut, name, L"", TQxDrawn::Document, DocumentColor(name)});
    }
}

}  // namespace

TQxPreviewSamples QxMakePreviewSamples(TQxMenus& menus) {
    TQxSampleBuilder builder(menus);
    TQxPreviewSamples samples;
    samples.Start = builder.Menu(L"\x5F00\x59CB");
    builder.AddAll(samples.Start, kStart);
    samples.Programs = builder.Menu(L"\x7A0B\x5E8F");
    builder.AddAll(samples.Programs, kPrograms);
    samples.Accessories = builder.Menu(L"\x9644\x4EF6");
    builder.AddAll(samples.Accessories, kAccessories);

    // Found after the tables are filled; the two Start indices are returned so the sheet can aim
    // at those rows.
    samples.StartSubmenuEntry = IndexOfKind(*samples.Start, KindSubmenu);
    samples.StartFolderEntry = IndexOfKind(*samples.Start, KindFolder);
    builder.OpenFrom(samples.Start, samples.StartSubmenuEntry, samples.Programs);
    builder.OpenFrom(samples.Programs, IndexOfKind(*samples.Programs, KindSubmenu), samples.Accessories);

    samples.Documents = builder.Menu(L"\x516C\x7528\x6587\x6863");
    // MaxVisibleItems is clamped to at least 0, then 6 rows are added and the total is capped: 10
    // gives 16 rows, −3 gives 6.
    int rows = std::min(std::max(menus.Engine().MaxVisibleItems, 0) + kRowsPastScrolling, kMostRows);
    ListDocuments(builder, samples.Documents, rows);
    return samples;
}
