// The rows a To Do section puts into a Calendar's day lists, time-grid bands and task pane:
// one list-row object per task of the day asked for, laid out by the asker's mode, with the
// task's priority picture, and a focus painter of its own in the task pane.
#include "todo.h"
#include "todo_tasks.h"

#include <string.h>

#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "elements.h"
#include "pages/todo_pages.h"
#include "render/stock.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

const DWORD kRowFlags = 0x2600000;
const COLORREF kLinkKey = 0x02FFFF00;  // (0, 255, 255)
const int kSpace = -20000;
const int kThinSpace = -20008;
const int kSmallTextSize = 2;

// Builds one layout entry: the constructor zeroes the whole template, so a setter that is not
// called leaves its field at 0, and each setter returns the same object so that calls can be
// chained. Row must not gain data members of its own, because the tables below hold plain
// ElementTemplate objects and copying a Row into them keeps only that base.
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
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    // Value is stored in lines and Word in format; the text format bits go through Text into
    // textFormat.
    Row& Value(int v) { lines = v; return *this; }
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Filter(RenderFilterProc f) { filter = f; return *this; }
    Row& Key(COLORREF c) { textColour = c; return *this; }
    Row& After(int right) { marginRight = right; return *this; }
};
// Field id -1 closes each table. It has to stay defined above the tables, since objects of one
// source file that are built at run time are built in order of definition.
const Row kEnd(-1);

// ---- the four layouts

Row LinkMark(UINT kind, UINT id, int stock, UINT text) {
    return Row(0).Kind(kind).Type(19).Id(id).Place(ELEM_PLACE_RIGHT).Size(0x300).Font(stock).Text(text).Key(kLinkKey);
}
Row EntryMarker() {
    return Row(0).Kind(ELEM_KIND_PAINT).Size(0x300).Font(57).Text(0x860).Value(2763).Word(1)
        .Paint(BookPaintTextElement).After(kSpace);
}
Row ListPriority() {
    return Row(TODO_FIELD_PRIORITY).Kind(ELEM_KIND_PAINT).Id(1).Size(0x300).Font(57).Paint(TodoViewTextPaint)
        .Filter(TodoRowFilter).After(kSpace);
}
// The format is what separates the single-line rows (0x860) from the word-wrapped ones (0x850);
// everything else about the subject is the same in the three list layouts.
Row ListText(UINT format) {
    return Row(TODO_FIELD_SUBJECT).Kind(ELEM_KIND_PAINT, 6).Width(100).Size(0x240).Flags(0x2000000).Font(57)
        .Text(format).Paint(TodoPaintSubject).Filter(TodoRowFilter);
}

// Month cells.
const ElementTemplate kListA[] = {
    LinkMark(19, 0x80000181, 184, 0), LinkMark(9, 0x80000180, 151, 0), EntryMarker(), ListPriority(),
    ListText(0x860), kEnd,
};
// Single-line rows of day lists and bands.
const ElementTemplate kListB[] = {
    LinkMark(19, 0x80000181, 185, 0), LinkMark(9, 0x80000180, 150, 0), EntryMarker(), ListPriority(),
    ListText(0x860), kEnd,
};
// Word-wrapped rows.
const ElementTemplate kListC[] = {
    LinkMark(19, 0x80000181, 185, 0x21), LinkMark(9, 0x80000180, 150, 0x21), EntryMarker(), ListPriority(),
    ListText(0x850), kEnd,
};

Row Gap() { return Row(0).Kind(13).Width(1).Size(0x200).Value(2); }
// The day page's task pane: link marker, completion box, priority button, text, rule.
const ElementTemplate kTaskPane[] = {
    LinkMark(9, 0x80000180, 150, 0x25),
    Row(24).Kind(ELEM_KIND_PAINT).Size(0x300).Paint(TodoMakeCompletionBoxAlt).Filter(TodoRowFilter),
    Gap(),
    Row(TODO_FIELD_PRIORITY).Kind(ELEM_KIND_PAINT).Size(0x300).Paint(TodoMakePriorityButton).Filter(TodoRowFilter),
    Gap(),
    Row(TODO_FIELD_SUBJECT).Kind(ELEM_KIND_PAINT, 6).Width(100).Id(1000).Size(0x240).Flags(0x2000000).Font(48)
        .Text(0x8864).Paint(TodoPaintSubject).Filter(TodoRowFilter).After(kThinSpace),
    Row(0).Kind(12).Width(100).Place(ELEM_PLACE_NEW_LINE).Size(0x204).Value(2),
    kEnd,
};

