// Week and day grids in the running program: what a view is made of, where its grid starts,
// how the shown grids follow option changes without the pages being built again, and where
// a saved appointment goes.
#include "pages_fixture.h"

#include "menu_items.h"
#include "pixels.h"

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "render/stock.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/grid/cal_grid.h"

namespace {

LONG Width(PumpObject* o) { return o->attributes->rect.right - o->attributes->rect.left; }

// Counts direct children only, by following the sibling chain; objects further down are left out.
// A null parent gives 0.
int ChildrenOfType(PumpObject* under, UINT type) {
    int n = 0;
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == type) ++n;
    return n;
}

// Opens real calendar pages and reads the view state each grid keeps in its container's keyData.
// Week and Days set up the pages, and the tests then change options, save entries or paint into a
// canvas of their own. Options are set before the page is shown when the build has to see them,
// and after it when CalUpdateGrids has to carry them to the shown grids.
class GridOnScreen : public CalendarOnScreen {
protected:
    // The book window tests of this area ran first with their own class of the same name.
    void SetUp() override {
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        CalendarOnScreen::SetUp();
    }
    PumpObject* Container(int side) const { return Find(Area(side), 374, 0); }
    // Null when the page on that side has no grid container, so the tests also use it to ask
    // whether a side shows a grid at all.
    CalDayViewState* View(int side) const {
        PumpObject* c = Container(side);
        return c ? (CalDayViewState*)c->attributes->keyData : nullptr;
    }
    // The week grid of format 5: the book folds out to the one page that shows it.
    CalDayViewState* Week(const TesDateTime& date, int* side = nullptr) {
        Show(CAL_VIEW_WEEK_GRID, date);
        // Stops at the first side with a grid and reports it through side when the caller wants
        // it. If neither page has one, side keeps its old value and the result is null.
        for (int s = 0; s < 2; ++s)
            if (CalDayViewState* view = View(s)) {
                if (side) *side = s;
                return view;
            }
        return nullptr;
    }
    // Day pages with the time grid: a grid on each page, the date's on the left.
    void Days(const TesDateTime& date) {
        m_state->options.viewOptions |= 0x20;
        Show(CAL_VIEW_DAY_PAGE, date);
        ASSERT_EQ(m_state->leftDate.day, date.day);
        ASSERT_TRUE(View(0) && View(1));
    }
    // Finds the page whose grid covers the date, or -1. The range leaves its end out: a
    // seven-column grid that starts on 16 June covers the 16th to the 22nd, and the 23rd is
    // already outside; a day grid covers its one date. A page without a grid is skipped.
    int SideOf(const TesDateTime& date) const {
        for (int s = 0; s < 2; ++s) {
            if (!View(s)) continue;
            TesDateTime first = s ? m_state->rightDate : m_state->leftDate, last = first;
            UtilAddToDateTime(&last, 0, 0, View(s)->columnCount == 7 ? 7 : 1, 0, 0, 0, 0);
            if (UtilCompareDates(&date, &first) >= 0 && UtilCompareDates(&date, &last) < 0) return s;
        }
        return -1;
    }
    static int Minutes(const TesDateTime& t) { return t.hour * 60 + t.minute; }
};

}  // namespace

TEST_F(GridOnScreen, AWeekGridHasZeroWideHeaderButtonsSevenHeadingsBarsArrowsAndItsSlots) {
    int side = -1;
    ASSERT_TRUE(Week(TesAt(2025, 6, 18), &side));
    EXPECT_FALSE(View(1 - side)) << "the week folds out to one page";
    {
        CalDayViewState* view = View(side);
        EXPECT_EQ(view->columnCount, 7);
        // The buttons exist as objects although nothing of them can be seen: their commands and
        // their height are still used, the width alone is zero.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(view->headerObjects[i]);
            EXPECT_EQ(Width(view->headerObjects[i]), 0) << "header object " << i;
        }
        EXPECT_EQ(view->headerObjects[1]->attributes->id, 3010u);
        EXPECT_EQ(view->headerObjects[2]->attributes->id, 3011u);
        EXPECT_GT(view->headerObjects[2]->attributes->rect.bottom, view->headerObjects[1]->attributes->rect.top)
            << "the strip keeps the buttons' height";
        ASSERT_TRUE(view->headerStrip);
        EXPECT_EQ(ChildrenOfType(view->headerStrip, CAL_CLASS_COLUMN_HEADING), 7);
        for (int d = 0; d < 7; ++d) {
            ASSERT_TRUE(view->columnHeadings[d]);
            EXPECT_EQ(CalObjectDayIndex(view->columnHeadings[d]->attributes), d);
            EXPECT_TRUE(view->columnHeadings[d]->attributes->flags & 0x400000) << "laid out";
            // Bit 0 of the flags tells the page: set for an object on the left page, clear on the
            // right.
            EXPECT_EQ(view->columnHeadings[d]->attributes->flags & 1u, side ? 0u : 1u) << "page bit";
        }
        ASSERT_TRUE(view->topBar && view->bottomBar && view->gridObject);
        EXPECT_EQ(view->topBar->attributes->type, 375u);
        EXPECT_EQ(view->bottomBar->attributes->type, 376u);
        // Bar, grid and bar are stacked without a gap: each edge is exactly the next one's edge.
        EXPECT_EQ(view->topBar->attributes->rect.bottom, view->gridObject->attributes->rect.top);
        EXPECT_EQ(view->bottomBar->attributes->rect.top, view->gridObject->attributes->rect.bottom);
        for (PumpObject* arrow : {view->moreAboveArrow, view->moreBelowArrow}) {
            ASSERT_TRUE(arrow);
            EXPECT_EQ(arrow->attributes->type, 4097u);
            EXPECT_EQ(arrow->attributes->id, 0x80000502u);
            // Both bits of 0x1800 have to be set; one alone would fail.
            EXPECT_EQ(arrow->attributes->flags & 0x1800u, 0x1800u);
        }
        EXPECT_EQ(view->slotObjectCount, 48);
        EXPECT_EQ(ChildrenOfType(view->gridObject, CAL_CLASS_TIME_SLOT), 48);
        // A label's id carries its time, the minute in the high word and the hour in the low word.
        // With 30-minute slots label 1 is 00:30, which is 30 << 16 with hour 0, and label 47 is
        // 23:30.
        EXPECT_EQ(view->slotObjects[1]->attributes->id, 30u << 16) << "00:30";
        EXPECT_EQ(view->slotObjects[47]->attributes->id, (30u << 16) | 23u) << "23:30";
        EXPECT_TRUE(view->gridDC && view->itemsDC && view->itemsMaskDC && view->markerDC);
        EXPECT_GT(view->markerWidth, 0);
        EXPECT_GT(view->slotHeight, 0);
        // An even height lets half a slot be a whole number of pixels.
        EXPECT_EQ(view->slotHeight % 2, 0);
    }
}

