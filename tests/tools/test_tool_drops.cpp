// Drags onto the trash and the clipboard tool, the selection's kind that picks the drag
// cursors, and the entry objects' answers to a drag start and a menu target question.
#include <gtest/gtest.h>

#include <vector>

#include "book_handlers.h"
#include "bookfile/bookfile.h"
#include "section_class.h"
#include "spread_fixture.h"
#include "book_input.h"
#include "tools_column.h"
#include "tools_doubles.h"

namespace {

// Calls the drag and drop handlers directly with hand-built messages on a fixture book window,
// then checks both the return code and msg.result, since the two carry separate answers. Raised
// stands in for a handler of a window event: it counts the raises and gives back the answer and
// reply the test chose. StoredIn supplies written entries for the selection. A test that selects
// entries clears the selection again before it closes their handles.
struct Raised {
    static int OnEvent(PumpMsg* msg, uintptr_t* data) {
        auto* self = (Raised*)data[0];
        self->count++;
        msg->result = self->answer;
        return self->reply;
    }
    // The handler finds its object through the address stored here, so a Raised must stay in place
    // as long as its event can be raised on the window.
    Raised(HWND window, UINT message, LRESULT answer = 0, int reply = PUMP_CONTINUE) : answer(answer), reply(reply) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        PumpAddEventEvent(window, message, PUMP_APPEND, words, OnEvent, nullptr);
    }
    int count = 0;
    LRESULT answer;
    int reply;
};

// Returns an open handle that the caller must close. The checks are EXPECT because ASSERT can't be
// used in a function that returns a value.
BackRecord StoredIn(BackTable table) {
    BackRecord r = BackRecCreate(table);
    EXPECT_TRUE(BackFieldSet(r, 3, "entry", -1));
    EXPECT_TRUE(BackRecWrite(r, 1));
    return r;
}

TEST(ToolDrops, TheSelectionsKindIsNoneOneSeveralOfOneTypeOrMixed) {
    TesSpreadBook book({{"A", 3}, {"B", 3}});
    HWND window = book.Hwnd();
    // A second table gives the mixed row a record whose type differs from that of the book's
    // pages.
    book.Book().AddTable("TOther", 1024);
    BackTable other = BackTableOpen(book.Book().File(), "TOther");
    ASSERT_TRUE(other != 0 && other != -1);
    BackRecord a1 = StoredIn(book.Pages(0)->sectionTable), a2 = StoredIn(book.Pages(0)->sectionTable),
               b1 = StoredIn(book.Pages(1)->sectionTable), x = StoredIn(other);
    // The type column counts for kinds 1 and 2 only; the zeros in the rows of kind 0 and 3 are not
    // compared.
    struct Row {
        std::vector<BackRecord> selected;
        int kind;
        DWORD type;
    } rows[] = {
        {{}, 0, 0},
        {{a1}, 1, TesSpreadBook::kKind},
        {{a1, a2}, 2, TesSpreadBook::kKind},
        {{a1, b1}, 2, TesSpreadBook::kKind}, // two sections of one kind
        {{a1, x}, 3, 0},
    };
    for (const Row& row : rows) {
        // The rows share records, a1 being in four of them, so each row has to start from an empty
        // selection.
        SelClear(window, nullptr);
        for (BackRecord r : row.selected) ASSERT_TRUE(SelAddEntry(window, (uintptr_t)r, 0));
        // Reset for each row, so that a type left by the row before can't pass for this one's.
        DWORD type = 0;
        EXPECT_EQ(BookGetSelectionRecordType(window, &type), row.kind) << row.selected.size();
        if (row.kind == 1 || row.kind == 2) {
            EXPECT_EQ(type, row.type);
        }
    }
    SelClear(window, nullptr);
    // The handles are closed only after they have left the selection, and the second table closes
    // last because x belongs to it.
    for (BackRecord r : {a1, a2, b1, x}) {
        SelDeselectEntry(window, (uintptr_t)r);
        BackRecClose(r, 0);
    }
    BackTableClose(other, 0);
}

