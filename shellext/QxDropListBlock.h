#pragma once
// The checks on a drop-file list's memory block that come before the system reads it.
#include "QxPlatformTypes.h"
#ifdef _WIN32
#include <shlobj.h>  // DROPFILES
#endif

namespace qxshell {

// Whether a DROPFILES block of `size` bytes holds its whole list, terminator included.
bool DropListFitsBlock(const void* block, SIZE_T size);
// Whether a block that fits holds no names at all.
bool DropListIsEmpty(const void* block);

}  // namespace qxshell
