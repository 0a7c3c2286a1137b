// Filters: the book's "__FILTER" table, turning a stored filter into the conditions the store
// applies, applying and clearing a filter, and the Filter submenu of the View menu.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "pump.h"
#include "rovuvo.h"
#include "settings_hooks.h"

struct SectionInstance;

// Fields of "__FILTER" (one record per filter, indexed by name).
#define FILTER_FIELD_NAME       3
#define FILTER_FIELD_SECTION    4   // 8-byte section ids, one per line
#define FILTER_FIELD_FIELD      5   // field ids as decimal texts ("-1": any field)
#define FILTER_FIELD_TEST       6   // the tests' texts
#define FILTER_FIELD_VALUE      7   // the values as typed
#define FILTER_FIELD_OP         8   // the connectives' texts, empty after the last line
#define FILTER_FIELD_NUM_LINES  9
#define FILTER_FIELD_SHOW       10  // listed in the Filter menu
#define FILTER_FIELD_LABEL_POS  11  // 20 label positions of Address label fields
#define FILTER_MAX_LINES        20

// Commands and own messages of the filters.
#define FILTER_CMD_CLEAR        3004
#define FILTER_CMD_DIALOG       3100  // the dialog, for the window's life
#define FILTER_CMD_ITEM_FIRST   3101  // 3101..3109: the filters listed in the menu
#define FILTER_CMD_MORE         3110
#define FILTER_CMD_BOOK_DIALOG  4004  // the dialog, while a book is open
#define FILTER_MSG_MENU_END     5363  // ending: the Filter menu's items go
#define FILTER_MSG_VIEWS_LAYOUT 5541  // a filter was applied or cleared: views lay out again

// The Planner's to answer: it sets found and value when the text labels one of its event
// kinds. No Planner answers it yet, so a kind is typed as its number.
#define PUMP_MSG_PLANNER_KIND   6441
struct FilterPlannerKindRequest {
    const char* text;
    int16_t value;
    BOOL found;
    SectionInstance* section;  // the instance that holds the Planner's table
};

// The conditions of one filter as the store takes them, with what they point to.
struct FilterConditions {
    std::vector<FilterCondition> conditions;
    std::vector<std::vector<BYTE>> values;  // each condition's value block (empty: none)
    std::vector<BYTE> sectionIds;           // 8 bytes per line
    FilterDescriptor descriptor{};
    std::string tableNames;
};

// ---- the table
// Makes "__FILTER" with its nine fields; FALSE on any failure.
BOOL FilterCreateRecord(HWND window, BackFile file);
// Takes the table into the window's data (a book without it fails, error 1) and, when the
// table may be written, binds command 4004 for the book's life and builds the Filter menu.
BOOL FilterOpenRecord(HWND window, BackFile file);
// Clears the filter and the Filter menu, then lets go of the table.
BOOL FilterCloseRecord(HWND window);
extern const FileSettingsHook kFilterHook;

// ---- conditions (no window needed beyond the book window's data)
// The code of a test's text: strings 26040..26066 by the table of codes; 0 for any other text.
int FilterTestCode(const char* text);
// 1 for string 26020, 2 for 26021, 0 otherwise.
int FilterConnectiveCode(const char* text);
// The typed value of one line against the table of a section of the given kind: 1 done,
// 2 the user cancelled the ask marker's prompt, 0 when the line does not convert (its field is
// not among the table's, or its date does not read) or on failure. Texts longer than 255
// characters are cut to 255.
int FilterParseValue(HWND window, SectionInstance* tables, int field, const char* text, const char* filterName,
                     FilterCondition* condition, std::vector<BYTE>* block);
// Builds the lines of a "__FILTER" record: 1 every line converted, 2 a prompt was cancelled,
// 0 a line that does not convert or a failure.
int FilterBuildConditions(HWND window, BackRecord filter, FilterConditions* out);
// The names of the sections of n ids, each ending in a zero byte, the list in an empty text;
// a single blank for a section that is not open. Table form: the table of the instance that
// holds the section's entries; display form: the section's name on its tab.
enum FilterNameForm { FILTER_NAMES_DISPLAY, FILTER_NAMES_TABLE };
std::string FilterSectionNames(HWND window, const BYTE* ids, int n, FilterNameForm form);

