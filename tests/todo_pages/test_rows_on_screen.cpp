// Task rows on the To Do pages of the running program: groups and headings, what a row shows
// by the section's options, the status colours on real pixels, and the completion box.
#include "todo_screen.h"

#include <stdio.h>
#include <string.h>

#include "book/book_input.h"
#include "entry/entry_handlers.h"
#include "pixels.h"
#include "sections/todo/dialog/task_dialog_private.h"

TEST_F(TodoOnScreen, OnlyAGroupsFirstTaskShowsItsHeading) {
    // Viewed by status (the default): one overdue task, two current ones.
    Add("Overdue", TesDate(2025, 6, 1), TesDate(2025, 6, 10), 0);
    Add("Current one", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    Add("Current two", TesDate(2025, 6, 16), TesDate(2025, 6, 19), 1);
    m_state->options.options = 0x122;  // no page break between groups
    Show();
    PumpObject* area = m_app->RightPageBody;
    ASSERT_TRUE(area);
    std::vector<PumpObject*> groups = All(area, TODO_CLASS_GROUP);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(All(area, TODO_CLASS_ROW).size(), 3u);
    EXPECT_EQ(All(area, TODO_CLASS_HEADING).size(), 2u) << "one heading per status";
    // A heading lies inside the group object of the task that opens it, so searching each group by
    // itself shows which task carries it.
    EXPECT_EQ(All(groups[0], TODO_CLASS_HEADING).size(), 1u);
    EXPECT_EQ(All(groups[1], TODO_CLASS_HEADING).size(), 1u);
    EXPECT_EQ(All(groups[2], TODO_CLASS_HEADING).size(), 0u) << "the second current task continues the group";
}

namespace {

// The subject element of a group.
PumpObject* SubjectOf(PumpObject* group) {
    // Searches depth first and knows the element by its paint function, not by a class. The group
    // itself is not tested and must not be null; null comes back when no element below it paints a
    // subject, as for a task of status 3.
    for (PumpObject* c = group->firstChild; c; c = c->next) {
        if (c->paint == TodoPaintSubject) return c;
        if (PumpObject* found = SubjectOf(c)) return found;
    }
    return nullptr;
}

// Finds a group by the subject of the task its entry handle refers to. The first match wins, so
// subjects must differ within a test; without a match the result is null.
PumpObject* GroupOf(const std::vector<PumpObject*>& groups, const char* text) {
    for (PumpObject* g : groups) {
        auto* subject = (const char*)BackFieldGet((BackRecord)g->attributes->entry, TODO_FIELD_SUBJECT, nullptr);
        if (subject && strcmp(subject, text) == 0) return g;
    }
    return nullptr;
}

}  // namespace

TEST_F(TodoOnScreen, EachRowKeepsItsStatusColourWhicheverIsPaintedLast) {
    Add("Late", TesDate(2025, 6, 1), TesDate(2025, 6, 10), 0);
    Add("Now", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    m_state->options.options = 0x122;
    Show();
    std::vector<PumpObject*> groups = All(m_app->RightPageBody, TODO_CLASS_GROUP);
    PumpObject* late = SubjectOf(GroupOf(groups, "Late"));
    PumpObject* now = SubjectOf(GroupOf(groups, "Now"));
    ASSERT_TRUE(late && now);
    RECT client = {};
    GetClientRect(m_window, &client);
    // Objects paint at their window coordinates, so the canvas covers the whole client area and
    // the objects' own rectangles can be used for counting.
    TesCanvas canvas(client.right, client.bottom);
    // The current row is prepared and painted after the overdue one, then the overdue one again.
    for (PumpObject* row : {late, now, late}) ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), row));
    EXPECT_GT(canvas.CountColour(RGB(255, 0, 0), late->attributes->rect), 0) << "overdue text is red";
    // The overdue row was painted last, right after the green one, so a text colour left over from
    // that row would show up here.
    EXPECT_EQ(canvas.CountColour(RGB(0, 128, 0), late->attributes->rect), 0);
    EXPECT_GT(canvas.CountColour(RGB(0, 128, 0), now->attributes->rect), 0) << "current text is green";
    EXPECT_EQ(canvas.CountColour(RGB(255, 0, 0), now->attributes->rect), 0);
}

