// The multi-value controls of the address entry dialog: every telephone number, e-mail
// address, web address or custom field of one kind as "label, tab, value" rows of a
// drop-down list, all controls of a kind holding the same rows, and the rows each page shows.
#include <string.h>

#include <string>

#include "address_dialog_private.h"
#include "url_open.h"
#include "book.h"
#include "book_handlers.h"
#include "net.h"
#include "sections/calls/calls.h"
#include "sections/calls/phone.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_tabs.h"

namespace {

// Runs the controls from set-up to release. AddrMultiValueSetUp puts two window procedures in
// front of a control and its edit part, and AddrMultiValueFill loads the rows. When an edit loses
// focus or a key moves to another row, AddrMultiValueSync rewrites the row in every control of the
// kind; AddrMultiValueStore later writes the rows to the record. Window properties lead from a
// control to its dialog, so they must be there while the procedures are in place. The dial, mail
// and web buttons read the values as shown, saved or not.
const char kDialogProp[] = "TesAddrDialog";
const char kControlProp[] = "TesAddrControl";  // on an edit part: its control

// Messages of the multi-value control.
enum { MV_SETUP = 1025, MV_OFFSET = 1026, MV_LIST = 1027, MV_EDIT = 1028, MV_CHOSEN = 1029, MV_GET_TEXT = 1034 };
const LPARAM kMultiValueStyle = 0x200081;

// A control with its companions: label static, extension edit, button.
struct Companion {
    int control;
    int label;
    int extension;
    int button;
};
// Zero stands for a companion the control does not have. Button 1402, for example, leads to
// control 703, its label 311 and its extension edit 1115.
const Companion kCompanions[] = {
    {701, 310, 1114, 1401}, {703, 311, 1115, 1402}, {705, 312, 1116, 1403}, {707, 313, 1117, 1404},
    {709, 314, 0, 1405},    {711, 315, 0, 1406},    {713, 316, 0, 1407},    {801, 406, 1210, 1501},
    {803, 407, 1211, 1502}, {805, 408, 1212, 1503}, {807, 409, 1213, 1504}, {809, 410, 0, 1505},
    {811, 411, 0, 1506},    {813, 412, 0, 1507},    {906, 507, 0, 0},       {908, 508, 0, 0},
    {910, 509, 0, 0},       {912, 510, 0, 0},       {914, 511, 0, 0},       {916, 512, 0, 0},
    {604, 208, 0, 0},
};

const Companion* CompanionOf(int id) {
    for (const Companion& c : kCompanions)
        if (c.control == id || (c.extension && c.extension == id) || (c.button && c.button == id)) return &c;
    return nullptr;
}

HWND ListOf(HWND control) {
    // A control answers -1 when it has no such part; callers get null for that.
    LRESULT list = SendMessageA(control, MV_LIST, 0, 0);
    return list == -1 ? nullptr : (HWND)list;
}

HWND EditOf(HWND control) {
    LRESULT edit = SendMessageA(control, MV_EDIT, 0, 0);
    return edit == -1 ? nullptr : (HWND)edit;
}

HGLOBAL LabelsOf(AddrEntryDialog* dlg, int kind) {
    switch (kind) {
    case ADDR_ROWS_PHONE: return dlg->view->phoneLabels;
    case ADDR_ROWS_EMAIL: return dlg->view->emailLabels;
    case ADDR_ROWS_WEB: return dlg->view->urlLabels;
    default: return AddrActiveCustomLabels(dlg->view);
    }
}

int FieldOf(int kind) {
    switch (kind) {
    case ADDR_ROWS_PHONE: return ADDR_F_PHONE;
    case ADDR_ROWS_EMAIL: return ADDR_F_EMAIL;
    // Custom fields do not come here: they are separate fields, one for each row, and not one
    // field with many values.
    default: return ADDR_F_URL;
    }
}

std::string WindowText(HWND window, int room) {
    if (!window || room <= 0) return std::string();
    // The room does not count the terminator, so the buffer is one longer: a room of 1000 takes
    // 1001 bytes.
    std::string text((size_t)room + 1, '\0');
    int length = GetWindowTextA(window, &text[0], room + 1);
    text.resize(length > 0 ? (size_t)length : 0);
    return text;
}

// The controls of a kind in the order every sync visits them, with the window that holds them.
struct Holder {
    HWND parent;
    // Further controls follow in steps of two: first 701 with a count of 4 means 701, 703, 705 and
    // 707.
    int first;
    int count;
};

// Returns the number of groups written. E-mail needs the most, seven, so the caller's array must
// have at least that many places.
int Holders(AddrEntryDialog* dlg, int kind, Holder* out) {
    HWND page0 = AddrEntryPageWindow(dlg, 0), page1 = AddrEntryPageWindow(dlg, 1), page2 = AddrEntryPageWindow(dlg, 2);
    int n = 0;
    auto add = [&](HWND parent, int first, int count) {
        // A page whose window does not exist is left out.
        if (parent) out[n++] = Holder{parent, first, count};
    };
    switch (kind) {
    case ADDR_ROWS_PHONE:
    case ADDR_ROWS_EMAIL:
    case ADDR_ROWS_WEB: {
        int business = kind == ADDR_ROWS_PHONE ? 701 : kind == ADDR_ROWS_EMAIL ? 709 : 713;
        // Home ids lie 100 above business ids, as 809 does above 709.
        int home = business + 100;
        int count = kind == ADDR_ROWS_PHONE ? 4 : kind == ADDR_ROWS_EMAIL ? 2 : 1;
        add(page0, business, count);
        add(page1, home, count);
        if (kind == ADDR_ROWS_EMAIL) add(dlg->dialog, 604, 1);
        add(dlg->pages.windows[0], business, count);
        add(dlg->pages.windows[1], business, count);
        add(dlg->pages.windows[2], home, count);
        add(dlg->pages.windows[3], home, count);
        break;
    }
    case ADDR_ROWS_CUSTOM: add(page2, 906, 6); break;
    }
    return n;
}

// Replaces row r of a control, keeping the row it shows.
void ReplaceRow(HWND control, int row, const std::string& text) {
    HWND list = ListOf(control);
    if (!list) return;
    // Read before the deletion, because a list box loses its selection when the selected row is
    // deleted.
    LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
    SendMessageA(list, LB_DELETESTRING, (WPARAM)row, 0);
    SendMessageA(list, LB_INSERTSTRING, (WPARAM)row, (LPARAM)text.c_str());
    // Selecting the row again also goes through AddrMultiValueControlProc, which puts the new text
    // into the label and edit.
    if (current == row) SendMessageA(control, CB_SETCURSEL, (WPARAM)row, 0);
}

}  // namespace

