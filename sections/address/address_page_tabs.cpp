// The strip of page tabs along the top of a card: one tab per page the entry uses, the
// displayed one on top and open into the card face; a click shows another page of the
// entry; tabs wider than the card scroll under two arrows.
#include "address_cards.h"

#include <stdlib.h>
#include <string.h>

#include "address.h"
#include "address_dialog.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "render/elements.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// A tab's record hangs in slot 2 of its kindData. The result is null for a null object and for a
// tab whose record AddrFreePageTab has released.
AddrPageTabRecord* TabRecord(PumpObject* tab) {
    return tab ? (AddrPageTabRecord*)tab->attributes->kindData[2] : nullptr;
}

// The label of a page: the entry's own name for it, else the default name. The entry keeps
// its names by page, which the selector names.
void TabLabel(AddrViewState* view, BackRecord record, int selector, char* out, int size) {
    // The two sources are indexed differently: the entry's own names by page, the view's default
    // labels by selector. An own name that is empty counts as missing.
    const char* own = record ? BackFieldGetText(record, ADDR_F_TAB_NAMES, AddrSelectorPage(selector)) : nullptr;
    const char* text = own && own[0] ? own : view->pageLabels[selector].text;
    lstrcpynA(out, text, size);
}

// LineTo leaves out its end point, so x2 and y2 are one past the last pixel drawn. The pen is
// taken out of the device context before it is deleted, as GDI requires.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Pixel(HDC dc, int x, int y, COLORREF colour) { SetPixelV(dc, x, y, colour); }

}  // namespace

// Width in pixels of a tab for this text, with 8 added as margin: a text 40 wide gives 48. Without
// a device context it raises an error and returns 0.
int AddrMeasureTabText(HWND window, const char* text) {
    HDC dc = PumpGetSharedDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return 0;
    }
    HGDIOBJ font = BookGetStockObject(window, 49, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    // The device context is shared, so its former font goes back before it is released.
    if (old && old != HGDI_ERROR) SelectObject(dc, old);
    PumpReleaseSharedDC(window);
    return size.cx + 8;
}

