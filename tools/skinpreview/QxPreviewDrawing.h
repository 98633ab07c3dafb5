#pragma once
// What the preview draws around the menus: a desktop behind them, the picture's captions,
// panels, a stand-in dock with its icons, hot spot marks and the mouse pointer.
#include "QxGdiPlus.h"

#include <string>

// The screen edge a dock lies along.
enum class TQxDockSide { Left, Right, Top, Bottom };

// Edge of the square a dock icon stands in, and the thickness of the dock.
constexpr int QxDockIconSize = 48;
constexpr int QxDockThickness = 64;

// Spacing of the preview's pictures: around the picture, between panels, the two caption
// lines above a panel, and the room inside a panel around what it shows.
constexpr int QxSheetMargin = 20;
constexpr int QxPanelGap = 18;
constexpr int QxHeadingHeight = 38;
constexpr int QxPanelInner = 18;

constexpr float QxNoteSize = 11;

constexpr ARGB QxCaptionColor = 0xFFFFFFFF;
constexpr ARGB QxNoteColor = 0xC8E6EEF6;

// A soft wallpaper-like gradient with a few shapes, so translucent pixels show what lies
// behind them.
void QxDrawBackdrop(Gdiplus::GpGraphics* g, int width, int height);

// One line of text with its top-left corner at (x, y); style as GDI+ font styles.
void QxDrawCaption(Gdiplus::GpGraphics* g, const std::wstring& text, float x, float y, float size, ARGB color,
                   int style = 0);
float QxCaptionWidth(const std::wstring& text, float size, int style = 0);

// Anti-aliased rounded rectangles.
void QxFillRounded(Gdiplus::GpGraphics* g, ARGB color, float x, float y, float w, float h, float radius);
void QxOutlineRounded(Gdiplus::GpGraphics* g, ARGB color, float x, float y, float w, float h, float radius);

// A faint rounded panel that groups one example.
void QxDrawPanel(Gdiplus::GpGraphics* g, const Gdiplus::Rect& r);
// A panel's title and a note under it, in the heading room above the panel.
void QxDrawHeading(Gdiplus::GpGraphics* g, const Gdiplus::Rect& panel, const std::wstring& title,
                   const std::wstring& note);

// A dock along one side of the panel r, with the menu's icon centred on (iconX, iconY)
// and a neighbour on each side of it; everything is clipped to the panel.
void QxDrawDock(Gdiplus::GpGraphics* g, const Gdiplus::Rect& panel, TQxDockSide side, int iconX, int iconY);

// A small ring around a hot spot or a submenu anchor.
void QxDrawHotSpotMark(Gdiplus::GpGraphics* g, int x, int y);

// An arrow mouse pointer with its tip at (x, y).
void QxDrawMousePointer(Gdiplus::GpGraphics* g, int x, int y);
