#pragma once
// The 16 x 16 pictures beside the submenu's application entries.
#include <windows.h>

#include "QxShellHandles.h"

#include <string>

namespace qxshell {

constexpr int kMenuImageSize = 16;

// The picture of an application's icon file: a file that starts with "BM" is loaded as a
// bitmap, anything else as an icon drawn on a white square in the screen's format. Empty
// when the file is missing or holds neither.
qx::TBitmapHandle BitmapFromIconFile(const std::wstring& path);

// The icon drawn at 16 x 16 over white, in a bitmap compatible with the screen.
qx::TBitmapHandle IconOnWhite(HICON icon);

}  // namespace qxshell
