// A To Do section's options: its "TodoOptions" record read into the state block (each field
// checked on its own, so that a record of an older or damaged book still loads), written
// back after each change, the indexes kept current for the view-by field only, and the
// six view-by commands.
#include "todo.h"

#include <string.h>

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

// Keeps a section's option set in step in three places: the stored row found by the section's
// storedId, the set in the state block, and the deferral flags of the task indexes. Loading lays
// defaults down first, puts stored values over them and repairs what is out of range; writing
// sends the set back field by field. Both apply the index deferral on their way to success, so
// viewBy must be final by then. A view-by command changes the set, writes it, and only then drops
// the page table and refreshes the book.
enum FieldWidth { W16, W32 };

// The record's scalar fields and where each lands in the set, in the order they are written.
struct OptionField {
    int field;
    FieldWidth width;
    size_t offset;
};

#define SET_AT(member) offsetof(TodoOptionSet, member)

static const OptionField kFields[] = {
    {TODO_OPT_VIEW_BY, W32, SET_AT(viewBy)},
    {TODO_OPT_OPTIONS, W32, SET_AT(options)},
    {TODO_OPT_DISPLAY, W32, SET_AT(display)},
    {TODO_OPT_PRIORITY_AS, W16, SET_AT(priorityAs)},
    {TODO_OPT_OVERDUE_COLOR, W32, SET_AT(overdueColour)},
    {TODO_OPT_PLANNED_COLOR, W32, SET_AT(plannedColour)},
    {TODO_OPT_CURRENT_COLOR, W32, SET_AT(currentColour)},
    {TODO_OPT_COMPLETED_COLOR, W32, SET_AT(completedColour)},
};

// The indexed task fields, in the order their deferral is set.
static const int kIndexedFields[] = {TODO_FIELD_CATEGORIES, TODO_FIELD_START,      TODO_FIELD_DUE,
                                     TODO_FIELD_PRIORITY,   TODO_FIELD_COMPLETION, TODO_FIELD_STATUS};

// The view-by fields in command order (3050 to 3055).
static const int kViewByOfCommand[] = {TODO_FIELD_PRIORITY, TODO_FIELD_STATUS, TODO_FIELD_START,
                                       TODO_FIELD_CATEGORIES, TODO_FIELD_DUE, TODO_FIELD_COMPLETION};

void Put(TodoOptionSet* set, const OptionField& f, const void* value) {
    BYTE* at = (BYTE*)set + f.offset;
    // The width decides how many bytes are copied: four bytes into the 16-bit priorityAs would
    // overwrite whatever follows it in the set.
    if (f.width == W16) {
        memcpy(at, value, sizeof(uint16_t));
    } else {
        memcpy(at, value, sizeof(int32_t));
    }
}

BOOL SetField(BackRecord row, const OptionField& f, const TodoOptionSet* set) {
    const BYTE* at = (const BYTE*)set + f.offset;
    return BackFieldSet(row, f.field, at, 1);
}

// Opens "TodoOptions", making it first when the book has none.
BackTable OpenOrMakeOptions(BackFile file) {
    BackTable table = BackTableOpen(file, SECT_TODO_OPTIONS);
    // Zero alone means that the table is missing. A failed open (-1) goes straight back, so that
    // an error never leads to creating the table.
    if (table != 0) return table;
    {
        // The inner block ends the write bracket before the table is opened again below.
        sect::FileWrite bracket(file);
        if (!bracket.IsOpen()) return -1;
        if (!SectEnsureTodoOptions(file)) return -1;
        if (!bracket.End(TRUE)) return -1;
    }
    table = BackTableOpen(file, SECT_TODO_OPTIONS);
    if (table == 0) UtilRaiseError(1, SECT_TODO_OPTIONS);
    return table;
}

// Validation shares the command table, so a field added as a view-by command is accepted from a
// stored record too.
bool IsViewByField(int32_t field) {
    for (int f : kViewByOfCommand)
        if (f == field) return true;
    return false;
}

}  // namespace

// Sets all eight members that kFields lists. A new option needs a default here, because loading
// leaves this value standing when the row lacks the field.
void TodoSetDefaultOptions(TodoOptionSet* set) {
    set->viewBy = TODO_FIELD_STATUS;
    set->display = (int32_t)(TODO_DISPLAY_START | TODO_DISPLAY_DUE | TODO_DISPLAY_PRIORITY);
    set->options = (int32_t)(TODO_OPTION_KEY_TABS | TODO_OPTION_SHOW_COMPLETED | TODO_OPTION_BREAK_GROUP);
    set->priorityAs = 0;
    // A high byte of 2 is the PALETTERGB form of a COLORREF; the lower bytes read blue, green,
    // red. So 0x020000FF is red, 0x02008000 green and 0x02FF0000 blue.
    set->overdueColour = 0x020000FF;
    set->currentColour = 0x02008000;
    set->plannedColour = 0x02FF0000;
    set->completedColour = 0x02000000;
}

void TodoValidateOptions(TodoOptionSet* set) {
    // PriorityAs picks strings and bitmaps by offset: outside 0-2 it would read past them.
    if (set->priorityAs > 2) set->priorityAs = 0;
    if (!IsViewByField(set->viewBy)) set->viewBy = TODO_FIELD_STATUS;
    // The line count shares the display word with the flags. A count above the limit is cleared to
    // 0, which the dialog shows as all lines, and the other display bits stay.
    if ((set->display & TODO_DISPLAY_LINES) > TODO_DISPLAY_MAX_LINES) set->display &= ~(int32_t)TODO_DISPLAY_LINES;
}

