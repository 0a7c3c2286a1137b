// A calendar's answers to the book and the shared services: Go To (its kind, set-up and
// jump), showing an appointment, the add-in command, Find's walk over the appointments in
// start order, the appointments of a date range and its texts by kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "queries_fixture.h"
#include "sections/calendar/appointments/appointments.h"
#include "util_controls.h"

namespace {

// Reads the wording from the program's own resources, so expected texts follow the module. An id
// that does not load leaves the empty string, and callers therefore check for empty before they
// trust a comparison.
std::string Resource(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Compares the date parts alone, so a time of day left in either value does not matter.
bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}


}  // namespace

// The recorder is bound behind the calendar's handlers here, so it sees a go-to-date message only
// if they all let it by. An empty recording therefore means that one of them took the date.
TEST_F(CalendarQueries, GoToTurnsToTheDateAndWhileTheYearViewShowsIsPassedOn) {
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    Record(PUMP_MSG_GO_TO_DATE);
    TypeAheadJump jump = {};
    jump.section = m_calendar;
    jump.kind = 3;
    jump.date = TesAt(2025, 9, 10);
    LRESULT result = 0;
    ASSERT_NE(Raise(PUMP_MSG_JUMP, &jump, &result), 0) << UtilGetErrorCode();
    EXPECT_EQ(result, 1);
    // The left page carries the start of its period and not the date asked for, so the expected
    // date goes through PeriodStart as well.
    EXPECT_TRUE(SameDay(LeftDate(), PeriodStart(TesAt(2025, 9, 10)))) << "the week of 10 September";
    EXPECT_TRUE(Recorded().empty()) << "the calendar took the date";

    // In the year view the calendar's handlers leave the date to the year view, which turns
    // to the date's year.
    m_state->options.displayMode = CAL_VIEW_YEAR;
    jump.date = TesAt(2025, 11, 3);
    ASSERT_NE(Raise(PUMP_MSG_JUMP, &jump, &result), 0);
    EXPECT_TRUE(Recorded().empty()) << "the year view took the date";
    ASSERT_TRUE(m_calendar->prev);
    EXPECT_EQ(m_app->LeftSection, m_calendar->prev) << "no calendar page was turned";
    // Each year takes two pages counted from 1800: 2 * 2025 - 3600 is page 450.
    EXPECT_EQ(m_app->LeftPage, 2 * 2025 - 3600);
    m_state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
}

// A jump of kind 5 carries text, or a focused key, in place of a date. The answer is the same
// whether or not the text can be read; what differs is whether a go-to-date message follows.
TEST_F(CalendarQueries, GoToADayKeyTurnsThereAndATextThatIsNoDateLeavesThePage) {
    char key[64] = "";
    TesDateTime august = TesAt(2025, 8, 20);
    // The key comes from the calendar's own formatter, so the test holds for whatever form a day
    // key has.
    ASSERT_TRUE(CalDayKeyText(&august, key, sizeof key));
    struct Row {
        const char* text;
        bool turns;
    };
    const Row rows[] = {{"no date here", false}, {"", false}, {"31/31/2025 99", false}, {key, true}};
    for (const Row& row : rows) {
        // Each row starts again from June, so a page turned by one row cannot pass for the result
        // of the next.
        Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
        // In front of the page's own handler, bound when the page was shown.
        StopRecording();
        Record(PUMP_MSG_GO_TO_DATE, true);
        // Only what this jump raises is to count, so the total before it is taken off afterwards.
        const size_t raisedBefore = Recorded().size();
        TypeAheadJump jump = {};
        jump.section = m_calendar;
        jump.kind = 5;
        jump.text = row.text;
        LRESULT result = 0;
        ASSERT_NE(Raise(PUMP_MSG_JUMP, &jump, &result), 0) << row.text;
        EXPECT_EQ(result, 1) << row.text << ": answered either way";
        EXPECT_EQ(Recorded().size() - raisedBefore, row.turns ? 1u : 0u) << row.text;
        EXPECT_TRUE(SameDay(LeftDate(), PeriodStart(row.turns ? august : TesAt(2025, 6, 18)))) << row.text;
    }
    // The focused day's key, as the book hands it back, is read the same way.
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    // The key travels as a property of the window, named by the text and holding the section. The
    // jump refers to it by pointer, so it is released only after the raise.
    PumpProperty* property = PumpAddProperty(m_window, (uintptr_t)m_calendar, key);
    ASSERT_TRUE(property);
    TypeAheadJump byKey = {};
    byKey.section = m_calendar;
    byKey.kind = 5;
    byKey.focusKey = property;
    byKey.row = -1;
    EXPECT_NE(Raise(PUMP_MSG_JUMP, &byKey), 0);
    PumpReleaseProperty(m_window, property);
    EXPECT_TRUE(SameDay(LeftDate(), PeriodStart(august)));

    // Another kind is an error, and another section's jump is not the calendar's.
    TypeAheadJump jump = {};
    jump.section = m_calendar;
    // Kind 2 makes the raise itself return 0 with error 1, unlike unreadable text, which is
    // answered with 1. The error is cleared first so that the code read back belongs to this
    // raise.
    jump.kind = 2;
    UtilClearError();
    EXPECT_EQ(Raise(PUMP_MSG_JUMP, &jump), 0);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    jump.section = m_app->FrontCover;
    jump.kind = 3;
    jump.date = august;
    StopRecording();
    Record(PUMP_MSG_GO_TO_DATE, true);
    const size_t raisedBefore = Recorded().size();
    LRESULT result = 0;
    // The raise still succeeds for the front cover's jump although its kind and date are ones the
    // calendar would follow; only the section differs.
    EXPECT_NE(Raise(PUMP_MSG_JUMP, &jump, &result), 0);
    EXPECT_EQ(Recorded().size(), raisedBefore);
}

