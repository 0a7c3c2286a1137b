// Menu buttons: creation, text updates, the text inside the face and the pressed face.
#include "menu_buttons.h"

#include <cstring>
#include <new>

#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "gdi_guard.h"
#include "settings.h"
#include "stock.h"
#include "tesclass.h"
#include "tsutil.h"

namespace {

// Builds menu buttons as pump objects and draws their text. A button has a heap record, reached
// through kindData[2] of its object, which holds the text, font, popup menu and timer handler.
// RenderPopupMenuObject makes the record first and hangs it on the object; once creation succeeds,
// RenderMenuButtonDestroy frees it when the object goes, while a failed creation frees it on the
// spot. g_records follows the records alive. Drawing takes text and font from the record, flags
// and position from the caller, and colours from one table fixed at start-up.
enum { FONT_PLAIN = 48, FONT_BOLD = 49, SV_EDGE_GAP = 15 };

RenderMenuButtonStepHook g_stepHook = nullptr;
int g_records = 0;

int Shade(int channel, int delta) {
    int v = channel + delta;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Grey 178 gives light 178 + 96 = 274, held at 255, and dark 178 - 96 = 82. The text is black
// because 178 is above 128.
MenuButtonColours MakeColours() {
    const int grey = 178;
    MenuButtonColours c;
    c.face = PALETTERGB(grey, grey, grey);
    c.light = PALETTERGB(Shade(grey, 96), Shade(grey, 96), Shade(grey, 96));
    c.dark = PALETTERGB(Shade(grey, -96), Shade(grey, -96), Shade(grey, -96));
    c.text = GetGValue(c.face) > 128 ? PALETTERGB(0, 0, 0) : PALETTERGB(255, 255, 255);
    return c;
}

const MenuButtonColours g_colours = MakeColours();

bool StepRefused(const char* step) { return g_stepHook && !g_stepHook(step); }

// A framework step that raised counts as refused: the caller raises its own error 5.
template <typename F> auto Quietly(F call) -> decltype(call()) {
    // The fallback is the null or zero of whatever type the call returns. Clearing the error
    // leaves the field to the error 5 that names the step.
    try {
        return call();
    } catch (CTesException*) {
        UtilClearError();
        return {};
    }
}

void FreeRecord(MenuButtonData* data) {
    if (!data) return;
    RenderMenuButtonRelease(data);
    delete data;
    --g_records;
}

}  // namespace

const MenuButtonColours* RenderMenuButtonColours(void) { return &g_colours; }

RenderMenuButtonStepHook RenderSetMenuButtonStepHook(RenderMenuButtonStepHook hook) {
    RenderMenuButtonStepHook old = g_stepHook;
    g_stepHook = hook;
    return old;
}

int RenderMenuButtonRecordCount(void) { return g_records; }

MenuButtonData* RenderMenuButtonData(PumpObject* object) {
    struct PumpObjectAttributes* attr = object ? PumpObjectAttributes(object) : nullptr;
    return attr ? (MenuButtonData*)attr->kindData[2] : nullptr;
}

PumpObject* RenderPopupMenuObject(HWND window, PumpObject* parent, uintptr_t owner, UINT id, DWORD flags,
                                  const RECT* rect) {
    // The empty parentheses zero the record, so FreeRecord can take one that is only half filled.
    MenuButtonData* data = new (std::nothrow) MenuButtonData();
    if (!data) {
        UtilRaiseError(3, (int)sizeof(MenuButtonData));
        return nullptr;
    }
    ++g_records;
    data->window = window;
    PumpObject* object = nullptr;
    // Leaves nothing behind, then raises error 5 naming the step; the record is freed
    // here, not by the destruction handler.
    auto abandon = [&](const char* step) -> PumpObject* {
        if (object) {
            // Emptied before the removal, because the destruction handler may be registered
            // already and would free the record that FreeRecord frees below.
            PumpObjectAttributes(object)->kindData[2] = 0;
            try {
                PumpRemoveObject(window, object);
            } catch (CTesException*) {
            }
        }
        FreeRecord(data);
        UtilRaiseError(5, step);
        return nullptr;
    };
    if (flags & MENU_BUTTON_HAS_MENU) {
        data->menu = StepRefused("CreatePopupMenu") ? nullptr : CreatePopupMenu();
        if (!data->menu) return abandon("CreatePopupMenu");
    }
    HGDIOBJ font = StepRefused("BookGetStockObject")
                       ? nullptr
                       : Quietly([&] {
                             return BookGetStockObject(window, (flags & MENU_BUTTON_HAS_MENU) ? FONT_BOLD : FONT_PLAIN, 0);
                         });
    // fontOwned stays 0: the font is a stock object, and releasing the record must not delete it.
    data->font = font ? CTesGdiObject::FromHandle(font) : nullptr;
    if (!data->font) return abandon("BookGetStockObject");

    struct PumpObjectAttributes attr = {};
    attr.type = 4097;
    attr.id = id;
    attr.flags = flags;
    if (rect) attr.rect = *rect;
    attr.kindData[2] = (uintptr_t)data;
    attr.keyData = owner;
    attr.selectionValue = owner;
    object = StepRefused("PumpAppendChildObject")
                 ? nullptr
                 : Quietly([&] { return PumpAppendChildObject(window, parent, &attr, EntryMenuButtonPaint, nullptr); });
    if (!object) return abandon("PumpAppendChildObject");

    static const struct {
        int chain;
        UINT message;
        PumpObjectHandlerProc handler;
    } kEvents[] = {
        {PUMP_CHAIN_AFTER, PUMP_MSG_BUTTON_CLICK, EntryMenuButtonTrack},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_BUTTON_PRESSED, EntryMenuButtonPress},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_BUTTON_RELEASED, EntryMenuButtonRelease},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_OBJECT_DESTROYED, RenderMenuButtonDestroy},
    };
    for (const auto& e : kEvents) {
        if (StepRefused("PumpAddObjectEvent") ||
            !Quietly([&] { return PumpAddObjectEvent(window, object, e.chain, PUMP_APPEND, e.message, e.handler); }))
            return abandon("PumpAddObjectEvent");
    }
    return object;
}

