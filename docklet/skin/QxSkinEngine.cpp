/*
 * Reads the base skin from an INI and writes it back: the strings, the skin image, the areas cut
 * from that image, and the frames built from those areas. Loading must go in the order LoadFromIni
 * uses. Areas copy their pixels from the image, so the image must be loaded first. Frames check
 * each element's area index against the areas already loaded, so areas must come before frames.
 * Saving writes the same sections and 1-based key numbers that loading reads. Clear also resets
 * the running pixel budget for area copies.
 */
#include "QxSkinEngine.h"

#include "QxError.h"
#include "QxPictureFile.h"
#include "QxIni.h"
#include "QxSkinIniValues.h"
#include "QxText.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Loading and saving share these section names, so a saved skin reads back under the same keys.
const wchar_t kStrings[] = L"Strings";
const wchar_t kSkinImage[] = L"Skin Image";
const wchar_t kAreas[] = L"Areas";
const wchar_t kFrames[] = L"Frames";

// Keeps what follows the last backslash or slash; a path with neither comes back whole. Example:
// "a\\b/pic.png" gives "pic.png".
std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return path.substr(slash == std::wstring::npos ? 0 : slash + 1);
}

// Example: Numbered(L"Area ", 3) gives "Area 3". Keys are numbered from 1, unlike the 0-based
// lists.
std::wstring Numbered(const wchar_t* prefix, int number) { return prefix + std::to_wstring(number); }

// Colour components and the 8-bit fields keep the low 8 bits of the number read.
uint8_t Low8(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// Reads four consecutive values starting at `first`, in the order alpha, red, green, blue.
// Example: 255, 0, 128, 300 gives 0xFF00802C, since 300 keeps only its low byte, 44 (0x2C).
ARGB ColorFromAlphaFirst(TQxIniKey* key, int first) {
    return static_cast<ARGB>(Low8(QxIntegerValue(key, first))) << 24 |
           static_cast<ARGB>(Low8(QxIntegerValue(key, first + 1))) << 16 |
           static_cast<ARGB>(Low8(QxIntegerValue(key, first + 2))) << 8 |
           static_cast<ARGB>(Low8(QxIntegerValue(key, first + 3)));
}

// Writes the bytes in the same alpha-first order that ColorFromAlphaFirst reads, so a saved colour
// loads back unchanged.
void AddColorAlphaFirst(TQxIniKey* key, ARGB color) {
    for (int shift : {24, 16, 8, 0}) key->AddValue(std::to_wstring((color >> shift) & 0xFF));
}

}  // namespace

TQxSkinEngine::TQxSkinEngine() = default;

TQxSkinEngine::~TQxSkinEngine() = default;

// ---------------------------------------------------------------------------------------
// Loading

void TQxSkinEngine::LoadFromIni(TQxIni& ini) {
    LoadSkinStrings(ini);
    LoadSkinImage(ini);
    LoadAreas(ini);
    LoadFrames(ini);
}

void TQxSkinEngine::LoadSkinStrings(TQxIni& ini) {
    TQxIniSection* section = QxFindSection(ini, kStrings);
    int32_t count = QxCountValue(QxFindKey(section, L"Number Of Strings"), TQxSkinLimits::MaxStrings);
    for (int32_t i = 1; i <= count; ++i) {
        TQxIniKey* key = QxFindKey(section, Numbered(L"String ", i));
        // Values 0 to 3 hold the first colour, 4 to 7 the second, 8 to 13 the six parameters, and
        // 14 the flag.
        AddSkinString(ColorFromAlphaFirst(key, 0), ColorFromAlphaFirst(key, 4), QxIntegerValue(key, 8),
                      QxIntegerValue(key, 9), QxIntegerValue(key, 10), QxIntegerValue(key, 11),
                      QxIntegerValue(key, 12), QxIntegerValue(key, 13), QxBooleanValue(key, 14));
    }
}

// Every frame, highlight and arrow is cut from the picture, and the menus let the mouse
// through wherever they paint nothing: a skin without its picture would leave menus that
// are hard to see and harder to hit, so it has not loaded and the caller falls back.
void TQxSkinEngine::LoadSkinImage(TQxIni& ini) {
    // The file name is taken relative to SkinFolder.
    std::wstring path = SkinFolder + QxUnquotedValue(QxFindKey(ini, kSkinImage, L"File Name"), 0);
    TQxGpBitmap image = QxLoadPictureBitmap(path, TQxSkinLimits::MaxImagePixels);
    if (!image) throw EQxError(QxMessage(QX_TEXT_SKIN_IMAGE_UNREADABLE, {path}));
    SkinImage = std::move(image);
    // Only the bare name is kept; SaveToIni writes it, and the next load prefixes SkinFolder
    // again.
    SkinImageFileName = FileNameOf(path);
}

