// The To Do's part in export and import as the commands raise it: its capability, its two
// columns, priority and status words both ways in every priority style, and the check of each
// imported task (cost flag, missing priority column, duplicates); real book, real resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "bookfile/cost_codes.h"
#include "file_fixture.h"
#include "sections/todo/todo_res.h"
#include "todo_fixture.h"

namespace {

// Nothing is checked here, so an impossible date such as 30 February 2025 passes through
// unchanged, which the invalid start case relies on. Fields not named stay zero, and without an
// hour the time is midnight.
TesDateTime TaskAt(int year, int month, int day, int hour = 0) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)month;
    d.day = (uint8_t)day;
    d.hour = (uint8_t)hour;
    return d;
}

// Each test gets a freshly loaded book with one To Do and talks to it only by raising exchange
// messages at the book's window. The export and import messages belong between a begin and its
// matching end. Records made along the way go into m_records and stay open until TearDown.
class TodoExchange : public testing::Test {
protected:
    void SetUp() override {
        // Set before the book loads, so that loading and every later check see the same fixed
        // time.
        UtilSetClockHook(FixedNow);
        m_book.AddTodo("Tasks");
        // A fatal failure in SetUp makes gtest skip the test body, so tests may use m_todo and
        // m_state without checking them.
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        m_todo = m_book.First();
        ASSERT_TRUE(m_todo);
        m_state = TodoGetState(m_todo);
        ASSERT_TRUE(m_state);
    }
    void TearDown() override {
        // The records are closed while the book still exists: m_book is destroyed with the
        // fixture, after TearDown.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        // The hook is global and would otherwise reach into the tests that run next.
        UtilSetClockHook(nullptr);
    }
    static BOOL FixedNow(TesDateTime* now) {
        *now = kTodoNow;
        return TRUE;
    }
    // Returns what the raise returned; an answer given as a message result is read from out, while
    // answers inside a request are read from the struct behind lParam.
    int Raise(UINT message, LPARAM lParam, PumpMsg* out = nullptr) {
        return PumpRaiseEventEvent(m_book.Hwnd(), message, 0, lParam, nullptr, out);
    }
    uintptr_t Begin(UINT message) {
        // The high half carries a recognisable pattern, so the returned value shows both what was
        // put into the low 16 bits and that the rest was left alone.
        TodoExchangeBeginRequest request{0xABCD0000u, m_todo};
        EXPECT_EQ(Raise(message, (LPARAM)&request), PUMP_CONTINUE);
        return request.capability;
    }
    // A task read from a file: not stored yet.
    BackRecord NewTask(const char* subject, const TesDateTime& start, const TesDateTime& due, int priority = 3) {
        BackRecord task = BackRecCreate(m_todo->sectionTable);
        EXPECT_GT(task, 0);
        const TesDateTime open = TesNoDate();
        // Status starts at 1 and completion at no date; a test that needs something else sets it
        // on the returned record.
        const int32_t p = priority, status = 1;
        BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, subject, -1);
        BackFieldSet(task, TODO_FIELD_START, &start, 1);
        BackFieldSet(task, TODO_FIELD_DUE, &due, 1);
        BackFieldSet(task, TODO_FIELD_COMPLETION, &open, 1);
        BackFieldSet(task, TODO_FIELD_PRIORITY, &p, 1);
        BackFieldSet(task, TODO_FIELD_STATUS, &status, 1);
        // The fixture now closes the record, so callers must not.
        m_records.push_back(task);
        return task;
    }
    std::string ExportWord(BackRecord task, int field) {
        char word[128] = "";
        TodoExportTextRequest request{task, 0, field, (int32_t)sizeof word, word};
        EXPECT_EQ(Raise(TODO_MSG_EXPORT_FIELD_TEXT, (LPARAM)&request), PUMP_CONTINUE);
        // Without this check an unanswered request would look like an empty word, as the buffer
        // starts out empty.
        EXPECT_EQ(request.converted, 1);
        return word;
    }
    // The answer is the field set in the task itself, so callers read it back from the record.
    void ImportWord(BackRecord task, int field, const char* word) {
        TodoImportTextRequest request{task, 0, field, 0, word};
        EXPECT_EQ(Raise(TODO_MSG_IMPORT_FIELD_TEXT, (LPARAM)&request), PUMP_CONTINUE) << word;
    }
    // Raises the check for one task and returns the verdict. It stores nothing, but the task may
    // come back changed: priority, cost flag and start can all be filled in. The field list names
    // the columns the file has.
    int32_t Accept(BackRecord task, bool skipDuplicates, std::vector<int32_t> fields) {
        // The request passes only a pointer and no count, so the list needs its end mark. The
        // vector is taken by value, which leaves the caller's list without it.
        fields.push_back(TODO_IMPORT_FIELDS_END);
        TodoImportEntryRequest request{0, skipDuplicates ? 1 : 0, 0, task, fields.data()};
        EXPECT_EQ(Raise(TODO_MSG_IMPORT_ENTRY, (LPARAM)&request), PUMP_CONTINUE) << UtilGetErrorCode();
        return request.accept;
    }
    void Store(BackRecord task) {
        // A failure here leaves only Store, not the calling test.
        ASSERT_TRUE(BackTableBeginWrite(m_todo->sectionTable));
        EXPECT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
        EXPECT_TRUE(BackTableEndWrite(m_todo->sectionTable, 1));
    }

    TesTodoBook m_book;
    SectionInstance* m_todo = nullptr;
    // The section's live state; writing options.priorityAs through it switches the style for the
    // next messages.
    TodoState* m_state = nullptr;
    std::vector<BackRecord> m_records;
};

}  // namespace

