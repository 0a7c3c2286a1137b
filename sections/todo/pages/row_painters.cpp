// The painters of a task row and its group heading: the task text in its status colour,
// the dates line, the completion date with its check pattern, cost, markers, the priority
// icon, the heading texts by view order and the heading's focus frame.
#include "pages_private.h"

#include <stdio.h>
#include <string.h>

#include "app_data.h"
#include "book/book_input.h"
#include "elements.h"
#include "render/gdi_guard.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"
#include "todo_pages_res.h"

namespace {

// The object's selectionValue carries the section it belongs to, through which a painter reaches
// the options.
TodoState* StateOf(const struct PumpObjectAttributes* attr) {
    return TodoGetState((SectionInstance*)attr->selectionValue);
}
BackRecord TaskOf(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }
// Each painter runs in two modes. When measuring it sets the right and bottom of attr->rect to the
// size it needs; when painting it draws inside the rectangle settled before.
bool Measuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }

// An element with nothing to show measures as empty and takes no room in the row.
void Collapse(struct PumpObjectAttributes* attr) {
    attr->rect.right = attr->rect.left;
    attr->rect.bottom = attr->rect.top;
}

// A row without a template, or with font 0 in it, gets the caller's fallback.
int FontOf(const ElementTemplate* row, int fallback) { return row && row->font ? row->font : fallback; }

