// Screen renderers that draw bitmaps, icons with text, bars, dashes and rules into
// an element's rectangle, or size it while it is measured.
#include "elements.h"

#include <string>

#include "render_private.h"
#include "rovuvo.h"
#include "stock.h"
#include "tsutil.h"

namespace {

// Pixels of this colour are left out when flag bitmaps and an object's own bitmap are drawn;
// changing it means changing the artwork too.
const COLORREF kCyanKey = RGB(0, 255, 255);
const COLORREF kMagentaKey = RGB(255, 0, 255);

BackRecord Entry(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }

// The structure starts zeroed, so a handle that GetObjectA refuses measures as 0 by 0.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    return SIZE{ info.bmWidth, info.bmHeight };
}

// Sets both far edges whatever the row's size flags say, unlike the measuring branch of
// DrawStockBitmap.
void SizeToBitmap(RECT* rect, HBITMAP bitmap) {
    SIZE size = BitmapSize(bitmap);
    rect->right = rect->left + size.cx;
    rect->bottom = rect->top + size.cy;
}

// Index 0 means the row names no bitmap: it raises an error and gives null, which the renderers
// pass on as FALSE.
HBITMAP StockBitmap(HWND window, int index) {
    if (!index) {
        UtilRaiseError(1, "The element names no bitmap.");
        return nullptr;
    }
    return (HBITMAP)BookGetStockObject(window, index, 0);
}

// Text values that say "no flag": empty, "0" or "4".
bool FlagTextSet(const char* v) { return v && v[0] && lstrcmpA(v, "0") != 0 && lstrcmpA(v, "4") != 0; }

// A bitmap placed in the rectangle by the row's text format.
POINT AlignBitmap(const RECT& r, SIZE size, UINT format) {
    // Left and top are the defaults, since DT_LEFT and DT_TOP are zero bits that cannot be tested.
    // For a 16 wide bitmap between 10 and 50, DT_RIGHT gives 34 and DT_CENTER gives 10 + (40 - 16)
    // / 2 = 22. A bitmap larger than the rectangle starts outside it when centred or set right.
    POINT at = { r.left, r.top };
    if (format & DT_RIGHT) at.x = r.right - size.cx;
    else if (format & DT_CENTER) at.x = r.left + (r.right - r.left - size.cx) / 2;
    if (format & DT_BOTTOM) at.y = r.bottom - size.cy;
    else if (format & DT_VCENTER) at.y = r.top + (r.bottom - r.top - size.cy) / 2;
    return at;
}

// Draws the bitmap aligned in the element, leaving out the key colour when there is one.
BOOL DrawStockBitmap(HWND window, HDC dc, struct PumpObjectAttributes* attr, const ElementTemplate* row,
                     HBITMAP bitmap, COLORREF key) {
    // Only an edge the row sizes by content moves; the other keeps what the layout gave it.
    if (RenderIsMeasuring(attr)) {
        SIZE size = BitmapSize(bitmap);
        if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) attr->rect.right = attr->rect.left + size.cx;
        if (row->sizeFlags & ELEM_SIZE_HEIGHT_CONTENT) attr->rect.bottom = attr->rect.top + size.cy;
        return TRUE;
    }
    SIZE size = BitmapSize(bitmap);
    POINT at = AlignBitmap(attr->rect, size, row->textFormat);
    // Zero stands for "no key", so black cannot serve as a key colour; such a row gets the plain
    // copy below.
    if (key) {
        RECT r = { at.x, at.y, at.x + size.cx, at.y + size.cy };
        return UtilDrawTransparentBitmap(dc, &r, bitmap, 0, key);
    }
    HDC memory = BookGetMemoryDC(window);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL ok = BitBlt(dc, at.x, at.y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    // The old object goes back because GDI lets a bitmap be selected into only one DC at a time;
    // left in, the stock bitmap could not be selected elsewhere.
    SelectObject(memory, old);
    return ok;
}

