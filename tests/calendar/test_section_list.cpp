// The calendars of a view in the book's section list: the view's own calendar first, then
// each calendar included after it until the next calendar of its own; the calendar that
// owns an included one; and the column that shows a section or an entry table.
#include <gtest/gtest.h>

#include "calendar_fixture.h"

namespace {

void SetFlags(SectionInstance* instance, DWORD flags) {
    ASSERT_TRUE(BackFieldSet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));
}

class CalendarSectionList : public testing::Test {
protected:
    void SetUp() override {
        m_book.AddCalendar("Work");
        m_book.AddCalendar("Team");   // included into Work's view, standing for Home
        m_book.AddCalendar("Home");
        m_book.AddCalendar("Later");
        ASSERT_TRUE(m_book.Load());
        std::vector<SectionInstance*> c = m_book.Calendars();
        ASSERT_EQ(c.size(), 4u);
        work = c[0];
        team = c[1];
        home = c[2];
        later = c[3];
        SetFlags(team, SECTION_FLAG_SUB_VIEW);
        CalGetState(team)->owner = home;
    }
    TesCalendarBook m_book;
    SectionInstance* work = nullptr;
    SectionInstance* team = nullptr;
    SectionInstance* home = nullptr;
    SectionInstance* later = nullptr;
};

}  // namespace

TEST_F(CalendarSectionList, AViewsColumnsAreItsOwnCalendarThenTheIncludedOnesUpToTheNextCalendar) {
    const struct {
        SectionInstance** view;
        int n;
        SectionInstance** expected;
    } rows[] = {
        {&work, 0, &work}, {&work, 1, &home}, {&work, 2, nullptr}, {&work, -1, nullptr},
        {&home, 0, &home}, {&home, 1, nullptr},  // the next calendar of its own ends Home's view
        {&later, 0, &later}, {&later, 1, nullptr},
    };
    for (const auto& r : rows) {
        SectionInstance* expected = r.expected ? *r.expected : nullptr;
        EXPECT_EQ(CalFindParentView(*r.view, r.n), expected) << "column " << r.n;
    }
    // An included calendar without a calendar to stand for ends the view.
    CalGetState(team)->owner = nullptr;
    EXPECT_EQ(CalFindParentView(work, 1), nullptr);
}

TEST_F(CalendarSectionList, AnIncludedCalendarIsOwnedByTheCalendarWhoseViewItStandsIn) {
    EXPECT_EQ(CalFindOwningSection(team), work);
    EXPECT_EQ(CalFindOwningSection(work), work);
    EXPECT_EQ(CalFindOwningSection(home), home);
    EXPECT_EQ(CalFindOwningSection(work->prev), nullptr) << "nothing before the first calendar owns its year view";
    EXPECT_EQ(CalFindOwningSection(nullptr), nullptr);
}

TEST_F(CalendarSectionList, ColumnsAreFoundBySectionAndByEntryTableOnlyInTheMultiCalendarFormat) {
    CalendarState* state = CalGetState(work);
    int column = -1;
    // One column outside format 2.
    EXPECT_TRUE(CalColumnOfSection(work, work, &column));
    EXPECT_EQ(column, 0);
    EXPECT_FALSE(CalColumnOfSection(work, home, &column));
    state->options.displayMode = CAL_VIEW_DAY_MULTI;
    state->calendarCount = 2;
    column = -1;
    EXPECT_TRUE(CalColumnOfSection(work, home, &column));
    EXPECT_EQ(column, 1);
    column = -1;
    EXPECT_TRUE(CalColumnOfTable(work, home->sectionTable, &column));
    EXPECT_EQ(column, 1);
    EXPECT_TRUE(CalColumnOfTable(work, work->sectionTable, &column));
    EXPECT_EQ(column, 0);
    EXPECT_FALSE(CalColumnOfTable(work, later->sectionTable, &column));
    EXPECT_FALSE(CalColumnOfTable(work, 0, &column));
    // An included section shows no columns of its own.
    EXPECT_FALSE(CalColumnOfSection(team, team, &column));
}