TEST_F(TodoOnScreen, RowsShowWhatTheOptionsAndTheTaskAllow) {
    TesDateTime done = TesDate(2025, 6, 15);
    Add("Open", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    Add("Done", TesDate(2025, 6, 2), TesDate(2025, 6, 3), 4, 3, &done);
    Add("Unknown", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 3);
    struct Case {
        int viewBy, options, display;
        bool doneShown, completionDate;
    } cases[] = {
        {20, 0x102, 0x170000, false, false},  // completed tasks hidden
        {20, 0x122, 0x170000, true, true},    // shown, with their completion date
        {19, 0x122, 0x170000, true, false},   // never while viewed by completion date
        {20, 0x122, 0x070000, true, false},   // the completion date switched off
    };
    for (const Case& c : cases) {
        m_state->options.viewBy = c.viewBy;
        m_state->options.options = c.options;
        m_state->options.display = c.display;
        // Every case lays the page out anew, so the groups are looked up again and none are kept
        // from the case before.
        Show();
        std::vector<PumpObject*> groups = All(m_app->RightPageBody, TODO_CLASS_GROUP);
        PumpObject* doneGroup = GroupOf(groups, "Done");
        EXPECT_EQ(doneGroup != nullptr, c.doneShown) << c.viewBy << " " << std::hex << c.options;
        if (doneGroup) {
            std::vector<PumpObject*> dates = Painted(doneGroup, TodoPaintCompletionDate);
            // A date that is not shown may still have its object, with no width. Hidden therefore
            // means either no object or left equal to right.
            bool wide = !dates.empty() && dates[0]->attributes->rect.right > dates[0]->attributes->rect.left;
            // The display values 0x170000 and 0x070000 differ only in bit 0x100000, which switches
            // the completion date.
            EXPECT_EQ(wide, c.completionDate) << c.viewBy << " " << std::hex << c.display;
        }
        PumpObject* open = GroupOf(groups, "Open");
        ASSERT_TRUE(open);
        for (PumpObject* d : Painted(open, TodoPaintCompletionDate))
            EXPECT_EQ(d->attributes->rect.right, d->attributes->rect.left) << "an open task has no completion date";
        PumpObject* unknown = GroupOf(groups, "Unknown");
        ASSERT_TRUE(unknown) << "a task of status 3 still has its row";
        EXPECT_EQ(SubjectOf(unknown), nullptr) << "but no content";
        EXPECT_TRUE(Painted(unknown, TodoApplyStatusColour).empty());
    }
}

TEST_F(TodoOnScreen, DatesLineFollowsTheViewOrderAndTheDisplayedDates) {
    TesDateTime start = TesDate(2025, 6, 17), due = TesDate(2025, 6, 20);
    char first[32] = "", second[32] = "", pattern[64] = "", expected[256] = "";
    // The expected dates go through the program's own formatter, so the test does not depend on
    // how a short date is written.
    UtilFormatDate(&start, nullptr, first, UTIL_DATE_SHORT, sizeof first);
    UtilFormatDate(&due, nullptr, second, UTIL_DATE_SHORT, sizeof second);
    struct Case {
        int viewBy, display;
        UINT string;  // 0: no text
        bool startFirst;
    } cases[] = {
        {8, 0x30000, 1427, true},  {7, 0x30000, 1426, false}, {20, 0x30000, 1429, true},
        {20, 0x10000, 1427, true}, {20, 0x20000, 1426, false}, {20, 0x40000, 0, true},
        {7, 0x10000, 0, true},     {8, 0x20000, 0, true},
    };
    // The date the list is ordered by is left out of the line. With both dates displayed
    // (0x30000), view 20 shows both, view 8 only the start and view 7 only the due date. If the
    // one displayed date is also the view's, as with view 7 and 0x10000, nothing is left and the
    // text is empty.
    for (const Case& c : cases) {
        // Starts as "x", so an expected empty text proves that the function wrote the end mark
        // itself.
        char text[256] = "x";
        TodoFormatDatesLine(c.viewBy, c.display, &start, &due, text, sizeof text);
        expected[0] = 0;
        if (c.string) {
            ASSERT_GT(LoadStringA(UtilGetResourceModule(), c.string, pattern, sizeof pattern), 0);
            // Both values are passed for every pattern, since printf functions ignore arguments a
            // pattern has no place for. For a pattern that begins with the due date, startFirst is
            // false and puts it first.
            snprintf(expected, sizeof expected, pattern, c.startFirst ? first : second, second);
        }
        EXPECT_STREQ(text, expected) << c.viewBy << " " << std::hex << c.display;
    }
    TesDateTime marker = TesMarker(2);
    char text[256] = "x";
    TodoFormatDatesLine(20, 0x30000, &marker, &due, text, sizeof text);
    EXPECT_STREQ(text, "") << "a start marker shows no dates";
    // A small buffer is cut, never overrun.
    char tiny[6];
    memset(tiny, 'z', sizeof tiny);
    // The function is told 4 of the 6 bytes: three characters and the closing zero fit, and the
    // last byte must keep its 'z'.
    TodoFormatDatesLine(20, 0x30000, &start, &due, tiny, 4);
    EXPECT_EQ(strlen(tiny), 3u);
    EXPECT_EQ(tiny[5], 'z');
}

namespace {

// Stands in front of the section's store: counts what the box asks to store and answers
// for it, or (PUMP_CONTINUE) leaves it to the section.
struct StoreStandIn {
    // Reset by assigning a new StoreStandIn before use, so calls counts only the clicks that
    // follow.
    int calls = 0;
    int answer = PUMP_CONTINUE;
};
// The handler is a plain function and is registered without data of its own, so its count and
// answer live in a global.
StoreStandIn g_store;

int StandInStore(PumpMsg*, uintptr_t*) {
    ++g_store.calls;
    return g_store.answer;
}

// Reads a task's status, and on request its completion date, from the book. The revert throws away
// unsaved changes in the handle, so a test that wants to see those must read the fields before
// calling this. It returns -1 when there is no status and leaves completion untouched when there
// is no date.
int32_t StoredStatus(BackRecord task, TesDateTime* completion = nullptr) {
    // What the book file holds, not what the handle may still carry.
    BackRecRevert(task);
    int32_t status = -1;
    if (const void* s = BackFieldGet(task, TODO_FIELD_STATUS, nullptr)) memcpy(&status, s, sizeof status);
    if (const void* c = completion ? BackFieldGet(task, TODO_FIELD_COMPLETION, nullptr) : nullptr)
        memcpy(completion, c, sizeof *completion);
    return status;
}

// Walks the program's own list of open task dialogs, so a dialog counts whichever click opened it.
int OpenTaskDialogs() {
    int n = 0;
    for (TodoTaskDialogState* s = *TodoTaskDialogs(); s; s = s->next) ++n;
    return n;
}

}  // namespace

TEST_F(TodoOnScreen, OneClickOnTheCompletionBoxCompletesTheTaskAndASecondReopensIt) {
    BackRecord task = Add("Task", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    m_state->options.options = 0x122;
    Show();
    std::vector<PumpObject*> boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0]->attributes->flags & BOOK_OBJ_CHECKED);
    // What the box looks like, painted as the window paints it.
    RECT client = {};
    GetClientRect(m_window, &client);
    // Three canvases keep the three states of the box apart, so that the last can be compared with
    // the first pixel by pixel.
    TesCanvas open(client.right, client.bottom), ticked(client.right, client.bottom),
        reopened(client.right, client.bottom);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, open.Dc(), boxes[0]));

    ClickAt(Centre(boxes[0]));
    TesDateTime completion = {};
    EXPECT_EQ(StoredStatus(task, &completion), TODO_STATUS_COMPLETED);
    TesDateTime today = TesDate(2025, 6, 18);
    EXPECT_EQ(memcmp(&completion, &today, sizeof today), 0) << "completed today at midnight";
    // The boxes are looked up again after each click, because storing the task may lay the page
    // out anew and replace the objects.
    boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->attributes->flags & BOOK_OBJ_CHECKED);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, ticked.Dc(), boxes[0]));
    EXPECT_GT(ticked.CountDifferences(open), 0) << "the tick shows";

    ClickAt(Centre(boxes[0]));
    // The old status is not simply put back: with 18 June as today, a task from 17 to 20 June
    // works out as current.
    EXPECT_EQ(StoredStatus(task, &completion), TODO_STATUS_CURRENT) << "reopened with its status computed again";
    TesDateTime marker = TesMarker(2);
    EXPECT_EQ(memcmp(&completion, &marker, sizeof marker), 0) << "the today marker";
    boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0]->attributes->flags & BOOK_OBJ_CHECKED);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, reopened.Dc(), boxes[0]));
    EXPECT_EQ(reopened.CountDifferences(open), 0) << "the box is empty again";
    EXPECT_EQ(OpenTaskDialogs(), 0) << "a click on the box opens nothing";
}