// Whether a bitmap element has something to show by its field.
bool BitmapElementShows(const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    // Field 5 is tested on each row, another field only when the row has a subKind. Any other row
    // shows its bitmap even without an entry.
    if (row->fieldId != 5 && !row->subKind) return true;
    if (!attr->entry) return false;
    const char* v = (const char*)BackFieldGet(Entry(attr), row->fieldId, nullptr);
    // Only a missing value, empty text and "0" hide the bitmap here; "4" shows it, where
    // FlagTextSet counts "4" as no flag.
    if (row->fieldId == 5) return v && v[0] && lstrcmpA(v, "0") != 0;
    return v && v[0];
}

}  // namespace

// Draws the row's bitmap when the entry's field is set. An unset flag is a success that draws
// nothing and leaves the rectangle as it came, also while measuring; FALSE is kept for a missing
// row, entry, value or bitmap.
BOOL RenderFieldFlagBitmap(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr->entry) return FALSE;
    const void* v = BackFieldGet(Entry(attr), row->fieldId, nullptr);
    if (!v) return FALSE;
    // Field 5 holds text; any other field is read as a 32-bit number, so a row may bind this
    // renderer only to fields stored that way.
    bool set = row->fieldId == 5 ? FlagTextSet((const char*)v) : *(const int32_t*)v != 0;
    if (!set) return TRUE;
    HBITMAP bitmap = StockBitmap(window, row->font);
    if (!bitmap) return FALSE;
    if (RenderIsMeasuring(attr)) {
        SizeToBitmap(&attr->rect, bitmap);
        return TRUE;
    }
    return UtilDrawTransparentBitmap(dc, &attr->rect, bitmap, 0, kCyanKey);
}

BOOL RenderBitmapElement(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    // Looked up before the field is tested, so a row without a bitmap fails even for an entry that
    // has nothing to show.
    HBITMAP bitmap = StockBitmap(window, row->font);
    if (!bitmap) return FALSE;
    if (!BitmapElementShows(row, attr)) return TRUE;
    return DrawStockBitmap(window, dc, attr, row, bitmap, (COLORREF)row->format);
}

namespace {
// The answer of the innermost open scope, null outside any. It is borrowed: the caller's object
// must outlive its scope.
RenderLinkAnswer* g_linkAnswer = nullptr;
}  // namespace

// Remembers the answer that was current, so scopes can nest; they must end in the reverse order of
// their start for the right one to come back.
RenderLinkAnswerScope::RenderLinkAnswerScope(RenderLinkAnswer* answer) : m_previous(g_linkAnswer) {
    g_linkAnswer = answer;
}

RenderLinkAnswerScope::~RenderLinkAnswerScope() { g_linkAnswer = m_previous; }

// Keeps one record's answer for the length of a scope. A negative has means nothing was asked yet.
// If A is asked first, its 0 or 1 is kept and A is not looked up again; B then goes straight to
// the store and leaves A's answer in place.
BOOL RenderRecordHasLinks(BackRecord record) {
    RenderLinkAnswer* answer = g_linkAnswer;
    if (!answer || (answer->has >= 0 && answer->record != record)) return BackRecHasLinks(record, (DWORD)-1);
    if (answer->has < 0 || answer->record != record) {
        answer->record = record;
        // Reduced to 0 or 1, as a negative value would read as "not asked yet".
        answer->has = BackRecHasLinks(record, (DWORD)-1) ? 1 : 0;
    }
    return answer->has;
}

namespace {
// A link marker's key colour is the row's string word as for any bitmap row; the sections'
// page rows give it in their colour word instead, the string word left empty.
COLORREF LinkMarkerKey(const ElementTemplate* row) {
    // With both words zero the key is 0, and DrawStockBitmap copies the bitmap whole.
    return row->format ? (COLORREF)row->format : row->textColour;
}
}  // namespace

BOOL RenderLinkMarker(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    // Tested ahead of the links, so a faulty row is reported even for an entry that has none.
    if (!row->font) {
        UtilRaiseError(1, "The element names no bitmap.");
        return FALSE;
    }
    // Measured without links, the mark has no room: there is nothing to ask the store for
    // while painting it.
    if (!RenderIsMeasuring(attr) && IsRectEmpty(&attr->rect)) return TRUE;
    // An entry without links is a success; while measuring, the rectangle stays as it came.
    if (!attr->entry || !RenderRecordHasLinks(Entry(attr))) return TRUE;
    int index = row->font;
    // For this element, indexes 184 to 186 are swapped for a set chosen by the link count, keeping
    // the place within the set. Index 185 becomes 181 + 1 = 182 for exactly one link and 178 + 1 =
    // 179 otherwise.
    if (attr->id == 0x80000181 && index >= 184 && index <= 186)
        index = (BackLinkCount(Entry(attr), nullptr) == 1 ? 181 : 178) + (index - 184);
    HBITMAP bitmap = StockBitmap(window, index);
    return bitmap ? DrawStockBitmap(window, dc, attr, row, bitmap, LinkMarkerKey(row)) : FALSE;
}

