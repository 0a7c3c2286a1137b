// The field access classes: the plain one (column n is field n), the default one for sections
// that supply none, and the column-set one that a section drives with its own tables.
#include "field_access.h"

#include <string.h>

#include "app_state.h"
#include "pump.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

const DWORD kAnniversaryType = 1536;
const DWORD kPlannerType = 512;
const DWORD kAddressType = 1024;
const int kAnniversaryHiddenColumn = 20;
const DWORD kTextType = 6;
const UINT IDS_GROUP_FALLBACK = 54555;

// A string of the resource library formatted with one number into the buffer; FALSE when the
// string is missing.
BOOL FormatStringWith(UINT id, int number, char* buffer, int size) {
    // The loaded string has to be freed here, once the buffer holds the result. A missing one
    // returns before the buffer is touched.
    char* text = AppLoadString(UtilGetResourceModule(), id);
    if (!text) return FALSE;
    UtilFormatText(buffer, size, text, number);
    LocalFree(text);
    return TRUE;
}

}  // namespace

// ---- The plain class

BackTable CImpFieldAccess::Table() const { return section ? section->sectionTable : 0; }
DWORD CImpFieldAccess::SectionType() const { return section ? section->type : 0; }

// The plain class has a single column set, number 0, and no named groups.
int CImpFieldAccess::GetGroupEnd(int) { return 1000; }
const char* CImpFieldAccess::GetGroupName(int) { return nullptr; }
int CImpFieldAccess::GetColumnSetCount() { return 1; }
UINT CImpFieldAccess::GetColumnSetName(int) { return 0; }
BOOL CImpFieldAccess::SelectColumnSet(int set) { return set == 0; }
int CImpFieldAccess::GetColumnSet() { return 0; }
int CImpFieldAccess::ColumnToField(int column) { return column; }

const char* CImpFieldAccess::GetColumnName(int column) {
    const char* text = nullptr;
    try {
        if (!GetFieldName(column, &text)) return nullptr;
    } catch (CTesException*) {
        // Left pending: the caller reports it.
        return nullptr;
    }
    return text;
}

BOOL CImpFieldAccess::IsColumnExportable(int column) {
    return !(SectionType() == kAnniversaryType && column == kAnniversaryHiddenColumn);
}

// The methods that take a field work on the section's table and are shared by the derived classes;
// those that take a column first turn it into a field. Without a section or an open table the type
// is 0.
DWORD CImpFieldAccess::FieldType(int field) {
    BackTable table = Table();
    return table > 0 ? BackFieldGetType(table, field) : 0;
}
int CImpFieldAccess::FieldSize(BackRecord record, int field) {
    return Table() > 0 ? BackFieldGetSize(record, field) : 0;
}
BOOL CImpFieldAccess::FieldName(int field, const char** text) {
    BackTable table = Table();
    // The name is handed out in the object's own buffer, which the next field or group name
    // overwrites, so a caller who keeps a name must copy it.
    if (table <= 0 || !BackFieldGetName(table, field, nameBuffer, sizeof nameBuffer)) return FALSE;
    *text = nameBuffer;
    return TRUE;
}
BOOL CImpFieldAccess::FieldIsList(int field) {
    BackTable table = Table();
    return table > 0 && BackFieldIsList(table, field);
}
BOOL CImpFieldAccess::FieldIsHidden(int field) {
    BackTable table = Table();
    if (table <= 0) return FALSE;
    // Field 0 is the record's identity, never offered.
    return field == 0 || BackFieldIsHidden(table, field);
}
const void* CImpFieldAccess::FieldData(BackRecord record, int field) {
    try {
        // A failed read gives null instead of an exception. SetField below has no such catch, so a
        // failed write reaches the caller.
        return BackFieldGet(record, field, nullptr);
    } catch (CTesException*) {
        return nullptr;
    }
}
BOOL CImpFieldAccess::SetField(BackRecord record, int field, const void* value, int length) {
    return BackFieldSet(record, field, value, length);
}