// Returns an empty text when there is no list, the row is negative or the row does not exist, so
// callers can split the result without a check.
std::string AddrMultiValueRow(HWND control, int row) {
    HWND list = ListOf(control);
    if (!list || row < 0) return std::string();
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)row, 0);
    if (length == LB_ERR) return std::string();
    std::string text((size_t)length + 1, '\0');
    SendMessageA(list, LB_GETTEXT, (WPARAM)row, (LPARAM)&text[0]);
    // The length a list box reports may be larger than the text, so the string is cut at its
    // terminator.
    text.resize(strlen(text.c_str()));
    return text;
}

// Gives -1 both for a control without a list and for a list with nothing selected.
int AddrMultiValueCurrentRow(HWND control) {
    HWND list = ListOf(control);
    LRESULT row = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    return row == LB_ERR ? -1 : (int)row;
}

BOOL AddrMultiValueSetUp(AddrEntryDialog* dlg, HWND control, WORD setupWord, HWND labelStatic) {
    if (!control || SendMessageA(control, MV_SETUP, setupWord, kMultiValueStyle) == -1) {
        UtilRaiseError(1, "AddrMultiValueSetUp");
        return FALSE;
    }
    AddrMultiValueSetTabStops(control, labelStatic);
    // Set before the window procedure is replaced, so that the new one finds its dialog from its
    // first message on.
    SetPropA(control, kDialogProp, dlg);
    WNDPROC own = (WNDPROC)GetWindowLongPtrA(control, GWLP_WNDPROC);
    // A second set-up must not record our own procedure as the original, or it would call itself
    // without end.
    if (own != AddrMultiValueControlProc) {
        // One original procedure is kept for the whole dialog and used for all its controls.
        if (!dlg->controlProc) dlg->controlProc = own;
        SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)AddrMultiValueControlProc);
    }
    if (HWND edit = EditOf(control)) {
        SetPropA(edit, kDialogProp, dlg);
        // The edit procedure needs this way back to its control to sync it and to reach its list.
        SetPropA(edit, kControlProp, control);
        WNDPROC editOwn = (WNDPROC)GetWindowLongPtrA(edit, GWLP_WNDPROC);
        if (editOwn != AddrMultiValueEditProc) {
            if (!dlg->editProc) dlg->editProc = editOwn;
            SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)AddrMultiValueEditProc);
        }
    }
    return TRUE;
}

