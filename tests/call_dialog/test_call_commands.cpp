// The call dialog's commands: the duration and the timer kept in step, Save and New keeping
// the entries made from the call linked, Cancel deleting them (asking only for a stored call),
// the appointment about the call opened in the Calendar's dialog, and the follow-up call.
#include "call_program.h"

#include "dialogs.h"
#include "sections/calendar/appointments/appointments.h"

namespace {

// Adds appointments to the call program, to stand for entries made from a call. Their number in
// the Calendar's table shows whether Cancel deleted them or a save kept them.
class CallCommands : public TesCallProgram {
protected:
    // An appointment of the book's Calendar, stored (as its dialog stores one).
    BackRecord Appointment(const char* subject) {
        // Writes directly to the Calendar's table without its dialog, so the call dialog knows
        // nothing of the entry until a test hands it over. The record is returned open for the
        // caller to close.
        BackTable table = Calendar()->sectionTable;
        EXPECT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        TesDateTime start = TesAt(2025, 6, 19, 9, 0), end = TesAt(2025, 6, 19, 10, 0);
        EXPECT_TRUE(BackFieldSet(r, 7, &start, 1));
        EXPECT_TRUE(BackFieldSet(r, 8, &end, 1));
        EXPECT_TRUE(BackFieldSetText(r, 9, 0, subject, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        EXPECT_TRUE(BackTableEndWrite(table, 1));
        return r;
    }
    long AppointmentCount() const { return BackIndexGetCount(Calendar()->sectionTable, 0); }
    static int Timer(CallDialogState* s, int part) {
        // Part 0 is hours and part 1 minutes; the zeros remain if the control does not fill them
        // in.
        int v[3] = {0, 0, 0};
        SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_READ, 0, (LPARAM)v);
        return v[part];
    }
    // Saves with the named button, a contact-not-found dialog answered with Cancel.
    void Save(CallDialogState* s, int button) {
        // The answer has to be waiting before the click, because the dialog comes up during the
        // save. Cancelling it still stores the call, which the tests confirm by the count.
        TesScriptedDialogs notFound;
        notFound.Answer(IDCANCEL);
        Click(s, button);
        PumpPendingMessages();
    }
};

}  // namespace

TEST_F(CallCommands, TheDurationAndTheTimerFollowEachOther) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_DURATION, "90");
    // 90 minutes show as 1 hour and 30 minutes.
    EXPECT_EQ(Timer(s, 0), 1);
    EXPECT_EQ(Timer(s, 1), 30);
    int at[3] = {2, 5, 0};
    SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_SET, 0, (LPARAM)at);
    // The tick notification tells the dialog to read the timer again, and 2 * 60 + 5 gives the 125
    // minutes expected in the text and in the state.
    Click(s, IDC_CALL_TIMER, CALL_TIMER_TICK);
    EXPECT_EQ(Text(s, IDC_CALL_DURATION), "125");
    EXPECT_EQ(s->durationMinutes, 125);
    // The saved call lasts as long as the duration says.
    Type(s, IDC_CALL_NAME, "Eve Park");
    Save(s, IDOK);
    ASSERT_EQ(CallCount(), 1);
    BackRecord call = CallRecords().back();
    TesDateTime start{}, end{};
    memcpy(&start, BackFieldGet(call, CALL_FIELD_START, nullptr), sizeof start);
    memcpy(&end, BackFieldGet(call, CALL_FIELD_END, nullptr), sizeof end);
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    UtilDateTimeDifference(&start, &end, &days, &hours, &minutes, &seconds);
    // Adds the parts up as minutes, so the check holds however the difference is split: 0 days, 2
    // hours and 5 minutes make 125.
    EXPECT_EQ(days * 1440 + hours * 60 + minutes, 125);
    BackRecClose(call, 0);
}

TEST_F(CallCommands, SaveAndNewKeepsTheMadeEntriesLinkedToTheSavedCall) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "Eve Park");
    BackRecord made = Appointment("About the call");
    EXPECT_EQ(CallDialogAddCreatedEntry(s->window, made), 1);
    // The window chooses the dialog that takes the entry, so a window without a call dialog
    // answers -1 and the entry stays with the first.
    EXPECT_EQ(CallDialogAddCreatedEntry(m_window, made), -1) << "no call dialog has the book's window";
    Save(s, IDC_CALL_SAVE_NEW);
    ASSERT_EQ(CallCount(), 1);
    ASSERT_EQ(OpenDialogs(), 1) << "the dialog goes on with a new call";
    // The list is what Cancel would delete, so it must be empty once the entries belong to a
    // stored call. The same state object goes on serving the next call, which is why s is still
    // used.
    EXPECT_EQ(s->createdEntries, nullptr) << "the made entries belong to the saved call";
    EXPECT_EQ(Text(s, IDCANCEL), CallLoadText(IDS_CALL_CLOSE));
    EXPECT_EQ(Text(s, IDC_CALL_NAME), "");
    BackRecord call = CallRecords().back();
    // The link is checked from both ends, so the call leads to the entry and the entry back to the
    // call.
    EXPECT_TRUE(LinkedTo(call, made, CALL_LINK_CREATED_ENTRY));
    EXPECT_TRUE(LinkedTo(made, call, CALL_LINK_CREATED_ENTRY));
    // Cancel now takes nothing back.
    Click(s, IDCANCEL);
    PumpPendingMessages();
    EXPECT_EQ(AppointmentCount(), 1);
    BackRecClose(call, 0);
    BackRecClose(made, 0);
}

