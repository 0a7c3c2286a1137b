// The PARAGRAPH and TABS dialogs of the focused editor: indents, alignment and tab stops
// shown and typed as measurements, applied to the selected paragraphs on OK.
#include "rtf_private.h"

#include <stdlib.h>

#include <vector>

#include "mrv_richedit.h"
#include "richtext_res.h"
#include "tsutil.h"

namespace {

// Both limits are in twips, 1440 to the inch, so an indent may reach 22 inches either way (22 *
// 1440 = 31680). The highest tab stop lies one twip below that, which lets the refusal message in
// TabsSet name 0 and 31680 as the bounds a position must lie between.
const long kIndentLimit = 31680;
const long kTabHighest = 31679;
const int kMaxTabs = MAX_TAB_STOPS;
const UINT kProductName = 1;

// Carries one dialog's state from RunDialog to the dialog procedure and back. It comes zero-filled
// from LocalAlloc and no constructor runs, so members must stay plain data.
struct RtfDialogInstance {
    CMrvRichEdit* editor;
    PARAFORMAT format;
};

// Uses the same measure settings as Parse, so that text written into a box or list can be read
// back to twips. The unit label stays empty if its resource string can't be loaded.
std::string Measure(long twips) {
    char cm[16] = "";
    LoadStringA(UtilGetResourceModule(), IDS_RTF_CM, cm, sizeof cm);
    return RtfFormatMeasure(twips, RtfCurrentMeasureSettings(UtilGetResourceModule()), cm);
}

// Text beyond 127 characters is cut off; a missing or empty item gives an empty string.
std::string ItemText(HWND dialog, int id) {
    char text[128] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A typed measurement as twips; empty or unreadable text counts as none.
bool Parse(const std::string& text, long long* twips) {
    return RtfParseMeasure(text.c_str(), RtfCurrentMeasureSettings(UtilGetResourceModule()), twips);
}

// Compares in 64 bits before narrowing, so a huge typed number ends at the limit instead of
// wrapping: 40000 gives 31680 and -40000 gives -31680.
long ClampIndent(long long twips) {
    return (long)(twips > kIndentLimit ? kIndentLimit : twips < -kIndentLimit ? -kIndentLimit : twips);
}

int HelpAnswer(LPARAM lParam, int topic) {
    if (auto* request = (UtilHelpRequest*)lParam) {
        request->module = (uintptr_t)UtilGetResourceModule();
        request->helpFile = 21;
    }
    return topic;
}

// ---- PARAGRAPH ----

void ParagraphInit(HWND dialog, RtfDialogInstance* instance) {
    const PARAFORMAT& p = instance->format;
    // The order is a contract: index 0, 1, 2 must stay left, right, centre, because ParagraphOk
    // turns the index into the PFA_ value by adding one.
    for (UINT id : { IDS_RTF_ALIGN_LEFT, IDS_RTF_ALIGN_RIGHT, IDS_RTF_ALIGN_CENTRE }) {
        char text[64] = "";
        LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
        SendDlgItemMessageA(dialog, IDC_PARA_ALIGN, CB_ADDSTRING, 0, (LPARAM)text);
    }
    // A mask bit is set only where the selected paragraphs agree. A box whose value is mixed stays
    // empty instead of showing one paragraph's value as if it held for the rest.
    if (p.dwMask & PFM_RIGHTINDENT) SetDlgItemTextA(dialog, IDC_PARA_RIGHT, Measure(p.dxRightIndent).c_str());
    if ((p.dwMask & PFM_STARTINDENT) && (p.dwMask & PFM_OFFSET)) {
        SetDlgItemTextA(dialog, IDC_PARA_LEFT, Measure(p.dxStartIndent + p.dxOffset).c_str());
        SetDlgItemTextA(dialog, IDC_PARA_FIRST, Measure(-p.dxOffset).c_str());
    }
    if (p.dwMask & PFM_ALIGNMENT) {
        const int index = p.wAlignment == PFA_RIGHT ? 1 : p.wAlignment == PFA_CENTER ? 2 : 0;
        SendDlgItemMessageA(dialog, IDC_PARA_ALIGN, CB_SETCURSEL, index, 0);
    }
}

void ParagraphOk(HWND dialog, RtfDialogInstance* instance) {
    PARAFORMAT& p = instance->format;
    // The mask read from the selection is replaced, so only what is set below reaches the
    // paragraphs. An empty right indent leaves its bit out, and each paragraph keeps its own.
    p.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    long long value = 0;
    const std::string right = ItemText(dialog, IDC_PARA_RIGHT);
    if (!right.empty()) {
        p.dwMask |= PFM_RIGHTINDENT;
        p.dxRightIndent = Parse(right, &value) ? ClampIndent(value) : 0;
    }
    long long left = 0, first = 0;
    if (!Parse(ItemText(dialog, IDC_PARA_LEFT), &left)) left = 0;
    if (!Parse(ItemText(dialog, IDC_PARA_FIRST), &first)) first = 0;
    p.dxStartIndent = ClampIndent(ClampIndent(left) + ClampIndent(first));
    p.dxOffset = -ClampIndent(first);
    const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_PARA_ALIGN, CB_GETCURSEL, 0, 0);
    // With nothing chosen the index is CB_ERR, which is negative, and the alignment stays as it
    // is.
    if (chosen >= 0 && chosen <= 2) {
        p.dwMask |= PFM_ALIGNMENT;
        p.wAlignment = (WORD)(chosen + 1);
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK ParagraphInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* instance = (RtfDialogInstance*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // Takes lParam, since the instance variable was read before the pointer was stored and is
        // still null here.
        ParagraphInit(dialog, (RtfDialogInstance*)lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) ParagraphOk(dialog, instance);
        else if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 2);
        return TRUE;
    default:
        // The help message's number comes from a call at run time, so it can't be a case label.
        if (message == UtilGetHelpMessage()) return HelpAnswer(lParam, HELP_ID_RTF_PARAGRAPH);
        return UtilDefDialogProc(dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK ParagraphOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, ParagraphInner); }

// ---- TABS ----

void TabsButtons(HWND dialog) {
    const LRESULT count = SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_GETCOUNT, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDC_TABS_CLEAR_ALL), count > 0);
}

