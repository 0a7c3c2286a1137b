// Undo and Redo of entry operations on a real book: deletions, saves of new and stored
// entries and links, whole groups undone together, and the Edit menu's first item
// following the groups, grayed once they are forgotten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "book/book.h"
#include "book/book_input.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "refresh.h"
#include "refresh_handlers.h"
#include "section_class.h"
#include "test_book.h"
#include "test_book_window.h"
#include "message_boxes.h"
#include "tsutil.h"

// The entry services are not built; in this program the section view of every entry is
// the one the test names, and none raises as the real service does.
static SectionInstance* g_view = nullptr;
EntrySectionView* EntryFindSectionView(HWND, BackRecord) {
    if (!g_view) UtilRaiseError(1, "No section shows the entry.");
    return (EntrySectionView*)g_view;
}
int ShowThruRefreshShowingViews(HWND, BackRecord) { return 1; }

namespace {

struct SectionLog {
    std::vector<BOOL> undoRunning; // what each section call saw
    int deletes = 0;
    int stores = 0;
    std::string refuse;            // the name of an entry whose store fails, with an error
};

// A section's own delete and save paths: each records its undo, then changes the store.
int SectionDeletes(PumpMsg* msg, uintptr_t* data) {
    auto* log = (SectionLog*)data[0];
    auto* request = (EntryDeleteRequest*)msg->lParam;
    if ((SectionInstance*)request->view != g_view) return PUMP_FAIL;
    log->undoRunning.push_back(AppGetData(msg->window)->UndoRunning);
    ++log->deletes;
    if (!BookSetUndoDelete(msg->window, request->entry)) return PUMP_FAIL;
    if (BackRecLock(request->entry) != 1 || !BackRecDelete(request->entry)) return PUMP_FAIL;
    SelRemoveEntry(msg->window, nullptr, (uintptr_t)request->entry);
    return PUMP_CONTINUE;
}

int SectionStores(PumpMsg* msg, uintptr_t* data) {
    auto* log = (SectionLog*)data[0];
    auto* request = (EntryCommitRequest*)msg->lParam;
    log->undoRunning.push_back(AppGetData(msg->window)->UndoRunning);
    ++log->stores;
    if (!log->refuse.empty() && TesTestBook::Name(request->entry) == log->refuse) {
        UtilRaiseError(1, "The section could not store the entry.");
        return PUMP_FAIL;
    }
    if (!request->noUndo && !BookSetUndoWrite(msg->window, request->entry)) return PUMP_FAIL;
    if (!BackRecWrite(request->entry, 1)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

// The pending error's text, to say why a recorder refused.
std::string ErrorText() {
    CTesException* e = UtilIsErrorPending() ? UtilGetError() : nullptr;
    return e ? std::to_string(e->m_code) + ": " + e->m_text : "no error";
}

// The name the book holds for a record, "(gone)" once it is deleted.
std::string StoredName(BackRecord r) {
    BackRecord stored = BackRecOpenAttached(r);
    if (stored <= 0) return "(gone)";
    std::string name = TesTestBook::Name(stored);
    BackRecClose(stored, 0);
    return name;
}

class UndoTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        HWND w = window.Hwnd();
        ASSERT_TRUE(w);
        AppData* app = window.Data();
        app->BookFile = book.File();
        app->UndoGroupEmpty = TRUE;
        app->RedoGroupEmpty = TRUE;
        MakeMenu(w);
        // The book's own menu-state handlers: an item follows its command's handlers.
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_COMMAND_ADDED, PUMP_APPEND, nullptr, BookMenuEnableCommand, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_COMMAND_REMOVED, PUMP_APPEND, nullptr, BookMenuGrayCommand, nullptr));
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)&section };
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, data, SectionDeletes, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_STORE_ENTRY, PUMP_APPEND, data, SectionStores, nullptr));
        kind.kindText = "Diary";
        view.sectionClass = &kind;
        g_view = nullptr;
    }
    void TearDown() override {
        EXPECT_EQ(boxes.Count(), reported) << "failures reported: " << (boxes.Count() ? boxes.Shown()[0] : "");
        g_view = nullptr;
        for (BackRecord r : held) BackRecClose(r, 0);
    }
    static void MakeMenu(HWND w) {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        HMENU edit = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 1002, "&Open");
        AppendMenuA(edit, MF_STRING | MF_GRAYED, CMD_EDIT_UNDO, "&Undo\tCtrl+Z");
        AppendMenuA(edit, MF_STRING, CMD_EDIT_CUT, "Cu&t");
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
        SetMenu(w, bar);
    }
    HMENU Edit() { return GetSubMenu(GetMenu(window.Hwnd()), 1); }
    // The first Edit item: its command, its text, grayed or not.
    UINT ItemCommand() { return GetMenuItemID(Edit(), 0); }
    std::string ItemText() {
        char text[128] = {};
        GetMenuStringA(Edit(), 0, text, sizeof text, MF_BYPOSITION);
        return text;
    }
    bool ItemGrayed() { return (GetMenuState(Edit(), 0, MF_BYPOSITION) & MF_GRAYED) != 0; }
    bool Registered(UINT command) { return PumpIsCommandRegistered(window.Hwnd(), command) != 0; }

    void Choose(UINT command) { SendMessageA(window.Hwnd(), WM_COMMAND, command, 0); }
    BackRecord Add(const char* name) {
        BackRecord r = book.Add(name);
        if (r > 0) held.push_back(r);
        return r;
    }
    // Deletes as an operation of the program does: the recorder first.
    bool RecordAndDelete(BackRecord r) {
        if (g_view) {
            EntryDeleteRequest request = { (EntrySectionView*)g_view, r };
            return PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ==
                   PUMP_CONTINUE;
        }
        return BookSetUndoDelete(window.Hwnd(), r) && BackRecLock(r) == 1 && BackRecDelete(r);
    }
    // The names stored in the book, sorted.
    std::vector<std::string> Stored() {
        std::vector<std::string> names;
        long count = BackIndexGetCount(book.Table(), TesTestBook::FIELD_NAME);
        for (long i = 1; i <= count; ++i) {
            BackRecord r = book.At(TesTestBook::FIELD_NAME, i);
            if (r <= 0) break;
            names.push_back(TesTestBook::Name(r));
            BackRecClose(r, 0);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Barrier() { return PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0; }

    TesScriptedMessageBoxes boxes;
    size_t reported = 0; // the failures a test expects the window to report
    TesTestBook book;
    TesBookWindow window;
    SectionLog section;
    SectionClass kind{};
    SectionInstance view{};
    std::vector<BackRecord> held;
};

typedef std::vector<std::string> Names;

TEST_F(UndoTest, DeleteThenUndoStoresAgainAndRedoDeletesAgain) {
    struct Row {
        bool throughSection;
        const char* undoText; // the first Edit item after the deletion
        const char* redoText; // after Undo
    };
    // Without a section to name the kind the item keeps its text, but not its state.
    static const Row rows[] = {
        { true, "&Undo Diary Deletion\tCtrl+Z", "&Redo Diary Deletion\tCtrl+Y" },
        { false, "&Undo\tCtrl+Z", "&Undo\tCtrl+Z" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.throughSection ? "through the section" : "in the store");
        g_view = row.throughSection ? &view : nullptr;
        ModifyMenuA(Edit(), 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, CMD_EDIT_UNDO, "&Undo\tCtrl+Z");
        BackRecord keep = Add("keep");
        BackRecord gone = Add("gone");
        ASSERT_TRUE(RecordAndDelete(gone));
        EXPECT_EQ(Stored(), Names({ "keep" }));
        EXPECT_EQ(ItemText(), row.undoText);
        EXPECT_FALSE(ItemGrayed());
        EXPECT_TRUE(Registered(CMD_EDIT_UNDO));

        Choose(CMD_EDIT_UNDO);
        EXPECT_EQ(Stored(), Names({ "gone", "keep" }));
        EXPECT_FALSE(Registered(CMD_EDIT_UNDO)) << "Undo is used up";
        EXPECT_TRUE(Registered(CMD_EDIT_REDO));
        if (row.throughSection) {
            EXPECT_EQ(ItemCommand(), (UINT)CMD_EDIT_REDO);
            EXPECT_EQ(ItemText(), row.redoText);
            EXPECT_FALSE(ItemGrayed());
        }

        Choose(CMD_EDIT_REDO);
        EXPECT_EQ(Stored(), Names({ "keep" }));
        EXPECT_FALSE(Registered(CMD_EDIT_REDO));
        EXPECT_TRUE(Registered(CMD_EDIT_UNDO)) << "Redo records the deletion for Undo again";
        if (row.throughSection) {
            EXPECT_EQ(ItemCommand(), (UINT)CMD_EDIT_UNDO);
        }

        // A new operation starts with the barrier and replaces the group.
        ASSERT_TRUE(Barrier());
        ASSERT_TRUE(RecordAndDelete(keep));
        Choose(CMD_EDIT_UNDO);
        EXPECT_EQ(Stored(), Names({ "keep" })) << "only the latest group comes back";
        ASSERT_TRUE(Barrier());
        ASSERT_TRUE(book.Delete(keep));
    }
}

// An entry a section shows comes back through that section's save path, so that the section
// shows it at once, and with the links the deletion took; Redo deletes it again, links and all.
TEST_F(UndoTest, ADeletedEntryComesBackThroughItsSectionWithItsLinks) {
    g_view = &view;
    BackRecord gone = Add("gone");
    BackRecord friendly = Add("friend");
    BackRecord other = Add("other");
    ASSERT_TRUE(BackLinkCreate(gone, friendly, 1, 1));
    ASSERT_TRUE(BackLinkCreate(gone, other, 1, 1));
    ASSERT_TRUE(Barrier());
    ASSERT_TRUE(RecordAndDelete(gone));
    EXPECT_FALSE(BackRecHasLinks(friendly, 1)) << "the deletion takes the links with it";
    const std::string undoText = ItemText();
    EXPECT_EQ(undoText, "&Undo Diary Deletion\tCtrl+Z") << "the links leave the deletion's text";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "Undo after Redo" : "first Undo");
        const int storesBefore = section.stores;
        Choose(CMD_EDIT_UNDO);
        EXPECT_EQ(Stored(), Names({"friend", "gone", "other"}));
        EXPECT_EQ(section.stores, storesBefore + 1) << "the section stored the entry it shows";
        EXPECT_TRUE(BackLinkExists(gone, friendly, 1));
        EXPECT_TRUE(BackLinkExists(gone, other, 1));
        EXPECT_TRUE(BackLinkExists(other, gone, 1)) << "seen from both ends";
        EXPECT_TRUE(Registered(CMD_EDIT_REDO));

        Choose(CMD_EDIT_REDO);
        EXPECT_EQ(Stored(), Names({"friend", "other"}));
        EXPECT_FALSE(BackRecHasLinks(friendly, 1));
        EXPECT_FALSE(BackRecHasLinks(other, 1));
        EXPECT_TRUE(Registered(CMD_EDIT_UNDO));
    }
}