int LineHeight(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// On failure the text is left empty and error 41 raised. Callers that go on without the text find
// that error with UtilIsErrorPending.
bool LoadText(UINT id, char* out, int size) {
    out[0] = 0;
    if (LoadStringA(UtilGetResourceModule(), id, out, size) > 0) return true;
    UtilRaiseError(41, id);
    return false;
}

// Gives 0 by 0 for a null or unreadable bitmap, which the picture painters take as a failed load.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// Draws or measures one text in the row's font and format, in the given colour.
BOOL DrawRowText(HWND window, HDC dc, struct PumpObjectAttributes* attr, const char* text, UINT extra,
                 const COLORREF* colour, HFONT font = nullptr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    // A font given by the caller, such as the struck-out one, goes before the row's own.
    DcSelect select(dc, font ? (HGDIOBJ)font : BookGetStockObject(window, FontOf(row, 57), 0));
    if (!select.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // DT_NOPREFIX keeps an ampersand in the user's text from turning into an underline.
    UINT format = (row ? row->textFormat : 0) | extra | DT_NOPREFIX;
    // Works on a copy, because DT_CALCRECT rewrites the rectangle it is given. Just the right and
    // bottom edges go back to attr, and only when measuring.
    RECT r = attr->rect;
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old = colour ? SetTextColor(dc, *colour) : 0;
    const bool measuring = Measuring(attr);
    if ((attr->flags & ELEM_ATTR_CONTINUES_LINE) && attr->kindData[0] && attr->kindData[1]) {
        // The text goes on from where the line before it ended, shortened to fit.
        POINT offset = {(LONG)attr->kindData[0], (LONG)attr->kindData[1]};
        UtilDrawTextAt(dc, text, (int)strlen(text), &r, format | (measuring ? DT_CALCRECT : 0), offset, 0);
    } else {
        DrawTextMeasured(dc, text, -1, &r, format | (measuring ? DT_CALCRECT : 0),
                         measuring && (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    }
    if (measuring) {
        attr->rect.right = r.right;
        attr->rect.bottom = r.bottom;
    }
    // The DC is shared with the other painters, so colour and background mode go back to what they
    // were.
    if (colour) SetTextColor(dc, old);
    SetBkMode(dc, mode);
    return TRUE;
}

// A picture drawn at the rectangle's corner (cut to it) with its corner pixel's colour left
// out, through the window's memory DC: a page paints one for every task, and a DC made for
// each, twice over to read the corner, costs more than the drawing.
BOOL DrawCornerKeyed(HWND window, HDC dc, const RECT& rect, HBITMAP picture) {
    // A window without application data has no memory DC to lend, so the picture is drawn by the
    // slower general call.
    HDC memory = window && AppGetData(window) ? BookGetMemoryDC(window) : nullptr;
    if (!memory) return UtilDrawTransparentBitmap(dc, &rect, picture, 0, UTIL_KEY_TOPLEFT);
    SIZE size = BitmapSize(picture);
    int w = size.cx < rect.right - rect.left ? size.cx : rect.right - rect.left;
    int h = size.cy < rect.bottom - rect.top ? size.cy : rect.bottom - rect.top;
    // An empty rectangle is no failure, as there is nothing to draw; a null picture is.
    if (!picture || w <= 0 || h <= 0) return picture != nullptr;
    DcSelect selected(memory, picture);
    if (!selected.Ok()) return FALSE;
    // The corner pixel can be read only now that the picture is selected into the memory DC.
    return UtilTransparentBlt(dc, rect.left, rect.top, w, h, memory, 0, 0, GetPixel(memory, 0, 0));
}

// Keeps a CTesException from leaving a painter: its caller sees FALSE. Other exceptions pass
// through.
template <typename F> BOOL Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return FALSE;
    }
}

// A picture at the element's left, then a text after it; measuring sizes both.
BOOL PatternThenText(HWND window, HDC dc, struct PumpObjectAttributes* attr, HBITMAP pattern, const char* text,
                     int gap, UINT extra) {
    SIZE bitmap = BitmapSize(pattern);
    if (!pattern || !bitmap.cx) {
        UtilRaiseError(6, "LoadBitmapA");
        return FALSE;
    }
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (Measuring(attr)) {
        // The text is measured on a copy moved right by picture and gap, so it wraps in the width
        // it will have when drawn. A picture 12 wide, a gap of 2 and a text 50 wide make 64.
        struct PumpObjectAttributes probe = *attr;
        probe.rect.left += bitmap.cx + gap;
        if (*text && !DrawRowText(window, dc, &probe, text, extra, nullptr)) return FALSE;
        int textWidth = *text ? probe.rect.right - probe.rect.left : 0;
        int textHeight = *text ? probe.rect.bottom - probe.rect.top : 0;
        attr->rect.right = attr->rect.left + bitmap.cx + gap + textWidth;
        int line = LineHeight(window, FontOf(row, 57));
        int height = bitmap.cy > textHeight ? bitmap.cy : textHeight;
        // At least one text line high, so a small picture doesn't make the row lower than its
        // neighbours.
        attr->rect.bottom = attr->rect.top + (height > line ? height : line);
        return TRUE;
    }
    // The pictures' corner colour is their background: the row's own shows through.
    RECT picture = {attr->rect.left, attr->rect.top, attr->rect.left + bitmap.cx + gap, attr->rect.bottom};
    if (!DrawCornerKeyed(window, dc, picture, pattern)) return FALSE;
    // The text starts where the measured copy did, after picture and gap, so both modes break
    // lines alike.
    struct PumpObjectAttributes rest = *attr;
    rest.rect.left = picture.right;
    return *text ? DrawRowText(window, dc, &rest, text, extra, nullptr) : TRUE;
}

}  // namespace

void TodoFormatDatesLine(int viewBy, int display, const TesDateTime* start, const TesDateTime* due, char* out,
                         int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    // Without a start date the line stays empty, even when there is a due date.
    if (!start || TodoIsDateMarker(start)) return;
    const bool showStart = (display & 0x10000) != 0;
    const bool showDue = (display & 0x20000) != 0 && due;
    UINT id = 0;
    // The date that orders the view is already in the group heading, so the line doesn't repeat
    // it. By start date only the due date can show, by due date only the start date; other views
    // show whichever are switched on.
    if (viewBy == TODO_FIELD_START) id = showDue ? IDS_TODO_DUE_DATE : 0;
    else if (viewBy == TODO_FIELD_DUE) id = showStart ? IDS_TODO_START_DATE : 0;
    else if (showStart && showDue) id = IDS_TODO_START_AND_DUE;
    else if (showStart) id = IDS_TODO_START_DATE;
    else if (showDue) id = IDS_TODO_DUE_DATE;
    if (!id) return;
    char pattern[64] = "", first[32] = "", second[32] = "";
    if (!LoadText(id, pattern, sizeof pattern)) return;
    // The first date is the start except in the text for the due date alone. With both shown,
    // start comes first and due second.
    const TesDateTime* a = id == IDS_TODO_DUE_DATE ? due : start;
    UtilFormatDate(a, nullptr, first, UTIL_DATE_SHORT, sizeof first);
    if (id == IDS_TODO_START_AND_DUE) UtilFormatDate(due, nullptr, second, UTIL_DATE_SHORT, sizeof second);
    // The patterns for one date use just the first argument; snprintf ignores the one left over.
    snprintf(out, (size_t)size, pattern, first, second);
}

BOOL TodoApplyStatusColour(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    // Each row picks its status colour when it paints; the shared tables stay as they are.
    return TRUE;
}

BOOL TodoPaintSubject(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        const ElementTemplate* row = RenderGetObjectRow(attr);
        TodoState* state = StateOf(attr);
        BackRecord task = TaskOf(attr);
        if (!row || !state || task <= 0) return FALSE;
        // 1 means a single line and larger values cap the height. 0 neither cuts the text at a
        // line break nor limits it, unless the row's own format is single-line.
        const int lines = state->options.display & 0xFFFF;
        const bool singleLine = (row->textFormat & DT_SINGLELINE) || lines == 1;
        const int line = LineHeight(window, FontOf(row, 48));
        // A single line has a known height, so the text needn't be read or measured, unless the
        // row's width depends on it.
        if (Measuring(attr) && singleLine && !(row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT)) {
            attr->rect.bottom = attr->rect.top + line;
            return TRUE;
        }
        // Stays -1 when the field is missing, so such a task is never struck out.
        int32_t status = -1;
        TodoReadNumber(task, TODO_FIELD_STATUS, &status);
        COLORREF colour = 0;
        bool coloured = TodoStatusColour(state, status, &colour) != 0;
        HFONT struck = nullptr;
        if (status == 4 && (state->options.options & 0x80)) struck = BookGetStrikeFont(window, FontOf(row, 48));
        // Owned at this level, so the font outlasts its selection into the DC inside DrawRowText.
        GdiOwned ownStruck(struck);
        // Cut to a bounded copy; a single-line row ends at the first line break.
        char text[1024] = "";
        if (const char* subject = (const char*)BackFieldGet(task, TODO_FIELD_SUBJECT, nullptr))
            lstrcpynA(text, subject, sizeof text);
        if (singleLine) text[strcspn(text, "\r\n")] = 0;
        UINT extra = singleLine ? DT_SINGLELINE : 0;
        if (!DrawRowText(window, dc, attr, text, extra | 0x840, coloured ? &colour : nullptr, struck)) return FALSE;
        // Wrapped text may measure higher than the option allows: with 3 lines of 16 each,
        // anything over 48 is cut to 48.
        if (Measuring(attr) && lines > 1) {
            int limit = lines * line;
            if (attr->rect.bottom - attr->rect.top > limit) attr->rect.bottom = attr->rect.top + limit;
        }
        return TRUE;
    });
}

