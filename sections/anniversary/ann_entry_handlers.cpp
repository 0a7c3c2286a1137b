// The Anniversary's answers to the shared entry services: an entry changed outside its dialog
// is stored (5474) with its date fields made to agree, an entry is deleted (5442), and an
// entry copied in from another section is given a date and subject (5510) and repaired (5511).
// Storing and deleting run through the repeat service so that a repeating entry is handled as
// its series.
#include <string.h>

#include "ann_private.h"
#include "app_data.h"
#include "refresh.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/sect_alarm_undo.h"
#include "sections/sect_private.h"
#include "util_busy.h"

namespace {

const UINT kRightListArea = 0x80000223u;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool Usable(BackRecord record) { return record != 0 && record != -1; }

// Frees the alarm handle on each way out of a scope. It holds the handle's address, not its value,
// so it sees what the save left there: a handle set to 0 or -1 meanwhile is not freed.
struct AlarmGuard {
    HWND window;
    INT_PTR* alarm;
    ~AlarmGuard() {
        if (alarm && Usable(*alarm)) {
            // An exception leaving a destructor would end the program, so a failure to free is
            // swallowed.
            try {
                AlarmFreeHandle(window, nullptr, (BackRecord*)alarm);
            } catch (CTesException*) {
            }
        }
    }
};

// Copies the value out, so the caller holds no pointer into the record. Without a value, out is
// left as it was.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// Field 7 with its time cleared, and the fields that follow from it and the yearly mark.
bool NormaliseDates(BackRecord record) {
    TesDateTime date{};
    if (!ReadDate(record, ANN_F_START, &date)) {
        UtilRaiseError(1, "The anniversary has no date.");
        return false;
    }
    // A missing yearly mark is an error and is not taken as "not yearly", since the fields written
    // below depend on it.
    const void* yearly = BackFieldGet(record, ANN_F_YEARLY, nullptr);
    if (!yearly) {
        UtilRaiseError(1, "The anniversary has no yearly mark.");
        return false;
    }
    return AnnWriteDateFields(record, date, *(const int32_t*)yearly != 0) != FALSE;
}

// Makes the dates agree, saves through the repeat service, then refreshes what is on show. The
// steps after the save can still answer PUMP_FAIL, although the entry has already gone through the
// service by then.
int Store(PumpMsg* msg, SectionInstance* section, AnnSectionState* state, EntryCommitRequest* request) {
    HWND window = msg->window;
    BackRecord record = request->entry;
    // The request's zero array carries the rule in [0] and the alarm in [1]; a nonzero [2] leaves
    // out the queued refresh further down.
    INT_PTR alarm = (INT_PTR)request->zero[1];
    AlarmGuard guard{window, &alarm};
    UtilWaitScope busy;
    AnnSaveRequest save{section, record, &alarm, state, 0, request->noUndo};
    section->pageCount = -1;
    if (!NormaliseDates(record)) return PUMP_FAIL;
    AppData* app = AppGetData(window);
    // Only while an undo is running in a hosted section, and before the save, is the alarm
    // mirrored for the undo.
    if (sect::Hosted() && app && app->UndoRunning &&
        !SectMirrorAlarmForUndo(window, section, record, ANN_F_REMINDER))
        return PUMP_FAIL;
    INT_PTR rule = (INT_PTR)request->zero[0];
    TesDateTime date{};
    // Read after NormaliseDates, so the repeat service gets the date as it now stands in the
    // record.
    ReadDate(record, ANN_F_START, &date);
    const int result =
        AnnSaveThroughRepeats(window, record, &rule, &save, request->repeatFlag ? BACK_REPEAT_THIS : -1, &date, FALSE);
    if (result == 0) return PUMP_FAIL;
    // The user stopped the save: the message counts as handled, but msg->result is not set, so the
    // sender does not see a stored entry.
    if (result == 2) return PUMP_HANDLED;
    if (!request->zero[2] && !AppQueueEntryRefresh(window, section)) return PUMP_FAIL;
    if (state->layoutFlags & ANN_LAYOUT_TURN_TO_STORED) {
        PumpObject* area = PumpGetObjectFromID(window, kRightListArea);
        // The pages are counted only if the right list area exists; otherwise 2 is taken. The
        // count is set before the entry's page is looked up.
        section->pageCount = area ? AnnPageCount(window, section, state) : 2;
        const int page = AnnEntryToPage(window, section, record, nullptr);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(window, 0x1008, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        // The entry is selected only when the request marks it as current; the page is turned
        // either way.
        if (request->current && !BookSelectEntry(window, record)) return PUMP_FAIL;
    }
    if (!ShowThruRefreshShowingViews(window, record)) return PUMP_FAIL;
    msg->result = 1;
    return PUMP_CONTINUE;
}

}  // namespace

// Answers -1 without a section state or, in the quarter and half-year views, without a date. Those
// views work the page out from the date alone; the others look the entry up in the list, and only
// they use position.
int AnnEntryToPage(HWND window, SectionInstance* section, BackRecord record, const long* position) {
    AnnSectionState* state = AnnGetState(section);
    if (!state) return -1;
    if (state->view == ANN_VIEW_QUARTER || state->view == ANN_VIEW_HALF_YEAR) {
        TesDateTime date{};
        if (!ReadDate(record, ANN_F_START, &date)) return -1;
        return AnnDateToPage(&date, state);
    }
    return AnnListEntryToPage(window, section, state, record, position);
}

int AnnOnStoreEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    AnnSectionState* state = AnnGetState(section);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!state || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    // An entry from another table belongs to another section, so the message is passed on.
    if (BackRecGetTable(request->entry) != section->sectionTable) return PUMP_CONTINUE;
    try {
        return Store(msg, section, state, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    AnnSectionState* state = AnnGetState(section);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // A result already set means the deletion has been answered, and doing it again must be
    // avoided.
    if (msg->result || !state || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    if (BackRecGetTable(request->entry) != section->sectionTable) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        INT_PTR alarm = 0;
        AlarmGuard guard{window, &alarm};
        AnnSaveRequest save{section, request->entry, &alarm, state, 0, (BOOL)request->passOn};
        INT_PTR rule = 0;
        // Deleting takes the same way as storing, with TRUE as the last argument and no date. With
        // repeatFlag set the request covers the series, where Store names the single entry.
        const int result = AnnSaveThroughRepeats(window, request->entry, &rule, &save,
                                                 request->repeatFlag ? BACK_REPEAT_SERIES : -1, nullptr, TRUE);
        // The service may hand back a rule even for a deletion; it is freed here before the result
        // is looked at.
        if (Usable(rule)) RepeatFreeRule(window, request->entry, &rule);
        if (result == 0) return PUMP_FAIL;
        if (result == 2) return PUMP_HANDLED;
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// What is filled in depends on the type of the source's table. Types not named here, and a source
// without a usable table, leave the copy as it is.
int AnnOnCopyInEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != section || !Usable(request->copy) || !Usable(request->source))
        return PUMP_CONTINUE;
    try {
        const BackTable sourceTable = BackRecGetTable(request->source);
        const DWORD type = Usable(sourceTable) ? BackTableGetType(sourceTable) : 0;
        const BackRecord copy = request->copy;
        TesDateTime now{};
        switch (type) {
        case 768: {  // a task keeps its start date
            TesDateTime start{};
            // The task's date is read under the same field number as an anniversary's start.
            if (!ReadDate(request->source, ANN_F_START, &start)) {
                UtilRaiseError(1, "The task has no date.");
                return PUMP_FAIL;
            }
            // A marker stands in the field in place of a real date, so the current date is used
            // instead.
            if (UtilIsDateMarker(start) && !UtilGetNow(&start)) return PUMP_FAIL;
            return BackFieldSet(copy, ANN_F_START, &start, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        case 1024:
        case 1296:
        case 2304:  // an address, a note or a web address: its text, dated now
            if (!UtilGetNow(&now)) return PUMP_FAIL;
            // Without a text the copy's subject is left alone, and the date is still set.
            if (request->text0 && !BackFieldSet(copy, ANN_F_SUBJECT, request->text0, -1)) return PUMP_FAIL;
            return BackFieldSet(copy, ANN_F_START, &now, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        case 1792:  // a call: its text only
            if (request->text0 && !BackFieldSet(copy, ANN_F_SUBJECT, request->text0, -1)) return PUMP_FAIL;
            return PUMP_CONTINUE;
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Needs only the target section and the copy, not the source. A failed repair answers PUMP_FAIL,
// whether it returns false or throws.
int AnnOnRepairCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != section || !Usable(request->copy)) return PUMP_CONTINUE;
    try {
        return AnnRepairEntryRecord(msg->window, request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
