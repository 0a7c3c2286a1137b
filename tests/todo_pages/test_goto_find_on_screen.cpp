// Moving the running program's book to tasks: the Go To dialog filled with the keys of the
// view-by field and turning to the chosen one, dates chosen elsewhere, Find walking from the
// shown page round to it again, and entries of other sections copied in as tasks.
#include "dialogs.h"
#include "todo_screen.h"

#include <stdio.h>
#include <string.h>

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "exchange/exchange.h"
#include "framework/section_instance.h"
#include "sections/todo/todo_res.h"

namespace {

// Drives the book window through its own commands and events and checks which page and task it
// ends on. The navigation tests add enough tasks to fill several pages, set the view-by field and
// options in m_state, and call Show before sending a go-to, jump, date, show or find request.
// PumpPending lets waiting messages run before Shows and Focused look at the outcome. Targets on
// later pages are located with PageOf, so the tests need not know how many tasks fit on a page.
// The copy test instead turns entries of other sections into tasks and checks their fields.
std::string Loaded(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

struct ComboItem {
    std::string text;
    LPARAM data;
};

std::vector<ComboItem> Items(HWND combo) {
    std::vector<ComboItem> items;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back({text, (LPARAM)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0)});
    }
    return items;
}

std::string Subject(BackRecord task) {
    const char* text = (const char*)BackFieldGet(task, TODO_FIELD_SUBJECT, nullptr);
    return text ? text : "";
}

// Names are separated by a zero and the list ends with one more, so the byte count is passed
// along; a plain C string would stop after the first name. Home alone takes 4 + 1 + 1 = 6 bytes,
// Home and Work together 4 + 1 + 4 + 1 + 1 = 11.
void GiveCategories(BackRecord task, const char* list, size_t size) {
    std::string names(list, size);
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_CATEGORIES, names.data(), 1));
    ASSERT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
}

class TodoGoTo : public TodoOnScreen {
protected:
    // The task the book's focus stands on; 0 when none.
    BackRecord Focused() const {
        PumpFocusState* focus = PumpGetFocusState(m_window);
        if (!focus) return 0;
        // An entry set directly as the focus wins; otherwise the one in the focused item's
        // attributes is used, and a missing link gives 0.
        if (focus->focusEntry) return (BackRecord)focus->focusEntry;
        return focus->focused && focus->focused->attributes ? (BackRecord)focus->focused->attributes->entry : 0;
    }
    bool Shows(int page) const { return m_state->leftPage == page || m_state->rightPage == page; }
    int PageOf(BackRecord task) { return TodoFindPageOfEntry(m_window, m_todo, task, 0); }
    // The return value and the message's result answer different questions: a key past the last
    // task still returns PUMP_HANDLED, but with result 0. Unlike GoToDate this does not pump, so
    // callers do so before looking at the pages.
    int Jump(int kind, const char* text, uintptr_t value, LRESULT* result) {
        TypeAheadJump jump = {};
        jump.section = m_todo;
        jump.kind = kind;
        jump.text = text;
        jump.listData = value;
        PumpMsg out = PumpMsg();
        const int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, &out);
        *result = out.result;
        return answer;
    }
    // The last argument travels as wParam, which tells the date tool bar's request (1) from a
    // plain one (0). A null section leaves it to the handlers who takes the date.
    int GoToDate(SectionInstance* section, const TesDateTime& date, WPARAM quiet) {
        TodoGoToDateRequest request{section, date, 0};
        const int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, quiet, (LPARAM)&request, nullptr, nullptr);
        PumpPending();
        return answer;
    }
};

}  // namespace

