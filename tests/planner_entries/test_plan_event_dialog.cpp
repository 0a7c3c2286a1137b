// The event dialog "EVENT" driven by messages to its controls on the running program: its
// titles and help, the dates and the length kept together, the row by view, a repeat
// instance's Repeat button, OK swapping dates given the wrong way round, and Add.
#include "entries_fixture.h"

#include <string.h>

#include "book/book_handlers.h"
#include "dialogs.h"
#include "sections/planner/planner_dialog_res.h"
#include "sections/sect_options.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// Reads at most 511 characters. If the window has no text, or the call fails, the result is an
// empty string, so a wrong control id shows up as a text mismatch.
std::string Text(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A date control is reached in two steps: the dialog's item answers UTIL_FIELD_INNER with the
// handle of the window inside it, and that inner window takes the UTIL_DATE_ messages.
HWND Inner(HWND dialog, int id) { return (HWND)SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0); }

// The date starts zeroed, so a control that fills in nothing gives a date that equals none of the
// expected days.
TesDateTime ControlDate(HWND dialog, int id) {
    TesDateTime d{};
    SendMessageA(Inner(dialog, id), UTIL_DATE_GET, 0, (LPARAM)&d);
    return d;
}

// A date typed into a date control, reported to the dialog as the control reports it.
void SetControlDate(HWND dialog, int id, int innerId, const TesDateTime& date) {
    // Setting the date is followed by a hand-made WM_COMMAND to the dialog, with the inner
    // control's id in the low word and the notification in the high word. The caller passes both
    // ids because the inner control has its own.
    HWND inner = Inner(dialog, id);
    SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&date);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(innerId, UTIL_NOTIFY_CHANGED), (LPARAM)inner);
}

// Read as unsigned and without a success flag, so text that is no number comes back as 0.
int Number(HWND dialog, int id) { return (int)GetDlgItemInt(dialog, id, nullptr, FALSE); }

// Leaves the time of day out on purpose: the hours and minutes are checked separately where they
// matter.
bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The event dialog outlives the call that opens it: Open raises the request, the handler returns,
// and the window is then looked up by its controls. Each test therefore has to close it with OK or
// Cancel.
class EventDialogTest : public PlanEntries {
protected:
    // Opens the dialog for the record (0: a new event) and finds its window.
    HWND Open(BackRecord record) {
        // The record handle travels in the request's entry field as an integer. The lookup needs
        // all four control ids in one window, which keeps it from taking another open dialog for
        // this one.
        SectionOpenEntryRequest request{};
        request.section = m_planner;
        request.entry = (uintptr_t)record;
        EXPECT_EQ(Call(PlanOnEditEntry, PUMP_MSG_OPEN_ENTRY, &request), PUMP_CONTINUE) << UtilGetErrorCode();
        return TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND, IDC_PLEV_ROW, IDC_PLEV_LENGTH});
    }
    // The stored record again, as the book holds it.
    BackRecord Stored(BackRecord record) { return BackRecOpenAttached(record); }
    // An ASSERT that fails leaves the test with its dialog still open. The loop looks again after
    // each DestroyWindow until none is found, and it runs before the base class takes down what
    // the dialog works on.
    void TearDown() override {
        while (HWND open = TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND})) DestroyWindow(open);
        PlanEntries::TearDown();
    }
};

}  // namespace