BOOL TodoPaintDates(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        TodoState* state = StateOf(attr);
        BackRecord task = TaskOf(attr);
        if (!state || task <= 0) return FALSE;
        TesDateTime start = {}, due = {};
        char text[256] = "";
        if (TodoReadDate(task, TODO_FIELD_START, &start)) {
            // A missing due date is handed on as null, which drops it from the line.
            bool hasDue = TodoReadDate(task, TODO_FIELD_DUE, &due) != 0;
            TodoFormatDatesLine(state->options.viewBy, state->options.display, &start, hasDue ? &due : nullptr, text, sizeof text);
            // An empty line can mean that no date is due to show or that its pattern failed to
            // load; the pending error tells the two apart.
            if (UtilIsErrorPending()) return FALSE;
        }
        if (!*text) {
            if (Measuring(attr)) Collapse(attr);
            return TRUE;
        }
        return DrawRowText(window, dc, attr, text, 0, nullptr);
    });
}

BOOL TodoPaintCompletionDate(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord task = TaskOf(attr);
        int32_t status = -1;
        TesDateTime done = {};
        // Both are needed: status 4 and a real date in the completion field. A date left on a task
        // with another status is not shown.
        if (!TodoReadNumber(task, TODO_FIELD_STATUS, &status) || status != 4 ||
            !TodoReadDate(task, TODO_FIELD_COMPLETION, &done) || TodoIsDateMarker(&done)) {
            if (Measuring(attr)) Collapse(attr);
            return TRUE;
        }
        char text[32] = "";
        UtilFormatDate(&done, nullptr, text, UTIL_DATE_SHORT, sizeof text);
        // A stock picture, not owned here, unlike the bitmaps that the cost and category painters
        // load and release on each call.
        return PatternThenText(window, dc, attr, (HBITMAP)BookGetStockObject(window, 144, 0), text, 2, 0);
    });
}

BOOL TodoPaintCost(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord task = TaskOf(attr);
        const char* code = (const char*)BackFieldGet(task, TODO_FIELD_COST_CODE, nullptr);
        const char* rate = (const char*)BackFieldGet(task, TODO_FIELD_COST_RATE, nullptr);
        bool hasCode = code && *code, hasRate = rate && *rate;
        // One of the two is enough to show the line. Missing and empty fields count the same.
        if (!hasCode && !hasRate) {
            if (Measuring(attr)) Collapse(attr);
            return TRUE;
        }
        char text[512] = "";
        // Rate first, then code, with the list separator between them: a rate of 50 and a code of
        // A1 become "50,A1" where the separator is a comma.
        if (hasCode && hasRate) snprintf(text, sizeof text, "%s%c%s", rate, UtilGetListSeparator(), code);
        else snprintf(text, sizeof text, "%s", hasRate ? rate : code);
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_TODO_COST));
        GdiOwned own(bitmap);
        // The gap after the picture is one space wide, measured in the font the DC holds on entry.
        SIZE space = {};
        GetTextExtentPoint32A(dc, " ", 1, &space);
        return PatternThenText(window, dc, attr, bitmap, text, space.cx, 0x840);
    });
}