const int kModeTaskPane = 1;
const int kModeNoRows = 4;
const int kModeMonthCell = 1024;
const DWORD kKindTasks = 768;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Runs a painter's body and turns a CTesException into FALSE, so that it does not travel out
// through the code that called the painter. Other exception types still pass.
template <typename F> BOOL Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return FALSE;
    }
}

// A null handle and a failed GetObjectA both give {0, 0}, so a caller needs to test only the
// width.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

}  // namespace

// A null result means that the mode takes no rows, which the callers treat as success. The month
// cell ignores firstLine; a mode not named here, such as 0, gets kListB when firstLine is set and
// kListC otherwise.
const ElementTemplate* TodoShowThruLayout(int mode, BOOL firstLine) {
    if (mode == kModeTaskPane) return kTaskPane;
    if (mode == kModeNoRows) return nullptr;
    if (mode == kModeMonthCell) return kListA;
    return firstLine ? kListB : kListC;
}

BOOL TodoViewTextPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        const ElementTemplate* row = RenderGetObjectRow(attr);
        const TodoState* state = TodoGetState((SectionInstance*)attr->selectionValue);
        const void* value = BackFieldGet((BackRecord)attr->entry, TODO_FIELD_PRIORITY, nullptr);
        if (!row || !state || !value) return FALSE;
        int32_t priority = 0;
        memcpy(&priority, value, sizeof priority);
        HGDIOBJ font = row->font ? BookGetStockObject(window, row->font, 0) : nullptr;
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        RenderSavedColours saved{};
        RenderApplyObjectColours(dc, row, &saved, object, attr);
        // Puts colours and font back on every way out, including the missing picture and an
        // exception, in the reverse of the order they were set. A null old font means none was
        // selected, so there is nothing to restore.
        struct Restore {
            HDC dc;
            const ElementTemplate* row;
            RenderSavedColours* saved;
            PumpObject* object;
            struct PumpObjectAttributes* attr;
            HGDIOBJ font;
            ~Restore() {
                RenderRestoreObjectColours(dc, row, saved, object, attr);
                if (font) SelectObject(dc, font);
            }
        } restore{dc, row, &saved, object, attr, oldFont};
        // The height of a blank in the row's font is the least height of the row: a picture 12
        // high beside a blank 16 high measures 16, while one 20 high measures 20.
        SIZE blank = {0, 0};
        GetTextExtentPoint32A(dc, " ", 1, &blank);
        const AppData* app = AppGetData(window);
        const int textSize = app ? app->TextSize : 0;
        int stock = 0;
        const UINT id = TodoPriorityBitmap(priority, state->options.priorityAs, textSize, &stock);
        auto picture = (HBITMAP)BookGetStockObject(window, stock, (int)id);
        const SIZE size = BitmapSize(picture);
        if (!size.cx) {
            UtilRaiseError(6, "LoadBitmapA");
            return FALSE;
        }
        RECT& r = attr->rect;
        if (attr->flags & ELEM_ATTR_MEASURE) {
            r.right = r.left + size.cx;
            r.bottom = r.top + (size.cy > blank.cy ? size.cy : blank.cy);
            return TRUE;
        }
        // Works on a copy so that the object's own rectangle stays as measured. With a corner at
        // (10, 20) the fill starts at (11, 21), or at (11, 20) in text size 2.
        RECT fill = r;
        fill.left += 1;
        if (textSize != kSmallTextSize) fill.top += 1;
        return UtilFillRectPattern(dc, &fill, picture);
    });
}

