#pragma once
// The system's PNG encoder, for saving GDI+ images as PNG files.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cwchar>
#include <vector>

namespace qx {

// False when GDI+ lists no PNG encoder (or is not started).
inline bool FindPngEncoder(CLSID& encoder) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    UINT count = 0;
    UINT size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace qx
