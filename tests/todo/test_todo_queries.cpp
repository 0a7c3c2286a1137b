// What a To Do section answers about itself (texts by kind, print previews, frame styles,
// show-through sources), its view-by commands, and the routing of the change and delete
// requests to the section that owns the task; real book, real window, real resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bookfile/show_thru.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/address/address_links.h"
#include "file_fixture.h"
#include "sections/sect_options.h"
#include "sections/todo/todo_res.h"
#include "todo_fixture.h"

namespace {

// Raises the text request at the window and gives back the handler's answer. The size goes in as
// the buffer's capacity and comes out as whatever the handler left in the request, also after a
// throw. A CTesException is turned into 0, so the tests treat a thrown failure and a returned one
// alike.
int AskText(HWND window, SectionInstance* section, int kind, char* buffer, uintptr_t* size) {
    ObjectTextRequest request{(uintptr_t)section, (uintptr_t)kind, buffer, *size};
    int answer;
    try {
        answer = PumpRaiseEventEvent(window, PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    } catch (CTesException*) {
        answer = 0;
    }
    *size = request.size;
    return answer;
}

}  // namespace

// Each kind is asked twice, first with ample room and then with four bytes. The short request must
// answer 0 with error 80, leave the buffer as it was and report the text's length plus its
// terminator, so that a caller can allocate that much and ask again.
TEST(TodoQueries, EachTextKindGivesItsStringAndAShortBufferIsToldTheSizeItNeeds) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    // Indexed by kind. Kinds begin at 1, so entry 0 is only a filler; kind 4, for example, must
    // give string 1416.
    const UINT ids[] = {0, 1414, 1413, 1416, 71, 25081, 81, 91, 1417};
    for (int kind = 1; kind <= 8; ++kind) {
        const std::string expected = TesString(ids[kind]);
        // An empty resource string would equal the cleared buffer below, so a string that cannot
        // be loaded has to stop the test here.
        ASSERT_FALSE(expected.empty()) << kind;
        char buffer[512] = "";
        uintptr_t size = sizeof buffer;
        EXPECT_NE(AskText(book.Hwnd(), todo, kind, buffer, &size), 0) << kind;
        EXPECT_EQ(std::string(buffer), expected) << kind;

        // Cleared first, so that the 80 checked below can only come from the short request.
        UtilClearError();
        char small[4] = "abc";
        size = sizeof small;
        EXPECT_EQ(AskText(book.Hwnd(), todo, kind, small, &size), 0) << kind;
        EXPECT_EQ(UtilGetErrorCode(), 80) << kind;
        EXPECT_EQ(size, expected.size() + 1) << kind;
        EXPECT_STREQ(small, "abc") << "nothing copied into a short buffer";
        UtilClearError();
    }
    // Kind 9 is one past the last. It must not look like a short buffer: a caller that saw 80
    // would allocate and ask again for a text that does not exist. The size therefore stays at 64
    // as well.
    char buffer[64] = "";
    uintptr_t size = sizeof buffer;
    EXPECT_EQ(AskText(book.Hwnd(), todo, 9, buffer, &size), 0);
    EXPECT_STREQ(buffer, "") << "kind 9 gives nothing";
    EXPECT_NE(UtilGetErrorCode(), 80);
    EXPECT_EQ(size, sizeof buffer);
    // Another section's request is not ours.
    size = sizeof buffer;
    // A request that names no section comes back as 1 with the buffer untouched, whereas an
    // unknown kind asked of the section itself gives 0.
    EXPECT_EQ(AskText(book.Hwnd(), nullptr, 1, buffer, &size), 1);
    EXPECT_STREQ(buffer, "");
    UtilClearError();
}

