// The menu buttons' face, drop arrow and mouse handlers.
#include "entry.h"
#include "entry_handlers.h"

#include "render/menu_buttons.h"

namespace {

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A 5 by 4 arrow pointing down near the top-right corner: dark, lit along its lower edge.
void DrawDropArrow(HDC dc, const RECT& face) {
    const MenuButtonColours* c = RenderMenuButtonColours();
    int x = face.right - 4 - 5, y = face.top + 3;
    for (int row = 0; row < 3; ++row) FillSolid(dc, {x + row, y + row, x + 5 - row, y + row + 1}, c->dark);
    FillSolid(dc, {x + 1, y + 3, x + 4, y + 4}, c->light);
}

// Shows the button pushed in or out; 0 when the repaint fails.
int SetPressed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr, bool pressed) {
    if (!(attr->flags & MENU_BUTTON_HAS_MENU)) return PUMP_CONTINUE;
    if (pressed) attr->flags |= MENU_BUTTON_PRESSED;
    else attr->flags &= ~(DWORD)MENU_BUTTON_PRESSED;
    return PumpInvalidateObject(msg->window, object) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

void DrawFrame3dFill(HDC dc, const RECT* rect) {
    const MenuButtonColours* c = RenderMenuButtonColours();
    const RECT& r = *rect;
    FillSolid(dc, {r.left, r.top, r.right - 1, r.top + 1}, c->light);
    FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, c->light);
    FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, c->dark);
    FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, c->dark);
    FillSolid(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, c->face);
}

BOOL EntryMenuButtonPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    MenuButtonData* data = (MenuButtonData*)attr->kindData[2];
    if (attr->flags & MENU_BUTTON_PRESSED) RenderDrawShadedFrame(dc, &attr->rect);
    else DrawFrame3dFill(dc, &attr->rect);
    if (!data) return TRUE;
    if ((attr->flags & MENU_BUTTON_PROVIDED) && data->provider) {
        char text[MENU_BUTTON_TEXT_MAX + 1] = "";
        if (data->provider(window, object, attr, text, MENU_BUTTON_TEXT_MAX)) {
            text[MENU_BUTTON_TEXT_MAX] = 0;
            lstrcpynA(data->text, text, MENU_BUTTON_TEXT_MAX + 1);
        }
    }
    RenderDrawButtonFace(data, object, dc, &attr->rect, attr->flags);
    if (attr->flags & MENU_BUTTON_HAS_MENU) DrawDropArrow(dc, attr->rect);
    return TRUE;
}

int EntryMenuButtonTrack(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    MenuButtonData* data = (MenuButtonData*)attr->kindData[2];
    if (!(attr->flags & MENU_BUTTON_HAS_MENU) || !data || !data->menu) return PUMP_CONTINUE;
    POINT at = {attr->rect.left, attr->rect.top};
    ClientToScreen(msg->window, &at);
    TrackPopupMenu(data->menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, at.x, at.y, 0, msg->window, nullptr);
    PumpInvalidateObject(msg->window, object);
    return PUMP_CONTINUE;
}

int EntryMenuButtonPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return SetPressed(msg, object, attr, true);
}

int EntryMenuButtonRelease(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return SetPressed(msg, object, attr, false);
}
