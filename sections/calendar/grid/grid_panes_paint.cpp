// What the day page's To Do and Calls panes are made of and how they look: a title bar, a
// khaki header line with the column icons, a white line that invites a new entry, and the
// yellow list with its blank filler rows.
#include "grid_panes.h"

#include <stdio.h>
#include <string.h>

#include "book/book_input.h"
#include "elements.h"
#include "exchange/exchange.h"
#include "framework/section_instance.h"
#include "render/stock.h"
#include "sections/todo/todo.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

// These are COLORREF values with the palette-relative marker 0x02 on top and the channels in blue,
// green, red order: kKhaki is red 0xF1, green 0xF1, blue 0xB4.
const COLORREF kGrey = 0x02B2B2B2;
const COLORREF kKhaki = 0x02B4F1F1;
const COLORREF kPaneYellow = 0x02D0FFFF;
const COLORREF kWhite = 0x02FFFFFF;
const COLORREF kGreyText = 0x02808080;
const COLORREF kBlack = 0x02000000;
// The colour, green and blue at 128, that the title painter hands over as the icon's transparent
// key.
const COLORREF kIconKey = 0x02808000;

const int kTodoIcon = 157;
// The first of three consecutive bitmaps; IconOf adds the display state of 0 to 2, which gives
// 2823 to 2825.
const int kStateIcon = 2823;
const UINT kTodoTitle = 1040, kCallsTitle = 1041;
const UINT kTodoCaption = 1045, kNewTask = 1046, kCallsCaption = 1048, kNewCall = 1049;
const int kRowIconHeight = 25;  // the application's cached row-icon height
// Stands in for a missing text when a cell is measured; its capitals and descenders give the full
// height of a line.
const char kSample[] = "XxPpYyWw";

// A builder for table rows: each setter returns the row, so calls chain. It must add no data
// members, because the finished tables copy just the ElementTemplate part and the title tables are
// walked through an ElementTemplate pointer, which needs both types to have the same size.
struct Row : ElementTemplate {
    explicit Row(UINT k) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        kind = k;
    }
    // Row flags as the tables write them: the place flags low, the size flags high.
    Row& Flags(DWORD f) { placeFlags = LOWORD(f); sizeFlags = HIWORD(f); return *this; }
    Row& Width(int w) { width = w; return *this; }
    Row& Height(int h) { height = h; return *this; }
    Row& Object(UINT type, UINT id, DWORD flags) {
        attributes.type = type;
        attributes.id = id;
        attributes.flags = flags;
        return *this;
    }
    // Only the address is kept, so the nested table has to live as long as the row.
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& Font(int f, UINT fmt) { font = f; textFormat = fmt; return *this; }
    // What format means depends on the row: a string id for captions, a bitmap id for icons, a
    // class for the list area or a text pointer for the filler.
    Row& Value(uintptr_t v) { format = v; return *this; }
    // Goes into lines. The icon painter takes 1 as a cell to fill without its picture, and the
    // text painter leaves out the text for any value but zero.
    Row& Fill(int f) { lines = f; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    // Bits 1, 2 and 4 of colourFlags record which of text colour, back colour and back mode the
    // row sets; a colour without its bit would look unset.
    Row& Text(COLORREF c) { colourFlags |= 1; textColour = c; return *this; }
    Row& Back(COLORREF c) { colourFlags |= 2; backColour = c; return *this; }
    Row& Transparent() { colourFlags |= 4; backMode = 1; return *this; }
};
// The field id of -1 sets the end row apart. Kind 0 alone would not do, as the title bar and list
// rows have it too.
Row End() {
    Row r(0);
    r.fieldId = -1;
    return r;
}

Row Spacer() { return Row(13).Flags(0x2000000).Width(1).Text(kBlack); }
// Flags splits the value in two: 0x2040001 gives place flags 0x0001 and size flags 0x0204.
Row LineBreak() { return Row(12).Flags(0x2040001).Width(100); }
// The format 0x24 is DT_SINGLELINE with DT_VCENTER; the icon cells' 0x25 adds DT_CENTER. The
// caption id also decides which icon CalPaneTitlePaint draws.
Row Title(UINT caption) {
    return Row(8).Flags(0x3000000).Font(49, 0x24).Value(caption).Paint(CalPaneTitlePaint).Text(kBlack).Back(kGrey)
        .Transparent();
}

