// CALSHOWOPT, opened from the show-through dialog: whether the entries a calendar shows
// through stand before or after its own appointments, and whether only their first line shows.
#include "cal_options.h"

#include <stdlib.h>

#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "cal_options_res.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_options.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// Runs the modal CALSHOWOPT dialog and stores its answers in the calendar's show-through option
// words. CalShowThruOptionsOpen makes one record per open dialog, links it into g_dialogs and
// passes it as the dialog's lParam. WM_INITDIALOG takes the record from there and Init notes the
// window in it, so that later messages find it by window handle. OK goes through Save, which
// writes the words into the calendar's state and saves them. The record has to outlive the window,
// so it is unlinked and freed after UtilDialogBox returns.
struct CalShowDialog {
    CalShowDialog* prev;
    CalShowDialog* next;
    HWND dialog;
    SectionInstance* calendar;
    CalendarState* state;
};

CalShowDialog* g_dialogs = nullptr;
const int kBefore = 0;       // index of ShowThru Before in the option set's show-through words
const int kFirstLine = 1;    // ShowThru First Line

CalShowDialog* Find(HWND dialog) {
    for (CalShowDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

bool Init(HWND dialog, CalShowDialog* d) {
    // Noted first, because Find matches on this handle. Messages that come before WM_INITDIALOG
    // find no record and go to the default procedure.
    d->dialog = dialog;
    const int16_t* words = d->state->options.showThru;
    CheckRadioButton(dialog, IDC_CALSHOW_BEFORE, IDC_CALSHOW_AFTER,
                     words[kBefore] == 1 ? IDC_CALSHOW_BEFORE : IDC_CALSHOW_AFTER);
    CheckDlgButton(dialog, IDC_CALSHOW_FIRST_LINE, words[kFirstLine] ? BST_CHECKED : BST_UNCHECKED);
    char format[256] = "", title[512] = "";
    if (LoadStringA(UtilGetResourceModule(), IDS_CALSHOW_TITLE, format, sizeof format) <= 0) return false;
    const char* name = d->calendar->sectionRecord
                           ? (const char*)BackFieldGet(d->calendar->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    UtilFormat(title, sizeof title, format, name ? name : "");
    return SetWindowTextA(dialog, title) != FALSE;
}

bool Save(CalShowDialog* d) {
    int16_t* words = d->state->options.showThru;
    const int checked = UtilGetCheckedRadio(d->dialog, IDC_CALSHOW_BEFORE, IDC_CALSHOW_AFTER);
    // The subtraction turns the checked button into the word: After gives 0, and Before gives 1
    // provided its id is the one just below After's. With no button checked the fallback is After,
    // so 0.
    words[kBefore] = (int16_t)(IDC_CALSHOW_AFTER - (checked ? checked : IDC_CALSHOW_AFTER));
    words[kFirstLine] = IsDlgButtonChecked(d->dialog, IDC_CALSHOW_FIRST_LINE) == BST_CHECKED ? 1 : 0;
    return SectSaveCalendarOptions(d->calendar, &d->state->options) != FALSE;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        // A dialog procedure's return value mainly says that the message was handled; the answer
        // for the sender goes into DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_CALSHOWOPT);
        return HELP_ID_CALSHOWOPT;
    }
    CalShowDialog* d = message == WM_INITDIALOG ? (CalShowDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // A missing record or title ends the dialog with -1 before it is shown.
        if (!d || !Init(dialog, d)) EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND:
        if (!d) break;
        if (LOWORD(wParam) == IDOK) {
            // When saving fails the dialog stays open.
            if (Save(d)) EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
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

int CalShowThruOptionsOpen(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (SectionInstance*)data[0];
    auto* request = (ShowThruOptionsRequest*)msg->lParam;
    CalendarState* state = CalGetState(calendar);
    // A request meant for another calendar is passed on with its result untouched.
    if (!state || !request || request->section != calendar) return PUMP_CONTINUE;
    auto* d = (CalShowDialog*)calloc(1, sizeof(CalShowDialog));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(CalShowDialog));
        return PUMP_FAIL;
    }
    d->calendar = calendar;
    d->state = state;
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    UtilDialogBox(nullptr, "CALSHOWOPT", request->dialog ? request->dialog : msg->window, Outer, (LPARAM)d);
    PumpListUnlink(&g_dialogs, d);
    free(d);
    msg->result = 1;
    return PUMP_HANDLED;
}