TEST_F(TodoGoTo, ByStatusTheListHoldsEachStatusOnceWithItsValueAndGoTurnsToIt) {
    // Enough current tasks that the completed ones fall on a later page.
    for (int i = 0; i < 120; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Current %03d", i);
        Add(text, TesDate(2025, 6, 10), TesDate(2025, 6, 30), 1);
    }
    Add("Late one", TesDate(2025, 5, 1), TesDate(2025, 6, 1), 0);
    Add("Late two", TesDate(2025, 5, 2), TesDate(2025, 6, 2), 0);
    Add("Later on", TesDate(2025, 7, 1), TesDate(2025, 7, 5), 2);
    const TesDateTime doneOn = TesDate(2025, 6, 12);
    BackRecord done = Add("Done", TesDate(2025, 6, 1), TesDate(2025, 6, 5), 4, 3, &doneOn);
    m_state->options.viewBy = TODO_FIELD_STATUS;
    m_state->options.options = 0x122;  // completed tasks shown, no page breaks
    Show();
    // A target above page 1 lies past the opening pages 0 and 1, so the later check cannot pass
    // without a turn.
    ASSERT_GT(PageOf(done), 1) << "the completed task is on a later page";

    SendMessageA(m_window, WM_COMMAND, 2015, 0);
    HWND dialog = TesFindShownWindow("Go To");
    ASSERT_TRUE(dialog) << UtilGetErrorCode();
    HWND choice = GetDlgItem(dialog, IDC_GOTO_CHOICE);
    EXPECT_TRUE(IsWindowVisible(choice)) << "status is a value chosen from a list";
    std::vector<ComboItem> items = Items(choice);
    ASSERT_EQ(items.size(), 4u);
    // Status 3 is missing because no task added above has it: the list holds the statuses in use,
    // not the full set. Their names are strings counted from 1404, so status 4 is string 1408.
    const int statuses[] = {0, 1, 2, 4};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].data, statuses[i]) << i;
        EXPECT_EQ(items[i].text, Loaded(1404 + (UINT)statuses[i])) << i;
    }
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), 0);
    char label[64] = "";
    GetDlgItemTextA(dialog, IDC_GOTO_LABEL, label, sizeof label);
    EXPECT_EQ(std::string(label), Loaded(IDS_TODO_GOTO_STATUS));

    // Row 3 is status 4, the completed task's. CB_SETCURSEL sends the dialog no selection-change
    // notice, so the choice has to be picked up when Go is pressed.
    SendMessageA(choice, CB_SETCURSEL, 3, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_GOTO_GO, 0);
    PumpPending();
    EXPECT_TRUE(Shows(PageOf(done))) << "left " << m_state->leftPage << " right " << m_state->rightPage;
    BackRecord focused = Focused();
    ASSERT_TRUE(focused);
    EXPECT_EQ(Subject(focused), "Done");
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
}

TEST_F(TodoGoTo, ByCategoriesEachTextOnceInIndexOrderAndAKeyAfterEveryTaskTurnsToTheFirstPage) {
    struct Row {
        const char* subject;
        const char* categories;
        size_t size;
    };
    // Five rows but two different names: Both is filed under Home and under Work. With the Errands
    // fillers this shows that a name shared by several tasks is listed once.
    const Row rows[] = {
        {"Mow the lawn", "Home\0\0", 6},  {"Budget", "Work\0\0", 6},         {"Groceries", "Errands\0\0", 9},
        {"Both", "Home\0Work\0\0", 11},    {"Review", "Work\0\0", 6},
    };
    for (int i = 0; i < 30; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Filler %02d", i);
        BackRecord t = Add(text, TesDate(2025, 6, 10), TesDate(2025, 6, 30), 1);
        GiveCategories(t, "Errands\0\0", 9);
    }
    for (const Row& r : rows) GiveCategories(Add(r.subject, TesDate(2025, 6, 10), TesDate(2025, 6, 30), 1), r.categories, r.size);
    m_state->options.viewBy = TODO_FIELD_CATEGORIES;
    m_state->options.options = 0x122;
    Show(2);

    SendMessageA(m_window, WM_COMMAND, 2015, 0);
    HWND dialog = TesFindShownWindow("Go To");
    ASSERT_TRUE(dialog) << UtilGetErrorCode();
    HWND text = GetDlgItem(dialog, IDC_GOTO_TEXT);
    EXPECT_TRUE(IsWindowVisible(text));
    std::vector<std::string> texts;
    for (const ComboItem& item : Items(text)) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Errands", "Home", "Work"}));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpPending();

    LRESULT result = -1;
    EXPECT_EQ(Jump(1, "Work", 0, &result), PUMP_HANDLED);
    PumpPending();
    EXPECT_EQ(result, 1);
    BackRecord focused = Focused();
    ASSERT_TRUE(focused);
    const std::string first = Subject(focused);
    // Three tasks carry Work and share the same dates, status and priority, so which of them comes
    // first is left open.
    EXPECT_TRUE(first == "Budget" || first == "Both" || first == "Review") << first;
    EXPECT_TRUE(Shows(PageOf(focused)));

    // A key after every task: the first page, nothing selected (the focus is where the page
    // itself puts it, on its first task).
    EXPECT_EQ(Jump(1, "Zzz", 0, &result), PUMP_HANDLED);
    PumpPending();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Shows(0)) << "left " << m_state->leftPage;
    BackRecord after = Focused();
    const std::string left = after ? Subject(after) : "";
    EXPECT_TRUE(left.empty() || left == "Filler 00") << left;
    // A link target's text is the book's to show.
    EXPECT_EQ(Jump(5, "Budget", 0, &result), PUMP_HANDLED);
    EXPECT_EQ(result, 0);
}