void AddrMultiValueRelease(AddrEntryDialog* dlg, HWND parent) {
    if (!parent) return;
    for (const Companion& c : kCompanions) {
        HWND control = GetDlgItem(parent, c.control);
        // Controls that were never set up lack the property and are passed over.
        if (!control || !GetPropA(control, kDialogProp)) continue;
        if (HWND edit = EditOf(control)) {
            // The original is put back only where our procedure is still the current one; one
            // installed on top of it later stays.
            if (dlg->editProc && (WNDPROC)GetWindowLongPtrA(edit, GWLP_WNDPROC) == AddrMultiValueEditProc)
                SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)dlg->editProc);
            RemovePropA(edit, kDialogProp);
            RemovePropA(edit, kControlProp);
        }
        if (dlg->controlProc && (WNDPROC)GetWindowLongPtrA(control, GWLP_WNDPROC) == AddrMultiValueControlProc)
            SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)dlg->controlProc);
        // Removed after the procedure is restored, since without it AddrMultiValueControlProc
        // would no longer find the original to call.
        RemovePropA(control, kDialogProp);
    }
}

void AddrMultiValueSetTabStops(HWND control, HWND labelStatic) {
    if (!control || !labelStatic) return;
    RECT c, l;
    GetWindowRect(control, &c);
    GetWindowRect(labelStatic, &l);
    // The pixel distance from the label to the control, times four, because a dialog unit is a
    // quarter of a character's width.
    double d = (double)(c.left - l.left) * 4.0;
    int base = LOWORD(GetDialogBaseUnits());
    // Rounded to the nearest unit: 60 pixels with a base of 8 give 240 / 8 = 30, and the offset
    // sent is -31.
    int w = base ? (int)(d / base + 0.5) : 0;
    SendMessageA(control, MV_OFFSET, (WPARAM)(INT_PTR)(-(w + 1)), 1);
    RECT units = {0, 0, 1000, 1000};
    MapDialogRect(GetParent(control), &units);
    // Mapping 1000 units and scaling back gives the character width of the dialog's own font,
    // which can differ from the system base: 1750 pixels give 7.
    int u = units.right * 4 / 1000;
    if (u <= 0) return;
    // With 60 pixels and a width of 7 the first stop is 34 + 2 = 36 units, which lines the values
    // in the list up with the edit.
    INT stops[2] = {(int)(d / u + 0.5) + 2, 500};
    if (HWND list = ListOf(control)) SendMessageA(list, LB_SETTABSTOPS, 2, (LPARAM)stops);
}