TEST(ToolDrops, TheTrashTakesSelectedEntriesAndBurnsThemThroughTheWindow) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    // The layout runs before the trash and the clipboard tool are looked up by id.
    book.LayOut();
    PumpObject* trash = PumpGetObjectFromID(window, TOOLS_TRASH_ID);
    PumpObject* clipboard = PumpGetObjectFromID(window, TOOLS_CLIPBOARD_ID);
    ASSERT_NE(trash, nullptr);
    ASSERT_NE(clipboard, nullptr);
    // With nothing selected both targets still return PUMP_CONTINUE; the refusal shows only in the
    // result, which stays 0.
    for (PumpObject* target : {trash, clipboard}) {
        PumpMsg ask = {};
        ask.window = window;
        EXPECT_EQ(BookAcceptSelectedEntries(&ask, target, PumpObjectAttributes(target)), PUMP_CONTINUE);
        EXPECT_EQ(ask.result, 0) << "nothing selected: nothing to take";
    }
    BackRecord entry = StoredIn(book.Pages(0)->sectionTable);
    ASSERT_TRUE(SelAddEntry(window, (uintptr_t)entry, 0));
    for (PumpObject* target : {trash, clipboard}) {
        PumpMsg ask = {};
        ask.window = window;
        EXPECT_EQ(BookAcceptSelectedEntries(&ask, target, PumpObjectAttributes(target)), PUMP_CONTINUE);
        // A target accepts by putting its own address in the result, so the caller learns which
        // object takes the drop.
        EXPECT_EQ(ask.result, (LRESULT)target);
    }
    // This handler only counts and answers 1. It deletes nothing, so the entry's handle is still
    // closed by the test below.
    Raised burn(window, PUMP_MSG_DELETE_SELECTED, 1);
    PumpMsg drop = {};
    drop.window = window;
    // A point two pixels inside the trash's upper left corner.
    drop.pt = {PumpObjectAttributes(trash)->rect.left + 2, PumpObjectAttributes(trash)->rect.top + 2};
    EXPECT_EQ(BookBurnEntries(&drop, trash, PumpObjectAttributes(trash)), PUMP_CONTINUE);
    EXPECT_EQ(burn.count, 1) << "the selected entries are deleted through 5930";
    SelClear(window, nullptr);
    SelDeselectEntry(window, (uintptr_t)entry);
    BackRecClose(entry, 0);
}

// The delete event's handler replies PUMP_FAIL, and the burn has to hand that on as its own return
// instead of carrying on. No entry is selected here.
TEST(ToolDrops, ATrashRefusalFailsTheBurn) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.LayOut();
    PumpObject* trash = PumpGetObjectFromID(window, TOOLS_TRASH_ID);
    Raised burn(window, PUMP_MSG_DELETE_SELECTED, 0, PUMP_FAIL);
    PumpMsg drop = {};
    drop.window = window;
    EXPECT_EQ(BookBurnEntries(&drop, trash, PumpObjectAttributes(trash)), PUMP_FAIL);
    // Drops any error still pending, so that it can't reach the next test.
    UtilClearError();
}

TEST(ToolDrops, AToolDroppedInTheTrashIsToldItBurnt) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.LayOut();
    PumpObject* trash = PumpGetObjectFromID(window, TOOLS_TRASH_ID);
    PumpObject* clipboard = PumpGetObjectFromID(window, TOOLS_CLIPBOARD_ID);
    // Static because a lambda passed as a plain function pointer can't capture a local. It is set
    // to 0 separately, since a static is initialised only once even when the test is repeated.
    static int told = 0;
    told = 0;
    PumpAddObjectEvent(window, clipboard, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_TOOL_BURNED,
                       [](PumpMsg*, PumpObject*, struct PumpObjectAttributes*) -> int {
                           ++told;
                           return PUMP_HANDLED;
                       });
    // The drag travels as an array of words behind lParam: word 2 holds the dragged tool's
    // attributes, word 3 the kind of drag and word 4 the tool itself. The first two stay 0.
    uintptr_t drag[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)PumpObjectAttributes(clipboard), BOOK_DRAG_OBJECTS, (uintptr_t)clipboard};
    PumpMsg drop = {};
    drop.window = window;
    drop.lParam = (LPARAM)drag;
    // The trash is the drop target while the clipboard tool is what is dragged, so the count rises
    // only if the event goes to the object named in the drag words.
    EXPECT_EQ(BookBurnTool(&drop, trash, PumpObjectAttributes(trash)), PUMP_CONTINUE);
    EXPECT_EQ(told, 1);
}

