// Making sure a section kind's option table exists: opened and closed again when it is
// there, otherwise created with the kind's type code and its fields defined.
#include "sect_options.h"

#include "schema.h"
#include "sect_private.h"
#include "section_class.h"

namespace {

// Ties a section kind to its option table. define gets the freshly created table open and adds the
// fields to it.
struct OptionBlock {
    DWORD sectionType;
    const char* name;
    DWORD tableType;
    BOOL (*define)(BackTable table);
};

// Every kind with a recipe in the section creation code needs a line here too, because
// SectCreateKindSectionRows gives up when SectEnsureKindOptions returns FALSE.
const OptionBlock kOptionBlocks[] = {
    {SECTION_TYPE_CALENDAR, SECT_CALENDAR_OPTIONS, CONV_TYPE_CALENDAR_OPTIONS, ConvDefineCalendarOptionsFields},
    {SECTION_TYPE_PLANNER, SECT_PLANNER_OPTIONS, CONV_TYPE_PLANNER_OPTIONS, ConvDefinePlannerOptionsFields},
    {SECTION_TYPE_TODO, SECT_TODO_OPTIONS, CONV_TYPE_TODO_OPTIONS, ConvDefineTodoOptionsFields},
    {SECTION_TYPE_ADDRESS, SECT_ADDRESS_OPTIONS, CONV_TYPE_ADDRESS_OPTIONS, ConvDefineAddressOptionsFields},
    {SECTION_TYPE_NOTEPAD, SECT_NOTEPAD_OPTIONS, CONV_TYPE_NOTEPAD_OPTIONS, ConvDefineNotepadOptionsFields},
    {SECTION_TYPE_ANNIVERSARY, SECT_ANNIVERSARY_OPTIONS, CONV_TYPE_ANNIVERSARY_OPTIONS,
     ConvDefineAnniversaryOptionsFields},
    {SECTION_TYPE_CALLS, SECT_CALLS_OPTIONS, CONV_TYPE_PHONELOG_OPTIONS, ConvDefinePhoneLogOptionsFields},
};

const OptionBlock* FindBlock(DWORD sectionType) {
    for (const OptionBlock& block : kOptionBlocks)
        if (block.sectionType == sectionType) return &block;
    return nullptr;
}

// Opening by name tells three cases apart: -1 is a failure, 0 means that the table does not exist
// yet, and anything else is a table that is there. An existing table is accepted as it is; its
// fields are not checked or completed.
BOOL Ensure(BackFile file, const OptionBlock& block) {
    sect::TableHandle table(BackTableOpen(file, block.name));
    if (table.get() == -1) return FALSE;
    if (table.get() != 0) return TRUE;
    if (!BackTableCreate(file, block.name, block.tableType)) return FALSE;
    // Creating yields only success or failure here, so the table is opened by name to get the
    // handle that define needs.
    table.reset(BackTableOpen(file, block.name));
    if (table.get() == -1) return FALSE;
    // Still missing straight after its creation counts as an error, unlike the 0 from the first
    // open.
    if (table.get() == 0) {
        UtilRaiseError(1, block.name);
        return FALSE;
    }
    return block.define(table.get()) ? TRUE : FALSE;
}

}  // namespace

// A type without an option block gives FALSE and raises no error of its own, so a caller that
// wants a message must raise one.
BOOL SectEnsureKindOptions(BackFile file, DWORD sectionType) {
    const OptionBlock* block = FindBlock(sectionType);
    return block ? Ensure(file, *block) : FALSE;
}

// The forms for a single kind add no checks of their own; their result is that of
// SectEnsureKindOptions.
BOOL SectEnsureCalendarOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_CALENDAR); }
BOOL SectEnsurePlannerOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_PLANNER); }
BOOL SectEnsureTodoOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_TODO); }
BOOL SectEnsureAddressOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_ADDRESS); }
BOOL SectEnsureNotepadOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_NOTEPAD); }
BOOL SectEnsureAnniversaryOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_ANNIVERSARY); }
BOOL SectEnsureCallsOptions(BackFile file) { return SectEnsureKindOptions(file, SECTION_TYPE_CALLS); }
