// The link pane on the right page of the one-card view: its rows (a heading bar, the column
// headers with their sort arrows, the new-link button and the scrolling list), making it for
// a card, making it again after links change, repainting it after a linked entry is saved,
// the header clicks that change the order and the painters of its frame and bars.
#include "address_cards.h"
#include "address_links.h"

#include <string.h>

#include "address.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

constexpr int U2Y = -20001, SW = -20006, U4Y = -20009;
constexpr UINT kLine = DT_SINGLELINE;
constexpr DWORD kBlockFlags = 0x2001000;  // a block that borrows its entry from the pane
constexpr COLORREF kCyan = RGB(0, 255, 255);
// Stock bitmaps of the resource library's sort arrows 200 (ascending) and 201 (descending).
constexpr int kArrowUp = 134, kArrowDown = 135;
const UINT IDS_LINKED_ENTRIES = 53600;

// Both 0 and -1 stand for no record, so handles are put through this test before they are
// referenced, closed or asked about their links.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

// Each header's template holds both arrows, and AddrSortArrowShown decides while the header is
// built which of them appears, if either. The stock bitmap's number sits in the font member, where
// the filter reads it back to tell up from down.
#define ARROW(stock, top)                                                                                       \
    {.kind = 2, .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, \
     .font = stock, .textFormat = DT_CENTER, .format = (uintptr_t)kCyan, .filter = AddrSortArrowShown,          \
     .marginLeft = SW, .marginTop = top}
// The three arrays made from this macro differ only in their text id. Which column a header stands
// for comes from the id on the block around the cells, not from the cells. The entry with fieldId
// -1 closes the array.
#define HEADER_CELLS(text)                                                                                      \
    {{.kind = 7, .placeFlags = ELEM_PLACE_NEW_LINE, .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, \
      .font = 57, .textFormat = kLine, .format = text, .marginLeft = SW},                                      \
     ARROW(kArrowUp, U2Y), ARROW(kArrowDown, U4Y), {.fieldId = -1}}
ElementTemplate kKindHeader[] = HEADER_CELLS(53601);
ElementTemplate kDateHeader[] = HEADER_CELLS(53602);
ElementTemplate kTextHeader[] = HEADER_CELLS(53603);

ElementTemplate kHeadingRows[] = {
    {.kind = 7, .placeFlags = ELEM_PLACE_NEW_LINE, .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT,
     .font = 48, .textFormat = kLine, .format = IDS_LINKED_ENTRIES, .marginLeft = SW},
    {.fieldId = -1}};
// The id on each block ties it to its pair of sort orders, since both the click handler and the
// arrow filter read it. The header type matters too: AddrRegisterLinkPaneTypes binds the click to
// that type, so a plain block here would not react.
ElementTemplate kHeaderRows[] = {
    {.kind = 8, .width = 25, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_X_PERCENT | ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ADDR_TYPE_LINK_HEADER, .id = ADDR_ID_LINK_HEADER_KIND, .flags = kBlockFlags,
                    .kindWord = (uintptr_t)kKindHeader},
     .paint = AddrPaintColumnHeader},
    {.kind = 8, .width = 20, .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ADDR_TYPE_LINK_HEADER, .id = ADDR_ID_LINK_HEADER_DATE, .flags = kBlockFlags,
                    .kindWord = (uintptr_t)kDateHeader},
     .paint = AddrPaintColumnHeader},
    {.kind = 8, .width = 100, .sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ADDR_TYPE_LINK_HEADER, .id = ADDR_ID_LINK_HEADER_TEXT, .flags = kBlockFlags,
                    .kindWord = (uintptr_t)kTextHeader},
     .paint = AddrPaintColumnHeader},
    {.fieldId = -1}};

// The pane: heading bar, column headers, new-link button, a gap, the list.
ElementTemplate kPaneRows[] = {
    {.kind = 8, .width = 100, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ELEM_TYPE_BLOCK, .flags = kBlockFlags, .kindWord = (uintptr_t)kHeadingRows},
     .paint = AddrPaintGreyBar},
    {.kind = 8, .width = 100, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ELEM_TYPE_BLOCK, .flags = kBlockFlags, .kindWord = (uintptr_t)kHeaderRows}},
    {.kind = 8, .width = 100, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ADDR_TYPE_LINK_BUTTON, .flags = 0x2000000}},
    {.kind = 7, .width = 100, .height = 2, .placeFlags = ELEM_PLACE_NEW_LINE, .sizeFlags = ELEM_SIZE_WIDTH_PERCENT,
     .format = (uintptr_t) ""},
    {.kind = 8, .width = 100, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = BOOK_CLASS_OVERFLOW_AREA, .id = BOOK_OVERFLOW_AREA_ID, .flags = 0x2000000},
     .format = ADDR_TYPE_LINK_LIST, .filter = AddrLinkListHeight},
    {.fieldId = -1}};

