/*
 * Reads a picture file into memory after checking its size on disk, then checks the pixel count
 * its header announces against the caller's limit, and only then has GDI+ decode it from a memory
 * stream. The file is closed before decoding starts. Both public loaders go through
 * DecodeFromMemory and differ only in the GDI+ decode function and the owner type they return.
 * Every refusal comes back as an empty owner that carries a status.
 */
#include "QxPictureFile.h"

#include "QxComPtr.h"
#include "QxError.h"
#include "QxImageProbe.h"
#include "QxWin32.h"

#include <objidl.h>
#include <shlwapi.h>

#include <optional>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The file's bytes when it may be decoded; nothing otherwise.
std::optional<std::string> PictureBytes(const std::wstring& path, int64_t maxPixels) {
    // The size on disk is checked before reading, so a file over QxMaxPictureFileBytes is never
    // read into memory.
    if (FileByteCount(path) > QxMaxPictureFileBytes) return std::nullopt;
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const EQxFileError&) {
        return std::nullopt;
    }
    // An empty file, or a header that announces more than maxPixels, is refused before GDI+ sees
    // any of the bytes.
    if (!bytes || bytes->empty() || !QxImageWithinPixels(QxProbeImageBytes(*bytes), maxPixels)) return std::nullopt;
    return bytes;
}

template <class Owner, class Handle, class Decode>
Owner DecodeFromMemory(const std::wstring& path, int64_t maxPixels, Decode decode) {
    std::optional<std::string> bytes = PictureBytes(path, maxPixels);
    // Every refusal by PictureBytes shows up as an empty owner with InvalidParameter.
    if (!bytes) return Owner::Adopt(nullptr, InvalidParameter);
    // GDI+ is started only once there are bytes worth decoding.
    QxGdiPlusEnsureStarted();
    // The stream holds a copy of the bytes; GDI+ takes a reference of its own for as long as it needs them.
    qx::TComPtr<IStream> stream;
    *stream.Put() = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<UINT>(bytes->size()));
    if (!stream.Get()) return Owner::Adopt(nullptr, OutOfMemory);
    Handle* object = nullptr;
    GpStatus status = decode(stream.Get(), &object);
    // Adopt receives the decoder's object and status together, whether or not the decode
    // succeeded.
    return Owner::Adopt(object, status);
}

}  // namespace

TQxGpBitmap QxLoadPictureBitmap(const std::wstring& path, int64_t maxPixels) {
    return DecodeFromMemory<TQxGpBitmap, GpBitmap>(path, maxPixels, GdipCreateBitmapFromStream);
}

TQxGpImage QxLoadPictureImage(const std::wstring& path, int64_t maxPixels) {
    return DecodeFromMemory<TQxGpImage, GpImage>(path, maxPixels, GdipLoadImageFromStream);
}
