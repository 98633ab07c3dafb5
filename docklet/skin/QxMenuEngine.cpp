#include "QxMenuEngine.h"

#include "QxError.h"
#include "QxIni.h"
#include "QxScreen.h"
#include "QxSkinIniValues.h"

#include <algorithm>

namespace {

const wchar_t kMetrics[] = L"Menu Metrics";
const wchar_t kBackgrounds[] = L"Menu Backgrounds";
const wchar_t kSharedFrames[] = L"Menu Shared Frames";
const wchar_t kText[] = L"Menu Text";

const wchar_t* const kBackgroundNames[QxBackgroundCount] = {
    L"Left Top", L"Left Bottom", L"Right Top", L"Right Bottom", L"Top Left",
    L"Top Right", L"Bottom Left", L"Bottom Right", L"Normal"};

struct TQxSharedFrameKey {
    const wchar_t* name;
    int32_t TQxMenuEngine::*field;
};

const TQxSharedFrameKey kSharedFrameKeys[] = {
    {L"Frame Normal Item", &TQxMenuEngine::FrameNormalItem},
    {L"Frame Normal Sub Item", &TQxMenuEngine::FrameNormalSubItem},
    {L"Frame Highlighted Item", &TQxMenuEngine::FrameHighlightedItem},
    {L"Frame Highlighted Sub Item", &TQxMenuEngine::FrameHighlightedSubItem},
    {L"Frame Separator", &TQxMenuEngine::FrameSeparator},
    {L"Frame Normal Scroll Up", &TQxMenuEngine::FrameNormalScrollUp},
    {L"Frame Normal Scroll Down", &TQxMenuEngine::FrameNormalScrollDown},
    {L"Frame Highlighted Scroll Up", &TQxMenuEngine::FrameHighlightedScrollUp},
    {L"Frame Highlighted Scroll Down", &TQxMenuEngine::FrameHighlightedScrollDown},
};

struct TQxColorKey {
    const wchar_t* name;
    ARGB TQxMenuEngine::*field;
};

const TQxColorKey kColorKeys[] = {
    {L"Normal Text Color RGBA", &TQxMenuEngine::NormalTextColor},
    {L"Highlighted Text Color RGBA", &TQxMenuEngine::HighlightedTextColor},
    {L"Normal Text Shadow Color RGBA", &TQxMenuEngine::NormalTextShadowColor},
    {L"Highlighted Text Shadow Color RGBA", &TQxMenuEngine::HighlightedTextShadowColor},
};

ARGB Component(TQxIniKey* key, int index) { return static_cast<ARGB>(QxIntegerValue(key, index) & 0xFF); }

// "RGBA" values: red, green, blue, alpha; each keeps its low 8 bits.
ARGB ReadRgba(TQxIniKey* key) {
    return Component(key, 3) << 24 | Component(key, 0) << 16 | Component(key, 1) << 8 | Component(key, 2);
}

void WriteRgba(TQxIni& ini, const wchar_t* name, ARGB color) {
    QxWriteIntegers(ini, kText, name,
                    {static_cast<int32_t>((color >> 16) & 0xFF), static_cast<int32_t>((color >> 8) & 0xFF),
                     static_cast<int32_t>(color & 0xFF), static_cast<int32_t>((color >> 24) & 0xFF)});
}

int32_t Clamped(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }

int32_t Spacing(TQxIniKey* key, int index) {
    return Clamped(QxIntegerValue(key, index), 0, TQxMenuLimits::MaxSpacing);
}

int32_t HotSpot(TQxIniKey* key, int index) {
    return Clamped(QxIntegerValue(key, index), -TQxMenuLimits::MaxHotSpot, TQxMenuLimits::MaxHotSpot);
}

std::wstring BackgroundKey(int index) { return std::wstring(L"Background ") + kBackgroundNames[index]; }

}  // namespace

TQxMenuEngine::TQxMenuEngine() = default;

TQxMenuEngine::~TQxMenuEngine() = default;

const wchar_t* TQxMenuEngine::BackgroundName(int index) {
    return index >= 0 && index < QxBackgroundCount ? kBackgroundNames[index] : L"";
}

int32_t TQxMenuEngine::ParseFontStyle(const std::wstring& letters) {
    int32_t style = 0;
    if (letters.find(L'B') != std::wstring::npos) style |= QxFontBold;
    if (letters.find(L'I') != std::wstring::npos) style |= QxFontItalic;
    return style;
}

std::wstring TQxMenuEngine::FontStyleLetters(int32_t style) {
    std::wstring letters;
    if (style & QxFontBold) letters += L'B';
    if (style & QxFontItalic) letters += L'I';
    return letters;
}