TEST_F(TodoOnScreen, ADoubleClickOnTheCompletionBoxTicksItOnceAndDoesNotOpenTheTask) {
    BackRecord task = Add("Task", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    m_state->options.options = 0x122;
    Show();
    std::vector<PumpObject*> boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    // If both clicks of the pair toggled the box, the task would end up open again, which the
    // stored status would show.
    DoubleClickAt(Centre(boxes[0]));
    EXPECT_EQ(OpenTaskDialogs(), 0);
    EXPECT_EQ(StoredStatus(task), TODO_STATUS_COMPLETED) << "ticked by the first click, not unticked by the second";
    boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->attributes->flags & BOOK_OBJ_CHECKED);
    while (TodoTaskDialogState* s = *TodoTaskDialogs()) DestroyWindow(s->window);
}

TEST_F(TodoOnScreen, ATickTheStoreFailsOrDeclinesLeavesTheBoxAndTheTaskAsTheyWere) {
    BackRecord task = Add("Task", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    m_state->options.options = 0x122;
    Show();
    std::vector<PumpObject*> boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    // The same object is clicked and read in both cases, so a refused tick must also leave the
    // page's objects standing.
    PumpObject* box = boxes[0];
    PumpHandler* standIn = PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_FRONT, nullptr, StandInStore, nullptr);
    ASSERT_TRUE(standIn);
    const struct {
        int answer;
        const char* what;
    } cases[] = {
        {PUMP_FAIL, "the store fails"},
        {PUMP_HANDLED, "the store declines"},
    };
    for (const auto& c : cases) {
        g_store = StoreStandIn();
        g_store.answer = c.answer;
        ClickAt(Centre(box));
        EXPECT_EQ(g_store.calls, 1) << c.what;
        EXPECT_FALSE(box->attributes->flags & BOOK_OBJ_CHECKED) << c.what;
        // Read from the handle before StoredStatus reverts it: this shows that the box itself took
        // its change back, and the later check shows that the book file never got it.
        const void* status = BackFieldGet(task, TODO_FIELD_STATUS, nullptr);
        EXPECT_TRUE(status && *(const int32_t*)status == TODO_STATUS_CURRENT) << c.what << ": the task as it was";
        EXPECT_FALSE(BackRecIsLocked(task)) << c.what << ": the lock is given up";
        EXPECT_EQ(StoredStatus(task), TODO_STATUS_CURRENT) << c.what;
        // The failing case leaves an error behind, which must not carry over into the next one.
        UtilClearError();
    }
    PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, standIn);
}

