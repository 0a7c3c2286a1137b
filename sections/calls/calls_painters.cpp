// The painters of a call item: its grey box, focus and selection, the composed number, the
// name and completion headings, the cost and category marks, and the heading's focus frame.
// Whether a call's rows are struck out comes with the item's own rows (see calls_item_rows),
// so repainting one row alone never borrows the look of the call painted before it.
#include "calls.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "book/book_input.h"
#include "calls_res.h"
#include "elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

const UINT kCostBitmap = 2323;
const UINT kCategoryBitmap = 2324;
// These three are stock font indexes used as fallbacks. FontOf prefers a row's own font number and
// treats 0 as no font given.
const int kTextFont = 57;
const int kHeadingFont = 49;
const int kNoNameFont = 50;
const COLORREF kBoxFrame = RGB(128, 128, 128);

// Most painters here run in two passes over the same attributes. With the measure flag set they
// write the size they need into the rectangle's right and bottom; without it they draw inside that
// rectangle. A change to one pass usually needs its match in the other.
bool Measuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }
// The record is borrowed from the object, so painters must not close it. An entry that has been
// let go reads 0, which is why callers test for call <= 0 first.
BackRecord CallOf(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }
CallViewState* StateOf(const struct PumpObjectAttributes* attr) {
    return CallGetState((SectionInstance*)attr->selectionValue);
}
int FontOf(const ElementTemplate* row, int fallback) { return row && row->font ? row->font : fallback; }

int LineHeight(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// A null or unreadable bitmap gives a size of 0 by 0, so callers can take a zero width as the sign
// that loading failed.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// The row's font, or its strike-out copy when the item's rows are marked.
class RowFont {
public:
    RowFont(HWND window, const ElementTemplate* row, int fallback) {
        const int index = FontOf(row, fallback);
        // If no strike-out copy can be had, m_struck stays null and the plain stock font is used,
        // so the text still appears.
        if (row && (row->colourFlags & 8)) m_struck = BookGetStrikeFont(window, index);
        m_font = m_struck ? (HGDIOBJ)m_struck : BookGetStockObject(window, index, 0);
    }
    // Only the strike-out copy belongs to this object; the stock font is shared and must be left
    // alone. The font has to be out of the DC before this runs, so keep any DcSelect that uses it
    // in a shorter scope than the RowFont.
    ~RowFont() {
        if (m_struck) DeleteObject(m_struck);
    }
    // Two copies would both delete the same strike-out font.
    RowFont(const RowFont&) = delete;
    RowFont& operator=(const RowFont&) = delete;
    HGDIOBJ Get() const { return m_font; }

private:
    HFONT m_struck = nullptr;
    HGDIOBJ m_font = nullptr;
};

// Draws or measures a text in the given font with the row's format and the extras.
BOOL DrawText(HDC dc, struct PumpObjectAttributes* attr, const ElementTemplate* row, HGDIOBJ font,
              const std::string& text, UINT extra) {
    DcSelect select(dc, font);
    if (!select.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // DT_NOPREFIX keeps an ampersand in a name as a plain character instead of turning it into an
    // underline.
    UINT format = (row ? row->textFormat : 0) | extra | DT_NOPREFIX | DT_EXPANDTABS;
    // Centred or bottom-aligned in a rectangle not sized yet, the measure would give half a
    // line or none, and the text would then be drawn clipped at its top.
    if (Measuring(attr)) format &= ~(UINT)(DT_VCENTER | DT_BOTTOM);
    // Measuring works on a copy, and only right and bottom go back to the attributes. Left and top
    // stay put, so callers may keep using them after this returns.
    RECT r = attr->rect;
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextMeasured(dc, text.c_str(), (int)text.size(), &r, format | (Measuring(attr) ? DT_CALCRECT : 0),
                     Measuring(attr) && (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    SetBkMode(dc, mode);
    if (Measuring(attr)) {
        attr->rect.right = r.right;
        attr->rect.bottom = r.bottom;
    }
    return TRUE;
}

// Looking the row up here lets the font, the strike-out mark and the text format all come from the
// same row; the fallback counts only when that row names no font.
BOOL DrawRowText(HWND window, HDC dc, struct PumpObjectAttributes* attr, const std::string& text, int fallback) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    RowFont font(window, row, fallback);
    return DrawText(dc, attr, row, font.Get(), text, 0);
}

// A picture of the resource library at the rectangle's left edge, its corner colour left out.
BOOL DrawPicture(HDC dc, const RECT& rect, HBITMAP picture) {
    return UtilDrawTransparentBitmap(dc, &rect, picture, 0, UTIL_KEY_TOPLEFT);
}

// Turns a CTesException into a FALSE result, so it does not leave the painter. Pens, fonts and
// selections held in the body are released by their destructors on the way out; other exception
// types pass through.
template <typename F> BOOL Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return FALSE;
    }
}

// A field without a value becomes an empty string, so callers can test with empty() and need no
// null check.
std::string Field(BackRecord call, int field) {
    const char* text = (const char*)BackFieldGet(call, field, nullptr);
    return text ? text : "";
}

}  // namespace