TEST_F(GridOnScreen, TheSlotLengthDecidesHowManyLabelsTheGridHas) {
    const struct {
        uint16_t slot;
        int labels;
    } rows[] = {{15, 96}, {60, 24}, {30, 48}, {5, 288}};
    for (const auto& r : rows) {
        // Set before Week, so that the grid is built with this length. The labels cover the whole
        // day: 1440 minutes divided by 15 give 96, by 5 give 288.
        m_state->options.timeSlot = r.slot;
        CalDayViewState* view = Week(TesAt(2025, 6, 18));
        ASSERT_TRUE(view) << r.slot;
        EXPECT_EQ(view->slotObjectCount, r.labels) << r.slot << " minutes";
        EXPECT_EQ(ChildrenOfType(view->gridObject, CAL_CLASS_TIME_SLOT), r.labels);
    }
}

TEST_F(GridOnScreen, TheGridStartsAnHourBeforeTheWorkDayOrAtTheEarliestAppointment) {
    // The expected top is the work start less an hour, rounded down to a full hour: 510 is 8:30,
    // less an hour 7:30, shown from 7:00. An earlier appointment wins, also rounded down: 5:45
    // gives 5:00. The shown work end stops at 1439, because it is read back as an hour and minute
    // of the same day.
    const struct {
        int workStart, workEnd;
        int appointment;  // minutes on Wednesday, -1 none
        int top;
        int workStartShown, workEndShown;
    } rows[] = {
        {510, 1080, -1, 7 * 60, 510, 1080},
        {510, 1080, 5 * 60 + 45, 5 * 60, 510, 1080},
        {0, 1080, -1, 0, 0, 1080},
        {-90, 1080, -1, 0, 0, 1080},        // before midnight: from midnight
        {600, 5000, -1, 9 * 60, 600, 1439},  // past the day's end: to its end
        {900, 600, -1, 14 * 60, 900, 900},   // start after end: an empty work day
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.workStart) + "-" + std::to_string(r.workEnd));
        m_state->options.workDayStart = (int16_t)r.workStart;
        m_state->options.workDayEnd = (int16_t)r.workEnd;
        // On the Wednesday of whichever week folds out: the third column.
        if (r.appointment >= 0)
            for (TesDateTime day : {TesAt(2025, 6, 4), TesAt(2025, 6, 11), TesAt(2025, 6, 18), TesAt(2025, 6, 25),
                                    TesAt(2025, 7, 2)})
                Add(TesAt(day.year, day.month, day.day, r.appointment / 60, r.appointment % 60),
                    TesAt(day.year, day.month, day.day, r.appointment / 60 + 1, r.appointment % 60), "early");
        CalDayViewState* view = Week(TesAt(2025, 6, 18));
        ASSERT_TRUE(view);
        EXPECT_EQ(Minutes(view->topTime), r.top) << "week of " << (int)view->topTime.month << "/" << (int)view->topTime.day;
        EXPECT_EQ(Minutes(view->workStart), r.workStartShown);
        EXPECT_EQ(Minutes(view->workEnd), r.workEndShown);
        // Flag 0x400 marks the arrow as disabled. It must be set exactly when the grid already
        // starts at 0:00 and clear in the other rows, so both directions are checked.
        EXPECT_EQ((view->moreAboveArrow->attributes->flags & 0x400u) != 0, r.top == 0)
            << "the up arrow is disabled at midnight only";
        // The records of one row must be gone before the next, or the 5:45 appointments would
        // still pull the later rows' tops to 5:00. They are deleted while their handles are open,
        // then closed, and the list is emptied so that no closed handle stays in it.
        for (BackRecord rec : m_records) BackRecDelete(rec);
        for (BackRecord rec : m_records) BackRecClose(rec, 0);
        m_records.clear();
    }
}