namespace {

// The Go To dialog's input stands in as a window that keeps the date it is given.
TesDateTime g_dateSet;
// Counts the calls, which tells a date that was set once from one that was never set or set twice.
int g_datesSet = 0;
// Copies the date while the message is being handled, so the test does not lean on the sender's
// storage later. Other messages, and a set without a date, go to the default procedure.
LRESULT CALLBACK DateInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UTIL_DATE_SET && lParam) {
        g_dateSet = *(const TesDateTime*)lParam;
        ++g_datesSet;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Follows the dialog's order: first the kind of input a section wants, then the set-up of that
// input. Kind 3 is the one whose jump carries a date.
TEST_F(CalendarQueries, GoToAsksForADateAndSetsTodayUnderTheCalendarsLabel) {
    PumpMsg kind = PumpMsg();
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)m_calendar, nullptr, &kind), 0);
    EXPECT_EQ(kind.result, 3);
    // A fresh message, so that the 3 from the first question cannot be read as the answer to the
    // second.
    kind = PumpMsg();
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)m_calendar->prev, nullptr, &kind), 0);
    EXPECT_EQ(kind.result, 3) << "the year view is answered for by its calendar";

    // The result is not checked: if the tests are repeated in one process the class is already
    // there, and creating the window still works.
    WNDCLASSA input = {};
    input.lpfnWndProc = DateInput;
    input.hInstance = GetModuleHandleA(nullptr);
    input.lpszClassName = "CalQueriesDateInput";
    RegisterClassA(&input);
    HWND dialog = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 200, 100, m_window, nullptr, nullptr, nullptr);
    // The set-up request below names the date window but no label, so the label has to be a
    // sibling under the same dialog with the id the program uses.
    HWND label = CreateWindowA("STATIC", "Go to:", WS_CHILD, 0, 0, 100, 20, dialog, (HMENU)(INT_PTR)IDC_GOTO_LABEL,
                               nullptr, nullptr);
    HWND date = CreateWindowA("CalQueriesDateInput", "", WS_CHILD, 0, 30, 100, 20, dialog, (HMENU)(INT_PTR)IDC_GOTO_DATE,
                              nullptr, nullptr);
    ASSERT_TRUE(dialog && label && date);
    g_datesSet = 0;
    GoToSetupRequest request = {m_calendar, date, 3, nullptr};
    EXPECT_NE(Raise(PUMP_MSG_JUMP_SETUP, &request), 0) << UtilGetErrorCode();
    ASSERT_EQ(g_datesSet, 1);
    EXPECT_TRUE(SameDay(g_dateSet, TesAt(2025, 6, 18)));
    EXPECT_EQ(g_dateSet.hour + g_dateSet.minute + g_dateSet.second, 0) << "today without a time";
    char text[64] = "";
    GetWindowTextA(label, text, sizeof text);
    EXPECT_EQ(std::string(text), Resource(18101));
    // Without this a missing resource could pass, since an emptied label would equal an empty
    // text.
    EXPECT_FALSE(Resource(18101).empty());
    DestroyWindow(dialog);
}

