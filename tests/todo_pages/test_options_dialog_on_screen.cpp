// TODOOPTIONS run for real from View > Section Options… over the program's To Do: what it
// opens with, how its controls depend on each other, what OK writes into the section's
// options record and what the pages show afterwards.
#include "todo_screen.h"

#include <string>
#include <vector>

#include "app/app_res.h"
#include "dialogs.h"
#include "pixels.h"
#include "render/stock.h"
#include "sections/todo/todo_tasks.h"
#include "sections/todo/todo_tasks_res.h"
#include "util_tabs.h"

namespace {

const UINT kTaskRow = 869;

class TodoOptionsOnScreen : public TodoOnScreen {
protected:
    // Chooses View > Section Options… while the To Do is shown.
    void OpenFromMenu() {
        SendMessageA(m_window, WM_COMMAND, CMD_VIEW_SECTION_OPTIONS, 0);
        PumpPending();
    }
    TodoOptionSet Stored() {
        TodoState fresh = {};
        EXPECT_TRUE(TodoLoadOptions(m_todo, &fresh)) << UtilGetErrorCode();
        TodoApplyIndexDeferral(m_todo, m_state);
        return fresh.options;
    }
    std::vector<std::string> RowTexts() {
        std::vector<std::string> out;
        for (int side : {0, 1})
            for (PumpObject* row : All(Area(side), kTaskRow)) out.push_back(Text(row));
        return out;
    }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

    TesScriptedDialogs m_dialogs;
};

// A section without a record opens on Status with the start, due and priority boxes, all
// lines (the number field showing 1), the completed-task boxes as the defaults say, its
// title naming the section, and its help topic.
TEST_F(TodoOptionsOnScreen, TheDefaultsOpenOnStatusWithAllLines) {
    Show();
    struct Seen {
        LRESULT viewBy = -1;
        std::vector<bool> boxes;
        bool allLines = false, lines = true;
        char number[8] = "";
        bool deleteVisible = false;
        char title[128] = "";
        LRESULT help = 0;
        UINT helpFile = 0;
    } seen;
    m_dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        seen.viewBy = SendDlgItemMessageA(dialog, IDC_TODOOPT_VIEW_BY, CB_GETCURSEL, 0, 0);
        for (int id : {IDC_TODOOPT_SHOW_START, IDC_TODOOPT_SHOW_DUE, IDC_TODOOPT_SHOW_PRIORITY, IDC_TODOOPT_SHOW_CATS,
                       IDC_TODOOPT_SHOW_COMPLETION, IDC_TODOOPT_KEY_TABS, IDC_TODOOPT_SHOW_DONE,
                       IDC_TODOOPT_DELETE_DONE})
            seen.boxes.push_back(Checked(dialog, id));
        seen.allLines = Checked(dialog, IDC_TODOOPT_ALL_LINES);
        seen.lines = Checked(dialog, IDC_TODOOPT_LINES);
        GetDlgItemTextA(dialog, IDC_TODOOPT_LINE_COUNT, seen.number, sizeof seen.number);
        seen.deleteVisible = (GetWindowLongA(GetDlgItem(dialog, IDC_TODOOPT_DELETE_DONE), GWL_STYLE) & WS_VISIBLE) != 0;
        GetWindowTextA(dialog, seen.title, sizeof seen.title);
        UtilHelpRequest request = {};
        seen.help = SendMessageA(dialog, UtilGetHelpMessage(), 0, (LPARAM)&request);
        seen.helpFile = (UINT)request.helpFile;
    });
    OpenFromMenu();
    ASSERT_EQ(m_dialogs.Count(), 1u) << "the menu opened the dialog";
    EXPECT_EQ(seen.viewBy, 1) << "Status";
    EXPECT_EQ(seen.boxes, (std::vector<bool>{true, true, true, false, false, true, true, false}));
    EXPECT_TRUE(seen.allLines);
    EXPECT_FALSE(seen.lines);
    EXPECT_STREQ(seen.number, "1");
    EXPECT_TRUE(seen.deleteVisible);
    const char* name = (const char*)BackFieldGet(m_todo->sectionRecord, 3, nullptr);
    ASSERT_TRUE(name);
    EXPECT_NE(std::string(seen.title).find(name), std::string::npos) << seen.title;
    EXPECT_EQ(seen.help, HELP_ID_TODOOPTIONS);
    EXPECT_EQ(seen.helpFile, 21u);
}

