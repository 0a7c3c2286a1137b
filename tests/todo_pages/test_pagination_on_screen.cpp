// Pagination over the real book of the running program: hidden completed tasks, the two
// date markers, and a background pagination that the stop message ends.
#include "todo_screen.h"

#include <stdio.h>
#include <string.h>

#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "sections/todo/pages/pages_private.h"

namespace {

std::vector<std::string> Shown(const std::vector<PumpObject*>& groups) {
    std::vector<std::string> texts;
    for (PumpObject* g : groups) {
        auto* text = (const char*)BackFieldGet((BackRecord)g->attributes->entry, TODO_FIELD_SUBJECT, nullptr);
        texts.push_back(text ? text : "");
    }
    return texts;
}

}  // namespace

TEST_F(TodoOnScreen, AHiddenNoDateTaskHidesNoDatedTaskWhenViewedByStart) {
    TesDateTime none = TesMarker(1), done = TesDate(2025, 6, 10);
    Add("Undated done", none, none, 4, 3, &done);
    Add("Undated open", none, none, 1);
    Add("Dated 17", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    Add("Dated 20", TesDate(2025, 6, 20), TesDate(2025, 6, 22), 1);
    m_state->options.viewBy = TODO_FIELD_START;
    m_state->options.options = 0x102;  // completed tasks hidden, no page breaks
    Show();
    std::vector<std::string> texts = Shown(All(m_app->RightPageBody, TODO_CLASS_GROUP));
    EXPECT_EQ(texts, (std::vector<std::string>{"Undated open", "Dated 17", "Dated 20"}));
    // The hidden task's stretch ends where the dated tasks begin, not at the index's end.
    TodoStoreWalk walk(m_window, m_todo, m_state, nullptr);
    ASSERT_EQ(walk.Count(), 4);
    ASSERT_EQ(walk.Open(2), 1);
    ASSERT_TRUE(walk.Hidden()) << "open tasks file before completed ones of the same key";
    EXPECT_EQ(walk.SkipEnd(2), 3);
}

TEST_F(TodoOnScreen, HidingCompletedTasksViewedByStatusEndsTheListAtTheFirstOne) {
    TesDateTime done = TesDate(2025, 6, 10);
    Add("Open one", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    Add("Open two", TesDate(2025, 6, 1), TesDate(2025, 6, 10), 0);
    Add("Done one", TesDate(2025, 6, 1), TesDate(2025, 6, 2), 4, 3, &done);
    Add("Done two", TesDate(2025, 6, 3), TesDate(2025, 6, 4), 4, 3, &done);
    m_state->options.options = 0x102;
    Show();
    EXPECT_EQ(Shown(All(m_app->RightPageBody, TODO_CLASS_GROUP)), (std::vector<std::string>{"Open two", "Open one"}));
    TodoPageEntry first = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 0, &first));
    EXPECT_EQ(first.firstPosition, 0);
    EXPECT_EQ(first.count, 4) << "the hidden tasks count into the page";
    TodoStoreWalk walk(m_window, m_todo, m_state, nullptr);
    ASSERT_EQ(walk.Open(3), 1);
    ASSERT_TRUE(walk.Hidden());
    EXPECT_EQ(walk.SkipEnd(3), 5) << "past the end of the index";
    // Shown again, completed tasks take their place at the end.
    m_state->options.options = 0x122;
    Show();
    EXPECT_EQ(All(m_app->RightPageBody, TODO_CLASS_GROUP).size(), 4u);
}

