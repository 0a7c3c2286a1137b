// Appointments made from the task dialog in the running program: the Calendar's own dialog
// opens with the task's subject and date, its save links task and appointment both ways,
// and Cancel takes them back (asking first for a stored task).
#include "dialogs.h"
#include "task_program.h"

#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"

namespace {

class TaskAppointments : public TesTaskProgram {
protected:
    // Presses Make Appointment; the appointment dialog that opened, or none.
    CalApptDialogState* MakeAppointment(TodoTaskDialogState* s) {
        int before = 0;
        for (CalApptDialogState* a = *CalApptDialogs(); a; a = a->next) ++before;
        Click(s, IDC_TASK_MAKE_APPT);
        CalApptDialogState* last = *CalApptDialogs();
        int after = 0;
        for (CalApptDialogState* a = last; a; a = a->next) ++after;
        while (last && last->next) last = last->next;
        return after == before + 1 ? last : nullptr;
    }
    // Saves the appointment dialog; the appointment it stored (the caller closes it).
    BackRecord SaveAppointment(CalApptDialogState* a) {
        BackRecord record = a->record;
        BackRecAddRef(record);
        // A second appointment made from the task lands on the first one's time: the conflict
        // question that the save asks then is answered by keeping the times chosen.
        TesScriptedDialogs conflicts;
        conflicts.Answer(IDOK);
        SendMessageA(a->dialog, WM_COMMAND, IDOK, 0);
        PumpPendingMessages();
        EXPECT_TRUE(BackRecIsStored(record));
        return record;
    }
    long AppointmentCount() const { return BackIndexGetCount(Calendar()->sectionTable, 0); }
    // Whether from's first link of the task-appointment kind leads to to.
    static bool LinkedTo(BackRecord from, BackRecord to) {
        BackLink link = BackLinkOpenFirst(from, TODO_LINK_TASK_APPOINTMENT);
        if (link <= 0) return false;
        BackRecord dest = BackLinkOpenDestRec(link);
        BackLinkClose(link);
        bool same = dest > 0 && BackIdCompare(BackFieldGet(dest, 0, nullptr), BackFieldGet(to, 0, nullptr)) == 0;
        if (dest > 0) BackRecClose(dest, 0);
        return same;
    }
};

}  // namespace

TEST_F(TaskAppointments, MakeAppointmentOpensTheCalendarsDialogAndItsSaveLinksBothWays) {
    TesDateTime start = TesTaskDay(2025, 6, 23), due = TesTaskDay(2025, 6, 27);
    BackRecord task = StoreTask("Tax return", &start, &due);
    ASSERT_GT(task, 0);
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_TRUE(Enabled(s, IDC_TASK_MAKE_APPT)) << "the book's calendar takes appointments";
    CalApptDialogState* a = MakeAppointment(s);
    ASSERT_TRUE(a) << "the appointment dialog opened";
    EXPECT_EQ(Text(a->dialog, IDC_APPT_SUBJECT), TesTaskString(IDS_TASK_APPT_SUBJECT) + "\"Tax return\" ");
    EXPECT_EQ(GetWindow(a->dialog, GW_OWNER), s->window) << "over the task dialog";
    BackRecord appointment = SaveAppointment(a);
    EXPECT_EQ(AppointmentCount(), 1);
    TesDateTime when{};
    ASSERT_TRUE(appt::GetDate(appointment, CAL_FIELD_START, &when));
    EXPECT_EQ(when.day, 23) << "on the task's start date";
    EXPECT_EQ(when.hour, 10) << "at the time of day it was made";
    EXPECT_TRUE(LinkedTo(task, appointment)) << "task to appointment";
    EXPECT_TRUE(LinkedTo(appointment, task)) << "appointment to task";
    ASSERT_TRUE(s->made);
    EXPECT_FALSE(s->made->next);
    // OK keeps the appointment.
    Click(s, IDOK);
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_EQ(AppointmentCount(), 1);
    BackRecClose(appointment, 0);
    BackRecClose(task, 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(TaskAppointments, CancelAfterTwoAppointmentsFromAStoredTaskAsksAndYesDeletesThem) {
    BackRecord task = StoreTask("Plan the trip");
    ASSERT_GT(task, 0);
    for (int answer : {IDNO, IDYES}) {
        TodoTaskDialogState* s = Open(task);
        ASSERT_TRUE(s);
        long before = AppointmentCount();
        for (int i = 0; i < 2; ++i) {
            CalApptDialogState* a = MakeAppointment(s);
            ASSERT_TRUE(a);
            BackRecClose(SaveAppointment(a), 0);
        }
        ASSERT_EQ(AppointmentCount(), before + 2);
        size_t boxes = m_boxes->Count();
        m_boxes->Answer(answer);
        Click(s, IDCANCEL);
        ASSERT_EQ(m_boxes->Count(), boxes + 1) << "Cancel asks";
        EXPECT_EQ(m_boxes->Shown().back(), TesTaskString(IDS_TASK_KEEP_APPTS));
        EXPECT_EQ(OpenDialogs(), 0);
        if (answer == IDNO) {
            EXPECT_EQ(AppointmentCount(), before + 2) << "No keeps them";
        } else {
            EXPECT_EQ(AppointmentCount(), before) << "Yes deletes them";
        }
    }
    BackRecClose(task, 0);
}

TEST_F(TaskAppointments, CancelOnANewTaskRemovesItsAppointmentsWithoutAsking) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_TASK_TEXT, "Never saved");
    CalApptDialogState* a = MakeAppointment(s);
    ASSERT_TRUE(a);
    BackRecClose(SaveAppointment(a), 0);
    EXPECT_EQ(AppointmentCount(), 1);
    Click(s, IDCANCEL);
    EXPECT_EQ(AppointmentCount(), 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
    EXPECT_EQ(TaskCount(), 0);
}

TEST_F(TaskAppointments, AnAppointmentMadeBeforeANewTaskIsSavedIsLinkedWhenItIs) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_TASK_TEXT, "Saved after");
    CalApptDialogState* a = MakeAppointment(s);
    ASSERT_TRUE(a);
    BackRecord appointment = SaveAppointment(a);
    Click(s, IDOK);
    std::vector<BackRecord> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(LinkedTo(tasks[0], appointment));
    EXPECT_TRUE(LinkedTo(appointment, tasks[0]));
    for (BackRecord r : tasks) BackRecClose(r, 0);
    BackRecClose(appointment, 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}
