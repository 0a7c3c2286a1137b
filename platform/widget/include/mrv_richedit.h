// The widget library's rich-edit control class: a "RICHEDIT20A" child window that is also
// an OLE container (the control's callback, the objects' storages, the list of stored
// objects), with word wrap and bounds, as the in-place editor and the rich-text code drive it.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <richedit.h>
#include <richole.h>

class CMrvIRichEditOleCallbackImpl;

// The stored list of a record's objects and the prefix of their sub-storages.
#define MRV_OBJECT_LIST_STREAM L"OBJECT_LIST_300"
// Where the frame window's in-place frame object is found (the widget library keeps it there).
#ifndef MRV_INPLACE_FRAME_PROPERTY
#define MRV_INPLACE_FRAME_PROPERTY "MrvInPlaceFrame"
#endif
// Bytes of one stored object's record: the control's REOBJECT as a 32-bit program lays it out.
enum { MRV_STORED_REOBJECT_SIZE = 56 };

class CMrvRichEdit {
public:
    // Word-wrap states: not set yet, on, off.
    enum { WRAP_UNKNOWN = 2, WRAP_ON = 1, WRAP_OFF = 0 };
    // How an object is made from a data object.
    enum { CREATE_LINK = 1, CREATE_EMBEDDED = 2, CREATE_STATIC = 3 };

    CMrvRichEdit() = default;
    virtual ~CMrvRichEdit();
    CMrvRichEdit(const CMrvRichEdit&) = delete;
    CMrvRichEdit& operator=(const CMrvRichEdit&) = delete;

    // Makes the control's window as a child of parent; FALSE when the system refuses it.
    // The rich-edit library must be loaded.
    BOOL CreateRichEditWindow(HWND parent, UINT id, HINSTANCE instance, DWORD style, const char* text);
    // Destroys the window this object made (a window it was only given is left alone).
    void DestroyRichEditWindow();
    // Attaches the container: installs the callback and takes the control's OLE interface;
    // negative when the control refuses it. A given window replaces the editor's own.
    HRESULT SetOleCallback(HWND frame, HMENU frameMenu, void* pasteList, HWND window);
    // The frame window's in-place frame (no reference added) when objects may be
    // activated in place and the frame window hosts one; else none.
    IOleInPlaceFrame* InPlaceFrame() const;
    // Ends the control's use of its callback before it goes (final: the control is going).
    void EndUse(BOOL final);
    // Wraps at the window's edge or not; the control is told only when this changes.
    void SetWordWrap(BOOL on);
    // Moves the window onto the rectangle (parent coordinates) and resets its formatting
    // rectangle to the new client area.
    void SetBounds(const RECT* rect);
    BOOL GetParaFormat(PARAFORMAT* out) const;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // No undo while an embedded object is in the text: the control cannot undo objects.
    BOOL CanUndo() const {
        if (m_objectActive || !m_hWnd || ObjectCount() > 0) return FALSE;
        return SendMessageA(m_hWnd, EM_CANUNDO, 0, 0) != 0;
    }
    int WordWrapState() const { return m_wordWrap; }
    BOOL HasOleCallback() const { return m_callback != nullptr; }
    BOOL OwnsWindow() const { return m_ownsWindow; }
    void* PasteList() const { return m_pasteList; }

    // ---- The container ----
    // The control's OLE interface (no reference added), or none.
    IRichEditOle* RichEditOle() const { return m_richOle; }
    int ObjectCount() const;
    // Makes the storage the root of the objects' storages; the editor owns it from then on.
    HRESULT SetRootStorage(IStorage* storage);
    // The root storage once a record's storage is set, else none.
    IStorage* RootStorage() const;
    // The counter that names new objects ("Obj#n").
    LONG ObjectCounter() const;
    // Reads the stored list and puts its objects back into the text.
    HRESULT LoadStoredObjects();
    // Writes the list of the text's objects and saves each into its storage.
    HRESULT SaveStoredObjects();
    // Storages of deleted objects are kept: the list names the live ones.
    HRESULT DeleteUnusedStorages() { return S_OK; }
    // Deactivates objects active in place and closes the ones not selected.
    void ShutdownActiveObjects();
    // Deactivates the objects active in place, leaving them open.
    void DeactivateInPlaceObjects();
    // A new object from a data object (CREATE_*), put in at the selection in the aspect;
    // show asks it to show itself.
    HRESULT InsertFromData(IDataObject* data, int mode, DWORD aspect, BOOL show);
    // A new object of a class or from a file (link: linked to the file), at the selection.
    HRESULT InsertNew(const CLSID* clsid, const WCHAR* file, BOOL link, BOOL asIcon, HGLOBAL iconPicture);
    // Reads the object the selection holds alone into out (references held); FALSE when
    // the selection is not exactly one object.
    BOOL GetSelectedObject(REOBJECT* out) const;

    // A new client site for an object of the text (a reference held): the control's, with
    // activation in place through this editor's frame.
    HRESULT GetObjectSite(IOleClientSite** out);
    CMrvIRichEditOleCallbackImpl* Callback() const { return m_callback; }
    // Builds the pop-up the callback hands the control for a selected object; none gives none.
    typedef HMENU (*ContextMenuProc)(CMrvRichEdit* editor, IOleObject* object);
    static ContextMenuProc s_contextMenu;

    HWND m_hWnd = nullptr;
    BOOL m_objectActive = FALSE;     // an embedded object of this editor is active in place
    BOOL m_inPlaceActivation = TRUE; // embedded objects may be activated in place
    DWORD m_style = 0;
    WNDPROC m_previousProc = nullptr; // the control's own procedure when it was made
    int m_wordWrap = WRAP_UNKNOWN;
    int m_refCount = 1;               // users of a shared editor
    BOOL m_notifyOn = TRUE;           // selection and link notifications are acted on
    BOOL m_linkClicked = FALSE;       // a link notification arrived
    BOOL m_linkDrop = FALSE;          // the last drop chose a link

private:
    HRESULT MakeObjectStorage(IStorage** out, WCHAR* name);
    HRESULT PutObject(IOleObject* object, IStorage* storage, DWORD aspect, BOOL show);

    BOOL m_ownsWindow = FALSE;
    CMrvIRichEditOleCallbackImpl* m_callback = nullptr;
    IRichEditOle* m_richOle = nullptr;
    HWND m_frame = nullptr;
    HMENU m_frameMenu = nullptr;
    void* m_pasteList = nullptr;
};