void TabsInit(HWND dialog, RtfDialogInstance* instance) {
    EnableWindow(GetDlgItem(dialog, IDC_TABS_SET), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_TABS_CLEAR), FALSE);
    // The low 24 bits of a stop are its position; the bits above hold its alignment and leader and
    // are masked off before it is shown.
    for (int i = 0; i < instance->format.cTabCount && i < kMaxTabs; ++i)
        SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_ADDSTRING, 0,
                            (LPARAM)Measure(instance->format.rgxTabs[i] & 0xFFFFFF).c_str());
    TabsButtons(dialog);
}

void TabsMessage(HWND dialog, UINT id, const std::string& a, const std::string& b) {
    UtilMessageBox(dialog, nullptr, nullptr, id, MB_OK | MB_ICONINFORMATION, a.c_str(), b.c_str());
}

// The list's text is the only place the dialog keeps its stops, so they are read back by parsing.
// CB_GETLBTEXT takes no buffer size: entries must stay shorter than 128 bytes.
long long ListValue(HWND dialog, int index) {
    char text[128] = "";
    SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_GETLBTEXT, index, (LPARAM)text);
    long long twips = 0;
    return Parse(text, &twips) ? twips : 0;
}

// Set and OK: the typed position joins the list in order. False when it was refused.
bool TabsSet(HWND dialog) {
    long long twips = 0;
    const std::string typed = ItemText(dialog, IDC_TABS_POSITION);
    if (!Parse(typed, &twips) || twips < 1 || twips > kTabHighest) {
        TabsMessage(dialog, IDS_RTF_TAB_RANGE, Measure(0), Measure(kTabHighest + 1));
        return false;
    }
    const int count = (int)SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_GETCOUNT, 0, 0);
    // This check keeps the count within rgxTabs, which TabsOk fills without a check of its own.
    if (count >= kMaxTabs) {
        TabsMessage(dialog, IDS_RTF_TAB_FULL, "", "");
        return false;
    }
    // The typed text is rewritten in the list's own form, so that different spellings of one
    // measurement can be found as the same entry.
    const std::string shown = Measure((long)twips);
    if (SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_FINDSTRING, (WPARAM)-1, (LPARAM)shown.c_str()) == CB_ERR) {
        // Finds the first stop beyond the new one. With 720, 1440 and 2160 listed, 1500 gets index
        // 2 and goes before 2160; 2880 passes them all and is appended through index -1.
        int at = 0;
        while (at < count && ListValue(dialog, at) <= twips) ++at;
        SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_INSERTSTRING, at < count ? at : -1, (LPARAM)shown.c_str());
        SetDlgItemTextA(dialog, IDC_TABS_POSITION, "");
        EnableWindow(GetDlgItem(dialog, IDC_TABS_SET), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_TABS_CLEAR_ALL), TRUE);
    }
    return true;
}

void TabsOk(HWND dialog, RtfDialogInstance* instance) {
    // A position still in the box joins the list first; if it is refused, the dialog stays open
    // and the format is untouched.
    if (!TabsSet(dialog)) return;
    const int count = (int)SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_GETCOUNT, 0, 0);
    instance->format.cTabCount = (SHORT)count;
    for (int i = 0; i < count; ++i) instance->format.rgxTabs[i] = (LONG)ListValue(dialog, i);
    EndDialog(dialog, 1);
}

