// Storing and deleting anniversaries through the repeat service: the call-back it runs for
// each record (store, delete, make an occurrence, store a changed occurrence), and the
// delete that takes an entry off the pages.
#include <string.h>

#include "ann_private.h"
#include "refresh.h"
#include "app_state.h"
#include "book/book.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"

namespace {

// Both 0 and -1 stand for no handle. The test serves tables, files and repeat rules as well as
// records.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

bool RaiseChangeBarrier(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0;
}

// For a failure after the Undo step was taken: the barrier is raised first, then -1 tells the
// repeat service that the record was not stored. A failure of the Undo step itself returns a plain
// -1.
INT_PTR Failed(HWND window) {
    RaiseChangeBarrier(window);
    return -1;
}

// A missing field reads as 0, so an entry without a yearly or repeat field counts as one with the
// mark off.
int32_t GetInt(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    return value ? *(const int32_t*)value : 0;
}

// The date is copied out, so the caller's value stays as read while the record's date fields are
// rewritten, as StoreOccurrence does. Without the field, out is left untouched.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

INT_PTR Store(HWND window, AnnSaveRequest* r, int argument, BackRecord record) {
    if (!r->noUndo && !BookSetUndoWrite(window, record)) return -1;
    // The page table is cut twice: here at the place the entry has in the index now, and again
    // after the write, which may have moved it. A new entry has no place yet, so only the second
    // cut counts for it.
    AnnCutPageTable(r->state, record);
    AnnForgetEntryHeight(r->state, record);
    if (r->alarm && !AlarmSaveEntryAlarm(window, record, *r->alarm, r->noUndo, argument)) return Failed(window);
    if (!BackRecWrite(record, 1)) return Failed(window);
    AnnCutPageTable(r->state, record);
    // Linking waits until the record is written; a failure here returns -1 although the write has
    // been done.
    if (Usable(r->linkTarget) &&
        !LinkSelectionToEntry(window, record, (PumpObject*)(uintptr_t)r->linkTarget, r->noUndo))
        return Failed(window);
    return record;
}

// The caller gets a reference of its own either way: argument 0 gives the entry itself with one
// reference more, 1 and 2 give a new copy dated as asked.
INT_PTR MakeOccurrence(int argument, const TesDateTime* date, BackRecord record) {
    if (argument == 0) {
        BackRecAddRef(record);
        return record;
    }
    if (argument != 1 && argument != 2) {
        UtilRaiseError(1, "An occurrence of a repeating anniversary has an unknown number.");
        return -1;
    }
    if (!date) {
        UtilRaiseError(1, "An occurrence of a repeating anniversary has no date.");
        return -1;
    }
    // The store writes an occurrence only from a copy made in the entry's own table.
    BackRecord made = BackRecCopy(BackRecGetTable(record), record, 0);
    if (!Usable(made)) return -1;
    try {
        // The copy is written without the yearly mark, since it stands for one date of the series.
        // Until it is returned it belongs to this function, so each failing path closes it.
        if (!AnnWriteDateFields(made, *date, false)) {
            BackRecClose(made, 0);
            return -1;
        }
    } catch (CTesException*) {
        BackRecClose(made, 0);
        throw;
    }
    return made;
}

INT_PTR StoreOccurrence(HWND window, AnnSaveRequest* r, int argument, BackRecord record) {
    if (!r->noUndo && !BookSetUndoWrite(window, record)) return -1;
    AnnCutPageTable(r->state, record);
    AnnForgetEntryHeight(r->state, record);
    TesDateTime date{};
    if (!ReadDate(record, ANN_F_START, &date)) return Failed(window);
    // Only argument 0 keeps the entry's yearly mark; any other number stores the occurrence as a
    // one-off.
    const bool yearly = argument != 0 ? false : GetInt(record, ANN_F_YEARLY) != 0;
    if (!AnnWriteDateFields(record, date, yearly)) return Failed(window);
    // A record that is locked already is not locked again, and one that cannot be locked is not
    // written.
    if (!BackRecIsLocked(record) && !BookLockEntry(window, record, nullptr)) return Failed(window);
    if (r->alarm && !AlarmSaveEntryAlarm(window, record, *r->alarm, r->noUndo, argument)) return Failed(window);
    if (!BackRecWrite(record, 1)) return Failed(window);
    AnnCutPageTable(r->state, record);
    return record;
}

}  // namespace

void AnnCutPageTable(AnnSectionState* state, BackRecord record) {
    if (!state || !Usable(record)) return;
    if (state->view != ANN_VIEW_ZODIAC && state->view != ANN_VIEW_CATEGORY) return;
    // An entry not stored yet has no place in the index: its place is cut once it is written.
    if (!BackRecIsStored(record)) return;
    // The position is looked up in the index the view is sorted by, because the page table counts
    // entries in that order. Positions start at 1, so 0 or less means there is nothing to cut.
    const long position = BackRecGetPos(record, state->view == ANN_VIEW_ZODIAC ? ANN_F_SIGN : ANN_F_CATEGORIES);
    if (position > 0) AnnCutListTable(state, position);
}

