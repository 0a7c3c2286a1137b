// What a calendar answers when the book or an add-in asks it to show something: an
// appointment, the Go To dialog's date, and the add-in's new-appointment command.
#include "calendar.h"

#include "app_data.h"
#include "app_state.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "framework/section_instance.h"
#include "calendar_res.h"
#include "tsutil.h"

namespace {

const int kStartField = 7;
// CalGotoKind answers with this kind, and CalGoto takes a jump of this kind from its date field;
// kFocusKeyKind jumps carry text to be parsed instead.
const int kGoToDateKind = 3;
const int kFocusKeyKind = 5;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Both handles must be above 0 before the tables are compared, which rules out 0 and the -1 that
// store calls return on failure.
bool IsOwnRecord(SectionInstance* calendar, BackRecord record) {
    return calendar && record > 0 && calendar->sectionTable > 0 && BackRecGetTable(record) == calendar->sectionTable;
}

// Its companion year view asks for the calendar.
bool NamesCalendar(SectionInstance* calendar, SectionInstance* named) {
    // The year view sits directly before its calendar in the section list, so its next pointer
    // identifies the calendar; CalSectionStartPage relies on the same adjacency through prev.
    return named == calendar || (named && named->type == CAL_YEAR_VIEW_TYPE && named->next == calendar);
}

// The quiet choice travels in wParam, which the go-to-date handlers test for nonzero to pick the
// turn mode; noSelect keeps them from focusing the day object after the turn.
int RaiseGoTo(HWND window, SectionInstance* calendar, const TesDateTime& date, bool noSelect, bool quiet) {
    CalGoToDateRequest request = {};
    request.section = calendar;
    request.date = date;
    request.noSelect = noSelect ? 1 : 0;
    return PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, quiet ? 1 : 0, (LPARAM)&request, nullptr, nullptr);
}

// The calendar the add-in means: the one on show, else the book's first calendar.
bool TakesAddInCommand(HWND window, SectionInstance* calendar) {
    SectionInstance* left = BookGetLeftSection(window);
    SectionInstance* right = BookGetRightSection(window);
    if (left == calendar || right == calendar) return true;
    auto shownCalendar = [](SectionInstance* s) { return s && s->type == CAL_SECTION_TYPE; };
    // Another calendar is on show, so this one leaves the command to it.
    if (shownCalendar(left) || shownCalendar(right)) return false;
    AppData* app = AppGetData(window);
    // With no calendar on show, the first one in list order answers: for calendars A then B, A
    // gets true and B false, so the command opens one appointment, not two.
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE) return s == calendar;
    return false;
}

}  // namespace

int CalShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    if (!calendar || !request || (SectionInstance*)request->viewOrKey != calendar) return PUMP_CONTINUE;
    auto record = (BackRecord)request->entryOrNumber;
    // A CTesException ends here as PUMP_FAIL and does not leave the handler.
    try {
        if (!IsOwnRecord(calendar, record)) return PUMP_CONTINUE;
        const auto* start = (const TesDateTime*)BackFieldGet(record, kStartField, nullptr);
        if (!start) return PUMP_FAIL;
        // The page turns before the entry is selected, and noSelect is true because the selection
        // belongs to the entry, not to its day.
        if (!RaiseGoTo(msg->window, calendar, *start, true, false)) return PUMP_FAIL;
        // A nonzero flag asks for the page turn alone.
        if (!request->flag && !BookSelectEntry(msg->window, record)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalGotoKind(PumpMsg* msg, uintptr_t* data) {
    if (!NamesCalendar(Own(data), (SectionInstance*)msg->lParam)) return PUMP_CONTINUE;
    msg->result = kGoToDateKind;
    return PUMP_HANDLED;
}

int CalGotoPrepare(PumpMsg* msg, uintptr_t* data) {
    auto* request = (GoToSetupRequest*)msg->lParam;
    if (!request || !NamesCalendar(Own(data), request->section)) return PUMP_CONTINUE;
    try {
        TesDateTime today;
        if (!UtilGetNow(&today)) return PUMP_FAIL;
        // Clearing the time leaves a plain date, as in the day keys.
        today.hour = today.minute = today.second = today.hundredths = 0;
        if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&today);
        char* label = AppLoadString(UtilGetResourceModule(), IDS_CAL_GOTO_LABEL);
        if (!label) return PUMP_FAIL;
        // The request gives only the date control, so the dialog holding the label is found as its
        // root window.
        HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
        if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, label);
        // The loaded string belongs to this handler; the label control keeps its own copy, so it
        // can be freed now.
        LocalFree(label);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalGoto(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* jump = (TypeAheadJump*)msg->lParam;
    if (!jump || !NamesCalendar(calendar, jump->section)) return PUMP_CONTINUE;
    try {
        TesDateTime date = {};
        if (jump->kind == kGoToDateKind) {
            date = jump->date;
        } else if (jump->kind == kFocusKeyKind) {
            // A day key's name is the day's date text.
            uintptr_t owner = 0;
            const char* text = jump->text;
            // Text given directly wins; the focus key is looked up only without it. GoTo builds
            // such keys with CalDayKeyText, and the parse below turns that text back into a date.
            if (!text && jump->focusKey && !PumpPropertyGet(msg->window, jump->focusKey, &owner, &text)) return PUMP_FAIL;
            const bool parsed = text && UtilParseDate(text, &date) && UtilIsValidDate(&date);
            // A text that is no date leaves the page as it is.
            if (!parsed) {
                msg->result = 1;
                return PUMP_HANDLED;
            }
        } else {
            UtilRaiseError(1, "CalGoto: unexpected kind");
            return PUMP_FAIL;
        }
        // Here noSelect is false, so the day reached also takes the focus.
        if (!RaiseGoTo(msg->window, calendar, date, false, false)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalAddinCommand(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    // The parameter comes from whichever process sent the message: it is never read.
    if (!calendar || msg->wParam != CAL_ADDIN_NEW_APPOINTMENT) return PUMP_CONTINUE;
    try {
        // Passing the message on lets the calendar that is meant take it.
        if (!TakesAddInCommand(msg->window, calendar)) return PUMP_CONTINUE;
        OpenEntryRequest request = {};
        request.section = calendar;
        if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr))
            return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
