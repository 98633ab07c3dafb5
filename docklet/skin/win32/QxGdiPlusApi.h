#pragma once
// GDI+ as the system declares it, for the Windows build. The native build of the layout and
// the skin numbers has its own include folder with a stand-in of this name (fuzz/standins).
#include <windows.h>
// WIN32_LEAN_AND_MEAN leaves out the COM declarations that gdiplus.h needs.
#include <objidl.h>
#include <gdiplus.h>
