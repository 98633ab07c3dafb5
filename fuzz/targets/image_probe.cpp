// The picture probe never claims a size it did not read, and the pixel limit refuses every
// declared size over it. A reader that counts what the probe asked for shows which bytes it
// read: the same bytes cut after the last one read must give the same answer.
#include "QxFuzzCheck.h"
#include "QxImageProbe.h"

#include <algorithm>
#include <cstring>

namespace {

class TCountingBytes : public TQxPictureBytes {
public:
    explicit TCountingBytes(const std::string& bytes) : bytes_(bytes) {}
    bool Valid() const override { return true; }
    bool Read(int64_t offset, void* buffer, uint32_t count) const override {
        ++reads_;
        if (offset < 0 || static_cast<uint64_t>(offset) + count > bytes_.size()) return false;
        std::memcpy(buffer, bytes_.data() + offset, count);
        end_ = std::max<uint64_t>(end_, static_cast<uint64_t>(offset) + count);
        return true;
    }
    uint64_t End() const { return end_; }
    int Reads() const { return reads_; }

private:
    const std::string& bytes_;
    mutable uint64_t end_ = 0;
    mutable int reads_ = 0;
};

bool Same(const TQxImageProbe& a, const TQxImageProbe& b) {
    return a.Kind == b.Kind && a.Size.Width == b.Size.Width && a.Size.Height == b.Size.Height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TCountingBytes reader(bytes);
    const TQxImageProbe probe = QxProbeImageBytes(reader);
    QX_FUZZ_CHECK(Same(probe, QxProbeImageBytes(bytes)), "the same answer from memory as from a reader");
    // Every segment read costs a call: a file of endless tiny segments must not hold the dock.
    QX_FUZZ_CHECK(reader.Reads() <= 3 * 4096 + 8, "reads bounded");

    if (probe.Kind == TQxImageKind::Declared) {
        QX_FUZZ_CHECK(probe.Size.Width >= 0 && probe.Size.Height >= 0, "a declared size is not negative");
        QX_FUZZ_CHECK(probe.Size.Width <= 0x100000000LL && probe.Size.Height <= 0x100000000LL,
                      "a declared size is a number of the header");
        // Nothing past the last byte read made the answer.
        const std::string read = bytes.substr(0, static_cast<size_t>(reader.End()));
        QX_FUZZ_CHECK(Same(probe, QxProbeImageBytes(read)), "the size comes from the bytes read");
    }

    for (int64_t limit : {int64_t{1}, int64_t{4096} * 4096, int64_t{256} * 256}) {
        const bool within = QxImageWithinPixels(probe, limit);
        switch (probe.Kind) {
        case TQxImageKind::Unknown:
            QX_FUZZ_CHECK(within, "formats not read here are left to the decoder");
            break;
        case TQxImageKind::Broken:
            QX_FUZZ_CHECK(!within, "a broken header is refused");
            break;
        case TQxImageKind::Declared: {
            const bool fits = probe.Size.Width <= limit && probe.Size.Height <= limit &&
                              static_cast<__int128>(probe.Size.Width) * probe.Size.Height <= limit;
            QX_FUZZ_CHECK(within == fits, "refused exactly when over the limit");
            break;
        }
        }
    }
    return 0;
}
