// Deleting the selected entries (message 5930) on a real book: several entries go in one
// write transaction, and one entry that may not be deleted keeps them all.
#include "tables_fixture.h"

#include <algorithm>

#include "framework_window.h"
#include "refresh.h"
#include "refresh_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "entry/entry_handlers.h"

// The entry services are not built; these stand in for them in this test program.
static EntrySectionView* const kView = (EntrySectionView*)0x5EC7;
// These two have external linkage, outside the unnamed namespace, so that the linker resolves the
// deletion code's calls to them. The view is a made-up pointer that is only compared, never
// followed; SectionDeletes uses it to check that the view found here arrives in the request.
EntrySectionView* EntryFindSectionView(HWND, BackRecord) { return kView; }
int ShowThruRefreshShowingViews(HWND, BackRecord) { return 1; }

namespace {

// The section's side of message 5442: deletes the entry it is given and takes it out of
// the selection, as sections do.
int SectionDeletes(PumpMsg* msg, uintptr_t* data) {
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // The first caller word is the address of the fixture's `deleted` vector, handed over when
    // SetUp registers the handler.
    auto* deleted = (std::vector<BackRecord>*)data[0];
    if (request->view != kView) return PUMP_FAIL;
    if (!BackRecDelete(request->entry)) return PUMP_FAIL;
    // The entry is noted as soon as it is deleted, so `deleted` lists what was attempted inside
    // the transaction, including entries that a later rollback brings back. Only book.Count()
    // tells what is really gone.
    deleted->push_back(request->entry);
    if (!SelRemoveEntry(msg->window, nullptr, (uintptr_t)request->entry)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

class DeleteSelectedTest : public testing::Test {
protected:
    void SetUp() override {
        HWND w = window.Hwnd();
        window.Data()->BookFile = book.File();
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_DELETE_SELECTED, PUMP_APPEND, nullptr, AppDeleteSelectedEntries,
                                      nullptr));
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)&deleted };
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, data, SectionDeletes, nullptr));
    }
    void TearDown() override {
        // `extra` holds handles that did not come from TesBook::Add. They are closed here because
        // TearDown runs before the members are destroyed, while the table and file are still open.
        for (BackRecord r : extra) BackRecClose(r, 0);
    }
    // The selected entries in the order the deletion walks them.
    std::vector<BackRecord> WalkOrder() {
        std::vector<BackRecord> order;
        SelectionNode* node = nullptr;
        for (SelGetFirstEntry(window.Hwnd(), nullptr, &node); node; SelGetNextEntry(window.Hwnd(), nullptr, &node))
            order.push_back((BackRecord)node->entry);
        return order;
    }
    // The tests below expect 2 when the deletion finishes or is declined, and 0 when it fails.
    int Delete() { return PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_SELECTED, 0, 0, nullptr, nullptr); }

    // Members are destroyed in reverse order, so the window, whose AppData holds this book's file
    // handle, goes before the book.
    TesBook book;
    TesBookWindow window;
    std::vector<BackRecord> deleted;
    std::vector<BackRecord> extra;
};

TEST_F(DeleteSelectedTest, SeveralSelectedEntriesAreDeletedInOneTransaction) {
    HWND w = window.Hwnd();
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(SelAddEntry(w, book.Add(TesDate(2026, 3, i), TesDate(2026, 3, i)), 0));
    ASSERT_EQ(SelCountEntries(w), 3);
    EXPECT_EQ(Delete(), 2);
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_EQ(book.Count(), 0);
    EXPECT_EQ(SelCountEntries(w), 0);
}

