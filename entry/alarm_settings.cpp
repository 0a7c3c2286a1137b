// The settings of an entry's alarm, behind the Alarm button of the entry dialogs: on or off,
// a lead before or after the entry or a fixed date and time, the tune, the message, whether
// the pop-up shows, and a program to start. OK writes the choice into the alarm; the entry
// dialog stores entry and alarm together.
#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include <string>

#include "alarms.h"
#include "alarms_res.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "entry.h"
#include "entry_handlers.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tesclass.h"
#include "tsutil.h"
#include "util_late.h"
#include "util_controls.h"

namespace {

// Lets the user edit one alarm and writes the result back only after OK. AlarmEditEntryAlarm finds
// or creates the alarm, ReadAlarm copies its fields into the dialog's members, DoDataExchange
// moves those to and from the controls, and WriteAlarm puts them into the alarm under its lock.
// One exception is a tune whose file is missing: OnTuneChosen replaces it in the alarm
// immediately. The reference date is copied before the dialog runs and serves as the base when a
// lead is written. Ownership of an alarm opened or created here passes to the caller only on
// success.
enum AlarmField {
    ALARM_REFERENCE = 3,
    ALARM_OFF = 4,
    ALARM_LEAD = 5,
    ALARM_BEFORE = 6,
    ALARM_TUNE = 7,
    ALARM_MESSAGE = 8,
    ALARM_PROGRAM = 9,
    ALARM_POPUP = 10,
    ALARM_UNIT = 12,
};
// The numbers are the positions of the radio buttons starting at IDC_ALARM_BEFORE, through which
// m_timing is exchanged, so the order must follow the dialog's.
enum Timing { TIMING_BEFORE, TIMING_AFTER, TIMING_FIXED };
const int kEntryReminder = 4;
// 1540 is 6 * 256 + 4 and 1283 is 5 * 256 + 3. The high bytes are the ids under which OnCommand
// later hears from the inner fields.
const WORD kDateSetup = 1540, kTimeSetup = 1283;  // (inner id << 8) | kind: date 6, time 5
const int kDateInner = 6, kTimeInner = 5;
const int kTimeFont = 61;
const int kDropRoom = 18;
const int kTextChars = 256;


// Gives an empty string, with error 41 raised, when the text cannot be loaded; callers test for
// empty.
std::string LoadText(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, id);
    return text;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

class CAlarmSettingsDialog : public CTesDialog {
public:
    CAlarmSettingsDialog(HWND parent, HWND book) : CTesDialog("REMINDER", parent), m_book(book) {
        m_helpTopic = IDH_ALARM_SETTINGS;
    }
    ~CAlarmSettingsDialog() override {
        // The bitmap was loaded without LR_SHARED, so it has to be deleted here.
        if (m_playBitmap) DeleteObject(m_playBitmap);
    }

    // Both handles are lent by AlarmEditEntryAlarm; the dialog does not close them.
    BackRecord m_entry = 0;
    BackRecord m_alarm = 0;
    int m_timeStep = 0;
    TesDateTime m_entryDate = {};
    int m_one = 0;
    HWND m_dateField = nullptr;
    HWND m_timeField = nullptr;
    // Position within the radio group that starts at IDC_ALARM_ON, so 0 means on and 1 means off.
    int m_onOff = 0;
    int m_timing = TIMING_BEFORE;
    int m_amount = 5;
    int m_unit = 0;
    CTesString m_tune, m_message, m_program;
    int m_show = 1;
    TesDateTime m_dateValue = {};
    TesDateTime m_timeValue = {};
    bool m_dateUnread = false;  // the field's text was left not reading as a date or time
    bool m_timeUnread = false;

    // A failed setup, by return value or by exception, ends the dialog with -1 and no pending
    // error; AlarmEditEntryAlarm passes that -1 on.
    BOOL OnInitDialog() override {
        try {
            if (!Open()) {
                UtilClearError();
                EndDialog(-1);
            }
        } catch (CTesException*) {
            UtilClearError();
            EndDialog(-1);
        }
        return FALSE;
    }

