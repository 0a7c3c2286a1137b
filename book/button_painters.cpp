// Painters of the generic objects: bitmap buttons cut from an image strip, text
// buttons drawn as tinted boxes, and the self-inverse focus and selection frame.
#include "book_input.h"

#include "app_data.h"
#include "stock.h"

#include "tsutil.h"

namespace {

// A memory DC with the object's bitmap selected, released on every way out: the book
// window's own memory DC when there is one (a page of buttons and boxes would make a DC for
// each), else one made for the paint.
class BitmapDC {
public:
    BitmapDC(HWND window, HDC target, HBITMAP bitmap) {
        AppData* data = window ? AppGetData(window) : nullptr;
        m_dc = data ? BookGetMemoryDC(window) : nullptr;
        m_owned = !m_dc;
        if (m_owned) m_dc = UtilBorrowMemoryDC(target);
        if (!m_dc) {
            UtilRaiseError(5, "CreateCompatibleDC");
            return;
        }
        m_old = bitmap ? SelectObject(m_dc, bitmap) : nullptr;
        if (!m_old) {
            // A raise may throw out of here, past the destructor: a borrowed DC goes back first.
            if (m_owned) UtilReturnMemoryDC(m_dc);
            m_dc = nullptr;
            UtilRaiseError(6, "SelectObject");
        }
    }
    ~BitmapDC() {
        if (m_old) SelectObject(m_dc, m_old);
        if (m_dc && m_owned) UtilReturnMemoryDC(m_dc);
    }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;
    HDC Dc() const { return m_old ? m_dc : nullptr; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    bool m_owned = true;
};

class SolidBrush {
public:
    explicit SolidBrush(COLORREF colour) : m_brush(CreateSolidBrush(colour)) {}
    ~SolidBrush() {
        if (m_brush) DeleteObject(m_brush);
    }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    HBRUSH Get() const { return m_brush; }

private:
    HBRUSH m_brush;
};

// A DC holding a bitmap of at least the size asked, kept for the next blit: a page of
// keyed buttons would otherwise make and free two DCs and two bitmaps for each.
struct ScratchSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    int width = 0, height = 0;
    bool mono = false;

    HDC Get(HDC like, int w, int h) {
        if (!dc) {
            dc = CreateCompatibleDC(nullptr);
            if (!dc) return nullptr;
        }
        if (bitmap && w <= width && h <= height) return dc;
        int nw = w > width ? w : width, nh = h > height ? h : height;
        HBITMAP grown = mono ? CreateBitmap(nw, nh, 1, 1, nullptr) : CreateCompatibleBitmap(like, nw, nh);
        if (!grown) return nullptr;
        HGDIOBJ previous = SelectObject(dc, grown);
        if (!previous) {
            DeleteObject(grown);
            return nullptr;
        }
        if (!original) original = previous;
        if (bitmap) DeleteObject(bitmap);
        bitmap = grown;
        width = nw;
        height = nh;
        return dc;
    }
};

ScratchSurface g_keyMask = {nullptr, nullptr, nullptr, 0, 0, true};
ScratchSurface g_keyedSource;

// Blits the source with its key colour left out, by the same steps as the shared keyed
// blit (a mask from the key, the source blackened through it, the destination cut by the
// mask and the two joined), on kept scratch surfaces.
BOOL KeyedBlit(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, COLORREF key) {
    if (w <= 0 || h <= 0) return FALSE;
    HDC mask = g_keyMask.Get(dc, w, h);
    HDC tmp = mask ? g_keyedSource.Get(dc, w, h) : nullptr;
    if (!mask || !tmp) return UtilTransparentBlt(dc, x, y, w, h, src, sx, sy, key);
    COLORREF oldKey = SetBkColor(src, key & 0x00FFFFFF);
    BOOL ok = BitBlt(mask, 0, 0, w, h, src, sx, sy, SRCCOPY);
    SetBkColor(src, oldKey);
    ok = ok && BitBlt(tmp, 0, 0, w, h, src, sx, sy, SRCCOPY);
    SetTextColor(tmp, RGB(0, 0, 0));
    SetBkColor(tmp, RGB(255, 255, 255));
    ok = ok && BitBlt(tmp, 0, 0, w, h, mask, 0, 0, 0x00220326 /* DSna */);
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    ok = ok && BitBlt(dc, x, y, w, h, mask, 0, 0, SRCAND);
    ok = ok && BitBlt(dc, x, y, w, h, tmp, 0, 0, SRCPAINT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    return ok;
}

bool IsGenericClass(UINT type) { return type >= BOOK_CLASS_BUTTON && type <= BOOK_CLASS_TEXT_BUTTON; }

BYTE Lighter(BYTE channel) { return channel > 159 ? 255 : (BYTE)(channel + 96); }
BYTE Darker(BYTE channel) { return channel < 96 ? 0 : (BYTE)(channel - 96); }

const COLORREF kBlack = PALETTERGB(0, 0, 0);
const UINT kAllSides = UTIL_EDGE_LEFT | UTIL_EDGE_TOP | UTIL_EDGE_RIGHT | UTIL_EDGE_BOTTOM;

void Invert(HDC dc, const RECT& r) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
    SelectObject(dc, old);
}

}  // namespace

