// Scrollers and pagers: a pair of arrow buttons that step a position, and the overflow
// areas that put a scroller beside content taller than their place and scroll it.
#include <stdlib.h>

#include <algorithm>

#include "page_elements.h"

#include "book_handlers.h"
#include "book_input.h"
#include "framework/section_instance.h"
#include "element_template.h"
#include "rovuvo.h"
#include "stock.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

// Palette-relative cyan: the arrows' transparent colour.
const uintptr_t kArrowKey = 0x02FFFF00;
const DWORD kBackFlags = 0x1C00;    // shared picture, auto repeat, disabled at the start
// Lacks only bit 0x400 of kBackFlags. A new state stands at position 0, which is also its minimum,
// so back has nowhere to go while forward starts usable.
const DWORD kForwardFlags = 0x1800;
const UINT kAddressKind = 1024;
const UINT kWebKind = 2304;
const uintptr_t kAddressNameBlock = 1128;

// Stock indexes of the two pictures for one orientation. CreateArrows picks the pair and loads
// both through StockPicture.
struct ArrowPictures {
    int back;
    int forward;
};
const ArrowPictures kVertical = {121, 122};
const ArrowPictures kHorizontal = {157, 158};

// Guards a handler body: a raised error becomes a failed answer.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        // The error is not cleared here. It stays pending for the caller: StandardPress reports
        // it, BookObjectActivate drops it.
        return PUMP_FAIL;
    }
}

void SetDisabled(HWND window, PumpObject* button, bool disabled) {
    if (!button) return;
    DWORD& flags = PumpObjectAttributes(button)->flags;
    flags = disabled ? (flags | BOOK_OBJ_DISABLED) : (flags & ~BOOK_OBJ_DISABLED);
    PumpInvalidateObject(window, button);
}

// Makes one arrow as a child of the scroller or pager. Failures are raised, and the catch in
// CreateArrows cleans up.
PumpObject* MakeArrow(HWND window, PumpObject* parent, ScrollState* state, HBITMAP picture, RECT rect, DWORD flags) {
    struct PumpObjectAttributes tpl = {};
    tpl.type = BOOK_CLASS_BUTTON;
    tpl.id = BOOK_SCROLL_BUTTON_ID;
    tpl.flags = flags;
    tpl.rect = rect;
    // Both arrows and their parent hold the same state pointer. The click handler finds it here,
    // but only the parent's destroy handler frees it.
    tpl.kindData[2] = (uintptr_t)state;
    // The cursor field carries the arrow's bitmap handle here, not a cursor.
    tpl.cursor = (uintptr_t)picture;
    tpl.kindWords[0] = kArrowKey;
    PumpObject* button = PumpAppendChildObject(window, parent, &tpl, BookPaintBitmapElement, nullptr);
    if (!button) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
    if (!PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                            BookScrollButtonClick) ||
        !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery))
        UtilRaiseError(5, "PumpAddObjectEvent");
    return button;
}

// Looks up a stock bitmap and returns the size of a single state in cell: a 48 by 16 bitmap gives
// 16 by 16. The bitmap is shared, so callers must not delete it.
HBITMAP StockPicture(HWND window, int index, SIZE* cell) {
    HBITMAP picture = (HBITMAP)BookGetStockObject(window, index, 0);
    if (!picture) UtilRaiseError(5, "BookGetStockObject");
    BITMAP info = {};
    GetObjectA(picture, sizeof info, &info);
    // Three states side by side.
    *cell = {info.bmWidth / 3, info.bmHeight};
    return picture;
}

