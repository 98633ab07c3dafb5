#include "QxUserFile.h"

#include "QxWin32.h"

namespace {

// FNV-1a: enough to tell an edited file from the one that was read.
uint64_t HashOf(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::wstring TQxUserFile::BackupPath() const { return BackupPathOf(path_); }

std::optional<TQxUserFile::TContentStamp> TQxUserFile::StampOf(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    return TContentStamp{bytes->size(), HashOf(*bytes)};
}

std::optional<std::string> TQxUserFile::Read() {
    std::optional<std::string> bytes = ReadWholeFile(path_);
    stamp_ = StampOf(bytes);
    known_ = true;
    return bytes;
}

TQxUserFile::TWriteResult TQxUserFile::Write(const std::string& bytes) {
    std::optional<std::string> previous;
    TWriteResult result;
    result.Written = WriteWholeFile(path_, bytes, &previous);
    result.KeptOtherVersion = result.Written && known_ && previous && !(StampOf(previous) == stamp_) &&
                              FileExists(BackupPath());
    stamp_ = StampOf(bytes);
    known_ = true;
    return result;
}
