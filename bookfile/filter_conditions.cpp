// Turning a stored filter into the store's conditions: the tests and connectives from their
// texts, each line's value typed by its field, and the tables the lines name.
#include "filters.h"

#include <string.h>

#include "app_data.h"
#include "filters_res.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

// Test texts and the store's codes.
struct TestRow {
    UINT string;
    int code;
};
const TestRow kTestCodes[] = {
    {26040, 6}, {26041, 9}, {26042, 7}, {26043, 10}, {26044, 8}, {26045, 11}, {26046, 0}, {26047, 5}, {26048, 0},
    {26049, 5}, {26050, 1}, {26051, 4}, {26052, 2}, {26053, 3}, {26054, 2}, {26055, 3}, {26056, 1}, {26057, 4},
    {26058, 0}, {26059, 5}, {26060, 0}, {26061, 5}, {26062, 0}, {26063, 0}, {26064, 6}, {26065, 9}, {26066, 0},
};

// Section kinds whose own fields convert otherwise than by their type.
const DWORD kKindPlanner = 512;
const DWORD kKindTodo = 768;
const DWORD kKindAnniversary = 1536;
const int kTodoStatusField = 20;
const int kTodoPriorityField = 18;
const int kPlannerKindField = 19;
const int kAnniversaryKindField = 20;
const UINT kTodoStatusFirst = 1404, kTodoStatusLast = 1408;
const UINT kTodoPriorityLists[] = {1422, 1423, 1424};
const UINT kTodoPriorityFormat = 1425;
const UINT kAnniversaryKindFirst = 260, kAnniversaryKindLast = 271;
const int kNotFound = 3;  // a status or priority no string names

// Kinds whose dates compare as dates only when the value has no time; To Do and Anniversary
// compare dates only always.
struct DateOnlyRow {
    DWORD kind;
    bool always;
};
const DateOnlyRow kDateOnlyKinds[] = {
    {256, false}, {kKindPlanner, false}, {1296, false}, {1792, false}, {kKindTodo, true}, {kKindAnniversary, true},
};

const int kValueBuffer = 256;

// A string of the resource library; empty when it is missing.
std::string String(UINT id) {
    char text[512];
    int n = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, n) : std::string();
}

bool SameText(const std::string& a, const char* b) { return !a.empty() && lstrcmpiA(a.c_str(), b) == 0; }

// The first of strings first..last equal to the text ignoring case: its offset, else -1.
int StringIndex(UINT first, UINT last, const char* text) {
    for (UINT id = first; id <= last; ++id)
        if (SameText(String(id), text)) return (int)(id - first);
    return -1;
}