TEST_F(TodoExchange, EachCommandGetsItsCapabilityAndColumnsAndTheBindingsEndWithIt) {
    EXPECT_EQ(Begin(TODO_MSG_EXPORT_BEGIN), 0xABCD0003u) << "the capability is the low 16 bits";
    PumpMsg count = PumpMsg();
    Raise(TODO_MSG_EXPORT_FIELD_COUNT, (LPARAM)m_todo, &count);
    EXPECT_EQ(count.result, 2);
    // The request carries no array size, so there must be room for as many columns as the count
    // message reported, here 2.
    TodoExchangeColumn columns[2] = {};
    TodoExchangeColumnsRequest ask{m_todo, columns};
    Raise(TODO_MSG_EXPORT_FIELDS, (LPARAM)&ask);
    EXPECT_EQ(columns[0].field, TODO_FIELD_STATUS);
    EXPECT_EQ(columns[0].size, 128);
    EXPECT_EQ(columns[1].field, TODO_FIELD_PRIORITY);
    EXPECT_EQ(columns[1].size, 128);
    PumpMsg remove = PumpMsg();
    Raise(TODO_MSG_EXPORT_MAY_REMOVE, (LPARAM)m_todo, &remove);
    EXPECT_EQ(remove.result, 1);
    Raise(TODO_MSG_EXPORT_END, (LPARAM)m_todo);
    // A fresh message with result 0: the 2 from the earlier answer cannot be mistaken for a new
    // one.
    PumpMsg after = PumpMsg();
    Raise(TODO_MSG_EXPORT_FIELD_COUNT, (LPARAM)m_todo, &after);
    EXPECT_EQ(after.result, 0) << "the export's answers end with it";

    EXPECT_EQ(Begin(TODO_MSG_IMPORT_BEGIN), 0xABCD0030u);
    TodoExchangeColumn imported[2] = {};
    TodoExchangeColumnsRequest askImport{m_todo, imported};
    Raise(TODO_MSG_IMPORT_FIELDS, (LPARAM)&askImport);
    // Import lists Priority first, Status second, the reverse of export.
    EXPECT_EQ(imported[0].field, TODO_FIELD_PRIORITY);
    EXPECT_EQ(imported[1].field, TODO_FIELD_STATUS);
    Raise(TODO_MSG_IMPORT_END, (LPARAM)m_todo);

    // Another section's command is not the To Do's.
    TodoExchangeBeginRequest other{7, nullptr};
    EXPECT_EQ(Raise(TODO_MSG_IMPORT_BEGIN, (LPARAM)&other), PUMP_CONTINUE);
    EXPECT_EQ(other.capability, 7u);
}

