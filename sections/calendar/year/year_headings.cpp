// The heading bars under the year pages: the view-format menu and a button that counts the
// days of today's year, gone or left.
#include "year_private.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "render/menu_buttons.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

const UINT kLeftBar = 0x80000229u;
const UINT kRightBar = 0x8000022Au;
const DWORD kCountFlags = 0x0A008001u;

// The caption, computed at each paint from today's date and the bar the button stands in.
int CountCaption(HWND, PumpObject* object, struct PumpObjectAttributes*, char* buffer, int size) {
    bool right = false;
    for (PumpObject* walk = object; walk; walk = walk->parent) {
        if (walk->attributes->id == kRightBar) right = true;
        if (walk->attributes->id == kLeftBar || walk->attributes->id == kRightBar) break;
    }
    TesDateTime today;
    if (!UtilGetNow(&today)) return 0;
    return CalYearCountCaption(&today, right, buffer, size) ? 1 : 0;
}

int MakeCountButton(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                    PumpObject** object, uintptr_t callbackData) {
    (void)data;
    *object = RenderPopupMenuObject(window, (PumpObject*)argument1, callbackData, CAL_YEAR_DAY_COUNT_BUTTON,
                                    kCountFlags, rect);
    if (!*object) return 0;
    PumpObjectAttributes(*object)->selectionValue = callbackData;
    if (argument2 && !PumpAddObjectEvent(window, *object, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED,
                                         (PumpObjectHandlerProc)argument2)) {
        PumpRemoveObject(window, *object);
        *object = nullptr;
        return 0;
    }
    return EntrySetMenuButtonText(window, *object, CountCaption, FALSE) ? 1 : 0;
}

int BuildHeading(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* year = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    CalendarState* state = CalYearState(year);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!app || !state || !inner || !strip) return PUMP_CONTINUE;
    // A page of another section beside the year (its footer holds that section's own bar)
    // counts as one the year does not show.
    const bool leftHidden = BookLeftPageIsEmpty(app) != FALSE || app->LeftSection != year;
    const bool rightHidden = BookRightPageIsEmpty(app) != FALSE || app->RightSection != year;
    if (right ? rightHidden : leftHidden) return PUMP_CONTINUE;
    try {
        return CalLayoutHeadingBar(msg->window, strip, inner, year->next, right, leftHidden, rightHidden,
                                   MakeCountButton)
                   ? PUMP_CONTINUE
                   : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int CalYearBuildLeftHeading(PumpMsg* msg, uintptr_t* data) { return BuildHeading(msg, data, false); }
int CalYearBuildRightHeading(PumpMsg* msg, uintptr_t* data) { return BuildHeading(msg, data, true); }
