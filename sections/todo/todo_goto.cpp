// Moving the book to a task: the Go To dialog and type-ahead (a key of the view-by field),
// dates chosen elsewhere, a task a link or an alarm names, and Find's walk over the tasks in
// view-by order. The page that holds a task comes from the pagination; every turn names the
// side the page lies on.
#include "todo.h"

#include <string.h>

#include "app_state.h"
#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "exchange/exchange.h"
#include "pages/todo_pages.h"
#include "todo_res.h"
#include "tsutil.h"
#include "util_busy.h"

namespace {

const int kKindText = 1, kKindDate = 3, kKindValue = 4, kKindLinkText = 5;
const int kTurnGoTo = 0x2008, kTurnDate = 0x1008, kTurnPlain = 8, kTurnShow = 0x1008;
const DWORD kCalendarType = 256;
const long kWaitEvery = 32;
// The text a task without a category shows in category order.
const UINT kNoCategoryText = 1511;
// Find searches the subject only.
const int kSearchedFields[] = {TODO_FIELD_SUBJECT, 0};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool Usable(BackRecord record) { return record != 0 && record != -1; }

struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

bool IsDateField(int viewBy) {
    return viewBy == TODO_FIELD_START || viewBy == TODO_FIELD_DUE || viewBy == TODO_FIELD_COMPLETION;
}

int SideOf(int page) { return page % 2 == 0 ? 1 : 0; }

// Turns to the page that holds the task at its view-by position; false on failure.
bool TurnToTask(HWND window, SectionInstance* section, TodoState* state, BackRecord task, long position, int mode) {
    state->reposition = 1;
    const int page = TodoFindPageOfEntry(window, section, task, (int)position);
    return BookTurnTo(window, mode, section, page, SideOf(page)) != 0;
}

UINT LabelOf(int viewBy) {
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: return IDS_TODO_GOTO_CATEGORY;
    case TODO_FIELD_PRIORITY: return IDS_TODO_GOTO_PRIORITY;
    case TODO_FIELD_STATUS: return IDS_TODO_GOTO_STATUS;
    default: return IDS_TODO_GOTO_DATE;
    }
}

bool SetLabel(HWND focus, int viewBy) {
    char* label = AppLoadString(UtilGetResourceModule(), LabelOf(viewBy));
    if (!label) return false;
    HWND dialog = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
    if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, label);
    LocalFree(label);
    return true;
}

// The text of a task with one category, which every entry of it in the categories index
// stands for: no look-up of the entry's item by its position. FALSE for other tasks.
bool OnlyCategory(BackRecord task, char* text, int size) {
    const char* items = (const char*)BackFieldGet(task, TODO_FIELD_CATEGORIES, nullptr);
    if (!items) return false;
    const int bytes = BackFieldGetSize(task, TODO_FIELD_CATEGORIES);
    const int first = (int)strnlen(items, (size_t)(bytes > 0 ? bytes : 0));
    // One name: its terminator is followed by the list's empty end (or nothing).
    if (first == 0 || first + 1 < bytes - 1 || (first + 1 < bytes && items[first + 1] != '\0')) return false;
    lstrcpynA(text, items, size);
    return true;
}

// The Go To list's item for tasks without a category, chosen by its text.
bool ChoseNoCategory(const TypeAheadJump* jump, int viewBy) {
    if (viewBy != TODO_FIELD_CATEGORIES || jump->kind != kKindText || !jump->listData || !jump->text) return false;
    char* none = AppLoadString(UtilGetResourceModule(), kNoCategoryText);
    const bool chosen = none && lstrcmpiA(none, jump->text) == 0;
    LocalFree(none);
    return chosen;
}

int32_t NumberOf(BackRecord task, int field) {
    const void* value = BackFieldGet(task, field, nullptr);
    return value ? *(const int32_t*)value : -1;
}

