// The Calendar's answers when the book builds a page: per format and page mode, whether a
// side is built at all or the book is asked to fold out to one wide page, and what is
// taken down when the page is left.
#include "cal_pages.h"

#include <initializer_list>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/grid_panes.h"
#include "tsutil.h"

namespace {

// These are the formats for which CalPlanPageBuild may ask for a fold that the book did not
// request.
bool Wide(int format) { return format == CAL_VIEW_DAY_MULTI || format == CAL_VIEW_WEEK_GRID || format == CAL_VIEW_MONTH; }

// Guards a handler body: a raised error becomes a failed answer.
template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Answers a build request in three steps: gather the modes into an input, let CalPlanPageBuild
// decide, then carry out the plan. Requests for another section are passed on. A plan that is not
// bound still counts as handled, with its answer left in the request and the application data.
int BuildSide(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != section) return PUMP_CONTINUE;
    CalendarState* state = CalGetState(section);
    AppData* app = AppGetData(msg->window);
    if (!state || !app) return PUMP_FAIL;
    return Guarded([&]() -> int {
        HWND window = msg->window;
        int format = state->options.displayMode;
        // An unknown format is treated as the week spread, which also keeps the index into
        // pageModes in range.
        if (format < 0 || format > CAL_VIEW_MONTH) format = CAL_VIEW_WEEK_SPREAD;
        CalPageBuildInput in = {};
        in.format = format;
        in.rightSide = right;
        in.usesGrid = CalUsesTimeGrid(state);
        in.remembered = state->pageModes[format];
        in.pageMode = app->PageMode;
        in.previousMode = app->RequestedPageMode;
        in.thirdMode = app->KeepPageMode;
        in.turnSide = app->TurnSide;
        in.page = request->page;
        // A section with no pages gets 0 and not -1, so the comparison with the last page still
        // works.
        in.lastPage = section->pageCount > 0 ? section->pageCount - 1 : 0;
        in.foldRequest = request->singlePage;
        CalPageBuildPlan plan = CalPlanPageBuild(&in);

        // The book asks again for what this side showed before.
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        request->canFold = plan.foldRequest;
        // A fold that the plan adds by itself is noted as this side's number, 1 for left and 2 for
        // right. The next build reads it back as previousMode, which is how the planner knows who
        // asked.
        if (plan.foldRequest && !in.foldRequest) app->RequestedPageMode = right ? 2 : 1;
        else app->RequestedPageMode = plan.previousMode;
        if (format == CAL_VIEW_MONTH && plan.bound) state->monthLayout[right ? 1 : 0] = plan.foldRequest;
        // Nothing has been registered by this point, so a side that is not bound leaves no
        // handlers behind.
        if (!plan.bound) return PUMP_HANDLED;

        // The handlers added below belong to one group, which is closed with the overall result.
        if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
        BOOL ok = TRUE;
        // Set before the content is built; SideDone puts it back to -1 when the page is left.
        if (right) state->rightPageIndex = request->page;
        else state->leftPageIndex = request->page;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, 0, 0, 0, 0};
        PumpObject* page = PumpGetObjectFromID(window, right ? CAL_PART_RIGHT_PAGE : CAL_PART_LEFT_PAGE);
        // Typing on a time grid makes a new appointment at the focused slot.
        if (in.usesGrid) {
            uintptr_t typing[PUMP_CALLER_WORDS] = {(uintptr_t)section, right ? CAL_PART_RIGHT_AREA : CAL_PART_LEFT_AREA,
                                                   0, 0, 0};
            ok = PumpAddTransientEventEvent(window, WM_CHAR, PUMP_FRONT, typing, CalTypeToCreate, nullptr,
                                            right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END) != 0;
        }
        // With both sides on show, the left one's first object takes the focus first.
        if (ok) {
            uintptr_t first[PUMP_CALLER_WORDS] = {(uintptr_t)section, right ? CAL_PART_RIGHT_AREA : CAL_PART_LEFT_AREA,
                                                  0, 0, 0};
            // The day page's pane area has its own first object.
            const bool panes = right && format == CAL_VIEW_DAY_SPREAD;
            ok = PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, right ? PUMP_APPEND : PUMP_FRONT, first,
                                            panes ? CalPaneFirstFocus : CalNavFirstFocus, nullptr,
                                            right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END) != 0;
        }
        if (page) PumpInvalidateObject(window, page);
        // A side can be bound without content: its handlers are in place, but CalBuildPage is not
        // called.
        if (ok && plan.content) ok = CalBuildPage(window, section, request->page, right ? 1 : 0) != 0;
        // Registers the take-down for the end of this same page. The handler is added last, and
        // only if the steps before it worked.
        if (ok)
            ok = PumpAddTransientEventEvent(window, right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END,
                                            PUMP_APPEND, words, right ? CalRightPageDone : CalLeftPageDone, nullptr,
                                            right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END) != 0;
        PumpEndEventGroup(window, ok);
        return ok ? PUMP_HANDLED : PUMP_FAIL;
    });
}

