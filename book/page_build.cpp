// The two pages of the book window: their objects (binder edges, pages, tab sets, header
// and footer strips, bodies), the page build protocol that lets the sections fill them,
// and the fold switch between two pages and one page over the spread.
#include <algorithm>

#include "book_handlers.h"

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "layout_private.h"
#include "page_elements.h"
#include "render.h"
#include "section_class.h"
#include "settings.h"
#include "stock.h"
#include "turn_trace.h"
#include "util_error.h"

using namespace booklayout;

namespace {

int V(int index) { return AppGetSystemValue(index); }

// The result is 0 when the event failed. Callers that need a handler's answer pass msg and read
// its result afterwards.
int Raise(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, PumpMsg* msg = nullptr) {
    return PumpRaiseEventEvent(window, message, wParam, lParam, nullptr, msg);
}

// The field is cleared before the end event goes out, so handlers of that event no longer find the
// page through AppData.
int OnLeftPageGone(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    AppData* data = AppGetData(msg->window);
    if (data) data->LeftPageObject = nullptr;
    Raise(msg->window, PUMP_MSG_LEFT_PAGE_END);
    return PUMP_CONTINUE;
}

int OnRightPageGone(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    AppData* data = AppGetData(msg->window);
    if (data) data->RightPageObject = nullptr;
    Raise(msg->window, PUMP_MSG_RIGHT_PAGE_END);
    return PUMP_CONTINUE;
}

// Clears whichever of the window's fields holds the destroyed strip, body or tab set.
int OnPartGone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    AppData* data = AppGetData(msg->window);
    if (!data) return PUMP_CONTINUE;
    // These six fields only need clearing. The footers are handled apart because they carry a
    // state that others are told about.
    PumpObject** fields[] = {&data->LeftHeaderStrip, &data->RightHeaderStrip, &data->LeftPageBody,
                             &data->RightPageBody,   &data->LeftTabSet,       &data->RightTabSet};
    for (PumpObject** field : fields)
        if (*field == object) *field = nullptr;
    if (data->LeftFooterStrip == object) {
        data->LeftFooterStrip = nullptr;
        // The field and the state are reset before the raise, so handlers see the strip as gone.
        // wParam 1 marks this case; BookBuildPageParts raises the same event with 0 for a strip in
        // place.
        data->LeftFooterState = 0;
        Raise(msg->window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)object);
    }
    if (data->RightFooterStrip == object) {
        data->RightFooterStrip = nullptr;
        data->RightFooterState = 0;
        Raise(msg->window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)object);
    }
    return PUMP_CONTINUE;
}

// Meant for a page that was just created: calling it again on a kept page would add each handler a
// second time. Only the destroy handler differs between the two sides.
void PageHandlers(HWND window, PumpObject* page, PumpObjectHandlerProc gone) {
    OnObjectEvent(window, page, PUMP_MSG_OBJECT_DESTROYED, gone);
    OnObjectEvent(window, page, PUMP_MSG_BUTTON_CLICK, BookButtonAnswerHit);
    OnObjectEvent(window, page, PUMP_MSG_MENU_TARGET, BookAnswerObject);
    OnObjectEvent(window, page, PUMP_MSG_CONTEXT_MENU, EntryPageMenuHandler);
    OnObjectEvent(window, page, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery);
    OnObjectEvent(window, page, PUMP_MSG_BUBBLE_TEXT, AppPageBubbleText);
    OnObjectEvent(window, page, PUMP_MSG_NAVIGATE, BookNavigatePages);
}

void StripHandlers(HWND window, PumpObject* strip) {
    OnObjectEvent(window, strip, PUMP_MSG_OBJECT_DESTROYED, OnPartGone);
    OnObjectEvent(window, strip, PUMP_MSG_BUTTON_QUERY, BookAnswerObject);
    OnObjectEvent(window, strip, PUMP_MSG_BUTTON_CLICK, AppObjectAnswerHandled);
}

// The strip's rectangle less 1 pixel left, 4 at the top, 1 right and 1 at the bottom.
RECT InnerRect(PumpObject* strip) {
    // A strip of 10, 100, 210, 130 gives 11, 104, 209, 129. A strip smaller than the margins gives
    // an inverted rectangle, since nothing is clamped here.
    RECT r = PumpObjectAttributes(strip)->rect;
    return {r.left + 1, r.top + 4, r.right - 1, r.bottom - 1};
}

