// The Planner's side of the commands every section shares: show an event, delete it, store an
// event changed outside its dialog, reload the key labels on a refresh, name a kind of entry,
// and the print dialog's preview pictures and layout buttons.
#include <string.h>

#include "app_data.h"
#include "refresh.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "planner.h"
#include "sections/sect_alarm_undo.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"
#include "sections/sect_text.h"
#include "util_busy.h"

namespace {

// Modes for BookTurnTo; the one used after a save is the show mode with bit 0x2000 added.
const int kTurnShow = 0x1008, kTurnSaved = 0x3008;
// Handed to PlanSaveThroughRepeats when the request has its repeat flag set; -1 goes there
// otherwise.
const int kAskPrompt = 101;

// Strings of the entry kinds 1 to 8.
static const UINT kKindTexts[] = {0, 3603, 3602, 3604, 75, 25085, 85, 95, 3628};

struct PreviewRow {
    int layout;
    UINT picture;  // with the preview-size box clear, the next picture
};
// Each number stands for a pair: layout 10 uses 2460 with the box set and 2461 with it clear.
static const PreviewRow kPreviews[] = {{10, 2460}, {11, 2470}, {26, 2480}, {27, 2520}, {28, 2580}, {29, 2590}};
const UINT kOtherPreview = 2591;

// What 6051 carries: the preview bitmap of a print layout.
struct LayoutBitmapRequest {
    HBITMAP* bitmap;
    DWORD sectionType;
    int layoutType;
    BOOL variant;  // the preview-size box: the first picture of the pair
};
// What 6054 carries: may the print dialog's buttons be used for a layout.
struct LayoutQueryRequest {
    uintptr_t layout;
    uintptr_t sectionType;
    uintptr_t flag;
    int* answer;
};

// The section is the first word registered with a handler; without registered data the result is
// null, which the callers have to withstand.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Both 0 and -1 stand for no record, so a plain test against null is not enough.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

// Handlers see requests for other sections too; the record's table tells whose it is. The
// usability test comes first, so the table is never asked of 0 or -1.
bool IsOwnRecord(SectionInstance* section, BackRecord record) {
    return section && Usable(record) && BackRecGetTable(record) == section->sectionTable;
}

struct AlarmGuard {
    HWND window;
    // A pointer, not a copy, because the save works on the same variable: the guard frees what is
    // there at the end, and nothing if it was set to 0 or -1 meanwhile.
    INT_PTR* alarm;
    ~AlarmGuard() {
        if (alarm && Usable(*alarm)) {
            // An exception leaving a destructor would end the program, so a failed release is
            // dropped here.
            try {
                AlarmFreeHandle(window, nullptr, (BackRecord*)alarm);
            } catch (CTesException*) {
            }
        }
    }
};

// Returns 0 with an error raised when the event has no page to turn to.
int Turn(HWND window, SectionInstance* section, PlanSectionState* state, BackRecord record, int mode) {
    // A start never written reads as the store's default, which is no date of the event's.
    int isDefault = 0;
    const void* start = BackFieldGet(record, PLAN_F_START, &isDefault);
    const int page = start && !isDefault ? PlanEntryPage(record, state) : -1;
    if (page < 0) {
        // An error already pending says more about the cause and is not overwritten.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The event has no start date.");
        return 0;
    }
    // The last argument tells even pages from odd ones: page 4 passes 1, page 5 passes 0.
    return BookTurnTo(window, mode, section, page, page % 2 == 0 ? 1 : 0);
}

int Save(PumpMsg* msg, SectionInstance* section, PlanSectionState* state, EntryCommitRequest* request) {
    HWND window = msg->window;
    BackRecord record = request->entry;
    INT_PTR alarm = (INT_PTR)request->zero[1];
    // From here the alarm handle that came with the request is released on every way out,
    // exceptions included, unless it has been cleared.
    AlarmGuard guard{window, &alarm};
    UtilWaitScope busy;
    // 1
    const void* repeatValue = BackFieldGet(record, PLAN_F_REPEAT, nullptr);
    if (!repeatValue) {
        UtilRaiseError(1, "The event has no repeat mark.");
        return PUMP_FAIL;
    }
    // Copied out of the record, because the value is needed again after the save below and the
    // field's own storage may have changed by then.
    const int32_t repeat = *(const int32_t*)repeatValue;
    if (g_App.StoreMode == 2 && !BackFieldSet(record, PLAN_F_REPEAT, &repeat, 1)) return PUMP_FAIL;
    // 2
    AppData* app = AppGetData(window);
    if (sect::Hosted() && app && app->UndoRunning && !SectMirrorAlarmForUndo(window, section, record, PLAN_F_REMINDER))
        return PUMP_FAIL;
    // 3
    PlanSaveContext save{section, record, &alarm, request->linkTarget, request->noUndo};
    INT_PTR rule = (INT_PTR)request->zero[0];
    // Stays zero when the event has no start; the save gets the address in either case.
    TesDateTime start{};
    if (const void* value = BackFieldGet(record, PLAN_F_START, nullptr)) memcpy(&start, value, sizeof start);
    const int result =
        PlanSaveThroughRepeats(window, record, &rule, &save, request->repeatFlag ? kAskPrompt : -1, &start, FALSE);
    // 0 is a failure. 2 ends the handling here, so neither the refresh nor the page turn below
    // takes place.
    if (result == 0) return PUMP_FAIL;
    if (result == 2) return PUMP_HANDLED;
    // 4
    const char* code = (const char*)BackFieldGet(record, PLAN_F_COST_CODE, nullptr);
    const char* rate = (const char*)BackFieldGet(record, PLAN_F_COST_RATE, nullptr);
    if (!CostAddNames(window, code, rate)) return PUMP_FAIL;
    // An event with a repeat mark always queues a refresh; one without does so unless the
    // request's third word is set.
    if ((repeat != 0 || !request->zero[2]) && !AppQueueEntryRefresh(window, section)) return PUMP_FAIL;
    if (!ShowThruRefreshShowingViews(window, record)) return PUMP_FAIL;
    // 5
    if (request->current && (state->preferences & PLAN_PREF_TURN_TO_SAVED)) {
        if (!Turn(window, section, state, record, kTurnSaved)) return PUMP_FAIL;
        // Follows the turn, so the page with the event is open when it is selected.
        if (!request->noUndo && !BookSelectEntry(window, record)) return PUMP_FAIL;
    }
    msg->result = 1;
    return PUMP_CONTINUE;
}

}  // namespace

int PlanOnShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    PlanSectionState* state = PlanGetState(section);
    if (!state || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->entryOrNumber;
    if (!IsOwnRecord(section, record)) return PUMP_CONTINUE;
    try {
        // The book's show request carries no bring-to-front word: the plain turn.
        if (!Turn(msg->window, section, state, record, kTurnShow)) return PUMP_FAIL;
        // The request's flag suppresses the selection, leaving just the page turn.
        if (!request->flag && !BookSelectEntry(msg->window, record)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // A result already set means that another handler has dealt with the request, so it is passed
    // on unchanged.
    if (msg->result || !PlanGetState(section) || !request || !IsOwnRecord(section, request->entry))
        return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        INT_PTR alarm = 0;
        AlarmGuard guard{window, &alarm};
        PlanSaveContext save{section, request->entry, &alarm, 0, (BOOL)request->passOn};
        INT_PTR rule = 0;
        // The same path as a save, with TRUE in the last place and no start date making it a
        // deletion.
        const int result = PlanSaveThroughRepeats(window, request->entry, &rule, &save,
                                                  request->repeatFlag ? kAskPrompt : -1, nullptr, TRUE);
        // Released before the result is looked at, so the failed and handled outcomes free the
        // rule as well.
        if (Usable(rule)) RepeatFreeRule(window, request->entry, &rule);
        if (result == 0) return PUMP_FAIL;
        if (result == 2) return PUMP_HANDLED;
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnSaveEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    PlanSectionState* state = PlanGetState(section);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!state || !request || !IsOwnRecord(section, request->entry)) return PUMP_CONTINUE;
    // Exceptions end here as PUMP_FAIL and do not travel on through the message dispatch.
    try {
        return Save(msg, section, state, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnRefresh(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    PlanSectionState* state = PlanGetState(section);
    // Acts only when this section is the one named and bit 0 of wParam is set.
    if (!state || (SectionInstance*)msg->lParam != section || !(msg->wParam & 1)) return PUMP_CONTINUE;
    try {
        return PlanLoadKeyLabels(section, &state->keys) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnEntryKindText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (!request || (SectionInstance*)request->object != Own(data)) return PUMP_CONTINUE;
    // Keeps the index within 1 to 8; slot 0 of the table is only a filler.
    if (request->kind < 1 || request->kind >= sizeof kKindTexts / sizeof kKindTexts[0]) return PUMP_CONTINUE;
    try {
        return SectCopyStringText(kKindTexts[request->kind], request->buffer, &request->size) ? PUMP_CONTINUE
                                                                                               : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnLayoutBitmap(PumpMsg* msg, uintptr_t*) {
    auto* request = (LayoutBitmapRequest*)msg->lParam;
    if (!request || request->sectionType != PLAN_SECTION_TYPE || !request->bitmap) return PUMP_CONTINUE;
    // Stands for layouts not in the table, and then the preview-size box makes no difference.
    UINT id = kOtherPreview;
    for (const PreviewRow& row : kPreviews)
        if (row.layout == request->layoutType) id = request->variant ? row.picture : row.picture + 1;
    // The handle is given to the requester and not deleted here; on failure the requester's
    // variable is left untouched.
    HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
    if (!bitmap) {
        UtilRaiseError(5, "LoadBitmapA");
        return PUMP_FAIL;
    }
    *request->bitmap = bitmap;
    return PUMP_HANDLED;
}

int PlanOnLayoutQuery(PumpMsg* msg, uintptr_t*) {
    auto* request = (LayoutQueryRequest*)msg->lParam;
    if (!request || request->sectionType != PLAN_SECTION_TYPE || request->flag != 0) return PUMP_CONTINUE;
    // Only layout 0 gets the answer 1. For other layouts the request still counts as handled, and
    // the answer keeps the value the asker gave it.
    if (request->answer && request->layout == 0) *request->answer = 1;
    return PUMP_HANDLED;
}
