// Storing and deleting Planner events through the store's repeat layer: the callback it runs
// for each instance (store, delete, make an instance, store a changed instance) and the
// delete that takes one event off the pages. A failed store or delete drops the book's
// pending Undo (5359), so that no Undo refers to a half-finished change.
#include <string.h>

#include "refresh.h"
#include "app_state.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "planner.h"

namespace {

// Carries out what the repeat layer asks for, one event at a time, and saves or deletes an event
// with or without a repeat rule. PlanSaveThroughRepeats hands PlanRepeatCallback to the repeat
// layer when there is a rule, and otherwise calls it once itself inside a write bracket. The
// callback reads its settings from a PlanSaveContext and passes the work to Store, MakeInstance or
// PlanDeleteEvent. It answers with a record handle for success and -1 for failure, which the
// single call turns into 1 and 0.
enum { kStore = 0, kDelete = 1, kInstance = 2, kStoreInstance = 3 };
const UINT kEntryNoun = 75;

PlanStoreFaultProc g_fault;

bool Usable(BackRecord record) { return record != 0 && record != -1; }

void DropPendingUndo(HWND window) { PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr); }

INT_PTR Failed(HWND window) {
    DropPendingUndo(window);
    return -1;
}

// Asked only after BackRecWrite has succeeded, so a hook that answers true sends a finished write
// down the failure path.
bool Faulted(int action) {
    if (!g_fault || !g_fault(action)) return false;
    UtilRaiseError(1, "The event could not be stored.");
    return true;
}

INT_PTR Store(HWND window, PlanSaveContext* c, int action, int instance, BackRecord record) {
    // Undo is recorded before the alarm, lock and write change anything. A context marked existing
    // skips it.
    if (!c->existing && !BookSetUndoWrite(window, record)) return Failed(window);
    if (c->alarm && !AlarmSaveEntryAlarm(window, record, *c->alarm, c->existing, instance)) return Failed(window);
    if (action == kStore && !BackRecIsLocked(record) && !BookLockEntry(window, record, nullptr)) return Failed(window);
    if (!BackRecWrite(record, 1) || Faulted(action)) return Failed(window);
    // Only a first store links the event to the context's target; kStoreInstance skips this and
    // the lock above.
    if (action == kStore && Usable(c->linkTarget) &&
        !LinkSelectionToEntry(window, record, (PumpObject*)(uintptr_t)c->linkTarget, c->existing))
        return Failed(window);
    if (!ShowThruRefreshShowingViews(window, record)) return Failed(window);
    return record;
}

// Instance 0 is the event itself and only gains a reference; 1 and 2 become copies with their own
// dates. Either way the result carries a reference of its own.
INT_PTR MakeInstance(int instance, const TesDateTime* start, const TesDateTime* end, BackRecord record) {
    if (instance == 0) {
        BackRecAddRef(record);
        return record;
    }
    if (instance != 1 && instance != 2) {
        UtilRaiseError(1, "An instance of a repeating event has an unknown number.");
        return -1;
    }
    if (!start || !end) {
        UtilRaiseError(1, "An instance of a repeating event has no dates.");
        return -1;
    }
    BackRecord made = BackRecCopy(BackRecGetTable(record), record, 0);
    if (!Usable(made)) return -1;
    if (!BackFieldSet(made, PLAN_F_START, start, 1) || !BackFieldSet(made, PLAN_F_END, end, 1)) {
        // Nothing else holds the half-made copy yet, so it is closed here.
        BackRecClose(made, 0);
        return -1;
    }
    return made;
}

// A missing field reads as 0, so an event without a repeat field counts as one without a rule.
int32_t GetInt(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    return value ? *(const int32_t*)value : 0;
}

}  // namespace

// Hands back the previous hook so that the caller can restore it; null turns the faults off.
PlanStoreFaultProc PlanSetStoreFaultHook(PlanStoreFaultProc hook) {
    PlanStoreFaultProc old = g_fault;
    g_fault = hook;
    return old;
}

