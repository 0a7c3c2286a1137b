// The objects of one task on a To Do page: its group (heading and row), the layout tables
// of the row, its content and its text, and the filter that hides what the section's
// options switch off. The tables are never written: each row finds its colour itself.
#include "pages_private.h"

#include <string.h>

#include "book/book_input.h"
#include "elements.h"
#include "render/render_handlers.h"
#include "sections/web/web.h"
#include "tsutil.h"

namespace {

// A builder for one table entry: each setter writes a field and returns the row, so calls chain
// inside an initialiser. The tables hold plain ElementTemplate, so a Row is cut down to its base
// when it is copied in; a data member added here would be lost. The constructor zeroes the base
// first, which makes 0 the value of whatever a chain does not set.
struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
    }
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Flags(DWORD f) { attributes.flags = f; return *this; }
    Row& Width(int w) { width = w; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    // Nests another table under this row by address, so that table has to live as long as the row
    // does; the tables here are all static.
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Selection(PumpPaint2Proc p) { paintData = p; return *this; }
    Row& Filter(RenderFilterProc f) { filter = f; return *this; }
    Row& Key(COLORREF c) { textColour = c; return *this; }
    Row& Margins(int l, int t, int r, int b) {
        marginLeft = l;
        marginTop = t;
        marginRight = r;
        marginBottom = b;
        return *this;
    }
};

// Field id -1 closes every table. It must stay above the tables, because they copy it while the
// file's objects are initialised in order of definition.
const Row kEnd(-1);
const int kSpace = -20006;
const int kThinSpace = -20008;
const int kTwoPixels = -20001;
// The high byte 02 marks a palette-relative colour, as PALETTERGB builds it; the rest reads blue
// FF, green FF, red 00.
const COLORREF kLinkKey = 0x02FFFF00;  // (0, 255, 255)

Row Blank() { return Row(0).Kind(7).Place(ELEM_PLACE_NEW_LINE).Size(0x300); }
Row Flag(int field, int stock) {
    return Row(field).Kind(0, 5).Size(0x300).Font(stock).Filter(TodoRowFilter).Margins(0, 0, kThinSpace, 0);
}

SectionInstance* SectionOf(const struct PumpObjectAttributes* attr) { return (SectionInstance*)attr->selectionValue; }

TodoState* StateOf(const struct PumpObjectAttributes* attr) { return TodoGetState(SectionOf(attr)); }

BackRecord TaskOf(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }

// A missing field and a zero-length text both count as empty.
bool TextEmpty(BackRecord task, int field) {
    const char* text = (const char*)BackFieldGet(task, field, nullptr);
    return !text || !*text;
}

int32_t Number(BackRecord task, int field) {
    int32_t v = 0;
    TodoReadNumber(task, field, &v);
    return v;
}

// The group holds a reference on its task for as long as the page shows it.
int OnGroupGone(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->entry) BackRecClose((BackRecord)attr->entry, 0);
    attr->entry = 0;
    return PUMP_CONTINUE;
}

}  // namespace

const ElementTemplate kTodoSubjectTemplate[] = {
    Row(0).Kind(19).Type(19).Id(0x80000181).Place(ELEM_PLACE_RIGHT).Size(0x300).Font(185).Word(37).Key(kLinkKey)
        .Margins(kSpace, 0, -20000, 0),
    Row(0).Kind(9).Type(19).Id(0x80000180).Place(ELEM_PLACE_RIGHT).Size(0x300).Font(150).Word(37).Key(kLinkKey)
        .Margins(kSpace, 0, -20000, 0),
    Row(TODO_FIELD_SUBJECT).Kind(8, 6).Width(100).Size(0x240).Flags(0x2000000).Font(48).Text(0x854)
        .Paint(TodoPaintSubject).Filter(TodoRowFilter),
    kEnd,
};

