/*
 * Implements the error-text and file helpers declared beside it. A system error code becomes
 * reason text, and a file error joins that reason with a path into a message. Reading a file goes
 * through ExamineFile first, so only a true absence yields nothing and other failures raise
 * EQxFileError. The existence tests and the byte count instead treat every failure as absence.
 */
#include "QxWin32.h"

#include "QxError.h"
#include "QxHandle.h"
#include "QxSystemErrorText.h"
#include "QxText.h"
#include "QxTexts.h"

std::wstring QxSystemReason(DWORD code) {
    // A code the system has no text for still gets a reason: code 12345 gives the
    // QX_TEXT_SYSTEM_ERROR text with "12345" put in.
    if (std::optional<std::wstring> text = qx::SystemErrorTextIfAny(code)) return *text;
    return QxText(QX_TEXT_SYSTEM_ERROR, {std::to_wstring(code)});
}

std::string SystemErrorText(DWORD code) { return QxMessageOf(QxSystemReason(code)); }

std::string FileErrorMessage(unsigned textId, const std::wstring& path, DWORD code) {
    return QxMessage(textId, {path, QxSystemReason(code)});
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<DWORD> ExamineFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return data.dwFileAttributes;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_EXAMINE_FILE, path, error));
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    std::optional<DWORD> attributes = ExamineFile(path);
    if (!attributes || (*attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    // Sharing both reads and writes lets the file be read while an editor or sync client holds it
    // open for writing.
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_OPEN_FILE, path, GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_READ_FILE, path, GetLastError()));
    // Sizes above 0x7FFFFFFF bytes are refused, so the remaining count cast to DWORD below never
    // truncates.
    if (size.QuadPart > 0x7FFFFFFF) throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_READ_FILE, path, ERROR_FILE_TOO_LARGE));
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
            throw EQxFileError(FileErrorMessage(QX_TEXT_CANNOT_READ_FILE, path, GetLastError()));
        // A file that shrank after its size was taken ends the loop early, and the resize below
        // drops the bytes never filled.
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

long long FileByteCount(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Unlike ExamineFile, any failure gives 0, whether or not the file is missing.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The two 32-bit halves are joined: a high part of 1 and a low part of 5 give 4294967301.
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}