// Unchecking "show completed" unchecks and disables "strike through"; checking it again
// enables it. Typing a number chooses the second radio button.
TEST_F(TodoOptionsOnScreen, StrikeThroughFollowsShowCompletedAndTypingChoosesLines) {
    Show();
    m_state->options.options |= TODO_OPTION_STRIKE_DONE;
    bool struck = true, enabled = true, enabledAgain = false, lines = false;
    m_dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        Click(dialog, IDC_TODOOPT_SHOW_DONE);
        struck = Checked(dialog, IDC_TODOOPT_STRIKE_DONE);
        enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_TODOOPT_STRIKE_DONE)) != FALSE;
        Click(dialog, IDC_TODOOPT_SHOW_DONE);
        enabledAgain = IsWindowEnabled(GetDlgItem(dialog, IDC_TODOOPT_STRIKE_DONE)) != FALSE;
        SetDlgItemTextA(dialog, IDC_TODOOPT_LINE_COUNT, "3");
        lines = Checked(dialog, IDC_TODOOPT_LINES) && !Checked(dialog, IDC_TODOOPT_ALL_LINES);
    });
    OpenFromMenu();
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_FALSE(struck);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(enabledAgain);
    EXPECT_TRUE(lines);
}

// OK stores the line count as the radio buttons say; with neither chosen the count is 0,
// all lines, and never 65,535 lines.
TEST_F(TodoOptionsOnScreen, TheLineCountIsStoredAsTheRadioButtonsSay) {
    Show();
    const struct {
        const char* what;
        int radio;  // 0 neither
        const char* number;
        int32_t count;
    } kRows[] = {
        {"all lines", IDC_TODOOPT_ALL_LINES, "7", 0},
        {"seven lines", IDC_TODOOPT_LINES, "7", 7},
        {"neither", 0, "7", 0},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        m_dialogs.Answer(IDOK, [&](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_TODOOPT_LINE_COUNT, row.number);
            for (int id : {IDC_TODOOPT_ALL_LINES, IDC_TODOOPT_LINES}) CheckDlgButton(dialog, id, BST_UNCHECKED);
            if (row.radio) CheckDlgButton(dialog, row.radio, BST_CHECKED);
        });
        OpenFromMenu();
        EXPECT_EQ(Stored().display & (int32_t)TODO_DISPLAY_LINES, row.count);
        EXPECT_EQ(m_state->options.display & (int32_t)TODO_DISPLAY_LINES, row.count);
    }
    EXPECT_EQ(m_dialogs.Count(), 3u);
}

// Choosing Priority in the dialog while the footer holds the view-by button orders the pages
// as the Priority command does, and stores the field.
TEST_F(TodoOptionsOnScreen, AViewByChosenInTheDialogOrdersThePagesAsTheCommandDoes) {
    Add("Low one", TesDate(2025, 6, 1), TesDate(2025, 6, 30), 1, 2);
    Add("High one", TesDate(2025, 6, 20), TesDate(2025, 6, 30), 2, 0);
    Add("Middle one", TesDate(2025, 6, 1), TesDate(2025, 6, 5), 0, 1);
    Show();
    ASSERT_TRUE(m_state->leftFooter[0] || m_state->rightFooter[0]) << "a view-by button is shown";
    m_dialogs.Answer(IDOK, [](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_TODOOPT_VIEW_BY, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageA(dialog, IDC_TODOOPT_BREAK, CB_SETCURSEL, 0, 0);  // every group on one page
    });
    OpenFromMenu();
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_EQ(m_state->options.viewBy, TODO_FIELD_PRIORITY);
    EXPECT_EQ(Stored().viewBy, TODO_FIELD_PRIORITY);
    EXPECT_EQ(Stored().options & (int32_t)TODO_OPTION_BREAK_MASK, (int32_t)TODO_OPTION_BREAK_NONE);
    const std::vector<std::string> fromDialog = RowTexts();
    EXPECT_EQ(fromDialog, (std::vector<std::string>{"High one", "Middle one", "Low one"}));

    SendMessageA(m_window, WM_COMMAND, TODO_CMD_VIEW_BY_FIRST + 1, 0);
    PumpPending();
    ASSERT_NE(RowTexts(), fromDialog) << "by status the order differs";
    SendMessageA(m_window, WM_COMMAND, TODO_CMD_VIEW_BY_FIRST, 0);
    PumpPending();
    EXPECT_EQ(RowTexts(), fromDialog);
}

