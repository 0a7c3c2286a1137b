// Dialog data exchange: each function moves one control's value between the control
// and a member, in the direction of the run; a value that does not parse fails the run.
#include "tesclass.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

CTesDataExchange::CTesDataExchange(CTesDialog* dialog, BOOL save)
    : m_pDlg(dialog), m_bSaveAndValidate(save), m_failed(FALSE) {}

HWND CTesDataExchange::Control(int id) const { return ::GetDlgItem(m_pDlg->m_hWnd, id); }

// Only the first failure moves the focus, so the user lands on the first bad field. The run is not
// stopped: later fields are still exchanged, and values already stored stay stored.
void CTesDataExchange::Fail(int id) {
    if (m_failed) return;
    m_failed = TRUE;
    HWND control = Control(id);
    if (control) {
        SetFocus(control);
        // Selects the whole text, so typing replaces it.
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
    MessageBeep(MB_ICONEXCLAMATION);
}

void TesExchangeText(CTesDataExchange* dx, int id, CTesString& value, int maxChars) {
    HWND control = dx->Control(id);
    // A control missing from the dialog leaves the member untouched and does not fail the run; the
    // other exchange functions do the same.
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        value.FromWindow(control);
    } else {
        // Limits what the user can type, not text set by the program; 0 or less leaves the
        // control's own limit.
        if (maxChars > 0) SendMessageA(control, EM_LIMITTEXT, maxChars, 0);
        SetWindowTextA(control, value);
    }
}

void TesExchangeText(CTesDataExchange* dx, int id, char* buf, int size) {
    HWND control = dx->Control(id);
    if (!control || !buf || size <= 0) return;
    if (dx->m_bSaveAndValidate) {
        GetWindowTextA(control, buf, size);
    } else {
        // Leaves room for the terminator: a buffer of 32 lets 31 characters be typed.
        SendMessageA(control, EM_LIMITTEXT, size - 1, 0);
        SetWindowTextA(control, buf);
    }
}

// The bounds are inclusive and checked only when saving; on failure the member keeps its old
// value.
void TesExchangeIntRange(CTesDataExchange* dx, int id, int& value, int min, int max) {
    HWND control = dx->Control(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        // The longest value, -2147483648, takes 11 characters and the terminator.
        char text[16];
        wsprintfA(text, "%d", value);
        SetWindowTextA(control, text);
        return;
    }
    char text[64];
    GetWindowTextA(control, text, sizeof text);
    char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    long v = strtol(p, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // With end equal to p no digits were read, so an empty field fails; a character left at end
    // fails too. With a range of 1 to 50, \" 42 \" is stored as 42, while \"12x\" and \"60\" fail.
    if (end == p || (end && *end) || v < min || v > max) {
        dx->Fail(id);
        return;
    }
    value = (int)v;
}

void TesExchangeInt(CTesDataExchange* dx, int id, int& value) {
    TesExchangeIntRange(dx, id, value, INT_MIN, INT_MAX);
}

// The raw check state is moved, so a three-state box can also give 2 for indeterminate.
void TesExchangeCheck(CTesDataExchange* dx, int id, int& value) {
    HWND control = dx->Control(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) value = (int)SendMessageA(control, BM_GETCHECK, 0, 0);
    else SendMessageA(control, BM_SETCHECK, value, 0);
}

void TesExchangeRadio(CTesDataExchange* dx, int firstId, int& index) {
    HWND first = dx->Control(firstId);
    if (!first) return;
    // Stays -1 when no button of the group is checked.
    if (dx->m_bSaveAndValidate) index = -1;
    // The group runs from the first button up to the next control that starts a group.
    int i = 0;
    // Follows sibling order and counts each control it passes, so other controls must not stand
    // between the buttons. If the second of three is checked, index becomes 1.
    for (HWND b = first; b; b = GetWindow(b, GW_HWNDNEXT), ++i) {
        // The first button normally carries WS_GROUP itself, so it is exempt from the test.
        if (b != first && (GetWindowLongA(b, GWL_STYLE) & WS_GROUP)) break;
        if (dx->m_bSaveAndValidate) {
            if (SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED && index < 0) index = i;
        } else {
            // An index outside the group, such as -1, clears every button.
            SendMessageA(b, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// No selection reads as -1, and setting -1 clears the selection.
void TesExchangeComboIndex(CTesDataExchange* dx, int id, int& index) {
    HWND control = dx->Control(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) index = (int)SendMessageA(control, CB_GETCURSEL, 0, 0);
    else SendMessageA(control, CB_SETCURSEL, index, 0);
}

void TesExchangeComboText(CTesDataExchange* dx, int id, CTesString& value) {
    HWND control = dx->Control(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        value.FromWindow(control);
        return;
    }
    // A listed text is selected; any other goes into the edit part.
    LRESULT at = SendMessageA(control, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)value.c_str());
    // The search covers the whole list and ignores case, so the selected entry may differ from
    // value in case.
    if (at != CB_ERR) SendMessageA(control, CB_SETCURSEL, at, 0);
    else SetWindowTextA(control, value);
}

void TesExchangeListIndex(CTesDataExchange* dx, int id, int& index) {
    HWND control = dx->Control(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) index = (int)SendMessageA(control, LB_GETCURSEL, 0, 0);
    else SendMessageA(control, LB_SETCURSEL, index, 0);
}

void TesExchangeControl(CTesDataExchange* dx, int id, CTesWnd& control) {
    // Attaches in either direction, but only once: later runs leave the wrapper on its window.
    if (control.m_hWnd) return;
    HWND window = dx->Control(id);
    if (window) control.Attach(window);
}

// Update rows run each time the dialog goes idle, so the state is compared first to avoid needless
// repainting; SetCheck and SetText do likewise.
void CTesCmdUI::Enable(BOOL on) {
    if (m_control && (IsWindowEnabled(m_control) != 0) != (on != 0)) EnableWindow(m_control, on);
}

void CTesCmdUI::SetCheck(int check) {
    if (m_control && SendMessageA(m_control, BM_GETCHECK, 0, 0) != check) SendMessageA(m_control, BM_SETCHECK, check, 0);
}

void CTesCmdUI::SetText(const char* text) {
    if (!m_control) return;
    char now[512];
    GetWindowTextA(m_control, now, sizeof now);
    // Null text counts as empty.
    if (strcmp(now, text ? text : "")) SetWindowTextA(m_control, text ? text : "");
}
