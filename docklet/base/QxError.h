#pragma once
// The docklet's error objects: raised inside the docklet, caught by every export and by
// every window procedure, shown to the user with their 8-bit message (UTF-8, see QxTexts.h).
#include "QxTexts.h"

#include <stdexcept>
#include <string>

class EQxError : public std::runtime_error {
public:
    explicit EQxError(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A file that exists but cannot be read, or cannot be created for writing.
class EQxFileError : public EQxError {
public:
    using EQxError::EQxError;
};

// The system refused this user a file in a folder (access denied): the folder is not the
// user's to write, which the user's own read-only mark on a file is not.
class EQxAccessDeniedError : public EQxFileError {
public:
    using EQxFileError::EQxFileError;
};

// An index out of range on one of the docklet's lists.
class EQxListIndexError : public EQxError {
public:
    explicit EQxListIndexError(long long index)
        : EQxError(QxMessage(QX_TEXT_LIST_INDEX_OUT_OF_BOUNDS, {std::to_wstring(index)})) {}
};
