// Opening from the page: a double click opens an entry after locking it, but not through
// a scroll arrow inside it; an entry in use elsewhere asks Retry or Cancel, and Cancel
// unwinds with error 10; a double click on a bare page body makes a new entry; a click on
// the bare book body beside the pages turns to a cover.
#include "page_fixture.h"

#include <string>

#include "book.h"
#include "book_handlers.h"
#include "element_template.h"
#include "file_fixture.h"
#include "message_boxes.h"
#include "rovuvo.h"
#include "tsutil.h"

namespace {

// Checks what double clicks and clicks on the pages open, lock or create. Each entry test starts
// with one stored entry, shown as an object on the right page body, with an overflowing area and
// its scroll arrows in the right half. Tests either post real mouse messages or raise the event
// directly when they need the handlers' answer. Locks are contested through a second handle on the
// same record, and message boxes are answered by script or by a hook. The cover tests use the
// plain page fixture and need no entry.
const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
const UINT kEntryClass = 0x7e59;
const UINT kTallContentClass = 0x7e5a;

// The height is set to 400 whatever room the area offers. The area made in SetUp is 100 high, so
// its content overflows and the arrows exist.
int TallContent(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    attr->rect.bottom = attr->rect.top + 400;
    return PUMP_CONTINUE;
}

class EntryOpenTest : public PageElementsTest {
protected:
    void SetUp() override {
        PageElementsTest::SetUp();
        m_record = NewEntry();
        ASSERT_TRUE(
            PumpAddObjectTypeEvent(Hwnd(), kTallContentClass, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, TallContent));
        RECT body = PumpObjectAttributes(Data()->RightPageBody)->rect;
        struct PumpObjectAttributes a = {};
        a.type = kEntryClass;
        a.id = 0x7e590001;
        a.entry = (uintptr_t)m_record;
        // The section travels with the object in keyData, and the area copied from these
        // attributes below inherits both it and the entry.
        a.keyData = (uintptr_t)Book().Pages(0);
        a.flags = PUMP_ATTR_SELECTABLE;
        a.rect = {body.left + 5, body.top + 5, body.left + 205, body.top + 105};
        m_entry = PumpAppendChildObject(Hwnd(), Data()->RightPageBody, &a, nullptr, nullptr);
        ASSERT_NE(m_entry, nullptr);
        ASSERT_TRUE(PumpAddObjectEvent(Hwnd(), m_entry, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDBLCLK,
                                       BookOpenEntryOnDoubleClick));
        // An overflowing area of the entry, in its right half, with its scroll arrows.
        m_row.fieldId = 1;
        m_row.format = kTallContentClass;
        struct PumpObjectAttributes area = a;
        area.type = BOOK_CLASS_OVERFLOW_AREA;
        area.id = BOOK_OVERFLOW_AREA_ID;
        area.flags = PUMP_ATTR_HIDDEN;
        // Only the left edge moves, so the area covers the entry's right 100 pixels and the left
        // 100 stay free for clicks on the entry itself.
        area.rect.left += 100;
        // The object holds a plain pointer to m_row. The row is a member of the test, so it
        // outlives the window, which the base TearDown destroys.
        area.kindWord = (uintptr_t)&m_row;
        m_area = PumpAppendChildObject(Hwnd(), m_entry, &area, nullptr, nullptr);
        ASSERT_NE(m_area, nullptr);
        // Creating the area has already run its handlers, so the pair is ready here. The third
        // kindData word holds the pair on an area and the scroll state on a scroller, which is why
        // the casts differ.
        auto* pair = (OverflowPair*)PumpObjectAttributes(m_area)->kindData[2];
        ASSERT_TRUE(pair && pair->scroller);
        m_state = (ScrollState*)PumpObjectAttributes(pair->scroller)->kindData[2];
        ASSERT_NE(m_state, nullptr);
    }
    // The record is released before the base class destroys the book it belongs to, and unlocked
    // before it is closed, because a test that opened the entry leaves it locked. A set-up that
    // stopped early leaves m_record at 0, and nothing is released.
    void TearDown() override {
        if (m_record) {
            if (BackRecIsLocked(m_record)) BackRecUnlock(m_record);
            BackRecClose(m_record, 0);
        }
        PageElementsTest::TearDown();
    }
    // The double click raised on the window at a point, as its procedure raises it.
    int DoubleClick(POINT at) {
        // Raising the event directly returns the handlers' answer, such as PUMP_FAIL, which a
        // posted message would lose in the dispatch loop.
        PumpMsg msg = PumpMsg();
        return PumpRaiseEventEvent(Hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y), &at, &msg);
    }
    // A point 20 pixels in from the entry's corner lies left of the area, which starts 100 pixels
    // in, so no arrow can take the click.
    POINT OnEntryText() const {
        RECT r = PumpObjectAttributes(m_entry)->rect;
        return {r.left + 20, r.top + 20};
    }
    size_t Opens() const { return m_book->Kind().CountFor(PUMP_MSG_OPEN_ENTRY, TesSpreadBook::kKind); }