TEST_F(DeleteSelectedTest, OneReadOnlyEntryAmongThreeRollsBackAndKeepsAllThree) {
    HWND w = window.Hwnd();
    BackRecord a = book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1));
    BackRecord b = book.Add(TesDate(2026, 3, 2), TesDate(2026, 3, 2));
    BackRecord c = book.Add(TesDate(2026, 3, 3), TesDate(2026, 3, 3));
    // The read-only handle is attached to the third record, so the selection holds two writable
    // entries and one that may not be deleted, while the table still counts three records.
    BackRecord readOnly = BackRecOpenAttached(c);
    ASSERT_GT(readOnly, 0);
    extra.push_back(readOnly);
    ASSERT_EQ(BackRecGetAccessEx(readOnly), 2);
    // The selection walks its newest entry first.
    ASSERT_TRUE(SelAddEntry(w, readOnly, 0));
    ASSERT_TRUE(SelAddEntry(w, b, 0));
    ASSERT_TRUE(SelAddEntry(w, a, 0));
    std::vector<BackRecord> order = WalkOrder();
    ASSERT_EQ(order.size(), 3u);
    // The position in the walk is also the number of entries deleted before the failure. The
    // read-only entry is selected first and so walked last: the order is a, b, readOnly, and
    // `before` is 2.
    size_t before = std::find(order.begin(), order.end(), readOnly) - order.begin();
    ASSERT_GT(before, 0u) << "the read-only entry must come after entries that get deleted";

    UtilTrap trap(44);
    EXPECT_EQ(Delete(), 0);
    EXPECT_EQ(trap.Hits(), 1) << "error 44 for the read-only entry";
    UtilClearError();
    // The two checks belong together: with the order above, two deletions did happen, yet the
    // table still holds three records, so they must have been rolled back and not merely skipped.
    EXPECT_EQ(deleted.size(), before) << "the entries before it were deleted inside the transaction";
    EXPECT_EQ(book.Count(), 3) << "the rollback keeps all three";
}

TEST_F(DeleteSelectedTest, AnEntryNeverStoredIsOnlyTakenOutOfTheSelection) {
    HWND w = window.Hwnd();
    BackRecord stored = book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1));
    // The record is created but never written, so there is nothing in the table to delete. It must
    // not reach the section's handler, which is why `deleted` ends up with the stored one alone.
    BackRecord fresh = BackRecCreate(book.Table());
    extra.push_back(fresh);
    ASSERT_TRUE(SelAddEntry(w, stored, 0));
    ASSERT_TRUE(SelAddEntry(w, fresh, 0));
    EXPECT_EQ(Delete(), 2);
    EXPECT_EQ(deleted, (std::vector<BackRecord>{ stored }));
    EXPECT_EQ(book.Count(), 0);
}

TEST_F(DeleteSelectedTest, ABookThatWillNotChangeWhatItShowsStopsTheDeletion) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(SelAddEntry(w, book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1)), 0));
    TesEventRecorder prepare(w);
    prepare.Listen(PUMP_MSG_PREPARE_CHANGE, PUMP_HANDLED);
    // The result is the same 2 as for a finished deletion, so only the empty list and the
    // unchanged count show that nothing was done.
    EXPECT_EQ(Delete(), 2);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(book.Count(), 1);
    ASSERT_EQ(prepare.Events().size(), 1u);
    EXPECT_EQ(prepare.Events()[0].wParam, 0u);
}

TEST_F(DeleteSelectedTest, ASectionThatAnswersHandledSelectsTheEntryInsteadAndStops) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(SelAddEntry(w, book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1)), 0));
    // Two entries are needed here: with only one selected, a walk that wrongly went on would also
    // give a count of 1.
    ASSERT_TRUE(SelAddEntry(w, book.Add(TesDate(2026, 3, 2), TesDate(2026, 3, 2)), 0));
    TesEventRecorder section(w);
    section.Listen(PUMP_MSG_DELETE_ENTRY, PUMP_HANDLED);
    // Whatever selecting the entry instead reports, the walk stops there.
    UtilTrap trap(1);
    Delete();
    UtilClearError();
    EXPECT_EQ(section.Count(PUMP_MSG_DELETE_ENTRY), 1u) << "the walk stops at the first handled entry";
}

}  // namespace