    void DoDataExchange(CTesDataExchange* dx) override {
        TesExchangeRadio(dx, IDC_ALARM_ON, m_onOff);
        TesExchangeRadio(dx, IDC_ALARM_BEFORE, m_timing);
        TesExchangeIntRange(dx, IDC_ALARM_AMOUNT, m_amount, 0, 9999);
        TesExchangeComboIndex(dx, IDC_ALARM_UNIT, m_unit);
        TesExchangeComboText(dx, IDC_ALARM_TUNE, m_tune);
        TesExchangeText(dx, IDC_ALARM_MESSAGE, m_message, kTextChars);
        TesExchangeText(dx, IDC_ALARM_PROGRAM, m_program, kTextChars);
        TesExchangeCheck(dx, IDC_ALARM_SHOW_POPUP, m_show);
        if (dx->m_bSaveAndValidate) {
            // Both fields are read whatever the timing, but WriteAlarm uses these values only for
            // a fixed time.
            SendMessageA(m_dateField, UTIL_DATE_GET, 0, (LPARAM)&m_dateValue);
            SendMessageA(m_timeField, UTIL_TIME_GET, 0, (LPARAM)&m_timeValue);
            // A fixed time whose text does not read would keep the old time behind it: the
            // dialog stays for the user to mend it (who was told when the field was left).
            if (m_timing == TIMING_FIXED && m_onOff == 0) {
                // The date is complained about first; a time that does not read is reported once
                // the date is mended.
                if (m_dateUnread) dx->Fail(IDC_ALARM_DATE);
                else if (m_timeUnread) dx->Fail(IDC_ALARM_TIME);
            }
        } else {
            ShowDateAndTime(m_dateValue, m_timeValue);
        }
    }

    void OnOK() override {
        // The buttons are asked directly because m_timing is not up to date until UpdateData has
        // run.
        if (Checked(m_hWnd, IDC_ALARM_BEFORE) || Checked(m_hWnd, IDC_ALARM_AFTER)) {
            if (!UpdateData(TRUE)) return;
            TesDateTime due;
            int fitting = 0, clamped = 0;
            // Example: an entry in June 2099 with a lead of 5 years after lands in 2104, past
            // 2100. The time becomes New Year 2100 and fitting is 2100 - 2099 = 1. fitting is set
            // only when clamped is.
            if (!AlarmComputeTime(&m_entryDate, m_timing == TIMING_BEFORE, m_amount, m_unit, &due, &fitting,
                                  &clamped)) {
                UtilRaiseError(1, "AlarmComputeTime");
                return;
            }
            // A lead past the years an alarm can go off in is cut to what fits.
            if (clamped) SetDlgItemInt(m_hWnd, IDC_ALARM_AMOUNT, (UINT)fitting, FALSE);
        }
        // Reads the controls again, so that an amount cut above reaches m_amount before WriteAlarm
        // uses it.
        if (UpdateData(TRUE)) EndDialog(IDOK);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        WORD id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDC_ALARM_BEFORE:
        case IDC_ALARM_AFTER:
            // Choosing a lead discards whatever was typed as a fixed time and shows the reference
            // again.
            if (code == BN_CLICKED) ShowDateAndTime(m_reference, m_reference);
            return TRUE;
        case IDC_ALARM_AMOUNT:
            if (code == EN_CHANGE) OnAmountChanged();
            return TRUE;
        case IDC_ALARM_TUNE:
            if (code == CBN_SELENDOK) OnTuneChosen();
            return TRUE;
        case IDC_ALARM_PLAY: AlarmPlayTune(m_hWnd, SelectedTune().c_str()); return TRUE;
        case IDC_ALARM_BROWSE_TUNE: {
            char path[MAX_PATH] = "";
            if (AlarmBrowseTune(m_hWnd, path, sizeof path)) AlarmSelectTuneInCombo(m_hWnd, IDC_ALARM_TUNE, path);
            return TRUE;
        }
        case IDC_ALARM_BROWSE_PROG: BrowseProgram(); return TRUE;
        case IDC_ALARM_DATE:
        case IDC_ALARM_TIME:
            // A text typed anew is judged again when the field is left.
            if (code == EN_CHANGE) (id == IDC_ALARM_DATE ? m_dateUnread : m_timeUnread) = false;
            return TRUE;
        // These ids come from the inner fields, not from their hosts above; lParam is the window
        // of the field that changed.
        case kDateInner:
        case kTimeInner:
            if (code == UTIL_NOTIFY_CHANGED) {
                (id == kDateInner ? m_dateUnread : m_timeUnread) = false;
                // A failure that left an error is reported and cleared here; one without an error
                // passes silently.
                if (!BookSyncDatePair(m_hWnd, m_timeField, m_dateField, (HWND)lParam))
                    if (CTesException* err = UtilGetError()) UtilReportError(m_hWnd, err, -1), UtilClearError();
            } else if (code == UTIL_NOTIFY_ERROR) {
                (id == kDateInner ? m_dateUnread : m_timeUnread) = true;
                // The flag stays set after the message, so OK is refused for a fixed time until
                // the text changes.
                TellUnread();
            }
            return TRUE;
        }
        return FALSE;
    }

