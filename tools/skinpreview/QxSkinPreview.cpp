// QxSkinPreview: pictures of a menu skin for the people who make skins, drawn by the
// docklet's own menu layout and painting, so that what they see is what the dock shows.
//   QxSkinPreview.exe <skin .ini> <picture .png> [<scrolling picture .png>]
#include "QxError.h"
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxMenus.h"
#include "QxPreviewSamples.h"
#include "QxScrollingSheet.h"
#include "QxSkinSheet.h"
#include "QxText.h"
#include "QxWin32.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: QxSkinPreview <skin .ini> <picture .png> [<scrolling picture .png>]\n"
    "\n"
    "Draws a Qx Menu skin the way the docklet draws its menus.\n"
    "  picture            a sample menu on each of the eight backgrounds that open beside a\n"
    "                     dock icon, submenus on the Normal background, and every shared\n"
    "                     row frame with its key\n"
    "  scrolling picture  a menu long enough to show its scroll rows\n"
    "Problems found in the skin are listed on the error output. A skin that cannot be loaded,\n"
    "or whose skin image is missing, gives no picture and exit code 1.\n";

bool FrameExists(const TQxMenuEngine& engine, int32_t frame) { return frame >= 0 && frame < engine.FrameCount(); }

// What a skin that loads may still get wrong: the menus would show without it, only not
// as its author meant.
std::vector<std::string> SkinWarnings(const TQxMenuEngine& engine) {
    std::vector<std::string> warnings;
    std::string frames = std::to_string(engine.FrameCount());
    auto checkFrame = [&](const std::wstring& key, int32_t frame) {
        if (!FrameExists(engine, frame))
            warnings.push_back(qx::Utf8(key) + " names frame " + std::to_string(frame) + ", but the skin has " +
                               frames + " frames (0 to " + std::to_string(engine.FrameCount() - 1) +
                               "): nothing is painted there");
    };
    for (int bg = 0; bg < QxBackgroundCount; ++bg)
        checkFrame(std::wstring(L"Background ") + TQxMenuEngine::BackgroundName(bg),
                   engine.Backgrounds[static_cast<size_t>(bg)].Frame);
    checkFrame(L"Frame Normal Item", engine.FrameNormalItem);
    checkFrame(L"Frame Normal Sub Item", engine.FrameNormalSubItem);
    checkFrame(L"Frame Highlighted Item", engine.FrameHighlightedItem);
    checkFrame(L"Frame Highlighted Sub Item", engine.FrameHighlightedSubItem);
    checkFrame(L"Frame Separator", engine.FrameSeparator);
    checkFrame(L"Frame Normal Scroll Up", engine.FrameNormalScrollUp);
    checkFrame(L"Frame Normal Scroll Down", engine.FrameNormalScrollDown);
    checkFrame(L"Frame Highlighted Scroll Up", engine.FrameHighlightedScrollUp);
    checkFrame(L"Frame Highlighted Scroll Down", engine.FrameHighlightedScrollDown);
    if (!QxFontFamilyFromName(engine.FontName))
        warnings.push_back("font \"" + qx::Utf8(engine.FontName) +
                           "\" is not installed here: captions use the sans-serif family");
    if ((engine.Transparency & 0xFF) == 0) warnings.push_back("\"Transparency\" is 0: menus are invisible");
    if ((engine.NormalTextColor >> 24) == 0) warnings.push_back("\"Normal Text Color RGBA\" is fully transparent");
    if ((engine.HighlightedTextColor >> 24) == 0)
        warnings.push_back("\"Highlighted Text Color RGBA\" is fully transparent");
    if (engine.ImageSize <= 0) warnings.push_back("\"Image Size\" is " + std::to_string(engine.ImageSize) +
                                                  ": entries show no pictures");
    return warnings;
}

void LoadSkinFor(TQxMenuEngine& engine, const std::wstring& skin) {
    engine.LoadSkin(skin);
    if (engine.FrameCount() == 0) throw EQxError(qx::Utf8(skin) + ": the skin defines no frames");
}

void Save(Gdiplus::GpBitmap* picture, const std::wstring& path) {
    if (!QxSaveImageAsPng(picture, path)) throw EQxError("cannot write " + qx::Utf8(path));
}

void Run(const std::wstring& skin, const std::wstring& picture, const std::wstring* scrollingPicture) {
    // The menus live in a configuration of their own, whose image cache makes the entries'
    // pictures at the skin's image size; nothing is read from or written to a docklet folder.
    TQxMenus menus(L"");
    TQxMenuEngine& engine = menus.Engine();
    LoadSkinFor(engine, skin);
    for (const std::string& warning : SkinWarnings(engine))
        std::fprintf(stderr, "QxSkinPreview: warning: %s\n", warning.c_str());

    TQxPreviewSamples samples = QxMakePreviewSamples(menus);
    std::wstring name = PathFindFileNameW(skin.c_str());
    Save(QxDrawSkinSheet(engine, samples, name).Get(), picture);
    if (scrollingPicture) Save(QxDrawScrollingSheet(engine, *samples.Documents, name).Get(), *scrollingPicture);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int result = 1;
    try {
        std::wstring scrolling = argc == 4 ? argv[3] : L"";
        Run(argv[1], argv[2], argc == 4 ? &scrolling : nullptr);
        result = 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "QxSkinPreview: %s\n", e.what());
    }
    // Every drawing object is gone with Run's configuration.
    QxGdiPlusShutdown();
    return result;
}
