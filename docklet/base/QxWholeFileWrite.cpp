// Writing a file the user owns (the menus, the settings) so that no failure of the system's
// calls leaves it missing, empty or half written, and one version back is always kept.
#include "QxWin32.h"

#include "QxError.h"
#include "QxHandle.h"

#include <algorithm>

namespace {

bool PathPresent(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<std::string> BytesIfReadable(const std::wstring& path) {
    try {
        return ReadWholeFile(path);
    } catch (const EQxFileError&) {
        return std::nullopt;
    }
}

// The new content of a file while it is written: a file of its own beside the target, so
// that the target is never seen half-written. Removed again unless it took the target's
// place, so it never outlives the write as a stray file; the one case where it holds the
// only copy of the new content (the old file gone from its place) puts it there instead.
class TQxReplacementFile {
public:
    explicit TQxReplacementFile(const std::wstring& target)
        : target_(target), path_(target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new") {}
    ~TQxReplacementFile() {
        file_.Reset();
        if (!placed_) DeleteFileW(path_.c_str());
    }
    TQxReplacementFile(const TQxReplacementFile&) = delete;
    TQxReplacementFile& operator=(const TQxReplacementFile&) = delete;

    // Writes the bytes through to the disk; EQxFileError, naming the target, when it cannot.
    void Write(const std::string& bytes) {
        file_.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!file_) throw EQxFileError(FileErrorMessage("Cannot create file", target_, GetLastError()));
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                throw EQxFileError(FileErrorMessage("Cannot write file", target_, GetLastError()));
            done += written;
        }
        if (!FlushFileBuffers(file_.Get()))
            throw EQxFileError(FileErrorMessage("Cannot write file", target_, GetLastError()));
        file_.Reset();
    }

    // A file that did not exist: the written one takes its name, unless someone made one
    // meanwhile, which is not ours to overwrite.
    void PlaceAsNew() {
        if (!MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH))
            throw EQxFileError(FileErrorMessage("Cannot write file", target_, GetLastError()));
        placed_ = true;
    }

    // An existing file: the written one takes its place in one step and the old one becomes
    // the backup. `oldBytes` is what the target held, when it could be read.
    void PlaceOver(DWORD targetAttributes, const std::optional<std::string>& oldBytes) {
        const std::wstring backup = BackupPathOf(target_);
        if (!ReplaceFileW(target_.c_str(), path_.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr)) {
            DWORD error = GetLastError();
            RecoverTarget(backup, oldBytes);
            if (!placed_) throw EQxFileError(FileErrorMessage("Cannot write file", target_, error));
        }
        placed_ = true;
        // A hidden or system file stays one.
        SetFileAttributesW(target_.c_str(), targetAttributes);
    }

private:
    // The replace can fail after the old file has left its place (without a backup name, or
    // when the new file could not be moved in); whatever it left, the target gets a whole
    // version back: the old one when the backup is exactly that, else the new one, which
    // is then the only copy of the new content. When the target is still there, nothing moved.
    void RecoverTarget(const std::wstring& backup, const std::optional<std::string>& oldBytes) {
        if (PathPresent(target_)) return;
        if (oldBytes && BytesIfReadable(backup) == oldBytes &&
            MoveFileExW(backup.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH))
            return;
        if (MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH)) placed_ = true;
    }

    std::wstring target_;
    std::wstring path_;
    qx::TKernelHandle file_;
    bool placed_ = false;
};

}  // namespace

std::wstring BackupPathOf(const std::wstring& path) { return path + L".bak"; }

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, std::optional<std::string>* previous) {
    std::optional<DWORD> attributes = ExamineFile(path);
    if (attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EQxFileError(FileErrorMessage("Cannot create file", path, ERROR_ACCESS_DENIED));
    std::optional<std::string> ignored;
    std::optional<std::string>& oldBytes = previous ? *previous : ignored;
    oldBytes.reset();
    if (attributes) {
        oldBytes = BytesIfReadable(path);  // what cannot be read is written
        if (oldBytes == bytes) return false;
        // The user's way of saying the file is not to be changed.
        if (*attributes & FILE_ATTRIBUTE_READONLY)
            throw EQxFileError(FileErrorMessage("Cannot write file", path, ERROR_ACCESS_DENIED));
    }
    TQxReplacementFile replacement(path);
    replacement.Write(bytes);
    if (attributes)
        replacement.PlaceOver(*attributes, oldBytes);
    else
        replacement.PlaceAsNew();
    return true;
}
