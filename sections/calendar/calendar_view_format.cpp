// Changing a calendar's view format: the date that stays in view, the commands 3050-3057
// that switch formats (and the extra View items of the time-grid formats), and the
// view-format menu button of a page heading.
#include "calendar.h"

#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "calendar_res.h"
#include "render/menu_buttons.h"
#include "tsutil.h"
#include "year/year_private.h"

namespace {

const UINT kFirstFormatCommand = 3050;
const UINT kYearCommand = 3057;
const UINT kNewEntryCommand = 4001;
const UINT kExtraItems[2] = {3010, 3011};
const int kViewSubmenu = 2;
const int kTurnToFocus = 24584;
const int kYearViewPage0 = 3600;
const UINT kMenuButtonId = 1000;
const DWORD kMenuButtonFlags = 0x0A008002u;
const int kAppointmentStart = 7;     // StartDateTime

// True when every byte of the date is 1, or every byte is 2. Such a value stands in place of a
// real day, so callers test for it before doing date arithmetic.
bool IsMarker(const TesDateTime& d) {
    const BYTE* b = (const BYTE*)&d;
    bool ones = true, twos = true;
    for (size_t i = 0; i < sizeof d; ++i) {
        ones = ones && b[i] == 1;
        twos = twos && b[i] == 2;
    }
    return ones || twos;
}

BOOL Today(TesDateTime* out) {
    if (!UtilGetNow(out)) return FALSE;
    out->hour = out->minute = out->second = out->hundredths = 0;
    return TRUE;
}

void Midnight(TesDateTime* d) { d->hour = d->minute = d->second = d->hundredths = 0; }

// The selected entry's start when it is one of this calendar's appointments.
bool SelectedEntryDate(HWND window, SectionInstance* calendar, TesDateTime* out) {
    SelectionNode* node = nullptr;
    if (!SelGetFirstEntry(window, nullptr, &node) || !node || !node->entry) return false;
    auto record = (BackRecord)node->entry;
    // An entry selected from another table must not decide this calendar's date.
    if (!calendar->sectionTable || BackRecGetTable(record) != calendar->sectionTable) return false;
    const void* start = BackFieldGet(record, kAppointmentStart, nullptr);
    if (!start) return false;
    // Copied out first, so that clearing the time below changes the caller's date and not the
    // record's field.
    memcpy(out, start, sizeof *out);
    if (IsMarker(*out)) return false;
    Midnight(out);
    return true;
}

// The date of the focused day: its page's date plus the object's day offset.
bool FocusedDayDate(HWND window, const CalendarState* state, TesDateTime* out) {
    const PumpFocusState* focus = PumpGetFocusState(window);
    // First climb: from the focused object up to the nearest one that stands for a day, which
    // supplies the offset.
    PumpObject* walk = focus ? focus->focused : nullptr;
    for (; walk; walk = PumpGetObjectParent(window, walk)) {
        UINT type = PumpObjectAttributes(walk)->type;
        if (type == 364 || type == 374 || type == 377 || type == 379) break;
    }
    if (!walk) return false;
    const int offset = CalObjectDayIndex(PumpObjectAttributes(walk));
    // Second climb: on from that day object to the page part holding it, which tells whether the
    // offset counts from leftDate or rightDate. With leftDate on the 10th and an offset of 3, the
    // result is the 13th.
    for (PumpObject* page = walk; page; page = PumpGetObjectParent(window, page)) {
        UINT id = PumpObjectAttributes(page)->id;
        if (id != CAL_LEFT_PAGE_PART && id != CAL_RIGHT_PAGE_PART) continue;
        *out = id == CAL_LEFT_PAGE_PART ? state->leftDate : state->rightDate;
        if (IsMarker(*out)) return false;
        Midnight(out);
        return offset == 0 || UtilAddDays(out, offset);
    }
    return false;
}

// Empty parts between commas are kept, so later names hold their positions, but nothing is added
// after a trailing comma: "a,,b" gives three parts and "a,b," gives two. Spaces are not trimmed.
std::vector<std::string> SplitAtCommas(const char* text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The buffer starts empty, so a string that can't be loaded comes back as "". Text beyond 511
// characters is cut off.
std::string LoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The extra View items of the time-grid formats replace whatever the last format put there.
bool SetExtraViewItems(HWND window, int format) {
    HMENU bar = GetMenu(window);
    HMENU view = bar ? GetSubMenu(bar, kViewSubmenu) : nullptr;
    // A window without this submenu has nothing to update, which counts as success.
    if (!view) return true;
    // Removed by command id before anything is inserted, so repeated switches don't pile up
    // duplicates; an id that isn't in the menu is simply passed over.
    for (UINT id : kExtraItems) DeleteMenu(view, id, MF_BYCOMMAND);
    if (format != CAL_VIEW_DAY_MULTI && format != CAL_VIEW_WEEK_GRID) return true;
    std::vector<std::string> names = SplitAtCommas(LoadText(format == CAL_VIEW_DAY_MULTI ? IDS_CAL_MULTI_ITEMS : IDS_CAL_WEEK_GRID_ITEMS).c_str());
    // The names go to positions 0 and 1, at the top of the submenu, and a third or later name is
    // ignored.
    for (size_t i = 0; i < names.size() && i < 2; ++i)
        if (!InsertMenuA(view, (UINT)i, MF_BYPOSITION | MF_STRING, kExtraItems[i], names[i].c_str())) {
            UtilRaiseError(5, "InsertMenuA");
            return false;
        }
    return true;
}

// A heading's format button kept from the page before names and checks the format now shown.
void UpdateFormatButtons(HWND window, CalendarState* state, int format) {
    std::vector<std::string> names = SplitAtCommas(LoadText(IDS_CAL_FORMAT_NAMES).c_str());
    if (format < 0 || format >= (int)names.size()) return;
    for (PumpObject* button : {state->leftHeading[0], state->rightHeading[0]}) {
        if (!button) continue;
        if (MenuButtonData* record = RenderMenuButtonData(button); record && record->menu)
            for (int i = 0; i < CAL_VIEW_FORMATS; ++i)
                CheckMenuItem(record->menu, kFirstFormatCommand + i, MF_BYCOMMAND | (i == format ? MF_CHECKED : MF_UNCHECKED));
        RenderMenuUpdate(window, button, names[(size_t)format].c_str(), TRUE);
    }
}

// The new mode is stored before the focus date is worked out, because CalFocusDate reads
// displayMode to decide which period the shown page covers. The page index is then looked up for
// that date, so the switch stays on the same day.
int SwitchFormat(HWND window, SectionInstance* calendar, CalendarState* state, int format) {
    state->options.displayMode = (int16_t)format;
    if (!SectSaveCalendarOptions(calendar, &state->options)) return PUMP_FAIL;
    TesDateTime focus;
    if (!CalFocusDate(window, calendar, &focus) || !CalSetPageCount(calendar)) return PUMP_FAIL;
    int index = 0;
    CalPeriodIndexOfDate(calendar, &focus, &index);
    // The last argument follows the index's parity: index 4 passes 1 and index 5 passes 0.
    if (!BookTurnTo(window, kTurnToFocus, calendar, index, index % 2 != 0 ? 0 : 1)) return PUMP_FAIL;
    UpdateFormatButtons(window, state, format);
    PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr);
    return SetExtraViewItems(window, format) ? PUMP_HANDLED : PUMP_FAIL;
}

int ShowYearView(HWND window, SectionInstance* calendar, CalendarState* state) {
    // The year view sits directly before its calendar in the instance list; CalFocusDate relies on
    // the same link in the other direction, through next.
    SectionInstance* year = calendar->prev;
    if (!year || year->type != CAL_YEAR_VIEW_TYPE) {
        UtilRaiseError(1, "The calendar has no year view.");
        return PUMP_FAIL;
    }
    TesDateTime focus;
    if (!CalFocusDate(window, calendar, &focus)) return PUMP_FAIL;
    // Keeps the page number below from dropping under that of 1801, provided the format's first
    // date is not earlier.
    if (focus.year < 1801) CalFormatFirstDate(CAL_VIEW_YEAR, &focus);
    // Shown again (as the options dialog asks), the year view keeps the format it came from.
    if (state->options.displayMode != CAL_VIEW_YEAR) state->previousView = (uint16_t)state->options.displayMode;
    state->options.displayMode = CAL_VIEW_YEAR;
    if (!SectSaveCalendarOptions(calendar, &state->options)) return PUMP_FAIL;
    // Each year takes two page numbers, counted from 1800: 1801 gives 2 and 2024 gives 448.
    if (!BookTurnTo(window, kTurnToFocus, year, 2 * focus.year - kYearViewPage0, 0)) return PUMP_FAIL;
    // The focus day in its month's block, on either page: a month block is found by its class,
    // as days under the other page carry ids of the same numbers.
    if (PumpObject* day = CalYearFindDay(window, &focus))
        if (!BookFocusObject(window, day)) return PUMP_FAIL;
    if (!SetExtraViewItems(window, CAL_VIEW_YEAR)) return PUMP_FAIL;
    PumpRaiseEventEvent(window, PUMP_MSG_COMMAND_REMOVED, kNewEntryCommand, 0, nullptr, nullptr);
    return PUMP_HANDLED;
}

}  // namespace

