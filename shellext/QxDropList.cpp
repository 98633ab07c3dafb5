#include "QxDropList.h"

#include "QxModule.h"
#include "QxShellHandles.h"

#include <shellapi.h>
#include <shlobj.h>

namespace qxshell {

namespace {

template <typename Char>
bool ListStartsWithTerminator(const BYTE* begin) {
    return *reinterpret_cast<const Char*>(begin) == 0;
}

template <typename Char>
bool ListTerminatedWithin(const BYTE* begin, const BYTE* end) {
    // A list is names each ended by a NUL, and one more NUL after the last.
    const size_t count = static_cast<size_t>(end - begin) / sizeof(Char);
    const Char* chars = reinterpret_cast<const Char*>(begin);
    bool previousWasNul = true;  // an empty list is a single NUL
    for (size_t i = 0; i < count; ++i) {
        if (chars[i] == 0 && previousWasNul) return true;
        previousWasNul = chars[i] == 0;
    }
    return false;
}

}  // namespace

bool DropListIsEmpty(const void* block) {
    const auto* header = static_cast<const DROPFILES*>(block);
    const BYTE* begin = static_cast<const BYTE*>(block) + header->pFiles;
    return header->fWide ? ListStartsWithTerminator<wchar_t>(begin) : ListStartsWithTerminator<char>(begin);
}

bool DropListFitsBlock(const void* block, SIZE_T size) {
    if (!block || size < sizeof(DROPFILES)) return false;
    const auto* header = static_cast<const DROPFILES*>(block);
    if (header->pFiles >= size) return false;
    const BYTE* begin = static_cast<const BYTE*>(block) + header->pFiles;
    const BYTE* end = static_cast<const BYTE*>(block) + size;
    return header->fWide ? ListTerminatedWithin<wchar_t>(begin, end) : ListTerminatedWithin<char>(begin, end);
}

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