TEST_F(GridOnScreen, OnlyTheDayWithTheEarlyAppointmentStartsEarlier) {
    m_state->options.workDayStart = 8 * 60 + 30;
    Add(TesAt(2025, 6, 18, 5, 45), TesAt(2025, 6, 18, 6, 15), "early");
    Add(TesAt(2025, 6, 19, 8, 45), TesAt(2025, 6, 19, 9, 15), "in the work day");
    // This one covers the whole of the 18th and runs into the 19th until 1:00, yet neither grid
    // may start at midnight for it: only an appointment that begins on the shown day moves the
    // top.
    Add(TesAt(2025, 6, 17, 23, 0), TesAt(2025, 6, 19, 1, 0), "begun the day before");
    Days(TesAt(2025, 6, 18));
    EXPECT_EQ(Minutes(View(0)->topTime), 5 * 60);
    // 8:45 lies after the work start of 8:30, so the right page keeps the usual top: 8:30 less an
    // hour, rounded down to 7:00.
    EXPECT_EQ(Minutes(View(1)->topTime), 7 * 60);
    EXPECT_EQ(View(0)->topTime.day, 18);
    EXPECT_EQ(View(1)->topTime.day, 19);
    EXPECT_EQ(View(0)->columnCount, 1);
    EXPECT_FALSE(View(0)->headerStrip) << "a day grid has no header strip";
    EXPECT_FALSE(View(0)->headerObjects[0]);
}

TEST_F(GridOnScreen, AFullSizeBandLeavesRoomForTheTwoBars) {
    m_state->options.showThru[0] = 0;  // bands below the grid
    // The size is in ten-thousandths of the height between the header and the container's bottom,
    // so 10000 asks for all of it and the limit has to step in.
    m_state->options.showThru[2] = 10000;
    CalDayViewState* view = Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(view);
    if (!view->bandObjects[0]) GTEST_FAIL() << "the new book's calendar shows its To Do through";
    PumpObject* container = view->gridObject->parent;
    // The button has no width, but its bottom edge still marks where the header ends and the work
    // area begins.
    const LONG workTop = view->headerObjects[2]->attributes->rect.bottom;
    const LONG workBottom = container->attributes->rect.bottom - 2;
    BITMAP arrow = {};
    // The arrow object holds its bitmap in the cursor attribute; the height is read from it, so
    // the test follows whatever size of arrow is loaded.
    GetObjectA((HBITMAP)view->moreAboveArrow->attributes->cursor, sizeof arrow, &arrow);
    const LONG h = arrow.bmHeight;
    const RECT& band = view->bandObjects[0]->attributes->rect;
    // The most a band may take is the work height less two arrow heights and 2 pixels. With a
    // height of 400 and arrows of 16 that would be 400 - 32 - 2 = 366.
    EXPECT_EQ(band.bottom - band.top, (workBottom - workTop) - 2 * h - 2);
    EXPECT_EQ(band.bottom, workBottom);
    for (int c = 0; c < 7; ++c) {
        ASSERT_TRUE(view->bandObjects[c]);
        EXPECT_EQ(view->bandObjects[c]->attributes->type, 371u);
        EXPECT_GE(view->bandObjects[c]->attributes->rect.left, view->bandObjects[0]->attributes->rect.left);
    }
    EXPECT_EQ(view->bottomBar->attributes->rect.bottom, band.top);
}

// ---- updates

TEST_F(GridOnScreen, AShorterSlotMakesMoreLabelsOnTheSameGrid) {
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View(0);
    PumpObject* grid = view->gridObject;
    ASSERT_EQ(view->slotObjectCount, 48);
    m_state->options.timeSlot = 15;
    // A null view means that no grid has made the change itself, so both pages' grids are brought
    // up to date.
    ASSERT_TRUE(CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_TIME_SLOT, 0, FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(View(0)->gridObject, grid) << "the page was not built again";
    EXPECT_EQ(view->slotObjectCount, 96);
    EXPECT_EQ(ChildrenOfType(grid, CAL_CLASS_TIME_SLOT), 96);
    for (int i = 0; i < 96; ++i) {
        // The same coding of minute and hour as in the ids of a freshly built grid. Label 5 at 15
        // minutes is minute 75 of the day, so 15 << 16 with hour 1.
        const UINT expected = ((UINT)(i * 15 % 60) << 16) | (UINT)(i * 15 / 60);
        ASSERT_EQ(view->slotObjects[i]->attributes->id, expected) << "label " << i;
    }
    // Going back to a longer slot has to remove objects: the count kept in the view and the
    // children really under the grid must both fall from 96 to 24.
    m_state->options.timeSlot = 60;
    ASSERT_TRUE(CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_TIME_SLOT, 0, FALSE));
    EXPECT_EQ(view->slotObjectCount, 24);
    EXPECT_EQ(ChildrenOfType(grid, CAL_CLASS_TIME_SLOT), 24);
    EXPECT_EQ(View(1)->slotObjectCount, 24) << "the other page's grid too";
}