BOOL AddrMultiValueFill(HWND control, AddrEntryDialog* dlg, int kind, int mode) {
    HWND list = ListOf(control);
    if (!list) {
        UtilRaiseError(1, "AddrMultiValueFill");
        return FALSE;
    }
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    HGLOBAL labels = LabelsOf(dlg, kind);
    HWND source = nullptr;
    // Mode 2 copies from the first control of the kind on page 0, so edits not yet saved are
    // carried over; if that control is missing, the record is read instead.
    if (mode == 2) {
        int first = kind == ADDR_ROWS_PHONE ? 701 : kind == ADDR_ROWS_EMAIL ? 709 : 713;
        source = GetDlgItem(AddrEntryPageWindow(dlg, 0), first);
    }
    // Empty rows are added too: a row's position is its index in the record, and
    // AddrMultiValueStore relies on that.
    for (int r = 0; r < AddrRowCount(kind); ++r) {
        // The label comes from the view's current labels even when the value is copied from
        // another control.
        const char* label = AddrLabelNth(labels, r);
        std::string value, extension;
        if (mode == 2 && source) {
            AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(source, r).c_str());
            value = parts.value;
            extension = parts.extension;
        } else if (kind == ADDR_ROWS_CUSTOM) {
            const char* text = (const char*)BackFieldGet(dlg->record, ADDR_F_CUSTOM_FIRST + r, nullptr);
            value = text ? text : "";
        } else {
            const char* text = BackFieldGetText(dlg->record, FieldOf(kind), r);
            value = text ? text : "";
            if (kind == ADDR_ROWS_PHONE) {
                const char* extn = BackFieldGetText(dlg->record, ADDR_F_EXTN, r);
                extension = extn ? extn : "";
            }
        }
        std::string row = AddrRowText(label, value.c_str(), extension.c_str(), kind == ADDR_ROWS_PHONE);
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row.c_str());
        if (at == LB_ERR || at == LB_ERRSPACE) {
            UtilRaiseError(3, (int)row.size() + 1);
            return FALSE;
        }
    }
    return TRUE;
}

// The control must have been filled: a row that can't be read counts as empty and is stored as
// empty. Labels are not written. A refused value stops the loop, with the earlier rows already set
// in the record.
BOOL AddrMultiValueStore(HWND control, BackRecord record, int kind) {
    for (int r = 0; r < AddrRowCount(kind); ++r) {
        AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(control, r).c_str());
        BOOL ok = TRUE;
        switch (kind) {
        case ADDR_ROWS_PHONE:
            ok = BackFieldSetText(record, ADDR_F_PHONE, r, parts.value.c_str(), -1) &&
                 BackFieldSetText(record, ADDR_F_EXTN, r, parts.extension.c_str(), -1);
            break;
        case ADDR_ROWS_EMAIL: ok = BackFieldSetText(record, ADDR_F_EMAIL, r, parts.value.c_str(), -1); break;
        case ADDR_ROWS_WEB: ok = BackFieldSetText(record, ADDR_F_URL, r, parts.value.c_str(), -1); break;
        // Custom row 2 goes to the field ADDR_F_CUSTOM_FIRST + 2.
        default: ok = BackFieldSet(record, ADDR_F_CUSTOM_FIRST + r, parts.value.c_str(), -1); break;
        }
        // A value the store refuses fails the save rather than being lost unseen.
        if (!ok) {
            UtilRaiseError(1, "AddrMultiValueStore");
            return FALSE;
        }
    }
    return TRUE;
}

void AddrMultiValueShowRow(HWND control, int row) {
    AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(control, row).c_str());
    HWND parent = GetParent(control);
    const Companion* c = CompanionOf(GetDlgCtrlID(control));
    if (c) SetDlgItemTextA(parent, c->label, parts.label.c_str());
    // A row without an extension part leaves the extension edit as it is.
    if (c && c->extension && parts.hasExtension) SetDlgItemTextA(parent, c->extension, parts.extension.c_str());
    // Setting the text causes no sync, since the control procedure acts when the edit loses focus
    // and not when its text changes.
    if (HWND edit = EditOf(control)) SetWindowTextA(edit, parts.value.c_str());
}

