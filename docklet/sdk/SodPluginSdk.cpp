#include "SodPluginSdk.h"

#include <algorithm>
#include <array>

namespace SodPluginSdk {

namespace {

using TBuffer = std::array<char, BufferSize>;

// The host is the process's main module; asking it every time keeps the docklet free of
// stale pointers should the host replace its exports.
template <typename TFunction>
TFunction HostFunction(const char* name) {
    HMODULE host = GetModuleHandleA(nullptr);
    if (host == nullptr) return nullptr;
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(host, name)));
}

// A buffer that holds `text` cut to 1,024 characters, zeros behind it.
TBuffer BufferWith(const std::string& text) {
    TBuffer buffer{};
    std::copy_n(text.data(), std::min(text.size(), BufferSize - 1), buffer.data());
    return buffer;
}

// What the host wrote, up to its NUL; a host that filled the whole buffer is cut at its end.
std::string TextOf(TBuffer& buffer) {
    buffer.back() = '\0';
    return std::string(buffer.data());
}

// The host takes non-const pointers; it gets a copy it may scribble on.
void CallWithText(void(__stdcall* function)(HWND, char*), HWND docklet, std::string text) {
    function(docklet, text.data());
}

}  // namespace

std::string GetLabel(HWND docklet) {
    auto function = HostFunction<TDockletGetLabel>("DockletGetLabel");
    if (function == nullptr) return {};
    TBuffer buffer{};
    function(docklet, buffer.data());
    return TextOf(buffer);
}

void SetLabel(HWND docklet, const std::string& label) {
    if (auto function = HostFunction<TDockletSetLabel>("DockletSetLabel")) CallWithText(function, docklet, label);
}

void SetImageFile(HWND docklet, const std::string& imagePath) {
    if (auto function = HostFunction<TDockletSetImageFile>("DockletSetImageFile"))
        CallWithText(function, docklet, imagePath);
}

bool BrowseForImage(HWND parent, std::string& imagePath, const std::string& alternativeRoot) {
    auto function = HostFunction<TDockletBrowseForImage>("DockletBrowseForImage");
    if (function == nullptr) return false;
    TBuffer path = BufferWith(imagePath);
    TBuffer root = BufferWith(alternativeRoot);
    BOOL chosen = function(parent, path.data(), root.data());
    imagePath = TextOf(path);
    return chosen != FALSE;
}

bool GetRect(HWND docklet, RECT& rect) {
    auto function = HostFunction<TDockletGetRect>("DockletGetRect");
    if (function == nullptr) return false;
    return function(docklet, &rect) != FALSE;
}

std::string GetRootFolder(HWND docklet) {
    auto function = HostFunction<TDockletGetRootFolder>("DockletGetRootFolder");
    if (function == nullptr) return {};
    TBuffer buffer{};
    function(docklet, buffer.data());
    return TextOf(buffer);
}

}  // namespace SodPluginSdk
