// A day's entries on a Calendar page: the plain list of the day's appointments in start
// order with brackets over related ones, or the time-slot list with a blank row for every
// free slot, and the entries of other sections that show through. A list that runs past
// its body fails once so that the body is made again with scroll arrows.
#include "cal_pages.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "query_by_date.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "elements.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

// Builds the rows of one day's list on a calendar page. Both create handlers go through
// CreateList, which finds the state, the body and the day, collapses the list to no height and
// runs BuildEntryList or BuildSlotList. The builders share a ListBuild, whose appends place an
// object at the list's bottom and move that bottom down. The first overflow sets
// CAL_ATTR_BODY_SCROLLS on the body and fails the build; a build that finds the flag set may run
// to any length. Appointments come from LoadDay with a reference each, and show-through items that
// sources leave in the request's queue are merged in by start time.
const int kMaxLanes = 6;
const int kLaneWidth = 3;
const int kGap = 4;
const DWORD kRowFlags = 0x2600000;
const int kStartField = 7;
const int kEndField = 8;
const int kNoDoubleBooking = 19;

CalendarState* StateOf(const struct PumpObjectAttributes* attr) { return (CalendarState*)attr->keyData; }

// Copies the date out of the record, so the caller's value does not depend on the field's storage.
// False means the field gave no value.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* p = BackFieldGet(record, field, nullptr);
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return true;
}

// The appointments of a day as the list walks them: from the state's day cache or the
// store, each with a reference the list owns until a row takes it over.
struct DaySource {
    std::vector<BackRecord> records;
    // Runs parallel to records. An entry turns true once a row owns that reference; the destructor
    // closes the others, on early failures too.
    std::vector<bool> taken;
    ~DaySource() {
        for (size_t i = 0; i < records.size(); ++i)
            if (!taken[i]) BackRecClose(records[i], 0);
    }
};

// FALSE when the store failed.
bool LoadDay(SectionInstance* section, CalendarState* state, const TesDateTime& day, DaySource* out) {
    // The cache can answer only when its lists exist and its first date is valid, since that date
    // is what the day index is counted from.
    if (state->dayLists && state->dayCount > 0 && UtilIsValidDate(&state->showThruFirst)) {
        long from = UtilDayNumber(state->showThruFirst.year, state->showThruFirst.month, state->showThruFirst.day);
        // Index of the day in the cache: with a first date of 3 March, 5 March gives 2. A day
        // outside the cached range falls through to the store query.
        long at = UtilDayNumber(day.year, day.month, day.day) - from;
        if (at >= 0 && at < state->dayCount) {
            for (CalDayNode* node = state->dayLists[at]; node; node = node->next) {
                BackRecAddRef(node->record);
                out->records.push_back(node->record);
                out->taken.push_back(false);
            }
            // An empty cached list is a full answer: the day has no appointments and the store is
            // not asked.
            return true;
        }
    }
    TesDateTime next = day;
    UtilAddDays(&next, 1);
    BackRecord* rows = AppQueryRowsByDate(section->sectionTable, kStartField, &day, &next, nullptr);
    // Three outcomes are kept apart: -1 is a failed query, null is a day without rows, and
    // anything else is an array ended by a null record.
    if (rows == (BackRecord*)-1) return false;
    if (!rows) return true;
    for (BackRecord* p = rows; *p; ++p) {
        if (*p == (BackRecord)-1) continue;
        // The reference is taken before BackRecListFree gives the query's array back, so the
        // record stays valid for the list.
        BackRecAddRef(*p);
        out->records.push_back(*p);
        out->taken.push_back(false);
    }
    BackRecListFree(rows);
    return true;
}

// The list being built: its object, its block, its body and where the next row goes.
struct ListBuild {
    HWND window;
    PumpObject* list;
    struct PumpObjectAttributes* attr;
    PumpObject* body;
    bool month;
    // Number of lane slots in use, which sets the indent of the rows. It can include slots whose
    // bracket has closed while a later lane is still open.
    int lanes = 0;
    // Each open lane is a heap block with the bracket's left, right and top edges and the record
    // that opened it. The record is borrowed, so freeing a lane does not close it.
    struct PumpObjectAttributes* lane[kMaxLanes] = {};
    // Bottom of the last appointment row, kept because gaps and show-through rows may move the
    // list's own bottom further down.
    LONG lastRowBottom = 0;

