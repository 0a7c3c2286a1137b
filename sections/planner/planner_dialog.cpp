// The modeless event dialog "EVENT": opened for a new or stored event (5439), it edits the
// event's text, dates and length, kind, row, categories, private and busy marks, runs the
// alarm, repeat and cost dialogs, and stores the event through the repeat layer with the
// Planner's instance callback, writing only the fields that changed.
#include <string.h>

#include <string>

#include "app_state.h"
#include "modeless.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "planner.h"
#include "planner_dialog_res.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// Runs one modeless window per event being edited, each with a heap context kept in a linked list
// and found again by its window handle. PlanOnEditEntry allocates the context, picks or prepares
// the record and creates the dialog; Init then fills the controls from the record or from
// defaults. On OK or Add, PlanEventWriteFields moves the controls into the record, and
// PlanEventCommit stores it inside a write bracket and refreshes the pages. WM_DESTROY leads to
// Close, which gives back the handles and frees the context, so no code may use the context after
// DestroyWindow.
const int kTextLimit = 29999;
// The inner control's id sits above the low byte, the field type in the low byte. OnCommand
// matches that inner id when the date changes.
const WPARAM kStartSetup = (IDC_PLEV_START_INNER << 8) | UTIL_FIELD_DATE;
const WPARAM kEndSetup = (IDC_PLEV_END_INNER << 8) | UTIL_FIELD_DATE;
const WPARAM kCategorySetup = (7 << 8) | UTIL_FIELD_CATEGORIES;
const LPARAM kCategoryStyle = 16;
const int kTurnToSaved = 0x2008;
const int kMaxLength = 999;
const UINT kEntryNoun = 75;

// Allocated zeroed, so every handle starts as none. The context holds its own reference to the
// record and keeps the alarm, rule and link target until Close gives them up.
struct PlanEventDialog {
    PlanEventDialog* prev;
    PlanEventDialog* next;
    HWND window;
    HWND startControl;
    HWND endControl;
    HWND categories;
    SectionOpenEntryRequest request;
    SectionInstance* section;
    BackRecord record;
    INT_PTR alarm;
    INT_PTR rule;
    // Set while code writes the length or the dates, so that their change notices do not start
    // another recalculation.
    BOOL busy;
    // Borrowed from the request and read only while the dialog is being set up.
    const char* linkText;
    BackRecord linkTarget;
    // True for an event begun in this dialog, also after Add starts a fresh one. PlanEventCommit
    // then leaves the link pane alone.
    BOOL created;
    HWND book;
};

PlanEventDialog* g_dialogs;

bool Usable(BackRecord record) { return record != 0 && record != -1; }

// Gives null before WM_INITDIALOG has stored the window and after Close has unlinked the context,
// so callers must allow for null.
PlanEventDialog* Find(HWND window) {
    for (PlanEventDialog* d = g_dialogs; d; d = d->next)
        if (d->window == window) return d;
    return nullptr;
}

// Compares addresses without reading through d, so it can also be asked about a context that may
// already be freed. PlanOnEditEntry relies on this after a failed set-up.
bool Listed(const PlanEventDialog* d) {
    for (PlanEventDialog* walk = g_dialogs; walk; walk = walk->next)
        if (walk == d) return true;
    return false;
}

void Link(PlanEventDialog* d) {
    if (Listed(d)) {
        UtilRaiseError(69, "EVENT");
        return;
    }
    PlanEventDialog** tail = &g_dialogs;
    while (*tail) {
        // The walk leaves prev on the last node passed. In an empty list the loop never runs and
        // prev keeps its zero from the allocation.
        d->prev = *tail;
        tail = &(*tail)->next;
    }
    *tail = d;
}