TEST_F(TodoGoTo, ByCategoriesTheNoneItemGoesToTheTasksWithoutACategory) {
    // Enough filed tasks on their own pages that the uncategorised ones are elsewhere.
    for (int i = 0; i < 60; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Filed %02d", i);
        BackRecord t = Add(text, TesDate(2025, 6, 10), TesDate(2025, 6, 30), 1);
        GiveCategories(t, i < 30 ? "Errands\0\0" : "Home\0\0", i < 30 ? 9 : 6);
    }
    BackRecord loose = Add("Loose end", TesDate(2025, 6, 10), TesDate(2025, 6, 30), 1);
    m_state->options.viewBy = TODO_FIELD_CATEGORIES;
    m_state->options.options = 0x122;
    Show(2);

    SendMessageA(m_window, WM_COMMAND, 2015, 0);
    HWND dialog = TesFindShownWindow("Go To");
    ASSERT_TRUE(dialog) << UtilGetErrorCode();
    HWND text = GetDlgItem(dialog, IDC_GOTO_TEXT);
    const std::string none = Loaded(1511);
    // The -1 starts the search at the top of the list, and the exact form needs the whole text to
    // match, so an item that merely begins the same way is not taken.
    const LRESULT item = SendMessageA(text, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)none.c_str());
    ASSERT_NE(item, CB_ERR) << "the list offers " << none;
    SendMessageA(text, CB_SETCURSEL, (WPARAM)item, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_GOTO_GO, 0);
    PumpPending();
    BackRecord focused = Focused();
    ASSERT_TRUE(focused);
    EXPECT_EQ(Subject(focused), "Loose end") << none << " is the tasks without a category, not a name";
    EXPECT_TRUE(Shows(PageOf(loose)));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
}

TEST_F(TodoGoTo, ADateWithTheClocksHundredthsGoesToThatDaysFirstTask) {
    BackRecord target = 0;
    for (int i = 0; i < 90; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Day %02d", i);
        TesDateTime start = TesDate(2025, 6, 1);
        UtilAddDays(&start, i);
        BackRecord t = Add(text, start, start, 1);
        // Each task has its own day, counted from June 1: Day 30 is July 1 and Day 60 is July 31.
        if (i == 60) target = t;
    }
    m_state->options.viewBy = TODO_FIELD_START;
    m_state->options.options = 0x122;
    Show();
    ASSERT_GT(PageOf(target), 1);

    SendMessageA(m_window, WM_COMMAND, 2015, 0);
    HWND dialog = TesFindShownWindow("Go To");
    ASSERT_TRUE(dialog) << UtilGetErrorCode();
    // The clock as the dialog takes it: a time of day down to its hundredths.
    TesDateTime wanted = *(const TesDateTime*)BackFieldGet(target, TODO_FIELD_START, nullptr);
    // The wanted moment becomes 9:41:07.37 on July 31, later than the start of Day 60 itself. A
    // search for the first start not before that moment would land on Day 61, August 1, so the day
    // alone has to decide.
    wanted.hour = 9;
    wanted.minute = 41;
    wanted.second = 7;
    wanted.hundredths = 37;
    HWND inner = (HWND)SendDlgItemMessageA(dialog, IDC_GOTO_DATE, UTIL_FIELD_INNER, 0, 0);
    ASSERT_TRUE(inner);
    SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&wanted);
    SendMessageA(dialog, WM_COMMAND, IDC_GOTO_GO, 0);
    PumpPending();
    BackRecord focused = Focused();
    ASSERT_TRUE(focused);
    EXPECT_EQ(Subject(focused), "Day 60") << "the day's own task, not the next day's";
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
}