    // After every appended object: past the body's bottom the body learns that it must
    // scroll and the build stops, unless it already scrolls.
    bool Fits() {
        // With a body bottom of 400 and a list bottom of 412, the first build sets the flag and
        // gets false. A build that finds the flag already set gets true and carries on.
        struct PumpObjectAttributes* b = body->attributes;
        if (attr->rect.bottom <= b->rect.bottom || (b->flags & CAL_ATTR_BODY_SCROLLS)) return true;
        b->flags |= CAL_ATTR_BODY_SCROLLS;
        return false;
    }
    // A row of an appointment; the row takes over the reference. A row made of elements alone
    // is only measured until it is first painted: rows behind a day's scroll arrows are not
    // made of their elements unless they come into sight.
    PumpObject* AppendRow(BackRecord record, const ElementTemplate* table, bool onPaint = false) {
        struct PumpObjectAttributes a = {};
        a.type = CAL_CLASS_ROW;
        a.flags = kRowFlags;
        a.rect = attr->rect;
        // The row starts with no height at the list's bottom; its real bottom is read back after
        // the append and becomes the list's.
        a.rect.top = a.rect.bottom = attr->rect.bottom;
        // Two lanes in use move the row 6 units to the right, clear of both brackets.
        a.rect.left += kLaneWidth * lanes;
        // The caller's reference goes with the row. When the append returns null the caller still
        // owns it and has to see it closed.
        a.entry = (uintptr_t)record;
        a.keyData = attr->keyData;
        a.selectionValue = attr->selectionValue;
        a.kindWord = (uintptr_t)table;
        PumpObject* row =
            PumpAppendChildObject(window, list, &a, onPaint ? RenderBuildRowsOnPaint : nullptr, BookPaintFocusFrame);
        if (!row) return nullptr;
        attr->rect.bottom = PumpObjectAttributes(row)->rect.bottom;
        return row;
    }
    bool AppendQueued(CalQueuedItem* item, bool indent) {
        struct PumpObjectAttributes a = item->attr;
        // The item keeps the height its source gave it while its position is replaced by the
        // list's. A negative height counts as 0, so the list cannot shrink.
        LONG height = a.rect.bottom - a.rect.top;
        a.rect.left = attr->rect.left + (indent ? kLaneWidth * lanes : 0);
        a.rect.right = attr->rect.right;
        a.rect.top = attr->rect.bottom;
        a.rect.bottom = a.rect.top + (height > 0 ? height : 0);
        PumpObject* object = PumpAppendChildObject(window, list, &a, item->paint, item->paint2);
        if (!object) return false;
        LONG bottom = PumpObjectAttributes(object)->rect.bottom;
        if (bottom > attr->rect.bottom) attr->rect.bottom = bottom;
        return true;
    }
    void FreeLanes() {
        for (int i = 0; i < kMaxLanes; ++i) {
            free(lane[i]);
            lane[i] = nullptr;
        }
        lanes = 0;
    }
};

// The day of a list: its side's page date plus the day index of its day object.
bool ListDay(HWND window, PumpObject* list, TesDateTime* day) {
    if (!CalGetViewDate(window, list, day)) return false;
    // The time is cleared so that the day can be compared as midnight and used as the start of a
    // one-day query.
    day->hour = day->minute = day->second = day->hundredths = 0;
    return true;
}

// Null when the list's parent is not a day body; CreateList then fails, as there would be nothing
// to measure overflow against.
PumpObject* BodyOf(PumpObject* list) {
    PumpObject* body = list->parent;
    return body && body->attributes->type == CalDayBody ? body : nullptr;
}

int FormatOf(CalendarState* state) { return state->options.displayMode; }

void FillRequest(CalShowThruDayRequest* request, ListBuild& build, CalendarState* state, const TesDateTime& day) {
    // Clearing the request leaves the queue empty and overflowAt at zero, so sources are not told
    // that they may stop early.
    memset(request, 0, sizeof *request);
    request->viewing = (SectionInstance*)build.attr->selectionValue;
    request->list = build.list;
    request->listAttr = build.attr;
    request->day = day;
    // A month cell asks for first lines whatever the options say; other formats follow the word
    // set by the show-through options dialog.
    request->firstLine = build.month ? 1 : state->options.showThru[1];
    request->mode = CalShowThruMode(FormatOf(state), build.month);
}

