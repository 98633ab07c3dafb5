#pragma once
// A file the user owns and may also change by other means while the dock runs (a text
// editor, a second dock, a sync client): read and written whole and safely, remembering what
// it held when this program last read or wrote it, so that a save can tell whether it
// replaced someone else's version.
#include <cstdint>
#include <optional>
#include <string>

class TQxUserFile {
public:
    explicit TQxUserFile(std::wstring path) : path_(std::move(path)) {}

    const std::wstring& Path() const { return path_; }
    std::wstring BackupPath() const;

    // ReadWholeFile, remembering what the file held.
    std::optional<std::string> Read();
    struct TWriteResult {
        bool Written = false;  // false: the file held the bytes already
        // What the file held was not what this program last read or wrote there (someone
        // else wrote it since), and that version is now the backup.
        bool KeptOtherVersion = false;
    };
    // WriteWholeFile (the previous version kept as the backup), remembering what the file
    // now holds. The version it replaces is the one WriteWholeFile reads anyway.
    TWriteResult Write(const std::string& bytes);

private:
    // What a file held: its size and a hash of its bytes. The last-write time is left out on
    // purpose: a sync client that rewrites the same bytes changes it, and a FAT volume's two
    // seconds can hide a quick edit.
    struct TContentStamp {
        size_t Size = 0;
        uint64_t Hash = 0;
        bool operator==(const TContentStamp& other) const { return Size == other.Size && Hash == other.Hash; }
    };
    static std::optional<TContentStamp> StampOf(const std::optional<std::string>& bytes);

    std::wstring path_;
    bool known_ = false;
    std::optional<TContentStamp> stamp_;  // nothing: the file was missing
};
