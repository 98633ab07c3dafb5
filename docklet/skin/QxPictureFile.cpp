#include "QxPictureFile.h"

#include "QxError.h"
#include "QxImageProbe.h"
#include "QxWin32.h"

#include <objidl.h>
#include <shlwapi.h>

#include <optional>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Our reference to a stream; GDI+ takes its own for as long as it needs the bytes.
class TQxStreamReference {
public:
    explicit TQxStreamReference(IStream* stream) : stream_(stream) {}
    ~TQxStreamReference() {
        if (stream_) stream_->Release();
    }
    TQxStreamReference(const TQxStreamReference&) = delete;
    TQxStreamReference& operator=(const TQxStreamReference&) = delete;
    IStream* Get() const { return stream_; }

private:
    IStream* stream_;
};

// The file's bytes when it may be decoded; nothing otherwise.
std::optional<std::string> PictureBytes(const std::wstring& path, int64_t maxPixels) {
    if (FileByteCount(path) > QxMaxPictureFileBytes) return std::nullopt;
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const EQxFileError&) {
        return std::nullopt;
    }
    if (!bytes || bytes->empty() || !QxImageWithinPixels(QxProbeImageBytes(*bytes), maxPixels)) return std::nullopt;
    return bytes;
}

template <class Owner, class Handle, class Decode>
Owner DecodeFromMemory(const std::wstring& path, int64_t maxPixels, Decode decode) {
    std::optional<std::string> bytes = PictureBytes(path, maxPixels);
    if (!bytes) return Owner::Adopt(nullptr, InvalidParameter);
    QxGdiPlusEnsureStarted();
    // The stream holds a copy of the bytes.
    TQxStreamReference stream(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<UINT>(bytes->size())));
    if (!stream.Get()) return Owner::Adopt(nullptr, OutOfMemory);
    Handle* object = nullptr;
    GpStatus status = decode(stream.Get(), &object);
    return Owner::Adopt(object, status);
}

}  // namespace

TQxGpBitmap QxLoadPictureBitmap(const std::wstring& path, int64_t maxPixels) {
    return DecodeFromMemory<TQxGpBitmap, GpBitmap>(path, maxPixels, GdipCreateBitmapFromStream);
}

TQxGpImage QxLoadPictureImage(const std::wstring& path, int64_t maxPixels) {
    return DecodeFromMemory<TQxGpImage, GpImage>(path, maxPixels, GdipLoadImageFromStream);
}
