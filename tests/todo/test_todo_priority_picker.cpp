// The priority picker over a real book's To Do: the list it fills for each priority naming,
// the list opened over a task's priority button, and what each way of ending it stores.
#include "todo_fixture.h"

#include <string>
#include <vector>

#include "bookfile/cost_codes.h"
#include "entry/entry_handlers.h"
#include "sections/todo/todo_tasks.h"
#include "util_controls.h"

namespace {

struct ListSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindDropList(HWND window, LPARAM param) {
    auto* search = (ListSearch*)param;
    if (GetPropA(window, "TesSelectOwner") == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The items of a select list, read from the list it drops down.
std::vector<std::string> Items(HWND list) {
    SendMessageA(list, UTIL_SELECT_OPEN, 1, 0);
    ListSearch search = {list, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindDropList, (LPARAM)&search);
    std::vector<std::string> out;
    if (!search.found) return out;
    const int count = (int)SendMessageA(search.found, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        SendMessageA(search.found, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    SendMessageA(list, UTIL_SELECT_OPEN, 0, 0);
    return out;
}

int g_stores = 0;
int CountStore(PumpMsg*, uintptr_t*) {
    ++g_stores;
    return PUMP_CONTINUE;
}

class TodoPriorityPicker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UtilControlsInit());
        m_book.AddTodo("Tasks");
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        ASSERT_TRUE(CostCreateRecords(m_book.File())) << UtilGetErrorCode();
        m_section = m_book.First();
        ASSERT_TRUE(m_section);
        g_stores = 0;
        const uintptr_t none[PUMP_CALLER_WORDS] = {};
        ASSERT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, PUMP_FRONT, none, CountStore, nullptr));
    }
    void TearDown() override {
        for (BackRecord r : m_open) BackRecClose(r, 0);
    }
    HWND Hwnd() { return m_book.Hwnd(); }
    // A stored task with its alarm flag and kind set, priority as given.
    BackRecord Task(int priority) {
        BackRecord task = m_book.AddTask(m_section, "Picked", TesDay(2025, 6, 1), TesDay(2025, 6, 30), 1, priority);
        EXPECT_EQ(BackRecLock(task), 1);
        const int32_t alarm = 1, kind = 2;
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_ALARM, &alarm, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_KIND, &kind, 1));
        EXPECT_TRUE(BackRecWrite(task, 1));
        m_open.push_back(task);
        return task;
    }
    // The task's priority button: a plain object over the given rectangle.
    PumpObject* Button(BackRecord task) {
        struct PumpObjectAttributes attr = {};
        attr.type = 4097;
        attr.entry = (uintptr_t)task;
        attr.rect = {40, 60, 72, 80};
        attr.kindData[0] = (uintptr_t)m_section;
        return PumpAppendChildObject(Hwnd(), nullptr, &attr, nullptr, nullptr);
    }
    int Open(PumpObject* button) {
        PumpMsg msg = {};
        msg.window = Hwnd();
        return TodoOpenPriorityPicker(&msg, button, PumpObjectAttributes(button));
    }
    HWND List() { return GetDlgItem(Hwnd(), TODO_PICKER_LIST_ID); }
    // The stored task, through a fresh handle.
    int32_t Stored(int field) {
        BackRecord row = BackRecOpenAt(m_section->sectionTable, 0, 1);
        const int32_t value = TesTaskInt(row, field);
        BackRecClose(row, 0);
        return value;
    }

    TesTodoBook m_book;
    SectionInstance* m_section = nullptr;
    std::vector<BackRecord> m_open;
};

// Item 0 is "no priority", then one item per name of the section's naming: words, numbers
// or letters.
TEST_F(TodoPriorityPicker, TheListHoldsNoPriorityAndTheNamesOfTheSectionsScheme) {
    const struct {
        uint16_t style;
        std::vector<std::string> items;
    } kRows[] = {
        {0, {"None", "High", "Medium", "Low"}},
        {1, {"None", "1", "2", "3"}},
        {2, {"None", "A", "B", "C"}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.style);
        TodoGetState(m_section)->options.priorityAs = row.style;
        HWND list = CreateWindowExA(0, UTIL_CLASS_SELECT_LIST, "", WS_CHILD | WS_VISIBLE | 2, 0, 0, 80, 20, Hwnd(),
                                    nullptr, nullptr, nullptr);
        ASSERT_TRUE(list);
        ASSERT_TRUE(TodoFillPriorityList(list, m_section)) << UtilGetErrorCode();
        EXPECT_EQ(Items(list), row.items);
        DestroyWindow(list);
    }
    const int kItems[][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {-1, 3}, {4, 3}};
    for (const auto& pair : kItems) EXPECT_EQ(TodoPriorityOfPickerItem(pair[0]), pair[1]) << pair[0];
}

