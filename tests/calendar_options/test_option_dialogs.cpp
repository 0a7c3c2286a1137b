// Both options dialogs run for real over the program's Calendar: what they open with, what
// OK writes into the book's options row, and what the book shows afterwards.
#include <gtest/gtest.h>

#include <string>

#include "app/app_res.h"
#include "book/book_handlers.h"
#include "bookfile/show_thru.h"
#include "dialogs.h"
#include "pages_fixture.h"
#include "sections/calendar/options/cal_options.h"
#include "sections/calendar/options/cal_options_res.h"
#include "sections/calendar/year/year_view.h"
#include "startup.h"
#include "util_controls.h"

namespace {

// Runs the calendar's option dialogs through the book window and compares what their controls
// show, what the live options in m_state hold and what Stored() reads back from the book. A test
// queues its answer in m_dialogs before raising the request, because the dialog runs inside that
// call and its controls can be reached only from the queued lambda. The lambda sets or reads
// controls, and the queued button then ends the dialog. Checking m_dialogs.Count() afterwards
// shows that a dialog really opened, so that untouched captured variables are not taken for
// results.
class CalendarOptionDialogs : public CalendarOnScreen {
protected:
    void TearDown() override {
        // g_App outlives the fixture, so a mode set by one test would otherwise carry into the
        // next.
        g_App.StoreMode = m_storeMode;
        CalendarOnScreen::TearDown();
    }
    // Raises the options request for a section as the book does; the message's result.
    LRESULT OpenOptions(SectionInstance* section) {
        PumpMsg msg = PumpMsg();
        EXPECT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)section, nullptr, &msg));
        // Handles what the request left waiting, so that callers look at the book after any page
        // turn has finished.
        PumpPending();
        return msg.result;
    }
    CalOptionSet Stored() {
        // Reads through the book and not from m_state, so a change made only in memory does not
        // pass for a saved one.
        CalOptionSet set = {};
        EXPECT_TRUE(SectLoadCalendarOptions(m_calendar, &set));
        return set;
    }
    static HWND StartTimes(HWND dialog) {
        // The dialog item is a field around an inner control; the UTIL_TRACK messages in these
        // tests go to that inner one.
        return (HWND)SendDlgItemMessageA(dialog, IDC_CALOPT_DAY_START, UTIL_FIELD_INNER, 0, 0);
    }
    static void ChooseFormat(HWND dialog, int format) {
        HWND combo = GetDlgItem(dialog, IDC_CALOPT_FORMAT);
        const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        // Matches the item data and not the position, so the order of the list does not matter.
        // CB_SETCURSEL sends the dialog no selection notice, and a format that is not listed
        // leaves the selection alone.
        for (int i = 0; i < count; ++i)
            if (SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0) == format) SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
    }
    void HideCalendar() {
        // Turns to the front cover; the asserts below make sure that neither side still shows the
        // calendar.
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1));
        PumpPending();
        ASSERT_NE(m_app->LeftSection, m_calendar);
        ASSERT_NE(m_app->RightSection, m_calendar);
    }

    TesScriptedDialogs m_dialogs;
    // Read when the fixture is constructed, before a test body can change the mode.
    int m_storeMode = g_App.StoreMode;
};

}  // namespace

TEST_F(CalendarOptionDialogs, LinesWithAnEmptyNumberStoreZeroAndZeroOpensWithoutLinesAndOne) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    // Starts from 4, so the 0 read back must come from this OK.
    m_state->options.showLines = 4;
    m_dialogs.Answer(IDOK, [](HWND dialog) {
        CheckRadioButton(dialog, IDC_CALOPT_NO_LINES, IDC_CALOPT_LINES, IDC_CALOPT_LINES);
        // Lines stay chosen while their number is empty, the case CalOptionsShowLines turns into
        // 0.
        SetDlgItemTextA(dialog, IDC_CALOPT_LINE_COUNT, "");
    });
    EXPECT_EQ(OpenOptions(m_calendar), 2);
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_EQ(Stored().showLines, 0);

    // Both flags start opposite to what is expected, so they fail if the lambda never runs.
    bool noLines = false, lines = true;
    char number[8] = "";
    m_dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        noLines = IsDlgButtonChecked(dialog, IDC_CALOPT_NO_LINES) == BST_CHECKED;
        lines = IsDlgButtonChecked(dialog, IDC_CALOPT_LINES) == BST_CHECKED;
        GetDlgItemTextA(dialog, IDC_CALOPT_LINE_COUNT, number, sizeof number);
    });
    OpenOptions(m_calendar);
    ASSERT_EQ(m_dialogs.Count(), 2u);
    EXPECT_TRUE(noLines);
    EXPECT_FALSE(lines);
    EXPECT_STREQ(number, "1");
}