int32_t TQxMenuEngine::VisibleItemsFor(int32_t screenHeight, int32_t itemHeight) {
    // A row height of 0 is a broken skin, not a division the dock should attempt; below 0 it
    // would stack the rows upwards.
    if (itemHeight <= 0)
        throw EQxError(QxMessage(QX_TEXT_ITEM_HEIGHT_TOO_SMALL, {std::to_wstring(itemHeight)}));
    return ((screenHeight / 4) * 2) / itemHeight;
}

// ---------------------------------------------------------------------------------------
// Loading and saving

void TQxMenuEngine::LoadFromIni(TQxIni& ini) {
    TQxSkinEngine::LoadFromIni(ini);
    LoadMetrics(ini);
    LoadBackgrounds(ini);
    LoadSharedFrames(ini);
    LoadText(ini);
    CreateDrawingObjects();
}

void TQxMenuEngine::LoadMetrics(TQxIni& ini) {
    TQxIniSection* section = QxFindSection(ini, kMetrics);
    ItemHeight = QxIntegerValue(QxFindKey(section, L"Item Height"), 0);
    MaxVisibleItems = VisibleItemsFor(ScreenHeight(), ItemHeight);
    Transparency = QxIntegerValue(QxFindKey(section, L"Transparency"), 0);
}

void TQxMenuEngine::LoadBackgrounds(TQxIni& ini) {
    TQxIniSection* section = QxFindSection(ini, kBackgrounds);
    for (int i = 0; i < QxBackgroundCount; ++i) {
        TQxIniKey* key = QxFindKey(section, BackgroundKey(i));
        TQxMenuBackground& bg = Backgrounds[static_cast<size_t>(i)];
        bg.MarginLeft = Spacing(key, 0);
        bg.MarginTop = Spacing(key, 1);
        bg.MarginRight = Spacing(key, 2);
        bg.MarginBottom = Spacing(key, 3);
        bg.Corner = static_cast<uint8_t>(QxIntegerValue(key, 4) & 0xFF);
        bg.HotSpotX = HotSpot(key, 5);
        bg.HotSpotY = HotSpot(key, 6);
        bg.Frame = QxIntegerValue(key, 7);
    }
}

void TQxMenuEngine::LoadSharedFrames(TQxIni& ini) {
    TQxIniSection* section = QxFindSection(ini, kSharedFrames);
    for (const TQxSharedFrameKey& k : kSharedFrameKeys) this->*k.field = QxIntegerValue(QxFindKey(section, k.name), 0);
}

void TQxMenuEngine::LoadText(TQxIni& ini) {
    TQxIniSection* section = QxFindSection(ini, kText);
    TQxIniKey* font = QxFindKey(section, L"Font");
    FontName = QxUnquotedValue(font, 0);
    FontSize = Clamped(QxIntegerValue(font, 1), 0, TQxMenuLimits::MaxFontSize);
    FontStyle = ParseFontStyle(QxUnquotedValue(font, 2));
    for (const TQxColorKey& k : kColorKeys) this->*k.field = ReadRgba(QxFindKey(section, k.name));
    TextShadowWidth = std::min(QxIntegerValue(QxFindKey(section, L"Text Shadow Width"), 0), TQxMenuLimits::MaxShadowWidth);
    TQxIniKey* offset = QxFindKey(section, L"Text Shadow Offset");
    TextShadowOffsetX = QxIntegerValue(offset, 0);
    TextShadowOffsetY = QxIntegerValue(offset, 1);
    TQxIniKey* borders = QxFindKey(section, L"Text Borders");
    TextBorderLeft = Spacing(borders, 0);
    TextBorderRight = Spacing(borders, 1);
    ImageSize = Clamped(QxIntegerValue(QxFindKey(section, L"Image Size"), 0), 0, TQxMenuLimits::MaxImageSize);
    ImageBorderLeft = Spacing(QxFindKey(section, L"Image Border Left"), 0);
}

