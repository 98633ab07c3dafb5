/*
 * Keeps one file readable and writable for this user. Read decides where it lives: the per-user
 * folder when a copy is already there, otherwise the program's folder, taking over a VirtualStore
 * copy when that folder is refused. Read then records a size-and-hash stamp and the write time.
 * ChangedOnDisk compares the file on disk with that record, Write and WriteInPlace record what
 * they save, and MoveToUserFolder switches path_ to the per-user copy and leaves moved_ for
 * TakeMove. Until Read or a write has run, ChangedOnDisk reports no change.
 */
#include "QxUserFile.h"

#include "QxError.h"
#include "QxUserDataFolder.h"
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

struct TFileFacts {
    bool Exists = false;
    uint64_t Size = 0;
    uint64_t WriteTime = 0;
};

// Nothing when the path cannot be examined now (access denied, a scanner holding it).
std::optional<TFileFacts> FactsOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        DWORD error = GetLastError();
        // A missing file or folder is a definite answer (no file), unlike other failures, which
        // leave the question open.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return TFileFacts{};
        return std::nullopt;
    }
    // A folder standing at the path counts as no file.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return TFileFacts{};
    return TFileFacts{true, (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                      (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime};
}

// The folder part keeps the last separator. With no separator, npos plus one wraps to 0, so
// FolderOf gives an empty string and NameOf gives the whole path.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }
std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

}  // namespace

std::wstring TQxUserFile::BackupPath() const { return BackupPathOf(path_); }

std::optional<TQxUserFile::TContentStamp> TQxUserFile::StampOf(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    return TContentStamp{bytes->size(), HashOf(*bytes)};
}

std::wstring TQxUserFile::UserPath() const {
    std::wstring folder = QxPerUserFolder();
    // The user copy keeps the file's own name: C:\Dock\menu.ini gives %APPDATA%\QxMenu\menu.ini.
    return folder.empty() ? folder : folder + NameOf(folderPath_);
}

std::optional<std::string> TQxUserFile::Read() {
    const std::wstring userPath = UserPath();
    std::optional<std::string> bytes;
    // The folder is there only once a file has moved: most users' docks look no further.
    if (!userPath.empty() && DirectoryExists(FolderOf(userPath)) && ExamineFile(userPath)) {
        path_ = userPath;
        bytes = ReadWholeFile(path_);
    } else {
        path_ = folderPath_;
        // The rights are only asked when there is a user folder to move to.
        folderRefused_ = !userPath.empty() && !QxUserMayAddFiles(FolderOf(folderPath_));
        // A dock without a manifest had its saves redirected there by Windows before: that
        // copy is the user's latest, read this once as the user folder's first version.
        const std::wstring virtualStore = folderRefused_ ? QxVirtualStorePathOf(folderPath_) : std::wstring();
        if (!virtualStore.empty() && ExamineFile(virtualStore)) {
            bytes = ReadWholeFile(virtualStore);
            MoveToUserFolder(bytes);
        } else {
            bytes = ReadWholeFile(path_);
        }
    }
    Remember(bytes);
    return bytes;
}

void TQxUserFile::Remember(const std::optional<std::string>& bytes) {
    stamp_ = StampOf(bytes);
    known_ = true;
    std::optional<TFileFacts> facts = FactsOf(path_);
    writeTime_ = facts && facts->Exists ? facts->WriteTime : 0;
}

bool TQxUserFile::ChangedOnDisk() {
    if (!known_) return false;
    std::optional<TFileFacts> facts = FactsOf(path_);
    if (!facts) return false;
    // When one side has no file, the only possible change is a file appearing or vanishing.
    if (!facts->Exists || !stamp_) return facts->Exists != stamp_.has_value();
    if (facts->Size != stamp_->Size) return true;
    // Same size and the write time last seen count as unchanged without a read. A remembered time
    // of zero always forces the read.
    if (writeTime_ != 0 && facts->WriteTime == writeTime_) return false;
    std::optional<TContentStamp> now;
    try {
        // With the same size but a new time, the bytes decide. A file that cannot be read right
        // now counts as unchanged.
        now = StampOf(ReadWholeFile(path_));
    } catch (const EQxFileError&) {
        return false;
    }
    if (!(now == stamp_)) return true;
    // Same content under a new time: the time is kept, so the next check can skip the read.
    writeTime_ = facts->WriteTime;
    return false;
}

TQxUserFile::TWriteResult TQxUserFile::Write(const std::string& bytes) {
    // A folder already known to refuse moves the file before writing, so a missing user copy
    // starts from the current contents.
    if (folderRefused_ && path_ == folderPath_) MoveToUserFolder(ReadWholeFile(folderPath_));
    TQxWriteDetails details;
    TWriteResult result;
    try {
        result.Written = WriteWholeFile(path_, bytes, &details);
    } catch (const EQxAccessDeniedError&) {
        // The refusal is only learnt here: the file moves once and the write is retried. A refusal
        // in the user folder, or with no user folder to go to, reaches the caller.
        if (path_ != folderPath_ || UserPath().empty()) throw;
        MoveToUserFolder(ReadWholeFile(folderPath_));
        result.Written = WriteWholeFile(path_, bytes, &details);
    }
    // True only when the file held something other than what was last read or written, and a
    // backup of it now exists.
    result.KeptOtherVersion = result.Written && known_ && details.Previous && !(StampOf(details.Previous) == stamp_) &&
                              FileExists(BackupPath());
    result.BackupProblem = details.BackupProblem;
    Remember(bytes);
    return result;
}

bool TQxUserFile::WriteInPlace(const std::string& bytes) {
    // Returns false without writing while the folder is refused and the file has not moved; moving
    // is left to Write.
    if (folderRefused_ && path_ == folderPath_) return false;
    WriteWholeFile(path_, bytes);
    Remember(bytes);
    return true;
}

void TQxUserFile::MoveToUserFolder(const std::optional<std::string>& firstContents) {
    const std::wstring userPath = UserPath();
    const std::wstring folder = FolderOf(userPath);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_CREATE_FOLDER, folder, error));
    }
    // An existing user copy is never overwritten; firstContents only seeds a missing one.
    if (firstContents && !ExamineFile(userPath)) WriteWholeFile(userPath, *firstContents);
    path_ = userPath;
    folderRefused_ = false;
    // Held until TakeMove hands it out once and clears it.
    moved_ = folder;
}

std::optional<std::wstring> TQxUserFile::TakeMove() {
    std::optional<std::wstring> moved;
    moved.swap(moved_);
    return moved;
}
