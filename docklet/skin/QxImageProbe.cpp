#include "QxImageProbe.h"

#include <cstring>

namespace {

// The bytes of a picture in memory.
class TQxMemoryBytes : public TQxPictureBytes {
public:
    explicit TQxMemoryBytes(const std::string& bytes) : bytes_(bytes) {}
    bool Valid() const override { return true; }
    bool Read(int64_t offset, void* buffer, uint32_t count) const override {
        if (offset < 0 || static_cast<uint64_t>(offset) + count > bytes_.size()) return false;
        std::memcpy(buffer, bytes_.data() + offset, count);
        return true;
    }

private:
    const std::string& bytes_;
};

uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

uint32_t LittleEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

TQxImageProbe Declared(int64_t width, int64_t height) {
    TQxImageProbe probe;
    probe.Kind = TQxImageKind::Declared;
    probe.Size.Width = width < 0 ? -width : width;
    probe.Size.Height = height < 0 ? -height : height;
    return probe;
}

TQxImageProbe Broken() {
    TQxImageProbe probe;
    probe.Kind = TQxImageKind::Broken;
    return probe;
}

TQxImageProbe ProbeJpeg(const TQxPictureBytes& file) {
    // Segments follow the start marker; the first start-of-frame segment holds the size.
    // Bounded, so a file of endless tiny segments cannot keep the reader going.
    int64_t offset = 2;
    for (int segment = 0; segment < 4096; ++segment) {
        unsigned char head[4];
        if (!file.Read(offset, head, 2) || head[0] != 0xFF) return Broken();
        unsigned char marker = head[1];
        if (marker == 0xFF) {
            ++offset;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            offset += 2;
            continue;
        }
        if (!file.Read(offset + 2, head + 2, 2)) return Broken();
        uint32_t length = BigEndian(head + 2, 2);
        if (length < 2) return Broken();
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            unsigned char frame[5];
            if (!file.Read(offset + 4, frame, 5)) return Broken();
            return Declared(BigEndian(frame + 3, 2), BigEndian(frame + 1, 2));
        }
        offset += 2 + length;
    }
    return Broken();
}

TQxImageProbe ProbeTiff(const TQxPictureBytes& file, bool little) {
    auto number = [little](const unsigned char* p, int bytes) {
        return little ? LittleEndian(p, bytes) : BigEndian(p, bytes);
    };
    unsigned char header[8];
    if (!file.Read(0, header, 8)) return Broken();
    int64_t directory = number(header + 4, 4);
    unsigned char countBytes[2];
    if (!file.Read(directory, countBytes, 2)) return Broken();
    uint32_t count = number(countBytes, 2);
    int64_t width = -1;
    int64_t height = -1;
    for (uint32_t i = 0; i < count && (width < 0 || height < 0); ++i) {
        unsigned char entry[12];
        if (!file.Read(directory + 2 + 12 * static_cast<int64_t>(i), entry, 12)) return Broken();
        uint32_t tag = number(entry, 2);
        uint32_t type = number(entry + 2, 2);
        uint32_t value = type == 3 ? number(entry + 8, 2) : number(entry + 8, 4);
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (width < 0 || height < 0) return Broken();
    return Declared(width, height);
}

TQxImageProbe Probe(const TQxPictureBytes& file) {
    if (!file.Valid()) return {};
    unsigned char h[32] = {};
    if (!file.Read(0, h, 4)) return {};
    if (std::memcmp(h, "\x89PNG", 4) == 0) {
        if (!file.Read(0, h, 24) || std::memcmp(h + 12, "IHDR", 4) != 0) return Broken();
        return Declared(BigEndian(h + 16, 4), BigEndian(h + 20, 4));
    }
    if (std::memcmp(h, "GIF8", 4) == 0) {
        if (!file.Read(0, h, 10)) return Broken();
        return Declared(LittleEndian(h + 6, 2), LittleEndian(h + 8, 2));
    }
    if (h[0] == 'B' && h[1] == 'M') {
        if (!file.Read(0, h, 26)) return Broken();
        if (LittleEndian(h + 14, 4) == 12) return Declared(LittleEndian(h + 18, 2), LittleEndian(h + 20, 2));
        return Declared(static_cast<int32_t>(LittleEndian(h + 18, 4)), static_cast<int32_t>(LittleEndian(h + 22, 4)));
    }
    if (h[0] == 0xFF && h[1] == 0xD8) return ProbeJpeg(file);
    if (std::memcmp(h, "II*\0", 4) == 0) return ProbeTiff(file, true);
    if (std::memcmp(h, "MM\0*", 4) == 0) return ProbeTiff(file, false);
    return {};
}

}  // namespace

TQxImageProbe QxProbeImageBytes(const TQxPictureBytes& bytes) { return Probe(bytes); }

TQxImageProbe QxProbeImageBytes(const std::string& bytes) { return Probe(TQxMemoryBytes(bytes)); }

bool QxImageWithinPixels(const TQxImageProbe& probe, int64_t maxPixels) {
    switch (probe.Kind) {
        case TQxImageKind::Unknown: return true;
        case TQxImageKind::Broken: return false;
        case TQxImageKind::Declared: break;
    }
    return probe.Size.Width <= maxPixels && probe.Size.Height <= maxPixels &&
           probe.Size.Width * probe.Size.Height <= maxPixels;
}
