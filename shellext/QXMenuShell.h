#pragma once
// The context-menu handler Explorer creates for every context menu: it adds the item
// "Dova万能打开器" whose submenu lists the applications the companion opener has catalogued
// for the selected item's extension, and starts the companion with the one chosen.
#include <windows.h>
#include <shlobj.h>

#include "QXMenu_h.h"
#include "QxMenuCommands.h"
#include "QxSelectionMenu.h"
#include "QxShellHandles.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qxshell {

class QXMenuShell final : public IQXMenu, public IShellExtInit, public IContextMenu {
public:
    // The class factory's work: the object, or its inner unknown when `outer` aggregates it.
    static HRESULT Create(IUnknown* outer, REFIID interfaceId, void** result);

    // IUnknown: forwarded to the controlling unknown (the outer object when aggregated).
    STDMETHODIMP QueryInterface(REFIID interfaceId, void** result) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override;
    STDMETHODIMP_(ULONG) Release() noexcept override;

    // IDispatch, answered from the type library in the DLL's resources.
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** result) noexcept override;
    STDMETHODIMP GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) noexcept override;
    STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) noexcept override;

    // IShellExtInit
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* selection, HKEY programKey) noexcept override;

    // IContextMenu
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast, UINT flags) noexcept override;
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) noexcept override;
    STDMETHODIMP GetCommandString(UINT_PTR offset, UINT type, UINT* reserved, CHAR* buffer, UINT size) noexcept override;

private:
    // The object's own IUnknown: the one an aggregating outer object holds.
    class InnerUnknown final : public IUnknown {
    public:
        explicit InnerUnknown(QXMenuShell& owner) : owner_(owner) {}
        STDMETHODIMP QueryInterface(REFIID interfaceId, void** result) noexcept override;
        STDMETHODIMP_(ULONG) AddRef() noexcept override;
        STDMETHODIMP_(ULONG) Release() noexcept override;

    private:
        QXMenuShell& owner_;
    };

    explicit QXMenuShell(IUnknown* outer);
    ~QXMenuShell();
    QXMenuShell(const QXMenuShell&) = delete;
    QXMenuShell& operator=(const QXMenuShell&) = delete;

    HRESULT LoadTypeInfo();

    // QueryContextMenu's steps.
    HRESULT BuildMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast);
    void FillSubmenu(HMENU submenu, const std::vector<MenuCommand>& commands, UINT idCmdFirst, int pictureSize);
    // The picture of an icon file at a size, made once per object and kept while its menus
    // may show it; null when the file gives none.
    HBITMAP EntryBitmap(const std::wstring& iconPath, int size);
    // The item's own picture at a size, made once per object; null when it cannot be made.
    HBITMAP SubmenuPicture(int size);

    // InvokeCommand's work for one command.
    HRESULT RunCommand(const MenuCommand& command, const CMINVOKECOMMANDINFO& info) const;

    ULONG references_ = 0;  // single-threaded object: used on its apartment's thread only
    InnerUnknown inner_;
    IUnknown* controlling_;

    qx::TComPtr<ITypeInfo> typeInfo_;
    qx::TComPtr<IDataObject> dataObject;
    // The item's picture, one per size its menus were built at: a menu may still show one
    // made for another monitor.
    std::map<int, qx::TBitmapHandle> submenuBitmap;
    std::wstring selectedPath;
    // The submenu last built, offset by offset; holds copies of the catalogue's values, so it
    // outlives a reset of the finder's caches.
    std::vector<MenuCommand> commands_ = MenuCommandsFor({});
    QxSelectionMenu menu_;  // the catalogue and its caches, shared with Windows 11's menu
    // Menus do not own their items' bitmaps: the ones made for the entries live here, one
    // per icon file and size, reused by every build of the object.
    std::map<std::pair<std::wstring, int>, qx::TBitmapHandle> entryBitmaps_;
};

}  // namespace qxshell
