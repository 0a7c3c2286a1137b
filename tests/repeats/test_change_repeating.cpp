// The CHANGEREP question on a real window over a real book: what it answers untouched, a date
// chosen, Cancel; the store asking it when a series is saved with scope -1; and when a change
// to the selection asks at all.
#include "repeat_fixture.h"

namespace {

// What the question showed, copied while it was open. Its controls can no longer be read once the
// call that ran the dialog has returned.
struct Asked {
    std::string caption, message;
    bool thisOne = false;
    TesDateTime shown{};
};

// Runs inside the scripted answer. The one buffer serves both reads, so the caption is copied out
// before the message overwrites it.
Asked Look(HWND d) {
    Asked a;
    char text[512] = "";
    GetWindowTextA(d, text, sizeof text);
    a.caption = text;
    GetDlgItemTextA(d, IDC_CHANGEREP_TEXT, text, sizeof text);
    a.message = text;
    a.thisOne = TesChecked(d, IDC_CHANGEREP_THIS);
    a.shown = TesFieldDate(d, IDC_CHANGEREP_DATE);
    return a;
}

}  // namespace

using ChangeRepeatingTest = RepeatBookTest;

// Runs the same question in both modes. Mode 0 and mode 1 differ in caption and message, while the
// answer and the date handling must be the same.
TEST_F(ChangeRepeatingTest, OkUntouchedAnswersThisOneWithTheShownDate) {
    struct Row {
        int mode;
        UINT caption, message;
    } rows[] = {{0, IDS_CHANGEREP_ASK_TITLE, IDS_CHANGEREP_ASK_TEXT}, {1, IDS_CHANGEREP_SAVE_TITLE, IDS_CHANGEREP_SAVE_TEXT}};
    for (const Row& row : rows) {
        TesScriptedDialogs dialogs;
        Asked asked;
        // The callback fills asked while RepeatAskScope is still running the dialog, so the checks
        // after that call can read it.
        dialogs.Answer(IDOK, [&](HWND d) { asked = Look(d); });
        TesDateTime when = TesDay(2026, 6, 10, 14, 30);
        EXPECT_EQ(RepeatAskScope(Hwnd(), row.mode, &when, "Appointment"), IDC_CHANGEREP_THIS) << row.mode;
        std::string caption = TesString(row.caption);
        // Builds the expected caption as the dialog should: the two characters %1 give way to the
        // entry kind. The resource string must contain %1, since replace throws when find comes
        // back empty-handed.
        caption.replace(caption.find("%1"), 2, "Appointment");
        EXPECT_EQ(asked.caption, caption);
        EXPECT_EQ(asked.message, TesString(row.message));
        EXPECT_TRUE(asked.thisOne);
        EXPECT_TRUE(TesSameDay(asked.shown, TesDay(2026, 6, 10))) << "the date asked about is shown";
        EXPECT_TRUE(TesSameDay(when, asked.shown)) << "OK hands back the date shown";
    }
}

TEST_F(ChangeRepeatingTest, ChosenDateAnswersFromThatDateAndCancelAnswersTwo) {
    TesScriptedDialogs dialogs;
    bool fromDate = false;
    dialogs.Answer(IDOK, [&](HWND d) {
        TesSetFieldDate(d, IDC_CHANGEREP_DATE, TesDay(2026, 7, 1));
        // Both radio buttons are read here, before OK closes the dialog, and the outcome is kept
        // in a flag for checking afterwards.
        fromDate = TesChecked(d, IDC_CHANGEREP_FROM_DATE) && !TesChecked(d, IDC_CHANGEREP_THIS);
    });
    TesDateTime when = TesDay(2026, 6, 10, 14, 30);
    // Unlike RepeatAskScope, which picks its texts by mode, this call is given the title and
    // message directly, and the title still has its %1 filled in.
    EXPECT_EQ(RepeatAskChange(Hwnd(), "Move %1", 0, "Which ones?", &when, "Task"), IDC_CHANGEREP_FROM_DATE);
    EXPECT_TRUE(fromDate) << "a date chosen checks its radio button";
    EXPECT_TRUE(TesSameDay(when, TesDay(2026, 7, 1)));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0], "Move Task") << "the caller's title takes the entry kind";

    dialogs.Answer(IDCANCEL);
    TesDateTime kept = TesDay(2026, 6, 10, 14, 30);
    // IDCANCEL is 2 in the Windows headers, the same value the store and the selection change
    // return in the tests below when the user cancels.
    EXPECT_EQ(RepeatAskScope(Hwnd(), 1, &kept, "Task"), IDCANCEL);
    // On Cancel the variable should still hold 14:30 on 10 June, which compares equal to midnight
    // of that day.
    EXPECT_TRUE(TesSameDay(kept, TesDay(2026, 6, 10))) << "Cancel leaves the date";
}

