// The call dialog "PHONECALL": opened by the section's 5439 answer for a stored call, a new
// call (plain, dialled or prefilled from a dial) or a call about another entry; its set-up,
// a stored call loaded into it, the reset for a new call, and its end.
#include <string.h>

#include <string>

#include "app_data.h"
#include "pump_msgs.h"
#include "modeless.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "call_dialog_private.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/address/address_dialog.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_draw.h"
#include "util_tabs.h"
#include "util_tapi.h"

namespace {

const DWORD kCalendarType = 256;
// Either bit in a calendar section's flags word rules it out in CalendarQualifies; a word of 0x4,
// 0x8 or 0xC fails, 0x3 passes.
const DWORD kNoCallAppointments = 0x8 | 0x4;
const UINT kNotesLimit = 29999;
const UINT kNameLimit = 82;
const DWORD kNameCheckFlags = 9472;
const WPARAM kTimeSetup = 1281, kDateSetup = 1540, kCategorySetup = 1794;
const LPARAM kCategoryStyle = 80;
const int kStockTimeFont = 52;
// The built-in statuses are string resources with consecutive ids from IDS_CALL_STATUS_FIRST, so
// offsets 0 to 8 must all exist.
const int kNameStatusCount = 9;
// Compared with a strict "greater than": rights of 4 are not enough, 5 are.
const int kAccessForFlag16 = 4;
const int kStoreModeNoAlarms = 1;

// Head of the doubly linked list of call dialog states. A state can be listed before its window
// exists, and CallFindDialog uses the list to get from a window to its state.
CallDialogState* g_dialogs = nullptr;

// The state must be on the list: with no prev it is taken for the head, so unlinking a state that
// was never added would replace g_dialogs with its next pointer and lose the other dialogs.
void Unlist(CallDialogState* s) {
    if (s->prev) s->prev->next = s->next;
    else g_dialogs = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

// A failed step of the set-up: its error when one is pending, else one naming it.
void Need(bool ok, const char* what) {
    if (ok) return;
    // The pending error is thrown as a pointer, which is the form the CTesException* handlers in
    // InnerProc catch, and it keeps the original cause instead of the more general text in what.
    if (CTesException* pending = UtilIsErrorPending() ? UtilGetError() : nullptr) throw pending;
    UtilRaiseError(1, what);
}

// Handles have two unusable values here, 0 and -1, so a plain null test is not enough before a
// record, table or rule is closed or freed.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// Gives the control inside one of the composite fields. A result of 0 and one of UTIL_CTL_FAIL
// both become nullptr, so callers need only one test.
HWND Inner(const CallDialogState* s, int id) {
    LRESULT inner = SendMessageA(CallItem(s, id), UTIL_FIELD_INNER, 0, 0);
    return inner && inner != UTIL_CTL_FAIL ? (HWND)inner : nullptr;
}

// A null window counts as failure, and any result except UTIL_CTL_FAIL as success, 0 included.
bool SendOk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window && SendMessageA(window, message, wParam, lParam) != UTIL_CTL_FAIL;
}

void SetText(const CallDialogState* s, int id, const char* text) { SetWindowTextA(CallItem(s, id), text ? text : ""); }

const char* FieldText(BackRecord r, int field) {
    const char* text = BackFieldGetText(r, field, 0);
    // Only an absent field is an error; an empty string passes and is returned as it is.
    Need(text != nullptr, "A field of the call is missing.");
    return text;
}

int FieldInt(BackRecord r, int field) {
    const void* value = BackFieldGet(r, field, nullptr);
    Need(value != nullptr, "A field of the call is missing.");
    int32_t n = 0;
    // Copied by bytes, so the field's storage need not be aligned for an int.
    memcpy(&n, value, sizeof n);
    return n;
}

TesDateTime FieldDate(BackRecord r, int field) {
    const void* value = BackFieldGet(r, field, nullptr);
    Need(value != nullptr, "A date of the call is missing.");
    TesDateTime d{};
    memcpy(&d, value, sizeof d);
    return d;
}

void SelectCountryText(CallDialogState* s, const char* text, bool addMissing) {
    HWND combo = CallItem(s, IDC_CALL_COUNTRY);
    // CB_FINDSTRING matches the start of an item without regard to case, so the first entry that
    // begins with the text is taken. An empty text skips the search.
    LRESULT found = text && text[0] ? SendMessageA(combo, CB_FINDSTRING, (WPARAM)-1, (LPARAM)text) : CB_ERR;
    if (found == CB_ERR && addMissing && text && text[0]) found = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    // When nothing was found this passes CB_ERR, which is -1 and clears the selection. A stored
    // call has its unknown country added to the list; a prefilled one is left with no country
    // selected.
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
}

// The time span control shows the call's time over an hour's run before it.
bool ShowCallTime(CallDialogState* s, const TesDateTime& start, const TesDateTime* end) {
    // The shown run starts an hour earlier than the call: a call at 14:30 is displayed from 13:30,
    // with its own start still at 14:30.
    TesDateTime before = start;
    UtilAddToDateTime(&before, 0, 0, 0, -1, 0, 0, 0);
    // The messages carry plain addresses in lParam, so local copies are handed over and the
    // caller's const dates stay untouched.
    TesDateTime at = start, shown = before;
    if (!SendOk(s->timeInner, UTIL_TRACK_SET_STEP, 1, 0) || !SendOk(s->timeInner, UTIL_TRACK_SET_START, 0, (LPARAM)&at))
        return false;
    if (!SendOk(s->timeInner, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&shown)) return false;
    // Without an end, as for a new call, the control gets a duration of 0 instead. Any refused
    // message makes the whole function return false, possibly with some values already set.
    if (end) {
        TesDateTime e = *end;
        if (!SendOk(s->timeInner, UTIL_TRACK_SET_END, 0, (LPARAM)&e)) return false;
    } else if (!SendOk(s->timeInner, UTIL_TRACK_SET_DURATION, 0, 0)) {
        return false;
    }
    TesDateTime day = start;
    return SendOk(s->timeInner, UTIL_TRACK_SET_HOURS, 10, 0) && SendOk(s->timeInner, UTIL_TRACK_SET_DIVISION, 5, 0) &&
           SendOk(s->dateInner, UTIL_DATE_SET, 0, (LPARAM)&day);
}

void SetDuration(CallDialogState* s, int minutes) {
    // The member and the field on the second page hold the same number; changing the duration
    // through here keeps them equal.
    s->durationMinutes = minutes;
    SetDlgItemInt(CallPage(s, 1), IDC_CALL_DURATION, (UINT)minutes, FALSE);
}

// The call's place in the section's order, -1 when it has none: a call the book's filter hides
// (127) is on no page but opens all the same, from its links for one.
long PlaceOfCall(CallDialogState* s) {
    CallViewState* view = CallGetState(s->section);
    if (!view) return -1;
    // Traps error 127 so that a filtered-out call can be told apart by Hits() and answered with
    // -1.
    UtilTrap hidden(127);
    long at = BackRecGetPos(s->callRecord, view->sortField);
    if (hidden.Hits()) {
        // The error is dropped because a hidden call is a normal case; left pending, it would be
        // picked up by the next failing Need as its cause.
        UtilClearError();
        return -1;
    }
    // The book counts places from 1 and the dialog from 0: place 1 becomes 0, place 7 becomes 6,
    // and 0 or less becomes -1.
    return at > 0 ? at - 1 : -1;
}

// Fills the controls from callRecord, which may also be a record not yet stored. It needs the
// pages, the inner time and date controls and the status list to be ready, and a missing required
// field throws, which ends the set-up in Init.
void LoadStoredCall(CallDialogState* s) {
    HWND dialog = s->window;
    BackRecord r = s->callRecord;
    // 1
    DWORD country = 0;
    std::string area;
    // The location's country and area are received but not used here; the record's own values go
    // into the controls below.
    Need(CallFillLocationList(s, nullptr, &country, &area), "locations");
    Need(CallFillCountryList(s, (DWORD)-1), "countries");
    // 2
    CallCheck(s, IDC_CALL_USE_CODES, FieldInt(r, CALL_FIELD_USE_CODES) != 0);
    std::string areaCode = FieldText(r, CALL_FIELD_AREA_CODE);
    SetText(s, IDC_CALL_AREA_CODE, areaCode.c_str());
    UtilClearDateTime(&s->repeatDate);
    std::string countryText = FieldText(r, CALL_FIELD_COUNTRY);
    SelectCountryText(s, countryText.c_str(), true);
    // A stored area code or country settles the question of codes. If both are empty the flag
    // stays false and InitRest sets it from the check box at the end.
    s->codesInitialised = !areaCode.empty() || !countryText.empty();
    SetText(s, IDC_CALL_EXTENSION, FieldText(r, CALL_FIELD_EXTENSION));
    // 3
    s->repeatFlag = FieldInt(r, CALL_FIELD_REPEAT) != 0;
    if (s->linkedMode && Usable(s->linkedEntry)) {
        const void* repeat = BackFieldGet(s->linkedEntry, CALL_FIELD_REPEAT, nullptr);
        int32_t n = 0;
        // A linked entry without this field is no error: n stays 0 and the repeat control stays
        // enabled. Only a non-zero value disables it.
        if (repeat) memcpy(&n, repeat, sizeof n);
        if (n) CallEnable(s, IDC_CALL_REPEAT, FALSE);
    }
    // 4
    SetText(s, IDC_CALL_NUMBER, FieldText(r, CALL_FIELD_NUMBER));
    SetText(s, IDC_CALL_NOTES, FieldText(r, CALL_FIELD_NOTE));
    s->firstName = FieldText(r, CALL_FIELD_FIRST_NAME);
    s->lastName = FieldText(r, CALL_FIELD_LAST_NAME);
    // Writes to the name box's text in this code are bracketed by a call with 1 and one with 0;
    // keep the pair around any new write.
    BackNameBoxEnable(s->nameBox, 1);
    SetWindowTextA(s->nameBox, CallShownName(s->firstName, s->lastName).c_str());
    BackNameBoxEnable(s->nameBox, 0);
    // 5
    CallCheck(s, IDC_CALL_PRIVATE, FieldInt(r, 1) != 0);
    CallCheck(s, IDC_CALL_COMPLETED, FieldInt(r, CALL_FIELD_COMPLETED) != 0);
    Need(SendOk(CallItem(s, IDC_CALL_COMPANY), UTIL_FIELD_SET_TEXT, 0, (LPARAM)FieldText(r, CALL_FIELD_COMPANY)),
         "company");
    // 6
    TesDateTime start = FieldDate(r, CALL_FIELD_START), end = FieldDate(r, CALL_FIELD_END);
    Need(ShowCallTime(s, start, &end), "time control 114");
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    UtilDateTimeDifference(&start, &end, &days, &hours, &minutes, &seconds);
    // Whole minutes only, the seconds are dropped: a difference of 1 hour, 25 minutes and 40
    // seconds gives 60 + 25 = 85.
    SetDuration(s, days * 1440 + hours * 60 + minutes);
    // 7
    const char* status = FieldText(r, CALL_FIELD_STATUS);
    SetText(s, IDC_CALL_STATUS, status);
    int size = BackFieldGetSize(r, CALL_FIELD_CATEGORIES);
    // A size of 1 or less counts as no categories, and the control is then left as it is.
    if (size > 1) {
        const void* categories = BackFieldGet(r, CALL_FIELD_CATEGORIES, nullptr);
        if (categories) SendMessageA(CallItem(s, IDC_CALL_CATEGORIES), UTIL_FIELD_SET_TEXT, 0, (LPARAM)categories);
    }
    // Two bits of one word: 17, for example, ticks both boxes and 16 only the second. The second
    // box is set only when the rights on the section's table exceed 4.
    int flags = FieldInt(r, CALL_FIELD_DIAL_FLAGS);
    CallCheck(s, IDC_CALL_FLAG_1, (flags & 1) != 0);
    if (BackTableGetRights(s->section->sectionTable) > kAccessForFlag16)
        CheckDlgButton(dialog, IDC_CALL_FLAG_16, (flags & 16) ? BST_CHECKED : BST_UNCHECKED);
    // 8
    CallRefreshDialButton(s);
}

// The order of filling matters: Init selects a status by index from requestKind, and the reset
// selects index 0, so the built-in texts must come before the section's extra ones.
void FillStatuses(CallDialogState* s) {
    HWND combo = CallItem(s, IDC_CALL_STATUS);
    for (int i = 0; i < kNameStatusCount; ++i) {
        std::string text = CallLoadText(IDS_CALL_STATUS_FIRST + i);
        Need(!text.empty(), "A call status text is missing.");
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.c_str());
    }
    CallViewState* view = CallGetState(s->section);
    if (!view || !view->extraStatuses) return;
    for (int n = 0;; ++n) {
        const char* extra = CallStatusListNth(view->extraStatuses, view->extraStatusesSize, n);
        // The first null or empty entry ends the list, so an empty status in the middle would hide
        // those after it.
        if (!extra || !extra[0]) break;
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)extra);
    }
}