    BackRecord m_record = 0;
    PumpObject* m_entry = nullptr;
    PumpObject* m_area = nullptr;
    ScrollState* m_state = nullptr;
    ElementTemplate m_row = {};
};

TEST_F(EntryOpenTest, ADoubleClickOnAScrollArrowOpensNothingButOnTheEntryItOpensIt) {
    for (PumpObject* arrow : {m_state->backButton, m_state->forwardButton}) {
        POINT at = TesCentre(PumpObjectAttributes(arrow)->rect);
        TesPostMouse(Hwnd(), WM_LBUTTONDBLCLK, at);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, at);
    }
    EXPECT_EQ(Opens(), 0u) << "the arrows take their own double clicks";
    EXPECT_FALSE(BackRecIsLocked(m_record));

    TesPostMouse(Hwnd(), WM_LBUTTONDBLCLK, OnEntryText());
    TesPostMouse(Hwnd(), WM_LBUTTONUP, OnEntryText());
    EXPECT_EQ(Opens(), 1u) << "the section of the entry is asked to open it";
    EXPECT_TRUE(BackRecIsLocked(m_record)) << "the lock went to whoever opened the entry";
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(EntryOpenTest, TheLockStaysOnlyWithAnOpenThatKeepsTheEntry) {
    struct Row {
        int answer;      // what the section answers to 5439
        bool fails;      // the double click fails
        bool locked;
    } rows[] = {
        {PUMP_HANDLED, false, false},  // handled without keeping the record
        {PUMP_FAIL, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        m_book->Kind().SetAnswer(PUMP_MSG_OPEN_ENTRY, row.answer);
        m_book->Kind().ClearCalls();
        // The row's flag is compared with whether the answer was PUMP_FAIL, so a row that should
        // succeed also fails the test if the double click fails.
        EXPECT_EQ(DoubleClick(OnEntryText()) == PUMP_FAIL, row.fails);
        EXPECT_EQ(Opens(), 1u);
        EXPECT_EQ(BackRecIsLocked(m_record) != 0, row.locked);
        UtilClearError();
    }
}

TEST_F(EntryOpenTest, APageThatWillNotFinishItsEditOpensNothing) {
    // Either answer stops the double click before the lock and the open, and comes back to the
    // caller unchanged.
    for (int answer : {PUMP_FAIL, PUMP_HANDLED}) {
        m_book->Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, answer);
        EXPECT_EQ(DoubleClick(OnEntryText()), answer);
        EXPECT_EQ(Opens(), 0u);
        EXPECT_FALSE(BackRecIsLocked(m_record));
        UtilClearError();
    }
}