TEST_F(TodoGoTo, ADateNamingNoSectionIsTheCalendarsUnlessThePageTakesIt) {
    BackRecord target = 0;
    for (int i = 0; i < 90; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Day %02d", i);
        TesDateTime start = TesDate(2025, 6, 1);
        UtilAddDays(&start, i);
        BackRecord t = Add(text, start, start, 1);
        if (i == 75) target = t;
    }
    const TesDateTime* wanted = (const TesDateTime*)BackFieldGet(target, TODO_FIELD_START, nullptr);
    ASSERT_TRUE(wanted);
    // Copied by value, so the requests below do not depend on the pointer into the record's field.
    // The date is August 15, 75 days after June 1.
    const TesDateTime date = *wanted;
    m_state->options.viewBy = TODO_FIELD_START;
    m_state->options.options = 0x122;
    Show();
    const int page = PageOf(target);
    ASSERT_GT(page, 1);

    // The date tool bar's request (wParam 1) names no section: the book has a Calendar.
    EXPECT_NE(GoToDate(nullptr, date, 1), PUMP_FAIL);
    SectionInstance* left = BookGetLeftSection(m_window);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->type, 256u) << "the Calendar shows the date";

    // Shown, the To Do's pages take a request without wParam themselves.
    Show();
    EXPECT_EQ(GoToDate(nullptr, date, 0), PUMP_HANDLED);
    EXPECT_TRUE(Shows(page)) << "left " << m_state->leftPage << " wanted " << page;

    // The To Do's own answer to such a request: it leaves it to the book's Calendar, but a
    // Calendar included from another book is not the book's own, and the To Do takes the date.
    SectionInstance* calendar = SectFindByType(m_window, 256, TRUE);
    ASSERT_TRUE(calendar && calendar->sectionRecord > 0);
    DWORD flags = 0;
    if (const void* value = BackFieldGet(calendar->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr))
        memcpy(&flags, value, sizeof flags);
    for (bool included : {false, true}) {
        SCOPED_TRACE(included);
        // This one bit is what differs between the rounds; the other flags keep their stored
        // values, and the original set is written back after the loop.
        const DWORD set = included ? flags | SECTION_FLAG_SKIP_8 : flags & ~SECTION_FLAG_SKIP_8;
        ASSERT_TRUE(BackFieldSet(calendar->sectionRecord, SECTIONS_FIELD_FLAGS, &set, 1));
        // Puts the book back on its opening pages, so a turn seen in this round is not left over
        // from an earlier one.
        Show();
        TodoGoToDateRequest request{nullptr, date, 0};
        // The handler is called directly with a message made by hand, so the answer is the To Do's
        // own and no other handler can take the date first. The section travels in the first slot
        // of data.
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.wParam = 1;
        msg.lParam = (LPARAM)&request;
        uintptr_t data[2] = {(uintptr_t)m_todo, 0};
        EXPECT_EQ(TodoGoToDate(&msg, data), included ? PUMP_HANDLED : PUMP_CONTINUE);
        PumpPending();
        EXPECT_EQ(Shows(page), included) << "left " << m_state->leftPage << " wanted " << page;
    }
    ASSERT_TRUE(BackFieldSet(calendar->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));

    // Viewing by priority a date means nothing: the pages stay.
    m_state->options.viewBy = TODO_FIELD_PRIORITY;
    Show();
    EXPECT_EQ(GoToDate(m_todo, date, 0), PUMP_CONTINUE);
    EXPECT_TRUE(Shows(0));
}

namespace {

// Find waits at each hit it lists: a waiting walk is closed as the dialog's Close ends it.
FindRequest* g_closeAtWait = nullptr;
// A timer procedure has no argument for the caller's own data, so the request is reached through a
// global. With no window given to SetTimer, the tick arrives when messages are dispatched, which
// is how it gets in while the walk waits. State 25000 marks the wait and 2 ends it; in other
// states a tick changes nothing.
void CALLBACK CloseAtWait(HWND, UINT, UINT_PTR, DWORD) {
    if (g_closeAtWait && g_closeAtWait->state == 25000) g_closeAtWait->state = 2;
}

}  // namespace