// Tells whether the appointment button can be used: one suitable calendar section is enough. No
// application data means an empty walk and false.
bool CalendarQualifies(HWND book) {
    AppData* app = AppGetData(book);
    for (SectionInstance* walk = app ? app->SectionInstances : nullptr; walk; walk = walk->next) {
        if (walk->type != kCalendarType || walk->leafWord || !walk->sectionRecord) continue;
        const void* flags = BackFieldGet(walk->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
        int32_t word = 0;
        // A section record without a flags field is read as 0, which qualifies.
        if (flags) memcpy(&word, flags, sizeof word);
        if ((DWORD)word & kNoCallAppointments) continue;
        return true;
    }
    return false;
}

void SetCaption(CallDialogState* s, UINT id) { SetWindowTextA(s->window, CallLoadText(id).c_str()); }

// Runs the steps that must succeed for the dialog to open. An exception from here makes InnerProc
// destroy the window, and Destroy then has to cope with a state that is only partly set up.
void Init(HWND dialog, CallDialogState* s) {
    HWND book = s->book;
    // 1
    s->window = dialog;
    s->places.window = dialog;  // the contact page once it exists
    s->places.book = book;
    if (BackGetStoreMode() == kStoreModeNoAlarms) CallEnable(s, IDC_CALL_ALARM, FALSE);
    // 2
    HWND tabs = GetDlgItem(dialog, IDC_CALL_TABS);
    // The returned page index is checked because the rest of the code addresses the pages by
    // number, 0 for the contact page and 1 for the notes page.
    Need(UtilAddTabPage(tabs, MAKEINTRESOURCEA(IDS_CALL_CONTACT_TAB), 0, nullptr, "CONTACTTAB") == 0, "CONTACTTAB");
    Need(UtilAddTabPage(tabs, MAKEINTRESOURCEA(IDS_CALL_NOTES_TAB), 1, nullptr, "NOTESTAB") == 1, "NOTESTAB");
    UtilSelectTabPage(tabs, 0);
    // The number, place and line helpers work on the page that holds those controls.
    s->places.window = CallPage(s, 0);
    s->nameBox = CallItem(s, IDC_CALL_NAME);
    // 3
    Need(CallAttachCompanyList(s), "company control 109");
    // 4
    s->telephonyReady = UtilTapiIsReady();
    s->places.telephonyReady = s->telephonyReady;
    if (!s->telephonyReady) {
        CallCheck(s, IDC_CALL_USE_CODES, FALSE);
        for (int id : {IDC_CALL_USE_CODES, IDC_CALL_LINES, IDC_CALL_LINES_LABEL, IDC_CALL_CONFIGURE, IDC_CALL_DIAL})
            CallEnable(s, id, FALSE);
    }
    // 5
    CallFillDeviceList(s);
    // 6
    bool stored = s->callRecord && !s->newRecord;
    if (stored || s->linkedMode) CallEnable(s, IDC_CALL_DIAL, FALSE);
    // 7
    SendMessageA(CallItem(s, IDC_CALL_NOTES), EM_LIMITTEXT, kNotesLimit, 0);
    HWND link = GetDlgItem(dialog, IDC_CALL_LINK);
    if (s->hasLinkLabel) {
        SetWindowTextA(link, s->linkLabel.c_str());
        CallCheck(s, IDC_CALL_LINK, TRUE);
    } else {
        ShowWindow(link, SW_HIDE);
        EnableWindow(link, FALSE);
    }
    // 8
    UtilNumFieldRange range = {0, 1440, 0, 1};
    Need(SendOk(CallItem(s, IDC_CALL_DURATION), UTIL_NUM_SET_RANGE, 0, (LPARAM)&range), "duration 115");
    Need(SendOk(CallItem(s, IDC_CALL_TIME), UTIL_FIELD_SETUP, kTimeSetup, 0), "time control 114");
    Need(SendOk(CallItem(s, IDC_CALL_DATE), UTIL_FIELD_SETUP, kDateSetup, 0), "date control 113");
    Need(SendOk(CallItem(s, IDC_CALL_CATEGORIES), UTIL_FIELD_SETUP, kCategorySetup, kCategoryStyle), "categories 118");
    // The items put in here are released again by CatReleaseListItems in Destroy; the two calls
    // belong together.
    if (HWND list = Inner(s, IDC_CALL_CATEGORIES)) CatFillListBox(list);
    // ShowCallTime sends its messages to these two windows, so they must be known before a call is
    // loaded or reset in step 13.
    s->timeInner = Inner(s, IDC_CALL_TIME);
    s->dateInner = Inner(s, IDC_CALL_DATE);
    Need(s->timeInner && s->dateInner, "date and time controls");
    if (HGDIOBJ font = BookGetStockObject(book, kStockTimeFont, 0)) SendMessageA(s->timeInner, WM_SETFONT, (WPARAM)font, FALSE);
    // 9
    SendMessageA(s->nameBox, EM_LIMITTEXT, kNameLimit, 0);
    Need(BackNameCheck(s->nameBox, s->dirCache, kNameCheckFlags, (INT_PTR)&s->contactSectionId, 0, 0), "BackNameCheck");
    // 10
    HBITMAP loaded = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_CALL_PICKER));
    if (!loaded) UtilRaiseError(6, IDB_CALL_PICKER);
    // Magenta pixels take the button face colour so that the picture blends into the button. The
    // loaded bitmap is only the source and goes at once; the recoloured one must live as long as
    // the button shows it and is deleted in Destroy.
    s->pickerBitmap = UtilRecolorBitmap(loaded, RGB(255, 0, 255), GetSysColor(COLOR_BTNFACE));
    DeleteObject(loaded);
    if (!s->pickerBitmap) UtilRaiseError(6, IDB_CALL_PICKER);
    SendDlgItemMessageA(CallPage(s, 0), IDC_CALL_PICKER, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)s->pickerBitmap);
    // 11
    FillStatuses(s);
    // 12
    BookSyncDateTracker(dialog, s->timeInner, s->dateInner, CallItem(s, IDC_CALL_DURATION), nullptr, FALSE);
    // 13
    UINT caption = IDS_CALL_NEW_CAPTION;
    if (s->callRecord) {
        LoadStoredCall(s);
        if (!s->newRecord) {
            caption = IDS_CALL_EDIT_CAPTION;
            CallShowItem(s, IDC_CALL_SAVE_NEW, FALSE);
        } else {
            CallShowItem(s, IDC_CALL_FOLLOW_UP, FALSE);
            caption = s->linkedMode ? IDS_CALL_LINKED_CAPTION : IDS_CALL_NEW_CAPTION;
        }
        // A new record has no place in the section's order yet, so only a stored one is looked up.
        s->position = s->newRecord ? -1 : PlaceOfCall(s);
        UtilSelectTabPage(tabs, 1);
    } else {
        // The reset makes the record and empties the fields, so it has to come before the prefill,
        // the choice of status and the start of the timer, each of which it would undo.
        Need(CallResetDialogForNew(s, TRUE), "new call");
        if (s->hasPrefill) CallPrefillFromDialInfo(s, s->prefill);
        // requestKind serves as the index in the status list, replacing the 0 chosen by the reset.
        // Kinds 2 and 3 also start the timer, and kind 3 has its own caption.
        SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_SETCURSEL, (WPARAM)s->requestKind, 0);
        if (s->requestKind == 3) caption = IDS_CALL_DIALLED_CAPTION;
        if (s->requestKind == 2 || s->requestKind == 3) SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_START, 0, 0);
        s->position = -1;
        CallShowItem(s, IDC_CALL_FOLLOW_UP, FALSE);
    }
    // 14
    SetCaption(s, caption);
    // Taken after the load, reset or prefill, so the previous names start out equal to the current
    // ones.
    s->prevFirstName = s->firstName;
    s->prevLastName = s->lastName;
    // 15
    CallRefreshCodeControls(s);
    CallEnable(s, IDC_CALL_APPOINTMENT, CalendarQualifies(book));
    SetFocus(s->nameBox);
}