// With change 2 the window passed is an extension edit, otherwise the control itself. Each path
// returns TRUE, also when there was nothing to sync.
BOOL AddrMultiValueSync(HWND changed, int change) {
    AddrEntryDialog* dlg = (AddrEntryDialog*)GetPropA(changed, kDialogProp);
    HWND control = changed;
    std::string extensionText;
    if (change == 2) {
        // An extension edit: its control is the second window before it.
        HWND before = GetWindow(changed, GW_HWNDPREV);
        // This depends on the order of the windows in the dialog: putting another one between
        // control and extension would find the wrong window.
        control = before ? GetWindow(before, GW_HWNDPREV) : nullptr;
        if (!control) return TRUE;
        dlg = (AddrEntryDialog*)GetPropA(control, kDialogProp);
        extensionText = WindowText(changed, 1000);
    }
    if (!dlg) dlg = AddrEntryDialogFind(control);
    if (!dlg || !control) return TRUE;
    int r = AddrMultiValueCurrentRow(control);
    // With no row selected there is no place to put the text.
    if (r < 0) return TRUE;
    int kind = AddrRowKindOfControl(GetDlgCtrlID(changed));
    if (kind < 0) return TRUE;
    // The old row supplies the label and whichever part the user did not change.
    AddrRowParts old = AddrSplitRow(AddrMultiValueRow(control, r).c_str());
    std::string text;
    if (change == 2) {
        // Keeps a row near 1000 characters: a label of 10 and a value of 12 leave 977 for the
        // extension, and anything longer is cut.
        int room = 1000 - (int)(old.label.size() + old.value.size() + 1);
        if ((int)extensionText.size() > room) extensionText.resize(room > 0 ? (size_t)room : 0);
        text = AddrRowText(old.label.c_str(), old.value.c_str(), extensionText.c_str(), true);
    } else {
        int room = 1000 - (int)old.label.size();
        std::string value((size_t)(room > 0 ? room : 1), '\0');
        LRESULT got = SendMessageA(control, MV_GET_TEXT, (WPARAM)room, (LPARAM)&value[0]);
        // A control that does not answer the text message is read through its edit part.
        if (got == -1) {
            HWND edit = EditOf(control);
            value = WindowText(edit, room);
        } else {
            value.resize(strlen(value.c_str()));
        }
        text = AddrRowText(old.label.c_str(), value.c_str(), old.extension.c_str(), old.hasExtension);
    }
    Holder holders[8];
    int n = Holders(dlg, kind, holders);
    // The changed control is among these, so its own list gets the new row too. Controls now
    // showing row r also refresh their edit.
    for (int h = 0; h < n; ++h)
        for (int k = 0; k < holders[h].count; ++k)
            if (HWND other = GetDlgItem(holders[h].parent, holders[h].first + 2 * k)) ReplaceRow(other, r, text);
    if (change == 2) {
        for (int h = 0; h < n; ++h)
            for (int k = 0; k < holders[h].count; ++k) {
                HWND other = GetDlgItem(holders[h].parent, holders[h].first + 2 * k);
                const Companion* c = other ? CompanionOf(GetDlgCtrlID(other)) : nullptr;
                // Extension edits beside controls that show another row are left alone.
                if (c && c->extension && AddrMultiValueCurrentRow(other) == r)
                    SetDlgItemTextA(holders[h].parent, c->extension, extensionText.c_str());
            }
    }
    return TRUE;
}

BOOL AddrMultiValueHasText(HWND control, int kind) {
    HWND list = control ? ListOf(control) : nullptr;
    // A list with fewer rows than the kind needs has not been filled and counts as having no text.
    if (!list || SendMessageA(list, LB_GETCOUNT, 0, 0) < AddrRowCount(kind)) return FALSE;
    for (int r = 0; r < AddrRowCount(kind); ++r) {
        AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(control, r).c_str());
        // For telephone rows an extension alone is enough.
        if (!parts.value.empty() || (kind == ADDR_ROWS_PHONE && !parts.extension.empty())) return TRUE;
    }
    return FALSE;
}