TEST_F(TodoGoTo, FindFromAMiddlePageRunsToTheEndThenWrapsRoundToThatPage) {
    // In status order the tasks stand by due date.
    for (int i = 0; i < 150; ++i) {
        char text[32];
        // Due dates rise by a day per task while the status stays the same, so the order of adding
        // is the order on the pages.
        const char* word = i == 5 ? "alpha" : i == 140 ? "omega" : "task";
        snprintf(text, sizeof text, "%s %03d", word, i);
        TesDateTime due = TesDate(2025, 6, 20);
        UtilAddDays(&due, i);
        Add(text, TesDate(2025, 6, 10), due, 1);
    }
    m_state->options.viewBy = TODO_FIELD_STATUS;
    m_state->options.options = 0x122;
    Show(2);
    ASSERT_TRUE(Shows(2));
    TodoPageEntry entry = {};
    ASSERT_TRUE(TodoGetPageEntry(m_state, m_state->leftPage, &entry));
    // Turns a position counted from 0 into one counted from 1. Task i stands at i + 1, so alpha is
    // at 6 and omega at 141, and the two assertions place the page between them.
    const int startPosition = entry.firstPosition + 1;
    ASSERT_GT(startPosition, 6) << "the middle page starts after the early task";
    ASSERT_LT(startPosition, 141) << "and before the late one";

    SendMessageA(m_window, WM_COMMAND, 2014, 0);
    FindInstance* instance = FindInstanceLookup();
    ASSERT_TRUE(instance);
    HWND dialog = instance->dialog;
    // A hit leaves the handler waiting inside the event raised below; this tick, every 20 ms, is
    // what lets that call return.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseAtWait);
    struct Case {
        const char* text;
        int pass;
        int resumeIn;
        int found;
        int passOut;
        int resumeOut;
    };
    // Pass 0 runs from the shown page to the end, pass 2 from the first task round to that page. A
    // hit leaves the pass number as it was, while a walk without one raises it: 0 to 1, 2 to 3.
    // The resume position comes out as the page's own in all four cases, and pass 2 is also given
    // it, as the place to stop.
    const Case cases[] = {
        // From the page to the end: the late task, not the early one.
        {"omega", 0, 0, 1, 0, startPosition},  // stopped at its hit
        {"alpha", 0, 0, 0, 1, startPosition},
        // Round from the first task: the early one, and the walk ends at the page.
        {"alpha", 2, startPosition, 1, 2, startPosition},
        {"omega", 2, startPosition, 0, 3, startPosition},
    };
    for (const Case& c : cases) {
        lstrcpynA(m_app->FindText, c.text, sizeof m_app->FindText);
        FindRequest request = {};
        request.pass = c.pass;
        request.dialog = dialog;
        request.sectionFilter = (intptr_t)m_todo;
        request.startSection = m_todo;
        request.leftPage = m_state->leftPage;
        request.rightSection = m_todo;
        request.rightPage = m_state->rightPage;
        request.resumePosition = c.resumeIn;
        request.state = 101;
        g_closeAtWait = &request;
        LRESULT result = 0;
        PumpMsg out = PumpMsg();
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, &out), 0)
            << c.text << " " << UtilGetErrorCode();
        result = out.result;
        EXPECT_EQ(request.found, c.found) << c.text << " pass " << c.pass;
        EXPECT_EQ(result, c.found) << c.text << " pass " << c.pass;
        EXPECT_EQ(request.pass, c.passOut) << c.text << " pass " << c.pass;
        EXPECT_EQ(request.resumePosition, c.resumeOut) << c.text << " pass " << c.pass;
        // The fields searched come back in the request as a list ended by 0; here that is the
        // subject alone.
        ASSERT_TRUE(request.fields);
        EXPECT_EQ(std::vector<int>(request.fields, request.fields + 2), (std::vector<int>{TODO_FIELD_SUBJECT, 0}));
    }
    // The last request went out of scope with the loop, so the pointer is cleared and the timer
    // stopped before more messages are pumped; a late tick would otherwise write through a dead
    // pointer.
    g_closeAtWait = nullptr;
    KillTimer(nullptr, timer);
    DestroyWindow(dialog);
    PumpPending();
}

