#pragma once
// This process's own top-level windows of one class: how the stand-in dock's scripts and the
// tests find the docklet's menu windows.
#include "QxGuarded.h"
#include "QxWindowText.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qx {

namespace detail {

struct TClassSearch {
    const std::wstring* className;
    std::vector<HWND> windows;
};

// A window that cannot be kept ends the search; what was found so far stands.
inline BOOL CALLBACK CollectWindowOfClass(HWND window, LPARAM search) noexcept {
    return Guarded<BOOL>(FALSE, [&] {
        auto* found = reinterpret_cast<TClassSearch*>(search);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && *found->className == WindowClassName(window))
            found->windows.push_back(window);
        return TRUE;
    });
}

}  // namespace detail

// From the bottom of the z-order up: of topmost windows opened one after another (a cascade
// of menus), the latest comes last.
inline std::vector<HWND> WindowsOfClass(const std::wstring& className) {
    detail::TClassSearch search{&className, {}};
    EnumWindows(detail::CollectWindowOfClass, reinterpret_cast<LPARAM>(&search));
    std::reverse(search.windows.begin(), search.windows.end());
    return search.windows;
}

}  // namespace qx