DWORD CImpFieldAccess::GetFieldType(int column) { return FieldType(column); }
int CImpFieldAccess::GetFieldDataSize(BackRecord record, int column) { return FieldSize(record, column); }
BOOL CImpFieldAccess::GetFieldName(int column, const char** text) { return FieldName(column, text); }
BOOL CImpFieldAccess::IsListField(int column) { return FieldIsList(column); }
BOOL CImpFieldAccess::IsFieldHidden(int column) { return FieldIsHidden(column); }
const void* CImpFieldAccess::GetFieldData(BackRecord record, int column) { return FieldData(record, column); }
BOOL CImpFieldAccess::SetFieldData(BackRecord record, int column, const void* value, int length) {
    return SetField(record, column, value, length);
}

// ---- The default class

int CImpDefaultFieldAccess::ColumnToField(int column) { return column < 2 ? column : column + 1; }
// From column 2 on, the field is one higher: column 1 is field 1 but column 2 is field 3, so no
// column leads to field 2. Each method here must map just once, since the Field methods it calls
// expect field numbers.
DWORD CImpDefaultFieldAccess::GetFieldType(int column) { return FieldType(ColumnToField(column)); }
int CImpDefaultFieldAccess::GetFieldDataSize(BackRecord record, int column) {
    return FieldSize(record, ColumnToField(column));
}
BOOL CImpDefaultFieldAccess::GetFieldName(int column, const char** text) {
    return FieldName(ColumnToField(column), text);
}
BOOL CImpDefaultFieldAccess::IsListField(int column) { return FieldIsList(ColumnToField(column)); }
BOOL CImpDefaultFieldAccess::IsFieldHidden(int column) {
    // The exception below is tested on the mapped number: a Planner's field 18 is column 17.
    const int field = ColumnToField(column);
    // A Planner's field 18 is offered whatever the store says of it.
    if (SectionType() == kPlannerType && field == 18) return FALSE;
    return FieldIsHidden(field);
}
const void* CImpDefaultFieldAccess::GetFieldData(BackRecord record, int column) {
    return FieldData(record, ColumnToField(column));
}
BOOL CImpDefaultFieldAccess::SetFieldData(BackRecord record, int column, const void* value, int length) {
    return SetField(record, ColumnToField(column), value, length);
}

CImpFieldAccess* ImpDefaultFieldAccess() {
    // Outlives every import and export: it is never destroyed before the process ends.
    static CImpDefaultFieldAccess* object = new CImpDefaultFieldAccess;
    return object;
}

CImpFieldAccess* ImpGetFieldAccess(HWND window, SectionInstance* section) {
    ImpFieldAccessRequest request = {section, nullptr};
    // A handler of this event can supply the section's own access object through the request. The
    // request lives on the stack, so it must be answered before the call returns.
    PumpRaiseEventEvent(window, IMPEXP_MSG_GET_FIELD_ACCESS, 0, (LPARAM)&request, nullptr, nullptr);
    if (request.access) return request.access;
    CImpFieldAccess* fallback = ImpDefaultFieldAccess();
    // The fallback is one shared object, so this also redirects whoever got it earlier to the new
    // section.
    fallback->section = section;
    return fallback;
}

// ---- The column-set class

const ImpColumnDef* CImpColumnSetAccess::Column(int column) const {
    const ImpColumnSet* set = Selected();
    // The range check for the column methods below. Outside the selected set they get null and
    // answer with their own form of nothing: 0, -1, FALSE or a null pointer.
    return column >= 0 && column < set->count ? &set->columns[column] : nullptr;
}

int CImpColumnSetAccess::GetGroupEnd(int group) {
    const ImpColumnSet* set = Selected();
    // The first number is the count of groups and the ends follow it: with 2, 5, 9, group 0 ends
    // at 5 and group 1 at 9, while group 2 gets the 100000 below.
    if (set->groups && group >= 0 && group < set->groups[0]) return set->groups[1 + group];
    return 100000;
}

const char* CImpColumnSetAccess::GetGroupName(int group) {
    const ImpColumnSet* set = Selected();
    if (!set->groups || group < 0 || group >= set->groups[0] || !set->groupNames) return nullptr;
    const int id = set->groupNames[group];
    // An id of -1 marks a group that has no name on purpose, so the fallback string is not tried
    // for it.
    if (id == -1) return nullptr;
    if (FormatStringWith((UINT)id, group, nameBuffer, sizeof nameBuffer)) return nameBuffer;
    if (FormatStringWith(IDS_GROUP_FALLBACK, group, nameBuffer, sizeof nameBuffer)) return nameBuffer;
    return nullptr;
}