namespace {

SectionInstance* SectionOf(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord) return s;
    return nullptr;
}

// Fields 7, 8 and 9 take the start, end and subject in the sections used here. The record comes
// back open and unwritten: the caller writes it if it must be stored, and closes it.
BackRecord Entry(SectionInstance* section, const TesDateTime& start, const TesDateTime& end, const char* subject) {
    BackRecord r = BackRecCreate(section->sectionTable);
    EXPECT_GT(r, 0);
    BackFieldSet(r, 7, &start, 1);
    BackFieldSet(r, 8, &end, 1);
    BackFieldSetText(r, 9, 0, subject, -1);
    return r;
}

TesDateTime DayAt(int year, int month, int day, int hour) {
    TesDateTime d = TesDate(year, month, day);
    d.hour = (uint8_t)hour;
    return d;
}

}  // namespace

TEST_F(TodoGoTo, EntriesOfOtherSectionsCopiedInBecomeTasksWithValidDatesAndStatus) {
    SectionInstance* calendar = SectionOf(m_app, 256);
    SectionInstance* calls = SectionOf(m_app, 1792);
    SectionInstance* anniversaries = SectionOf(m_app, 1536);
    ASSERT_TRUE(calendar && calls && anniversaries) << "the new book has these sections";

    // An appointment through the copy the program makes: the Calendar gives its copy texts.
    BackRecord appointment = Entry(calendar, DayAt(2025, 6, 20, 9), DayAt(2025, 6, 20, 10), "Dentist");
    ASSERT_TRUE(BackRecWrite(appointment, 1)) << UtilGetErrorCode();
    EntryCopyRequest copy = {};
    copy.target = m_todo;
    copy.source = appointment;
    copy.flags = 1;
    ASSERT_TRUE(EntryCopyToSection(m_window, &copy)) << UtilGetErrorCode();
    // The copy's handle comes back in the request, so it is taken out before the request is
    // released and closed separately afterwards.
    auto task = (BackRecord)copy.copy;
    EXPECT_EQ(Subject(task), "Dentist");
    const TesDateTime nine = DayAt(2025, 6, 20, 9), ten = DayAt(2025, 6, 20, 10);
    EXPECT_EQ(memcmp(BackFieldGet(task, TODO_FIELD_START, nullptr), &nine, sizeof(TesDateTime)), 0);
    EXPECT_EQ(memcmp(BackFieldGet(task, TODO_FIELD_DUE, nullptr), &ten, sizeof(TesDateTime)), 0);
    EXPECT_EQ(*(const int32_t*)BackFieldGet(task, TODO_FIELD_PRIORITY, nullptr), 3);
    EXPECT_EQ(*(const int32_t*)BackFieldGet(task, TODO_FIELD_STATUS, nullptr), 2) << "planned";
    EntryCopyRequestRelease(&copy);
    BackRecClose(task, 0);
    BackRecClose(appointment, 0);

    // Calls and anniversaries as the copy raises them, with the source's first copy text.
    const TesDateTime today = TesMarker(2);
    struct Case {
        const char* name;
        SectionInstance* source;
        TesDateTime start;
        int32_t callDone;  // -1: not a call
        const char* text0;
        const char* subject;
        TesDateTime due;
        int32_t status;
    };
    // The same June 10 date gives 4 for a call marked done and 0 for one that is not, so the done
    // mark outranks the date. Calls take their subject from text0, while the anniversary keeps the
    // subject its source record was given and not Wedding. February 30 is no date, so today's
    // marker replaces it as the due date and the status is 1.
    const Case cases[] = {
        {"completed call", calls, DayAt(2025, 6, 10, 9), 1, "Called Ann", "Called Ann", DayAt(2025, 6, 10, 9), 4},
        {"open call", calls, DayAt(2025, 6, 10, 9), 0, "Call Bob", "Call Bob", DayAt(2025, 6, 10, 9), 0},
        {"anniversary", anniversaries, DayAt(2025, 6, 25, 0), -1, "Wedding", "anniversary", DayAt(2025, 6, 25, 0), 2},
        {"invalid start", calls, TesDate(2025, 2, 30), 0, "Odd call", "Odd call", today, 1},
    };
    for (const Case& c : cases) {
        BackRecord source = Entry(c.source, c.start, c.start, c.name);
        if (c.callDone >= 0) BackFieldSet(source, 24, &c.callDone, 1);
        EntryCopyRequest request = {};
        request.target = m_todo;
        request.source = source;
        request.copy = BackRecCopy(m_todo->sectionTable, source, 1);
        ASSERT_GT(request.copy, 0) << c.name;
        request.text0 = c.text0;
        // The request carries the plain record copy and text0 through both messages: the copy is
        // first adapted to the section, then finished. The handle is read back from the request
        // after both, so the checks see the record it ends with.
        ASSERT_NE(PumpRaiseEventEvent(m_window, TODO_MSG_ADAPT_COPY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL)
            << c.name;
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FINISH_COPIED_ENTRY, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_FAIL)
            << c.name << " " << UtilGetErrorCode();
        auto made = (BackRecord)request.copy;
        EXPECT_EQ(Subject(made), c.subject) << c.name;
        EXPECT_EQ(memcmp(BackFieldGet(made, TODO_FIELD_DUE, nullptr), &c.due, sizeof(TesDateTime)), 0) << c.name;
        EXPECT_EQ(*(const int32_t*)BackFieldGet(made, TODO_FIELD_STATUS, nullptr), c.status) << c.name;
        EXPECT_EQ(*(const int32_t*)BackFieldGet(made, TODO_FIELD_PRIORITY, nullptr), 3) << c.name;
        BackRecClose(made, 0);
        BackRecClose(source, 0);
    }
}

