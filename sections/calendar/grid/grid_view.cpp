// The container of a time-grid view (class 374): the shared view record, the header image
// and the two column buttons, the show-through bands, the two bars around the grid, the
// grid itself and the header strip above it, made in that order and undone together.
#include "grid_view_private.h"

#include <vector>

#include "section_class.h"
#include "app_data.h"
#include "app_state.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "render/stock.h"
#include "sections/sect_options.h"

namespace {

// What the creation made so far, removed again in reverse order when a later step fails.
class Undo {
public:
    Undo(HWND window, PumpObject* container, CalDayViewState* state, uintptr_t oldKey)
        : m_window(window), m_container(container), m_state(state), m_oldKey(oldKey) {}
    ~Undo() {
        if (m_kept) return;
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) {
            try {
                PumpRemoveObject(m_window, *it);
            } catch (CTesException*) {
            }
        }
        m_container->attributes->keyData = m_oldKey;
        // The grid's own destruction frees the record once the grid was made.
        if (!m_gridOwnsState && m_state) LocalFree(m_state);
    }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    void Made(PumpObject* object) { m_made.push_back(object); }
    void Keep() { m_kept = true; }
    // From the grid's append on, the grid's destruction frees the record.
    void GridOwnsState() { m_gridOwnsState = true; }

private:
    HWND m_window;
    PumpObject* m_container;
    CalDayViewState* m_state;
    uintptr_t m_oldKey;
    std::vector<PumpObject*> m_made;
    bool m_kept = false;
    bool m_gridOwnsState = false;
};

// The attribute words every object of the view carries.
struct PumpObjectAttributes ViewAttributes(const struct PumpObjectAttributes* container, CalDayViewState* state,
                                           UINT type, DWORD flags, const RECT& rect) {
    struct PumpObjectAttributes a = {};
    a.type = type;
    a.flags = flags;
    a.rect = rect;
    a.keyData = (uintptr_t)state;
    a.selectionValue = container->selectionValue;
    a.kindWords[1] = container->kindWords[1];
    return a;
}

PumpObject* Append(HWND window, PumpObject* parent, struct PumpObjectAttributes* a, PumpPaintProc paint,
                   Undo* undo) {
    PumpObject* object = PumpAppendChildObject(window, parent, a, paint, nullptr);
    if (!object) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        throw UtilGetError();
    }
    if (undo) undo->Made(object);
    return object;
}

void OnEvent(HWND window, PumpObject* object, UINT message, PumpObjectHandlerProc handler) {
    if (!PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, message, handler))
        UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
}

int SwallowEvent(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_HANDLED; }

// The header image and buttons 3010 and 3011 at the working rectangle's top left.
void AddColumnButtons(HWND window, PumpObject* container, const struct PumpObjectAttributes* ca,
                      CalDayViewState* state, int format, RECT* work, Undo* undo) {
    const bool week = format == CAL_VIEW_WEEK_GRID;
    HBITMAP image = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(CAL_BITMAP_HEADER_IMAGE));
    if (!image) UtilRaiseError(5, "LoadBitmap");
    BITMAP info = {};
    GetObjectA(image, sizeof info, &info);
    RECT r = {work->left + 4, work->top, work->left + 4 + (week ? 0 : info.bmWidth / 3), work->top + info.bmHeight};
    struct PumpObjectAttributes a = ViewAttributes(ca, state, BOOK_CLASS_BUTTON, CAL_VIEW_HEADER_IMAGE_FLAGS, r);
    a.cursor = (uintptr_t)image;  // the button deletes its own bitmap
    PumpObject* header = PumpAppendChildObject(window, container, &a, BookPaintBitmapElement, nullptr);
    if (!header) {
        DeleteObject(image);
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        throw UtilGetError();
    }
    undo->Made(header);
    state->headerObjects[0] = header;

    static const struct {
        int bitmap;
        UINT command;
    } kButtons[] = {{CAL_STOCK_ADD_BUTTON, CAL_CMD_ADD_COLUMN}, {CAL_STOCK_REMOVE_BUTTON, CAL_CMD_REMOVE_COLUMN}};
    int top = work->top;
    RECT last = r;
    for (int i = 0; i < 2; ++i) {
        HBITMAP picture = (HBITMAP)BookGetStockObject(window, kButtons[i].bitmap, 0);
        if (!picture) UtilRaiseError(5, "BookGetStockObject");
        BITMAP b = {};
        GetObjectA(picture, sizeof b, &b);
        const int left = week ? r.left : r.right + 1;
        RECT br = {left, top, left + (week ? 0 : b.bmWidth / 3), top + b.bmHeight};
        struct PumpObjectAttributes ba = ViewAttributes(ca, state, BOOK_CLASS_BUTTON, CAL_VIEW_BUTTON_FLAGS, br);
        ba.id = kButtons[i].command;
        ba.cursor = (uintptr_t)picture;
        ba.kindWords[0] = 0x02808000;
        PumpObject* button = Append(window, container, &ba, BookPaintBitmapElement, undo);
        OnEvent(window, button, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery);
        OnEvent(window, button, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextForEntry);
        state->headerObjects[1 + i] = button;
        top = br.bottom;
        last = br;
    }
    state->headerLeftWidth = last.right - work->left;
    work->top = last.bottom;
}

