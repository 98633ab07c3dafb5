// The picture probe on files: the header is read where it says, never the whole file.
#include "QxImageProbe.h"

#include "QxHandle.h"

#include <windows.h>

namespace {

class TQxFileBytes : public TQxPictureBytes {
public:
    explicit TQxFileBytes(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}

    bool Valid() const override { return static_cast<bool>(file_); }

    bool Read(int64_t offset, void* buffer, uint32_t count) const override {
        LARGE_INTEGER position;
        position.QuadPart = offset;
        DWORD read = 0;
        return SetFilePointerEx(file_.Get(), position, nullptr, FILE_BEGIN) &&
               ReadFile(file_.Get(), buffer, count, &read, nullptr) && read == count;
    }

private:
    qx::TKernelHandle file_;
};

}  // namespace

TQxImageProbe QxProbeImage(const std::wstring& path) { return QxProbeImageBytes(TQxFileBytes(path)); }

bool QxImageWithinPixels(const std::wstring& path, int64_t maxPixels) {
    return QxImageWithinPixels(QxProbeImage(path), maxPixels);
}
