// A task's texts as others ask for them: the priority words in each style, the find text
// with its dates and its cut, the other render kinds and the calendar object another
// program reads, and the dates a task gets before it is stored; real book, real resources.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/startup_res.h"
#include "entry/entry.h"
#include "file_fixture.h"
#include "host_python.h"
#include "sections/todo/todo_res.h"
#include "todo_fixture.h"

namespace {

const char kCanary = 'Z';

// A buffer of size bytes followed by a canary the writer must leave alone.
struct Guarded {
    // Size is what the writer is told. The 32 bytes behind it are really allocated, so a write
    // slightly too long damages the canary and is reported instead of corrupting other memory.
    explicit Guarded(int size) : size(size), bytes((size_t)size + 32, kCanary) {}
    char* data() { return bytes.data(); }
    // Reads up to the first zero byte. The buffer starts full of canary bytes, so the writer has
    // to close its text itself, even when that text is empty.
    std::string text() const { return std::string(bytes.data()); }
    bool canaryIntact() const {
        for (size_t i = (size_t)size; i < bytes.size(); ++i)
            if (bytes[i] != kCanary) return false;
        return true;
    }
    int size;
    std::vector<char> bytes;
};

// Starts from a zeroed struct, so hour and the other unset fields are 0. The tests compare whole
// dates with memcmp and depend on that.
TesDateTime Day(int year, int month, int day) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)month;
    d.day = (uint8_t)day;
    return d;
}

// The format must hold a single %s, because one name is all that is passed to it.
std::string Formatted(const std::string& format, const char* name) {
    char text[128] = "";
    snprintf(text, sizeof text, format.c_str(), name);
    return text;
}

std::string ShortDate(const TesDateTime& d) {
    char text[64] = "";
    UtilFormatDate(&d, nullptr, text, UTIL_DATE_SHORT, (int)sizeof text);
    return text;
}

// Asks for a text as another part of the program would, by raising the entry text message on the
// book's window. The kind travels in the format field, the format index in reserved[1] and the
// clipboard format in reserved[2].
int Render(HWND window, SectionInstance* section, BackRecord task, int kind, char* text, int size,
           EntryTextRequest* out = nullptr, uintptr_t formatIndex = 0, UINT clipboard = 0) {
    EntryTextRequest request = {};
    request.view = (EntrySectionView*)section;
    request.record = task;
    request.text = text;
    request.size = size;
    request.format = (uintptr_t)kind;
    request.reserved[1] = formatIndex;
    request.reserved[2] = clipboard;
    const int answer = PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    // The handler answers partly through the request itself (when, size and the block in
    // reserved[0]), so callers that need those get the struct back as it is after the call.
    if (out) *out = request;
    return answer;
}

// Takes over the block: the text is copied while the block is locked, then the block is freed, so
// a handle may be passed here only once. A null handle gives an empty string.
std::string TakeBlock(HGLOBAL block) {
    std::string text;
    if (!block) return text;
    if (const char* p = (const char*)GlobalLock(block)) {
        text = p;
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return text;
}

class TodoTexts : public testing::Test {
protected:
    void SetUp() override {
        // The clock is fixed before the book is loaded, so loading and all later status
        // calculations see the same day, 11 June 2025.
        UtilSetClockHook(FixedNow);
        m_book.AddTodo("Tasks");
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        m_todo = m_book.First();
        ASSERT_TRUE(m_todo);
        m_state = TodoGetState(m_todo);
        ASSERT_TRUE(m_state);
    }
    // The records are closed here because m_book is a member and is destroyed only after TearDown.
    // Taking the hook away keeps the fixed day from reaching later tests.
    void TearDown() override {
        for (BackRecord r : m_tasks) BackRecClose(r, 0);
        UtilSetClockHook(nullptr);
    }
    // Static because the hook is called as a plain function, without a fixture object.
    static BOOL FixedNow(TesDateTime* now) {
        *now = kTodoNow;
        return TRUE;
    }
    // Remembers the record so that TearDown closes it; tests must not close it themselves. The
    // default priority 3 means no priority.
    BackRecord Task(const char* text, const TesDateTime& start, const TesDateTime& due, int status, int priority = 3) {
        BackRecord task = m_book.AddTask(m_todo, text, start, due, status, priority);
        m_tasks.push_back(task);
        return task;
    }

    TesTodoBook m_book;
    SectionInstance* m_todo = nullptr;
    // Points at the section's live state, not a copy, so an option changed through it applies to
    // the section for the rest of the test.
    TodoState* m_state = nullptr;
    std::vector<BackRecord> m_tasks;
};

}  // namespace