const ElementTemplate kTodoContentTemplate[] = {
    Row(0).Kind(8).Width(100).Size(0x240).Type(13).Flags(0x2001000).Rows(kTodoSubjectTemplate)
        .Paint(TodoApplyStatusColour).Filter(TodoRowFilter),
    Blank(),
    Blank(),
    Row(TODO_FIELD_COMPLETION).Kind(0, 8).Place(ELEM_PLACE_RIGHT).Size(0x300).Font(57).Text(0x862)
        .Paint(TodoPaintCompletionDate).Filter(TodoRowFilter).Margins(kSpace, 0, kSpace, 0),
    Row(TODO_FIELD_START).Kind(8).Width(100).Size(0x240).Font(57).Text(0x860).Paint(TodoPaintDates)
        .Margins(0, 0, kSpace, 0),
    Row(0).Kind(8).Type(TODO_CLASS_WEB_MARKER).Place(ELEM_PLACE_NEW_LINE).Width(4).Size(0x204).Font(57).Text(0x864)
        .Word(0x200001).Paint(TodoPaintWebMarker).Filter(TodoRowFilter).Margins(0, 0, kSpace, 0),
    Row(0).Kind(8).Width(100).Size(0x240).Font(57).Text(0x20).Paint(WebPaintPageField).Filter(TodoRowFilter)
        .Margins(kSpace, 0, kSpace, 0),
    Row(TODO_FIELD_COST_CODE).Kind(8).Place(ELEM_PLACE_NEW_LINE).Width(100).Size(0x204).Font(57).Text(0x864)
        .Paint(TodoPaintCost).Filter(TodoRowFilter),
    Row(TODO_FIELD_CATEGORIES).Kind(8).Place(ELEM_PLACE_NEW_LINE).Size(0x300).Font(57).Text(0x864)
        .Paint(TodoPaintCategoryMarker).Filter(TodoRowFilter).Margins(0, 0, kSpace, 0),
    Row(TODO_FIELD_CATEGORIES).Kind(0, 0x406).Width(100).Size(0x240).Font(57).Text(0x864)
        .Paint(RenderLayoutFieldMulti).Filter(TodoRowFilter),
    Blank(),
    Flag(1, 127),
    Flag(4, 138),
    Flag(10, 139),
    Row(TODO_FIELD_CATEGORIES).Kind(8).Id(1).Size(0x300).Paint(RenderCategoryIcons).Filter(TodoRowFilter)
        .Margins(0, 0, kThinSpace, 0),
    kEnd,
};

const ElementTemplate kTodoRowTemplate[] = {
    Row(0).Kind(3).Place(ELEM_PLACE_NEW_LINE).Width(100).Size(0x204).Font(2).Margins(0, kTwoPixels, 0, kTwoPixels),
    Row(24).Kind(8).Place(ELEM_PLACE_NEW_LINE).Size(0x300).Paint(TodoMakeCompletionBox).Margins(0, 0, kSpace, 0),
    Row(TODO_FIELD_PRIORITY).Kind(8).Size(0x300).Paint(TodoPaintPriorityIcon).Filter(TodoRowFilter)
        .Margins(0, 0, kSpace, 0),
    Row(0).Kind(8).Width(100).Size(0x240).Type(13).Flags(0x2001000).Rows(kTodoContentTemplate)
        .Paint(TodoApplyStatusColour).Filter(TodoRowFilter),
    kEnd,
};

