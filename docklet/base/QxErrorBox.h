#pragma once
// How the docklet tells the user of an error that reached one of its entry points.

// The docklet's name, also the caption of every error box it shows.
inline constexpr const char* QxDockletName = "Qx Menu";

// Shows an error as every entry point reports one: no owner window, the docklet's name as
// caption, an OK button and the error icon.
void QxShowError(const char* message) noexcept;