void Unlink(PlanEventDialog* d) {
    if (!Listed(d)) {
        UtilRaiseError(69, "EVENT");
        return;
    }
    if (d->prev) d->prev->next = d->next;
    else g_dialogs = d->next;
    if (d->next) d->next->prev = d->prev;
    d->prev = d->next = nullptr;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

int32_t GetInt(BackRecord record, int field) {
    const void* value = Usable(record) ? BackFieldGet(record, field, nullptr) : nullptr;
    return value ? *(const int32_t*)value : 0;
}

// Without a section state the year view is assumed, which also limits the row to 1 to 4.
int View(const PlanEventDialog* d) {
    const PlanSectionState* state = PlanGetState(d->section);
    return state ? state->view : PLAN_VIEW_YEAR;
}

// Fails for a missing control, a refused message or an invalid date, so callers can use the result
// without checking it again.
bool ControlDate(HWND control, TesDateTime* out) {
    return control && SendMessageA(control, UTIL_DATE_GET, 0, (LPARAM)out) != UTIL_CTL_FAIL && UtilIsValidDate(out);
}

void SetControlDate(HWND control, const TesDateTime& date) {
    if (control) SendMessageA(control, UTIL_DATE_SET, 0, (LPARAM)&date);
}

void SetNumber(HWND dialog, int id, int min, int max, int value) {
    UtilNumFieldRange range = {min, max, value, 1};
    SendDlgItemMessageA(dialog, id, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
    SetDlgItemInt(dialog, id, (UINT)value, FALSE);
}

// An empty or unreadable field gives 0. Length and row both start at 1, so 0 can stand for no
// number.
int Number(HWND dialog, int id) {
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &read, FALSE);
    return read ? (int)value : 0;
}

// Counts calendar days and ignores the time of day: 3 May to 5 May gives 2, and the reverse gives
// -2.
int WholeDays(const TesDateTime& a, const TesDateTime& b) {
    return (int)(UtilDayNumber(b.year, b.month, b.day) - UtilDayNumber(a.year, a.month, a.day));
}

// Length from the dates: the days from the earlier to the later, both counted.
void LengthFromDates(PlanEventDialog* d) {
    TesDateTime start{}, end{};
    if (!ControlDate(d->startControl, &start) || !ControlDate(d->endControl, &end)) return;
    int days = WholeDays(start, end);
    // Dates in the wrong order still give a length: 5 May to 3 May is -2, becomes 2 and shows as
    // 3. PlanEventWriteFields swaps such dates when saving.
    if (days < 0) days = -days;
    // Without the guard, writing the length would call EndFromLength and move the end date. With a
    // start of 5 May and an end of 3 May, the length 3 would push the end to 7 May.
    d->busy = TRUE;
    SetDlgItemInt(d->window, IDC_PLEV_LENGTH, (UINT)(days + 1), FALSE);
    d->busy = FALSE;
}

// The start day counts as the first, so 3 May with length 3 ends on 5 May.
void EndFromLength(PlanEventDialog* d) {
    TesDateTime start{};
    const int length = Number(d->window, IDC_PLEV_LENGTH);
    // While the user clears the field to type a new length it reads 0, and the end date stays as
    // it is.
    if (length < 1 || !ControlDate(d->startControl, &start)) return;
    TesDateTime end = start;
    if (!UtilAddDays(&end, length - 1)) return;
    d->busy = TRUE;
    SetControlDate(d->endControl, end);
    SendDlgItemMessageA(d->window, IDC_PLEV_END, UTIL_FIELD_REFRESH, 0, 0);
    d->busy = FALSE;
}

// The combo's index is used as the kind, which holds because Init adds the kinds in order from 0.
void SelectKind(HWND dialog, int kind) {
    SendDlgItemMessageA(dialog, IDC_PLEV_KIND, CB_SETCURSEL, (WPARAM)PlanKindOf(kind), 0);
}

// Serves both a dialog opened without a record and the next event after Add, so it resets the
// controls and drops what the former event left behind.
bool StartNew(PlanEventDialog* d) {
    HWND dialog = d->window;
    SetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, "");
    SendDlgItemMessageA(dialog, IDC_PLEV_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM) "");
    TesDateTime today{};
    UtilGetNow(&today);
    // The same midnight value goes to both date controls and to the record, making a one-day
    // event.
    today.hour = today.minute = today.second = today.hundredths = 0;
    SetControlDate(d->startControl, today);
    SetControlDate(d->endControl, today);
    d->busy = TRUE;
    SetDlgItemInt(dialog, IDC_PLEV_LENGTH, 1, FALSE);
    d->busy = FALSE;
    SelectKind(dialog, 0);
    CheckDlgButton(dialog, IDC_PLEV_PRIVATE, BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_PLEV_ROW, 1, FALSE);
    if (Usable(d->record)) BackRecClose(d->record, 0);
    d->record = BackRecCreate(d->section->sectionTable);
    if (!Usable(d->record)) return false;
    // RunAlarm reads the start from the record, so it must be there before the fields are first
    // written on OK or Add.
    if (!BackFieldSet(d->record, PLAN_F_START, &today, 1)) return false;
    // A rule or alarm still held belongs to the event just finished. Freeing both keeps the next
    // event from taking them over.
    if (Usable(d->rule)) RepeatFreeRule(d->book, d->record, &d->rule);
    d->rule = 0;
    if (Usable(d->alarm)) AlarmFreeHandle(d->book, nullptr, (BackRecord*)&d->alarm);
    d->alarm = 0;
    d->created = TRUE;
    // LoadRecord may have disabled the button for a repeating event; a new one has no rule yet.
    EnableWindow(GetDlgItem(dialog, IDC_PLEV_REPEAT), TRUE);
    return true;
}