std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A task's priority: the token's place in its own comma-separated list, found bare or put
// through the priority format ("Priority %s").
int TodoPriority(const char* text) {
    std::string format = String(kTodoPriorityFormat);
    for (UINT listId : kTodoPriorityLists) {
        std::string list = String(listId);
        int position = 0;
        for (size_t at = 0; at <= list.size(); ++position) {
            size_t comma = list.find(',', at);
            std::string token = Trimmed(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (SameText(token, text)) return position;
            size_t slot = format.find("%s");
            if (slot != std::string::npos && !token.empty()) {
                // The format's result is kept to 31 characters, as its 32-character buffer is.
                std::string formatted = (format.substr(0, slot) + token + format.substr(slot + 2)).substr(0, 31);
                if (SameText(formatted, text)) return position;
            }
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
    }
    return kNotFound;
}

template <class T>
void Put(std::vector<BYTE>* block, T value) {
    block->assign((const BYTE*)&value, (const BYTE*)&value + sizeof value);
}

// The value of one field by its type, as the table of conversions gives it; false when the
// text gives no value to compare with.
bool Convert(HWND window, SectionInstance* tables, int field, DWORD type, const char* text, FilterCondition* c,
             std::vector<BYTE>* block) {
    // The table's own type: the instance may be a view of the section (a Calendar's year view).
    DWORD kind = BackTableGetType(tables->sectionTable);
    switch (type & 0xff) {
        case BACK_KIND_U8: {
            BYTE value = 0;
            UtilParseFilterText(text, &value);
            Put(block, value);
            return true;
        }
        case BACK_KIND_I16: {
            int16_t value = (int16_t)UtilParseInt(text);
            if (kind == kKindAnniversary && field == kAnniversaryKindField) {
                int index = StringIndex(kAnniversaryKindFirst, kAnniversaryKindLast, text);
                if (index >= 0) value = (int16_t)index;
            } else if (kind == kKindPlanner && field == kPlannerKindField) {
                // Until the Planner answers, a kind reads as the number typed.
                TES_NOT_YET_BUILT("PUMP_MSG_PLANNER_KIND");
                FilterPlannerKindRequest request{text, 0, FALSE, tables};
                PumpRaiseEventEvent(window, PUMP_MSG_PLANNER_KIND, 0, (LPARAM)&request, nullptr, nullptr);
                if (request.found) value = request.value;
            }
            Put(block, value);
            return true;
        }
        case BACK_KIND_I32: {
            int32_t value;
            if (kind == kKindTodo && field == kTodoStatusField) {
                int index = StringIndex(kTodoStatusFirst, kTodoStatusLast, text);
                value = index >= 0 ? index : kNotFound;
            } else if (kind == kKindTodo && field == kTodoPriorityField) {
                value = TodoPriority(text);
            } else {
                value = (int32_t)UtilParseNumber(text);
            }
            Put(block, value);
            return true;
        }
        case BACK_KIND_BOOL:
            Put(block, (int32_t)(SameText(String(IDS_FILTER_TRUE), text) ? 1 : 0));
            return true;
        case BACK_KIND_TEXT:
            block->assign((const BYTE*)text, (const BYTE*)text + strlen(text) + 1);
            return true;
        case BACK_KIND_DATE: {
            TesDateTime when{};
            if (!UtilParseDateTime(&when, text)) return false;  // no date to compare with
            Put(block, when);
            for (const DateOnlyRow& row : kDateOnlyKinds)
                if (row.kind == kind && (row.always || (when.hour == 0 && when.minute == 0 && when.second == 0)))
                    c->flags |= BACK_FILTER_DATE_ONLY;
            return true;
        }
        default:
            block->clear();  // no conversion: the store compares with the kind's zero
            return true;
    }
}

// The items of a stored text list, read within the field's size. A value typed empty is an
// empty item inside the list: only the empty texts at its end are dropped.
std::vector<std::string> TextItems(BackRecord record, int field) {
    std::vector<std::string> items;
    const char* p = (const char*)BackFieldGet(record, field, nullptr);
    int size = p ? BackFieldGetSize(record, field) : 0;
    for (int at = 0; at < size;) {
        int n = (int)strnlen(p + at, size - at);
        items.emplace_back(p + at, n);
        at += n + 1;
    }
    while (!items.empty() && items.back().empty()) items.pop_back();
    return items;
}

// The instance that holds the tables of the open section with the id; none when not open.
SectionInstance* OpenSectionTables(const AppData* app, const BYTE* id, SectionInstance** head = nullptr) {
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
        if (!walk->leafWord || BackIdCompare(walk->storedId, id) != 0) continue;
        auto* leaf = (const SectionLeafData*)walk->ownerData;
        if (head) *head = walk;
        return leaf ? leaf->section : nullptr;
    }
    return nullptr;
}

std::string RowName(SectionInstance* instance) {
    if (!instance || !instance->sectionRecord || instance->sectionRecord == -1) return std::string();
    const char* name = (const char*)BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    return name ? std::string(name) : std::string();
}

}  // namespace

int FilterTestCode(const char* text) {
    if (!text) return 0;
    for (const TestRow& row : kTestCodes)
        if (SameText(String(row.string), text)) return row.code;
    return 0;
}

int FilterConnectiveCode(const char* text) {
    if (!text) return 0;
    if (SameText(String(IDS_FILTER_AND), text)) return BACK_FILTER_AND;
    if (SameText(String(IDS_FILTER_OR), text)) return BACK_FILTER_OR;
    return 0;
}

int FilterParseValue(HWND window, SectionInstance* tables, int field, const char* text, const char* filterName,
                     FilterCondition* condition, std::vector<BYTE>* block) {
    if (!tables || !condition || !block) return 0;
    BackTable table = tables->sectionTable;
    if (!table || table == -1) return 0;
    // Stored values may be longer than the buffer: the copy is cut to it.
    char value[kValueBuffer];
    lstrcpynA(value, text ? text : "", sizeof value);
    std::string marker = String(IDS_FILTER_ASK);
    size_t markerLength = marker.size();
    if (markerLength && strlen(value) >= markerLength && UtilStrNCompareI(value, marker.c_str(), (int)markerLength) == 0) {
        char answer[kValueBuffer];
        lstrcpynA(answer, value + markerLength, sizeof answer);
        int asked = FilterPrompt(window, filterName ? filterName : "", answer, kValueBuffer - (int)markerLength);
        if (asked != 1) return asked == 2 ? 2 : 0;
        lstrcpynA(value, answer, sizeof value);
    }
    // The line's field among the table's named fields that are not hidden.
    for (int id = 0;; ++id) {
        char name[256];
        if (!BackFieldGetName(table, id, name, sizeof name)) break;
        if (!*name || BackFieldIsHidden(table, id)) continue;
        if (field == -1) {
            block->assign((const BYTE*)value, (const BYTE*)value + strlen(value) + 1);
            condition->value = block->data();
            return 1;
        }
        if (id != field) continue;
        // A value that gives nothing to compare with does not convert.
        if (!Convert(window, tables, field, BackFieldGetType(table, id), value, condition, block)) return 0;
        condition->value = block->empty() ? nullptr : block->data();
        return 1;
    }
    // The field is gone from the section, or hidden in it: the line cannot be tested.
    return 0;
}