// Clears the provider flag and removes the timer handler before storing the text, so that the
// button no longer counts as provider-fed. Null text counts as empty. Without a record the answer
// is 0; without a DC it is 0 too, but by then the text has already changed.
int RenderMenuUpdate(HWND window, PumpObject* object, const char* text, BOOL redraw) {
    MenuButtonData* data = RenderMenuButtonData(object);
    if (!data) return 0;
    struct PumpObjectAttributes* attr = PumpObjectAttributes(object);
    attr->flags &= ~(DWORD)MENU_BUTTON_PROVIDED;
    if (data->timerHandler) {
        PumpRemoveEventEvent(window, WM_TIMER, data->timerHandler);
        data->timerHandler = nullptr;
    }
    lstrcpynA(data->text, text ? text : "", MENU_BUTTON_TEXT_MAX + 1);
    if (!redraw) return 1;
    HDC dc = GetDC(window);
    if (!dc) return 0;
    int saved = SaveDC(dc);
    RECT face = attr->rect;
    // The outermost pixel on each side is left as it is, so a frame drawn there survives.
    InflateRect(&face, -1, -1);
    HBRUSH brush = CreateSolidBrush(g_colours.face);
    if (brush) {
        FillRect(dc, &face, brush);
        DeleteObject(brush);
    }
    RenderDrawButtonFace(data, object, dc, &attr->rect, attr->flags);
    RestoreDC(dc, saved);
    ReleaseDC(window, dc);
    return 1;
}

