#pragma once
// The dock's log: one UTF-8 line per event on its standard output (scripted runs and tests
// read it; an interactive dock started without one writes nowhere).
#include <string>

namespace qxdock {

void Log(const std::string& line);

}  // namespace qxdock