// Steps 16 on: a failure here no longer closes the dialog.
void InitRest(CallDialogState* s) {
    HWND book = s->book;
    // 16
    if (s->linkedMode) {
        CallShowItem(s, IDC_CALL_FOLLOW_UP, FALSE);
        CallShowItem(s, IDC_CALL_SAVE_NEW, FALSE);
        if (!CallLabelLinkBox(s)) CallReportError(s->window);
    }
    // 17
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)s};
    s->contactPhonesHandler = PumpAddEventEvent(book, PHONE_MSG_CONTACT_CHOSEN, PUMP_FRONT, words, CallOnContactPhones, nullptr);
    s->contactChosenHandler = PumpAddEventEvent(book, CALL_MSG_CONTACT_PICKED, PUMP_FRONT, words, CallOnContactChosen, nullptr);
    // 18
    if (s->hasLinkLabel && !CallTakeContactFromPage(s)) CallReportError(s->window);
    // 19
    if (CallFillPhoneList(s)) CallApplyPhoneChoice(s);
    else CallReportError(s->window);
    // 20
    if ((s->callRecord && !s->newRecord) || s->linkedMode) SetFocus(CallItem(s, IDC_CALL_NOTES));
    // 21
    CallRefreshCodeControls(s);
    // Only a flag still false is replaced; one already set by the stored codes is kept.
    if (!s->codesInitialised) s->codesInitialised = CallIsChecked(s, IDC_CALL_USE_CODES);
}