bool LoadRecord(PlanEventDialog* d) {
    HWND dialog = d->window;
    BackRecord r = d->record;
    const void* start = BackFieldGet(r, PLAN_F_START, nullptr);
    const void* end = BackFieldGet(r, PLAN_F_END, nullptr);
    const void* kind = BackFieldGet(r, PLAN_F_KEY_ID, nullptr);
    const void* row = BackFieldGet(r, PLAN_F_ROW, nullptr);
    // These four are read through their pointers below, so a record lacking one cannot be shown.
    if (!start || !end || !kind || !row) {
        UtilRaiseError(1, "A field of the event is missing.");
        return false;
    }
    // A rule can be set up here only for an event that does not repeat yet.
    EnableWindow(GetDlgItem(dialog, IDC_PLEV_REPEAT), GetInt(r, PLAN_F_REPEAT) == 0);
    const char* subject = BackFieldGetText(r, PLAN_F_SUBJECT, 0);
    SetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, subject ? subject : "");
    TesDateTime from{}, to{};
    memcpy(&from, start, sizeof from);
    memcpy(&to, end, sizeof to);
    SetControlDate(d->startControl, from);
    SetControlDate(d->endControl, to);
    d->busy = TRUE;
    // Both end days count, so an event within one day has a difference of 0 and a length of 1.
    SetDlgItemInt(dialog, IDC_PLEV_LENGTH, (UINT)(WholeDays(from, to) + 1), FALSE);
    d->busy = FALSE;
    // A field of size 0 has no list to read, and the control gets an empty text instead.
    const int size = BackFieldGetSize(r, PLAN_F_CATEGORIES);
    const char* categories = size > 0 ? (const char*)BackFieldGet(r, PLAN_F_CATEGORIES, nullptr) : nullptr;
    SendDlgItemMessageA(dialog, IDC_PLEV_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)(categories ? categories : ""));
    CheckDlgButton(dialog, IDC_PLEV_PRIVATE, GetInt(r, PLAN_F_PRIVATE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PLEV_BUSY, GetInt(r, PLAN_F_BUSY) ? BST_CHECKED : BST_UNCHECKED);
    // Rows are stored in the eight-row scale and converted for the view on show, so stored row 5
    // appears as 3 in the year view.
    SetDlgItemInt(dialog, IDC_PLEV_ROW, (UINT)PlanRowToView(*(const int16_t*)row, View(d)), FALSE);
    SelectKind(dialog, *(const int16_t*)kind);
    return true;
}

