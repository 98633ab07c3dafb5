/*
 * Loads the DLL to learn the function's real address. It then walks the module's import
 * descriptors and their address tables and overwrites every slot that holds that address. Each
 * slot is remembered, so the destructor can write the real address back.
 */
#include "QxImportPatch.h"

namespace qxtest {

namespace {

void WriteSlot(void** slot, void* value) {
    DWORD old = 0;
    // The slot's page is made writable for the store, and its earlier protection is restored
    // afterwards.
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), old, &old);
}

}  // namespace

ImportPatch::ImportPatch(const char* dll, const char* function, void* replacement)
    : ImportPatch(GetModuleHandleW(nullptr), dll, function, replacement) {}

ImportPatch::ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement) {
    library_.Reset(LoadLibraryA(dll));
    if (!library_) return;
    original_ = reinterpret_cast<void*>(GetProcAddress(library_.Get(), function));
    if (!original_) return;
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name; ++descriptor) {
        // The match is by address, so any descriptor's slot holding the function is patched, not
        // only those of `dll`; each table ends at a null slot.
        for (auto* slot = reinterpret_cast<void**>(base + descriptor->FirstThunk); *slot; ++slot) {
            if (*slot != original_) continue;
            WriteSlot(slot, replacement);
            slots_.push_back(slot);
        }
    }
}

ImportPatch::~ImportPatch() {
    for (void** slot : slots_) WriteSlot(slot, original_);
}

}  // namespace qxtest