// Takes down what a side bound and built; the page index and date go back to none.
int SideDone(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* section = (SectionInstance*)data[0];
    CalendarState* state = CalGetState(section);
    if (!state) return PUMP_CONTINUE;
    return Guarded([&]() -> int {
        HWND window = msg->window;
        for (UINT id : {right ? CAL_PART_RIGHT_AREA : CAL_PART_LEFT_AREA,
                        right ? CAL_PART_RIGHT_HEADER : CAL_PART_LEFT_HEADER}) {
            PumpObject* part = PumpGetObjectFromID(window, id);
            if (part && !PumpRemoveObjectChildren(window, part)) return PUMP_FAIL;
        }
        // The record list belongs to the left side alone. Clearing the pointer after the free
        // keeps a second take-down from freeing it again.
        if (!right && state->leftPageRecords) {
            BackRecListFree((BackRecord*)state->leftPageRecords);
            state->leftPageRecords = 0;
        }
        // Released when either side goes, not just the left one.
        CalReleaseDayCache(state);
        uintptr_t words[2] = {(uintptr_t)section, (uintptr_t)section};
        if (!PumpRaiseEventEvent(window, CAL_MSG_SHOWTHRU_RELEASE, 0, (LPARAM)words, nullptr, nullptr))
            return PUMP_FAIL;
        if (right) {
            state->rightPageIndex = -1;
            UtilClearDateTime(&state->rightDate);
        } else {
            state->leftPageIndex = -1;
            UtilClearDateTime(&state->leftDate);
        }
        return PUMP_CONTINUE;
    });
}

}  // namespace

