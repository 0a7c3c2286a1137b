// Filling a time-grid column with the appointments of its day: from the page's day cache
// when it holds the day, else from the store's by-date query; each appointment becomes an
// object of the grid, then the column is laid out and sorted.
#include "cal_grid.h"

#include <string.h>

#include <vector>

#include "query_by_date.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

// The by-date query selects on this field and StartsAfterDay reads it; both must use the same one,
// or the walk in LoadColumn would stop at the wrong record.
const int kStartField = 7;
const DWORD kItemFlags = 0x2600000;

TesDateTime Midnight(TesDateTime d) {
    d.hour = d.minute = d.second = d.hundredths = 0;
    return d;
}

// The appointments of a day in start order, each as the source holds it (no reference).
struct DayRecords {
    std::vector<BackRecord> records;
    // Set when the records came from the store's query, null when they came from the day cache.
    // The list is freed with this struct, so a record that is to outlive it needs its own
    // reference first.
    BackRecord* array = nullptr;
    ~DayRecords() {
        if (array) BackRecListFree(array);
    }
};

// FALSE when the store failed.
bool ReadDay(SectionInstance* own, SectionInstance* section, const TesDateTime& day, DayRecords* out) {
    CalendarState* state = CalGetState(own);
    // The cache holds the page's own section. A column that shows another calendar goes to the
    // store.
    if (section == own && state && state->dayLists && state->dayCount > 0 &&
        UtilIsValidDate(&state->showThruFirst)) {
        long first = UtilDayNumber(state->showThruFirst.year, state->showThruFirst.month, state->showThruFirst.day);
        long at = UtilDayNumber(day.year, day.month, day.day) - first;
        // The index is the distance in days: with a first day of 10 March, 12 March is list 2. An
        // empty list within the range is a full answer and causes no query; a day outside it falls
        // through to the store.
        if (at >= 0 && at < state->dayCount) {
            for (CalDayNode* node = state->dayLists[at]; node; node = node->next) out->records.push_back(node->record);
            return true;
        }
    }
    TesDateTime next = day;
    UtilAddDays(&next, 1);
    BackRecord* rows = AppQueryRowsByDate(section->sectionTable, kStartField, &day, &next, nullptr);
    // The query reports failure as -1, while null is taken as a day without rows.
    if (rows == (BackRecord*)-1) return false;
    // Handed over before the loop, so the list is freed even if adding to the vector throws.
    out->array = rows;
    for (BackRecord* p = rows; p && *p; ++p)
        if (*p != (BackRecord)-1) out->records.push_back(*p);
    return true;
}

bool StartsAfterDay(BackRecord record, const TesDateTime& day) {
    const void* p = BackFieldGet(record, kStartField, nullptr);
    // A record without a start does not end the walk; it is merely passed over.
    if (!p) return false;
    TesDateTime start;
    memcpy(&start, p, sizeof start);
    return UtilCompareDates(&start, &day) > 0;
}

// The sort hands in pointers to array slots, hence the double step to the object. Higher boxes
// come first, and at the same top the shorter one: of two starting at 120, the one 30 high
// precedes the one 60 high.
int CompareItems(const void* a, const void* b) {
    const RECT& ra = (*(PumpObject* const*)a)->attributes->rect;
    const RECT& rb = (*(PumpObject* const*)b)->attributes->rect;
    if (ra.top != rb.top) return ra.top < rb.top ? -1 : 1;
    LONG ha = ra.bottom - ra.top, hb = rb.bottom - rb.top;
    if (ha != hb) return ha < hb ? -1 : 1;
    return 0;
}