// Tries, in order, the selected appointment, the focused day, today if it lies in the shown
// period, and finally the shown page's own date. Results have their time cleared. A year-view
// instance skips the first two, since selection and focus are then not on the calendar's own
// pages.
BOOL CalFocusDate(HWND window, SectionInstance* instance, TesDateTime* out) {
    if (!out) return FALSE;
    // The year view keeps its calendar's pages.
    SectionInstance* calendar = instance;
    if (instance && instance->type == CAL_YEAR_VIEW_TYPE) calendar = instance->next;
    const CalendarState* state = CalGetState(calendar);
    if (!state) {
        UtilRaiseError(1, "CalFocusDate: not a calendar.");
        return FALSE;
    }
    if (instance == calendar) {
        if (SelectedEntryDate(window, calendar, out)) return TRUE;
        if (FocusedDayDate(window, state, out)) return TRUE;
    }
    TesDateTime today;
    if (!Today(&today)) return FALSE;
    const int format = state->options.displayMode;
    // The left page's date normally counts. The right one is taken when the right page has index
    // 0, the first period, or when the left date is only a marker.
    TesDateTime shown = state->rightPageIndex == 0 || IsMarker(state->leftDate) ? state->rightDate : state->leftDate;
    // Neither page gave a usable day: fall back to the format's first date if the right page is
    // the first period, otherwise to its last.
    if (IsMarker(shown)) {
        if (state->rightPageIndex != 0) CalFormatLastDate(format, &shown);
        else CalFormatFirstDate(format, &shown);
    }
    Midnight(&shown);
    TesDateTime end;
    // The end is exclusive. For a period from the 10th with its end on the 17th, today is used on
    // the 16th, but on the 17th the result is the 10th.
    if (format != CAL_VIEW_YEAR && CalFormatPeriodEnd(format, &shown, &end) &&
        UtilCompareDates(&today, &shown) >= 0 && UtilCompareDates(&today, &end) < 0) {
        *out = today;
        return TRUE;
    }
    *out = shown;
    return TRUE;
}

