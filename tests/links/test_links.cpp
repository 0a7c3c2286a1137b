// Links between entries: joining and breaking with Undo, following file links and the kinds
// that need no program, and describing linked records for the link lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "section_class.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/links_res.h"
#include "message_boxes.h"
#include "test_book.h"
#include "test_book_window.h"
#include "link_window.h"
#include "tsutil.h"

namespace {

// Counts what a raised message reached.
int Count(PumpMsg*, uintptr_t* data) {
    // The first caller word holds the address of the counter, put there by SetUp, so one handler
    // serves both messages and tells them apart by that address alone.
    ++*(int*)data[0];
    return PUMP_CONTINUE;
}

// The buffer starts out empty, so an id without a string gives an empty text instead of stray
// bytes. Strings longer than 255 characters are cut by LoadStringA.
std::string Text(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Gives each test a fresh book, a window attached to it, two open rows and counters for the two
// messages that a change of links raises. gtest builds the fixture anew for each test, so counts
// and tables do not carry over.
class LinkTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        HWND w = window.Hwnd();
        LinkAttachBookWindow(window, book);
        for (auto [message, counter] : {std::pair{PUMP_MSG_FOCUS_CHANGED, &focusChanged},
                                        std::pair{PUMP_MSG_SELECTION_CHANGED, &selectionChanged}}) {
            // The words after the first are zeroed by the initializer. The counter is a member of
            // the fixture, so its address stays good for as long as the test runs.
            uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)counter};
            ASSERT_TRUE(PumpAddEventEvent(w, message, PUMP_APPEND, data, Count, nullptr));
        }
        a = book.Add("a");
        b = book.Add("b");
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
    }
    void TearDown() override {
        // The records are closed here, before the members are destroyed, because the book they
        // belong to must still be open.
        BackRecClose(a, 0);
        BackRecClose(b, 0);
        // Several tests provoke an error on purpose; clearing it keeps the pending code from
        // reaching the next test.
        UtilClearError();
    }
    // A table of link targets: a date, a text and the alternate description.
    BackTable Targets() {
        // The table is made on the first call and kept, so a test that asks for several targets
        // puts them all in one table and does not create it twice.
        if (targets) return targets;
        EXPECT_TRUE(BackTableCreate(book.File(), "Link Targets", 0x7000));
        targets = BackTableOpen(book.File(), "Link Targets");
        // The first number of a row is the field's number: Target stores the description through
        // number 5. The tests that look for a table without this field use the book's own rows
        // instead.
        static const BackFieldRow kFields[] = {{2, "When", 8, 1},
                                               {3, "Text", 6, 255},
                                               {5, "Alternate Link Description", 6, 4095}};
        EXPECT_EQ(BackDefineFields(targets, kFields, 3), 3);
        return targets;
    }
    // Returns the record still open, and the caller closes it. A null description leaves the field
    // unset, while an empty string sets it to an empty text.
    BackRecord Target(const char* description) {
        BackRecord r = BackRecCreate(Targets());
        EXPECT_GT(r, 0);
        if (description) {
            EXPECT_TRUE(BackFieldSet(r, 5, description, -1));
        }
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }

    // The order of these two matters: members are destroyed in reverse, so the window goes before
    // the book it was attached to.
    TesTestBook book;
    TesBookWindow window;
    BackRecord a = 0, b = 0;
    BackTable targets = 0;
    int focusChanged = 0, selectionChanged = 0;
};

TEST_F(LinkTest, LinkingJoinsBothSidesWithKindOneAndUndoTakesItAway) {
    HWND w = window.Hwnd();
    // Compared with TRUE itself and not just tested for nonzero, so another nonzero answer would
    // fail here.
    ASSERT_EQ(LinkEntries(w, a, b), TRUE) << UtilGetErrorCode();
    EXPECT_TRUE(BackLinkExists(a, b, 1));
    EXPECT_TRUE(BackLinkExists(b, a, 1));
    // The expression works out to 0x10000, that is 0x10001 with its lowest bit cleared. A plain
    // link of kind 1 must not be found under that value.
    EXPECT_FALSE(BackLinkExists(a, b, 0x10001 & ~1u));
    // One link raises one message of each sort, although two records are joined by it.
    EXPECT_EQ(focusChanged, 1);
    EXPECT_EQ(selectionChanged, 1);
    // Checked before the command is sent: without a registered handler the next line would do
    // nothing and the last check would fail for a less obvious reason.
    EXPECT_TRUE(PumpIsCommandRegistered(w, CMD_EDIT_UNDO));
    SendMessageA(w, WM_COMMAND, CMD_EDIT_UNDO, 0);
    EXPECT_FALSE(BackLinkExists(a, b, 1));
}