// The appointment lies months after the page on show, so the page can reach its week only by
// turning.
TEST_F(CalendarQueries, ShowingAnAppointmentTurnsToItsDay) {
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    BackRecord later = Add(TesAt(2025, 9, 30, 9, 0), TesAt(2025, 9, 30, 10, 0), "review");
    BookShowEntryRecord show = {(uintptr_t)m_calendar, (uintptr_t)later, 0};
    ASSERT_NE(Raise(PUMP_MSG_SHOW_ENTRY, &show), 0) << UtilGetErrorCode();
    EXPECT_TRUE(SameDay(LeftDate(), PeriodStart(TesAt(2025, 9, 30))));
    // Another section's entry is left alone.
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    BookShowEntryRecord other = {(uintptr_t)m_app->FrontCover, (uintptr_t)later, 0};
    ASSERT_NE(Raise(PUMP_MSG_SHOW_ENTRY, &other), 0);
    EXPECT_TRUE(SameDay(LeftDate(), PeriodStart(TesAt(2025, 6, 18))));
}

TEST_F(CalendarQueries, AddInCommand11020OpensANewAppointmentAndIgnoresItsParameter) {
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    // The number is obtained from the calendar at run time, and 0 would mean there is no message
    // to send.
    const UINT message = CalAddInCommandMessage();
    ASSERT_NE(message, 0u);
    // A parameter from another process is no address of ours.
    SendMessageA(m_window, message, 11021, (LPARAM)0x1234);
    EXPECT_EQ(*CalApptDialogs(), nullptr) << "another command opens nothing";
    SendMessageA(m_window, message, CAL_ADDIN_NEW_APPOINTMENT, (LPARAM)0xDEAD0004);
    // Lets waiting messages run before the dialog is looked for, so it may open after the send has
    // returned.
    PumpPending();
    CalApptDialogState* opened = *CalApptDialogs();
    ASSERT_TRUE(opened) << UtilGetErrorCode();
    EXPECT_TRUE(opened->isNew);
    EXPECT_EQ(opened->section, m_calendar);
    EXPECT_TRUE(IsWindow(opened->dialog));
    EXPECT_EQ(opened->next, nullptr) << "one dialog, from the calendar on show";
}

namespace {

// One raise of the Find message: the first fields are what goes into the request, the last four
// what must come back.
struct FindCase {
    const char* name;
    bool shown;           // the calendar stands on the left page of the week of 18 June
    const char* text;
    // Pass 0 becomes 1 when the walk runs from the shown page to the last appointment without
    // stopping. Pass 2 is the way round, and becomes 3 on reaching the place where the search
    // began. A stop at a hit leaves the pass as it was.
    int pass;
    // A position in start order counted from 1, with 0 for none. The week of 18 June begins at the
    // team meeting, the second appointment, hence the 2 in the cases.
    int resumeIn;
    int32_t stateIn;      // 101 Find, 203 Find all
    LRESULT result;       // 1: the walk stopped at a hit
    int passOut;
    // Tells whether there was a hit, not how many: "e" occurs in both "dentist" and "team
    // meeting", yet the Find all case expects 1.
    int found;
    int resumeOut;
};

// Find waits at each hit it lists: the walk these tests raise is closed at its wait, as the
// dialog's Close ends it, so that a stop is the walk stopping at the hit.
FindRequest* g_closeAtWait = nullptr;
// Runs from the message loop of this same thread, so it gets its turn while the walk dispatches
// messages. It changes the state only when it finds the walk waiting, so a walk that has not
// stopped at a hit is left to finish.
void CALLBACK CloseAtWait(HWND, UINT, UINT_PTR, DWORD) {
    if (g_closeAtWait && g_closeAtWait->state == 25000) g_closeAtWait->state = 2;
}

// The FIND dialog of the program, whose list takes the hits.
HWND OpenFindDialog(HWND book) {
    // Sent and not posted, so the command has been handled when the instance is looked up. The
    // result is null if no dialog came up, and callers assert on it.
    SendMessageA(book, WM_COMMAND, 2014, 0);
    FindInstance* instance = FindInstanceLookup();
    return instance ? instance->dialog : nullptr;
}

}  // namespace

