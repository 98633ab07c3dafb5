#pragma once
// What the stand-in opener (qxfile.exe, built from tests/shellext) recorded about its start
// in "qxfile-record.txt" beside itself: how the shell extension and the menu windows started it.
#include <string>
#include <vector>

namespace qxtest {

struct OpenerRecord {
    std::wstring commandLine;
    std::wstring folder;                  // its working folder
    std::vector<std::wstring> arguments;  // argv as the program's runtime splits it
    int show = -1;                        // the show command it was given; -1 when not recorded
};

// The record in that file; an empty record when the file is missing.
OpenerRecord ReadOpenerRecord(const std::wstring& path);

}  // namespace qxtest
