/*
 * Builds CF_HDROP payloads and serves them through a small reference-counted IDataObject, the way
 * a test hands files to code that reads a drop. DropFilesBlock lays out a DROPFILES header, then
 * the wide names, each ending in its own null, then one more null. MakeDropDataObject wraps such a
 * block so that every GetData copies it into new global memory. MakeEmptyDataObject refuses every
 * format query. Each object starts with the single reference its factory returns and deletes
 * itself when Release brings the count to zero.
 */
#include "QxDataObjects.h"

#include "QxTempFiles.h"

#include <shlobj.h>

#include <cstring>

namespace qxtest {

std::string DropFilesBlock(const std::vector<std::wstring>& names) {
    DROPFILES header = {};
    // pFiles is the offset of the first name from the start of the block, so it equals the header
    // size because the names follow the header directly.
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::string block(reinterpret_cast<const char*>(&header), sizeof header);
    for (const std::wstring& name : names) block += Utf16Le(name + L'\0', false);
    // The extra empty name ends the list; with no names the block is only the header and this
    // terminator.
    block += Utf16Le(std::wstring(1, L'\0'), false);
    return block;
}

namespace {

class DropDataObject final : public IDataObject {
public:
    DropDataObject(std::string block, bool offersDrop) : block_(std::move(block)), offersDrop_(offersDrop) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override {
        if (!result) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *result = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() noexcept override {
        LONG count = InterlockedDecrement(&references_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

    // Each call hands over a new global block with pUnkForRelease null, so the receiver frees it
    // and the object keeps its own copy for later calls.
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override {
        HRESULT hr = QueryGetData(format);
        if (FAILED(hr)) return hr;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block_.size());
        if (!memory) return E_OUTOFMEMORY;
        // Skipped for an empty block, so nothing is locked or copied into a zero-byte allocation.
        if (!block_.empty()) {
            memcpy(GlobalLock(memory), block_.data(), block_.size());
            GlobalUnlock(memory);
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) noexcept override {
        if (!format) return E_INVALIDARG;
        // The empty object refuses every format here, and GetData passes that refusal on because
        // it asks QueryGetData first.
        if (!offersDrop_ || format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return S_OK;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) noexcept override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // The destructor is private, so the object only goes away through Release.
    ~DropDataObject() = default;
    // Starts at one for the reference the factory hands to its caller.
    volatile LONG references_ = 1;
    std::string block_;
    bool offersDrop_;
};

}  // namespace

// The block is copied into the object, so the caller's string may go away after this returns.
IDataObject* MakeDropDataObject(const std::string& block) { return new DropDataObject(block, true); }

IDataObject* MakeEmptyDataObject() { return new DropDataObject(std::string(), false); }

}  // namespace qxtest