// Frees what the state owns, called on WM_DESTROY. It also runs after a failed Init, so each
// handle is tested first.
void Destroy(CallDialogState* s) {
    HWND book = s->book;
    // Kept in a local because the last call needs the window after the state has been deleted.
    HWND dialog = s->window;
    // 1
    CallForgetContact(s);
    if (Usable(s->contactTable)) BackTableClose(s->contactTable, 0);
    s->contactTable = 0;
    if (s->dirCache) BackDirCacheClose(s->dirCache);
    s->dirCache = nullptr;
    // 2
    if (s->contactSource) EntryReleaseTempRecord(book, s->contactSource);
    s->contactSource = nullptr;
    // 3
    if (Usable(s->rule)) RepeatFreeRule(book, s->callRecord, &s->rule);
    if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
    if (Usable(s->callRecord)) {
        // Changes not yet saved to a stored call are undone first, then the lock is given up, and
        // only then is the record closed.
        if (BackRecIsStored(s->callRecord)) BackRecRevert(s->callRecord);
        if (BackRecIsLocked(s->callRecord)) BackRecUnlock(s->callRecord);
        BackRecClose(s->callRecord, 0);
    }
    s->callRecord = 0;
    if (Usable(s->linkedEntry)) BackRecClose(s->linkedEntry, 0);
    s->linkedEntry = 0;
    CallKeepCreatedEntries(s);
    // 4
    if (HWND list = Inner(s, IDC_CALL_CATEGORIES)) CatReleaseListItems(list);
    // 5
    if (book) PumpRaiseEventEvent(book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)s->section, nullptr, nullptr);
    // 6
    if (s->contactPhonesHandler) PumpRemoveEventEvent(book, PHONE_MSG_CONTACT_CHOSEN, s->contactPhonesHandler);
    if (s->contactChosenHandler) PumpRemoveEventEvent(book, CALL_MSG_CONTACT_PICKED, s->contactChosenHandler);
    if (s->pickerBitmap) DeleteObject(s->pickerBitmap);
    free(s->contactKey);
    free(s->nameResult);
    // Off the list before the delete, so that CallFindDialog cannot return a freed state.
    Unlist(s);
    delete s;
    AppRemoveModeless(dialog);
}

