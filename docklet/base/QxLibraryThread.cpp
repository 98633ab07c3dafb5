/*
 * A new thread gets its work and a reference on this module in one heap record. The starter owns
 * the record until the thread exists; the thread then runs the work, destroys the record, and only
 * then gives the reference back.
 */
#include "QxLibraryThread.h"

#include "QxHandle.h"

#include <windows.h>

#include <memory>
#include <utility>

namespace {

struct TThreadStart {
    std::function<void()> Work;
    HMODULE Library = nullptr;
};

DWORD WINAPI LibraryThread(void* parameter) noexcept {
    HMODULE library = nullptr;
    {
        // The scope closes before the module is freed, so the work and its captures are destroyed
        // while their code is still loaded.
        std::unique_ptr<TThreadStart> start(static_cast<TThreadStart*>(parameter));
        library = start->Library;
        try {
            start->Work();
        } catch (...) {
            // The work's own state says what it finished.
        }
    }
    FreeLibraryAndExitThread(library, 0);
}

HMODULE ReferenceThisLibrary() {
    HMODULE library = nullptr;
    // Without the unchanged-refcount flag this call adds a reference, which is the one the thread
    // later frees.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&LibraryThread), &library);
    return library;
}

}  // namespace

bool QxStartLibraryThread(std::function<void()> work) {
    auto start = std::make_unique<TThreadStart>(TThreadStart{std::move(work), ReferenceThisLibrary()});
    if (!start->Library) return false;
    qx::TKernelHandle thread(CreateThread(nullptr, 0, &LibraryThread, start.get(), 0, nullptr));
    if (!thread) {
        FreeLibrary(start->Library);
        return false;
    }
    start.release();  // the thread's now
    return true;
}