// Draws focus and selection by XOR, so repeating a step erases it. A focused row shows only the
// frame, and a selected row without focus is inverted. A changed value of 0 means draw the state
// from nothing; otherwise it names the flag that has just flipped.
INT_PTR TodoPaintRowFocus(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr, DWORD changed) {
    const RECT& r = attr->rect;
    RECT frame = {r.left + 1, r.top, r.right - 1, r.bottom - 1};
    const bool focused = (attr->flags & PUMP_ATTR_FOCUSED) != 0;
    const bool selected = (attr->flags & PUMP_ATTR_SELECTED) != 0;
    auto invert = [&]() { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT); };
    if (changed == 0) {
        if (focused) DrawFocusRect(dc, &frame);
        else if (selected) invert();
    } else if (changed == PUMP_ATTR_FOCUSED) {
        // The same two calls serve both directions: on a selected row, gaining focus draws the
        // frame and removes the inversion, and losing it removes the frame and inverts again.
        DrawFocusRect(dc, &frame);
        if (selected) invert();
    } else if (changed == PUMP_ATTR_SELECTED) {
        // While the row has focus the inversion is not on screen, so a change of selection has
        // nothing to draw.
        if (!focused) invert();
    }
    return 1;
}

// Appends one task's row at the bottom of the request's area. TRUE also covers requests that need
// no row; FALSE means unusable arguments or a failed append.
BOOL TodoAddListRow(HWND window, SectionInstance* section, CalShowThruDayRequest* request, BackRecord task) {
    if (!section || !request || !request->list || !request->listAttr || task <= 0) return FALSE;
    // Rows for another kind of section, and the layouts that hold no tasks, are not made.
    if (request->kind != 0 && request->kind != kKindTasks) return TRUE;
    // The task pane is stricter than the other modes: kind 0 is enough for them, but here it adds
    // nothing.
    if (request->mode == kModeTaskPane && request->kind != kKindTasks) return TRUE;
    const ElementTemplate* layout = TodoShowThruLayout(request->mode, request->firstLine);
    if (!layout) return TRUE;
    struct PumpObjectAttributes* area = request->listAttr;
    struct PumpObjectAttributes a = {};
    a.type = CAL_CLASS_ROW;
    a.flags = kRowFlags;
    a.rect = area->rect;
    // The row starts with no height at the area's current bottom; its real bottom is read back
    // from the created object below.
    a.rect.top = a.rect.bottom = area->rect.bottom;
    a.entry = (uintptr_t)task;
    // The book's handlers (opening on a double click, dragging) take an entry object's
    // section from its key data word, the row's painters from its section word.
    a.keyData = (uintptr_t)section;
    a.selectionValue = (uintptr_t)section;
    a.kindData[2] = (uintptr_t)TodoGetState(section);
    // The object keeps a pointer to the layout, which stays valid because the tables are static.
    a.kindWord = (uintptr_t)layout;
    // The row holds one reference, which its destruction gives back, also when the row
    // cannot be made: the failed append destroys it.
    BackRecAddRef(task);
    PumpObject* row = PumpAppendChildObject(window, request->list, &a, nullptr,
                                            request->mode == kModeTaskPane ? TodoPaintRowFocus : BookPaintFocusFrame);
    if (!row) return FALSE;
    // Moves the area's end down to the new row's, so the next row starts there and the caller can
    // compare it with overflowAt. With a bottom of 100 and a row 16 high, the next row starts at
    // 116.
    area->rect.bottom = PumpObjectAttributes(row)->rect.bottom;
    return TRUE;
}

// Answers a request only when it names this section as its source, and otherwise lets the message
// continue untouched. A failed read, a failed row or a CTesException gives PUMP_FAIL, and rows
// already appended stay.
int TodoShowThruAddRows(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    TodoState* state = TodoGetState(section);
    if (!request || request->source != section || !state) return PUMP_CONTINUE;
    if (request->kind != 0 && request->kind != kKindTasks) return PUMP_CONTINUE;
    if (!TodoShowThruLayout(request->mode, request->firstLine)) return PUMP_CONTINUE;
    // The day's tasks come with a reference each, given back here; each row takes its own.
    std::vector<BackRecord> tasks;
    struct Release {
        std::vector<BackRecord>* tasks;
        ~Release() {
            for (BackRecord t : *tasks) BackRecClose(t, 0);
        }
    };
    try {
        // Set up before the read, so tasks gathered by a read that then fails or throws are closed
        // too.
        Release release{&tasks};
        BOOL ok = TodoDayTasks(section, state, &request->day, &tasks);
        for (size_t i = 0; ok && i < tasks.size(); ++i) {
            // An asker that only learns whether the rows overflow has its answer.
            if (request->overflowAt && request->listAttr->rect.bottom > request->overflowAt) break;
            ok = TodoAddListRow(msg->window, section, request, tasks[i]);
        }
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
