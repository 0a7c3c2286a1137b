// Day lists and entry rows in the running program: entries running over midnight and over
// several days, brackets over related entries on real pixels, the day headers' colours,
// the time-slot list and a month cell too full for its rows.
#include <set>

#include "book/book.h"
#include "book/page_elements.h"
#include "pages_fixture.h"
#include "pixels.h"
#include "render/stock.h"

namespace {

COLORREF BrushColour(HWND window, int index) {
    LOGBRUSH lb = {};
    GetObjectA(BookGetStockObject(window, index, 0), sizeof lb, &lb);
    return lb.lbColor & 0x00FFFFFF;
}

// The object of a row made from the template row with that field id and painter, or none.
PumpObject* Line(PumpObject* under, int field, PumpPaintProc paint) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = (const ElementTemplate*)c->attributes->kindWord;
        if (c->paint == paint && row && row->fieldId == field) return c;
        if (PumpObject* found = Line(c, field, paint)) return found;
    }
    return nullptr;
}

std::vector<PumpObject*> Brackets(PumpObject* day) {
    std::vector<PumpObject*> out;
    std::vector<PumpObject*> stack = {day};
    while (!stack.empty()) {
        PumpObject* o = stack.back();
        stack.pop_back();
        for (PumpObject* c = o->firstChild; c; c = c->next) {
            if (c->paint == CalPaintBracket) out.push_back(c);
            stack.push_back(c);
        }
    }
    return out;
}

PumpObject* BodyOf(PumpObject* day) {
    for (PumpObject* c = day->firstChild; c; c = c->next)
        if (c->attributes->type == CalDayBody) return c;
    return nullptr;
}

// Monday 16 June 2025 22:00 to Tuesday 02:00: Monday shows its start time and the end line
// with Tuesday's date; Tuesday shows the continuation mark and Monday's start line.
TEST_F(CalendarOnScreen, AnEntryOverMidnightShowsItsStartOnTheFirstDayAndItsContinuationOnTheNext) {
    Add(TesAt(2025, 6, 16, 22), TesAt(2025, 6, 17, 2), "night");
    m_state->options.viewOptions |= 0x1;  // end times
    Show(3, TesAt(2025, 6, 16));
    PumpObject* monday = DayOf(0, CAL_ID_DAY);
    PumpObject* tuesday = DayOf(0, CAL_ID_DAY + 1);
    ASSERT_TRUE(monday && tuesday);
    std::vector<PumpObject*> first = Rows(monday), second = Rows(tuesday);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->attributes->kindWord, (uintptr_t)kCalFirstDayRow);
    EXPECT_EQ(second[0]->attributes->kindWord, (uintptr_t)kCalContinuationRow);
    EXPECT_TRUE(Line(first[0], 7, CalPaintStartTime)) << "the start time";
    EXPECT_TRUE(Line(first[0], 8, CalPaintEntryDateTime)) << "the end line";
    PumpObject* ownStart = Line(first[0], 7, CalPaintEntryDateTime);
    ASSERT_TRUE(ownStart);
    EXPECT_TRUE(IsRectEmpty(&ownStart->attributes->rect)) << "the start line takes no room on its own day";
    PumpObject* mark = Line(second[0], 0, CalPaintContinued);
    ASSERT_TRUE(mark) << "the continuation mark";
    EXPECT_EQ(((const ElementTemplate*)mark->attributes->kindWord)->format, 1037u);
    PumpObject* start = Line(second[0], 7, CalPaintEntryDateTime);
    ASSERT_TRUE(start) << "Monday's start line";
    EXPECT_FALSE(IsRectEmpty(&start->attributes->rect));
    PumpObject* end = Line(first[0], 8, CalPaintEntryDateTime);
    EXPECT_FALSE(IsRectEmpty(&end->attributes->rect)) << "Tuesday's end line on Monday";
    EXPECT_FALSE(Line(second[0], 7, CalPaintStartTime));
}

