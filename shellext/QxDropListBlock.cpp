#include "QxDropListBlock.h"

#include <cstdint>
#include <cstring>

namespace qxshell {

namespace {

// A wide list is UTF-16: two bytes a unit, whatever size the compiler gives wchar_t.
using WideUnit = uint16_t;

// The block comes from another process and may sit at any address: units are copied out,
// never read through a cast pointer.
template <typename Char>
Char UnitAt(const BYTE* chars, size_t index) {
    Char unit;
    std::memcpy(&unit, chars + index * sizeof(Char), sizeof(Char));
    return unit;
}

template <typename Char>
bool ListStartsWithTerminator(const BYTE* begin) {
    return UnitAt<Char>(begin, 0) == 0;
}

template <typename Char>
bool ListTerminatedWithin(const BYTE* begin, const BYTE* end) {
    // A list is names each ended by a NUL, and one more NUL after the last.
    const size_t count = static_cast<size_t>(end - begin) / sizeof(Char);
    bool previousWasNul = true;  // an empty list is a single NUL
    for (size_t i = 0; i < count; ++i) {
        const bool nul = UnitAt<Char>(begin, i) == 0;
        if (nul && previousWasNul) return true;
        previousWasNul = nul;
    }
    return false;
}

DROPFILES HeaderOf(const void* block) {
    DROPFILES header;
    std::memcpy(&header, block, sizeof header);
    return header;
}

}  // namespace

bool DropListIsEmpty(const void* block) {
    const DROPFILES header = HeaderOf(block);
    const BYTE* begin = static_cast<const BYTE*>(block) + header.pFiles;
    return header.fWide ? ListStartsWithTerminator<WideUnit>(begin) : ListStartsWithTerminator<char>(begin);
}

bool DropListFitsBlock(const void* block, SIZE_T size) {
    if (!block || size < sizeof(DROPFILES)) return false;
    const DROPFILES header = HeaderOf(block);
    if (header.pFiles >= size) return false;
    const BYTE* begin = static_cast<const BYTE*>(block) + header.pFiles;
    const BYTE* end = static_cast<const BYTE*>(block) + size;
    return header.fWide ? ListTerminatedWithin<WideUnit>(begin, end) : ListTerminatedWithin<char>(begin, end);
}

}  // namespace qxshell
