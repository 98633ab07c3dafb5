#pragma once
// The selection Explorer hands to the handler: a data object holding a drop-file list.
#include "QxDropListBlock.h"

#include <windows.h>
#include <objidl.h>

#include <string>

namespace qxshell {

// The full path of the last file in the data object's CF_HDROP list; empty when there is
// no data object, no list, an empty list, a list that does not fit its memory block or a
// last name too long for the system's file functions.
std::wstring LastDroppedFile(IDataObject* data);

}  // namespace qxshell