namespace {

// Only the kind differs between a heading that is drawn (0) and one that is kept out (6), so the
// task row is the second entry in both variants.
Row Heading(int field, UINT kind, PumpPaintProc paint) {
    return Row(field).Kind(kind).Width(100).Size(0x204).Type(TODO_CLASS_HEADING).Flags(0x82400000).Font(49)
        .Text(0x864).Paint(paint).Selection(TodoPaintHeadingFocus);
}
Row TaskRow() {
    return Row(0).Kind(8).Place(ELEM_PLACE_NEW_LINE).Width(100).Size(0x204).Type(TODO_CLASS_ROW).Flags(0x2601000)
        .Rows(kTodoRowTemplate).Selection(BookPaintFocusFrame);
}

// One pair of group tables per view order: the heading shown, or kept out (kind 6).
#define TODO_GROUPS(name, field, paint)                                                                 \
    const ElementTemplate name[2][3] = {{Heading(field, 6, paint), TaskRow(), kEnd},                   \
                                        {Heading(field, 0, paint), TaskRow(), kEnd}};
TODO_GROUPS(kByCategory, TODO_FIELD_CATEGORIES, TodoPaintHeadingCategory)
TODO_GROUPS(kByStart, TODO_FIELD_START, TodoPaintHeadingDate)
TODO_GROUPS(kByDue, TODO_FIELD_DUE, TodoPaintHeadingDate)
TODO_GROUPS(kByCompletion, TODO_FIELD_COMPLETION, TodoPaintHeadingDate)
TODO_GROUPS(kByPriority, TODO_FIELD_PRIORITY, TodoPaintHeadingPriority)
TODO_GROUPS(kByStatus, TODO_FIELD_STATUS, TodoPaintHeadingStatus)
#undef TODO_GROUPS

const ElementTemplate (*GroupTables(int viewBy))[3] {
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: return kByCategory;
    case TODO_FIELD_START: return kByStart;
    case TODO_FIELD_DUE: return kByDue;
    case TODO_FIELD_COMPLETION: return kByCompletion;
    case TODO_FIELD_PRIORITY: return kByPriority;
    case TODO_FIELD_STATUS: return kByStatus;
    default: return nullptr;
    }
}

}  // namespace

BOOL TodoStatusColour(const TodoState* state, int status, COLORREF* out) {
    if (!state) return FALSE;
    switch (status) {
    case 0: *out = state->options.overdueColour; return TRUE;
    case 1: *out = state->options.currentColour; return TRUE;
    case 2: *out = state->options.plannedColour; return TRUE;
    case 4: *out = state->options.completedColour; return TRUE;
    // The caller's colour is left untouched, so it can be preset to a default.
    default: return FALSE;
    }
}

uintptr_t TodoAddTaskGroup(HWND window, SectionInstance* section, BackRecord task, TodoState* state,
                           PumpObject* parent, const RECT* rect, int y, BOOL startsGroup, DWORD extraFlags,
                           BOOL probe, long position) {
    // Record handles are signed: 0 stands for no record and -1 for a store failure, and both are
    // turned away here.
    if (!state || task <= 0 || !parent || !rect) return 0;
    // Stays -1 when the status cannot be read, so such a task is not taken for a completed one and
    // still gets its group.
    int32_t status = -1;
    TodoReadNumber(task, TODO_FIELD_STATUS, &status);
    if (status == 4 && !(state->options.options & 0x20)) return 3;
    // Comes after the hidden test, so a probe of a hidden task answers 3, and before the table
    // lookup, so a probe neither builds anything nor raises the view error.
    if (probe) return 2;
    const ElementTemplate(*tables)[3] = GroupTables(state->options.viewBy);
    if (!tables) {
        UtilRaiseError(1, "The To Do section is viewed by an unknown field.");
        return 0;
    }
    struct PumpObjectAttributes a = {};
    a.type = TODO_CLASS_GROUP;
    a.flags = extraFlags | PUMP_ATTR_TRANSPARENT;
    a.rect = {rect->left, y, rect->right, y};
    a.entry = (uintptr_t)task;
    // The book's own handlers (opening on a double click, the drag's selection click) take
    // an entry object's section from its key data word; the state rides in the data word.
    a.keyData = (uintptr_t)section;
    a.selectionValue = (uintptr_t)section;
    a.kindData[2] = (uintptr_t)state;
    a.kindWords[1] = (uintptr_t)position;
    a.kindWord = (uintptr_t)tables[startsGroup ? 1 : 0];
    // The group's own reference; the caller keeps its own and still has to close it. From here on
    // each failure path must give this one back.
    BackRecAddRef(task);
    PumpObject* group = PumpAppendChildObject(window, parent, &a, nullptr, nullptr);
    if (!group) {
        BackRecClose(task, 0);
        return 0;
    }
    // Until this handler is in place nothing else releases the group's reference. If it cannot be
    // added, the object is removed first and the record closed by hand, so the object never
    // outlives its hold on the task.
    if (!PumpAddObjectEvent(window, group, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, OnGroupGone)) {
        PumpRemoveObject(window, group);
        BackRecClose(task, 0);
        return 0;
    }
    return (uintptr_t)group;
}