// Positions follow the start times: dentist is 1, team meeting 2, holiday 3.
TEST_F(CalendarQueries, FindWalksFromTheShownPeriodAndComesRoundToItOrFromTheFirstAppointment) {
    Add(TesAt(2025, 6, 2, 9, 0), TesAt(2025, 6, 2, 10, 0), "dentist");
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "team meeting");
    Add(TesAt(2025, 7, 1, 9, 0), TesAt(2025, 7, 1, 10, 0), "holiday");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    HWND dialog = OpenFindDialog(m_window);
    ASSERT_TRUE(dialog);
    // A timer without a window gets its id from the system, and that id is needed to stop it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseAtWait);
    // Searching for "holiday" from the shown week starts at 2, goes past the team meeting and
    // stops at 3. On the way round with resume position 2 only the dentist is looked at, so
    // "holiday" is not found and the pass ends as 3.
    const FindCase cases[] = {
        // Not on show: the first pass leaves the calendar, the wrap-round pass starts at the first.
        {"hidden, from the page", false, "dentist", 0, 0, 101, 0, 0, 0, 0},
        {"hidden, from the start", false, "dentist", 2, 0, 101, 1, 2, 1, 0},
        {"hidden, all", false, "holiday", 1, 0, 101, 1, 1, 1, 0},
        // On show: from the page's week (the second appointment) to the end, then round.
        {"shown, earlier text", true, "dentist", 0, 0, 101, 0, 1, 0, 2},
        {"shown, later text", true, "holiday", 0, 0, 101, 1, 0, 1, 2},
        {"shown, round to the start", true, "dentist", 2, 2, 101, 1, 2, 1, 2},
        {"shown, round stops at the page", true, "holiday", 2, 2, 101, 0, 3, 0, 2},
        // Find all goes past its hits.
        {"find all", false, "e", 1, 0, 203, 0, 1, 1, 0},
        {"nothing", true, "birthday", 0, 0, 101, 0, 1, 0, 2},
    };
    for (const FindCase& c : cases) {
        // The text searched for lives in the application's state and not in the request, so it
        // must be set before each raise.
        lstrcpynA(m_app->FindText, c.text, sizeof m_app->FindText);
        FindRequest request = {};
        request.pass = c.pass;
        request.dialog = dialog;
        // The calendar alone: the book's other sections answer the same message and set their
        // own field lists after it.
        request.sectionFilter = (intptr_t)m_calendar;
        // The calendar counts as on show when it is the start section; any other start section
        // makes it a hidden one, for which the left page plays no part.
        request.startSection = c.shown ? m_calendar : m_app->FrontCover;
        request.leftPage = c.shown ? m_state->leftPageIndex : 0;
        request.resumePosition = c.resumeIn;
        request.state = c.stateIn;
        g_closeAtWait = &request;
        LRESULT result = 0;
        ASSERT_NE(Raise(PUMP_MSG_FIND, &request, &result), 0) << c.name << " " << UtilGetErrorCode();
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(request.pass, c.passOut) << c.name;
        EXPECT_EQ(request.found, c.found) << c.name;
        EXPECT_EQ(request.resumePosition, c.resumeOut) << c.name;
        ASSERT_TRUE(request.fields) << c.name;
        // The calendar hands back the fields it searches as a list ended by 0; 9 is the subject.
        EXPECT_EQ(std::vector<int>(request.fields, request.fields + 4), (std::vector<int>{9, 12, 13, 0})) << c.name;
    }
    // A filter naming another section keeps the calendar out of the search.
    lstrcpynA(m_app->FindText, "dentist", sizeof m_app->FindText);
    FindRequest request = {};
    // With the calendar as filter, pass 1 would find this text, so the 0 below comes from the
    // filter alone.
    request.pass = 1;
    request.dialog = dialog;
    request.sectionFilter = (intptr_t)m_app->FrontCover;
    request.state = 101;
    ASSERT_NE(Raise(PUMP_MSG_FIND, &request), 0);
    EXPECT_EQ(request.found, 0);
    g_closeAtWait = nullptr;
    KillTimer(nullptr, timer);
    DestroyWindow(dialog);
}