// The order of the tests decides: a stored call gets the edit topic even in linked mode, and a
// missing state falls back to the topic for a new call.
UINT HelpTopic(const CallDialogState* s) {
    if (!s) return HELP_ID_CALL_NEW;
    if (s->callRecord && !s->newRecord) return HELP_ID_CALL_EDIT;
    if (s->linkedMode) return HELP_ID_CALL_LINKED;
    if (s->requestKind == 3) return HELP_ID_CALL_DIALLED;
    return HELP_ID_CALL_NEW;
}

INT_PTR CALLBACK InnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number comes from a call at run time, so it cannot be a case label below.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HelpTopic(CallFindDialog(dialog)));
    switch (message) {
    case WM_INITDIALOG: {
        auto* s = (CallDialogState*)lParam;
        UtilBeginWait();
        try {
            Init(dialog, s);
        } catch (CTesException*) {
            UtilEndWait();
            // This sends WM_DESTROY, which frees the state; s must not be used afterwards.
            DestroyWindow(dialog);
            return FALSE;
        }
        UtilEndWait();
        // Over the book, as the other entry dialogs open, not at the owner's corner.
        AddrCentreDialog(dialog);
        try {
            InitRest(s);
        } catch (CTesException*) {
            CallReportError(dialog);
        }
        // FALSE tells Windows to keep the focus that the set-up has already placed.
        return FALSE;
    }
    case WM_COMMAND: {
        CallDialogState* s = CallFindDialog(dialog);
        if (!s) break;
        try {
            CallEntryDialogCommand(s, LOWORD(wParam), (HWND)lParam, HIWORD(wParam));
        } catch (CTesException*) {
            // The command may have closed the dialog and freed s. The pointer is therefore only
            // compared with a fresh lookup, and the error is shown only if the dialog is still
            // there.
            if (CallFindDialog(dialog) == s) CallReportError(dialog);
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = (const NMHDR*)lParam;
        CallDialogState* s = CallFindDialog(dialog);
        if (s && header && header->idFrom == IDC_CALL_TABS && header->code == TCN_SELCHANGE &&
            IsWindowVisible(CallPage(s, 0)))
            CallRefreshCodeControls(s);
        break;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off before the
        // comparison. Closing then takes the same path as a click on Cancel.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
            return TRUE;
        }
        break;
    case WM_ENTERIDLE:
        // Passes idle notices on to the owner, so that it can go on with its idle work while a
        // menu or modal box of this dialog is open.
        if (HWND owner = GetWindow(dialog, GW_OWNER)) SendMessageA(owner, message, wParam, lParam);
        return TRUE;
    case WM_DRAWITEM:
        CatDrawListItem(dialog, (const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    case WM_MEASUREITEM:
        CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DESTROY:
        if (CallDialogState* s = CallFindDialog(dialog)) Destroy(s);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK CallDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, InnerProc);
}

// Appends at the end, so the list runs in the order of adding. The state's next pointer is not set
// here and must be null on entry.
void CallDialogListAdd(CallDialogState* s) {
    CallDialogState* last = g_dialogs;
    while (last && last->next) last = last->next;
    s->prev = last;
    if (last) last->next = s;
    else g_dialogs = s;
}

// For a state whose window was never made; it releases what such a state may already hold.
void CallDialogFreeUnopened(CallDialogState* s) {
    bool listed = false;
    // Only addresses are compared, so s may point to a state already freed by Destroy. It is read
    // below only once it has been found on the list.
    for (CallDialogState* walk = g_dialogs; walk; walk = walk->next) listed = listed || walk == s;
    // A dialog that was made frees its state when it goes.
    if (!listed || s->window) return;
    if (Usable(s->callRecord)) BackRecClose(s->callRecord, 0);
    if (Usable(s->linkedEntry)) BackRecClose(s->linkedEntry, 0);
    if (s->dirCache) BackDirCacheClose(s->dirCache);
    free(s->contactKey);
    free(s->nameResult);
    Unlist(s);
    delete s;
}

CallDialogState* CallFindDialog(HWND dialog) {
    // Listed states without a window have a null handle, so a null argument would otherwise match
    // one of them.
    if (!dialog) return nullptr;
    for (CallDialogState* walk = g_dialogs; walk; walk = walk->next)
        if (walk->window == dialog) return walk;
    return nullptr;
}

void CallForgetContact(CallDialogState* s) {
    // Clearing the offered record first makes the next call drop the reference held in
    // phonesRecord.
    s->contactPhones.contactRecord = 0;
    CallKeepPhonesContact(s);
    CallReplaceContactRecord(s, 0);
    s->contactFromPage = FALSE;
}

// Takes over the caller's handle without adding a reference, and closes the one held before. An
// unusable handle is stored as 0, so passing 0 just releases the contact.
void CallReplaceContactRecord(CallDialogState* s, BackRecord record) {
    BackRecord previous = s->contactRecord;
    s->contactRecord = Usable(record) ? record : 0;
    if (Usable(previous)) BackRecClose(previous, 0);
}

// Brings phonesRecord into line with the record offered in contactPhones. Unlike the contact
// record above, this one gets a reference of its own, which must be closed again.
void CallKeepPhonesContact(CallDialogState* s) {
    auto offered = (BackRecord)s->contactPhones.contactRecord;
    if (!Usable(offered)) offered = 0;
    // The same record again changes nothing; otherwise the new one is referenced before the old
    // one is closed.
    if (offered == s->phonesRecord) return;
    if (offered) BackRecAddRef(offered);
    if (Usable(s->phonesRecord)) BackRecClose(s->phonesRecord, 0);
    s->phonesRecord = offered;
}

// Empties the controls and puts a fresh record behind them. A FALSE result can come after part of
// the controls has been cleared.
BOOL CallResetDialogForNew(CallDialogState* s, BOOL locationDefaults) {
    HWND book = s->book;
    // 1
    if (locationDefaults) {
        DWORD country = 0;
        std::string area;
        // With locationDefaults set, the current location supplies the country to select and the
        // area code; otherwise lists and area code stay as they are.
        if (!CallFillLocationList(s, nullptr, &country, &area) || !CallFillCountryList(s, country)) return FALSE;
        SetText(s, IDC_CALL_AREA_CODE, area.c_str());
    }
    // 2
    SetText(s, IDC_CALL_EXTENSION, "");
    CallForgetContact(s);
    s->firstName.clear();
    s->lastName.clear();
    if (s->telephonyReady) {
        CallCheck(s, IDC_CALL_USE_CODES, TRUE);
        CallRefreshCodeControls(s);
    }
    // 3
    SetText(s, IDC_CALL_NUMBER, "");
    SetText(s, IDC_CALL_NOTES, "");
    BackNameBoxEnable(s->nameBox, 1);
    SetWindowTextA(s->nameBox, "");
    BackNameBoxEnable(s->nameBox, 0);
    SendMessageA(CallItem(s, IDC_CALL_COMPANY), UTIL_FIELD_SET_TEXT, 0, (LPARAM) "");
    // 4
    TesDateTime now{};
    UtilGetNow(&now);
    // A new call starts now and, with no end given, has a duration of 0.
    if (!ShowCallTime(s, now, nullptr)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The call's time could not be shown.");
        return FALSE;
    }
    SetDuration(s, 0);
    SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_SETCURSEL, 0, 0);
    SendMessageA(CallItem(s, IDC_CALL_CATEGORIES), UTIL_FIELD_SET_TEXT, 0, (LPARAM) "");
    CallCheck(s, IDC_CALL_COMPLETED, FALSE);
    HWND timer = CallItem(s, IDC_CALL_TIMER);
    int zero[3] = {0, 0, 0};
    SendMessageA(timer, CALL_TIMER_RESET, 0, 0);
    SendMessageA(timer, CALL_TIMER_SET, 0, (LPARAM)zero);
    CallCheck(s, IDC_CALL_PRIVATE, FALSE);
    CallRefreshDialButton(s);
    // 5
    BackRecord made = BackRecCreate(s->section->sectionTable);
    if (!Usable(made)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "No new call could be made.");
        return FALSE;
    }
    // The rule belongs with the record still in callRecord, so it is freed before that member is
    // replaced.
    if (Usable(s->rule)) RepeatFreeRule(book, s->callRecord, &s->rule);
    s->rule = 0;
    if (s->alarm) AlarmFreeHandle(book, nullptr, &s->alarm);
    s->alarm = 0;
    s->callRecord = made;
    s->newRecord = TRUE;
    s->repeatFlag = FALSE;
    UtilClearDateTime(&s->repeatDate);
    return TRUE;
}