// Find's start: the view-by position of the first task of the start page (the other shown
// page when that one has none); 0 when neither has one.
long FirstOnPage(const FindIndexWalk* walk, HWND window, int page, long) {
    auto* request = (const FindRequest*)walk->context;
    const int viewBy = TodoGetState(walk->section)->options.viewBy;
    RecordGuard first;
    first.record = TodoOpenPageFirstTask(window, walk->section, page);
    if (!Usable(first.record) && request && request->startSection == walk->section &&
        request->rightSection == walk->section && page == request->leftPage)
        first.record = TodoOpenPageFirstTask(window, walk->section, request->rightPage);
    if (!Usable(first.record)) return 0;
    const long position = BackRecGetPos(first.record, viewBy);
    if (position <= 0) {
        UtilRaiseError(1, "TodoFindScan: the first task has no place in the index");
        return -1;
    }
    return position;
}

}  // namespace

int TodoGotoKindOfViewBy(int viewBy) {
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: return kKindText;
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION: return kKindDate;
    case TODO_FIELD_PRIORITY:
    case TODO_FIELD_STATUS: return kKindValue;
    default: return 0;
    }
}

BOOL TodoFillGotoList(HWND, SectionInstance* section, HWND list) {
    TodoState* state = TodoGetState(section);
    if (!state || !list) return FALSE;
    const int viewBy = state->options.viewBy;
    BackTable table = section->sectionTable;
    UtilWaitScope busy;
    // Viewing by priority or status the walk jumps from one value to the next.
    const bool byValue = viewBy == TODO_FIELD_PRIORITY || viewBy == TODO_FIELD_STATUS;
    long position = 1;
    BackRecord task = BackRecOpenAt(table, viewBy, position);
    if (task == -1) return FALSE;
    char last[TODO_TEXT_SIZE] = "";
    bool any = false;
    long walked = 0;
    while (Usable(task)) {
        RecordGuard current;
        current.record = task;
        // Each turn of the busy state asks the display for the cursor: every 32 tasks keeps
        // the cursor and the repaints going without a round trip per task.
        if (++walked % kWaitEvery == 0) UtilContinueWait(1);
        char text[TODO_TEXT_SIZE] = "";
        bool made;
        if (viewBy == TODO_FIELD_PRIORITY)
            made = TodoFormatPriority(task, state, text, (int)sizeof text) != FALSE;
        else if (viewBy == TODO_FIELD_CATEGORIES && OnlyCategory(task, text, (int)sizeof text))
            made = true;
        else
            made = TodoFormatColumnText(task, state, text, (int)sizeof text, (int)position) != FALSE;
        if (!made && UtilIsErrorPending()) return FALSE;
        if (made && (!any || lstrcmpiA(text, last) != 0)) {
            const LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
            if (item == CB_ERR || item == CB_ERRSPACE) {
                UtilRaiseError(5, "CB_ADDSTRING");
                return FALSE;
            }
            // The value a chosen item goes to: the number, or the category's position.
            const LPARAM value = byValue ? (LPARAM)NumberOf(task, viewBy) : (LPARAM)position;
            SendMessageA(list, CB_SETITEMDATA, (WPARAM)item, value);
            lstrcpynA(last, text, (int)sizeof last);
            any = true;
        }
        if (byValue) {
            const int32_t next = NumberOf(task, viewBy) + 1;
            task = BackRecSeek(table, viewBy, &next, 0, &position);
        } else {
            task = BackRecOpenAt(table, viewBy, BACK_POS_NEXT);
            ++position;
        }
        if (task == -1) return FALSE;
    }
    if (any) SendMessageA(list, CB_SETCURSEL, 0, 0);
    return TRUE;
}

int TodoGotoKind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    if (!state || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    const int kind = TodoGotoKindOfViewBy(state->options.viewBy);
    if (!kind) {
        UtilRaiseError(1, "TodoGotoKind: the view-by field has no key kind");
        return PUMP_FAIL;
    }
    msg->result = kind;
    return PUMP_HANDLED;
}