const Row kTodoTitleTable[] = {Title(kTodoTitle), End()};
const Row kCallsTitleTable[] = {Title(kCallsTitle), End()};

// Wraps a title table in a block of its own, so the frame painter draws the grey bar and
// CalPaneTitlePaint the icon and text on it. As the pane's first child, its height feeds the
// pane's minimum.
Row TitleBar(const Row* title) {
    return Row(0).Flags(0x2040000).Width(100).Object(ELEM_TYPE_BLOCK, 0, 0x2001000).Rows(title)
        .Paint(CalPaneTitleFramePaint).Text(kBlack).Back(kGrey);
}

bool Measuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }

// Font 48 serves when there is no row or the row names none.
HFONT RowFont(HWND window, const ElementTemplate* row) {
    return (HFONT)BookGetStockObject(window, row && row->font ? row->font : 48, 0);
}

// One line of a font: its height and external leading.
int LineHeight(HWND window, int font) {
    // Without metrics the answer is 0, which callers can take because they use the value only as a
    // lower bound.
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font ? font : 48);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// The caller owns the bitmap and has to delete it.
HBITMAP LoadPicture(int id) {
    HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
    if (!bitmap) UtilRaiseError(6, "LoadBitmap");
    return bitmap;
}

SIZE PictureSize(HBITMAP bitmap) {
    BITMAP info = {};
    // The zeroed structure makes the size 0 by 0 if the bitmap cannot be read.
    GetObjectA(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The size of a text in the row's font and format.
SIZE TextExtent(HWND window, HDC dc, const ElementTemplate* row, const char* text, int width) {
    HGDIOBJ old = SelectObject(dc, RowFont(window, row));
    RECT r = {0, 0, width > 0 ? width : 1000, 0};
    // Vertical alignment is taken out because only the size is wanted. DT_CALCRECT draws nothing
    // and writes the extent into r, whose width starts at 1000 when the caller gives none.
    DrawTextA(dc, text, -1, &r, (row->textFormat & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT | DT_NOPREFIX);
    if (old) SelectObject(dc, old);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The padded sample's height plus 10: how high a header cell is at least.
int PaddedHeight(HWND window, HDC dc, const ElementTemplate* row, const char* text) {
    char padded[600];
    // Each "%*s" with width 4 and an empty string makes four spaces. A caption of at most 255
    // characters grows to 263, well inside the buffer.
    snprintf(padded, sizeof padded, "%*s%s%*s", 4, "", text && *text ? text : kSample, 4, "");
    return TextExtent(window, dc, row, padded, 0).cy + 10;
}

bool LoadCaption(UINT id, char* text, int size) {
    text[0] = 0;
    if (!LoadStringA(UtilGetResourceModule(), id, text, size)) {
        UtilRaiseError(41, id);
        return false;
    }
    return true;
}

// The state icon follows the To Do's options at each call, so a changed style shows at the next
// measure or paint; other cells use the bitmap id in their row.
int IconOf(const ElementTemplate* row, const struct PumpObjectAttributes* attr, HWND window) {
    if (attr->id == CAL_ID_TODO_STATE_ICON) return kStateIcon + CalPaneTodoDisplayState(window);
    return (int)row->format;
}

bool Bound(const PumpObjectEvent* chain, PumpObjectHandlerProc handler) {
    for (const PumpObjectEvent* e = chain; e; e = e->next)
        if (e->handler == handler) return true;
    return false;
}

// Binds what a click on a second-line cell does in the cell's measuring pass; a cell measured
// again keeps the bindings it has.
void BindNewItem(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, bool todo) {
    // The painter is the place where the new cell's object first comes to hand, and the measuring
    // pass keeps the chains from being touched while drawing.
    if (!Measuring(attr) || !object) return;
    // The click handler is bound first and stands for the whole set: if it is on the chain, the
    // others are not added again.
    if (Bound(object->after, todo ? CalTodoPaneNewItem : CalCallsPaneNewItem)) return;
    PumpAddObjectEvent(window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                       todo ? CalTodoPaneNewItem : CalCallsPaneNewItem);
    PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_QUERY, BookAnswerObject);
    // Only the caption cells change the cursor; the icon cells beside them just take the click.
    if (attr->id == CAL_ID_NEW_TASK_CAPTION || attr->id == CAL_ID_NEW_CALL_CAPTION)
        PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR,
                           todo ? CalTodoHeaderCursor : CalCallsHeaderCursor);
}

// Draws black lines at the left and top and fills the inside yellow. There is no bottom line, as
// the splitter under the pane brings a black frame of its own.
BOOL PaneFrame(HDC dc, const struct PumpObjectAttributes* attr) {
    if (Measuring(attr)) return TRUE;
    const RECT& r = attr->rect;
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kBlack);
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, kBlack);
    Fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom}, kPaneYellow);
    return TRUE;
}

}  // namespace