// Copies a dial's data over a dialog that has just been reset. The lists of countries and lines
// must already be filled, as a country is searched for and the line is chosen by its index.
void CallPrefillFromDialInfo(CallDialogState* s, const DialInfo& info) {
    SendMessageA(CallItem(s, IDC_CALL_COMPANY), UTIL_FIELD_SET_TEXT, 0, (LPARAM)info.company);
    SetText(s, IDC_CALL_AREA_CODE, info.areaCode);
    SetText(s, IDC_CALL_EXTENSION, info.extension);
    SelectCountryText(s, info.country, false);
    CallCheck(s, IDC_CALL_USE_CODES, info.useCodes != 0);
    SetText(s, IDC_CALL_NUMBER, info.number);
    SendMessageA(CallItem(s, IDC_CALL_LINES), CB_SETCURSEL, (WPARAM)info.device, 0);
    s->firstName = info.firstName;
    s->lastName = info.lastName;
    BackNameBoxEnable(s->nameBox, 1);
    SetWindowTextA(s->nameBox, CallShownName(s->firstName, s->lastName).c_str());
    BackNameBoxEnable(s->nameBox, 0);
    // Refreshed only after the number, codes and line are in place.
    CallRefreshDialButton(s);
    SetFocus(s->nameBox);
}