PumpObject* MakeTabSet(HWND window, PumpObject* page, UINT id, int stock) {
    // The lookup covers the whole window because a fold can move the set to the other page.
    // Removing the old set runs OnPartGone, which clears the AppData field before the caller
    // stores the new one.
    if (PumpObject* old = PumpGetObjectFromID(window, id)) PumpRemoveObject(window, old);
    struct PumpObjectAttributes tpl = {};
    tpl.type = 12;
    tpl.id = id;
    tpl.flags = 0x3000000;
    tpl.rect = PumpObjectAttributes(page)->rect;
    tpl.cursor = (uintptr_t)BookGetStockObject(window, stock, 0);
    PumpObject* set = PumpAppendChildObject(window, page, &tpl, BookPaintTabSet, nullptr);
    if (!set) UtilRaiseError(1, "PumpAppendChildObject");
    OnObjectEvent(window, set, PUMP_MSG_OBJECT_DESTROYED, OnPartGone);
    return set;
}

// What PlaceSide hands back. BookBuildPageParts copies the pointers into AppData, where OnPartGone
// clears them when the objects are destroyed.
struct SideParts {
    PumpObject* header;
    PumpObject* footer;
    PumpObject* body;
};

// Header (no height yet), footer and body of one page between the given left and right edges.
SideParts PlaceSide(HWND window, PumpObject* page, bool left, int footerLeft, int footerRight, int bodyLeft,
                    int bodyRight) {
    RECT p = PumpObjectAttributes(page)->rect;
    bool made = false;
    SideParts parts{};
    // Top and bottom are equal, so a new header takes no room until BuildSide learns that the
    // section wants one.
    RECT header = {p.left, p.top + V(11), p.right, p.top + V(11)};
    // A header already shown keeps its height; the page build decides again.
    PumpObject* oldHeader = PumpGetChildObjectFromID(window, page, left ? ID_LEFT_HEADER : ID_RIGHT_HEADER);
    if (oldHeader) {
        RECT o = PumpObjectAttributes(oldHeader)->rect;
        header.bottom = header.top + (o.bottom - o.top);
    }
    parts.header = PlaceObject(window, page, left ? ID_LEFT_HEADER : ID_RIGHT_HEADER, 10, 0x22000000, header,
                             nullptr, nullptr, &made);
    if (made) StripHandlers(window, parts.header);
    int bottom = p.bottom - V(28);
    // The footer is built upwards from its bottom edge. With the page ending at 800, V(28) at 20,
    // a line height of 14 and V(13) at 10, it runs from 751 to 780, and the body ends at 751.
    RECT footer = {footerLeft, bottom - LineHeight(window, 49) - V(13) - 5, footerRight, bottom};
    parts.footer = PlaceObject(window, page, left ? ID_LEFT_FOOTER : ID_RIGHT_FOOTER, 10, 0x22000000, footer,
                             nullptr, nullptr, &made);
    if (made) StripHandlers(window, parts.footer);
    // The top comes from the placed header, not from the local rectangle, because PlaceObject may
    // have clamped it.
    RECT body = {bodyLeft, PumpObjectAttributes(parts.header)->rect.bottom, bodyRight, footer.top};
    parts.body = PlaceObject(window, page, left ? ID_LEFT_BODY : ID_RIGHT_BODY, 10, 0x22001000, body, nullptr, nullptr, &made);
    // Handlers go on only when the object is new; a body kept from the last layout already has
    // them.
    if (made) {
        OnObjectEvent(window, parts.body, PUMP_MSG_OBJECT_DESTROYED, OnPartGone);
        OnObjectEvent(window, parts.body, PUMP_MSG_BUTTON_CLICK, BookPageAreaDoubleClick);
        OnObjectEvent(window, parts.body, WM_LBUTTONDBLCLK, BookPageAreaDoubleClick);
        BookAttachPageDropHandlers(window, parts.body);
    }
    return parts;
}

} // namespace