// ---- Tables

extern const ElementTemplate kCalTodoPaneTable[] = {
    TitleBar(kTodoTitleTable),
    Row(8).Flags(0x3000001).Object(0, CAL_ID_TODO_HEADER_ICON, 0).Font(48, 0x25).Value(kTodoIcon)
        .Paint(CalPaneHeaderPaintIcon).Back(kKhaki),
    Spacer(),
    Row(8).Flags(0x3000000).Object(0, CAL_ID_TODO_STATE_ICON, 0).Font(48, 0x25).Value(kStateIcon)
        .Paint(CalPaneHeaderPaintIcon).Back(kKhaki),
    Spacer(),
    Row(8).Flags(0x2400000).Width(100).Object(0, CAL_ID_TODO_CAPTION, 0).Font(48, 0x24).Value(kTodoCaption)
        .Paint(CalPaneHeaderPaintText).Back(kKhaki),
    LineBreak(),
    Row(0).Flags(0x3000001).Font(48, 0x25).Fill(1).Value(kTodoIcon).Paint(CalTodoHeaderIconPaint).Back(kWhite),
    Spacer(),
    Row(0).Flags(0x3000000).Font(48, 0x25).Fill(1).Value(kStateIcon).Paint(CalTodoHeaderIconPaint).Back(kWhite),
    Spacer(),
    Row(0).Flags(0x2400000).Width(100).Object(0, CAL_ID_NEW_TASK_CAPTION, 0).Font(48, 0x24).Value(kNewTask)
        .Paint(CalTodoHeaderTextPaint).Text(kGreyText).Back(kWhite),
    LineBreak(),
    Row(0).Flags(0x840001).Width(100).Height(100).Object(27, CAL_ID_PANE_LIST_AREA, 0x2000000)
        .Value(CAL_CLASS_TODO_LIST).Back(kPaneYellow),
    End(),
};

// Differs from the To Do's table in having no state column, so each line is icon, spacer and text.
// The last row asks for the full width and height and names the class of the list that fills it.
extern const ElementTemplate kCalCallsPaneTable[] = {
    TitleBar(kCallsTitleTable),
    Row(8).Flags(0x3000001).Object(0, CAL_ID_CALLS_HEADER_ICON, 0).Font(48, 0x25).Value(kTodoIcon)
        .Paint(CalPaneHeaderPaintIcon).Back(kKhaki),
    Spacer(),
    Row(8).Flags(0x2400000).Width(100).Object(0, CAL_ID_CALLS_CAPTION, 0).Font(48, 0x24).Value(kCallsCaption)
        .Paint(CalPaneHeaderPaintText).Back(kKhaki),
    LineBreak(),
    Row(0).Flags(0x3000001).Font(48, 0x25).Fill(1).Value(kTodoIcon).Paint(CalCallsHeaderIconPaint).Back(kWhite),
    Spacer(),
    Row(8).Flags(0x2400000).Width(100).Object(0, CAL_ID_NEW_CALL_CAPTION, 0).Font(48, 0x24).Value(kNewCall)
        .Paint(CalCallsHeaderTextPaint).Text(kGreyText).Back(kWhite),
    LineBreak(),
    Row(0).Flags(0x840001).Width(100).Height(100).Object(27, CAL_ID_PANE_LIST_AREA, 0x2000000)
        .Value(CAL_CLASS_CALLS_LIST).Back(kPaneYellow),
    End(),
};

namespace {
// The bitmap is never drawn, as the painter only fills the cell. It is named for its width, which
// keeps the blank column in line with the icon column above.
Row FillerIcon(int bitmap, DWORD flags) {
    return Row(8).Flags(flags).Font(48, 0x25).Fill(1).Value(bitmap).Paint(CalPaneFillerPaint).Back(kPaneYellow);
}
Row FillerSpacer() { return Row(13).Flags(0x2000000).Width(1).Fill(2).Text(kBlack); }
// The text is static because the row keeps just its address.
Row FillerText() {
    static const char kEmpty[] = "";
    return Row(7).Flags(0x2400000).Width(100).Object(0, 0, 0x4000).Value((uintptr_t)kEmpty);
}
}  // namespace

