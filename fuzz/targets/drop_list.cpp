// The drop-list checks: a block is accepted only when its whole list, terminator included,
// lies inside it, and neither check reads outside the block. The block is copied into memory
// of exactly its size, so AddressSanitizer sees every byte read past it.
#include "QxDropListBlock.h"
#include "QxFuzzCheck.h"

#include <cstring>
#include <memory>

namespace {

// The same answer worked out the slow way: where does the list end?
bool FitsByHand(const unsigned char* block, size_t size) {
    if (size < sizeof(DROPFILES)) return false;
    DROPFILES header;
    std::memcpy(&header, block, sizeof header);
    if (header.pFiles >= size) return false;
    const size_t unit = header.fWide ? 2 : 1;
    bool previousNul = true;
    for (size_t at = header.pFiles; at + unit <= size; at += unit) {
        bool nul = block[at] == 0 && (unit == 1 || block[at + 1] == 0);
        if (nul && previousNul) return true;
        previousNul = nul;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The header's offset is mostly small in real blocks; half the inputs get one that is.
    auto block = std::make_unique<unsigned char[]>(size ? size : 1);
    if (size) std::memcpy(block.get(), data, size);
    if (size >= sizeof(DROPFILES) && (data[0] & 0x80)) {
        DWORD offset = static_cast<DWORD>(data[1] % (size + 1));
        std::memcpy(block.get(), &offset, sizeof offset);
    }
    const bool fits = qxshell::DropListFitsBlock(size ? block.get() : nullptr, size);
    QX_FUZZ_CHECK(fits == FitsByHand(block.get(), size), "a block fits exactly when its list ends inside it");
    if (fits) qxshell::DropListIsEmpty(block.get());
    return 0;
}