// The arrows of a new scroller (vertical) or pager, and the scroller's own column or band.
int CreateArrows(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr, bool horizontal) {
    HWND window = msg->window;
    // Zeroed, so position, minimum, maximum and step all start at 0. MakeButtons fills in the
    // limits and the step for an overflow area.
    auto* state = (ScrollState*)calloc(1, sizeof(ScrollState));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(ScrollState));
        return PUMP_FAIL;
    }
    state->horizontal = horizontal ? 1 : 0;
    try {
        const ArrowPictures& pictures = horizontal ? kHorizontal : kVertical;
        SIZE backCell = {}, forwardCell = {};
        HBITMAP back = StockPicture(window, pictures.back, &backCell);
        HBITMAP forward = StockPicture(window, pictures.forward, &forwardCell);
        // A copy, because attr->rect is narrowed below while both arrows are placed against the
        // full rectangle.
        RECT r = attr->rect;
        // Forward sits at the bottom right in both layouts; back sits at the bottom left or the
        // top right. For a rectangle 0,0,200,100 and 16 by 16 cells, the vertical back arrow gets
        // 184,0,200,16 and forward gets 184,84,200,100. The object itself then shrinks to the
        // column from 184 to 200, and MakeButtons ends the content at that left edge.
        RECT backRect = horizontal ? RECT{r.left, r.bottom - backCell.cy, r.left + backCell.cx, r.bottom}
                                   : RECT{r.right - backCell.cx, r.top, r.right, r.top + backCell.cy};
        RECT forwardRect = horizontal ? RECT{r.right - forwardCell.cx, r.bottom - forwardCell.cy, r.right, r.bottom}
                                      : RECT{r.right - forwardCell.cx, r.bottom - forwardCell.cy, r.right, r.bottom};
        state->backButton = MakeArrow(window, object, state, back, backRect, kBackFlags);
        state->forwardButton = MakeArrow(window, object, state, forward, forwardRect, kForwardFlags);
        if (horizontal) attr->rect.top = attr->rect.bottom - backCell.cy;
        else attr->rect.left = attr->rect.right - backCell.cx;
        attr->kindData[2] = (uintptr_t)state;
        attr->kindWord = (uintptr_t)state;
        // Registered as the last step that can fail. Once it is in place the handler owns the
        // freeing of the state, so the catch below never frees a state that the handler would free
        // again.
        if (!PumpAddObjectEvent(window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                BookFreeScrollState))
            UtilRaiseError(5, "PumpAddObjectEvent");
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        // The arrows made so far go with the scroller; their state does not outlive this.
        for (PumpObject* arrow : {state->backButton, state->forwardButton})
            if (arrow) PumpObjectAttributes(arrow)->kindData[2] = 0;
        free(state);
        attr->kindData[2] = 0;
        attr->kindWord = 0;
        return PUMP_FAIL;
    }
}

} // namespace

// Moves the position by one step, clamps it to the limits and reports which arrows must change; it
// touches no window. With minimum 0, maximum 50, step 20 and position 40, a forward step records
// previous 40, clamps 60 to 50 and sets moved, enableBack and disableForward. A step at the limit
// returns an all-false result and leaves the state alone.
ScrollStepResult BookScrollStep(ScrollState* s, BOOL forward) {
    ScrollStepResult r = {};
    if (!forward) {
        if (s->position <= s->minimum) return r;
        // Holds for a position anywhere up to the maximum, so forward is enabled again on ordinary
        // back steps too, not just on the one that leaves the maximum.
        r.enableForward = s->position <= s->maximum;
        s->previous = s->position;
        s->position -= s->step;
        if (s->position <= s->minimum) {
            r.disableBack = TRUE;
            s->position = s->minimum;
        }
    } else {
        if (s->position >= s->maximum) return r;
        r.enableBack = s->position >= s->minimum;
        s->previous = s->position;
        s->position += s->step;
        if (s->position >= s->maximum) {
            r.disableForward = TRUE;
            s->position = s->maximum;
        }
    }
    r.moved = TRUE;
    return r;
}

// With a set-up the maximum is content height minus area height, so scrolling stops when the
// content's end meets the area's bottom. Without one it is content height minus one step, so the
// last line can climb to the top. For an area from 100 to 300, content from 100 to 500 and step
// 16, that gives 200 or 384. Content shorter than the area gives a negative maximum with a set-up,
// and BookScrollStep then refuses to go forward from 0.
int32_t BookOverflowMaximum(const RECT& area, const RECT& content, int32_t step, BOOL hasSetup) {
    if (hasSetup) return content.bottom + area.top - content.top - area.bottom;
    return content.bottom - content.top - step;
}

