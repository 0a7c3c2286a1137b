// The modeless anniversary dialog "ANNEVENT": opened for a new or stored entry (5439), it
// edits the entry's text, date, yearly mark, categories and private mark, runs the repeat,
// alarm and cost dialogs, and stores the entry through the repeat service.
#include <stdio.h>
#include <string.h>

#include <string>

#include "ann_dialog_res.h"
#include "ann_private.h"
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
#include "sections/address/address.h"
#include "sections/sect_options.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

const int kTextLimit = 29999;
const WPARAM kDateSetup = 1540;
const WPARAM kCategorySetup = 1794;
const LPARAM kCategoryStyle = 16;
const int kTurnToStored = 0x2008;

// Zero-filled by LocalAlloc in AnnOpenEntryDialog, so prev, alarm and rule start out as null or 0.
// The instance belongs to its window: Close frees it on WM_DESTROY, and no pointer to it may be
// used after that.
struct EntryDialog {
    EntryDialog* prev;
    EntryDialog* next;
    HWND window;
    HWND book;
    BackRecord record;
    // Handles edited before the entry is saved. They are passed by address to the alarm and repeat
    // editors and then to the save, so each can replace the value. Whatever is still usable is
    // freed in ResetForNew or Close.
    INT_PTR alarm;
    INT_PTR rule;
    const char* linkCaption;
    BackRecord linkTarget;
    SectionInstance* section;
    // Set when the request brings no entry and again by ResetForNew. Save reads it to leave out
    // the link pane refresh for an entry that was not there before.
    BOOL isNew;
};

// Head of a doubly linked list with one node for each open dialog. The dialog procedure finds its
// instance here by window.
EntryDialog* g_dialogs;

// Both 0 and -1 stand for no record. The same test is used for the rule and alarm handles.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

// Gives null for messages that arrive before Init has put the window into the instance, so
// InnerProc must cope with having none.
EntryDialog* Find(HWND window) {
    for (EntryDialog* d = g_dialogs; d; d = d->next)
        if (d->window == window) return d;
    return nullptr;
}

// Compares addresses only and never reads through d, so it can be asked about an instance that may
// already have been freed.
bool Listed(const EntryDialog* d) {
    for (EntryDialog* walk = g_dialogs; walk; walk = walk->next)
        if (walk == d) return true;
    return false;
}

// The head is the node without a prev, which is why that case moves g_dialogs instead. It must run
// before the instance is freed.
void Unlink(EntryDialog* d) {
    if (d->prev) d->prev->next = d->next;
    else g_dialogs = d->next;
    if (d->next) d->next->prev = d->prev;
}

// A missing control answers 0 and a failing one UTIL_CTL_FAIL; both come back as null, so callers
// need a single test.
HWND Inner(HWND dialog, int id) {
    LRESULT inner = SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0);
    return inner && inner != UTIL_CTL_FAIL ? (HWND)inner : nullptr;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A missing record and a missing field both read as 0, so a caller cannot tell an unset mark from
// a cleared one.
int32_t GetInt(BackRecord record, int field) {
    const void* value = Usable(record) ? BackFieldGet(record, field, nullptr) : nullptr;
    return value ? *(const int32_t*)value : 0;
}

// True only for a valid date. Some callers ignore the answer and rely on having zeroed the date
// beforehand, as nothing is written when the inner control is missing.
bool ControlDate(HWND dialog, TesDateTime* out) {
    HWND inner = Inner(dialog, IDC_ANNEV_DATE);
    return inner && SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)out) != UTIL_CTL_FAIL && UtilIsValidDate(out);
}

// Derives the button states afresh from the controls, the record and the pending rule, so it can
// be called after any change and in any order. An entry needs a subject before it can be saved,
// and only one not yet stored offers to go on with another.
void UpdateButtons(EntryDialog* d) {
    HWND dialog = d->window;
    const bool empty = GetWindowTextLengthA(GetDlgItem(dialog, IDC_ANNEV_SUBJECT)) == 0;
    const bool stored = Usable(d->record) && BackRecIsStored(d->record);
    EnableWindow(GetDlgItem(dialog, IDOK), !empty);
    ShowWindow(GetDlgItem(dialog, IDC_ANNEV_ANOTHER), stored ? SW_HIDE : SW_SHOW);
    EnableWindow(GetDlgItem(dialog, IDC_ANNEV_ANOTHER), !empty && !stored);
    HWND yearly = GetDlgItem(dialog, IDC_ANNEV_YEARLY);
    if (!Usable(d->record)) {
        // A rule chosen in this dialog counts as much as a repeat already in the record, so the
        // yearly box is locked before anything has been saved.
        EnableWindow(yearly, TRUE);
    } else if (GetInt(d->record, ANN_F_REPEAT) || Usable(d->rule)) {
        // A repeating entry comes back by its rule, not every year.
        CheckDlgButton(dialog, IDC_ANNEV_YEARLY, BST_UNCHECKED);
        EnableWindow(yearly, FALSE);
    } else {
        EnableWindow(yearly, TRUE);
    }
}

