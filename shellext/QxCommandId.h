#pragma once
// The class id of QxExplorerCommand, Windows 11's first-menu command. The build writes its
// value from the one the package manifest names (QX_COMMAND_CLSID in CMakeLists.txt).
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif
extern const CLSID CLSID_QxExplorerCommand;
#ifdef __cplusplus
}
#endif
