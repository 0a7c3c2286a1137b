// The book window's own furniture: the desk, the page boxes, the book frame, the spine,
// the rings and holes, the section tab faces, the page headings and the trash. Each
// painter draws from stock objects and puts back what it selected; what it makes it deletes,
// but for the recoloured rings and shaded tab faces every paint draws again.
#include <algorithm>

#include "app_data.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "gdi_guard.h"
#include "render.h"
#include "settings.h"
#include "app_state.h"
#include "stock.h"
#include "tsutil.h"
#include "util_dib.h"

namespace {

const COLORREF kKey = RGB(0, 128, 128);
const COLORREF kLightGrey = RGB(192, 192, 192);
const UINT kBookAreaId = 0x80000200u;

// Desk fields of the "__BOOK" row.
enum { BOOK_FIELD_DESK_COLOUR = 3, BOOK_FIELD_DESK_PICTURE = 4, BOOK_FIELD_BOLD_TABS = 8, BOOK_FIELD_USE_COLOUR = 13 };
enum { SECTION_FIELD_NAME = 3 };

int ClampChannel(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

bool Visible(HDC dc, const RECT& rect) { return rect.right > rect.left && rect.bottom > rect.top && RectVisible(dc, &rect); }

HGDIOBJ Stock(HWND window, int index) {
    HGDIOBJ object = BookGetStockObject(window, index, 0);
    if (!object) UtilRaiseError(6, "BookGetStockObject");
    return object;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Copies a piece of a bitmap through the window's memory DC.
bool CopyBitmap(HWND window, HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy) {
    HDC memory = BookGetMemoryDC(window);
    if (!memory) return false;
    DcSelect select(memory, bitmap);
    if (!select.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return false;
    }
    return BitBlt(dc, x, y, w, h, memory, sx, sy, SRCCOPY) != 0;
}

// Bitmaps made from another in a colour (a ring for a dark page, the edge pattern shaded for
// a section's tab), kept for the paints that follow: a binder shows a dozen of each on every
// paint, in a few colours. Found by the bitmap they were made from, the colour and what was
// made; the edge pattern's go when it is freed here, and a new pattern has a handle of its own.
enum MadeKind { MADE_RING = 1, MADE_RING_MASK, MADE_TAB_SHADE, MADE_INKED, MADE_HOLE_MASK };
struct MadeBitmap {
    HBITMAP source;
    COLORREF colour;
    int kind;
    HBITMAP made;
    HBITMAP with;  // the mask an inked image was made through
};
MadeBitmap g_made[64];
int g_nextMade = 0;

HBITMAP FindMade(HBITMAP source, COLORREF colour, int kind, HBITMAP with = nullptr) {
    for (const MadeBitmap& m : g_made)
        if (m.made && m.source == source && m.colour == colour && m.kind == kind && m.with == with) return m.made;
    return nullptr;
}

// Keeps a bitmap just made (none: nothing kept) in place of the longest kept.
HBITMAP KeepMade(HBITMAP source, COLORREF colour, int kind, HBITMAP made, HBITMAP with = nullptr) {
    if (!made) return nullptr;
    MadeBitmap& slot = g_made[g_nextMade];
    g_nextMade = (g_nextMade + 1) % (int)(sizeof g_made / sizeof g_made[0]);
    if (slot.made) DeleteObject(slot.made);
    slot = {source, colour, kind, made, with};
    return made;
}

void ForgetMadeFrom(HBITMAP source) {
    for (MadeBitmap& m : g_made)
        if (m.made && (m.source == source || m.with == source)) {
            DeleteObject(m.made);
            m = MadeBitmap{};
        }
}

// The image with the pixels its mask shows white turned black, as the masked copy of the
// utility library makes it on every copy: made once here, for the copies that follow.
HBITMAP InkedImage(HDC dc, HBITMAP image, HBITMAP mask) {
    if (HBITMAP kept = FindMade(image, 0, MADE_INKED, mask)) return kept;
    SIZE size = {0, 0};
    BITMAP info = {};
    if (GetObjectA(image, sizeof info, &info)) size = {info.bmWidth, info.bmHeight};
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    // Device-independent: a bitmap compatible with the window's DC would live with its
    // display driver, and be fetched from it on every copy.
    BITMAPINFO bi = UtilTopDownDib32(size.cx, size.cy);
    void* bits = nullptr;
    GdiOwned inked(CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    HDC target = UtilBorrowMemoryDC(dc);
    HDC source = UtilBorrowMemoryDC(dc);
    bool ok = inked.Get() && target && source;
    if (ok) {
        HGDIOBJ oldTarget = SelectObject(target, inked.Get());
        HGDIOBJ oldSource = SelectObject(source, image);
        ok = BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY) != 0;
        SelectObject(source, mask);
        SetTextColor(target, RGB(0, 0, 0));
        SetBkColor(target, RGB(255, 255, 255));
        ok = ok && BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, 0x00220326 /* DSna */) != 0;
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
    }
    UtilReturnMemoryDC(source);
    UtilReturnMemoryDC(target);
    if (!ok) {
        UtilRaiseError(6, "BitBlt");
        return nullptr;
    }
    return KeepMade(image, 0, MADE_INKED, (HBITMAP)inked.Release(), mask);
}

// A memory DC like the screen's, kept for the masked copies: one made from the window's DC
// would carry the window's display driver into every bitmap selected in it.
HDC BlitSourceDC() {
    static HDC source = CreateCompatibleDC(nullptr);
    if (!source) UtilRaiseError(6, "CreateCompatibleDC");
    return source;
}

// A piece of an image drawn where its monochrome mask is black, the destination kept where it
// is white, as the utility library's masked copy draws it; from one kept DC with the image
// inked once, where that copy makes three DCs and a scratch bitmap every time.
bool BlitMasked(HDC dc, int x, int y, int w, int h, HBITMAP image, HBITMAP mask, int sx, int sy) {
    if (w <= 0 || h <= 0) return true;
    HBITMAP inked = InkedImage(dc, image, mask);
    HDC memory = inked ? BlitSourceDC() : nullptr;
    if (!memory) return false;
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    bool ok;
    {
        DcSelect select(memory, mask);
        ok = select.Ok() && BitBlt(dc, x, y, w, h, memory, sx, sy, SRCAND);
    }
    if (ok) {
        DcSelect select(memory, inked);
        ok = select.Ok() && BitBlt(dc, x, y, w, h, memory, sx, sy, SRCPAINT);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (!ok) UtilRaiseError(6, "BitBlt");
    return ok;
}

HBRUSH SolidBrush(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) UtilRaiseError(6, "CreateSolidBrush");
    return brush;
}

// The section's colour (field 4); false when the record does not give it.
bool SectionColour(SectionInstance* instance, COLORREF* out) {
    if (!instance || !instance->sectionRecord) return false;
    DWORD value = 0;
    if (!RenderReadRecordNumber(instance->sectionRecord, SECTIONS_FIELD_PAGE_COLOUR, &value)) return false;
    *out = value;
    return true;
}

const char* SectionName(SectionInstance* instance) {
    if (!instance || !instance->sectionRecord) return nullptr;
    return (const char*)BackFieldGet(instance->sectionRecord, SECTION_FIELD_NAME, nullptr);
}

bool BoldSectionNames(AppData* app) {
    DWORD bold = 0;
    return app && app->BookSettingsRow && RenderReadRecordNumber(app->BookSettingsRow, BOOK_FIELD_BOLD_TABS, &bold) &&
           (bold & 0xFFFF) != 0;
}

BOOL PaintPageSide(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, BOOL left) {
    if (!Visible(dc, attr->rect)) return TRUE;
    AppData* app = AppGetData(window);
    SectionInstance* instance = app ? (left ? app->LeftSection : app->RightSection) : nullptr;
    HBRUSH face = (HBRUSH)Stock(window, WHITE_BRUSH);
    HBRUSH light = (HBRUSH)Stock(window, BLACK_BRUSH);
    HBRUSH dark = light;
    if (!face || !light) return FALSE;
    GdiOwned ownFace, ownLight, ownDark;
    COLORREF colour = RGB(255, 255, 255);
    if (instance) {
        if (!SectionColour(instance, &colour)) return FALSE;
        ownFace.Reset(SolidBrush(colour));
        if (!ownFace.Get()) return FALSE;
        face = (HBRUSH)ownFace.Get();
        COLORREF sectionColour = 0;
        if (SectionColour(PageGetEntryObject(window, instance), &sectionColour)) {
            ownLight.Reset(SolidBrush(RenderShadeColour(sectionColour, TRUE)));
            ownDark.Reset(SolidBrush(RenderShadeColour(sectionColour, FALSE)));
            if (!ownLight.Get() || !ownDark.Get()) return FALSE;
            light = (HBRUSH)ownLight.Get();
            dark = (HBRUSH)ownDark.Get();
        }
    }
    attr->kindWords[0] = colour;
    // The section on show may hand back its own face brush and colour.
    PumpMsg answer = {};
    if (!PumpRaiseEventEvent(window, left ? PUMP_MSG_LEFT_PAGE_COLOUR : PUMP_MSG_RIGHT_PAGE_COLOUR, 0,
                             (LPARAM)colour, nullptr, &answer))
        return FALSE;
    GdiOwned handedBack;
    if (answer.wParam && (HBRUSH)answer.wParam != face) {
        handedBack.Reset((HGDIOBJ)answer.wParam);
        face = (HBRUSH)answer.wParam;
    }
    if (answer.lParam != (LPARAM)colour) colour = (COLORREF)answer.lParam;
    if (!UtilDraw3DBox(dc, &attr->rect, face, light, dark)) return FALSE;
    RECT frame = attr->rect;
    frame.bottom -= AppGetSystemValue(28);
    HBITMAP pattern = (HBITMAP)Stock(window, 207);
    if (!pattern || !UtilFrameRect(dc, &frame, pattern, kKey)) return FALSE;
    attr->kindWords[0] = colour;
    (void)object;
    return TRUE;
}

// A spine cap: half of stock bitmap 172 across the rectangle through its key-colour mask.
BOOL PaintSpineCap(HWND window, HDC dc, struct PumpObjectAttributes* attr, BOOL top) {
    if (!Visible(dc, attr->rect)) return TRUE;
    HBITMAP bitmap = (HBITMAP)Stock(window, 172);
    if (!bitmap) return FALSE;
    SIZE size = BitmapSize(bitmap);
    int half = size.cy / 2;
    GdiOwned mask(UtilCreateColoredBitmap(bitmap, kKey));
    if (!mask.Get()) return FALSE;
    DcSelect grey(dc, Stock(window, GRAY_BRUSH));
    int width = attr->rect.right - attr->rect.left;
    if (width > size.cx) width = size.cx;
    int y = top ? attr->rect.top : attr->rect.bottom - half;
    return UtilBltBitmap(dc, attr->rect.left, y, width, half, bitmap, (HBITMAP)mask.Get(), 0, top ? 0 : size.cy - half);
}

// A section tab on a binder edge, in its section's colours.
BOOL PaintSectionTabFace(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, BOOL left) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    // A section tab keeps its divider leaf in its kind word (and key data).
    auto* leaf = (SectionInstance*)(attr->kindWord ? attr->kindWord : attr->keyData);
    if (!app->EdgeBitmap && !BookBuildEdgeBitmap(window)) return FALSE;
    if (!app->EdgeBitmap) return TRUE; // no names to show: no tabs
    SIZE size = BitmapSize(app->EdgeBitmap);
    int e = app->EdgePatternHeight;
    RECT tab = attr->rect;
    int sx = left ? 0 : size.cx / 2;
    auto* leafData = leaf ? (SectionLeafData*)leaf->ownerData : nullptr;
    SectionInstance* shown = left ? app->LeftSection : app->RightSection;
    SectionInstance* section = leafData && leafData->section ? leafData->section : leaf;
    if (shown != leaf && shown != section) {
        if (left) {
            tab.right -= 1;
        } else {
            tab.left += 1;
            sx += 1;
        }
    }
    if (!Visible(dc, tab)) return TRUE;
    COLORREF colour = 0;
    if (!SectionColour(leaf, &colour)) return FALSE;
    HBITMAP face = FindMade(app->EdgeBitmap, colour, MADE_TAB_SHADE);
    if (!face)
        face = KeepMade(app->EdgeBitmap, colour, MADE_TAB_SHADE,
                        UtilCreateShadeBitmap(app->EdgeBitmap, colour, RenderShadeColour(colour, TRUE),
                                              RenderShadeColour(colour, FALSE)));
    if (!face) return FALSE;
    int width = tab.right - tab.left;
    int height = tab.bottom - tab.top;
    auto DrawFace = [&](int x, int y, int w, int h, int sy) {
        if (app->EdgeBitmapMask) return BlitMasked(dc, x, y, w, h, face, app->EdgeBitmapMask, sx, sy);
        return UtilBltBitmap(dc, x, y, w, h, face, nullptr, sx, sy) != 0;
    };
    if (height != size.cy) {
        int tail = e / 2;
        int head = height - tail;
        if (head > size.cy - tail) head = size.cy - tail; // never reads past the pattern
        if (head > 0 && !DrawFace(tab.left, tab.top, width, head, 0)) return FALSE;
        if (tail > 0 && !DrawFace(tab.left, tab.bottom - tail, width, tail, size.cy - tail)) return FALSE;
    } else if (!DrawFace(tab.left, tab.top, width, height, 0)) {
        return FALSE;
    }
    const char* name = SectionName(leaf);
    if (!name || !*name) return TRUE;
    DWORD textColour = 0;
    RenderReadRecordNumber(leaf->sectionRecord, SECTIONS_FIELD_TEXT_COLOUR, &textColour);
    HFONT font = (HFONT)Stock(window, BoldSectionNames(app) ? 58 : 54);
    if (!font) return FALSE;
    DcSelect selectFont(dc, font);
    COLORREF oldColour = SetTextColor(dc, textColour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT text = tab;
    text.top += e / 2;
    text.bottom -= e / 2;
    if (left)
        text.left += 1;
    else
        text.right -= 1;
    // A tab cut shorter than its name (a small window, many sections) shows the name's
    // beginning, which tells the sections apart better than its middle would.
    SIZE extent{};
    GetTextExtentPoint32A(dc, name, lstrlenA(name), &extent);
    const UINT along = extent.cx <= text.bottom - text.top ? DT_VCENTER : 0;
    UtilDrawTextEx(dc, name, &text, DT_SINGLELINE | DT_CENTER | along, left ? 0 : 1);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    (void)object;
    return TRUE;
}

// The page a ring lies on: a page among its ancestors, else (rings stand in their own
// column over the binder) the right page, else the left.
PumpObject* RingPage(HWND window, PumpObject* ring) {
    for (PumpObject* walk = ring ? ring->parent : nullptr; walk; walk = walk->parent) {
        UINT id = PumpObjectAttributes(walk)->id;
        if (id == 0x80000210u || id == 0x80000220u) return walk;
    }
    AppData* app = AppGetData(window);
    if (!app) return nullptr;
    return app->RightPageObject ? app->RightPageObject : app->LeftPageObject;
}

// A shaped object's region; without one the object is simply not shaped, which is no error.
INT_PTR ShapeRegion(HWND window, int index) {
    HGDIOBJ region = nullptr;
    try {
        region = BookGetStockObject(window, index, 0);
    } catch (CTesException*) {
        region = nullptr;
    }
    if (!region) UtilClearError();
    return (INT_PTR)region;
}

} // namespace

COLORREF RenderShadeColour(COLORREF colour, BOOL light) {
    int step = light ? 96 : -96;
    return (colour & 0xFF000000u) | RGB(ClampChannel(GetRValue(colour) + step), ClampChannel(GetGValue(colour) + step),
                                        ClampChannel(GetBValue(colour) + step));
}

BOOL RenderIsDarkColour(COLORREF colour) {
    return GetRValue(colour) <= 128 && GetGValue(colour) <= 128 && GetBValue(colour) <= 128;
}

BOOL RenderReadRecordNumber(BackRecord record, int field, DWORD* out) {
    if (!record || record == (BackRecord)-1) return FALSE;
    int isDefault = 0;
    const void* value = BackFieldGet(record, field, &isDefault);
    if (!value) return FALSE;
    DWORD number = 0;
    if (!isDefault) {
        int size = BackFieldGetSize(record, field);
        if (size > (int)sizeof number) size = (int)sizeof number;
        if (size > 0) CopyMemory(&number, value, (SIZE_T)size);
    }
    *out = number;
    return TRUE;
}

BOOL RenderFillBackground(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!Visible(dc, attr->rect)) return TRUE;
    HBRUSH brush = (HBRUSH)Stock(window, 21);
    return brush && FillRect(dc, &attr->rect, brush);
}