// Searches below the root, depth first, and does not test the root itself. A removed object is
// skipped together with everything under it, so a pane on its way out is not found again. An entry
// of 0 matches an object of the type whatever it shows.
PumpObject* FindOfType(PumpObject* root, UINT type, BackRecord entry) {
    if (!root) return nullptr;
    for (PumpObject* c = root->firstChild; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == type && (!entry || PumpSameEntry(c->attributes->entry, (uintptr_t)entry)))
            return c;
        if (PumpObject* found = FindOfType(c, type, entry)) return found;
    }
    return nullptr;
}

// Finds the first row with the focus id, depth first. A row with that id that is already marked
// removed is not returned, so the focus does not go to an object that is leaving.
PumpObject* FocusRow(PumpObject* pane) {
    if (!pane) return nullptr;
    for (PumpObject* c = pane->firstChild; c; c = c->next) {
        if (c->attributes->id == ADDR_ID_LINK_FOCUS_ROW && !PumpIsObjectRemoved(c)) return c;
        if (PumpObject* found = FocusRow(c)) return found;
    }
    return nullptr;
}

// Makes the pane over the rectangle and binds its events; the record gets the pane's reference.
PumpObject* MakePane(HWND window, PumpObject* parent, const struct PumpObjectAttributes& from, AddrViewState* view) {
    // Works on a copy, so the caller's attributes stay as they are. The type, id, flags, template
    // and view are set here for both callers, while the entry, the page and the position come
    // through from the attributes passed in.
    struct PumpObjectAttributes a = from;
    a.type = ADDR_TYPE_LINK_PANE;
    a.id = ADDR_ID_LINK_PANE;
    a.flags = 0x2000000;
    a.kindWord = (uintptr_t)kPaneRows;
    a.keyData = (uintptr_t)view;
    const LONG top = a.rect.top;
    // The list reaches down to the card's bottom while it is built.
    view->cardTop = top;
    BackRecord record = (BackRecord)a.entry;
    // The reference is taken before the pane exists, because its rows are built from the record
    // during creation. If no pane results, it is given back below.
    if (Usable(record)) BackRecAddRef(record);
    // The destructor ends the keeping even when creation throws, so items described for this pane
    // cannot be left over for the next one. The inner braces end it as soon as the pane is made.
    struct Keep {
        Keep() { AddrLinkItemsKeepBegin(); }
        ~Keep() { AddrLinkItemsKeepEnd(); }
    };
    PumpObject* pane = nullptr;
    {
        Keep keep;
        pane = PumpAppendChildObject(window, parent, &a, AddrPaintLinkPaneFrame, nullptr);
    }
    if (!pane) {
        if (Usable(record)) BackRecClose(record, 0);
        return nullptr;
    }
    // The rectangle is set again from the saved edges, so whatever the building of the rows did to
    // it does not count. With top 100 and a card height of 300 the bottom becomes 401, while
    // AddrLinkListHeight ends the list at 399.
    pane->attributes->rect.left = a.rect.left;
    pane->attributes->rect.right = a.rect.right;
    pane->attributes->rect.top = top;
    pane->attributes->rect.bottom = top + view->cardHeight + 1;
    if (!PumpAddObjectEvent(window, pane, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_MENU_TARGET, AddrLinkHitTest))
        return nullptr;
    PumpSendObjectToBack(window, pane);
    return pane;
}

}  // namespace

// ---- plain rules

int AddrLinkOrderAfterClick(UINT headerId, int order) {
    // Each column owns two orders, the even one ascending and the odd one descending. A click on
    // the column in use swaps the two, so kind goes from 0 to 1 and back. A click on another
    // column starts at its even order: date clicked under order 1 gives 2. An unknown header
    // changes nothing.
    switch (headerId) {
    case ADDR_ID_LINK_HEADER_KIND: return order == 0 ? 1 : 0;
    case ADDR_ID_LINK_HEADER_DATE: return order == 2 ? 3 : 2;
    case ADDR_ID_LINK_HEADER_TEXT: return order == 4 ? 5 : 4;
    default: return order;
    }
}