BackRecord CalFirstEntryOfPeriod(SectionInstance* instance, int index) {
    TesDateTime start;
    if (!instance || !instance->sectionTable || !CalPeriodStartFromIndex(instance, &start, index)) return 0;
    BackRecord found = BackRecSeek(instance->sectionTable, kAppointmentStart, &start, 0, nullptr);
    // The seek's -1 is turned into 0, so callers have a single value for no entry, the same as for
    // a missing table or a bad index.
    return found == -1 ? 0 : found;
}

int CalViewFormatCommand(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (SectionInstance*)data[0];
    CalendarState* state = CalGetState(calendar);
    // The command id is in the low word of wParam; the high word can carry other data.
    const UINT id = LOWORD(msg->wParam);
    // The calendar's year view, just before it, lists the calendar's formats as its own.
    SectionInstance* year = calendar && calendar->prev && calendar->prev->type == CAL_YEAR_VIEW_TYPE ? calendar->prev
                                                                                                    : nullptr;
    if (!state || !(BookCommandIsFor(msg->window, id, calendar) || (year && BookCommandIsFor(msg->window, id, year))))
        return PUMP_CONTINUE;
    // Taken out before the range check, because the year view is a separate instance to turn to
    // and not a format of the calendar's own pages. What remains is 3050 to 3056, giving formats 0
    // to 6; 3052, for instance, is format 2.
    if (id == kYearCommand) return ShowYearView(msg->window, calendar, state);
    if (id < kFirstFormatCommand || id > kYearCommand) return PUMP_CONTINUE;
    return SwitchFormat(msg->window, calendar, state, (int)(id - kFirstFormatCommand));
}