TEST_F(CallCommands, CancelDeletesTheMadeEntriesAskingOnlyForAStoredCall) {
    // A new call: nothing was linked, the entry goes without a question.
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    BackRecord made = Appointment("About the new call");
    ASSERT_EQ(CallDialogAddCreatedEntry(s->window, made), 1);
    // Closes just this test's handle; the dialog must still be able to delete the entry itself.
    BackRecClose(made, 0);
    // Taken as a baseline, so the check is on questions asked by this Cancel and not on earlier
    // ones.
    size_t boxes = m_boxes->Count();
    Click(s, IDCANCEL);
    PumpPendingMessages();
    EXPECT_EQ(m_boxes->Count(), boxes) << "no question for a call never stored";
    EXPECT_EQ(AppointmentCount(), 0);
    EXPECT_EQ(OpenDialogs(), 0);
    // A stored call: the entry is linked at once, and Cancel asks first.
    s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "Eve Park");
    Save(s, IDOK);
    BackRecord call = CallRecords().back();
    // No comes first, so its appointment survives into the second pass. There the count before
    // Cancel is 2, and Yes brings it down to 1, removing the new entry and leaving the older one.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        s = Open(call);
        ASSERT_TRUE(s);
        BackRecord entry = Appointment("About the stored call");
        ASSERT_EQ(CallDialogAddCreatedEntry(s->window, entry), 1);
        EXPECT_TRUE(LinkedTo(call, entry, CALL_LINK_CREATED_ENTRY)) << "linked at once to a stored call";
        long before = AppointmentCount();
        // Queued before the click, since the question is asked while Cancel is being handled.
        m_boxes->Answer(answer);
        Click(s, IDCANCEL);
        PumpPendingMessages();
        // The expected total goes up by one in each pass, so a missing question and a second one
        // both fail.
        EXPECT_EQ(m_boxes->Count(), ++boxes) << "asked with its own string";
        EXPECT_EQ(AppointmentCount(), answer == IDYES ? before - 1 : before);
        // Needs the entry's handle still open, as the comparison reads the id from it; that is why
        // it is closed after this.
        EXPECT_EQ(LinkedTo(call, entry, CALL_LINK_CREATED_ENTRY), answer == IDNO);
        BackRecClose(entry, 0);
    }
    BackRecClose(call, 0);
}

TEST_F(CallCommands, AnAppointmentAboutANewCallOpensTheCalendarsDialogWithTheQuotedName) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(Enabled(s, IDC_CALL_APPOINTMENT)) << "the book's Calendar takes appointments";
    Type(s, IDC_CALL_NAME, "Eve Park");
    // The call has not been stored at this point, so the name in the subject has to come from what
    // was typed in the dialog.
    Click(s, IDC_CALL_APPOINTMENT);
    PumpPendingMessages();
    CalApptDialogState* a = *CalApptDialogs();
    ASSERT_TRUE(a) << "the Calendar's dialog opened";
    char subject[256] = "";
    GetDlgItemTextA(a->dialog, IDC_APPT_SUBJECT, subject, sizeof subject);
    // The subject is the resource text followed by the name in quotes and one trailing space,
    // which is part of the comparison.
    EXPECT_EQ(std::string(subject), CallLoadText(IDS_CALL_APPT_SUBJECT) + "\"Eve Park\" ");
    // TearDown looks for call dialogs alone, so this appointment dialog has to be destroyed here.
    DestroyWindow(a->dialog);
}

TEST_F(CallCommands, AFollowUpSavesTheCallAndOpensAnOpenCallDatedNowLinkedToIt) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "Eve Park");
    // Ticked on the first call so that the empty box found later shows a reset and not just the
    // default.
    CallCheck(s, IDC_CALL_COMPLETED, TRUE);
    BackRecord first = s->callRecord;
    // The dialog moves on to another record during the follow-up; the extra reference keeps the
    // first one usable for the comparison and the link check until it is closed at the end.
    BackRecAddRef(first);
    {
        // The follow-up saves the first call on its own, which brings up the contact-not-found
        // dialog. The block ends the script here, and Save below sets up its own for the second
        // call.
        TesScriptedDialogs notFound;
        notFound.Answer(IDCANCEL);
        EXPECT_EQ(CallStartFollowUp(s), 1);
    }
    ASSERT_EQ(CallCount(), 1) << "the first call was saved";
    EXPECT_TRUE(IsWindowVisible(s->window)) << "shown again";
    EXPECT_TRUE(s->linkedMode);
    // The same dialog window now holds a different record, the new call, so saving it adds a
    // second call and does not overwrite the first.
    EXPECT_NE(s->callRecord, first);
    EXPECT_EQ(Text(s, IDC_CALL_STATUS), CallLoadText(IDS_CALL_STATUS_FOLLOW_UP));
    EXPECT_FALSE(CallIsChecked(s, IDC_CALL_COMPLETED));
    char caption[128] = "";
    GetWindowTextA(s->window, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), CallLoadText(IDS_CALL_LINKED_CAPTION));
    EXPECT_TRUE(Visible(s, IDC_CALL_LINK)) << "the link box names the earlier call";
    Save(s, IDOK);
    ASSERT_EQ(CallCount(), 2);
    // Records come in write order, so the last one is the follow-up.
    BackRecord second = CallRecords().back();
    EXPECT_EQ(FieldInt(second, CALL_FIELD_COMPLETED), 0);
    EXPECT_TRUE(LinkedTo(first, second, CALL_LINK_CONTACT)) << "the follow-up is linked to the earlier call";
    TesDateTime start{};
    memcpy(&start, BackFieldGet(second, CALL_FIELD_START, nullptr), sizeof start);
    // The same moment SetUp gave the fixed clock, so the start can be compared for equality.
    TesDateTime now = TesAt(2025, 6, 18, 10, 0);
    EXPECT_EQ(UtilCompareDates(&start, &now), 0) << "dated now";
    BackRecClose(second, 0);
    BackRecClose(first, 0);
}
