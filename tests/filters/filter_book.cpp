// The filters these tests store.
#include "filter_book.h"

#include <string.h>

#include "bookfile/filters.h"
#include "file_fixture.h"
#include "pump_msgs.h"
#include "section_class.h"
#include "section_registration.h"

namespace {

std::string FilterBookTextList(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item + '\0';
    list += '\0';
    return list;
}

bool FilterBookWrite(AppData* app, const std::string& name, bool show, const std::vector<FilterBookLine>& lines,
           const BYTE* forcedId, int omitted = 0) {
    std::vector<BYTE> ids;
    std::vector<std::string> fields, tests, values, ops;
    for (const FilterBookLine& line : lines) {
        SectionInstance* head = FilterHeadOf(app, line.kind);
        const BYTE* id = forcedId ? forcedId : head ? head->storedId : nullptr;
        if (!id) return false;
        ids.insert(ids.end(), id, id + 8);
        fields.push_back(line.field == -1 ? "4294967295" : std::to_string(line.field));
        tests.push_back(TesString(line.test));
        values.push_back(line.value);
        ops.push_back(line.connective ? TesString(line.connective) : "");
    }
    BackRecord record = BackRecCreate(app->FilterTable);
    if (record <= 0) return false;
    int16_t n = (int16_t)lines.size();
    BOOL shown = show;
    std::string f = FilterBookTextList(fields), t = FilterBookTextList(tests);
    std::string v = FilterBookTextList(values), o = FilterBookTextList(ops);
    struct Value {
        int field;
        const void* data;
        int count;
    };
    const Value fieldValues[] = {
        {FILTER_FIELD_NAME, name.c_str(), -1},        {FILTER_FIELD_SECTION, ids.data(), (int)ids.size()},
        {FILTER_FIELD_FIELD, f.data(), (int)f.size()}, {FILTER_FIELD_TEST, t.data(), (int)t.size()},
        {FILTER_FIELD_VALUE, v.data(), (int)v.size()}, {FILTER_FIELD_OP, o.data(), (int)o.size()},
        {FILTER_FIELD_NUM_LINES, &n, 1},               {FILTER_FIELD_SHOW, &shown, 1},
    };
    bool ok = true;
    for (const Value& value : fieldValues)
        if (value.field != omitted) ok = ok && BackFieldSet(record, value.field, value.data, value.count);
    ok = ok && BackRecWrite(record, 1);
    BackRecClose(record, 0);
    return ok;
}

}  // namespace

SectionInstance* FilterHeadOf(AppData* app, DWORD kind) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        if (!s->leafWord) continue;
        // The leaf may stand before a view of the section (a Calendar's year view): its table tells the kind.
        auto* leaf = (const SectionLeafData*)s->ownerData;
        if (leaf && leaf->section && leaf->section->sectionTable > 0 && BackTableGetType(leaf->section->sectionTable) == kind)
            return s;
    }
    return nullptr;
}

SectionInstance* FilterTablesOf(AppData* app, DWORD kind) {
    SectionInstance* head = FilterHeadOf(app, kind);
    auto* leaf = head ? (const SectionLeafData*)head->ownerData : nullptr;
    return leaf ? leaf->section : nullptr;
}

bool FilterWrite(AppData* app, const std::string& name, bool show, const std::vector<FilterBookLine>& lines) {
    return FilterBookWrite(app, name, show, lines, nullptr);
}

bool FilterWriteWithout(AppData* app, const std::string& name, const std::vector<FilterBookLine>& lines, int omitted) {
    return FilterBookWrite(app, name, true, lines, nullptr, omitted);
}

bool FilterWriteForMissingSection(AppData* app, const std::string& name, const FilterBookLine& line) {
    static const BYTE kNoSection[8] = {0x77, 0x77, 0, 0, 0x12, 0x34, 0x56, 0x78};
    return FilterBookWrite(app, name, true, {line}, kNoSection);
}

BackRecord FilterFind(AppData* app, const std::string& name) {
    BackRecord r = BackRecFind(app->FilterTable, FILTER_FIELD_NAME, name.c_str(), 1);
    return r > 0 ? r : 0;
}

bool FilterListSections(HWND window, AppData* app) {
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
        if (!walk->leafWord) continue;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)walk};
        // Gone with the book, as the program's go with their sections.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_LIST_SECTIONS, PUMP_APPEND, words, SectFillListBox, nullptr,
                                        PUMP_MSG_FILE_DETACHED))
            return false;
    }
    return true;
}