// A string that cannot be loaded gives an empty text, and one longer than the buffer is cut.
std::string LoadText(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The order matters: the fields are set up before their inner controls are fetched, and the ranges
// are set before StartNew or LoadRecord puts in values. Answering false makes the dialog procedure
// destroy the window.
bool Init(HWND dialog, PlanEventDialog* d) {
    d->window = dialog;
    // Over the book like the other entry dialogs, not at its owner's corner.
    AddrCentreDialog(dialog);
    // 1
    SendDlgItemMessageA(dialog, IDC_PLEV_SUBJECT, EM_LIMITTEXT, kTextLimit, 0);
    EnableWindow(GetDlgItem(dialog, IDC_PLEV_BUSY), TRUE);
    HWND link = GetDlgItem(dialog, IDC_PLEV_LINK);
    if (d->linkText) {
        SetWindowTextA(link, d->linkText);
        CheckDlgButton(dialog, IDC_PLEV_LINK, BST_CHECKED);
    } else {
        ShowWindow(link, SW_HIDE);
        EnableWindow(link, FALSE);
    }
    // 2
    if (SendDlgItemMessageA(dialog, IDC_PLEV_START, UTIL_FIELD_SETUP, kStartSetup, 0) == UTIL_CTL_FAIL ||
        SendDlgItemMessageA(dialog, IDC_PLEV_END, UTIL_FIELD_SETUP, kEndSetup, 0) == UTIL_CTL_FAIL ||
        SendDlgItemMessageA(dialog, IDC_PLEV_CATEGORIES, UTIL_FIELD_SETUP, kCategorySetup, kCategoryStyle) ==
            UTIL_CTL_FAIL) {
        UtilRaiseError(5, "EVENT");
        return false;
    }
    // The date fields take their height from the length box so that the row lines up.
    RECT lengthRect{};
    GetWindowRect(GetDlgItem(dialog, IDC_PLEV_LENGTH), &lengthRect);
    for (int id : {IDC_PLEV_START, IDC_PLEV_END})
        SendDlgItemMessageA(dialog, id, UTIL_FIELD_HEIGHT, (WPARAM)(lengthRect.bottom - lengthRect.top), 0);
    d->startControl = (HWND)SendDlgItemMessageA(dialog, IDC_PLEV_START, UTIL_FIELD_INNER, 0, 0);
    d->endControl = (HWND)SendDlgItemMessageA(dialog, IDC_PLEV_END, UTIL_FIELD_INNER, 0, 0);
    d->categories = (HWND)SendDlgItemMessageA(dialog, IDC_PLEV_CATEGORIES, UTIL_FIELD_INNER, 0, 0);
    // The items filled in here are given back by CatReleaseListItems in Close.
    if (d->categories && (LRESULT)d->categories != UTIL_CTL_FAIL) CatFillListBox(d->categories);
    // 3
    SetNumber(dialog, IDC_PLEV_LENGTH, 1, kMaxLength, 1);
    // The year view offers 4 rows, each standing for two of the stored 8.
    SetNumber(dialog, IDC_PLEV_ROW, 1, View(d) == PLAN_VIEW_YEAR ? 4 : 8, 1);
    // The number itself is passed in place of a string, and DrawKind reads it back from itemData
    // to choose colour and label.
    for (int k = 0; k < PLAN_KINDS; ++k) SendDlgItemMessageA(dialog, IDC_PLEV_KIND, CB_ADDSTRING, 0, (LPARAM)k);
    // 4
    UINT title = IDS_PLEV_NEW_TITLE;
    if (!Usable(d->record)) {
        if (!StartNew(d)) return false;
    } else {
        if (!LoadRecord(d)) return false;
        // A record prepared from the focus is filled in but not stored, so it keeps the new-event
        // title and the Add button.
        if (BackRecIsStored(d->record)) {
            title = IDS_PLEV_EDIT_TITLE;
            ShowWindow(GetDlgItem(dialog, IDC_PLEV_ADD), SW_HIDE);
        }
    }
    SetWindowTextA(dialog, LoadText(title).c_str());
    return true;
}

// ---- writing the controls into the record

bool SetIntIfChanged(BackRecord r, int field, int32_t value) {
    const void* now = BackFieldGet(r, field, nullptr);
    // Only a stored record may skip the write. On a new one the value is set even when it equals
    // what the field already shows.
    if (now && *(const int32_t*)now == value && BackRecIsStored(r)) return true;
    return BackFieldSet(r, field, &value, 1) != FALSE;
}

bool SetShortIfChanged(BackRecord r, int field, int16_t value) {
    const void* now = BackFieldGet(r, field, nullptr);
    // Row and kind are 16-bit fields, so they must not go through the 32-bit version above.
    if (now && *(const int16_t*)now == value && BackRecIsStored(r)) return true;
    return BackFieldSet(r, field, &value, 1) != FALSE;
}

bool SetDateIfChanged(BackRecord r, int field, const TesDateTime& value) {
    const void* now = BackFieldGet(r, field, nullptr);
    // The whole structure is compared, time of day included, so the caller must settle the hours
    // before calling.
    if (now && memcmp(now, &value, sizeof value) == 0 && BackRecIsStored(r)) return true;
    return BackFieldSet(r, field, &value, 1) != FALSE;
}

bool StoreCategories(PlanEventDialog* d) {
    HWND categories = GetDlgItem(d->window, IDC_PLEV_CATEGORIES);
    const LRESULT length = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    if (length == UTIL_CTL_FAIL) return false;
    // An empty list is held as two zero bytes, never as a string of length 0.
    std::string list(2, '\0');
    if (length > 0) {
        // Two bytes more than the reported length leave room for the closing zeros.
        list.assign((size_t)length + 2, '\0');
        const LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        list.resize((size_t)got < 2 ? 2 : (size_t)got);
    }
    const int storedSize = BackFieldGetSize(d->record, PLAN_F_CATEGORIES);
    const void* now = storedSize > 0 ? BackFieldGet(d->record, PLAN_F_CATEGORIES, nullptr) : nullptr;
    // An empty list of two zero bytes also matches a stored size of 0 or 1, so an event that never
    // had categories is not changed. A negative size is not taken as a match.
    const bool same = (now && (size_t)storedSize == list.size() && memcmp(now, list.data(), list.size()) == 0) ||
                      (list.size() == 2 && storedSize < 2 && storedSize >= 0);
    if (same) return true;
    if (!BackFieldSet(d->record, PLAN_F_CATEGORIES, list.data(), 1)) return false;
    // Reached only when the list has changed, so names are added to the book just for a new list.
    return CatAddMissingNames(d->book, list.data()) != FALSE;
}

}  // namespace

