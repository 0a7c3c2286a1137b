// A view of several calendars side by side on a book window with a real book: as many
// columns as calendars are included after the view's own, never more than twenty, and the
// include and remove commands bound only while they can do something.
#include <gtest/gtest.h>

#include <string>

#include "calendar_fixture.h"
#include "sections/calendar/grid/cal_grid.h"

namespace {

// Lays out a book with a chosen number of included calendars, builds the grid view on its window,
// and checks the column count, the header's measures and which commands are registered. Make comes
// first and sets own and the window's menu, both of which Build needs. Build keeps the container
// for TearDown and returns the view's state. The last test detaches the menu again and appends the
// container itself, to see a build fail.
void SetFlags(SectionInstance* instance, DWORD flags) {
    ASSERT_TRUE(BackFieldSet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));
}

class MultiCalendarView : public testing::Test {
protected:
    // The view's own calendar, then included ones standing for the last calendar.
    void Make(int included) {
        m_book.AddCalendar("Own");
        for (int i = 0; i < included; ++i) m_book.AddCalendar(("Included " + std::to_string(i)).c_str());
        m_book.AddCalendar("Shown");
        ASSERT_TRUE(m_book.Load());
        std::vector<SectionInstance*> c = m_book.Calendars();
        ASSERT_EQ(c.size(), (size_t)included + 2);
        own = c.front();
        for (int i = 1; i <= included; ++i) {
            SetFlags(c[i], SECTION_FLAG_SUB_VIEW);
            // All included instances share one owner, and each still takes a column of its own:
            // Make(2) gives three columns. With included = 0 the loop does not run and the view
            // has its own calendar alone.
            CalGetState(c[i])->owner = c.back();
        }
        CalendarState* state = CalGetState(own);
        state->options.displayMode = CAL_VIEW_DAY_MULTI;
        state->leftDate = state->rightDate = TesDay(2025, 6, 18);
        menu = CreateMenu();
        SetMenu(m_book.Hwnd(), menu);
    }
    void TearDown() override {
        // The view goes first, while the window still has its menu. The menu is then detached
        // before it is destroyed, so the window is not left with a dead handle.
        if (container) PumpRemoveObject(m_book.Hwnd(), container);
        if (menu) {
            SetMenu(m_book.Hwnd(), nullptr);
            DestroyMenu(menu);
        }
    }
    // The page builder's container of a grid view on the left page.
    CalDayViewState* Build() {
        struct PumpObjectAttributes a = {};
        a.type = 374;
        a.flags = 0x2000001;
        a.rect = {0, 0, 700, 520};
        a.keyData = (uintptr_t)CalGetState(own);
        a.selectionValue = (uintptr_t)own;
        // A second call would overwrite container, and TearDown would then remove only the later
        // object. Call this once in a test.
        container = PumpAppendChildObject(m_book.Hwnd(), nullptr, &a, nullptr, nullptr);
        // A fatal assertion needs a void function, so this one only records the failure. The null
        // returned below lets the caller stop.
        EXPECT_TRUE(container) << UtilGetErrorCode();
        return container ? (CalDayViewState*)container->attributes->keyData : nullptr;
    }
    int Headings(CalDayViewState* view) {
        int n = 0;
        // Counts the heading objects themselves, not columnCount, so the two can be checked
        // against each other. Without a strip the result is 0.
        for (PumpObject* h = view->headerStrip ? view->headerStrip->firstChild : nullptr; h; h = h->next)
            if (h->attributes->type == CAL_CLASS_COLUMN_HEADING) ++n;
        return n;
    }

    TesCalendarBook m_book;
    SectionInstance* own = nullptr;
    PumpObject* container = nullptr;
    HMENU menu = nullptr;
};

}  // namespace

TEST_F(MultiCalendarView, TwentyFiveIncludedCalendarsShowTwentyColumnsAndCannotTakeMore) {
    // 25 included calendars and the view's own make 26, which the view cuts to 20.
    Make(25);
    EXPECT_EQ(CalCountViewCalendars(own), CAL_GRID_MAX_COLUMNS);
    CalDayViewState* view = Build();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->columnCount, 20);
    EXPECT_EQ(CalGetState(own)->calendarCount, 20);
    EXPECT_EQ(Headings(view), 20);
    EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 3010)) << "no room for another calendar";
    EXPECT_TRUE(PumpIsCommandRegistered(m_book.Hwnd(), 3011));
}

