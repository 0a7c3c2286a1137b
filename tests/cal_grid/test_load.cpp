// Loading a column's appointments from a real book: the first 64 of the day in start order,
// those running in from earlier days, none for a day cached empty, every day of a long one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "grid_book.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

// Lists the starts in the order in which the column holds its items, each as day and time, such as
// "9 08:00". Tests that compare the whole vector therefore check the order too.
std::vector<std::string> Starts(const TesGridBook& book, int column) {
    std::vector<std::string> starts;
    for (int i = 0; i < book.State()->itemCount[column]; ++i)
        starts.push_back(TesGridBook::StartOf(book.State()->columnItems[column][i]));
    return starts;
}

// Turns the result into a bool for the assertions. The reason for a failure stays in the error
// code, which the tests read after the call.
bool Load(const TesGridBook& book, int column) {
    return CalLoadColumn(book.Hwnd(), book.Grid(), book.Grid()->attributes, book.State(), column) != 0;
}

TEST(CalGridLoad, SeventyAppointmentsShowTheFirst64ByStart) {
    TesGridBook book;
    // Stored latest first, so that the store's order is not the writing order.
    for (int i = 69; i >= 0; --i) {
        // The starts lie ten minutes apart, from 08:00 for 0 to 19:30 for 69. The minute is at
        // most 50, so adding 5 for the end never passes the hour.
        int minutes = 8 * 60 + i * 10;
        book.Store(TesAt(2025, 6, 9, minutes / 60, minutes % 60), TesAt(2025, 6, 9, minutes / 60, minutes % 60 + 5));
    }
    ASSERT_TRUE(Load(book, 0)) << UtilGetErrorCode();
    // Items past the limit are dropped without an error: the load succeeds and the count stops at
    // 64.
    ASSERT_EQ(book.State()->itemCount[0], 64);
    std::set<std::string> loaded;
    for (const std::string& s : Starts(book, 0)) loaded.insert(s);
    // The last start that fits is number 63, at 480 + 630 = 1110 minutes, or 18:30. Comparing sets
    // shows which appointments were kept; their order is left to the check of the first one below.
    std::set<std::string> first64;
    for (int i = 0; i < 64; ++i) {
        int minutes = 8 * 60 + i * 10;
        char text[16];
        // The format has to match the text StartOf makes, including the two-digit hour, or the
        // sets would differ for correct items.
        snprintf(text, sizeof text, "9 %02d:%02d", minutes / 60, minutes % 60);
        first64.insert(text);
    }
    EXPECT_EQ(loaded, first64);
    EXPECT_EQ(Starts(book, 0).front(), "9 08:00") << "sorted by top";
}

