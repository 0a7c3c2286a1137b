// The widget library's rich-edit control class: a "RICHEDIT20A" child window with an OLE
// callback, word wrap and bounds, as the in-place editor and the rich-text code drive it.
// The rich-text code derives its editor class from it.
#pragma once

#include <windows.h>
#include <richedit.h>

class CMrvRichEditCallback;

class CMrvRichEdit {
public:
    // Word-wrap states: not set yet, on, off.
    enum { WRAP_UNKNOWN = 2, WRAP_ON = 1, WRAP_OFF = 0 };

    CMrvRichEdit() = default;
    virtual ~CMrvRichEdit();
    CMrvRichEdit(const CMrvRichEdit&) = delete;
    CMrvRichEdit& operator=(const CMrvRichEdit&) = delete;

    // Makes the control's window as a child of parent; FALSE when the system refuses it.
    // The rich-edit library must be loaded.
    BOOL CreateRichEditWindow(HWND parent, UINT id, HINSTANCE instance, DWORD style, const char* text);
    // Destroys the window this object made (a window it was only given is left alone).
    void DestroyRichEditWindow();
    // Installs the OLE callback; negative when the control refuses it. The frame, its menu
    // and the paste list are kept for the object containers that come with embedded objects.
    HRESULT SetOleCallback(HWND frame, HMENU frameMenu, void* pasteList, HWND window);
    // Ends the control's use of its callback before it goes (final: the control is going).
    void EndUse(BOOL final);
    // Wraps at the window's edge or not; the control is told only when this changes.
    void SetWordWrap(BOOL on);
    // Moves the window onto the rectangle (parent coordinates) and resets its formatting
    // rectangle to the new client area.
    void SetBounds(const RECT* rect);
    BOOL GetParaFormat(PARAFORMAT* out) const;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // No undo while an embedded object is active in place: the object owns the edit then.
    BOOL CanUndo() const {
        if (m_objectActive || !m_hWnd) return FALSE;
        return SendMessageA(m_hWnd, EM_CANUNDO, 0, 0) != 0;
    }
    int WordWrapState() const { return m_wordWrap; }
    BOOL HasOleCallback() const { return m_callback != nullptr; }

    HWND m_hWnd = nullptr;
    BOOL m_objectActive = FALSE;     // an embedded object of this editor is active in place
    BOOL m_inPlaceActivation = TRUE; // embedded objects may be activated in place
    DWORD m_style = 0;
    WNDPROC m_previousProc = nullptr; // the control's own procedure when it was made
    int m_wordWrap = WRAP_UNKNOWN;

private:
    BOOL m_ownsWindow = FALSE;
    CMrvRichEditCallback* m_callback = nullptr;
    HWND m_frame = nullptr;
    HMENU m_frameMenu = nullptr;
    void* m_pasteList = nullptr;
};