// One show-through band per column, above or below the grid.
void AddShowThruBands(HWND window, PumpObject* container, const struct PumpObjectAttributes* ca,
                      CalDayViewState* state, const CalendarState* calendar, RECT* work, Undo* undo) {
    const int arrow = CalStockBitmapSize(window, CAL_STOCK_UP_ARROW, FALSE).cy;
    const int band = CalBandHeight(work->bottom - work->top, CalShowThruSize(calendar), arrow);
    const bool atTop = calendar->options.showThru[0] != 0;
    RECT r = *work;
    if (atTop) {
        r.bottom = r.top + band;
        work->top = r.bottom;
    } else {
        r.top = r.bottom - band;
        work->bottom = r.top;
    }
    for (int c = 0; c < state->columnCount; ++c) {
        struct PumpObjectAttributes a =
            ViewAttributes(ca, state, CAL_CLASS_SHOWTHRU_BAND, CAL_VIEW_GRID_FLAGS | (ca->flags & CAL_VIEW_LEFT_PAGE), r);
        a.kindData[0] = (uintptr_t)c;
        state->bandObjects[c] = Append(window, container, &a, CalBandPaint, undo);
    }
}

PumpObject* AddBar(HWND window, PumpObject* container, const struct PumpObjectAttributes* ca, CalDayViewState* state,
                   UINT type, const RECT& r, Undo* undo) {
    struct PumpObjectAttributes a = ViewAttributes(ca, state, type, CAL_VIEW_BAR_FLAGS, r);
    PumpObject* bar =
        Append(window, container, &a, type == CAL_CLASS_TOP_BAR ? CalTopBarPaint : CalBottomBarPaint, undo);
    OnEvent(window, bar, PUMP_MSG_MENU_TARGET, SwallowEvent);
    return bar;
}

void BindCommand(HWND window, CalendarState* calendar, int slot, UINT command, PumpHandlerProc handler,
                 SectionInstance* section) {
    if (calendar->dayViewCommands[slot]) return;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calendar, (uintptr_t)section, 0, 0, 0};
    calendar->dayViewCommands[slot] = PumpAddCommandEvent(window, command, PUMP_APPEND, words, handler, nullptr);
    if (!calendar->dayViewCommands[slot]) UtilRaiseError(1, "Pump failure in PumpAddCommandEvent");
}

void UnbindCommands(HWND window, CalendarState* calendar) {
    static const UINT kCommands[2] = {CAL_CMD_ADD_COLUMN, CAL_CMD_REMOVE_COLUMN};
    for (int i = 0; i < 2; ++i) {
        if (calendar->dayViewCommands[i]) PumpRemoveCommandEvent(window, kCommands[i], calendar->dayViewCommands[i]);
        calendar->dayViewCommands[i] = nullptr;
    }
}

}  // namespace

// ---- shared helpers of the view's files

int CalGridFormat(const CalendarState* calendar) { return calendar ? calendar->options.displayMode : 0; }

int CalGridSlotMinutes(const CalendarState* calendar) {
    int slot = calendar ? SectValidTimeSlot(calendar->options.timeSlot) : 30;
    return slot < 5 ? 5 : slot;
}

