/*
 * Writes each line, plus a newline, straight to standard output; without a handle it writes
 * nothing.
 */
#include "QxDockLog.h"

#include <windows.h>

namespace qxdock {

void Log(const std::string& line) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace qxdock