// Draws the common frame and the label first, then alters the edges according to whether the page
// is displayed. The tab painter calls it with the values of the tab's record.
BOOL AddrDrawPageTab(HWND window, HDC dc, const RECT* rect, const char* label, BOOL displayed) {
    const RECT& r = *rect;
    const COLORREF black = PALETTERGB(0, 0, 0), white = PALETTERGB(255, 255, 255);
    FillRect(dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    // A RECT's right and bottom lie one past the area, so the last column and row are one less: a
    // right of 60 makes column 59 the border.
    int right = r.right - 1, bottom = r.bottom - 1;
    Line(dc, r.left, r.top + 2, r.left, r.bottom, black);
    Line(dc, r.left + 1, r.top + 2, r.left + 1, r.bottom, white);
    // With left 0 and right 60 this covers columns 2 to 57. The sides start two rows down, which
    // leaves the corners free for the pixels set below.
    Line(dc, r.left + 2, r.top, right - 1, r.top, black);
    Line(dc, r.left + 2, r.top + 1, right - 1, r.top + 1, white);
    Line(dc, right, r.top + 2, right, r.bottom, black);
    // Three white pixels in each upper corner give the tab its rounded look.
    for (POINT p : {POINT{r.left, r.top}, POINT{r.left + 1, r.top}, POINT{r.left, r.top + 1}, POINT{right, r.top},
                    POINT{right - 1, r.top}, POINT{right, r.top + 1}})
        Pixel(dc, p.x, p.y, white);
    HGDIOBJ font = BookGetStockObject(window, 48, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // No font, or a failed selection, ends the drawing after the frame; nothing is selected at
    // this point, so nothing needs restoring.
    if (!old || old == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // The device context is the caller's, so mode, text colour and font are all put back after the
    // label.
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF text = SetTextColor(dc, black);
    RECT labelRect = r;
    // DT_NOPREFIX shows an ampersand in a page name as it is instead of underlining the next
    // letter.
    DrawTextA(dc, label ? label : "", -1, &labelRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, text);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    if (!displayed) {
        // The pages behind: a pale band on top, the top line one pixel lower.
        RECT band = {r.left + 2, r.top, right, r.top + 3};
        // The high byte 2 marks a palette-relative colour, as the PALETTERGB macro does.
        HBRUSH pale = CreateSolidBrush(ADDR_TAB_BAND_COLOUR | 0x02000000);
        FillRect(dc, &band, pale);
        DeleteObject(pale);
        // The band has just painted over rows 0 to 2, the first top lines among them, so both are
        // drawn again one row lower.
        Line(dc, r.left + 2, r.top + 1, right - 1, r.top + 1, black);
        Line(dc, r.left + 2, r.top + 2, right - 1, r.top + 2, white);
    } else {
        // The shown page opens into the card face.
        Line(dc, r.left + 1, bottom, right, bottom, ADDR_CARD_COLOUR | 0x02000000);
    }
    // The grey shade starts just under the white top line: at row 2 on the displayed tab, at row 3
    // on the others, whose top was lowered.
    Line(dc, right - 2, r.top + (displayed ? 2 : 3), right - 2, r.bottom, PALETTERGB(128, 128, 128));
    return TRUE;
}

BOOL AddrPaintPageTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    AddrPageTabRecord* record = TabRecord(object);
    if (!record) return FALSE;
    // A measuring call is answered without drawing.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    return AddrDrawPageTab(window, dc, &attr->rect, record->label, record->displayed == record->selector);
}

// The search starts at the object itself, so a card passed in is its own answer. Null when no card
// encloses the object.
PumpObject* AddrFindCard(PumpObject* object) {
    for (PumpObject* walk = object; walk; walk = walk->parent)
        if (walk->attributes->type == ADDR_TYPE_CARD) return walk;
    return nullptr;
}

// A tab's id is ADDR_ID_PAGE_TAB plus its selector; AddrOnPageTabClick subtracts the same base to
// get the selector back.
PumpObject* AddrFindPageTab(HWND window, PumpObject* inside, int selector) {
    PumpObject* card = AddrFindCard(inside);
    return card ? PumpGetChildObjectFromID(window, card, ADDR_ID_PAGE_TAB + (UINT)selector) : nullptr;
}

// Has two uses. With startOut or endOut given it only computes positions: the left edge of the
// first tab and that of the displayed one. With both null it creates the tab objects, and a pager
// when they do not fit. A card without a strip is a success with nothing made.
BOOL AddrBuildPageTabs(HWND window, PumpObject* card, AddrViewState* view, BackRecord record, int top, int left,
                       int right, BOOL useStoredPage, int* startOut, int* endOut) {
    WORD displayed = AddrDisplayedPage(view, record, useStoredPage);
    // 0xffff means that no page can be displayed.
    if (displayed == 0xffff) return FALSE;
    BOOL group = AddrIsGroupEntry(record);
    const short* flags = (const short*)BackFieldGet(record, ADDR_F_VISIBLE_TABS, nullptr);
    // The field size is in bytes: 12 bytes hold 6 flags. A missing field counts as zero flags.
    int flagCount = flags ? BackFieldGetSize(record, ADDR_F_VISIBLE_TABS) / (int)sizeof(short) : 0;
    int selectors[ADDR_PAGE_COUNT], widths[ADDR_PAGE_COUNT], count = 0;
    char labels[ADDR_PAGE_COUNT][64];
    for (int s = 0; s < ADDR_PAGE_COUNT; ++s) {
        // The three arrays are packed and share one index. With selectors 0 and 3 in use,
        // selectors holds {0, 3} and the widths and labels of page 3 sit at index 1.
        if (!AddrPageTabInUse(s, group, flags, flagCount)) continue;
        TabLabel(view, record, s, labels[count], sizeof labels[count]);
        selectors[count] = s;
        widths[count] = AddrMeasureTabText(window, labels[count]);
        ++count;
    }
    PumpObject* strip = startOut || endOut ? nullptr : PumpGetChildObjectFromID(window, card, ADDR_ID_TAB_STRIP);
    // The strip can narrow the room the caller gives but not widen it.
    if (strip && strip->attributes->rect.right < right) right = strip->attributes->rect.right;
    AddrTabStripLayout layout;
    AddrLayoutTabStrip(widths, count, left, right, &layout);
    if (startOut || endOut) {
        // Without tabs the start is the given left edge. The same edge is the fallback for endOut
        // when the displayed page has no tab.
        if (startOut) *startOut = count ? layout.left[0] : left;
        if (endOut) {
            *endOut = left;
            for (int i = 0; i < count; ++i)
                if (selectors[i] == displayed) *endOut = layout.left[i];
        }
        return TRUE;
    }
    PumpObject* container = strip ? PumpGetChildObjectFromID(window, strip, ADDR_ID_CARD_HEADER) : nullptr;
    if (!container) return TRUE;  // the strip is not shown
    int height = view->pageLabelsHeight;
    int shownIndex = -1;
    // The displayed tab is made last so that it lies on top of the others.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            bool isShown = selectors[i] == displayed;
            // Pass 0 makes the tabs behind and skips the displayed one; pass 1 makes just that
            // one.
            if (isShown != (pass == 1)) continue;
            if (isShown) shownIndex = i;
            // Record and label are two separate blocks. They pass to the tab object once it
            // exists, and AddrFreePageTab releases them; until then each failure path here must
            // free them itself.
            AddrPageTabRecord* tab = (AddrPageTabRecord*)LocalAlloc(LPTR, sizeof(AddrPageTabRecord));
            char* label = tab ? _strdup(labels[i]) : nullptr;
            if (!tab || !label) {
                if (tab) LocalFree(tab);
                UtilRaiseError(3, (unsigned)sizeof(AddrPageTabRecord));
                return FALSE;
            }
            *tab = {view, displayed, selectors[i], layout.left[i], widths[i], height, label};
            struct PumpObjectAttributes a = {};
            a.type = ADDR_TYPE_PAGE_TAB;
            a.id = ADDR_ID_PAGE_TAB + (UINT)selectors[i];
            a.entry = (uintptr_t)record;
            a.flags = ELEM_ATTR_BORROWED_ROW;
            // A tab at left 10, width 48, top 5 and height 18 gets the rectangle 10, 5, 58, 23.
            a.rect = {layout.left[i], top, layout.left[i] + widths[i], top + height};
            a.keyData = (uintptr_t)view;
            a.kindData[2] = (uintptr_t)tab;
            PumpObject* object = PumpAppendChildObject(window, container, &a, AddrPaintPageTab, nullptr);
            if (!object) {
                free(label);
                LocalFree(tab);
                return FALSE;
            }
        }
    }
    (void)shownIndex;
    // The face goes behind so that the tabs overlap its upper edge.
    if (PumpObject* face = PumpGetChildObjectFromID(window, card, ADDR_ID_CARD_FACE)) PumpSendObjectToBack(window, face);
    // When the tabs do not fit, their container ends at tabsRight and the pager takes the last
    // ADDR_TAB_PAGER_WIDTH pixels of the strip.
    if (layout.overflow) {
        container->attributes->rect.right = layout.tabsRight;
        // The pager starts as a copy of the strip's attributes, so the strip's own id, entry and
        // kind data are cleared from it.
        struct PumpObjectAttributes p = *strip->attributes;
        p.type = BOOK_CLASS_PAGER;
        p.id = 0;
        p.kindWord = 0;
        p.kindData[2] = 0;
        p.entry = 0;
        p.rect.left = p.rect.right - ADDR_TAB_PAGER_WIDTH;
        PumpObject* pager = PumpAppendChildObject(window, strip, &p, nullptr, nullptr);
        ScrollState* state = pager ? (ScrollState*)pager->attributes->kindData[2] : nullptr;
        if (state) {
            // The scroll range is in pixels. AddrScrollPageTabs sets the position by whole tab
            // widths, whatever the step here.
            state->position = 0;
            state->previous = 0;
            state->step = 20;
            state->minimum = 0;
            state->maximum = layout.range;
            if (state->backButton)
                PumpAddObjectEvent(window, state->backButton, PUMP_CHAIN_BEFORE, PUMP_FRONT, WM_LBUTTONDOWN,
                                   BookObjectActivate);
            if (state->forwardButton)
                PumpAddObjectEvent(window, state->forwardButton, PUMP_CHAIN_BEFORE, PUMP_FRONT, WM_LBUTTONDOWN,
                                   BookObjectEditF2);
        }
        AddrTabScroll* scroll = (AddrTabScroll*)LocalAlloc(LPTR, sizeof(AddrTabScroll));
        // The widths array lives on this function's stack, while scrolling needs it for as long as
        // the strip exists, hence the copy. At least one element is asked for, even with no tabs.
        int* copy = scroll ? (int*)LocalAlloc(LPTR, sizeof(int) * (size_t)(count ? count : 1)) : nullptr;
        if (!scroll || !copy) {
            if (scroll) LocalFree(scroll);
            UtilRaiseError(3, (unsigned)sizeof(AddrTabScroll));
            return FALSE;
        }
        memcpy(copy, widths, sizeof(int) * (size_t)count);
        *scroll = {pager, 0, count, copy};
        // The strip now owns both blocks, and AddrFreePageTabScroll frees them. If no pager was
        // made, the control in the record is null and AddrScrollPageTabs does nothing.
        strip->attributes->kindData[2] = (uintptr_t)scroll;
    }
    return TRUE;
}