// The cursor word holds a bitmap handle here. It is only borrowed and not deleted after painting,
// and no handle means nothing to draw, which is a success.
BOOL RenderObjectBitmap(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    HBITMAP bitmap = (HBITMAP)attr->cursor;
    if (!bitmap) return TRUE;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (RenderIsMeasuring(attr)) {
        SIZE size = BitmapSize(bitmap);
        // Without a row there are no size flags to ask, so the bitmap sets both dimensions.
        if (!row || (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT)) attr->rect.right = attr->rect.left + size.cx;
        if (!row || (row->sizeFlags & ELEM_SIZE_HEIGHT_CONTENT)) attr->rect.bottom = attr->rect.top + size.cy;
        return TRUE;
    }
    return UtilDrawTransparentBitmap(dc, &attr->rect, bitmap, 0, kCyanKey);
}

// Draws a picture stored in the entry's field. A missing value fails, but an empty one is a
// success with nothing drawn. The picture is converted anew on each call, for measuring as well as
// for painting.
BOOL RenderFieldPicture(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr->entry) return FALSE;
    const void* stored = BackFieldGet(Entry(attr), row->fieldId, nullptr);
    if (!stored) return FALSE;
    int size = BackFieldGetSize(Entry(attr), row->fieldId);
    if (size <= 0) return TRUE;
    HGLOBAL dib = UtilCopyStoredDib(stored, (DWORD)size);
    if (!dib) return FALSE;
    BOOL ok = FALSE;
    if (HBITMAP bitmap = UtilDibToBitmap(dib)) {
        if (RenderIsMeasuring(attr)) {
            SIZE s = BitmapSize(bitmap);
            if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) attr->rect.right = attr->rect.left + s.cx;
            if (row->sizeFlags & ELEM_SIZE_HEIGHT_CONTENT) attr->rect.bottom = attr->rect.top + s.cy;
            ok = TRUE;
        } else {
            ok = UtilDrawTransparentBitmap(dc, &attr->rect, bitmap, 0, kMagentaKey);
        }
        // The bitmap was made for this call alone, so both branches end here; returning from
        // inside either would leak it and the memory block.
        DeleteObject(bitmap);
    }
    // GlobalFree returns null on success and the handle on failure. A block that cannot be freed
    // raises an error but does not change the drawing's result.
    if (GlobalFree(dib)) UtilRaiseError(37, "GlobalFree");
    return ok;
}

// ---- A bitmap followed by text ----