TEST_F(EventDialogTest, TheTitleAndHelpTopicFollowWhetherTheEventIsStored) {
    const UINT help = UtilGetHelpMessage();
    HWND fresh = Open(0);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Text(fresh), TesResourceText(IDS_PLEV_NEW_TITLE));
    // The same request structure is sent to both dialogs. The topic is the message's return value,
    // while the help file number is written into the structure.
    UtilHelpRequest request{};
    EXPECT_EQ(SendMessageA(fresh, help, 0, (LPARAM)&request), HELP_ID_PLEV_NEW);
    EXPECT_EQ(request.helpFile, 21u);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(fresh, IDC_PLEV_ADD)));
    EXPECT_EQ(Number(fresh, IDC_PLEV_LENGTH), 1);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(fresh, IDC_PLEV_LINK))) << "no link text: no link box";
    TesClick(fresh, IDCANCEL);
    EXPECT_FALSE(IsWindow(fresh));

    // After the two dates come the row, the kind, a further number and the subject. An event of
    // one whole day runs from 00:00 to 23:59 of the same date.
    BackRecord event = AddEvent(TesAt(2024, 3, 4), TesAt(2024, 3, 4, 23, 59), 1, 2, 0, "Stored");
    HWND stored = Open(event);
    ASSERT_TRUE(stored);
    EXPECT_EQ(Text(stored), TesResourceText(IDS_PLEV_EDIT_TITLE));
    // Were the two resource texts equal, the title checks would pass whichever title the dialog
    // chose.
    EXPECT_NE(TesResourceText(IDS_PLEV_EDIT_TITLE), TesResourceText(IDS_PLEV_NEW_TITLE));
    EXPECT_EQ(SendMessageA(stored, help, 0, (LPARAM)&request), HELP_ID_PLEV_STORED);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(stored, IDC_PLEV_ADD)));
    EXPECT_EQ(Text(GetDlgItem(stored, IDC_PLEV_SUBJECT)), "Stored");
    // The list position is the kind number itself: the event was added with kind 2 and entry 2 is
    // selected. This holds as long as the list is filled in kind order with all PLAN_KINDS
    // entries.
    EXPECT_EQ(SendDlgItemMessageA(stored, IDC_PLEV_KIND, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(stored, IDC_PLEV_KIND, CB_GETCOUNT, 0, 0), PLAN_KINDS);
    TesClick(stored, IDCANCEL);
    BackRecClose(event, 0);
}

// The length counts both the first and the last day: 4 March with a length of 3 covers the 4th,
// 5th and 6th, so the end moves by length minus one.
TEST_F(EventDialogTest, ALengthOfThreeDaysMovesTheEndTwoDaysOnAndOkStoresIt) {
    BackRecord event = AddEvent(TesAt(2024, 3, 4), TesAt(2024, 3, 4, 23, 59), 1, 0, 0, "One day");
    HWND dialog = Open(event);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Number(dialog, IDC_PLEV_LENGTH), 1);
    // No notification is sent by hand here, unlike for the dates: setting the number is enough for
    // the dialog to move the end.
    SetDlgItemInt(dialog, IDC_PLEV_LENGTH, 3, FALSE);
    EXPECT_TRUE(SameDay(ControlDate(dialog, IDC_PLEV_END), TesAt(2024, 3, 6)));
    // And back: moving the end sets the length.
    SetControlDate(dialog, IDC_PLEV_END, IDC_PLEV_END_INNER, TesAt(2024, 3, 13));
    // 4 March to 13 March, both included, is 13 - 4 + 1 = 10 days.
    EXPECT_EQ(Number(dialog, IDC_PLEV_LENGTH), 10);
    // Puts the end back to 6 March, so what OK stores comes from the last length entered and not
    // from the date set before it.
    SetDlgItemInt(dialog, IDC_PLEV_LENGTH, 3, FALSE);
    TesClick(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog)) << UtilGetErrorCode();
    BackRecord stored = Stored(event);
    // A usable record handle is above zero, so zero and negative values both count as failure to
    // open.
    ASSERT_GT(stored, 0);
    const TesDateTime end = TesDateOf(stored, PLAN_F_END);
    EXPECT_TRUE(SameDay(end, TesAt(2024, 3, 6)));
    // The end was moved by whole days and was once set to a date without a time, yet the stored
    // end is still the last minute of its day.
    EXPECT_EQ(end.hour, 23);
    EXPECT_EQ(end.minute, 59);
    BackRecClose(stored, 0);
    BackRecClose(event, 0);
}