const TesDateTime* CalGridPageDate(const CalendarState* calendar, const struct PumpObjectAttributes* attr) {
    return (attr->flags & CAL_VIEW_LEFT_PAGE) ? &calendar->leftDate : &calendar->rightDate;
}

void CalGridWorkMinutes(const CalendarState* calendar, const TesDateTime* date, int* start, int* end) {
    *start = calendar->options.workDayStart;
    *end = calendar->options.workDayEnd;
    int weekday = 0;
    if (g_App.StoreMode == 1 && date && UtilGetDayOfWeek(date, &weekday, 0) && weekday >= 0 && weekday < 7 &&
        !calendar->options.dayUsesWorkDay[weekday]) {
        *start = calendar->options.dayStart[weekday];
        *end = calendar->options.dayEnd[weekday];
    }
    CalClampWorkDay(start, end);
}

TesDateTime CalGridAtMinute(const TesDateTime* date, int minutes) {
    TesDateTime t = *date;
    t.hour = 0;
    t.minute = 0;
    t.second = 0;
    t.hundredths = 0;
    if (minutes >= 24 * 60) {
        // The end of the day: 23:59, so the time stays on the grid's date.
        t.hour = 23;
        t.minute = 59;
    } else if (minutes > 0) {
        t.hour = (uint8_t)(minutes / 60);
        t.minute = (uint8_t)(minutes % 60);
    }
    return t;
}

CalendarState* CalGridCalendarOf(const struct PumpObjectAttributes* attr) {
    return CalGetState(CalSectionOfAttr(attr));
}

SIZE CalStockBitmapSize(HWND window, int index, BOOL oneCell) {
    HBITMAP picture = (HBITMAP)BookGetStockObject(window, index, 0);
    if (!picture) UtilRaiseError(5, "BookGetStockObject");
    BITMAP info = {};
    GetObjectA(picture, sizeof info, &info);
    return SIZE{oneCell ? info.bmWidth / 3 : info.bmWidth, info.bmHeight};
}

// ---- plain arithmetic

int CalCountViewCalendars(SectionInstance* section) {
    int n = 0;
    while (n < CAL_GRID_MAX_COLUMNS && CalFindParentView(section, n)) ++n;
    return n ? n : 1;
}

void CalClampWorkDay(int* startMinutes, int* endMinutes) {
    const int day = 24 * 60;
    if (*startMinutes < 0) *startMinutes = 0;
    if (*startMinutes > day) *startMinutes = day;
    if (*endMinutes < 0) *endMinutes = 0;
    if (*endMinutes > day) *endMinutes = day;
    if (*startMinutes > *endMinutes) *endMinutes = *startMinutes;
}

int CalBandHeight(int height, int size, int arrowHeight) {
    if (height <= 0) return 0;
    int band = MulDiv(height, size < 0 ? 0 : size, 10000);
    const int most = height - 2 * arrowHeight - 2;
    if (band > most) band = most;
    return band < 0 ? 0 : band;
}

// ---- the container