// ---- the definition dialog's fields and conversions
// A field the definition offers for a section: its name, id (-1 any field), the Address
// label position (else 0) and the store type.
struct FilterFieldChoice {
    std::string name;
    int field;
    WORD position;
    DWORD type;
};
// The fields of the section whose tables the instance holds, any field last; none without a table.
std::vector<FilterFieldChoice> FilterFieldsOffered(SectionInstance* tables);
// The string ids of the tests offered for a field of the name and store type.
std::vector<UINT> FilterTestsOffered(const char* fieldName, DWORD type);
// The value editor's style for a store type: 4 date, 6 text.
int FilterValueStyle(DWORD type);
// The head instance (tab row) of the open section named so on its tab, ignoring case.
SectionInstance* FilterHeadByName(HWND window, const char* name);
// n 8-byte ids of the sections named in a list; zero for a name no section has.
std::vector<BYTE> FilterSectionIds(HWND window, const char* names, int n);
// The field ids (decimal texts; any field as "4294967295") of a list of field names on the
// sections of the same lines, and the label position of each line (0 where none).
std::string FilterFieldIds(HWND window, const char* fieldNames, const char* sectionNames,
                           WORD positions[FILTER_MAX_LINES]);
// Back again: the names of the fields of stored ids, an Address field matched on its line's
// label position too; an empty name for a field the section does not offer.
std::string FilterFieldNames(HWND window, const char* fieldIds, const char* sectionNames,
                             const WORD positions[FILTER_MAX_LINES]);

// ---- the dialogs
// "NEWFILTER": defines a filter; mode 0 new, 1 edits and 2 copies the one named in the buffer,
// which receives the stored name on OK. 1 OK, 2 Cancel, 0 when it cannot start.
#define FILTER_NAME_BUFFER 64  // books may hold names of 60 characters
enum FilterDefineMode { FILTER_DEFINE_NEW = 0, FILTER_DEFINE_EDIT = 1, FILTER_DEFINE_COPY = 2 };
int FilterDefineDialog(HWND owner, char* name, int mode);
// Commands 3100 and 4004 run the "FILTERS" dialog: FilterRunFiltersDialog (bookfile_handlers.h).

// ---- applying
// Applies the record, or clears the filter when there is none. 1 applied, 0 not.
int FilterApplyRecord(HWND window, BackRecord filter);
// Applies the record that the FilterState keyed by the window holds.
int FilterApply(HWND keyWindow);
// Command 3004.
int FilterClearCommand(PumpMsg* msg, uintptr_t* data);
// The states of running filter commands and dialogs, found by their key window.
struct FilterState {
    FilterState* prev;
    FilterState* next;
    HWND key;
    BackRecord record;
};
FilterState* FilterStateBegin(HWND key);
FilterState* FilterStateFind(HWND key);
void FilterStateEnd(FilterState* state);

// ---- the Filter menu
// Lists the shown filters in name order as items 3101..3109 (3110 after nine), below the
// dialog's item, and greys the submenu when none is shown. 1 on success; a record whose
// FilterShow was never stored fails it.
int FilterRebuildMenu(HWND window);
// The Filter submenu: the popup of the View menu that holds command 3100; none without one.
HMENU FilterFindMenu(HWND window);
// Enables or greys the Filter submenu's item in the View menu.
void FilterEnableMenu(HWND window, BOOL enable);
// Items 3101..3109 (the record in caller data word 0) and 3110.
int FilterMenuCommand(PumpMsg* msg, uintptr_t* data);
int FilterMoreCommand(PumpMsg* msg, uintptr_t* data);

// The prompt of an ask-marker value (the "PROMPTFILTERS" dialog): 1 OK with the answer in
// the buffer, 2 cancelled, 0 when it cannot start.
int FilterPrompt(HWND owner, const char* title, char* buffer, int size);
