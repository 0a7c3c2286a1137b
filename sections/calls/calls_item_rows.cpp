// The layout rows of a call item on a Calls page: the group heading and the call's box with
// its body rows. Every variant an item may need (sort field, heading shown or hidden, rows
// struck out or not) is laid down once, before any page is built, and never written after:
// each item points at its own variant, so a row repainted alone keeps its call's look.
#include "calls.h"

#include <string.h>

#include "calls_private.h"
#include "calls_res.h"
#include "elements.h"
#include "tsutil.h"

namespace {

// Builds the fixed tables of layout rows from which call items are drawn. Row fills an
// ElementTemplate through chained setters and is then copied into plain arrays, which works
// because it adds no fields of its own. Rows fills one static ItemRows on first use, where item
// rows point to body rows and body rows to note rows. CallItemTemplate picks the variant for a
// call, and CallRowFilter, attached to the rows by Shown, later decides from the section's state
// which of them appear.
struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        // Clears the base part only, which is the whole of a Row. Whatever a chain does not set is
        // therefore zero or null, such as the painter or the filter.
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
    }
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Object(UINT type, DWORD flags) { attributes.type = type; attributes.flags = flags; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Width(int w) { width = w; return *this; }
    Row& Place(WORD low, WORD high) { placeFlags = low; sizeFlags = high; return *this; }
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Lines(int n) { lines = n; return *this; }
    // The one slot carries different things by row: a plain number for the call number, a string
    // pointer for the break row and a resource id for the status hint.
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& After(PumpPaint2Proc p) { paintData = p; return *this; }
    // Does not force the row to appear: it attaches the filter that is asked about it. A row
    // without this call has a null filter.
    Row& Shown() { filter = CallRowFilter; return *this; }
    // The bit is added with OR, so it can stand beside the strike-out bit 8 that the fill
    // functions set.
    Row& Colour(COLORREF c) { colourFlags |= 1; textColour = c; return *this; }
    Row& Margins(int l, int t, int r, int b) {
        marginLeft = l;
        marginTop = t;
        marginRight = r;
        marginBottom = b;
        return *this;
    }
};

// Template measures: one blank of the row's font, and two or four device units.
const int kSw = -20006;
const int kU2x = -20001;
const int kU4x = -20009;
const int kU4y = -20008;
const UINT kLine = DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS;
const UINT kStatusHint = IDS_CALL_STATUS_LABEL;
const UINT kDateStyle = 34;

// The place in this list is the index into ItemRows::item. CallItemTemplate falls back to index 3,
// so the last name must keep that place.
const int kSortFields[] = {CALL_FIELD_CATEGORIES, CALL_FIELD_START, CALL_FIELD_NUMBER, CALL_FIELD_LAST_NAME,
                           CALL_FIELD_COMPANY, CALL_FIELD_STATUS, CALL_FIELD_COMPLETED};
const int kSortCount = (int)(sizeof kSortFields / sizeof kSortFields[0]);
const int kBodyRows = 16;

// Struck or not, seven sort fields and heading shown or hidden give 2 x 7 x 2 = 28 item tables of
// three rows each. They share two bodies and two notes, because only the strike-out changes those.
struct ItemRows {
    ElementTemplate note[2][2];
    ElementTemplate body[2][kBodyRows + 1];
    ElementTemplate item[2][kSortCount][2][3];  // struck, sort field, heading hidden
};

void FillNote(ElementTemplate* rows, bool struck) {
    rows[0] = Row(CALL_FIELD_NOTE).Kind(0, 0x406).Font(57).Place(0, 0x204).Width(100).Paint(RenderLayoutFieldMulti)
                  .Shown();
    // A row with field id -1 closes the table; the note, body and item tables all end this way and
    // need room for it.
    rows[1] = Row(-1);
    if (struck) rows[0].colourFlags |= 8;
}