TEST_F(TodoOnScreen, TheStopMessageEndsABackgroundPaginationBetweenTasks) {
    for (int i = 0; i < 150; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Task %03d", i);
        Add(text, TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    }
    m_state->options.options = 0x122;
    Show();
    PumpPending();
    ASSERT_GT(m_todo->pageCount, 2) << "150 tasks fill several pages";
    const int pages = m_todo->pageCount;
    // Count again from nothing in the background; the stop comes while it pumps.
    TodoFreePageTable(m_state);
    TodoFreeRowHeights(m_state);
    PostMessageA(m_window, PUMP_MSG_PAGINATE_STOP, 0, (LPARAM)m_todo);
    EXPECT_EQ(TodoPaginate(m_window, nullptr, m_todo, m_state, FALSE), 0);
    EXPECT_FALSE(UtilIsErrorPending()) << "a stop is no failure";
    EXPECT_LT(m_state->pageTableSize, pages - 1) << "it stopped before the end";
    // Left alone, it counts every page.
    EXPECT_EQ(TodoPaginate(m_window, nullptr, m_todo, m_state, FALSE), pages);
}

TEST_F(TodoOnScreen, AnEmptySectionHasTwoPages) {
    Show();
    TodoFreePageTable(m_state);
    m_todo->pageCount = -1;
    EXPECT_EQ(TodoPaginate(m_window, m_app->RightPageBody, m_todo, m_state, TRUE), 2);
    EXPECT_EQ(TodoPaginate(m_window, nullptr, m_todo, m_state, FALSE), 2);
    EXPECT_TRUE(All(m_app->RightPageBody, TODO_CLASS_GROUP).empty());
}

TEST_F(TodoOnScreen, PagesCountedAwayFromTheSectionMatchThePagesOnShow) {
    for (int i = 0; i < 120; ++i) {
        char text[48];
        snprintf(text, sizeof text, "A task with a somewhat longer text, number %03d", i);
        Add(text, TesDate(2025, 6, 17), TesDate(2025, 6, 20), i % 3);
    }
    m_state->options.options = 0x122;  // the edge tabs show the statuses
    Show();
    PumpPending();
    const int shown = m_todo->pageCount;
    ASSERT_GT(shown, 2);
    TodoPageEntry onShow = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 1, &onShow));
    // Counted again while the book shows its front cover: no page handler of the section is bound.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1));
    PumpPending();
    TodoFreePageTable(m_state);
    TodoFreeRowHeights(m_state);
    EXPECT_EQ(TodoPaginate(m_window, nullptr, m_todo, m_state, FALSE), shown);
    TodoPageEntry away = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 1, &away));
    EXPECT_EQ(away.firstPosition, onShow.firstPosition);
    EXPECT_EQ(away.count, onShow.count);
}

TEST_F(TodoOnScreen, TheRightPageOfATaskIsFoundAlsoBeforeItsPagesAreCounted) {
    Add("Late", TesDate(2025, 6, 1), TesDate(2025, 6, 10), 0);
    Add("Now", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    BackRecord later = Add("Later", TesDate(2025, 6, 25), TesDate(2025, 6, 30), 2);
    m_state->options.options = 0x222;  // each status on a page of its own
    Show();
    PumpPending();
    EXPECT_EQ(TodoFindPageOfEntry(m_window, m_todo, later, 0), 2);
    TodoFreePageTable(m_state);
    m_todo->pageCount = -1;
    EXPECT_EQ(TodoFindPageOfEntry(m_window, m_todo, later, 0), 2) << "counted on demand";
    BackRecord first = TodoOpenPageFirstTask(m_window, m_todo, 1);
    ASSERT_GT(first, 0);
    EXPECT_STREQ((const char*)BackFieldGet(first, TODO_FIELD_SUBJECT, nullptr), "Now");
    BackRecClose(first, 0);

    // A task the store has never written is on no page and leaves the pages as they are.
    BackRecord unsaved = BackRecCreate(m_todo->sectionTable);
    ASSERT_GT(unsaved, 0);
    ASSERT_GT(TodoPaginate(m_window, nullptr, m_todo, m_state, FALSE), 2);
    TodoPageEntry before = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 2, &before));
    EXPECT_EQ(TodoFindPageOfEntry(m_window, m_todo, unsaved, 0), 0);
    TodoInvalidatePages(m_state, unsaved);
    EXPECT_FALSE(UtilIsErrorPending());
    TodoPageEntry after = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 2, &after));
    EXPECT_EQ(after.firstPosition, before.firstPosition) << "the page is still known";
    BackRecClose(unsaved, 0);
}

namespace {

// Gives a written task its categories: names each ended by a zero, the list by an empty one.
void SetCategories(BackRecord task, const char* list, size_t size) {
    std::string names(list, size);
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_CATEGORIES, names.data(), 1));
    ASSERT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
}

}  // namespace