TEST_F(CalendarOptionDialogs, HostedByTheGroupwareStoreTheWorkingDayCannotBeChanged) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    struct Row {
        int mode;
        bool enabled;
    };
    const int ids[] = {IDC_CALOPT_DAY_START, IDC_CALOPT_DAY_END, IDC_CALOPT_START_LABEL, IDC_CALOPT_END_LABEL};
    // Mode 1 is the hosted store, with the four controls disabled; mode 2 leaves them enabled.
    for (Row r : {Row{1, false}, Row{2, true}}) {
        g_App.StoreMode = r.mode;
        std::vector<bool> enabled;
        m_dialogs.Answer(IDOK, [&](HWND dialog) {
            for (int id : ids) enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
            // What a user could not do: a changed working day in the hosted store stays unread.
            TesDateTime start = m_clock->Now();
            start.hour = 6;
            start.minute = 0;
            // Disabling a window blocks only mouse and keyboard input, so this message still
            // reaches the control in mode 1. The test can then show that OK ignores the disabled
            // control's value.
            SendMessageA(StartTimes(dialog), UTIL_TRACK_SET_START, 0, (LPARAM)&start);
        });
        // Each pass starts again from 8:00, 8 * 60 = 480, whatever the pass before stored.
        m_state->options.workDayStart = 480;
        OpenOptions(m_calendar);
        ASSERT_EQ(enabled.size(), 4u);
        for (bool e : enabled) EXPECT_EQ(e, r.enabled) << "mode " << r.mode;
        // 6:00 is 6 * 60 = 360, stored only when the controls are enabled; otherwise 480 stays.
        EXPECT_EQ(Stored().workDayStart, r.enabled ? 360 : 480) << "mode " << r.mode;
    }
}

TEST_F(CalendarOptionDialogs, AWorkingDayEndingAtMidnightStores1440) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    g_App.StoreMode = 2;
    m_dialogs.Answer(IDOK, [&](HWND dialog) {
        TesDateTime midnight = m_clock->Now();
        midnight.hour = midnight.minute = midnight.second = midnight.hundredths = 0;
        // Moves today's 00:00 to tomorrow's 00:00, which lies 24 * 60 = 1440 minutes after the day
        // began. Without this step the end would be the day's own start.
        UtilAddDays(&midnight, 1);
        ASSERT_NE(SendMessageA(StartTimes(dialog), UTIL_TRACK_SET_END, 0, (LPARAM)&midnight), UTIL_CTL_FAIL);
    });
    OpenOptions(m_calendar);
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_EQ(Stored().workDayEnd, 1440);
    // OK has to update the live options as well as the stored row.
    EXPECT_EQ(m_state->options.workDayEnd, 1440);

    // A book that stored midnight as 0 still opens the dialog, with the day ending at midnight.
    m_state->options.workDayEnd = 0;
    TesDateTime endShown = {};
    m_dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        SendMessageA(StartTimes(dialog), UTIL_TRACK_GET_END, 0, (LPARAM)&endShown);
    });
    OpenOptions(m_calendar);
    ASSERT_EQ(m_dialogs.Count(), 2u) << "the dialog opened";
    EXPECT_EQ(endShown.hour * 60 + endShown.minute, 0);
    // The clock time is 00:00 at both ends of the day, so only the date tells the closing midnight
    // from the opening one.
    EXPECT_NE(endShown.day, m_clock->Now().day) << "midnight at the day's end";
}

TEST_F(CalendarOptionDialogs, TheTwoWorkingDayControlsKeepInStep) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    TesDateTime endShown = {};
    m_dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        HWND start = StartTimes(dialog);
        HWND end = (HWND)SendDlgItemMessageA(dialog, IDC_CALOPT_DAY_END, UTIL_FIELD_INNER, 0, 0);
        // A user's key press moves the span by a step and notifies the dialog.
        SetFocus(start);
        // SendMessageA returns after the key is handled, so the other control can be read straight
        // away on the next line.
        SendMessageA(start, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageA(end, UTIL_TRACK_GET_START, 0, (LPARAM)&endShown);
    });
    OpenOptions(m_calendar);
    ASSERT_EQ(m_dialogs.Count(), 1u);
    // Cancel leaves the option unchanged, so it still gives the start before the key press. One
    // step is 30 minutes: a start of 480 must show as 510 in the other control.
    EXPECT_EQ(endShown.hour * 60 + endShown.minute, m_state->options.workDayStart + 30);
}