TEST_F(LinkTest, LinkingTwiceIsRefusedWithError84AndNothingThrown) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(LinkEntries(w, a, b));
    // Cleared so that the code read below can come only from the second attempt.
    UtilClearError();
    // Starts as TRUE, so the check for refusal cannot pass unless the call really returned and
    // assigned FALSE.
    BOOL again = TRUE;
    EXPECT_NO_THROW(again = LinkEntries(w, a, b));
    EXPECT_FALSE(again);
    EXPECT_EQ(UtilGetErrorCode(), 84);
    UtilClearError();
    EXPECT_TRUE(BackLinkExists(a, b, 1));
}

TEST_F(LinkTest, BreakingRemovesOnlyThatKind) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    // The same two records are joined a second time under another kind, so a break that went by
    // the records alone would remove both links.
    ASSERT_TRUE(BackLinkCreate(a, b, 0x20, 0x20));
    EXPECT_TRUE(LinkBreak(w, a, b, 1));
    EXPECT_FALSE(BackLinkExists(a, b, 1));
    EXPECT_TRUE(BackLinkExists(a, b, 0x20));
    // One message in total is expected for the two direct creations and the break.
    EXPECT_EQ(selectionChanged, 1);
}

TEST_F(LinkTest, TheNullLinkFileCountsAsFollowedAndOpensNothing) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    // GetTempPathA returns a path that ends in a backslash, so the file name can be added
    // directly.
    std::string path = std::string(folder) + LINK_NULL_FILE;
    VIRTUALFILE name = {};
    ASSERT_TRUE(PlatformFileToVF(&name, 0, path.c_str()));
    BackRecord link = BackFileRefOpen(book.File(), &name, 1);
    // The block inside the name is global memory owned by the test; it is freed once the record
    // has been opened from it.
    GlobalFree(name.block);
    ASSERT_GT(link, 0);
    // Declared before the follow so that a message box would be counted instead of waiting for
    // someone to answer it.
    TesScriptedMessageBoxes boxes;
    // The file does not exist: a start would have failed with error 38.
    EXPECT_EQ(LinkFollow(window.Hwnd(), link, 0, LINK_ITEM_FILE), 2);
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(boxes.Count(), 0u);
    BackRecClose(link, 0);
}

TEST_F(LinkTest, AMissingFileFailsWithError38NamingIt) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + "No Such Letter.txt";
    // Removes a file of that name if one happens to lie in the folder; otherwise the follow would
    // find it and not fail.
    DeleteFileA(path.c_str());
    VIRTUALFILE name = {};
    ASSERT_TRUE(PlatformFileToVF(&name, 0, path.c_str()));
    BackRecord link = BackFileRefOpen(book.File(), &name, 1);
    GlobalFree(name.block);
    ASSERT_GT(link, 0);
    // Created after the set-up calls, so it covers the follow alone and not the opening of the
    // record.
    UtilTrap trap(38);
    EXPECT_EQ(LinkFollow(window.Hwnd(), link, 0, LINK_ITEM_FILE), 0);
    EXPECT_EQ(UtilGetErrorCode(), 38);
    BackRecClose(link, 0);
}

TEST_F(LinkTest, UnreadableLinksSayCannotBeOpenedAndUnknownKindsRaise86) {
    TesScriptedMessageBoxes boxes;
    // No record is passed, so the answer rests on the item kind alone. The result is 2, the same
    // as for a followed link, because telling the user counts as dealing with it.
    EXPECT_EQ(LinkFollow(window.Hwnd(), 0, 0, LINK_ITEM_UNREADABLE), 2);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], Text(IDS_LINK_UNREADABLE));
    EXPECT_TRUE(boxes.Flags()[0] & MB_ICONINFORMATION);
    UtilTrap trap(86);
    // The record is valid here; it is the item kind 3 that is refused, with 0 and an error instead
    // of a message box.
    EXPECT_EQ(LinkFollow(window.Hwnd(), a, 0, 3), 0);
    EXPECT_EQ(UtilGetErrorCode(), 86);
}

