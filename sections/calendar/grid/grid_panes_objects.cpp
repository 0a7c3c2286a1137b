// The day page's pane area: the container builds the To Do pane, the Calls pane, a splitter
// bar under each and the clip area from the two stored percentages, and builds them again
// when a splitter is dropped somewhere else.
#include "grid_panes.h"

#include <stdlib.h>

#include "bookfile/bookfile.h"
#include "bookfile/show_thru.h"
#include "elements.h"
#include "exchange/exchange.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "entry/entry_handlers.h"
#include "grid_grips.h"
#include "grid_view_private.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_options.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// The high byte 0x02 marks a palette-relative colour, as PALETTERGB builds it. Each channel is
// 0xB2, or 178, and the splitter painter relies on the three being equal.
const COLORREF kPaneGrey = 0x02B2B2B2;

// The stored percentages of the Calendar's state: the To Do's and the Calls'.
int16_t* StoredTodo(CalendarState* s) { return &s->options.showThru[5]; }
int16_t* StoredCalls(CalendarState* s) { return &s->options.showThru[6]; }

}  // namespace

PumpObject* CalPaneAppend(HWND window, PumpObject* container, const RECT& rect, CalPaneLayout* layout, BOOL todo) {
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.id = todo ? CAL_ID_TODO_PANE : CAL_ID_CALLS_PANE;
    a.flags = 0x2000000;
    a.rect = rect;
    a.keyData = (uintptr_t)layout;
    a.selectionValue = (uintptr_t)SectFindByType(window, todo ? CAL_PANE_TODO_TYPE : CAL_PANE_CALLS_TYPE, FALSE);
    a.kindWord = (uintptr_t)(todo ? kCalTodoPaneTable : kCalCallsPaneTable);
    PumpObject* pane = PumpAppendChildObject(window, container, &a, todo ? CalTodoPaneFramePaint : CalCallsPaneFramePaint,
                                             nullptr);
    if (!pane) return nullptr;
    // The template flows the rows from the top; the pane keeps the rectangle it was given.
    pane->attributes->rect = rect;
    struct Binding {
        int chain;
        UINT message;
        PumpObjectHandlerProc handler;
    } const kBindings[] = {
        {PUMP_CHAIN_AFTER, WM_LBUTTONDBLCLK, CalPaneOpenNewEntry},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
        {PUMP_CHAIN_AFTER, PUMP_MSG_CONTEXT_MENU, EntryCalendarMenuHandler},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_ITEM_DROP_QUERY, CalPaneAcceptClipboardDrag},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_ITEM_DROP, CalPaneClipboardDrop},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_DROP_QUERY, CalPaneDragCursor},
        {PUMP_CHAIN_BEFORE, PUMP_MSG_DROP, CalPaneDropEntries},
    };
    // One binding that fails takes the whole pane down, so no caller gets a pane that answers some
    // messages and not others.
    for (const Binding& b : kBindings) {
        if (!PumpAddObjectEvent(window, pane, b.chain, PUMP_APPEND, b.message, b.handler)) {
            PumpRemoveObject(window, pane);
            UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
            return nullptr;
        }
    }
    // The task pane scrolls a task row at a time; the Calls pane keeps its step.
    CalPaneSetScrollRange(window, CalPaneListOf(pane), todo ? CAL_PANE_TODO_SCROLL_STEP : -1);
    return pane;
}