TEST_F(TodoExchange, AnExportedPriorityIsFoundAgainOnImportInEveryStyle) {
    for (int style = 0; style <= 2; ++style) {
        m_state->options.priorityAs = (uint16_t)style;
        for (int priority = 0; priority <= 3; ++priority) {
            BackRecord stored = m_book.AddTask(m_todo, "Exported", TaskAt(2025, 6, 1), TaskAt(2025, 6, 20), 1, priority);
            m_records.push_back(stored);
            Begin(TODO_MSG_EXPORT_BEGIN);
            const std::string word = ExportWord(stored, TODO_FIELD_PRIORITY);
            Raise(TODO_MSG_EXPORT_END, (LPARAM)m_todo);
            // The expected word is looked up by priority alone, for example string 1402 for
            // priority 2 in all three styles.
            EXPECT_EQ(word, TesString(1400 + priority)) << "the task's own word, whatever the style " << style;

            Begin(TODO_MSG_IMPORT_BEGIN);
            // The imported task starts with a different priority, 1 for an exported 0 and 0 for
            // the others, so the check passes only if the word really sets the field.
            BackRecord task = NewTask("Imported", TaskAt(2025, 6, 1), TaskAt(2025, 6, 20), priority == 0 ? 1 : 0);
            // Two trailing spaces are added, which the import has to ignore.
            ImportWord(task, TODO_FIELD_PRIORITY, (word + "  ").c_str());
            EXPECT_EQ(TesTaskInt(task, TODO_FIELD_PRIORITY), priority) << "style " << style << ": " << word;
            Raise(TODO_MSG_IMPORT_END, (LPARAM)m_todo);
        }
    }
}

TEST_F(TodoExchange, StatusAndPriorityWordsOfAFileSetTheImportedTask) {
    Begin(TODO_MSG_IMPORT_BEGIN);
    const std::string completed = TesString(IDS_TODO_STATUS_COMPLETED);
    struct Case {
        int field;
        std::string word;
        int wantField;
        int32_t want;
    };
    // A priority word that matches nothing gives 3, no priority, rather than keeping the 0 the
    // task starts with. An unmatched status word ends at 1, and the completed word gives 4 despite
    // its trailing spaces.
    const Case cases[] = {
        {TODO_FIELD_PRIORITY, "Urgent", TODO_FIELD_PRIORITY, 3},
        {TODO_FIELD_STATUS, TesString(1404), TODO_FIELD_STATUS, 1},
        {TODO_FIELD_STATUS, "Finished", TODO_FIELD_STATUS, 1},
        {TODO_FIELD_STATUS, completed + "   ", TODO_FIELD_STATUS, 4},
    };
    for (const Case& c : cases) {
        BackRecord task = NewTask("Imported", TaskAt(2025, 6, 1), TaskAt(2025, 6, 20), 0);
        ImportWord(task, c.field, c.word.c_str());
        EXPECT_EQ(TesTaskInt(task, c.wantField), c.want) << c.word;
    }
    Raise(TODO_MSG_IMPORT_END, (LPARAM)m_todo);

    // Exported, the status is its word.
    BackRecord done = m_book.AddTask(m_todo, "Done", TaskAt(2025, 6, 1), TaskAt(2025, 6, 2), 4);
    m_records.push_back(done);
    Begin(TODO_MSG_EXPORT_BEGIN);
    EXPECT_EQ(ExportWord(done, TODO_FIELD_STATUS), completed);
    Raise(TODO_MSG_EXPORT_END, (LPARAM)m_todo);
}