// Returns 1 with the button in *object, or 0 with *object left untouched. The calendar arrives
// through callbackData, while data is the parent object for the button.
int CalBuildViewFormatMenu(HWND window, void* data, const RECT* rect, uintptr_t, uintptr_t, PumpObject** object,
                           uintptr_t callbackData) {
    auto* calendar = (SectionInstance*)callbackData;
    if (!object || !rect) return 0;
    const int format = CalGetViewFormat(calendar);
    std::vector<std::string> names = SplitAtCommas(LoadText(IDS_CAL_FORMAT_NAMES).c_str());
    // Guarantees that the lookups by format index further down stay inside the list.
    if (names.size() < CAL_VIEW_FORMATS) {
        UtilRaiseError(1, "The view format names are missing.");
        return 0;
    }
    // As wide as the longest name, so that the button keeps its width between formats.
    int width = 0;
    if (HDC dc = GetDC(window)) {
        // Text is measured in whatever font the DC holds, so the GUI font is selected first and
        // the old one put back before the DC is released. The stock font needs no deleting.
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        for (const std::string& name : names) {
            SIZE size{};
            GetTextExtentPoint32A(dc, name.c_str(), (int)name.size(), &size);
            if (size.cx > width) width = size.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    RECT box = *rect;
    // Only the left, top and bottom of the given rectangle are kept. The width is the longest name
    // plus 12 pixels, so 80 becomes 92.
    box.right = box.left + width + 12;
    PumpObject* button = RenderPopupMenuObject(window, (PumpObject*)data, (uintptr_t)calendar, kMenuButtonId,
                                               kMenuButtonFlags, &box);
    if (!button) return 0;
    MenuButtonData* record = RenderMenuButtonData(button);
    for (int i = 0; record && record->menu && i < CAL_VIEW_FORMATS; ++i) {
        UINT flags = MF_STRING | (i == format ? MF_CHECKED : MF_UNCHECKED);
        if (!AppendMenuA(record->menu, flags, kFirstFormatCommand + i, names[(size_t)i].c_str())) {
            // The button already exists by now, so it is taken off the page again before failing.
            PumpRemoveObject(window, button);
            UtilRaiseError(5, "AppendMenuA");
            return 0;
        }
    }
    // A format outside the list shows the first name, although no menu item was checked for it.
    RenderMenuUpdate(window, button, names[(size_t)(format >= 0 && format < CAL_VIEW_FORMATS ? format : 0)].c_str(),
                     FALSE);
    *object = button;
    return 1;
}
