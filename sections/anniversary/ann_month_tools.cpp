// The book's two draggable tools dropped on a month: the new-entry tool opens a new anniversary
// dated in that month, the clipboard tool pastes the clipboard's entries into that month (each
// copied into the section, moved to the month keeping its day where it can, and stored).
#include "ann_private.h"

#include "app_data.h"
#include "refresh.h"
#include "app_state.h"
#include "bookfile/bookfile.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "exchange/calobj/calobj_import.h"

namespace {

const UINT kNewEntryTool = 4001;
const UINT kPasteCommand = 2004;
const int kPasteSound = 12;
const UINT kPasteEnd = 5473;      // a paste is over: its target's handlers go
const UINT kPastePrepare = 5519;  // a paste begins: the page on show prepares

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

UINT DraggedId(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    const auto* attr = drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

bool EntriesOnClipboard() {
    const UINT formats[] = {g_App.ClipboardFormats[APP_CF_ENTRIES], g_App.CurrentVCardFormat,
                            g_App.CurrentCalendarFormat};
    for (UINT format : formats)
        if (format && IsClipboardFormatAvailable(format)) return true;
    return false;
}

bool Writable(const SectionInstance* section) {
    return section && Usable(section->sectionTable) && BackFileGetAccess(section->bookFile) > 2;
}

// The month a paste goes to: the block's attributes, copied for as long as the paste runs.
int FreeMonth(HWND, uintptr_t* data) {
    if (data && data[0]) LocalFree((HLOCAL)data[0]);
    if (data) data[0] = 0;
    return PUMP_CONTINUE;
}

int AnswerHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

unsigned g_pastesEnded = 0;
int NoteEnded(PumpMsg*, uintptr_t*) {
    ++g_pastesEnded;
    return PUMP_CONTINUE;
}

}  // namespace

int AnnOnPasteEntry(PumpMsg* msg, uintptr_t* data) {
    auto* node = (ImportObjectNode*)msg->lParam;
    auto* block = data ? (struct PumpObjectAttributes*)data[0] : nullptr;
    auto* section = block ? (SectionInstance*)block->selectionValue : nullptr;
    if (!node || !section) return PUMP_CONTINUE;
    auto pasted = (BackRecord)node->payload;
    if (!Usable(pasted)) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        EntryCopyRequest request = {};
        request.target = section;
        request.source = (INT_PTR)pasted;
        if (!EntryCopyToSection(window, &request)) return PUMP_FAIL;
        auto copy = (BackRecord)request.copy;
        EntryCopyRequestRelease(&request);
        if (!AnnMoveEntryToMonth(copy, block)) {
            BackRecClose(copy, 0);
            return PUMP_FAIL;
        }
        EntryCommitRequest commit = {};
        commit.entry = copy;
        commit.zero[0] = request.passOn[0];
        commit.zero[1] = request.passOn[1];
        commit.zero[2] = 1;  // no refresh for each entry: the section is refreshed once below
        const int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
        if (stored == PUMP_FAIL || !BackRecIsStored(copy)) {
            BackRecClose(copy, 0);
            if (stored != PUMP_FAIL && !UtilIsErrorPending()) UtilRaiseError(1, "The anniversary was not stored.");
            return PUMP_FAIL;
        }
        BackRecClose(pasted, 0);
        node->payload = (uintptr_t)copy;
        return AppQueueEntryRefresh(window, section) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnPasteOnMonth(HWND window, const struct PumpObjectAttributes* block) {
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    auto* month = (struct PumpObjectAttributes*)LocalAlloc(LPTR, sizeof(struct PumpObjectAttributes));
    if (!month) {
        UtilRaiseError(3, (unsigned)sizeof(struct PumpObjectAttributes));
        return PUMP_FAIL;
    }
    *month = *block;
    const unsigned endsBefore = g_pastesEnded;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)month};
    if (!PumpAddTransientEventEvent(window, kPasteEnd, PUMP_FRONT, nullptr, NoteEnded, nullptr, kPasteEnd)) {
        LocalFree(month);
        return PUMP_FAIL;
    }
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, words, AnnOnPasteEntry, FreeMonth,
                                    kPasteEnd)) {
        LocalFree(month);
        PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
        return PUMP_FAIL;
    }
    if (!PumpAddTransientEventEvent(window, kPastePrepare, PUMP_FRONT, nullptr, AnswerHandled, nullptr, kPasteEnd)) {
        PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
        return PUMP_FAIL;
    }
    // The Paste command ends the paste itself; one that never ran is ended here.
    const int pasted = PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr);
    if (g_pastesEnded == endsBefore) PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
    if (pasted == PUMP_FAIL) return PUMP_FAIL;
    PrefsPlaySoundEvent(window, kPasteSound, FALSE);
    return PUMP_HANDLED;
}

int AnnOnMonthToolQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!AnnGetState(section) || attr->kindData[0] == 0) return PUMP_CONTINUE;
    try {
        if (!Writable(section)) return PUMP_CONTINUE;
        const UINT id = DraggedId(msg);
        if (id != kNewEntryTool && !(id == TOOLS_CLIPBOARD_ID && EntriesOnClipboard())) return PUMP_CONTINUE;
        msg->result = (LRESULT)object;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnMonthToolDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!AnnGetState(section)) return PUMP_CONTINUE;
    try {
        if (!Writable(section)) return PUMP_CONTINUE;
        const UINT id = DraggedId(msg);
        if (id == TOOLS_CLIPBOARD_ID) return AnnPasteOnMonth(msg->window, attr);
        if (id != kNewEntryTool) return PUMP_CONTINUE;
        // The new-entry tool makes the same new entry as a double click on the month.
        PumpMsg click = *msg;
        click.result = 0;
        click.message = WM_LBUTTONDBLCLK;
        return AnnOnMonthDoubleClick(&click, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