namespace {

// Notes, each time the focus-changed event is raised, which grids already show the new start.
struct UpdateOrder {
    CalDayViewState* grids[2];
    std::vector<std::pair<bool, bool>> seen;
};

// Reads the UpdateOrder pointer from the first caller word and adds one snapshot per event. It
// returns PUMP_CONTINUE so that the handlers after it still get the event.
int NoteOrder(PumpMsg*, uintptr_t* data) {
    auto* order = (UpdateOrder*)data[0];
    order->seen.push_back({order->grids[0]->workStart.hour == 6, order->grids[1]->workStart.hour == 6});
    return PUMP_CONTINUE;
}

}  // namespace

TEST_F(GridOnScreen, AnUpdateWithoutAGridReachesBothPagesLeftFirst) {
    Days(TesAt(2025, 6, 18));
    UpdateOrder order = {{View(0), View(1)}, {}};
    ASSERT_TRUE(order.grids[0] && order.grids[1]);
    // Six o'clock is the hour NoteOrder looks for; change both together.
    m_state->options.workDayStart = 6 * 60;
    // The handler gets only the address of order, a local variable, so it must not stay registered
    // beyond this test.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&order};
    PumpHandler* note = PumpAddEventEvent(m_window, PUMP_MSG_FOCUS_CHANGED, PUMP_FRONT, words, NoteOrder, nullptr);
    ASSERT_TRUE(note);
    // A changed entry raises the focus change after each grid's own update.
    BackRecord elsewhere = Add(TesAt(2025, 9, 10, 9, 0), TesAt(2025, 9, 10, 10, 0), "not shown");
    // Two updates in one call: the work start gives each grid a change that can be seen, and the
    // changed entry makes it raise the event. The entry lies in September, so it adds nothing to
    // the days shown.
    const BOOL done = CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_WORK_START | CAL_UPDATE_ENTRY_CHANGED,
                                     elsewhere, FALSE);
    // Removed before the first ASSERT that follows the update. A failing ASSERT leaves the test at
    // once and would otherwise leave a handler that points to a dead local.
    PumpRemoveEventEvent(m_window, PUMP_MSG_FOCUS_CHANGED, note);
    ASSERT_TRUE(done) << UtilGetErrorCode();
    ASSERT_EQ(order.seen.size(), 2u);
    // One snapshot per grid: after the first event only the left one has the new start, after the
    // second both have it. Right before left would give false, true here.
    EXPECT_EQ(order.seen[0], std::make_pair(true, false)) << "the left grid first";
    EXPECT_EQ(order.seen[1], std::make_pair(true, true));
}

TEST_F(GridOnScreen, AGridUpdatesOnlyTheOtherPageAndAHiddenPageIsLeftAlone) {
    Days(TesAt(2025, 6, 18));
    CalDayViewState* left = View(0);
    CalDayViewState* right = View(1);
    ASSERT_TRUE(left && right);
    // Kept for both halves of the test, since the left grid must still show this start at the very
    // end.
    const int before = Minutes(left->workStart);
    m_state->options.workDayStart = 7 * 60;
    // Passing a view names the grid the change came from. It is left out, so its old start shows
    // that the update went to the other page only.
    ASSERT_TRUE(CalUpdateGrids(m_window, left, m_calendar, CAL_UPDATE_WORK_START, 0, FALSE));
    EXPECT_EQ(Minutes(left->workStart), before) << "the grid that changed has updated itself";
    EXPECT_EQ(Minutes(right->workStart), 7 * 60);

    // The page mode is put back right after the call and before its result is checked, so a
    // failure does not leave the program showing a single page.
    const int shown = m_app->PageMode;
    m_app->PageMode = 2;  // only the right page is shown
    m_state->options.workDayStart = 9 * 60;
    const BOOL done = CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_WORK_START, 0, FALSE);
    m_app->PageMode = shown;
    ASSERT_TRUE(done);
    EXPECT_EQ(Minutes(left->workStart), before) << "hidden: untouched until shown again";
    EXPECT_EQ(Minutes(right->workStart), 9 * 60);
}

// ---- the save path

TEST_F(GridOnScreen, ASavedAppointmentOnAShownDateUpdatesTheGridWithoutRebuildingThePage) {
    Days(TesAt(2025, 6, 18));
    const int side = 1;
    CalDayViewState* view = View(side);
    PumpObject* container = Container(side);
    container->attributes->kindWords[0] = 0x5EED;  // a rebuilt page would not carry it
    PumpObject* grid = view->gridObject;
    // A copy, not a reference: it must keep the date from before the save to show whether the book
    // turned.
    const TesDateTime left = m_state->leftDate;
    BackRecord entry = Add(TesAt(2025, 6, 19, 14, 30), TesAt(2025, 6, 19, 15, 30), "Thursday");
    // Asks to go to the appointment, but its date is already on the right page, so the grid is
    // updated and no turn is made.
    ASSERT_TRUE(CalRefreshAfterSave(m_window, m_calendar, entry, -1, TRUE, FALSE, CAL_CHANGE_ADDED))
        << UtilGetErrorCode();
    // Lets waiting messages be handled before the checks, so that a rebuild which was only put off
    // would show up too.
    PumpPending();
    EXPECT_EQ(Container(side), container);
    EXPECT_EQ(container->attributes->kindWords[0], 0x5EEDu);
    EXPECT_EQ(View(side)->gridObject, grid);
    EXPECT_EQ(UtilCompareDates(&m_state->leftDate, &left), 0) << "the book did not turn";
}