BOOL AddrLinkArrowShown(UINT headerId, BOOL up, int order) {
    if (order < 0 || order > 5) return FALSE;
    // Half the order is the column and the remainder the direction. Order 3 gives 3 / 2 = 1, the
    // date header, and 3 % 2 = 1, the down arrow. This needs the three header ids to stay
    // consecutive, in the sequence kind, date, text.
    if (headerId != ADDR_ID_LINK_HEADER_KIND + (UINT)(order / 2)) return FALSE;
    return up ? order % 2 == 0 : order % 2 == 1;
}

// ---- making the pane

PumpObject* AddrCreateLinkPane(HWND window, BackRecord record, long position, AddrViewState* view, PumpObject* page,
                               const RECT* pageRect, int top) {
    if (!view || !page || !pageRect) return nullptr;
    struct PumpObjectAttributes a = {};
    // The rectangle starts one pixel inside the page and with no height. MakePane gives it its
    // height from the view's card height.
    a.rect = {pageRect->left + 1, top, pageRect->right - 1, top};
    a.entry = (uintptr_t)record;
    a.kindWords[1] = (uintptr_t)page;  // the page that shows the entry
    a.kindData[1] = (uintptr_t)position;
    PumpObject* pane = MakePane(window, page, a, view);
    if (!pane) return nullptr;
    // The frame grows by one pixel on each side after the rows are laid out, so a page from x 0 to
    // 400 has rows between 1 and 399 and a frame from 0 to 400. AddrRebuildLinkIcon takes this
    // pixel off again before it builds.
    InflateRect(&pane->attributes->rect, 1, 1);
    return pane;
}

