// The Calendar class on a real book window and real book: each calendar section gets its
// own state block with the stored or default options, the handlers of one section leave
// another's requests alone, a failed class start leaves no handler behind, and the state
// goes with its section.
#include <gtest/gtest.h>

#include <string>

#include "calendar_fixture.h"
#include "clock.h"
#include "framework_window.h"
#include "refresh.h"

namespace {

const TesDateTime kClassNow = {2025, 6, 11, 14, 35, 20, 7};  // a Wednesday afternoon

int g_refuse = -1;
int g_asked = 0;
BOOL RefuseOne(int registration) {
    g_asked = registration + 1;
    return registration == g_refuse;
}

struct FaultScope {
    CalRegisterFaultProc old;
    explicit FaultScope(int refuse) : old(CalSetRegisterFaultHook(RefuseOne)) {
        g_refuse = refuse;
        g_asked = 0;
    }
    ~FaultScope() { CalSetRegisterFaultHook(old); }
};

std::string Day(const TesDateTime& d) {
    char buf[40];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%02d", d.year, d.month, d.day, d.hour, d.minute,
             d.second, d.hundredths);
    return buf;
}

}  // namespace

TEST(CalendarClass, TwoCalendarSectionsGetTwoStatesWithTheDefaultOptions) {
    TesFixedClock clock(kClassNow);
    TesCalendarBook book;
    book.AddCalendar("Work");
    book.AddCalendar("Home");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> calendars = book.Calendars();
    ASSERT_EQ(calendars.size(), 2u);
    ASSERT_NE(calendars[0]->sectionData, calendars[1]->sectionData);
    for (SectionInstance* calendar : calendars) {
        const CalendarState* state = CalGetState(calendar);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->owner, calendar);
        EXPECT_EQ(state->options.displayMode, 3);
        EXPECT_EQ(state->options.timeSlot, 30);
        EXPECT_EQ(state->options.workDayStart, 480);
        EXPECT_EQ(state->options.workDayEnd, 1080);
        EXPECT_EQ(state->options.showThru[2], 2500) << "ShowThru Size";
        EXPECT_EQ(state->options.showThru[3], 1250) << "ShowThru Size DPV";
        EXPECT_EQ(state->options.showThru[4], 2500) << "ShowThru Size Multi";
        EXPECT_EQ(state->leftPageIndex, -1);
        EXPECT_EQ(state->rightPageIndex, -1);
        EXPECT_EQ(state->calendarCount, 1);
        EXPECT_EQ(Day(state->leftDate), "2025-06-11 00:00:00.00");
        EXPECT_EQ(Day(state->rightDate), "2025-06-11 00:00:00.00");
        EXPECT_EQ(calendar->pageCount, 31308) << "the week-spread format's pages";
        // The year view before it is not a calendar instance and has no state of ours.
        ASSERT_TRUE(calendar->prev);
        EXPECT_EQ(calendar->prev->type, CAL_YEAR_VIEW_TYPE);
        EXPECT_FALSE(CalGetState(calendar->prev));
        EXPECT_EQ(CalGetViewFormat(calendar->prev), 3) << "the year view reads its calendar's format";
    }
}

TEST(CalendarClass, AStoredFormatIsLoadedAndARequestForOneSectionIsAnsweredNotMineByTheOther) {
    TesFixedClock clock(kClassNow);
    TesCalendarBook book;
    book.AddCalendar("Work");
    book.AddCalendar("Home");
    ASSERT_TRUE(book.Load());
    std::vector<SectionInstance*> calendars = book.Calendars();
    ASSERT_EQ(calendars.size(), 2u);
    // The second calendar shows one day per page from now on, kept in its options row.
    CalendarState* home = CalGetState(calendars[1]);
    home->options.displayMode = 1;
    ASSERT_TRUE(SectSaveCalendarOptions(calendars[1], &home->options));
    book.FreeInstances();
    ASSERT_TRUE(book.Load());
    calendars = book.Calendars();
    ASSERT_EQ(calendars.size(), 2u);
    EXPECT_EQ(CalGetState(calendars[0])->options.displayMode, 3);
    EXPECT_EQ(CalGetState(calendars[1])->options.displayMode, 1);
    EXPECT_EQ(calendars[1]->pageCount, 109574);

    // Turning to each section opens it at today's page in its own format.
    const TesDateTime today = TesDay(2025, 6, 11);
    const int32_t none[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        AppTurnTarget target = {calendars[i], -5};
        ASSERT_TRUE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr));
        EXPECT_EQ(target.section, calendars[i]);
        EXPECT_EQ(target.page, CalFormatIndexOfDate(i == 0 ? 3 : 1, &today, none)) << i;
    }
    // The other section's handler leaves the request as it is.
    AppTurnTarget target = {calendars[0], -5};
    PumpMsg msg{};
    msg.window = book.Hwnd();
    msg.message = PUMP_MSG_TURN_TARGET;
    msg.lParam = (LPARAM)&target;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calendars[1]};
    EXPECT_EQ(CalSectionStartPage(&msg, words), PUMP_CONTINUE);
    EXPECT_EQ(target.page, -5);
    EXPECT_EQ(target.section, calendars[0]);
}

TEST(CalendarClass, AFailedRegistrationOfTheClassStartLeavesNoHandlerBehind) {
    int refused = 0;
    for (int refuse = 0; refuse < 100; ++refuse) {
        TesCalendarBook book(false);
        const std::string before = TesDumpHandlerTables(book.Hwnd());
        BOOL started;
        {
            FaultScope fault(refuse);
            started = CalSectionStart(book.Hwnd(), book.Class());
            if (g_asked <= refuse) {
                EXPECT_TRUE(started) << "no registration was refused";
                break;
            }
        }
        ++refused;
        EXPECT_FALSE(started) << "registration " << refuse;
        EXPECT_EQ(TesDumpHandlerTables(book.Hwnd()), before) << "registration " << refuse;
        UtilClearError();
        // Without the class a calendar section gets no state.
        book.AddCalendar("Work");
        book.Load();
        for (SectionInstance* calendar : book.Calendars()) EXPECT_FALSE(calendar->sectionData) << refuse;
        UtilClearError();
    }
    EXPECT_GE(refused, 9) << "every class message and object class row was refused once";
}

TEST(CalendarClass, TheStateGoesWithItsSectionAndTheHandlersStayForTheNextBook) {
    TesFixedClock clock(kClassNow);
    TesCalendarBook book;
    book.AddCalendar("Work");
    ASSERT_TRUE(book.Load());
    ASSERT_EQ(book.Calendars().size(), 1u);
    SectionInstance* calendar = book.Calendars()[0];
    CalendarState* state = CalGetState(calendar);
    ASSERT_TRUE(state);
    // A day list in the show-through cache goes with the state.
    state->dayLists = (CalDayNode**)LocalAlloc(LPTR, 2 * sizeof(CalDayNode*));
    ASSERT_TRUE(state->dayLists);
    state->dayCount = 2;
    state->dayLists[1] = (CalDayNode*)LocalAlloc(LPTR, sizeof(CalDayNode));
    ASSERT_TRUE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_GONE, 0, (LPARAM)calendar, nullptr, nullptr));
    EXPECT_FALSE(calendar->sectionData);
    book.FreeInstances();
    ASSERT_TRUE(book.Load());
    ASSERT_EQ(book.Calendars().size(), 1u);
    EXPECT_TRUE(CalGetState(book.Calendars()[0])) << "the class handlers still make states";
}