// Keeps the address of the note rows rather than a copy, so they must live as long as the body
// rows do.
void FillBody(ElementTemplate* rows, const ElementTemplate* note, bool struck) {
    // Several rows share one field, such as the rule, the marks and the text of the categories.
    // CallRowFilter sees only kind, field, whether an id is set and whether the painter is
    // CallPaintCategoryMarks, so a new row must differ in one of these to be judged separately.
    const ElementTemplate body[kBodyRows] = {
        Row(CALL_FIELD_NUMBER).Kind(8).Font(57).Text(kLine).Lines(1).Word(1).Paint(CallPaintNumber).Shown()
            .Place(0x10, 0x300).Margins(0, kU4y, kU4x, 0),
        Row(CALL_FIELD_FIRST_NAME).Kind(8).Font(57).Text(kLine).Paint(CallPaintNameHeading).Shown().Width(100)
            .Place(0, 0x240).Margins(kSw, kU4y, kSw, 0),
        Row(0).Kind(7).Word((uintptr_t)"").Place(1, 0x300),
        Row(CALL_FIELD_START).Kind(0, 8).Id(1).Font(57).Text(kLine).Lines(kDateStyle).Shown().Place(0x11, 0x300)
            .Margins(0, 0, kU4x, 0),
        Row(CALL_FIELD_COMPANY).Kind(0, 6).Font(57).Text(kLine).Shown().Width(100).Place(0, 0x240)
            .Margins(kSw, 0, kSw, 0),
        Row(CALL_FIELD_COMPANY).Kind(12).Lines(2).Shown().Width(100).Place(1, 0x204).Margins(1, 0, 3, 0),
        Row(0).Kind(0).Object(ELEM_TYPE_BLOCK, 0x2001000).Rows(note).Paint(CallSetStrikeOut).Width(100)
            .Place(1, 0x240),
        Row(CALL_FIELD_STATUS).Kind(12).Lines(2).Shown().Width(100).Place(1, 0x204).Margins(1, 0, 3, 0),
        Row(CALL_FIELD_COMPLETED).Kind(0, 5).Font(144).Shown().Place(0x11, 0x300).Margins(2, 2, 3, 2),
        Row(CALL_FIELD_STATUS).Kind(7).Font(57).Text(kLine).Word(kStatusHint).Colour(RGB(192, 192, 192)).Shown()
            .Place(0, 0x300).Margins(kU2x, 1, 0, 1),
        Row(CALL_FIELD_STATUS).Kind(0, 6).Font(57).Text(kLine).Shown().Width(100).Place(0, 0x240)
            .Margins(kSw, 1, 0, 1),
        Row(CALL_FIELD_COST_CODE).Kind(12).Lines(2).Shown().Width(100).Place(1, 0x204).Margins(1, 0, 3, 1),
        Row(CALL_FIELD_COST_CODE).Kind(8).Font(57).Text(kLine).Paint(CallPaintCost).Shown().Width(100)
            .Place(1, 0x240).Margins(kU2x, 0, 0, 1),
        Row(CALL_FIELD_CATEGORIES).Kind(12).Lines(2).Shown().Width(100).Place(1, 0x204).Margins(1, 0, 3, 0),
        Row(CALL_FIELD_CATEGORIES).Kind(8).Font(57).Text(kLine).Paint(CallPaintCategoryMarks).Shown().Width(100)
            .Place(1, 0x300).Margins(kU2x, 1, kSw, 1),
        Row(CALL_FIELD_CATEGORIES).Kind(0, 0x406).Font(57).Text(kLine).Paint(RenderLayoutFieldMulti).Shown()
            .Width(100).Place(0, 0x240).Margins(0, 1, 0, 1),
    };
    for (int i = 0; i < kBodyRows; ++i) {
        rows[i] = body[i];
        // The strike-out mark belongs to the rows of this variant alone.
        if (struck) rows[i].colourFlags |= 8;
    }
    rows[kBodyRows] = Row(-1);
}

// The heading names the group of the sort field with the painter that field needs.
Row Heading(int sortField, bool hidden) {
    int type = 6;
    if (sortField == CALL_FIELD_START) type = 8;
    else if (sortField == CALL_FIELD_CATEGORIES || sortField == CALL_FIELD_LAST_NAME ||
             sortField == CALL_FIELD_COMPLETED)
        type = 0;
    // Stays null for the start, number, company and status orders, whose headings have no painter
    // of their own here.
    PumpPaintProc paint = nullptr;
    if (sortField == CALL_FIELD_CATEGORIES) paint = RenderLayoutFieldMulti;
    else if (sortField == CALL_FIELD_LAST_NAME) paint = CallPaintNameHeading;
    else if (sortField == CALL_FIELD_COMPLETED) paint = CallPaintCompletedHeading;
    // A hidden heading remains as a placeholder row, so the call's box is the second row in every
    // variant.
    return Row(sortField).Kind(hidden ? ELEM_KIND_PLACEHOLDER : 0, type).Object(CALL_CLASS_HEADING, 0x82400000)
        .Font(49).Text(kLine).Lines(1).Paint(paint).After(CallPaintHeading).Width(100).Place(0, 0x204);
}

const ItemRows& Rows() {
    static const ItemRows* rows = [] {
        // Static, because the tables point into one another and items keep pointing at them after
        // this function has returned.
        static ItemRows all;
        for (int s = 0; s < 2; ++s) {
            FillNote(all.note[s], s != 0);
            FillBody(all.body[s], all.note[s], s != 0);
            for (int f = 0; f < kSortCount; ++f) {
                for (int h = 0; h < 2; ++h) {
                    ElementTemplate* item = all.item[s][f][h];
                    item[0] = Heading(kSortFields[f], h != 0);
                    item[1] = Row(0).Kind(8).Object(CALL_CLASS_BODY, 0x2601000).Rows(all.body[s])
                                  .Paint(CallPaintItemBox).After(CallPaintItemFocus).Width(100).Place(1, 0x204);
                    item[2] = Row(-1);
                }
            }
        }
        return &all;
    }();
    return *rows;
}

}  // namespace

BOOL CallItemStruck(const CallViewState* state, BackRecord call) {
    // No state, no strike-out preference, no record or an unreadable completed mark all give
    // FALSE, so a call in doubt is drawn plain.
    BOOL completed = FALSE;
    return state && (state->layout & CALL_PREF_STRIKE_OUT) && call > 0 && CallIsCompleted(call, &completed) &&
           completed;
}

const ElementTemplate* CallItemTemplate(int sortField, BOOL headingShown, BOOL struck) {
    int f = 0;
    while (f < kSortCount && kSortFields[f] != sortField) ++f;
    if (f == kSortCount) f = 3;  // the last-name order, which options read out of range take
    // The last index counts hidden as 1, the reverse of the parameter. A struck call in start
    // order with its heading hidden takes item[1][1][1].
    return Rows().item[struck ? 1 : 0][f][headingShown ? 0 : 1];
}

int CallRowFilter(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    CallViewState* state = attr ? CallGetState((SectionInstance*)attr->selectionValue) : nullptr;
    if (!state) {
        UtilRaiseError(1, "The call row has no section state.");
        // A failure is -1, apart from 0 for a hidden row and 1 for a shown one.
        return -1;
    }
    const CallRowQuery query = {(int)row->kind, row->fieldId, row->attributes.id != 0,
                                row->paint == CallPaintCategoryMarks};
    return CallItemRowShown(state, query, nullptr) ? 1 : 0;
}
