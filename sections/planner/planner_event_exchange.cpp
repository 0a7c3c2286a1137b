// A Planner section's part in export and import: the event's kind travels as its key label,
// and each imported event is repaired, left out when the section holds it already, and its
// cost and category names (or, for the key record, its labels) taken into the book. The
// answers are bound for one command, from its begin message to its end.
#include <string.h>

#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "planner.h"
#include "pump_group.h"
#include "sections/sect_exchange.h"
#include "bookfile/cost_codes.h"
#include "sections/sect_options.h"

namespace {

const UINT kExportEnd = 5499, kExportCount = 5500, kExportFields = 5501, kExportText = 5502, kExportMayRemove = 5503;
const UINT kImportEnd = 5505, kImportCount = 5506, kImportFields = 5507, kImportText = 5508, kImportEntry = 5509;
const uintptr_t kExportCapability = 3;  // bit 2: fetch the converted fields
const uintptr_t kImportCapability = 48; // bit 32: fetch the converted fields

// 5498 and 5504: the section that takes part sets its capability word.
struct BeginRequest {
    uintptr_t capability;
    SectionInstance* section;
};
// One converted column (20 bytes).
struct Column {
    int32_t reserved[2];
    int32_t field;
    int32_t size;
    int32_t flags;
};
// CountAnswer announces one converted column, so the sender's array needs room for one entry, and
// Columns writes only element 0.
struct ColumnsRequest {
    SectionInstance* section;
    Column* columns;
};
// 5502: a field's text into the buffer.
struct ExportTextRequest {
    BackRecord entry;
    int32_t converted;
    int32_t field;
    int32_t size;
    char* text;
};
// 5508: a field set from its text.
struct ImportTextRequest {
    BackRecord entry;
    int32_t reserved;
    int32_t field;
    int32_t reserved2;
    const char* text;
};
// 5509: an event read from the file, not stored yet.
struct ImportEntryRequest {
    // This stays as the sender left it unless every step of ImportEntry succeeds, so a skipped
    // duplicate and a failure both leave it untouched.
    int32_t accept;
    int32_t skipDuplicates;
    uintptr_t reserved;
    BackRecord entry;
    const int32_t* fields;
};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Zero and -1 are ruled out before the table is asked for, and the table comparison keeps out
// records that belong to other sections.
bool IsOwn(SectionInstance* section, BackRecord record) {
    return section && record != 0 && record != -1 && BackRecGetTable(record) == section->sectionTable;
}

// The extra 1 is room for the closing zero: a longest label of 7 characters gives 8, and lstrcpynA
// with a size of 8 copies all 7.
int WidestLabel(const PlanSectionState* state) {
    size_t widest = 0;
    for (int k = 0; k < PLAN_KINDS; ++k) {
        const size_t length = strlen(PlanKindLabel(state, k));
        if (length > widest) widest = length;
    }
    return (int)widest + 1;
}

// The answer still returns PUMP_CONTINUE, so the message travels on after this section has
// replied.
int CountAnswer(PumpMsg* msg, uintptr_t* data) {
    if ((SectionInstance*)msg->lParam != Own(data)) return PUMP_CONTINUE;
    msg->result = 1;
    return PUMP_CONTINUE;
}

int Columns(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ColumnsRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(Own(data));
    if (!request || request->section != Own(data) || !request->columns || !state) return PUMP_CONTINUE;
    // Export and import share this handler and the message number tells them apart: export is told
    // how wide the label text can get, import gets a size of 0.
    request->columns[0] = Column{{0, 0}, PLAN_F_KEY_ID, msg->message == kExportFields ? WidestLabel(state) : 0, 0};
    return PUMP_CONTINUE;
}

int ExportMayRemove(PumpMsg* msg, uintptr_t* data) {
    if ((SectionInstance*)msg->lParam == Own(data)) msg->result = 1;
    return PUMP_CONTINUE;
}

int ExportText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ExportTextRequest*)msg->lParam;
    SectionInstance* section = Own(data);
    if (!request || !IsOwn(section, request->entry) || request->field != PLAN_F_KEY_ID) return PUMP_CONTINUE;
    const void* kind = BackFieldGet(request->entry, PLAN_F_KEY_ID, nullptr);
    if (!kind) {
        UtilRaiseError(1, "The event has no kind.");
        return PUMP_FAIL;
    }
    // The size counts the closing zero, so a buffer of 4 takes "Travel" as "Tra". The field is
    // reported as converted even when no buffer was given.
    if (request->text && request->size > 0)
        lstrcpynA(request->text, PlanKindLabel(PlanGetState(section), *(const int16_t*)kind), request->size);
    request->converted = 1;
    return PUMP_CONTINUE;
}

int ImportText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ImportTextRequest*)msg->lParam;
    SectionInstance* section = Own(data);
    PlanSectionState* state = PlanGetState(section);
    if (!request || !state || !IsOwn(section, request->entry) || request->field != PLAN_F_KEY_ID) return PUMP_CONTINUE;
    // A null text is read as empty. Trailing spaces go before the comparison, so "Travel  " still
    // finds the label "Travel".
    std::string text = request->text ? request->text : "";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // The counter is an int16_t because its address is handed to BackFieldSet as the new value.
    // The comparison is case-sensitive, and of two equal labels the lower kind wins.
    for (int16_t k = 0; k < PLAN_KINDS; ++k)
        if (text == PlanKindLabel(state, k))
            return BackFieldSet(request->entry, PLAN_F_KEY_ID, &k, 1) ? PUMP_CONTINUE : PUMP_FAIL;
    return PUMP_CONTINUE;  // no label of this book: the imported number stays
}

