#pragma once
// The dock a DLL test program plays: it exports the six functions a dock offers its docklets
// (QxDockHarness.cpp), installs the docklet below a root folder of its own, loads it with
// LoadLibrary and calls its entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QxDialogDriver.h"
#include "QxMenuSkinFiles.h"
#include "QxMessageBoxes.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"

namespace qxdock {

// ---- The dock this program plays ----

// What the docklet told the dock, and what the dock answers.
struct FakeDock {
    std::string rootFolder;
    RECT iconRect{};
    int rectRequests = 0;
    std::map<HWND, std::string> labels;
    std::map<HWND, std::string> images;
    std::string browseReceived;
    std::string browseAnswer;
    BOOL browseResult = FALSE;
};
extern FakeDock Dock;

inline void CopyOut(char* buffer, const std::string& text) { std::memcpy(buffer, text.c_str(), text.size() + 1); }

using qxtest::CaughtMessageBox;

// "新 Qx Menu 图标" and two blanks in code page 936.
inline const std::string NewIconLabel("\xD0\xC2 Qx Menu \xCD\xBC\xB1\xEA  ", 17);
inline constexpr BOOL DockletTrue = -1;

// A window of the dock's: the docklet window of one icon.
class IconWindow {
public:
    IconWindow() : window_(CreateWindowExW(0, L"STATIC", L"icon", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr)) {}
    ~IconWindow() { DestroyWindow(window_); }
    IconWindow(const IconWindow&) = delete;
    IconWindow& operator=(const IconWindow&) = delete;
    operator HWND() const { return window_; }

private:
    HWND window_;
};

inline std::string ReadHostIni(const std::string& file, const std::string& group, const std::string& key) {
    char value[1024] = "";
    GetPrivateProfileStringA(group.c_str(), key.c_str(), "<none>", value, sizeof value, file.c_str());
    return value;
}

// The menus file with one menu per name, each holding a separator.
inline void WriteMenus(const std::wstring& dockletFolder, int count) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(L"[Menu " + std::to_wstring(i + 1) + L"]");
        lines.push_back(L"Line = \"S\"");
    }
    qxtest::WriteUtf16Lines(dockletFolder + L"QxMenus.ini", lines);
}

inline void WriteDefaultSkin(const qxtest::DockletFolders& folders) {
    qxtest::WriteMenuSkin(folders.Skins() + L"QxSkinMenuAqua.ini", 20, 16);
}

// The docklet installed below a root folder of its own, loaded as the dock loads it.
class Docklet {
public:
    explicit Docklet(const qxtest::DockletFolders& folders) : path_(folders.Docklet() + L"QxMenu.dll") {
        CopyFileW((qxtest::ExeFolder() + L"\\QxMenu.dll").c_str(), path_.c_str(), FALSE);
    }
    ~Docklet() { Unload(); }

    void Load() {
        module_ = LoadLibraryW(path_.c_str());
        ASSERT_NE(module_, nullptr);
        Bind(OnGetInformation, "OnGetInformation");
        Bind(OnCreate, "OnCreate");
        Bind(OnDestroy, "OnDestroy");
        Bind(OnLeftButtonClick, "OnLeftButtonClick");
        Bind(OnRightButtonClick, "OnRightButtonClick");
        Bind(OnSave, "OnSave");
    }
    void Unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
    // Hands the loaded library to the caller, who unloads it.
    HMODULE Release() { return std::exchange(module_, nullptr); }
    HMODULE Module() const { return module_; }
    const std::wstring& Path() const { return path_; }

    void* NewIcon(HWND window) { return OnCreate(window, module_, nullptr, nullptr); }
    void* RestoredIcon(HWND window, const std::string& file, const std::string& group) {
        std::string f = file, g = group;
        return OnCreate(window, module_, f.data(), g.data());
    }
    BOOL LeftClick(void* instance) {
        POINT cursor{10, 10};
        SIZE size{64, 48};
        return OnLeftButtonClick(instance, &cursor, &size);
    }
    BOOL RightClick(void* instance) {
        POINT cursor{10, 10};
        SIZE size{64, 48};
        return OnRightButtonClick(instance, &cursor, &size);
    }
    void Save(void* instance, const std::string& file, const std::string& group) {
        std::string f = file, g = group;
        OnSave(instance, f.data(), g.data(), FALSE);
    }

    void(__stdcall* OnGetInformation)(char*, char*, int*, char*) = nullptr;
    void*(__stdcall* OnCreate)(HWND, HINSTANCE, char*, char*) = nullptr;
    void(__stdcall* OnDestroy)(void*, HWND) = nullptr;
    BOOL(__stdcall* OnLeftButtonClick)(void*, POINT*, SIZE*) = nullptr;
    BOOL(__stdcall* OnRightButtonClick)(void*, POINT*, SIZE*) = nullptr;
    void(__stdcall* OnSave)(void*, char*, char*, BOOL) = nullptr;

private:
    template <typename TFunction>
    void Bind(TFunction& function, const char* name) {
        function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        ASSERT_NE(function, nullptr) << name;
    }

    std::wstring path_;
    HMODULE module_ = nullptr;
};

class DockletDll : public ::testing::Test {
protected:
    void SetUp() override {
        Dock = FakeDock{};
        Dock.rootFolder = qx::Narrow(folders.Root());
        WriteDefaultSkin(folders);
        docklet.Load();
    }

    // A fresh library (and with it a fresh menu root) over the current files.
    void Reload() {
        docklet.Unload();
        docklet.Load();
    }
    std::string HostIni(const char* name) const { return qx::Narrow(folders.Root()) + "\\" + name; }

    qxtest::DockletFolders folders;
    qxtest::MessageBoxCatcher boxes;
    // The setup dialog a new icon or a right click opens: closed at once unless a test
    // queued a script for it.
    qxtest::DialogDriver dialogs;
    Docklet docklet{folders};
    IconWindow icon;
};

inline void ExpectErrorBox(const std::vector<CaughtMessageBox>& caught, const std::wstring& text) {
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].caption, L"Qx Menu");
    EXPECT_EQ(caught[0].text, text);
    EXPECT_TRUE(caught[0].errorIcon);
    EXPECT_EQ(caught[0].buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(caught[0].owner, nullptr);
}


}  // namespace qxdock
