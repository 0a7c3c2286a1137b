// What the filter definition offers and how its grid's texts become a stored filter and back:
// the fields of a section (the Address section's by their labels), the tests of a field, and
// the conversions of section names, field names and label positions.
#include "filters.h"

#include <stdio.h>
#include <string.h>

#include "app_data.h"
#include "filters_res.h"
#include "section_instance.h"
#include "sections/address/address.h"
#include "tsutil.h"

namespace {

const DWORD kKindAddress = 1024;
const DWORD kKindWeb = 2304;
// Also the fallback for a name that matches no offered field. FilterFieldIds prints it unsigned,
// so it is stored as the text 4294967295.
const int kAnyField = -1;

// Where an Address row takes its name.
enum LabelSource { FROM_FIELD_LABEL, FROM_PHONE_LABEL, FROM_EMAIL_LABEL, FROM_STORE_NAME };
// Several rows share a field number, so a row is known by its field and position together: field
// 29 is the home row at position 2 and the business row at position 1. Keep that pair unique when
// adding rows, since FilterFieldNames returns the first row that matches it.
struct AddressRow {
    int field;
    LabelSource source;
    // Field labels count from 0 while phone and email labels count from 1; Label makes up for the
    // difference.
    int label;    // the label's number in its list
    // The string id of a text put before the label. AddressName uses it for field labels, and for
    // email labels only when the store name is empty; phone labels do without it.
    UINT prefix;  // 0: none
    WORD position;
};
const int kPhoneField = 33;
const int kEmailField = 35;
const AddressRow kAddressRows[] = {
    {17, FROM_FIELD_LABEL, 1, 0, 0},
    {18, FROM_FIELD_LABEL, 2, 0, 0},
    {19, FROM_FIELD_LABEL, 3, 0, 0},
    {3, FROM_FIELD_LABEL, 5, 0, 0},
    {1, FROM_STORE_NAME, 0, 0, 0},
    {44, FROM_FIELD_LABEL, 25, 0, 0},
    {29, FROM_FIELD_LABEL, 17, IDS_FILTER_HOME, 2},
    {32, FROM_FIELD_LABEL, 20, IDS_FILTER_HOME, 2},
    {35, FROM_EMAIL_LABEL, 4, IDS_FILTER_HOME, 4},
    {33, FROM_PHONE_LABEL, 10, IDS_FILTER_HOME, 10},
    {33, FROM_PHONE_LABEL, 4, IDS_FILTER_HOME, 4},
    {33, FROM_PHONE_LABEL, 5, IDS_FILTER_HOME, 5},
    {30, FROM_FIELD_LABEL, 18, IDS_FILTER_HOME, 2},
    {28, FROM_FIELD_LABEL, 16, IDS_FILTER_HOME, 2},
    {31, FROM_FIELD_LABEL, 19, IDS_FILTER_HOME, 2},
    {39, FROM_FIELD_LABEL, 6, 0, 0},
    {43, FROM_FIELD_LABEL, 24, 0, 0},
    {16, FROM_FIELD_LABEL, 0, 0, 0},
    {12, FROM_STORE_NAME, 0, 0, 0},
    {33, FROM_PHONE_LABEL, 2, IDS_FILTER_BUSINESS, 2},
    {27, FROM_FIELD_LABEL, 15, IDS_FILTER_BUSINESS, 1},
    {29, FROM_FIELD_LABEL, 10, IDS_FILTER_BUSINESS, 1},
    {23, FROM_FIELD_LABEL, 8, IDS_FILTER_BUSINESS, 1},
    {32, FROM_FIELD_LABEL, 13, IDS_FILTER_BUSINESS, 1},
    {35, FROM_EMAIL_LABEL, 1, IDS_FILTER_BUSINESS, 1},
    {33, FROM_PHONE_LABEL, 7, IDS_FILTER_BUSINESS, 7},
    {22, FROM_FIELD_LABEL, 7, IDS_FILTER_BUSINESS, 1},
    {33, FROM_PHONE_LABEL, 1, IDS_FILTER_BUSINESS, 1},
    {30, FROM_FIELD_LABEL, 11, IDS_FILTER_BUSINESS, 1},
    {28, FROM_FIELD_LABEL, 9, IDS_FILTER_BUSINESS, 1},
    {31, FROM_FIELD_LABEL, 12, IDS_FILTER_BUSINESS, 1},
};

// The Web addresses section offers these fields under their store names.
const int kWebFields[] = {1, 3, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                          26, 27, 28, 29, 30, 31, 32, 33};

// The built-in label lists, for an Address section whose view has not loaded its own.
const UINT kFieldLabelFirst = 1610, kPhoneLabelFirst = 1841, kEmailLabelFirst = 1861;

// Tests by field type: the first and last string of the group.
struct TestGroup {
    DWORD type;
    UINT first, last;
};
// Types are compared by their low byte. A type with no entry here keeps the number tests, so
// number types need no row.
const TestGroup kTestGroups[] = {
    {BACK_KIND_BOOL, 26060, 26061},
    {BACK_KIND_TEXT, 26040, 26047},
    {BACK_KIND_DATE, 26054, 26059},
    {0xd, 26062, 26063},
};
const UINT kNumberFirst = 26048, kNumberLast = 26053;
const UINT kCategoriesFirst = 26064, kCategoriesLast = 26066;

std::string String(UINT id) {
    char text[512];
    int n = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, n) : std::string();
}

