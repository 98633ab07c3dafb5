#include "QxMenuBitmaps.h"

namespace qxshell {

namespace {

bool StartsWithBitmapMark(const std::wstring& path, bool& readable) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    readable = static_cast<bool>(file);
    if (!readable) return false;
    char mark[2] = {};
    DWORD read = 0;
    return ReadFile(file.Get(), mark, sizeof mark, &read, nullptr) && read == 2 && mark[0] == 'B' && mark[1] == 'M';
}

}  // namespace

qx::TBitmapHandle IconOnWhite(HICON icon) {
    qx::TWindowDc screen(GetDesktopWindow());
    if (!screen.Get()) return {};
    qx::TMemoryDc memory(CreateCompatibleDC(screen.Get()));
    qx::TBitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), kMenuImageSize, kMenuImageSize));
    qx::TBrushHandle white(CreateSolidBrush(RGB(255, 255, 255)));
    if (!memory || !bitmap || !white) return {};
    {
        qx::TSelectedObject selected(memory.Get(), bitmap.Get());
        RECT square = {0, 0, kMenuImageSize, kMenuImageSize};
        FillRect(memory.Get(), &square, white.Get());
        DrawIconEx(memory.Get(), 0, 0, icon, kMenuImageSize, kMenuImageSize, 0, nullptr, DI_NORMAL);
    }
    return bitmap;
}

qx::TBitmapHandle BitmapFromIconFile(const std::wstring& path) {
    bool readable = false;
    if (StartsWithBitmapMark(path, readable))
        return qx::TBitmapHandle(static_cast<HBITMAP>(
            LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, kMenuImageSize, kMenuImageSize, LR_LOADFROMFILE)));
    if (!readable) return {};
    qx::TIconHandle icon(static_cast<HICON>(
        LoadImageW(nullptr, path.c_str(), IMAGE_ICON, kMenuImageSize, kMenuImageSize, LR_LOADFROMFILE)));
    if (!icon) return {};
    return IconOnWhite(icon.Get());
}

}  // namespace qxshell
