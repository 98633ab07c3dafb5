/*
 * Loads a docklet DLL from its folder and looks up its exports once, in the constructor. Each dock
 * call is then passed to the matching export, or returns a neutral value when that export is
 * missing. String arguments are copied into local buffers before each call, because the exports
 * take writable char pointers.
 */
#include "QxDockletLibrary.h"

#include <array>

namespace qxdock {

namespace {

template <typename TFunction>
TFunction Entry(HMODULE module, const char* name) {
    // Casting through void* turns the FARPROC into the requested function-pointer type; a missing
    // export gives null, which every caller tests.
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

TDockletLibrary::TDockletLibrary(const std::wstring& rootFolder, const std::wstring& name) : name_(name) {
    std::wstring path = rootFolder + L"\\Docklets\\" + name + L"\\" + name + L".dll";
    // LOAD_WITH_ALTERED_SEARCH_PATH makes Windows search the DLL's own folder first for the
    // libraries it depends on.
    module_.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    // When loading fails, every entry point stays null, so Loaded() is false and each call is
    // skipped.
    if (!module_) return;
    onGetInformation_ = Entry<TOnGetInformation>(module_.Get(), "OnGetInformation");
    onCreate_ = Entry<TOnCreate>(module_.Get(), "OnCreate");
    onDestroy_ = Entry<TOnDestroy>(module_.Get(), "OnDestroy");
    onLeftButtonClick_ = Entry<TOnButtonClick>(module_.Get(), "OnLeftButtonClick");
    onRightButtonClick_ = Entry<TOnButtonClick>(module_.Get(), "OnRightButtonClick");
    onSave_ = Entry<TOnSave>(module_.Get(), "OnSave");
}

std::string TDockletLibrary::Information() const {
    if (onGetInformation_ == nullptr) return "(no information)";
    // Generous buffers: the docklet writes without knowing their size.
    std::array<char, 4096> name{}, author{}, notes{};
    int version = 0;
    onGetInformation_(name.data(), author.data(), &version, notes.data());
    // Setting the last byte to zero bounds each string, even when the docklet filled a buffer
    // without ending it.
    name.back() = author.back() = notes.back() = '\0';
    return std::string(name.data()) + " by " + author.data() + ", version " + std::to_string(version) + ": " +
           notes.data();
}

void* TDockletLibrary::Create(HWND docklet, const std::string* iniFile, const std::string& iniGroup) const {
    if (onCreate_ == nullptr) return nullptr;
    // The docklet may keep neither pointer; copies it may write into.
    std::string file = iniFile ? *iniFile : std::string();
    std::string group = iniGroup;
    auto module = reinterpret_cast<HINSTANCE>(module_.Get());
    // Without an ini file, both pointers passed are null, even when a group name was given.
    return onCreate_(docklet, module, iniFile ? file.data() : nullptr, iniFile ? group.data() : nullptr);
}

void TDockletLibrary::Destroy(void* instance, HWND docklet) const {
    if (onDestroy_ != nullptr) onDestroy_(instance, docklet);
}

BOOL TDockletLibrary::LeftButtonClick(void* instance, POINT cursor, SIZE iconSize) const {
    return onLeftButtonClick_ != nullptr ? onLeftButtonClick_(instance, &cursor, &iconSize) : FALSE;
}

BOOL TDockletLibrary::RightButtonClick(void* instance, POINT cursor, SIZE iconSize) const {
    return onRightButtonClick_ != nullptr ? onRightButtonClick_(instance, &cursor, &iconSize) : FALSE;
}

void TDockletLibrary::Save(void* instance, const std::string& iniFile, const std::string& iniGroup) const {
    if (onSave_ == nullptr) return;
    std::string file = iniFile;
    std::string group = iniGroup;
    // FALSE is the forExport argument, so this is an ordinary save.
    onSave_(instance, file.data(), group.data(), FALSE);
}

}  // namespace qxdock