// In the year view stored rows share a place in pairs: 1 and 2 show as 1, 7 and 8 as 4. Values
// outside 1 to 8 are first pulled to the nearer end.
int PlanRowToView(int row, int view) {
    if (row < 1) row = 1;
    if (row > 8) row = 8;
    return view == PLAN_VIEW_YEAR ? (row + 1) / 2 : row;
}

// Gives the first row of the pair: year row 3 becomes 5, and PlanRowToView turns 5 back into 3.
int PlanRowFromView(int row, int view) { return view == PLAN_VIEW_YEAR ? 2 * row - 1 : row; }

namespace {

// Changes the record's fields but does not store it; PlanEventCommit does that. If a step fails,
// the fields already set stay in the record while the dialog is open, and Close reverts them.
bool PlanEventWriteFields(PlanEventDialog* d) {
    HWND dialog = d->window;
    BackRecord r = d->record;
    // 1
    const int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_PLEV_SUBJECT));
    // The extra character holds the terminator that GetDlgItemTextA writes; the resize then cuts
    // it off again.
    std::string text((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, &text[0], length + 1);
    text.resize(strlen(text.c_str()));
    const char* stored = BackFieldGetText(r, PLAN_F_SUBJECT, 0);
    if ((!stored || strcmp(stored, text.c_str()) != 0) && !BackFieldSet(r, PLAN_F_SUBJECT, text.c_str(), -1))
        return false;
    // 2
    if (!SetIntIfChanged(r, PLAN_F_PRIVATE, Checked(dialog, IDC_PLEV_PRIVATE) ? 1 : 0) ||
        !SetIntIfChanged(r, PLAN_F_BUSY, Checked(dialog, IDC_PLEV_BUSY) ? 1 : 0))
        return false;
    // 3
    TesDateTime start{}, end{};
    if (!ControlDate(d->startControl, &start) || !ControlDate(d->endControl, &end)) {
        UtilRaiseError(1, "The event needs a start and an end date.");
        return false;
    }
    // Dates entered the wrong way round are swapped instead of refused, in step with the length,
    // which ignores their order.
    if (UtilCompareDates(&start, &end) > 0) {
        const TesDateTime swap = start;
        start = end;
        end = swap;
    }
    // An event covers whole days, from 0:00 on the first to 23:59 on the last. For 3 to 5 May that
    // is 3 May 0:00 to 5 May 23:59.
    start.hour = start.minute = start.second = start.hundredths = 0;
    end.hour = 23;
    end.minute = 59;
    end.second = end.hundredths = 0;
    // The four numbers are not used; the call only tests that the two dates form a span.
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(&start, &end, &days, &hours, &minutes, &seconds)) {
        // An error raised by the calculation itself is kept, since it says more than the general
        // one.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The event's dates form no span.");
        return false;
    }
    if (!SetDateIfChanged(r, PLAN_F_START, start) || !SetDateIfChanged(r, PLAN_F_END, end)) return false;
    // 4
    if (!StoreCategories(d)) return false;
    // 5
    const int row = PlanRowFromView(Number(dialog, IDC_PLEV_ROW) < 1 ? 1 : Number(dialog, IDC_PLEV_ROW), View(d));
    const LRESULT kind = SendDlgItemMessageA(dialog, IDC_PLEV_KIND, CB_GETCURSEL, 0, 0);
    // With nothing selected the combo answers with a negative number, which is stored as kind 0.
    return SetShortIfChanged(r, PLAN_F_ROW, (int16_t)row) &&
           SetShortIfChanged(r, PLAN_F_KEY_ID, (int16_t)(kind < 0 ? 0 : kind));
}

