#include "QxWin32.h"

#include "QxError.h"
#include "QxHandle.h"
#include "QxSystemErrorText.h"
#include "QxText.h"

#include <algorithm>

namespace {

std::string FileErrorMessage(const char* what, const std::wstring& path, DWORD code) {
    return std::string(what) + " \"" + qx::Narrow(path) + "\". " + SystemErrorText(code);
}

}  // namespace

std::string SystemErrorText(DWORD code) { return qx::Narrow(qx::SystemErrorText(code)); }

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    if (!FileExists(path)) return std::nullopt;
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw EQxFileError(FileErrorMessage("Cannot open file", path, GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) throw EQxFileError(FileErrorMessage("Cannot read file", path, GetLastError()));
    if (size.QuadPart > 0x7FFFFFFF) throw EQxFileError(FileErrorMessage("Cannot read file", path, ERROR_FILE_TOO_LARGE));
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
            throw EQxFileError(FileErrorMessage("Cannot read file", path, GetLastError()));
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

long long FileByteCount(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

namespace {

// The new content of a file while it is written: a file of its own beside the target, so
// that the target is never seen half-written. Removed again unless it took the target's place.
class TQxReplacementFile {
public:
    explicit TQxReplacementFile(const std::wstring& target)
        : path_(target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new") {}
    ~TQxReplacementFile() {
        file_.Reset();
        if (!placed_) DeleteFileW(path_.c_str());
    }
    TQxReplacementFile(const TQxReplacementFile&) = delete;
    TQxReplacementFile& operator=(const TQxReplacementFile&) = delete;

    // Writes the bytes through to the disk; EQxFileError, naming the target, when it cannot.
    void Write(const std::wstring& target, const std::string& bytes) {
        file_.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!file_) throw EQxFileError(FileErrorMessage("Cannot create file", target, GetLastError()));
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                throw EQxFileError(FileErrorMessage("Cannot write file", target, GetLastError()));
            done += written;
        }
        if (!FlushFileBuffers(file_.Get()))
            throw EQxFileError(FileErrorMessage("Cannot write file", target, GetLastError()));
        file_.Reset();
    }

    // Puts the written file in the target's place in one step.
    void Place(const std::wstring& target, DWORD targetAttributes) {
        bool replaced = targetAttributes != INVALID_FILE_ATTRIBUTES
                            ? ReplaceFileW(target.c_str(), path_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                           nullptr, nullptr)
                            : MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) throw EQxFileError(FileErrorMessage("Cannot write file", target, GetLastError()));
        placed_ = true;
        // A hidden or system file stays one.
        if (targetAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target.c_str(), targetAttributes);
    }

private:
    std::wstring path_;
    qx::TKernelHandle file_;
    bool placed_ = false;
};

bool HoldsBytes(const std::wstring& path, const std::string& bytes) {
    try {
        std::optional<std::string> current = ReadWholeFile(path);
        return current && *current == bytes;
    } catch (const EQxFileError&) {
        return false;  // what cannot be read is written
    }
}

}  // namespace

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EQxFileError(FileErrorMessage("Cannot create file", path, ERROR_ACCESS_DENIED));
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (HoldsBytes(path, bytes)) return false;
        // The user's way of saying the file is not to be changed.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw EQxFileError(FileErrorMessage("Cannot write file", path, ERROR_ACCESS_DENIED));
    }
    TQxReplacementFile replacement(path);
    replacement.Write(path, bytes);
    replacement.Place(path, attributes);
    return true;
}