TEST_F(UndoTest, UndoRecordsItsReverseInUndoModeAndRedoInNormalMode) {
    HWND w = window.Hwnd();
    g_view = &view;
    // Each reverse recording gives its group's command its first handler.
    struct Seen {
        std::vector<std::pair<UINT, BOOL>> added;
    } seen;
    auto onAdded = [](PumpMsg* msg, uintptr_t* data) -> int {
        ((Seen*)data[0])->added.push_back({ (UINT)msg->wParam, AppGetData(msg->window)->UndoRunning });
        return PUMP_CONTINUE;
    };
    BackRecord r = Add("entry");
    ASSERT_TRUE(RecordAndDelete(r));
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)&seen };
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_COMMAND_ADDED, PUMP_APPEND, data, onAdded, nullptr));
    Choose(CMD_EDIT_UNDO);
    Choose(CMD_EDIT_REDO);
    typedef std::pair<UINT, BOOL> Added;
    EXPECT_EQ(seen.added, (std::vector<Added>{ { CMD_EDIT_REDO, TRUE }, { CMD_EDIT_UNDO, FALSE } }));
    EXPECT_FALSE(window.Data()->UndoRunning);
    EXPECT_EQ(section.deletes, 2) << "Redo deleted through the section";
}

TEST_F(UndoTest, ThreeEntriesDeletedInOneGroupComeBackTogether) {
    g_view = &view;
    BackRecord a = Add("a");
    BackRecord b = Add("b");
    BackRecord c = Add("c");
    ASSERT_TRUE(Barrier());
    for (BackRecord r : { a, b, c }) ASSERT_TRUE(RecordAndDelete(r));
    EXPECT_TRUE(Stored().empty());
    Choose(CMD_EDIT_UNDO);
    EXPECT_EQ(Stored(), Names({ "a", "b", "c" }));
    Choose(CMD_EDIT_REDO);
    EXPECT_TRUE(Stored().empty()) << "Redo deletes all three again";
}

