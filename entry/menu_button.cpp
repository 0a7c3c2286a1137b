// The menu buttons' face, drop arrow and mouse handlers.
#include "entry.h"
#include "entry_handlers.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/menu_buttons.h"

namespace {

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The drop arrow, 5 by 4 pixels near the top-right corner (one pixel further in when
// pressed): black tip, dark body, lit along its lower edge.
void DrawDropArrow(HDC dc, const RECT& face, bool pressed) {
    const MenuButtonColours* c = RenderMenuButtonColours();
    static const char kRows[4][6] = {"FFKFF", "FKDDF", "KDDDD", "FLLLL"};
    int x = face.right - (pressed ? 6 : 7), y = face.top + (pressed ? 3 : 2);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column) {
            char shade = kRows[row][column];
            COLORREF colour = shade == 'K' ? PALETTERGB(0, 0, 0) : shade == 'D' ? c->dark : shade == 'L' ? c->light
                                                                                                      : c->face;
            SetPixel(dc, x + column, y + row, colour);
        }
}

// Shows the button pushed in or out; 0 when the repaint fails.
int SetPressed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr, bool pressed) {
    if (!(attr->flags & MENU_BUTTON_HAS_MENU)) return PUMP_CONTINUE;
    if (pressed) attr->flags |= MENU_BUTTON_PRESSED;
    else attr->flags &= ~(DWORD)MENU_BUTTON_PRESSED;
    return PumpInvalidateObject(msg->window, object) ? PUMP_CONTINUE : PUMP_FAIL;
}

// The section instance a button belongs to, when its owner word is one of the book's.
SectionInstance* OwningSection(HWND window, uintptr_t owner) {
    AppData* app = AppGetData(window);
    for (SectionInstance* s = app && owner ? app->SectionInstances : nullptr; s; s = s->next)
        if ((uintptr_t)s == owner) return s;
    return nullptr;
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
    if (attr->flags & MENU_BUTTON_HAS_MENU) DrawDropArrow(dc, attr->rect, (attr->flags & MENU_BUTTON_PRESSED) != 0);
    return TRUE;
}

int EntryMenuButtonTrack(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    MenuButtonData* data = (MenuButtonData*)attr->kindData[2];
    if (!(attr->flags & MENU_BUTTON_HAS_MENU) || !data || !data->menu) return PUMP_CONTINUE;
    POINT at = {attr->rect.left, attr->rect.top};
    ClientToScreen(msg->window, &at);
    // The command goes out naming the button's section: other sections on show bind the same
    // ids and leave it to that one.
    const UINT id = (UINT)TrackPopupMenu(data->menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD, at.x, at.y, 0,
                                         msg->window, nullptr);
    if (!PumpInvalidateObject(msg->window, object)) return PUMP_FAIL;
    if (id) BookSendSectionCommand(msg->window, id, OwningSection(msg->window, attr->keyData));
    return PUMP_CONTINUE;
}

int EntryMenuButtonPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return SetPressed(msg, object, attr, true);
}

int EntryMenuButtonRelease(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return SetPressed(msg, object, attr, false);
}