    // Pairs each control with the callback that sets its state; the row with id 0 ends the table.
    // Callbacks get the base class pointer and cast it when they need this dialog's members.
    const UpdateRow* GetUpdateTable() const override {
        static const UpdateRow kRows[] = {
            {IDC_ALARM_BEFORE, WhenOn},         {IDC_ALARM_AFTER, WhenOn},        {IDC_ALARM_FIXED, WhenOn},
            {IDC_ALARM_AMOUNT, WhenLead},       {IDC_ALARM_UNIT, WhenLead},       {IDC_ALARM_DATE, WhenFixed},
            {IDC_ALARM_TIME, WhenFixed},        {IDC_ALARM_TUNE, WhenOn},         {IDC_ALARM_PLAY, WhenPlayable},
            {IDC_ALARM_BROWSE_TUNE, WhenOn},    {IDC_ALARM_MESSAGE, WhenOn},      {IDC_ALARM_SHOW_POPUP, WhenOn},
            {IDC_ALARM_PROGRAM, WhenOn},        {IDC_ALARM_BROWSE_PROG, WhenOn},  {IDC_ALARM_ICON, OnOffIcon},
            {0, nullptr},
        };
        return kRows;
    }

    // The date and time the lead counts from, shown again when a lead is chosen. ReadAlarm sets
    // it.
    TesDateTime m_reference = {};

private:
    // A field left with a text that is no date or time: the field's own error, or ours.
    void TellUnread() {
        // The field's own error is the more exact message. It is cleared afterwards so that later
        // checks of the error code do not take it for their own failure.
        if (CTesException* err = UtilGetError()) {
            UtilReportError(m_hWnd, err, -1);
            UtilClearError();
            return;
        }
        UtilMessageBox(m_hWnd, nullptr, nullptr, IDS_ALARM_FIXED_UNREAD, MB_ICONEXCLAMATION | MB_OK);
    }

    // The order matters: the inner fields must exist and both lists must be filled before
    // UpdateData(FALSE), which sends the dates to those fields and selects the unit by index and
    // the tune by text.
    bool Open() {
        HWND dialog = m_hWnd;
        HWND timeHost = GetDlgItem(IDC_ALARM_TIME), dateHost = GetDlgItem(IDC_ALARM_DATE);
        if (SendMessageA(timeHost, UTIL_FIELD_SETUP, kTimeSetup, 0) == UTIL_CTL_FAIL) return false;
        m_timeField = (HWND)SendMessageA(timeHost, UTIL_FIELD_INNER, 0, 0);
        if (!m_timeField) return false;
        SendMessageA(m_timeField, WM_SETFONT, (WPARAM)BookGetStockObject(m_book, kTimeFont, 0), FALSE);
        SendMessageA(timeHost, UTIL_FIELD_RESERVE, (WPARAM)AppGetSystemValue(kDropRoom), 0);
        // A step of 0 from the caller means 10.
        SendMessageA(m_timeField, UTIL_TIME_SET_STEP, (WPARAM)(m_timeStep ? m_timeStep : 10), 0);
        if (SendMessageA(dateHost, UTIL_FIELD_SETUP, kDateSetup, 0) == UTIL_CTL_FAIL) return false;
        m_dateField = (HWND)SendMessageA(dateHost, UTIL_FIELD_INNER, 0, 0);
        if (!m_dateField) return false;
        if (!AlarmFillTuneCombo(dialog, IDC_ALARM_TUNE, 1, 0, 0)) return false;
        // Settles the wording before the list is filled, so that OnAmountChanged starts from the
        // right state.
        m_one = m_amount == 1;
        if (!AlarmFillLeadUnits(GetDlgItem(IDC_ALARM_UNIT), m_one)) return false;
        UpdateData(FALSE);
        // A tune the list has not (an alarm made elsewhere) shows as the default tune.
        HWND tunes = GetDlgItem(IDC_ALARM_TUNE);
        if (SendMessageA(tunes, CB_GETCURSEL, 0, 0) == CB_ERR) SendMessageA(tunes, CB_SETCURSEL, 0, 0);
        UtilNumFieldRange range = {0, 9999, m_amount, 1};
        SendMessageA(GetDlgItem(IDC_ALARM_AMOUNT), UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
        // Four digits are enough for the upper limit of 9999.
        SendMessageA(GetDlgItem(IDC_ALARM_AMOUNT), EM_LIMITTEXT, 4, 0);
        m_playBitmap = (HBITMAP)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(2780), IMAGE_BITMAP, 0, 0,
                                           LR_LOADMAP3DCOLORS);
        if (m_playBitmap) SendMessageA(GetDlgItem(IDC_ALARM_PLAY), BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_playBitmap);
        // Run once at opening too, so that a tune whose file has vanished since the alarm was set
        // is replaced at once. It needs the selection made above.
        if (!OnTuneChosen()) return false;
        UpdateDialogControls();
        int rights = BackTableGetRights(BackRecGetTable(m_alarm));
        // OK has no row in the update table, so later updates by that table leave it disabled. The
        // settings can still be looked at.
        if (rights == 1 || rights == 2) ::EnableWindow(GetDlgItem(IDOK), FALSE);
        char title[512] = "";
        if (!AlarmEntryDescription(m_book, m_entry, &m_entryDate, title, sizeof title)) return false;
        SetDlgItemTextA(dialog, IDC_ALARM_TITLE, title);
        return true;
    }