TEST_F(UndoTest, UndoOfANewEntryDeletesItAndRedoStoresIt) {
    BackRecord fresh = BackRecCreate(book.Table());
    ASSERT_GT(fresh, 0);
    held.push_back(fresh);
    ASSERT_TRUE(BackFieldSet(fresh, TesTestBook::FIELD_NAME, "fresh", -1));
    ASSERT_TRUE(BookSetUndoWrite(window.Hwnd(), fresh)) << ErrorText();
    ASSERT_TRUE(BackRecWrite(fresh, 1));
    EXPECT_EQ(Stored(), Names({ "fresh" }));
    Choose(CMD_EDIT_UNDO);
    EXPECT_TRUE(Stored().empty());
    Choose(CMD_EDIT_REDO);
    EXPECT_EQ(Stored(), Names({ "fresh" }));
}

TEST_F(UndoTest, UndoOfASaveRemovesItsLinksFirstThenRestoresThePreviousContents) {
    HWND w = window.Hwnd();
    BackRecord entry = Add("before");
    BackRecord other = Add("other");
    const DWORD kLinkKind = 1;
    // The save of a changed entry together with a new link, as one group.
    ASSERT_TRUE(Barrier());
    ASSERT_TRUE(BookSetUndoWrite(w, entry));
    ASSERT_TRUE(BackFieldSet(entry, TesTestBook::FIELD_NAME, "after", -1));
    ASSERT_TRUE(BackRecWrite(entry, 1));
    ASSERT_TRUE(BookSetUndoLink(w, entry, other, kLinkKind, 0));
    ASSERT_TRUE(BackLinkCreate(entry, other, kLinkKind, kLinkKind));
    EXPECT_EQ(StoredName(entry), "after");

    // What the store holds once the link actions have run, before the entry is restored.
    struct Seen {
        BackRecord entry, other;
        int count = 0;
        bool linked = true;
        std::string name;
    } seen{ entry, other };
    auto atLinksEnd = [](PumpMsg*, uintptr_t* data) -> int {
        auto* s = (Seen*)data[0];
        if (s->count++ == 0) {
            s->linked = BackLinkExists(s->entry, s->other, 1) != 0;
            s->name = StoredName(s->entry);
        }
        return PUMP_CONTINUE;
    };
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)&seen };
    PumpHandler* node = PumpAddEventEvent(w, PUMP_MSG_UNDO_LINKS_END, PUMP_APPEND, data, atLinksEnd, nullptr);
    ASSERT_TRUE(node);

    Choose(CMD_EDIT_UNDO);
    EXPECT_GE(seen.count, 1);
    EXPECT_FALSE(seen.linked) << "the link goes first";
    EXPECT_EQ(seen.name, "after") << "the entry is still as saved while its links are undone";
    EXPECT_EQ(StoredName(entry), "before");
    EXPECT_FALSE(BackLinkExists(entry, other, kLinkKind));
    PumpRemoveEventEvent(w, PUMP_MSG_UNDO_LINKS_END, node);

    Choose(CMD_EDIT_REDO);
    EXPECT_EQ(StoredName(entry), "after");
    EXPECT_TRUE(BackLinkExists(entry, other, kLinkKind)) << "Redo links the two again with the same kind";
}