BOOL TodoPaintCategoryMarker(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        const char* list = (const char*)BackFieldGet(TaskOf(attr), TODO_FIELD_CATEGORIES, nullptr);
        if (!list || !*list) {
            if (Measuring(attr)) Collapse(attr);
            return TRUE;
        }
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_TODO_CATEGORIES));
        GdiOwned own(bitmap);
        // With an empty text the picture stands alone, but PatternThenText still makes the element
        // at least one line high.
        return PatternThenText(window, dc, attr, bitmap, "", 0, 0);
    });
}

BOOL TodoPaintWebMarker(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    // Whether the marker shows depends on the template row's format, not on a field of the task.
    if (!row || row->format != 0x200001) {
        if (Measuring(attr)) Collapse(attr);
        return TRUE;
    }
    HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_TODO_WEB_PAGE));
    GdiOwned own(bitmap);
    SIZE size = BitmapSize(bitmap);
    if (!bitmap || !size.cx) {
        UtilRaiseError(6, "LoadBitmapA");
        return FALSE;
    }
    // Measures as the picture's own size, without the minimum of one text line that
    // PatternThenText keeps.
    if (Measuring(attr)) {
        attr->rect.right = attr->rect.left + size.cx;
        attr->rect.bottom = attr->rect.top + size.cy;
        return TRUE;
    }
    return UtilDrawTransparentBitmap(dc, &attr->rect, bitmap, 0, UTIL_KEY_TOPLEFT);
}

BOOL TodoPaintPriorityIcon(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        TodoState* state = StateOf(attr);
        int32_t priority = 3;
        // A task without a priority fails here, so the 3 above never stands in for a missing
        // field.
        if (!state || !TodoReadNumber(TaskOf(attr), TODO_FIELD_PRIORITY, &priority)) return FALSE;
        // The style indexes pictures: anything outside the three schemes reads as the first.
        int style = state->options.priorityAs <= 2 ? state->options.priorityAs : 0;
        // A nonzero element id picks the second set of pictures and stock slots.
        bool second = attr->id != 0;
        int slot = 0, bitmap = 0;
        // Slots go by priority and bitmaps by priority and style, three to a priority. In the
        // first set, priority 1 with style 2 gives slot 219 and bitmap 2325 + 3 + 2 = 2330.
        // Priorities outside 0 to 2 share one picture in each set, whatever the style.
        if (priority >= 0 && priority <= 2) {
            slot = (second ? 222 : 218) + priority;
            bitmap = (second ? 2340 : 2325) + 3 * priority + style;
        } else {
            slot = second ? 225 : 221;
            bitmap = second ? 2349 : 2334;
        }
        auto picture = (HBITMAP)BookGetStockObject(window, slot, bitmap);
        SIZE size = BitmapSize(picture);
        if (!picture || !size.cx) {
            UtilRaiseError(6, "LoadBitmapA");
            return FALSE;
        }
        // The width comes from a system value, with 25 when that is not positive. Measuring
        // reports it instead of the picture's, so icons of different widths leave the text beside
        // them aligned.
        int width = AppGetSystemValue(24);
        if (width <= 0) width = 25;
        if (Measuring(attr)) {
            attr->rect.right = attr->rect.left + width;
            attr->rect.bottom = attr->rect.top + size.cy;
            return TRUE;
        }
        // The element keeps its column's width; the picture shows once at its left.
        RECT r = {attr->rect.left, attr->rect.top, attr->rect.left + (size.cx < width ? size.cx : width),
                  attr->rect.top + size.cy};
        return DrawCornerKeyed(window, dc, r, picture);
    });
}

// ---- Group headings