// Empties the dialog for a fresh entry but leaves the date control alone, so after a save the next
// entry starts on the date last shown. Callers run UpdateButtons afterwards, since the button
// states depend on the new record.
bool ResetForNew(EntryDialog* d) {
    HWND dialog = d->window;
    SetDlgItemTextA(dialog, IDC_ANNEV_SUBJECT, "");
    SendDlgItemMessageA(dialog, IDC_ANNEV_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM) "");
    CheckDlgButton(dialog, IDC_ANNEV_YEARLY, BST_CHECKED);
    CheckDlgButton(dialog, IDC_ANNEV_PRIVATE, BST_UNCHECKED);
    SetFocus(GetDlgItem(dialog, IDC_ANNEV_SUBJECT));
    if (Usable(d->record)) BackRecClose(d->record, 0);
    d->record = BackRecCreate(d->section->sectionTable);
    if (!Usable(d->record)) return false;
    if (Usable(d->rule)) RepeatFreeRule(d->book, d->record, &d->rule);
    d->rule = 0;
    if (Usable(d->alarm)) AlarmFreeHandle(d->book, nullptr, (BackRecord*)&d->alarm);
    d->alarm = 0;
    d->isNew = TRUE;
    return true;
}

// Fills the controls from the record. An entry without a date gives false, which makes Init fail
// and the dialog close again.
bool LoadRecord(EntryDialog* d) {
    HWND dialog = d->window;
    BackRecord r = d->record;
    AnnCutPageTable(AnnGetState(d->section), r);
    AnnForgetEntryHeight(AnnGetState(d->section), r);
    const void* date = BackFieldGet(r, ANN_F_START, nullptr);
    if (!date) return false;
    // The repeat button is only offered while the record's repeat field is 0.
    EnableWindow(GetDlgItem(dialog, IDC_ANNEV_REPEAT), GetInt(r, ANN_F_REPEAT) == 0);
    const char* subject = BackFieldGetText(r, ANN_F_SUBJECT, 0);
    SetDlgItemTextA(dialog, IDC_ANNEV_SUBJECT, subject ? subject : "");
    // The size is asked first and the field read only when it is positive, so an entry without
    // categories shows an empty text.
    const int size = BackFieldGetSize(r, ANN_F_CATEGORIES);
    const char* categories = size > 0 ? (const char*)BackFieldGet(r, ANN_F_CATEGORIES, nullptr) : nullptr;
    SendDlgItemMessageA(dialog, IDC_ANNEV_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)(categories ? categories : ""));
    CheckDlgButton(dialog, IDC_ANNEV_PRIVATE, GetInt(r, ANN_F_PRIVATE) ? BST_CHECKED : BST_UNCHECKED);
    // A record that is not stored yet, such as one made from the focus, shows the yearly box
    // checked whatever its field holds.
    const bool yearly = BackRecIsStored(r) ? GetInt(r, ANN_F_YEARLY) != 0 : true;
    CheckDlgButton(dialog, IDC_ANNEV_YEARLY, yearly ? BST_CHECKED : BST_UNCHECKED);
    if (HWND inner = Inner(dialog, IDC_ANNEV_DATE)) SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)date);
    SendDlgItemMessageA(dialog, IDC_ANNEV_DATE, UTIL_FIELD_REFRESH, 0, 0);
    return true;
}

