// The pop-up of an alarm going off: on top of every window it shows the alarm's message and
// its entry, and offers Go To, Snooze, Dismiss and, for a row of missed alarms, Dismiss All.
#include "alarms.h"
#include "alarms_res.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "entry_handlers.h"
#include "render/stock.h"
#include "tesclass.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

// Puts one due alarm before the user in a modal dialog and lets the chosen button settle it.
// AlarmRunPopup lends the dialog the alarm and the entry; Open fills the controls from them, and
// the button handlers then pass the same records to the alarm functions. The wording of the unit
// list and m_one have to change together, because OnAmountChanged compares against that flag. A
// dialog that cannot be filled ends with -1, which the scan sees as a return of 0.
const int kAlarmProgram = 9;
const int kEntryDate = 7;
const int kMessageFont = 59;
const DWORD kLinkAlarmEntry = 32;

class CAlarmPopupDialog : public CTesDialog {
public:
    explicit CAlarmPopupDialog(HWND book) : CTesDialog("REMINDER_MESSAGE", book), m_book(book) {
        m_helpTopic = IDH_ALARM_POPUP;
    }

    BackRecord m_alarm = 0;
    BackRecord m_entry = 0;
    int m_several = 0;
    int m_dismissAll = 0;

    BOOL OnInitDialog() override {
        if (!Open()) {
            // The alarm stays waiting; it is offered again as missed.
            UtilClearError();
            // AlarmRunPopup turns -1 into 0. With the error already cleared, the scan goes on
            // instead of ending at this alarm.
            EndDialog(-1);
        }
        // FALSE keeps the focus Open gave to the amount field; TRUE would let Windows move it to
        // the first control.
        return FALSE;
    }
    void OnOK() override {}  // Enter presses the default button, Dismiss
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        switch (LOWORD(wParam)) {
        case IDC_POPUP_AMOUNT:
            if (HIWORD(wParam) == EN_CHANGE) OnAmountChanged();
            return TRUE;
        case IDC_POPUP_GO_TO: GoTo(); return TRUE;
        case IDC_POPUP_SNOOZE: Snooze(); return TRUE;
        // Only this alarm is dismissed here. The flag travels back to the scan, which then marks
        // the remaining alarms off without tune or pop-up.
        case IDC_POPUP_DISMISS_ALL: m_dismissAll = 1; Dismiss(); return TRUE;
        case IDC_POPUP_DISMISS: Dismiss(); return TRUE;
        }
        return FALSE;
    }

