#pragma once
// A small benchmark harness for programs that run under Wine: each case runs a few times,
// the median wall-clock time is reported, and a case can be set beside its floor (the
// least the platform needs for the same work) as a ratio.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qxbench {

inline double NowMicroseconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// The median of `runs` timed calls of `body`, after one untimed warm-up; `before` runs
// untimed ahead of every call (closing what the last call opened, say).
inline double MedianMicroseconds(const std::function<void()>& before, const std::function<void()>& body,
                                 int runs = 15) {
    before();
    body();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before();
        double start = NowMicroseconds();
        body();
        times.push_back(NowMicroseconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double MedianMicroseconds(const std::function<void()>& body, int runs = 15) {
    return MedianMicroseconds([] {}, body, runs);
}

inline void Report(const std::string& name, double microseconds) {
    std::printf("%-60s %12.1f us\n", name.c_str(), microseconds);
    std::fflush(stdout);
}

inline void ReportRatio(const std::string& name, double subject, double floor) {
    std::printf("%-60s %12.2f x\n", ("ratio " + name).c_str(), subject / floor);
    std::fflush(stdout);
}

// Runs a case and its floor in the same process and prints both and their ratio.
inline void CompareWithFloor(const std::string& name, const std::function<void()>& subject,
                             const std::string& floorName, const std::function<void()>& floor, int runs = 15) {
    double subjectTime = MedianMicroseconds(subject, runs);
    double floorTime = MedianMicroseconds(floor, runs);
    Report(name, subjectTime);
    Report(floorName + " (floor)", floorTime);
    ReportRatio(name + " / floor", subjectTime, floorTime);
}

}  // namespace qxbench