bool Init(HWND dialog, EntryDialog* d) {
    // Must come first: if a later step fails, the dialog is destroyed, and WM_DESTROY can only
    // find and free the instance through this window.
    d->window = dialog;
    SendDlgItemMessageA(dialog, IDC_ANNEV_SUBJECT, EM_LIMITTEXT, kTextLimit, 0);
    if (SendDlgItemMessageA(dialog, IDC_ANNEV_DATE, UTIL_FIELD_SETUP, kDateSetup, 0) == UTIL_CTL_FAIL ||
        SendDlgItemMessageA(dialog, IDC_ANNEV_CATEGORIES, UTIL_FIELD_SETUP, kCategorySetup, kCategoryStyle) ==
            UTIL_CTL_FAIL) {
        UtilRaiseError(5, "ANNEVENT");
        return false;
    }
    if (HWND list = Inner(dialog, IDC_ANNEV_CATEGORIES)) CatFillListBox(list);
    // Without a record the date is today and ResetForNew creates the record. Otherwise the record
    // may be a stored entry or an unstored one made from the focus, and both are loaded the same
    // way.
    if (!Usable(d->record)) {
        TesDateTime today{};
        UtilGetNow(&today);
        // An anniversary is a whole day, so the time of day is cleared before the date is shown.
        today.hour = today.minute = today.second = today.hundredths = 0;
        if (HWND inner = Inner(dialog, IDC_ANNEV_DATE)) SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&today);
        if (!ResetForNew(d)) return false;
    } else {
        if (!LoadRecord(d)) return false;
        if (BackRecIsStored(d->record)) {
            ShowWindow(GetDlgItem(dialog, IDC_ANNEV_ANOTHER), SW_HIDE);
            EnableWindow(GetDlgItem(dialog, IDC_ANNEV_ANOTHER), FALSE);
        }
    }
    // Asked only now because ResetForNew may have replaced the record in the branch above.
    const bool stored = Usable(d->record) && BackRecIsStored(d->record);
    char format[256] = "", title[512] = "";
    LoadStringA(UtilGetResourceModule(), stored ? IDS_ANNEV_EDIT_TITLE : IDS_ANNEV_NEW_TITLE, format, sizeof format);
    const char* name = BackFieldGetText(d->section->sectionRecord, 3, 0);
    // The loaded title is itself the format and takes the section's name as its one %s. If the
    // string cannot be loaded, the format stays empty and so does the title.
    snprintf(title, sizeof title, format, name ? name : "");
    SetWindowTextA(dialog, title);
    HWND link = GetDlgItem(dialog, IDC_ANNEV_LINK);
    // The caption decides whether the link box is shown. When shown it starts checked, and Save
    // passes the link target on only while it stays checked.
    if (d->linkCaption) {
        SetWindowTextA(link, d->linkCaption);
        CheckDlgButton(dialog, IDC_ANNEV_LINK, BST_CHECKED);
    } else {
        ShowWindow(link, SW_HIDE);
        EnableWindow(link, FALSE);
    }
    UpdateButtons(d);
    return true;
}

// Writes the category list only if it differs from the stored one, and then adds names the book
// does not have yet. False means the control, the field or the name list failed.
bool StoreCategories(EntryDialog* d) {
    HWND categories = GetDlgItem(d->window, IDC_ANNEV_CATEGORIES);
    LRESULT length = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    if (length == UTIL_CTL_FAIL) return false;
    // Two zero bytes are the smallest list, used when the control has no text.
    std::string list(2, '\0');
    if (length > 0) {
        // The buffer has two bytes more than the reported length, then shrinks to the size the
        // control returns, but never below two. A length of 5 gives 7 bytes; a returned size of 0
        // or 1 still leaves 2.
        list.assign((size_t)length + 2, '\0');
        LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        list.resize((size_t)got < 2 ? 2 : (size_t)got);
    }
    const int storedSize = BackFieldGetSize(d->record, ANN_F_CATEGORIES);
    const void* now = storedSize > 0 ? BackFieldGet(d->record, ANN_F_CATEGORIES, nullptr) : nullptr;
    // Equal means the same size and the same bytes. A two-byte list also matches a stored size of
    // 0 or 1, so an entry that never had categories is not written to. A negative size matches
    // nothing and leads to a write.
    const bool same = (now && (size_t)storedSize == list.size() && memcmp(now, list.data(), list.size()) == 0) ||
                      (list.size() == 2 && storedSize < 2 && storedSize >= 0);
    if (same) return true;
    if (!BackFieldSet(d->record, ANN_F_CATEGORIES, list.data(), 1)) return false;
    return CatAddMissingNames(d->book, list.data()) != FALSE;
}

