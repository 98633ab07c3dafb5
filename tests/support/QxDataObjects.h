#pragma once
// Data objects as Explorer hands them to shell extensions (the shell's own one for real
// items is qx::ShellDataObject).
#include <windows.h>
#include <objidl.h>

#include <string>
#include <vector>

namespace qxtest {

// A DROPFILES block (wide names) listing `names`.
std::string DropFilesBlock(const std::vector<std::wstring>& names);
// A data object that offers `block` as CF_HDROP in global memory and nothing else; the
// caller owns the one reference returned.
IDataObject* MakeDropDataObject(const std::string& block);
// A data object offering no format at all.
IDataObject* MakeEmptyDataObject();

}  // namespace qxtest
