#pragma once
// The lifetime rules (docs/architecture.md) checked where they can be broken. In a debug
// build a broken rule stops the process at once and names the rule, so the fault shows where
// it happens rather than as a crash in freed memory later; a release build checks nothing.
#ifdef NDEBUG

#define QX_ASSERT(condition, rule) ((void)0)

#else

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

[[noreturn]] inline void QxRuleBroken(const char* rule, const char* file, int line) noexcept {
    char text[512];
    std::snprintf(text, sizeof text, "%s:%d: broken rule: %s\n", file, line, rule);
#ifdef _WIN32
    OutputDebugStringA(text);
#endif
    std::fputs(text, stderr);
    std::abort();
}

#define QX_ASSERT(condition, rule) ((condition) ? (void)0 : QxRuleBroken(rule, __FILE__, __LINE__))

#endif