BOOL TodoApplyIndexDeferral(SectionInstance* section, TodoState* state) {
    if (!section || !state) return FALSE;
    BackTable table = section->sectionTable;
    if (table == 0 || table == -1) return FALSE;
    // Viewing by due date, for example, the due index gets 0 and the other five get 1. The whole
    // list is set each time, so the index of the previous view-by field becomes deferred again.
    for (int field : kIndexedFields) BackIndexSetDeferred(table, field, field == state->options.viewBy ? 0 : 1);
    return TRUE;
}

BOOL TodoLoadOptions(SectionInstance* section, TodoState* state) {
    if (!section || !state) {
        UtilRaiseError(1, "TodoLoadOptions");
        return FALSE;
    }
    sect::TableHandle table(OpenOrMakeOptions(section->bookFile));
    if (table.get() == -1 || table.get() == 0) return FALSE;
    {
        sect::TableRead read(table.get());
        if (!read.IsOpen()) return FALSE;
        sect::RecordHandle row(BackRecFind(table.get(), TODO_OPT_SECTION_ID, section->storedId, 1));
        if (row.get() == -1) return FALSE;
        // Placed after the look-up, so a failed search leaves the state untouched. A section
        // without a row is no failure: it runs on these defaults, and no row is made until the
        // options are written.
        TodoSetDefaultOptions(&state->options);
        if (row.get() != 0) {
            // A field the record lacks keeps its default.
            for (const OptionField& f : kFields) {
                int isDefault = 0;
                const void* value = BackFieldGet(row.get(), f.field, &isDefault);
                if (!value || isDefault) continue;
                Put(&state->options, f, value);
            }
            TodoValidateOptions(&state->options);
        }
    }
    // Runs for a section without a row as well, since the default view-by field also needs its
    // index current.
    return TodoApplyIndexDeferral(section, state);
}

BOOL TodoWriteOptions(SectionInstance* section) {
    TodoState* state = TodoGetState(section);
    if (!state) {
        UtilRaiseError(1, "TodoWriteOptions");
        return FALSE;
    }
    sect::TableHandle table(BackTableOpen(section->bookFile, SECT_TODO_OPTIONS));
    if (table.get() == 0) UtilRaiseError(1, SECT_TODO_OPTIONS);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // A reader keeps the change for this session only; the indexes still follow it.
    if (BackTableGetRights(table.get()) <= 2) return TodoApplyIndexDeferral(section, state);

    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), TODO_OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    // A new row is written as created; an existing one must be locked first, and any answer but 1
    // ends the write.
    if (row.get() == 0) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
    } else if (BackRecLock(row.get()) != 1) {
        return FALSE;
    }
    if (!BackFieldSet(row.get(), TODO_OPT_SECTION_ID, section->storedId, 1)) return FALSE;
    static const int kWriteOrder[] = {TODO_OPT_VIEW_BY,       TODO_OPT_OPTIONS,       TODO_OPT_DISPLAY,
                                      TODO_OPT_PRIORITY_AS,   TODO_OPT_OVERDUE_COLOR, TODO_OPT_PLANNED_COLOR,
                                      TODO_OPT_CURRENT_COLOR, TODO_OPT_COMPLETED_COLOR};
    // Pairs each id with its entry in kFields, so a new option must stand in both tables to be
    // written.
    for (int id : kWriteOrder)
        for (const OptionField& f : kFields)
            if (f.field == id && !SetField(row.get(), f, &state->options)) return FALSE;
    if (!BackRecWrite(row.get(), 1)) return FALSE;
    if (!TodoApplyIndexDeferral(section, state)) return FALSE;
    // The row is closed before the bracket around it ends. The failure returns above leave without
    // reaching End(TRUE).
    row.Close();
    return write.End(TRUE);
}

int TodoViewByOfCommand(UINT command) {
    if (command < TODO_CMD_VIEW_BY_FIRST || command > TODO_CMD_VIEW_BY_LAST) return -1;
    // The command's distance from the first one is the index: first + 2 gives the start date.
    return kViewByOfCommand[command - TODO_CMD_VIEW_BY_FIRST];
}

UINT TodoCommandOfViewBy(int viewBy) {
    for (UINT i = 0; i < sizeof kViewByOfCommand / sizeof kViewByOfCommand[0]; ++i)
        if (kViewByOfCommand[i] == viewBy) return TODO_CMD_VIEW_BY_FIRST + i;
    return 0;
}

int TodoSetViewBy(PumpMsg* msg, uintptr_t* data) {
    auto* section = data ? (SectionInstance*)data[0] : nullptr;
    TodoState* state = TodoGetState(section);
    const int viewBy = TodoViewByOfCommand(LOWORD(msg->wParam));
    HWND window = msg->window;
    if (!state || viewBy < 0 || !BookCommandIsFor(window, LOWORD(msg->wParam), section)) return PUMP_CONTINUE;
    try {
        const int32_t previous = state->options.viewBy;
        state->options.viewBy = viewBy;
        if (!TodoWriteOptions(section)) {
            // Nothing else changes when the choice cannot be kept.
            state->options.viewBy = previous;
            // The write may have switched the indexes before it failed, so they are set back to
            // the previous field as well.
            TodoApplyIndexDeferral(section, state);
            return PUMP_FAIL;
        }
        section->pageCount = -1;
        if (!TodoFreePageTable(state)) return PUMP_FAIL;
        // Both flags are set before the refresh below, so that it already finds the new layout and
        // position asked for.
        state->paginatePending = 1;
        state->reposition = 1;
        BookShowTodayTabs(window, 1);
        BookShowTodayTabs(window, 0);
        BookRefreshSectionPage(window, section, -1);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