TEST(TodoQueries, ThePreviewBitmapOfEachPrintLayout) {
    struct Row {
        int layout;
        BOOL style;
        UINT id;
    };
    // The style matters for some layouts only: layout 4 is 2430 or 2431 by style, while layout 7
    // is 2481 for both. Layout 0 gives that same 2481.
    const Row rows[] = {{4, TRUE, 2430},  {4, FALSE, 2431},  {5, TRUE, 2450},  {10, FALSE, 2461}, {11, TRUE, 2470},
                        {12, TRUE, 2690}, {13, FALSE, 2681}, {14, TRUE, 2480}, {15, FALSE, 2501}, {16, TRUE, 2560},
                        {7, TRUE, 2481},  {7, FALSE, 2481},  {0, TRUE, 2481}};
    for (const Row& row : rows)
        EXPECT_EQ(TodoLayoutPreviewBitmap(row.layout, row.style), row.id) << row.layout << "/" << row.style;
}

TEST(TodoQueries, APreviewRequestLoadsTheBitmapAndAMissingOneFailsWithError5) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    // The bitmap and the answer are expected separately, because a null bitmap has two meanings:
    // with answer 1 the request was for another type of section, with answer 0 the load failed.
    struct Row {
        DWORD type;
        int layout;
        BOOL style;
        bool loaded;
        int answer;
    };
    const Row rows[] = {
        {TODO_SECTION_TYPE, 4, TRUE, true, 1},
        {TODO_SECTION_TYPE, 4, FALSE, true, 1},
        {TODO_SECTION_TYPE, 9, TRUE, true, 1},
        {256, 4, TRUE, false, 1},                // another kind's layout
        {TODO_SECTION_TYPE, 15, TRUE, false, 0},  // a layout this library has no preview for
    };
    for (const Row& row : rows) {
        // Starts as null, since the handler reports only through this pointer; a value here after
        // the raise is one the handler stored.
        HBITMAP bitmap = nullptr;
        TodoLayoutPreviewRequest request{&bitmap, row.type, row.layout, row.style};
        UtilClearError();
        int answer;
        try {
            answer = PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_LAYOUT_PREVIEW, 0, (LPARAM)&request, nullptr, nullptr);
        } catch (CTesException*) {
            answer = 0;
        }
        EXPECT_EQ(answer, row.answer) << row.type << "/" << row.layout;
        EXPECT_EQ(bitmap != nullptr, row.loaded) << row.type << "/" << row.layout;
        // The error code is looked at for the failing row only; the other rows make no statement
        // about it.
        if (row.answer == 0) {
            EXPECT_EQ(UtilGetErrorCode(), 5);
        }
        if (bitmap) {
            BITMAP info{};
            ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
            EXPECT_EQ(info.bmWidth, 48);
            EXPECT_EQ(info.bmHeight, 64);
            // The loaded bitmap belongs to the asker, which has to delete it.
            DeleteObject(bitmap);
        }
    }
    UtilClearError();
}

// The answer and the editable flag are independent. A To Do layout with kindFlag 0 is answered
// with 2 whether or not its frame has content, but only content 0 makes it editable. Another type,
// or kindFlag 1, gets 1 and leaves the flag at 0.
TEST(TodoQueries, AnEmptyFrameOfATodoLayoutIsEditable) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    struct Row {
        uintptr_t content, type, kindFlag;
        int editable, answer;
    };
    const Row rows[] = {{0, TODO_SECTION_TYPE, 0, 1, 2}, {5, TODO_SECTION_TYPE, 0, 0, 2},
                        {0, TODO_SECTION_TYPE, 1, 0, 1}, {0, 256, 0, 0, 1}};
    for (const Row& row : rows) {
        // Reset for each row, so that a 1 left by an earlier row cannot pass for this row's
        // result.
        int editable = 0;
        TodoFrameStyleRequest request{row.content, row.type, row.kindFlag, &editable};
        PumpMsg msg{};
        const int answer =
            PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FRAME_STYLE_QUERY, 0, (LPARAM)&request, nullptr, &msg);
        EXPECT_EQ(editable, row.editable) << row.content << "/" << row.type << "/" << row.kindFlag;
        EXPECT_EQ(answer, row.answer) << row.content << "/" << row.type << "/" << row.kindFlag;
    }
}