// Decides from its input alone and changes nothing outside. The plan starts zeroed, so each early
// return leaves the side unbound; the tests run from refusing a fold, through settling which side
// is meant, to asking for a fold, and what gets past them is bound.
CalPageBuildPlan CalPlanPageBuild(const CalPageBuildInput* in) {
    CalPageBuildPlan plan = {};
    int f = in->format;
    bool right = in->rightSide != 0;
    plan.previousMode = in->previousMode;
    plan.foldRequest = in->foldRequest;
    plan.monthPage = right && f == CAL_VIEW_MONTH;
    plan.gridPage = f == CAL_VIEW_MONTH || (f != CAL_VIEW_DAY_SPREAD && in->usesGrid);
    plan.wide = Wide(f);
    int own = right ? 2 : 1;
    // A fold asked for by the book stands only for a page that can take it.
    if (plan.foldRequest && !plan.gridPage) {
        plan.foldRequest = FALSE;
        return plan;
    }
    if (plan.foldRequest || plan.gridPage) {
        // Nothing is remembered for this format, yet this side was asked for or is in force: the
        // request is dropped and the mode reset to 0.
        if (!plan.wide && in->remembered == 0 && (in->previousMode == own || in->pageMode == own)) {
            plan.foldRequest = FALSE;
            plan.previousMode = 0;
            return plan;
        }
    }
    // The remembered mode names this side while no mode is in force, so the side is put forward
    // again through previousMode. The keep flag splits the case: the right side needs it set, the
    // left side needs it clear.
    if (plan.gridPage && in->remembered == own && in->pageMode == 0 &&
        (right ? in->thirdMode != 0 : in->thirdMode == 0)) {
        plan.foldRequest = FALSE;
        plan.previousMode = own;
        return plan;
    }
    // A month's left side with all modes at 0 asks for the fold and stays unbound. When the book
    // comes back with foldRequest set, this test is skipped and the page is bound with content. On
    // the left, the last page also asks unless its own mode is in force or the right side asked
    // before.
    if (!plan.foldRequest && plan.wide) {
        bool ask = right ? in->pageMode == 0
                         : (in->pageMode != 1 && in->page == in->lastPage && in->previousMode != 2) ||
                               (in->pageMode == 0 && in->thirdMode == 0 && in->turnSide == 0);
        if (ask) {
            plan.foldRequest = TRUE;
            return plan;
        }
    }
    plan.bound = TRUE;
    bool monthFlag = plan.foldRequest != 0;
    if (right) {
        plan.layoutHandler = f != CAL_VIEW_DAY_SPREAD || in->page != 0;
        // A week grid fills the right side only in page mode 2, and a month only once folded; the
        // left side has the same rule with mode 1.
        plan.content = !((f == CAL_VIEW_WEEK_GRID && in->pageMode != 2) || (f == CAL_VIEW_MONTH && !monthFlag));
    } else {
        plan.layoutHandler = TRUE;
        // The left side of the last day spread has no content either.
        plan.content = !((f == CAL_VIEW_DAY_SPREAD && in->page == in->lastPage) ||
                         (f == CAL_VIEW_WEEK_GRID && in->pageMode != 1) || (f == CAL_VIEW_MONTH && !monthFlag));
    }
    return plan;
}

int CalBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, false); }
int CalBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, true); }
int CalLeftPageDone(PumpMsg* msg, uintptr_t* data) { return SideDone(msg, data, false); }
int CalRightPageDone(PumpMsg* msg, uintptr_t* data) { return SideDone(msg, data, true); }

// Remembers the mode per display format; BuildSide reads it back as remembered. A format out of
// range is ignored here, where BuildSide would fall back to the week spread, so it can't overwrite
// that format's mode.
int CalSavePageMode(PumpMsg* msg, uintptr_t* data) {
    CalendarState* state = CalGetState((SectionInstance*)data[0]);
    if (!state) return PUMP_CONTINUE;
    int format = state->options.displayMode;
    if (format >= 0 && format < CAL_VIEW_FORMATS) state->pageModes[format] = (int32_t)msg->wParam;
    return PUMP_CONTINUE;
}

namespace {

// Acts only on a wParam of 1. Each slot is emptied before its object is removed, so a failed
// removal leaves no pointer to an object that may be gone; the slots after it then keep theirs.
int FreeHeading(PumpMsg* msg, uintptr_t* data, bool right) {
    CalendarState* state = CalGetState((SectionInstance*)data[0]);
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    PumpObject** slots = right ? state->rightHeading : state->leftHeading;
    for (int i = 0; i < 3; ++i) {
        if (!slots[i]) continue;
        PumpObject* object = slots[i];
        slots[i] = nullptr;
        if (!PumpRemoveObject(msg->window, object)) return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

}  // namespace

int CalFreeLeftHeading(PumpMsg* msg, uintptr_t* data) { return FreeHeading(msg, data, false); }
int CalFreeRightHeading(PumpMsg* msg, uintptr_t* data) { return FreeHeading(msg, data, true); }
