// PHONEOPTIONS, a Calls section's options: the order, what each call shows, the note lines,
// the page breaks, the marks and what happens to completed calls. OK writes the section's
// options record and shows the pages again; a write that fails keeps the dialog open.
#include "calls.h"

#include <stdlib.h>

#include <string>

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "calls_options_res.h"
#include "calls_private.h"
#include "pump.h"
#include "render/stock.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// One open dialog's context. CallOnOptions allocates it, passes it to the dialog as the init
// parameter and frees it once the modal call returns, so nothing may keep a pointer to it past
// that.
struct CallOptionsDialog {
    CallOptionsDialog* prev;
    CallOptionsDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;
};

// Find searches this list to get from a window handle back to its context. A node is linked before
// its dialog runs, but cannot match until Init stores the handle.
CallOptionsDialog* g_dialogs = nullptr;

// The item boxes in the order of the Show word's bits 16 to 23.
static const int kItemBoxes[8] = {IDC_PHONEOPT_NAMES,  IDC_PHONEOPT_COMPANY,    IDC_PHONEOPT_NUMBER,
                                  IDC_PHONEOPT_DATE,   IDC_PHONEOPT_STATUS,     IDC_PHONEOPT_CATEGORIES,
                                  IDC_PHONEOPT_CAT_LOWER, IDC_PHONEOPT_COST};
// The preference boxes in the order CallPreferencesWord reads them.
static const int kPreferenceBoxes[5] = {IDC_PHONEOPT_EDGE_TABS, IDC_PHONEOPT_PRIVATE_ICON, IDC_PHONEOPT_ALARM_ICON,
                                        IDC_PHONEOPT_REPEAT_ICON, IDC_PHONEOPT_TURN_TO};
// Entry i belongs to kPreferenceBoxes[i] and must equal the bit CallPreferencesWord sets for box
// i. If the two differ, a box loads from one bit and is saved to another.
static const int32_t kPreferenceBits[5] = {0x10, 0x20, 0x40, 0x80, 0x100};

struct Sample {
    int id;
    int brush;
};
static const Sample kSamples[] = {{IDC_PHONEOPT_PRIVATE_ICON, 127},
                                  {IDC_PHONEOPT_ALARM_ICON, 138},
                                  {IDC_PHONEOPT_REPEAT_ICON, 139},
                                  {IDC_PHONEOPT_CAT_LOWER, 175}};

CallOptionsDialog* Find(HWND dialog) {
    for (CallOptionsDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

// Fails on a missing or an empty string and then leaves *out as it was. Text beyond 511 characters
// is cut off.
bool Load(UINT id, std::string* out) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) return false;
    *out = text;
    return true;
}

// Splits the comma-separated names into combo entries. Apply adds the selected position to
// CALL_CMD_ORDER_FIRST and does not read the item data, so the names must stand in command order
// and the combo must keep them unsorted.
bool FillOrders(HWND dialog, int sortField) {
    std::string names;
    if (!Load(IDS_PHONEOPT_ORDER_NAMES, &names)) return false;
    HWND combo = GetDlgItem(dialog, IDC_PHONEOPT_ORDER);
    size_t at = 0;
    // The test is <= so that the text after the last comma is added too. With "A,B" the size is 3:
    // at goes 0, 2, 4, which gives two entries and then stops.
    for (int index = 0; at <= names.size(); ++index) {
        size_t comma = names.find(',', at);
        if (comma == std::string::npos) comma = names.size();
        const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)names.substr(at, comma - at).c_str());
        if (item < 0) return false;
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)item, index);
        // A field that belongs to no command gives 0 here and selects nothing. Apply then reads -1
        // from the combo and leaves the sort field alone.
        if (CallCommandOfOrder(sortField) == CALL_CMD_ORDER_FIRST + (UINT)index)
            SendMessageA(combo, CB_SETCURSEL, (WPARAM)item, 0);
        at = comma + 1;
    }
    return true;
}