BOOL RenderPaintNothing(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) { return TRUE; }

BOOL RenderReadDesk(HWND window, RenderDesk* desk) {
    *desk = {};
    AppData* app = AppGetData(window);
    // A book whose settings row lacks the desk fields is painted as the desk without a book.
    if (!app || !app->BookFile || !app->BookSettingsRow) return FALSE;
    DWORD picture = 0, colour = 0, useColour = 0;
    try {
        if (!RenderReadRecordNumber(app->BookSettingsRow, BOOK_FIELD_DESK_PICTURE, &picture) ||
            !RenderReadRecordNumber(app->BookSettingsRow, BOOK_FIELD_DESK_COLOUR, &colour) ||
            !RenderReadRecordNumber(app->BookSettingsRow, BOOK_FIELD_USE_COLOUR, &useColour))
            return FALSE;
    } catch (CTesException*) {
        UtilClearError(); // a row the store no longer knows
        return FALSE;
    }
    desk->colour = useColour ? colour : PALETTERGB(255, 255, 255);
    desk->picture = useColour ? 0 : (UINT)(picture & 0xFFFF);
    return TRUE;
}

BOOL RenderPaintBookArea(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    HBITMAP corners = (HBITMAP)Stock(window, 88);
    if (!corners) return FALSE;
    SIZE size = BitmapSize(corners);
    int cw = size.cx / 2, ch = size.cy / 2;
    // The right and bottom quarters end at the picture's own right and bottom edges: taken
    // from further in, their outer line would fall outside the picture and leave a gap.
    int rx = size.cx - cw, by = size.cy - ch;
    const struct {
        int x, y, sx, sy;
    } pieces[] = {
        {r.left, r.top, 0, 0},
        {r.right - cw, r.top, rx, 0},
        {r.left, r.bottom - ch, 0, by},
        {r.right - cw, r.bottom - ch, rx, by},
    };
    for (const auto& p : pieces) {
        RECT piece = {p.x, p.y, p.x + cw, p.y + ch};
        if (Visible(dc, piece) && !CopyBitmap(window, dc, p.x, p.y, cw, ch, corners, p.sx, p.sy)) return FALSE;
    }
    const struct {
        int stock;
        RECT rect;
    } edges[] = {
        {165, {r.left + cw, r.top, r.right - cw, r.top + ch}},
        {166, {r.left, r.top + ch, r.left + cw, r.bottom - ch}},
        {167, {r.left + cw, r.bottom - ch, r.right - cw, r.bottom}},
        {168, {r.right - cw, r.top + ch, r.right, r.bottom - ch}},
    };
    for (const auto& edge : edges) {
        if (!Visible(dc, edge.rect)) continue;
        HBITMAP pattern = (HBITMAP)Stock(window, edge.stock);
        if (!pattern || !UtilFillRectPattern(dc, &edge.rect, pattern)) return FALSE;
    }
    RECT face = {r.left + cw - 1, r.top + ch - 1, r.right - cw + 1, r.bottom - ch + 1};
    if (Visible(dc, face)) {
        RenderDesk desk;
        if (!RenderReadDesk(window, &desk)) {
            HBRUSH brush = (HBRUSH)Stock(window, 24);
            if (!brush || !FillRect(dc, &face, brush)) return FALSE;
        } else if (desk.picture) {
            if (!attr->cursor) {
                HBITMAP picture = UtilLoadBitmap(UtilGetResourceModule(), desk.picture + 900, 0);
                if (!picture) {
                    UtilRaiseError(1, "The desk picture cannot be loaded.");
                    return FALSE;
                }
                attr->cursor = (uintptr_t)picture;
            }
            DcSelect hollow(dc, Stock(window, HOLLOW_BRUSH));
            if (!UtilFillRectPattern(dc, &face, (HBITMAP)attr->cursor)) return FALSE;
        } else {
            GdiOwned brush(SolidBrush(desk.colour));
            if (!brush.Get() || !FillRect(dc, &face, (HBRUSH)brush.Get())) return FALSE;
        }
    }
    RenderDropToolFacesIfDeskChanged(window);
    return TRUE;
}