// Lays out both pages inside the frame and then lets the sections fill them. Mode 0 shows two
// pages, 1 the left page over the spread, 2 the right one. A FALSE return can leave the work half
// done, since nothing placed so far is taken back.
BOOL BookBuildPageParts(HWND window, PumpObject* area, PumpObject* frame, const RECT* rings, int mode) {
    AppData* data = AppGetData(window);
    if (!data || !frame) return FALSE;
    RECT F = PumpObjectAttributes(frame)->rect;
    const RECT& R = *rings;
    int W = BookGetBinderWidth(window);
    bool made = false;
    RECT lb = {F.left + V(9), F.top + V(7), F.left + V(9) + W, F.bottom - V(7)};
    RECT rb = {F.right - V(9) - W, F.top + V(7), F.right - V(9), F.bottom - V(7)};
    PlaceObject(window, area, ID_LEFT_BINDER, 10, 0x2000000, lb, nullptr, nullptr, &made);
    PlaceObject(window, area, ID_RIGHT_BINDER, 10, 0x2000000, rb, nullptr, nullptr, &made);

    int middle = F.left + (F.right - F.left) / 2;
    // Each page overlaps its binder edge by one pixel. For a frame from 0 to 1000 with V(8) at 10,
    // the middle is 500, the left page ends at 490 and the right one starts at 510.
    RECT lp = {lb.right - 1, lb.top, middle - V(8), lb.bottom};
    // In mode 1 the left page reaches the right binder and the right page shrinks to no width;
    // mode 2 is the reverse. The folded page keeps its object, so both page pointers stay valid.
    if (mode == 1) lp.right = rb.left + 1;
    if (mode == 2) lp.right = lp.left;
    // Must be read before PlaceObject fills the fields, after which both would be set. It stays
    // false for a first build and after either page was destroyed, because the gone handlers clear
    // the fields.
    bool rebuild = data->LeftPageObject != nullptr && data->RightPageObject != nullptr;
    data->LeftPageObject = PlaceObject(window, area, ID_LEFT_PAGE, 10, 0x9000000, lp, RenderPaintPageSideLeft, nullptr, &made);
    if (made) PageHandlers(window, data->LeftPageObject, OnLeftPageGone);
    if (!Raise(window, PUMP_MSG_LEFT_BINDER_BUILT)) return FALSE;

    RECT rp = {middle + V(8), lb.top, rb.left + 1, lb.bottom};
    if (mode == 2) rp.left = lb.right - 1;
    if (mode == 1) rp.left = rp.right;
    data->RightPageObject = PlaceObject(window, area, ID_RIGHT_PAGE, 10, 0x9000000, rp, RenderPaintPageSideRight,
                                        nullptr, &made);
    if (made) PageHandlers(window, data->RightPageObject, OnRightPageGone);
    if (!Raise(window, PUMP_MSG_RIGHT_BINDER_BUILT)) return FALSE;
    // Taken back from the objects because PlaceObject may have clamped them; the strips and bodies
    // below are measured from these.
    lp = PumpObjectAttributes(data->LeftPageObject)->rect;
    rp = PumpObjectAttributes(data->RightPageObject)->rect;

    // A page without width cannot show tabs, so in a fold both sets hang on the page that covers
    // the spread.
    data->LeftTabSet = MakeTabSet(window, mode == 2 ? data->RightPageObject : data->LeftPageObject, ID_LEFT_TABS, 205);
    data->RightTabSet = MakeTabSet(window, mode == 1 ? data->LeftPageObject : data->RightPageObject, ID_RIGHT_TABS,
                                   206);

    // With two pages the body stops V(12) short of the rings while the footer runs on to the page
    // edge. In mode 1 both reach across to the right page's outer edge.
    SideParts left = PlaceSide(window, data->LeftPageObject, true, lp.left + V(13),
                               mode == 1 ? rp.right - V(13) : lp.right - V(13), lp.left + V(13),
                               mode == 1 ? rp.right - V(13) : R.left - V(12));
    data->LeftHeaderStrip = left.header;
    data->LeftFooterStrip = left.footer;
    data->LeftPageBody = left.body;
    SideParts right = PlaceSide(window, data->RightPageObject, false, mode == 2 ? lp.left + V(13) : rp.left + V(13),
                                rp.right - V(13), mode == 2 ? lp.left + V(13) : R.right + V(12), rp.right - V(13));
    data->RightHeaderStrip = right.header;
    data->RightFooterStrip = right.footer;
    data->RightPageBody = right.body;
    BookPlacePageCorner(window, mode);

    // The order counts: each side gets its tabs before its section builds, and the left side is
    // finished before the right one starts. The first failure stops the rest.
    if (!BookShowTodayTabs(window, 0) || !BookBuildLeftPage(window, rebuild) || !BookShowTodayTabs(window, 1) ||
        !BookBuildRightPage(window, rebuild))
        return FALSE;
    // The strip is tested again because the builds above run section handlers, and OnPartGone
    // clears the field if the strip went away.
    if (!BookLeftPageFlag(window) && data->LeftFooterStrip) {
        RECT inner = InnerRect(data->LeftFooterStrip);
        // State first, then the room inside the strip. The event carries a pointer to a local
        // rectangle, so handlers may use it only while the raise is running.
        if (!Raise(window, PUMP_MSG_LEFT_FOOTER_STATE, 0, (LPARAM)data->LeftFooterStrip) ||
            !Raise(window, PUMP_MSG_LEFT_FOOTER_RECT, (WPARAM)&inner, (LPARAM)data->LeftFooterStrip))
            return FALSE;
    }
    if (!BookRightPageFlag(window) && data->RightFooterStrip) {
        RECT inner = InnerRect(data->RightFooterStrip);
        if (!Raise(window, PUMP_MSG_RIGHT_FOOTER_STATE, 0, (LPARAM)data->RightFooterStrip) ||
            !Raise(window, PUMP_MSG_RIGHT_FOOTER_RECT, (WPARAM)&inner, (LPARAM)data->RightFooterStrip))
            return FALSE;
    }
    return TRUE;
}