// Frees what sources queued and the queue itself.
void FreeQueue(CalShowThruDayRequest* request) {
    for (int i = 0; i < request->queuedCount; ++i) {
        if (!request->queued || !request->queued[i]) continue;
        // Items still in the queue were never placed, so the record each one carries is closed
        // here.
        if (request->queued[i]->attr.entry) BackRecClose((BackRecord)request->queued[i]->attr.entry, 0);
        free(request->queued[i]);
        request->queued[i] = nullptr;
    }
    free(request->queued);
    request->queued = nullptr;
    request->queuedCount = 0;
}

bool StartsNoLater(CalQueuedItem* item, const TesDateTime& start) {
    TesDateTime itemStart = {};
    // An item without a readable start qualifies at once, so it is placed ahead of the next
    // appointment.
    if (!item->attr.entry || !ReadDate((BackRecord)item->attr.entry, kStartField, &itemStart)) return true;
    return UtilCompareDateTimes(&itemStart, &start) <= 0;
}

bool StartsAt(CalQueuedItem* item, const TesDateTime& at) {
    TesDateTime itemStart = {};
    // Here an item without a readable start never matches a minute; it waits for the final
    // placement after the walk.
    if (!item->attr.entry || !ReadDate((BackRecord)item->attr.entry, kStartField, &itemStart)) return false;
    return UtilCompareDateTimes(&itemStart, &at) == 0;
}

// Places the queued items that qualify; the placed ones are freed. FALSE on failure or overflow.
template <typename Qualifies>
bool PlaceQueued(ListBuild& build, CalShowThruDayRequest* request, bool indent, Qualifies qualifies) {
    for (int i = 0; i < request->queuedCount; ++i) {
        CalQueuedItem* item = request->queued ? request->queued[i] : nullptr;
        if (!item || !qualifies(item)) continue;
        bool ok = build.AppendQueued(item, indent);
        // Only the queue's block is freed. The record went along in the copied attributes, so it
        // must not be closed here.
        free(item);
        // The emptied slot makes later passes and FreeQueue skip this item, which prevents a
        // second free.
        request->queued[i] = nullptr;
        if (!ok || !build.Fits()) return false;
    }
    return true;
}

// The row of an appointment on a day: -1 when its fields cannot be read. Month cells show no
// lines under the subject.
int RowTable(CalendarState* state, BackRecord record, const TesDateTime& day, bool month, bool firstDay,
             const ElementTemplate** out) {
    if (month) {
        *out = firstDay ? kCalMonthFirstDayRow : kCalMonthContinuationRow;
        return 1;
    }
    // The answer picks between rows with blocks for the lines under the subject and plain rows
    // without them; -1 means a field could not be read.
    int details = CalRowShowsDetails(state, record, &day);
    if (details == -1) return -1;
    if (details) *out = firstDay ? kCalFirstDayRow : kCalContinuationRow;
    else *out = firstDay ? kCalPlainFirstDayRow : kCalPlainContinuationRow;
    return 1;
}

bool ShowThruBefore(CalendarState* state) { return state->options.showThru[0] != 0; }

// Space after what the list holds so far (show-through rows or appointments), when it holds
// anything.
void AddGap(ListBuild& build) {
    // Measured from the body's top, so an empty list gets no gap. With a body top of 100, a bottom
    // of 100 stays and a bottom of 140 becomes 144.
    if (build.attr->rect.bottom > build.body->attributes->rect.top) build.attr->rect.bottom += kGap;
}