// The columns repeat the pane's header cells in order, icon, spacer, state icon, spacer and text;
// a column changed in one table has to change in the other to stay aligned.
extern const ElementTemplate kCalTodoFillerTable[] = {
    FillerIcon(kTodoIcon, 0x3000001), FillerSpacer(), FillerIcon(kStateIcon, 0x3000000), FillerSpacer(),
    FillerText(), Row(12).Flags(0x2040001).Width(100).Fill(2).Text(kBlack), End(),
};

extern const ElementTemplate kCalCallsFillerTable[] = {
    FillerIcon(kTodoIcon, 0x3000001), FillerSpacer(), FillerText(),
    Row(12).Flags(0x2040001).Width(100).Fill(2).Text(kBlack), End(),
};

// ---- Painters

int CalPaneTodoDisplayState(HWND window) {
    // The state icon heads the rows' priority column: it follows the priority style the
    // To Do's options store (0 to 2).
    const TodoState* todo = TodoGetState(SectFindByType(window, CAL_PANE_TODO_TYPE, FALSE));
    // Style 0 is used when the window has no To Do state.
    const int state = todo ? todo->options.priorityAs : 0;
    // Anything outside 0 to 2 falls back to 0, so IconOf cannot step past the third state bitmap.
    return state >= 0 && state <= 2 ? state : 0;
}

BOOL CalPaneTitleFramePaint(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (Measuring(attr)) return TRUE;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    // The row's own back colour is used, with the grey as a fallback for an object without a row.
    Fill(dc, attr->rect, row ? row->backColour : kGrey);
    HBRUSH black = CreateSolidBrush(kBlack);
    if (!black) return FALSE;
    FrameRect(dc, &attr->rect, black);
    DeleteObject(black);
    return TRUE;
}

BOOL CalTodoPaneFramePaint(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) { return PaneFrame(dc, attr); }
BOOL CalCallsPaneFramePaint(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) { return PaneFrame(dc, attr); }