// Monday 09:00 to Thursday 17:00 is on every day it covers, not only its first two.
TEST_F(CalendarOnScreen, AnEntryOfSeveralDaysIsListedOnEveryDayItCovers) {
    Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 19, 17), "conference");
    const TesDateTime monday = TesAt(2025, 6, 16);
    Show(4, monday);
    int side = UtilCompareDates(&m_state->leftDate, &monday) == 0 ? 0 : 1;
    struct Row {
        UINT day;
        size_t rows;
    };
    const Row kRows[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}};
    for (const Row& row : kRows) {
        PumpObject* day = DayOf(side, CAL_ID_DAY + row.day);
        ASSERT_TRUE(day) << row.day;
        std::vector<PumpObject*> rows = Rows(day);
        ASSERT_EQ(rows.size(), row.rows) << "day " << row.day;
        if (!rows.empty()) {
            EXPECT_EQ(Subject(rows[0]), "conference");
        }
    }
    // Without the page's day lists a day asks the store, which finds it too.
    CalReleaseDayCache(m_state);
    PumpObject* wednesday = DayOf(side, CAL_ID_DAY + 2);
    ASSERT_TRUE(wednesday);
    for (int toggle = 0; toggle < 2; ++toggle) {
        PumpMsg activate = PumpMsg();
        ASSERT_TRUE(PumpEventCountedRaise(m_window, CAL_MSG_ACTIVATE, 0, 0, wednesday, &activate));
        wednesday = DayOf(side, CAL_ID_DAY + 2);
        ASSERT_TRUE(wednesday);
    }
    EXPECT_FALSE(wednesday->attributes->flags & CAL_ATTR_SLOT_LIST) << "back to the plain list";
    std::vector<PumpObject*> rows = Rows(wednesday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Subject(rows[0]), "conference");
}

// Three entries, the first overlapping the second and the second the third: with Show
// Icons 0x40 two brackets stand side by side and the rows move in 3 pixels per bracket.
TEST_F(CalendarOnScreen, RelatedEntriesGetBracketsOnlyWithTheBracketIcon) {
    Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 16, 10), "a");
    Add(TesAt(2025, 6, 16, 9, 30), TesAt(2025, 6, 16, 11), "b");
    Add(TesAt(2025, 6, 16, 10, 30), TesAt(2025, 6, 16, 12), "c");
    const COLORREF red = BrushColour(m_window, 17);
    for (bool icons : {true, false}) {
        if (icons) m_state->options.showIcons |= 0x40;
        else m_state->options.showIcons &= ~0x40;
        Show(3, TesAt(2025, 6, 16));
        PumpObject* monday = DayOf(0, CAL_ID_DAY);
        ASSERT_TRUE(monday);
        PumpObject* list = CalDayListOf(monday);
        ASSERT_TRUE(list);
        LONG left = list->attributes->rect.left;
        std::vector<PumpObject*> rows = Rows(monday);
        ASSERT_EQ(rows.size(), 3u);
        std::vector<PumpObject*> brackets = Brackets(monday);
        RECT c = {};
        GetClientRect(m_window, &c);
        TesCanvas canvas(c.right, c.bottom);
        ASSERT_TRUE(PumpPaintWindow(m_window, canvas.Dc(), nullptr, nullptr));
        const RECT& l = list->attributes->rect;
        RECT lanes = {l.left, l.top, l.left + 6, rows.back()->attributes->rect.bottom};
        if (icons) {
            ASSERT_EQ(brackets.size(), 2u);
            LONG x0 = brackets[0]->attributes->rect.left, x1 = brackets[1]->attributes->rect.left;
            EXPECT_EQ(std::abs(x1 - x0), 3) << "side by side";
            EXPECT_EQ(rows[0]->attributes->rect.left, left + 3);
            EXPECT_EQ(rows[1]->attributes->rect.left, left + 6);
            EXPECT_EQ(rows[2]->attributes->rect.left, left + 6);
            EXPECT_GT(canvas.CountColour(red, lanes), 0) << "the brackets are drawn";
        } else {
            EXPECT_TRUE(brackets.empty());
            for (PumpObject* row : rows) EXPECT_EQ(row->attributes->rect.left, left);
            EXPECT_EQ(canvas.CountColour(red, lanes), 0);
        }
    }
}