// Labels are shown without their mnemonic marks.
std::string WithoutAmpersands(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}

std::string StoreName(BackTable table, int field) {
    char name[256] = "";
    if (!table || table == -1 || !BackFieldGetName(table, field, name, sizeof name)) return std::string();
    return name;
}

// A label of the section: its view's lists once loaded, else the built-in texts.
std::string Label(SectionInstance* tables, LabelSource source, int number) {
    AddrViewState* view = AddrGetViewState(tables);
    // The view state is used only if it belongs to this section; otherwise another section's
    // labels could be shown.
    if (view && view->owner != tables) view = nullptr;
    switch (source) {
    case FROM_FIELD_LABEL:
        if (view && view->fieldLabels) return AddrLabelNth(view->fieldLabels, number);
        return String(kFieldLabelFirst + number);
    case FROM_PHONE_LABEL:
        // The loaded list counts from 0, so number 4 is read at index 3; the built-in text for it
        // is 1841 + 4 - 1 = 1844.
        if (view && view->phoneLabels) return AddrLabelNth(view->phoneLabels, number - 1);
        return String(kPhoneLabelFirst + number - 1);
    case FROM_EMAIL_LABEL:
        if (view && view->emailLabels) return AddrLabelNth(view->emailLabels, number - 1);
        return String(kEmailLabelFirst + number - 1);
    default:
        return std::string();
    }
}

std::string Joined(const std::string& a, const std::string& b) { return a + " " + b; }

std::string AddressName(SectionInstance* tables, const AddressRow& row) {
    BackTable table = tables ? tables->sectionTable : 0;
    if (row.source == FROM_STORE_NAME) return StoreName(table, row.field);
    std::string label = WithoutAmpersands(Label(tables, row.source, row.label));
    std::string prefixed = row.prefix ? Joined(String(row.prefix), label) : label;
    if (row.source == FROM_PHONE_LABEL) {
        // These two labels stand without the store's name for the field; the other phone rows get
        // it appended, as in label 4 followed by the name of field 33.
        if (row.position == 7 || row.position == 10) return label;
        std::string store = StoreName(table, kPhoneField);
        return store.empty() ? label : Joined(label, store);
    }
    if (row.source == FROM_EMAIL_LABEL) {
        std::string store = StoreName(table, kEmailField);
        return store.empty() ? prefixed : Joined(label, store);
    }
    return prefixed;
}

DWORD KindOf(SectionInstance* tables) {
    return tables && tables->sectionTable && tables->sectionTable != -1 ? BackTableGetType(tables->sectionTable) : 0;
}

SectionInstance* TablesOf(SectionInstance* head) {
    auto* leaf = head && head->leafWord ? (const SectionLeafData*)head->ownerData : nullptr;
    return leaf ? leaf->section : nullptr;
}

std::string RowName(SectionInstance* head) {
    if (!head || !head->sectionRecord || head->sectionRecord == -1) return std::string();
    const char* name = (const char*)BackFieldGet(head->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    return name ? std::string(name) : std::string();
}

// The n-th text of a list, "" past its end.
std::string Nth(const char* list, int n) {
    // The list is a run of zero-terminated texts closed by an empty one. Stepping past a text and
    // its zero lands on the next, and an empty text can't be an item.
    for (int i = 0; list && *list; ++i, list += strlen(list) + 1)
        if (i == n) return list;
    return std::string();
}

}  // namespace

std::vector<FilterFieldChoice> FilterFieldsOffered(SectionInstance* tables) {
    std::vector<FilterFieldChoice> offered;
    BackTable table = tables ? tables->sectionTable : 0;
    // Without a table the list is empty, without even the any-field entry; FilterFieldIds then
    // keeps its any-field default.
    if (!table || table == -1) return offered;
    DWORD kind = KindOf(tables);
    if (kind == kKindAddress) {
        for (const AddressRow& row : kAddressRows)
            offered.push_back({AddressName(tables, row), row.field, row.position, BackFieldGetType(table, row.field)});
    } else if (kind == kKindWeb) {
        for (int field : kWebFields)
            offered.push_back({WithoutAmpersands(StoreName(table, field)), field, 0, BackFieldGetType(table, field)});
    } else {
        // Ids are tried from 0 until the store has no name to give. Nameless and hidden fields are
        // skipped without ending the walk, so a choice's field is its store id and not its place
        // in the list.
        for (int id = 0;; ++id) {
            char name[256];
            if (!BackFieldGetName(table, id, name, sizeof name)) break;
            if (!*name || BackFieldIsHidden(table, id)) continue;
            offered.push_back({name, id, 0, BackFieldGetType(table, id)});
        }
    }
    offered.push_back({String(IDS_FILTER_ANY_FIELD), kAnyField, 0, BACK_KIND_TEXT});
    return offered;
}

