// A Planner event as a record: the repair every incoming record goes through, finding events
// by date and by their equals, Find's walk, archiving by the end date, an entry copied in
// from another section, and the field access import and export see the table through.
#include <string.h>

#include "framework/section_instance.h"
#include "entry/entry.h"
#include "exchange/field_access.h"
#include "planner.h"

namespace {

const DWORD kTodoType = 768, kCalendarType = 256, kAnniversaryType = 1536, kCallsType = 1792;
const uint16_t kCopiedKind = PLAN_KINDS - 1;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool Usable(BackRecord record) { return record != 0 && record != -1; }

bool AllParts(const TesDateTime& d, int v) {
    return d.year == v && d.month == v && d.day == v && d.hour == v && d.minute == v && d.second == v &&
           d.hundredths == v;
}
bool IsKeyMark(const TesDateTime& d) { return AllParts(d, 1); }
bool IsNoDateMark(const TesDateTime& d) { return AllParts(d, 2); }

bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "The event lacks a date field.");
        return false;
    }
    memcpy(out, value, sizeof *out);
    return true;
}

template <typename T>
bool ReadValue(BackRecord record, int field, T* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "The event lacks a field.");
        return false;
    }
    memcpy(out, value, sizeof *out);
    return true;
}

// A date that stands for no day of its own: not valid and not the key mark, or no date.
bool NeedsDate(const TesDateTime& d) { return (!UtilIsValidDate(&d) && !IsKeyMark(d)) || IsNoDateMark(d); }

TesDateTime Today(int hour, int minute) {
    TesDateTime now{};
    UtilGetNow(&now);
    now.hour = (uint8_t)hour;
    now.minute = (uint8_t)minute;
    now.second = now.hundredths = 0;
    return now;
}

bool SetKind(BackRecord record, uint16_t kind) { return BackFieldSet(record, PLAN_F_KEY_ID, &kind, 1) != FALSE; }

// Index position of the first event the page shows; 0 when it shows none.
long FirstOnPage(const FindIndexWalk* walk, HWND, int page, long) {
    PlanSectionState* state = PlanGetState(walk->section);
    TesDateTime date{};
    if (!state || !PlanPageToDate(state, page, &date)) return 0;
    long position = 0;
    BackRecord first = BackRecSeek(walk->table, PLAN_F_START, &date, 0, &position);
    if (first == -1) return -1;
    if (first) BackRecClose(first, 0);
    return first ? position : 0;
}

bool IsKeyRecord(BackRecord record) {
    const void* value = BackFieldGet(record, PLAN_F_START, nullptr);
    TesDateTime d{};
    if (value) memcpy(&d, value, sizeof d);
    return value && IsKeyMark(d);
}

const int kSearchedFields[] = {PLAN_F_SUBJECT, 0};

// The Planner's column mapping: columns 0 and 1 are fields 0 and 1, column 20 stands for
// field 2 and every other column c for field c + 1; the Row field is always offered.
class PlanFieldAccess : public CImpDefaultFieldAccess {
public:
    int ColumnToField(int column) override {
        if (column == 0 || column == 1) return column;
        return column == 20 ? 2 : column + 1;
    }
    BOOL IsFieldHidden(int column) override {
        const int field = ColumnToField(column);
        return field == PLAN_F_ROW ? FALSE : FieldIsHidden(field);
    }
};

}  // namespace

BOOL PlanRepairEventRecord(HWND, BackRecord record) {
    TesDateTime start{}, end{};
    if (!ReadDate(record, PLAN_F_START, &start)) return FALSE;
    if (NeedsDate(start)) {
        if (!UtilGetNow(&start) || !BackFieldSet(record, PLAN_F_START, &start, 1)) return FALSE;
    }
    if (!ReadDate(record, PLAN_F_END, &end)) return FALSE;
    if (NeedsDate(end) || UtilCompareDateTimes(&end, &start) < 0) {
        end = start;
        end.hour = 23;
        end.minute = 59;
        end.second = 59;
        end.hundredths = 0;
        if (!BackFieldSet(record, PLAN_F_END, &end, 1)) return FALSE;
    }
    uint16_t kind = 0, row = 0;
    if (!ReadValue(record, PLAN_F_KEY_ID, &kind) || !ReadValue(record, PLAN_F_ROW, &row)) return FALSE;
    if (kind >= PLAN_KINDS && !SetKind(record, kCopiedKind)) return FALSE;
    if (row == 0 || row > 8) {
        const uint16_t first = 1;
        if (!BackFieldSet(record, PLAN_F_ROW, &first, 1)) return FALSE;
    }
    // Field 5 is a text in books of the groupware store and a number in the others.
    const int32_t zero = 0, two = 2;
    const BackTable table = BackRecGetTable(record);
    const bool text = table > 0 && (BackFieldGetType(table, PLAN_F_TYPE) & 0xff) == BACK_KIND_TEXT;
    const BOOL typed = text ? BackFieldSet(record, PLAN_F_TYPE, "2", -1) : BackFieldSet(record, PLAN_F_TYPE, &two, 1);
    return typed && BackFieldSet(record, PLAN_F_REMINDER, &zero, 1) && BackFieldSet(record, PLAN_F_REPEAT, &zero, 1);
}

BackRecord PlanFindEventAtDate(SectionInstance* section, int page) {
    PlanSectionState* state = PlanGetState(section);
    TesDateTime date{};
    if (!state || !PlanPageToDate(state, page, &date)) return -1;
    return BackRecFind(section->sectionTable, PLAN_F_START, &date, 0);
}

