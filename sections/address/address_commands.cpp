// The Address section's answers to the book's shared entry operations: page count, save,
// delete, show, texts, conversion from other sections, import upkeep, dialling fields and the
// entry's context menu. Each acts only for its own section and lets the next one run otherwise.
#include "address_handlers.h"
#include "address_cards.h"

#include <stdio.h>
#include <string.h>

#include "book/book.h"
#include "book/book_handlers.h"
#include "refresh.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "section_instance.h"
#include "sections/sect_text.h"

using namespace addr;

namespace {

// The first word of a handler's data is its section. The handlers compare it with the section or
// record named in the message and return PUMP_CONTINUE on a mismatch, so the next section gets its
// turn.
SectionInstance* Own(uintptr_t* data) { return (SectionInstance*)data[0]; }

// The record belongs to the section's table.
bool IsOwnRecord(SectionInstance* instance, BackRecord record) {
    // The sign tests come first so that BackRecGetTable is asked only about a positive handle, and
    // a section without a table owns no record.
    return instance && record > 0 && instance->sectionTable > 0 && BackRecGetTable(record) == instance->sectionTable;
}

// True while some object on the window stands for the record.
bool IsShown(HWND window, BackRecord record) {
    return PumpFindObjectByEntry(window, (uintptr_t)record, 0, 0) != nullptr;
}

// Used on the failure paths of delete and save, so that an Undo step set up for a change that did
// not happen is not left open.
void RaiseUndoBarrier(HWND window) { PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr); }

// Section texts by kind (5446).
const UINT kSectionTexts[] = {0, 1664, 1663, 1670, 72, 25082, 82, 92, 1671, 1691, 1692};

// Indexes of a field by name (5512).
const struct {
    // A plain pair list that AddrOnIndexOfField searches from the top. A field without a row here
    // has no index to offer, and the request fails.
    int field;
    int index;
} kFieldIndexes[] = {
    {ADDR_F_CATEGORIES, ADDR_F_CATEGORY_INDEX}, {ADDR_F_FIRST_NAME, ADDR_F_FIRST_NAME_INDEX},
    {ADDR_F_LAST_NAME, ADDR_F_LAST_NAME_INDEX}, {ADDR_F_COMPANY, ADDR_F_COMPANY_INDEX},
    {ADDR_F_EMAIL, ADDR_F_EMAIL_INDEX},         {ADDR_F_SPARE_INDEX_DATA, ADDR_F_SPARE_INDEX},
};

// Source tables of a conversion.
const DWORD kPlannerType = 512, kCallsType = 1792, kWebType = 2304;
// Field numbers within a Calls record, passed unchanged to the BackField functions, so they must
// agree with that table's layout.
enum { CALL_SUBJECT = 9, CALL_NUMBER = 18, CALL_NAME1 = 19, CALL_NAME2 = 20, CALL_COMPANY = 21, CALL_AREA = 25,
       CALL_COUNTRY = 26, CALL_USE_CODES = 27, CALL_EXTENSION = 28 };
// The same for a Web record.
enum { WEB_NAME = 12, WEB_ADDRESS = 14 };

// The existence test comes first, so a source record that lacks the field altogether is skipped by
// the conversion instead of being read.
bool HasValue(BackRecord record, int field) {
    return BackFieldExists(record, field) && BackFieldGet(record, field, nullptr) != nullptr;
}

// Replaces the whole field. Fields with several slots, such as phone or web address, are written
// with BackFieldSetText and a slot number instead.
BOOL CopyText(BackRecord target, int field, const std::string& text) {
    return BackFieldSet(target, field, text.c_str(), -1);
}

// Keys of the six index fields, each off its own tab list.
const int kDeleteOrder[] = {ADDR_F_LAST_NAME_INDEX, ADDR_F_FIRST_NAME_INDEX, ADDR_F_COMPANY_INDEX,
                            ADDR_F_CATEGORY_INDEX,  ADDR_F_SPARE_INDEX,      ADDR_F_EMAIL_INDEX};

}  // namespace

// Takes the dialling code from the brackets in the country text: "Germany (49)", "30" and "1234"
// give "+49 (30) 1234". Without a closing bracket the code runs to the end of the text. A null
// area or number counts as empty text.
std::string AddrCallPhoneText(const char* country, const char* area, const char* number) {
    std::string code;
    const char* open = country ? strchr(country, '(') : nullptr;
    if (open) {
        const char* close = strchr(open + 1, ')');
        code = "+" + std::string(open + 1, close ? (size_t)(close - open - 1) : strlen(open + 1));
    }
    return code + " (" + (area ? area : "") + ") " + (number ? number : "");
}

