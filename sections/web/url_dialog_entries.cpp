// What a Web addresses section does with its cards for the rest of the program: stores a card
// another part changed (5474), deletes one (5442), takes the text of an entry copied in from
// another section (5510) and finishes a pasted card (5511).
#include "web_private.h"

#include <string.h>

#include "refresh.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

// Source view types that UrlConvertEntryText treats apart: kPlannerType takes the request's text1
// instead of text0, and kNoTextType leaves the card's note as it is.
const DWORD kPlannerType = 0x200;
const int kTurnToCard = 0x3008;
const DWORD kNoTextType = 0x900;

// The first word of a handler's data is its section; null data gives a null section, and the
// handlers then answer PUMP_CONTINUE without acting.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }
bool Usable(INT_PTR h) { return h != 0 && h != -1; }
// A message may name an entry of some other section, so a handler acts only when the record lies
// in its own table; 0 and -1 are sifted out before the table is asked for.
bool OfSection(SectionInstance* section, BackRecord record) {
    return Usable(record) && BackRecGetTable(record) == section->sectionTable;
}

// Raised when the lock, write or delete of the card itself fails, which is after the point where
// the undo step is set.
void RaiseBarrier(HWND window) { PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr); }

// The register follows the stored card; a register that cannot be kept does not stop the store.
void KeepRegister(SectionInstance* section, BackRecord record, bool removing) {
    // A FALSE result and a thrown CTesException end alike: the error is cleared, so the caller
    // goes on with none pending from the register.
    try {
        BOOL kept = TRUE;
        if (removing) {
            kept = UrlRegisterRemove(record);
        } else {
            // Without a session there is no cache, kept turns false and the register is left
            // unchanged.
            BackDirCache cache = section->session ? BackDirCacheOpen(section->session) : nullptr;
            kept = cache && UrlRegisterUpdate(nullptr, record, cache, FALSE);
            if (cache) BackDirCacheClose(cache);
        }
        if (!kept) UtilClearError();
    } catch (CTesException*) {
        UtilClearError();
    }
}

// Null stands for an empty field, so the tab counts are never handed a zero-length key list.
const char* Keys(BackRecord record, int field) {
    return BackFieldGetSize(record, field) > 0 ? (const char*)BackFieldGet(record, field, nullptr) : nullptr;
}

}  // namespace

// Leaves msg->result alone for a card that is not this section's, and sets it to 1 only once the
// table write has ended well.
int UrlStoreChangedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    UrlSectionState* state = UrlGetState(own);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!state || !request || !OfSection(own, request->entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    const BackRecord record = request->entry;
    const bool noRefresh = request->zero[2] != 0;
    const bool turn = request->current != 0;
    try {
        sect::TableWrite write(own->sectionTable);
        if (!write.IsOpen()) return PUMP_FAIL;
        // The index keys are fields of the card, so they must be set before BackRecWrite stores
        // it.
        UrlSetIndexKeys(state, record);
        // The undo step comes before the write; if it is refused, the card is not written.
        if (!request->noUndo && !BookSetUndoWrite(window, record)) return PUMP_FAIL;
        KeepRegister(own, record, false);
        if (!BackRecWrite(record, 1)) {
            RaiseBarrier(window);
            return PUMP_FAIL;
        }
        if (!write.End(TRUE)) return PUMP_FAIL;
        msg->result = 1;  // done
        // The keys moved the tab counts already: only the pages are counted again.
        own->pageCount = -1;
        if (turn && state->options.turnAfterEdit) {
            // pageCount was just set to -1, so the count is raised first and the page number below
            // is asked for after it.
            if (!PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)own, nullptr, nullptr)) return PUMP_FAIL;
            const long page = UrlPageOfRecord(state, record);
            if (page < 0) return PUMP_FAIL;
            // The last argument follows the page's parity: page 4 passes 1, page 5 passes 0.
            if (!BookTurnTo(window, kTurnToCard, own, (int)page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
            if (!BookSelectEntry(window, record)) return PUMP_FAIL;
        } else if (!noRefresh) {
            // Also reached when a turn was asked for but turnAfterEdit is off; a turn that is made
            // queues no refresh here.
            AppQueueEntryRefresh(window, own);
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    UrlSectionState* state = UrlGetState(own);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // A result already set means the deletion has been dealt with, so it is not done twice.
    if (msg->result || !state || !request || !OfSection(own, request->entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    const BackRecord record = request->entry;
    // A letter-tab divider stays: it is the book's, not the user's.
    if (UrlIsPlaceholder(record)) return PUMP_CONTINUE;
    const bool noUndo = request->passOn != 0;
    const bool fromRegister = request->repeatFlag != 0;
    bool lockedHere = false;
    try {
        if (!noUndo && !BookSetUndoDelete(window, record)) return PUMP_FAIL;
        // A lock already held is left to its holder; lockedHere marks one taken here, which a
        // failed delete gives back.
        if (!BackRecIsLocked(record)) {
            if (BookLockEntry(window, record, nullptr) != 1) {
                RaiseBarrier(window);
                return PUMP_FAIL;
            }
            lockedHere = true;
        }
        sect::TableWrite write(own->sectionTable);
        if (!write.IsOpen()) return PUMP_FAIL;
        // Its tab counts go with it.
        UrlAdjustTabCounts(state, URL_F_CATEGORY_INDEX, Keys(record, URL_F_CATEGORY_INDEX), nullptr, TRUE);
        // Keys reads the card's fields, so the counts and the register have to be seen to while
        // the record still exists, before BackRecDelete.
        UrlAdjustTabCounts(state, URL_F_TITLE_INDEX, Keys(record, URL_F_TITLE_INDEX), nullptr, FALSE);
        UrlAdjustTabCounts(state, URL_F_ADDRESS_INDEX, Keys(record, URL_F_ADDRESS_INDEX), nullptr, FALSE);
        if (fromRegister) KeepRegister(own, record, true);
        if (!BackRecDelete(record)) {
            if (lockedHere) BackRecUnlock(record);
            RaiseBarrier(window);
            return PUMP_FAIL;
        }
        if (!write.End(TRUE)) return PUMP_FAIL;
        // The card is gone whether it was shown or not: the raiser is told it is done.
        own->pageCount = -1;
        AppQueueEntryRefresh(window, own);
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Acts only on a copy that was made for this section and lies in its table; a failed tab reset or
// an exception gives PUMP_FAIL.
int UrlCheckPastedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!own || !request || request->target != own || !OfSection(own, request->copy)) return PUMP_CONTINUE;
    try {
        return UrlResetCurrentTab(msg->window, request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlConvertEntryText(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!own || !request || request->target != own || !OfSection(own, request->copy)) return PUMP_CONTINUE;
    // With no source view the type is 0, which matches neither special type, so text0 is used.
    const DWORD type = request->sourceView ? request->sourceView->type : 0;
    if (type == kNoTextType) return PUMP_CONTINUE;
    const char* text = type == kPlannerType ? request->text1 : request->text0;
    try {
        // Missing text is stored as an empty string, so the copy's note is overwritten even when
        // the source gave none.
        if (!BackFieldSetText(request->copy, URL_F_NOTE, 0, text ? text : "", -1)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