TEST(CalGridLoad, AppointmentsFromEarlierDaysShowOnlyWhileTheyLast) {
    TesGridBook book;
    book.Store(TesAt(2025, 6, 8, 10, 0), TesAt(2025, 6, 8, 11, 0));  // over the day before
    book.Store(TesAt(2025, 6, 8, 22, 0), TesAt(2025, 6, 9, 2, 0));   // runs into the day
    // An end at 00:00 is exclusive: this appointment takes up no time on the 9th, so it must not
    // show there.
    book.Store(TesAt(2025, 6, 8, 23, 0), TesAt(2025, 6, 9, 0, 0));   // ends as the day starts
    book.Store(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    book.Store(TesAt(2025, 6, 10, 9, 0), TesAt(2025, 6, 10, 10, 0));  // the next day
    ASSERT_TRUE(Load(book, 0)) << UtilGetErrorCode();
    EXPECT_EQ(Starts(book, 0), (std::vector<std::string>{"8 22:00", "9 09:00"}));
    PumpObject* runIn = book.State()->columnItems[0][0];
    // The item from the day before starts exactly on the day's first row here, while the week grid
    // further below puts it one pixel lower.
    EXPECT_EQ(runIn->attributes->rect.top, CalDayStartY(book.Grid(), book.State()))
        << "in the one-day view it starts on the day's first row";
    // 02:00 is row 80, and the extra pixel makes the bottom 81. The end is taken from the part
    // that lies on this day, not from the whole length of four hours.
    EXPECT_EQ(runIn->attributes->rect.bottom, book.Y(2, 0) + 1);
}

TEST(CalGridLoad, ADayCachedEmptyLoadsNothing) {
    TesGridBook book;
    book.Store(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    // The cache is built by hand to contradict the store, which does hold an appointment on the
    // 9th. A count of 0 can then only come from the cache.
    CalendarState* calendar = book.Calendar();
    // LPTR fills the memory with zeros, so the fields of the node not set below are null. There is
    // room for one day, which is why dayCount must be 1.
    auto** lists = (CalDayNode**)LocalAlloc(LPTR, sizeof(CalDayNode*));
    auto* none = (CalDayNode*)LocalAlloc(LPTR, sizeof(CalDayNode));
    ASSERT_TRUE(lists && none);
    // A node with the record -1 marks a day that was looked up and found empty, which differs from
    // a day the cache does not cover.
    none->record = (BackRecord)-1;
    lists[0] = none;
    calendar->dayLists = lists;
    calendar->dayCount = 1;
    // First and last are both the 9th, so the cached range is exactly the day that the grid shows.
    calendar->showThruFirst = calendar->showThruLast = TesDay(2025, 6, 9);
    EXPECT_TRUE(Load(book, 0));
    EXPECT_EQ(book.State()->itemCount[0], 0) << "the cache says the day holds nothing";
    // The day after lies outside the cache: the store answers.
    calendar->showThruFirst = calendar->showThruLast = TesDay(2025, 6, 8);
    EXPECT_TRUE(Load(book, 0));
    EXPECT_EQ(book.State()->itemCount[0], 1);
    LocalFree(none);
    LocalFree(lists);
    // The book outlives the lists freed above, so the pointer and the count are reset to keep it
    // from using or freeing them again.
    calendar->dayLists = nullptr;
    calendar->dayCount = 0;
}

TEST(CalGridLoad, EqualStartsLieShorterFirst) {
    TesGridBook book;
    // The longer one is stored first, so the expected order cannot come from the order of writing.
    book.Store(TesAt(2025, 6, 9, 10, 0), TesAt(2025, 6, 9, 12, 0), "Long");
    book.Store(TesAt(2025, 6, 9, 10, 0), TesAt(2025, 6, 9, 11, 0), "Short");
    ASSERT_TRUE(Load(book, 0));
    ASSERT_EQ(book.State()->itemCount[0], 2);
    const RECT& first = book.State()->columnItems[0][0]->attributes->rect;
    const RECT& second = book.State()->columnItems[0][1]->attributes->rect;
    EXPECT_EQ(first.top, second.top);
    EXPECT_EQ(first.bottom, book.Y(11, 0) + 1) << "the shorter first";
    EXPECT_EQ(second.bottom, book.Y(12, 0) + 1);
    // Both boxes start on the same row and overlap, so the sorting also decides the lanes: the
    // first in order gets the left one.
    EXPECT_LT(first.left, second.left) << "the shorter takes the first lane";
}

TEST(CalGridLoad, ALongAppointmentShowsInEveryColumnItCovers) {
    // Both passes expect the same columns, once read from the store and once from the day cache,
    // so the two ways of loading have to agree.
    for (bool cached : {false, true}) {
        TesGridShape week;
        week.format = CAL_VIEW_WEEK_GRID;
        week.columns = 7;
        TesGridBook book(week);  // Monday 9 June 2025
        book.Store(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 12, 17, 0));
        book.Store(TesAt(2025, 6, 13, 9, 0), TesAt(2025, 6, 13, 10, 0));
        if (cached) {
            TesDateTime first = TesDay(2025, 6, 9), last = TesDay(2025, 6, 15);
            // The cache is filled after the appointments are stored and for the whole week shown,
            // from the 9th to the 15th, so that no column falls back to the store.
            ASSERT_TRUE(CalFillDayCache(book.Section(), book.Calendar(), &first, &last));
        }
        for (int c = 0; c < 7; ++c) ASSERT_TRUE(Load(book, c)) << "column " << c;
        // The long appointment covers Monday to Thursday and the second one is Friday's alone,
        // which leaves the weekend empty. A load that looked only at start days would give Tuesday
        // to Thursday nothing.
        const int expected[7] = {1, 1, 1, 1, 1, 0, 0};
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(book.State()->itemCount[c], expected[c]) << "column " << c << (cached ? " from the cache" : "");
        // Tuesday is covered from its first row to its last.
        const RECT& tuesday = book.State()->columnItems[1][0]->attributes->rect;
        // On a day that is neither its first nor its last, the box is clamped at both ends: one
        // pixel inside the top and exactly at the bottom of the day.
        EXPECT_EQ(tuesday.top, CalDayStartY(book.Grid(), book.State()) + 1);
        EXPECT_EQ(tuesday.bottom, CalDayEndY(book.Grid(), book.State()));
        EXPECT_EQ(book.State()->columnItems[3][0]->attributes->rect.bottom, book.Y(17, 0) + 1) << "Thursday";
        // Released while the book still exists, since each pass builds its own book and this one
        // goes at the end of the pass.
        CalReleaseDayCache(book.Calendar());
    }
}

TEST(CalGridLoad, AppointmentObjectsCarryTheGridsWordsAndTheirContent) {
    TesGridBook book;
    book.Store(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 11, 0), "Budget review");
    ASSERT_TRUE(Load(book, 0));
    ASSERT_EQ(book.State()->itemCount[0], 1);
    PumpObject* item = book.State()->columnItems[0][0];
    struct PumpObjectAttributes* a = item->attributes;
    EXPECT_EQ(a->type, (UINT)CAL_CLASS_GRID_ITEM);
    // Compared with the mask itself and not with zero, so all of its bits have to be set and not
    // just one.
    EXPECT_EQ(a->flags & 0x2600000u, 0x2600000u);
    EXPECT_EQ(item->parent, book.Grid());
    EXPECT_EQ(CalViewStateOf(item), book.State());
    EXPECT_EQ(CalViewSectionOf(item), book.Section());
    EXPECT_EQ(CalViewCalendarOf(item), book.Calendar());
    // The text child is measured by the renderer; the frame child takes the box.
    EXPECT_GT(CalItemTextHeight(a), 0);
    EXPECT_GT(CalItemTextWidth(a), 0);
    PumpObject* frame = nullptr;
    PumpObject* text = nullptr;
    // The conditional picks the variable that is assigned to: a child of type 13 goes to text, one
    // of another type to frame. If there were several of a kind, the last would win.
    for (PumpObject* c = item->firstChild; c; c = c->next) (c->attributes->type == 13 ? text : frame) = c;
    ASSERT_NE(text, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(EqualRect(&frame->attributes->rect, &a->rect));
    // The text starts two pixels inside the box on both axes, while the frame has the same
    // rectangle as the box.
    EXPECT_EQ(text->attributes->rect.left, a->rect.left + 2);
    EXPECT_EQ(text->attributes->rect.top, a->rect.top + 2);
    EXPECT_EQ(CalViewStateOf(text), book.State()) << "the content finds the view through the appointment";
    // Two hours are 80 pixels high, enough for a line of text, so neither of the two flags may be
    // set.
    EXPECT_EQ(a->flags & (CAL_ITEM_SHORT | CAL_ITEM_TEXT_TALL), 0u) << "two hours hold one line";
}

TEST(CalGridLoad, TheShowThroughReloadFillsTheFirstColumnOfTheRightPage) {
    TesGridBook book;
    book.Store(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    CalShowThruDayRequest request = {};
    request.source = book.Section();
    request.viewing = book.Section();
    request.day = TesDay(2025, 6, 9);
    PumpMsg msg = {};
    msg.window = book.Hwnd();
    msg.message = CAL_MSG_SHOWTHRU_ADD_ROWS;
    msg.lParam = (LPARAM)&request;
    // The first caller word names the section the message is for. Here it is the section before
    // the book's, so it does not match the request.
    uintptr_t other[PUMP_CALLER_WORDS] = {(uintptr_t)book.Section()->prev};
    // A request for another section returns PUMP_CONTINUE just as a handled one does, so only the
    // item count shows whether anything was loaded.
    EXPECT_EQ(CalShowThruReload(&msg, other), PUMP_CONTINUE);
    EXPECT_EQ(book.State()->itemCount[0], 0) << "a request from another section is not ours";
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)book.Section()};
    EXPECT_EQ(CalShowThruReload(&msg, words), PUMP_CONTINUE);
    EXPECT_EQ(book.State()->itemCount[0], 1) << "the left page's grid, column 0";
    // The right page area does not exist here: nothing to do.
    request.day = TesDay(2025, 6, 10);
    EXPECT_EQ(CalShowThruReload(&msg, words), PUMP_CONTINUE);
    EXPECT_EQ(book.State()->itemCount[0], 1);
    // A container without its grid is an error.
    request.day = TesDay(2025, 6, 9);
    // A false type makes the grid impossible to find although its container is there. Unlike the
    // absent right page above, this has to fail and set an error code.
    book.Grid()->attributes->type = 999;
    EXPECT_EQ(CalShowThruReload(&msg, words), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 86);
    // The type is put back because the book keeps using this grid until the test ends.
    book.Grid()->attributes->type = CAL_CLASS_TIME_GRID;
}