// The result is a list of string ids with both ends of the range included: a type with low byte
// BACK_KIND_BOOL gives 26060 and 26061. The name is looked at before the type, so a field named
// like the categories text gets 26064 to 26066 whatever its type.
std::vector<UINT> FilterTestsOffered(const char* fieldName, DWORD type) {
    std::vector<UINT> tests;
    UINT first = kNumberFirst, last = kNumberLast;
    std::string categories = String(IDS_FILTER_CATEGORIES);
    if (fieldName && !categories.empty() && lstrcmpiA(fieldName, categories.c_str()) == 0) {
        first = kCategoriesFirst;
        last = kCategoriesLast;
    } else {
        for (const TestGroup& group : kTestGroups)
            if (group.type == (type & 0xff)) {
                first = group.first;
                last = group.last;
            }
    }
    for (UINT id = first; id <= last; ++id) tests.push_back(id);
    return tests;
}

int FilterValueStyle(DWORD type) { return (type & 0xff) == BACK_KIND_DATE ? 4 : 6; }

// Walks the window's chain of sections and returns the first leaf whose stored name matches, case
// ignored. The result points into that chain; null covers missing window data, an empty name and
// no match.
SectionInstance* FilterHeadByName(HWND window, const char* name) {
    AppData* app = AppGetData(window);
    if (!app || !name || !*name) return nullptr;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
        if (!walk->leafWord) continue;
        std::string row = RowName(walk);
        if (!row.empty() && lstrcmpiA(row.c_str(), name) == 0) return walk;
    }
    return nullptr;
}

// Each line has a fixed slot of 8 bytes, so line i starts at i * 8 and three lines make 24 bytes.
// A name that finds no section leaves its slot zero, and later slots keep their places. n must not
// be negative.
std::vector<BYTE> FilterSectionIds(HWND window, const char* names, int n) {
    std::vector<BYTE> ids((size_t)n * 8, 0);
    for (int i = 0; i < n; ++i)
        if (SectionInstance* head = FilterHeadByName(window, Nth(names, i).c_str()))
            memcpy(&ids[(size_t)i * 8], head->storedId, 8);
    return ids;
}

// The two lists run in step, line by line. A field name must equal, case included, a text
// FilterFieldsOffered gives for that line's section under the labels now in use; otherwise the
// line becomes any field with position 0. The result is a list of decimal ids closed by an empty
// text.
std::string FilterFieldIds(HWND window, const char* fieldNames, const char* sectionNames,
                           WORD positions[FILTER_MAX_LINES]) {
    std::string ids;
    for (int i = 0; i < FILTER_MAX_LINES; ++i) positions[i] = 0;
    for (int i = 0; fieldNames && *fieldNames; ++i, fieldNames += strlen(fieldNames) + 1) {
        int field = kAnyField;
        WORD position = 0;
        SectionInstance* tables = TablesOf(FilterHeadByName(window, Nth(sectionNames, i).c_str()));
        for (const FilterFieldChoice& choice : FilterFieldsOffered(tables))
            if (choice.name == fieldNames) {
                field = choice.field;
                position = choice.position;
                break;
            }
        char text[16];
        snprintf(text, sizeof text, "%u", (unsigned)field);
        ids += text;
        ids += '\0';
        // One position per line, by line number: the apply reads them so.
        if (i < FILTER_MAX_LINES && field != kAnyField) positions[i] = position;
    }
    ids += '\0';
    return ids;
}

// The reverse of FilterFieldIds, built on the same offered choices so that a name shown can be
// matched again. Labels are read anew, so an id shows the text its section uses now.
std::string FilterFieldNames(HWND window, const char* fieldIds, const char* sectionNames,
                             const WORD positions[FILTER_MAX_LINES]) {
    std::string names;
    for (int i = 0; fieldIds && *fieldIds; ++i, fieldIds += strlen(fieldIds) + 1) {
        int field = (int)UtilParseLong(fieldIds);
        WORD position = i < FILTER_MAX_LINES && positions ? positions[i] : 0;
        std::string name;
        if (field == kAnyField) {
            name = String(IDS_FILTER_ANY_FIELD);
        } else {
            SectionInstance* tables = TablesOf(FilterHeadByName(window, Nth(sectionNames, i).c_str()));
            // Only Address choices need the position: field 33 with position 5 is one phone row
            // and with position 2 another. Other sections are matched by field alone.
            bool address = KindOf(tables) == kKindAddress;
            for (const FilterFieldChoice& choice : FilterFieldsOffered(tables))
                if (choice.field == field && (!address || choice.position == position)) {
                    name = choice.name;
                    break;
                }
        }
        names += name;
        names += '\0';
    }
    names += '\0';
    return names;
}