namespace {

// The events and numbers that differ between the sides, so that BuildSide serves both. foldMode is
// the page mode in which this side covers the spread, foldOut the command that asks for it.
struct SideEvents {
    UINT header, footer, keep, end, build;
    UINT foldOut;
    int foldMode;
    int side;
};
const SideEvents kLeftSide = {PUMP_MSG_BUILD_LEFT_HEADER, PUMP_MSG_BUILD_LEFT_FOOTER, PUMP_MSG_KEEP_LEFT_PAGE,
                              PUMP_MSG_LEFT_PAGE_END,     PUMP_MSG_BUILD_LEFT_PAGE,   13041, 1, 0};
const SideEvents kRightSide = {PUMP_MSG_BUILD_RIGHT_HEADER, PUMP_MSG_BUILD_RIGHT_FOOTER, PUMP_MSG_KEEP_RIGHT_PAGE,
                               PUMP_MSG_RIGHT_PAGE_END,     PUMP_MSG_BUILD_RIGHT_PAGE,   13040, 2, 1};
// Both sides register this one command, with mode 0 as its caller word.
const UINT kFoldBack = 13042;

// Runs the build protocol for one side: ask about header and footer, on a rebuild ask whether the
// page may stay, end the old build, empty the body, let the section build, then settle the fold.
// Handlers read the request and write their answers into the same structure.
BOOL BuildSide(HWND window, const SideEvents& e, int rebuild) {
    BookTraceSpan traced(BOOK_TRACE_PAGE_BUILDS);
    AppData* data = AppGetData(window);
    if (!data) return FALSE;
    bool left = e.side == 0;
    PumpObject* page = left ? data->LeftPageObject : data->RightPageObject;
    if (!page) {
        // No objects yet: an empty side has nothing to take down either.
        return TRUE;
    }
    // Zeroed so that canFold, noFoldCommands and keepPageMode read as no unless a handler sets
    // them.
    PageBuildRequest request = {};
    request.section = left ? data->LeftSection : data->RightSection;
    request.page = left ? data->LeftPage : data->RightPage;
    request.singlePage = data->PageMode == e.foldMode;
    request.relayoutRunning = data->RelayoutRunning;
    request.body = left ? data->LeftPageBody : data->RightPageBody;
    request.headerStrip = left ? data->LeftHeaderStrip : data->RightHeaderStrip;
    request.footerStrip = left ? data->LeftFooterStrip : data->RightFooterStrip;

    PumpMsg msg = PumpMsg();
    if (!Raise(window, e.header, 0, (LPARAM)&request, &msg)) return FALSE;
    if (request.headerStrip && request.body) {
        // References into the objects' own rectangles: the changes below resize the strip and the
        // body directly.
        RECT& header = PumpObjectAttributes(request.headerStrip)->rect;
        RECT& body = PumpObjectAttributes(request.body)->rect;
        bool wanted = msg.result != -1;
        bool shown = header.bottom > header.top;
        // Only a change moves the edges. PlaceSide keeps the height of a header already shown, so
        // without this test each layout would push the body down once more.
        if (wanted != shown) {
            // With a line height of 14, h is 17: a header at 100 to 100 becomes 100 to 117 and the
            // body's top moves from 100 to 117. Hiding the header reverses this.
            int h = LineHeight(window, 56) + 3;
            if (wanted) {
                header.bottom = header.top + h;
                body.top += h;
            } else {
                header.bottom = header.top;
                body.top -= h;
            }
            PumpInvalidateObject(window, page);
            if (!BookShowTodayTabs(window, e.side)) return FALSE;
        }
        PumpSetObjectPaint(window, request.headerStrip, wanted ? RenderPaintSectionTab : nullptr);
    }
    // A fresh message, so that the header's answer is not taken for the footer's.
    msg = PumpMsg();
    if (!Raise(window, e.footer, 0, (LPARAM)&request, &msg)) return FALSE;
    if (request.footerStrip)
        PumpSetObjectPaint(window, request.footerStrip, msg.result != -1 ? BookPaintFooterFrame : nullptr);
    if (rebuild) {
        msg = PumpMsg();
        if (!Raise(window, e.keep, 0, (LPARAM)&request, &msg)) return FALSE;
        // A nonzero answer keeps the page as it stands. The return comes before the end event and
        // the emptying of the body, and the fold commands are not touched either.
        if (msg.result) return TRUE;
        // Closes the previous build before its objects go. The fold commands added below are
        // registered with this same event.
        if (!Raise(window, e.end)) return FALSE;
    }
    // The section builds into an empty body; what the last build left goes.
    if (request.body && !PumpRemoveObjectChildren(window, request.body)) return FALSE;
    if (!Raise(window, e.build, 0, (LPARAM)&request)) return FALSE;

    // The build handlers have filled in the request by now; reading these fields any earlier would
    // give the zeroes.
    data->KeepPageMode = request.keepPageMode;
    // noFoldCommands withholds only the commands. The fold decision below looks at canFold alone,
    // so such a section can still be shown over the spread.
    bool canFold = request.canFold && !request.noFoldCommands;
    (left ? data->LeftCanFold : data->RightCanFold) = canFold;
    if (canFold) {
        // The first word is the mode that BookOnFoldRequest passes on to BookFoldPage.
        uintptr_t fold[PUMP_CALLER_WORDS] = {(uintptr_t)e.foldMode};
        uintptr_t back[PUMP_CALLER_WORDS] = {0};
        if (!PumpAddTransientCommandEvent(window, e.foldOut, PUMP_FRONT, fold, BookOnFoldRequest, nullptr, e.end) ||
            !PumpAddTransientCommandEvent(window, kFoldBack, PUMP_FRONT, back, BookOnFoldRequest, nullptr, e.end))
            return FALSE;
    }
    int requested = data->RequestedPageMode;
    BOOL ok;
    // Folds this side, or confirms a fold already in force. With PageMode 0 and mode 1 requested,
    // a left section that can fold leads to BookFoldPage with 1.
    if ((request.singlePage || requested == e.foldMode) && request.canFold) {
        ok = BookFoldPage(window, e.foldMode);
    } else if ((requested == e.foldMode && !request.canFold) ||
               (requested == 0 && data->PageMode == e.foldMode && !request.noFoldCommands)) {
        // Back to two pages, either because the requested fold is not possible or because this
        // side covers the spread with a section that cannot fold. A pending request for the other
        // side prevents the second case.
        ok = BookFoldPage(window, 0);
    } else {
        ok = LinkSetModeMenuText(window, data) != 0;
    }
    // Only the side that was asked for uses up the request. A request for mode 2 passes the left
    // build unchanged and waits for the right one.
    if (ok && data->RequestedPageMode == e.foldMode) data->RequestedPageMode = 0;
    return ok;
}

} // namespace

