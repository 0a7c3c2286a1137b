// A To Do section's part in export and import: Priority and Status travel as words, and each
// imported task is made consistent with the book (cost flag, dates, cost codes, categories,
// a priority only when the file had one) and, when asked, dropped when the section holds it
// already. The answers are bound for one command, from its begin message to its end.
#include "todo.h"

#include <string.h>

#include <string>

#include "app_state.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "pump_group.h"
#include "sections/sect_exchange.h"
#include "todo_res.h"
#include "tsutil.h"

namespace {

const uintptr_t kExportCapability = 3;
const uintptr_t kImportCapability = 0x30;
const int kColumnSize = 128;
const TodoExchangeColumn kExportColumns[] = {
    {{0, 0}, TODO_FIELD_STATUS, kColumnSize, 0},
    {{0, 0}, TODO_FIELD_PRIORITY, kColumnSize, 0},
};
const TodoExchangeColumn kImportColumns[] = {
    {{0, 0}, TODO_FIELD_PRIORITY, 0, 0},
    {{0, 0}, TODO_FIELD_STATUS, 0, 0},
};
// Shared by both tables: CountAnswer reports it and FillColumns copies that many entries. A column
// added to either table needs this number changed too.
const int kColumnCount = 2;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool Usable(BackRecord record) { return record != 0 && record != -1; }

bool IsOwnTask(SectionInstance* section, BackRecord task) {
    return section && Usable(task) && BackRecGetTable(task) == section->sectionTable;
}

// Closes its record at the end of the scope; 0 and -1 are left alone.
struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

bool HasText(BackRecord task, int field) {
    const char* text = (const char*)BackFieldGet(task, field, nullptr);
    return text && *text;
}

void TrimRight(std::string* text) {
    while (!text->empty() && (text->back() == ' ' || text->back() == '\t')) text->pop_back();
}

int CountAnswer(PumpMsg* msg, uintptr_t* data) {
    // The message carries the section itself here, not a request structure.
    if ((SectionInstance*)msg->lParam != Own(data)) return PUMP_CONTINUE;
    msg->result = kColumnCount;
    return PUMP_CONTINUE;
}

int FillColumns(PumpMsg* msg, const uintptr_t* data, const TodoExchangeColumn* columns) {
    auto* request = (TodoExchangeColumnsRequest*)msg->lParam;
    if (!request || request->section != Own(data) || !request->columns) return PUMP_CONTINUE;
    // The asker's buffer must have room for kColumnCount columns, the number given by CountAnswer.
    memcpy(request->columns, columns, kColumnCount * sizeof *columns);
    return PUMP_CONTINUE;
}

int ExportColumns(PumpMsg* msg, uintptr_t* data) { return FillColumns(msg, data, kExportColumns); }
int ImportColumns(PumpMsg* msg, uintptr_t* data) { return FillColumns(msg, data, kImportColumns); }

int ExportMayRemove(PumpMsg* msg, uintptr_t* data) {
    if ((SectionInstance*)msg->lParam == Own(data)) msg->result = 1;
    return PUMP_CONTINUE;
}

int ExportFieldText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (TodoExportTextRequest*)msg->lParam;
    if (!request || !IsOwnTask(Own(data), request->task) || !request->text || request->size <= 0) return PUMP_CONTINUE;
    try {
        BOOL done;
        // The file gets the task's own words, whichever names the section shows priorities by.
        char word[TODO_TEXT_SIZE];
        if (request->field == TODO_FIELD_PRIORITY) {
            done = TodoGetPriorityText(request->task, word);
        } else if (request->field == TODO_FIELD_STATUS) {
            done = TodoGetStatusText(request->task, word);
        } else {
            // Other fields stay unmarked as converted, so the asker knows that no text was
            // supplied.
            return PUMP_CONTINUE;
        }
        if (!done) return PUMP_FAIL;
        // Cuts the word to fit and ends it with a zero: a size of 5 leaves at most four letters.
        lstrcpynA(request->text, word, request->size);
        request->converted = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ImportFieldText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (TodoImportTextRequest*)msg->lParam;
    if (!request || !IsOwnTask(Own(data), request->task)) return PUMP_CONTINUE;
    try {
        char completed[TODO_TEXT_SIZE] = "";
        // Loaded before the field is looked at, so a missing resource fails a priority as well as
        // a status.
        if (LoadStringA(UtilGetResourceModule(), IDS_TODO_STATUS_COMPLETED, completed, (int)sizeof completed) <= 0) {
            UtilRaiseError(41, (int)IDS_TODO_STATUS_COMPLETED);
            return PUMP_FAIL;
        }
        if (request->field == TODO_FIELD_PRIORITY) {
            const int32_t priority = TodoParsePriorityWord(request->text);
            // A negative number means the word names no priority; the import fails rather than
            // store it.
            if (priority < 0) return PUMP_FAIL;
            return BackFieldSet(request->task, TODO_FIELD_PRIORITY, &priority, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        std::string word = request->text ? request->text : "";
        // Only trailing blanks and tabs are dropped and case counts. If the resource reads
        // "Completed", then "Completed " matches, but "completed" and " Completed" do not.
        TrimRight(&word);
        if (word != completed) return PUMP_CONTINUE;  // another word leaves the task open
        const int32_t status = TODO_STATUS_COMPLETED;
        return BackFieldSet(request->task, TODO_FIELD_STATUS, &status, 1) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

bool Equal(BackRecord a, BackRecord b, int field) { return BackFieldDiffers(a, b, field) == 0; }

// Completion dates that read alike: equal, or in a groupware store one open either way.
bool SameCompletion(BackRecord stored, BackRecord task) {
    if (Equal(stored, task, TODO_FIELD_COMPLETION)) return true;
    // In other stores only equal fields count as the same completion.
    if (g_App.StoreMode != 1) return false;
    const auto* a = (const TesDateTime*)BackFieldGet(stored, TODO_FIELD_COMPLETION, nullptr);
    const auto* b = (const TesDateTime*)BackFieldGet(task, TODO_FIELD_COMPLETION, nullptr);
    if (!a || !b) return false;
    return (TodoIsTodayMarker(a) && TodoIsNoDateMarker(b)) || (TodoIsNoDateMarker(a) && TodoIsTodayMarker(b));
}

bool SameTask(BackRecord stored, BackRecord task) {
    for (int field : {TODO_FIELD_DUE, TODO_FIELD_SUBJECT, TODO_FIELD_PRIORITY})
        if (!Equal(stored, task, field)) return false;
    if (!SameCompletion(stored, task)) return false;
    return Equal(stored, task, TODO_FIELD_CATEGORIES) && Equal(stored, task, TODO_FIELD_PRIVATE);
}

// Categories with text after leading blanks and control characters.
bool HasCategories(BackRecord task) {
    const char* items = (const char*)BackFieldGet(task, TODO_FIELD_CATEGORIES, nullptr);
    const int size = items ? BackFieldGetSize(task, TODO_FIELD_CATEGORIES) : 0;
    // Goes by the field's size rather than stopping at a zero byte. The unsigned cast makes
    // letters above 127 count as text; as signed values they would be negative and fail the test.
    for (int i = 0; i < size; ++i)
        if ((unsigned char)items[i] > ' ') return true;
    return false;
}

// Whether the file gave the task a priority: field 18 before the list's end.
bool PriorityImported(const int32_t* fields) {
    // A null list counts as a file without priorities.
    for (const int32_t* f = fields; f && *f != TODO_IMPORT_FIELDS_END; ++f)
        if (*f == TODO_FIELD_PRIORITY) return true;
    return false;
}

int ImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (TodoImportEntryRequest*)msg->lParam;
    if (!request || !IsOwnTask(section, request->task)) return PUMP_CONTINUE;
    HWND window = msg->window;
    BackRecord task = request->task;
    try {
        if (!BackFieldExists(task, TODO_FIELD_COST_CODE) || !BackFieldExists(task, TODO_FIELD_COST_RATE)) {
            UtilRaiseError(1, "The task has no cost fields.");
            return PUMP_FAIL;
        }
        // Text in either cost field is enough to set the flag, and it is cleared when both are
        // empty.
        const int32_t cost = HasText(task, TODO_FIELD_COST_CODE) || HasText(task, TODO_FIELD_COST_RATE) ? 1 : 0;
        if (!BackFieldSet(task, TODO_FIELD_COST, &cost, 1)) return PUMP_FAIL;
        // Must precede the duplicate test, which compares dates: stored tasks that were imported
        // earlier hold the repaired dates, not those in the file.
        if (!TodoNormalizeDates(window, task)) return PUMP_FAIL;
        // A file without priorities gives its tasks none; given before the duplicate test, a
        // second import of such a file finds its tasks again instead of adding them twice.
        if (!PriorityImported(request->fields)) {
            const int32_t none = TODO_PRIORITY_NONE;
            if (!BackFieldSet(task, TODO_FIELD_PRIORITY, &none, 1)) return PUMP_FAIL;
        }
        // A duplicate is no failure: it merely leaves accept unset. Testing before the lists are
        // extended keeps a dropped task from adding cost codes or categories to the book.
        if (request->skipDuplicates && TodoIsDuplicate(section, task)) return PUMP_CONTINUE;
        const char* code = (const char*)BackFieldGet(task, TODO_FIELD_COST_CODE, nullptr);
        const char* rate = (const char*)BackFieldGet(task, TODO_FIELD_COST_RATE, nullptr);
        if (!CostAddNames(window, code, rate)) return PUMP_FAIL;
        if (HasCategories(task) && !CatAddEntryListNames(window, task, TODO_FIELD_CATEGORIES)) return PUMP_FAIL;
        // Set last, so a task that failed any step above is never accepted.
        request->accept = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Each row names a message, its handler and the message that ends the binding.
const SectExchangeBinding kExportBindings[] = {
    {TODO_MSG_EXPORT_FIELD_COUNT, CountAnswer, TODO_MSG_EXPORT_END},
    {TODO_MSG_EXPORT_FIELDS, ExportColumns, TODO_MSG_EXPORT_END},
    {TODO_MSG_EXPORT_FIELD_TEXT, ExportFieldText, TODO_MSG_EXPORT_END},
    {TODO_MSG_EXPORT_MAY_REMOVE, ExportMayRemove, TODO_MSG_EXPORT_END},
};
const SectExchangeBinding kImportBindings[] = {
    {TODO_MSG_IMPORT_FIELD_COUNT, CountAnswer, TODO_MSG_IMPORT_END},
    {TODO_MSG_IMPORT_FIELDS, ImportColumns, TODO_MSG_IMPORT_END},
    {TODO_MSG_IMPORT_FIELD_TEXT, ImportFieldText, TODO_MSG_IMPORT_END},
    {TODO_MSG_IMPORT_ENTRY, ImportEntry, TODO_MSG_IMPORT_END},
};

// N is taken from the array itself, so a row added to a binding table is bound without changing a
// count.
template <size_t N>
int Begin(PumpMsg* msg, uintptr_t* data, const SectExchangeBinding (&bindings)[N], uintptr_t capability) {
    SectionInstance* section = Own(data);
    auto* request = (TodoExchangeBeginRequest*)msg->lParam;
    if (!section || !request || request->section != section) return PUMP_CONTINUE;
    return SectExchangeBind(msg->window, section, bindings, N, &request->capability, capability);
}

}  // namespace

// Walks the table in start date order and compares the tasks that share the start. With stored
// starts of 3, 5, 5 and 8 May and a task starting 5 May, the seek lands on the first 5 May, both
// are compared, and 8 May ends the walk. A marker start begins at the first record instead and
// runs through the whole table.
BOOL TodoIsDuplicate(SectionInstance* section, BackRecord task) {
    const auto* start = (const TesDateTime*)BackFieldGet(task, TODO_FIELD_START, nullptr);
    if (!start) return FALSE;
    BackTable table = section->sectionTable;
    // A marker is no key to seek by: undated tasks are compared one by one.
    const bool marker = TodoIsDateMarker(start) != FALSE;
    long position = 1;
    RecordGuard first;
    first.record = marker ? BackRecOpenAt(table, TODO_FIELD_START, 1)
                          : BackRecSeek(table, TODO_FIELD_START, start, 1, &position);
    // Finding no record to begin with means no duplicate.
    if (first.record == -1) return FALSE;
    for (BackRecord other = first.record; Usable(other);) {
        RecordGuard current;
        // The first record already belongs to the outer guard; taking it here too would close it
        // twice.
        if (other != first.record) current.record = other;
        const void* otherStart = BackFieldGet(other, TODO_FIELD_START, nullptr);
        const bool same = otherStart && memcmp(otherStart, start, sizeof(TesDateTime)) == 0;
        // Past the run of equal starts no match can follow, but a marker gives no such run to rely
        // on.
        if (!same && !marker) break;
        if (same && SameTask(other, task)) return TRUE;
        // Opened while the current record is still held, since its guard closes it only at the end
        // of this pass.
        other = BackRecOpenAt(table, TODO_FIELD_START, BACK_POS_NEXT);
    }
    return FALSE;
}

int TodoExportBegin(PumpMsg* msg, uintptr_t* data) {
    return Begin(msg, data, kExportBindings, kExportCapability);
}

int TodoImportBegin(PumpMsg* msg, uintptr_t* data) {
    return Begin(msg, data, kImportBindings, kImportCapability);
}