// A new window size makes the page layout out of date, but nothing is recounted here. Minimizing
// leaves the layout as it was.
int AddrOnWindowSize(PumpMsg* msg, uintptr_t* data) {
    AddrViewState* view = AddrGetViewState(Own(data));
    if (!view || msg->wParam == SIZE_MINIMIZED) return PUMP_CONTINUE;
    // Zero is the mark AddrOnShowEntry looks for: it asks for a page count before it works out an
    // entry's page.
    view->pageSize = 0;
    view->owner->pageCount = -1;
    return PUMP_CONTINUE;
}

namespace {

// Both sides are tested separately, because the section may lie on the left, on the right or on
// both.
void RebuildShownEdgeTabs(HWND window, SectionInstance* instance) {
    if (BookGetLeftSection(window) == instance) BookShowTodayTabs(window, 0);
    if (BookGetRightSection(window) == instance) BookShowTodayTabs(window, 1);
}

}  // namespace

// Recounts the section's pages and turns the sign of the count into the answer: above zero is
// handled, below zero lets the next handler run, and zero is a failure.
int AddrOnPageCount(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    if ((SectionInstance*)msg->lParam != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    // Each way out below, the catch included, must call UtilEndWait once to match this.
    UtilBeginWait();
    try {
        int counted = AddrRecountPages(msg->window, view);
        // The letters' counts changed with the pages: the edge strips on show draw each
        // letter with entries dark again, whatever page the book is at.
        if (counted > 0) RebuildShownEdgeTabs(msg->window, instance);
        UtilEndWait();
        return counted > 0 ? PUMP_HANDLED : counted < 0 ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        UtilEndWait();
        return PUMP_FAIL;
    }
}

int AddrOnOpenEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    if (!request) return PUMP_CONTINUE;
    // A card and its fields carry the view state in the word where the book looks for the
    // section: a double click on a card names this section through its view.
    if (request->section == (SectionInstance*)AddrGetViewState(Own(data))) request->section = Own(data);
    // Tested after the correction above, which is written into the request itself, so
    // AddrEntryDialogOpen reads the real section from the same message.
    if (request->section != Own(data)) return PUMP_CONTINUE;
    // A group opens in its own dialog: the entry dialog's opener hands it over.
    return AddrEntryDialogOpen(msg, data);
}

