// Element objects built from template rows: template measures, the flowing layout,
// building and measuring the children of a templated block, the screen renderer
// table with its renderers, and the field painters that element rows name.
#pragma once

#include <windows.h>

#include "element_template.h"
#include "pump.h"

// Attribute flags of element objects.
enum : DWORD {
    ELEM_ATTR_MEASURE = 0x200,            // the renderer sizes the object instead of drawing
    ELEM_ATTR_MEASURE_REQUEST = 0x10200,  // measure, and not painted before it
    ELEM_ATTR_CONTINUES_LINE = 0x2000,    // text starts at the offset in kindData[0..1]
    ELEM_ATTR_BLANK_LINE = 0x4000,        // an empty text measures one line high
    ELEM_ATTR_BORROWED_ROW = 0x1000,      // the block's entry row is not its own
};

// Element kinds with a meaning of their own to the layout.
enum { ELEM_KIND_PLACEHOLDER = 6, ELEM_KIND_PAINT = 8, ELEM_KIND_OBJECT_BITMAP = 10, ELEM_KIND_RICH_TEXT = 17 };
// Object types of templated blocks and their elements.
enum { ELEM_TYPE_BLOCK = 13, ELEM_TYPE_ELEMENT = 14 };

// ---- Layout ----

// C the container, L the current line, M the flow mark, X the extent.
struct RenderLayoutState {
    RECT container;
    RECT line;
    RECT mark;
    RECT extent;
    LONG columnStart;
};

// Starts a layout in the parent's rectangle.
void RenderLayoutBegin(RenderLayoutState* state, const RECT* container);
// Pixels of a template measure; the rule and space multiples by the table. A given
// rendering context is the printed layout's, which is not available yet: error 1.
int RenderTemplateMeasure(HWND window, struct RenderContext* context, const ElementTemplate* row, int measure);
int RenderScreenPainterProxy(HWND window, struct RenderContext* context, const ElementTemplate* row, int measure);
// Shrinks the rectangle by the row's margins (grow 0) or gives its outer size (grow 1;
// extra adds 2 pixels each way). An empty rectangle is left alone.
void RenderApplyMargins(HWND window, struct RenderContext* context, RECT* rect, const ElementTemplate* row, int grow,
                        int extra);
// One layout step: before the element exists (after 0), or with its real size (after 1).
// attr->rect is the element's rectangle E. 1, or 0 after an error.
int RenderPlaceElement(HWND window, struct RenderContext* context, const ElementTemplate* row,
                       RenderLayoutState* state, struct PumpObjectAttributes* attr, int after);

// The children of a block that already exists, from the rows its kind word points to.
int RenderBuildChildren(HWND window, PumpObject* parent);
// A block's paint callback that makes its children when it is first painted (or laid out
// again): given at creation, the block is only measured then, across its parent's width. For
// blocks among hundreds mostly out of sight; rows whose objects do more at creation than an
// element does are made at once all the same.
BOOL RenderBuildRowsOnPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Screen renderers ----

struct RenderScreenRenderer {
    PumpPaintProc paint;
    PumpPaint2Proc paintData;
};
RenderScreenRenderer RenderGetScreenRenderer(const ElementTemplate* row);

// The template row an element object carries in its kind word.
const ElementTemplate* RenderGetObjectRow(const struct PumpObjectAttributes* attr);

struct RenderSavedColours {
    COLORREF text;
    COLORREF back;
    int mode;
    BOOL shrunk;
};
void RenderApplyObjectColours(HDC dc, const ElementTemplate* row, RenderSavedColours* saved, PumpObject* object,
                              struct PumpObjectAttributes* attr);
void RenderRestoreObjectColours(HDC dc, const ElementTemplate* row, RenderSavedColours* saved, PumpObject* object,
                                struct PumpObjectAttributes* attr);
void RenderApplyObjectColoursOnly(HDC dc, const ElementTemplate* row, RenderSavedColours* saved);
void RenderRestoreObjectColoursOnly(HDC dc, const ElementTemplate* row, RenderSavedColours* saved);

// DrawText that measures multi-line text at its real width and empty text as one
// space (blankLine) or nothing. Answers the height.
int DrawTextMeasured(HDC dc, const char* text, int length, RECT* rect, UINT format, BOOL blankLine);

BOOL RenderFieldByte(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldShort(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldLong(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldFlagBitmap(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldListItem(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldStringList(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldPicture(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderBitmapElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderBarElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderRecordNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderDashElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderStaticText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderLinkMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderObjectBitmap(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderHorizontalRule(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderVerticalRule(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderIconText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderIconDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

// The checkerboard brush origin that lines a dotted rule up with its rectangle.
POINT RenderDottedRuleOrigin(const RECT* rect);

// ---- Field painters (screen) ----

BOOL RenderLayoutField(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderLayoutFieldMulti(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderCategoryIcons(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderCategoryIcon(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL RenderFieldCustomText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

// Category icon sheet: 8 columns, 11 rows; icon n (1..88) in column (n-1)%8, row (n-1)/8.
enum { CAT_ICON_COLUMNS = 8, CAT_ICON_ROWS = 11, CAT_ICON_NONE = 0xFFFF };
POINT RenderCategoryIconCell(int icon);
// The strip of icons from left, one cell each; CAT_ICON_NONE leaves a gap. sheetDC holds
// the icon sheet. 1, or 0 when a copy failed.
BOOL RenderDrawCategoryStrip(HDC dc, HDC sheetDC, SIZE cell, int left, int top, const WORD* icons, int count);
