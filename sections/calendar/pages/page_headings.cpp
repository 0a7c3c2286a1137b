// The heading bars under a Calendar page (the book's footer strips): the view-format menu,
// and the button that tells where the page's date stands in its year.
#include "cal_pages.h"

#include <initializer_list>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "sections/calendar/calendar.h"
#include "sections/notepad/notepad.h"
#include "tsutil.h"

namespace {

// A heading button that dies leaves no stale slot behind.
int HeadingGone(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalendarState* state = CalGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_CONTINUE;
    for (PumpObject** slots : {state->leftHeading, state->rightHeading})
        for (int i = 0; i < 3; ++i)
            if (slots[i] == object) slots[i] = nullptr;
    return PUMP_CONTINUE;
}

// The left page's caption, from the book's page date line.
int PageDateCaption(HWND window, PumpObject* object, struct PumpObjectAttributes*, char* buffer, int size) {
    return BookFormatPageDate(window, object, 0, buffer, size);
}

int BuildHeading(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* section = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    CalendarState* state = CalGetState(section);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !state || !inner || !strip) return PUMP_CONTINUE;
    bool leftHidden = app->PageMode == 2 || app->LeftSection != section;
    bool rightHidden = app->PageMode == 1 || app->RightSection != section;
    if (right ? rightHidden : leftHidden) return PUMP_CONTINUE;
    try {
        if (!CalLayoutHeadingBar(msg->window, strip, inner, section, right, leftHidden, rightHidden,
                                 NoteMakeMenuItem))
            return PUMP_FAIL;
        PumpObject* middle = (right ? state->rightHeading : state->leftHeading)[1];
        if (middle && !EntrySetMenuButtonText(msg->window, middle, right ? EntryPeriodCaptionText : PageDateCaption,
                                              FALSE))
            return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

BOOL CalLayoutHeadingBar(HWND window, PumpObject* strip, const RECT* inner, SectionInstance* calendar, bool right,
                         bool leftHidden, bool rightHidden, BookPaneCreateProc makeMiddle) {
    CalendarState* state = CalGetState(calendar);
    if (!state) return FALSE;
    PumpObject** slots = right ? state->rightHeading : state->leftHeading;
    // A bar laid out again is made anew: panes kept from before stand where the strip was.
    if (!BookRemoveBarPanes(window, slots, 3)) return FALSE;
    BookPane panes[3] = {};
    panes[0].flags = 1;
    panes[0].size.width = -1;
    // The format menu stands on the left-most page the section shows.
    panes[0].create = !right || leftHidden ? CalBuildViewFormatMenu : nullptr;
    panes[0].callbackData = (uintptr_t)calendar;
    panes[0].object = &slots[0];
    panes[1].flags = right ? (leftHidden ? 4 : 0) : (rightHidden ? 4 : 2);
    panes[1].size.fraction = 1.0;
    panes[1].create = makeMiddle;
    panes[1].callbackData = (uintptr_t)calendar;
    panes[1].object = &slots[1];
    panes[2].object = &slots[2];
    if (!BookLayoutPaneColumns(window, strip, inner, (uintptr_t)strip, (uintptr_t)HeadingGone, panes, 3, FALSE))
        return FALSE;
    return !slots[0] || PumpAddObjectEvent(window, slots[0], PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                           HeadingGone);
}

int CalBuildLeftHeading(PumpMsg* msg, uintptr_t* data) { return BuildHeading(msg, data, false); }
int CalBuildRightHeading(PumpMsg* msg, uintptr_t* data) { return BuildHeading(msg, data, true); }
