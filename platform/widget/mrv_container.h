// The rich-edit control's callback: what the control asks its container about objects,
// storages, pasted and dropped data, drag effects and the object's context menu.
#pragma once

#include "mrv_richedit.h"

class CMrvIRichEditOleCallbackImpl final : public IRichEditOleCallback {
public:
    explicit CMrvIRichEditOleCallbackImpl(CMrvRichEdit* editor) : m_editor(editor) {}
    ~CMrvIRichEditOleCallbackImpl();
    CMrvIRichEditOleCallbackImpl(const CMrvIRichEditOleCallbackImpl&) = delete;
    CMrvIRichEditOleCallbackImpl& operator=(const CMrvIRichEditOleCallbackImpl&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetNewStorage(LPSTORAGE* out) override;
    STDMETHODIMP GetInPlaceContext(LPOLEINPLACEFRAME* frame, LPOLEINPLACEUIWINDOW* document,
                                   LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP ShowContainerUI(BOOL show) override;
    STDMETHODIMP QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_OK; }
    STDMETHODIMP DeleteObject(LPOLEOBJECT) override { return S_OK; }
    STDMETHODIMP QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT* format, DWORD operation, BOOL really,
                                 HGLOBAL picture) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP GetClipboardData(CHARRANGE*, DWORD operation, LPDATAOBJECT* out) override;
    STDMETHODIMP GetDragDropEffect(BOOL drag, DWORD keys, LPDWORD effect) override;
    STDMETHODIMP GetContextMenu(WORD type, LPOLEOBJECT object, CHARRANGE* range, HMENU* menu) override;

    // A fresh compound file in memory: the provisional root, or an object's storage
    // before a record's storage is set.
    static HRESULT MakeMemoryStorage(IStorage** out);

    CMrvRichEdit* m_editor;
    LONG m_refs = 1;            // counted, never frees: the editor owns the callback
    IStorage* m_storage = nullptr;
    BOOL m_rootSet = FALSE;
    LONG m_counter = 0;
};