TEST_F(EventDialogTest, AnEndBeforeTheStartIsSwappedOnOk) {
    BackRecord event = AddEvent(TesAt(2024, 3, 4), TesAt(2024, 3, 4, 23, 59), 1, 0, 0, "Backwards");
    HWND dialog = Open(event);
    ASSERT_TRUE(dialog);
    // The start goes past the old end first, then the end is put before the start, so the dialog
    // holds 10 March 9:30 to 7 March when OK is clicked.
    SetControlDate(dialog, IDC_PLEV_START, IDC_PLEV_START_INNER, TesAt(2024, 3, 10, 9, 30));
    SetControlDate(dialog, IDC_PLEV_END, IDC_PLEV_END_INNER, TesAt(2024, 3, 7));
    TesClick(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog)) << UtilGetErrorCode();
    BackRecord stored = Stored(event);
    ASSERT_GT(stored, 0);
    const TesDateTime start = TesDateOf(stored, PLAN_F_START), end = TesDateOf(stored, PLAN_F_END);
    EXPECT_TRUE(SameDay(start, TesAt(2024, 3, 7)));
    EXPECT_TRUE(SameDay(end, TesAt(2024, 3, 10)));
    // The swap exchanges the days and not the times. The 9:30 typed with 10 March does not come
    // along: the earlier day begins at 00:00 and the later one ends at 23:59.
    EXPECT_EQ(start.hour, 0);
    EXPECT_EQ(start.minute, 0);
    EXPECT_EQ(end.hour, 23);
    EXPECT_EQ(end.minute, 59);
    BackRecClose(stored, 0);
    BackRecClose(event, 0);
}

// In the year view two stored rows share one shown row: shown is (stored + 1) / 2 and written is 2
// * chosen - 1. Stored 6 shows as 3, and choosing 3 writes 5, so OK with the same shown row can
// still change the stored one. In the quarter view the number is used as it is, up to 8.
TEST_F(EventDialogTest, TheRowFollowsTheView) {
    struct Row {
        int view, stored, shown, chosen, written;
    } rows[] = {
        {PLAN_VIEW_YEAR, 6, 3, 3, 5},
        {PLAN_VIEW_YEAR, 1, 1, 4, 7},
        {PLAN_VIEW_QUARTER, 6, 6, 8, 8},
        {PLAN_VIEW_QUARTER, 9, 8, 2, 2},  // a row past the last shows as the last
    };
    for (const Row& row : rows) {
        // The view has to be in place before the dialog opens, since both the shown row and the
        // row written on OK are converted for it.
        m_state->view = (WORD)row.view;
        BackRecord event = AddEvent(TesAt(2024, 4, 1), TesAt(2024, 4, 2, 23, 59), row.stored, 0, 0, "Row");
        HWND dialog = Open(event);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Number(dialog, IDC_PLEV_ROW), row.shown) << row.view << "/" << row.stored;
        SetDlgItemInt(dialog, IDC_PLEV_ROW, (UINT)row.chosen, FALSE);
        TesClick(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog)) << UtilGetErrorCode();
        BackRecord stored = Stored(event);
        ASSERT_GT(stored, 0);
        EXPECT_EQ(TesShortOf(stored, PLAN_F_ROW), row.written) << row.view << "/" << row.chosen;
        BackRecClose(stored, 0);
        BackRecClose(event, 0);
    }
    // The two conversions called directly: (3 + 1) / 2 = 2 on the way to the view, and 2 * 4 - 1 =
    // 7 on the way back.
    EXPECT_EQ(PlanRowToView(3, PLAN_VIEW_YEAR), 2);
    EXPECT_EQ(PlanRowFromView(4, PLAN_VIEW_YEAR), 7);
}

TEST_F(EventDialogTest, AnInstanceOfARepeatingEventCannotOpenTheRepeatDialog) {
    // The plain event comes first to show that the button is normally enabled; without it a button
    // that is disabled for every event would pass.
    BackRecord plain = AddEvent(TesAt(2024, 5, 1), TesAt(2024, 5, 1, 23, 59), 1, 0, 0, "Plain");
    HWND dialog = Open(plain);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PLEV_REPEAT)));
    TesClick(dialog, IDCANCEL);

    BackRecord instance = AddEvent(TesAt(2024, 5, 8), TesAt(2024, 5, 8, 23, 59), 1, 0, 0, "Instance");
    // AddEvent is given no repeat value, so the field is set afterwards: lock, set, write, unlock.
    // The record is unlocked again before the dialog opens on it.
    ASSERT_EQ(BackRecLock(instance), 1);
    // The field is written from a 32-bit integer, so the variable must have exactly that width.
    const int32_t repeat = 1;
    ASSERT_TRUE(BackFieldSet(instance, PLAN_F_REPEAT, &repeat, 1));
    ASSERT_TRUE(BackRecWrite(instance, 1));
    BackRecUnlock(instance);
    dialog = Open(instance);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PLEV_REPEAT)));
    TesClick(dialog, IDCANCEL);
    BackRecClose(plain, 0);
    BackRecClose(instance, 0);
}