BOOL CallPaintNameCompany(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord call = CallOf(attr);
        if (call <= 0) return FALSE;
        return DrawRowText(window, dc, attr, CallNameLineText(call), kTextFont);
    });
}

BOOL CallPaintItemBox(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // The box has no size of its own to report, so measuring leaves the rectangle as it is.
    if (Measuring(attr)) return TRUE;
    return Guarded([&]() -> BOOL {
        // The pen is declared before the DcSelect objects because destructors run in reverse
        // order: the selections end first, and GDI will not delete a pen that is still selected.
        GdiOwned pen(CreatePen(PS_SOLID, 1, kBoxFrame));
        if (!pen.Get()) {
            UtilRaiseError(6, "CreatePen");
            return FALSE;
        }
        HGDIOBJ brush = BookGetStockObject(window, 0, 0);
        DcSelect usePen(dc, pen.Get());
        DcSelect useBrush(dc, brush ? brush : GetStockObject(WHITE_BRUSH));
        if (!usePen.Ok() || !useBrush.Ok()) return FALSE;
        return Rectangle(dc, attr->rect.left, attr->rect.top, attr->rect.right, attr->rect.bottom);
    });
}

BOOL CallSetStrikeOut(HWND, HDC, PumpObject*, struct PumpObjectAttributes* attr) {
    // The marks came with the item's rows when it was built; a call without its completed
    // field still answers 0, as the painters before it expect.
    BOOL completed = FALSE;
    // The completed value itself is dropped. The answer says only whether the field could be read,
    // so open and completed calls get the same result.
    return attr && CallOf(attr) > 0 && CallIsCompleted(CallOf(attr), &completed);
}

INT_PTR CallPaintItemFocus(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr, DWORD changed) {
    if (Measuring(attr)) return TRUE;
    RECT r = attr->rect;
    // The inset keeps the marks off the grey frame. For a box from 10 to 110 the frame is drawn at
    // 10 and 109, while the marks cover 11 to 108. Both draws of a mark must use the same
    // rectangle, or the second would not cancel the first.
    InflateRect(&r, -1, -1);
    // Both marks are drawn by inverting, so the after-paint with changed flags draws each
    // changed one once more to take it off or put it on.
    const DWORD wanted = changed ? changed : attr->flags;
    if (wanted & PUMP_ATTR_FOCUSED) DrawFocusRect(dc, &r);
    if (wanted & PUMP_ATTR_SELECTED)
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
    return TRUE;
}

BOOL CallPaintNumber(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord call = CallOf(attr);
        if (call <= 0) return FALSE;
        char number[256] = "";
        CallFormatPhoneNumber(call, number, sizeof number);
        const ElementTemplate* row = RenderGetObjectRow(attr);
        const int top = attr->rect.top;
        if (!DrawRowText(window, dc, attr, number, kTextFont)) return FALSE;
        // A line limit caps the measured height, and format bit 1 makes the row take the full
        // limit in any case. With 2 lines of 16 pixels the limit is 32: a text of 48 is cut to 32,
        // and one of 16 stays 16, or becomes 32 when the bit is set.
        if (Measuring(attr) && row && row->lines > 0) {
            const int limit = row->lines * LineHeight(window, FontOf(row, kTextFont));
            if ((row->format & 1) || attr->rect.bottom - top > limit) attr->rect.bottom = top + limit;
        }
        return TRUE;
    });
}

BOOL CallPaintNameHeading(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord call = CallOf(attr);
        if (call <= 0) return FALSE;
        const ElementTemplate* row = RenderGetObjectRow(attr);
        // A row with a line limit is a group heading, which names its group somehow.
        const bool heading = row && row->lines > 0;
        bool noName = false;
        const std::string text = CallNameHeadingText(call, heading, &noName);
        // The stock font is passed directly here, so a call without a name ignores both the row's
        // own font and its strike-out mark. The row still supplies the text format.
        if (noName) {
            return DrawText(dc, attr, row, BookGetStockObject(window, kNoNameFont, 0), text, 0);
        }
        return DrawRowText(window, dc, attr, text, heading ? kHeadingFont : kTextFont);
    });
}

BOOL CallPaintCompletedHeading(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord call = CallOf(attr);
        BOOL completed = FALSE;
        // A call whose completed state cannot be read gets no heading, rather than being shown as
        // open.
        if (call <= 0 || !CallIsCompleted(call, &completed)) return FALSE;
        char text[128] = "";
        LoadStringA(UtilGetResourceModule(), completed ? IDS_CALL_COMPLETED : IDS_CALL_OPEN, text, sizeof text);
        return DrawRowText(window, dc, attr, text, kHeadingFont);
    });
}