BOOL RenderDrawButtonFace(MenuButtonData* data, PumpObject* object, HDC dc, const RECT* rect, DWORD flags) {
    if (!data || !data->text[0]) return FALSE;
    RECT r = *rect;
    InflateRect(&r, -4, -1);
    if (flags & MENU_BUTTON_PRESSED) {
        r.left += 1;
        r.top += 1;
    }
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (flags & MENU_BUTTON_CENTRE) format |= DT_CENTER;
    else if (flags & MENU_BUTTON_RIGHT) format |= DT_RIGHT;

    // Clear of the page edge's own furniture when the button sits flush with its parent.
    bool rightAligned = (flags & MENU_BUTTON_RIGHT) && !(flags & MENU_BUTTON_CENTRE);
    PumpObject* parent = object ? PumpGetObjectParent(data->window, object) : nullptr;
    struct PumpObjectAttributes* parentAttr = parent ? PumpObjectAttributes(parent) : nullptr;
    if (parentAttr) {
        // Tested on the rectangle before its inset: with the parent's left at 100, a button at 99,
        // 100 or 101 counts as flush. A centred button is tested on the left, since CENTRE wins
        // over RIGHT.
        if (rightAligned && abs(rect->right - parentAttr->rect.right) <= 1) r.right -= AppGetSystemValue(SV_EDGE_GAP);
        if (!rightAligned && abs(rect->left - parentAttr->rect.left) <= 1) r.left += AppGetSystemValue(SV_EDGE_GAP);
    }

    HGDIOBJ font = data->font ? data->font->GetSafeHandle() : nullptr;
    // Puts the DC's former font back on return; with no font in the record nothing is selected and
    // the DC's own font draws the text.
    DcSelect selected(dc, font);
    COLORREF oldText = SetTextColor(dc, g_colours.text);
    COLORREF oldBack = SetBkColor(dc, g_colours.face);
    DrawTextA(dc, data->text, -1, &r, format);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    return TRUE;
}

void RenderDrawShadedFrame(HDC dc, const RECT* rect) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    HBRUSH dark = CreateSolidBrush(g_colours.dark);
    HBRUSH face = CreateSolidBrush(g_colours.face);
    // For 0,0..10,5 the dark pixels are row 0 and column 0, and the face fills 1,1..10,5; FillRect
    // leaves out the right and bottom edges.
    RECT top = {rect->left, rect->top, rect->right, rect->top + 1};
    RECT left = {rect->left, rect->top, rect->left + 1, rect->bottom};
    RECT rest = {rect->left + 1, rect->top + 1, rect->right, rect->bottom};
    if (dark) {
        FillRect(dc, &top, dark);
        FillRect(dc, &left, dark);
        DeleteObject(dark);
    }
    if (face) {
        FillRect(dc, &rest, face);
        DeleteObject(face);
    }
}

// kindData[2] is emptied before the record is freed, so a later look-up finds none. When a failed
// creation removes the object it is empty already, and there is nothing to free.
int RenderMenuButtonDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PumpRemoveObjectChildren(msg->window, object);
    if (attr && attr->kindData[2]) {
        MenuButtonData* data = (MenuButtonData*)attr->kindData[2];
        attr->kindData[2] = 0;
        FreeRecord(data);
    }
    return PUMP_CONTINUE;
}

// Fields are cleared as their contents go, so a second call does nothing. An owned font loses its
// GDI object before its wrapper is deleted.
void RenderMenuButtonRelease(MenuButtonData* data) {
    if (!data) return;
    if (data->menu) {
        DestroyMenu(data->menu);
        data->menu = nullptr;
    }
    if (data->timerHandler) {
        PumpRemoveEventEvent(data->window, WM_TIMER, data->timerHandler);
        data->timerHandler = nullptr;
    }
    if (data->font && data->fontOwned) {
        data->font->DeleteObject();
        delete data->font;
    }
    data->font = nullptr;
    data->fontOwned = 0;
}
