#include "QxSystemObjects.h"

#include "QxHandle.h"

#include <tlhelp32.h>

namespace qxtest {

namespace {

// Wine keeps a GDI handle table per process that the process environment block points to
// (GdiSharedHandleTable); entries of 24 bytes, the object type at byte 14, 0 when free.
constexpr size_t kGdiHandleCount = 0x10000;
constexpr size_t kGdiEntrySize = 24;
constexpr size_t kGdiEntryTypeOffset = 14;

// NtCurrentTeb reads a segment register, which GCC's bounds check takes for an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
const BYTE* CurrentTeb() { return reinterpret_cast<const BYTE*>(NtCurrentTeb()); }
#pragma GCC diagnostic pop

const BYTE* GdiHandleTable() {
    const BYTE* teb = CurrentTeb();
#ifdef _WIN64
    const BYTE* peb = *reinterpret_cast<const BYTE* const*>(teb + 0x60);
    return *reinterpret_cast<const BYTE* const*>(peb + 0xF8);
#else
    const BYTE* peb = *reinterpret_cast<const BYTE* const*>(teb + 0x30);
    if (const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0x94)) return table;
    // A 32-bit process in a 64-bit prefix: the table is the 64-bit PEB's, reached through
    // the 64-bit TEB (TEB32.WowTebOffset at 0xFDC).
    LONG wowOffset = *reinterpret_cast<const LONG*>(teb + 0xFDC);
    if (!wowOffset) return nullptr;
    const BYTE* teb64 = teb + wowOffset;
    const BYTE* peb64 = reinterpret_cast<const BYTE*>(static_cast<UINT_PTR>(*reinterpret_cast<const UINT64*>(teb64 + 0x60)));
    return reinterpret_cast<const BYTE*>(static_cast<UINT_PTR>(*reinterpret_cast<const UINT64*>(peb64 + 0xF8)));
#endif
}

BOOL CALLBACK CountChildWindow(HWND, LPARAM count) noexcept {
    ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopWindow(HWND window, LPARAM count) noexcept {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<size_t*>(count);
    EnumChildWindows(window, CountChildWindow, count);
    return TRUE;
}

}  // namespace

size_t GdiObjectCount() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    const BYTE* table = GdiHandleTable();
    if (!table) return 0;
    size_t used = 0;
    for (size_t i = 0; i < kGdiHandleCount; ++i)
        if (table[i * kGdiEntrySize + kGdiEntryTypeOffset] != 0) ++used;
    return used;
}

bool GdiObjectCountIsLive() {
    const size_t before = GdiObjectCount();
    qx::TBitmapHandle bitmap(CreateBitmap(1, 1, 1, 32, nullptr));
    if (!bitmap) return false;
    const size_t with = GdiObjectCount();
    bitmap.Reset();
    return with == before + 1 && GdiObjectCount() == before;
}

size_t UserObjectCount() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return count;
    // Wine's USER handles: low word 0x20 + 2 * index; a zero high word matches any generation.
    size_t count = 0;
    for (UINT_PTR handle = 0x20; handle <= 0xFFEF; handle += 2)
        if (IsMenu(reinterpret_cast<HMENU>(handle))) ++count;
    EnumWindows(CountTopWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

size_t ThreadCount() {
    qx::TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    size_t count = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    return count;
}

ThreadApartment ApartmentOfThisThread() {
    HRESULT asked = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (asked == RPC_E_CHANGED_MODE) return ThreadApartment::SingleThreaded;
    if (SUCCEEDED(asked)) CoUninitialize();
    return asked == S_FALSE ? ThreadApartment::MultiThreaded : ThreadApartment::None;
}

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace qxtest