// The list opens over the button with the task's priority chosen; picking "no priority"
// stores priority 3 and only that: the alarm flag and kind stay. The list goes.
TEST_F(TodoPriorityPicker, ChoosingAnItemStoresOnlyThePriority) {
    TodoGetState(m_section)->options.priorityAs = 2;
    BackRecord task = Task(1);
    PumpObject* button = Button(task);
    ASSERT_TRUE(button);
    EXPECT_EQ(Open(button), PUMP_HANDLED) << UtilGetErrorCode();
    HWND list = List();
    ASSERT_TRUE(list);
    RECT r;
    GetWindowRect(list, &r);
    MapWindowPoints(nullptr, Hwnd(), (POINT*)&r, 2);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 61);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 18);
    EXPECT_EQ(SendMessageA(list, UTIL_SELECT_GET, 0, 0), 2) << "priority 1 is item 2";
    EXPECT_EQ(SendMessageA(list, WM_GETFONT, 0, 0) != 0, true);
    SendMessageA(list, UTIL_SELECT_SET, 0, 0);
    SendMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(TODO_PICKER_LIST_ID, UTIL_SELECT_CHOSEN), (LPARAM)list);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(g_stores, 1);
    EXPECT_EQ(Stored(TODO_FIELD_PRIORITY), TODO_PRIORITY_NONE);
    EXPECT_EQ(Stored(TODO_FIELD_ALARM), 1) << "the alarm flag survives";
    EXPECT_EQ(Stored(TODO_FIELD_KIND), 2) << "the kind survives";
    EXPECT_FALSE(BackRecIsLocked(task));
    // The picker's handlers went with it.
    SendMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(TODO_PICKER_LIST_ID, UTIL_SELECT_CHOSEN), (LPARAM)list);
    EXPECT_EQ(g_stores, 1);
}

// Each way of ending the list: the current item and an abandoned list store nothing; a commit
// request, as before a page turn, and a window size change store the highlighted item.
TEST_F(TodoPriorityPicker, EachWayOfEndingTheListStoresWhatItShould) {
    const struct {
        const char* what;
        int item;
        int how;  // 0 chosen, 1 abandoned, 2 commit request, 3 size change
        int stores;
        int priority;
    } kRows[] = {
        {"the current item chosen", 1, 0, 0, 0},
        {"abandoned", 3, 1, 0, 0},
        {"a page turn", 3, 2, 1, 2},
        {"a size change", 2, 3, 1, 1},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        BackRecord task = Task(0);
        g_stores = 0;
        PumpObject* button = Button(task);
        ASSERT_EQ(Open(button), PUMP_HANDLED);
        HWND list = List();
        ASSERT_TRUE(list);
        SendMessageA(list, UTIL_SELECT_SET, (WPARAM)row.item, 0);
        switch (row.how) {
        case 0:
        case 1:
            SendMessageA(Hwnd(), WM_COMMAND,
                         MAKEWPARAM(TODO_PICKER_LIST_ID, row.how ? UTIL_SELECT_ABANDONED : UTIL_SELECT_CHOSEN),
                         (LPARAM)list);
            break;
        case 2: PumpRaiseEventEvent(Hwnd(), PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr); break;
        case 3: SendMessageA(Hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)); break;
        }
        EXPECT_FALSE(IsWindow(list));
        EXPECT_EQ(g_stores, row.stores);
        EXPECT_EQ(TesTaskInt(task, TODO_FIELD_PRIORITY), row.priority);
        PumpRemoveObject(Hwnd(), button);
        // One task at a time in the table.
        ASSERT_TRUE(BackTableBeginWrite(m_section->sectionTable));
        BackRecLock(task);
        BackRecDelete(task);
        BackTableEndWrite(m_section->sectionTable, 1);
    }
}

// A task the user may not change opens no list.
TEST_F(TodoPriorityPicker, AReadOnlyTaskOpensNoList) {
    BackRecord stored = Task(1);
    (void)stored;
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &m_book.Data()->BookFileName, tags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0);
    char name[128] = "";
    ASSERT_TRUE(BackTableGetName(m_section->sectionTable, name, sizeof name));
    BackTable table = BackTableOpen(readOnly, name);
    BackRecord seen = BackRecOpenAt(table, 0, 1);
    ASSERT_GT(seen, 0);
    ASSERT_LT(BackRecGetAccess(seen), 3);
    PumpObject* button = Button(seen);
    EXPECT_EQ(Open(button), PUMP_CONTINUE);
    EXPECT_FALSE(List());
    BackRecClose(seen, 0);
    BackTableClose(table, 0);
    BackFileClose(readOnly);
}

}  // namespace