INT_PTR PlanRepeatCallback(int action, int instance, HWND window, const TesDateTime* start, const TesDateTime* end,
                           INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    auto* c = static_cast<PlanSaveContext*>(context);
    try {
        if (!c || !c->section) {
            UtilRaiseError(1, "An event was stored without its section.");
            // Making an instance only builds a copy, so its failure leaves the pending Undo alone.
            return action == kInstance ? -1 : Failed(window);
        }
        switch (action) {
        case kStore:
        case kStoreInstance: return Store(window, c, action, instance, record);
        case kDelete: return PlanDeleteEvent(window, c->section, record, c->existing) ? record : -1;
        case kInstance: return MakeInstance(instance, start, end, record);
        default: UtilRaiseError(1, "An event was stored with an unknown action."); return -1;
        }
    } catch (CTesException*) {
        return action == kInstance ? -1 : Failed(window);
    }
}

int PlanSaveThroughRepeats(HWND window, BackRecord record, INT_PTR* rule, PlanSaveContext* context, int ask,
                           const TesDateTime* date, BOOL remove) {
    const char* noun = AppGetCachedString(kEntryNoun);
    INT_PTR own = 0;
    INT_PTR* used = rule ? rule : &own;
    bool opened = false;
    // When the caller brought no rule, that of a stored repeating event is opened here. Only a
    // rule opened here is freed below; the caller's own stays with the caller.
    if (!Usable(*used) && BackRecIsStored(record) && GetInt(record, PLAN_F_REPEAT)) {
        if (!RepeatOpenRule(window, record, used, 0, nullptr)) return 0;
        opened = Usable(*used);
    }
    if (Usable(*used)) {
        const int result = remove ? RepeatUpdateInstances(window, record, used, noun, PlanRepeatCallback, context, ask, date)
                                  : RepeatCreateInstances(window, record, used, noun, PlanRepeatCallback, context, ask, date);
        if (opened && Usable(*used)) RepeatFreeRule(window, record, used);
        return result;
    }
    *used = 0;
    // No rule: the event is the one call, in one write bracket.
    BackTable table = BackRecGetTable(record);
    BackFile file = Usable(table) ? BackTableGetFile(table) : 0;
    if (Usable(file) && !BackFileBeginWrite(file)) return 0;
    // A stored event without a rule goes through as kStoreInstance, a new one as kStore.
    const int action = remove ? kDelete : BackRecIsStored(record) ? kStoreInstance : kStore;
    const INT_PTR got = PlanRepeatCallback(action, 0, window, date, date, record, 0, context, 0, 0, 0);
    // For example, -1 becomes 0 (failed), 0 becomes 2 and a record handle becomes 1 (done).
    int result = got == -1 ? 0 : got == 0 ? 2 : 1;
    if (got != -1 && got != 0 && got != record) BackRecClose(got, 0);
    // The bracket ends as a success only for result 1, and a failure to end it turns that 1 into
    // 0.
    if (Usable(file) && !BackFileEndWrite(file, result == 1) && result == 1) result = 0;
    return result;
}

BOOL PlanDeleteEvent(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo) {
    try {
        // Undo must be recorded while the event still exists, so this comes before the lock and
        // the delete.
        if (!noUndo && !BookSetUndoDelete(window, record)) {
            DropPendingUndo(window);
            return FALSE;
        }
        if (!BackRecIsLocked(record) && !BookLockEntry(window, record, nullptr)) {
            DropPendingUndo(window);
            return FALSE;
        }
        if (!BackRecDelete(record)) {
            DropPendingUndo(window);
            return FALSE;
        }
        // The handle still serves to clear the selection and refresh the views after the delete,
        // so it must not be closed in between.
        SelRemoveEntry(window, nullptr, (uintptr_t)record);
        if (!AppQueueEntryRefresh(window, section) || !ShowThruRefreshShowingViews(window, record)) {
            DropPendingUndo(window);
            return FALSE;
        }
        return TRUE;
    } catch (CTesException*) {
        DropPendingUndo(window);
        return FALSE;
    }
}
