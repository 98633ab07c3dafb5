/*
 * Creates the context-menu handler object and answers its COM identity, its type-library dispatch,
 * its selection setup and its command-string queries. Every public IUnknown call goes to
 * controlling_, which is the outer object when aggregated and otherwise the nested InnerUnknown;
 * the reference count and the list of interfaces live in InnerUnknown either way. IDispatch calls
 * load the type information once, from the DLL's own file, and forward to it. module::Lock is
 * called in the constructor and module::Unlock in the destructor, one pair for each object's life.
 */
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxModule.h"

#include <memory>

namespace qxshell {

namespace {

const wchar_t kCommandText[] = L"qxmenu";

}  // namespace

HRESULT QXMenuShell::Create(IUnknown* outer, REFIID interfaceId, void** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    // An aggregating object must get the inner unknown, or it could not control our life.
    if (outer && !IsEqualIID(interfaceId, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    return GuardedCall([&]() -> HRESULT {
        // The new object starts with no references.
        auto* object = new QXMenuShell(outer);
        // Holding one reference here keeps the object alive through QueryInterface. On success the
        // count goes 1, 2, then back to 1 for the caller; on failure the Release below takes it to
        // 0 and deletes the object.
        object->inner_.AddRef();
        HRESULT hr = object->inner_.QueryInterface(interfaceId, result);
        object->inner_.Release();
        return hr;
    });
}

// Without an outer object, the object's own inner unknown is its controlling one.
QXMenuShell::QXMenuShell(IUnknown* outer) : inner_(*this), controlling_(outer ? outer : &inner_) { module::Lock(); }

QXMenuShell::~QXMenuShell() { module::Unlock(); }

STDMETHODIMP QXMenuShell::InnerUnknown::QueryInterface(REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    IUnknown* answer = nullptr;
    // The IUnknown answer is the inner one, so an aggregator gets the object that owns the count.
    if (IsEqualIID(interfaceId, IID_IUnknown))
        answer = this;
    else if (IsEqualIID(interfaceId, IID_IQXMenu) || IsEqualIID(interfaceId, IID_IDispatch))
        answer = static_cast<IQXMenu*>(&owner_);
    else if (IsEqualIID(interfaceId, IID_IShellExtInit))
        answer = static_cast<IShellExtInit*>(&owner_);
    else if (IsEqualIID(interfaceId, IID_IContextMenu))
        answer = static_cast<IContextMenu*>(&owner_);
    *result = answer;
    // *result has already been set to null here, as COM requires on failure.
    if (!answer) return E_NOINTERFACE;
    answer->AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) QXMenuShell::InnerUnknown::AddRef() noexcept { return ++owner_.references_; }

STDMETHODIMP_(ULONG) QXMenuShell::InnerUnknown::Release() noexcept {
    ULONG count = --owner_.references_;
    // The delete runs the destructor, which makes the matching module::Unlock call.
    if (count == 0) delete &owner_;
    return count;
}

STDMETHODIMP QXMenuShell::QueryInterface(REFIID interfaceId, void** result) noexcept {
    return controlling_->QueryInterface(interfaceId, result);
}

STDMETHODIMP_(ULONG) QXMenuShell::AddRef() noexcept { return controlling_->AddRef(); }

STDMETHODIMP_(ULONG) QXMenuShell::Release() noexcept { return controlling_->Release(); }

HRESULT QXMenuShell::LoadTypeInfo() {
    // Loaded at most once; each later dispatch call reuses the cached type information.
    if (typeInfo_) return S_OK;
    const std::wstring path = module::FilePath();
    qx::TComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library from the DLL's file without registering it.
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put());
    if (FAILED(hr)) return hr;
    return library->GetTypeInfoOfGuid(IID_IQXMenu, typeInfo_.Put());
}

STDMETHODIMP QXMenuShell::GetTypeInfoCount(UINT* count) noexcept {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP QXMenuShell::GetTypeInfo(UINT index, LCID, ITypeInfo** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return GuardedCall([&]() -> HRESULT {
        HRESULT hr = LoadTypeInfo();
        if (FAILED(hr)) return hr;
        // The caller gets its own reference, added before the pointer is handed out.
        typeInfo_->AddRef();
        *result = typeInfo_.Get();
        return S_OK;
    });
}

STDMETHODIMP QXMenuShell::GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept {
    if (!IsEqualIID(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return GuardedCall([&]() -> HRESULT {
        HRESULT hr = LoadTypeInfo();
        if (FAILED(hr)) return hr;
        return typeInfo_->GetIDsOfNames(names, count, ids);
    });
}

STDMETHODIMP QXMenuShell::Invoke(DISPID member, REFIID reserved, LCID, WORD flags, DISPPARAMS* parameters,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) noexcept {
    if (!IsEqualIID(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return GuardedCall([&]() -> HRESULT {
        HRESULT hr = LoadTypeInfo();
        if (FAILED(hr)) return hr;
        // Passing the object as IQXMenu lets the type information call the interface's methods on
        // it by their dispatch ids.
        return typeInfo_->Invoke(static_cast<IQXMenu*>(this), member, flags, parameters, result, exception,
                                 argumentError);
    });
}

STDMETHODIMP QXMenuShell::Initialize(PCIDLIST_ABSOLUTE, IDataObject* selection, HKEY) noexcept {
    // Only the data object is kept here; each call replaces the selection of the one before.
    dataObject = selection;
    return S_OK;
}

// Verb and help text are the same word, and only offsets 0 and 1 have them, whatever the
// menu holds; ANSI verbs are refused.
STDMETHODIMP QXMenuShell::GetCommandString(UINT_PTR offset, UINT type, UINT*, CHAR* buffer, UINT size) noexcept {
    if (!(type & GCS_HELPTEXTA) && !(type & GCS_UNICODE)) return E_INVALIDARG;
    if (offset > 1) return E_INVALIDARG;
    if (!buffer || size == 0) return S_OK;
    // The limit only has to be above the text's length; it keeps a huge size a valid int.
    const int limit = static_cast<int>(size < 64 ? size : 64);
    if (type & GCS_UNICODE)
        lstrcpynW(reinterpret_cast<wchar_t*>(buffer), kCommandText, limit);
    else
        lstrcpynA(buffer, "qxmenu", limit);
    return S_OK;
}

}  // namespace qxshell