TEST_F(LinkTest, FollowingAnEntryOfThisBookWithoutAViewRaisesError1) {
    UtilTrap trap(1);
    EXPECT_EQ(LinkFollow(window.Hwnd(), a, 0, LINK_ITEM_ENTRY), 0);
    EXPECT_EQ(UtilGetErrorCode(), 1);
}

// The alternate description: cut to the buffer, line breaks as blanks, the date copied.
TEST_F(LinkTest, AlternateDescriptionIsCutToTheBufferAndLineBreaksBecomeBlanks) {
    // Must outlive the rows, since the first of them keeps a pointer into this string. In a buffer
    // of 42 it is cut to 38 characters, three dots and the terminator: 38 + 3 + 1 = 42.
    const std::string fifty(50, 'x');
    struct Row {
        const char* description;
        int size;
        WORD format;
        int answer;
        std::string text;
    } rows[] = {
        {fifty.c_str(), 42, 2, PUMP_HANDLED, std::string(38, 'x') + "..."},
        {"short", 42, 2, PUMP_HANDLED, "short"},
        {"one\r\ntwo", 42, 2, PUMP_HANDLED, "one  two"},
        {"first\r\n\r\nlast", 4095, 5, PUMP_CONTINUE, ""}, // format 5 only for link targets
        {"", 42, 2, PUMP_CONTINUE, ""},
        {"any", 42, 3, PUMP_CONTINUE, ""},
    };
    // Carriage return and line feed each become one blank, so "one\r\ntwo" keeps its eight
    // characters and shows two blanks in the middle.
    for (const Row& row : rows) {
        BackRecord target = Target(row.description);
        char buffer[4096] = "";
        EntryTextRequest request = {};
        request.record = target;
        request.text = buffer;
        request.size = row.size;
        request.format = row.format;
        PumpMsg msg = {window.Hwnd(), PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request};
        // The handler is called directly, not through the window, so no other handler can supply
        // the text or change the answer.
        EXPECT_EQ(LinkDescribeAlternate(&msg, nullptr), row.answer) << row.description;
        EXPECT_EQ(std::string(buffer), row.text) << row.description;
        // The size counts the terminator, so the longest text allowed is one character less.
        EXPECT_LE((int)strlen(buffer), row.size - 1);
        BackRecClose(target, 0);
    }
    // A table without the field passes on.
    char buffer[64] = "";
    EntryTextRequest request = {};
    // This row belongs to the book's own table, which lacks the alternate description field. The
    // handler must pass on without leaving an error behind.
    request.record = a;
    request.text = buffer;
    request.size = sizeof buffer;
    request.format = 2;
    PumpMsg msg = {window.Hwnd(), PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request};
    EXPECT_EQ(LinkDescribeAlternate(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(LinkTest, OtherRecordsAreDescribedByTableAndNumberOrWebLinkText) {
    BackRecord web = BackWebLinkCreate(book.File(), "Weather", "http://example.invalid/");
    ASSERT_GT(web, 0);
    struct Row {
        BackRecord record;
        WORD format;
        std::string text;
    } rows[] = {
        {web, 2, "Weather"},
        {a, 1, "Rows:" + std::to_string(BackRecGetId(a))},
        {b, 5, "Rows:" + std::to_string(BackRecGetId(b))},
        {a, 7, ""},
    };
    char tableName[128] = "";
    ASSERT_TRUE(BackTableGetName(book.Table(), tableName, sizeof tableName));
    for (Row& row : rows) {
        // "Rows" in the list above is a placeholder. The four letters are replaced by the table's
        // real name, and the colon and the number after it stay.
        if (row.text.rfind("Rows:", 0) == 0) row.text.replace(0, 4, tableName);
        // Filled beforehand to show that the handler clears the buffer: for format 7 the expected
        // text is empty, which "stale" would not match.
        char buffer[64] = "stale";
        EntryTextRequest request = {};
        request.record = row.record;
        request.text = buffer;
        request.size = sizeof buffer;
        request.format = row.format;
        PumpMsg msg = {window.Hwnd(), PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request};
        // The answer is to continue even when a text was written, unlike the alternate
        // description, which answers handled.
        EXPECT_EQ(LinkDescribeRecord(&msg, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(std::string(buffer), row.text) << row.format;
    }
    BackRecClose(web, 0);
}

} // namespace

namespace {

// The lParams of the posted refresh messages waiting for the window, in order.
std::vector<LPARAM> PostedRefreshes(HWND w) {
    // Messages are taken off the queue, so a second call returns just what was posted since the
    // first.
    std::vector<LPARAM> out;
    MSG m;
    while (PeekMessageA(&m, w, PUMP_MSG_REFRESH_SECTION, PUMP_MSG_REFRESH_SECTION, PM_REMOVE)) out.push_back(m.lParam);
    return out;
}

// Adds one object under the given parent, with the entry and the first two kind words set and the
// rest zero. The result is the new object, which callers need as the parent of further ones.
PumpObject* Child(HWND w, PumpObject* parent, UINT type, uintptr_t entry, uintptr_t word0, uintptr_t word1) {
    struct PumpObjectAttributes a = {};
    a.type = type;
    a.entry = entry;
    a.kindWords[0] = word0;
    a.kindWords[1] = word1;
    return PumpAppendChildObject(w, parent, &a, nullptr, nullptr);
}

// The refresh goes to the sections on show, once for each page that shows the record
// anywhere in it: a row of an entry that had no links has no marker object to lay out, and
// the page must be built again to get one.
TEST_F(LinkTest, EveryPageShowingTheRecordIsRebuiltByItsSectionMarkerOrNot) {
    HWND w = window.Hwnd();
    AppData* app = window.Data();
    PumpObject* root = window.Record()->root;
    SectionInstance notes = {}, diary = {};
    notes.type = SECTION_TYPE_NOTEPAD;
    diary.type = 256;
    PumpObject* left = Child(w, root, 1, 0, 0, 0);
    PumpObject* right = Child(w, root, 1, 0, 0, 0);
    app->LeftPageObject = left;
    app->LeftSection = &notes;
    app->RightPageObject = right;
    app->RightSection = &diary;
    BackRecord c = book.Add("c");
    ASSERT_GT(c, 0);
    // The left page object lies one level deeper than the right one, below an owner, so the search
    // for a record has to go down through the tree and not stop at fixed levels.
    PumpObject* owner = Child(w, left, 2, 0, 0, 0);
    PumpObject* notePage = Child(w, owner, 3, 0, (uintptr_t)owner, 0);
    PumpObject* diaryPage = Child(w, right, 3, 0, 0, 0);
    ASSERT_TRUE(notePage && diaryPage);
    // a: a marker on each page; b: a row without a marker on the right page only; c: nowhere.
    Child(w, notePage, 19, (uintptr_t)a, (uintptr_t)notePage, 0);
    // The two markers keep their page object in different words: the left one in the first, this
    // one in the second, after an arbitrary value.
    Child(w, diaryPage, 19, (uintptr_t)a, 0x1234, (uintptr_t)diaryPage);
    // An object of type 13 carries the entry itself, with one child and no object of type 19,
    // which is the case of an entry that had no links yet.
    PumpObject* row = Child(w, diaryPage, 13, (uintptr_t)b, 0, 0);
    Child(w, row, 5, 0, 0, 0);
    // Throws away refreshes posted while the objects were built, so the first case starts from an
    // empty queue.
    PostedRefreshes(w);

    const struct {
        BackRecord record;
        std::vector<LPARAM> sections;
    } kCases[] = {
        {a, {(LPARAM)&notes, (LPARAM)&diary}},
        {b, {(LPARAM)&diary}},
        {c, {}},
    };
    for (const auto& k : kCases) {
        ASSERT_TRUE(LinkUpdateEntryMarkers(w, k.record));
        EXPECT_EQ(PostedRefreshes(w), k.sections) << TesTestBook::Name(k.record);
    }
    // Both pages of one section are rebuilt by one refresh.
    app->LeftSection = &diary;
    // The record is on both pages, so without a check for a repeated section two refreshes would
    // be posted.
    ASSERT_TRUE(LinkUpdateEntryMarkers(w, a));
    EXPECT_EQ(PostedRefreshes(w), std::vector<LPARAM>({(LPARAM)&diary}));
    EXPECT_FALSE(LinkUpdateEntryMarkers(w, 0));
    // The sections are locals of this test, so the window data must let go of them before the
    // function returns. The page objects are forgotten before they are removed from the tree.
    app->LeftPageObject = app->RightPageObject = nullptr;
    app->LeftSection = app->RightSection = nullptr;
    PumpRemoveObjectChildren(w, root);
    BackRecClose(c, 0);
}

}  // namespace