TEST(TodoPriorityWords, ANameIsFormattedWithinItsBufferWhateverItsLength) {
    const std::string longName = "An extraordinarily long priority name";
    const std::string names = "High," + longName + ",Low";
    struct Case {
        const char* format;
        int index;
        int size;
        std::string expected;
    };
    // A size counts the closing zero: 32 bytes hold 31 characters and 8 bytes hold "Priorit". The
    // long name has 37 characters, so it is cut even without the words around it. An index past
    // the last name gives an empty text, without the format's own words.
    const Case cases[] = {
        {"Priority %s", 0, 32, "Priority High"},
        {"Priority %s", 1, 32, ("Priority " + longName).substr(0, 31)},
        {"%s", 1, 32, longName.substr(0, 31)},
        {"Priority %s", 2, 8, "Priorit"},
        {"Priority %s", 3, 32, ""},  // the list has three names
    };
    for (const Case& c : cases) {
        Guarded buffer(c.size);
        TodoFormatPriorityName(c.format, names.c_str(), c.index, buffer.data(), c.size);
        EXPECT_EQ(buffer.text(), c.expected) << c.format << " " << c.index;
        EXPECT_TRUE(buffer.canaryIntact()) << "written past the buffer: " << c.format << " " << c.index;
    }
}

TEST(TodoPriorityWords, AnImportedWordFindsItsPriorityInAnyListBareOrFormatted) {
    const std::string longName = "An extraordinarily long priority name";
    // Mixes digits with a name longer than the others, so the matching is also tried with a long
    // name, both while searching past it and as the word looked for.
    const std::string second = "1," + longName + ",3";
    const char* const lists[3] = {"High,Medium,Low", second.c_str(), "A,B,C"};
    struct Case {
        const char* word;
        int priority;
    };
    // The answer is the word's position in whichever list holds it, and 3 when none does. Case and
    // trailing blanks are ignored: "PRIORITY b" matches B in the third list and gives 1, and
    // "Priority 3" matches the last name of the second list and gives 2.
    const Case cases[] = {
        {"High", 0},         {"medium", 1},      {"Low   ", 2},       {"Priority Low", 2}, {"PRIORITY b", 1},
        {"B", 1},            {"Priority C", 2},  {"Urgent", 3},       {"", 3}, {"Priority 3", 2},
        {"An extraordinarily long priority name", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(TodoMatchPriorityWord(c.word, lists, "Priority %s"), c.priority) << c.word;
}

TEST_F(TodoTexts, ThePriorityTextOfEachStyleFitsTheCallersBuffer) {
    BackRecord medium = Task("Medium one", Day(2025, 6, 1), Day(2025, 6, 20), 1, 1);
    BackRecord none = Task("No priority", Day(2025, 6, 1), Day(2025, 6, 20), 1, 3);
    const std::string format = TesString(IDS_TODO_PRIORITY_FORMAT);
    struct Case {
        int style;
        BackRecord task;
        std::string expected;
    };
    // Priority 1 is the second one, so style 1 shows it as "2" and style 2 as "B". A task without
    // a priority gets its own words in style 1 too, not a formatted number.
    const Case cases[] = {
        {0, medium, TesString(1401)},
        {1, medium, Formatted(format, "2")},
        {2, medium, Formatted(format, "B")},
        {1, none, TesString(1403)},
    };
    for (const Case& c : cases) {
        // The style is read from the state passed in, so it has to be set before both calls below.
        m_state->options.priorityAs = (uint16_t)c.style;
        Guarded wide(64);
        ASSERT_TRUE(TodoFormatPriority(c.task, m_state, wide.data(), wide.size)) << c.style;
        EXPECT_EQ(wide.text(), c.expected) << c.style;
        // Six bytes leave room for five characters and the closing zero.
        Guarded narrow(6);
        ASSERT_TRUE(TodoFormatPriority(c.task, m_state, narrow.data(), narrow.size)) << c.style;
        EXPECT_EQ(narrow.text(), c.expected.substr(0, 5)) << c.style;
        EXPECT_TRUE(narrow.canaryIntact()) << "style " << c.style << " wrote past a 6-byte buffer";
    }
}

TEST(TodoFindTextCut, LongTextsAreCutWithDotsOnlyInRoomyBuffersAndAlwaysToTheBuffer) {
    const std::string sixty(60, 'x');
    struct Case {
        std::string text;
        int size;
        std::string expected;
    };
    // Up to 40 characters stay whole; from 41 on, the first 39 are kept and three dots added, 42
    // in all. That happens in buffers of 44 bytes or more. At 43 the text is simply cut to the
    // buffer, giving 42 characters without dots. A carriage return and a line feed each become a
    // space.
    const Case cases[] = {
        {sixty, 50, std::string(39, 'x') + "..."},
        {sixty, 44, std::string(39, 'x') + "..."},
        {sixty, 43, std::string(42, 'x')},
        {sixty, 20, std::string(19, 'x')},
        {std::string(40, 'y'), 50, std::string(40, 'y')},
        {std::string(41, 'y'), 50, std::string(39, 'y') + "..."},
        {"two\r\nlines", 50, "two  lines"},
        {"", 50, ""},
    };
    for (const Case& c : cases) {
        Guarded buffer(c.size);
        TodoCutFindText(c.text.c_str(), buffer.data(), c.size);
        EXPECT_EQ(buffer.text(), c.expected) << c.text.size() << " in " << c.size;
        EXPECT_TRUE(buffer.canaryIntact()) << c.text.size() << " characters written past " << c.size << " bytes";
    }
}

TEST_F(TodoTexts, TheFindTextShowsTheDueDateOrElseTheStartAndIsCutToTheBuffer) {
    const TesDateTime none = TesNoDate();
    BackRecord startOnly = Task("Call the bank", Day(2025, 5, 12), none, 1);
    BackRecord both = Task("Send the report", Day(2025, 5, 12), Day(2025, 5, 14), 1);
    BackRecord undated = Task("Someday", none, none, 1);
    BackRecord empty = Task("", none, none, 1);
    const std::string dueLabel = TesString(IDS_TODO_DUE_LABEL);
    struct Case {
        BackRecord task;
        std::string expected;
    };
    // The due date wins over the start. A start is joined with " - ", a due date with the label
    // from the resources, which brings its own spacing. Without dates the text stands alone, and
    // an empty text is replaced by the noun for a task.
    const Case cases[] = {
        {startOnly, "Call the bank - " + ShortDate(Day(2025, 5, 12))},
        {both, "Send the report" + dueLabel + ShortDate(Day(2025, 5, 14))},
        {undated, "Someday"},
        {empty, TesString(IDS_TODO_NOUN)},
    };
    for (const Case& c : cases) {
        char text[100] = "";
        EXPECT_EQ(Render(m_book.Hwnd(), m_todo, c.task, 2, text, (int)sizeof text), PUMP_HANDLED);
        EXPECT_EQ(std::string(text), c.expected);
    }
    // Without dates nothing is appended, so the results show the cut alone: 39 characters and dots
    // in 50 bytes, 19 plain characters in 20 bytes.
    BackRecord sixty = Task(std::string(60, 'q').c_str(), none, none, 1);
    Guarded fifty(50);
    EXPECT_EQ(Render(m_book.Hwnd(), m_todo, sixty, 2, fifty.data(), fifty.size), PUMP_HANDLED);
    EXPECT_EQ(fifty.text(), std::string(39, 'q') + "...");
    Guarded twenty(20);
    EXPECT_EQ(Render(m_book.Hwnd(), m_todo, sixty, 2, twenty.data(), twenty.size), PUMP_HANDLED);
    EXPECT_EQ(twenty.text(), std::string(19, 'q'));
    EXPECT_TRUE(twenty.canaryIntact()) << "the find text ran past a 20-byte buffer";
}

TEST_F(TodoTexts, SubjectCopyTextAndDateKindsGiveWhatTheirCallersRead) {
    const TesDateTime none = TesNoDate();
    BackRecord task = Task("Two\r\nlines", Day(2025, 5, 12), Day(2025, 5, 14), 1, 0);
    BackRecord startOnly = Task("Start only", Day(2025, 5, 12), none, 1);
    BackRecord undated = Task("Undated", none, none, 1);
    Guarded subject(5);
    EXPECT_EQ(Render(m_book.Hwnd(), m_todo, task, 1, subject.data(), subject.size), PUMP_HANDLED);
    // Kind 1 hands out the subject as stored, so the carriage return survives as the fourth
    // character. Kind 5 below turns the line break into two spaces instead.
    EXPECT_EQ(subject.text(), "Two\r");
    EXPECT_TRUE(subject.canaryIntact());

    struct DateCase {
        BackRecord task;
        TesDateTime when;
        const char* text;
    };
    // Kind 5 also returns a date in when: the due date, else the start, else the no-date marker.
    const DateCase dates[] = {
        {task, Day(2025, 5, 14), "Two  lines"},
        {startOnly, Day(2025, 5, 12), "Start only"},
        {undated, none, "Undated"},
    };
    for (const DateCase& c : dates) {
        char text[64] = "";
        EntryTextRequest out{};
        EXPECT_EQ(Render(m_book.Hwnd(), m_todo, c.task, 5, text, (int)sizeof text, &out), PUMP_HANDLED);
        EXPECT_STREQ(text, c.text);
        // All bytes of the date are compared, so an hour left over from elsewhere would fail the
        // test just as a wrong day would.
        EXPECT_EQ(memcmp(&out.when, &c.when, sizeof c.when), 0) << c.text;
    }

    // Kind 4: the start and due dates as plain text, for another section's entry.
    EntryTextRequest copy{};
    // No buffer is passed for this kind. The text comes back in a global memory block in
    // reserved[0], which the caller must free, and size is set to its length including the closing
    // zero.
    EXPECT_EQ(Render(m_book.Hwnd(), m_todo, task, 4, nullptr, 0, &copy), PUMP_HANDLED);
    const std::string copied = TakeBlock((HGLOBAL)copy.reserved[0]);
    char start[64] = "", due[64] = "";
    const TesDateTime s = Day(2025, 5, 12), d = Day(2025, 5, 14);
    UtilFormatDate(&s, nullptr, start, UTIL_DATE_LONG, (int)sizeof start);
    UtilFormatDate(&d, nullptr, due, UTIL_DATE_LONG, (int)sizeof due);
    EXPECT_EQ(copied, std::string(start) + TesString(IDS_TODO_START_LABEL) + due);
    EXPECT_EQ(copy.size, (int)copied.size() + 1);

    // Kind 3, format 0: priority, dates and subject on one line.
    EntryTextRequest line{};
    // The subject keeps its line break in this format. The priority is 0, so its text is number
    // 1400, and the dates are the long ones formatted above.
    EXPECT_EQ(Render(m_book.Hwnd(), m_todo, task, 3, nullptr, 0, &line, 0, CF_TEXT), PUMP_HANDLED);
    EXPECT_EQ(TakeBlock((HGLOBAL)line.reserved[0]),
              TesString(1400) + " - " + start + " - " + due + " - Two\r\nlines");

    // Another section's request is left alone.
    char other[16] = "untouched";
    EntryTextRequest request = {};
    // A null view does not belong to this section, so its handler must not write to the buffer
    // although the record is one of its tasks. The return value is left unchecked.
    request.view = nullptr;
    request.record = task;
    request.text = other;
    request.size = (int)sizeof other;
    request.format = 1;
    PumpRaiseEventEvent(m_book.Hwnd(), PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    EXPECT_STREQ(other, "untouched");
}

TEST_F(TodoTexts, TheCalendarObjectOfATaskIsReadByAnotherProgramAsOneTask) {
    // The formats the program registers at start-up, by their names.
    if (!g_App.ClipboardFormats[APP_CF_VCALENDAR])
        g_App.ClipboardFormats[APP_CF_VCALENDAR] = RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCalendar");
    // Slots that are already filled are kept. Windows gives the same number for the same format
    // name, so registering here agrees with any registration made elsewhere.
    if (!g_App.ClipboardFormats[APP_CF_ICALENDAR20])
        g_App.ClipboardFormats[APP_CF_ICALENDAR20] = RegisterClipboardFormatA("-//IETF//NONSGML iCalendar version 2.0//EN");
    BackRecord task = Task("Book the venue", Day(2025, 5, 12), Day(2025, 5, 14), 1, 0);
    EntryTextRequest out{};
    // The same kind 3 as for plain text; the clipboard format passed at the end is what selects
    // the calendar object.
    ASSERT_EQ(Render(m_book.Hwnd(), m_todo, task, 3, nullptr, 0, &out, 0, g_App.ClipboardFormats[APP_CF_ICALENDAR20]),
              PUMP_HANDLED)
        << UtilGetErrorCode();
    const std::string text = TakeBlock((HGLOBAL)out.reserved[0]);
    ASSERT_FALSE(text.empty());
    const std::string input = HostTempFile("tes-todo-vtodo.ics");
    {
        // Binary mode keeps the line ends exactly as the program wrote them, and the inner block
        // closes the file before the other program opens it.
        std::ofstream file(input, std::ios::binary);
        file << text;
    }
    std::vector<std::string> lines = RunHostPython("tests/calobj_write/readback.py", {"ical", HostPath(input)});
    // Deleted before the checks, so a failed expectation leaves no file behind.
    DeleteFileA(input.c_str());
    int todos = 0, events = 0;
    std::string summary;
    for (const std::string& l : lines) {
        // Tasks are counted by their UID lines, one for each, while any property of an event
        // counts as an event. The prefix "VTODO.SUMMARY=" is 14 characters long, and the rest of
        // that line is the summary.
        if (l.rfind("VTODO.UID=", 0) == 0) ++todos;
        if (l.rfind("VEVENT.", 0) == 0) ++events;
        if (l.rfind("VTODO.SUMMARY=", 0) == 0) summary = l.substr(14);
    }
    EXPECT_EQ(todos, 1) << text;
    EXPECT_EQ(events, 0) << text;
    EXPECT_EQ(summary, "Book the venue");
}

TEST_F(TodoTexts, ACompletedTasksDatesAreKeptAndAnOpenOneGetsValidDatesAndItsStatus) {
    BackTable table = m_todo->sectionTable;
    struct Case {
        const char* name;
        TesDateTime start, due;
        int status;
        TesDateTime wantStart, wantDue;
        int wantStatus;
    };
    const TesDateTime today = TesTodayMarker(), none = TesNoDate();
    // 30 February has a month and a day within their ranges but does not exist, so it has to be
    // checked against the calendar.
    TesDateTime bad = Day(2025, 2, 30);
    // An invalid or missing start becomes the today marker, and so does a missing due date. A due
    // date before the start is moved up to it: start 12 June with due 1 June gives 12 June for
    // both, and planned (2), as today is the 11th. Status 4 is kept.
    const Case cases[] = {
        {"invalid start", bad, Day(2025, 6, 20), 0, today, Day(2025, 6, 20), 1},
        {"no dates", none, none, 2, today, today, 1},
        {"due before start", Day(2025, 6, 12), Day(2025, 6, 1), 0, Day(2025, 6, 12), Day(2025, 6, 12), 2},
        {"overdue", Day(2025, 6, 1), Day(2025, 6, 5), 1, Day(2025, 6, 1), Day(2025, 6, 5), 0},
        {"completed", Day(2025, 6, 1), Day(2025, 6, 5), 4, Day(2025, 6, 1), Day(2025, 6, 5), 4},
    };
    for (const Case& c : cases) {
        BackRecord task = BackRecCreate(table);
        ASSERT_GT(task, 0);
        const int32_t status = c.status, one = 1;
        BackFieldSet(task, TODO_FIELD_START, &c.start, 1);
        BackFieldSet(task, TODO_FIELD_DUE, &c.due, 1);
        BackFieldSet(task, TODO_FIELD_COMPLETION, &none, 1);
        BackFieldSet(task, TODO_FIELD_STATUS, &status, 1);
        // Alarm and repeat start at 1, so the 0 expected below has to be written by the call, for
        // completed tasks as well.
        BackFieldSet(task, TODO_FIELD_ALARM, &one, 1);
        BackFieldSet(task, TODO_FIELD_REPEAT, &one, 1);
        ASSERT_TRUE(TodoNormalizeDates(m_book.Hwnd(), task)) << c.name;
        EXPECT_EQ(memcmp(BackFieldGet(task, TODO_FIELD_START, nullptr), &c.wantStart, sizeof(TesDateTime)), 0) << c.name;
        EXPECT_EQ(memcmp(BackFieldGet(task, TODO_FIELD_DUE, nullptr), &c.wantDue, sizeof(TesDateTime)), 0) << c.name;
        // The completion date was stored as the no-date marker and must come back as the today
        // marker, whatever the status.
        EXPECT_EQ(memcmp(BackFieldGet(task, TODO_FIELD_COMPLETION, nullptr), &today, sizeof(TesDateTime)), 0) << c.name;
        EXPECT_EQ(TesTaskInt(task, TODO_FIELD_STATUS), c.wantStatus) << c.name;
        EXPECT_EQ(TesTaskInt(task, TODO_FIELD_ALARM), 0) << c.name;
        EXPECT_EQ(TesTaskInt(task, TODO_FIELD_REPEAT), 0) << c.name;
        // The kind is not set above, so the text "4" must come from the call. A null text is read
        // as empty, which fails the comparison instead of crashing.
        const char* kind = BackFieldGetText(task, TODO_FIELD_KIND, 0);
        EXPECT_STREQ(kind ? kind : "", "4") << c.name;
        BackRecClose(task, 0);
    }
}
