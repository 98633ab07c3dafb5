#pragma once
// Small owners of Win32 handles and the text and file helpers every unit uses.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Owns one kernel handle (file, process, event...). INVALID_HANDLE_VALUE and null are empty.
class TQxHandle {
public:
    TQxHandle() = default;
    explicit TQxHandle(HANDLE h) : h_(h) {}
    TQxHandle(TQxHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    TQxHandle& operator=(TQxHandle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.h_, nullptr));
        return *this;
    }
    TQxHandle(const TQxHandle&) = delete;
    TQxHandle& operator=(const TQxHandle&) = delete;
    ~TQxHandle() { Reset(); }

    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE h = nullptr) {
        if (Valid()) CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

// Text in the system's 8-bit code page <-> UTF-16.
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
// Strict UTF-8: nothing when the bytes are not well-formed UTF-8.
std::optional<std::wstring> Utf8ToWide(const std::string& bytes);

// The system's text for an error code, without the trailing line end.
std::string SystemErrorText(DWORD code);

bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// Reads a whole file. Nothing for a missing file; EQxFileError when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);
// Creates or replaces a file with the bytes; EQxFileError when it cannot be created or written.
void WriteWholeFile(const std::wstring& path, const std::string& bytes);