    // The date field shows date's day, the time field time's hour and minute.
    void ShowDateAndTime(const TesDateTime& date, const TesDateTime& time) {
        // Copies, so that the fields do not get pointers to the caller's own values.
        TesDateTime d = date, t = time, shown = time;
        // For 14:30 the time shown is 13:30 while the value set is 14:30; within the first hour of
        // the day there is no earlier hour, so it stays.
        if (shown.hour > 0) --shown.hour;
        SendMessageA(m_dateField, UTIL_DATE_SET, 0, (LPARAM)&d);
        SendMessageA(m_timeField, UTIL_TIME_SET_SHOWN, 0, (LPARAM)&shown);
        SendMessageA(m_timeField, UTIL_TIME_SET, 0, (LPARAM)&t);
        SendMessageA(GetDlgItem(IDC_ALARM_DATE), UTIL_FIELD_REFRESH, 0, 0);
        SendMessageA(GetDlgItem(IDC_ALARM_TIME), UTIL_FIELD_REFRESH, 0, 0);
    }

    // An amount of one names the units in the singular; the chosen unit stays.
    void OnAmountChanged() {
        BOOL read = FALSE;
        bool one = GetDlgItemInt(m_hWnd, IDC_ALARM_AMOUNT, &read, FALSE) == 1 && read;
        // Refills only on a change between one and any other amount. A text that does not read as
        // a number counts as not one.
        if (one == (m_one != 0)) return;
        m_one = one;
        AlarmFillLeadUnits(GetDlgItem(IDC_ALARM_UNIT), m_one);
    }

    std::string SelectedTune() const {
        HWND list = GetDlgItem(IDC_ALARM_TUNE);
        int at = (int)SendMessageA(list, CB_GETCURSEL, 0, 0);
        // With nothing selected there is no text to fetch; OnTuneChosen takes the empty name as
        // needing no file.
        if (at < 0) return "";
        char text[300] = "";
        SendMessageA(list, CB_GETLBTEXT, at, (LPARAM)text);
        return text;
    }