TEST_F(CalendarOptionDialogs, TheYearFormatOnAHiddenCalendarOnlySavesAndOnAShownOneShowsTheYearView) {
    HideCalendar();
    // Kept to prove that saving a format for a calendar out of sight turns no page.
    SectionInstance* const shownBefore = m_app->LeftSection;
    m_dialogs.Answer(IDOK, [](HWND dialog) { ChooseFormat(dialog, CAL_VIEW_YEAR); });
    OpenOptions(m_calendar);
    EXPECT_EQ(Stored().displayMode, CAL_VIEW_YEAR);
    EXPECT_EQ(m_app->LeftSection, shownBefore) << "nothing turned";

    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    // Makes the year a real change again after the first half stored it, and gives previousView a
    // known format to take.
    m_state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
    m_dialogs.Answer(IDOK, [](HWND dialog) { ChooseFormat(dialog, CAL_VIEW_YEAR); });
    OpenOptions(m_calendar);
    EXPECT_EQ(m_state->options.displayMode, CAL_VIEW_YEAR);
    EXPECT_EQ(m_app->LeftSection, CalYearViewOf(m_calendar)) << "command 3057 turned to the year view";
    EXPECT_EQ(m_state->previousView, CAL_VIEW_WEEK_SPREAD);
}

TEST_F(CalendarOptionDialogs, TheTimeGridBitPutsTheOnePageDayOnAGrid) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    // Clears the bit first, so the grid can come only from the box ticked in the dialog.
    m_state->options.viewOptions &= ~0x20;
    m_dialogs.Answer(IDOK, [](HWND dialog) {
        ChooseFormat(dialog, CAL_VIEW_DAY_PAGE);
        CheckDlgButton(dialog, IDC_CALOPT_VIEW_20, BST_CHECKED);
    });
    OpenOptions(m_calendar);
    EXPECT_EQ(m_state->options.displayMode, CAL_VIEW_DAY_PAGE);
    EXPECT_TRUE(CalUsesTimeGrid(m_state));
    // The day page may stand on either side, so a grid in one of the two areas is enough.
    EXPECT_TRUE(Find(Area(0), CAL_CLASS_GRID_CONTAINER, 0) || Find(Area(1), CAL_CLASS_GRID_CONTAINER, 0))
        << "the page is built on a time grid";
    EXPECT_EQ(Stored().viewOptions & 0x20, 0x20);
}

TEST_F(CalendarOptionDialogs, CancelWritesNothingAndTheYearViewAndTheViewMenuOpenTheSameDialog) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    // The lambda below clears a box before Cancel; this value must survive in both the book and
    // the live options.
    const int before = Stored().showIcons;
    m_dialogs.Answer(IDCANCEL, [](HWND dialog) { CheckDlgButton(dialog, IDC_CALOPT_ICON_1, BST_UNCHECKED); });
    EXPECT_EQ(OpenOptions(CalYearViewOf(m_calendar)), 2) << "the year view's request is the calendar's";
    EXPECT_EQ(Stored().showIcons, before);
    EXPECT_EQ(m_state->options.showIcons, before);

    m_dialogs.Answer(IDCANCEL);
    SendMessageA(m_window, WM_COMMAND, CMD_VIEW_SECTION_OPTIONS, 0);
    PumpPending();
    ASSERT_EQ(m_dialogs.Count(), 2u) << "View > Section Options";
    char format[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CALOPT_TITLE, format, sizeof format);
    const char* name = (const char*)BackFieldGet(m_calendar->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    char title[512] = "";
    // Builds the expected title from the program's own string resource and the calendar's stored
    // name, so the test depends on no fixed wording.
    UtilFormat(title, sizeof title, format, name);
    EXPECT_EQ(m_dialogs.Shown()[1], std::string(title));
}

