// Things dropped on a Planner day: the selected entries (the section's own move to the day,
// other sections' are copied in as events of the day) and the new-entry command.
#include <string.h>

#include "planner.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"

namespace {

const UINT kNewEntryCommand = 4001;

int AccessOf(const struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    return section && section->bookFile ? BackFileGetAccess(section->bookFile) : 0;
}

bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

bool Store(HWND window, BackRecord record, bool isNew) {
    if (!BackFieldGet(record, PLAN_F_REPEAT, nullptr)) {
        const int32_t none = 0;
        if (!BackFieldSet(record, PLAN_F_REPEAT, &none, 1)) return false;
    }
    PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    EntryCommitRequest request{};
    request.entry = record;
    request.zero[2] = isNew ? 1 : 0;
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != PUMP_FAIL;
}

// Moves the event to start on the day, keeping its times of day and its length.
bool ShiftToDay(BackRecord record, const TesDateTime& day) {
    TesDateTime start{}, end{};
    if (!ReadDate(record, PLAN_F_START, &start) || !ReadDate(record, PLAN_F_END, &end)) return false;
    TesDateTime midnight = start;
    midnight.hour = midnight.minute = midnight.second = midnight.hundredths = 0;
    int days = 0, h = 0, m = 0, s = 0;
    if (!UtilDateTimeDifference(&midnight, &day, &days, &h, &m, &s)) return false;
    if (!UtilAddToDateTime(&start, 0, 0, days, 0, 0, 0, 0) || !UtilAddToDateTime(&end, 0, 0, days, 0, 0, 0, 0))
        return false;
    return BackFieldSet(record, PLAN_F_START, &start, 1) && BackFieldSet(record, PLAN_F_END, &end, 1);
}

// Another section's entry as a Planner event of the day, from its start at midnight for the
// length the copy-in gave it.
bool CopyToDay(HWND window, SectionInstance* section, BackRecord source, const TesDateTime& day) {
    EntryCopyRequest request{};
    request.target = section;
    request.source = (INT_PTR)source;
    request.flags = 1;
    if (!EntryCopyToSection(window, &request)) return false;
    auto copy = (BackRecord)request.copy;
    TesDateTime start{}, end{};
    bool ok = ReadDate(copy, PLAN_F_START, &start) && ReadDate(copy, PLAN_F_END, &end);
    if (ok) {
        int days = 0, h = 0, m = 0, s = 0;
        ok = UtilDateTimeDifference(&start, &end, &days, &h, &m, &s) != FALSE;
        TesDateTime newStart = day, newEnd = day;
        newStart.second = start.second;
        ok = ok && UtilAddToDateTime(&newEnd, 0, 0, days, h, m, s, 0) &&
             BackFieldSet(copy, PLAN_F_START, &newStart, 1) && BackFieldSet(copy, PLAN_F_END, &newEnd, 1) &&
             Store(window, copy, true);
    }
    if (ok) BookSelectEntry(window, copy);
    if (copy > 0) BackRecClose(copy, 0);
    EntryCopyRequestRelease(&request);
    return ok;
}

}  // namespace

int PlanOnCellDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = PlanObjectSection(attr);
    if (!section || AccessOf(attr) <= 2) return PUMP_CONTINUE;
    HWND window = msg->window;
    const TesDateTime day = PlanIdDate(attr->id);
    BackTable table = section->sectionTable;
    if (!BackTableBeginWrite(table)) return PUMP_FAIL;
    int answer = PUMP_HANDLED;
    try {
        SelMarkAllEntries(window, nullptr);
        SelectionNode* node = nullptr;
        for (SelGetLastEntry(window, nullptr, &node); node; SelGetPrevEntry(window, nullptr, &node)) {
            auto record = (BackRecord)node->entry;
            if (BackRecGetTable(record) == table) {
                int lock = 0;
                if (!BookLockEntry(window, (INT_PTR)record, &lock)) {
                    answer = PUMP_CONTINUE;
                    break;
                }
                const bool ok = ShiftToDay(record, day) && Store(window, record, false);
                if (BackRecIsLocked(record)) BackRecUnlock(record);
                if (!ok) {
                    answer = PUMP_FAIL;
                    break;
                }
                msg->result = (LRESULT)object;
            } else if (!CopyToDay(window, section, record, day)) {
                answer = PUMP_FAIL;
                break;
            }
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    SelClear(window, nullptr);
    BackTableEndWrite(table, answer != PUMP_FAIL ? 1 : 0);
    if (!BookRefreshSectionPage(window, section, -1)) answer = PUMP_FAIL;
    return answer;
}

int PlanOnCellCommandQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if ((UINT)msg->lParam == kNewEntryCommand) msg->result = (LRESULT)object;
    // TES_NOT_YET_BUILT(ClipboardPasteCommand) the paste command dropped on a day comes with it.
    return PUMP_CONTINUE;
}

int PlanOnCellCommandDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if ((UINT)msg->lParam != kNewEntryCommand) return PUMP_CONTINUE;
    return PlanNewEventOnDay(msg, object, attr);
}