// The group mode is one of the low four bits of the layout word, and the lowest one set wins.
// Layout 4 selects index 2, which CallPreferencesWord turns back into 4. With none set the combo
// stays empty and is saved as mode 1.
bool FillGroups(HWND dialog, int32_t layout) {
    HWND combo = GetDlgItem(dialog, IDC_PHONEOPT_GROUPS);
    for (UINT i = 0; i < 4; ++i) {
        std::string text;
        if (!Load(IDS_PHONEOPT_GROUP_FIRST + i, &text)) return false;
        if (SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.c_str()) < 0) return false;
    }
    for (int bit = 0; bit < 4; ++bit) {
        if (layout & (1 << bit)) {
            SendMessageA(combo, CB_SETCURSEL, (WPARAM)bit, 0);
            break;
        }
    }
    return true;
}

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Loads the controls from the section's view state, which Apply later reads back in the same box
// and bit order. A false return makes Inner end the dialog with -1.
bool Init(HWND dialog, CallOptionsDialog* d) {
    d->dialog = dialog;
    const CallViewState* state = CallGetState(d->section);
    if (!state) return false;
    SendDlgItemMessageA(dialog, IDC_PHONEOPT_LINE_COUNT, EM_LIMITTEXT, 4, 0);
    if (!FillOrders(dialog, state->sortField) || !FillGroups(dialog, state->layout)) return false;
    for (const Sample& s : kSamples) {
        HGDIOBJ brush = BookGetStockObject(d->book, s.brush, 0);
        if (brush) UtilSetColorControl(GetDlgItem(dialog, s.id), (HBRUSH)brush);
    }
    for (int i = 0; i < 8; ++i) Check(dialog, kItemBoxes[i], (state->shown >> (16 + i)) & 1);
    const int16_t lines = (int16_t)(state->shown & CALL_SHOW_LINES);
    const bool all = lines == CALL_SHOW_ALL_LINES;
    // A limited line count is stored negated in the low word: five lines are 0xFFFB, read as -5
    // and shown as 5. When all lines are shown there is no count, so the field starts at 1.
    const UtilNumFieldRange range = {1, CALL_MAX_NOTE_LINES, all ? 1 : -lines, 1};
    SendDlgItemMessageA(dialog, IDC_PHONEOPT_LINE_COUNT, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
    // Set after the number field, because an EN_CHANGE from that field makes Inner select the
    // limited-lines button, which would override a stored choice of all lines.
    CheckRadioButton(dialog, IDC_PHONEOPT_ALL_LINES, IDC_PHONEOPT_SOME_LINES,
                     all ? IDC_PHONEOPT_ALL_LINES : IDC_PHONEOPT_SOME_LINES);
    for (int i = 0; i < 5; ++i) Check(dialog, kPreferenceBoxes[i], (state->layout & kPreferenceBits[i]) != 0);
    // The box says "show" while the stored bit says "hide", so the test is inverted here and again
    // in CallPreferencesWord.
    Check(dialog, IDC_PHONEOPT_SHOW_DONE, !(state->layout & (int32_t)CALL_PREF_HIDE_COMPLETED));
    Check(dialog, IDC_PHONEOPT_STRIKE_DONE, (state->layout & (int32_t)CALL_PREF_STRIKE_OUT) != 0);
    std::string format;
    if (!Load(IDS_PHONEOPT_TITLE, &format)) return false;
    const char* name = d->section->sectionRecord
                           ? (const char*)BackFieldGet(d->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    char title[512] = "";
    UtilFormat(title, sizeof title, format.c_str(), name ? name : "");
    SetWindowTextA(dialog, title);
    SetFocus(GetDlgItem(dialog, IDC_PHONEOPT_ORDER));
    return true;
}

// Puts the controls' values into the view state first, because CallWriteOptions takes what it
// stores from there. The old words are kept so that a failed write can be undone.
bool Apply(CallOptionsDialog* d) {
    HWND dialog = d->dialog;
    CallViewState* state = CallGetState(d->section);
    if (!state) return false;
    const int32_t old[3] = {state->sortField, state->shown, state->layout};
    const LRESULT order = SendDlgItemMessageA(dialog, IDC_PHONEOPT_ORDER, CB_GETCURSEL, 0, 0);
    if (order >= 0 && order <= 6) state->sortField = CallOrderOfCommand(CALL_CMD_ORDER_FIRST + (UINT)order);
    BOOL items[8];
    for (int i = 0; i < 8; ++i) items[i] = Checked(dialog, kItemBoxes[i]);
    // An empty or unreadable field gives 0, which CallShowWord raises to 1. The count is ignored
    // when all lines are chosen.
    const int count = (int)GetDlgItemInt(dialog, IDC_PHONEOPT_LINE_COUNT, nullptr, FALSE);
    state->shown = CallShowWord(items, Checked(dialog, IDC_PHONEOPT_ALL_LINES), count);
    BOOL boxes[5];
    for (int i = 0; i < 5; ++i) boxes[i] = Checked(dialog, kPreferenceBoxes[i]);
    const int group = (int)SendDlgItemMessageA(dialog, IDC_PHONEOPT_GROUPS, CB_GETCURSEL, 0, 0);
    state->layout = CallPreferencesWord(group, boxes, Checked(dialog, IDC_PHONEOPT_SHOW_DONE),
                                        Checked(dialog, IDC_PHONEOPT_STRIKE_DONE));
    // The failed write may already have moved the indexes to the new order, so the upkeep runs
    // again once the old words are back.
    if (!CallWriteOptions(d->section)) {
        state->sortField = old[0];
        state->shown = old[1];
        state->layout = old[2];
        CallApplyIndexUpkeep(d->section, state);
        return false;
    }
    // The print layouts count with the view words: they follow the new order by its command.
    if ((state->printWords[0] || state->printWords[1]) &&
        BookSendSectionCommand(d->book, CallCommandOfOrder(state->sortField), d->section) == 0)
        return false;
    return CallRedisplay(d->book, d->section) != FALSE;
}

// Clears the error after showing it, so that the next OK does not report it again. With no error
// pending the dialog just stays open without a message.
void ReportAndClear(HWND dialog) {
    if (CTesException* e = UtilGetError()) UtilReportError(dialog, e, -1);
    UtilClearError();
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number comes from a call at run time, so it cannot be a case label in the
    // switch below.
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_PHONEOPT);
        return HELP_ID_PHONEOPT;
    }
    // The context arrives in lParam only with WM_INITDIALOG. Messages sent before that find no
    // context, so d can be null below.
    CallOptionsDialog* d = message == WM_INITDIALOG ? (CallOptionsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        // Exceptions are caught here and around Apply so that they do not unwind through the
        // Windows code that called the dialog procedure.
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK: {
            bool applied;
            try {
                applied = Apply(d);
            } catch (CTesException*) {
                applied = false;
            }
            if (applied) {
                EndDialog(dialog, 1);
            } else {
                ReportAndClear(dialog);
            }
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_PHONEOPT_LINE_COUNT:
            // Editing the count implies a limited number of lines, so the matching radio button
            // follows.
            if (HIWORD(wParam) == EN_CHANGE)
                CheckRadioButton(dialog, IDC_PHONEOPT_ALL_LINES, IDC_PHONEOPT_SOME_LINES, IDC_PHONEOPT_SOME_LINES);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// Runs the dialog only for the section named in lParam; for another section it returns
// PUMP_CONTINUE. OK (1) and Cancel (0) both count as handled, and only -1 is a failure.
int CallOnOptions(PumpMsg* msg, uintptr_t* data) {
    auto* section = data ? (SectionInstance*)data[0] : nullptr;
    if (!CallGetState(section) || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    auto* d = (CallOptionsDialog*)calloc(1, sizeof(CallOptionsDialog));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(CallOptionsDialog));
        return PUMP_FAIL;
    }
    d->book = msg->window;
    d->section = section;
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    const INT_PTR result = UtilDialogBox(nullptr, "PHONEOPTIONS", msg->window, Outer, (LPARAM)d);
    PumpListUnlink(&g_dialogs, d);
    free(d);
    if (result == -1) return PUMP_FAIL;
    msg->result = 2;
    return PUMP_HANDLED;
}