int TodoGotoPrepare(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (GoToSetupRequest*)msg->lParam;
    if (!state || !request || request->section != section) return PUMP_CONTINUE;
    const int viewBy = state->options.viewBy;
    try {
        switch (request->kind) {
        case kKindText:
        case kKindValue:
            if (!TodoFillGotoList(msg->window, section, request->focus)) return PUMP_FAIL;
            return SetLabel(request->focus, viewBy) ? PUMP_CONTINUE : PUMP_FAIL;
        case kKindDate: {
            TesDateTime now{};
            if (!UtilGetNow(&now)) return PUMP_FAIL;
            if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&now);
            return SetLabel(request->focus, viewBy) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        default: UtilRaiseError(1, "TodoGotoPrepare: unexpected kind"); return PUMP_FAIL;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoGoto(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* jump = (TypeAheadJump*)msg->lParam;
    if (!state || !jump || jump->section != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    const int viewBy = state->options.viewBy;
    try {
        int32_t number = 0;
        const void* key = nullptr;
        switch (jump->kind) {
        case kKindText: key = jump->text ? jump->text : ""; break;
        case kKindDate: key = &jump->date; break;
        case kKindValue:
            number = (int32_t)jump->listData;
            key = &number;
            break;
        case kKindLinkText: return PUMP_HANDLED;  // the book shows the linked task instead
        default: UtilRaiseError(1, "TodoGoto: unexpected kind"); return PUMP_FAIL;
        }
        long position = 0;
        RecordGuard found;
        if (ChoseNoCategory(jump, viewBy)) {
            // The tasks without a category have no name to seek: the item holds their place.
            position = (long)jump->listData;
            found.record = BackRecOpenAt(section->sectionTable, viewBy, position);
        } else {
            found.record = BackRecSeek(section->sectionTable, viewBy, key, 0, &position);
        }
        if (found.record == -1) return PUMP_FAIL;
        state->reposition = 1;
        if (!found.record) {
            if (!BookTurnTo(window, kTurnGoTo, section, 0, 1)) return PUMP_FAIL;
            msg->result = 0;
            return PUMP_HANDLED;
        }
        if (!TurnToTask(window, section, state, found.record, position, kTurnGoTo)) return PUMP_FAIL;
        if (!BookSelectEntry(window, found.record)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

// Steps 2 and 3 of going to a date: 1 not taken, 2 turned, 0 failed.
int GoToDate(HWND window, SectionInstance* section, TodoState* state, const TodoGoToDateRequest* request,
             bool quiet) {
    const int viewBy = state->options.viewBy;
    if (!IsDateField(viewBy)) return PUMP_CONTINUE;
    RecordGuard found;
    found.record = BackRecFind(section->sectionTable, viewBy, &request->date, 0);
    if (found.record == -1) return PUMP_FAIL;
    if (!found.record) return PUMP_CONTINUE;
    const int mode = quiet ? kTurnDate : kTurnPlain;
    return TurnToTask(window, section, state, found.record, 0, mode) ? PUMP_HANDLED : PUMP_FAIL;
}

}  // namespace

int TodoGoToDate(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (TodoGoToDateRequest*)msg->lParam;
    if (!state || !request) return PUMP_CONTINUE;
    if (request->section && request->section != section) return PUMP_CONTINUE;
    try {
        // A date that names no section is the Calendar's to show when the book has one.
        // An included Calendar is not one.
        if (!request->section && SectFindByType(msg->window, kCalendarType, FALSE)) return PUMP_CONTINUE;
        return GoToDate(msg->window, section, state, request, msg->wParam != 0);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoGoToDateOnPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (TodoGoToDateRequest*)msg->lParam;
    if (!state || !request || msg->wParam != 0) return PUMP_CONTINUE;
    if (request->section && request->section != section) return PUMP_CONTINUE;
    try {
        return GoToDate(msg->window, section, state, request, false);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    if (!state || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto task = (BackRecord)request->entryOrNumber;
    try {
        if (!Usable(task) || BackRecGetTable(task) != section->sectionTable) return PUMP_CONTINUE;
        const long position = BackRecGetPos(task, state->options.viewBy);
        if (position <= 0) return PUMP_FAIL;
        if (!TurnToTask(msg->window, section, state, task, position, kTurnShow)) return PUMP_FAIL;
        if (!request->flag && !BookSelectEntry(msg->window, task)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoFindScan(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    TodoState* state = TodoGetState(section);
    auto* request = (FindRequest*)msg->lParam;
    if (!state || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != section) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const FindIndexWalk walk = {section, section->sectionTable, state->options.viewBy, FirstOnPage, nullptr, request,
                                "TodoFindScan"};
    return FindWalkIndex(msg, request, &walk);
}
