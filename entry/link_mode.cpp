// Opening the focused entry from a double click that the in-place editor hands over: the
// entry is locked and its section asked to open it.
#include "entry.h"
#include "entry_handlers.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "tsutil.h"

int LinkModeClick(PumpMsg* msg) {
    HWND window = msg->window;
    int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (prepared != PUMP_CONTINUE) return prepared;
    BackRecord entry = (BackRecord)PumpGetFocusState(window)->focusEntry;
    if (!entry) return PUMP_CONTINUE;
    SectionInstance* section = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!section) return PUMP_FAIL;
    BackRecAddRef(entry);
    int lockResult = 0;
    int answer = PUMP_FAIL;
    try {
        if (BookLockEntry(window, (INT_PTR)entry, &lockResult)) {
            lockResult = 1;
            SectionOpenEntryRequest request = {};
            request.section = section;
            request.entry = (uintptr_t)entry;
            answer = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    // The section takes what it needs of an entry it opens: nothing is kept here.
    if (lockResult && BackRecIsStored(entry) && BackRecIsLocked(entry)) BackRecUnlock(entry);
    BackRecClose(entry, 0);
    return answer;
}