TEST(CalGridLoad, EachColumnOfAMultiCalendarViewShowsItsOwnCalendar) {
    TesGridShape multi;
    multi.format = CAL_VIEW_DAY_MULTI;
    multi.columns = 2;
    multi.withHome = true;
    TesGridBook book(multi);
    book.Store(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0), "Work's");
    // Appointment returns an open record that the test has to close, unlike Store, which gives
    // nothing to close here. The last argument puts the entry into Home.
    BackRecClose(book.Appointment(TesAt(2025, 6, 9, 11, 0), TesAt(2025, 6, 9, 12, 0), "Home's", book.Home()), 0);
    // This one lies on the next day and must stay out. In this view column 1 stands for a second
    // calendar on the same day, not for the day after as in the week grid.
    BackRecClose(book.Appointment(TesAt(2025, 6, 10, 11, 0), TesAt(2025, 6, 10, 12, 0), "Home's", book.Home()), 0);
    ASSERT_TRUE(Load(book, 0));
    ASSERT_TRUE(Load(book, 1)) << UtilGetErrorCode();
    EXPECT_EQ(Starts(book, 0), (std::vector<std::string>{"9 09:00"}));
    EXPECT_EQ(Starts(book, 1), (std::vector<std::string>{"9 11:00"})) << "the same day, Home's";
    // An added appointment of Home goes to Home's column.
    BackRecord added = book.Appointment(TesAt(2025, 6, 9, 15, 0), TesAt(2025, 6, 9, 16, 0), "Later", book.Home());
    BOOL repaint = FALSE;
    // The entry is added to the loaded grid without a reload. The column is not passed in, so it
    // has to be found from the calendar the record belongs to.
    ASSERT_TRUE(CalGridAddEntry(book.Hwnd(), book.Grid(), book.Page(), added, FALSE, &repaint));
    EXPECT_EQ(book.State()->itemCount[0], 1);
    EXPECT_EQ(book.State()->itemCount[1], 2);
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(book.Hwnd(), book.Grid(), book.State(), 1, &left, &right));
    // 15:00 to 16:00 shares no time with the item at 11:00, so the new box is not moved into a
    // second lane and starts at the column's own left edge.
    EXPECT_EQ(book.State()->columnItems[1][1]->attributes->rect.left, left);
    BackRecClose(added, 0);
}

TEST(CalGridLoad, AMultiCalendarColumnWithoutACalendarFails) {
    TesGridShape multi;
    multi.format = CAL_VIEW_DAY_MULTI;
    multi.columns = 2;
    TesGridBook book(multi);
    // The view has two columns, so no calendar belongs to column 5. The load has to fail with an
    // error code and leave the count at 0, not show the items of some other calendar.
    EXPECT_FALSE(Load(book, 5));
    EXPECT_EQ(UtilGetErrorCode(), 86);
    EXPECT_EQ(book.State()->itemCount[5], 0);
}

}  // namespace