// Builds the link box's text from the linked entry and falls back to the section's table name when
// the entry yields none. Without a linked entry the box is left alone.
BOOL CallLabelLinkBox(CallDialogState* s) {
    if (!Usable(s->linkedEntry)) return TRUE;
    static const RecordTextField kRows[] = {
        {19, 0, nullptr, " ", 0, nullptr},
        {20, 0, nullptr, nullptr, 0, nullptr},
        {21, 0, nullptr, " - ", RECORD_TEXT_LABEL_FIRST, nullptr},
        {7, 1, nullptr, ", ", RECORD_TEXT_LABEL_FIRST, nullptr},
    };
    int size = 0;
    std::string text;
    // The last argument is the number of rows in kRows; change both together.
    HGLOBAL block = BookCopyEntriesToGlobal(s->book, nullptr, s->linkedEntry, &size, kRows, 4);
    if (block) {
        if (const char* p = (const char*)GlobalLock(block)) {
            // Copied while the block is locked, since the block is freed right after.
            text = p;
            GlobalUnlock(block);
        }
        GlobalFree(block);
    }
    if (text.empty()) {
        const char* name = s->section && s->section->sectionRecord
                               ? BackFieldGetText(s->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0)
                               : nullptr;
        text = name ? name : "";
    }
    std::string format = CallLoadText(IDS_CALL_LINK_LABEL);
    // Large enough for a format with one placeholder: 10 characters including a two-character
    // placeholder, plus a text of 5, need 13 and a terminator, and the buffer has 16.
    std::string label(format.size() + text.size() + 1, '\0');
    UtilFormatText(&label[0], (int)label.size(), format.c_str(), text.c_str());
    // Cuts the string at the terminator, dropping the unused end of the buffer.
    label.resize(strlen(label.c_str()));
    HWND link = GetDlgItem(s->window, IDC_CALL_LINK);
    SetWindowTextA(link, label.c_str());
    // Init hides and disables this box when no label was given, so both have to be reversed here.
    ShowWindow(link, SW_SHOW);
    EnableWindow(link, TRUE);
    CallCheck(s, IDC_CALL_LINK, TRUE);
    return TRUE;
}