// 0 failure, 1 done, 2 cancelled by the user.
int PlanEventCommit(PlanEventDialog* d) {
    UtilWaitScope busy;
    BackTable table = d->section->sectionTable;
    if (!BackTableBeginWrite(table)) return 0;
    // Only 1 ends the bracket as a success. A page turn or refresh that fails after a good store
    // sets this back to 0, so the bracket then ends as failed too.
    int result = 0;
    try {
        // 1
        PumpRaiseEventEvent(d->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        // 2
        PlanSaveContext context{d->section, d->record, &d->alarm,
                                Checked(d->window, IDC_PLEV_LINK) ? d->linkTarget : 0, FALSE};
        // 3
        TesDateTime start{};
        // The start is copied out because the repeat layer takes the date separately from the
        // record.
        if (const void* value = BackFieldGet(d->record, PLAN_F_START, nullptr)) memcpy(&start, value, sizeof start);
        result = PlanSaveThroughRepeats(d->book, d->record, &d->rule, &context, -1, &start, FALSE);
        // 4
        PlanSectionState* state = PlanGetState(d->section);
        // With this preference on, turning to the event's page and selecting it takes the place of
        // the plain refresh below.
        if (result == 1 && state && (state->preferences & PLAN_PREF_TURN_TO_SAVED)) {
            const int page = PlanEntryPage(d->record, state);
            if (page < 0 || !BookTurnTo(d->book, kTurnToSaved, d->section, page, page % 2 == 0 ? 1 : 0) ||
                !BookSelectEntry(d->book, d->record))
                result = 0;
        } else if (result == 1) {
            if (!BookRefreshSectionPage(d->book, d->section, -1)) {
                // A section that is not on show has no page to show again.
                if (UtilGetErrorCode() != 127) result = 0;
                else UtilClearError();
            }
            if (result == 1 && !ShowThruRefreshShowingViews(d->book, d->record)) result = 0;
            // Only an event that was opened from an existing entry needs its link pane refreshed.
            if (result == 1 && !d->created && !AddrRefreshLinkPane(d->book, d->record)) result = 0;
        }
    } catch (CTesException*) {
        result = 0;
    }
    // 5
    if (!BackTableEndWrite(table, result == 1) && result == 1) result = 0;
    return result;
}

// The rule is freed while the record is still open, because RepeatFreeRule takes both. Runs from
// WM_DESTROY, when the child controls still exist and the category items can be released.
void Close(PlanEventDialog* d) {
    if (d->linkTarget) EntryReleaseTempRecord(d->book, (PumpObject*)(uintptr_t)d->linkTarget);
    if (Usable(d->rule)) RepeatFreeRule(d->book, d->record, &d->rule);
    if (Usable(d->alarm)) AlarmFreeHandle(d->book, nullptr, (BackRecord*)&d->alarm);
    if (Usable(d->record)) {
        // Drops field changes that were never stored, as after Cancel, before the lock and the
        // reference are given up.
        BackRecRevert(d->record);
        if (BackRecIsLocked(d->record)) BackRecUnlock(d->record);
        BackRecClose(d->record, 0);
    }
    if (d->categories && (LRESULT)d->categories != UTIL_CTL_FAIL) CatReleaseListItems(d->categories);
    PumpRaiseEventEvent(d->book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)d->section, nullptr, nullptr);
    AppRemoveModeless(d->window);
    // Unlinking comes before LocalFree so that Find cannot return a freed context for a late
    // message.
    Unlink(d);
    UtilClearError();
    LocalFree(d);
}

// The alarm's date takes its day from the start control, which may hold an unsaved change, and its
// time from the record.
void RunAlarm(PlanEventDialog* d) {
    TesDateTime date{};
    ControlDate(d->startControl, &date);
    const auto* start = (const TesDateTime*)BackFieldGet(d->record, PLAN_F_START, nullptr);
    // A start on day 1 of month 1 of year 1 at hour 1 is not read as a time of day; the alarm then
    // starts from 0:00.
    const bool keyMark = start && start->year == 1 && start->month == 1 && start->day == 1 && start->hour == 1;
    date.hour = start && !keyMark ? start->hour : 0;
    date.minute = start && !keyMark ? start->minute : 0;
    date.second = date.hundredths = 0;
    const PlanSectionState* state = PlanGetState(d->section);
    const int dayStart = state ? state->dayStartHour : 8;
    // The length of the day in hours: from 9 to 17 gives 8. Without a state it is 8 o'clock and 10
    // hours.
    const int hours = state ? state->dayEndHour - state->dayStartHour : 10;
    AlarmEditEntryAlarm(d->window, d->record, &d->alarm, &date, dayStart, hours, 5);
}