int FilterBuildConditions(HWND window, BackRecord filter, FilterConditions* out) {
    AppData* app = AppGetData(window);
    if (!app || !filter || filter == -1 || !out) return 0;
    const int16_t* lineCount = (const int16_t*)BackFieldGet(filter, FILTER_FIELD_NUM_LINES, nullptr);
    int n = lineCount ? *lineCount : 0;
    if (n < 1 || n > FILTER_MAX_LINES) return 0;
    // A list never stored is missing, not empty: the filter cannot be read.
    for (int field : {FILTER_FIELD_FIELD, FILTER_FIELD_TEST, FILTER_FIELD_VALUE, FILTER_FIELD_OP}) {
        int isDefault = 0;
        if (!BackFieldGet(filter, field, &isDefault) || isDefault) return 0;
    }
    std::vector<std::string> fields = TextItems(filter, FILTER_FIELD_FIELD);
    std::vector<std::string> tests = TextItems(filter, FILTER_FIELD_TEST);
    std::vector<std::string> values = TextItems(filter, FILTER_FIELD_VALUE);
    std::vector<std::string> ops = TextItems(filter, FILTER_FIELD_OP);
    const BYTE* ids = (const BYTE*)BackFieldGet(filter, FILTER_FIELD_SECTION, nullptr);
    int idsSize = ids ? BackFieldGetSize(filter, FILTER_FIELD_SECTION) : 0;
    int positionsDefault = 1;
    const WORD* positions = (const WORD*)BackFieldGet(filter, FILTER_FIELD_LABEL_POS, &positionsDefault);
    int positionCount = positions && !positionsDefault ? BackFieldGetSize(filter, FILTER_FIELD_LABEL_POS) / 2 : 0;
    // The values the user typed may be empty and the last connective is: missing items read empty.
    if (idsSize < n * 8 || (int)fields.size() < n || (int)tests.size() < n) return 0;
    const char* name = (const char*)BackFieldGet(filter, FILTER_FIELD_NAME, nullptr);

    out->conditions.clear();
    out->values.clear();
    out->sectionIds.clear();
    // Every line must convert: a filter without one of its lines is another filter, and the
    // user is told instead (the caller shows it) with the book left as it was.
    for (int i = 0; i < n; ++i) {
        FilterCondition c{};
        c.connective = FilterConnectiveCode(i < (int)ops.size() ? ops[i].c_str() : "");
        c.field = (int)UtilParseLong(fields[i].c_str());
        c.test = FilterTestCode(tests[i].c_str());
        c.labelPosition = i < positionCount ? positions[i] : 0;
        SectionInstance* tables = OpenSectionTables(app, ids + i * 8);
        if (!tables || !tables->sectionTable || tables->sectionTable == -1) return 0;
        const char* value = i < (int)values.size() ? values[i].c_str() : "";
        std::vector<BYTE> block;
        int parsed = FilterParseValue(window, tables, c.field, value, name, &c, &block);
        if (parsed != 1) return parsed;
        out->conditions.push_back(c);
        out->values.push_back(std::move(block));
        out->sectionIds.insert(out->sectionIds.end(), ids + i * 8, ids + i * 8 + 8);
    }
    // The blocks settled in their vector: each condition points at its own.
    for (size_t k = 0; k < out->conditions.size(); ++k)
        out->conditions[k].value = out->values[k].empty() ? nullptr : out->values[k].data();
    return 1;
}

std::string FilterSectionNames(HWND window, const BYTE* ids, int n, FilterNameForm form) {
    std::string names;
    AppData* app = AppGetData(window);
    for (int i = 0; i < n; ++i) {
        SectionInstance* head = nullptr;
        SectionInstance* tables = app && ids ? OpenSectionTables(app, ids + i * 8, &head) : nullptr;
        std::string name = tables ? RowName(form == FILTER_NAMES_TABLE ? tables : head) : std::string();
        names += name.empty() ? std::string(" ") : name;
        names += '\0';
    }
    names += '\0';
    return names;
}