BOOL AddrRebuildLinkIcon(HWND window, PumpObject* object, struct PumpObjectAttributes*) {
    if (!object) return FALSE;
    try {
        PumpObject* pane = nullptr;
        // The pane is looked for from near to far: the object and its parents, then its children,
        // then the other objects under its parent, and last the right page. The first steps accept
        // a pane for whatever entry; the last one compares the entry, because there the object and
        // the pane are on different pages.
        for (PumpObject* o = object; o && !pane; o = o->parent)
            if (o->attributes->type == ADDR_TYPE_LINK_PANE) pane = o;
        if (!pane) pane = FindOfType(object, ADDR_TYPE_LINK_PANE, 0);
        if (!pane && object->parent) pane = FindOfType(object->parent, ADDR_TYPE_LINK_PANE, 0);
        // A card on the left page shows its links on the right one.
        if (!pane && object->attributes->entry)
            if (PumpObject* right = PumpGetObjectFromID(window, ADDR_ID_RIGHT_PAGE))
                pane = FindOfType(right, ADDR_TYPE_LINK_PANE, (BackRecord)object->attributes->entry);
        if (!pane) return TRUE;  // nothing shows the links: nothing to make again
        PumpObject* parent = pane->parent;
        auto* view = (AddrViewState*)pane->attributes->keyData;
        if (!parent || !view) return FALSE;
        // The attributes are copied by value because the pane they belong to is removed before the
        // new one is made from them. The page, the position and the rectangle reach the new pane
        // this way.
        struct PumpObjectAttributes copy = *pane->attributes;
        BackRecord record = (BackRecord)copy.entry;
        if (!Usable(record)) return FALSE;
        // This reference keeps the record open between the removal of the old pane and the moment
        // MakePane takes its own. Release gives it back on every way out, an exception included.
        BackRecAddRef(record);
        struct Release {
            BackRecord r;
            ~Release() { BackRecClose(r, 0); }
        } release{record};
        // Undoes the widening of the last build. Without it the pane would start one pixel higher
        // and be two pixels wider after each rebuild.
        InflateRect(&copy.rect, -1, -1);
        // The focus inside the pane comes back to the pane's first row once it is made again.
        PumpObject* focused = PumpGetFocusState(window) ? PumpGetFocusState(window)->focused : nullptr;
        bool focusInside = false;
        // Climbs from the focused object towards the root and looks for the pane. This has to
        // happen before the removal, while the chain of parents is still there to follow.
        for (PumpObject* o = focused; o && !focusInside; o = o->parent) focusInside = o == pane;
        PumpRemoveObjectChildren(window, pane);
        PumpRemoveObject(window, pane);
        // The view is the same one as before, so a sort order changed by a header click takes
        // effect in the new arrows.
        PumpObject* made = MakePane(window, parent, copy, view);
        if (!made) return FALSE;
        InflateRect(&made->attributes->rect, 1, 1);
        PumpInvalidateObject(window, parent);
        // The focused object went with the old pane, so a new row is looked up in the pane just
        // made. A list without such a row leaves the focus as the removal left it.
        if (focusInside)
            if (PumpObject* row = FocusRow(made)) PumpSetFocusObject(window, row);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL AddrRefreshLinkPane(HWND window, INT_PTR record) {
    // Nothing to do counts as success: TRUE also covers a record without links, another view mode
    // and a missing right page. FALSE comes back only when the pane could not be made again.
    if (!Usable(record) || !BackRecHasLinks(record, 1)) return TRUE;
    const AppData* app = AppGetData(window);
    SectionInstance* right = app ? app->RightSection : nullptr;
    AddrViewState* view = AddrGetViewState(right);
    if (!view || BookRightPageFlag(window) || view->options.viewMode != 0) return TRUE;
    PumpObject* page = PumpGetObjectFromID(window, ADDR_ID_RIGHT_PAGE);
    if (!page) return TRUE;
    // The rows hold their own handles on the entries, read when they were opened: painting
    // alone would show the entry as it was. The pane is made again, then the page painted.
    if (PumpObject* pane = FindOfType(page, ADDR_TYPE_LINK_PANE, 0))
        if (!AddrRebuildLinkIcon(window, pane, pane->attributes)) return FALSE;
    // The page is invalidated even when it holds no pane, and UpdateWindow paints at once instead
    // of waiting for the next paint message.
    PumpInvalidateObject(window, page);
    UpdateWindow(window);
    return TRUE;
}

int AddrLinkListHeight(HWND, const ElementTemplate*, struct PumpObjectAttributes* attr) {
    AddrViewState* view = AddrElementView(attr);
    // Used as the row's filter for its side effect: the answer is 1 on every path, so the list is
    // not hidden, and the work is in setting its bottom edge. Without a view or a card height the
    // rectangle stays as it came.
    if (!attr || attr->type != BOOK_CLASS_OVERFLOW_AREA || !view || view->cardHeight <= 0) return 1;
    const LONG bottom = view->cardTop + view->cardHeight - 1;
    // With a card top of 100 and a height of 300 the list ends at 399. If the rows above already
    // reach that far, the bottom is left alone, so the list does not get a negative height.
    if (bottom > attr->rect.top) attr->rect.bottom = bottom;
    return 1;
}

// ---- headers

int AddrSortArrowShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    AddrViewState* view = AddrElementView(parent);
    if (!view || !row) return 0;
    // The parent is the header block and supplies the column's id; the row supplies the arrow. An
    // answer of 0 keeps this arrow out of the header.
    return AddrLinkArrowShown(parent->id, row->font == kArrowUp, view->linkPaneSort);
}

int AddrBindLinkColumn(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // Runs when a header is created. Success answers PUMP_CONTINUE so that other handlers of the
    // same creation still get their turn.
    return PumpAddObjectEvent(msg->window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_LBUTTON_FORWARD,
                              AddrOnLinkColumnClick)
               ? PUMP_CONTINUE
               : PUMP_FAIL;
}

int AddrOnLinkColumnClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    AddrViewState* view = AddrElementView(attr);
    if (!view) return PUMP_CONTINUE;
    // The order is stored before the rebuild because the new headers read it from the view while
    // they are built. If the rebuild fails, the new order stays stored.
    view->linkPaneSort = AddrLinkOrderAfterClick(attr->id, view->linkPaneSort);
    // The clicked header is part of the pane that is removed here, so object and attr must not be
    // used after this call.
    return AddrRebuildLinkIcon(msg->window, object, attr) ? PUMP_HANDLED : PUMP_FAIL;
}