int CalDayViewCreate(PumpMsg* msg, PumpObject* container, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    SectionInstance* section = CalSectionOfAttr(attr);
    CalendarState* calendar = CalGetState(section);
    // A container made with its view already in its data word is not the page builder's.
    if (calendar && attr->keyData != (uintptr_t)calendar) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        if (!calendar) UtilRaiseError(86, "");
        auto* state = (CalDayViewState*)LocalAlloc(LPTR, sizeof(CalDayViewState));
        if (!state) UtilRaiseError(3, (unsigned)sizeof(CalDayViewState));
        Undo undo(window, container, state, attr->keyData);
        attr->keyData = (uintptr_t)state;

        const int format = CalGridFormat(calendar);
        calendar->calendarCount = CalCountViewCalendars(section);
        if (format == CAL_VIEW_WEEK_GRID) {
            state->columnCount = 7;
            for (int d = 0; d < 7; ++d) state->narrowColumn[d] = calendar->options.minimized[d] ? 1 : 0;
        } else {
            state->columnCount = format == CAL_VIEW_DAY_MULTI ? calendar->calendarCount : 1;
        }

        RECT work = attr->rect;
        work.top += 2;
        work.bottom -= 2;
        const bool headed = format == CAL_VIEW_DAY_MULTI || format == CAL_VIEW_WEEK_GRID;
        if (headed) AddColumnButtons(window, container, attr, state, format, &work, &undo);

        if (format != CAL_VIEW_DAY_MULTI && ShowThruHasSources(window, section))
            AddShowThruBands(window, container, attr, state, calendar, &work, &undo);

        const int arrow = CalStockBitmapSize(window, CAL_STOCK_UP_ARROW, FALSE).cy;
        RECT top = {work.left, work.top, work.right, work.top + arrow + 1};
        state->topBar = AddBar(window, container, attr, state, CAL_CLASS_TOP_BAR, top, &undo);
        work.top = top.bottom;
        RECT bottom = {work.left, work.bottom - arrow - 1, work.right, work.bottom};
        state->bottomBar = AddBar(window, container, attr, state, CAL_CLASS_BOTTOM_BAR, bottom, &undo);
        work.bottom = bottom.top;

        // The grid completes itself while it is appended (its creation event runs inside).
        struct PumpObjectAttributes ga = ViewAttributes(
            attr, state, CAL_CLASS_TIME_GRID, CAL_VIEW_GRID_FLAGS | (attr->flags & CAL_VIEW_LEFT_PAGE), work);
        undo.GridOwnsState();
        PumpObject* grid = Append(window, container, &ga, CalGridPaint, &undo);
        if (!state->gridObject) state->gridObject = grid;

        if (headed) {
            const RECT& image = state->headerObjects[0]->attributes->rect;
            RECT band = {image.left + state->timeColumnWidth - 4, image.top, attr->rect.right, image.bottom};
            struct PumpObjectAttributes ha = ViewAttributes(
                attr, state, CAL_CLASS_HEADER_STRIP, CAL_VIEW_GRID_FLAGS | (attr->flags & CAL_VIEW_LEFT_PAGE), band);
            state->headerStrip = Append(window, container, &ha, CalPaintHeaderStrip, &undo);
            if (!CalCreateHeadings(window, state)) throw UtilGetError();
        }

        DWORD sectionFlags = 0;
        if (!SectReadFlags(section, &sectionFlags)) UtilRaiseError(1, "The section's flags cannot be read.");
        if (!GetMenu(window)) UtilRaiseError(5, "GetMenu");
        if (format == CAL_VIEW_DAY_MULTI) {
            if (calendar->calendarCount < CAL_GRID_MAX_COLUMNS)
                BindCommand(window, calendar, 0, CAL_CMD_ADD_COLUMN, CalAddCalendarCommand, section);
            if (calendar->calendarCount > 1)
                BindCommand(window, calendar, 1, CAL_CMD_REMOVE_COLUMN, CalRemoveCalendarCommand, section);
        }
        undo.Keep();
        return PUMP_CONTINUE;
    });
}

int CalDayViewDestroy(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (calendar) UnbindCommands(msg->window, calendar);
    return PUMP_CONTINUE;
}

int CalBindWeekColumnCommands(HWND window, PumpObject* focused, struct PumpObjectAttributes* columnAttr) {
    struct PumpObjectAttributes* attr = columnAttr ? columnAttr : (focused ? focused->attributes : nullptr);
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (!state || !calendar || CalGridFormat(calendar) != CAL_VIEW_WEEK_GRID) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        UnbindCommands(window, calendar);
        if (!focused) return PUMP_CONTINUE;
        int column = -1;
        for (int c = 0; c < state->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
            if (state->columnHeadings[c] == focused) column = c;
        if (column < 0) return PUMP_CONTINUE;
        const bool narrow = state->narrowColumn[column] != 0;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calendar, attr->selectionValue, (uintptr_t)column, 0, 0};
        const int slot = narrow ? 0 : 1;
        calendar->dayViewCommands[slot] =
            PumpAddCommandEvent(window, narrow ? CAL_CMD_ADD_COLUMN : CAL_CMD_REMOVE_COLUMN, PUMP_APPEND, words,
                                narrow ? CalWidenDay : CalNarrowDay, nullptr);
        if (!calendar->dayViewCommands[slot]) UtilRaiseError(1, "Pump failure in PumpAddCommandEvent");
        return PUMP_CONTINUE;
    });
}