// The four colours open as the options hold them and OK stores what the pickers show;
// Cancel stores nothing.
TEST_F(TodoOptionsOnScreen, TheStatusColoursRoundTrip) {
    Show();
    const int kIds[] = {IDC_TODOOPT_OVERDUE, IDC_TODOOPT_CURRENT, IDC_TODOOPT_PLANNED, IDC_TODOOPT_COMPLETED};
    std::vector<COLORREF> opened;
    m_dialogs.Answer(IDOK, [&](HWND dialog) {
        for (int id : kIds) {
            COLORREF c = 0;
            SendDlgItemMessageA(dialog, id, UTIL_CPM_GETCOLOR, 0, (LPARAM)&c);
            opened.push_back(c);
        }
        SendDlgItemMessageA(dialog, IDC_TODOOPT_OVERDUE, UTIL_CPM_SETCOLOR, 0, 0x02800080);
        SendDlgItemMessageA(dialog, IDC_TODOOPT_COMPLETED, UTIL_CPM_SETCOLOR, 0, 0x02808080);
    });
    OpenFromMenu();
    EXPECT_EQ(opened, (std::vector<COLORREF>{0x020000FF, 0x02008000, 0x02FF0000, 0x02000000}));
    TodoOptionSet stored = Stored();
    EXPECT_EQ(stored.overdueColour, 0x02800080u);
    EXPECT_EQ(stored.completedColour, 0x02808080u);
    EXPECT_EQ(stored.currentColour, 0x02008000u);

    m_dialogs.Answer(IDCANCEL, [](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_TODOOPT_OVERDUE, UTIL_CPM_SETCOLOR, 0, 0x020000FF);
    });
    OpenFromMenu();
    EXPECT_EQ(Stored().overdueColour, 0x02800080u) << "Cancel keeps the record";
    EXPECT_EQ(m_dialogs.Count(), 2u);
}

// An overdue task's text is painted in the overdue colour chosen in the dialog.
TEST_F(TodoOptionsOnScreen, AnOverdueRowIsPaintedInTheColourChosen) {
    Add("Late", TesDate(2025, 6, 1), TesDate(2025, 6, 10), 0);
    Show();
    m_dialogs.Answer(IDOK, [](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_TODOOPT_OVERDUE, UTIL_CPM_SETCOLOR, 0, 0x02800080);
    });
    OpenFromMenu();
    ASSERT_EQ(m_dialogs.Count(), 1u);
    PumpPending();
    PumpObject* subject = nullptr;
    for (int side : {0, 1})
        for (PumpObject* element : Painted(Area(side), TodoPaintSubject)) subject = element;
    ASSERT_TRUE(subject) << "the task's row is on the pages again";
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), subject));
    EXPECT_GT(canvas.CountColour(RGB(128, 0, 128), subject->attributes->rect), 0) << "the new overdue colour";
    EXPECT_EQ(canvas.CountColour(RGB(255, 0, 0), subject->attributes->rect), 0) << "no longer red";
}

}  // namespace

namespace {

// A reader of the book: the section's book and task table opened again read only. The
// dialog hides the delete-on-completion box, and OK keeps the change for this session
// without writing it and without an error.
TEST_F(TodoOptionsOnScreen, AReaderSeesNoDeleteBoxAndOKStoresNothing) {
    Show();
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &m_app->BookFileName, tags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0) << UtilGetErrorCode();
    char name[128] = "";
    ASSERT_TRUE(BackTableGetName(m_todo->sectionTable, name, sizeof name));
    BackTable tasks = BackTableOpen(readOnly, name);
    ASSERT_GT(tasks, 0);
    ASSERT_LT(BackTableGetAccess(tasks), 3);
    const BackFile ownFile = m_todo->bookFile;
    const BackTable ownTasks = m_todo->sectionTable;
    m_todo->bookFile = readOnly;
    m_todo->sectionTable = tasks;
    bool deleteVisible = true;
    m_dialogs.Answer(IDOK, [&](HWND dialog) {
        deleteVisible = (GetWindowLongA(GetDlgItem(dialog, IDC_TODOOPT_DELETE_DONE), GWL_STYLE) & WS_VISIBLE) != 0;
        SendDlgItemMessageA(dialog, IDC_TODOOPT_OVERDUE, UTIL_CPM_SETCOLOR, 0, 0x02800080);
    });
    OpenFromMenu();
    const bool pending = UtilIsErrorPending() != FALSE;
    m_todo->bookFile = ownFile;
    m_todo->sectionTable = ownTasks;
    BackTableClose(tasks, 0);
    BackFileClose(readOnly);
    ASSERT_EQ(m_dialogs.Count(), 1u);
    EXPECT_FALSE(deleteVisible) << "a reader may not have tasks deleted on completion";
    EXPECT_FALSE(pending) << UtilGetErrorCode();
    EXPECT_EQ(m_state->options.overdueColour, 0x02800080u) << "the change holds for the session";
    EXPECT_EQ(Stored().overdueColour, 0x020000FFu) << "nothing was written";
}

}  // namespace