int AddrLinkHitTest(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    BackRecord entry = (BackRecord)attr->entry;
    const AppData* app = AppGetData(window);
    PumpObject* left = PumpGetObjectFromID(window, ADDR_ID_LEFT_PAGE);
    PumpObject* found = object;
    // The search moves to the left page only for a stored entry, and only while the window's user
    // data names the left section. Otherwise the pane itself is the answer.
    if (Usable(entry) && BackRecIsStored(entry) && app && left &&
        (uintptr_t)GetWindowLongPtrA(window, GWLP_USERDATA) == (uintptr_t)app->LeftSection) {
        const RECT& page = left->attributes->rect;
        // The point is made relative to the left page's corner: x 130 with the page at 10 is
        // looked up as 120. If nothing lies there, found keeps the pane.
        if (PumpObject* at = PumpFindObjectAt(window, left, msg->pt.x - page.left, msg->pt.y - page.top, 0, 0))
            found = at;
    }
    msg->result = (LRESULT)found;
    return PUMP_HANDLED;
}

// ---- painters

BOOL AddrPaintColumnHeader(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // The same painter is called to measure, and then it must leave the device context alone.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    RECT r = attr->rect;
    HBRUSH grey = CreateSolidBrush(PALETTERGB(192, 192, 192));
    FillRect(dc, &r, grey);
    DeleteObject(grey);
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    // FillRect leaves out the right and bottom edges of its rectangle, so right - 1 to right is a
    // line one pixel wide.
    RECT right = {r.right - 1, r.top, r.right, r.bottom};
    RECT bottom = {r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &right, black);
    FillRect(dc, &bottom, black);
    // The kind header is the leftmost of the three and gets no line on its left side.
    if (attr->id != ADDR_ID_LINK_HEADER_KIND) {
        RECT left = {r.left, r.top, r.left + 1, r.bottom};
        FillRect(dc, &left, black);
    }
    return TRUE;
}

BOOL AddrPaintGreyBar(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    HBRUSH grey = CreateSolidBrush(PALETTERGB(192, 192, 192));
    FillRect(dc, &attr->rect, grey);
    // The brush is made for this one painting and has to be deleted, or each repaint would lose a
    // GDI object. The stock brushes used by the other painters need no such call.
    DeleteObject(grey);
    return TRUE;
}