TEST_F(UndoTest, LinkTextChangesOnlyForAnOddKindWithoutTheFlag) {
    struct Row {
        DWORD kind;
        int flag;
        const char* text;
    };
    static const Row rows[] = {
        { 1, 0, "&Undo Link\tCtrl+Z" },
        { 2, 0, "&Undo\tCtrl+Z" },
        { 1, 1, "&Undo\tCtrl+Z" },
    };
    HWND w = window.Hwnd();
    BackRecord a = Add("a");
    BackRecord b = Add("b");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind * 10 + row.flag);
        ModifyMenuA(Edit(), 0, MF_BYPOSITION | MF_STRING, CMD_EDIT_UNDO, "&Undo\tCtrl+Z");
        ASSERT_TRUE(BookSetUndoLink(w, a, b, row.kind, row.flag)) << ErrorText();
        ASSERT_TRUE(BackLinkCreate(a, b, row.kind, row.kind));
        EXPECT_EQ(ItemText(), row.text);
        // A group of links alone is undone by its tail.
        Choose(CMD_EDIT_UNDO);
        EXPECT_FALSE(BackLinkExists(a, b, row.kind));
        ASSERT_TRUE(Barrier());
    }
}

TEST_F(UndoTest, AfterTheBarrierTheItemIsGrayedAndTheCommandDoesNothing) {
    g_view = &view;
    BackRecord r = Add("entry");
    // Once with the Undo group, once with the Redo group.
    for (int redo = 0; redo < 2; ++redo) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        ASSERT_TRUE(Barrier());
        ASSERT_TRUE(RecordAndDelete(r));
        if (redo) Choose(CMD_EDIT_UNDO);
        UINT command = redo ? CMD_EDIT_REDO : CMD_EDIT_UNDO;
        EXPECT_EQ(ItemCommand(), command);
        EXPECT_FALSE(ItemGrayed());
        Names before = Stored();

        ASSERT_TRUE(Barrier());
        EXPECT_TRUE(ItemGrayed());
        EXPECT_FALSE(Registered(CMD_EDIT_UNDO));
        EXPECT_FALSE(Registered(CMD_EDIT_REDO));
        EXPECT_TRUE(window.Data()->UndoGroupEmpty);
        EXPECT_TRUE(window.Data()->RedoGroupEmpty);
        Choose(command);
        EXPECT_EQ(Stored(), before) << "the command does nothing";
        if (!redo) {
            ASSERT_TRUE(BackRecRestorePrevious(r)) << "put the entry back for the next round";
        }
    }
}

