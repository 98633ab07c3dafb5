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
        if (!file_) {
            DWORD error = GetLastError();
            // The folder does not let this user add a file: not a passing failure but whose
            // folder it is.
            if (error == ERROR_ACCESS_DENIED)
                throw EQxAccessDeniedError(FileErrorMessage(QX_TEXT_CANNOT_CREATE_FILE, target_, error));
            throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_CREATE_FILE, target_, error));
        }
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_WRITE_FILE, target_, GetLastError()));
            done += written;
        }
        if (!FlushFileBuffers(file_.Get()))
            throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_WRITE_FILE, target_, GetLastError()));
        file_.Reset();
    }

    // A file that did not exist: the written one takes its name, unless someone made one
    // meanwhile, which is not ours to overwrite.
    void PlaceAsNew() {
        if (!MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH))
            throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_WRITE_FILE, target_, GetLastError()));
        placed_ = true;
    }

    // An existing file: the written one takes its place in one step and the old one becomes
    // the backup. `oldBytes` is what the target held, when it could be read.
    // A backup that cannot be replaced (read-only, held open by a scanner or an editor)
    // does not keep the new version from its place: it then goes in without a backup, and
    // `backupProblem` says why the backup is the older one.
    void PlaceOver(DWORD targetAttributes, const std::optional<std::string>& oldBytes,
                   std::optional<std::string>& backupProblem) {
        const std::wstring backup = BackupPathOf(target_);
        if (!Replace(backup.c_str())) {
            DWORD error = GetLastError();
            RecoverTarget(backup, oldBytes);
            if (!placed_ && PathPresent(backup) && PathPresent(target_) && Replace(nullptr))
                backupProblem = FileErrorMessage(QX_TEXT_BACKUP_NOT_REPLACED, backup, error);
            else if (!placed_)
                ThrowWriteError(error);
        }
        placed_ = true;
        // A hidden or system file stays one.
        SetFileAttributesW(target_.c_str(), targetAttributes);
    }

private:
    bool Replace(const wchar_t* backup) {
        return ReplaceFileW(target_.c_str(), path_.c_str(), backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr) != FALSE;
    }

    [[noreturn]] void ThrowWriteError(DWORD error) const {
        if (error == ERROR_ACCESS_DENIED) throw EQxAccessDeniedError(FileErrorMessage(QX_TEXT_CANNOT_WRITE_FILE, target_, error));
        throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_WRITE_FILE, target_, error));
    }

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

// A crash between writing the new file and putting it in place leaves `<file>.<pid>.new`
// behind: once that process has ended, nothing will ever take it up.
bool ProcessHasEnded(DWORD pid) {
    qx::TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    DWORD code = 0;
    return GetExitCodeProcess(process.Get(), &code) && code != STILL_ACTIVE;
}

void RemoveLeftoverReplacements(const std::wstring& target) {
    const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
    const std::wstring prefix = target.substr(folder.size()) + L".";
    WIN32_FIND_DATAW found{};
    qx::TFindHandle search(FindFirstFileW((target + L".*.new").c_str(), &found));
    if (!search) return;
    do {
        std::wstring name = found.cFileName;
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::wstring pid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (pid.empty() || pid.size() > 10 || pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
        DWORD id = static_cast<DWORD>(std::stoull(pid));
        if (id != GetCurrentProcessId() && ProcessHasEnded(id)) DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search.Get(), &found));
}

}  // namespace

std::wstring BackupPathOf(const std::wstring& path) { return path + L".bak"; }

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, TQxWriteDetails* details) {
    std::optional<DWORD> attributes = ExamineFile(path);
    if (attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_CREATE_FILE, path, ERROR_ACCESS_DENIED));
    TQxWriteDetails ignored;
    TQxWriteDetails& out = details ? *details : ignored;
    out = TQxWriteDetails();
    if (attributes) {
        out.Previous = BytesIfReadable(path);  // what cannot be read is written
        if (out.Previous == bytes) return false;
        // The user's way of saying the file is not to be changed.
        if (*attributes & FILE_ATTRIBUTE_READONLY)
            throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_WRITE_FILE, path, ERROR_ACCESS_DENIED));
    }
    RemoveLeftoverReplacements(path);
    TQxReplacementFile replacement(path);
    replacement.Write(bytes);
    if (attributes)
        replacement.PlaceOver(*attributes, out.Previous, out.BackupProblem);
    else
        replacement.PlaceAsNew();
    return true;
}