TEST_F(GridOnScreen, ASavedAppointmentOnAnUnshownDateTurnsTheBookToItOnlyWhenAskedToGoThere) {
    Days(TesAt(2025, 6, 18));
    PumpObject* container = Container(0);
    container->attributes->kindWords[0] = 0x5EED;
    BackRecord entry = Add(TesAt(2025, 9, 10, 9, 0), TesAt(2025, 9, 10, 10, 0), "September");
    // Saved without going there: nothing of the shown pages changes.
    ASSERT_TRUE(CalRefreshAfterSave(m_window, m_calendar, entry, -1, FALSE, FALSE, CAL_CHANGE_ADDED));
    PumpPending();
    EXPECT_EQ(Container(0), container);
    EXPECT_EQ(container->attributes->kindWords[0], 0x5EEDu);
    // The same question is asked before and after the turn; without this check the later one could
    // pass on pages that had shown the date all along.
    EXPECT_EQ(SideOf(TesAt(2025, 9, 10)), -1);
    // Going there turns the book to its week.
    ASSERT_TRUE(CalRefreshAfterSave(m_window, m_calendar, entry, -1, TRUE, FALSE, CAL_CHANGE_ADDED))
        << UtilGetErrorCode();
    PumpPending();
    EXPECT_NE(SideOf(TesAt(2025, 9, 10)), -1) << "a page shows the appointment's week";
    const int side = SideOf(TesAt(2025, 9, 10));
    ASSERT_GE(side, 0);
    EXPECT_TRUE(View(side)) << "as a grid";
}

// ---- the header strip's commands

TEST_F(GridOnScreen, AFocusedWeekDayTakesTheWidenOrNarrowCommandOfItsWidth) {
    // Columns count from Monday, so index 2 is Wednesday. It is set before the week is built, and
    // the view copies it into narrowColumn.
    m_state->options.minimized[2] = TRUE;
    CalDayViewState* view = Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->narrowColumn[2], 1);
    EXPECT_EQ(view->narrowColumn[1], 0);
    // Focus on a heading decides which command is on: entry 0 of dayViewCommands is to widen,
    // entry 1 to narrow. For a focused day exactly one of them is set here.
    ASSERT_TRUE(BookFocusAndSelect(m_window, view->columnHeadings[2], 0, 0)) << UtilGetErrorCode();
    EXPECT_TRUE(m_state->dayViewCommands[0]) << "a narrow day can be widened";
    EXPECT_FALSE(m_state->dayViewCommands[1]);
    ASSERT_TRUE(BookFocusAndSelect(m_window, view->columnHeadings[1], 0, 0));
    EXPECT_FALSE(m_state->dayViewCommands[0]);
    EXPECT_TRUE(m_state->dayViewCommands[1]) << "a wide day can be narrowed";
    PumpObject* container = view->gridObject->parent;
    // The view hangs off this container, so after the removal only m_state is read. Both commands
    // must be off, or they would still be offered for a day that is no longer there.
    PumpRemoveObject(m_window, container);
    EXPECT_FALSE(m_state->dayViewCommands[0]);
    EXPECT_FALSE(m_state->dayViewCommands[1]) << "the commands go with the view";
}

TEST_F(GridOnScreen, TheHeaderMenuOffersToWidenANarrowDayAndNeverToNarrowTheLastWideOne) {
    // The flags are for Monday, the day the menu is opened on. With no narrow day it can only be
    // narrowed, when narrow only widened. When the other six are narrow it can be neither, because
    // one wide day has to remain.
    const struct {
        std::vector<int> narrow;  // of Monday's week
        bool widen, narrowing;
    } rows[] = {
        {{}, false, true},
        {{0}, true, false},
        {{1, 2, 3, 4, 5, 6}, false, false},  // Monday is the last wide day
    };
    for (const auto& r : rows) {
        // The options outlast a row, so each day is reset before this row's narrow ones are set.
        for (int d = 0; d < 7; ++d) m_state->options.minimized[d] = FALSE;
        for (int d : r.narrow) m_state->options.minimized[d] = TRUE;
        CalDayViewState* view = Week(TesAt(2025, 6, 18));
        ASSERT_TRUE(view);
        PumpObject* strip = view->headerStrip;
        HMENU menu = CreatePopupMenu();
        PopupMenuRequest request = {menu, 40000, 0};
        PumpMsg msg = {};
        msg.window = m_window;
        msg.message = PUMP_MSG_CONTEXT_MENU;
        msg.lParam = (LPARAM)&request;
        const RECT& first = view->columnHeadings[0]->attributes->rect;
        // One pixel inside Monday's heading: the point is what tells the menu handler which day is
        // meant.
        msg.pt = {first.left + 1, first.top + 1};
        // The handler is called directly with a menu of the test's own, so the items can be read
        // without a menu opening on the screen.
        EXPECT_EQ(CalHeaderBandMenu(&msg, strip, strip->attributes), PUMP_HANDLED) << UtilGetErrorCode();
        EXPECT_EQ(msg.result, (LRESULT)strip);
        std::vector<GridMenuItem> items = GridMenuItems(menu);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].text, "&Widen Day");
        EXPECT_EQ(items[0].id, 3010u);
        EXPECT_EQ(items[0].grayed, !r.widen);
        EXPECT_EQ(items[1].text, "&Narrow Day");
        EXPECT_EQ(items[1].id, 3011u);
        EXPECT_EQ(items[1].grayed, !r.narrowing);
        DestroyMenu(menu);
    }
}