    // A tune whose file is gone is taken off the list and out of the Tunes key, and the
    // alarm gets the default tune at once, whatever the dialog's end.
    bool OnTuneChosen() {
        std::string none = LoadText(IDS_ALARM_DEFAULT_TUNE);
        if (none.empty()) return false;
        std::string tune = SelectedTune();
        char path[MAX_PATH] = "";
        // No selection, the default tune and a name that gives no full path all need no file
        // check.
        if (tune.empty() || tune == none || !AlarmTuneFullPath(tune.c_str(), path, sizeof path)) return true;
        // A path without a dot is not treated as a file, so it is not looked for.
        if (!strchr(path, '.')) return true;
        // Opened only to see whether it is there. Sharing both reading and writing lets a file
        // that another program has open for these still be found.
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        UtilMessageBox(m_hWnd, nullptr, nullptr, IDS_ALARM_TUNE_MISSING, MB_ICONINFORMATION);
        AlarmForgetTune(tune.c_str());
        HWND list = GetDlgItem(IDC_ALARM_TUNE);
        LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)tune.c_str());
        if (at != CB_ERR) SendMessageA(list, CB_DELETESTRING, (WPARAM)at, 0);
        // Looked up after the deletion, because removing a row shifts the indexes behind it.
        LRESULT defaultAt = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)none.c_str());
        SendMessageA(list, CB_SETCURSEL, defaultAt == CB_ERR ? 0 : (WPARAM)defaultAt, 0);
        // Written straight into the alarm and not just into the list, so Cancel does not bring the
        // missing tune back.
        return BackAlarmFieldSet(BackRecGetTable(m_alarm), m_alarm, ALARM_TUNE, none.c_str(), -1) != FALSE;
    }

    void BrowseProgram() {
        std::string filter = LoadText(IDS_ALARM_PROGRAM_FILTER), title = LoadText(IDS_ALARM_PROGRAM_TITLE);
        if (filter.empty() || title.empty()) return;
        filter = UtilFileDialogFilter(filter);
        char file[MAX_PATH] = "";
        OPENFILENAMEA open = {};
        open.lStructSize = sizeof open;
        open.hwndOwner = m_hWnd;
        open.lpstrFilter = filter.c_str();
        open.lpstrFile = file;
        open.nMaxFile = sizeof file;
        open.lpstrTitle = title.c_str();
        // OFN_NOCHANGEDIR keeps the current directory of the process as it was while the user
        // browses.
        open.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        // The book takes no dropped files while the file dialog is open. It accepts them again
        // before the result is looked at, so that cancelling restores this too.
        bool accepted = GetWindowLongA(m_book, GWL_EXSTYLE) & WS_EX_ACCEPTFILES;
        if (accepted) DragAcceptFiles(m_book, FALSE);
        DWORD failure = 0;
        BOOL chosen = UtilLateOpenFileName(&open, &failure);
        if (accepted) DragAcceptFiles(m_book, TRUE);
        if (!chosen) {
            // A failure code of 0 means the user cancelled, which is no error.
            if (failure) UtilRaiseError(53, "GetOpenFileNameA", (unsigned)failure);
            return;
        }
        // A path with blanks is quoted, so that the alarm starts it whole.
        std::string program = strchr(file, ' ') ? std::string("\"") + file + "\"" : std::string(file);
        // Only the control is changed; m_program follows when OK reads the dialog.
        SetDlgItemTextA(m_hWnd, IDC_ALARM_PROGRAM, program.c_str());
    }

    static void WhenOn(CTesDialog* d, CTesCmdUI* ui) { ui->Enable(Checked(d->m_hWnd, IDC_ALARM_ON)); }
    static void WhenLead(CTesDialog* d, CTesCmdUI* ui) {
        ui->Enable(Checked(d->m_hWnd, IDC_ALARM_ON) &&
                   (Checked(d->m_hWnd, IDC_ALARM_BEFORE) || Checked(d->m_hWnd, IDC_ALARM_AFTER)));
    }
    static void WhenFixed(CTesDialog* d, CTesCmdUI* ui) {
        // The fixed date and time can be edited only while the alarm is on and the fixed button is
        // chosen.
        ui->Enable(Checked(d->m_hWnd, IDC_ALARM_ON) && Checked(d->m_hWnd, IDC_ALARM_FIXED));
    }
    // Play needs a tune that plays something: not the default tune.
    static void WhenPlayable(CTesDialog* d, CTesCmdUI* ui) {
        auto* self = static_cast<CAlarmSettingsDialog*>(d);
        ui->Enable(Checked(d->m_hWnd, IDC_ALARM_ON) && self->SelectedTune() != LoadText(IDS_ALARM_DEFAULT_TUNE));
    }
    static void OnOffIcon(CTesDialog* d, CTesCmdUI* ui) {
        auto* self = static_cast<CAlarmSettingsDialog*>(d);
        int icon = Checked(d->m_hWnd, IDC_ALARM_ON) ? 7 : 8;
        // The update may run many times, so the picture is loaded only when it changes. m_icon
        // starts at 0, which is neither icon, so the first run always sets one.
        if (icon == self->m_icon) return;
        self->m_icon = icon;
        // LR_SHARED leaves the icon to the system, so unlike the bitmap it is not destroyed here.
        HICON picture = (HICON)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(icon), IMAGE_ICON, 0, 0,
                                          LR_DEFAULTSIZE | LR_SHARED);
        SendMessageA(ui->m_control, STM_SETICON, (WPARAM)picture, 0);
    }

    HWND m_book;
    HBITMAP m_playBitmap = nullptr;
    int m_icon = 0;
};