namespace {

// An entry that another user holds keeps its page.
bool InUseElsewhere(BackRecord entry) {
    // Tests by taking the lock and giving it back at once. An entry already locked is left out of
    // the test, since unlocking it here would end a lock that is still needed.
    if (!BackRecIsStored(entry) || BackRecIsLocked(entry)) return false;
    int lock = BackRecLock(entry);
    if (lock == 1) BackRecUnlock(entry);
    // Just result 2 means another user holds the entry; other lock failures do not block the page
    // change.
    return lock == 2;
}

}  // namespace

// Makes the page current in the entry, selects the layout for it, then replaces the card's face
// object. The order matters: the new face takes its children from view->cardLayout, so the layout
// has to be selected before the face is made.
BOOL AddrSwitchCardPage(HWND window, PumpObject* tab, AddrPageTabRecord* record, int selector) {
    PumpObject* card = AddrFindCard(tab);
    if (!card || !record) return FALSE;
    AddrViewState* view = record->view;
    BackRecord entry = (BackRecord)card->attributes->entry;
    if (InUseElsewhere(entry)) return FALSE;
    if (!AddrSetCurrentAddress(entry, selector, TRUE, FALSE)) return FALSE;
    if (!AddrSelectCardLayout(entry, view, TRUE)) return FALSE;
    PumpObject* face = PumpGetChildObjectFromID(window, card, ADDR_ID_CARD_FACE);
    if (!face) return FALSE;
    const struct PumpObjectAttributes a = *face->attributes;
    ElementTemplate* frame = AddrCardFrameTemplate();
    frame[1].attributes.kindWord = (uintptr_t)view->cardLayout;
    // The face's children come from the new layout, its place from the face it replaces.
    struct PumpObjectAttributes fresh = frame[1].attributes;
    fresh.rect = a.rect;
    // The face starts with no height; its real bottom is set once it has been made.
    fresh.rect.bottom = fresh.rect.top;
    fresh.entry = a.entry;
    fresh.keyData = a.keyData;
    fresh.kindWords[1] = a.kindWords[1];
    fresh.flags |= PUMP_ATTR_TRANSPARENT;
    PumpRemoveObject(window, face);
    // View modes 4 and 5 are left out here and have no tabs below either.
    if (view->options.viewMode != 4 && view->options.viewMode != 5) AddrSetHeaderHeadword(AddrHeadwordTemplate(view));
    PumpObject* made = PumpAppendChildObject(window, card, &fresh, AddrPaintCardFrame, nullptr);
    if (!made) return FALSE;
    BOOL tabs = view->options.showTabs && view->options.viewMode != 4 && view->options.viewMode != 5;
    // The card's height is shared with the tabs: top 20, card height 300 and labels 20 high give a
    // bottom of 20 + 300 - 20 = 300. Without tabs the face gets the full height.
    made->attributes->rect.bottom = made->attributes->rect.top + view->cardHeight - (tabs ? view->pageLabelsHeight : 0);
    // A newly appended object lies on top, where it would cover the tabs.
    PumpSendObjectToBack(window, made);
    PumpInvalidateObject(window, card);
    // All page commands are unchecked before the chosen one is checked, so one at most stays
    // marked. A command of 0 means the page has no menu item.
    if (view->viewMenu) {
        for (int s = 0; s < ADDR_PAGE_COUNT; ++s)
            if (view->pageCommands[s]) CheckMenuItem(view->viewMenu, view->pageCommands[s], MF_BYCOMMAND | MF_UNCHECKED);
        if (selector >= 0 && selector < ADDR_PAGE_COUNT && view->pageCommands[selector])
            CheckMenuItem(view->viewMenu, view->pageCommands[selector], MF_BYCOMMAND | MF_CHECKED);
    }
    return TRUE;
}

