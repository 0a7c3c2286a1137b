// How import, export and the mapping dialogs see a section: a numbered list of columns, each
// standing for a record field or one element of a multi-value field, read and written through
// an object the section hands out. The plain class maps column n to field n; the default class
// serves sections that supply nothing; the column-set class is driven by a section's tables.
#pragma once

#include <windows.h>

#include "rovuvo.h"

struct SectionInstance;

#define IMPEXP_MSG_GET_FIELD_ACCESS 5528

// What 5528 carries: the asking section, and the object its owner stores in answer (borrowed,
// never freed by the asker).
struct ImpFieldAccessRequest {
    SectionInstance* section;
    class CImpFieldAccess* access;
};

class CImpFieldAccess {
public:
    CImpFieldAccess() = default;
    virtual ~CImpFieldAccess() = default;
    CImpFieldAccess(const CImpFieldAccess&) = delete;
    CImpFieldAccess& operator=(const CImpFieldAccess&) = delete;

    virtual int GetGroupEnd(int group);
    virtual const char* GetGroupName(int group);
    virtual int GetColumnSetCount();
    virtual UINT GetColumnSetName(int set);
    virtual BOOL SelectColumnSet(int set);
    virtual int GetColumnSet();
    virtual int ColumnToField(int column);
    // The column's name in the name buffer, or none; errors of the name lookup are caught and
    // stay pending for the caller to report.
    virtual const char* GetColumnName(int column);
    virtual BOOL IsColumnExportable(int column);
    virtual DWORD GetFieldType(int column);
    virtual int GetFieldDataSize(BackRecord record, int column);
    virtual BOOL GetFieldName(int column, const char** text);
    virtual BOOL IsListField(int column);
    virtual BOOL IsFieldHidden(int column);
    virtual const void* GetFieldData(BackRecord record, int column);
    // length -1 for zero-terminated text, 1 for one typed value.
    virtual BOOL SetFieldData(BackRecord record, int column, const void* value, int length);

    // The section served; whoever hands the object out sets it.
    SectionInstance* section = nullptr;
    char nameBuffer[128] = {};

protected:
    // The section's open table, 0 without one.
    BackTable Table() const;
    DWORD SectionType() const;
    // The base class's operations on a field id rather than a column.
    DWORD FieldType(int field);
    int FieldSize(BackRecord record, int field);
    BOOL FieldName(int field, const char** text);
    BOOL FieldIsList(int field);
    BOOL FieldIsHidden(int field);
    const void* FieldData(BackRecord record, int field);
    BOOL SetField(BackRecord record, int field, const void* value, int length);
};

// Columns 0 and 1 are fields 0 and 1; from column 2 on, column c is field c + 1 (field 2 is
// never a column).
class CImpDefaultFieldAccess : public CImpFieldAccess {
public:
    int ColumnToField(int column) override;
    DWORD GetFieldType(int column) override;
    int GetFieldDataSize(BackRecord record, int column) override;
    BOOL GetFieldName(int column, const char** text) override;
    BOOL IsListField(int column) override;
    BOOL IsFieldHidden(int column) override;
    const void* GetFieldData(BackRecord record, int column) override;
    BOOL SetFieldData(BackRecord record, int column, const void* value, int length) override;
};

// One column of a column set: the field, the element of a multi-value field (-1 the whole
// field), a word the section keeps for itself, the name's string id (0 the field's own name).
struct ImpColumnDef {
    int32_t field;
    int32_t element;
    int32_t value;
    int32_t nameId;
};
// A column set: its columns, its name, the group table (the number of groups, then each
// group's first column after it) and each group's caption string (-1 none).
struct ImpColumnSet {
    int count;
    const ImpColumnDef* columns;
    UINT nameId;
    const int* groups;
    const int* groupNames;
};

class CImpColumnSetAccess : public CImpFieldAccess {
public:
    CImpColumnSetAccess(const ImpColumnSet* sets, int setCount) : m_sets(sets), m_setCount(setCount) {}

    int GetGroupEnd(int group) override;
    const char* GetGroupName(int group) override;
    int GetColumnSetCount() override;
    UINT GetColumnSetName(int set) override;
    BOOL SelectColumnSet(int set) override;
    int GetColumnSet() override;
    int ColumnToField(int column) override;
    DWORD GetFieldType(int column) override;
    int GetFieldDataSize(BackRecord record, int column) override;
    BOOL GetFieldName(int column, const char** text) override;
    BOOL IsListField(int column) override;
    BOOL IsFieldHidden(int column) override;
    const void* GetFieldData(BackRecord record, int column) override;
    BOOL SetFieldData(BackRecord record, int column, const void* value, int length) override;
    // The section's own word of the column; -1 past the last column.
    virtual int GetColumnValue(int column);

protected:
    // The selected set's column, or none past its end.
    const ImpColumnDef* Column(int column) const;
    const ImpColumnSet* Selected() const { return &m_sets[m_selected]; }
    int GetColumnDataSize(BackRecord record, int column);
    const void* GetColumnData(BackRecord record, int column);
    BOOL SetColumnData(BackRecord record, int column, const void* value, int length);

    const ImpColumnSet* m_sets;
    int m_setCount;
    int m_selected = 0;
};

// The process's one default object, made on first use.
CImpFieldAccess* ImpDefaultFieldAccess();
// The section's field access: the owner's answer to 5528, else the default object bound to
// the section. Borrowed.
CImpFieldAccess* ImpGetFieldAccess(HWND window, SectionInstance* section);
