// The tools column's buttons: the notices, mail and clipboard tools share one face builder
// over a cached piece of the desk. What the clipboard holds is read when the clipboard
// changes, never while painting, and kept for the clipboard tool's next paint.
#include <initializer_list>
#include <vector>

#include "app_data.h"
#include "clipboard_formats.h"
#include "gdi_guard.h"
#include "render.h"
#include "section_class.h"
#include "settings.h"
#include "app_state.h"
#include "stock.h"
#include "tsutil.h"

namespace {

const COLORREF kKey = RGB(0, 128, 128);
const UINT kNoticesTool = 1020;
const UINT kMailTool = 1017;
const UINT kClipboardTool = 0x80000121u;
const UINT kBookArea = 0x80000200u;

bool g_deskChanged = false;

// The clipboard tool's choice per book window, made on the last clipboard change.
struct ClipboardChoiceRow {
    HWND window;
    RenderClipboardChoice choice;
};
std::vector<ClipboardChoiceRow> g_choices;

RenderClipboardChoice* ChoiceOf(HWND window, bool create) {
    for (auto& row : g_choices)
        if (row.window == window) return &row.choice;
    if (!create) return nullptr;
    g_choices.push_back({window, {}});
    return &g_choices.back().choice;
}

class MemoryDC {
public:
    explicit MemoryDC(HDC ref) : m_dc(UtilBorrowMemoryDC(ref)) {
        if (!m_dc) UtilRaiseError(6, "CreateCompatibleDC");
    }
    ~MemoryDC() { UtilReturnMemoryDC(m_dc); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// The piece of the desk under the tool, made once and kept in the tool's cursor word.
bool ToolBackground(HWND window, HDC dc, struct PumpObjectAttributes* attr, int width, int height) {
    if (attr->cursor) return true;
    GdiOwned background(CreateCompatibleBitmap(dc, width, height));
    if (!background.Get()) {
        UtilRaiseError(6, "CreateBitmap");
        return false;
    }
    PumpObject* area = PumpGetObjectFromID(window, kBookArea);
    if (area) {
        MemoryDC memory(dc);
        if (!memory.Get()) return false;
        DcSelect select(memory.Get(), background.Get());
        struct PumpObjectAttributes* areaAttr = PumpObjectAttributes(area);
        struct PumpObjectAttributes moved = *areaAttr;
        OffsetRect(&moved.rect, -attr->rect.left, -attr->rect.top);
        BOOL painted = RenderPaintBookArea(window, memory.Get(), area, &moved);
        areaAttr->cursor = moved.cursor; // a desk picture loaded on the way stays with the book area
        if (!painted) return false;
    }
    // Kept only once painted: painting the desk may have dropped the tools' old faces.
    attr->cursor = (uintptr_t)background.Release();
    return true;
}

struct ToolLook {
    HBITMAP strip;
    int frames;
    int frame;
    int rowOffset;     // y of the frame row in the strip
    HBITMAP overlay;   // drawn at overlayAt from the frame's left, or none
    POINT overlayAt;
    UINT label;
    POINT labelAt;
    COLORREF labelColour;
};

int Lightness(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }

// The label's colour over the desk that the box covers (read from the desk alone, without
// the tool's picture). A black label over a desk darker than the middle (a dark brick) is
// drawn white; a label about as light as the desk under it (the pocket text colour over the
// tan brick) gives way to black or white, whichever the desk shows better.
COLORREF LabelColourOver(HDC desk, const RECT& box, COLORREF wanted) {
    long sum = 0, count = 0;
    // Every other pixel, or fewer over a large picture: about a thousand samples at most.
    const long area = (long)(box.right - box.left) * (box.bottom - box.top);
    int step = 2;
    while (area / ((long)step * step) > 1000) ++step;
    for (int y = box.top; y < box.bottom; y += step)
        for (int x = box.left; x < box.right; x += step) {
            const COLORREF c = GetPixel(desk, x, y);
            if (c == CLR_INVALID) continue;
            sum += Lightness(c);
            ++count;
        }
    if (!count) return wanted;
    const int under = (int)(sum / count);
    if ((wanted & 0x00FFFFFFu) == RGB(0, 0, 0)) return under < 110 ? RGB(255, 255, 255) : wanted;
    const int apart = Lightness(wanted) - under;
    if (apart > -40 && apart < 40) return under < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return wanted;
}

// The labels' colour over the desk: judged over the whole desk picture where the desk has
// one, so that every tool's name wears the same colour on it, else over the plain desk under
// this tool's name.
COLORREF LabelColourOnDesk(HWND window, HDC scratch, struct PumpObjectAttributes* attr, const RECT& box,
                           COLORREF wanted) {
    PumpObject* area = PumpGetObjectFromID(window, kBookArea);
    if (auto picture = (HBITMAP)(area ? PumpObjectAttributes(area)->cursor : 0)) {
        const SIZE size = BitmapSize(picture);
        DcSelect selectPicture(scratch, picture);
        return LabelColourOver(scratch, {0, 0, size.cx, size.cy}, wanted);
    }
    if (!attr->cursor) return wanted;
    DcSelect selectDesk(scratch, (HGDIOBJ)attr->cursor);
    return LabelColourOver(scratch, box, wanted);
}

BOOL BuildToolFace(HWND window, HDC dc, struct PumpObjectAttributes* attr, const ToolLook& look) {
    int width = attr->rect.right - attr->rect.left;
    int height = attr->rect.bottom - attr->rect.top;
    if (width <= 0 || height <= 0 || !RectVisible(dc, &attr->rect)) return TRUE;
    SIZE strip = BitmapSize(look.strip);
    int f = look.frames > 0 ? strip.cx / look.frames : 0;
    int h = strip.cy;
    if (!ToolBackground(window, dc, attr, width, height)) return FALSE;
    MemoryDC work(dc), source(dc);
    if (!work.Get() || !source.Get()) return FALSE;
    GdiOwned workBitmap(CreateCompatibleBitmap(dc, width, height));
    if (!workBitmap.Get()) {
        UtilRaiseError(6, "CreateBitmap");
        return FALSE;
    }
    DcSelect selectWork(work.Get(), workBitmap.Get());
    {
        DcSelect selectBack(source.Get(), (HGDIOBJ)attr->cursor);
        BitBlt(work.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
    }
    HBITMAP shadow = (HBITMAP)BookGetStockObject(window, 193, 0);
    if (shadow) {
        int sw = AppGetSystemValue(22), sh = AppGetSystemValue(23);
        RECT at = {(width - sw) / 2, h - 4, (width - sw) / 2 + sw, h - 4 + sh};
        UtilDrawTransparentBitmap(work.Get(), &at, shadow, 0, kKey);
    }
    int left = (width - f) / 2;
    {
        DcSelect selectStrip(source.Get(), look.strip);
        int sx = look.frame * f + (int)attr->kindData[0];
        int sy = look.rowOffset + (int)attr->kindData[1];
        UtilTransparentBlt(work.Get(), left, 0, f, h, source.Get(), sx, sy, kKey);
    }
    if (look.overlay) {
        SIZE size = BitmapSize(look.overlay);
        RECT at = {left + look.overlayAt.x, look.overlayAt.y, left + look.overlayAt.x + size.cx,
                   look.overlayAt.y + size.cy};
        UtilDrawTransparentBitmap(work.Get(), &at, look.overlay, 0, kKey);
    }
    char* label = AppLoadString(UtilGetResourceModule(), look.label);
    if (label) {
        HFONT font = (HFONT)BookGetStockObject(window, 68, 0);
        DcSelect selectFont(work.Get(), font);
        SetBkMode(work.Get(), TRANSPARENT);
        RECT at = {left + look.labelAt.x, look.labelAt.y, width, height};
        RECT box = at;
        DrawTextA(work.Get(), label, -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        SetTextColor(work.Get(), LabelColourOnDesk(window, source.Get(), attr, box, look.labelColour));
        DrawTextA(work.Get(), label, -1, &at, DT_SINGLELINE | DT_NOPREFIX);
        LocalFree(label);
    } else {
        UtilClearError();
    }
    return BitBlt(dc, attr->rect.left, attr->rect.top, width, height, work.Get(), 0, 0, SRCCOPY) != 0;
}

BOOL PaintMailOrNotices(HWND window, HDC dc, struct PumpObjectAttributes* attr, int stripStock, int overlayStock,
                        UINT label, int overlayY) {
    ToolLook look = {};
    look.strip = (HBITMAP)BookGetStockObject(window, stripStock, 0);
    if (!look.strip) return FALSE;
    look.frames = 15;
    int bob = 0;
    if ((attr->flags & 0x400) || !(attr->flags & 0x200)) {
        look.frame = 2;
    } else if (attr->flags & 0x100) {
        look.frame = 1;
    } else {
        // The tools' animation state lives with the tools column; until it runs, step 0.
        int step = 0;
        look.frame = 3 + step;
        int m = step % 6 - 2;
        bob = 3 - (m < 0 ? -m : m);
    }
    look.overlay = (HBITMAP)BookGetStockObject(window, overlayStock, 0);
    look.overlayAt = {bob + 6, overlayY};
    look.label = label;
    look.labelAt = {bob + 26, 7};
    look.labelColour = look.frame == 2 ? BookGetSectionColour(window, 22) : RGB(0, 0, 0);
    return BuildToolFace(window, dc, attr, look);
}

const SectionClass* FindClass(HWND window, DWORD type) {
    AppData* app = AppGetData(window);
    for (SectionClass* walk = app ? app->SectionClasses : nullptr; walk; walk = walk->next)
        if (walk->type == type) return walk;
    return nullptr;
}

} // namespace

void RenderNoteDeskChanged(void) { g_deskChanged = true; }

void RenderDropToolFacesIfDeskChanged(HWND window) {
    if (!g_deskChanged) return;
    for (UINT id : {kNoticesTool, kMailTool, kClipboardTool}) {
        PumpObject* tool = PumpGetObjectFromID(window, id);
        if (!tool) continue;
        struct PumpObjectAttributes* attr = PumpObjectAttributes(tool);
        if (attr->cursor) DeleteObject((HGDIOBJ)attr->cursor);
        attr->cursor = 0;
    }
    g_deskChanged = false;
}

BOOL RenderPaintNoticesTool(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintMailOrNotices(window, dc, attr, 91, 198, 53900, 5);
}

BOOL RenderPaintMailTool(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    return PaintMailOrNotices(window, dc, attr, 92, 199, 53901, 4);
}

int RenderChooseClipboardOverlay(HWND window, const RenderClipboardHolds* holds, RenderClipboardChoice* out) {
    *out = {};
    out->draw = TRUE;
    out->cursor = 20;
    out->toolStock = 89;
    out->module = UtilGetResourceModule();
    const struct {
        BOOL has;
        UINT icon, cursor;
    } plain[] = {
        {holds->bitmap, 515, 190}, {holds->metafile, 516, 191}, {holds->vcard, 112, 177},
        {holds->vcalendar, 110, 171}, {holds->text, 517, 192},
    };
    if (holds->own) {
        if (holds->kind == 0) {
            UtilRaiseError(86, "The clipboard holds entries of no known kind.");
            return 0;
        }
        if (holds->kind == -1) {
            out->draw = FALSE;
            return 1;
        }
        if (holds->kind == 3) {
            out->icon = 507;
            out->cursor = 180;
            return 1;
        }
        if (holds->type == 259) {
            out->icon = 2733;
            out->cursor = 49;
            return 1;
        }
        const SectionClass* cls = FindClass(window, holds->type);
        if (!cls || (holds->kind != 1 && holds->kind != 2)) {
            out->draw = FALSE;
            return 1;
        }
        out->module = cls->resourceModule;
        out->icon = cls->secondStringId;
        out->cursor = cls->resourceIds[holds->kind == 1 ? 7 : 8];
        if (holds->kind == 2) out->toolStock = 211;
        return 1;
    }
    for (const auto& row : plain) {
        if (!row.has) continue;
        out->icon = row.icon;
        out->cursor = row.cursor;
        return 1;
    }
    out->draw = FALSE; // an empty clipboard or one of no known format: no overlay
    return 1;
}

int RenderUpdateClipboardTool(HWND window) {
    RenderClipboardHolds holds = {};
    UINT own = AppOwnClipboardFormat();
    enum { OWN, BITMAP, DIB, METAFILE, VCARD, VCALENDAR, TEXT, FORMATS };
    const UINT formats[FORMATS] = {own, CF_BITMAP, CF_DIB, CF_METAFILEPICT, g_App.CurrentVCardFormat,
                                   g_App.CurrentCalendarFormat, CF_TEXT};
    BOOL held[FORMATS];
    ClipboardFormatsHeld(formats, held, FORMATS);
    if (held[OWN]) {
        holds.own = TRUE;
        // Held by another program or not readable: the tool keeps its last choice.
        try {
            if (!ClipboardReadPrivateRef(window, &holds.type, &holds.kind)) {
                UtilClearError();
                return 1;
            }
        } catch (CTesException*) {
            UtilClearError();
            return 1;
        }
    }
    holds.bitmap = held[BITMAP] || held[DIB];
    holds.metafile = held[METAFILE];
    holds.vcard = held[VCARD];
    holds.vcalendar = held[VCALENDAR];
    holds.text = held[TEXT];
    RenderClipboardChoice choice;
    if (!RenderChooseClipboardOverlay(window, &holds, &choice)) return 0;
    *ChoiceOf(window, true) = choice;
    PumpObject* tool = PumpGetObjectFromID(window, kClipboardTool);
    if (tool) {
        PumpObjectAttributes(tool)->keyData = choice.cursor;
        PumpInvalidateObject(window, tool);
    }
    return 1;
}

BOOL RenderPaintClipboardTool(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    RenderClipboardChoice* choice = ChoiceOf(window, false);
    ToolLook look = {};
    look.strip = (HBITMAP)BookGetStockObject(window, choice && choice->toolStock ? choice->toolStock : 89, 0);
    if (!look.strip) return FALSE;
    look.frames = 3;
    UINT type = object ? PumpObjectAttributes(object)->type : 0;
    if (type == 4097 || type == 4103) {
        look.frame = (attr->flags & 0x400) ? 2 : (attr->flags & 0x100) ? 1 : 0;
    } else {
        look.frame = ((attr->flags & 0x400) ? 2 : 0) + ((attr->flags & 0x100) ? 1 : 0);
        if (look.frame > 2) look.frame = 2;
    }
    if (attr->flags & 0x200) look.rowOffset = BitmapSize(look.strip).cy; // the pressed row below
    GdiOwned overlay;
    if (choice && choice->draw && choice->icon) {
        overlay.Reset(UtilLoadBitmap(choice->module, choice->icon, 0));
        if (!overlay.Get()) UtilClearError(); // a missing icon leaves the plain tool
    }
    look.overlay = (HBITMAP)overlay.Get();
    look.overlayAt = {6, 4};
    look.label = 53902;
    look.labelAt = {26, 7};
    look.labelColour = (attr->flags & 0x400) ? BookGetSectionColour(window, 22) : RGB(0, 0, 0);
    return BuildToolFace(window, dc, attr, look);
}