// One series goes through three updates in turn: cancelled, answered with OK, and given a known
// scope. The order matters, because OK takes the entry out of the series that the cancelled update
// must find whole.
TEST_F(ChangeRepeatingTest, SavingASeriesWithScopeToAskAsksAndCancelKeepsTheSeries) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start));
    const TesDateTime end = TesDay(2026, 3, 4);
    // The number 7 here is a field of the rule, not the diary's Start. It sets the last date, so a
    // series from 2 March to 4 March covers the 2nd, 3rd and 4th.
    ASSERT_TRUE(BackFieldSet(rule, 7, &end, 1));
    StoreSeries(entry, &rule, start);
    ASSERT_TRUE(BackRecHasLinks(entry, 128)) << "three days in one series";

    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL);
    // With scope -1 the question comes before any change. Cancel gives 2, and the link check below
    // shows that the series was left alone.
    EXPECT_EQ(RepeatUpdateInstances(Hwnd(), entry, &rule, "Appointment", WriteInstance, &m_diary, -1, &start), 2);
    ASSERT_EQ(dialogs.Count(), 1u) << "scope -1 asks";
    EXPECT_NE(dialogs.Shown()[0].find("Appointment"), std::string::npos);
    EXPECT_TRUE(BackRecHasLinks(entry, 128)) << "a cancelled change keeps the series";

    dialogs.Answer(IDOK);  // untouched: this one only
    EXPECT_EQ(RepeatUpdateInstances(Hwnd(), entry, &rule, "Appointment", WriteInstance, &m_diary, -1, &start), 1);
    EXPECT_EQ(dialogs.Count(), 2u);
    // Testing 128 and 256 together makes sure that neither kind of link remains on the entry.
    EXPECT_FALSE(BackRecHasLinks(entry, 128 | 256)) << "this one alone leaves the series";

    // A scope the caller knows asks nothing.
    EXPECT_EQ(RepeatUpdateInstances(Hwnd(), entry, &rule, "Appointment", WriteInstance, &m_diary, 101, &start), 1);
    // The count is still 2 from the two scope -1 calls, so scope 101 opened no dialog.
    EXPECT_EQ(dialogs.Count(), 2u);
    RepeatFreeRule(Hwnd(), entry, &rule);
    BackRecClose(entry, 0);
}

TEST_F(ChangeRepeatingTest, ChangeToTheSelectionAsksOnlyForOneEntryOfAnAskingSection) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start));
    const TesDateTime end = TesDay(2026, 3, 4);
    ASSERT_TRUE(BackFieldSet(rule, 7, &end, 1));
    StoreSeries(entry, &rule, start);
    RepeatFreeRule(Hwnd(), entry, &rule);
    // A plain entry that does not repeat, written directly. Its only use is to make the selection
    // hold two entries.
    BackRecord other = NewEntry(TesDay(2026, 3, 9, 9, 0), false);
    ASSERT_TRUE(BackRecWrite(other, 0));

    // 0x82 and 0x80 differ only in bit 0x02, so the first two rows show that this bit decides
    // whether the section asks. The third row keeps 0x82 but selects both entries, so there the
    // size of the selection alone suppresses the question.
    struct Row {
        const char* what;
        DWORD heuristics;
        bool both;
        int answer;  // the button clicked when asked
        int result;
        size_t asked;
    } rows[] = {
        {"cancelled", 0x82, false, IDCANCEL, 2, 1},
        {"a section that does not ask", 0x80, false, IDOK, 1, 0},
        {"two entries", 0x82, true, IDOK, 1, 0},
        // Last: this one alone takes the entry out of its series.
        {"one entry of an asking section", 0x82, false, IDOK, 1, 1},
    };
    for (const Row& row : rows) {
        ShowTableInSection(row.heuristics);
        // All rows share one window, so the selection left by the previous row has to be emptied
        // first. Nothing is selected on the first pass, hence the test before each removal.
        for (BackRecord e : {entry, other})
            if (SelIsEntrySelected(Hwnd(), (uintptr_t)e)) SelRemoveEntry(Hwnd(), nullptr, (uintptr_t)e);
        ASSERT_EQ(SelCountEntries(Hwnd()), 0) << row.what;
        ASSERT_TRUE(SelAddEntry(Hwnd(), (uintptr_t)entry, 0)) << row.what;
        if (row.both) {
            ASSERT_TRUE(SelAddEntry(Hwnd(), (uintptr_t)other, 0)) << row.what;
        }
        TesScriptedDialogs dialogs;
        Asked asked;
        // An answer is prepared even for rows that expect no question, so one that appears by
        // mistake is answered and then caught by the count.
        dialogs.Answer(row.answer, [&](HWND d) { asked = Look(d); });
        EXPECT_EQ(RepeatChangeSelected(Hwnd(), nullptr, 0, nullptr), row.result) << row.what;
        EXPECT_EQ(dialogs.Count(), row.asked) << row.what;
        // Without a dialog asked keeps its defaults, with thisOne false, so its contents mean
        // something only in rows that expect a question.
        if (row.asked) {
            EXPECT_TRUE(asked.thisOne) << row.what;
            EXPECT_NE(asked.caption.find("Appointment"), std::string::npos) << "the section's entry word";
        }
    }
    // The selection identifies entries by their record handles, so they are taken out before those
    // handles are closed.
    for (BackRecord e : {entry, other})
        if (SelIsEntrySelected(Hwnd(), (uintptr_t)e)) SelRemoveEntry(Hwnd(), nullptr, (uintptr_t)e);
    BackRecClose(other, 0);
    BackRecClose(entry, 0);
}