TEST(TodoQueries, ATodoSectionShowsThroughIntoCalendarsOnly) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    // This book has no divider leaves: the section stands for itself (the running program's
    // leaves are checked in todo_program).
    SectionInstance* head = todo;
    // A list box keeps its strings unless it is owner-drawn without LBS_HASSTRINGS. The last style
    // is that case, so the section pointer has to reach the item data in both sorts of list.
    const DWORD styles[] = {0, LBS_HASSTRINGS, LBS_OWNERDRAWFIXED};
    for (DWORD style : styles) {
        HWND list = CreateWindowA("LISTBOX", "", WS_POPUP | style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(list);
        ShowThruListRequest request{list, 768, nullptr};
        PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_LIST_SHOW_THRU, 0, (LPARAM)&request, nullptr, nullptr);
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
        // The same list is asked again for kind 256 without being emptied, so the count of 1
        // belongs to this request alone.
        request.targetKind = 256;
        PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_LIST_SHOW_THRU, 0, (LPARAM)&request, nullptr, nullptr);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ((SectionInstance*)SendMessageA(list, LB_GETITEMDATA, 0, 0), head);
        // For an owner-drawn list without strings LB_GETTEXT copies the item's data value instead
        // of a text, so the name can be compared for the other two styles only.
        if (style != LBS_OWNERDRAWFIXED) {
            char text[64] = "";
            SendMessageA(list, LB_GETTEXT, 0, (LPARAM)text);
            EXPECT_STREQ(text, "Tasks");
        }
        DestroyWindow(list);
    }
}

TEST(TodoQueries, AViewByCommandStoresTheFieldAndMakesOnlyItsIndexCurrent) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    struct Row {
        UINT command;
        int field;
    };
    // The commands run in sequence but the fields do not: 3052 is field 7 and 3055 is field 19.
    // The mapping cannot be worked out as an offset and is checked in both directions.
    const Row rows[] = {{3050, 18}, {3051, 20}, {3052, 7}, {3053, 3}, {3054, 8}, {3055, 19}};
    for (const Row& row : rows) {
        EXPECT_EQ(TodoViewByOfCommand(row.command), row.field);
        EXPECT_EQ(TodoCommandOfViewBy(row.field), row.command);
    }
    // The two directions have different values for no match: -1 for a command, as 0 would look
    // like a field number, and 0 for a field. 3056 is one past the last command.
    EXPECT_EQ(TodoViewByOfCommand(3056), -1);
    EXPECT_EQ(TodoCommandOfViewBy(5), 0u);

    for (const Row& row : rows) {
        SectionInstance* todo = book.First();
        // The first word tells the handler which section it works for; the remaining words are
        // zero.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)todo};
        PumpHandler* node = PumpAddCommandEvent(book.Hwnd(), row.command, PUMP_APPEND, words, TodoSetViewBy, nullptr);
        ASSERT_TRUE(node);
        todo->pageCount = 4;
        TodoState* state = TodoGetState(todo);
        // Both flags are cleared, so that the 1s checked below were set by this command and not by
        // an earlier round.
        state->reposition = state->paginatePending = 0;
        SendMessageA(book.Hwnd(), WM_COMMAND, row.command, 0);
        EXPECT_EQ(state->options.viewBy, row.field);
        EXPECT_EQ(state->reposition, 1);
        EXPECT_EQ(state->paginatePending, 1);
        // Every field that a view-by command can choose. Just the chosen field's index may be kept
        // current; the other five must be deferred.
        const int fields[] = {3, 7, 8, 18, 19, 20};
        for (int field : fields)
            EXPECT_EQ(BackIndexIsDeferred(todo->sectionTable, field), field == row.field ? 0 : 1)
                << row.command << " index " << field;
        // The handler's words hold this section's pointer, so it is removed before the instances
        // are freed. The next round fetches the section anew and binds the handler again.
        PumpRemoveCommandEvent(book.Hwnd(), row.command, node);
        // Stored at once: the next load reads it.
        book.FreeInstances();
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        EXPECT_EQ(TodoGetState(book.First())->options.viewBy, row.field) << row.command;
    }
}

