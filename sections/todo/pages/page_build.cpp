// Building a To Do page when the book shows one: the rows of its page-table entry in the
// page area, the first object to take the focus, and taking it down when the page goes.
#include "pages_private.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

struct FocusFind {
    PumpObject* found;
};

int FirstFocusable(HWND, PumpObject* object, void* user) {
    auto* find = (FocusFind*)user;
    const struct PumpObjectAttributes* a = object->attributes;
    if ((a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && a->rect.bottom > a->rect.top &&
        !PumpIsObjectRemoved(object)) {
        find->found = object;
        // 0 ends the walk, so that a later object cannot replace the first one found; 1 lets it go
        // on.
        return 0;
    }
    return 1;
}

int FocusFirst(PumpMsg* msg, uintptr_t* data) {
    PumpObject* area = PumpGetObjectFromID(msg->window, (UINT)data[1]);
    FocusFind find = {nullptr};
    if (area) PumpWalkObjectChildren(msg->window, area, FirstFocusable, &find);
    // With no row to focus the question is passed on, so an empty left page leaves the answer to
    // the right one.
    if (!find.found) return PUMP_CONTINUE;
    msg->result = (LRESULT)find.found;
    return PUMP_HANDLED;
}

int SideDone(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    TodoState* state = TodoGetState(section);
    bool right = data[1] == TODO_ID_RIGHT_AREA;
    if (PumpObject* area = PumpGetObjectFromID(msg->window, (UINT)data[1]))
        if (!PumpRemoveObjectChildren(msg->window, area)) return PUMP_FAIL;
    // -1 stands for no page on this side, and is set even when the area itself is already gone.
    if (state) (right ? state->rightPage : state->leftPage) = -1;
    return PUMP_CONTINUE;
}

int BuildSide(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != section) return PUMP_CONTINUE;
    TodoState* state = TodoGetState(section);
    if (!state) return PUMP_FAIL;
    HWND window = msg->window;
    try {
        // The old content goes before skipOnce is looked at, so a skipped build leaves the body
        // empty. The flag is cleared below and holds for one request.
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        if (request->skipOnce) {
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        // The early returns below leave the scope without group.End(TRUE), which is reached only
        // when the rows and both handlers are in place.
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        const UINT areaId = right ? TODO_ID_RIGHT_AREA : TODO_ID_LEFT_AREA;
        PumpObject* area = PumpGetObjectFromID(window, areaId);
        if (!area) return PUMP_FAIL;
        if (!right) state->leftPage = request->page;
        // FocusFirst and SideDone read these as data[0] and data[1], so the order must stay; the
        // words not named here are zero.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, areaId};
        const UINT done = right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END;
        // With both pages of the section on show, the left one's first row takes the focus.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, right ? PUMP_APPEND : PUMP_FRONT, words,
                                        FocusFirst, nullptr, done))
            return PUMP_FAIL;
        if (!TodoBuildPageRows(window, area, section, request->page)) return PUMP_FAIL;
        // leftPage is already set while its rows are built, but rightPage takes the number only
        // once they have succeeded.
        if (right) state->rightPage = request->page;
        if (!PumpAddTransientEventEvent(window, done, PUMP_APPEND, words, SideDone, nullptr, done)) return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int TodoBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, false); }
int TodoBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, true); }

int TodoPageRelease(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // The 1 is what FreeBar tests for before it removes the bar's objects; any other value would
    // leave them standing.
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, TODO_ID_LEFT_FOOTER),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1,
                        (LPARAM)PumpGetObjectFromID(window, TODO_ID_RIGHT_FOOTER), nullptr, nullptr);
    return PumpRaiseEventEvent(window, TODO_MSG_TABS_RESET, 0, 0, nullptr, nullptr) == PUMP_FAIL ? PUMP_FAIL
                                                                                                  : PUMP_CONTINUE;
}