TEST_F(GridOnScreen, TodaysHeadingIsWrittenInWhiteAndTheOtherDaysInBlack) {
    const TesDateTime today = TesAt(2025, 6, 18);
    CalDayViewState* view = nullptr;
    // Show may leave another week on the page that folds out, so up to three tries are made until
    // a page covers the date. The checks below fail if none does.
    for (int attempt = 0; attempt < 3 && (!view || SideOf(today) < 0); ++attempt) view = Week(today);
    ASSERT_TRUE(view);
    const int side = SideOf(today);
    ASSERT_GE(side, 0) << "a week with today folds out";
    const TesDateTime& monday = side ? m_state->rightDate : m_state->leftDate;
    // Works because both dates lie in June: the 18th less Monday the 16th gives column 2. The
    // other column is then (2 + 3) % 7 = 5, so it can never be today's.
    const int todayColumn = today.day - monday.day;
    const int otherColumn = (todayColumn + 3) % 7;
    // Neither white nor black, so each pixel counted in one of those colours comes from the
    // heading's painting.
    const COLORREF grey = RGB(128, 128, 128);
    for (int column : {todayColumn, otherColumn}) {
        SCOPED_TRACE(column == todayColumn ? "today" : "another day");
        TesCanvas canvas(200, 40, grey);
        PumpObject* heading = view->columnHeadings[column];
        const RECT laidOut = heading->attributes->rect;
        // The heading is painted at its own rectangle, so it is moved onto the small canvas for
        // the call and then put back, as it belongs to the live page.
        heading->attributes->rect = {4, 4, 196, 36};
        ASSERT_TRUE(CalPaintHeading(m_window, canvas.Dc(), heading, heading->attributes));
        heading->attributes->rect = laidOut;
        const RECT all = {0, 0, 200, 40};
        const int white = canvas.CountColour(RGB(255, 255, 255), all);
        const int black = canvas.CountColour(RGB(0, 0, 0), all);
        if (column == todayColumn) {
            EXPECT_GT(white, 10);
            EXPECT_EQ(black, 0);
        } else {
            EXPECT_GT(black, 10);
            EXPECT_EQ(white, 0);
        }
        EXPECT_EQ(canvas.CountColour(grey, RECT{0, 0, 200, 4}), 200 * 4) << "nothing outside its rectangle";
    }
}

TEST_F(GridOnScreen, TheHeaderStripHighlightsTodaysColumnAndFramesEachDay) {
    const TesDateTime today = TesAt(2025, 6, 18);
    CalDayViewState* view = nullptr;
    for (int attempt = 0; attempt < 3 && (!view || SideOf(today) < 0); ++attempt) view = Week(today);
    ASSERT_TRUE(view);
    const int side = SideOf(today);
    ASSERT_GE(side, 0);
    const int todayColumn = today.day - (side ? m_state->rightDate : m_state->leftDate).day;
    PumpObject* strip = view->headerStrip;
    const RECT s = strip->attributes->rect;
    RECT client = {};
    GetClientRect(m_window, &client);
    // As large as the window's client area, because the strip is painted at its window position.
    // The odd colour marks pixels that nothing has painted.
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ASSERT_TRUE(CalPaintHeaderStrip(m_window, canvas.Dc(), strip, strip->attributes));

    // The strip's days end before its own right edge: half the marker's width and one pixel stay
    // free for the grip.
    const int left = s.left, right = s.right - view->markerWidth / 2 - 1;
    int wide = 0, narrow = 0;
    ASSERT_TRUE(CalColumnWidths(m_window, right, left, view, &wide, &narrow));
    // Keeps the sample points apart: the box is read 5 pixels into the column and the background
    // at half its width, which is at least 10.
    ASSERT_GT(wide, 20);
    // Reads the colour out of the stock brush itself, so the test follows the program's palette.
    // The mask drops the high byte, which is not part of the RGB value.
    auto brushColour = [&](int index) {
        LOGBRUSH b = {};
        GetObjectA(BookGetStockObject(m_window, index, 0), sizeof b, &b);
        return b.lbColor & 0xFFFFFF;
    };
    const int y = s.bottom - 2;
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        // Each day's part of the strip starts at the grid's separator left of its column.
        int columnLeft = 0, columnRight = 0;
        ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, c, &columnLeft, &columnRight));
        // CalColumnRange gives the inside of a column; the separator is the pixel just before it.
        // Headings and grid have to agree on this, or the lines would not meet.
        const int x = columnLeft - 1;
        EXPECT_EQ(canvas.Pixel(x + wide / 2, y), brushColour(c == todayColumn ? 31 : 30));
        const COLORREF section = BookGetSectionColour(m_window, c == todayColumn ? 18 : 17) & 0xFFFFFF;
        // The box is the section colour with 96 taken from each channel and never below 0: 200
        // becomes 104, while 96 and 80 both become 0.
        auto darker = [](int v) { return v > 95 ? v - 96 : 0; };
        EXPECT_EQ(canvas.Pixel(x + 5, y),
                  RGB(darker(GetRValue(section)), darker(GetGValue(section)), darker(GetBValue(section))))
            << "the toggle box";
        // Column 0 has no separator of its own; the strip's left edge stands there and is checked
        // after the loop.
        if (c > 0) {
            EXPECT_EQ(canvas.Pixel(x, y), RGB(128, 128, 128)) << "the separator";
        }
        EXPECT_EQ(canvas.Pixel(x + wide / 2, s.top), RGB(128, 128, 128)) << "the top line";
    }
    EXPECT_EQ(canvas.Pixel(left, y), RGB(128, 128, 128)) << "the left edge";
    EXPECT_EQ(canvas.Pixel(right - 1, y), RGB(128, 128, 128)) << "the right edge";
    // Still the canvas's first colour, so the painting stopped at the right edge.
    EXPECT_EQ(canvas.Pixel(right + 1, y), RGB(1, 2, 3)) << "the grip's margin is left alone";
}