void AddrMultiValueRelabel(HWND control, AddrEntryDialog* dlg) {
    HGLOBAL labels = AddrActiveCustomLabels(dlg->view);
    // Each row is deleted and inserted again below, so the selection is remembered and set once
    // more at the end, which also shows the new label.
    int current = AddrMultiValueCurrentRow(control);
    for (int r = 0; r < AddrRowCount(ADDR_ROWS_CUSTOM); ++r) {
        AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(control, r).c_str());
        ReplaceRow(control, r, AddrRowText(AddrLabelNth(labels, r), parts.value.c_str(), nullptr, false));
    }
    if (current >= 0) SendMessageA(control, CB_SETCURSEL, (WPARAM)current, 0);
}

LRESULT CALLBACK AddrMultiValueControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AddrEntryDialog* dlg = (AddrEntryDialog*)GetPropA(window, kDialogProp);
    WNDPROC own = dlg ? dlg->controlProc : nullptr;
    try {
        if (message == WM_COMMAND && dlg) {
            HWND edit = EditOf(window);
            // Leaving the edit takes over what was typed. The message then goes on to the original
            // procedure.
            if (HIWORD(wParam) == EN_KILLFOCUS && ((HWND)lParam == edit || LOWORD(wParam) == 0))
                AddrMultiValueSync(window, 1);
            else if (HIWORD(wParam) == LBN_SELCHANGE && (HWND)lParam == ListOf(window)) {
                SendMessageA(window, MV_CHOSEN, 0, 0);
                int row = AddrMultiValueCurrentRow(window);
                // The newly selected row replaces the label, extension and edit text. The original
                // procedure does not see this message.
                if (row >= 0) AddrMultiValueShowRow(window, row);
                return 0;
            }
        } else if (message == CB_SETCURSEL && dlg) {
            // The list is moved directly and the row shown here, without the original procedure.
            // An index of -1 clears the selection and leaves the shown text.
            if (HWND list = ListOf(window)) SendMessageA(list, LB_SETCURSEL, wParam, 0);
            if ((int)wParam >= 0) AddrMultiValueShowRow(window, (int)wParam);
            return 0;
        }
    } catch (CTesException*) {
        // Errors are reported and cleared here because an exception must not pass out of a window
        // procedure into Windows.
        UtilReportError(GetParent(window), UtilGetError(), -1);
        UtilClearError();
    }
    // After the properties are removed there is no original to call, and the default procedure
    // takes over.
    return own ? CallWindowProcA(own, window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK AddrMultiValueEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AddrEntryDialog* dlg = (AddrEntryDialog*)GetPropA(window, kDialogProp);
    WNDPROC own = dlg ? dlg->editProc : nullptr;
    if (message == WM_KEYDOWN && dlg &&
        (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN)) {
        HWND control = (HWND)GetPropA(window, kControlProp);
        try {
            if (control) {
                // The typed text must be stored before the list moves, because the new selection
                // overwrites the edit.
                AddrMultiValueSync(control, 1);
                if (HWND list = ListOf(control)) SendMessageA(list, WM_KEYDOWN, wParam, lParam);
            }
        } catch (CTesException*) {
            UtilReportError(GetParent(control ? control : window), UtilGetError(), -1);
            UtilClearError();
        }
        // The edit does not get the key itself, so the caret stays where it is.
        return 0;
    }
    return own ? CallWindowProcA(own, window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// The lists must be filled before this runs, since selecting a row shows its text at once.
BOOL AddrVisibleFieldsLoad(HWND page, BackRecord record, int recordPage) {
    const char* text = BackFieldGetText(record, ADDR_F_VISIBLE_FIELDS, recordPage);
    if (!text) {
        UtilRaiseError(1, "Visible Fields");
        return FALSE;
    }
    bool business = AddrIsBusinessPage(recordPage) != FALSE;
    int rows[7];
    AddrParseVisibleFields(text, business, rows);
    // Seven controls run on from here in steps of two: on a business page k = 4 is 709, the first
    // e-mail control.
    int first = business ? 701 : 801;
    for (int k = 0; k < 7; ++k)
        if (HWND control = GetDlgItem(page, first + 2 * k)) SendMessageA(control, CB_SETCURSEL, (WPARAM)rows[k], 0);
    return TRUE;
}

BOOL AddrVisibleFieldsStore(HWND page, BackRecord record, int recordPage) {
    bool business = AddrIsBusinessPage(recordPage) != FALSE;
    int first = business ? 701 : 801;
    int rows[7];
    // A missing control or one without a selection gives -1, which goes to the formatter as it is.
    for (int k = 0; k < 7; ++k) rows[k] = AddrMultiValueCurrentRow(GetDlgItem(page, first + 2 * k));
    std::string text = AddrFormatVisibleFields(rows, business);
    return BackFieldSetText(record, ADDR_F_VISIBLE_FIELDS, recordPage, text.c_str(), -1);
}

BOOL AddrVisibleCustomLoad(HWND page, BackRecord record) {
    const void* value = BackFieldGet(record, ADDR_F_VISIBLE_CUSTOM, nullptr);
    if (!value) {
        UtilRaiseError(1, "Visible Custom");
        return FALSE;
    }
    int rows[6];
    // The value is binary, not text, so its size is passed along with it.
    AddrParseVisibleCustom(value, BackFieldGetSize(record, ADDR_F_VISIBLE_CUSTOM), rows);
    for (int k = 0; k < 6; ++k)
        if (HWND control = GetDlgItem(page, 906 + 2 * k)) SendMessageA(control, CB_SETCURSEL, (WPARAM)rows[k], 0);
    return TRUE;
}

BOOL AddrVisibleCustomStore(HWND page, BackRecord record) {
    short rows[6];
    for (int k = 0; k < 6; ++k) {
        int row = AddrMultiValueCurrentRow(GetDlgItem(page, 906 + 2 * k));
        // A control with no selection stores its own position: for k = 3, control 912, that is row
        // 3.
        rows[k] = (short)(row >= 0 ? row : k);
    }
    return BackFieldSet(record, ADDR_F_VISIBLE_CUSTOM, rows, (int)sizeof rows);
}

namespace {

// The shown value of the control beside a button.
std::string ShownValue(HWND pageControl, int buttonId) {
    const Companion* c = CompanionOf(buttonId);
    HWND control = c ? GetDlgItem(pageControl, c->control) : nullptr;
    if (!control) return std::string();
    LRESULT length = SendMessageA(control, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    // A negative answer is treated as an empty text, so the buffer size below stays valid.
    if (length < 0) length = 0;
    std::string text((size_t)length + 2, '\0');
    if (SendMessageA(control, MV_GET_TEXT, (WPARAM)(length + 2), (LPARAM)&text[0]) == -1) {
        HWND edit = EditOf(control);
        return WindowText(edit, 1000);
    }
    text.resize(strlen(text.c_str()));
    return text;
}

}  // namespace

// 5514 while the entry dialog's Dial opens the dial dialog: the name and company as the entry
// dialog shows them now, saved or not (caller word 0: the dialled control).
int AddrDialCaptionHandler(PumpMsg* msg, uintptr_t* data) {
    auto* request = (EntryNumbersRequest*)msg->lParam;
    HWND control = (HWND)data[0];
    AddrEntryDialog* dlg = AddrEntryDialogFind(control);
    // With no request or no entry dialog for the control, the event is left to other handlers.
    if (!request || !dlg) return PUMP_CONTINUE;
    try {
        std::string last = WindowText(GetDlgItem(dlg->dialog, 1001), 1000);
        std::string first = WindowText(GetDlgItem(dlg->dialog, 1002), 1000);
        char format[256] = "";
        if (LoadStringA(UtilGetResourceModule(), 1825, format, sizeof format) <= 0) UtilRaiseError(41, 1825);
        char name[600];
        UtilFormat(name, sizeof name, format, last.c_str(), first.c_str());
        if (request->nameBox) {
            BackNameBoxEnable(request->nameBox, 1);
            SetWindowTextA(request->nameBox, name);
            BackNameBoxEnable(request->nameBox, 0);
        }
        // The company is read from the page that holds the dialled control, while the names come
        // from the dialog itself.
        std::string company = WindowText(GetDlgItem(GetParent(control), 1102), 1000);
        if (request->company) SendMessageA(request->company, UTIL_FIELD_SET_TEXT, 0, (LPARAM)company.c_str());
        request->phones.countryFieldId = ADDR_F_COUNTRY;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL AddrEntryDialPhone(HWND pageControl, int buttonId) {
    const Companion* c = CompanionOf(buttonId);
    HWND control = c ? GetDlgItem(pageControl, c->control) : nullptr;
    // Without a control there is nothing to dial, which does not count as a failure.
    if (!control) return TRUE;
    const int row = AddrMultiValueCurrentRow(control);
    AddrEntryDialog* dlg = AddrEntryDialogFind(control);
    if (dlg && dlg->record) BookSelectEntry(dlg->book, dlg->record);
    // Takes over a number still being typed, so that the rows read below include it.
    AddrMultiValueSync(control, 1);
    // The numbers as the dialog holds them, saved or not; labels are not passed.
    std::string numbers[20], extensions[20];
    const char* texts[40];
    for (int r = 0; r < 20; ++r) {
        AddrRowParts parts = AddrSplitRow(AddrMultiValueRow(control, r).c_str());
        numbers[r] = parts.value;
        extensions[r] = parts.extension;
        // The pointers lead into the two string arrays, which must stay unchanged until the dial
        // dialog has returned.
        texts[r] = numbers[r].c_str();
        // Numbers fill the first 20 places and extensions the next 20: row 3 is at 3 and 23.
        texts[20 + r] = extensions[r].c_str();
    }
    HWND book = dlg ? dlg->book : GetAncestor(pageControl, GA_ROOTOWNER);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)control};
    // Placed in front so that it answers before other handlers of this event, and only while the
    // dialog is open.
    PumpHandler* caption = PumpAddEventEvent(book, 5514, PUMP_FRONT, words, AddrDialCaptionHandler, nullptr);
    if (!caption) return FALSE;
    DialRequest request = {};
    // With no row selected the dialog starts at the first number.
    request.words[3] = (uintptr_t)(row < 0 ? 0 : row);
    request.words[4] = (uintptr_t)texts;
    int result = 0;
    try {
        result = PhoneDialDialog(book, 2, &request);
    } catch (CTesException*) {
        // The handler holds this control's window, so it is removed on an error too before the
        // error goes on to the caller.
        PumpRemoveEventEvent(book, 5514, caption);
        throw;
    }
    PumpRemoveEventEvent(book, 5514, caption);
    return result != 0;
}

BOOL AddrEntrySendMail(HWND pageControl, int buttonId) {
    std::string address = ShownValue(pageControl, buttonId);
    // An empty value means there is nobody to write to and returns TRUE, so the button then does
    // nothing.
    if (address.empty()) return TRUE;
    AddrEntryDialog* dlg = AddrEntryDialogFind(pageControl);
    return MailComposeTo(dlg ? dlg->book : pageControl, address.c_str());
}

BOOL AddrEntryOpenUrl(HWND pageControl, int buttonId) {
    std::string url = ShownValue(pageControl, buttonId);
    if (url.empty()) return TRUE;
    AddrEntryDialog* dlg = AddrEntryDialogFind(pageControl);
    // The book window is passed when the entry dialog is found, otherwise the page itself.
    return AppOpenUrl(dlg ? dlg->book : pageControl, url.c_str());
}
