#include "QxWin32.h"

#include "QxError.h"
#include "QxHandle.h"
#include "QxText.h"

namespace {

std::string FileErrorMessage(const char* what, const std::wstring& path, DWORD code) {
    return std::string(what) + " \"" + qx::Narrow(path) + "\". " + SystemErrorText(code);
}

}  // namespace

std::string SystemErrorText(DWORD code) {
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : "System error " + std::to_string(code) + ".";
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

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

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw EQxFileError(FileErrorMessage("Cannot create file", path, GetLastError()));
    DWORD written = 0;
    if (!bytes.empty() &&
        (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written != bytes.size()))
        throw EQxFileError(FileErrorMessage("Cannot write file", path, GetLastError()));
}