// Writes the controls into the record, each field only when it changed.
bool StoreFields(EntryDialog* d) {
    HWND dialog = d->window;
    BackRecord r = d->record;
    const int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_ANNEV_SUBJECT));
    // One more character than the length, because GetDlgItemTextA counts the closing zero in its
    // limit.
    std::string text((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, IDC_ANNEV_SUBJECT, &text[0], length + 1);
    // GetWindowTextLengthA may report more than the real length, so the string is cut at its first
    // zero before it is compared and stored.
    text.resize(strlen(text.c_str()));
    const char* stored = BackFieldGetText(r, ANN_F_SUBJECT, 0);
    if ((!stored || strcmp(stored, text.c_str()) != 0) && !BackFieldSet(r, ANN_F_SUBJECT, text.c_str(), -1)) return false;
    TesDateTime date{};
    // Checked before categories, private mark and dates are written. The error raised here is the
    // one Saved shows to the user.
    if (!ControlDate(dialog, &date)) {
        UtilRaiseError(1, "The anniversary has no date.");
        return false;
    }
    if (!StoreCategories(d)) return false;
    const int32_t privateMark = Checked(dialog, IDC_ANNEV_PRIVATE) ? 1 : 0;
    if (GetInt(r, ANN_F_PRIVATE) != privateMark && !BackFieldSet(r, ANN_F_PRIVATE, &privateMark, 1)) return false;
    return AnnWriteDateFields(r, date, Checked(dialog, IDC_ANNEV_YEARLY)) != FALSE;
}

// 0 failure, 1 saved, 2 stopped by the user in the repeat service.
int Save(EntryDialog* d) {
    UtilWaitScope busy;
    BackTable table = d->section->sectionTable;
    // From here each path must reach BackTableEndWrite below. The catch turns an exception into
    // result 0 instead of leaving the function, which keeps the two calls paired.
    if (!BackTableBeginWrite(table)) return 0;
    int result = 0;
    try {
        // The fields must be in the record and the barrier event accepted before the repeat
        // service runs; if either fails, result stays 0.
        if (StoreFields(d) && PumpRaiseEventEvent(d->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) {
            AnnSaveRequest request{d->section, d->record, &d->alarm, AnnGetState(d->section),
                                   Checked(d->window, IDC_ANNEV_LINK) ? d->linkTarget : 0, FALSE};
            TesDateTime date{};
            // The answer needs no test, because StoreFields has just refused an invalid date from
            // the same control.
            ControlDate(d->window, &date);
            result = AnnSaveThroughRepeats(d->book, d->record, &d->rule, &request, -1, &date, FALSE);
        }
        if (result == 1) {
            AnnSectionState* state = AnnGetState(d->section);
            if (state && (state->layoutFlags & ANN_LAYOUT_TURN_TO_STORED)) {
                const int page = AnnEntryToPage(d->book, d->section, d->record, nullptr);
                // The last argument follows from the page's parity: page 4 gives 1, page 5 gives
                // 0.
                if (page < 0 || !BookTurnTo(d->book, kTurnToStored, d->section, page, page % 2 == 0 ? 1 : 0) ||
                    !BookSelectEntry(d->book, d->record))
                    result = 0;
            } else {
                d->section->pageCount = -1;
                if (!BookRefreshSectionPage(d->book, d->section, -1)) {
                    // A section that is not on show has no page to show again.
                    if (UtilGetErrorCode() != 127) result = 0;
                    UtilClearError();
                }
                if (result == 1 && !ShowThruRefreshShowingViews(d->book, d->record)) result = 0;
                if (result == 1 && !d->isNew && !AddrRefreshLinkPane(d->book, d->record)) result = 0;
            }
        }
    } catch (CTesException*) {
        result = 0;
    }
    // The write is confirmed only for result 1. If ending it fails, a save that had looked good
    // becomes a failure, while a user's stop stays 2.
    if (!BackTableEndWrite(table, result == 1) && result == 1) result = 0;
    return result;
}

// Saves; a save that failed says why and leaves nothing pending for a later, unrelated
// report. A save the user stopped in the repeat service says nothing. Either way the dialog
// stays open with what the user typed.
bool Saved(EntryDialog* d) {
    const int result = Save(d);
    if (result == 1) return true;
    if (result == 0) {
        try {
            // An error already pending is more exact and is kept. The raise can throw, so it is
            // caught here and the error is fetched and reported just below.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The anniversary could not be saved.");
        } catch (CTesException*) {
        }
        if (CTesException* e = UtilGetError()) UtilReportError(d->window, e, -1);
    }
    UtilClearError();
    return false;
}

// Runs from WM_DESTROY, and so after OK, after Cancel and after a failed set-up. The rule is freed
// while the record is still open because RepeatFreeRule is given both.
void Close(EntryDialog* d) {
    if (d->linkTarget) EntryReleaseTempRecord(d->book, (PumpObject*)(uintptr_t)d->linkTarget);
    if (Usable(d->rule)) RepeatFreeRule(d->book, d->record, &d->rule);
    if (Usable(d->alarm)) AlarmFreeHandle(d->book, nullptr, (BackRecord*)&d->alarm);
    if (Usable(d->record)) {
        // Changes not saved are dropped before the lock and the dialog's hold on the record are
        // given up.
        BackRecRevert(d->record);
        if (BackRecIsLocked(d->record)) BackRecUnlock(d->record);
        BackRecClose(d->record, 0);
    }
    // The list can still be reached, since a window gets WM_DESTROY before its children are
    // destroyed.
    if (HWND list = Inner(d->window, IDC_ANNEV_CATEGORIES)) CatReleaseListItems(list);
    PumpRaiseEventEvent(d->book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)d->section, nullptr, nullptr);
    AppRemoveModeless(d->window);
    Unlink(d);
    LocalFree(d);
}