private:
    bool Open() {
        HWND dialog = m_hWnd;
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(dialog);
        char text[1024] = "";
        if (!AlarmPopupText(m_book, m_alarm, m_entry, text, sizeof text)) return false;
        HWND message = GetDlgItem(IDC_POPUP_MESSAGE);
        SendMessageA(message, WM_SETFONT, (WPARAM)BookGetStockObject(m_book, kMessageFont, 0), FALSE);
        ::SetWindowTextA(message, text);
        UtilNumFieldRange range = {0, 9999, 5, 1};
        SendMessageA(GetDlgItem(IDC_POPUP_AMOUNT), UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
        ::ShowWindow(GetDlgItem(IDC_POPUP_DISMISS_ALL), m_several ? SW_SHOW : SW_HIDE);
        // The list is filled with plural names next, as fits the starting amount of 5, so the flag
        // has to say the same.
        m_one = false;
        if (!AlarmFillLeadUnits(GetDlgItem(IDC_POPUP_UNIT), 0)) return false;
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(m_entry, kEntryDate, nullptr);
        if (!date) {
            if (!UtilGetErrorCode()) UtilRaiseError(1, "the entry has no date");
            return false;
        }
        char title[512] = "";
        if (!AlarmEntryDescription(m_book, m_entry, date, title, sizeof title)) return false;
        SetDlgItemTextA(dialog, IDC_POPUP_TITLE, title);
        const char* program = (const char*)BackFieldGet(m_alarm, kAlarmProgram, nullptr);
        // A null without a pending error just means there is no program; with one, the field could
        // not be read.
        if (!program && UtilGetErrorCode()) return false;
        bool hasProgram = program && *program;
        CheckDlgButton(dialog, IDC_POPUP_RUN_PROGRAM, hasProgram ? BST_CHECKED : BST_UNCHECKED);
        // The hidden box has been unchecked above, so Dismiss starts nothing for such an alarm.
        if (!hasProgram) ::ShowWindow(GetDlgItem(IDC_POPUP_RUN_PROGRAM), SW_HIDE);
        SetFocus(GetDlgItem(IDC_POPUP_AMOUNT));
        return true;
    }

    // An amount of one names the units in the singular; the chosen unit stays.
    void OnAmountChanged() {
        BOOL read = FALSE;
        bool one = GetDlgItemInt(m_hWnd, IDC_POPUP_AMOUNT, &read, FALSE) == 1 && read;
        // The list is refilled only when the wording changes: going from 5 to 7 does nothing,
        // going from 1 to 2 does.
        if (one == m_one) return;
        m_one = one;
        AlarmFillLeadUnits(GetDlgItem(IDC_POPUP_UNIT), one);
    }

    void GoTo() {
        AppData* app = AppGetData(m_book);
        if (app && app->MinimizedByKey && IsIconic(m_book)) {
            ::ShowWindow(m_book, SW_RESTORE);
            // Once the book is restored its session has to pass the check before a record is
            // touched; if it fails, the pop-up closes.
            if (!BackSessionCheck(app->StoreSession)) {
                EndDialog(IDC_POPUP_GO_TO);
                return;
            }
        }
        if (app) app->MinimizedByKey = FALSE;
        BackLink link = BackLinkOpenFirst(m_alarm, kLinkAlarmEntry);
        if (link <= 0) return;
        BackRecord entry = BackLinkOpenDestRec(link);
        if (entry > 0) {
            if (EntrySectionView* view = EntryFindSectionView(m_book, entry)) {
                BookShowEntryRecord show = {(uintptr_t)view, (uintptr_t)entry, 0};
                // The pop-up stays open, the focus back on it once the entry is selected.
                if (PumpRaiseEventEvent(m_book, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr) &&
                    BookSelectEntry(m_book, entry))
                    SetFocus(m_hWnd);
            }
            // This handle was opened here, separately from m_entry, so it is closed whether or not
            // the entry could be shown.
            BackRecClose(entry, 0);
        }
        BackLinkClose(link);
    }

    void Snooze() {
        BOOL read = FALSE;
        int amount = (int)GetDlgItemInt(m_hWnd, IDC_POPUP_AMOUNT, &read, FALSE);
        int unit = (int)SendMessageA(GetDlgItem(IDC_POPUP_UNIT), CB_GETCURSEL, 0, 0);
        if (unit == CB_ERR) unit = -1;
        if (!AlarmIsYearly(m_entry)) {
            AlarmSnooze(m_alarm, amount, unit);
            EndDialog(IDC_POPUP_SNOOZE);
            return;
        }
        // A yearly alarm that cannot be snoozed keeps the pop-up open.
        BackRecord alarm = m_alarm;
        if (!AlarmSnoozeYearly(&alarm, m_entry, amount, unit)) return;
        // A different handle means a copy was made. It is remembered for AlarmRunPopup to close,
        // while the original stays the caller's.
        if (alarm != m_alarm) m_copy = alarm;
        m_alarm = alarm;
        EndDialog(IDC_POPUP_SNOOZE);
    }

    void Dismiss() {
        // Declining the program or a failed start still counts as success and leads on to the
        // dismissal. FALSE comes from a program text that cannot be read or has an unclosed quote.
        if (IsDlgButtonChecked(m_hWnd, IDC_POPUP_RUN_PROGRAM) == BST_CHECKED && !AlarmRunProgram(m_alarm, m_book)) {
            EndDialog(IDOK);
            return;
        }
        AlarmDismiss(m_alarm, m_entry);
        EndDialog(IDOK);
    }

    HWND m_book;
    bool m_one = false;

public:
    BackRecord m_copy = 0;  // a yearly alarm's snoozed copy, made here
};

}  // namespace

int AlarmRunPopup(HWND window, BackRecord alarm, BackRecord entry, int several, int* dismissAll) {
    CAlarmPopupDialog dialog(window);
    // Taken before DoModal, since Open brings the pop-up to the foreground.
    HWND foreground = GetForegroundWindow();
    dialog.m_alarm = alarm;
    dialog.m_entry = entry;
    dialog.m_several = several;
    dialog.m_dismissAll = 0;
    INT_PTR result = dialog.DoModal();
    if (dialog.m_copy > 0) BackRecClose(dialog.m_copy, 0);
    if (result == -1) return 0;
    if (dismissAll) *dismissAll = dialog.m_dismissAll;
    // The window may have been destroyed while the pop-up waited, hence the IsWindow test.
    if (foreground && IsWindow(foreground)) SetForegroundWindow(foreground);
    return 1;
}