namespace {

// The height of an object's first child: the title bar of a pane, the clip's one line.
uint16_t FirstChildHeight(PumpObject* object) {
    // Zero stands for a missing child and for an empty or inverted rectangle, so a negative height
    // cannot wrap round in the unsigned result. A child from 10 to 28 gives 18.
    if (!object || !object->firstChild) return 0;
    const RECT& r = object->firstChild->attributes->rect;
    return (uint16_t)(r.bottom > r.top ? r.bottom - r.top : 0);
}

// Bound to the splitter's destroyed message. Clearing the slot leaves a second call nothing to
// free, since free accepts null.
int FreeFeedback(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    free((CalSplitFeedback*)attr->kindWords[0]);
    attr->kindWords[0] = 0;
    return PUMP_CONTINUE;
}

// Puts one bar into the container with a zeroed feedback block that holds its drag state. The
// block is freed here only when the append fails; afterwards it hangs in kindWords[0], where Press
// finds it and FreeFeedback releases it.
PumpObject* AddSplitter(HWND window, PumpObject* container, const RECT& rect, SectionInstance* calendar,
                        CalPaneLayout* layout, UINT id) {
    auto* feedback = (CalSplitFeedback*)calloc(1, sizeof(CalSplitFeedback));
    if (!feedback) return nullptr;
    feedback->width = rect.right - rect.left;
    feedback->height = rect.bottom - rect.top;
    feedback->left = feedback->startLeft = rect.left;
    feedback->top = feedback->startTop = rect.top;
    // Minus one means no limit: MovedTop applies a bound only when it is zero or more.
    feedback->upper = feedback->lower = -1;
    feedback->brush = (HBRUSH)BookGetStockObject(window, 33, 0);
    struct PumpObjectAttributes a = {};
    a.type = CAL_CLASS_PANE_SPLITTER;
    a.id = id;
    a.flags = 0x2000000;
    a.rect = rect;
    a.keyData = (uintptr_t)layout;
    a.selectionValue = (uintptr_t)calendar;
    a.kindWords[0] = (uintptr_t)feedback;
    PumpObject* splitter = PumpAppendChildObject(window, container, &a, CalPaneSplitterPaint, nullptr);
    if (!splitter) {
        free(feedback);
        return nullptr;
    }
    if (!PumpAddObjectEvent(window, splitter, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, FreeFeedback) ||
        !PumpAddObjectEvent(window, splitter, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_MENU_TARGET,
                            AppObjectAnswerHandled) ||
        !PumpAddObjectEvent(window, splitter, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DROP_QUERY,
                            BookObjectClearFlags)) {
        PumpRemoveObject(window, splitter);
        return nullptr;
    }
    return splitter;
}

// Undoes a partial build in the reverse of the building order. Null entries are skipped and
// removed ones are cleared, so layout holds no pointer to an object that is gone.
void RemoveBuilt(HWND window, CalPaneLayout* layout) {
    PumpObject** parts[] = {&layout->clip, &layout->callsSplitter, &layout->callsPane, &layout->todoSplitter,
                            &layout->todoPane};
    for (PumpObject** part : parts) {
        if (*part) PumpRemoveObject(window, *part);
        *part = nullptr;
    }
}

}  // namespace

// ---- The container

int CalPaneCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // LPTR zeroes the block, so the drag flags, minimums and object pointers start out empty.
    auto* layout = (CalPaneLayout*)LocalAlloc(LPTR, sizeof(CalPaneLayout));
    if (!layout) {
        UtilRaiseError(3, (unsigned)sizeof(CalPaneLayout));
        return PUMP_FAIL;
    }
    layout->container = object;
    layout->calendar = (SectionInstance*)attr->selectionValue;
    attr->keyData = (uintptr_t)layout;
    BOOL built = FALSE;
    try {
        // Both percentages come from the stored state, and TRUE writes back what the build settled
        // on, which can differ when a section is not shown.
        built = CalPaneBuild(msg->window, object, layout->calendar, layout, CAL_PANE_PERCENT_STORED,
                             CAL_PANE_PERCENT_STORED, TRUE);
    } catch (CTesException*) {
        built = FALSE;
    }
    if (!built) {
        // The destroy handler then finds nothing to free.
        LocalFree(layout);
        attr->keyData = 0;
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

// Frees the layout that CalPaneCreate hung on the container; the panes and splitters hold the same
// pointer but do not own it.
int CalPaneDestroy(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->keyData) LocalFree((HLOCAL)attr->keyData);
    attr->keyData = 0;
    return PUMP_CONTINUE;
}