// Drops what was worked out from the old entries: the page count becomes unknown and the tab lists
// stale. If the web pane cannot be closed, it fails before either is touched.
int AddrOnEntryChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    if ((SectionInstance*)msg->lParam != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    try {
        if (!AddrCloseWebPane(msg->window, view)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    instance->pageCount = -1;
    AddrMarkTabListsStale(view);
    return PUMP_CONTINUE;
}

// Deletes in a fixed order: Undo step, lock, tab counts, group links, record. A failure after the
// Undo step raises the barrier, and one after the counts were changed also marks the tab lists
// stale, since they no longer match the stored records.
int AddrOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (EntryDeleteRequest*)msg->lParam;
    SectionInstance* instance = Own(data);
    if (!request || (SectionInstance*)request->view != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    BackRecord record = request->entry;
    if (!view || record <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    bool undoSet = false;
    try {
        // A tab record is not deleted here. If it is on show, the result is set and the message
        // goes on to the next handler.
        if (AddrIsTabRecord(record)) {
            if (!IsShown(window, record)) return PUMP_FAIL;
            msg->result = 1;
            return PUMP_CONTINUE;
        }
        // Groups get no Undo step, so undoSet stays false for them and the failure paths raise no
        // barrier.
        if (!AddrIsGroup(record)) {
            if (!BookSetUndoDelete(window, record)) return PUMP_FAIL;
            undoSet = true;
        }
        int lockResult = 0;
        // A record that is already locked is taken as it is; only an unlocked one needs
        // BookLockEntry.
        if (!BackRecIsLocked(record) && !BookLockEntry(window, record, &lockResult)) {
            if (undoSet) RaiseUndoBarrier(window);
            return PUMP_FAIL;
        }
        // The lists must stand before the entry's keys are taken out of their counts below.
        AddrBuildTabLists(view);
        for (int index : kDeleteOrder) {
            // The keys are read from the record, so this loop has to run before BackRecDelete. An
            // index without keys has nothing to count.
            std::vector<std::string> keys = ReadKeys(record, index);
            if (keys.empty()) continue;
            std::string packed = PackList(keys);
            AddrUpdateTabCounts(view, AddrTabSlot(index), packed.data(), nullptr, TRUE);
        }
        // Asked while the record still exists; the answer is used after it is gone.
        bool shown = IsShown(window, record);
        // Member links into books the store cannot reach would outlive the entry there.
        if (!AddrRemoveGroupLinks(window, record) || !BackRecDelete(record)) {
            if (undoSet) RaiseUndoBarrier(window);
            AddrMarkTabListsStale(view);
            return PUMP_FAIL;
        }
        if (!shown) return PUMP_FAIL;
        instance->pageCount = -1;
        AppQueueEntryRefresh(window, instance);
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        if (undoSet) RaiseUndoBarrier(window);
        AddrMarkTabListsStale(view);
        return PUMP_FAIL;
    }
}

int AddrOnSectionText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (AddrSectionTextRequest*)msg->lParam;
    if (!request || request->section != Own(data)) return PUMP_CONTINUE;
    // Slot 0 of the table is only a filler, so kinds run from 1 to 10: kind 3 gives string 1670,
    // while 0 or 11 is left to other handlers.
    if (request->kind < 1 || request->kind >= sizeof kSectionTexts / sizeof kSectionTexts[0]) return PUMP_CONTINUE;
    try {
        return SectCopyStringText(kSectionTexts[request->kind], request->buffer, &request->size) ? PUMP_HANDLED
                                                                                                  : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Finds the entry's page, turns the book to it and then selects the entry. Selection follows only
// a successful turn.
int AddrOnShowEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (BookShowEntryRecord*)msg->lParam;
    SectionInstance* instance = Own(data);
    if (!request || (SectionInstance*)request->viewOrKey != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    BackRecord record = (BackRecord)request->entryOrNumber;
    if (!view || !IsOwnRecord(instance, record)) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        PumpRaiseEventEvent(window, ADDR_MSG_SHOWING_ENTRY, 0, 0, nullptr, nullptr);
        // The page size is 0 after a resize, and a page number cannot be worked out until the
        // pages are counted. The section goes in lParam, where AddrOnPageCount expects it.
        if (view->pageSize == 0) PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)instance, nullptr, nullptr);
        int page = AddrEntryPage(view, record);
        if (page < 0) return PUMP_FAIL;
        // The last argument is true for an even page: page 4 passes true, page 5 false.
        if (!BookTurnTo(window, ADDR_TURN_TAB, instance, page, page % 2 == 0)) return PUMP_FAIL;
        BookSelectEntry(window, record);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Saves an entry of this section's table: closes the web pane, computes the derived fields, sets
// up Undo, writes, then turns to the entry or queues a refresh. Records of other tables pass
// through untouched.
int AddrOnStoreEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (EntryCommitRequest*)msg->lParam;
    SectionInstance* instance = Own(data);
    if (!request || !IsOwnRecord(instance, request->entry)) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    HWND window = msg->window;
    BackRecord record = request->entry;
    // The request's three unnamed words serve as flags: the first suppresses Undo just as noUndo
    // does, the second asks for the book to turn to the entry, and the third holds back the queued
    // refresh.
    const bool noUndo = request->zero[0] != 0 || request->noUndo;
    const bool select = request->zero[1] != 0;
    const bool shown = request->zero[2] != 0;
    bool undoSet = false;
    try {
        if (!AddrCloseWebPane(window, view)) return PUMP_FAIL;
        // Must come before the write, so that the derived fields are stored with the entry.
        if (!AddrComputeDerivedFields(view, record)) return PUMP_FAIL;
        if (!noUndo && !AddrIsGroup(record)) {
            if (!BookSetUndoWrite(window, record)) return PUMP_FAIL;
            undoSet = true;
        }
        if (!BackRecWrite(record, 1)) {
            RaiseUndoBarrier(window);
            AddrMarkTabListsStale(view);
            return PUMP_FAIL;
        }
        // Set as soon as the write is through. If the page turn below fails, the answer is
        // PUMP_FAIL, but the entry is stored and the result stays 1.
        msg->result = 1;
        // Count and lists are given up before the page count is asked for below, so the entry's
        // page is worked out from the saved state.
        instance->pageCount = -1;
        AddrMarkTabListsStale(view);
        if (select && view->options.turnAfterEdit) {
            PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)instance, nullptr, nullptr);
            int page = AddrEntryPage(view, record);
            if (page < 0 || !BookTurnTo(window, ADDR_TURN_SAVED, instance, page, page % 2 == 0)) return PUMP_FAIL;
            // A request marked current leaves the selection alone.
            if (!request->current) BookSelectEntry(window, record);
        } else if (!shown) {
            // Also reached when a turn was asked for but the turnAfterEdit option is off.
            AppQueueEntryRefresh(window, instance);
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        // A save that fails after the Undo step was set up drops it.
        if (undoSet || UtilIsErrorPending()) RaiseUndoBarrier(window);
        AddrMarkTabListsStale(view);
        return PUMP_FAIL;
    }
}

int AddrOnJumpKind(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)msg->lParam;
    if (instance != Own(data)) return PUMP_CONTINUE;
    msg->result = 6;
    return PUMP_HANDLED;
}