int CImpColumnSetAccess::GetColumnSetCount() { return m_setCount; }
UINT CImpColumnSetAccess::GetColumnSetName(int set) {
    return set >= 0 && set < m_setCount ? m_sets[set].nameId : 0;
}
BOOL CImpColumnSetAccess::SelectColumnSet(int set) {
    // A number out of range leaves the selection as it was. A column number has meaning within the
    // selected set, so it must not be carried over to another.
    if (set < 0 || set >= m_setCount) return FALSE;
    m_selected = set;
    return TRUE;
}
int CImpColumnSetAccess::GetColumnSet() { return m_selected; }

int CImpColumnSetAccess::ColumnToField(int column) {
    const ImpColumnDef* def = Column(column);
    return def ? def->field : -1;
}

DWORD CImpColumnSetAccess::GetFieldType(int column) {
    const ImpColumnDef* def = Column(column);
    if (!def) return 0;
    // Element columns and the Address page flags travel as display text.
    if (SectionType() == kAddressType && (def->field == 9 || def->field == 11 || def->element != -1)) return kTextType;
    return FieldType(def->field);
}

int CImpColumnSetAccess::GetFieldDataSize(BackRecord record, int column) { return GetColumnDataSize(record, column); }

BOOL CImpColumnSetAccess::GetFieldName(int column, const char** text) {
    const ImpColumnDef* def = Column(column);
    if (!def) return FALSE;
    // The element number is formatted into the string, so columns for several items of one list
    // field can share a string. Without a name id the store's field name is used.
    if (def->nameId) {
        if (!FormatStringWith((UINT)def->nameId, def->element, nameBuffer, sizeof nameBuffer)) return FALSE;
        *text = nameBuffer;
        return TRUE;
    }
    return FieldName(def->field, text);
}

BOOL CImpColumnSetAccess::IsListField(int column) {
    const ImpColumnDef* def = Column(column);
    // An element column carries one item of a list field and so is no list itself; an element of
    // -1 stands for the whole field.
    if (!def || def->element != -1) return FALSE;
    if (SectionType() == kAddressType && (def->field == 9 || def->field == 11)) return FALSE;
    return FieldIsList(def->field);
}

BOOL CImpColumnSetAccess::IsFieldHidden(int column) {
    const ImpColumnDef* def = Column(column);
    // The store's own hidden mark is not asked here, unlike in the plain class: a column listed in
    // the set is offered unless it is the record's identity.
    return def && def->field == 0;
}

const void* CImpColumnSetAccess::GetFieldData(BackRecord record, int column) { return GetColumnData(record, column); }

BOOL CImpColumnSetAccess::SetFieldData(BackRecord record, int column, const void* value, int length) {
    return SetColumnData(record, column, value, length);
}

int CImpColumnSetAccess::GetColumnValue(int column) {
    const ImpColumnDef* def = Column(column);
    return def ? def->value : -1;
}

int CImpColumnSetAccess::GetColumnDataSize(BackRecord record, int column) {
    const ImpColumnDef* def = Column(column);
    if (!def) return 0;
    if (def->element == -1) return FieldSize(record, def->field);
    const char* text = BackFieldGetText(record, def->field, def->element);
    // The closing NUL is counted: "abc" gives 4 and an empty item 1, while 0 means that there is
    // no text.
    return text ? (int)strlen(text) + 1 : 0;
}

const void* CImpColumnSetAccess::GetColumnData(BackRecord record, int column) {
    const ImpColumnDef* def = Column(column);
    if (!def) return nullptr;
    if (def->element == -1) return FieldData(record, def->field);
    return BackFieldGetText(record, def->field, def->element);
}

BOOL CImpColumnSetAccess::SetColumnData(BackRecord record, int column, const void* value, int length) {
    const ImpColumnDef* def = Column(column);
    if (!def) return FALSE;
    // Follows the same split as the reading side: the whole field takes raw bytes, an element
    // takes text for its one item.
    if (def->element == -1) return SetField(record, def->field, value, length);
    return BackFieldSetText(record, def->field, def->element, (const char*)value, length);
}