BookBitmapCell BookBitmapCellOf(UINT type, DWORD flags) {
    BookBitmapCell cell = { 0, 0, 1 };
    if (!IsGenericClass(type)) return cell;
    if (flags & BOOK_OBJ_DISABLED) cell.column = 2;
    else if (flags & BOOK_OBJ_PRESSED) cell.column = 1;
    if (type == BOOK_CLASS_TWO_STATE || type == BOOK_CLASS_RADIO) {
        cell.rows = 2;
        cell.row = (flags & BOOK_OBJ_CHECKED) ? 1 : 0;
    }
    return cell;
}

COLORREF BookTintLight(COLORREF c) { return PALETTERGB(Lighter(GetRValue(c)), Lighter(GetGValue(c)), Lighter(GetBValue(c))); }

COLORREF BookTintDark(COLORREF c) { return PALETTERGB(Darker(GetRValue(c)), Darker(GetGValue(c)), Darker(GetBValue(c))); }

BOOL BookPaintBitmapElement(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    BitmapDC source(window, dc, (HBITMAP)attr->cursor);
    if (!source.Dc()) return FALSE;
    const RECT& r = attr->rect;
    int sx = (int)attr->kindData[0];
    int sy = (int)attr->kindData[1];
    if (IsGenericClass(attr->type)) {
        BITMAP bm = {};
        GetObjectA((HBITMAP)attr->cursor, sizeof bm, &bm);
        BookBitmapCell cell = BookBitmapCellOf(attr->type, attr->flags);
        sx += cell.column * (bm.bmWidth / 3);
        sy += cell.row * (bm.bmHeight / cell.rows);
    }
    COLORREF key = (COLORREF)attr->kindWords[0] & 0x00FFFFFF;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (attr->kindWords[0]) KeyedBlit(dc, r.left, r.top, w, h, source.Dc(), sx, sy, key);
    else BitBlt(dc, r.left, r.top, w, h, source.Dc(), sx, sy, SRCCOPY);
    return TRUE;
}

BOOL BookPaintTintedBox(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    COLORREF c = (COLORREF)attr->kindWords[0];
    COLORREF light = BookTintLight(c);
    COLORREF dark = BookTintDark(c);
    bool pressed = attr->flags & BOOK_OBJ_PRESSED;
    RECT r = attr->rect;
    UtilDraw3DEdges(dc, &r, pressed ? kBlack : light, pressed ? light : kBlack, kAllSides);
    InflateRect(&r, -1, -1);
    UtilDraw3DEdges(dc, &r, pressed ? dark : c, pressed ? c : dark, kAllSides);
    InflateRect(&r, -1, -1);
    {
        SolidBrush face(c);
        if (!face.Get()) {
            UtilRaiseError(5, "CreateSolidBrush");
            return FALSE;
        }
        FillRect(dc, &r, face.Get());
    }
    HGDIOBJ oldFont = attr->cursor ? SelectObject(dc, (HFONT)attr->cursor) : nullptr;
    InflateRect(&r, -2, 0);
    SetBkColor(dc, c);
    SetTextColor(dc, (attr->flags & BOOK_OBJ_DISABLED) ? dark : kBlack);
    if (pressed) {
        ++r.left;
        ++r.top;
    }
    if (const char* text = (const char*)attr->kindData[2]) DrawTextA(dc, text, -1, &r, (UINT)attr->kindData[0]);
    if (oldFont) SelectObject(dc, oldFont);
    return TRUE;
}

INT_PTR BookPaintFocusFrame(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr, DWORD changed) {
    const RECT& r = attr->rect;
    bool focused = attr->flags & PUMP_ATTR_FOCUSED;
    bool selected = attr->flags & PUMP_ATTR_SELECTED;
    if (changed == 0) {
        if (focused) DrawFocusRect(dc, &r);
        else if (selected) Invert(dc, r);
    } else if (changed == PUMP_ATTR_FOCUSED) {
        DrawFocusRect(dc, &r);
        if (selected) Invert(dc, r);
    } else if (changed == PUMP_ATTR_SELECTED) {
        if (!focused) Invert(dc, r);
    }
    return 1;
}

int BookInnerRect(PumpObject* object, RECT* out) {
    const RECT& r = object->block.rect;
    SetRect(out, r.left + 1, r.top + 4, r.right - 1, r.bottom - 1);
    return 1;
}