PumpObject* GridOfContainer(PumpObject* container) {
    for (PumpObject* c = container->firstChild; c; c = c->next)
        if (c->attributes->type == CAL_CLASS_TIME_GRID && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

// Adds the day's appointments behind those the column already holds, since itemCount is not reset
// here. Each step depends on the one before: find the calendar and date, read the records, make
// the objects, lay them out, sort.
BOOL LoadColumn(HWND window, PumpObject* grid, CalDayViewState* state, int column) {
    if (column < 0 || column >= CAL_GRID_MAX_COLUMNS) {
        UtilRaiseError(86, "There is no such column.");
        return FALSE;
    }
    SectionInstance* own = CalViewSectionOf(grid);
    CalendarState* calendar = CalGetState(own);
    if (!calendar) {
        UtilRaiseError(86, "The grid belongs to no calendar.");
        return FALSE;
    }
    int format = CalViewFormatOf(calendar);
    SectionInstance* section = own;
    // In this format each column shows a different calendar, so the column number picks the
    // section; in the others the grid's own section serves all columns.
    if (format == CAL_VIEW_DAY_MULTI) section = CalFindParentView(own, column);
    if (!section) {
        UtilRaiseError(86, "The column shows no calendar.");
        return FALSE;
    }
    TesDateTime day = {};
    if (!CalColumnDate(state, format, column, &day)) return FALSE;
    day = Midnight(day);

    int firstNew = state->itemCount[column];
    DayRecords source;
    if (!ReadDay(own, section, day, &source)) return FALSE;
    BOOL ok = TRUE;
    for (BackRecord record : source.records) {
        // A full column drops the rest of the day without counting as a failure.
        if (state->itemCount[column] >= CAL_GRID_MAX_ITEMS) break;
        // A day known to hold nothing more.
        if (record == (BackRecord)-1) break;
        int starts = BackRecGetSpan(record, &day);
        int continues = BackRecGetSpanEnd(record, &day);
        // A failed span check ends the walk, but the objects made so far stay and are still laid
        // out below.
        if (starts == -1 || continues == -1) {
            ok = FALSE;
            break;
        }
        if (!starts && !continues) {
            // The query reaches back for long entries: those over before the day are
            // passed over; the first that starts after it ends the walk.
            if (StartsAfterDay(record, day)) break;
            continue;
        }
        // The source lends its records and frees its list on return, so the object's reference is
        // taken first and given back if the object cannot be made.
        BackRecAddRef(record);
        if (!CalCreateItemObject(window, grid, grid->attributes, state, record, state->itemCount[column], column)) {
            BackRecClose(record, 0);
            ok = FALSE;
            break;
        }
        // Raised once the object stands in its slot, so itemCount is both the number of objects
        // and the next free slot.
        ++state->itemCount[column];
    }
    if (state->itemCount[column] > firstNew && !CalLayoutColumn(window, state, column)) ok = FALSE;
    // Must follow the layout: new objects start with an empty rectangle, and the sort goes by top
    // and height.
    CalSortColumns(state);
    return ok;
}

}  // namespace

BOOL CalLoadColumn(HWND window, PumpObject* grid, struct PumpObjectAttributes* gridAttr, CalDayViewState* state,
                   int column) {
    (void)gridAttr;
    try {
        return LoadColumn(window, grid, state, column);
    } catch (CTesException*) {
        // A failed step raised its error; it stays pending for the caller.
        return FALSE;
    }
}

BOOL CalCreateItemObject(HWND window, PumpObject* grid, struct PumpObjectAttributes* gridAttr,
                         CalDayViewState* state, BackRecord entry, int slot, int column) {
    // The slot is checked before anything is created. The raised error's exception ends here, so a
    // full column and a failed append both reach the caller as FALSE.
    if (slot < 0 || slot >= CAL_GRID_MAX_ITEMS || column < 0 || column >= CAL_GRID_MAX_COLUMNS) {
        try {
            UtilRaiseError(86, "The column is full.");
        } catch (CTesException*) {
        }
        return FALSE;
    }
    struct PumpObjectAttributes a = {};
    a.type = CAL_CLASS_GRID_ITEM;
    // The handle is stored without taking a reference, and itemCount is left alone; both are the
    // caller's task.
    a.entry = (uintptr_t)entry;
    a.flags = kItemFlags;
    a.keyData = gridAttr->keyData;
    a.selectionValue = gridAttr->selectionValue;
    a.kindWords[1] = gridAttr->kindWords[1];
    PumpObject* item = PumpAppendChildObject(window, grid, &a, CalItemEraseBackground, CalPaintSelectionMark);
    if (!item) return FALSE;
    state->columnItems[column][slot] = item;
    // The object has no place until the layout runs, so it must not count as awaiting a repaint
    // yet.
    item->state &= (WORD)~PUMP_OBJ_INVALIDATED;
    return TRUE;
}

void CalSortColumns(CalDayViewState* state) {
    for (int c = 0; c < CAL_GRID_MAX_COLUMNS; ++c) {
        int n = state->itemCount[c];
        if (n > 1) UtilSort(state->columnItems[c], n, (int)sizeof(PumpObject*), CompareItems);
    }
}

int CalShowThruReload(PumpMsg* msg, uintptr_t* data) {
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    auto* bound = (SectionInstance*)data[0];
    // Requests about other sections pass on to whichever handler is bound to them.
    if (!request || request->source != bound) return PUMP_CONTINUE;
    CalendarState* viewing = CalGetState(request->viewing);
    if (!viewing) return PUMP_CONTINUE;
    // The left page is chosen when the day is its date; any other day goes to the right page.
    UINT areaId = UtilCompareDates(&request->day, &viewing->leftDate) == 0 ? CAL_LEFT_PAGE_AREA : CAL_RIGHT_PAGE_AREA;
    HWND window = msg->window;
    PumpObject* area = PumpGetObjectFromID(window, areaId);
    PumpObject* container = area ? PumpGetObject(window, area, PUMP_REL_FIRST_CHILD) : nullptr;
    if (!container || container->attributes->type != CAL_CLASS_GRID_CONTAINER) return PUMP_CONTINUE;
    PumpObject* grid = GridOfContainer(container);
    CalDayViewState* state = grid ? CalViewStateOf(grid) : nullptr;
    try {
        // The next line uses grid without a test and so counts on this call leaving through the
        // exception caught below.
        if (!state) UtilRaiseError(86, "The time grid container holds no grid.");
        return CalLoadColumn(window, grid, grid->attributes, state, 0) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
