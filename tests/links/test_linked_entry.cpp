// A new entry linked to the selection, on a real window with real book rows: the entry dialog
// is asked for with the selection's description and the selection itself, the window goes on
// with a fresh one, and the dialog's save links every selected entry to the new one.
#include "link_world.h"

#include "book/book_handlers.h"
#include "entry/links_res.h"

namespace {

// A missing string gives an empty text, as the buffer starts zeroed.
std::string ResourceText(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// What the section's dialog was asked to open with, and its answer.
struct OpenSeen {
    int count = 0;
    SectionInstance* section = nullptr;
    std::string text;
    PumpSelectionPart* part = nullptr;
    PumpSelectionPart* tempEntries = nullptr;
    int answer = PUMP_HANDLED;
};

// Stands in for the section that would open the dialog. It keeps the request's pointers for later
// comparison but copies the caption, so the text can be checked after the request is gone.
int RecordOpen(PumpMsg* msg, uintptr_t* data) {
    auto* seen = (OpenSeen*)data[0];
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    ++seen->count;
    seen->section = request->section;
    seen->text = request->linkCaption ? request->linkCaption : "";
    seen->part = (PumpSelectionPart*)request->linkEntry;
    seen->tempEntries = (PumpSelectionPart*)request->tempEntries;
    // A refusal raises an error along with its answer, so the caller sees a failure with a cause.
    if (seen->answer == PUMP_FAIL) UtilRaiseError(1, "refused");
    return seen->answer;
}

// The destinations of a record's kind-1 links, in the order they were made.
std::vector<std::string> LinkedNames(BackRecord record) {
    std::vector<std::string> names;
    // Both 0 and -1 end the walk. The next link is asked of the record and not of the link, so
    // each link can be closed before the step.
    for (BackLink link = BackLinkOpenFirst(record, 1); link && link != -1; link = BackLinkOpenNext(record)) {
        BackRecord other = BackLinkOpenDestRecEx(link, 1);
        // A destination that does not open is left out of the names, but its link is still closed
        // below.
        if (other > 0) {
            names.push_back(TesTestBook::Name(other));
            BackRecClose(other, 0);
        }
        BackLinkClose(link);
    }
    return names;
}

class LinkedEntryTest : public linkworld::World {
protected:
    void SetUp() override {
        World::SetUp();
        // The handler gets the address of the fixture's member, so a test can assign a fresh
        // OpenSeen without registering again.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&seen};
        ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, words, RecordOpen, nullptr));
    }
    void Select(BackRecord record) { ASSERT_TRUE(SelAddEntry(window.Hwnd(), (uintptr_t)record, 0)); }
    PumpSelectionPart* Current() { return window.Record()->mainSelection; }

    OpenSeen seen;
    // Only an address to recognise: the tests compare it with what the request carries and never
    // read a section through it.
    SectionInstance* const target = (SectionInstance*)&seen;
};

TEST_F(LinkedEntryTest, TheDialogStartsWithTheSelectionsDescription) {
    // Longer than the section's buffer: of the 200 characters 127 remain, and the terminating zero
    // makes 128.
    const std::string longName(200, 'x');
    struct Row {
        std::vector<std::string> selected;
        std::string argument;
    } const kRows[] = {
        {{"Ann Lee"}, "Ann Lee"},
        // The section writes at most 128 characters with the terminating zero.
        {{longName}, longName.substr(0, 127)},
        {{"Ann Lee", "Bob Roe"}, ResourceText(IDS_LINK_SEVERAL_ENTRIES)},
    };
    for (const Row& row : kRows) {
        // Without this the earlier rows' entries would still be selected, and a single name would
        // count as several.
        SelClear(window.Hwnd(), nullptr);
        for (const std::string& name : row.selected) Select(Add(name.c_str()));
        seen = OpenSeen();
        ASSERT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 1);
        ASSERT_EQ(seen.count, 1);
        EXPECT_EQ(seen.section, target);
        char expected[400] = "";
        // Built from the same resource text as the dialog's, so the test checks the argument put
        // in and not the wording.
        UtilFormat(expected, sizeof expected, ResourceText(IDS_LINK_NEW_ENTRY_TEXT).c_str(), row.argument.c_str());
        EXPECT_EQ(seen.text, expected) << row.selected.size();
        EXPECT_EQ(seen.part, seen.tempEntries);
        // The window has let go of the handed selection, so each round releases it itself.
        EntryReleaseLinkSelection(window.Hwnd(), seen.part);
    }
}

TEST_F(LinkedEntryTest, NothingSelectedOpensNoDialog) {
    // Having nothing to link is not a failure: the answer is 1, as when the dialog opens.
    EXPECT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 1);
    EXPECT_EQ(seen.count, 0);
}

