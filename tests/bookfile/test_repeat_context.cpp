// The book's repeat context: opened while a book is attached, given to the repeat operations
// through the book window, let go of on every detach; a book without its repeat store fails
// the attach.
#include "app_data.h"
#include "entry/entry.h"
#include "file_fixture.h"
#include "pump_msgs.h"

// Checks the context from both sides: the handle the window hands out must equal the one in its
// data, and a rule opened through the window must turn out to be a record of the open book.
TEST(RepeatContext, FollowsTheAttachedBookAndServesTheRuleOperations) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Diary.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    INT_PTR context = FileGetRepeatContext(window.Hwnd());
    ASSERT_GT(context, 0);
    EXPECT_EQ(context, window.Data()->RepeatContext);
    // A new rule comes from the book's repeat store, dated as asked.
    TesDateTime start{};
    UtilSetDateTime(&start, 2026, 3, 2, 9, 0, 0, 0);
    INT_PTR rule = 0;
    // Entry 0 asks for a rule that belongs to no entry, so its date can only come from the start
    // passed here.
    ASSERT_TRUE(RepeatOpenRule(window.Hwnd(), 0, &rule, 1, &start));
    ASSERT_GT(rule, 0);
    BackTable table = BackRecGetTable(rule);
    char name[32] = "";
    BackTableGetName(table, name, sizeof name);
    EXPECT_STREQ(name, "__REPEAT");
    EXPECT_EQ(UtilCompareDates(static_cast<const TesDateTime*>(BackFieldGet(rule, 6, nullptr)), &start), 0);
    // Freeing takes the handle's address and sets it to 0. It is done before the close because the
    // rule is a record of the book's own table.
    EXPECT_TRUE(RepeatFreeRule(window.Hwnd(), 0, &rule));
    EXPECT_EQ(rule, 0);
    window.Close(1);
    EXPECT_EQ(FileGetRepeatContext(window.Hwnd()), 0);
    // A second close finds nothing to let go of.
    EXPECT_TRUE(FileCloseRepeatContext(window.Hwnd()));
}

TEST(RepeatContext, BookWithoutItsRepeatStoreIsNotAttached) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("NoRepeats.TS6"));
    {
        // The table is removed through the store directly, and the file is closed again before any
        // window opens the book.
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        BackFile file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        ASSERT_GT(file, 0);
        BackTable table = BackTableOpen(file, "__REPEAT");
        ASSERT_GT(table, 0);
        ASSERT_TRUE(BackTableDelete(table));
        BackTableClose(table, 0);
        BackFileClose(file);
    }
    TesFileWindow window;
    // Set up before Open so that message boxes raised during the failing attach go to the script.
    TesScriptedMessageBoxes boxes;
    // The result is not checked; the window's state afterwards decides.
    window.Open(path);
    EXPECT_NE(window.BookPath(), path);
    // Both sides are reduced to whether they are zero, so a context without a book fails, and so
    // does a book without a context.
    EXPECT_EQ(FileGetRepeatContext(window.Hwnd()) != 0, window.Data()->BookFile != 0)
        << "only the fallback new book, with its own repeat store, holds a context";
}

namespace {

// Callback for RepeatCreateInstances. Action 2 copies the record into the table that context
// points to, gives it the new start and end, and returns the open copy without closing it. Other
// actions write the record in place and return it, or -1 when the write fails.
INT_PTR WriteInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end, INT_PTR record, INT_PTR,
                      void* context, INT_PTR, INT_PTR, INT_PTR) {
    if (action == 2) {
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        BackFieldSet(copy, 7, start, 1);
        BackFieldSet(copy, 8, end, 1);
        return copy;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

}  // namespace

TEST(RepeatContext, SeriesOfARepeatingEntryOrMeetingEndsThePendingUndo) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Undo.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    BackFile file = window.Data()->BookFile;
    static const BackFieldRow kWithRepeat[] = {
        {5, "Kind", BACK_KIND_TEXT, 8}, {7, "Start", BACK_KIND_DATE, 1}, {8, "End", BACK_KIND_DATE, 1},
        {10, "TesRepeat", BACK_KIND_BOOL, 1}};
    // Same numbers as above but without field 10, so WriteInstance can set 7 and 8 in either
    // table.
    static const BackFieldRow kWithout[] = {
        {5, "Kind", BACK_KIND_TEXT, 8}, {7, "Start", BACK_KIND_DATE, 1}, {8, "End", BACK_KIND_DATE, 1}};
    ASSERT_TRUE(BackTableCreate(file, "Diary", 0x100));
    ASSERT_TRUE(BackTableCreate(file, "Plain", 0x100));
    BackTable diary = BackTableOpen(file, "Diary");
    BackTable plain = BackTableOpen(file, "Plain");
    BackDefineFields(diary, kWithRepeat, 4);
    BackDefineFields(plain, kWithout, 3);
    struct Row {
        const char* what;
        BackTable table;
        int32_t repeats;
        const char* kind;
        // Barrier events expected for the row. The last row has kind "3" like the meeting but
        // expects 0, because its table lacks the repeat field.
        size_t barriers;
    } rows[] = {
        {"repeating", diary, 1, "0", 1},
        {"a scheduled meeting", diary, 0, "3", 1},
        {"neither", diary, 0, "0", 0},
        {"no repeat field", plain, 1, "3", 0},
    };
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(PUMP_MSG_UNDO_BARRIER);
    TesDateTime start{};
    UtilSetDateTime(&start, 2026, 3, 2, 9, 0, 0, 0);
    for (Row& row : rows) {
        // Events from the previous row would otherwise add to this row's count.
        recorder.Clear();
        INT_PTR entry = BackRecCreate(row.table);
        BackFieldSet(entry, 5, row.kind, -1);
        BackFieldSet(entry, 7, &start, 1);
        BackFieldSet(entry, 8, &start, 1);
        // Plain has no field 10, so the last row's 1 is never stored.
        if (row.table == diary) BackFieldSet(entry, 10, &row.repeats, 1);
        INT_PTR rule = 0;
        ASSERT_TRUE(RepeatOpenRule(window.Hwnd(), entry, &rule, 1, &start)) << row.what;
        // The table's address reaches WriteInstance as its context, so copies land in the table
        // the entry came from.
        EXPECT_EQ(RepeatCreateInstances(window.Hwnd(), entry, &rule, "Appointment", WriteInstance, &row.table, -1,
                                        &start), 1)
            << row.what;
        // The loop never writes the entry itself, so finding it stored shows that creating the
        // series did.
        EXPECT_TRUE(BackRecIsStored(entry)) << row.what;
        EXPECT_EQ(recorder.Count(PUMP_MSG_UNDO_BARRIER), row.barriers) << row.what;
        // Rule and entry are let go in each round, before their tables are closed below.
        RepeatFreeRule(window.Hwnd(), entry, &rule);
        BackRecClose(entry, 0);
    }
    BackTableClose(diary, 0);
    BackTableClose(plain, 0);
}