// In categories order a task stands once for each of its categories: a page whose first task
// is still the same may start at another of its places, and must then be counted again.
TEST_F(TodoOnScreen, InCategoriesOrderAPageIsReusedOnlyWhereItStartedBefore) {
    const char alphaGamma[] = "Alpha\0Gamma\0";
    const char betaDelta[] = "Beta\0Delta\0";
    SetCategories(Add("A", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1), alphaGamma, sizeof alphaGamma);
    SetCategories(Add("B", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1), betaDelta, sizeof betaDelta);
    m_state->options.viewBy = TODO_FIELD_CATEGORIES;
    m_state->options.options = 0x222;  // each category on a page of its own
    Show();
    PumpPending();
    // 1 Alpha: A, 2 Beta: B, 3 Delta: B, 4 Gamma: A, one a page.
    for (int page = 0; page < 4; ++page) {
        TodoPageEntry e = {};
        ASSERT_TRUE(TodoGetPageEntry(m_state, page, &e)) << page;
        ASSERT_EQ(e.firstPosition, page);
        ASSERT_EQ(e.count, 1);
    }
    // The table as an earlier count left it: page 1 started at B's place under Delta and took
    // two positions; page 0 is to be counted again.
    TodoPageEntry stale = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 1, &stale));
    stale.firstPosition = 2;
    stale.count = 2;
    ASSERT_TRUE(TodoStorePageEntry(m_state, 1, &stale));
    TodoPageEntry unknown = {};
    unknown.firstPosition = -1;
    unknown.count = -1;
    ASSERT_TRUE(TodoStorePageEntry(m_state, 0, &unknown));

    EXPECT_EQ(TodoPaginate(m_window, nullptr, m_todo, m_state, FALSE), 4);
    for (int page = 0; page < 4; ++page) {
        TodoPageEntry e = {};
        ASSERT_TRUE(TodoGetPageEntry(m_state, page, &e)) << page;
        EXPECT_EQ(e.firstPosition, page) << "page " << page;
        EXPECT_EQ(e.count, 1) << "page " << page << " holds one category";
    }
}

// A task deleted from the first page moves every later group up by one position; the pages
// after the ones made unknown must not be read from the ranges counted before the delete.
TEST_F(TodoOnScreen, AfterADeleteOnTheFirstPageNoLaterPageIsReadFromItsOldRange) {
    const TesDateTime done = TesDate(2025, 6, 10);
    const struct {
        const char* text;
        int status;
    } rows[] = {
        {"Overdue one", 0}, {"Overdue two", 0}, {"Current one", 1}, {"Current two", 1},
        {"Planned one", 2}, {"Planned two", 2}, {"Done one", 4},     {"Done two", 4},
    };
    std::vector<BackRecord> tasks;
    for (const auto& r : rows) {
        const bool late = r.status == 0, later = r.status == 2;
        tasks.push_back(Add(r.text, late ? TesDate(2025, 6, 1) : later ? TesDate(2025, 6, 25) : TesDate(2025, 6, 17),
                            late ? TesDate(2025, 6, 10) : later ? TesDate(2025, 6, 30) : TesDate(2025, 6, 20), r.status,
                            3, r.status == 4 ? &done : nullptr));
    }
    m_state->options.options = 0x222;  // each status on a page of its own, completed tasks shown
    Show();
    PumpPending();
    TodoPageEntry planned = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, 2, &planned));
    ASSERT_EQ(planned.firstPosition, 4) << "overdue, current, planned and completed, a page each";

    // Deleted as the Delete command asks the section; no message has run since.
    EntryDeleteRequest request = {};
    request.view = (EntrySectionView*)m_todo;
    request.entry = tasks[0];
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL)
        << UtilGetErrorCode();
    ASSERT_EQ(BackIndexGetCount(m_todo->sectionTable, 0), 7);

    const struct {
        int page;
        const char* first;
    } pages[] = {{2, "Planned one"}, {3, "Done one"}};
    for (const auto& p : pages) {
        BackRecord first = TodoOpenPageFirstTask(m_window, m_todo, p.page);
        ASSERT_GT(first, 0) << "page " << p.page;
        EXPECT_STREQ((const char*)BackFieldGet(first, TODO_FIELD_SUBJECT, nullptr), p.first) << "page " << p.page;
        BackRecClose(first, 0);
    }
    EXPECT_EQ(TodoFindPageOfEntry(m_window, m_todo, tasks[6], 0), 3) << "the first completed task";
    PumpPending();
}

// Turning to a later page while the section's pages are not counted counts only as far as that
// page: the count then reaches past it, so the book stays there.
TEST_F(TodoOnScreen, TurningToALaterPageBeforeThePagesAreCountedShowsThatPage) {
    for (int i = 0; i < 400; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Task %03d", i);
        Add(text, TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    }
    m_state->options.options = 0x122;
    const struct {
        int page;
        int side;  // 1 right
    } cases[] = {{6, 1}, {7, 0}, {1, 0}};
    for (const auto& c : cases) {
        Show(c.page);
        SectionInstance* shown = c.side ? m_app->RightSection : m_app->LeftSection;
        EXPECT_EQ(shown, m_todo) << "page " << c.page;
        EXPECT_EQ(c.side ? m_app->RightPage : m_app->LeftPage, c.page);
        EXPECT_FALSE(All(c.side ? m_app->RightPageBody : m_app->LeftPageBody, TODO_CLASS_GROUP).empty())
            << "page " << c.page << " shows its tasks";
    }
}
