#pragma once
// The pixel size an image file declares, read from its header without decoding it, so that
// a tiny file announcing an enormous picture can be refused before GDI+ decodes it.
#include <cstdint>
#include <optional>
#include <string>

struct TQxImageSize {
    int64_t Width = 0;
    int64_t Height = 0;
};

enum class TQxImageKind { Unknown, Declared, Broken };

struct TQxImageProbe {
    // Unknown: not one of the formats read here (PNG, BMP, GIF, JPEG, TIFF) or unreadable;
    // Broken: one of them, but its header gives no size.
    TQxImageKind Kind = TQxImageKind::Unknown;
    TQxImageSize Size;
};

// Where the probe reads a picture's bytes: a file (QxImageProbeFile.cpp) or memory.
class TQxPictureBytes {
public:
    virtual ~TQxPictureBytes() = default;
    virtual bool Valid() const = 0;
    // Exactly `count` bytes at `offset`, or false.
    virtual bool Read(int64_t offset, void* buffer, uint32_t count) const = 0;
};

TQxImageProbe QxProbeImage(const std::wstring& path);
// The same for a file's bytes already in memory, or read by another reader.
TQxImageProbe QxProbeImageBytes(const std::string& bytes);
TQxImageProbe QxProbeImageBytes(const TQxPictureBytes& bytes);

// False when the picture is one of the formats above and its header is broken or declares
// more than maxPixels; true otherwise (formats not read here are left to the decoder).
bool QxImageWithinPixels(const TQxImageProbe& probe, int64_t maxPixels);
bool QxImageWithinPixels(const std::wstring& path, int64_t maxPixels);
