#include "QxOpenerRecord.h"

#include "QxTempFiles.h"

#include <cstdlib>

namespace qxtest {

OpenerRecord ReadOpenerRecord(const std::wstring& path) {
    OpenerRecord record;
    std::string text = GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? std::string() : ReadBytes(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::wstring line = qx::FromUtf8(text.substr(start, end - start));
        start = end + 1;
        // A line without '=' is skipped, the value is everything after the first '=', and a
        // repeated name other than arg keeps its last value.
        size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        std::wstring name = line.substr(0, equals);
        std::wstring value = line.substr(equals + 1);
        if (name == L"commandline") record.commandLine = value;
        if (name == L"folder") record.folder = value;
        if (name == L"arg") record.arguments.push_back(value);
        if (name == L"show") record.show = std::wcstol(value.c_str(), nullptr, 10);
    }
    return record;
}

}  // namespace qxtest
