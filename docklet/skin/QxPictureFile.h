#pragma once
// Pictures read from files that their makers may go on editing (a skin's image, an entry's
// picture): the file is read whole and closed again, and the picture is decoded from those
// bytes in memory. GDI+ would otherwise keep the file open for as long as the picture lives,
// and a skin author could not save the skin's image while the dock runs. A file whose header
// announces more pixels than the caller allows is refused before anything is decoded.
#include "QxGdiPlus.h"

#include <cstdint>
#include <string>

// Larger picture files are not read at all: a picture within the pixel limits takes less.
constexpr int64_t QxMaxPictureFileBytes = 64 * 1024 * 1024;

// Empty when the file is missing or unreadable, too large, announces more than maxPixels,
// or cannot be decoded.
TQxGpBitmap QxLoadPictureBitmap(const std::wstring& path, int64_t maxPixels);
// The same, for any picture GDI+ reads (metafiles too).
TQxGpImage QxLoadPictureImage(const std::wstring& path, int64_t maxPixels);