TEST_F(GridOnScreen, TheGridShowsItsSurfacesWithTheAppointmentsOverTheBackground) {
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Planning meeting");
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View(0);
    ASSERT_EQ(view->itemCount[0], 1);
    PumpObject* grid = view->gridObject;
    const RECT g = grid->attributes->rect;
    const RECT box = view->columnItems[0][0]->attributes->rect;
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ASSERT_TRUE(CalGridPaint(m_window, canvas.Dc(), grid, grid->attributes));
    // Between the lines of the first slot, right of the time column.
    const int x = g.left + view->timeColumnWidth + 20;
    const int y = g.top + view->slotHeight / 2 + 1;
    EXPECT_EQ(canvas.Pixel(x, y), RGB(255, 255, 208)) << "the key colour of the background";
    // White here and not the background's key colour shows that the appointments' surface was laid
    // over the grid's.
    EXPECT_EQ(canvas.Pixel((box.left + box.right) / 2, box.bottom - 4), RGB(255, 255, 255))
        << "the appointment's own white";
    EXPECT_EQ(canvas.Pixel(g.left + 2, g.bottom + 1), RGB(1, 2, 3)) << "nothing below the grid";
}

TEST_F(GridOnScreen, BandsBelowTheGridGrowUpwardsAndTheGridEndsAboveThem) {
    m_state->options.showThru[0] = 0;  // bands below the grid
    m_state->options.showThru[2] = 2500;
    CalDayViewState* view = Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->bandObjects[0]) << "the new book's calendar shows its To Do through";
    const RECT container = view->gridObject->parent->attributes->rect;
    const LONG header = view->headerStrip->attributes->rect.bottom;
    const LONG bottom = view->bandObjects[0]->attributes->rect.bottom;
    const LONG before = view->bandObjects[0]->attributes->rect.top;
    BITMAP arrow = {};
    GetObjectA((HBITMAP)view->moreAboveArrow->attributes->cursor, sizeof arrow, &arrow);
    // The room the two bars need: two arrow heights and 2 pixels. No band may reach into it.
    const LONG a = 2 * arrow.bmHeight + 2;
    const struct {
        int size;
    } rows[] = {{5000}, {10000}, {1000}};
    // A larger band, one at the limit, then a smaller one, so the grid has to give up room and
    // also take it back.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        m_state->options.showThru[2] = (int16_t)r.size;
        ASSERT_TRUE(CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_BANDS_BOTTOM, 0, FALSE))
            << UtilGetErrorCode();
        const LONG h = container.bottom - header;
        // With a height of 400 and arrows of 16, a is 34: size 5000 gives 200, 10000 would give
        // 400 and is cut to 366, and 1000 gives 40.
        const LONG band = std::min((LONG)MulDiv(h, r.size, 10000), h - a);
        for (int c = 0; c < 7; ++c) {
            const RECT& b = view->bandObjects[c]->attributes->rect;
            EXPECT_EQ(b.bottom, bottom) << "column " << c;
            // The bands end 2 pixels above the container's bottom while h is measured down to it.
            // At the full size bottom - band would lie 2 pixels too high, so the top is held at
            // header + a.
            EXPECT_EQ(b.top, std::max(bottom - band, header + a)) << "column " << c;
        }
        const LONG top = view->bandObjects[0]->attributes->rect.top;
        EXPECT_EQ(view->bottomBar->attributes->rect.bottom, top);
        EXPECT_EQ(view->gridObject->attributes->rect.bottom, view->bottomBar->attributes->rect.top);
        EXPECT_EQ(view->topBar->attributes->rect.bottom, view->gridObject->attributes->rect.top);
        EXPECT_TRUE(view->gridDC) << "surfaces made again for the new size";
    }
    // The last size is 1000 and the first was 2500, so an update that did nothing cannot pass.
    EXPECT_NE(before, view->bandObjects[0]->attributes->rect.top);
}