int BookBuildLeftPage(HWND window, int rebuild) {
    try {
        // An error raised by a handler or a measurement becomes 0, the same answer as an ordinary
        // failure, so callers need just one test.
        return BuildSide(window, kLeftSide, rebuild);
    } catch (CTesException*) {
        return 0;
    }
}

int BookBuildRightPage(HWND window, int rebuild) {
    try {
        return BuildSide(window, kRightSide, rebuild);
    } catch (CTesException*) {
        return 0;
    }
}

// Switches the page mode, tells the window and lays it out again at its present size.
BOOL BookFoldPage(HWND window, int mode) {
    AppData* data = AppGetData(window);
    if (!data) return FALSE;
    // BuildSide calls this even when the mode is already right; leaving here spares the sound and,
    // above all, another layout from within a build.
    if (data->PageMode == mode) return TRUE;
    // Folding out plays 16 for the left page and 14 for the right. Going back plays 17 from mode 2
    // and 15 from mode 1, so the old PageMode must be read before it is overwritten.
    int sound = mode == 1 ? 16 : mode == 2 ? 14 : data->PageMode == 2 ? 17 : 15;
    PrefsPlaySoundEvent(window, sound, FALSE);
    // Set before the events, since BookBuildPageParts and BuildSide work from the new mode during
    // the layout.
    data->PageMode = mode;
    if (!Raise(window, PUMP_MSG_PAGE_MODE, (WPARAM)mode)) return FALSE;
    if (!LinkSetModeMenuText(window, data)) return FALSE;
    RECT client;
    GetClientRect(window, &client);
    BookTraceSpan traced(BOOK_TRACE_LAYOUT);
    // The size is packed as in WM_SIZE, width in the low word and height in the high one: 1024 by
    // 768 gives 0x03000400.
    return Raise(window, PUMP_MSG_LAYOUT, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom)) != PUMP_FAIL;
}

