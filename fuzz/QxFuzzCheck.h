#pragma once
// What every fuzz target shares: a property check that stops the run with the input saved,
// and the conversions the targets use to print what they compare.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QxText.h"

// A property that does not hold is a failure like a crash: libFuzzer saves the input.
#define QX_FUZZ_CHECK(condition, what)                                                       \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::fprintf(stderr, "property failed: %s (%s:%d): %s\n", what, __FILE__, __LINE__, \
                         #condition);                                                        \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

namespace qxfuzz {

inline std::string Shown(const std::wstring& text) { return qx::Utf8(text); }

}  // namespace qxfuzz