// Sets both arrows from the state itself instead of from a step's result, so it suits a state
// whose position or limits were set directly. At position 0 of 0 to 384 only forward is usable;
// when the limits are equal, neither is. Without redraw just the flags change.
int BookUpdateScrollArrows(HWND window, ScrollState* state, BOOL redraw) {
    struct {
        PumpObject* button;
        bool usable;
    } arrows[] = {{state->backButton, state->minimum < state->position},
                  {state->forwardButton, state->position < state->maximum}};
    for (const auto& a : arrows) {
        if (!a.button) continue;
        DWORD& flags = PumpObjectAttributes(a.button)->flags;
        flags = a.usable ? (flags & ~BOOK_OBJ_DISABLED) : (flags | BOOK_OBJ_DISABLED);
        if (redraw) PumpInvalidateObject(window, a.button);
    }
    return 1;
}

// Builds the vertical pair, leaving the object as a column at its right edge.
int BookCreateMoreAboveButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return CreateArrows(msg, object, attr, false);
}

// Builds the horizontal pair, leaving the object as a band along its bottom edge, as tall as the
// back arrow.
int BookCreateMoreBelowButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return CreateArrows(msg, object, attr, true);
}

// Runs when the scroller or pager is destroyed. The arrows point to the same state but register
// nothing that frees it.
int BookFreeScrollState(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    free((ScrollState*)attr->kindData[2]);
    attr->kindData[2] = 0;
    attr->kindWord = 0;
    return PUMP_CONTINUE;
}

int BookScrollButtonClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto* state = (ScrollState*)attr->kindData[2];
    if (!state) return PUMP_HANDLED;
    return Guarded([&]() -> int {
        // A sender other than the forward arrow counts as back.
        ScrollStepResult step = BookScrollStep(state, object == state->forwardButton);
        // At a limit nothing has changed, so no arrow is redrawn and no event is raised.
        if (!step.moved) return PUMP_HANDLED;
        if (step.enableForward) SetDisabled(window, state->forwardButton, false);
        if (step.enableBack) SetDisabled(window, state->backButton, false);
        if (step.disableBack) SetDisabled(window, state->backButton, true);
        if (step.disableForward) SetDisabled(window, state->forwardButton, true);
        if (!PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        // Addressed to the arrow's corner, so that it reaches the area under the arrow.
        POINT corner = {attr->rect.left, attr->rect.top};
        // The state travels in lParam, and BookScrollPageObjects works out the distance from its
        // previous and position. Only the success of the raise counts here; the result field is
        // not read.
        PumpMsg scroll = PumpMsg();
        return PumpRaiseEventEvent(window, PUMP_MSG_SCROLL_AREA, 0, (LPARAM)state, &corner, &scroll) ? PUMP_HANDLED
                                                                                                   : PUMP_FAIL;
    });
}

// ---- Overflow areas ----