// Answers 1 to keep a row, 0 to leave it out and -1 on failure. Rows without a field id of their
// own are recognised by their painter, so changing a painter in the tables can change what is
// hidden.
int TodoRowFilter(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    TodoState* state = StateOf(attr);
    if (!state) {
        UtilRaiseError(1, "The To Do row has no section state.");
        return -1;
    }
    if (row->kind == ELEM_KIND_PLACEHOLDER) return 0;
    const int display = state->options.display;
    const int options = state->options.options;
    BackRecord task = TaskOf(attr);
    // The content of a task whose status cannot be told is not shown.
    if (row->paint == TodoApplyStatusColour) {
        int32_t status = -1;
        if (!TodoReadNumber(task, TODO_FIELD_STATUS, &status)) return 0;
        // Status 3 gives 0, like an unreadable one. The box and the priority icon are separate
        // rows, so they can remain while the content is dropped.
        return status == 0 || status == 1 || status == 2 || status == 4;
    }
    if (row->paint == TodoPaintWebMarker || row->paint == WebPaintPageField)
        return task > 0 && BackRecHasLinks(task, 0x200000);
    // For this kind the task's values count as well as the options. With option 0x10 on and field
    // 10 holding 1, case 1 gives 1; with display bit 0x80000 on but no category text, the
    // categories case gives 0.
    if (row->kind == 12) {
        switch (row->fieldId) {
        case 1:
            if (((options & 0x8) && Number(task, 4)) || ((options & 0x10) && Number(task, 10)) ||
                ((options & 0x4) && Number(task, 1)))
                return 1;
            return (display & 0x200000) && !TextEmpty(task, TODO_FIELD_CATEGORIES);
        case TODO_FIELD_CATEGORIES: return (display & 0x80000) && !TextEmpty(task, TODO_FIELD_CATEGORIES);
        // One row answers for three display bits, so any of them keeps it.
        case TODO_FIELD_START: return (display & (0x100000 | 0x10000 | 0x20000)) != 0;
        case TODO_FIELD_COST_CODE:
            return (display & 0x400000) &&
                   (!TextEmpty(task, TODO_FIELD_COST_CODE) || !TextEmpty(task, TODO_FIELD_COST_RATE));
        default: return 1;
        }
    }
    // For the other kinds the option or display bit decides alone, whatever the task holds.
    switch (row->fieldId) {
    case 1: return (options & 0x4) != 0;
    case 4: return (options & 0x8) != 0;
    case 10: return (options & 0x10) != 0;
    // A nonzero id means the icon row, ruled by 0x200000; the marker and text rows have id 0 and
    // follow 0x80000.
    case TODO_FIELD_CATEGORIES: return row->attributes.id ? (display & 0x200000) != 0 : (display & 0x80000) != 0;
    case TODO_FIELD_START: return (display & 0x10000) != 0;
    case TODO_FIELD_DUE: return (display & 0x20000) != 0;
    case TODO_FIELD_COST_CODE: return (display & 0x400000) != 0;
    case TODO_FIELD_PRIORITY: return (display & 0x40000) != 0;
    // Left out when the view is by completion date, where the group heading is already built on
    // that field.
    case TODO_FIELD_COMPLETION: return (display & 0x100000) && state->options.viewBy != TODO_FIELD_COMPLETION;
    default: return 1;
    }
}