// Today's header line is in stock brush 31 with a white day number; the other days'
// lines are in brush 30 with black numbers.
TEST_F(CalendarOnScreen, TodaysHeaderStandsOutInItsOwnColourWithAWhiteNumber) {
    Show(3, TesAt(2025, 6, 18));
    RECT c = {};
    GetClientRect(m_window, &c);
    TesCanvas canvas(c.right, c.bottom);
    ASSERT_TRUE(PumpPaintWindow(m_window, canvas.Dc(), nullptr, nullptr));
    const COLORREF today = BrushColour(m_window, 31), normal = BrushColour(m_window, 30);
    ASSERT_NE(today, normal);
    for (UINT n = 0; n < 3; ++n) {
        PumpObject* day = DayOf(0, CAL_ID_DAY + n);
        ASSERT_TRUE(day);
        PumpObject* header = Find(day, CalDayHeader, CAL_ID_DAY);
        ASSERT_TRUE(header && header->parent);
        const RECT& line = header->parent->attributes->rect;
        bool isToday = n == 2;  // Wednesday the 18th
        EXPECT_EQ(canvas.Pixel(line.right - 2, line.top + 1), isToday ? today : normal) << "day " << n;
        PumpObject* number = header->firstChild;
        ASSERT_TRUE(number);
        const RECT& r = number->attributes->rect;
        int white = canvas.CountColour(RGB(255, 255, 255), r), black = canvas.CountColour(RGB(0, 0, 0), r);
        if (isToday) {
            EXPECT_GT(white, 0);
            EXPECT_EQ(black, 0);
        } else {
            EXPECT_GT(black, 0);
            EXPECT_EQ(white, 0);
        }
    }
}

// Activating a day shows its time slots: 48 blank half-hour rows of new, unsaved
// appointments, the 09:15 entry between the 09:00 and 09:30 rows, and the focus on the
// work start, shown as the list's first visible row.
TEST_F(CalendarOnScreen, TheTimeSlotListHasABlankRowPerSlotAndFocusesTheWorkStart) {
    Add(TesAt(2025, 6, 16, 9, 15), TesAt(2025, 6, 16, 9, 45), "call");
    m_state->options.timeSlot = 30;
    Show(3, TesAt(2025, 6, 16));
    PumpObject* monday = DayOf(0, CAL_ID_DAY);
    ASSERT_TRUE(monday);
    PumpMsg activate = PumpMsg();
    ASSERT_TRUE(PumpEventCountedRaise(m_window, CAL_MSG_ACTIVATE, 0, 0, monday, &activate));
    monday = DayOf(0, CAL_ID_DAY);
    ASSERT_TRUE(monday);
    EXPECT_TRUE(monday->attributes->flags & CAL_ATTR_SLOT_LIST);
    std::vector<PumpObject*> rows = Rows(monday);
    ASSERT_EQ(rows.size(), 49u);
    int blanks = 0, at = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto record = (BackRecord)rows[i]->attributes->entry;
        if (!BackRecIsStored(record)) {
            ++blanks;
            int one = *(const int32_t*)BackFieldGet(record, 19, nullptr);
            EXPECT_EQ(one, 1) << "no double booking";
        } else {
            at = (int)i;
        }
    }
    EXPECT_EQ(blanks, 48);
    ASSERT_EQ(at, 19) << "after the 09:00 row (the 19th), before 09:30";
    auto start = [&](int i) { return *(const TesDateTime*)BackFieldGet((BackRecord)rows[(size_t)i]->attributes->entry, 7, nullptr); };
    EXPECT_EQ(start(at - 1).hour, 9);
    EXPECT_EQ(start(at - 1).minute, 0);
    EXPECT_EQ(start(at + 1).minute, 30);
    PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focused);
    EXPECT_EQ(focus->focused, rows[16]) << "08:00, the work day's start";
    PumpObject* body = BodyOf(monday);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->attributes->flags & CAL_ATTR_BODY_SCROLLS);
    EXPECT_EQ(rows[16]->attributes->rect.top, body->attributes->rect.top) << "the focused row comes first";
}