TEST_F(UndoTest, ARolledBackDeletionOfSeveralEntriesLeavesNoUndo) {
    HWND w = window.Hwnd();
    g_view = &view;
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_DELETE_SELECTED, PUMP_APPEND, nullptr, AppDeleteSelectedEntries, nullptr));
    BackRecord a = Add("a");
    BackRecord b = Add("b");
    BackRecord c = Add("c");
    // A read-only handle of c stops the deletion after a and b were recorded and deleted.
    BackRecord readOnly = BackRecOpenAttached(c);
    ASSERT_GT(readOnly, 0);
    held.push_back(readOnly);
    ASSERT_TRUE(SelAddEntry(w, readOnly, 0));
    ASSERT_TRUE(SelAddEntry(w, b, 0));
    ASSERT_TRUE(SelAddEntry(w, a, 0));

    UtilTrap trap(44);
    EXPECT_EQ(PumpRaiseEventEvent(w, PUMP_MSG_DELETE_SELECTED, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(trap.Hits(), 1);
    UtilClearError();
    ASSERT_EQ(section.deletes, 2) << "the sections recorded Undo for a and b";
    EXPECT_EQ(Stored(), Names({ "a", "b", "c" })) << "the roll-back kept all three";
    EXPECT_TRUE(ItemGrayed());
    EXPECT_FALSE(Registered(CMD_EDIT_UNDO));
    Choose(CMD_EDIT_UNDO);
    EXPECT_EQ(section.stores, 0) << "nothing to undo";
    EXPECT_EQ(Stored(), Names({ "a", "b", "c" }));
}

// A change undone and redone, again and again: each step brings the other contents back,
// whether the section stores the entry through its own save path or the store does.
TEST_F(UndoTest, UndoThenRedoOfAChangeBringsTheChangeBack) {
    HWND w = window.Hwnd();
    for (bool throughSection : { true, false }) {
        SCOPED_TRACE(throughSection ? "through the section" : "in the store");
        g_view = throughSection ? &view : nullptr;
        BackRecord entry = Add("before");
        ASSERT_TRUE(Barrier());
        ASSERT_TRUE(BookSetUndoWrite(w, entry)) << ErrorText();
        ASSERT_TRUE(BackFieldSet(entry, TesTestBook::FIELD_NAME, "after", -1));
        ASSERT_TRUE(BackRecWrite(entry, 1));
        if (throughSection) {
            EXPECT_EQ(ItemText(), "&Undo Diary Changes\tCtrl+Z");
        }
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            Choose(CMD_EDIT_UNDO);
            EXPECT_EQ(StoredName(entry), "before");
            EXPECT_TRUE(Registered(CMD_EDIT_REDO));
            if (throughSection) {
                EXPECT_EQ(ItemCommand(), (UINT)CMD_EDIT_REDO);
                EXPECT_EQ(ItemText(), "&Redo Diary Changes\tCtrl+Y");
            }
            Choose(CMD_EDIT_REDO);
            EXPECT_EQ(StoredName(entry), "after") << "Redo brings the change back";
            EXPECT_TRUE(Registered(CMD_EDIT_UNDO));
        }
        EXPECT_EQ(section.stores, throughSection ? 4 : 0);
        ASSERT_TRUE(Barrier());
        section.stores = 0;
    }
}

