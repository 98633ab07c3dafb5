#pragma once
// How the docklet tells the user of an error that reached one of its entry points.
#include <string>

// The docklet's name, also the caption of every error box it shows.
inline constexpr const char* QxDockletName = "Qx Menu";

// Shows an error as every entry point reports one: no owner window, the docklet's name as
// caption, an OK button and the error icon, above the topmost menu windows.
void QxShowError(const char* message) noexcept;
// The same for a text that names files by their whole Unicode names.
void QxShowError(const std::wstring& message) noexcept;