// A month cell whose rows do not fit gets scroll arrows at its body's right edge.
TEST_F(CalendarOnScreen, AMonthCellTooFullForItsRowsScrolls) {
    for (int i = 0; i < 8; ++i) Add(TesAt(2025, 6, 16, 8 + i), TesAt(2025, 6, 16, 8 + i, 30), "busy");
    Add(TesAt(2025, 6, 17, 9), TesAt(2025, 6, 17, 10), "quiet");
    Show(6, TesAt(2025, 6, 18));
    struct Row {
        UINT cell;  // row 3 of the grid: Monday 16th, Tuesday 17th
        bool scrolls;
    };
    for (const Row& row : {Row{CAL_ID_DAY + 21, true}, Row{CAL_ID_DAY + 22, false}}) {
        PumpObject* day = DayOf(0, row.cell);
        ASSERT_TRUE(day);
        PumpObject* body = BodyOf(day);
        ASSERT_TRUE(body);
        PumpObject* arrows = Find(body, BOOK_CLASS_SCROLLER, 0);
        EXPECT_EQ(arrows != nullptr, row.scrolls) << row.cell;
        EXPECT_EQ((body->attributes->flags & CAL_ATTR_BODY_SCROLLS) != 0, row.scrolls);
        if (arrows) {
            EXPECT_EQ(arrows->attributes->rect.right, body->attributes->rect.right);
        }
        size_t expected = row.scrolls ? 8u : 1u;
        EXPECT_EQ(Rows(day).size(), expected) << "the second build runs to the end";
    }
}

// A day whose rows overflow its body scrolls and lists all its rows beside the arrows,
// whether it has more rows than could fit at a line each (its list is made beside the arrows
// at once) or fewer rows made tall by their subjects (its list overflows on a first try).
TEST_F(CalendarOnScreen, ADayTooFullForItsRowsListsThemAllBesideItsArrows) {
    const struct {
        const char* name;
        int count;
        const char* subject;
        bool scrolls;
    } kCases[] = {
        {"a few short rows", 2, "short", false},
        {"more rows than lines", 40, "short", true},
        {"a few rows of many lines", 6, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix", true},
    };
    m_state->options.showLines = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<BackRecord> added;
        for (int i = 0; i < c.count; ++i)
            added.push_back(Add(TesAt(2025, 6, 16, 8 + i / 4, (i % 4) * 15), TesAt(2025, 6, 16, 9 + i / 4), c.subject));
        Show(3, TesAt(2025, 6, 16));
        PumpObject* monday = DayOf(0, CAL_ID_DAY);
        ASSERT_TRUE(monday);
        PumpObject* body = BodyOf(monday);
        ASSERT_TRUE(body);
        EXPECT_EQ((body->attributes->flags & CAL_ATTR_BODY_SCROLLS) != 0, c.scrolls);
        PumpObject* arrows = Find(body, BOOK_CLASS_SCROLLER, 0);
        EXPECT_EQ(arrows != nullptr, c.scrolls);
        std::vector<PumpObject*> rows = Rows(monday);
        EXPECT_EQ(rows.size(), (size_t)c.count);
        PumpObject* list = CalDayListOf(monday);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->attributes->rect.top, body->attributes->rect.top);
        if (arrows) {
            EXPECT_LE(list->attributes->rect.right, arrows->attributes->rect.left);
            EXPECT_GT(rows.back()->attributes->rect.bottom, body->attributes->rect.bottom);
        }
        // What is in sight is made of its elements when painted; a row behind the arrows
        // only when it comes into sight.
        UpdateWindow(m_window);
        EXPECT_NE(rows.front()->firstChild, nullptr) << "the first row, painted";
        if (c.scrolls) {
            PumpObject* last = rows.back();
            EXPECT_GT(last->attributes->rect.top, body->attributes->rect.bottom);
            EXPECT_EQ(last->firstChild, nullptr) << "the last row, behind the arrows";
            ASSERT_TRUE(BookFocusObject(m_window, last));
            UpdateWindow(m_window);
            EXPECT_LE(last->attributes->rect.bottom, body->attributes->rect.bottom + 1) << "scrolled into sight";
            EXPECT_NE(last->firstChild, nullptr) << "and made of its elements";
        }
        for (BackRecord r : added) ASSERT_TRUE(BackRecDelete(r));
    }
}

}  // namespace

