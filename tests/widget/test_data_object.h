// A data object for tests: holds texts in chosen clipboard formats as global memory.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Serves a fixed list of format and text pairs as an OLE data object, so a drop target can be fed
// without a real drag. Make fills the list and hands over one reference, which the caller ends
// with Release. QueryGetData and GetData search the list by the same test of format and medium,
// and enumeration is refused, so a target must ask for each format it wants.
class TestDataObject : public IDataObject {
public:
    static TestDataObject* Make(std::vector<std::pair<UINT, std::string>> items) {
        auto* d = new TestDataObject;
        d->m_items = std::move(items);
        return d;
    }
    virtual ~TestDataObject() = default;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is kept in a local because m_refs is gone once the object has deleted itself.
        long n = --m_refs;
        if (!n) delete this;
        return (ULONG)n;
    }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        for (auto& [cf, text] : m_items) {
            // tymed is a set of flags, so a request that also allows other media still matches. Of
            // two entries with one format, the first wins.
            if (cf != f->cfFormat || !(f->tymed & TYMED_HGLOBAL)) continue;
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
            GlobalUnlock(h);
            m->tymed = TYMED_HGLOBAL;
            m->hGlobal = h;
            // With no release object the caller owns the memory block and frees it; m_items keeps
            // its text for further calls.
            m->pUnkForRelease = nullptr;
            ++m_gets;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override {
        for (auto& item : m_items)
            if (item.first == f->cfFormat && (f->tymed & TYMED_HGLOBAL)) return S_OK;
        return DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
    int Gets() const { return m_gets; }

private:
    long m_refs = 1;
    int m_gets = 0;
    std::vector<std::pair<UINT, std::string>> m_items;
};