// Lays out the container from two percentages, where CAL_PANE_PERCENT_STORED asks for the stored
// value. It expects an empty container, because it drops the old object pointers without removing
// the objects; CalPaneRebuild clears the children first.
BOOL CalPaneBuild(HWND window, PumpObject* container, SectionInstance* calendar, CalPaneLayout* layout,
                  uint16_t todo, uint16_t calls, BOOL store) {
    CalendarState* state = CalGetState(calendar);
    if (!state || !container) return FALSE;
    if (todo == CAL_PANE_PERCENT_STORED) todo = (uint16_t)*StoredTodo(state);
    if (calls == CAL_PANE_PERCENT_STORED) calls = (uint16_t)*StoredCalls(state);
    const BOOL todoShown = ShowThruIncludesKind(window, CAL_PANE_TODO_TYPE, calendar);
    const BOOL callsShown = ShowThruIncludesKind(window, CAL_PANE_CALLS_TYPE, calendar);
    // Settles both shares in place by which sections are shown. From here on a share of zero means
    // neither pane nor splitter.
    CalPaneChoosePercents(todoShown, callsShown, &todo, &calls);
    CalPaneRects rects;
    CalPaneSplitRects(container->attributes->rect, todo, calls, &rects);
    // Cleared before the first append, so that RemoveBuilt on a failure touches only what this
    // call has added.
    layout->todoPane = layout->todoSplitter = layout->callsPane = layout->callsSplitter = layout->clip = nullptr;
    layout->todoMinimum = layout->callsMinimum = layout->clipMinimum = 0;
    if (todo) {
        layout->todoPane = CalPaneAppend(window, container, rects.todo, layout, TRUE);
        // The comma operator runs the clean-up first and then yields FALSE as the result.
        if (!layout->todoPane) return RemoveBuilt(window, layout), FALSE;
        // A pane can shrink to its title bar plus the splitter under it: with a title of 18 the
        // minimum is 18 plus the splitter height.
        layout->todoMinimum = (uint16_t)(FirstChildHeight(layout->todoPane) + CAL_PANE_SPLITTER_HEIGHT);
        // A null splitter does not fail the build, unlike a null pane; CalPaneSplitFromObjects
        // allows for a Calls pane without its bar.
        layout->todoSplitter = AddSplitter(window, container, rects.todoSplitter, calendar, layout, CAL_ID_TODO_SPLITTER);
    }
    if (calls) {
        layout->callsPane = CalPaneAppend(window, container, rects.calls, layout, FALSE);
        if (!layout->callsPane) return RemoveBuilt(window, layout), FALSE;
        layout->callsMinimum = (uint16_t)(FirstChildHeight(layout->callsPane) + CAL_PANE_SPLITTER_HEIGHT);
        layout->callsSplitter =
            AddSplitter(window, container, rects.callsSplitter, calendar, layout, CAL_ID_CALLS_SPLITTER);
    }
    layout->clip = ClipCreateObject(window, container, &rects.clip, calendar, layout);
    if (!layout->clip) return RemoveBuilt(window, layout), FALSE;
    layout->clipMinimum = FirstChildHeight(layout->clip);
    // Written only once everything stands, so a failed build leaves the stored percentages alone.
    if (store) {
        *StoredTodo(state) = (int16_t)todo;
        *StoredCalls(state) = (int16_t)calls;
    }
    PumpInvalidateObject(window, container);
    return TRUE;
}

// Replaces the container's children with a new set. The open edit is committed first, while its
// objects still exist; if that is refused, the old panes stay untouched. With displayOnly the new
// shares are shown but not written to the state.
BOOL CalPaneRebuild(HWND window, CalPaneLayout* layout, uint16_t todo, uint16_t calls, BOOL displayOnly) {
    if (!layout || !layout->container) return FALSE;
    PumpMsg commit = PumpMsg();
    if (!PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, &commit)) return FALSE;
    if (!PumpRemoveObjectChildren(window, layout->container)) {
        UtilRaiseError(1, "Pump failure in PumpRemoveObjectChildren");
        return FALSE;
    }
    // CalPaneBuild can return before its own reset, so the pointers to the removed children are
    // dropped here.
    layout->todoPane = layout->todoSplitter = layout->callsPane = layout->callsSplitter = layout->clip = nullptr;
    return CalPaneBuild(window, layout->container, layout->calendar, layout, todo, calls, !displayOnly);
}

CalPaneLayout* CalFindPaneData(HWND window) {
    PumpObject* area = PumpGetObjectFromID(window, CAL_PART_RIGHT_AREA);
    // Follows first children only, so the pane container must be the area itself or the first
    // child at some level below it. Null means that chain held none.
    for (PumpObject* o = area; o; o = o->firstChild)
        if (o->attributes->type == CAL_CLASS_PANE) return (CalPaneLayout*)o->attributes->keyData;
    return nullptr;
}

// ---- The splitter bar

