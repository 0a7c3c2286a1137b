// What a month block of the date views answers: a double click makes a new entry dated in its
// month and opens the entry dialog on it (not in a read-only book), and entries dropped on it
// move there (or, with Ctrl, copies go), keeping their day where the month has one.
#include <string.h>

#include "ann_private.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/tools_column_res.h"
#include "command_ids.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "framework/section_instance.h"

namespace {

bool Usable(BackRecord record) { return record != 0 && record != -1; }

}  // namespace

BOOL AnnBlockDate(const struct PumpObjectAttributes* block, TesDateTime* out) {
    auto* section = (SectionInstance*)block->selectionValue;
    AnnSectionState* state = AnnGetState(section);
    if (!state || AnnPageToDate(state, (int)block->kindData[0], out) < 0) return FALSE;
    return UtilAddToDateTime(out, 0, (int)block->id, 0, 0, 0, 0, 0);
}

BOOL AnnMoveEntryToMonth(BackRecord record, const struct PumpObjectAttributes* block) {
    const void* value = BackFieldGet(record, ANN_F_START, nullptr);
    if (!value) {
        UtilRaiseError(1, "The anniversary has no date.");
        return FALSE;
    }
    // The pages before the first month have no month to move to.
    if (block->kindData[0] == 0) return TRUE;
    TesDateTime date{};
    if (!AnnBlockDate(block, &date)) return FALSE;
    date.day = ((const TesDateTime*)value)->day;
    while (date.day > 1 && !UtilIsValidDate(&date)) date.day = (uint8_t)(date.day - 1);
    return BackFieldSet(record, ANN_F_START, &date, 1);
}

int AnnOnMonthBlockCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // After the block's children: an anniversary double clicked opens itself, a scroll arrow
    // takes its click, the month's name its own; what is left is the month's.
    for (UINT message : {(UINT)WM_LBUTTONDBLCLK, (UINT)PUMP_MSG_BUTTON_CLICK})
        if (!PumpAddObjectEvent(msg->window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, message, AnnOnMonthDoubleClick)) {
            if (!UtilIsErrorPending()) UtilRaiseError(5, "PumpAddObjectEvent");
            return PUMP_FAIL;
        }
    return PUMP_CONTINUE;
}

int AnnOnMonthDoubleClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    if (msg->message == PUMP_MSG_BUTTON_CLICK) return PUMP_HANDLED;
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!AnnGetState(section)) return PUMP_CONTINUE;
    try {
        // A reader's book takes no new entries.
        if (BackFileGetAccess(section->bookFile) <= 2) return PUMP_CONTINUE;
        TesDateTime date{};
        if (!AnnBlockDate(attr, &date)) return PUMP_FAIL;
        BackRecord record = BackRecCreate(section->sectionTable);
        if (!Usable(record)) return PUMP_FAIL;
        if (!BackFieldSet(record, ANN_F_START, &date, 1)) {
            BackRecClose(record, 0);
            return PUMP_FAIL;
        }
        SectionOpenEntryRequest request{};
        request.section = section;
        request.entry = (uintptr_t)record;
        const int answer = PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        // The dialog keeps a reference of its own.
        BackRecClose(record, 0);
        if (answer == PUMP_FAIL) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

const DWORD kCopyFlags = 1;
const DWORD kMoveFlags = 0x40001;

// Puts one dropped entry into the block's month: this section's own entry moves (or a copy
// of it goes), another section's entry is copied in and, when moving, deleted there.
bool DropOne(HWND window, SectionInstance* section, BackRecord entry, bool copy,
             const struct PumpObjectAttributes* block) {
    BackRecord put = 0;
    bool made = false, fromOther = false;
    uintptr_t passOn[2] = {0, 0};
    if (BackRecGetTable(entry) == section->sectionTable) {
        if (copy) {
            // The store writes a copy only when it is made in the entry's own table.
            put = BackRecCopy(section->sectionTable, entry, 0);
            if (!Usable(put)) return false;
            made = true;
        } else {
            if (!BackRecIsLocked(entry) && !BookLockEntry(window, (INT_PTR)entry, nullptr)) return false;
            put = entry;
        }
    } else {
        EntryCopyRequest request = {};
        request.target = section;
        request.source = (INT_PTR)entry;
        request.flags = copy ? kCopyFlags : kMoveFlags;
        if (!EntryCopyToSection(window, &request)) return false;
        put = (BackRecord)request.copy;
        passOn[0] = request.passOn[0];
        passOn[1] = request.passOn[1];
        EntryCopyRequestRelease(&request);
        made = fromOther = true;
    }
    struct Release {
        BackRecord record;
        bool made;
        ~Release() {
            if (made && Usable(record)) BackRecClose(record, 0);
        }
    } release{put, made};
    if (!AnnMoveEntryToMonth(put, block)) return false;
    EntryCommitRequest commit = {};
    commit.entry = put;
    commit.zero[0] = passOn[0];
    commit.zero[1] = passOn[1];
    if (PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr) == PUMP_FAIL) return false;
    if (!made && BackRecIsLocked(put)) BackRecUnlock(put);
    if (fromOther && !copy) {
        EntryDeleteRequest remove = {(EntrySectionView*)EntryFindSectionView(window, entry), entry, FALSE, 0};
        if (PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) == PUMP_FAIL)
            return false;
    }
    return true;
}

}  // namespace

int AnnOnHeaderDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result || !AnnGetState((SectionInstance*)attr->selectionValue)) return PUMP_CONTINUE;
    // The new entry is dated by the focused header: this one.
    if (!BookFocusObject(msg->window, object)) return PUMP_FAIL;
    SendMessageA(msg->window, WM_COMMAND, CMD_ENTRY_NEW, 0);
    msg->result = 1;
    return PUMP_HANDLED;
}

int AnnOnMonthDropQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!AnnGetState(section)) return PUMP_CONTINUE;
    try {
        // A month takes entries only in a book that may be written and only off a month page.
        if (attr->kindData[0] == 0 || BackFileGetAccess(section->bookFile) <= 2) return PUMP_CONTINUE;
        SelectionNode* first = nullptr;
        SelGetFirstEntry(msg->window, nullptr, &first);
        if (!first || !Usable((BackRecord)first->entry)) return PUMP_CONTINUE;
        msg->result = (LRESULT)object;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnMonthDrop(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!AnnGetState(section)) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        const bool copy = GetKeyState(VK_CONTROL) < 0;
        if (copy) {
            char caption[256] = "", text[512] = "";
            LoadStringA(UtilGetResourceModule(), IDS_COPY_REPEATING_CAPTION, caption, sizeof caption);
            LoadStringA(UtilGetResourceModule(), IDS_COPY_REPEATING_TEXT, text, sizeof text);
            const int asked = RepeatChangeSelected(window, caption, 0, text);
            if (asked == 2) return PUMP_CONTINUE;
            if (asked == 0) return PUMP_FAIL;
        }
        if (!SelMarkAllEntries(window, nullptr)) return PUMP_FAIL;
        SelectionNode* node = nullptr;
        if (SelGetLastEntry(window, nullptr, &node) == (SelectionNode*)-1) return PUMP_FAIL;
        bool ok = true;
        while (ok && node) {
            SelectionNode* current = node;
            if (SelGetPrevEntry(window, nullptr, &node) == (SelectionNode*)-1) ok = false;
            auto entry = (BackRecord)current->entry;
            if (ok && Usable(entry)) ok = DropOne(window, section, entry, copy, attr);
        }
        SelClear(window, nullptr);
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