// Moves the clicked tab to the front, then has AddrSwitchCardPage change the card. An exception
// becomes PUMP_FAIL and does not leave the handler.
int AddrOnPageTabClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        AddrPageTabRecord* record = TabRecord(object);
        if (!record) return PUMP_CONTINUE;
        int selector = (int)(attr->id - ADDR_ID_PAGE_TAB);
        // A click on the page already shown changes nothing and is passed on.
        if (record->displayed == selector) return PUMP_CONTINUE;
        UINT id = attr->id;
        HWND window = msg->window;
        // Asked before the strip changes: a refused click leaves the card as it was.
        PumpObject* card = AddrFindCard(object);
        if (card && InUseElsewhere((BackRecord)card->attributes->entry)) return PUMP_HANDLED;
        // Each tab record holds its own copy of the displayed selector, and painting compares
        // against it, so all the siblings must be updated together.
        for (PumpObject* sibling = object->parent ? object->parent->firstChild : nullptr; sibling; sibling = sibling->next)
            if (AddrPageTabRecord* other = TabRecord(sibling)) other->displayed = (WORD)selector;
        // The last child lies on top, the same order AddrBuildPageTabs creates.
        PumpMoveObjectToEnd(window, object);
        if (!AddrSwitchCardPage(window, object, record, selector)) return PUMP_FAIL;
        // Announced only after the card shows the new page. The message carries the tab's id, not
        // its selector.
        PumpRaiseEventEvent(window, ADDR_MSG_PAGE_TAB_CHOSEN, (WPARAM)id, 0, nullptr, nullptr);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Turns a pager request into a move by one whole tab. The requested position gives only the