namespace {

// An icon's picture, and the pattern brush that paints it, kept for the paints that follow:
// a page shows the same few icons on many rows, and loading each and making its brush again
// for every row cost more than the row's text. Found by the resource library and the id.
struct KeptIcon {
    // Part of the key, because the same id in another resource library can be another picture.
    HMODULE module;
    UINT id;
    HBITMAP bitmap;
    HBRUSH brush;
    SIZE size;
};
KeptIcon g_icons[32];
// The slot the next new icon takes. Slots are reused in loading order, not by last use: the 33rd
// icon loaded replaces the first.
int g_nextIcon = 0;

// Gives the kept icon, loading it when it is not there, or null on failure. The table owns the
// handles, and a later call may reuse the slot, so callers must not delete them or hold the
// pointer across another call.
const KeptIcon* IconKept(UINT id) {
    HMODULE module = UtilGetResourceModule();
    for (const KeptIcon& k : g_icons)
        if (k.bitmap && k.module == module && k.id == id) return &k;
    HBITMAP bitmap = UtilLoadBitmap(module, id, 0);
    if (!bitmap) return nullptr;
    HBRUSH brush = CreatePatternBrush(bitmap);
    // Nothing enters the table unless both handles exist, so a found icon can be painted without
    // further checks.
    if (!brush) {
        DeleteObject(bitmap);
        return nullptr;
    }
    KeptIcon& slot = g_icons[g_nextIcon];
    g_nextIcon = (g_nextIcon + 1) % (int)(sizeof g_icons / sizeof g_icons[0]);
    // The displaced handles are freed before the slot is overwritten, which would lose them; on
    // the first round the slot is still empty.
    if (slot.brush) DeleteObject(slot.brush);
    if (slot.bitmap) DeleteObject(slot.bitmap);
    slot = {module, id, bitmap, brush, BitmapSize(bitmap)};
    return &slot;
}

BOOL PaintIconAndText(HWND window, HDC dc, struct PumpObjectAttributes* attr, const ElementTemplate* row,
                      const std::string& text, bool textHasWidth) {
    // The low 16 bits of the row's lines word are the icon's resource id.
    const KeptIcon* icon = IconKept((UINT)(row->lines & 0xFFFF));
    if (!icon) {
        UtilRaiseError(5, "LoadBitmap");
        return FALSE;
    }
    SIZE iconSize = icon->size;
    // Must come before the metrics are read, since they describe the font the DC holds at that
    // moment.
    RenderFontSelection font(window, dc, row);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT& r = attr->rect;
    if (RenderIsMeasuring(attr)) {
        int line = tm.tmHeight + tm.tmExternalLeading;
        // The height is set whatever the size flags say: the taller of icon and text line, so a 16
        // high icon beside a 13 high line gives 16.
        r.bottom = r.top + (iconSize.cy > line ? iconSize.cy : line);
        if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) {
            SIZE extent{};
            if (textHasWidth) GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
            // Text, a gap of one average character, and icon: 60 + 6 + 16 = 82. Without a text
            // width only the gap and the icon remain. The gap must match the one used for textRect
            // when painting.
            r.right = r.left + extent.cx + tm.tmAveCharWidth + iconSize.cx;
        }
        return TRUE;
    }
    RECT box = { r.left, r.top, r.left + iconSize.cx, r.bottom };
    UtilFillRectBrush(dc, &box, icon->brush);
    RenderSavedColours saved{};
    RenderApplyObjectColoursOnly(dc, row, &saved);
    RECT textRect = { box.right + tm.tmAveCharWidth, r.top, r.right, r.bottom };
    // DT_NOPREFIX keeps an ampersand in the entry's text from turning into an underline.
    DrawTextA(dc, text.c_str(), (int)text.size(), &textRect, row->textFormat | DT_NOPREFIX);
    RenderRestoreObjectColoursOnly(dc, row, &saved);
    return TRUE;
}

// The two marker dates ("no date" and "today") have no text width of their own.
bool IsMarkerDate(const TesDateTime* d) {
    // A marker repeats its year, 1 or 2, in the six bytes from month on. The loop relies on these
    // fields lying next to each other, one byte each. A year of 1 with any other value among them
    // is no marker.
    if (d->year != 1 && d->year != 2) return false;
    const uint8_t* rest = &d->month;
    for (int i = 0; i < 6; ++i)
        if (rest[i] != d->year) return false;
    return true;
}

}  // namespace

BOOL RenderIconText(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr->entry) return FALSE;
    const char* v = (const char*)BackFieldGet(Entry(attr), row->fieldId, nullptr);
    // Must be ruled out here: the text parameter is a std::string, which cannot be built from a
    // null pointer.
    if (!v) return FALSE;
    return PaintIconAndText(window, dc, attr, row, v, true);
}

BOOL RenderIconDate(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr->entry) return FALSE;
    const TesDateTime* v = (const TesDateTime*)BackFieldGet(Entry(attr), row->fieldId, nullptr);
    if (!v) return FALSE;
    char buffer[128] = "";
    UtilFormatDate(v, nullptr, buffer, (int)row->format, sizeof buffer);
    // A marker date is measured without its text's width, but whatever text was formatted is still
    // drawn when painting.
    return PaintIconAndText(window, dc, attr, row, buffer, !IsMarkerDate(v));
}

// ---- Bars, dashes and rules ----