TEST_F(TodoOnScreen, TickingWhenCompletedTasksGoDeletesTheTaskInsteadOfStoringIt) {
    Add("Task", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    // 0x162 is the usual 0x122 with bit 0x040 added, which makes completed tasks go from the book.
    m_state->options.options = 0x162;
    Show();
    std::vector<PumpObject*> boxes = All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    PumpHandler* standIn = PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_FRONT, nullptr, StandInStore, nullptr);
    ASSERT_TRUE(standIn);
    // The default answer PUMP_CONTINUE only counts: a store request would still reach the section,
    // so the count of 0 means that none was made.
    g_store = StoreStandIn();
    ClickAt(Centre(boxes[0]));
    EXPECT_EQ(BackIndexGetCount(m_todo->sectionTable, 0), 0) << "the task is gone from the book";
    EXPECT_EQ(g_store.calls, 0) << "nothing is stored";
    EXPECT_TRUE(All(m_app->RightPageBody, TODO_CLASS_COMPLETION_BOX).empty()) << "nor shown";
    PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, standIn);
}

TEST_F(TodoOnScreen, PriorityPictureShowsOnceAtTheLeftOfItsColumn) {
    Add("Urgent", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1, 0);
    m_state->options.options = 0x122;
    Show();
    std::vector<PumpObject*> icons = Painted(m_app->RightPageBody, TodoPaintPriorityIcon);
    ASSERT_EQ(icons.size(), 1u);
    RECT r = icons[0]->attributes->rect;
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), icons[0]));
    BITMAP bm = {};
    // Loaded only to learn its width. LoadBitmapA hands over a bitmap the caller must delete, and
    // bm keeps the size after that.
    HBITMAP picture = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(2325));
    ASSERT_TRUE(picture && GetObjectA(picture, sizeof bm, &bm));
    DeleteObject(picture);
    // Without spare room the second rectangle below would be empty and the check for a repeated
    // picture would prove nothing.
    ASSERT_GT(r.right - r.left, bm.bmWidth) << "the column is wider than the picture";
    const COLORREF high = RGB(0xc6, 0x28, 0x28);
    // The column is split at the picture's width: with a picture 10 wide in a column of 30, first
    // covers the left 10 and rest the other 20. A tiled or stretched picture would put its colour
    // into rest.
    RECT first = {r.left, r.top, r.left + bm.bmWidth, r.bottom};
    RECT rest = {r.left + bm.bmWidth, r.top, r.right, r.bottom};
    EXPECT_GT(canvas.CountColour(high, first), 0) << "the high priority picture";
    EXPECT_EQ(canvas.CountColour(high, rest), 0) << "drawn once";
    EXPECT_EQ(canvas.CountColour(RGB(0, 255, 255), r), 0) << "the picture's background colour stays out";
}

// The row's other double clicks open the task: the box keeps only its own.
TEST_F(TodoOnScreen, ADoubleClickOnATasksTextOpensItInTheTaskDialog) {
    BackRecord task = Add("Task", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    m_state->options.options = 0x122;
    Show();
    std::vector<PumpObject*> rows = All(m_app->RightPageBody, TODO_CLASS_ROW);
    ASSERT_EQ(rows.size(), 1u);
    const RECT r = rows[0]->attributes->rect;
    // The point lies 20 in from the row's right edge at half its height, away from the completion
    // box, which keeps double clicks to itself.
    DoubleClickAt({r.right - 20, (r.top + r.bottom) / 2});
    ASSERT_EQ(OpenTaskDialogs(), 1);
    TodoTaskDialogState* s = *TodoTaskDialogs();
    // Compared by record id, since the dialog may hold a handle of its own to the same task.
    EXPECT_EQ(BackRecGetId(s->task), BackRecGetId(task));
    EXPECT_EQ(s->section, m_todo);
    while (TodoTaskDialogState* d = *TodoTaskDialogs()) DestroyWindow(d->window);
}
