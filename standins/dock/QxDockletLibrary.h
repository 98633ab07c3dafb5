#pragma once
// One docklet library as the dock loads it: <root>\Docklets\<name>\<name>.dll and the six
// entry points it exports (8-bit strings, the callee cleans the stack).
#include <windows.h>

#include <string>

#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxText.h"

namespace qxdock {

class TDockletLibrary {
public:
    using TOnGetInformation = void(__stdcall*)(char* name, char* author, int* version, char* notes);
    using TOnCreate = void*(__stdcall*)(HWND docklet, HINSTANCE module, char* iniFile, char* iniGroup);
    using TOnDestroy = void(__stdcall*)(void* instance, HWND docklet);
    using TOnButtonClick = BOOL(__stdcall*)(void* instance, POINT* cursor, SIZE* iconSize);
    using TOnSave = void(__stdcall*)(void* instance, char* iniFile, char* iniGroup, BOOL forExport);

    // Loads the docklet of that name below the root folder; Loaded() says whether it could.
    TDockletLibrary(const std::wstring& rootFolder, const std::wstring& name);

    const std::wstring& Name() const { return name_; }
    bool Loaded() const { return static_cast<bool>(module_) && onCreate_ != nullptr; }
    // What the docklet says about itself, one line.
    std::string Information() const;

    // The calls the dock makes; each one is skipped when the docklet lacks it.
    void* Create(HWND docklet, const std::string* iniFile, const std::string& iniGroup) const;
    void Destroy(void* instance, HWND docklet) const;
    BOOL LeftButtonClick(void* instance, POINT cursor, SIZE iconSize) const;
    BOOL RightButtonClick(void* instance, POINT cursor, SIZE iconSize) const;
    void Save(void* instance, const std::string& iniFile, const std::string& iniGroup) const;

private:
    std::wstring name_;
    qx::TModuleHandle module_;
    TOnGetInformation onGetInformation_ = nullptr;
    TOnCreate onCreate_ = nullptr;
    TOnDestroy onDestroy_ = nullptr;
    TOnButtonClick onLeftButtonClick_ = nullptr;
    TOnButtonClick onRightButtonClick_ = nullptr;
    TOnSave onSave_ = nullptr;
};

}  // namespace qxdock