TEST_F(TodoExchange, EachImportedTaskIsCheckedAndCompletedBeforeItIsStored) {
    BackRecord stored = m_book.AddTask(m_todo, "Report", TaskAt(2025, 5, 12, 9), TaskAt(2025, 5, 14, 17), 0, 1);
    m_records.push_back(stored);
    Begin(TODO_MSG_IMPORT_BEGIN);
    const std::vector<int32_t> withPriority = {TODO_FIELD_SUBJECT, TODO_FIELD_PRIORITY, TODO_FIELD_START};
    const std::vector<int32_t> withoutPriority = {TODO_FIELD_SUBJECT, TODO_FIELD_START, TODO_FIELD_DUE};

    // The same task: left out only when duplicates are skipped.
    BackRecord again = NewTask("Report", TaskAt(2025, 5, 12, 9), TaskAt(2025, 5, 14, 17), 1);
    // The same marker is compared again further down, with the repaired start.
    const TesDateTime today = TesTodayMarker();
    BackFieldSet(again, TODO_FIELD_COMPLETION, &today, 1);
    EXPECT_EQ(Accept(again, true, withPriority), 0) << "an equal task is dropped";
    // The same record can be checked twice because the first check neither stored nor closed it.
    EXPECT_EQ(Accept(again, false, withPriority), 1) << "without the check every task is added";
    // One field apart, or another start: not a duplicate.
    BackRecord other = NewTask("Report v2", TaskAt(2025, 5, 12, 9), TaskAt(2025, 5, 14, 17), 1);
    EXPECT_EQ(Accept(other, true, withPriority), 1);
    // Only the start differs, 13 May against 12 May, and that is enough to make it another task.
    BackRecord later = NewTask("Report", TaskAt(2025, 5, 13, 9), TaskAt(2025, 5, 14, 17), 1);
    EXPECT_EQ(Accept(later, true, withPriority), 1);

    // Without a Priority column the task has none; with one it keeps the file's.
    BackRecord noColumn = NewTask("No column", TaskAt(2025, 6, 1), TaskAt(2025, 6, 20), 1);
    EXPECT_EQ(Accept(noColumn, false, withoutPriority), 1);
    // Created with 1, the task now has 3 because its column list lacks Priority; the next line
    // shows that 1 survives when the list has it.
    EXPECT_EQ(TesTaskInt(noColumn, TODO_FIELD_PRIORITY), 3);
    EXPECT_EQ(TesTaskInt(other, TODO_FIELD_PRIORITY), 1);

    // A cost code alone sets the cost flag, and the book learns the code.
    ASSERT_TRUE(CostCreateRecords(m_book.File())) << UtilGetErrorCode();
    ASSERT_TRUE(CostOpenTables(m_book.Hwnd(), m_book.File())) << UtilGetErrorCode();
    EXPECT_FALSE(CostCodeExists(m_book.Hwnd(), "Consulting"));
    BackRecord costed = NewTask("Costed", TaskAt(2025, 6, 1), TaskAt(2025, 6, 20), 1);
    BackFieldSetText(costed, TODO_FIELD_COST_CODE, 0, "Consulting", -1);
    BackFieldSetText(costed, TODO_FIELD_COST_RATE, 0, "", -1);
    EXPECT_EQ(Accept(costed, false, withPriority), 1);
    // The test never sets this flag; it comes from the code alone, with an empty rate. The task
    // without a code stays at 0.
    EXPECT_EQ(TesTaskInt(costed, TODO_FIELD_COST), 1);
    EXPECT_TRUE(CostCodeExists(m_book.Hwnd(), "Consulting"));
    EXPECT_EQ(TesTaskInt(noColumn, TODO_FIELD_COST), 0);

    // An invalid start gets the today marker and the status of today.
    TesDateTime bad = TaskAt(2025, 2, 30);
    BackRecord invalid = NewTask("Invalid", bad, TaskAt(2025, 6, 20), 1);
    // A bad start is repaired, not a reason to refuse the task.
    EXPECT_EQ(Accept(invalid, false, withPriority), 1);
    EXPECT_EQ(memcmp(BackFieldGet(invalid, TODO_FIELD_START, nullptr), &today, sizeof today), 0);
    EXPECT_EQ(TesTaskInt(invalid, TODO_FIELD_STATUS), 1);

    // A second import of what was stored adds nothing when duplicates are skipped.
    Store(other);
    BackRecord otherAgain = NewTask("Report v2", TaskAt(2025, 5, 12, 9), TaskAt(2025, 5, 14, 17), 1);
    EXPECT_EQ(Accept(otherAgain, true, withPriority), 0);
    // So does a second import of a file without priorities, whose tasks were given none.
    Store(noColumn);
    // It starts with priority 1 while the stored task was given 3. The missing priority has to be
    // filled in before the comparison, or 1 against 3 could pass for a different task.
    BackRecord noColumnAgain = NewTask("No column", TaskAt(2025, 6, 1), TaskAt(2025, 6, 20), 1);
    EXPECT_EQ(Accept(noColumnAgain, true, withoutPriority), 0);
    Raise(TODO_MSG_IMPORT_END, (LPARAM)m_todo);
}