TEST(ToolDrops, AnEntryObjectIsTheMenuTargetOnlyForAStoredEntry) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    BackRecord stored = StoredIn(book.Pages(0)->sectionTable);
    // Created in the same table as the stored entry but never written, so being stored is the only
    // difference between the two.
    BackRecord fresh = BackRecCreate(book.Pages(0)->sectionTable);
    struct Row {
        BackRecord entry;
        int answer;
    } rows[] = {{stored, PUMP_HANDLED}, {fresh, PUMP_CONTINUE}, {0, PUMP_CONTINUE}};
    for (const Row& row : rows) {
        // The object is built by hand, with its attributes pointing at its own block, so the entry
        // set in the block is the one the handler finds through either.
        PumpObject object = {};
        object.block.entry = (uintptr_t)row.entry;
        object.attributes = &object.block;
        PumpMsg msg = {};
        msg.window = window;
        EXPECT_EQ(BookObjectSetFlagsIfEditable(&msg, &object, &object.block), row.answer);
        // The target is named by the object's address in the result; an unsaved entry or none
        // leaves it 0.
        EXPECT_EQ(msg.result, row.answer == PUMP_HANDLED ? (LRESULT)&object : 0);
    }
    BackRecClose(stored, 0);
    BackRecClose(fresh, 0);
}

TEST(ToolDrops, AnEntryDragStartsWithTheCursorOfTheSelectionOrLeavesTheEditorFirst) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    PumpObject object = {};
    // Here the key data is a real section, the ordinary case; the next test covers an entry whose
    // key data is something else.
    object.block.keyData = (uintptr_t)book.Pages(0);
    object.attributes = &object.block;
    PumpMsg msg = {};
    msg.window = window;
    EXPECT_EQ(BookPaneClickSelect(&msg, &object, &object.block), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 0) << "nothing selected: no drag";

    // While the object is being edited the editor is asked to let go first; when it keeps
    // the press, the drag passes on.
    book.Data()->EditedObject = &object;
    Raised leave(window, PUMP_MSG_PREPARE_CHANGE, 0, PUMP_HANDLED);
    BackRecord entry = StoredIn(book.Pages(0)->sectionTable);
    ASSERT_TRUE(SelAddEntry(window, (uintptr_t)entry, 0));
    // Cleared because the message is used a second time.
    msg.result = 0;
    EXPECT_EQ(BookPaneClickSelect(&msg, &object, &object.block), PUMP_CONTINUE);
    EXPECT_EQ(leave.count, 1);
    // The object is a local that is destroyed before the book, so the book's data must not keep
    // pointing at it.
    book.Data()->EditedObject = nullptr;
    SelClear(window, nullptr);
    SelDeselectEntry(window, (uintptr_t)entry);
    BackRecClose(entry, 0);
}

// An address card's key data word names its view state, not a section: a drag of it takes
// the cursor of the section that shows its entry, here a task's move cursor.
TEST(ToolDrops, AnEntryWhoseKeyNamesNoSectionIsDraggedWithTheCursorOfItsEntrysSection) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    SectionClass* cls = book.Pages(0)->sectionClass;
    ASSERT_TRUE(cls);
    // The class is copied whole and put back at the end, because the test overwrites its module
    // and move cursor.
    const SectionClass kept = *cls;
    cls->resourceModule = UtilGetResourceModule();
    cls->moveCursorId = 45;
    // The check below compares handles, so it counts on a second load of the same module and id
    // giving the same handle.
    HCURSOR taskCursor = PrefsLoadCursor(UtilGetResourceModule(), 45);
    ASSERT_TRUE(taskCursor) << "the task's move cursor is in the library";
    // A block of zeros large enough to be read from, but with no section in it.
    static const uintptr_t viewState[64] = {};
    BackRecord entry = StoredIn(book.Pages(0)->sectionTable);
    PumpObject object = {};
    object.attributes = &object.block;
    object.block.keyData = (uintptr_t)viewState;
    // The entry was created in the table of Pages(0), which is the only tie between this object
    // and the section whose cursor is expected.
    object.block.entry = (uintptr_t)entry;
    ASSERT_TRUE(SelAddEntry(window, (uintptr_t)entry, 0));
    PumpMsg msg = {};
    msg.window = window;
    EXPECT_EQ(BookPaneClickSelect(&msg, &object, &object.block), PUMP_CONTINUE);
    EXPECT_EQ((HCURSOR)msg.result, taskCursor) << "the drag starts with the section's cursor";
    SelClear(window, nullptr);
    SelDeselectEntry(window, (uintptr_t)entry);
    BackRecClose(entry, 0);
    *cls = kept;
}

} // namespace
