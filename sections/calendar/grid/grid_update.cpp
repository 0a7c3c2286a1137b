// The one way option and appointment changes reach the shown time grids without the pages
// being built again: each page part's grid gets the update its flags ask for, unless the
// book's page mode hides that page.
#include "grid_view_private.h"

#include "app_data.h"
#include "framework/section_instance.h"

namespace {

const UINT kPageParts[2] = {CAL_LEFT_PAGE_AREA, CAL_RIGHT_PAGE_AREA};

PumpObject* PagePart(HWND window, int side) {
    AppData* app = AppGetData(window);
    PumpObject* part = app ? (side ? app->RightPageBody : app->LeftPageBody) : nullptr;
    return part ? part : PumpGetObjectFromID(window, kPageParts[side]);
}

// The view container among a page part's children.
PumpObject* ContainerOf(PumpObject* pagePart) {
    for (PumpObject* c = pagePart ? pagePart->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == 374) return c;
    return nullptr;
}

bool HiddenByPageMode(HWND window, PumpObject* pagePart) {
    AppData* app = AppGetData(window);
    if (!app) return false;
    const UINT id = pagePart->attributes->id;
    const bool left = pagePart == app->LeftPageBody || id == CAL_LEFT_PAGE_AREA;
    return left ? app->PageMode == 2 : app->PageMode == 1;
}

// Whether a grid shows a section: its own or one of the calendars side by side in it.
bool ShowsSection(PumpObject* container, SectionInstance* section) {
    auto* own = (SectionInstance*)container->attributes->selectionValue;
    int column = 0;
    return !section || own == section || CalColumnOfSection(own, section, &column);
}

int SideOf(PumpObject* object) {
    for (PumpObject* o = object; o; o = o->parent) {
        if (o->attributes->id == CAL_LEFT_PAGE_AREA) return 0;
        if (o->attributes->id == CAL_RIGHT_PAGE_AREA) return 1;
    }
    return -1;
}

}  // namespace

BOOL CalUpdatePagePart(HWND window, PumpObject* pagePart, SectionInstance* section, DWORD flags, BackRecord entry,
                       BOOL focus, BOOL* repainted) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* container = ContainerOf(pagePart);
        if (!container) return TRUE;
        CalDayViewState* state = CalViewOfAttr(container->attributes);
        PumpObject* grid = state ? state->gridObject : nullptr;
        if (!grid) {
            UtilRaiseError(86, "");
            return FALSE;
        }
        if (HiddenByPageMode(window, pagePart) || !ShowsSection(container, section)) return TRUE;
        SectionInstance* own = CalSectionOfAttr(container->attributes);
        CalendarState* calendar = CalGetState(own);
        if (!calendar) return TRUE;
        BOOL repaint = FALSE;
        if (repainted && *repainted) {
            PumpInvalidateObject(window, grid);
            return TRUE;
        }
        if (flags & (CAL_UPDATE_WORK_START | CAL_UPDATE_WORK_END)) {
            const TesDateTime* date = CalGridPageDate(calendar, grid->attributes);
            int start = 0, end = 0;
            CalGridWorkMinutes(calendar, date, &start, &end);
            state->workStart = CalGridAtMinute(date, start);
            state->workEnd = CalGridAtMinute(date, end);
            CalComputeWorkHoursRect(grid, state, &state->workHoursRect);
            if (!CalPaintGridSurfaces(window, state)) return FALSE;
            repaint = TRUE;
        }
        if ((flags & CAL_UPDATE_BANDS_BOTTOM) && !CalRelayoutBandsBottom(window, nullptr, state, CalShowThruSize(calendar)))
            return FALSE;
        if ((flags & CAL_UPDATE_BANDS_TOP) && !CalRelayoutBandsTop(window, nullptr, state, CalShowThruSize(calendar)))
            return FALSE;
        if ((flags & CAL_UPDATE_TIME_SLOT) && !CalRelayoutTimeSlots(window, own, state)) return FALSE;
        if (flags & CAL_UPDATE_ENTRY_CHANGED) {
            BOOL again = FALSE;
            if (!CalGridChangeEntry(window, grid, pagePart, entry, focus, &again)) return FALSE;
            repaint |= again;
            PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr);
        }
        if (flags & CAL_UPDATE_ENTRY_ADDED) {
            BOOL again = FALSE;
            if (!CalGridAddEntry(window, grid, pagePart, entry, focus, &again)) return FALSE;
            repaint |= again;
        }
        if (flags & CAL_UPDATE_ENTRY_REMOVED) {
            BOOL again = FALSE;
            if (!CalGridRemoveEntry(window, grid, pagePart, entry, FALSE, &again)) return FALSE;
            repaint |= again;
        }
        if (repaint) {
            PumpInvalidateObject(window, grid);
            if (repainted) *repainted = TRUE;
        }
        return TRUE;
    });
}

BOOL CalUpdateGrids(HWND window, CalDayViewState* view, SectionInstance* section, DWORD flags, BackRecord entry,
                    BOOL focus) {
    return CalTrapped([&]() -> BOOL {
        flags &= 0xFFFF;
        if (!view) {
            for (int side = 0; side < 2; ++side) {
                BOOL repainted = FALSE;
                PumpObject* part = PagePart(window, side);
                if (part && !CalUpdatePagePart(window, part, section, flags, entry, focus, &repainted)) return FALSE;
            }
            return TRUE;
        }
        // The grid that made the change has updated itself.
        const int side = SideOf(view->gridObject);
        if (side < 0) return TRUE;
        BOOL repainted = FALSE;
        PumpObject* other = PagePart(window, 1 - side);
        return !other || CalUpdatePagePart(window, other, section, flags, entry, focus, &repainted);
    });
}
