// The manual page order: the Sequence field of a section's pages stays 1, 2, ... up to the
// number of pages, with no gaps and no repeats, as pages are stored, moved and deleted. A move
// renumbers the pages between the two places inside one update of the table, so a failure
// anywhere commits none of it.
#include <string.h>

#include <vector>

#include "note_private.h"

#include "refresh.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "sections/sect_private.h"

namespace {

const DWORD kWebPageLink = 0x2000;
const int kTurnToRecord = 4104;

NoteMoveFaultProc g_moveFault;

bool Usable(INT_PTR handle) { return handle != 0 && handle != -1; }

// A missing field reads as 0, which NoteOnSaveEntry takes as a page with no place yet, since real
// places start at 1.
long ReadSequence(BackRecord record) {
    const void* value = BackFieldGet(record, NOTE_F_SEQUENCE, nullptr);
    if (!value) return 0;
    int32_t sequence = 0;
    memcpy(&sequence, value, sizeof sequence);
    return sequence;
}

bool WriteSequence(BackRecord record, long place) {
    const int32_t sequence = (int32_t)place;
    return BackFieldSet(record, NOTE_F_SEQUENCE, &sequence, 1) != FALSE;
}

// The records of a range of places, locked for the move, given back (and unlocked when this
// move locked them) on every way out.
struct LockedRange {
    struct Held {
        BackRecord record;
        long place;
        bool lockedHere;
    };
    // An entry goes in as soon as its record is open, before the lock is tried, so the destructor
    // also closes a record whose lock was refused.
    std::vector<Held> held;
    ~LockedRange() {
        for (Held& h : held) {
            try {
                if (h.lockedHere) BackRecUnlock(h.record);
                BackRecClose(h.record, 0);
            } catch (CTesException*) {
            }
        }
    }
};

// Opens and locks the records at places first to last other than the moved record.
bool LockRange(HWND window, BackTable table, BackRecord moved, long first, long last, LockedRange* range) {
    // The first record is found by position and the rest by stepping along the Sequence index.
    // Since places run without gaps, the counter stays equal to the place of the record just
    // opened: for places 2 to 4 it is 2, 3 and 4 in turn.
    for (long place = first; place <= last; ++place) {
        BackRecord record = place == first ? BackRecOpenAt(table, NOTE_F_SEQUENCE, place)
                                           : BackRecOpenAt(table, NOTE_F_SEQUENCE, BACK_POS_NEXT);
        if (record == -1) return false;
        // The index ended before the last place, the normal case for a new page: with 5 stored
        // pages its oldPlace is 6, and no record has that place.
        if (record == 0) break;
        // The moved page is skipped but the counter still advances, so the records after it keep
        // their right places.
        if (PumpSameEntry((uintptr_t)record, (uintptr_t)moved)) {
            BackRecClose(record, 0);
            continue;
        }
        range->held.push_back({record, place, false});
        // A lock that was already there is left alone: lockedHere stays false and the destructor
        // closes the record without unlocking it.
        if (BackRecIsLocked(record)) continue;
        if (BookLockEntry(window, record, nullptr) != 1) {
            if (!UtilIsErrorPending()) UtilRaiseError(10, "The page is being changed elsewhere.");
            return false;
        }
        range->held.back().lockedHere = true;
    }
    return true;
}

// Gives the record its new place and stores it.
bool Rewrite(BackRecord record, long place, int* rewrites) {
    // Counted before the hook is asked, so the hook sees 1 for the first neighbour rewritten in a
    // move, 2 for the second, and so on.
    ++*rewrites;
    if (g_moveFault && g_moveFault(*rewrites)) {
        UtilRaiseError(1, "The page could not be stored in its new place.");
        return false;
    }
    return WriteSequence(record, place) && BackRecWrite(record, 1);
}

SectionInstance* Own(uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool OfSection(SectionInstance* section, BackRecord record) {
    return Usable(record) && BackRecGetTable(record) == section->sectionTable;
}

void QueueRefresh(HWND window, SectionInstance* section) {
    if (SectionInstance* contents = NoteContentsOf(section)) AppQueueEntryRefresh(window, contents);
    AppQueueEntryRefresh(window, section);
}

bool RaiseChangeBarrier(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0;
}

}  // namespace

NoteMoveFaultProc NoteSetMoveFaultHook(NoteMoveFaultProc hook) {
    NoteMoveFaultProc old = g_moveFault;
    g_moveFault = hook;
    return old;
}

// Shifts the pages between the two places and sets the record's own number, but leaves storing
// that record to the caller. An oldPlace of -1 means a page not stored yet. With 5 pages, moving 4
// to 2 turns 2 and 3 into 3 and 4; moving 2 to 4 turns 3 and 4 into 2 and 3; a new page at 2 turns
// 2 to 5 into 3 to 6.
BOOL NoteMovePage(HWND window, SectionInstance* section, BackRecord record, long oldPlace, long newPlace) {
    UtilBeginWait();
    struct Wait {
        ~Wait() { UtilEndWait(); }
    } wait;
    const BackTable table = section->sectionTable;
    const long count = BackIndexGetCount(table, NOTE_F_SEQUENCE);
    if (count < 0) return FALSE;
    // A newPlace of -1 asks for no move. With no stored pages there is nothing to shift, and the
    // record keeps the number the caller gave it.
    if (newPlace == -1 || count == 0) return TRUE;
    if (newPlace == 0) return WriteSequence(record, count + 1);
    // A place past the end would leave a gap before the page: it goes last instead, the place
    // after the others for a new page, the last place for a stored one.
    if (oldPlace == -1) {
        oldPlace = count + 1;
        // With 5 pages, a new one asked for at 9 gets 6. Asked for at 6, it equals oldPlace and
        // leaves by the equality test below.
        if (count + 1 < newPlace) return WriteSequence(record, count + 1);
    } else if (newPlace > count) {
        newPlace = count;
        // The lowered number is written at once because the equality test below may return before
        // the final write: with 5 pages, moving the last one to 9 gives 5 and 5, and the field
        // could otherwise still hold 9.
        if (!WriteSequence(record, newPlace)) return FALSE;
    }
    if (oldPlace == newPlace) return TRUE;
    sect::TableWrite write(table);
    if (!write.IsOpen()) return FALSE;
    int rewrites = 0;
    {
        // Has its own block so that the neighbours are unlocked and closed before write.End. The
        // whole range is locked before the first number changes, so a page held elsewhere stops
        // the move with nothing rewritten.
        LockedRange range;
        const bool up = oldPlace > newPlace;
        const long first = up ? newPlace : oldPlace;
        const long last = up ? oldPlace : newPlace;
        if (!LockRange(window, table, record, first, last, &range)) return FALSE;
        // Each record other than the moved one steps one place towards the gap the move left.
        for (LockedRange::Held& h : range.held) {
            if (up && h.place >= newPlace && h.place <= oldPlace - 1) {
                if (!Rewrite(h.record, h.place + 1, &rewrites)) return FALSE;
            } else if (!up && h.place >= oldPlace + 1 && h.place <= newPlace) {
                if (!Rewrite(h.record, h.place - 1, &rewrites)) return FALSE;
            }
        }
        if (!WriteSequence(record, newPlace)) return FALSE;
    }
    return write.End(TRUE);
}

int NoteOnInvalidatePages(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    NotepadState* state = NoteGetState(own);
    if (!state || (SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    try {
        if (!NoteFreeGroupStarts(state)) return PUMP_FAIL;
        own->pageCount = -1;
        return PUMP_CONTINUE;  // the contents and the page views drop theirs too
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnPageCount(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    NotepadState* state = NoteGetState(own);
    if (!state || (SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    try {
        const int count = NoteGetPageCount(own);
        if (!state->groupStarts && !NoteBuildGroupStarts(own)) return PUMP_FAIL;
        // Rounded up to an even number: 7 pages count as 8, while 8 stays 8.
        own->pageCount = count % 2 ? count + 1 : count;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnSaveEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    NotepadState* state = NoteGetState(own);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!state || !request || !OfSection(own, request->entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    const BackRecord record = request->entry;
    const bool noRefresh = request->zero[2] != 0;
    const bool turn = request->current != 0;
    try {
        WORD style = 0;
        if (const void* value = BackFieldGet(record, NOTE_F_STYLE, nullptr)) memcpy(&style, value, sizeof style);
        style |= NOTE_STYLE_STORED;
        if (!BackFieldSet(record, NOTE_F_STYLE, &style, 1)) return PUMP_FAIL;
        if (!request->noUndo && !BookSetUndoWrite(window, record)) return PUMP_FAIL;
        if (!BackRecIsStored(record)) {
            TesDateTime now{};
            if (!UtilGetNow(&now) || !BackFieldSet(record, NOTE_F_CREATED, &now, 1)) return PUMP_FAIL;
        }
        if (!noRefresh) QueueRefresh(window, own);
        sect::TableWrite write(own->sectionTable);
        if (!write.IsOpen()) return PUMP_FAIL;
        // The open record already holds the wanted place, so the old one is read from the table's
        // stored copy. No stored copy means a new page, and from becomes -1.
        sect::RecordHandle stored(BackRecOpenAttached(record));
        if (stored.get() == -1) return PUMP_FAIL;
        long place = ReadSequence(record);
        if (place == 0) {
            const long count = BackIndexGetCount(own->sectionTable, NOTE_F_SEQUENCE);
            if (count < 0) return PUMP_FAIL;
            // A page without a place goes last. A new one joining 5 gets 6 and nothing shifts; a
            // stored page at 2 whose place was cleared also gets 6, which NoteMovePage lowers to 5
            // while 3, 4 and 5 step down.
            place = count + 1;
            if (!WriteSequence(record, place)) return PUMP_FAIL;
        }
        const long from = stored.get() ? ReadSequence(stored.get()) : -1;
        stored.Close();
        // NoteMovePage sets the final number in the record, so BackRecWrite has to come after it.
        if (!NoteMovePage(window, own, record, from, place) || !BackRecWrite(record, 1)) return PUMP_FAIL;
        if (!write.End(TRUE)) return PUMP_FAIL;
        if (turn && (state->preferences & NOTE_PREF_TURN_TO_SAVED)) {
            const int page = NotePageOfRecord(own, record, 0);
            if (page < 0 || !BookTurnTo(window, kTurnToRecord, own, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
            if (!BookSelectEntry(window, record)) return PUMP_FAIL;
        }
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    NotepadState* state = NoteGetState(own);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    if (msg->result || !state || !request || !OfSection(own, request->entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    const BackRecord record = request->entry;
    const bool noUndo = request->passOn != 0;
    // These flags record what has been done so far, so that fail gives back just that much; each
    // must change right where the step it stands for succeeds.
    bool undoRegistered = false;
    bool lockedHere = false;
    BackRecord webPage = 0;
    bool webLocked = false;
    auto fail = [&]() {
        try {
            if (undoRegistered) RaiseChangeBarrier(window);
            if (webLocked) BackRecUnlock(webPage);
            if (Usable(webPage)) BackRecClose(webPage, 0);
            if (lockedHere) BackRecUnlock(record);
        } catch (CTesException*) {
        }
        return PUMP_FAIL;
    };
    try {
        QueueRefresh(window, own);
        if (!BackRecIsLocked(record)) {
            if (BookLockEntry(window, record, nullptr) != 1) return fail();
            lockedHere = true;
        }
        if (!noUndo) {
            if (!BookSetUndoDelete(window, record)) return fail();
            undoRegistered = true;
        }
        // The page's attached web page goes with it: found before the page's links go.
        if (BackRecHasLinks(record, kWebPageLink)) {
            BackLink link = BackLinkOpenFirst(record, kWebPageLink);
            if (link == -1) return fail();
            if (link) {
                webPage = BackLinkOpenDestRec(link);
                BackLinkClose(link);
                if (webPage == -1) {
                    webPage = 0;
                    return fail();
                }
            }
        }
        sect::TableWrite write(own->sectionTable);
        if (!write.IsOpen()) return fail();
        sect::RecordHandle stored(BackRecOpenAttached(record));
        if (!Usable(stored.get())) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The page to delete is not stored.");
            return fail();
        }
        const long count = BackIndexGetCount(own->sectionTable, NOTE_F_SEQUENCE);
        const long from = ReadSequence(stored.get());
        stored.Close();
        // The page is moved to the last place before it is deleted, so the gap closes first.
        // Deleting page 2 of 5 turns 3, 4 and 5 into 2, 3 and 4, the page itself takes 5, and its
        // removal leaves 1 to 4.
        if (count < 0 || !WriteSequence(record, count) || !NoteMovePage(window, own, record, from, count))
            return fail();
        if (!BackRecDelete(record)) return fail();
        // From here fail must not unlock the page, because its record is gone.
        lockedHere = false;
        if (Usable(webPage)) {
            if (!BackRecIsLocked(webPage)) {
                if (BookLockEntry(window, webPage, nullptr) != 1) return fail();
                webLocked = true;
            }
            if (!noUndo && !BookSetUndoDelete(window, webPage)) return fail();
            if (!BackRecDelete(webPage)) return fail();
            webLocked = false;
        }
        if (!write.End(TRUE)) return fail();
        // The selection drops the entry after the commit, so a delete that fails earlier leaves
        // the selection as it was.
        SelRemoveEntry(window, nullptr, (uintptr_t)record);
        if (Usable(webPage)) BackRecClose(webPage, 0);
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return fail();
    }
}