BOOL CalPaneSplitterPaint(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // A measuring pass draws nothing and keeps the rectangle the splitter was given.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    RECT r = attr->rect;
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    FrameRect(dc, &r, black);
    InflateRect(&r, -1, -1);
    // Light and dark are the grey moved 96 up and down on each channel, held inside 0..255.
    const int grey = GetRValue(kPaneGrey);
    // With the grey at 178, light comes to 274 and is held at 255, while dark is 82.
    const int light = grey + 96 > 255 ? 255 : grey + 96, dark = grey - 96 < 0 ? 0 : grey - 96;
    UtilDraw3DEdges(dc, &r, PALETTERGB(light, light, light), PALETTERGB(dark, dark, dark),
                    UTIL_EDGE_LEFT | UTIL_EDGE_TOP | UTIL_EDGE_RIGHT | UTIL_EDGE_BOTTOM);
    InflateRect(&r, -1, -1);
    // The two insets take 4 pixels off each dimension: a bar 6 high keeps 2 rows of face, one 4
    // high has none to fill.
    if (r.right > r.left && r.bottom > r.top) {
        HBRUSH face = CreateSolidBrush(kPaneGrey);
        if (!face) return FALSE;
        FillRect(dc, &r, face);
        DeleteObject(face);
    }
    return TRUE;
}

void CalPaneSplitFromObjects(CalPaneLayout* layout, BOOL todoSplitter, int y, uint16_t* todo, uint16_t* calls) {
    CalPaneSplit split = {};
    split.container = layout->container->attributes->rect;
    split.todoShown = layout->todoPane != nullptr;
    split.callsShown = layout->callsPane != nullptr;
    if (layout->todoPane) split.todoTop = layout->todoPane->attributes->rect.top;
    if (layout->callsPane) split.callsTop = layout->callsPane->attributes->rect.top;
    // The Calls pane's own bottom edge stands in when it has no bar; with no Calls pane the value
    // stays zero.
    if (layout->callsSplitter) split.callsSplitterBottom = layout->callsSplitter->attributes->rect.bottom;
    else if (layout->callsPane) split.callsSplitterBottom = layout->callsPane->attributes->rect.bottom;
    split.todoMinimum = layout->todoMinimum;
    split.callsMinimum = layout->callsMinimum;
    split.clipMinimum = layout->clipMinimum;
    CalPaneSplitToPercent(&split, todoSplitter, y, todo, calls);
    // The split's findings are kept in the layout, since split itself ends with this call.
    layout->todoAtMinimum = split.todoAtMinimum;
    layout->callsAtMinimum = split.callsAtMinimum;
    layout->clipSqueezed = split.clipSqueezed;
}