// direction; the distance is the width of the tab that leaves or returns at the left. A strip
// whose tabs all fit has no scroll record and passes the message on.
int AddrScrollPageTabs(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    AddrTabScroll* scroll = (AddrTabScroll*)attr->kindData[2];
    ScrollState* state = (ScrollState*)msg->lParam;
    if (!scroll || !state || !scroll->control) return PUMP_CONTINUE;
    HWND window = msg->window;
    PumpObject* container = PumpGetChildObjectFromID(window, object, ADDR_ID_CARD_HEADER);
    if (!container) return PUMP_CONTINUE;
    BOOL forward = state->position > state->previous;
    int old = state->previous;
    int width;
    if (forward) {
        // Stops at the last tab, so one always remains in view.
        if (scroll->firstVisible >= scroll->count - 1) return PUMP_HANDLED;
        // With widths 60, 80, 70 and the first tab leading, a forward step takes 60: position 0
        // becomes 60, the second tab leads, and all tabs move 60 to the left. A backward step
        // lowers firstVisible before reading, so it takes the same 60 back.
        width = scroll->widths[scroll->firstVisible++];
        state->position = old + width;
    } else {
        if (scroll->firstVisible <= 0) return PUMP_HANDLED;
        width = scroll->widths[--scroll->firstVisible];
        state->position = old - width;
    }
    // The next request is compared with this value to find its direction.
    state->previous = state->position;
    HWND focus = GetFocus();
    int dx = forward ? -width : width;
    // Tabs outside the visible part move too, which keeps their spacing. Since all shift equally,
    // it does not matter that a click has changed their order.
    for (PumpObject* tab = container->firstChild; tab; tab = tab->next) PumpMoveObject(window, tab, dx, 0, 1);
    BookUpdateScrollArrows(window, state, TRUE);
    PumpInvalidateObject(window, object);
    // Paints at once instead of waiting for the next paint message; the focus found before the
    // move is then put back.
    UpdateWindow(window);
    if (focus) SetFocus(focus);
    return PUMP_HANDLED;
}

// Releases what AddrBuildPageTabs hung on the strip. The slot is cleared first, so a second call
// finds nothing to free, and the widths go before the record that points to them.
int AddrFreePageTabScroll(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    AddrTabScroll* scroll = (AddrTabScroll*)attr->kindData[2];
    attr->kindData[2] = 0;
    if (scroll) {
        if (scroll->widths) LocalFree(scroll->widths);
        LocalFree(scroll);
    }
    return PUMP_CONTINUE;
}

// The label came from _strdup and the record from LocalAlloc, so each needs its own matching free
// call. The view in the record is borrowed and stays.
int AddrFreePageTab(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    AddrPageTabRecord* record = (AddrPageTabRecord*)attr->kindData[2];
    attr->kindData[2] = 0;
    if (record) {
        free(record->label);
        LocalFree(record);
    }
    return PUMP_CONTINUE;
}
