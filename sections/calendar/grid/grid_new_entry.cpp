// New appointments from a time-grid page: a double click on the grid opens the appointment
// dialog on the day of the column under the pointer, and typing on a focused time slot
// opens it (Return) or starts one typed in place at the slot's time.
#include "cal_grid.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

bool Under(PumpObject* object, UINT id) {
    for (PumpObject* a = object; a; a = a->parent)
        if (a->attributes->id == id) return true;
    return false;
}

// The calendar view shown on the page the object lies on: the section owning the page's
// section, or the current section when no page names one.
SectionInstance* PageView(HWND window, PumpObject* object) {
    AppData* app = AppGetData(window);
    SectionInstance* shown = nullptr;
    if (app) shown = Under(object, CAL_PART_LEFT_AREA) ? app->LeftSection : app->RightSection;
    if (!shown) shown = BookGetCurrentSection(window);
    if (!shown) return nullptr;
    SectionInstance* owner = CalFindOwningSection(shown);
    return owner ? owner : shown;
}

// This calendar, or in the several-calendars view one shown beside it.
bool IsForCalendar(SectionInstance* self, SectionInstance* view) {
    if (!self || !view) return false;
    if (view == self) return true;
    int column = 0;
    return CalGetViewFormat(self) == CAL_VIEW_DAY_MULTI && CalColumnOfSection(self, view, &column);
}

int OpenNew(HWND window, SectionInstance* calendar, int dayOffset, const TesDateTime* defaultStart) {
    OpenEntryRequest request = {};
    request.section = calendar;
    request.dayOffset = dayOffset;
    if (defaultStart) request.defaultStart = *defaultStart;
    else UtilClearDateTime(&request.defaultStart);
    return PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
}

}  // namespace

int CalNewOnDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto* self = (SectionInstance*)attr->selectionValue;
    try {
        int format = CalGetViewFormat(self);
        if (!IsForCalendar(self, PageView(window, object)) ||
            (format != CAL_VIEW_DAY_MULTI && format != CAL_VIEW_WEEK_GRID))
            return PUMP_CONTINUE;
        if (attr->type != CAL_CLASS_GRID_CONTAINER || !self->sectionTable) return PUMP_HANDLED;
        CalDayViewState* state = CalViewStateOf(object);
        int column = 0;
        if (!state || !CalColumnAtX(window, state->gridObject, state, msg->pt.x, &column)) return PUMP_HANDLED;
        SectionInstance* calendar = format == CAL_VIEW_DAY_MULTI ? CalFindParentView(self, column) : self;
        if (!calendar || !calendar->bookFile || BackFileGetAccess(calendar->bookFile) <= 2 ||
            msg->message != WM_LBUTTONDBLCLK)
            return PUMP_HANDLED;
        PumpMsg answer = PumpMsg();
        if (!PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_AT_POINT, 0, 0, &msg->pt, &answer)) return PUMP_FAIL;
        if (!answer.result) return PUMP_HANDLED;
        int commit = PumpRaiseEventEvent(window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr);
        if (commit == PUMP_FAIL || commit == PUMP_HANDLED) return commit;
        int offset = format == CAL_VIEW_WEEK_GRID ? column : 0;
        return OpenNew(window, calendar, offset, nullptr) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalTypeToCreate(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    UINT part = (UINT)data[1];
    HWND window = msg->window;
    CalendarState* state = CalGetState(section);
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    if (!state || !focused || !Under(focused, part)) return PUMP_CONTINUE;
    struct PumpObjectAttributes* attr = focused->attributes;
    if (attr->type != CAL_CLASS_TIME_SLOT) return PUMP_CONTINUE;
    TesDateTime at = part == CAL_PART_LEFT_AREA ? state->leftDate : state->rightDate;
    if (!UtilIsValidDate(&at)) return PUMP_CONTINUE;
    at.hour = (uint8_t)(attr->id & 0xff);
    at.minute = (uint8_t)((attr->id >> 16) & 0xff);
    at.second = at.hundredths = 0;
    PumpObject* view = focused;
    while (view && view->attributes->type != CAL_CLASS_GRID_CONTAINER) view = view->parent;
    // In the week with a time grid a slot's label stands for every day: a press on a day's
    // column chose that day.
    if (CalViewFormatOf(state) == CAL_VIEW_WEEK_GRID) {
        const int column = CalGridColumnOfFocus(window, focused);
        if (column > 0 && !UtilAddDays(&at, column)) return PUMP_CONTINUE;
    }
    try {
        switch (msg->wParam) {
        case VK_BACK:
        case VK_TAB:
        case VK_ESCAPE: return PUMP_CONTINUE;
        case VK_RETURN: return OpenNew(window, section, 0, &at) ? PUMP_HANDLED : PUMP_FAIL;
        default: {
            CalInPlaceRequest request = {part, view, TRUE};
            return CalStartInPlaceText(msg, &request, &at) ? PUMP_HANDLED : PUMP_FAIL;
        }
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