// The key record's labels replace the section's; any other record adds its categories.
bool TakeNames(HWND window, SectionInstance* section, BackRecord entry) {
    // The field holds zero-terminated names one after another. The skip passes over leading blanks
    // and zero bytes; its unsigned cast keeps accented characters, negative as plain char, from
    // counting as blanks.
    const char* items = (const char*)BackFieldGet(entry, PLAN_F_CATEGORIES, nullptr);
    const int size = items ? BackFieldGetSize(entry, PLAN_F_CATEGORIES) : 0;
    int first = 0;
    while (first < size && (unsigned char)items[first] <= ' ') ++first;
    // No names at all is a success with nothing to take, so an event without categories is still
    // accepted.
    if (first >= size) return true;
    const auto* start = (const TesDateTime*)BackFieldGet(entry, PLAN_F_START, nullptr);
    // The key record is known by a start whose seven parts are all 1. PlanRepairEventRecord leaves
    // that mark alone, so it is still here after the repair. A record without a start counts as an
    // ordinary event.
    const bool key = start && start->year == 1 && start->month == 1 && start->day == 1 && start->hour == 1 &&
                     start->minute == 1 && start->second == 1 && start->hundredths == 1;
    if (!key) return SectImportAddNames(window, entry, PLAN_F_CATEGORIES) != FALSE;
    PlanSectionState* state = PlanGetState(section);
    if (!state) return false;
    std::vector<std::string> texts;
    // Each step jumps over a name and its zero: with "A", "B" and an empty name, the offsets are
    // 0, 2 and 4, and the walk ends at 4. Names past PLAN_KINDS are ignored.
    for (int at = first; at < size && items[at] && texts.size() < PLAN_KINDS; at += (int)strlen(items + at) + 1)
        texts.emplace_back(items + at);
    // The pointers lead into the strings of texts, which must stay unchanged until
    // PlanSetKeyLabels returns. Kinds without an imported name get a single space, so with 3 names
    // every label from index 3 on is replaced by a blank one.
    const char* labels[PLAN_KINDS];
    for (int k = 0; k < PLAN_KINDS; ++k) labels[k] = k < (int)texts.size() ? texts[k].c_str() : " ";
    return PlanSetKeyLabels(window, section, &state->keys, labels) != FALSE;
}

int ImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (ImportEntryRequest*)msg->lParam;
    if (!request || !IsOwn(section, request->entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    BackRecord entry = request->entry;
    try {
        // The repair has to come before the duplicate search, which compares start, end, subject
        // and kind. An end before its start, for example, first becomes 23:59:59 of the start day
        // and can then match an event that was repaired the same way.
        if (!SectImportMarkCost(entry) || !PlanRepairEventRecord(window, entry)) return PUMP_FAIL;
        // A duplicate is no failure: the import goes on, and none of its cost names, categories or
        // key labels reach the book.
        if (request->skipDuplicates && PlanFindDuplicate(window, section, entry)) return PUMP_CONTINUE;
        const char* code = (const char*)BackFieldGet(entry, PLAN_F_COST_CODE, nullptr);
        const char* rate = (const char*)BackFieldGet(entry, PLAN_F_COST_RATE, nullptr);
        if (!CostAddNames(window, code, rate) || !TakeNames(window, section, entry)) return PUMP_FAIL;
        // Set last, once the names are in, so an accepted event does not refer to names that
        // failed to be added.
        request->accept = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Each row gives a message, its handler and the message that ends the binding.
const SectExchangeBinding kExportBindings[] = {
    {kExportCount, CountAnswer, kExportEnd},
    {kExportFields, Columns, kExportEnd},
    {kExportText, ExportText, kExportEnd},
    {kExportMayRemove, ExportMayRemove, kExportEnd},
};
const SectExchangeBinding kImportBindings[] = {
    {kImportCount, CountAnswer, kExportEnd},
    {kImportFields, Columns, kImportEnd},
    {kImportText, ImportText, kImportEnd},
    {kImportEntry, ImportEntry, kImportEnd},
};

// N is taken from the array itself, so a row added to a table is bound without a count to keep in
// step.
template <size_t N>
int Begin(PumpMsg* msg, uintptr_t* data, const SectExchangeBinding (&bindings)[N], uintptr_t capability) {
    SectionInstance* section = Own(data);
    auto* request = (BeginRequest*)msg->lParam;
    // Only the section named in the request binds its handlers; for others the message passes by
    // unchanged.
    if (!PlanGetState(section) || !request || request->section != section) return PUMP_CONTINUE;
    return SectExchangeBind(msg->window, section, bindings, N, &request->capability, capability);
}

}  // namespace

int PlanOnExportBegin(PumpMsg* msg, uintptr_t* data) { return Begin(msg, data, kExportBindings, kExportCapability); }

int PlanOnImportBegin(PumpMsg* msg, uintptr_t* data) { return Begin(msg, data, kImportBindings, kImportCapability); }
