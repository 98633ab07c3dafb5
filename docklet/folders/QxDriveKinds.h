#pragma once
// What kind of drive a folder lies on, as far as folder menus care: whether a change watch
// may hold it open, and whether reading it may take as long as a network takes.
#include <functional>
#include <string>

enum class TQxDriveKind {
    Fixed,      // a disk that stays: its folders may be watched
    Ejectable,  // removable media, or a disk on a bus the user unplugs (USB, 1394, SD) or hot-pluggable
    Network,    // a network drive or a UNC path
    Other,      // none the system names (a missing drive, a CD, a RAM disk the system calls unknown)
};

// The kind of the drive holding `folder` (a full path).
TQxDriveKind QxDriveKindOf(const std::wstring& folder);

// Replaces how drives are told apart (an empty function restores the system's): tests make
// a fixed drive look ejectable or remote.
using TQxDriveKindProbe = std::function<TQxDriveKind(const std::wstring& folder)>;
void QxSetDriveKindProbe(TQxDriveKindProbe probe);