BOOL AddrPaintLinkPaneFrame(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    // The white fill comes first because it covers the whole rectangle, edges included, and would
    // wipe out a frame drawn before it.
    FillRect(dc, &attr->rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &attr->rect, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
    return TRUE;
}

// ---- rows

int AddrBindLinkRowOpen(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord record = (BackRecord)attr->entry;
    // Files and web pages are edited on a double click; other entries open in their sections.
    const bool link = Usable(record) && (BackRecIsFileLink(record) || BackRecIsWebLink(record));
    // PUMP_FRONT puts this handler ahead of those already bound to the row. The choice between the
    // two is made once, when the row is created, from the kind of record it holds.
    return PumpAddObjectEvent(msg->window, object, PUMP_CHAIN_BEFORE, PUMP_FRONT, WM_LBUTTONDBLCLK,
                              link ? AddrEditLink : AddrOpenLinkedEntry)
               ? PUMP_CONTINUE
               : PUMP_FAIL;
}

int AddrOpenLinkedEntry(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord record = attr ? (BackRecord)attr->entry : 0;
    if (!Usable(record)) return PUMP_CONTINUE;
    // The row's view words name the contact's view, which lays the row out; the entry itself
    // opens in the section that shows its own table.
    SectionInstance* own = nullptr;
    try {
        own = (SectionInstance*)EntryFindSectionView(msg->window, record);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    // With no open section for the entry's table the double click is passed on unhandled.
    if (!own) return PUMP_CONTINUE;
    // The section is put in a copy, so the row keeps the contact's view in its own attributes,
    // which later layout and filters depend on.
    struct PumpObjectAttributes opened = *attr;
    opened.keyData = (uintptr_t)own;
    int answer = BookOpenEntryOnDoubleClick(msg, object, &opened);
    // Opened: the double click is this row's, and the page under the pane makes no new entry.
    return answer == PUMP_CONTINUE && msg->result == (LRESULT)object ? PUMP_HANDLED : answer;
}

int AddrEditLink(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord record = (BackRecord)attr->entry;
    if (!Usable(record)) return PUMP_CONTINUE;
    // The link dialogs edit the link from the contact the pane shows to the row's record.
    PumpObject* pane = object;
    while (pane && pane->attributes->type != ADDR_TYPE_LINK_PANE) pane = pane->parent;
    uintptr_t args[PUMP_CALLER_WORDS] = {};
    args[2] = (uintptr_t)record;
    args[3] = 1;
    args[4] = pane ? pane->attributes->entry : 0;
    // The dialog gets a message of its own with just the window set, so what it does to the
    // message does not reach the double click.
    PumpMsg run = PumpMsg();
    run.window = msg->window;
    try {
        int answer;
        if (BackRecIsWebLink(record)) {
            answer = LinkInternetDialog(&run, args);
        } else {
            const int field = BackFieldFind(BackRecGetTable(record), "Alternate Type");
            const void* value = field == -1 ? nullptr : BackFieldGet(record, field, nullptr);
            // A table without this field is an accepted case, so the error left by the failed
            // lookup is cleared and the kind stays 0.
            if (field == -1) UtilClearError();
            DWORD kind = 0;
            if (value) memcpy(&kind, value, sizeof kind);
            // The test is strictly greater: 4097 opens the annotated dialog, while 4096, an empty
            // value or a missing field open the plain file dialog.
            answer = kind > 4096 ? LinkAnnotatedFileDialog(&run, args) : LinkFileDialog(&run, args);
        }
        // Whatever the dialog answers short of failure counts as handled, so the double click goes
        // no further.
        return answer == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

// Rows and items of the link list are built from their templates like blocks; items made
// without a template (a list of another kind) keep what their maker gave them.
int BuildLinkRow(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!attr->kindWord) return PUMP_CONTINUE;
    const int built = RenderBuildChildrenOnCreate(msg, object, attr);
    // Groups and items share this handler, but only items get a double click. A failed build is
    // returned as it is, and nothing is bound to a row without its children.
    if (built == PUMP_FAIL || attr->type != ADDR_TYPE_LIST_ITEM) return built;
    return AddrBindLinkRowOpen(msg, object, attr);
}

int RelayoutLinkRow(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // Tests the same word as BuildLinkRow, so a row that was not built from a template is not laid
    // out from one either.
    return attr->kindWord ? RenderRelayoutChildren(msg, object, attr) : PUMP_CONTINUE;
}

}  // namespace

BOOL AddrRegisterLinkPaneTypes(HWND window) {
    static const UINT kBlocks[] = {ADDR_TYPE_LINK_PANE, ADDR_TYPE_LINK_HEADER};
    // The pane and its headers carry their rows in kindWord like a plain block, so they take the
    // block type as their base. The bases are set before the events are added.
    for (UINT type : kBlocks)
        if (!PumpSetObjectTypeBase(window, ELEM_TYPE_BLOCK, type)) return FALSE;
    if (!PumpSetObjectTypeBase(window, ELEM_TYPE_ELEMENT, ADDR_TYPE_LINK_OPEN)) return FALSE;
    struct Event {
        UINT type;
        UINT message;
        PumpObjectHandlerProc handler;
    };
    static const Event kEvents[] = {
        {ADDR_TYPE_LINK_LIST, PUMP_MSG_OBJECT_CREATED, AddrBuildLinkList},
        {ADDR_TYPE_LINK_LIST, PUMP_MSG_OBJECT_DESTROYED, AddrFreeLinkList},
        {ADDR_TYPE_LINK_HEADER, PUMP_MSG_OBJECT_CREATED, AddrBindLinkColumn},
        {ADDR_TYPE_LIST_GROUP, PUMP_MSG_OBJECT_CREATED, BuildLinkRow},
        {ADDR_TYPE_LIST_GROUP, PUMP_MSG_MEASURE, RelayoutLinkRow},
        {ADDR_TYPE_LIST_GROUP, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow},
        {ADDR_TYPE_LIST_ITEM, PUMP_MSG_OBJECT_CREATED, BuildLinkRow},
        {ADDR_TYPE_LIST_ITEM, PUMP_MSG_MEASURE, RelayoutLinkRow},
        {ADDR_TYPE_LIST_ITEM, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow},
        {ADDR_TYPE_LINK_OPEN, PUMP_MSG_LBUTTON_FORWARD, AddrOpenLink},
        {ADDR_TYPE_LINK_BUTTON, PUMP_MSG_OBJECT_CREATED, AddrBuildLinkMenu},
    };
    // Stops at the first failure and leaves what was registered before it in place, so FALSE means
    // the window has only part of the pane's handlers.
    for (const Event& e : kEvents)
        if (!PumpAddObjectTypeEvent(window, e.type, PUMP_APPEND, e.message, e.handler)) return FALSE;
    return TRUE;
}
