/*
 * Wraps GDI+ for the dock: one session for the process's lifetime, pictures copied into memory,
 * PNG saving through the system's PNG encoder, and screen captures converted to PNG.
 */
#include "QxDockGdiPlus.h"

#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxPngEncoder.h"

namespace qxdock {

TGdiPlusSession::TGdiPlusSession() {
    Gdiplus::GdiplusStartupInput input;
    // A token of 0 marks a failed start, so Running() reports false and the destructor skips
    // shutdown.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

TGdiPlusSession::~TGdiPlusSession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

std::unique_ptr<Gdiplus::Bitmap> LoadPicture(const std::wstring& path) {
    // GDI+ keeps a file it loads from open while the bitmap lives, so the picture is drawn into a
    // 32bpp premultiplied copy and the file is released when this function returns.
    Gdiplus::Bitmap file(path.c_str());
    if (file.GetLastStatus() != Gdiplus::Ok || file.GetWidth() == 0 || file.GetHeight() == 0) return nullptr;
    auto width = static_cast<INT>(file.GetWidth());
    auto height = static_cast<INT>(file.GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(copy.get());
    if (graphics.DrawImage(&file, 0, 0, width, height) != Gdiplus::Ok) return nullptr;
    return copy;
}

bool SavePng(Gdiplus::Image& image, const std::wstring& path) {
    CLSID encoder{};
    return qx::FindPngEncoder(encoder) && image.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

bool SaveScreenshot(const std::wstring& path, const RECT* area) {
    RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT shown = screenRect;
    // The area is clipped to the primary screen; an area that lies wholly off it saves nothing.
    if (area != nullptr && !IntersectRect(&shown, area, &screenRect)) return false;
    int width = shown.right - shown.left;
    int height = shown.bottom - shown.top;
    qx::TWindowDc screen(nullptr);
    qx::TMemoryDc memory(CreateCompatibleDC(screen.Get()));
    qx::TGdiObject bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    if (!memory || !bitmap) return false;
    {
        qx::TSelectedObject selected(memory.Get(), bitmap.Get());
        // CAPTUREBLT includes layered windows, such as menus, in the capture.
        if (!BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), shown.left, shown.top, SRCCOPY | CAPTUREBLT)) return false;
    }
    Gdiplus::Bitmap shot(static_cast<HBITMAP>(bitmap.Get()), nullptr);
    return shot.GetLastStatus() == Gdiplus::Ok && SavePng(shot, path);
}

}  // namespace qxdock
