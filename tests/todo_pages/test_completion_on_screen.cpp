// The Completed item in the running program, whose book holds a Calendar beside the To Do:
// with two tasks and an appointment selected only the tasks change.
#include "todo_screen.h"

#include <string>

#include "entry/entry.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/calendar.h"
#include "sections/todo/todo_tasks.h"

namespace {

// Selects two tasks and an appointment, builds the entry menu for the first task and sends the
// command of its first item to the window as a click would. The menu is built before the command
// goes out, since that is what gives kFirstId its item. Both tasks and the appointment are then
// opened again from their tables, to see that the tasks are completed and the appointment's field
// is as it was.
const UINT kMenuEnd = 5489;
const UINT kFirstId = 22000;

class TodoCompletionOnScreen : public TodoOnScreen {};

TEST_F(TodoCompletionOnScreen, TwoTasksAndAnAppointmentSelectedOnlyTheTasksChange) {
    SectionInstance* calendar = nullptr;
    // There is no break: with several matching sections the last in the list is kept.
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) calendar = s;
    ASSERT_TRUE(calendar) << "the new book has a Calendar";
    BackRecord first = Add("First", TesDate(2025, 6, 1), TesDate(2025, 6, 30), 1);
    BackRecord second = Add("Second", TesDate(2025, 6, 20), TesDate(2025, 6, 30), 2);
    BackRecord appointment = BackRecCreate(calendar->sectionTable);
    ASSERT_GT(appointment, 0);
    TesDateTime start = TesDate(2025, 6, 18), end = start;
    start.hour = 9;
    end.hour = 10;
    ASSERT_TRUE(BackFieldSet(appointment, CAL_FIELD_START, &start, 1));
    ASSERT_TRUE(BackFieldSet(appointment, CAL_FIELD_END, &end, 1));
    ASSERT_TRUE(BackFieldSet(appointment, CAL_FIELD_SUBJECT, "Meeting", -1));
    ASSERT_TRUE(BackRecWrite(appointment, 1)) << UtilGetErrorCode();
    m_records.push_back(appointment);
    // The number To Do uses for status is read here on a Calendar record, whatever it means there.
    // A missing value becomes -1 now and in the later check, so absent before and after counts as
    // unchanged.
    const void* before = BackFieldGet(appointment, TODO_FIELD_STATUS, nullptr);
    const int32_t appointmentField20 = before ? *(const int32_t*)before : -1;
    Show();

    ASSERT_TRUE(SelSelectEntry(m_window, (uintptr_t)first, (uintptr_t)m_todo));
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)appointment, (uintptr_t)calendar));
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)second, (uintptr_t)m_todo));
    HMENU menu = CreatePopupMenu();
    ContextMenuBuild build = {menu, kFirstId, kMenuEnd};
    EntryMenuRequest request = {&build, m_todo, (INT_PTR)first};
    PumpMsg msg = {};
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &msg), PUMP_FAIL);
    ASSERT_EQ(msg.result, 1);
    // GetMenuState gives 0xFFFFFFFF for an id that is not in the menu, so this also stops the test
    // when the item was not built.
    ASSERT_FALSE(GetMenuState(menu, kFirstId, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageA(m_window, WM_COMMAND, kFirstId, 0);
    PumpRaiseEventEvent(m_window, kMenuEnd, 0, 0, nullptr, nullptr);
    DestroyMenu(menu);
    PumpPending();

    for (BackRecord task : {first, second}) {
        // Opened afresh by position, counted from 1, so the check does not lean on the records the
        // test still holds.
        BackRecord stored = BackRecOpenAt(m_todo->sectionTable, 0, task == first ? 1 : 2);
        ASSERT_GT(stored, 0);
        EXPECT_EQ(*(const int32_t*)BackFieldGet(stored, TODO_FIELD_STATUS, nullptr), TODO_STATUS_COMPLETED)
            << (const char*)BackFieldGet(stored, TODO_FIELD_SUBJECT, nullptr);
        BackRecClose(stored, 0);
    }
    BackRecord storedAppointment = BackRecOpenAt(calendar->sectionTable, 0, 1);
    ASSERT_GT(storedAppointment, 0);
    const void* after = BackFieldGet(storedAppointment, TODO_FIELD_STATUS, nullptr);
    EXPECT_EQ(after ? *(const int32_t*)after : -1, appointmentField20) << "the appointment is left alone";
    EXPECT_FALSE(BackRecIsLocked(appointment));
    BackRecClose(storedAppointment, 0);
}

}  // namespace
