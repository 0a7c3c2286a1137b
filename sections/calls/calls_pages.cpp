// The Calls pages on screen: a call item under a page's list, measured for pagination on an
// invisible copy of it, the page count the book asks for, filling one page from its entry in
// the page table, and the page handlers bound while the section is on show.
#include "calls.h"

#include <string.h>

#include <string>

#include "framework/section_instance.h"
#include "book/book_handlers.h"
#include "calls_private.h"
#include "elements.h"
#include "render/stock.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

const UINT kLeftList = 0x80000222;
const UINT kRightList = 0x80000223;
const UINT kLeftBar = 0x80000229;
const UINT kRightBar = 0x8000022A;
const UINT kEdgeTabsRefresh = 5484;
const DWORD kItemFlags = PUMP_ATTR_TRANSPARENT;

SectionInstance* Named(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }

struct RecordRef {
    BackRecord record = 0;
    ~RecordRef() {
        if (record > 0) BackRecClose(record, 0);
    }
};

// The item's own reference on its call, let go once when the item is destroyed; the item is
// marked as borrowing its row so that the book's release of block rows leaves it alone.
int OnItemGone(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord call = (BackRecord)attr->entry;
    attr->entry = 0;
    if (call > 0) BackRecClose(call, 0);
    return PUMP_CONTINUE;
}

struct MeasureContext {
    HWND window;
    SectionInstance* section;
    PumpObject* list;
};

int MeasureCall(void* context, BackRecord call, long position) {
    auto* c = (MeasureContext*)context;
    const RECT rect = PumpObjectAttributes(c->list)->rect;
    PumpObject* item = CallCreateItemObject(c->window, c->list, c->section, call, position, rect.top, TRUE,
                                            PUMP_ATTR_HIDDEN);
    if (!item) return -1;
    const RECT made = PumpObjectAttributes(item)->rect;
    PumpRemoveObject(c->window, item);
    return made.bottom - made.top;
}

// Drops the page table and has the book show the section again: a call went away under it.
void Invalidate(HWND window, SectionInstance* section, CallViewState* state) {
    section->pageCount = -1;
    CallFreePageTable(state);
    BookRefreshSectionPage(window, section, -1);
}

int FocusFirst(PumpMsg* msg, uintptr_t* data) {
    PumpObject* list = PumpGetObjectFromID(msg->window, (UINT)data[1]);
    if (!list) return PUMP_CONTINUE;
    for (PumpObject* item = list->firstChild; item; item = item->next) {
        for (PumpObject* part = item->firstChild; part; part = part->next) {
            const struct PumpObjectAttributes* a = part->attributes;
            if ((a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && !PumpIsObjectRemoved(part)) {
                msg->result = (LRESULT)part;
                return PUMP_HANDLED;
            }
        }
    }
    return PUMP_CONTINUE;
}

int SideDone(PumpMsg* msg, uintptr_t* data) {
    CallViewState* state = CallGetState((SectionInstance*)data[0]);
    if (PumpObject* list = PumpGetObjectFromID(msg->window, (UINT)data[1]))
        if (!PumpRemoveObjectChildren(msg->window, list)) return PUMP_FAIL;
    if (state) (data[1] == kRightList ? state->rightPage : state->leftPage) = -1;
    return PUMP_CONTINUE;
}

int BuildSide(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != section) return PUMP_CONTINUE;
    CallViewState* state = CallGetState(section);
    if (!state) return PUMP_FAIL;
    HWND window = msg->window;
    try {
        if (request->body && request->body->firstChild && !PumpRemoveObjectChildren(window, request->body))
            return PUMP_FAIL;
        if (request->skipOnce) {
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        const UINT listId = right ? kRightList : kLeftList;
        const UINT done = right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, listId};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, right ? PUMP_APPEND : PUMP_FRONT, words,
                                        FocusFirst, nullptr, done))
            return PUMP_FAIL;
        PumpObject* list = PumpGetObjectFromID(window, listId);
        if (!list) return PUMP_FAIL;
        if (!CallExtendPages(window, section, request->page, list)) return PUMP_FAIL;
        if (!CallFillPage(window, list, section, request->page)) return PUMP_FAIL;
        (right ? state->rightPage : state->leftPage) = request->page;
        if (!PumpAddTransientEventEvent(window, done, PUMP_APPEND, words, SideDone, nullptr, done)) return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Leaving the pages takes both bars down and has the book refresh its edge tabs.
