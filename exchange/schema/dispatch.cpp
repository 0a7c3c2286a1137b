// Defining any table of a book from its type code: the steps each type takes, for tables
// made by the store's file copy and by the conversion of earlier books.
#include "schema_private.h"

using namespace schema;

namespace {

// The shape shared by the steps, so that one table can list them. A step returns FALSE to stop its
// row and fail the table. The context is handed on untouched; steps that have no use for it leave
// the parameter unnamed.
typedef BOOL (*DefineStep)(void* context, const ConvTableDesc* table, ConvCopyDesc* copy);

// True only for a copy whose flag is set and whose source tag is one of the two oldest formats.
// Without a copy description the answer is false, so callers then take the newer layout.
bool FromOldestFormat(const ConvCopyDesc* copy) {
    return copy && copy->flag && (copy->sourceTag == CONV_FORMAT_OLDEST_A || copy->sourceTag == CONV_FORMAT_OLDEST_B);
}

// This step and the others that take only t->table add fields through the handle of a table that
// is already open.
BOOL Standard(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvAddStandardSectionFields(t->table); }
BOOL Common(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineEntryCommonFields(t->table); }
BOOL Calendar(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineCalendarFields(t->table); }
BOOL DayNotes(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineDnTableFields(t->table); }
// Unlike the handle-based steps, this one passes the file, the table's name and the descriptor's
// extra value, along with the caller's context. In its row it runs after Standard and Common have
// already worked on the same descriptor's table handle.
BOOL Planner(void* c, const ConvTableDesc* t, ConvCopyDesc*) { return ConvCreatePlannerTable(c, t->file, t->name, t->extra); }
BOOL Todo(void* c, const ConvTableDesc* t, ConvCopyDesc*) { return ConvCreateTodoTable(c, t->file, t->name, t->extra); }
BOOL Address(void* c, const ConvTableDesc* t, ConvCopyDesc*) { return ConvCreateAddressTable(c, t->file, t->name, t->extra); }
BOOL Url(void* c, const ConvTableDesc* t, ConvCopyDesc*) { return ConvCreateUrlTable(c, t->file, t->name, t->extra); }
BOOL Notepad(void* c, const ConvTableDesc* t, ConvCopyDesc*) { return ConvCreateNotepadTable(c, t->file, t->name, t->extra); }
BOOL Anniversary(void* c, const ConvTableDesc* t, ConvCopyDesc*) {
    return ConvCreateAnniversaryTable(c, t->file, t->name, t->extra);
}
BOOL Calls(void* c, const ConvTableDesc* t, ConvCopyDesc*) { return ConvCreateCallsTable(c, t->file, t->name, t->extra); }
BOOL OldNotepad(void*, const ConvTableDesc* t, ConvCopyDesc*) { return DefineOldNotepadFields(t->table); }
BOOL Pictures(void*, const ConvTableDesc* t, ConvCopyDesc*) { return DefinePictureFields(t->table); }

// The copy's records are fixed up with the target book's alphabet, which the copy holds.
BOOL CopyAlphabet(void*, const ConvTableDesc* t, ConvCopyDesc* copy) {
    // With no copy there is nowhere to keep an alphabet, and that must not fail the table, so the
    // step counts as done.
    if (!copy) return TRUE;
    // Fills the buffer that FixAddress later passes to the index field computation, so it has to
    // run before the address records are fixed up. A failure here fails the whole table
    // definition.
    return ConvGetLetterAlphabet(t->file, copy->alphabet);
}

// One type code stands for two layouts: originators when copying from an oldest-format book, mail
// otherwise, including when there is no copy.
BOOL MailOrOriginators(void*, const ConvTableDesc* t, ConvCopyDesc* copy) {
    return FromOldestFormat(copy) ? DefineOriginatorFields(t->table) : ConvDefineMailFields(t->table);
}
// This type is defined only for a copy from an oldest-format book. In any other case the step
// fails, and ConvCopyCallback answers the store with 0.
BOOL Attendees(void*, const ConvTableDesc* t, ConvCopyDesc* copy) {
    return FromOldestFormat(copy) ? DefineAttendeeFields(t->table) : FALSE;
}
BOOL HandheldMap(void*, const ConvTableDesc* t, ConvCopyDesc*) { return DefineHandheldMapFields(t->table); }
BOOL HandheldLog(void*, const ConvTableDesc* t, ConvCopyDesc*) { return DefineHandheldLogFields(t->table); }

BOOL CalendarOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineCalendarOptionsFields(t->table); }
BOOL PlannerOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefinePlannerOptionsFields(t->table); }
BOOL TodoOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineTodoOptionsFields(t->table); }
BOOL AddressOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineAddressOptionsFields(t->table); }
BOOL NotepadOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineNotepadOptionsFields(t->table); }
BOOL AnniversaryOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineAnniversaryOptionsFields(t->table); }
BOOL PhoneLogOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefinePhoneLogOptionsFields(t->table); }
BOOL UrlOptions(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineUrlOptionsFields(t->table); }
BOOL ListView(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineListViewFields(t->table); }
BOOL UserSetup(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineUserSetupFields(t->table); }
BOOL Filter(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineFilterFields(t->table); }
BOOL CostCost(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineCostCostFields(t->table); }
BOOL CostCode(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineCostCodeFields(t->table); }
BOOL Categories(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineCategoriesFields(t->table); }
BOOL ShowThru(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineShowThruFields(t->table); }
BOOL Book(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineBookFields(t->table); }
BOOL ImportExport(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineImportExportFields(t->table); }
BOOL Sections(void*, const ConvTableDesc* t, ConvCopyDesc*) { return ConvDefineSectionsFields(t->table); }
// Adds no fields, but the type still needs a step that succeeds: without a row, or with an empty
// one, ConvDefineTableByType would return FALSE.
BOOL Covers(void*, const ConvTableDesc*, ConvCopyDesc*) { return TRUE; }