// Builds the tab lists and then suspends their upkeep for the length of the import. If the build
// fails, upkeep stays on. AddrOnImportEnd is the counterpart that lifts the suspension.
int AddrOnImportStart(PumpMsg* msg, uintptr_t* data) {
    auto* words = (uintptr_t*)msg->lParam;
    if (!words || (SectionInstance*)words[0] != Own(data)) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(Own(data));
    if (!view) return PUMP_CONTINUE;
    try {
        if (!AddrBuildTabLists(view)) return PUMP_FAIL;
        view->upkeepSuspended = TRUE;
        words[1] = 16;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnImportEnd(PumpMsg* msg, uintptr_t* data) {
    auto* words = (uintptr_t*)msg->lParam;
    if (!words || (SectionInstance*)words[0] != Own(data)) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(Own(data));
    if (!view) return PUMP_CONTINUE;
    // Cleared before anything can fail, so upkeep is on again even if the rebuild below does not
    // succeed.
    view->upkeepSuspended = FALSE;
    try {
        // The lists from before the import lack its records, so they are thrown away and built
        // afresh.
        AddrFreeTabLists(view);
        return AddrBuildTabLists(view) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Fills a new address entry from a record of another section, choosing the field mapping by the
// source's table type. Both handles must be positive. A failure part way returns PUMP_FAIL with
// the fields set so far still in the copy.
int AddrOnConvertEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != Own(data) || request->source <= 0 || request->copy <= 0) return PUMP_CONTINUE;
    BackRecord source = request->source, entry = request->copy;
    const char* const descriptions[3] = {request->text0, request->text1, request->text2};
    try {
        DWORD type = BackRecGetType(source);
        // The caller may leave any of the three texts null; this turns null into empty text.
        auto description = [&](int kind) { return std::string(descriptions[kind] ? descriptions[kind] : ""); };
        // Has no return value, so a failed write is thrown and becomes PUMP_FAIL in the catch
        // below. An absent source field is no failure.
        auto copy = [&](int from, int to) {
            if (HasValue(source, from) && !CopyText(entry, to, ItemText(source, from, 0))) throw UtilGetError();
        };
        // A Planner source gives its notes from text1; Web and unlisted types use text0. The empty
        // branch for an address source keeps it out of the last branch, which would overwrite its
        // notes with text0.
        if (type == kPlannerType) {
            if (descriptions[1] && !CopyText(entry, ADDR_F_NOTES, description(1))) return PUMP_FAIL;
        } else if (type == ADDR_TABLE_TYPE) {
        } else if (type == kCallsType) {
            copy(CALL_NAME1, ADDR_F_FIRST_NAME);
            copy(CALL_NAME2, ADDR_F_LAST_NAME);
            copy(CALL_COMPANY, ADDR_F_COMPANY);
            if (HasValue(source, CALL_NUMBER)) {
                std::string number = ItemText(source, CALL_NUMBER, 0);
                // The number is put together with its country and area codes only if the call says
                // so; with the flag missing, 0 is assumed and the number is copied as it stands.
                // It goes to the first phone slot.
                if (ReadLong(source, CALL_USE_CODES, 0))
                    number = AddrCallPhoneText(ItemText(source, CALL_COUNTRY, 0).c_str(),
                                               ItemText(source, CALL_AREA, 0).c_str(), number.c_str());
                if (!BackFieldSetText(entry, ADDR_F_PHONE, 0, number.c_str(), -1)) return PUMP_FAIL;
            }
            if (HasValue(source, CALL_EXTENSION) &&
                !BackFieldSetText(entry, ADDR_F_EXTN, 0, ItemText(source, CALL_EXTENSION, 0).c_str(), -1))
                return PUMP_FAIL;
            // A call's notes come from its subject field; the request's texts are not used for it.
            copy(CALL_SUBJECT, ADDR_F_NOTES);
        } else if (type == kWebType) {
            if (HasValue(source, WEB_NAME) &&
                !BackFieldSetText(entry, ADDR_F_COMPANY, 0, ItemText(source, WEB_NAME, 0).c_str(), -1))
                return PUMP_FAIL;
            if (HasValue(source, WEB_ADDRESS) &&
                !BackFieldSetText(entry, ADDR_F_URL, 0, ItemText(source, WEB_ADDRESS, 0).c_str(), -1))
                return PUMP_FAIL;
            if (descriptions[0] && !CopyText(entry, ADDR_F_NOTES, description(0))) return PUMP_FAIL;
            const short noGroup = 0;
            // The group flag is a two-byte value, hence the short and the length 2. Zero makes the
            // entry an ordinary address, not a group.
            if (!CopyText(entry, ADDR_F_TITLE, "") || !BackFieldSet(entry, ADDR_F_IS_GROUP, &noGroup, 2))
                return PUMP_FAIL;
        } else if (descriptions[0] && !CopyText(entry, ADDR_F_NOTES, description(0))) {
            return PUMP_FAIL;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnConvertedEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != Own(data) || request->copy <= 0) return PUMP_CONTINUE;
    try {
        return AddrNormalizePages(request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnIndexOfField(PumpMsg* msg, uintptr_t* data) {
    // {section, field name, index out}
    auto* words = (uintptr_t*)msg->lParam;
    SectionInstance* instance = Own(data);
    if (!words || (SectionInstance*)words[0] != instance) return PUMP_CONTINUE;
    try {
        // A name that matches no listed field falls through the loop to PUMP_FAIL.
        int field = BackFieldFind(instance->sectionTable, (const char*)words[1]);
        for (const auto& row : kFieldIndexes) {
            if (row.field != field) continue;
            words[2] = (uintptr_t)row.index;
            return PUMP_HANDLED;
        }
        return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnMergeCapabilities(PumpMsg* msg, uintptr_t* data) {
    auto* words = (uintptr_t*)msg->lParam;
    if (!words || (SectionInstance*)words[0] != Own(data)) return PUMP_CONTINUE;
    words[1] = 7;
    return PUMP_CONTINUE;
}

int AddrOnMergeOffer(PumpMsg* msg, uintptr_t* data) {
    auto* words = (uintptr_t*)msg->lParam;
    if (!words || (SectionInstance*)words[0] != Own(data)) return PUMP_CONTINUE;
    try {
        // words[1] brings the record in here, while AddrOnMergeCapabilities uses the same word for
        // its answer. Failing the message keeps tab records out of the merge.
        return AddrIsTabRecord((BackRecord)words[1]) ? PUMP_FAIL : PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Here lParam is the record itself, not a request block. The first phone slot is preferred, then
// the first extension; with both empty the message is still handled and the result is left
// unchanged.
int AddrOnDialField(PumpMsg* msg, uintptr_t* data) {
    BackRecord record = (BackRecord)msg->lParam;
    if (!IsOwnRecord(Own(data), record)) return PUMP_CONTINUE;
    try {
        if (!ItemText(record, ADDR_F_PHONE, 0).empty()) msg->result = ADDR_F_PHONE;
        else if (!ItemText(record, ADDR_F_EXTN, 0).empty()) msg->result = ADDR_F_EXTN;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Continues from AddrOnDialField: after the phone field comes the extension. For any other field
// the result is left alone, so no further field is named.
int AddrOnNextDialField(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam == ADDR_F_PHONE) msg->result = ADDR_F_EXTN;
    return PUMP_HANDLED;
}

// Nothing is rebuilt here; the lists are only marked, and the event goes on to the other handlers.
int AddrOnFilterChanged(PumpMsg*, uintptr_t* data) {
    AddrMarkTabListsStale(AddrGetViewState(Own(data)));
    return PUMP_CONTINUE;
}