// A case that breaks goes on to the error report at the end; one that returns skips it. Failed
// saves therefore break and leave the dialog open.
void OnCommand(PlanEventDialog* d, WORD id, WORD code) {
    HWND dialog = d->window;
    switch (id) {
    case IDC_PLEV_LENGTH:
        if (code == EN_CHANGE && !d->busy) EndFromLength(d);
        return;
    case IDC_PLEV_START_INNER:
    case IDC_PLEV_END_INNER:
        if (code == UTIL_NOTIFY_CHANGED && !d->busy) LengthFromDates(d);
        return;
    case IDC_PLEV_ALARM: RunAlarm(d); return;
    case IDC_PLEV_REPEAT: {
        TesDateTime date{};
        ControlDate(d->startControl, &date);
        RepeatEditRule(dialog, d->record, &d->rule, &date, AppGetCachedString(kEntryNoun));
        return;
    }
    case IDC_PLEV_COST: CostRunCostDialog(dialog, d->record); return;
    case IDOK: {
        if (!PlanEventWriteFields(d)) break;
        const int result = PlanEventCommit(d);
        // Destroying the window frees d through Close, so nothing after this may touch it.
        if (result == 1) DestroyWindow(dialog);
        // Result 2, a cancelled save, falls through to the return: the dialog stays open with no
        // report.
        if (result == 0) break;
        return;
    }
    case IDC_PLEV_ADD: {
        if (!PlanEventWriteFields(d) || PlanEventCommit(d) != 1) break;
        // Once an event has been stored, leaving the dialog no longer cancels it, so the button
        // gets another caption.
        SetDlgItemTextA(dialog, IDCANCEL, LoadText(IDS_PLEV_CLOSE).c_str());
        // The saved event is the book's now: the dialog goes on with a fresh one.
        BackRecClose(d->record, 0);
        // Cleared because StartNew closes any record still held, and this reference has just been
        // given up.
        d->record = 0;
        if (!StartNew(d)) break;
        SetWindowTextA(dialog, LoadText(IDS_PLEV_NEW_TITLE).c_str());
        SetFocus(GetDlgItem(dialog, IDC_PLEV_KIND));
        return;
    }
    case IDCANCEL: DestroyWindow(dialog); return;
    default: return;
    }
    // A failed step leaves the dialog open; its error reaches the user here.
    if (UtilIsErrorPending()) {
        UtilReportError(dialog, UtilGetError(), -1);
        UtilClearError();
    }
}

void DrawKind(const DRAWITEMSTRUCT* item, PlanEventDialog* d) {
    // An item number of -1 means there is no item to draw, as in an empty combo.
    if (item->itemID == (UINT)-1) return;
    const int kind = PlanKindOf((int)item->itemData);
    const COLORREF colour = PlanKindColour(kind);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    SetBkMode(item->hDC, TRANSPARENT);
    // The green part alone decides the text colour: RGB(255, 255, 0) has 255 and gets black text,
    // RGB(200, 0, 0) has 0 and gets white.
    SetTextColor(item->hDC, GetGValue(colour) > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT text = item->rcItem;
    text.left += 2;
    // Without a context the label is asked for with a null state.
    const char* label = PlanKindLabel(d ? PlanGetState(d->section) : nullptr, kind);
    DrawTextA(item->hDC, label, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
}

// Takes the window instead of the context, because Windows can ask for the height before
// WM_INITDIALOG, when Find still gives null.
void MeasureKind(HWND dialog, MEASUREITEMSTRUCT* item) {
    HWND combo = GetDlgItem(dialog, IDC_PLEV_KIND);
    HDC dc = GetDC(combo ? combo : dialog);
    HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // The former font must be back in place before the device context is released.
    if (old) SelectObject(dc, old);
    ReleaseDC(combo ? combo : dialog, dc);
    item->itemHeight = (UINT)(metrics.tmHeight + metrics.tmExternalLeading);
}

INT_PTR PlanEventDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        PlanEventDialog* d = Find(dialog);
        const bool stored = d && Usable(d->record) && BackRecIsStored(d->record);
        return UtilAnswerDialogHelp(dialog, lParam, stored ? HELP_ID_PLEV_STORED : HELP_ID_PLEV_NEW);
    }
    // At WM_INITDIALOG the context does not know its window yet, so it comes from lParam; later
    // messages look it up by window.
    PlanEventDialog* d = message == WM_INITDIALOG ? (PlanEventDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        // Init has already stored the window in the context, so the WM_DESTROY sent from here
        // finds it and Close frees it.
        if (!ok) DestroyWindow(dialog);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_PLEV_KIND) {
            MeasureKind(dialog, item);
            // A dialog procedure hands its real answer back through DWLP_MSGRESULT; the TRUE
            // returned only says the message was handled.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_PLEV_KIND) {
            DrawKind(item, d);
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        if (!d) break;
        // Exceptions are caught here and reported to the user, so they do not pass through the
        // window procedure into Windows.
        try {
            OnCommand(d, LOWORD(wParam), HIWORD(wParam));
        } catch (CTesException*) {
            UtilReportError(dialog, UtilGetError(), -1);
            UtilClearError();
        }
        return TRUE;
    case WM_DESTROY:
        if (d) {
            try {
                Close(d);
            } catch (CTesException*) {
                UtilClearError();
            }
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)PlanEventDialogProc);
}