TEST_F(GridOnScreen, BandsAboveTheGridPushItDownWithItsLabelsArrowAndAppointments) {
    m_state->options.showThru[0] = 1;  // bands above the grid
    m_state->options.showThru[2] = 2500;
    // Three Mondays get the same appointment, so whichever of these weeks folds out has exactly
    // one in its first column.
    Add(TesAt(2025, 6, 16, 9, 0), TesAt(2025, 6, 16, 10, 0), "Monday");
    Add(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0), "Monday");
    Add(TesAt(2025, 6, 23, 9, 0), TesAt(2025, 6, 23, 10, 0), "Monday");
    CalDayViewState* view = Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->bandObjects[0]);
    ASSERT_EQ(view->itemCount[0], 1);
    // Measured from the grid's top, since the grid itself moves: a child that moves along with it
    // keeps its offset.
    auto offset = [&](PumpObject* o) { return o->attributes->rect.top - view->gridObject->attributes->rect.top; };
    // Label 20 stands for 10:00 with 30-minute slots.
    const LONG label = offset(view->slotObjects[20]);
    const LONG item = offset(view->columnItems[0][0]);
    const LONG gridTop = view->gridObject->attributes->rect.top;
    m_state->options.showThru[2] = 5000;
    ASSERT_TRUE(CalUpdateGrids(m_window, nullptr, m_calendar, CAL_UPDATE_BANDS_TOP, 0, FALSE)) << UtilGetErrorCode();
    EXPECT_GT(view->gridObject->attributes->rect.top, gridTop);
    // With the bands on top the order downwards is band, bar, grid, again without gaps.
    EXPECT_EQ(view->topBar->attributes->rect.top, view->bandObjects[0]->attributes->rect.bottom);
    EXPECT_EQ(view->gridObject->attributes->rect.top, view->topBar->attributes->rect.bottom);
    EXPECT_EQ(offset(view->slotObjects[20]), label) << "the labels keep their times";
    EXPECT_EQ(offset(view->columnItems[0][0]), item) << "the appointments keep their times";
    const RECT& bar = view->topBar->attributes->rect;
    const RECT& up = view->moreAboveArrow->attributes->rect;
    EXPECT_TRUE(up.top >= bar.top && up.bottom <= bar.bottom) << "the arrow stays on its bar";
}

TEST_F(GridOnScreen, DeletingAnAppointmentOfAShownDayUpdatesTheGridInPlace) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "gone");
    Days(TesAt(2025, 6, 18));
    PumpObject* container = Container(0);
    // A mark on the container that would be lost if the page were built again; comparing the
    // pointer alone could miss a new object at the same address.
    container->attributes->kindWords[0] = 0x5EED;
    ASSERT_EQ(View(0)->itemCount[0], 1);
    ASSERT_TRUE(CalDeleteAppointment(m_window, m_calendar, entry, TRUE)) << UtilGetErrorCode();
    PumpPending();
    ASSERT_EQ(Container(0), container);
    EXPECT_EQ(container->attributes->kindWords[0], 0x5EEDu) << "the page was not built again";
    EXPECT_EQ(View(0)->itemCount[0], 0) << "its object went with it";
}

TEST_F(GridOnScreen, HeadingsAndBandsStandOverTheGridsOwnColumns) {
    m_state->options.showThru[0] = 1;
    m_state->options.showThru[2] = 2500;
    const struct {
        int narrow;  // a narrow day, or -1
        int day;     // a day of the week shown
    } rows[] = {{-1, 18}, {2, 25}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.narrow);
        // With -1 no day matches, so the first row has seven wide columns.
        for (int d = 0; d < 7; ++d) m_state->options.minimized[d] = d == r.narrow;
        CalDayViewState* view = Week(TesAt(2025, 6, r.day));
        ASSERT_TRUE(view && view->headerStrip && view->bandObjects[0]);
        for (int c = 0; c < 7; ++c) {
            int left = 0, right = 0;
            // The grid's own column range is the measure; headings and bands are laid out apart
            // from it and may differ by no more than a few pixels.
            ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, c, &left, &right));
            const RECT& h = view->columnHeadings[c]->attributes->rect;
            EXPECT_GE(h.left, left - 2) << "heading " << c;
            EXPECT_LE(h.right, right + 2) << "heading " << c;
            const RECT& b = view->bandObjects[c]->attributes->rect;
            EXPECT_NEAR(b.left, left, 3) << "band " << c;
            // The last band's right edge is left out of the comparison; only its left edge is tied
            // to the grid's column.
            if (c < 6) {
                EXPECT_NEAR(b.right, right, 3) << "band " << c;
            }
        }
    }
}

TEST_F(GridOnScreen, TheWeekGridFoldsOutToTheWeekTheTurnAskedFor) {
    // Adjacent weeks lie on the two sides of one spread: the side the turn names is the page
    // that folds out.
    for (int day : {18, 25}) {
        SCOPED_TRACE(day);
        int side = -1;
        ASSERT_TRUE(Week(TesAt(2025, 6, day), &side));
        const TesDateTime monday = side ? m_state->rightDate : m_state->leftDate;
        // Both dates are Wednesdays, so their Monday is two days earlier: the 16th for the 18th,
        // the 23rd for the 25th.
        EXPECT_EQ(monday.day, day - 2) << "Go To shows the date's own week";
    }
    // A turn that keeps no history (a book opening at its saved page) names its side too.
    for (int side : {1, 0}) {
        // Goes to the cover first and names the opposite side, so TurnSide has to be changed by
        // the second turn to match and cannot pass on an old value.
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1 - side)) << UtilGetErrorCode();
        ASSERT_TRUE(BookTurnTo(m_window, 0x1208, m_calendar, 11712, side)) << UtilGetErrorCode();
        EXPECT_EQ(m_app->TurnSide, side);
    }
}