void AnnForgetEntryHeight(AnnSectionState* state, BackRecord record) {
    if (!state || !Usable(record)) return;
    if (state->view != ANN_VIEW_ZODIAC && state->view != ANN_VIEW_CATEGORY) return;
    // Heights are kept by identifier and not by position, so this needs no stored record, only one
    // with field 0.
    if (const auto* id = (const BYTE*)BackFieldGet(record, 0, nullptr)) AnnForgetCachedHeight(state, id);
}

INT_PTR AnnSaveCallback(int operation, int argument, HWND window, const TesDateTime* date, const TesDateTime*,
                        INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    auto* r = static_cast<AnnSaveRequest*>(context);
    if (!r || !r->section) {
        UtilRaiseError(1, "An anniversary was saved without its section.");
        return -1;
    }
    // Exceptions end here as -1, so none passes through the repeat service that makes the call.
    try {
        switch (operation) {
        case ANN_OP_STORE: return Store(window, r, argument, record);
        case ANN_OP_DELETE: return AnnDeleteEntryRecord(window, r->section, record, r->noUndo) ? record : -1;
        case ANN_OP_OCCURRENCE: return MakeOccurrence(argument, date, record);
        case ANN_OP_STORE_OCCURRENCE: return StoreOccurrence(window, r, argument, record);
        default: UtilRaiseError(1, "An anniversary save was asked for an unknown operation."); return -1;
        }
    } catch (CTesException*) {
        return -1;
    }
}

int AnnSaveThroughRepeats(HWND window, BackRecord record, INT_PTR* rule, AnnSaveRequest* request, int ask,
                          const TesDateTime* date, BOOL remove) {
    const char* noun = AppGetCachedString(74);
    INT_PTR own = 0;
    INT_PTR* used = rule ? rule : &own;
    // A fresh handle stands for the entry's own rule, when it has one.
    bool opened = false;
    // A rule is opened only when the caller brought none and the stored entry's repeat field is
    // set. The handle lands in the caller's variable when there is one, else in own.
    if (!Usable(*used) && BackRecIsStored(record) && GetInt(record, ANN_F_REPEAT)) {
        if (!RepeatOpenRule(window, record, used, 0, nullptr)) return 0;
        opened = Usable(*used);
    }
    if (Usable(*used)) {
        int result = remove ? RepeatRemoveInstances(window, record, used, noun, AnnSaveCallback, request, ask, date)
                            : RepeatCreateInstances(window, record, used, noun, AnnSaveCallback, request, ask, date);
        // Only a rule opened here is freed, and only if the service left the handle usable; a rule
        // the caller brought remains the caller's.
        if (opened && Usable(*used)) RepeatFreeRule(window, record, used);
        return result;
    }
    *used = 0;
    // No rule: the entry is the one call, in one write bracket.
    BackTable table = BackRecGetTable(record);
    BackFile file = Usable(table) ? BackTableGetFile(table) : 0;
    if (Usable(file) && !BackFileBeginWrite(file)) return 0;
    // With no rule, a new entry takes the plain store, which can also link it; a stored one takes
    // the occurrence path, which rewrites its date fields and locks it.
    const int operation = remove ? ANN_OP_DELETE : BackRecIsStored(record) ? ANN_OP_STORE_OCCURRENCE : ANN_OP_STORE;
    // A stored entry re-stored alone keeps its own yearly mark.
    INT_PTR got = AnnSaveCallback(operation, 0, window, date, nullptr, record, 0, request, 0, 0, 0);
    // A call-back answer of -1 becomes 0 (failed), 0 becomes 2 (stopped), and a record becomes 1
    // (done).
    int result = got == -1 ? 0 : got == 0 ? 2 : 1;
    if (got != -1 && got != 0 && got != record) BackRecClose(got, 0);
    // The bracket is closed on every outcome, with true only for result 1. If closing fails, even
    // a result of 1 or 2 turns into 0.
    if (Usable(file) && !BackFileEndWrite(file, result == 1)) result = 0;
    return result;
}

BOOL AnnDeleteEntryRecord(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo) {
    AnnSectionState* state = AnnGetState(section);
    // The cut comes before the delete because it needs the entry's position in the index, which is
    // gone afterwards.
    AnnCutPageTable(state, record);
    if (!noUndo && !BookSetUndoDelete(window, record)) {
        RaiseChangeBarrier(window);
        return FALSE;
    }
    if (!BackRecIsLocked(record) && !BookLockEntry(window, record, nullptr)) {
        RaiseChangeBarrier(window);
        return FALSE;
    }
    if (!BackRecDelete(record)) return FALSE;
    // The record is already deleted from here on, so a FALSE result no longer means that the entry
    // still exists.
    bool ok = SelRemoveEntry(window, nullptr, (uintptr_t)record) != 0;
    // One entry less can change how many pages a list view has; the date views' count is fixed and
    // stays.
    if (state && (state->view == ANN_VIEW_ZODIAC || state->view == ANN_VIEW_CATEGORY)) section->pageCount = -1;
    // The refreshes run in turn and stop at the first failure; they are skipped when the selection
    // could not be updated.
    ok = ok && AppQueueEntryRefresh(window, section) && ShowThruRefreshShowingViews(window, record);
    return ok;
}
