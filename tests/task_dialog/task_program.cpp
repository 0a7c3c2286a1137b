// The running program and new book of the task dialog tests.
#include "task_program.h"

#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "render/settings.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/calendar.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"
#include "util_controls.h"
#include "test_dates.h"

// Runs the whole program on a new book in a temporary folder, under a fixed clock and scripted
// message boxes, and works the task dialog by sending it messages. SetUp fills the window and
// application pointers that the other methods rely on. Open raises the open-entry event and finds
// the new dialog's state in the program's list; Type, Choose and Click then act on that state.
// StoreTask joins these steps and reads the result back from the section's table, handing out an
// open record that the caller must close.
TesDateTime TesTaskDay(int year, int month, int day, int hour, int minute) {
    return TesAt(year, month, day, hour, minute);
}

std::string TesTaskString(UINT id) {
    char text[512] = "";
    // An unknown id leaves the text empty, and a string longer than 511 characters is cut.
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

void TesTaskProgram::SetUp() {
    // Clock and message boxes are in place before the program starts, so its start-up already
    // meets them.
    m_clock = std::make_unique<TesFixedClock>(TesTaskDay(2025, 6, 18, 10, 0));  // a Wednesday
    m_boxes = std::make_unique<TesScriptedMessageBoxes>();
    m_path = m_dir.File("Tasks.TS6");
    StartProgramWithNewBook(m_path, &m_window, &m_app);
    // A fatal failure inside the start helper returns only from that helper, so it has to be asked
    // for here.
    ASSERT_FALSE(HasFatalFailure()) << UtilGetErrorCode();
    ASSERT_TRUE(Todo()) << "the new book has a To Do section";
    ASSERT_TRUE(State()) << "with its state";
    ASSERT_TRUE(Calendar()) << "and a Calendar";
    // No turning to saved tasks: these tests read the store.
    State()->options.options &= ~(int32_t)TODO_OPTION_TURN_TO_SAVED;
}

// Runs after a failed SetUp too, hence the checks on m_window. Dialogs go first, while their book
// is still open. Both loops take the list's head afresh each turn, so they rely on DestroyWindow
// unlinking the state.
void TesTaskProgram::TearDown() {
    while (TodoTaskDialogState* s = *TodoTaskDialogs()) DestroyWindow(s->window);
    while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
    // Released last, so that anything the shutdown shows or times still meets the scripted boxes
    // and the fixed clock.
    m_boxes.reset();
    m_clock.reset();
}

// Takes the first To Do instance whose leafWord is zero; null without an application or such a
// section.
SectionInstance* TesTaskProgram::Todo() const {
    for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == TODO_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

SectionInstance* TesTaskProgram::Calendar() const {
    for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

int TesTaskProgram::OpenDialogs() {
    int n = 0;
    for (TodoTaskDialogState* s = *TodoTaskDialogs(); s; s = s->next) ++n;
    return n;
}

TodoTaskDialogState* TesTaskProgram::Open(BackRecord task) {
    int before = OpenDialogs();
    OpenEntryRequest request = {};
    request.section = Todo();
    request.entry = (uintptr_t)task;
    int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    EXPECT_NE(answer, PUMP_FAIL) << UtilGetErrorCode();
    // Null when the request did not add exactly one dialog, so callers must check the result.
    if (OpenDialogs() != before + 1) return nullptr;
    // The newest dialog is taken from the tail of the list.
    TodoTaskDialogState* last = *TodoTaskDialogs();
    while (last && last->next) last = last->next;
    // Shown at once, so that what it hides can be told from what it shows.
    EXPECT_TRUE(last && IsWindowVisible(last->window));
    return last;
}

void TesTaskProgram::Type(TodoTaskDialogState* s, int id, const char* text) {
    SetDlgItemTextA(s->window, id, text);
    // Setting the text of a multiline edit sends no EN_CHANGE, so the dialog is told by hand.
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), (LPARAM)GetDlgItem(s->window, id));
}

void TesTaskProgram::Click(TodoTaskDialogState* s, int id, WORD code) {
    // Goes straight to the dialog procedure, so a disabled control does not hold the click back.
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(s->window, id));
}

// A radio or check box as a click leaves it: checked (a radio's group unchecked), then told.
void TesTaskProgram::Choose(TodoTaskDialogState* s, int radio) {
    HWND button = GetDlgItem(s->window, radio);
    // The low four bits of a button's style hold its type.
    LONG style = GetWindowLongA(button, GWL_STYLE) & 0xF;
    if (style == BS_AUTORADIOBUTTON) {
        // Zeros pad the shorter group and are skipped. Choosing IDC_TASK_DATES checks it and
        // unchecks IDC_TASK_NO_DATES; a radio in neither group keeps its mark and is only clicked.
        static const int kGroups[][4] = {{IDC_TASK_NO_DATES, IDC_TASK_DATES, 0, 0},
                                         {IDC_TASK_PRIORITY_0, IDC_TASK_PRIORITY_1, IDC_TASK_PRIORITY_2,
                                          IDC_TASK_PRIORITY_NONE}};
        for (const auto& group : kGroups)
            for (int id : group)
                if (id == radio)
                    for (int other : group)
                        if (other) CheckDlgButton(s->window, other, other == radio ? BST_CHECKED : BST_UNCHECKED);
    } else {
        CheckDlgButton(s->window, radio, IsDlgButtonChecked(s->window, radio) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    }
    Click(s, radio);
}

void TesTaskProgram::SetDate(HWND inner, const TesDateTime& d) {
    // The message takes a pointer that is not const, so it gets a copy.
    TesDateTime value = d;
    ASSERT_NE(SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&value), UTIL_CTL_FAIL);
}

std::string TesTaskProgram::Text(HWND window, int id) {
    char text[512] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

TesDateTime TesTaskProgram::Date(BackRecord r, int field) {
    TesDateTime d{};
    EXPECT_TRUE(todo_dlg::GetDate(r, field, &d)) << "field " << field;
    return d;
}

BackRecord TesTaskProgram::StoreTask(const char* text, const TesDateTime* start, const TesDateTime* due) {
    long before = TaskCount();
    TodoTaskDialogState* s = Open();
    EXPECT_TRUE(s);
    if (!s) return 0;
    Type(s, IDC_TASK_TEXT, text);
    // Dates are entered only when both are given; one alone is ignored and the task is stored
    // without dates.
    if (start && due) {
        Choose(s, IDC_TASK_DATES);
        SetDate(s->startField, *start);
        SetDate(s->dueField, *due);
    }
    Click(s, IDOK);
    // Lets posted messages run before the store is counted.
    PumpPendingMessages();
    EXPECT_EQ(TaskCount(), before + 1) << "the task was stored"
                                       << (m_boxes->Count() ? ": " + m_boxes->Shown().back() : std::string());
    std::vector<BackRecord> tasks = Tasks();
    BackRecord last = tasks.empty() ? 0 : tasks.back();
    // Tasks opens each record, so all but the returned last are closed: of three, 0 and 1. Writing
    // i + 1 < size keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < tasks.size(); ++i) BackRecClose(tasks[i], 0);
    return last;
}

std::vector<BackRecord> TesTaskProgram::Tasks() const {
    std::vector<BackRecord> out;
    BackTable table = Todo()->sectionTable;
    // Walks index 0 until an open gives zero or a negative value, so an error ends the list just
    // as its end does.
    for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 0, BACK_POS_NEXT))
        out.push_back(r);
    return out;
}

// Reads the count from the index, with no record to open or close.
long TesTaskProgram::TaskCount() const { return BackIndexGetCount(Todo()->sectionTable, 0); }
