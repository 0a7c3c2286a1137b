// The calendar's answers to the entry services: store a changed entry (5474), delete one
// (5442) and give an entry copied into the calendar valid dates (5511). Each is bound per
// calendar instance, whose section instance is the caller data.
#include "appointments.h"

#include "pump_msgs.h"
#include "app_state.h"
#include "appt_fields.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/alarms.h"
#include "entry/entry_handlers.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_error.h"

using namespace appt;

namespace {

const DWORD kYearViewTable = 259;
const WPARAM kPreferGoTo = 0x4;

// The first word of the caller data is the section instance; without data there is none, and the
// handlers below pass the message on.
SectionInstance* Own(uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

struct DirCacheGuard {
    BackDirCache cache = nullptr;
    ~DirCacheGuard() {
        if (cache) BackDirCacheClose(cache);
    }
};

// The calendar view that shows the entry's table: this calendar or one beside it.
SectionInstance* ViewOfEntry(SectionInstance* self, BackRecord entry) {
    int column = 0;
    BackTable table = BackRecGetTable(entry);
    // Null means that the entry's table is no column of this calendar, and StoreEntry then leaves
    // the message to others.
    if (!Usable(table) || !CalColumnOfTable(self, table, &column)) return nullptr;
    SectionInstance* view = CalFindParentView(self, column);
    return view ? view : self;
}

// Saves through the same repeat services as the dialog, but with the rule, alarm and flags taken
// from the request. Despite its name, the zero array carries values: the rule in [0], the alarm in
// [1] and, in [2], a mark that leaves out the refresh. A msg->result of 1 says that the entry was
// stored.
int StoreEntry(PumpMsg* msg, SectionInstance* self, EntryCommitRequest* request) {
    HWND window = msg->window;
    BackRecord entry = request->entry;
    // Entries of this table are written directly, without repeat rule, alarm, date check or
    // refresh.
    if (BackRecGetTableType(entry) == kYearViewTable) {
        if (!BackRecWrite(entry, 1)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_CONTINUE;
    }
    SectionInstance* view = ViewOfEntry(self, entry);
    if (!view) return PUMP_CONTINUE;
    // Has to be read before the save, which may store the entry; it decides between the added and
    // the changed refresh.
    BOOL storedBefore = BackRecIsStored(entry);
    UtilWaitScope busy;
    DirCacheGuard cache;
    cache.cache = BackDirCacheOpen(view->session);
    INT_PTR alarm = (INT_PTR)request->zero[1];
    CalSaveContext context = {};
    context.dirCache = cache.cache;
    context.section = view;
    context.master = entry;
    context.alarm = &alarm;
    context.linkTarget = request->linkTarget;
    context.noUndo = request->noUndo;
    context.passOn = request->passOn;
    // A new entry gets its dates put in order before the save. One already stored keeps the dates
    // it came with.
    if (!storedBefore && !CalNormalizeEntryDate(window, entry)) return PUMP_FAIL;
    if (g_App.StoreMode == 2 && BackFieldExists(entry, CAL_FIELD_REPEAT)) {
        // The value set is the one just read, so the repeat setting does not change. A failure
        // here ends the request before anything is saved.
        int32_t repeat = GetInt(entry, CAL_FIELD_REPEAT);
        if (!BackFieldSet(entry, CAL_FIELD_REPEAT, &repeat, 1)) return PUMP_FAIL;
    }
    INT_PTR rule = (INT_PTR)request->zero[0];
    int result = CalSaveThroughRepeats(window, entry, &rule, &context, request->repeatFlag ? BACK_REPEAT_THIS : -1,
                                       nullptr, FALSE);
    // Freed before the result is examined, so that the failed and the stopped save release it too.
    // The save may have changed the handle through the context.
    if (alarm) AlarmFreeHandle(window, nullptr, &alarm);
    if (result == 0) return PUMP_FAIL;
    // With 2 the entry's unsaved changes are taken back, and the message ends here as handled,
    // without a result.
    if (result == 2) {
        BackRecRevert(entry);
        return PUMP_HANDLED;
    }
    msg->result = 1;
    CostAddEntryNamesToFile(entry, CAL_FIELD_COST_CODE, CAL_FIELD_COST_RATE);
    if (!request->zero[2]) {
        CalendarState* state = CalGetState(self);
        BOOL prefersGoTo = state && (state->options.preferences & kPreferGoTo);
        // Going to the entry needs both the current mark and the user's preference; selecting it
        // needs the current mark and a request that keeps undo.
        BOOL goTo = request->current && prefersGoTo;
        BOOL select = request->current && !request->noUndo;
        if (!CalRefreshAfterSave(window, view, entry, -1, goTo, select,
                                 storedBefore ? CAL_CHANGE_CHANGED : CAL_CHANGE_ADDED))
            return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

}  // namespace

int CalOnEntryChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = Own(data);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!self || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    // Exceptions of the book store stop here and become a failed answer, so they do not pass into
    // the message pump.
    try {
        return StoreEntry(msg, self, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = Own(data);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // A result already set means that another handler has dealt with the deletion.
    if (msg->result || !self || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    // Stricter than the store path, which also accepts tables shown beside this calendar: here the
    // entry must be in this calendar's own table.
    if (BackRecGetTable(request->entry) != self->sectionTable) return PUMP_CONTINUE;
    try {
        DirCacheGuard cache;
        cache.cache = BackDirCacheOpen(self->session);
        INT_PTR alarm = 0;
        CalSaveContext context = {};
        context.dirCache = cache.cache;
        context.section = self;
        context.master = request->entry;
        context.alarm = &alarm;
        context.passOn = request->passOn;
        INT_PTR rule = 0;
        // The rule is opened for the length of the deletion, so the repeat services can work on
        // the series, and is freed below whatever the result.
        RepeatOpenRule(msg->window, request->entry, &rule, 0, nullptr);
        // The last argument is what makes this a deletion; the saves pass FALSE there.
        int result = CalSaveThroughRepeats(msg->window, request->entry, &rule, &context,
                                           request->repeatFlag ? BACK_REPEAT_SERIES : -1, nullptr, TRUE);
        if (Usable(rule)) RepeatFreeRule(msg->window, request->entry, &rule);
        if (result == 1) msg->result = 1;
        // The result doubles as the pump's answer: 0 failed, 1 goes on with msg->result set, 2
        // handled with nothing marked as deleted.
        return result;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalOnEntryCopied(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    // The copy message reaches each bound calendar, so one that is not the target leaves the copy
    // alone.
    if (!self || !request || request->target != self) return PUMP_CONTINUE;
    BackRecord copy = request->copy;
    if (!Usable(copy)) return PUMP_CONTINUE;
    try {
        return CalNormalizeEntryDate(msg->window, copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