void TabsClear(HWND dialog) {
    const std::string typed = ItemText(dialog, IDC_TABS_POSITION);
    const LRESULT at = SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)typed.c_str());
    if (at != CB_ERR) SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_DELETESTRING, at, 0);
    // Deleting the chosen entry can empty the box, so the text is put back and Set enabled: the
    // stop just cleared can be set again.
    SetDlgItemTextA(dialog, IDC_TABS_POSITION, typed.c_str());
    SetFocus(GetDlgItem(dialog, IDC_TABS_POSITION));
    TabsButtons(dialog);
    EnableWindow(GetDlgItem(dialog, IDC_TABS_CLEAR), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_TABS_SET), TRUE);
}

// Set, Clear and Clear All change only the list. The format is written by TabsOk alone, so Cancel
// has nothing to undo.
void TabsCommand(HWND dialog, RtfDialogInstance* instance, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK: TabsOk(dialog, instance); break;
    case IDCANCEL: EndDialog(dialog, 2); break;
    case IDC_TABS_SET:
        TabsSet(dialog);
        SetFocus(GetDlgItem(dialog, IDC_TABS_POSITION));
        break;
    case IDC_TABS_CLEAR: TabsClear(dialog); break;
    case IDC_TABS_CLEAR_ALL:
        SendDlgItemMessageA(dialog, IDC_TABS_POSITION, CB_RESETCONTENT, 0, 0);
        SetFocus(GetDlgItem(dialog, IDC_TABS_POSITION));
        EnableWindow(GetDlgItem(dialog, IDC_TABS_CLEAR_ALL), FALSE);
        break;
    case IDC_TABS_POSITION:
        if (HIWORD(wParam) == CBN_EDITCHANGE) {
            const bool typed = !ItemText(dialog, IDC_TABS_POSITION).empty();
            EnableWindow(GetDlgItem(dialog, IDC_TABS_SET), typed);
        } else if (HIWORD(wParam) == CBN_SELCHANGE) {
            EnableWindow(GetDlgItem(dialog, IDC_TABS_CLEAR), TRUE);
        }
        break;
    }
}

INT_PTR CALLBACK TabsInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* instance = (RtfDialogInstance*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        TabsInit(dialog, (RtfDialogInstance*)lParam);
        return TRUE;
    case WM_COMMAND: TabsCommand(dialog, instance, wParam); return TRUE;
    default:
        if (message == UtilGetHelpMessage()) return HelpAnswer(lParam, HELP_ID_RTF_TABS);
        return UtilDefDialogProc(dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK TabsOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, TabsInner); }

// Runs either dialog on a copy of the selection's format and sends it back only on result 1, the
// OK answer. The instance is freed as soon as UtilDialogBox returns, so the dialog must be
// finished by then. Cancel (2) returns PUMP_HANDLED, a dialog that failed to open (-1) PUMP_FAIL,
// and the rest PUMP_CONTINUE.
int RunDialog(PumpMsg* msg, uintptr_t* data, const char* name, DLGPROC proc, DWORD appliedMask) {
    auto* editor = (CMrvRichEdit*)data[1];
    HWND control = editor->GetSafeHwnd();
    auto* instance = (RtfDialogInstance*)LocalAlloc(LPTR, sizeof(RtfDialogInstance));
    if (!instance) {
        UtilRaiseError(3, (int)sizeof(RtfDialogInstance));
        return PUMP_FAIL;
    }
    instance->editor = editor;
    editor->GetParaFormat(&instance->format);
    const INT_PTR result = UtilDialogBox(UtilGetResourceModule(), name, control, proc, (LPARAM)instance);
    if (result == 1) {
        // The format was read with all its attributes; TABS narrows it to the tab stops so that
        // nothing else is overwritten. PARAGRAPH passes 0 and keeps the mask ParagraphOk built.
        if (appliedMask) instance->format.dwMask = appliedMask;
        SendMessageA(control, EM_SETPARAFORMAT, 0, (LPARAM)&instance->format);
    }
    LocalFree(instance);
    SetFocus(control);
    (void)msg;
    return result == -1 ? PUMP_FAIL : result == 2 ? PUMP_HANDLED : PUMP_CONTINUE;
}

} // namespace

int RtfParagraphCommand(PumpMsg* msg, uintptr_t* data) { return RunDialog(msg, data, "PARAGRAPH", ParagraphOuter, 0); }
int RtfTabsCommand(PumpMsg* msg, uintptr_t* data) { return RunDialog(msg, data, "TABS", TabsOuter, PFM_TABSTOPS); }