// Calls the matcher directly, with no window or dialog. A whole word may end at the text's ends, a
// space, a full stop, a comma, a tab or a line break. An empty pattern matches nothing, and for
// "meets meet" the first occurrence decides.
TEST(FindMatch, WholeWordsAndPlainMatches) {
    struct Row {
        const char* text;
        const char* pattern;
        BOOL whole;
        BOOL matches;
    };
    const Row rows[] = {
        {"team meeting", "meet", FALSE, TRUE},    {"team meeting", "meet", TRUE, FALSE},
        {"meet", "meet", TRUE, TRUE},             {"meet now", "meet", TRUE, TRUE},
        {"meet.", "meet", TRUE, TRUE},            {"a meet\r\n", "meet", TRUE, TRUE},
        {"a,meet", "meet", TRUE, TRUE},           {"ameet", "meet", TRUE, FALSE},
        {"meet\rx", "meet", TRUE, TRUE},          {"x\tmeet", "meet", TRUE, TRUE},
        {"meet\r\nnow", "meet", TRUE, TRUE},       {"Ann\r\nx", "Ann", TRUE, TRUE},
        {"meets meet", "meet", TRUE, FALSE},      {"anything", "", FALSE, FALSE},
        {"dentist", "dentists", FALSE, FALSE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FindTextMatches(row.text, row.pattern, row.whole), row.matches)
            << "'" << row.text << "' / '" << row.pattern << "' whole " << row.whole;
}

TEST_F(CalendarQueries, FindComparesTheSubjectAndCostFieldsWithTheCaseAsAsked) {
    // The only appointment in this test, so any hit must come from its subject or the two fields
    // set next.
    BackRecord coded = Add(TesAt(2025, 6, 3, 9, 0), TesAt(2025, 6, 3, 10, 0), "Board");
    ASSERT_TRUE(BackFieldSet(coded, 12, "ACME-7", -1) && BackFieldSet(coded, 13, "150", -1));
    ASSERT_TRUE(BackRecWrite(coded, 1));
    HWND dialog = OpenFindDialog(m_window);
    ASSERT_TRUE(dialog);
    struct Row {
        const char* text;
        int matchCase;
        int wholeWords;
        int found;
    };
    // "15" fails as a whole word because "150" goes on after it, while "oar" is found inside
    // "Board" when whole words are not asked for.
    const Row rows[] = {{"acme", 0, 0, 1}, {"acme", 1, 0, 0}, {"ACME", 1, 0, 1}, {"board", 0, 1, 1},
                        {"150", 0, 1, 1},  {"15", 0, 1, 0},   {"oar", 0, 0, 1},  {"Boards", 0, 0, 0}};
    for (const Row& row : rows) {
        lstrcpynA(m_app->FindText, row.text, sizeof m_app->FindText);
        FindRequest request = {};
        request.pass = 1;
        request.dialog = dialog;
        request.sectionFilter = (intptr_t)m_calendar;
        request.matchCase = row.matchCase;
        request.wholeWords = row.wholeWords;
        // Find all does not wait at its hits, so this test needs no timer to end the walk.
        request.state = 203;
        ASSERT_NE(Raise(PUMP_MSG_FIND, &request), 0) << row.text;
        EXPECT_EQ(request.found, row.found) << row.text << " case " << row.matchCase << " whole " << row.wholeWords;
    }
    DestroyWindow(dialog);
}

namespace {

std::vector<std::string> g_listed;
// The caller's first word is the number of items after which to refuse, with 0 for no refusal. The
// item is noted before the check, so the refused one is in the list too: with 2, the list ends
// with two entries.
int ListItem(PumpMsg* msg, uintptr_t* data) {
    const auto* words = (const uintptr_t*)msg->lParam;
    const char* subject = (const char*)BackFieldGet((BackRecord)words[1], 9, nullptr);
    g_listed.push_back(subject ? subject : "");
    return data && data[0] && g_listed.size() >= data[0] ? PUMP_FAIL : PUMP_CONTINUE;
}

}  // namespace

// The appointments are added out of order so that the listing has to sort them. The start alone
// decides: "before" runs into 1 June but starts on 31 May, "first" starts exactly on the lower
// bound, and "after" starts one minute past the upper one.
TEST_F(CalendarQueries, ARangeListsItsAppointmentsInStartOrderUntilOneIsRefused) {
    Add(TesAt(2025, 6, 20, 9, 0), TesAt(2025, 6, 20, 10, 0), "third");
    Add(TesAt(2025, 6, 1, 0, 0), TesAt(2025, 6, 1, 1, 0), "first");
    Add(TesAt(2025, 6, 10, 9, 0), TesAt(2025, 6, 10, 10, 0), "second");
    Add(TesAt(2025, 5, 31, 23, 0), TesAt(2025, 6, 1, 1, 0), "before");
    Add(TesAt(2025, 6, 30, 0, 0), TesAt(2025, 6, 30, 1, 0), "after");
    for (uintptr_t refuseAt : {(uintptr_t)0, (uintptr_t)2}) {
        g_listed.clear();
        uintptr_t words[PUMP_CALLER_WORDS] = {refuseAt};
        PumpHandler* node = PumpAddEventEvent(m_window, CAL_MSG_ENUM_RANGE_ITEM, PUMP_APPEND, words, ListItem, nullptr);
        CalEnumRangeRequest request = {m_calendar, TesAt(2025, 6, 1), TesAt(2025, 6, 29, 23, 59)};
        EXPECT_NE(Raise(CAL_MSG_ENUM_RANGE, &request), 0) << UtilGetErrorCode();
        // The handler holds a pointer to this round's words, so it must go before they do; left
        // bound, it would also list every item of the next round twice.
        PumpRemoveEventEvent(m_window, CAL_MSG_ENUM_RANGE_ITEM, node);
        // Drops any error the refusal left, so the next round starts without it.
        UtilClearError();
        const std::vector<std::string> all = {"first", "second", "third"};
        EXPECT_EQ(g_listed, refuseAt ? std::vector<std::string>(all.begin(), all.begin() + 2) : all) << refuseAt;
    }
}

TEST_F(CalendarQueries, AShortTextBufferGetsError80AndTheLengthWithItsTerminator) {
    // Indexed by kind, which starts at 1; the leading 0 only fills the unused place.
    const UINT ids[] = {0, 1004, 1003, 1006, 70, 25080, 80, 90, 1013};
    for (int kind = 1; kind <= 8; ++kind) {
        const std::string expected = Resource(ids[kind]);
        ASSERT_FALSE(expected.empty()) << kind;
        char buffer[512] = "";
        ObjectTextRequest request{(uintptr_t)m_calendar, (uintptr_t)kind, buffer, sizeof buffer};
        EXPECT_NE(Raise(PUMP_MSG_OBJECT_TEXT, &request), 0) << kind;
        EXPECT_EQ(std::string(buffer), expected) << kind;

        UtilClearError();
        // Filled beforehand so that a partial copy would show.
        char small[4] = "abc";
        ObjectTextRequest shortRequest{(uintptr_t)m_calendar, (uintptr_t)kind, small, sizeof small};
        EXPECT_EQ(Raise(PUMP_MSG_OBJECT_TEXT, &shortRequest), 0) << kind;
        EXPECT_EQ(UtilGetErrorCode(), 80) << kind;
        // The size goes in as the buffer's room and comes back as the room needed: a text of 10
        // characters would give 11.
        EXPECT_EQ(shortRequest.size, expected.size() + 1) << kind;
        EXPECT_STREQ(small, "abc") << kind << ": nothing copied into a short buffer";
        UtilClearError();
    }
}