BOOL PlanFindDuplicate(HWND, SectionInstance* section, BackRecord record) {
    const void* start = BackFieldGet(record, PLAN_F_START, nullptr);
    if (!start) return FALSE;
    BackTable table = section->sectionTable;
    long position = 0;
    BackRecord other = BackRecSeek(table, PLAN_F_START, start, 1, &position);
    while (Usable(other)) {
        const void* otherStart = BackFieldGet(other, PLAN_F_START, nullptr);
        if (!otherStart || memcmp(otherStart, start, sizeof(TesDateTime)) != 0) {
            BackRecClose(other, 0);
            break;
        }
        bool same = other != record && BackFieldDiffers(other, record, PLAN_F_END) == 0 &&
                    BackFieldDiffers(other, record, PLAN_F_SUBJECT) == 0 &&
                    BackFieldDiffers(other, record, PLAN_F_KEY_ID) == 0;
        // The record itself, when stored, is no duplicate of itself.
        if (same && BackRecIsStored(record) && BackFieldDiffers(other, record, 0) == 0) same = false;
        if (same) {
            BackRecClose(other, 0);
            return TRUE;
        }
        // The walk moves on from the record still open, then lets it go.
        BackRecord next = BackRecOpenAt(table, PLAN_F_START, BACK_POS_NEXT);
        BackRecClose(other, 0);
        other = next;
    }
    return FALSE;
}

int PlanFindRecordStep(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (FindRequest*)msg->lParam;
    if (!PlanGetState(section) || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != section) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const FindIndexWalk walk = {section,     section->sectionTable, PLAN_F_START, FirstOnPage, IsKeyRecord,
                                nullptr,     "PlanFindRecordStep"};
    return FindWalkIndex(msg, request, &walk);
}

int PlanOnArchiveIndex(PumpMsg* msg, uintptr_t* data) {
    struct Request {
        SectionInstance* section;
        uintptr_t field;
    };
    auto* request = (Request*)msg->lParam;
    if (!request || request->section != Own(data) || !PlanGetState(Own(data))) return PUMP_CONTINUE;
    request->field = PLAN_F_START;
    return PUMP_CONTINUE;
}

int PlanOnArchiveTest(PumpMsg* msg, uintptr_t* data) {
    // The archive's request: the section, the date field, the entry, the cut-off (the
    // no-date mark: none) and the flag set when the entry may go.
    struct Request {
        SectionInstance* section;
        int32_t dateField;
        BackRecord entry;
        TesDateTime cutOff;
        int32_t archive;
    };
    auto* request = (Request*)msg->lParam;
    if (!request || request->section != Own(data) || !Usable(request->entry)) return PUMP_CONTINUE;
    try {
        TesDateTime end{};
        if (!ReadDate(request->entry, PLAN_F_END, &end)) return PUMP_FAIL;
        if (UtilIsValidDate(&request->cutOff) && UtilCompareDateTimes(&end, &request->cutOff) >= 0)
            return PUMP_CONTINUE;
        request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnConvertCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != section || !Usable(request->copy) || !Usable(request->source))
        return PUMP_CONTINUE;
    try {
        const BackTable sourceTable = BackRecGetTable(request->source);
        const DWORD type = Usable(sourceTable) ? BackTableGetType(sourceTable) : 0;
        const BackRecord copy = request->copy;
        if (type == PLAN_SECTION_TYPE) return PUMP_CONTINUE;
        if (type == kTodoType) {
            TesDateTime start{};
            if (!ReadDate(request->source, PLAN_F_START, &start)) return PUMP_FAIL;
            if (IsKeyMark(start) || IsNoDateMark(start)) {
                // A task without dates becomes today's event, ending at 23:00.
                const TesDateTime from = Today(0, 0), to = Today(23, 0);
                if (!BackFieldSet(copy, PLAN_F_START, &from, 1) || !BackFieldSet(copy, PLAN_F_END, &to, 1))
                    return PUMP_FAIL;
            }
        } else if (type == kCalendarType || type == kAnniversaryType) {
            // Their dates carry over as they are.
        } else if (type == kCallsType) {
            if (request->text0 && !BackFieldSet(copy, PLAN_F_SUBJECT, request->text0, -1)) return PUMP_FAIL;
        } else {
            const TesDateTime from = Today(0, 0), to = Today(23, 59);
            if (!BackFieldSet(copy, PLAN_F_START, &from, 1) || !BackFieldSet(copy, PLAN_F_END, &to, 1)) return PUMP_FAIL;
            if (request->text0 && !BackFieldSet(copy, PLAN_F_SUBJECT, request->text0, -1)) return PUMP_FAIL;
        }
        return SetKind(copy, kCopiedKind) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnRepairCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != section || !Usable(request->copy)) return PUMP_CONTINUE;
    try {
        return PlanRepairEventRecord(msg->window, request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnGetFieldAccess(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ImpFieldAccessRequest*)msg->lParam;
    // One object for the program, serving whichever section asked last; it lives to the end.
    static PlanFieldAccess* object = new PlanFieldAccess;
    SectionInstance* own = Own(data);
    if (!request || request->section != own) return PUMP_CONTINUE;
    object->section = own;
    request->access = object;
    return PUMP_HANDLED;
}