namespace {

int RefuseCommit(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

// A day whose pending edit cannot be finished stays as it was; leaving a day that shows
// its time slots by keyboard or mouse (a commit request with bit 2), or a full commit
// request (0xFFFF, which has bit 2), brings back its plain list; a request without bit 2
// leaves the slots.
TEST_F(CalendarOnScreen, ADayTogglesItsTimeSlotsOnlyWhenThePendingEditFinishes) {
    Show(3, TesAt(2025, 6, 16));
    PumpObject* monday = DayOf(0, CAL_ID_DAY);
    ASSERT_TRUE(monday);
    PumpHandler* refuse = PumpAddEventEvent(m_window, CAL_MSG_COMMIT_EDIT, PUMP_FRONT, nullptr, RefuseCommit, nullptr);
    ASSERT_TRUE(refuse);
    PumpMsg activate = PumpMsg();
    PumpEventCountedRaise(m_window, CAL_MSG_ACTIVATE, 0, 0, monday, &activate);
    PumpRemoveEventEvent(m_window, CAL_MSG_COMMIT_EDIT, refuse);
    UtilClearError();
    EXPECT_EQ(DayOf(0, CAL_ID_DAY), monday) << "the same day object";
    EXPECT_FALSE(monday->attributes->flags & CAL_ATTR_SLOT_LIST);

    struct Request {
        WPARAM word;
        bool plainAgain;
    };
    for (const Request& request : {Request{0, false}, Request{2, true}, Request{0xFFFF, true}, Request{4, false},
                                   Request{6, true}}) {
        activate = PumpMsg();
        ASSERT_TRUE(PumpEventCountedRaise(m_window, CAL_MSG_ACTIVATE, 0, 0, monday, &activate));
        monday = DayOf(0, CAL_ID_DAY);
        ASSERT_TRUE(monday && (monday->attributes->flags & CAL_ATTR_SLOT_LIST));
        ASSERT_TRUE(PumpRaiseEventEvent(m_window, CAL_MSG_COMMIT_EDIT, request.word, 0, nullptr, nullptr));
        monday = DayOf(0, CAL_ID_DAY);
        ASSERT_TRUE(monday);
        EXPECT_EQ((monday->attributes->flags & CAL_ATTR_SLOT_LIST) == 0, request.plainAgain)
            << "request " << request.word;
        if (request.plainAgain) {
            EXPECT_EQ(Rows(monday).size(), 0u) << "the blank slots went with their rows";
        } else {
            // Back to the plain list for the next request.
            activate = PumpMsg();
            ASSERT_TRUE(PumpEventCountedRaise(m_window, CAL_MSG_ACTIVATE, 0, 0, monday, &activate));
            monday = DayOf(0, CAL_ID_DAY);
            ASSERT_TRUE(monday && !(monday->attributes->flags & CAL_ATTR_SLOT_LIST));
        }
    }
}

}  // namespace

// Both pages of a week-per-page spread list their appointments from the one set of day
// lists the spread read: every row holds a record of those lists, not one of a second
// query over the same days.
TEST_F(CalendarOnScreen, BothPagesOfASpreadListTheRecordsOfOneRead) {
    const TesDateTime kStarts[] = {TesAt(2025, 6, 10, 9),  TesAt(2025, 6, 13, 15), TesAt(2025, 6, 16, 9),
                                   TesAt(2025, 6, 18, 14), TesAt(2025, 6, 20, 8),  TesAt(2025, 6, 23, 10),
                                   TesAt(2025, 6, 26, 16), TesAt(2025, 6, 28, 11)};
    for (const TesDateTime& start : kStarts) {
        TesDateTime end = start;
        end.hour = (uint8_t)(end.hour + 1);
        Add(start, end, "meeting");
    }
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 16));
    ASSERT_TRUE(m_state->dayLists);
    std::set<BackRecord> held;
    for (int day = 0; day < m_state->dayCount; ++day)
        for (CalDayNode* node = m_state->dayLists[day]; node; node = node->next) held.insert(node->record);
    size_t rows = 0;
    for (int side = 0; side < 2; ++side) {
        for (UINT day = 0; day < 7; ++day) {
            PumpObject* object = DayOf(side, CAL_ID_DAY + day);
            if (!object) continue;
            for (PumpObject* row : Rows(object)) {
                ++rows;
                EXPECT_TRUE(held.count((BackRecord)row->attributes->entry)) << "side " << side << " day " << day;
            }
        }
    }
    // The spread's two weeks, from the left page's Monday, list the appointments they hold.
    const long left = UtilDayNumber(m_state->leftDate.year, m_state->leftDate.month, m_state->leftDate.day);
    size_t shown = 0;
    for (const TesDateTime& start : kStarts) {
        const long day = UtilDayNumber(start.year, start.month, start.day);
        if (day >= left && day < left + 14) ++shown;
    }
    EXPECT_GE(shown, 3u);
    EXPECT_EQ(rows, shown);
}