namespace {

// The one splitter drag that may run.
struct SplitterDrag {
    // The pointers are borrowed from the pressed splitter and its container. A non-null feedback
    // is the sign that a drag is running, which blocks a second press and the cursor handler.
    PumpObject* splitter;
    CalPaneLayout* layout;
    CalSplitFeedback* feedback;
    // True for a right-button drag, whose release asks with a menu what to do with the new
    // position.
    bool right;
};
SplitterDrag g_drag;

// The casts to short keep the sign: under capture the pointer can be above or left of the window,
// and 0xFFFB must read as -5, not 65531.
POINT MousePoint(const PumpMsg* msg) { return POINT{(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)}; }

void InvertBar(HWND window, const CalSplitFeedback* f) {
    HDC dc = GetDC(window);
    if (!dc) return;
    HGDIOBJ old = f->brush ? SelectObject(dc, f->brush) : nullptr;
    // PATINVERT XORs the brush into the screen, so a second call at the same place restores the
    // pixels. Calls therefore have to come in pairs for each position.
    PatBlt(dc, f->left, f->top, f->width, f->height, PATINVERT);
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
}

// The right and bottom edges are outside: a bar with top 120 and height 6 takes y from 120 to 125.
bool InBar(const CalSplitFeedback* f, POINT pt) {
    return pt.x >= f->left && pt.x < f->left + f->width && pt.y >= f->top && pt.y < f->top + f->height;
}

// Sets how far the bar may travel: the container less 2 pixels at top and bottom, narrowed when
// both panes are present so that one bar does not cross the other's pane.
void Limits(CalPaneLayout* layout, PumpObject* splitter, CalSplitFeedback* f) {
    const RECT& c = layout->container->attributes->rect;
    const int t2 = c.top + 2, b2 = c.bottom - 2;
    f->upper = t2;
    f->lower = b2;
    if (layout->todoPane && layout->callsPane) {
        if (splitter == layout->todoSplitter) {
            // With the clip's top at 300 and a bar 6 high, lower is 295, so MovedTop lets the
            // bar's top reach 289.
            f->lower = (layout->clip ? layout->clip->attributes->rect.top : b2) - f->height + 1;
        } else {
            f->upper = layout->callsPane->attributes->rect.top;
        }
    }
}

int MovedTop(const CalSplitFeedback* f, int pointerY);

void MoveBar(HWND window, CalSplitFeedback* f, int pointerY) {
    // The first inversion erases the bar at its old top, so f->top may change only between the two
    // calls.
    const int top = MovedTop(f, pointerY);
    InvertBar(window, f);
    f->top = top;
    InvertBar(window, f);
}

// The bar's top for a pointer height: the pointer less the grab offset, within the limits.
int MovedTop(const CalSplitFeedback* f, int pointerY) {
    // Grabbed 2 pixels down, a pointer at 150 gives 148. The lower limit is tested last and wins
    // if the two conflict.
    int top = pointerY - f->grabOffset;
    if (f->upper >= 0 && top < f->upper) top = f->upper;
    if (f->lower >= 0 && top + f->height > f->lower) top = f->lower - f->height;
    return top;
}

// Wipes the grab offset and limits that MovedTop needs, so the final top has to be worked out
// before this call. The bar's position is left alone.
void EndFeedback(CalSplitFeedback* f) {
    ReleaseCapture();
    f->active = 0;
    f->grabOffset = 0;
    f->upper = f->lower = -1;
}

void ClearDragFlag(CalPaneLayout* layout) {
    // One flag is enough to clear, as Press sets one per drag and refuses a second drag.
    if (layout->dragFlags & 0x100) layout->dragFlags &= (uint16_t)~0x100;
    else layout->dragFlags &= (uint16_t)~0x200;
}

int OnTrack(PumpMsg* msg, uintptr_t*) {
    if (!g_drag.feedback || !g_drag.feedback->active) return PUMP_CONTINUE;
    MoveBar(msg->window, g_drag.feedback, MousePoint(msg).y);
    return PUMP_HANDLED;
}

// Saves the percentages kept with the Calendar's options; FALSE when the store refused.
bool SaveStored(CalPaneLayout* layout) {
    CalendarState* state = CalGetState(layout->calendar);
    return state && SectSaveCalendarOptions(layout->calendar, &state->options);
}

int OnRelease(PumpMsg* msg, uintptr_t*) {
    SplitterDrag drag = g_drag;
    // The drag is over before any work starts, so a failure further down does not block the next
    // press.
    g_drag = SplitterDrag();
    HWND window = msg->window;
    if (!drag.feedback || !drag.layout) return PUMP_CONTINUE;
    CalSplitFeedback* f = drag.feedback;
    CalPaneLayout* layout = drag.layout;
    const BOOL todoSplitter = drag.splitter == layout->todoSplitter;
    const POINT pt = MousePoint(msg);
    CalendarState* state = CalGetState(layout->calendar);
    return CalGuarded([&]() -> int {
        if (!state) return PUMP_FAIL;
        if (!drag.right) {
            // The shares stand for the bar's bottom edge, where the layout puts each pane's end.
            const int top = MovedTop(f, pt.y);
            const bool moved = top != f->startTop;
            // Erases the bar at its last tracked place, which f->top still holds.
            InvertBar(window, f);
            EndFeedback(f);
            if (!moved) {
                // A press and release that did not move the bar leaves the panes as they were.
                f->top = f->startTop;
                ClearDragFlag(layout);
                return PUMP_HANDLED;
            }
            // A bar dropped with its top at 120 and a height of 6 gives y = 126.
            const int y = top + f->height;
            uint16_t todo = (uint16_t)*StoredTodo(state), calls = (uint16_t)*StoredCalls(state);
            CalPaneSplitFromObjects(layout, todoSplitter, y, &todo, &calls);
            *StoredTodo(state) = (int16_t)todo;
            *StoredCalls(state) = (int16_t)calls;
            // SaveStored writes out state->options, so the new percentages have to be in there
            // already.
            if (!SaveStored(layout)) return PUMP_FAIL;
            if (!CalPaneRebuild(window, layout, CAL_PANE_PERCENT_STORED, CAL_PANE_PERCENT_STORED, FALSE))
                return PUMP_FAIL;
            // The rebuild has removed the splitters along with their feedback, so f must not be
            // used from here on. The layout belongs to the container and is still valid.
            ClearDragFlag(layout);
            return PUMP_HANDLED;
        }
        // Unlike the left-button path, the inverted bar stays on screen while the menu is open,
        // marking the place the choice is about.
        const int bottom = MovedTop(f, pt.y) + f->height;
        EndFeedback(f);
        UINT choice = CAL_SPLIT_CANCEL;
        if (!CalSplitMenu(window, pt, &choice)) return PUMP_FAIL;
        if (choice == CAL_SPLIT_THIS_DISPLAY || choice == CAL_SPLIT_STORE) {
            uint16_t todo = (uint16_t)*StoredTodo(state), calls = (uint16_t)*StoredCalls(state);
            CalPaneSplitFromObjects(layout, todoSplitter, bottom, &todo, &calls);
            // Storing follows the left-button path. For this display alone, the shares go straight
            // to the rebuild and the stored ones keep their values.
            if (choice == CAL_SPLIT_STORE) {
                *StoredTodo(state) = (int16_t)todo;
                *StoredCalls(state) = (int16_t)calls;
                if (!SaveStored(layout)) return PUMP_FAIL;
                if (!CalPaneRebuild(window, layout, CAL_PANE_PERCENT_STORED, CAL_PANE_PERCENT_STORED, FALSE))
                    return PUMP_FAIL;
            } else if (!CalPaneRebuild(window, layout, todo, calls, TRUE)) {
                return PUMP_FAIL;
            }
        } else {
            // Dismissed: the bar goes back where it started and the screen as it was.
            RECT bar = {f->left, f->top, f->left + f->width, f->top + f->height};
            // The rectangle is taken from f before the start position is put back, because the
            // inverted bar is still at the dragged place.
            InvalidateRect(window, &bar, TRUE);
            f->left = f->startLeft;
            f->top = f->startTop;
        }
        ClearDragFlag(layout);
        return PUMP_HANDLED;
    });
}

// Starts a drag: takes the capture, draws the first inverted bar and binds OnTrack and OnRelease
// for the time until the button comes up. A press outside the bar, or during another drag, goes on
// to other handlers.
int Press(PumpMsg* msg, PumpObject* splitter, struct PumpObjectAttributes* attr, bool right) {
    auto* layout = (CalPaneLayout*)attr->keyData;
    auto* f = (CalSplitFeedback*)attr->kindWords[0];
    HWND window = msg->window;
    const POINT pt = MousePoint(msg);
    if (!layout || !f || g_drag.feedback || !InBar(f, pt)) return PUMP_CONTINUE;
    // Capture brings the moves and the release here even when the pointer leaves the window.
    SetCapture(window);
    f->active = 1;
    f->startLeft = f->left;
    f->startTop = f->top;
    // Keeps the bar from jumping to the pointer: pressed at 123 on a bar whose top is 120, the
    // offset is 3.
    f->grabOffset = pt.y - f->top;
    InvertBar(window, f);
    Limits(layout, splitter, f);
    const UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    // If either binding fails, the bar is inverted back and the capture released, and g_drag is
    // still empty.
    if (!PumpAddTransientEventEvent(window, WM_MOUSEMOVE, PUMP_FRONT, nullptr, OnTrack, nullptr, up) ||
        !PumpAddTransientEventEvent(window, up, PUMP_FRONT, nullptr, OnRelease, nullptr, up)) {
        InvertBar(window, f);
        EndFeedback(f);
        UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
        return PUMP_FAIL;
    }
    g_drag = SplitterDrag{splitter, layout, f, right};
    layout->dragFlags |= attr->id == CAL_ID_TODO_SPLITTER ? 0x100 : 0x200;
    return PUMP_HANDLED;
}

}  // namespace

int CalPaneSplitterCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // While a drag runs the cursor is left to other handlers.
    if (g_drag.feedback) return PUMP_CONTINUE;
    HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), 205);
    if (!cursor) return PUMP_CONTINUE;
    msg->result = (LRESULT)cursor;
    return PUMP_HANDLED;
}

int CalPaneSplitterPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return CalGuarded([&]() -> int { return Press(msg, object, attr, false); });
}

int CalPaneSplitterPressRight(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return CalGuarded([&]() -> int { return Press(msg, object, attr, true); });
}
