// Things dropped on a Planner day: the selected entries (the section's own move to the day,
// other sections' are copied in as events of the day) and the new-entry command.
#include <string.h>

#include "planner.h"

#include "refresh.h"
#include "app_state.h"
#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "exchange/calobj/calobj_import.h"

namespace {

// The commands a tool brings along when it is dropped on a day; DraggedId reads them from the
// dragged object's attributes.
const UINT kNewEntryCommand = 4001;
const UINT kPasteCommand = 2004;
const int kPasteSound = 12;
const UINT kPasteEnd = 5473;      // a paste is over: its target's handlers go
const UINT kPastePrepare = 5519;  // a paste begins: the page on show prepares

// The message's lParam points to an array of words, one of which holds the attributes of the
// dragged object. Without a drag or attributes the id is 0, which matches neither command.
UINT DraggedId(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    const auto* attr = drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

bool EntriesOnClipboard() {
    const UINT formats[] = {g_App.ClipboardFormats[APP_CF_ENTRIES], g_App.CurrentVCardFormat,
                            g_App.CurrentCalendarFormat};
    // A format number of 0 is skipped. Asking for availability does not need the clipboard opened.
    for (UINT format : formats)
        if (format && IsClipboardFormatAvailable(format)) return true;
    return false;
}

// The day a paste goes to: the cell's attributes, copied for as long as the paste runs.
int FreeDay(HWND, uintptr_t* data) {
    if (data && data[0]) LocalFree((HLOCAL)data[0]);
    // Clearing the word keeps a second call from freeing the same block again.
    if (data) data[0] = 0;
    return PUMP_CONTINUE;
}

// Put in front for kPastePrepare while a drop pastes, so that event is answered here first.
int AnswerHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

// Counts the ends of pastes. PlanOnCellCommandDrop compares it before and after the Paste command,
// and only for equality, so an overflow does no harm.
unsigned g_pastesEnded = 0;
int NoteEnded(PumpMsg*, uintptr_t*) {
    ++g_pastesEnded;
    return PUMP_CONTINUE;
}

int AccessOf(const struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    return section && section->bookFile ? BackFileGetAccess(section->bookFile) : 0;
}

// Leaves the output untouched and gives false when the field has no value.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// Stores a changed or new event. A missing repeat field is first filled with 0, then the undo
// barrier is raised ahead of the store. The two words in passOn come from EntryCopyToSection and
// are handed to the store request; without them those places stay zero.
bool Store(HWND window, BackRecord record, bool isNew, const uintptr_t* passOn = nullptr) {
    if (!BackFieldGet(record, PLAN_F_REPEAT, nullptr)) {
        const int32_t none = 0;
        if (!BackFieldSet(record, PLAN_F_REPEAT, &none, 1)) return false;
    }
    PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    EntryCommitRequest request{};
    request.entry = record;
    request.zero[2] = isNew ? 1 : 0;
    if (passOn) {
        request.zero[0] = passOn[0];
        request.zero[1] = passOn[1];
    }
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != PUMP_FAIL;
}

// Moves the event to start on the day, keeping its times of day and its length.
bool ShiftToDay(BackRecord record, const TesDateTime& day) {
    TesDateTime start{}, end{};
    if (!ReadDate(record, PLAN_F_START, &start) || !ReadDate(record, PLAN_F_END, &end)) return false;
    // The distance is measured from the start day's midnight, so that it comes out in whole days.
    // From the 3rd at 14:00 to the 6th at 0:00 would be 2 days and 10 hours; from midnight it is 3
    // days.
    TesDateTime midnight = start;
    midnight.hour = midnight.minute = midnight.second = midnight.hundredths = 0;
    int days = 0, h = 0, m = 0, s = 0;
    if (!UtilDateTimeDifference(&midnight, &day, &days, &h, &m, &s)) return false;
    // Start and end move by the same number of days, which keeps both times of day and the length,
    // also for an event that runs over several days.
    if (!UtilAddToDateTime(&start, 0, 0, days, 0, 0, 0, 0) || !UtilAddToDateTime(&end, 0, 0, days, 0, 0, 0, 0))
        return false;
    return BackFieldSet(record, PLAN_F_START, &start, 1) && BackFieldSet(record, PLAN_F_END, &end, 1);
}

// Another section's entry as a Planner event of the day, from its start at midnight for the
// length the copy-in gave it; moved (deleted in its own section) unless copying.
bool CopyToDay(HWND window, SectionInstance* section, BackRecord source, const TesDateTime& day, bool copying) {
    EntryCopyRequest request{};
    request.target = section;
    request.source = (INT_PTR)source;
    request.flags = copying ? 1 : 0x40001;
    if (!EntryCopyToSection(window, &request)) return false;
    auto copy = (BackRecord)request.copy;
    const uintptr_t passOn[2] = {request.passOn[0], request.passOn[1]};
    TesDateTime start{}, end{};
    bool ok = ReadDate(copy, PLAN_F_START, &start) && ReadDate(copy, PLAN_F_END, &end);
    if (ok) {
        int days = 0, h = 0, m = 0, s = 0;
        // The length is taken from the copy before its dates are overwritten, then added to the
        // new day: a copy from 9:00 to 10:30 becomes 0:00 to 1:30.
        ok = UtilDateTimeDifference(&start, &end, &days, &h, &m, &s) != FALSE;
        TesDateTime newStart = day, newEnd = day;
        newStart.second = start.second;
        ok = ok && UtilAddToDateTime(&newEnd, 0, 0, days, h, m, s, 0) &&
             BackFieldSet(copy, PLAN_F_START, &newStart, 1) && BackFieldSet(copy, PLAN_F_END, &newEnd, 1) &&
             Store(window, copy, true, passOn);
    }
    // The copy is selected only once it is stored.
    if (ok) BookSelectEntry(window, copy);
    // The source is deleted last, after the copy is stored, so a failure before this point leaves
    // the entry in its own section.
    if (ok && !copying) {
        EntryDeleteRequest remove = {(EntrySectionView*)EntryFindSectionView(window, source), source, FALSE, 0};
        ok = PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) != PUMP_FAIL;
    }
    // The copy is closed whether or not the steps above worked, and the request is released after
    // it.
    if (copy > 0) BackRecClose(copy, 0);
    EntryCopyRequestRelease(&request);
    return ok;
}

}  // namespace