int LeavePage(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, kLeftBar),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, kRightBar),
                        nullptr, nullptr);
    return PumpRaiseEventEvent(window, kEdgeTabsRefresh, 0, 0, nullptr, nullptr) == PUMP_FAIL ? PUMP_FAIL
                                                                                          : PUMP_CONTINUE;
}

int BuildLeft(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, false); }
int BuildRight(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, true); }

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
    bool command;
};

// Page scope, each ended when the sections on show change.
static const Binding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, LeavePage, false},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, BuildLeft, false},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, BuildRight, false},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, CallBuildLeftBar, false},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, CallBuildRightBar, false},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, CallRemoveLeftBar, false},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, CallRemoveRightBar, false},
    {PUMP_MSG_GO_TO_DATE, PUMP_FRONT, CallOnGoToDateOnPage, false},
    {PUMP_MSG_EDGE_TABS, PUMP_FRONT, CallOnEdgeTabKind, false},
    {PUMP_MSG_TAB_CLICKED, PUMP_FRONT, CallOnEdgeTabChosen, false},
    {3050, PUMP_APPEND, CallSetOrderBy, true},
    {3051, PUMP_APPEND, CallSetOrderBy, true},
    {3052, PUMP_APPEND, CallSetOrderBy, true},
    {3053, PUMP_APPEND, CallSetOrderBy, true},
    {3054, PUMP_APPEND, CallSetOrderBy, true},
    {3055, PUMP_APPEND, CallSetOrderBy, true},
    {3056, PUMP_APPEND, CallSetOrderBy, true},
};

}  // namespace

PumpObject* CallCreateItemObject(HWND window, PumpObject* list, SectionInstance* section, BackRecord call,
                                 long position, int y, BOOL headingShown, DWORD flags) {
    CallViewState* state = CallGetState(section);
    if (!state || !list || call <= 0) return nullptr;
    const RECT area = PumpObjectAttributes(list)->rect;
    struct PumpObjectAttributes a = {};
    a.type = CALL_CLASS_ITEM;
    a.flags = kItemFlags | flags | ELEM_ATTR_BORROWED_ROW;
    a.rect = {area.left, y, area.right, y};
    a.entry = (uintptr_t)call;
    // The book's own handlers take an entry object's section from its key data word.
    a.keyData = (uintptr_t)section;
    a.selectionValue = (uintptr_t)section;
    a.kindWords[1] = (uintptr_t)position;
    a.kindWord = (uintptr_t)CallItemTemplate(state->sortField, headingShown, CallItemStruck(state, call));
    BackRecAddRef(call);
    PumpObject* item = PumpAppendChildObject(window, list, &a, nullptr, nullptr);
    if (!item) {
        BackRecClose(call, 0);
        return nullptr;
    }
    if (!PumpAddObjectEvent(window, item, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, OnItemGone)) {
        PumpRemoveObject(window, item);
        BackRecClose(call, 0);
        return nullptr;
    }
    return item;
}

int CallCountPages(HWND window, SectionInstance* section, int lastWanted, PumpObject* on) {
    CallViewState* state = CallGetState(section);
    PumpObject* list = on ? on : PumpGetObjectFromID(window, kRightList);
    if (!state || !list) return 0;
    const RECT rect = PumpObjectAttributes(list)->rect;
    MeasureContext context = {window, section, list};
    // Pages laid out on a list of another height do not go on with these.
    if (state->computedPages > 0 && state->layoutHeight != rect.bottom - rect.top) CallFreePageTable(state);
    state->layoutHeight = rect.bottom - rect.top;
    CallPageLayout layout = {section->sectionTable, state, rect.bottom - rect.top, MeasureCall, &context};
    return CallPaginate(layout, lastWanted);
}