TEST_F(MultiCalendarView, ACalendarAloneCanTakeAnotherButNotLoseOne) {
    Make(0);
    EXPECT_EQ(CalCountViewCalendars(own), 1);
    CalDayViewState* view = Build();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->columnCount, 1);
    EXPECT_EQ(Headings(view), 1);
    EXPECT_TRUE(PumpIsCommandRegistered(m_book.Hwnd(), 3010));
    EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 3011)) << "the view's own calendar always stays";
}

TEST_F(MultiCalendarView, TheHeaderImageAndButtonsTakeTheirWidthAndTheCommandsGoWithTheView) {
    // Three columns lie between one and twenty, so both commands have something to do and both are
    // registered.
    Make(2);
    CalDayViewState* view = Build();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->columnCount, 3);
    PumpObject* image = view->headerObjects[0];
    PumpObject* add = view->headerObjects[1];
    PumpObject* remove = view->headerObjects[2];
    ASSERT_TRUE(image && add && remove);
    const RECT& i = image->attributes->rect;
    const RECT& a = add->attributes->rect;
    const RECT& r = remove->attributes->rect;
    BITMAP picture = {};
    // The image object keeps its bitmap handle in the cursor field.
    GetObjectA((HBITMAP)image->attributes->cursor, sizeof picture, &picture);
    // The object is as wide as a third of the bitmap: a bitmap 96 wide would give 32, so the image
    // would run from 4 to 36 and the buttons would start at 37.
    EXPECT_EQ(i.right - i.left, picture.bmWidth / 3);
    EXPECT_EQ(i.left, 4);
    EXPECT_EQ(a.left, i.right + 1);
    EXPECT_GT(a.right, a.left);
    EXPECT_EQ(r.left, a.left);
    EXPECT_EQ(r.top, a.bottom) << "3011 stands below 3010";
    EXPECT_EQ(add->attributes->id, 3010u);
    EXPECT_EQ(remove->attributes->id, 3011u);
    EXPECT_EQ(view->headerLeftWidth, r.right);
    EXPECT_GE(view->timeColumnWidth, view->headerLeftWidth);
    // The strip starts inside the header image's row, left of the first column.
    ASSERT_TRUE(view->headerStrip);
    // The image's left is 4, so the two fours cancel out: with a time column 60 wide the strip
    // starts at 60.
    EXPECT_EQ(view->headerStrip->attributes->rect.left, i.left + view->timeColumnWidth - 4);
    EXPECT_EQ(view->headerStrip->attributes->rect.top, i.top);
    EXPECT_TRUE(PumpIsCommandRegistered(m_book.Hwnd(), 3010));
    EXPECT_TRUE(PumpIsCommandRegistered(m_book.Hwnd(), 3011));
    PumpRemoveObject(m_book.Hwnd(), container);
    // Keeps TearDown from removing the container a second time.
    container = nullptr;
    EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 3010)) << "the commands do not outlive the view";
    EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 3011));
    // The calendar's state outlives the view, so it must not keep a pointer to a command that is
    // gone.
    EXPECT_EQ(CalGetState(own)->dayViewCommands[0], nullptr);
}

TEST_F(MultiCalendarView, AViewThatCannotBeCompletedLeavesNothingBehind) {
    Make(1);
    PumpWindowLink* link = PumpFindWindow(m_book.Hwnd());
    ASSERT_TRUE(link);
    PumpObject* const before = link->record->root;
    // Only the window lets go of the menu. The member keeps the handle, so TearDown still destroys
    // it.
    SetMenu(m_book.Hwnd(), nullptr);  // the book window must have a menu
    struct PumpObjectAttributes a = {};
    a.type = 374;
    a.flags = 0x2000001;
    a.rect = {0, 0, 700, 520};
    a.keyData = (uintptr_t)CalGetState(own);
    a.selectionValue = (uintptr_t)own;
    // Build is not used here because it records a failure when no container comes back. The
    // container member stays null, so TearDown has no view to remove.
    PumpObject* made = PumpAppendChildObject(m_book.Hwnd(), nullptr, &a, nullptr, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(UtilGetErrorCode(), 5);
    // The failed build leaves its error code set, so it is cleared once it has been checked.
    UtilClearError();
    EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 3010));
    EXPECT_EQ(link->record->root, before) << "every object made on the way is removed";
    if (before) {
        EXPECT_EQ(before->firstChild, nullptr);
    }
}