BOOL RenderBarElement(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    RECT& r = attr->rect;
    if (RenderIsMeasuring(attr)) {
        // Only the height is measured; the width stays the layout's.
        r.bottom = r.top + 1;
        return TRUE;
    }
    // The font word is the index of a stock brush here, with 0 standing for black.
    HGDIOBJ brush = row->font ? BookGetStockObject(window, row->font, 0) : GetStockObject(BLACK_BRUSH);
    HGDIOBJ old = SelectObject(dc, brush);
    BOOL ok = PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    SelectObject(dc, old);
    return ok;
}

BOOL RenderDashElement(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    RECT& r = attr->rect;
    if (RenderIsMeasuring(attr)) {
        // A dash takes half a text line of height.
        r.bottom = r.top + RenderLineHeight(window, dc, row) / 2;
        return TRUE;
    }
    int width = r.right - r.left;
    int mid = r.top + (r.bottom - r.top) / 2;
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // Covers the middle half, one pixel high: a width of 100 starts 25 in and runs 75 - 25 = 50.
    BOOL ok = PatBlt(dc, r.left + width / 4, mid, width * 3 / 4 - width / 4, 1, PATCOPY);
    SelectObject(dc, old);
    return ok;
}

// Brings each coordinate into 0 to 7, so the dots keep their place relative to the rule's corner.
// The remainder of a negative number is negative in C++, hence the added 8: -3 gives 5, and 11
// gives 3.
POINT RenderDottedRuleOrigin(const RECT* rect) {
    return POINT{ ((rect->left % 8) + 8) % 8, ((rect->top % 8) + 8) % 8 };
}

namespace {

// The row's lines word picks the style: 0 is solid, 2 is dotted, and any other value raises an
// error. Bit 0 of colourFlags says whether the row's own colour replaces the default, black or
// grey.
BOOL DrawRule(HWND window, HDC dc, const ElementTemplate* row, const RECT& r) {
    if (row->lines == 0) {
        COLORREF colour = (row->colourFlags & 1) ? row->textColour : RGB(0, 0, 0);
        COLORREF old = SetBkColor(dc, colour);
        // With ETO_OPAQUE and no text, this fills the rectangle with the background colour, so no
        // brush has to be made and deleted.
        BOOL ok = ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        SetBkColor(dc, old);
        return ok;
    }
    if (row->lines == 2) {
        HGDIOBJ brush = BookGetStockObject(window, 33, 0);
        COLORREF oldText = SetTextColor(dc, (row->colourFlags & 1) ? row->textColour : RGB(128, 128, 128));
        COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        POINT origin = RenderDottedRuleOrigin(&r);
        POINT oldOrigin;
        // Has to precede the brush's selection, because GDI applies a new origin to the next brush
        // selected.
        SetBrushOrgEx(dc, origin.x, origin.y, &oldOrigin);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        // This raster operation ANDs the pattern with the destination, so white parts of the
        // pattern leave the page showing through.
        BOOL ok = PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0xA000C9);
        SelectObject(dc, oldBrush);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
        return ok;
    }
    UtilRaiseError(86, "");
    return FALSE;
}

}  // namespace

BOOL RenderHorizontalRule(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    RECT& r = attr->rect;
    if (RenderIsMeasuring(attr)) {
        // Raises an empty height to one pixel but keeps a taller one.
        if (r.bottom < r.top + 1) r.bottom = r.top + 1;
        return TRUE;
    }
    // Only the top pixel row is drawn, however tall the element is.
    RECT line = { r.left, r.top, r.right, r.top + 1 };
    return DrawRule(window, dc, row, line);
}

BOOL RenderVerticalRule(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    RECT& r = attr->rect;
    if (RenderIsMeasuring(attr)) {
        // The rule takes the vertical extent of the element before it, so that one must have its
        // final rectangle first. Without one, the rule keeps its own top and bottom.
        if (object && object->prev) {
            r.top = object->prev->attributes->rect.top;
            r.bottom = object->prev->attributes->rect.bottom;
        }
        if (r.right < r.left + 1) r.right = r.left + 1;
        return TRUE;
    }
    // Fills the whole rectangle, so a wider element gives a thicker rule, unlike the horizontal
    // one.
    return DrawRule(window, dc, row, r);
}
