#include "QxDropList.h"

#include "QxModule.h"
#include "QxShellHandles.h"

#include <shellapi.h>
#include <shlobj.h>

namespace qxshell {

std::wstring LastDroppedFile(IDataObject* data) {
    if (!data) return {};
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    StorageMedium medium;
    if (FAILED(data->GetData(&format, medium.Put()))) {
        medium.MarkEmpty();
        return {};
    }
    if (medium.Get().tymed != TYMED_HGLOBAL) return {};
    HGLOBAL memory = medium.Get().hGlobal;
    GlobalLockGuard lock(memory);
    if (!lock.Data() || !DropListFitsBlock(lock.Data(), GlobalSize(memory))) return {};
    // Some DragQueryFileW implementations read past an empty list's terminator.
    if (DropListIsEmpty(lock.Data())) return {};
    HDROP drop = static_cast<HDROP>(memory);
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    if (count == 0) return {};
    // Only the last file counts; asking for it alone spares walking the list once per name.
    // A name is used whole or not at all: a cut one names another file or a folder above it.
    const UINT length = DragQueryFileW(drop, count - 1, nullptr, 0);
    if (length == 0 || length >= module::kLongPathLimit) return {};
    std::wstring name(length + 1, L'\0');
    if (DragQueryFileW(drop, count - 1, name.data(), length + 1) != length) return {};
    name.resize(length);
    return name;
}

}  // namespace qxshell