// Errors thrown by the services called here go up to InnerProc, which reports them and keeps the
// dialog open.
void OnCommand(EntryDialog* d, WORD id, WORD code) {
    HWND dialog = d->window;
    TesDateTime date{};
    switch (id) {
    case IDC_ANNEV_SUBJECT:
        if (code == EN_CHANGE) UpdateButtons(d);
        return;
    case IDC_ANNEV_REPEAT:
        ControlDate(dialog, &date);
        // An answer of -1 leaves the buttons alone; any other may have changed the rule and with
        // it the yearly box.
        if (RepeatEditRule(dialog, d->record, &d->rule, &date, AppGetCachedString(74)) != -1) UpdateButtons(d);
        return;
    case IDC_ANNEV_ALARM: {
        ControlDate(dialog, &date);
        TesDateTime dayStart{}, dayEnd{};
        // Without calendar hours the day starts at 480 minutes, 8:00, and lasts 10 hours. With a
        // day from 9:30 to 17:00, start becomes 570 and hours 17 - 9 = 8, and the date below gets
        // hour 570 / 60 = 9 and minute 30.
        int start = 480, hours = 10;
        if (SectGetCalendarDayHours(nullptr, &dayStart, &dayEnd)) {
            start = dayStart.hour * 60 + dayStart.minute;
            hours = dayEnd.hour - dayStart.hour;
        }
        date.hour = (uint8_t)(start / 60);
        date.minute = (uint8_t)(start % 60);
        AlarmEditEntryAlarm(dialog, d->record, &d->alarm, &date, start, 5, hours);
        return;
    }
    case IDC_ANNEV_COST: CostRunCostDialog(dialog, d->record); return;
    case IDOK:
        // DestroyWindow runs Close before it returns, so d is freed by then and must not be
        // touched.
        if (Saved(d)) DestroyWindow(dialog);
        return;
    case IDC_ANNEV_ANOTHER:
        if (Saved(d)) {
            char close[64] = "";
            LoadStringA(UtilGetResourceModule(), IDS_ANNEV_CLOSE, close, sizeof close);
            SetDlgItemTextA(dialog, IDCANCEL, close);
            // The saved entry is the book's now: the dialog goes on with a fresh one.
            BackRecClose(d->record, 0);
            // Zeroed because the record was just closed; otherwise ResetForNew would close it a
            // second time.
            d->record = 0;
            if (ResetForNew(d)) UpdateButtons(d);
        }
        return;
    case IDCANCEL: DestroyWindow(dialog); return;
    }
}