namespace {

// The area's kindWord holds its template row. MakeContent and MakeButtons overwrite that field in
// their copies, so the row must be read from the area's own attributes.
const ElementTemplate* AreaRow(const struct PumpObjectAttributes* attr) {
    return (const ElementTemplate*)attr->kindWord;
}

// The content: the template's class, or for an entry area a templated block of the area's
// entry with a reference of its own.
PumpObject* MakeContent(HWND window, PumpObject* area, const ElementTemplate* row, LONG right) {
    // Starts from a copy of the area's attributes, so the content keeps the area's flags, key data
    // and top left corner. Only the right edge, type and kind fields differ.
    struct PumpObjectAttributes a = *PumpObjectAttributes(area);
    a.rect.right = right;
    if (a.id == BOOK_OVERFLOW_ENTRY_AREA_ID) {
        a.type = 13;
        a.kindWord = row->format;
        if (a.entry) BackRecAddRef((BackRecord)a.entry);
    } else {
        // The row's format has two meanings: the block to build for an entry area, the class of
        // the content for other areas.
        a.type = (UINT)row->format;
        a.kindWord = 0;
    }
    // The copied field points to the area's OverflowPair, which belongs to the area alone.
    a.kindData[2] = 0;
    PumpObject* content = PumpAppendChildObject(window, area, &a, nullptr, nullptr);
    if (!content) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
    return content;
}

// Decides whether presses on the arrows get the extra handlers in MakeButtons. The name block is
// excepted for the address kind only; the web kind qualifies with any format, and an area without
// a section never does.
bool ArrowsEditEntries(const struct PumpObjectAttributes* attr, const ElementTemplate* row) {
    auto* section = (SectionInstance*)attr->keyData;
    if (!section) return false;
    return (section->type == kAddressKind && row->format != kAddressNameBlock) || section->type == kWebKind;
}

// Builds the content at full width first and adds a scroller only if it is too tall. In an area
// from 0 to 100, content ending at 80 pulls the area's bottom up to 80. Content ending at 250 is
// removed, a scroller is added, and the content is built again in the narrower width.
void MakeButtons(HWND window, PumpObject* area, struct PumpObjectAttributes* attr, OverflowPair* pair) {
    const ElementTemplate* row = AreaRow(attr);
    if (!row) UtilRaiseError(1, "The overflow area has no template row.");
    // Runs before any content exists, and just -1 counts as failure. Having a filter also selects
    // the maximum further down.
    if (row->filter && row->filter(window, row, attr) == -1) UtilRaiseError(1, "The overflow area's set-up failed.");
    PumpObject* content = MakeContent(window, area, row, attr->rect.right);
    struct PumpObjectAttributes* c = PumpObjectAttributes(content);
    if (c->rect.bottom <= attr->rect.bottom) {
        c->flags &= ~PUMP_ATTR_HIDDEN;
        attr->rect.bottom = c->rect.bottom;
        pair->content = content;
        attr->flags &= ~PUMP_ATTR_HIDDEN;
        return;
    }
    // The first content spans the full width, under the place of the scroller. From here content
    // and c are stale until both are set again below.
    if (!PumpRemoveObject(window, content)) UtilRaiseError(1, "Pump failure in PumpRemoveObject");
    struct PumpObjectAttributes s = *attr;
    s.type = BOOK_CLASS_SCROLLER;
    s.id = 0;
    // In the copy these fields still hold the area's pair and template row. CreateArrows puts the
    // scroll state in both.
    s.kindData[2] = 0;
    s.kindWord = 0;
    PumpObject* scroller = PumpAppendChildObject(window, area, &s, nullptr, nullptr);
    if (!scroller) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
    pair->scroller = scroller;
    struct PumpObjectAttributes* sa = PumpObjectAttributes(scroller);
    sa->flags &= ~PUMP_ATTR_HIDDEN;
    auto* state = (ScrollState*)sa->kindData[2];
    if (!state) UtilRaiseError(1, "The scroller has no state.");
    if (ArrowsEditEntries(attr, row)) {
        if (!PumpAddObjectEvent(window, state->backButton, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDOWN,
                                BookObjectActivate) ||
            !PumpAddObjectEvent(window, state->forwardButton, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDOWN,
                                BookObjectEditF2))
            UtilRaiseError(5, "PumpAddObjectEvent");
    }
    // The scroller has narrowed itself to its column by now, so its left edge is where the content
    // must end.
    content = MakeContent(window, area, row, sa->rect.left);
    c = PumpObjectAttributes(content);
    c->flags &= ~PUMP_ATTR_HIDDEN;
    pair->content = content;
    const TEXTMETRICA* metrics = BookGetFontMetrics(window, row->font ? row->font : 48);
    if (!metrics) UtilRaiseError(1, "BookGetFontMetrics");
    state->minimum = 0;
    // One step is one text line with its spacing: height 14 and external leading 2 give 16.
    state->step = metrics->tmHeight + metrics->tmExternalLeading;
    // Needs the step set just above and the rectangle of the second content, since the narrower
    // width can change the height.
    state->maximum = BookOverflowMaximum(attr->rect, c->rect, state->step, row->filter != nullptr);
    // Scrolled content runs past the area; the area keeps it inside.
    attr->flags |= PUMP_ATTR_CLIPPED;
    // Cleared last, so a failure on the way here leaves the area's hidden flag as it was.
    attr->flags &= ~PUMP_ATTR_HIDDEN;
}

} // namespace

int BookCreateObjectButtons(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* pair = (OverflowPair*)calloc(1, sizeof(OverflowPair));
    if (!pair) {
        UtilRaiseError(3, (unsigned)sizeof(OverflowPair));
        return PUMP_FAIL;
    }
    // Stored before building, so that BookFreeObjectData can still reach the pair when MakeButtons
    // fails midway.
    attr->kindData[2] = (uintptr_t)pair;
    return Guarded([&]() -> int {
        MakeButtons(msg->window, object, attr, pair);
        return PUMP_CONTINUE;
    });
}

// Frees the record only; it does not remove the content or scroller objects the record points to.
int BookFreeObjectData(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    free((OverflowPair*)attr->kindData[2]);
    attr->kindData[2] = 0;
    return PUMP_CONTINUE;
}