TEST_F(UndoTest, EveryRedoTextNamesCtrlYAndEveryUndoTextCtrlZ) {
    struct Row {
        UINT id;
        const char* key;
    };
    static const Row rows[] = {
        { 25100, "\tCtrl+Z" }, { 25102, "\tCtrl+Z" }, { 25103, "\tCtrl+Z" }, { 25104, "\tCtrl+Z" },
        { 25105, "\tCtrl+Z" }, { 25200, "\tCtrl+Y" }, { 25202, "\tCtrl+Y" }, { 25203, "\tCtrl+Y" },
        { 25204, "\tCtrl+Y" }, { 25205, "\tCtrl+Y" },
    };
    for (const Row& row : rows) {
        char text[128] = {};
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), row.id, text, sizeof text), 0) << row.id;
        std::string s = text;
        ASSERT_GE(s.size(), strlen(row.key)) << row.id;
        EXPECT_EQ(s.substr(s.size() - strlen(row.key)), row.key) << row.id << ": " << s;
    }
}

// An action that fails stops the command: the older actions and the tail do not run, and the
// group stays for another try.
TEST_F(UndoTest, AFailingActionStopsTheChainAndLeavesTheGroup) {
    HWND w = window.Hwnd();
    g_view = &view;
    BackRecord first = Add("first");
    BackRecord second = Add("second");
    ASSERT_TRUE(Barrier());
    for (BackRecord r : { first, second }) {
        std::string changed = TesTestBook::Name(r) + " changed";
        ASSERT_TRUE(BookSetUndoWrite(w, r)) << ErrorText();
        ASSERT_TRUE(BackFieldSet(r, TesTestBook::FIELD_NAME, changed.c_str(), -1));
        ASSERT_TRUE(BackRecWrite(r, 1));
    }
    // The newest action (the second entry's) runs first, and fails.
    section.refuse = "second";
    Choose(CMD_EDIT_UNDO);
    reported = 1;
    EXPECT_EQ(boxes.Count(), 1u) << "the failure is reported";
    EXPECT_EQ(section.stores, 1) << "the older action did not run";
    EXPECT_EQ(StoredName(first), "first changed");
    EXPECT_EQ(StoredName(second), "second changed");
    EXPECT_TRUE(Registered(CMD_EDIT_UNDO)) << "the tail did not forget the group";
    EXPECT_FALSE(Registered(CMD_EDIT_REDO));
    EXPECT_FALSE(window.Data()->UndoGroupEmpty);
    EXPECT_FALSE(window.Data()->UndoRunning);
    EXPECT_FALSE(ItemGrayed());

    // Once the section stores again, the same group undoes both.
    section.refuse.clear();
    Choose(CMD_EDIT_UNDO);
    EXPECT_EQ(StoredName(first), "first");
    EXPECT_EQ(StoredName(second), "second");
    EXPECT_FALSE(Registered(CMD_EDIT_UNDO));
    EXPECT_TRUE(Registered(CMD_EDIT_REDO));
}

}  // namespace