// A new event's record from what has the focus: a focused event's start, or a day cell's day.
BackRecord RecordFromFocus(HWND window, SectionInstance* section) {
    const PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* object = focus ? focus->focused : nullptr;
    // A focus in another section says nothing about this one, so it gives 0 and StartNew begins
    // with today instead.
    if (!object || PlanObjectSection(object->attributes) != section) return 0;
    TesDateTime start{}, end{};
    if (object->attributes->type == PLAN_OBJ_BAR && object->attributes->entry) {
        const auto event = (BackRecord)object->attributes->entry;
        const void* from = BackFieldGet(event, PLAN_F_START, nullptr);
        const void* to = BackFieldGet(event, PLAN_F_END, nullptr);
        if (!from || !to) {
            UtilRaiseError(1, "The focused event has no dates.");
            // Unlike 0, which means the focus offers nothing, -1 is a failure and keeps the dialog
            // from opening.
            return -1;
        }
        memcpy(&start, from, sizeof start);
        // Only the focused event's start is taken over, so the new event begins on that day with a
        // length of 1, however long the other one is.
        end = start;
    } else if (object->attributes->type == PLAN_OBJ_DAY) {
        start = PlanIdDate(object->attributes->id);
        end = start;
        // A day cell gives the whole day, from the date in its id to 23:59.
        end.hour = 23;
        end.minute = 59;
    } else {
        return 0;
    }
    BackRecord record = BackRecCreate(section->sectionTable);
    if (!Usable(record)) return -1;
    const int16_t row = 1;
    if (!BackFieldSet(record, PLAN_F_START, &start, 1) || !BackFieldSet(record, PLAN_F_END, &end, 1) ||
        !BackFieldSet(record, PLAN_F_ROW, &row, 1)) {
        BackRecClose(record, 0);
        return -1;
    }
    return record;
}

}  // namespace

int PlanOnEditEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    // A request for another section is passed on untouched so that its own handler can take it.
    if (!PlanGetState(section) || !request || request->section != section) return PUMP_CONTINUE;
    try {
        auto* d = (PlanEventDialog*)LocalAlloc(LPTR, sizeof(PlanEventDialog));
        if (!d) {
            UtilRaiseError(3, (int)sizeof(PlanEventDialog));
            return PUMP_FAIL;
        }
        // Listed before the dialog is created, so that messages during creation can find the
        // context once Init has stored the window.
        Link(d);
        d->book = msg->window;
        d->section = section;
        d->request = *request;
        d->linkText = request->linkCaption;
        d->linkTarget = (BackRecord)request->linkEntry;
        d->record = (BackRecord)request->entry;
        if (d->record) {
            // The dialog lets go of its record when it closes; the caller keeps its own.
            BackRecAddRef(d->record);
        } else {
            d->created = TRUE;
            d->record = RecordFromFocus(msg->window, section);
            if (d->record == -1) {
                Unlink(d);
                LocalFree(d);
                return PUMP_FAIL;
            }
        }
        HWND dialog = UtilCreateDialog(nullptr, "EVENT", request->owner ? request->owner : msg->window, Outer, (LPARAM)d);
        if (!dialog || dialog == (HWND)-1 || !IsWindow(dialog)) {
            // A set-up that failed destroyed the dialog, which took the context with it.
            if (Listed(d)) {
                Unlink(d);
                if (Usable(d->record)) BackRecClose(d->record, 0);
                LocalFree(d);
            }
            if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
            return PUMP_FAIL;
        }
        // Undone by AppRemoveModeless in Close.
        AppAddModeless(dialog, (uintptr_t)section, (uintptr_t)d->record);
        ShowWindow(dialog, SW_SHOW);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