void TQxMenuEngine::SaveToIni(TQxIni& ini) {
    TQxSkinEngine::SaveToIni(ini);
    QxWriteIntegers(ini, kMetrics, L"Item Height", {ItemHeight});
    QxWriteIntegers(ini, kMetrics, L"Transparency", {Transparency});
    for (int i = 0; i < QxBackgroundCount; ++i) {
        const TQxMenuBackground& bg = Backgrounds[static_cast<size_t>(i)];
        QxWriteIntegers(ini, kBackgrounds, BackgroundKey(i),
                        {bg.MarginLeft, bg.MarginTop, bg.MarginRight, bg.MarginBottom, bg.Corner, bg.HotSpotX,
                         bg.HotSpotY, bg.Frame});
    }
    for (const TQxSharedFrameKey& k : kSharedFrameKeys) QxWriteIntegers(ini, kSharedFrames, k.name, {this->*k.field});
    TQxIniKey* font = QxRewrittenKey(ini, kText, L"Font");
    font->Values(0)->SetQuoted(FontName);
    font->Values(1)->SetInteger(FontSize);
    font->Values(2)->SetQuoted(FontStyleLetters(FontStyle));
    for (const TQxColorKey& k : kColorKeys) WriteRgba(ini, k.name, this->*k.field);
    QxWriteIntegers(ini, kText, L"Text Shadow Width", {TextShadowWidth});
    QxWriteIntegers(ini, kText, L"Text Shadow Offset", {TextShadowOffsetX, TextShadowOffsetY});
    QxWriteIntegers(ini, kText, L"Text Borders", {TextBorderLeft, TextBorderRight});
    QxWriteIntegers(ini, kText, L"Image Size", {ImageSize});
    QxWriteIntegers(ini, kText, L"Image Border Left", {ImageBorderLeft});
}

// ---------------------------------------------------------------------------------------
// Drawing objects

void TQxMenuEngine::Clear() {
    ReleaseDrawingObjects();
    TQxSkinEngine::Clear();
}

void TQxMenuEngine::ReleaseDrawingObjects() {
    scaledLooks_.clear();
    captionWidths_.clear();
    captionMeasuringFont_.Reset();
    FontFamily.Reset();
    Font.Reset();
    StringFormat.Reset();
    NormalTextBrush.Reset();
    HighlightedTextBrush.Reset();
    NormalShadowPen.Reset();
    HighlightedShadowPen.Reset();
}

TQxMenuMetrics TQxMenuEngine::SkinMetrics() const {
    TQxMenuMetrics m;
    m.ItemHeight = ItemHeight;
    m.ImageSize = ImageSize;
    m.ImageBorderLeft = ImageBorderLeft;
    m.TextBorderLeft = TextBorderLeft;
    m.TextBorderRight = TextBorderRight;
    m.FontSize = FontSize;
    m.TextShadowWidth = TextShadowWidth;
    m.TextShadowOffsetX = TextShadowOffsetX;
    m.TextShadowOffsetY = TextShadowOffsetY;
    m.Backgrounds = Backgrounds;
    return m;
}

TQxMenuEngine::TLook TQxMenuEngine::LookAt(int32_t dpi) const {
    if (dpi <= 0 || dpi == QxSkinDpi)
        return TLook{SkinMetrics(), nullptr, Font.Get(), NormalShadowPen.Get(), HighlightedShadowPen.Get()};
    auto found = scaledLooks_.find(dpi);
    if (found == scaledLooks_.end()) {
        // A few monitors' DPIs at most; a long session that met many starts afresh.
        if (scaledLooks_.size() >= 8) scaledLooks_.clear();
        auto look = std::make_unique<TScaledLook>();
        look->Metrics = QxScaleMetrics(SkinMetrics(), dpi);
        look->Geometry = QxScaleFrames(Frames, Areas, dpi);
        ScaleAreas(look->Geometry);
        look->Font = QxCreateFontWithFallback(FontName, static_cast<float>(look->Metrics.FontSize), FontStyle);
        look->NormalShadowPen = QxCreateRoundPen(NormalTextShadowColor, static_cast<float>(look->Metrics.TextShadowWidth));
        look->HighlightedShadowPen =
            QxCreateRoundPen(HighlightedTextShadowColor, static_cast<float>(look->Metrics.TextShadowWidth));
        found = scaledLooks_.emplace(dpi, std::move(look)).first;
    }
    const TScaledLook& look = *found->second;
    return TLook{look.Metrics, &look.Geometry, look.Font.Get(), look.NormalShadowPen.Get(),
                 look.HighlightedShadowPen.Get()};
}

void TQxMenuEngine::CreateDrawingObjects() {
    ReleaseDrawingObjects();
    NormalTextBrush = QxCreateSolidBrush(NormalTextColor);
    HighlightedTextBrush = QxCreateSolidBrush(HighlightedTextColor);
    NormalShadowPen = QxCreateRoundPen(NormalTextShadowColor, static_cast<float>(TextShadowWidth));
    HighlightedShadowPen = QxCreateRoundPen(HighlightedTextShadowColor, static_cast<float>(TextShadowWidth));
    FontFamily = QxFontFamilyWithFallback(FontName);
    StringFormat = QxCreateRowStringFormat();
    Font = QxCreateFontWithFallback(FontName, static_cast<float>(FontSize), FontStyle);
}