int BookOnFoldRequest(PumpMsg* msg, uintptr_t* words) {
    AppData* data = AppGetData(msg->window);
    if (!data) return PUMP_FAIL;
    // Set before the fold, because BuildSide copies the flag into each request and the sections
    // see it during the layout that follows.
    data->RelayoutRunning = TRUE;
    try {
        if (BookFoldPage(msg->window, (int)words[0])) return PUMP_HANDLED;
    } catch (CTesException*) {
    }
    data->RelayoutRunning = FALSE;
    return PUMP_FAIL;
}

// Sends each footer its inner rectangle again without rebuilding the pages. Both strips must
// exist; otherwise it returns 0 before raising anything.
int BookFillFooterStrips(HWND window) {
    AppData* data = AppGetData(window);
    if (!data || !data->LeftFooterStrip || !data->RightFooterStrip) return 0;
    // A page showing the cover gets no footer. The section is tested for null first, so that an
    // empty side with no cover set does not pass for a cover through two equal null pointers.
    if (!BookLeftPageFlag(window) && !(data->LeftSection && data->LeftSection == data->FrontCover)) {
        RECT inner = InnerRect(data->LeftFooterStrip);
        if (!Raise(window, PUMP_MSG_LEFT_FOOTER_RECT, (WPARAM)&inner, (LPARAM)data->LeftFooterStrip)) return 0;
    }
    if (!BookRightPageFlag(window) && !(data->RightSection && data->RightSection == data->BackCover)) {
        RECT inner = InnerRect(data->RightFooterStrip);
        if (!Raise(window, PUMP_MSG_RIGHT_FOOTER_RECT, (WPARAM)&inner, (LPARAM)data->RightFooterStrip)) return 0;
    }
    return 1;
}

namespace {

const DWORD kCornerHidden = 0x10000400;

// A section offers the corner when its class has a nonzero moveCursorId; a missing section or
// class counts as no.
bool OffersCorner(const SectionInstance* section) {
    return section && section->sectionClass && section->sectionClass->moveCursorId;
}

} // namespace

// Shows or hides the page corner and ties it to the section it acts for. Having no corner object
// is no failure and returns 1.
int BookUpdatePageCornerObject(HWND window, int hide) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    PumpObject* corner = data->PageCornerObject;
    if (!corner) return 1;
    struct PumpObjectAttributes* attr = PumpObjectAttributes(corner);
    // Starts from hidden with no section, so hiding and finding no suitable section end in the
    // same state.
    attr->flags |= kCornerHidden;
    attr->keyData = 0;
    if (!hide) {
        // The corner drags an entry of a section that can move one: the right one first.
        SectionInstance* section = OffersCorner(data->RightSection) ? data->RightSection
                                   : OffersCorner(data->LeftSection) ? data->LeftSection
                                                                     : nullptr;
        if (section) {
            // A plain pointer to the section, not a reference of its own. It must be refreshed
            // through this function whenever the sections on the pages change.
            attr->keyData = (uintptr_t)section;
            attr->flags &= ~kCornerHidden;
        }
    }
    PumpInvalidateObject(window, corner);
    return 1;
}