TEST(TodoQueries, ChangeAndDeleteRequestsForAnotherSectionsTaskAreNotTakenUp) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    book.AddTodo("Errands");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> todos = book.Todos();
    ASSERT_EQ(todos.size(), 2u);
    // The task is stored in the second section's table with status 1. Its handle stays open across
    // the reload below and is closed at the end of the test.
    BackRecord errand = book.AddTask(todos[1], "errand", TesTodayMarker(), TesTodayMarker(), 1);
    todos[0]->pageCount = 4;
    todos[1]->pageCount = 6;
    // Only the first section is bound: the second section's task is not its own.
    book.FreeInstances();
    ASSERT_TRUE(book.Load());
    // The reload made new instances, so the pointers are fetched again before they are used.
    todos = book.Todos();
    SectionInstance* tasks = todos[0];
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)tasks};
    EntryCommitRequest commit{};
    commit.entry = errand;
    PumpMsg msg{};
    msg.window = book.Hwnd();
    msg.lParam = (LPARAM)&commit;
    // The page count is a marker: if it is still 4 after the call, the section did not touch its
    // pages for a task that is not its own.
    tasks->pageCount = 4;
    EXPECT_EQ(TodoOnEntryChanged(&msg, words), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 0);
    EXPECT_EQ(tasks->pageCount, 4);

    EntryDeleteRequest del{};
    del.entry = errand;
    msg.lParam = (LPARAM)&del;
    EXPECT_EQ(TodoOnDeleteEntry(&msg, words), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 0);
    EXPECT_EQ(tasks->pageCount, 4);
    // A delete another handler already did is left alone, even for the own section.
    uintptr_t own[PUMP_CALLER_WORDS] = {(uintptr_t)todos[1]};
    // A result of 1 on entry means that the delete has been done. Here the words name the task's
    // own section, so only this result can hold the handler back; the status still reading 1 at
    // the end shows that the record was left in place.
    msg.result = 1;
    todos[1]->pageCount = 6;
    EXPECT_EQ(TodoOnDeleteEntry(&msg, own), PUMP_CONTINUE);
    EXPECT_EQ(todos[1]->pageCount, 6);
    EXPECT_EQ(TesTaskInt(errand, TODO_FIELD_STATUS), 1);
    BackRecClose(errand, 0);
}