TEST_F(CalendarOptionDialogs, ShowThroughAfterTheAppointmentsStoresBeforeZero) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    // Both values start at 1, so the zeros read back must come from the two controls changed
    // below.
    m_state->options.showThru[0] = 1;
    m_state->options.showThru[1] = 1;
    bool openedBefore = false;
    m_dialogs.Answer(IDOK, [&](HWND dialog) {
        openedBefore = IsDlgButtonChecked(dialog, IDC_CALSHOW_BEFORE) == BST_CHECKED;
        CheckRadioButton(dialog, IDC_CALSHOW_BEFORE, IDC_CALSHOW_AFTER, IDC_CALSHOW_AFTER);
        CheckDlgButton(dialog, IDC_CALSHOW_FIRST_LINE, BST_UNCHECKED);
    });
    // This request names its calendar in a structure, where the section options message carries
    // the section itself.
    ShowThruOptionsRequest request = {nullptr, CAL_SECTION_TYPE, m_calendar};
    PumpMsg msg = PumpMsg();
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_THRU_OPTIONS, 0, (LPARAM)&request, nullptr, &msg));
    EXPECT_EQ(msg.result, 1);
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_TRUE(openedBefore);
    const CalOptionSet stored = Stored();
    EXPECT_EQ(stored.showThru[0], 0);
    EXPECT_EQ(stored.showThru[1], 0);

    // Another calendar's request is not this one's.
    ShowThruOptionsRequest other = {nullptr, CAL_SECTION_TYPE, nullptr};
    // The raise still succeeds, but the count stays at 1 because the request carries no calendar
    // that matches.
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_THRU_OPTIONS, 0, (LPARAM)&other, nullptr, nullptr));
    EXPECT_EQ(m_dialogs.Count(), 1u);
}

TEST_F(CalendarOptionDialogs, AFailedSaveKeepsTheDialogOpenWithItsChangesInTheCalendar) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    // Saves once so that a row exists to be found and locked, and so that stored and live options
    // agree.
    ASSERT_TRUE(SectSaveCalendarOptions(m_calendar, &m_state->options));
    const int32_t before = Stored().showIcons;
    // Another handle holds the options row: the dialog's write cannot take it.
    BackTable table = BackTableOpen(m_calendar->bookFile, SECT_CALENDAR_OPTIONS);
    ASSERT_GT(table, 0);
    BackRecord row = BackRecFind(table, 3, m_calendar->storedId, 1);
    ASSERT_GT(row, 0);
    ASSERT_EQ(BackRecLock(row), 1);
    // Each flag starts at the value that would fail its check, so a lambda that does not run
    // cannot pass.
    bool openAfterOk = false, openAfterCancel = true;
    int32_t changed = 0;
    m_dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        // Ending a dialog hides it while its handle still exists inside the lambda. It must
        // therefore be visible before the click for visibility to tell an ended dialog from an
        // open one.
        ShowWindow(dialog, SW_SHOWNA);
        // Flips bit 0x1 whatever was stored, so OK always has a change to save.
        CheckDlgButton(dialog, IDC_CALOPT_ICON_1, (before & 0x1) ? BST_UNCHECKED : BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        openAfterOk = IsWindowVisible(dialog) != FALSE;
        changed = m_state->options.showIcons;
        // The lock has to last through the OK click and no longer.
        BackRecUnlock(row);
        // The same click on Cancel ends the dialog: the probe can tell.
        ShowWindow(dialog, SW_SHOWNA);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        openAfterCancel = IsWindowVisible(dialog) != FALSE;
    });
    OpenOptions(m_calendar);
    // The row is closed before the table it came from, and both before Stored() reads the options
    // again.
    BackRecClose(row, 0);
    BackTableClose(table, 0);
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_TRUE(openAfterOk) << "the failed save kept the dialog open";
    EXPECT_FALSE(openAfterCancel);
    // A stored bit of 1 gives 1 ^ 1 = 0 and a stored 0 gives 1: the live options hold the flipped
    // value although the save failed.
    EXPECT_EQ(changed & 0x1, (before & 0x1) ^ 0x1) << "the changed field is in the calendar's state";
    EXPECT_EQ(Stored().showIcons, before) << "nothing was written";
    // Keeps an error from the refused write out of whatever runs next.
    UtilClearError();
}

TEST_F(CalendarOptionDialogs, TheViewMenusSectionOptionsOpensTheCalendarsOptionsFromItsYearView) {
    Show(CAL_VIEW_WEEK_SPREAD, m_clock->Now());
    SendMessageA(m_window, WM_COMMAND, 3057, 0);
    PumpPending();
    // The year view must be the section on show before the menu command, or the test would only
    // repeat the plain calendar case.
    ASSERT_EQ(m_app->LeftSection, CalYearViewOf(m_calendar));
    m_dialogs.Answer(IDCANCEL);
    SendMessageA(m_window, WM_COMMAND, CMD_VIEW_SECTION_OPTIONS, 0);
    PumpPending();
    EXPECT_EQ(m_dialogs.Count(), 1u);
}
