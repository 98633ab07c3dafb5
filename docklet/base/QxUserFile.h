#pragma once
// A file the user owns and may also change by other means while the dock runs (a text
// editor, a second dock, a sync client): read and written whole and safely, remembering what
// it held when this program last read or wrote it, so that a save can tell whether it
// replaced someone else's version.
//
// Its place is the program's folder while the user may write there (a dock in the user's
// profile, a portable copy). Where the user may not (Program Files), it lives in the user's
// own folder (QxPerUserFolder), made when it is first written, starting from the program
// folder's copy; once a copy is there it is the one read and written, so a user's file
// never jumps back.
#include <cstdint>
#include <optional>
#include <string>

class TQxUserFile {
public:
    // `path`: the file's place in the program's folder.
    explicit TQxUserFile(std::wstring path) : folderPath_(path), path_(std::move(path)) {}

    // Where the file is read and written now.
    const std::wstring& Path() const { return path_; }
    std::wstring BackupPath() const;

    // ReadWholeFile, remembering what the file held.
    std::optional<std::string> Read();
    struct TWriteResult {
        bool Written = false;  // false: the file held the bytes already
        // What the file held was not what this program last read or wrote there (someone
        // else wrote it since), and that version is now the backup.
        bool KeptOtherVersion = false;
        // The new version is in place without a backup: why (names the backup).
        std::optional<std::string> BackupProblem;
    };
    // WriteWholeFile (the previous version kept as the backup), remembering what the file
    // now holds. The version it replaces is the one WriteWholeFile reads anyway.
    TWriteResult Write(const std::string& bytes);
    // The same where the file is now, never moving it to the user's folder: for writes the
    // user did not ask for. False, and nothing written, where it would have to move;
    // EQxAccessDeniedError when the system refuses it.
    bool WriteInPlace(const std::string& bytes);

    // The file no longer holds what this program last read or wrote there: someone else
    // wrote, replaced or removed it since. Cheap while nothing changed: the size is compared
    // first, and the bytes are hashed only when the size is the same and the last-write time
    // is not. A file that cannot be examined or read just now counts as unchanged; it is
    // looked at again next time.
    bool ChangedOnDisk();

    // The file moved into the user's own folder since this was last asked: that folder.
    std::optional<std::wstring> TakeMove();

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

    std::wstring UserPath() const;
    // From here on the file is the user folder's, which starts as `firstContents` unless it
    // holds a version already.
    void MoveToUserFolder(const std::optional<std::string>& firstContents);
    // What the file holds is what this program has just read or written there.
    void Remember(const std::optional<std::string>& bytes);

    std::wstring folderPath_;
    std::wstring path_;
    // The program folder's rights do not let the user write there: the next write moves.
    bool folderRefused_ = false;
    std::optional<std::wstring> moved_;
    bool known_ = false;
    std::optional<TContentStamp> stamp_;  // nothing: the file was missing
    // The last-write time the file had with the bytes of stamp_ (0: not known). Only a way to
    // skip the hash: an unchanged time with an unchanged size is taken as the same bytes.
    uint64_t writeTime_ = 0;
};