void RenderDropBookAreaTexture(HWND window) {
    if (PumpObject* area = PumpGetObjectFromID(window, kBookAreaId)) {
        struct PumpObjectAttributes* attr = PumpObjectAttributes(area);
        if (attr->cursor) DeleteObject((HGDIOBJ)attr->cursor);
        attr->cursor = 0;
    }
    RenderNoteDeskChanged();
}

BOOL RenderPaintPageSideLeft(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintPageSide(window, dc, object, attr, TRUE);
}

BOOL RenderPaintPageSideRight(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintPageSide(window, dc, object, attr, FALSE);
}

BOOL RenderPaintBookFrame(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!Visible(dc, attr->rect)) return TRUE;
    HBITMAP top = (HBITMAP)Stock(window, 169);
    HBITMAP bottom = (HBITMAP)Stock(window, 171);
    HBITMAP side = (HBITMAP)Stock(window, 170);
    if (!top || !bottom || !side) return FALSE;
    SIZE topSize = BitmapSize(top), bottomSize = BitmapSize(bottom);
    int w = topSize.cx, h = topSize.cy;
    int band = AppGetSystemValue(5) + 2 * w;
    int centre = attr->rect.left + (attr->rect.right - attr->rect.left) / 2;
    int left = (centre - band / 2) & ~1;
    int right = (left + band + 1) & ~1;
    AppData* app = AppGetData(window);
    const struct {
        int x;
        PumpObject* page;
    } columns[] = {{left, app ? app->LeftPageObject : nullptr}, {right - w, app ? app->RightPageObject : nullptr}};
    for (const auto& column : columns) {
        if (h > 1 && !CopyBitmap(window, dc, column.x, attr->rect.top, w, h - 1, top, 0, 0)) return FALSE;
        int bh = bottomSize.cy - 1;
        if (bh > 0 && !CopyBitmap(window, dc, column.x, attr->rect.bottom - bh, w, bh, bottom, 0, 1)) return FALSE;
        RECT middle = {column.x, attr->rect.top + h - 1, column.x + w, attr->rect.bottom - bh};
        if (middle.bottom <= middle.top) continue;
        if (column.page && PumpIsObjectVisible(column.page)) {
            // Only above and below the page that stands against this column.
            const RECT& page = PumpObjectAttributes(column.page)->rect;
            RECT above = {middle.left, middle.top, middle.right, page.top < middle.bottom ? page.top : middle.bottom};
            RECT below = {middle.left, page.bottom > middle.top ? page.bottom : middle.top, middle.right, middle.bottom};
            if (above.bottom > above.top && !UtilFrameRect(dc, &above, side, kKey)) return FALSE;
            if (below.bottom > below.top && !UtilFrameRect(dc, &below, side, kKey)) return FALSE;
        } else if (!UtilFrameRect(dc, &middle, side, kKey)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL RenderPaintSpineTop(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintSpineCap(window, dc, attr, TRUE);
}

BOOL RenderPaintSpineBottom(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintSpineCap(window, dc, attr, FALSE);
}

BOOL RenderPaintSpineMiddle(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    if (!Visible(dc, r)) return TRUE;
    HBRUSH black = (HBRUSH)Stock(window, BLACK_BRUSH);
    HBRUSH white = (HBRUSH)Stock(window, WHITE_BRUSH);
    if (!black || !white) return FALSE;
    RECT lines[] = {{r.left, r.top, r.left + 1, r.bottom}, {r.right - 1, r.top, r.right, r.bottom}};
    RECT bands[] = {{r.left + 1, r.top, r.left + 3, r.bottom}, {r.right - 3, r.top, r.right - 1, r.bottom}};
    for (const RECT& line : lines) FillRect(dc, &line, black);
    for (const RECT& band : bands) FillRect(dc, &band, white);
    RECT middle = {r.left + 3, r.top, r.right - 3, r.bottom};
    if (middle.right <= middle.left) return TRUE;
    GdiOwned pattern(UtilLoadBitmap(UtilGetResourceModule(), 318, 0));
    if (!pattern.Get()) {
        UtilRaiseError(6, "LoadBitmapA");
        return FALSE;
    }
    // The pattern's ink in light grey over the middle.
    GdiOwned grey(UtilRecolorBitmap((HBITMAP)pattern.Get(), RGB(0, 0, 0), kLightGrey));
    return grey.Get() && UtilFillRectPattern(dc, &middle, (HBITMAP)grey.Get());
}

BOOL RenderPaintRing(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!Visible(dc, attr->rect)) return TRUE;
    HBITMAP ring = (HBITMAP)Stock(window, 173);
    if (!ring) return FALSE;
    const HBITMAP stockRing = ring;
    HBITMAP recoloured = nullptr;
    PumpObject* page = RingPage(window, object);
    if (page) {
        COLORREF colour = (COLORREF)PumpObjectAttributes(page)->kindWords[0];
        if (RenderIsDarkColour(colour)) {
            const COLORREF ink = colour & 0x00FFFFFF;
            recoloured = FindMade(stockRing, ink, MADE_RING);
            if (!recoloured) recoloured = KeepMade(stockRing, ink, MADE_RING, UtilRecolorBitmap(ring, kLightGrey, ink));
            if (!recoloured) return FALSE;
            ring = recoloured;
        }
    }
    // The mask marks the key pixels, which recolouring leaves alone unless it paints in the
    // key colour: the stock ring's mask is made once and serves every ring of every paint.
    static HBITMAP maskedRing = nullptr;
    static GdiOwned ringMask;
    HBITMAP mask;
    if (!recoloured || (PumpObjectAttributes(page)->kindWords[0] & 0x00FFFFFF) != kKey) {
        HBITMAP stock = stockRing;
        if (maskedRing != stock || !ringMask.Get()) {
            ringMask.Reset(UtilCreateGlyph(stock, kKey));
            maskedRing = ringMask.Get() ? stock : nullptr;
        }
        mask = (HBITMAP)ringMask.Get();
    } else {
        mask = FindMade(stockRing, kKey, MADE_RING_MASK);
        if (!mask) mask = KeepMade(stockRing, kKey, MADE_RING_MASK, UtilCreateGlyph(ring, kKey));
    }
    if (!mask) return FALSE;
    const SIZE size = BitmapSize(ring);
    const int w = std::min<int>(size.cx, attr->rect.right - attr->rect.left);
    const int h = std::min<int>(size.cy, attr->rect.bottom - attr->rect.top);
    return BlitMasked(dc, attr->rect.left, attr->rect.top, w, h, ring, mask, 0, 0);
}

BOOL RenderPaintHole(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!Visible(dc, attr->rect)) return TRUE;
    HBITMAP hole = (HBITMAP)Stock(window, 174);
    if (!hole) return FALSE;
    // The binder shows a hole for every ring: its mask is made once for them all.
    HBITMAP mask = FindMade(hole, kKey, MADE_HOLE_MASK);
    if (!mask) mask = KeepMade(hole, kKey, MADE_HOLE_MASK, UtilCreateGlyph(hole, kKey));
    if (!mask) return FALSE;
    SIZE size = BitmapSize(hole);
    int w = std::min<int>(size.cx, attr->rect.right - attr->rect.left);
    int h = std::min<int>(size.cy, attr->rect.bottom - attr->rect.top);
    return BlitMasked(dc, attr->rect.left, attr->rect.top, w, h, hole, mask, 0, 0);
}