namespace {

// The heading text of a task's view-order key; FALSE when it cannot be had.
bool HeadingText(const TodoState* state, BackRecord task, long position, char* out, int size) {
    out[0] = 0;
    const int viewBy = state->options.viewBy;
    // The position matters in categories order, where one task stands under several headings and
    // the position tells which category is meant.
    TodoKey key = TodoReadKey(task, viewBy, position);
    // A missing key gives false without raising an error of its own; PaintHeading then paints an
    // empty heading instead of failing.
    if (!key.present) return false;
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES:
        // A task without a category still gets a heading, from text 1511.
        if (key.text[0]) lstrcpynA(out, key.text, size);
        else return LoadText(1511, out, size);
        return true;
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION:
        // A marker stands for no real date and would format as nonsense, so a fixed text takes its
        // place: 1410 by completion date, 1409 by start or due date.
        if (TodoIsDateMarker(&key.date))
            return LoadText(viewBy == TODO_FIELD_COMPLETION ? 1410 : 1409, out, size);
        UtilFormatDate(&key.date, nullptr, out, UTIL_DATE_LONG, size);
        return true;
    case TODO_FIELD_PRIORITY: {
        int priority = key.number;
        int style = state->options.priorityAs <= 2 ? state->options.priorityAs : 0;
        // Style 0 has a text for each priority: 2 loads 1402, and a value out of range such as 7
        // loads 1403, the same as 3. The other styles name just 0 to 2, so the rest come here too.
        if (style == 0 || priority < 0 || priority > 2) return LoadText(1400 + (priority >= 0 && priority <= 3 ? priority : 3), out, size);
        char names[128] = "", format[32] = "";
        if (!LoadText(1422 + style, names, sizeof names) || !LoadText(1425, format, sizeof format)) return false;
        char* name = names;
        // The names stand in one text split by commas. Priority 2 passes two commas, so "x,y,z"
        // leaves the name at z.
        for (int i = 0; i < priority && name; ++i) {
            name = strchr(name, ',');
            if (name) ++name;
        }
        // With fewer names than the priority asks for, the name becomes the empty end of the list,
        // so the next line has a valid pointer.
        if (!name) name = names + strlen(names);
        name[strcspn(name, ",")] = 0;
        snprintf(out, (size_t)size, format, name);
        return true;
    }
    case TODO_FIELD_STATUS:
        // Status 3 and values outside 0 to 4 have no heading. They return false with no error
        // raised.
        if (key.number < 0 || key.number > 4 || key.number == 3) return false;
        return LoadText(1404 + key.number, out, size);
    default: return false;
    }
}

BOOL PaintHeading(HWND window, HDC dc, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        TodoState* state = StateOf(attr);
        if (!state) return FALSE;
        char text[256] = "";
        // Only a raised error fails the painter. A key with no heading text goes on and draws an
        // empty one.
        if (!HeadingText(state, TaskOf(attr), (long)attr->kindWords[1], text, sizeof text) && UtilIsErrorPending())
            return FALSE;
        // The height is one line even for an empty heading, and the width is left as given, which
        // is why the focus frame measures the text for itself.
        if (Measuring(attr)) {
            const ElementTemplate* row = RenderGetObjectRow(attr);
            attr->rect.bottom = attr->rect.top + LineHeight(window, FontOf(row, 49));
            return TRUE;
        }
        // Set outright, so a heading doesn't take on whatever text colour the DC holds.
        COLORREF black = PALETTERGB(0, 0, 0);
        return DrawRowText(window, dc, attr, text, 0, &black);
    });
}

}  // namespace

// The four heading painters share one body: the view order comes from the section's state and not
// from which of them is called.
BOOL TodoPaintHeadingDate(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintHeading(window, dc, attr);
}
BOOL TodoPaintHeadingPriority(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintHeading(window, dc, attr);
}
BOOL TodoPaintHeadingStatus(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintHeading(window, dc, attr);
}
BOOL TodoPaintHeadingCategory(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintHeading(window, dc, attr);
}

INT_PTR TodoPaintHeadingFocus(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                              DWORD changed) {
    TodoState* state = StateOf(attr);
    // The rectangle is narrowed just for drawing the frame and put back below, so the heading
    // keeps its full width.
    RECT saved = attr->rect;
    char text[256] = "";
    // A heading whose text cannot be had keeps its whole width for the frame.
    bool pending = UtilIsErrorPending() != 0;
    if (state && HeadingText(state, TaskOf(attr), (long)attr->kindWords[1], text, sizeof text)) {
        const ElementTemplate* row = RenderGetObjectRow(attr);
        DcSelect font(dc, BookGetStockObject(window, FontOf(row, 49), 0));
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
        // The frame ends 2 past the text and is never widened: from left 10 with a text 80 wide, a
        // right edge of 300 becomes 92, while one of 90 stays.
        if (attr->rect.left + size.cx + 2 < attr->rect.right) attr->rect.right = attr->rect.left + size.cx + 2;
    } else if (!pending && UtilIsErrorPending()) {
        UtilClearError();
    }
    INT_PTR result = BookPaintFocusFrame(window, dc, object, attr, changed);
    attr->rect = saved;
    return result;
}