TEST_F(TodoGoTo, TheKeyKindFollowsTheViewByFieldAndATaskShownIsTurnedToAndSelected) {
    struct KindRow {
        int viewBy;
        LRESULT kind;
    };
    // The fields fall into three groups: the category text gives 1, the dates give 3, and the
    // numbered priority and status give 4.
    const KindRow kinds[] = {{TODO_FIELD_CATEGORIES, 1}, {TODO_FIELD_START, 3}, {TODO_FIELD_DUE, 3},
                             {TODO_FIELD_COMPLETION, 3}, {TODO_FIELD_PRIORITY, 4}, {TODO_FIELD_STATUS, 4}};
    for (const KindRow& k : kinds) {
        m_state->options.viewBy = k.viewBy;
        PumpMsg out = PumpMsg();
        EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)m_todo, nullptr, &out), PUMP_HANDLED);
        EXPECT_EQ(out.result, k.kind) << k.viewBy;
    }
    m_state->options.viewBy = 9;  // no key a user goes to
    // Cleared beforehand so that the 1 read after the failing call is known to come from it, and
    // cleared again afterwards so that it does not reach later checks.
    UtilClearError();
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)m_todo, nullptr, nullptr), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();

    BackRecord farTask = 0, nearTask = 0;
    for (int i = 0; i < 120; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Task %03d", i);
        TesDateTime due = TesDate(2025, 6, 20);
        UtilAddDays(&due, i);
        BackRecord t = Add(text, TesDate(2025, 6, 10), due, 1);
        // Task 110 is due 110 days after June 20, on October 8, far back in due-date order. Task
        // 001 is second in that order, so it lies on the first page without being its first task.
        if (i == 110) farTask = t;
        if (i == 1) nearTask = t;
    }
    m_state->options.viewBy = TODO_FIELD_STATUS;
    m_state->options.options = 0x122;
    Show();
    const int page = PageOf(farTask);
    ASSERT_GT(page, 1);
    BookShowEntryRecord show{(uintptr_t)m_todo, (uintptr_t)farTask, 0};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr), PUMP_FAIL);
    PumpPending();
    EXPECT_TRUE(Shows(page));
    ASSERT_TRUE(Focused());
    EXPECT_EQ(Subject(Focused()), "Task 110");

    // Without selecting: the book turns, the focus is not put on the task.
    BookShowEntryRecord quiet{(uintptr_t)m_todo, (uintptr_t)nearTask, 1};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&quiet, nullptr, nullptr), PUMP_FAIL);
    PumpPending();
    EXPECT_TRUE(Shows(0));
    // The focus may be empty or on the page's first task. As Task 001 is not that first one,
    // finding it focused would mean the request had selected it.
    const std::string focused = Focused() ? Subject(Focused()) : "";
    EXPECT_NE(focused, "Task 001");
}