INT_PTR RenderRingRegion(HWND window, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) {
    return ShapeRegion(window, 237);
}

INT_PTR RenderHoleRegion(HWND window, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) {
    return ShapeRegion(window, 236);
}

BOOL RenderPaintSectionTabLeft(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintSectionTabFace(window, dc, object, attr, TRUE);
}

BOOL RenderPaintSectionTabRight(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintSectionTabFace(window, dc, object, attr, FALSE);
}

int RenderFreePageBitmaps(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_CONTINUE;
    if (app->EdgeBitmap) ForgetMadeFrom(app->EdgeBitmap);
    if (app->EdgeBitmapMask) ForgetMadeFrom(app->EdgeBitmapMask);
    if (app->EdgeBitmap) DeleteObject(app->EdgeBitmap);
    if (app->EdgeBitmapMask) DeleteObject(app->EdgeBitmapMask);
    app->EdgeBitmap = nullptr;
    app->EdgeBitmapMask = nullptr;
    return PUMP_CONTINUE;
}

BOOL RenderPaintSectionTab(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    if (!Visible(dc, r)) return TRUE;
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    SectionInstance* side = attr->id == 0x80000226u ? app->LeftSection : app->RightSection;
    HFONT font = (HFONT)Stock(window, 56);
    if (!font) return FALSE;
    const char* name = SectionName(PageGetEntryObject(window, side));
    if (name && *name) {
        DcSelect selectFont(dc, font);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT text = r;
        DrawTextA(dc, name, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
    }
    RECT line = {r.left, r.bottom - 1, r.right, r.bottom};
    HBRUSH black = (HBRUSH)Stock(window, BLACK_BRUSH);
    return black && FillRect(dc, &line, black);
}

BOOL RenderPaintTrash(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!Visible(dc, attr->rect)) return TRUE;
    auto bitmap = (HBITMAP)attr->cursor;
    if (!bitmap) return TRUE;
    GdiOwned mask(UtilCreateColoredBitmap(bitmap, kKey));
    if (!mask.Get()) return FALSE;
    SIZE size = BitmapSize(bitmap);
    // A strip of frames shows its first: no wider than the trash itself.
    int width = std::min<int>(size.cx, attr->rect.right - attr->rect.left);
    return UtilBltBitmap(dc, attr->rect.left, attr->rect.top, width, size.cy, bitmap, (HBITMAP)mask.Get(), 0, 0);
}

int RenderPageNumberText(HWND window, PumpObject* object, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    AppData* app = AppGetData(window);
    if (!app) return 0;
    PumpObject* parent = object ? object->parent : nullptr;
    BOOL left = parent && PumpObjectAttributes(parent)->id == 0x80000229u;
    SectionInstance* instance = left ? app->LeftSection : app->RightSection;
    int page = left ? app->LeftPage : app->RightPage;
    if (!instance) return 1;
    char* pattern = AppLoadString(UtilGetResourceModule(), instance->pageCount == -1 ? 1705u : 1703u);
    if (!pattern) return 0;
    DWORD_PTR args[2] = {(DWORD_PTR)(page + 1), (DWORD_PTR)instance->pageCount};
    char* text = nullptr;
    DWORD written = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   pattern, 0, 0, (LPSTR)&text, 0, (va_list*)args);
    LocalFree(pattern);
    if (written && text) lstrcpynA(buffer, text, size); // cut to the caller's buffer
    if (text) LocalFree(text);
    return 1;
}