TEST_F(LinkedEntryTest, TheDialogTakesTheSelectionAndTheWindowGoesOnWithAnEmptyOne) {
    Select(Add("B"));
    PumpSelectionPart* before = Current();
    ASSERT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 1);
    EXPECT_EQ(seen.part, before);
    EXPECT_NE(Current(), before);
    // The window has a new, empty selection at once, before the dialog is saved or cancelled.
    EXPECT_EQ(SelCountEntries(window.Hwnd()), 0);
    // Cancelled: the dialog's destroy path drops the handed selection; nothing is linked and
    // the earlier selection does not come back.
    EXPECT_EQ(EntryReleaseLinkSelection(window.Hwnd(), seen.part), 1);
    EXPECT_EQ(SelCountEntries(window.Hwnd()), 0);
    // records[0] is B, the first entry added in this test.
    EXPECT_FALSE(BackRecHasLinks(records[0], 1));
    // Releasing no selection is allowed and also answers 1.
    EXPECT_EQ(EntryReleaseLinkSelection(window.Hwnd(), nullptr), 1);
}

TEST_F(LinkedEntryTest, ARefusedDialogGivesTheSelectionBack) {
    Select(Add("B"));
    PumpSelectionPart* before = Current();
    seen.answer = PUMP_FAIL;
    EXPECT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 0);
    // The very same selection object is back, not a copy. It belongs to the window again, so this
    // test does not release it.
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(SelCountEntries(window.Hwnd()), 1);
}

TEST_F(LinkedEntryTest, SavingLinksEverySelectedEntryLastSelectedFirstEachRecordedForUndo) {
    Select(Add("B"));
    Select(Add("C"));
    ASSERT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 1);
    BackRecord made = Add("New");
    ASSERT_TRUE(LinkSelectionToEntry(window.Hwnd(), made, (PumpObject*)seen.part, FALSE)) << UtilGetErrorCode();
    // The links are made from the last selected entry to the first: B then C selected gives C, B.
    EXPECT_EQ(LinkedNames(made), std::vector<std::string>({"C", "B"}));
    EXPECT_TRUE(PumpIsCommandRegistered(window.Hwnd(), CMD_EDIT_UNDO));
    EXPECT_FALSE(BackRecIsLocked(made)) << "a lock taken for the save goes with it";
    // Each link was recorded for Undo: the save's Undo takes both away.
    SendMessageA(window.Hwnd(), WM_COMMAND, CMD_EDIT_UNDO, 0);
    // A single Undo command takes back both links, so they form one step for the user.
    EXPECT_EQ(LinkedNames(made), std::vector<std::string>());
    EXPECT_FALSE(BackLinkExists(records[0], made, 1));
    EntryReleaseLinkSelection(window.Hwnd(), seen.part);
}

TEST_F(LinkedEntryTest, NoUndoLinksWithoutAnUndoStep) {
    Select(Add("B"));
    ASSERT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 1);
    BackRecord made = Add("New");
    ASSERT_TRUE(LinkSelectionToEntry(window.Hwnd(), made, (PumpObject*)seen.part, TRUE));
    EXPECT_EQ(LinkedNames(made), std::vector<std::string>({"B"}));
    // The link is made all the same; only the Undo command stays unregistered.
    EXPECT_FALSE(PumpIsCommandRegistered(window.Hwnd(), CMD_EDIT_UNDO));
    EntryReleaseLinkSelection(window.Hwnd(), seen.part);
}

TEST_F(LinkedEntryTest, AnEntryLockedElsewhereFailsTheSaveAndLeavesTheNewEntryUnlocked) {
    BackRecord b = Add("B");
    Select(b);
    ASSERT_EQ(EntryCreateLinkedEntry(window.Hwnd(), target), 1);
    // Another handle of B holds its lock.
    BackRecord other = 0;
    // Looks through the first four positions for B's row to get a second handle to it, since a
    // lock held by another handle is what the save must run into.
    for (long position = 0; position < 4 && !other; ++position) {
        BackRecord r = 0;
        try {
            // A position without a row may throw, which counts here as no record.
            r = book.At(0, position);
        } catch (CTesException*) {
            r = 0;
        }
        // The match stays open for the lock; the other rows are closed at once.
        if (r > 0 && TesTestBook::Name(r) == "B") other = r;
        else if (r > 0) BackRecClose(r, 0);
    }
    // Clears errors left by the search, so that they are not mistaken for the save's.
    UtilClearError();
    ASSERT_GT(other, 0);
    ASSERT_EQ(BackRecLock(other), 1);
    BackRecord made = Add("New");
    EXPECT_FALSE(LinkSelectionToEntry(window.Hwnd(), made, (PumpObject*)seen.part, FALSE));
    UtilClearError();
    // The failed save must leave nothing half done: neither a link nor a lock on the new entry.
    EXPECT_FALSE(BackRecHasLinks(made, 1));
    EXPECT_FALSE(BackRecIsLocked(made));
    // The lock is given up before its handle is closed and the selection released.
    BackRecUnlock(other);
    BackRecClose(other, 0);
    EntryReleaseLinkSelection(window.Hwnd(), seen.part);
}

} // namespace