INT_PTR InnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number is only known at run time, so it cannot be a case of the switch.
    if (message == UtilGetHelpMessage()) {
        EntryDialog* d = Find(dialog);
        const bool stored = d && Usable(d->record) && BackRecIsStored(d->record);
        return UtilAnswerDialogHelp(dialog, lParam, stored ? HELP_ID_ANNEV_STORED : HELP_ID_ANNEV_NEW);
    }
    // At WM_INITDIALOG the window is not in the list yet, so the instance comes from the creation
    // parameter.
    EntryDialog* d = message == WM_INITDIALOG ? (EntryDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        // This frees the instance through WM_DESTROY while UtilCreateDialog is still running.
        // AnnOpenEntryDialog therefore asks Listed before it touches the instance again.
        if (!ok) DestroyWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (!d) break;
        try {
            OnCommand(d, LOWORD(wParam), HIWORD(wParam));
        } catch (CTesException*) {
            UtilReportError(dialog, UtilGetError(), -1);
            UtilClearError();
        }
        return TRUE;
    case WM_DESTROY:
        if (d) Close(d);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)InnerProc);
}

// A new entry's record from what has the focus: a month header's month or an entry's date.
BackRecord RecordFromFocus(HWND window, SectionInstance* section) {
    // Answers 0 when the focus offers no date, and Init then takes today; -1 means a real failure
    // and stops the opening.
    const PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* object = focus ? focus->focused : nullptr;
    // An object of another section must not lend its date to this one.
    if (!object || object->attributes->selectionValue != (uintptr_t)section) return 0;
    AnnSectionState* state = AnnGetState(section);
    TesDateTime date{};
    if (object->attributes->type == ANN_CLASS_HEADER && state) {
        if (AnnPageToDate(state, (int)object->attributes->kindData[0], &date) < 0) return 0;
        // The header's id is added as months to the date of its page: with a page that begins in
        // April, id 2 gives June.
        if (!UtilAddToDateTime(&date, 0, (int)object->attributes->id, 0, 0, 0, 0, 0)) return -1;
    } else if (object->attributes->type == ANN_CLASS_ENTRY && object->attributes->entry) {
        const void* value = BackFieldGet((BackRecord)object->attributes->entry, ANN_F_START, nullptr);
        if (!value) return 0;
        memcpy(&date, value, sizeof date);
    } else {
        return 0;
    }
    BackRecord record = BackRecCreate(section->sectionTable);
    if (!Usable(record)) return -1;
    if (!BackFieldSet(record, ANN_F_START, &date, 1)) {
        BackRecClose(record, 0);
        return -1;
    }
    return record;
}

}  // namespace

int AnnOpenEntryDialog(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    // A request meant for another section instance is passed on untouched.
    if (!AnnGetState(section) || !request || request->section != section) return PUMP_CONTINUE;
    try {
        auto* d = (EntryDialog*)LocalAlloc(LPTR, sizeof(EntryDialog));
        if (!d) {
            UtilRaiseError(3, (int)sizeof(EntryDialog));
            return PUMP_FAIL;
        }
        d->book = msg->window;
        d->section = section;
        d->linkCaption = request->linkCaption;
        d->linkTarget = (BackRecord)request->linkEntry;
        d->record = (BackRecord)request->entry;
        if (d->record) {
            // The dialog lets go of its record when it closes; the caller keeps its own.
            BackRecAddRef(d->record);
        } else {
            d->isNew = TRUE;
            d->record = RecordFromFocus(msg->window, section);
            // The instance is not in the list and has no window yet, so it is freed directly.
            if (d->record == -1) {
                LocalFree(d);
                return PUMP_FAIL;
            }
        }
        // Linked before the dialog is created, because the set-up messages arrive inside
        // UtilCreateDialog and look the instance up in this list.
        d->next = g_dialogs;
        if (g_dialogs) g_dialogs->prev = d;
        g_dialogs = d;
        HWND dialog = UtilCreateDialog(nullptr, "ANNEVENT", request->owner ? request->owner : msg->window, Outer,
                                       (LPARAM)d);
        if (!dialog || dialog == (HWND)-1 || !IsWindow(dialog)) {
            // A set-up that failed destroyed the dialog, which took the instance with it.
            if (Listed(d)) {
                Unlink(d);
                if (Usable(d->record)) BackRecClose(d->record, 0);
                LocalFree(d);
            }
            // An error raised during the set-up is kept; the general one is only for a creation
            // that failed without giving a reason.
            if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
            return PUMP_FAIL;
        }
        AppAddModeless(dialog, (uintptr_t)section, (uintptr_t)d->record);
        // The template is made hidden so that the set-up fills it unseen.
        ShowWindow(dialog, SW_SHOW);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