BOOL CallPaintCost(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord call = CallOf(attr);
        if (call <= 0) return FALSE;
        const std::string code = Field(call, CALL_FIELD_COST_CODE);
        const std::string cost = Field(call, CALL_FIELD_COST_RATE);
        if (code.empty() && cost.empty()) {
            // With neither code nor rate the row shrinks to nothing in both directions, so it
            // takes no room in the item.
            if (Measuring(attr)) {
                attr->rect.right = attr->rect.left;
                attr->rect.bottom = attr->rect.top;
            }
            return TRUE;
        }
        // Either value stands alone; with both, the rate comes first. A rate of 0.25 and code B
        // with the list separator ";" give "0.25;B". Only the separator's first character is used.
        std::string text = cost.empty() ? code : cost;
        if (!cost.empty() && !code.empty()) {
            char separator[8] = ",";
            GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, sizeof separator);
            text = cost + separator[0] + code;
        }
        GdiOwned picture(LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(kCostBitmap)));
        const SIZE size = BitmapSize((HBITMAP)picture.Get());
        if (!size.cx) {
            UtilRaiseError(6, "LoadBitmapA");
            return FALSE;
        }
        const ElementTemplate* row = RenderGetObjectRow(attr);
        RowFont font(window, row, kTextFont);
        SIZE blank = {};
        {
            DcSelect select(dc, font.Get());
            GetTextExtentPoint32A(dc, " ", 1, &blank);
        }
        // The text works on a copy of the attributes, so its shifted left edge does not move the
        // picture. With left at 100, a picture 12 wide and a space of 4, the text starts at 116;
        // if it measures to 160, the row spans 100 to 160.
        struct PumpObjectAttributes rest = *attr;
        rest.rect.left += size.cx + blank.cx;
        if (!DrawText(dc, &rest, row, font.Get(), text, 0)) return FALSE;
        if (Measuring(attr)) {
            const int line = LineHeight(window, FontOf(row, kTextFont));
            // The height is the taller of the picture and one text line; the bottom measured for
            // the text is not used.
            const int height = size.cy > line ? size.cy : line;
            attr->rect.right = rest.rect.right;
            attr->rect.bottom = attr->rect.top + height;
            return TRUE;
        }
        RECT place = {attr->rect.left, attr->rect.top, attr->rect.left + size.cx, attr->rect.bottom};
        return DrawPicture(dc, place, (HBITMAP)picture.Get());
    });
}

BOOL CallPaintCategoryMarks(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> BOOL {
        BackRecord call = CallOf(attr);
        if (call <= 0) return FALSE;
        // Only the first category is looked at. It decides whether the single picture is shown,
        // however many categories the call has.
        const char* first = BackFieldGetItem(call, CALL_FIELD_CATEGORIES, 0);
        const bool empty = !first || !*first;
        if (empty) {
            if (Measuring(attr)) {
                attr->rect.right = attr->rect.left;
                attr->rect.bottom = attr->rect.top;
            }
            return TRUE;
        }
        GdiOwned picture(LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(kCategoryBitmap)));
        const SIZE size = BitmapSize((HBITMAP)picture.Get());
        if (!size.cx) {
            UtilRaiseError(6, "LoadBitmapA");
            return FALSE;
        }
        // The picture has to be loaded for measuring too, since its width is the row's width. The
        // height is at least one text line: a picture 10 high beside a line of 16 gives 16, and
        // drawing then keeps the picture at its own 10, at the top.
        if (Measuring(attr)) {
            const int line = LineHeight(window, FontOf(RenderGetObjectRow(attr), kTextFont));
            attr->rect.right = attr->rect.left + size.cx;
            attr->rect.bottom = attr->rect.top + (size.cy > line ? size.cy : line);
            return TRUE;
        }
        RECT place = {attr->rect.left, attr->rect.top, attr->rect.left + size.cx, attr->rect.top + size.cy};
        return DrawPicture(dc, place, (HBITMAP)picture.Get());
    });
}

INT_PTR CallPaintHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed) {
    if (Measuring(attr)) return TRUE;
    // The rectangle is narrowed only for the frame call and put back afterwards, so the object
    // keeps its full width for whatever uses it next.
    const RECT saved = attr->rect;
    CallViewState* state = StateOf(attr);
    char text[256] = "";
    // Remembers whether an error was waiting before the text was asked for. The handler below
    // clears only an error raised here and leaves an earlier one to be reported.
    const bool pending = UtilIsErrorPending() != 0;
    try {
        if (state && CallOf(attr) > 0 &&
            CallFieldText(CallOf(attr), state, text, sizeof text, (long)attr->kindWords[1])) {
            const ElementTemplate* row = RenderGetObjectRow(attr);
            DcSelect font(dc, BookGetStockObject(window, FontOf(row, kHeadingFont), 0));
            SIZE size = {};
            GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
            // The frame hugs the text with 2 pixels to spare and is only ever made narrower. With
            // left at 20 and a text 60 wide, right becomes 82, unless the heading already ends at
            // or before that.
            if (attr->rect.left + size.cx + 2 < attr->rect.right) attr->rect.right = attr->rect.left + size.cx + 2;
        }
    } catch (CTesException*) {
        // A heading whose text cannot be had keeps its whole width for the frame.
        if (!pending) UtilClearError();
    }
    const INT_PTR result = BookPaintFocusFrame(window, dc, object, attr, changed);
    attr->rect = saved;
    return result;
}
