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

bool TQxUserFile::Write(const std::string& bytes) {
    bool written = WriteWholeFile(path_, bytes);
    stamp_ = StampOf(bytes);
    known_ = true;
    return written;
}

bool TQxUserFile::ChangedElsewhere() const {
    if (!known_) return false;
    return !(StampOf(ReadWholeFile(path_)) == stamp_);
}