// The alarm's fields as the dialog edits them. false when one cannot be read.
bool ReadAlarm(CAlarmSettingsDialog& d, const TesDateTime& entryDate) {
    BackRecord alarm = d.m_alarm;
    BackTable table = BackRecGetTable(alarm);
    // A missing value becomes an empty text; only a null with an error pending counts as a
    // failure.
    auto text = [&](int id, CTesString& out) {
        const char* value = (const char*)BackAlarmFieldGet(table, alarm, id, 0);
        out = value ? value : "";
        return value || !UtilGetErrorCode();
    };
    // wide selects a 32-bit read, otherwise 16 bits are read. The widths have to match WriteAlarm,
    // which stores lead and unit as WORD, and the before and pop-up fields as int.
    auto number = [&](int id, int* out, bool wide) {
        const void* value = BackAlarmFieldGet(table, alarm, id, 0);
        *out = !value ? 0 : wide ? *(const int32_t*)value : *(const uint16_t*)value;
        return value || !UtilGetErrorCode();
    };
    const TesDateTime* reference = (const TesDateTime*)BackAlarmFieldGet(table, alarm, ALARM_REFERENCE, 0);
    if (!reference && UtilGetErrorCode()) return false;
    // A date marker or a year of 0 is no usable reference; the entry's date then takes its place.
    d.m_reference = reference && !UtilIsDateMarker(*reference) && reference->year ? *reference : entryDate;
    int before = 1;
    if (!text(ALARM_TUNE, d.m_tune) || !text(ALARM_PROGRAM, d.m_program) || !text(ALARM_MESSAGE, d.m_message) ||
        !number(ALARM_UNIT, &d.m_unit, false) || !number(ALARM_LEAD, &d.m_amount, false) ||
        !number(ALARM_POPUP, &d.m_show, true) || !number(ALARM_BEFORE, &before, true))
        return false;
    // Fixed has to be tested first: WriteAlarm stores a fixed time with the before field at 1,
    // which alone would read as a lead before.
    d.m_timing = BackAlarmIsFixedTime(table, alarm) ? TIMING_FIXED : before == 1 ? TIMING_BEFORE : TIMING_AFTER;
    d.m_onOff = BackAlarmIsOff(table, alarm) ? 1 : 0;
    return true;
}