namespace {

// The store's writer of a series' instances: each a copy of the first from its own start.
INT_PTR WriteTaskInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end, INT_PTR record,
                          INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    // Action 1 deletes, action 2 makes a copy and any other action writes. Each gives back a
    // record handle, or -1 on failure.
    if (action == 1) return BackRecDelete(record) ? record : -1;
    if (action == 2) {
        // The context is the address of the table handed to RepeatCreateInstances. The copy takes
        // its subject, status and priority from the source record; only start and due are replaced
        // by the instance's own dates.
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        return copy > 0 && BackFieldSet(copy, TODO_FIELD_START, start, 1) && BackFieldSet(copy, TODO_FIELD_DUE, end, 1)
                   ? copy
                   : -1;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

// Reads every subject through index 0, whose positions count from 1, and closes each record again.
// The result is sorted, so comparisons do not depend on the index order.
std::vector<std::string> TaskTexts(BackTable table) {
    std::vector<std::string> out;
    for (long at = 1; at <= BackIndexGetCount(table, 0); ++at) {
        BackRecord r = BackRecOpenAt(table, 0, at);
        if (r <= 0) continue;
        const char* text = BackFieldGetText(r, TODO_FIELD_SUBJECT, 0);
        // Copied into a string before the record closes, because the text pointer belongs to the
        // open record.
        out.push_back(text ? text : "");
        BackRecClose(r, 0);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(TodoQueries, DeletingARepeatingTaskAsASeriesTakesEveryInstanceOut) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* tasks = book.First();
    ASSERT_TRUE(tasks);
    BackTable table = tasks->sectionTable;
    ASSERT_TRUE(FileInitRepeatStore(book.Hwnd(), book.File()) && FileOpenRepeatContext(book.Hwnd(), book.File()))
        << UtilGetErrorCode();
    // Closes the repeat context also when an ASSERT leaves the test early. It is declared after
    // the book and so destroyed before it, while the window still exists.
    struct ContextCloser {
        HWND window;
        ~ContextCloser() { FileCloseRepeatContext(window); }
    } closer{book.Hwnd()};
    // A single task on the same day as the instance deleted below. It must survive, which shows
    // that the delete goes by series and not by date.
    BackRecClose(book.AddTask(tasks, "Stays", TesDay(2025, 6, 19), TesDay(2025, 6, 19), 1), 0);
    // A daily task from 18 to 20 June 2025.
    BackRecord first = BackRecCreate(table);
    ASSERT_GT(first, 0);
    const TesDateTime start = TesDay(2025, 6, 18), last = TesDay(2025, 6, 20), completion = TesTodayMarker();
    const int32_t repeats = 1, status = 1, priority = 3;
    ASSERT_TRUE(BackFieldSetText(first, TODO_FIELD_SUBJECT, 0, "Daily", -1) &&
                BackFieldSet(first, TODO_FIELD_START, &start, 1) && BackFieldSet(first, TODO_FIELD_DUE, &start, 1) &&
                BackFieldSet(first, TODO_FIELD_COMPLETION, &completion, 1) &&
                BackFieldSet(first, TODO_FIELD_STATUS, &status, 1) &&
                BackFieldSet(first, TODO_FIELD_PRIORITY, &priority, 1) &&
                BackFieldSet(first, TODO_FIELD_REPEAT, &repeats, 1));
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(book.Hwnd(), first, &rule, 1, &start)) << UtilGetErrorCode();
    // Field 7 of the rule takes the last day. Daily from 18 to 20 June gives the three instances
    // 18, 19 and 20, hence three times "Daily" in the list below.
    ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
    ASSERT_EQ(RepeatCreateInstances(book.Hwnd(), first, &rule, "Task", WriteTaskInstance, &table, 101, &start), 1)
        << UtilGetErrorCode();
    RepeatFreeRule(book.Hwnd(), first, &rule);
    BackRecClose(first, 0);
    ASSERT_EQ(TaskTexts(table), (std::vector<std::string>{"Daily", "Daily", "Daily", "Stays"}));

    // The user's Delete on the middle instance, answered "the whole series".
    BackRecord middle = 0;
    for (long at = 1; at <= BackIndexGetCount(table, 0) && !middle; ++at) {
        BackRecord r = BackRecOpenAt(table, 0, at);
        if (r <= 0) continue;
        const char* text = BackFieldGetText(r, TODO_FIELD_SUBJECT, 0);
        const TesDateTime* when = (const TesDateTime*)BackFieldGet(r, TODO_FIELD_START, nullptr);
        // Both subject and day are needed, as "Stays" also starts on the 19th. The match stays
        // open and ends the loop; every other record is closed at once.
        if (text && std::string(text) == "Daily" && when && when->day == 19) middle = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(middle, 0);
    EntryDeleteRequest request{};
    request.entry = middle;
    request.repeatFlag = TRUE;
    request.passOn = 1;  // no Undo
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)tasks};
    PumpMsg msg{};
    msg.window = book.Hwnd();
    msg.lParam = (LPARAM)&request;
    EXPECT_EQ(TodoOnDeleteEntry(&msg, words), PUMP_CONTINUE) << UtilGetErrorCode();
    // The result tells later handlers that the delete is done, the same 1 that makes this handler
    // stand back when it finds it on entry.
    EXPECT_EQ(msg.result, 1);
    BackRecClose(middle, 0);
    EXPECT_EQ(TaskTexts(table), (std::vector<std::string>{"Stays"}));
}

TEST(TodoQueries, ALinkedTaskIsShownUnderTheToDosWordForOneEntry) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* tasks = book.First();
    ASSERT_TRUE(tasks);
    // The string id depends on the linked record, so the name is looked up while the task is still
    // open and compared after it is closed.
    BackRecord task = book.AddTask(tasks, "Linked", TesDay(2025, 6, 19), TesDay(2025, 6, 19), 1);
    ASSERT_GT(task, 0);
    char kind[64] = "";
    LoadStringA(UtilGetResourceModule(), AddrLinkTypeNameId(task, 0), kind, sizeof kind);
    BackRecClose(task, 0);
    EXPECT_STREQ(kind, "Task") << "a contact's link pane names the row's kind";
}
