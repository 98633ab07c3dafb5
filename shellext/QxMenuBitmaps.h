#pragma once
// The pictures beside the context menu's items. Each is the item's own bitmap: a 32-bit
// top-down DIB section of premultiplied ARGB, square at the small-icon size for the menu's
// DPI. The menu blends it with its background, so an icon keeps its own transparency in a
// light or a dark menu; a check-mark bitmap would be drawn opaque at 16 x 16 and scaled.
#include <windows.h>

#include "QxShellHandles.h"

#include <string>

namespace qxshell {

// The picture of an application's icon file: a file that starts with "BM" is a bitmap,
// drawn opaque; anything else is loaded as an icon at that size. Empty when the file is
// missing or holds neither.
qx::TBitmapHandle BitmapFromIconFile(const std::wstring& path, int size);

// The icon drawn at size x size with its own transparency: its alpha channel, or its mask
// where it has none; fully transparent pixels are left empty.
qx::TBitmapHandle IconPicture(HICON icon, int size);

// A bitmap stretched to size x size, every pixel opaque.
qx::TBitmapHandle OpaquePicture(HBITMAP source, int size);

}  // namespace qxshell
