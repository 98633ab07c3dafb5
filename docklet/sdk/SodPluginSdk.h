#pragma once
// The six functions the dock host exports from its own executable, and the docklet's
// wrappers around them. Every wrapper looks its function up anew on each call, so a
// host that lacks one of them (an older or a stand-in dock) still runs the docklet:
// a missing function is skipped and yields nothing.
#include <windows.h>

#include <string>

namespace SodPluginSdk {

// What the host exports: 8-bit strings in the system code page, the callee cleans the stack.
using TDockletGetLabel = void(__stdcall*)(HWND docklet, char* label);
using TDockletSetLabel = void(__stdcall*)(HWND docklet, char* label);
using TDockletSetImageFile = void(__stdcall*)(HWND docklet, char* imagePath);
using TDockletBrowseForImage = BOOL(__stdcall*)(HWND parent, char* imagePath, char* alternativeRoot);
using TDockletGetRect = BOOL(__stdcall*)(HWND docklet, RECT* rect);
using TDockletGetRootFolder = void(__stdcall*)(HWND docklet, char* rootFolder);

// Every buffer the docklet hands to the host: 1,024 characters and the NUL.
constexpr size_t BufferSize = 1025;

// The icon's label; empty when the host has no DockletGetLabel.
std::string GetLabel(HWND docklet);
// The bytes go to the host as they are (no code page conversion).
void SetLabel(HWND docklet, const std::string& label);
void SetImageFile(HWND docklet, const std::string& imagePath);
// Lets the user pick an image. `imagePath` goes in (at most 1,024 characters) and always
// receives what the host left in the buffer; the result says whether the user chose one
// (false when the host has no DockletBrowseForImage, the path then stays as it was).
bool BrowseForImage(HWND parent, std::string& imagePath, const std::string& alternativeRoot = std::string());
// Fills `rect` with the icon's rectangle in screen pixels; leaves it untouched when the
// host has no DockletGetRect. The result is the host's answer (false when missing).
bool GetRect(HWND docklet, RECT& rect);
// The host's root folder (the docklets live below it); empty when the host has no
// DockletGetRootFolder.
std::string GetRootFolder(HWND docklet);

}  // namespace SodPluginSdk