// Walks the day's appointments in the order LoadDay gave them. For each one it places the earlier
// queued items, closes brackets that end, perhaps opens a new one, and then appends the row.
// Overflow and real failures both come back as PUMP_FAIL; the flag on the body tells them apart.
int BuildEntryList(ListBuild& build, CalendarState* state, SectionInstance* section, const TesDateTime& day) {
    HWND window = build.window;
    CalShowThruDayRequest request;
    FillRequest(&request, build, state, day);
    // The guard empties the queue on every return path, so early failures need no cleanup of their
    // own.
    struct QueueGuard {
        CalShowThruDayRequest* request;
        ~QueueGuard() { FreeQueue(request); }
    } queueGuard{&request};
    struct LaneGuard {
        ListBuild& build;
        ~LaneGuard() { build.FreeLanes(); }
    } laneGuard{build};

    if (ShowThruBefore(state)) {
        if (!CalListShowThru(window, &request, build.attr, build.body->attributes)) return PUMP_FAIL;
        AddGap(build);
    }
    DaySource source;
    if (!LoadDay(section, state, day, &source)) return PUMP_FAIL;
    bool brackets = (state->options.showIcons & 0x40) != 0;
    bool fromCache = false;
    (void)fromCache;
    for (size_t i = 0; i < source.records.size(); ++i) {
        BackRecord record = source.records[i];
        int first = BackRecGetSpan(record, &day);
        int later = BackRecGetSpanEnd(record, &day);
        if (first == -1 || later == -1) return PUMP_FAIL;
        // Both spans zero means that the appointment does not touch this day. It gets no row, and
        // DaySource closes its reference.
        if (!first && !later) continue;
        TesDateTime start = {}, end = {};
        if (!ReadDate(record, kStartField, &start) || !ReadDate(record, kEndField, &end)) return PUMP_FAIL;
        // Queued items starting at or before this appointment go first, so a tie puts the
        // show-through item on top. With items at 9:00 and 11:00 and an appointment at 10:00, the
        // first is placed now and the second waits.
        if (!PlaceQueued(build, &request, true, [&](CalQueuedItem* item) { return StartsNoLater(item, start); }))
            return PUMP_FAIL;
        // Lanes whose appointment no longer joins this one close here.
        for (int lane = 0; lane < build.lanes; ++lane) {
            struct PumpObjectAttributes* open = build.lane[lane];
            if (!open) continue;
            int relation = BackRecRelation(record, (BackRecord)open->entry, &start, &end);
            if (relation == -1) return PUMP_FAIL;
            // Bit 1 means this appointment still joins the one that opened the lane, so the
            // bracket runs on.
            if (relation & 1) continue;
            // The slot is cleared before its block is freed, or the lane guard would free it
            // again. A slot closed below an open lane stays empty, so the open bracket keeps its
            // column; the loop below drops only empty slots at the end. With three lanes, closing
            // the middle one leaves the count at 3, and closing the last then brings it to 1.
            build.lane[lane] = nullptr;
            bool closed = CalCloseBracket(window, build.list, open, build.attr->rect.bottom, relation & 8);
            free(open);
            if (!closed) return PUMP_FAIL;
        }
        while (build.lanes > 0 && !build.lane[build.lanes - 1]) --build.lanes;
        // When all six slots are in use no further bracket opens, which keeps the index within the
        // array.
        if (brackets && build.lanes < kMaxLanes) {
            // The next appointment of the day, to see whether a bracket opens here.
            for (size_t j = i + 1; j < source.records.size(); ++j) {
                BackRecord next = source.records[j];
                int a = BackRecGetSpan(next, &day), b = BackRecGetSpanEnd(next, &day);
                if (a == -1 || b == -1) return PUMP_FAIL;
                // Records that are not on this day are passed over. The first one that is decides
                // alone whether a bracket opens, and the search stops there.
                if (!a && !b) continue;
                int relation = BackRecRelation(record, next, &start, &end);
                if (relation == -1) return PUMP_FAIL;
                if (relation & 1) {
                    auto* block = (struct PumpObjectAttributes*)calloc(1, sizeof(struct PumpObjectAttributes));
                    if (!block) {
                        UtilRaiseError(3, (unsigned)sizeof(struct PumpObjectAttributes));
                        return PUMP_FAIL;
                    }
                    // With one lane in use the new bracket stands 3 units in from the list's left
                    // edge. The count then becomes 2, so this appointment's own row starts at 6,
                    // beside its bracket.
                    block->rect.left = build.attr->rect.left + kLaneWidth * build.lanes;
                    block->rect.right = block->rect.left + kLaneWidth;
                    block->rect.top = build.attr->rect.bottom;
                    block->entry = (uintptr_t)record;
                    build.lane[build.lanes++] = block;
                }
                break;
            }
        }
        // Indented past every open lane, this row's among them.
        const ElementTemplate* table = nullptr;
        // A nonzero first span picks the row for the day an appointment starts; otherwise it gets
        // the continuation row.
        if (RowTable(state, record, day, build.month, first != 0, &table) == -1) return PUMP_FAIL;
        PumpObject* row = build.AppendRow(record, table, true);
        if (!row) return PUMP_FAIL;
        // Marked only once the row exists, so that after a failed append DaySource still closes
        // the reference.
        source.taken[i] = true;
        build.lastRowBottom = build.attr->rect.bottom;
        if (!build.Fits()) return PUMP_FAIL;
    }
    // What is left starts after the last appointment, and it stands at the list's left edge
    // without the lanes' indent.
    if (!PlaceQueued(build, &request, false, [](CalQueuedItem*) { return true; })) return PUMP_FAIL;
    // The appointments end with the same space whichever side the show-through rows take.
    AddGap(build);
    if (!ShowThruBefore(state) && !CalListShowThru(window, &request, build.attr, build.body->attributes))
        return PUMP_FAIL;
    for (int lane = 0; lane < build.lanes; ++lane) {
        if (!build.lane[lane]) continue;
        // Brackets still open end at the last appointment row, not at the list's bottom, which by
        // now may include the gap and show-through rows. The lane guard frees their blocks.
        if (!CalCloseBracket(window, build.list, build.lane[lane], build.lastRowBottom, 0)) return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

// The day's work start in minutes: the weekday's own in store mode 1.
int WorkStart(CalendarState* state, const TesDateTime& day) {
    if (BackGetStoreMode() == 1) {
        int weekday = 0;
        // The remainder keeps the index within the seven days, so a weekday of 7 reads entry 0. If
        // the weekday cannot be found, the general work start below is used.
        if (UtilGetDayOfWeek(&day, &weekday, 1)) return state->options.dayStart[weekday % 7];
    }
    return state->options.workDayStart;
}

// Gives the row the focus without scrolling its body to it.
int SwallowFocus(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_HANDLED; }

bool FocusRow(HWND window, PumpObject* row) {
    // The handler stands at the front of the row's chain and reports the event as handled, which
    // keeps the row's usual focus handling from running.
    PumpObjectEvent* swallow =
        PumpAddObjectEvent(window, row, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_FOCUS_GAINED, SwallowFocus);
    if (!swallow) return false;
    int ok = BookFocusObject(window, row);
    // Removed whether or not the focus was given, so later focus events reach the row's usual
    // handlers.
    PumpRemoveObjectEvent(window, row, PUMP_CHAIN_BEFORE, swallow);
    return ok != 0;
}

// Steps through the 1440 minutes of the day, placing appointments, then queued items, then a blank
// slot where the minute is a slot mark. Along the way it picks the row that takes the focus, and
// at the end it scrolls a scrolling body to that row.
int BuildSlotList(ListBuild& build, CalendarState* state, SectionInstance* section, const TesDateTime& day) {
    HWND window = build.window;
    CalShowThruDayRequest request;
    FillRequest(&request, build, state, day);
    struct QueueGuard {
        CalShowThruDayRequest* request;
        ~QueueGuard() { FreeQueue(request); }
    } queueGuard{&request};
    if (ShowThruBefore(state)) {
        if (!CalListShowThru(window, &request, build.attr, build.body->attributes)) return PUMP_FAIL;
        AddGap(build);
    }
    DaySource source;
    if (!LoadDay(section, state, day, &source)) return PUMP_FAIL;
    // The starts are read once before the walk, since every minute compares those of all
    // appointments not yet placed.
    std::vector<TesDateTime> starts(source.records.size());
    for (size_t i = 0; i < source.records.size(); ++i)
        if (!ReadDate(source.records[i], kStartField, &starts[i])) return PUMP_FAIL;

    // An unset or negative slot length becomes 30, which also keeps the remainder below from
    // dividing by zero.
    int slot = state->options.timeSlot > 0 ? state->options.timeSlot : 30;
    int duration = state->options.defaultDuration > 0 ? state->options.defaultDuration : 60;
    int workStart = WorkStart(state, day);
    PumpObject* focus = nullptr;
    LONG focusTop = 0;
    auto noteFocus = [&](PumpObject* row) -> bool {
        // Only the first row offered takes the focus; later calls succeed without changing
        // anything.
        if (focus) return true;
        focus = row;
        focusTop = PumpObjectAttributes(row)->rect.top;
        return FocusRow(window, row);
    };
    // Walked by minute: rows of appointments due now, then a blank slot on every slot mark.
    TesDateTime t = day;
    for (int minute = 0; minute < 24 * 60; ++minute) {
        for (size_t i = 0; i < source.records.size(); ++i) {
            if (source.taken[i]) continue;
            // Due when the start equals the walk's minute, or at midnight when it lies on an
            // earlier day. An appointment at 9:10 thus stands between the 9:00 and 9:30 slots.
            bool due = UtilCompareDateTimes(&starts[i], &t) == 0 || (minute == 0 && UtilCompareDates(&starts[i], &day) < 0);
            if (!due) continue;
            const ElementTemplate* table = nullptr;
            if (RowTable(state, source.records[i], day, build.month, true, &table) == -1) return PUMP_FAIL;
            PumpObject* row = build.AppendRow(source.records[i], table);
            if (!row) return PUMP_FAIL;
            source.taken[i] = true;
            if (!noteFocus(row) || !build.Fits()) return PUMP_FAIL;
        }
        // Queued items of this minute follow the day's own appointments, unlike in the entry list,
        // where they come first on a tie.
        if (!PlaceQueued(build, &request, false, [&](CalQueuedItem* item) { return StartsAt(item, t); }))
            return PUMP_FAIL;
        // With a slot of 30 the marks are minutes 0, 30, 60 and so on, 48 in a day. An appointment
        // on the mark does not replace the blank row; it stands above it.
        if (minute % slot == 0) {
            BackRecord blank = BackRecCreate(section->sectionTable);
            if (!blank || blank == (BackRecord)-1) return PUMP_FAIL;
            TesDateTime end = t;
            // The blank's end comes from the default duration, not the slot length: a 9:00 slot
            // with a duration of 60 ends at 10:00.
            UtilAddToDateTime(&end, 0, 0, 0, 0, duration, 0, 0);
            int one = 1;
            if (!BackFieldSet(blank, kStartField, &t, 1) || !BackFieldSet(blank, kEndField, &end, 1) ||
                !BackFieldSet(blank, kNoDoubleBooking, &one, 1)) {
                BackRecClose(blank, 0);
                return PUMP_FAIL;
            }
            PumpObject* row = build.AppendRow(blank, build.month ? kCalMonthBlankSlotRow : kCalBlankSlotRow);
            if (!row) {
                // Until the append succeeds the blank belongs to this function and has to be
                // closed on failure; afterwards the row owns it.
                BackRecClose(blank, 0);
                return PUMP_FAIL;
            }
            // The slot at the work start takes the focus only if no appointment has it yet, so an
            // appointment earlier in the day, or at that same minute, wins.
            if (!focus && minute == workStart && !noteFocus(row)) return PUMP_FAIL;
            if (!build.Fits()) return PUMP_FAIL;
        }
        // The date and the minute counter must advance together, as one drives the comparisons and
        // the other the slot marks.
        UtilAddToDateTime(&t, 0, 0, 0, 0, 1, 0, 0);
    }
    // Places what matched no minute of this day, such as items carried over from an earlier day or
    // without a readable start.
    if (!PlaceQueued(build, &request, false, [](CalQueuedItem*) { return true; })) return PUMP_FAIL;
    AddGap(build);
    if (!ShowThruBefore(state) && !CalListShowThru(window, &request, build.attr, build.body->attributes))
        return PUMP_FAIL;
    struct PumpObjectAttributes* body = build.body->attributes;
    if ((body->flags & CAL_ATTR_BODY_SCROLLS) && focus) {
        // Moves the list up until the focused row stands at the body's top: with a row top of 340
        // and a body top of 100 the list moves by -240.
        if (!PumpMoveObject(window, build.list, 0, -(focusTop - body->rect.top), 0)) return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

template <typename Build> int CreateList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr, Build run) {
    CalendarState* state = StateOf(attr);
    auto* section = (SectionInstance*)attr->selectionValue;
    PumpObject* body = BodyOf(object);
    if (!state || !section || !body) return PUMP_FAIL;
    TesDateTime day = {};
    if (!ListDay(msg->window, object, &day)) return PUMP_FAIL;
    ListBuild build{msg->window, object, attr, body, (attr->flags & CAL_ATTR_MONTH_CELL) != 0};
    // The list starts with no height, and from here on its bottom is the place for the next row.
    attr->rect.bottom = attr->rect.top;
    try {
        // An exception leaving the builder runs its guards first, so queue, lanes and untaken
        // records are released before the failure is returned.
        return run(build, state, section, day);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int CalShowThruMode(int format, BOOL monthCell) {
    // A month cell wins over the format. For other lists, a format not named in the switch gives
    // 0.
    if (monthCell) return 1024;
    switch (format) {
    case CAL_VIEW_DAY_SPREAD: return 4;
    case CAL_VIEW_DAY_PAGE:
    case CAL_VIEW_DAY_MULTI:
    case CAL_VIEW_WEEK_GRID: return 16;
    case CAL_VIEW_WEEK_SPREAD: return 64;
    case CAL_VIEW_WEEK_PAGE: return 256;
    default: return 0;
    }
}

int CalEntryListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return CreateList(msg, object, attr, BuildEntryList);
}

int CalSlotListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return CreateList(msg, object, attr, BuildSlotList);
}

// Lets the sources add their rows, then applies the same overflow rule as Fits, once for all of
// them together. The 0 it returns can mean a failed source or a first overflow, and both builders
// stop on either.
int CalListShowThru(HWND window, CalShowThruDayRequest* request, struct PumpObjectAttributes* list,
                    struct PumpObjectAttributes* body) {
    if (!ShowThruForEachSource(window, CAL_MSG_SHOWTHRU_ADD_ROWS, (uintptr_t*)request)) return 0;
    if (list->rect.bottom <= body->rect.bottom || (body->flags & CAL_ATTR_BODY_SCROLLS)) return 1;
    body->flags |= CAL_ATTR_BODY_SCROLLS;
    return 0;
}

BOOL CalCloseBracket(HWND window, PumpObject* list, struct PumpObjectAttributes* bracket, LONG bottom, int style) {
    struct PumpObjectAttributes a = *bracket;
    a.rect.bottom = bottom;
    a.flags = style ? 0x2000010 : 0x2000000;
    a.type = ELEM_TYPE_ELEMENT;
    // The bracket is drawn from its rectangle alone. The record belongs to the appointment's row,
    // so the copy must not carry it into a second object.
    a.entry = 0;
    return PumpAppendChildObject(window, list, &a, CalPaintBracket, nullptr) != nullptr;
}

BOOL CalPaintBracket(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    // The rectangle was fixed when the bracket closed, so a measuring pass has nothing to work
    // out.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    HGDIOBJ brush = nullptr;
    try {
        brush = BookGetStockObject(window, 17, 0);
    } catch (CTesException*) {
        brush = nullptr;
    }
    HGDIOBJ old = brush ? SelectObject(dc, brush) : nullptr;
    // A missing brush takes the same path as a failed selection: the error is raised and nothing
    // is drawn.
    if (!old || old == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    const RECT& r = attr->rect;
    PatBlt(dc, r.left, r.top + 1, 3, 1, PATCOPY);
    // For a bracket at left 10, top 100 and bottom 120, the stem is at x 11 from y 101 to 117, and
    // the two 3-wide bars lie at y 101 and 118.
    PatBlt(dc, r.left + 1, r.top + 1, 1, (r.bottom - 2) - (r.top + 1), PATCOPY);
    PatBlt(dc, r.left, r.bottom - 2, 3, 1, PATCOPY);
    // The earlier brush goes back into the device context, which other painters may share.
    SelectObject(dc, old);
    return TRUE;
}