TEST_F(EventDialogTest, AddStoresTheEventAndStaysOpenForANewOne) {
    // Counts are compared with this starting value, so the test does not depend on what the book
    // already holds.
    const long before = Count();
    HWND dialog = Open(0);
    ASSERT_TRUE(dialog);
    SetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, "First of two");
    SendDlgItemMessageA(dialog, IDC_PLEV_KIND, CB_SETCURSEL, 4, 0);
    TesClick(dialog, IDC_PLEV_ADD);
    ASSERT_TRUE(IsWindow(dialog)) << "Add keeps the dialog open";
    EXPECT_EQ(Count(), before + 1);
    EXPECT_EQ(Text(dialog), TesResourceText(IDS_PLEV_NEW_TITLE));
    // Once an event has been added, the Cancel button carries the Close caption while keeping its
    // IDCANCEL id.
    EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), TesResourceText(IDS_PLEV_CLOSE));
    // The subject and the kind are back at their starting values and the focus is on the kind, so
    // the next event starts from an empty form and does not inherit kind 4.
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_PLEV_SUBJECT)), "");
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PLEV_KIND, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PLEV_KIND));

    SetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, "Second of two");
    TesClick(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Count(), before + 2);
    // The first kept its kind.
    BackRecord first = PlanFindEventSkipKey(m_planner->sectionTable, PLAN_F_START);
    ASSERT_GT(first, 0);
    bool seen = false;
    for (BackRecord r = first; r > 0;) {
        if (TesSubjectOf(r) == "First of two") {
            seen = true;
            EXPECT_EQ(TesShortOf(r, PLAN_F_KEY_ID), 4);
        }
        // The next record is opened before the current one is closed. A handle of zero or less
        // ends the walk, so every record opened here is also closed.
        BackRecord next = BackRecOpenAt(m_planner->sectionTable, PLAN_F_START, BACK_POS_NEXT);
        BackRecClose(r, 0);
        r = next;
    }
    // Without this check a walk that never meets the first event would skip the kind check and
    // still pass.
    EXPECT_TRUE(seen);
}

TEST_F(EventDialogTest, TheAlarmRepeatAndCostButtonsOpenTheirDialogs) {
    BackRecord event = AddEvent(TesAt(2024, 6, 3), TesAt(2024, 6, 3, 23, 59), 1, 0, 0, "Buttons");
    HWND dialog = Open(event);
    ASSERT_TRUE(dialog);
    for (int button : {IDC_PLEV_ALARM, IDC_PLEV_REPEAT, IDC_PLEV_COST}) {
        // A new script for each button starts its count at zero, so exactly one dialog per click
        // is required. The script answers Cancel, which leaves the event as it was.
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL);
        TesClick(dialog, button);
        EXPECT_EQ(dialogs.Count(), 1u) << "button " << button;
        // An ASSERT and not an EXPECT, because the next click needs the event dialog to be still
        // there.
        ASSERT_TRUE(IsWindow(dialog));
    }
    TesClick(dialog, IDCANCEL);
    BackRecClose(event, 0);
}

TEST_F(EventDialogTest, ALinkTextShowsTheLinkBoxChecked) {
    // Built by hand because Open takes no link text. The entry stays zero, which asks for a new
    // event.
    SectionOpenEntryRequest request{};
    request.section = m_planner;
    request.linkCaption = "Link to Ann Smith";
    ASSERT_EQ(Call(PlanOnEditEntry, PUMP_MSG_OPEN_ENTRY, &request), PUMP_CONTINUE);
    HWND dialog = TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND, IDC_PLEV_ROW});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_PLEV_LINK)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PLEV_LINK), (UINT)BST_CHECKED);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_PLEV_LINK)), "Link to Ann Smith");
    TesClick(dialog, IDCANCEL);
}
