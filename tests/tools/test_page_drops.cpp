// Entries and tools dragged onto a page body: which pages accept them with which keys, and
// what a drop stores and removes, on real book files with real records.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "message_boxes.h"
#include "spread_fixture.h"
#include "startup.h"
#include "book_input.h"
#include "tools_column.h"
#include "tools_doubles.h"

namespace {

// Holds Ctrl and Shift down (or up) in the thread's keyboard state for its life.
class Keys {
public:
    // Copies the thread's whole key table and changes two entries, so other keys keep their state.
    // 0x80 is the bit that GetKeyState reports as a key being down. SetKeyboardState changes the
    // calling thread's table, not the physical keys that GetAsyncKeyState reads.
    Keys(bool ctrl, bool shift) {
        GetKeyboardState(m_old);
        BYTE state[256];
        memcpy(state, m_old, sizeof state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
    }
    // Puts back the table saved at construction, so two objects alive together would have to end
    // in reverse order.
    ~Keys() { SetKeyboardState(m_old); }

private:
    BYTE m_old[256];
};

// Stored entries of a section's table.
std::vector<BackRecord> MakeEntries(SectionInstance* section, int count) {
    std::vector<BackRecord> out;
    for (int i = 0; i < count; ++i) {
        // Both 0 and -1 count as a failed creation. The records are written but stay open, and
        // closing them is left to the caller; DropBook does it through its made list.
        BackRecord r = BackRecCreate(section->sectionTable);
        EXPECT_TRUE(r != 0 && r != -1);
        EXPECT_TRUE(BackFieldSet(r, 3, "entry", -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        out.push_back(r);
    }
    return out;
}

// Clears first, so exactly these entries end up selected. A failed ASSERT leaves only this helper,
// and the calling test runs on with a partial selection.
void Select(HWND window, const std::vector<BackRecord>& entries) {
    SelClear(window, nullptr);
    for (BackRecord r : entries) ASSERT_TRUE(SelAddEntry(window, (uintptr_t)r, 0));
}

// A book of two sections laid out with section A's first page on the right.
class DropBook {
public:
    // The kind applies to both sections. g_tools is global and keeps its logs between tests, so it
    // is reset before the book is laid out.
    explicit DropBook(DWORD kind = TesSpreadBook::kKind) : book({{"A", 3}, {"B", 3}}, kind) {
        g_tools.Reset();
        book.LayOut();
        Show(book.Leaf(0), book.Pages(0));
    }
    // The selection was filled with these record handles, so it is emptied before they are closed.
    ~DropBook() {
        SelClear(book.Hwnd(), nullptr);
        for (BackRecord r : made) BackRecClose(r, 0);
    }
    void Show(SectionInstance* left, SectionInstance* right) {
        book.Data()->LeftSection = left;
        book.Data()->RightSection = right;
        book.Data()->LeftPage = book.Data()->RightPage = 0;
    }
    std::vector<BackRecord> Entries(size_t section, int count) {
        std::vector<BackRecord> out = MakeEntries(book.Pages(section), count);
        made.insert(made.end(), out.begin(), out.end());
        return out;
    }
    PumpObject* Body(bool left) const { return left ? book.Data()->LeftPageBody : book.Data()->RightPageBody; }
    // The drop query on a body: the accepting object, or none.
    PumpObject* Ask(bool left) {
        // Acceptance is read from msg.result, which starts at zero. The return value only has to
        // differ from PUMP_FAIL, since a refusal is no error.
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_DROP_QUERY;
        EXPECT_NE(BookPageAcceptEntries(&msg, Body(left), PumpObjectAttributes(Body(left))), PUMP_FAIL);
        return (PumpObject*)msg.result;
    }
    // Hands the handler's answer back unchecked, because one test expects PUMP_FAIL.
    int Drop(bool left) {
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_DROP;
        return BookPageDropEntries(&msg, Body(left), PumpObjectAttributes(Body(left)));
    }
    // Stored and Removed count messages since the last ClearCalls, so a test clears the log just
    // before the drop it measures.
    size_t Stored() { return book.Kind().Count(PUMP_MSG_STORE_ENTRY); }
    size_t Removed() { return book.Kind().Count(PUMP_MSG_DELETE_ENTRY); }

    TesSpreadBook book;
    std::vector<BackRecord> made;
};

TEST(PageDrops, EntriesDroppedOnTheirOwnSectionNeedCtrlAndAreThenCopied) {
    DropBook b;
    HWND window = b.book.Hwnd();
    std::vector<BackRecord> own = b.Entries(0, 2);
    Select(window, own);
    {
        Keys keys(false, false);
        EXPECT_EQ(b.Ask(false), nullptr) << "moving entries onto their own section is no move";
    }
    {
        Keys keys(true, true);
        EXPECT_EQ(b.Ask(false), nullptr) << "Ctrl and Shift together accept nothing";
    }
    // Held to the end of the test, so the query and the drop see the same keys.
    Keys keys(true, false);
    EXPECT_EQ(b.Ask(false), b.Body(false));
    b.book.Kind().ClearCalls();
    EXPECT_EQ(b.Drop(false), PUMP_CONTINUE);
    EXPECT_EQ(b.Stored(), 2u) << "each copy is stored through its section (5474)";
    EXPECT_EQ(b.Removed(), 0u) << "a copy removes nothing";
    // One put per entry. A copy passes 1, while a move passes 0x40001, so the two differ in bit
    // 0x40000.
    EXPECT_EQ(g_tools.putFlags, (std::vector<DWORD>{1, 1}));
    // The repeating question comes once for the whole drop, not once for each of the two entries.
    EXPECT_EQ(g_tools.repeatCaptions.size(), 1u);
    EXPECT_EQ(SelCountEntries(window), 2) << "the copied entries stay selected";
}

TEST(PageDrops, EntriesOfAnotherSectionMoveWithoutCtrl) {
    DropBook b;
    HWND window = b.book.Hwnd();
    std::vector<BackRecord> other = b.Entries(1, 2);
    Select(window, other);
    Keys keys(false, false);
    EXPECT_EQ(b.Ask(false), b.Body(false));
    b.book.Kind().ClearCalls();
    EXPECT_EQ(b.Drop(false), PUMP_CONTINUE);
    EXPECT_EQ(b.Stored(), 2u);
    EXPECT_EQ(b.Removed(), 2u) << "moving removes each source entry";
    EXPECT_EQ(g_tools.putFlags, (std::vector<DWORD>{0x40001, 0x40001}));

    // Cancelled at the repeating question: nothing moves and the drop is no failure.
    Select(window, other);
    // The answer 2 cancels before any entry is stored, yet the handler returns PUMP_CONTINUE, so a
    // cancel can't be told from a finished drop by the return value.
    g_tools.repeatAnswer = 2;
    b.book.Kind().ClearCalls();
    EXPECT_EQ(b.Drop(false), PUMP_CONTINUE);
    EXPECT_EQ(b.Stored(), 0u);

    // A copy that fails ends the walk with failure.
    g_tools.repeatAnswer = 1;
    g_tools.putFails = true;
    // Emptied so that its size counts this drop's calls alone: with two entries selected, a size
    // of 1 means the second was not tried.
    g_tools.putFlags.clear();
    Select(window, other);
    EXPECT_EQ(b.Drop(false), PUMP_FAIL);
    EXPECT_EQ(g_tools.putFlags.size(), 1u) << "the walk stops at the first failure";
    UtilClearError();
}

TEST(PageDrops, DividerAndCoverPagesRefuseDrops) {
    DropBook b;
    HWND window = b.book.Hwnd();
    Select(window, b.Entries(1, 1));
    struct Row {
        const char* shown;
        SectionInstance* left;
        SectionInstance* right;
    } rows[] = {
        {"front cover and a divider leaf", b.book.Front(), b.book.Leaf(0)},
        {"a divider leaf and the back cover", b.book.Leaf(1), b.book.Back()},
        {"nothing and the front cover", nullptr, b.book.Front()},
    };
    // Two key states, three spreads and two sides give 12 combinations. Drop is called even though
    // Ask has just refused, so the drop handler must turn these pages down by itself.
    for (bool ctrl : {false, true}) {
        Keys keys(ctrl, false);
        for (const Row& row : rows) {
            b.Show(row.left, row.right);
            for (bool left : {true, false}) {
                EXPECT_EQ(b.Ask(left), nullptr) << row.shown << (left ? ", left" : ", right") << " ctrl " << ctrl;
                b.book.Kind().ClearCalls();
                EXPECT_NE(b.Drop(left), PUMP_FAIL);
                EXPECT_EQ(b.Stored(), 0u) << row.shown;
                EXPECT_TRUE(g_tools.putFlags.empty()) << row.shown;
            }
        }
    }
}

TEST(PageDrops, AnAddressMoveToDifferentNameFieldsAsksForEachEntry) {
    DropBook b(1024);
    HWND window = b.book.Hwnd();
    std::vector<BackRecord> other = b.Entries(1, 2);
    Keys keys(false, false);
    {
        g_tools.sameNames = false;
        Select(window, other);
        TesScriptedMessageBoxes boxes;
        // Scripted answers are used in order: No for the first entry, Yes for the second. A No
        // passes over its own entry and the walk goes on, which gives one store and one removal.
        boxes.Answer(IDNO);
        boxes.Answer(IDYES);
        b.book.Kind().ClearCalls();
        EXPECT_EQ(b.Drop(false), PUMP_CONTINUE);
        EXPECT_EQ(boxes.Count(), 2u) << "one question per entry";
        EXPECT_EQ(b.Stored(), 1u) << "only the entry the user let go is moved";
        EXPECT_EQ(b.Removed(), 1u);
    }
    {
        g_tools.sameNames = true;
        Select(window, other);
        TesScriptedMessageBoxes boxes;
        b.book.Kind().ClearCalls();
        EXPECT_EQ(b.Drop(false), PUMP_CONTINUE);
        EXPECT_EQ(boxes.Count(), 0u) << "the same name fields ask nothing";
        EXPECT_EQ(b.Stored(), 2u);
    }
}

TEST(PageDrops, TheNewEntryToolIsAcceptedOnASectionPageAndNotOnACover) {
    DropBook b;
    HWND window = b.book.Hwnd();
    // The struct keyword is needed because a function of the same name hides the type.
    struct PumpObjectAttributes tool = {};
    tool.id = 4001;
    // Word 2 points to the dragged object's attributes, word 3 says that objects are dragged and
    // word 4 holds the object itself. It is 0 here, since this tool exists only as attributes.
    uintptr_t drag[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)&tool, BOOK_DRAG_OBJECTS, 0};
    struct Row {
        const char* shown;
        SectionInstance* left;
        SectionInstance* right;
        bool accepted;
    } rows[] = {
        {"a section page", b.book.Leaf(0), b.book.Pages(0), true},
        {"the front cover", nullptr, b.book.Front(), false},
    };
    for (const Row& row : rows) {
        b.Show(row.left, row.right);
        PumpMsg msg = {};
        msg.window = window;
        msg.message = PUMP_MSG_ITEM_DROP_QUERY;
        msg.lParam = (LPARAM)drag;
        EXPECT_NE(BookPageAcceptTool(&msg, b.Body(false), PumpObjectAttributes(b.Body(false))), PUMP_FAIL);
        EXPECT_EQ(msg.result != 0, row.accepted) << row.shown;
    }
}

} // namespace

namespace {

TEST(PageDrops, ThePageBodiesOfTheRealWindowAnswerADragAtAPoint) {
    DropBook b;
    HWND window = b.book.Hwnd();
    Select(window, b.Entries(1, 1));
    Keys keys(false, false);
    RECT right = PumpObjectAttributes(b.Body(false))->rect;
    // The centre is taken from the body's present rectangle, so the test holds for whatever size
    // the layout gives. Both events below are raised on the window with this point, which tests
    // the registered handlers and the search by position, not just the handler functions.
    POINT inside = {(right.left + right.right) / 2, (right.top + right.bottom) / 2};
    PumpMsg ask = {};
    ASSERT_NE(PumpRaiseEventEvent(window, PUMP_MSG_DROP_QUERY, 0, 0, &inside, &ask), PUMP_FAIL);
    EXPECT_EQ(ask.result, (LRESULT)b.Body(false)) << "the body under the pointer takes the entries";
    b.book.Kind().ClearCalls();
    PumpMsg drop = {};
    ASSERT_NE(PumpRaiseEventEvent(window, PUMP_MSG_DROP, 0, 0, &inside, &drop), PUMP_FAIL);
    EXPECT_EQ(b.Stored(), 1u);
    EXPECT_EQ(b.Removed(), 1u);
}

} // namespace

namespace {

// Leaves 16 zero bytes in the given format, or an empty clipboard when format is 0.
void PutOnClipboard(HWND owner, UINT format) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    if (format) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
        memset(GlobalLock(block), 0, 16);
        GlobalUnlock(block);
        // After this call the system owns the block, so it is not freed here.
        SetClipboardData(format, block);
    }
    CloseClipboard();
}

// The first caller word carries the address of the test's counter, which must outlive the
// registration's use.
int OnPaste(PumpMsg*, uintptr_t* data) {
    ++*(int*)data[0];
    return PUMP_CONTINUE;
}

TEST(PageDrops, TheClipboardToolDropsOnlyEntriesAndPastesThem) {
    DropBook b;
    HWND window = b.book.Hwnd();
    // The registered format goes into the program's format table, where the accept handler is
    // expected to find it; the old entry is put back at the end.
    UINT own = RegisterClipboardFormatA("Kelva Tessarine 6.0");
    UINT saved = g_App.ClipboardFormats[APP_CF_ENTRIES];
    g_App.ClipboardFormats[APP_CF_ENTRIES] = own;
    PumpObject* clipboard = PumpGetObjectFromID(window, TOOLS_CLIPBOARD_ID);
    ASSERT_NE(clipboard, nullptr);
    uintptr_t drag[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)PumpObjectAttributes(clipboard), BOOK_DRAG_OBJECTS, (uintptr_t)clipboard};
    struct Row {
        const char* holds;
        UINT format;
        bool accepted;
    } rows[] = {{"text", CF_TEXT, false}, {"the program's entries", own, true}, {"nothing", 0, false}};
    for (const Row& row : rows) {
        PutOnClipboard(window, row.format);
        PumpMsg msg = {};
        msg.window = window;
        msg.lParam = (LPARAM)drag;
        EXPECT_NE(BookPageAcceptTool(&msg, b.Body(false), PumpObjectAttributes(b.Body(false))), PUMP_FAIL);
        EXPECT_EQ(msg.result != 0, row.accepted) << row.holds;
    }
    int pasted = 0;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&pasted};
    // The drop is expected to paste by running command 2004. The count is checked right after the
    // drop, so the command has to run before BookPageToolDropped returns.
    PumpAddCommandEvent(window, 2004, PUMP_APPEND, words, OnPaste, nullptr);
    PumpMsg drop = {};
    drop.window = window;
    drop.lParam = (LPARAM)drag;
    EXPECT_EQ(BookPageToolDropped(&drop, b.Body(false), PumpObjectAttributes(b.Body(false))), PUMP_CONTINUE);
    EXPECT_EQ(pasted, 1) << "the clipboard tool pastes";
    // The format table and the system clipboard both outlast this test, so one is restored and the
    // other emptied.
    g_App.ClipboardFormats[APP_CF_ENTRIES] = saved;
    PutOnClipboard(window, 0);
}

} // namespace