// OK's choice into the alarm, under its lock, given up again so that the entry's save can
// take it.
bool WriteAlarm(CAlarmSettingsDialog& d, BackRecord entry, const TesDateTime& base) {
    BackRecord alarm = d.m_alarm;
    BackTable table = BackRecGetTable(alarm);
    // A lock already held belongs to someone else and is left in place; only a lock taken here is
    // given up below.
    bool held = BackRecIsLocked(alarm) != FALSE;
    if (!held && BackRecLock(alarm) != 1) {
        if (!UtilGetErrorCode()) UtilRaiseError(1, "the alarm is in use");
        return false;
    }
    bool ok;
    if (d.m_timing == TIMING_FIXED) {
        // The day comes from one field, hour and minute from the other. Seconds are zeroed, as
        // they are in the time the scan compares with.
        TesDateTime when = d.m_dateValue;
        when.hour = d.m_timeValue.hour;
        when.minute = d.m_timeValue.minute;
        when.second = 0;
        when.hundredths = 0;
        const WORD zero16 = 0;
        const int before = 1;
        // A fixed time is kept as a lead of 0 minutes before a reference that is the chosen moment
        // itself.
        ok = BackAlarmFieldSet(table, alarm, ALARM_LEAD, &zero16, 1) &&
             BackAlarmFieldSet(table, alarm, ALARM_UNIT, &zero16, 1) &&
             BackAlarmFieldSet(table, alarm, ALARM_BEFORE, &before, 1) &&
             BackAlarmFieldSet(table, alarm, ALARM_REFERENCE, &when, 1);
    } else {
        // The exchange limits the amount to 0 through 9999, so it fits a WORD.
        const WORD amount = (WORD)d.m_amount, unit = (WORD)d.m_unit;
        const int before = d.m_timing == TIMING_BEFORE ? 1 : 0;
        // The reference is set from base first, then the lead that counts from it.
        ok = AlarmSetAlarmTime(alarm, entry, &base) && BackAlarmFieldSet(table, alarm, ALARM_LEAD, &amount, 1) &&
             BackAlarmFieldSet(table, alarm, ALARM_BEFORE, &before, 1) &&
             BackAlarmFieldSet(table, alarm, ALARM_UNIT, &unit, 1);
    }
    const int off = d.m_onOff == 1 ? 1 : 0, show = d.m_show ? 1 : 0, marked = 1;
    // The chain stops at the first failure, and fields set before it are not put back here. The
    // timing is committed ahead of the texts and switches.
    ok = ok && BackAlarmCommit(table, alarm) && BackAlarmFieldSet(table, alarm, ALARM_TUNE, d.m_tune.c_str(), -1) &&
         BackAlarmFieldSet(table, alarm, ALARM_MESSAGE, d.m_message.c_str(), -1) &&
         BackAlarmFieldSet(table, alarm, ALARM_PROGRAM, d.m_program.c_str(), -1) &&
         BackAlarmFieldSet(table, alarm, ALARM_POPUP, &show, 1) && BackAlarmFieldSet(table, alarm, ALARM_OFF, &off, 1) &&
         BackFieldSet(entry, kEntryReminder, &marked, 1);
    // Reached on failure as well, so a lock taken here does not stay behind.
    if (!held) BackRecUnlock(alarm);
    return ok;
}


}  // namespace

// On entry *alarmOut is the caller's alarm, or 0 to have one found or created. The result is IDOK
// when the alarm was written, 0 on a failure outside the dialog, and otherwise what the dialog
// ended with. *alarmOut changes only with IDOK.
int AlarmEditEntryAlarm(HWND window, INT_PTR entryHandle, INT_PTR* alarmOut, const void* entryDate, int, int,
                        int timeStep) {
    auto entry = (BackRecord)entryHandle;
    HWND book = AlarmBookOf(window);
    if (!book || !entryDate || !alarmOut) return 0;
    CAlarmSettingsDialog dialog(window, book);
    if (!EntryFindSectionView(book, entry)) return 0;
    const TesDateTime date = *(const TesDateTime*)entryDate;
    BackRecord alarm = (BackRecord)*alarmOut;
    bool created = false, opened = false;
    if (!alarm) {
        // Success with alarm still 0 means the entry has none yet, and a default one is created.
        if (!AlarmGetEntryAlarm(book, entry, &alarm, 0, nullptr)) return 0;
        opened = alarm != 0;
        if (!alarm) {
            if (!AlarmCreateDefault(book, entry, &alarm, &date, 1) || !alarm) {
                if (alarm > 0) BackRecClose(alarm, 0);
                return 0;
            }
            created = true;
        }
    }
    // Closes the alarm on each early return below, but only when it was opened or created here; a
    // handle passed in by the caller is left alone.
    struct Release {
        BackRecord& alarm;
        bool own;
        ~Release() {
            if (own && alarm > 0) BackRecClose(alarm, 0);
        }
    } release{alarm, created || opened};
    dialog.m_entry = entry;
    dialog.m_alarm = alarm;
    dialog.m_entryDate = date;
    dialog.m_timeStep = timeStep;
    if (!ReadAlarm(dialog, date)) return 0;
    // Copied before the dialog runs, so the base for WriteAlarm is the reference as it was read.
    const TesDateTime base = dialog.m_reference;
    // For a new alarm or a fixed time the fields open on the reference. An existing alarm with a
    // lead opens on the entry's present date, which may differ from the stored reference.
    bool fromReference = created || dialog.m_timing == TIMING_FIXED;
    dialog.m_dateValue = dialog.m_timeValue = fromReference ? dialog.m_reference : date;
    INT_PTR result = dialog.DoModal();
    // Cancel and a failed setup both leave here, and release closes an alarm opened for this call.
    if (result != IDOK) return (int)result;
    if (!WriteAlarm(dialog, entry, base)) return 0;
    // The alarm edited is the caller's now.
    release.own = false;
    *alarmOut = (INT_PTR)alarm;
    return IDOK;
}