namespace {

// Holds the window's device context for one scope. The constructor raises on failure, so users
// need not test Get() for null.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {
        if (!m_dc) UtilRaiseError(6, "GetDC");
    }
    ~WindowDC() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// Gives the keyboard focus back to the window that had it.
class FocusAway {
public:
    FocusAway() : m_had(GetFocus()) {
        if (m_had) SetFocus(nullptr);
    }
    ~FocusAway() {
        // The window that had the focus may have been destroyed in the meantime.
        if (m_had && IsWindow(m_had)) SetFocus(m_had);
    }
    FocusAway(const FocusAway&) = delete;
    FocusAway& operator=(const FocusAway&) = delete;

private:
    HWND m_had;
};

// An empty region for ScrollDC to fill, deleted at the end of the scope.
class Region {
public:
    Region() : m_region(CreateRectRgn(0, 0, 0, 0)) {
        if (!m_region) UtilRaiseError(6, "CreateRectRgn");
    }
    ~Region() {
        if (m_region) DeleteObject(m_region);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    HRGN Get() const { return m_region; }

private:
    HRGN m_region;
};

} // namespace

// Answers the arrow's scroll event for the area: moves the content object, shifts the pixels
// already on screen and repaints just the uncovered strip. Without a state, pair or content the
// event is left to the rest of the chain.
int BookScrollPageObjects(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* state = (ScrollState*)msg->lParam;
    auto* pair = (OverflowPair*)attr->kindData[2];
    if (!state || !pair || !pair->content) return PUMP_CONTINUE;
    HWND window = msg->window;
    return Guarded([&]() -> int {
        // Going forward from 0 to 16 gives -16, which moves the content up.
        int dy = state->previous - state->position;
        WindowDC dc(window);
        // Destroyed after the repaint below, so the focus comes back once the new strip is
        // painted.
        FocusAway focus;
        Region uncovered;
        // Must come before the band is worked out, which uses the moved rectangle.
        if (!PumpMoveObject(window, pair->content, 0, dy, 0)) UtilRaiseError(1, "Pump failure in PumpMoveObject");
        RECT band = {};
        IntersectRect(&band, &attr->rect, &PumpObjectAttributes(pair->content)->rect);
        // The intersection keeps the scroller's column out of the band. The bottom is stretched to
        // the area's because content may end higher: moved to end at 116 in an area from 100 to
        // 300, it would leave the old pixels below 116 standing.
        band.bottom = attr->rect.bottom;
        RECT exposed = {};
        ScrollDC(dc.Get(), 0, dy, &band, &band, uncovered.Get(), &exposed);
        // With dy -16 and a band from 100 to 300, the strip from 284 to 300 is exposed.
        // UpdateWindow then paints it at once, together with arrows invalidated by the click.
        InvalidateRect(window, &exposed, FALSE);
        UpdateWindow(window);
        msg->result = 1;
        return PUMP_HANDLED;
    });
}

namespace {

// The press goes on as any left-button press of the window; a failure is reported.
void StandardPress(PumpMsg* msg) {
    int ok = Guarded([&]() -> int {
        return PumpRaiseEventEvent(msg->window, PUMP_MSG_LBUTTON_DOWN, msg->wParam, msg->lParam, &msg->pt, nullptr);
    });
    // Reported and cleared here because both callers answer PUMP_CONTINUE whatever happens, so the
    // error would otherwise stay pending.
    if (!ok && UtilIsErrorPending()) {
        if (CTesException* e = UtilGetError()) UtilReportError(msg->window, e, -1);
        UtilClearError();
    }
}

} // namespace

// Lets the press go on only if the prepare-change event succeeds. If it fails, the pending error
// is dropped without a report. Either way the arrow's own chain continues.
int BookObjectActivate(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    int go = Guarded([&]() -> int {
        return PumpRaiseEventEvent(msg->window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    });
    if (go) StandardPress(msg);
    else UtilClearError();
    return PUMP_CONTINUE;
}

int BookObjectEditF2(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // SendMessage returns only after the key has been processed, so the F2 handling is over before
    // the press goes on.
    SendMessageA(msg->window, WM_KEYDOWN, VK_F2, 0);
    StandardPress(msg);
    return PUMP_CONTINUE;
}