// The same book opened a second time holds the entry's lock, as another program would.
class HeldElsewhere {
public:
    HeldElsewhere(AppData* data, BackRecord record) {
        m_file = BackFileOpenConvert(nullptr, 0, &data->BookFileName, kTags, 0, nullptr, 5, 66, nullptr);
        EXPECT_GT(m_file, 0);
        m_table = BackTableOpen(m_file, "TA");
        EXPECT_GT(m_table, 0);
        // The record is found by kind and first position, not by identity, so this relies on the
        // set-up's entry being the first of its kind in the table.
        m_record = BackRecOpenAt(m_table, BackRecGetKind(record), BACK_POS_FIRST);
        EXPECT_GT(m_record, 0);
        EXPECT_EQ(BackRecLock(m_record), 1);
    }
    // Handles are closed from the inside out: record, table, file. The checks for values above 0
    // skip whatever the constructor failed to open.
    ~HeldElsewhere() {
        Release();
        if (m_table > 0) BackTableClose(m_table, 0);
        if (m_file > 0) BackFileClose(m_file);
    }
    void Release() {
        if (m_record > 0) {
            BackRecUnlock(m_record);
            BackRecClose(m_record, 0);
        }
        // Zeroing the handle makes a second call harmless. That happens when the message box hook
        // releases the record and the destructor runs later.
        m_record = 0;
    }

private:
    BackFile m_file = 0;
    BackTable m_table = 0;
    BackRecord m_record = 0;
};

TEST_F(EntryOpenTest, CancelOnAnEntryInUseElsewhereUnwindsWithError10) {
    HeldElsewhere other(Data(), m_record);
    TesScriptedMessageBoxes boxes;
    // The answers are used in order. Retry leads to another attempt while the other handle still
    // holds the lock, so a second box appears, and Cancel ends it.
    boxes.Answer(IDRETRY);
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(DoubleClick(OnEntryText()), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 10);
    ASSERT_EQ(boxes.Count(), 2u) << "Retry asks again while the entry is still in use";
    EXPECT_EQ(boxes.Shown()[0], TesString(15100));
    EXPECT_EQ(Opens(), 0u);
    EXPECT_FALSE(BackRecIsLocked(m_record));
    UtilClearError();
}

// The message box hook has no argument for caller data, so the holder reaches it through this
// global. The test clears it before its local holder goes out of scope.
HeldElsewhere* g_holder = nullptr;
int ReleaseAndRetry(HWND, const char*, const char*, UINT) {
    // The lock is given up before Retry is answered, so the next attempt finds the entry free and
    // the asking ends.
    if (g_holder) g_holder->Release();
    return IDRETRY;
}

TEST_F(EntryOpenTest, RetryAfterTheOtherLetsGoOpensTheEntry) {
    HeldElsewhere other(Data(), m_record);
    g_holder = &other;
    UtilMessageBoxHook old = UtilSetMessageBoxHook(ReleaseAndRetry);
    int lockResult = -1;
    EXPECT_EQ(BookLockEntry(Hwnd(), (INT_PTR)m_record, &lockResult), 1);
    UtilSetMessageBoxHook(old);
    g_holder = nullptr;
    EXPECT_TRUE(BackRecIsLocked(m_record));
}

TEST_F(EntryOpenTest, LockingAnswersByWhereTheEntryIsHeld) {
    // Open in another window of this book: told so, refused, the result kept.
    BackRecord again = BackRecOpenAt(Book().Pages(0)->sectionTable, BackRecGetKind(m_record), BACK_POS_FIRST);
    ASSERT_GT(again, 0);
    ASSERT_EQ(BackRecLock(again), 1);
    {
        TesScriptedMessageBoxes boxes;
        int lockResult = -1;
        EXPECT_EQ(BookLockEntry(Hwnd(), (INT_PTR)m_record, &lockResult), 0);
        EXPECT_EQ(lockResult, 3);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Shown()[0], TesString(15101));
    }
    BackRecUnlock(again);
    BackRecClose(again, 0);
    // Never stored: nothing to lock.
    BackRecord fresh = BackRecCreateEntry(Book().Pages(0)->sectionTable);
    ASSERT_GT(fresh, 0);
    EXPECT_EQ(BookLockEntry(Hwnd(), (INT_PTR)fresh, nullptr), 1);
    EXPECT_FALSE(BackRecIsLocked(fresh));
    BackRecClose(fresh, 0);
    // Free: locked.
    int lockResult = -1;
    EXPECT_EQ(BookLockEntry(Hwnd(), (INT_PTR)m_record, &lockResult), 1);
    EXPECT_TRUE(BackRecIsLocked(m_record));
    EXPECT_FALSE(UtilIsErrorPending());
}

int CountCommand(PumpMsg*, uintptr_t* data) {
    ++*(int*)data[0];
    return PUMP_HANDLED;
}