// Serves both passes: measuring sets the rectangle from icon and text, painting draws them inside
// it. Both load the caption and icon, so both use the same proportions.
BOOL CalPaneTitlePaint(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    try {
        char text[256];
        if (!LoadCaption((UINT)row->format, text, sizeof text)) return FALSE;
        if (!text[0]) return TRUE;
        // The caption id tells the panes apart: 116 for the Calls, 111 otherwise.
        HBITMAP icon = LoadPicture(row->format == kCallsTitle ? 116 : 111);
        const SIZE is = PictureSize(icon);
        // The icon gets a cell 7/4 of its width: 16 pixels give a cell of 28, with 6 free on each
        // side.
        const int iconCell = is.cx * 7 / 4;
        if (Measuring(attr)) {
            const SIZE ts = TextExtent(window, dc, row, text, 0);
            // The tallest of three wins: the text, the font's line and 5/4 of the icon, so an icon
            // 16 high asks for at least 20.
            int h = ts.cy;
            const int line = LineHeight(window, row->font);
            if (h < line) h = line;
            if (h < is.cy * 5 / 4) h = is.cy * 5 / 4;
            attr->rect.right = attr->rect.left + ts.cx + iconCell;
            attr->rect.bottom = attr->rect.top + h;
            DeleteObject(icon);
            return TRUE;
        }
        RenderSavedColours saved = {};
        RenderApplyObjectColoursOnly(dc, row, &saved);
        const RECT& r = attr->rect;
        // Centres the icon in its cell: 16 pixels in a bar 24 high start 4 below the top.
        RECT cell = {r.left + (iconCell - is.cx) / 2, r.top + (r.bottom - r.top - is.cy) / 2, r.left + iconCell, r.bottom};
        UtilDrawTransparentBitmap(dc, &cell, icon, 0, kIconKey);
        DeleteObject(icon);
        HGDIOBJ old = SelectObject(dc, RowFont(window, row));
        RECT t = r;
        // The text starts where the icon's cell ends, the same width the measuring pass added.
        t.left += iconCell;
        DrawTextA(dc, text, -1, &t, row->textFormat | DT_NOPREFIX);
        if (old) SelectObject(dc, old);
        RenderRestoreObjectColoursOnly(dc, row, &saved);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaneHeaderPaintIcon(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    try {
        if (Measuring(attr)) {
            // The picture is loaded even for a cell that will only be filled, so the blank cell on
            // the second line gets the width of the icon above it.
            HBITMAP bitmap = LoadPicture(IconOf(row, attr, window));
            const SIZE bs = PictureSize(bitmap);
            DeleteObject(bitmap);
            int h = PaddedHeight(window, dc, row, kSample);
            if (h < bs.cy) h = bs.cy;
            attr->rect.bottom = attr->rect.top + h;
            // The width is set only for rows sized by content, and is at least 16: a bitmap 12
            // wide still gives 16.
            if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) attr->rect.right = attr->rect.left + (bs.cx < 16 ? 16 : bs.cx);
            return TRUE;
        }
        // Cells of the new-entry line stop at the plain back colour.
        if (row->lines == 1) {
            Fill(dc, attr->rect, row->backColour);
            return TRUE;
        }
        HBITMAP bitmap = LoadPicture(IconOf(row, attr, window));
        UtilFillRectPattern(dc, &attr->rect, bitmap);
        DeleteObject(bitmap);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaneHeaderPaintText(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    try {
        char text[256];
        if (!LoadCaption((UINT)row->format, text, sizeof text)) return FALSE;
        if (Measuring(attr)) {
            int h = PaddedHeight(window, dc, row, text);
            const int line = LineHeight(window, row->font);
            if (h < line) h = line;
            attr->rect.bottom = attr->rect.top + h;
            if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) {
                char padded[600];
                // PaddedHeight returns a height alone, so the same padding is built again here to
                // get the width.
                snprintf(padded, sizeof padded, "%*s%s%*s", 4, "", text[0] ? text : kSample, 4, "");
                attr->rect.right = attr->rect.left + TextExtent(window, dc, row, padded, 0).cx + 10;
            }
            return TRUE;
        }
        Fill(dc, attr->rect, row->backColour);
        // The background is already down, so an empty caption or a fill row is finished here.
        if (!text[0] || row->lines) return TRUE;
        RenderSavedColours saved = {};
        RenderApplyObjectColoursOnly(dc, row, &saved);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, RowFont(window, row));
        RECT t = attr->rect;
        // Centred text needs no indent. The captions use 0x24, which lacks DT_CENTER, so they are
        // moved in by the template's measure.
        if (!(row->textFormat & DT_CENTER)) t.left += RenderTemplateMeasure(window, nullptr, row, -20008);
        DrawTextA(dc, text, -1, &t, row->textFormat | DT_NOPREFIX);
        if (old) SelectObject(dc, old);
        RenderRestoreObjectColoursOnly(dc, row, &saved);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Binds before it measures, so the cell answers clicks from its first measuring pass on. The other
// three wrappers work alike, with the last argument choosing the To Do or the Calls handlers.
BOOL CalTodoHeaderIconPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BindNewItem(window, object, attr, true);
    return CalPaneHeaderPaintIcon(window, dc, object, attr);
}
BOOL CalTodoHeaderTextPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BindNewItem(window, object, attr, true);
    return CalPaneHeaderPaintText(window, dc, object, attr);
}
BOOL CalCallsHeaderIconPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BindNewItem(window, object, attr, false);
    return CalPaneHeaderPaintIcon(window, dc, object, attr);
}
BOOL CalCallsHeaderTextPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BindNewItem(window, object, attr, false);
    return CalPaneHeaderPaintText(window, dc, object, attr);
}

// Paints the blank rows under the entries. Only the measuring pass looks at the bitmap; drawing is
// a plain fill.
BOOL CalPaneFillerPaint(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    if (Measuring(attr)) {
        int h = LineHeight(window, row->font);
        // Blank rows are at least as high as the row icons: a font line of 16 becomes 25, one of
        // 30 stays 30.
        if (h < kRowIconHeight) h = kRowIconHeight;
        attr->rect.bottom = attr->rect.top + h;
        if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) {
            try {
                HBITMAP bitmap = LoadPicture((int)row->format);
                const SIZE bs = PictureSize(bitmap);
                DeleteObject(bitmap);
                // The same minimum of 16 as in the header cells, so that narrow bitmaps do not
                // shift the columns.
                attr->rect.right = attr->rect.left + (bs.cx < 16 ? 16 : bs.cx);
            } catch (CTesException*) {
                return FALSE;
            }
        }
        return TRUE;
    }
    Fill(dc, attr->rect, row->backColour);
    return TRUE;
}