// The store declares the fields of its own tables.
BOOL RepeatStore(void*, const ConvTableDesc* t, ConvCopyDesc*) { return BackRepeatStoreInit(t->file); }
BOOL Reminders(void*, const ConvTableDesc* t, ConvCopyDesc*) {
    return BackAlarmTableCreate(t->file, t->name, CONV_TYPE_REMINDER);
}
BOOL InBox(void*, const ConvTableDesc* t, ConvCopyDesc*) { return BackSpecialTableDefine(t->file, t->name); }

// One type code and what it takes to define its table. Unused slots are null through aggregate
// initialization; a row using all four has no null and ends with the array.
struct TypeSteps {
    DWORD type;
    DefineStep steps[4];  // run in order while each succeeds; a null ends the list
};

// Steps run from left to right, so the shared fields go in before the type's own. For
// CONV_TYPE_ADDRESS that means Standard, Address, CopyAlphabet, then a null that ends the row.
// Each type needs a single row, because the search stops at the first match.
const TypeSteps kTypeSteps[] = {
    {CONV_TYPE_CALENDAR, {Standard, Common, Calendar}},
    {CONV_TYPE_CALENDAR_OPTIONS, {CalendarOptions}},
    {CONV_TYPE_DAY_NOTES, {DayNotes}},
    {CONV_TYPE_PLANNER, {Standard, Common, Planner}},
    {CONV_TYPE_PLANNER_OPTIONS, {PlannerOptions}},
    {CONV_TYPE_TODO, {Standard, Common, Todo}},
    {CONV_TYPE_TODO_OPTIONS, {TodoOptions}},
    {CONV_TYPE_ADDRESS, {Standard, Address, CopyAlphabet}},
    {CONV_TYPE_ADDRESS_OPTIONS, {AddressOptions}},
    {CONV_TYPE_OLD_NOTEPAD, {Standard, OldNotepad}},
    {CONV_TYPE_NOTEPAD_OPTIONS, {NotepadOptions}},
    {CONV_TYPE_PICTURES, {Pictures}},
    {CONV_TYPE_NOTEPAD, {Standard, Notepad}},
    {CONV_TYPE_ANNIVERSARY, {Standard, Common, Anniversary}},
    {CONV_TYPE_ANNIVERSARY_OPTIONS, {AnniversaryOptions}},
    {CONV_TYPE_CALLS, {Standard, Common, Calls}},
    {CONV_TYPE_PHONELOG_OPTIONS, {PhoneLogOptions}},
    {CONV_TYPE_MAIL, {MailOrOriginators}},
    {CONV_TYPE_ATTENDEES, {Attendees}},
    {CONV_TYPE_URL, {Standard, Url, CopyAlphabet}},
    {CONV_TYPE_URL_OPTIONS, {UrlOptions}},
    {CONV_TYPE_HANDHELD_MAP, {HandheldMap}},
    {CONV_TYPE_HANDHELD_LOG, {HandheldLog}},
    {CONV_TYPE_LISTVIEW, {ListView}},
    {CONV_TYPE_USERSETUP, {UserSetup}},
    {CONV_TYPE_FILTER, {Filter}},
    {CONV_TYPE_REPEAT, {RepeatStore}},
    {CONV_TYPE_COSTCOST, {CostCost}},
    {CONV_TYPE_COSTCODE, {CostCode}},
    {CONV_TYPE_REMINDER, {Reminders}},
    {CONV_TYPE_CATEGORIES, {Categories}},
    {CONV_TYPE_SHOWTHRU, {ShowThru}},
    {CONV_TYPE_BOOK, {Book}},
    {CONV_TYPE_IMPORT_EXPORT, {ImportExport}},
    {CONV_TYPE_INBOX, {InBox}},
    {CONV_TYPE_COVERS, {Covers}},
    {CONV_TYPE_SECTIONS, {Sections}},
};

}  // namespace

// Looks up the row for the table's type and runs its steps until one fails or the row ends. The
// descriptor must hold an open table handle; copy may be null. Steps that succeeded before a
// failure are not undone here, and exceptions pass through to the caller, where ConvCopyCallback
// turns them into 0.
BOOL ConvDefineTableByType(void* context, const ConvTableDesc* table, ConvCopyDesc* copy) {
    // The type is read from the table itself, so it must already be set when this is called.
    DWORD type = BackTableGetType(table->table);
    for (const TypeSteps& row : kTypeSteps) {
        if (row.type != type) continue;
        // Starts as FALSE so that a row without steps would report failure rather than an
        // undefined table as done.
        BOOL ok = FALSE;
        for (DefineStep step : row.steps) {
            if (!step) break;
            ok = step(context, table, copy);
            if (!ok) break;
        }
        // Holds the result of the last step run: TRUE only if every step in the row succeeded.
        return ok;
    }
    return FALSE;  // a type no book holds: the copy stops, nothing is raised
}