BOOL CallFillPage(HWND window, PumpObject* list, SectionInstance* section, int page) {
    CallViewState* state = CallGetState(section);
    if (!state || !list) return FALSE;
    const CallPageEntry entry = CallGetPageEntry(state, page);
    if (entry.count <= 0) return TRUE;
    BackTable table = section->sectionTable;
    if (!BackTableBeginRead(table)) return FALSE;
    struct EndRead {
        BackTable t;
        ~EndRead() { BackTableEndRead(t); }
    } endRead{table};
    std::string previous;
    bool hasPrevious = false;
    if (entry.firstPosition > 0) {
        RecordRef before;
        before.record = BackRecOpenAt(table, state->sortField, entry.firstPosition);
        if (before.record <= 0) {
            Invalidate(window, section, state);
            return TRUE;
        }
        hasPrevious = CallGroupKeyText(before.record, state->sortField, entry.firstPosition, &previous) != FALSE;
    }
    const bool hide = (state->layout & CALL_PREF_HIDE_COMPLETED) != 0;
    int y = PumpObjectAttributes(list)->rect.top;
    bool first = true;
    for (long position = entry.firstPosition + 1; position <= entry.firstPosition + entry.count; ++position) {
        RecordRef call;
        call.record = BackRecOpenAt(table, state->sortField, position);
        if (call.record <= 0) {
            Invalidate(window, section, state);
            return TRUE;
        }
        BOOL completed = FALSE;
        if (hide && CallIsCompleted(call.record, &completed) && completed) continue;
        if (position == entry.firstPosition + 1) CallSelectPageTab(window, section, call.record, position);
        std::string key;
        const bool keyed = CallGroupKeyText(call.record, state->sortField, position, &key) != FALSE;
        // A left page (odd) and the first page repeat the heading of the group they open with.
        bool shown = first && (page == 0 || page % 2 == 1);
        if (keyed && (!hasPrevious || key != previous)) shown = true;
        previous = key;
        hasPrevious = keyed;
        first = false;
        PumpObject* item = CallCreateItemObject(window, list, section, call.record, position, y, shown, 0);
        if (!item) return TRUE;  // a failing object ends the page at that call
        y = PumpObjectAttributes(item)->rect.bottom;
    }
    return TRUE;
}

int CallPagesSoFar(const CallViewState* state) {
    const int laid = state ? state->computedPages + state->computedPages % 2 : 0;
    return laid + 2;
}

BOOL CallExtendPages(HWND window, SectionInstance* section, int page, PumpObject* list) {
    CallViewState* state = CallGetState(section);
    if (!state || !list) return TRUE;
    // The count the book asked for while turning may have measured a list before its page's
    // bar took its room (the left bar comes before the right one): pages of another height
    // are laid out again on the list that shows them, or a call would end one page and open
    // the next.
    const RECT rect = PumpObjectAttributes(list)->rect;
    const bool stale = state->computedPages > 0 && state->layoutHeight != rect.bottom - rect.top;
    if (!stale) {
        if (section->pageCount < 0 || page < state->computedPages - 1) return TRUE;
        // The pages are counted to their end already when the count is no guess.
        if (section->pageCount != CallPagesSoFar(state)) return TRUE;
    }
    const int count = CallCountPages(window, section, page % 2 ? page + 1 : page, list);
    if (count == 0) return FALSE;
    section->pageCount = count == -1 ? CallPagesSoFar(state) : count;
    return TRUE;
}

int CallOnPageCount(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    if (!section || Named(msg) != section) return PUMP_CONTINUE;
    try {
        // The count word holds the page the book is about to show (-1: every page): the
        // calls are laid out only that far, a left page with the right one after it.
        int wanted = section->pageCount;
        if (wanted >= 0 && wanted % 2) ++wanted;
        const int count = CallCountPages(msg->window, section, wanted);
        if (count == -1) {
            section->pageCount = CallPagesSoFar(CallGetState(section));
            return PUMP_CONTINUE;
        }
        section->pageCount = count > 0 ? count : 2;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallBindPage(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    if (!section || Named(msg) != section) return PUMP_CONTINUE;
    try {
        PumpGroupScope group(msg->window);
        if (!group.IsOpen()) return PUMP_FAIL;
        for (const Binding& b : kPageBindings) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
            const bool bound =
                b.command ? PumpAddTransientCommandEvent(msg->window, b.message, b.where, words, b.handler, nullptr,
                                                         PUMP_MSG_SECTIONS_LEAVING) != 0
                          : PumpAddTransientEventEvent(msg->window, b.message, b.where, words, b.handler, nullptr,
                                                       PUMP_MSG_SECTIONS_LEAVING) != 0;
            if (!bound) return PUMP_FAIL;
        }
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
