// The widget library's rich-edit control class, as far as the program reads it so far:
// the control's window, whether one of its embedded objects is active in place, and
// whether it can undo. The rich-text code derives its editor class from it.
#pragma once

#include <windows.h>

class CMrvRichEdit {
public:
    virtual ~CMrvRichEdit() {}

    HWND GetSafeHwnd() const { return m_hWnd; }
    // No undo while an embedded object is active in place: the object owns the edit then.
    BOOL CanUndo() const {
        if (m_objectActive || !m_hWnd) return FALSE;
        return SendMessageA(m_hWnd, EM_CANUNDO, 0, 0) != 0;
    }

    HWND m_hWnd = nullptr;
    BOOL m_objectActive = FALSE;   // an embedded object of this editor is active in place
    BOOL m_inPlaceActivation = TRUE; // embedded objects may be activated in place
};