// The caller passes 10 June while the focused entry starts on 3 August. The dialog must show
// August, and OK must write that date back over the caller's.
TEST_F(ChangeRepeatingTest, FocusedEntryOfAnAskingSectionGivesTheShownDate) {
    const TesDateTime start = TesDay(2026, 8, 3, 9, 0);
    BackRecord entry = NewEntry(start);
    ASSERT_TRUE(BackRecWrite(entry, 0));
    ShowTableInSection(0x82);
    // The entry is given the focus but never added to the selection, so the focus alone supplies
    // the date.
    ASSERT_TRUE(PumpSetFocusObjectEx(Hwnd(), (uintptr_t)entry));
    TesScriptedDialogs dialogs;
    Asked asked;
    dialogs.Answer(IDOK, [&](HWND d) { asked = Look(d); });
    TesDateTime when = TesDay(2026, 6, 10);
    EXPECT_EQ(RepeatAskScope(Hwnd(), 1, &when, "Appointment"), IDC_CHANGEREP_THIS);
    EXPECT_TRUE(TesSameDay(asked.shown, start)) << "the focused entry's start";
    EXPECT_TRUE(asked.thisOne) << "showing the date checks nothing else";
    EXPECT_TRUE(TesSameDay(when, start));
    // The focus holds the record's handle, so it is cleared before the record is closed.
    PumpSetFocusObjectEx(Hwnd(), 0);
    BackRecClose(entry, 0);
}

// Each dialog is sent the help message while it is open and then cancelled. The topic comes back
// as the message result, and the module and help file come back in the request.
TEST_F(ChangeRepeatingTest, DialogsAnswerTheirHelpTopics) {
    struct Row {
        const char* what;
        int mode;  // -1 the rule dialog
        LRESULT topic;
    } rows[] = {{"rule dialog", -1, HELP_ID_REPEATING},
                {"change question", 0, HELP_ID_CHANGEREP_ASK},
                {"save question", 1, HELP_ID_CHANGEREP_SAVE}};
    for (const Row& row : rows) {
        TesScriptedDialogs dialogs;
        LRESULT topic = 0;
        // Zeroed for each row, so the values checked below must have been filled in by this row's
        // dialog.
        UtilHelpRequest request{};
        dialogs.Answer(IDCANCEL,
                       [&](HWND d) { topic = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&request); });
        TesDateTime when = TesDay(2026, 6, 10);
        if (row.mode < 0) {
            // The rule dialog works on an entry, so an unstored one is made just for this row. The
            // two questions need only a date and an entry kind.
            BackRecord entry = NewEntry(when);
            INT_PTR rule = 0;
            RepeatEditRule(Hwnd(), entry, &rule, &when, "Appointment");
            BackRecClose(entry, 0);
        } else {
            RepeatAskScope(Hwnd(), row.mode, &when, "Appointment");
        }
        EXPECT_EQ(topic, row.topic) << row.what;
        EXPECT_EQ(request.module, (uintptr_t)UtilGetResourceModule()) << row.what;
        EXPECT_EQ(request.helpFile, 21u) << row.what;
    }
}