// Handles the whole selection inside one write on the section's table. The section's own events
// are shifted, others go through CopyToDay. The first entry that cannot be handled ends the loop.
int PlanOnCellDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    if (!section || AccessOf(attr) <= 2) return PUMP_CONTINUE;
    HWND window = msg->window;
    const TesDateTime day = PlanIdDate(attr->id);
    const bool copying = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (copying) {
        // Copies of repeating entries: the user says which.
        char caption[256] = "", text[512] = "";
        LoadStringA(UtilGetResourceModule(), 3113, caption, sizeof caption);
        LoadStringA(UtilGetResourceModule(), 3112, text, sizeof text);
        const int asked = RepeatChangeSelected(window, caption, 0, text);
        // An answer of 2 leaves everything as it is and passes the message on; 0 is a failure.
        // Both return before the write begins, so there is nothing to end.
        if (asked == 2) return PUMP_CONTINUE;
        if (asked == 0) return PUMP_FAIL;
    }
    BackTable table = section->sectionTable;
    if (!BackTableBeginWrite(table)) return PUMP_FAIL;
    int answer = PUMP_HANDLED;
    try {
        SelMarkAllEntries(window, nullptr);
        SelectionNode* node = nullptr;
        for (SelGetLastEntry(window, nullptr, &node); node; SelGetPrevEntry(window, nullptr, &node)) {
            auto record = (BackRecord)node->entry;
            // The section's own events move, Ctrl or not; only other sections' entries are copied.
            if (BackRecGetTable(record) == table) {
                int lock = 0;
                if (!BookLockEntry(window, (INT_PTR)record, &lock)) {
                    // A lock that is not granted stops the drop without making it a failure: the
                    // write still ends with 1 below, as it does for a complete drop, for the
                    // entries already moved.
                    answer = PUMP_CONTINUE;
                    break;
                }
                const bool ok = ShiftToDay(record, day) && Store(window, record, false);
                // Unlocked before the outcome is looked at, so a failed store does not leave the
                // entry locked. The check covers a lock that is already gone by now.
                if (BackRecIsLocked(record)) BackRecUnlock(record);
                if (!ok) {
                    answer = PUMP_FAIL;
                    break;
                }
                msg->result = (LRESULT)object;
            } else if (!CopyToDay(window, section, record, day, copying)) {
                answer = PUMP_FAIL;
                break;
            }
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    // From here on everything runs after a failure too: the selection is cleared, the write ended
    // and the page refreshed. An exception in the loop also arrives here, since it is caught
    // above.
    SelClear(window, nullptr);
    BackTableEndWrite(table, answer != PUMP_FAIL ? 1 : 0);
    if (!BookRefreshSectionPage(window, section, -1)) answer = PUMP_FAIL;
    return answer;
}

// One pasted entry: copied into the section as an event of the drop day, stored, and put in
// the pasted entry's place.
int PlanOnPastedEntry(PumpMsg* msg, uintptr_t* data) {
    // The node is the pasted entry; the first data word is the copy of the day's attributes that
    // PlanOnCellCommandDrop registered with this handler.
    auto* node = (ImportObjectNode*)msg->lParam;
    auto* day = data ? (struct PumpObjectAttributes*)data[0] : nullptr;
    SectionInstance* section = PlanObjectSection(day);
    auto pasted = node ? (BackRecord)node->payload : 0;
    // A payload of 0 or -1 holds no record, and such a node is passed on unchanged.
    if (!section || pasted == 0 || pasted == -1) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        EntryCopyRequest request = {};
        request.target = section;
        request.source = (INT_PTR)pasted;
        if (!EntryCopyToSection(window, &request)) return PUMP_FAIL;
        auto copy = (BackRecord)request.copy;
        EntryCopyRequestRelease(&request);
        TesDateTime start{}, end{};
        const void* s = BackFieldGet(copy, PLAN_F_START, nullptr);
        const void* e = BackFieldGet(copy, PLAN_F_END, nullptr);
        bool ok = s && e;
        if (ok) {
            memcpy(&start, s, sizeof start);
            memcpy(&end, e, sizeof end);
            int days = 0, h = 0, m = 0, sec = 0;
            ok = UtilDateTimeDifference(&start, &end, &days, &h, &m, &sec) != FALSE;
            // The event begins on the drop day and keeps its length: one from 23:00 to 1:00 the
            // next day becomes 0:00 to 2:00.
            TesDateTime newStart = PlanIdDate(day->id), newEnd = newStart;
            newStart.second = start.second;
            ok = ok && UtilAddToDateTime(&newEnd, 0, 0, days, h, m, sec, 0) &&
                 BackFieldSet(copy, PLAN_F_START, &newStart, 1) && BackFieldSet(copy, PLAN_F_END, &newEnd, 1) &&
                 Store(window, copy, true) && BackRecIsStored(copy);
        }
        // On failure only the copy is closed; the node keeps the pasted record.
        if (!ok) {
            BackRecClose(copy, 0);
            return PUMP_FAIL;
        }
        // The pasted record is closed and the node takes over the stored copy, which is therefore
        // not closed here. Closing the copy as well would leave the node with a released record.
        BackRecClose(pasted, 0);
        node->payload = (uintptr_t)copy;
        return AppQueueEntryRefresh(window, section) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Accepts the new-entry command, and the clipboard tool only while the clipboard holds a format
// that can give entries. An answer already given is kept.
int PlanOnCellCommandQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result || AccessOf(attr) <= 2) return PUMP_CONTINUE;
    const UINT id = DraggedId(msg);
    if (id == kNewEntryCommand || (id == TOOLS_CLIPBOARD_ID && EntriesOnClipboard())) msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// Pastes by running the ordinary Paste command with three temporary handlers in front: one counts
// the end, one turns pasted entries into events of this day, one answers the prepare event. All
// three are registered to go with kPasteEnd, so that event has to be raised on the way out.
int PlanOnCellCommandDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const UINT id = DraggedId(msg);
    if (id == kNewEntryCommand) return PlanNewEventOnDay(msg, object, attr);
    if (id != TOOLS_CLIPBOARD_ID || AccessOf(attr) <= 2) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        // The handler needs the day for as long as the paste runs, so it gets its own copy, which
        // FreeDay releases along with the handler.
        auto* day = (struct PumpObjectAttributes*)LocalAlloc(LPTR, sizeof(struct PumpObjectAttributes));
        if (!day) {
            UtilRaiseError(3, (unsigned)sizeof(struct PumpObjectAttributes));
            return PUMP_FAIL;
        }
        *day = *attr;
        // Has to be read before the command runs; it is the mark against which the end is
        // detected.
        const unsigned endsBefore = g_pastesEnded;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)day};
        // Registered first. If this fails, no handler is in place yet, and freeing the day is all
        // there is to undo.
        if (!PumpAddTransientEventEvent(window, kPasteEnd, PUMP_FRONT, nullptr, NoteEnded, nullptr, kPasteEnd)) {
            LocalFree(day);
            return PUMP_FAIL;
        }
        // If this fails, the day still belongs to this method and is freed by hand; the end event
        // then removes the counting handler.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, words, PlanOnPastedEntry, FreeDay,
                                        kPasteEnd)) {
            LocalFree(day);
            PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
            return PUMP_FAIL;
        }
        // By now the day belongs to the insert handler. On failure only the end event is raised,
        // because freeing the day here as well would release it twice.
        if (!PumpAddTransientEventEvent(window, kPastePrepare, PUMP_FRONT, nullptr, AnswerHandled, nullptr,
                                        kPasteEnd)) {
            PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
            return PUMP_FAIL;
        }
        // The Paste command ends the paste itself; one that never ran is ended here.
        const int pasted = PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr);
        // An unchanged count means no end was seen: 4 before and 4 now raises it, 4 before and 5
        // now does not. This comes before the failure check, so the handlers go after a failed
        // paste too.
        if (g_pastesEnded == endsBefore) PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
        if (pasted == PUMP_FAIL) return PUMP_FAIL;
        PrefsPlaySoundEvent(window, kPasteSound, FALSE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
