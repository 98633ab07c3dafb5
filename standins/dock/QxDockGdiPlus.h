#pragma once
// GDI+ for the stand-in dock: the session, pictures loaded into memory, PNG files and
// screenshots.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>

namespace qxdock {

// GDI+ from construction to destruction; Running() says whether it started.
class TGdiPlusSession {
public:
    TGdiPlusSession();
    ~TGdiPlusSession();
    TGdiPlusSession(const TGdiPlusSession&) = delete;
    TGdiPlusSession& operator=(const TGdiPlusSession&) = delete;
    bool Running() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

// A copy of the picture in the file (PNG, BMP, ICO, JPEG, GIF), so the file stays free;
// null when it cannot be read.
std::unique_ptr<Gdiplus::Bitmap> LoadPicture(const std::wstring& path);
bool SavePng(Gdiplus::Image& image, const std::wstring& path);
// The whole primary screen, or the part of it in `area`, as a PNG file.
bool SaveScreenshot(const std::wstring& path, const RECT* area = nullptr);

}  // namespace qxdock