void TQxSkinEngine::LoadAreas(TQxIni& ini) {
    TQxIniSection* section = QxFindSection(ini, kAreas);
    int32_t count = QxCountValue(QxFindKey(section, L"Number Of Areas"), TQxSkinLimits::MaxAreas);
    for (int32_t i = 1; i <= count; ++i) {
        TQxIniKey* key = QxFindKey(section, Numbered(L"Area ", i));
        // Each area copies its pixels out of SkinImage, which LoadSkinImage has already set.
        AddArea(QxIntegerValue(key, 0), QxIntegerValue(key, 1), QxIntegerValue(key, 2), QxIntegerValue(key, 3));
    }
}

void TQxSkinEngine::LoadFrames(TQxIni& ini) {
    int32_t count = QxCountValue(QxFindKey(ini, kFrames, L"Number Of Frames"), TQxSkinLimits::MaxFrames);
    for (int32_t k = 1; k <= count; ++k) {
        int frameIndex = AddFrame();
        TQxIniSection* section = QxFindSection(ini, Numbered(L"Frame ", k));
        TQxIniKey* limits = QxFindKey(section, L"Frame Limits");
        // This reference stays valid while elements are added, because AddElement changes only
        // this frame's Elements and never the Frames vector.
        TQxSkinFrame& frame = Frames[static_cast<size_t>(frameIndex)];
        frame.MinWidth = QxIntegerValue(limits, 0);
        frame.MinHeight = QxIntegerValue(limits, 1);
        frame.WidthStep = QxIntegerValue(limits, 2);
        frame.HeightStep = QxIntegerValue(limits, 3);
        int32_t elements =
            QxCountValue(QxFindKey(section, L"Number Of Elements"), TQxSkinLimits::MaxElementsPerFrame);
        for (int32_t e = 1; e <= elements; ++e) {
            TQxIniKey* key = QxFindKey(section, Numbered(L"Element ", e));
            // The element reference is taken after each AddElement and used only within this pass,
            // because the next emplace_back may move the elements.
            TQxSkinElement& element = frame.Elements[static_cast<size_t>(AddElement(frameIndex))];
            int32_t area = QxIntegerValue(key, 0);
            // Any index at or past the last loaded area becomes -1. This check is why areas must
            // be loaded before frames.
            element.Area = area >= AreaCount() ? -1 : area;
            // Anchors and the mode keep only the low byte of the number read.
            element.LeftAnchor = static_cast<TQxAnchor>(Low8(QxIntegerValue(key, 1)));
            element.LeftOffset = QxIntegerValue(key, 2);
            element.TopAnchor = static_cast<TQxAnchor>(Low8(QxIntegerValue(key, 3)));
            element.TopOffset = QxIntegerValue(key, 4);
            element.RightAnchor = static_cast<TQxAnchor>(Low8(QxIntegerValue(key, 5)));
            element.RightOffset = QxIntegerValue(key, 6);
            element.BottomAnchor = static_cast<TQxAnchor>(Low8(QxIntegerValue(key, 7)));
            element.BottomOffset = QxIntegerValue(key, 8);
            element.Mode = static_cast<TQxElementMode>(Low8(QxIntegerValue(key, 9)));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Saving

void TQxSkinEngine::SaveToIni(TQxIni& ini) {
    // Every count is written before its numbered keys, and keys are numbered from 1, matching the
    // loaders.
    QxWriteIntegers(ini, kStrings, L"Number Of Strings", {SkinStringCount()});
    for (int i = 0; i < SkinStringCount(); ++i) {
        const TQxSkinString& s = SkinStrings[static_cast<size_t>(i)];
        TQxIniKey* key = QxRewrittenKey(ini, kStrings, Numbered(L"String ", i + 1));
        AddColorAlphaFirst(key, s.Color);
        AddColorAlphaFirst(key, s.SecondColor);
        for (int32_t param : {s.Param1, s.Param2, s.Param3, s.Param4, s.Param5, s.Param6})
            key->AddValue(std::to_wstring(param));
        // Appends a fifteenth value and stores the flag in it as a boolean, at the index 14 that
        // LoadSkinStrings reads.
        key->Values(key->AddValue(L""))->SetBoolean(s.Flag);
    }

    // Only the file name is written, never the folder.
    QxRewrittenKey(ini, kSkinImage, L"File Name")->Values(0)->SetQuoted(SkinImageFileName);

    QxWriteIntegers(ini, kAreas, L"Number Of Areas", {AreaCount()});
    for (int i = 0; i < AreaCount(); ++i) {
        const TQxSkinArea& a = Areas[static_cast<size_t>(i)];
        QxWriteIntegers(ini, kAreas, Numbered(L"Area ", i + 1), {a.X, a.Y, a.Width, a.Height});
    }

    QxWriteIntegers(ini, kFrames, L"Number Of Frames", {FrameCount()});
    for (int k = 0; k < FrameCount(); ++k) {
        const TQxSkinFrame& f = Frames[static_cast<size_t>(k)];
        std::wstring section = Numbered(L"Frame ", k + 1);
        QxWriteIntegers(ini, section, L"Frame Limits", {f.MinWidth, f.MinHeight, f.WidthStep, f.HeightStep});
        QxWriteIntegers(ini, section, L"Number Of Elements", {static_cast<int32_t>(f.Elements.size())});
        for (size_t e = 0; e < f.Elements.size(); ++e) {
            const TQxSkinElement& el = f.Elements[e];
            // The ten values are written in the order LoadFrames reads them.
            QxWriteIntegers(ini, section, Numbered(L"Element ", static_cast<int>(e) + 1),
                            {el.Area, el.LeftAnchor, el.LeftOffset, el.TopAnchor, el.TopOffset, el.RightAnchor,
                             el.RightOffset, el.BottomAnchor, el.BottomOffset, el.Mode});
        }
    }
}

// ---------------------------------------------------------------------------------------
// Contents

void TQxSkinEngine::Clear() {
    SkinImage.Reset();
    SkinImageFileName.clear();
    Areas.clear();
    // Resetting the running total gives the next load's areas the full MaxAreaPixels budget.
    areaPixels_ = 0;
    Frames.clear();
    SkinStrings.clear();
}

int TQxSkinEngine::AddArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    TQxSkinArea area;
    area.X = x;
    area.Y = y;
    area.Width = width;
    area.Height = height;
    int64_t pixels = static_cast<int64_t>(width) * height;
    // The budget is compared as pixels <= Max - used, so the sum is never formed. An area gets
    // pixels only with a skin image, a positive size and room left in the budget. An area without
    // pixels is still appended, so "Area n" stays at index n - 1.
    if (SkinImage && width > 0 && height > 0 && pixels <= TQxSkinLimits::MaxAreaPixels - areaPixels_) {
        area.Bitmap = QxCreateSurfaceBitmap(width, height);
        TQxGpGraphics graphics = QxGraphicsOf(area.Bitmap.Get());
        if (graphics) {
            // Half-pixel offset and nearest-neighbour sampling make the copy exact, with no
            // blending at the area's edges.
            GdipSetPixelOffsetMode(graphics.Get(), PixelOffsetModeHalf);
            GdipSetInterpolationMode(graphics.Get(), InterpolationModeNearestNeighbor);
            // Copies the source rectangle (x, y, width, height) of the skin image to (0, 0) in the
            // area's bitmap, at the same size.
            GdipDrawImageRectRectI(graphics.Get(), SkinImage.Get(), 0, 0, width, height, x, y, width, height,
                                   UnitPixel, nullptr, nullptr, nullptr);
            // The drawing on the bitmap is ended before a tiling brush is made from it.
            graphics.Reset();
            area.Brush = QxCreateTilingBrush(area.Bitmap.Get());
            areaPixels_ += pixels;
        } else {
            // Without a graphics object, the area keeps no bitmap and is not charged against the
            // budget.
            area.Bitmap.Reset();
        }
    }
    Areas.push_back(std::move(area));
    return AreaCount() - 1;
}

int TQxSkinEngine::AddFrame() {
    Frames.emplace_back();
    return FrameCount() - 1;
}

int TQxSkinEngine::AddElement(int frameIndex) {
    // Called only for its range check, which throws before Elements is touched.
    FrameAt(frameIndex);
    std::vector<TQxSkinElement>& elements = Frames[static_cast<size_t>(frameIndex)].Elements;
    elements.emplace_back();
    return static_cast<int>(elements.size()) - 1;
}

int TQxSkinEngine::AddSkinString(ARGB color, ARGB secondColor, int32_t param1, int32_t param2, int32_t param3,
                                 int32_t param4, int32_t param5, int32_t param6, bool flag) {
    TQxSkinString s;
    s.Color = color;
    s.SecondColor = secondColor;
    s.Param1 = param1;
    s.Param2 = param2;
    s.Param3 = param3;
    s.Param4 = param4;
    s.Param5 = param5;
    s.Param6 = param6;
    s.Flag = flag;
    s.ColorBrush = QxCreateSolidBrush(color);
    // The second brush is made only when both param1 and param2 are non-zero; otherwise
    // SecondColorBrush stays empty.
    if (param1 != 0 && param2 != 0) s.SecondColorBrush = QxCreateSolidBrush(secondColor);
    SkinStrings.push_back(std::move(s));
    return SkinStringCount() - 1;
}

int TQxSkinEngine::ElementCount(int frameIndex) const {
    return static_cast<int>(FrameAt(frameIndex).Elements.size());
}

const TQxSkinFrame& TQxSkinEngine::FrameAt(int frameIndex) const {
    // An index below 0 or at or past FrameCount raises EQxListIndexError with that index.
    if (frameIndex < 0 || frameIndex >= FrameCount()) throw EQxListIndexError(frameIndex);
    return Frames[static_cast<size_t>(frameIndex)];
}