TEST_F(EntryOpenTest, ADoubleClickOnTheBarePageBodyMakesANewEntryInItsSection) {
    HWND window = Hwnd();
    // The page body answers "what is here" with itself unless an object over it answered
    // (page building registers that); the entry answers with itself.
    PumpObject* body = Data()->RightPageBody;
    ASSERT_TRUE(PumpAddObjectEvent(window, m_entry, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ENTRY_AT_POINT,
                                   BookAnswerObject));
    auto* leaf = (SectionLeafData*)Book().Leaf(0)->ownerData;
    ASSERT_NE(leaf, nullptr);
    // The section's leaf data names the command for a new entry. Pointing it at 4101 sends the
    // request to the counter registered below.
    leaf->newEntryCommand = 4101;
    int made = 0;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&made};
    ASSERT_TRUE(PumpAddCommandEvent(window, 4101, PUMP_FRONT, words, CountCommand, nullptr));
    RECT b = PumpObjectAttributes(body)->rect;
    // The entry ends 105 pixels below the body's top, so a point 20 above the bottom is clear of
    // it while the body is taller than 125.
    POINT bare = {b.left + 20, b.bottom - 20};
    struct Row {
        UINT message;
        POINT at;
        int made;
        const char* what;
    } rows[] = {
        {WM_LBUTTONDBLCLK, bare, 1, "a double click on the bare body"},
        {WM_LBUTTONDBLCLK, OnEntryText(), 0, "a double click on an entry"},
        {PUMP_MSG_BUTTON_CLICK, bare, 0, "a single click"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The counter adds up across raises, so it starts again from 0 for each row.
        made = 0;
        m_book->Kind().SetAnswer(PUMP_MSG_OPEN_ENTRY, PUMP_HANDLED);
        PumpMsg msg = PumpMsg();
        POINT at = row.at;
        EXPECT_NE(PumpRaiseEventEvent(window, row.message, MK_LBUTTON, MAKELPARAM(at.x, at.y), &at, &msg), PUMP_FAIL);
        EXPECT_EQ(made, row.made);
    }
}

TEST(CoverClick, TheBookBodyTurnsToTheCoverOnTheSideClickedOutsideTheSpine) {
    // With a spine half-width of 10 around the middle, 190 to 210 inclusive belongs to the spine
    // and gives 0. The first pixels outside it, 189 and 211, give -1 and 1.
    RECT body = {100, 0, 300, 50};  // middle 200
    struct Row {
        int x;
        int side;
    } rows[] = {{100, -1}, {189, -1}, {190, 0}, {200, 0}, {210, 0}, {211, 1}, {299, 1}};
    for (const Row& row : rows) EXPECT_EQ(BookCoverClickSide(body, 10, row.x), row.side) << row.x;
}

using CoverClickTest = PageElementsTest;

TEST_F(CoverClickTest, AClickBesideThePagesTurnsToThatCover) {
    PumpObject* frame = Data()->BookFrame;
    ASSERT_NE(frame, nullptr);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(frame);
    struct Row {
        int x;
        SectionInstance* right;
        SectionInstance* left;
    } rows[] = {
        {attr->rect.left + 1, Book().Front(), nullptr},
        {attr->rect.right - 1, nullptr, Book().Back()},
    };
    for (const Row& row : rows) {
        // The previous row leaves the book on a cover, so the pages are shown again before the
        // next click.
        ASSERT_EQ(BookTurnTo(Hwnd(), 0x2008, Book().Pages(0), 0, 1), 1);
        PumpMsg msg = PumpMsg();
        msg.window = Hwnd();
        msg.message = PUMP_MSG_BUTTON_CLICK;
        msg.pt = {row.x, attr->rect.top + 5};
        EXPECT_EQ(BookCoverClick(&msg, frame, attr), PUMP_HANDLED);
        // The front cover stands on the right side and the back cover on the left. A click beside
        // the left page is therefore checked in RightSection, and one beside the right page in
        // LeftSection.
        SectionInstance* shown = row.right ? Data()->RightSection : Data()->LeftSection;
        EXPECT_EQ(shown, row.right ? row.right : row.left) << Book().Spread();
    }
}

}  // namespace
