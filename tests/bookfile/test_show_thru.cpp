// Show-through on real books: the walk over the sections a section shows, the tests the
// views ask, the refresh after a change, the defaults of a new book and the table's hook.
#include <gtest/gtest.h>

#include <string.h>

#include <stdexcept>
#include <vector>

#include "bookfile/show_thru.h"
#include "bookfile/bookfile_handlers.h"
#include "fake_section_kind.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "refresh.h"
#include "section_kinds.h"
#include "section_registration.h"
#include "sectlist_fixture.h"

namespace {

// Builds books whose sections show one another's entries and checks the stored rows, the walk over
// them and the refreshes they cause. ShowThruBook registers the fake kinds, lays out the rows,
// opens the table and loads the sections; tests then name sections by index, with a head and a
// tables instance for each. Visits listens on the window while it lives and notes which section
// each raised event reached. Rows are keyed by a head's stored id and hold a packed list of 8-byte
// ids, so a test can write a row, walk it and read it back.
const UINT kOtherEvent = 6233;

// A book of sections, each a tab row and its table, one fake kind per section kind, and the
// "__SHOWTHRU" table the window's data holds.
class ShowThruBook {
public:
    struct Section {
        const char* name;
        DWORD kind;
        DWORD leafFlags = 0;
    };
    explicit ShowThruBook(std::vector<Section> sections) {
        for (const Section& s : sections) {
            // A kind is registered once however many sections use it: Cal and Cal2 share one fake.
            // The first one registered also gets the true flag.
            bool first = m_kinds.empty();
            bool known = false;
            for (auto& k : m_kinds) known = known || k->Type() == s.kind;
            if (!known) m_kinds.push_back(std::make_unique<TesFakeSectionKind>(m_book.Hwnd(), s.kind, "Fake", first));
        }
        m_book.AddCovers();
        // A tab row and its table row share a sequence number, and sections step by two: 3, 5, 7.
        int sequence = 3;
        for (const Section& s : sections) {
            m_book.AddTable(s.name, s.kind);
            m_book.AddRow(kLeaf, s.name, sequence, s.leafFlags);
            m_book.AddRow(s.kind, s.name, sequence);
            sequence += 2;
        }
        // The table has to exist before it can be opened, and the window's data has to hold its
        // handle before a walk reads a row.
        EXPECT_TRUE(ShowThruCreateRecord(m_book.Hwnd(), m_book.File()));
        m_table = BackTableOpen(m_book.File(), "__SHOWTHRU");
        EXPECT_GT(m_table, 0);
        m_book.Data()->ShowThroughTable = m_table;
        EXPECT_TRUE(SectLoadSections(m_book.Hwnd(), m_book.Sections(), FALSE)) << UtilGetErrorCode();
        std::vector<SectionInstance*> list = m_book.Instances();
        // With n sections the list is front cover, n pairs of head and tables, back cover. For n =
        // 2 that is 6 instances: i = 1 and 3 are taken, and i = 5, the back cover, fails 7 < 6.
        for (size_t i = 1; i + 2 < list.size(); i += 2) {
            m_heads.push_back(list[i]);
            m_tables.push_back(list[i + 1]);
        }
        EXPECT_EQ(m_heads.size(), sections.size());
        AppCancelEntryRefresh(m_book.Hwnd(), nullptr);
    }
    ~ShowThruBook() {
        // The queue and the two page pointers name instances, so they are cleared before the
        // instances are freed. The table is closed last, since a head can hold a row of it in
        // showThruRow.
        AppCancelEntryRefresh(m_book.Hwnd(), nullptr);
        m_book.Data()->LeftSection = m_book.Data()->RightSection = nullptr;
        m_book.FreeInstances();
        m_book.Data()->ShowThroughTable = 0;
        if (m_table > 0) BackTableClose(m_table, 0);
    }
    HWND Hwnd() const { return m_book.Hwnd(); }
    AppData* Data() const { return m_book.Data(); }
    SectionInstance* Head(size_t i) const { return m_heads.at(i); }
    SectionInstance* Tables(size_t i) const { return m_tables.at(i); }
    BackTable ShowThruTable() const { return m_table; }
    TesFakeSectionKind& Kind(DWORD type) {
        for (auto& k : m_kinds)
            if (k->Type() == type) return *k;
        throw std::runtime_error("no such kind");
    }

    // Writes the row of section `into` listing these ids as they are given.
    void WriteRow(size_t into, const std::vector<const BYTE*>& ids) {
        // Ids are packed back to back, 8 bytes each, and not checked against the book, so a row
        // may name sections that do not exist. An empty list stores a null value of size 0. Each
        // call creates a new row, so use it once per section.
        std::vector<BYTE> from;
        for (const BYTE* id : ids) from.insert(from.end(), id, id + 8);
        BackRecord row = BackRecCreate(m_table);
        ASSERT_GT(row, 0);
        ASSERT_TRUE(BackFieldSet(row, 3, Head(into)->storedId, 1));
        ASSERT_TRUE(BackFieldSet(row, 4, from.empty() ? nullptr : from.data(), (int)from.size()));
        ASSERT_TRUE(BackRecWrite(row, 1));
        BackRecClose(row, 0);
    }
    // The ids the section's stored row lists, as head indexes (-1 for an id of no section).
    std::vector<int> StoredList(size_t into) {
        std::vector<int> found;
        BackRecord row = BackRecFind(m_table, 3, Head(into)->storedId, 1);
        // -2 marks a missing row, which must stay distinct from an empty result: a row that lists
        // nothing.
        if (row <= 0) return {-2};
        const BYTE* from = (const BYTE*)BackFieldGet(row, 4, nullptr);
        int size = from ? BackFieldGetSize(row, 4) : 0;
        // A 16-byte value gives two turns, at = 0 and 8. A tail shorter than 8 bytes is left out.
        for (int at = 0; at + 8 <= size; at += 8) {
            int index = -1;
            for (size_t h = 0; h < m_heads.size(); ++h)
                if (BackIdCompare(from + at, m_heads[h]->storedId) == 0) index = (int)h;
            found.push_back(index);
        }
        BackRecClose(row, 0);
        return found;
    }
    // An entry stored in the section's table.
    BackRecord NewEntry(size_t section) {
        BackRecord entry = BackRecCreate(Tables(section)->sectionTable);
        EXPECT_GT(entry, 0);
        EXPECT_TRUE(BackFieldSet(entry, 3, "entry", -1));
        EXPECT_TRUE(BackRecWrite(entry, 1));
        return entry;
    }
    std::vector<SectionInstance*> Queued() const {
        std::vector<SectionInstance*> queued;
        for (DeferredRefresh* n = AppGetRefreshQueue(); n; n = n->next) queued.push_back(n->section);
        return queued;
    }

private:
    TesSectBook m_book;
    // Declared after the book, so the fakes go before its window does. Pointers keep each fake at
    // one address while the vector grows.
    std::vector<std::unique_ptr<TesFakeSectionKind>> m_kinds;
    BackTable m_table = 0;
    std::vector<SectionInstance*> m_heads;
    std::vector<SectionInstance*> m_tables;
};

// Records which instance each raised event visits, answering `answer`.
class Visits {
public:
    Visits(HWND window, std::vector<UINT> events) : m_window(window) {
        // The handlers keep this object's address in word 0, so a Visits must stay where it was
        // built.
        uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        for (UINT e : events) m_nodes.push_back({e, PumpAddEventEvent(window, e, PUMP_APPEND, data, Seen, nullptr)});
    }
    ~Visits() {
        // The handlers must be gone before the object they point to; declare a Visits after its
        // book so that the window still exists here.
        for (auto& [e, node] : m_nodes) PumpRemoveEventEvent(m_window, e, node);
    }
    struct Visit {
        UINT event;
        SectionInstance* visited;
        SectionInstance* caller;
        bool operator==(const Visit&) const = default;
    };
    std::vector<Visit> seen;
    int answer = PUMP_CONTINUE;

private:
    static int Seen(PumpMsg* msg, uintptr_t* data) {
        auto* self = (Visits*)data[0];
        // The walk passes the two visitor words through lParam: it puts the section being visited
        // in word 0, and word 1 names the section the walk was started for.
        auto* visitor = (uintptr_t*)msg->lParam;
        self->seen.push_back({msg->message, (SectionInstance*)visitor[0], (SectionInstance*)visitor[1]});
        return self->answer;
    }
    HWND m_window;
    std::vector<std::pair<UINT, PumpHandler*>> m_nodes;
};

const std::vector<UINT> kEvents = {kOtherEvent, SHOWTHRU_EVENT_DAY_ITEMS, SHOWTHRU_EVENT_DAY_COUNT,
                                   SHOWTHRU_EVENT_OWN_ITEMS, SHOWTHRU_EVENT_OWN_COUNT};

TEST(ShowThruWalk, VisitsThePlannerFirstThenTheOthersAndSkipsRemovedSections) {
    ShowThruBook book({{"Cal", SECTION_TYPE_CALENDAR}, {"Todo", SECTION_TYPE_TODO},
                       {"Plan", SECTION_TYPE_PLANNER}, {"Calls", SECTION_TYPE_CALLS}});
    static const BYTE kRemoved[8] = {0x55, 1, 2, 3, 4, 5, 6, 7};
    book.WriteRow(0, {book.Head(1)->storedId, kRemoved, book.Head(2)->storedId, book.Head(3)->storedId});
    Visits visits(book.Hwnd(), kEvents);
    uintptr_t visitor[2] = {0, (uintptr_t)book.Tables(0)};

    EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), kOtherEvent, visitor), 1);
    std::vector<Visits::Visit> expected = {{kOtherEvent, book.Tables(2), book.Tables(0)},
                                           {kOtherEvent, book.Tables(1), book.Tables(0)},
                                           {kOtherEvent, book.Tables(3), book.Tables(0)}};
    EXPECT_EQ(visits.seen, expected);

    // The head stands for its section as well.
    visits.seen.clear();
    visitor[1] = (uintptr_t)book.Head(0);
    EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), kOtherEvent, visitor), 1);
    EXPECT_EQ(visits.seen.size(), 3u);

    // A refused visit ends the walk with failure.
    visits.seen.clear();
    // Three sections are due, yet one visit is noted: the walk stops at the first refusal and
    // returns 0.
    visits.answer = PUMP_FAIL;
    EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), kOtherEvent, visitor), 0);
    EXPECT_EQ(visits.seen.size(), 1u);
}

TEST(ShowThruWalk, ARowOfClosedSectionsVisitsTheSectionItselfOnce) {
    ShowThruBook book({{"Cal", SECTION_TYPE_CALENDAR}, {"Plan", SECTION_TYPE_PLANNER}});
    static const BYTE kGone[2][8] = {{0x61, 9}, {0x62, 9}};
    book.WriteRow(0, {kGone[0], kGone[1]});
    Visits visits(book.Hwnd(), kEvents);
    uintptr_t visitor[2] = {0, (uintptr_t)book.Tables(0)};
    EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), SHOWTHRU_EVENT_DAY_ITEMS, visitor), 1);
    std::vector<Visits::Visit> expected = {{SHOWTHRU_EVENT_DAY_ITEMS, book.Tables(0), book.Tables(0)}};
    EXPECT_EQ(visits.seen, expected);
}

TEST(ShowThruWalk, WithoutARowOnlyTheDayEventsRaiseTheirOwnStandIns) {
    ShowThruBook book({{"Cal", SECTION_TYPE_CALENDAR}, {"Plan", SECTION_TYPE_PLANNER}});
    book.WriteRow(1, {}); // Plan's row lists nothing; Cal has no row at all
    struct Case {
        size_t section;
        UINT event;
        std::vector<UINT> raised;
    } cases[] = {
        {0, SHOWTHRU_EVENT_DAY_ITEMS, {SHOWTHRU_EVENT_OWN_ITEMS}},
        {0, SHOWTHRU_EVENT_DAY_COUNT, {SHOWTHRU_EVENT_OWN_COUNT}},
        {0, kOtherEvent, {}},
        {1, SHOWTHRU_EVENT_DAY_ITEMS, {SHOWTHRU_EVENT_OWN_ITEMS}},
        {1, SHOWTHRU_EVENT_DAY_COUNT, {SHOWTHRU_EVENT_OWN_COUNT}},
        {1, kOtherEvent, {}},
    };
    for (const Case& c : cases) {
        Visits visits(book.Hwnd(), kEvents);
        uintptr_t visitor[2] = {0, (uintptr_t)book.Tables(c.section)};
        // Having nothing to show is a success, so 1 is expected even where no event is raised.
        EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), c.event, visitor), 1) << c.event;
        std::vector<UINT> raised;
        for (const auto& v : visits.seen) raised.push_back(v.event);
        EXPECT_EQ(raised, c.raised) << c.section << " " << c.event;
    }
    // The covers belong to no section.
    uintptr_t visitor[2] = {0, (uintptr_t)book.Data()->FrontCover};
    // A caller without a section is a failure, unlike a section without a row.
    EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), kOtherEvent, visitor), 0);
}

TEST(ShowThruTests, ShowsEntryIncludesKindAndHasSourcesReadTheSectionsRow) {
    ShowThruBook book({{"Cal", SECTION_TYPE_CALENDAR}, {"Plan", SECTION_TYPE_PLANNER},
                       {"Todo", SECTION_TYPE_TODO}, {"Cal2", SECTION_TYPE_CALENDAR}});
    book.WriteRow(0, {book.Head(1)->storedId});
    BackRecord planEntry = book.NewEntry(1);
    BackRecord todoEntry = book.NewEntry(2);
    HWND w = book.Hwnd();

    EXPECT_TRUE(ShowThruShowsEntry(w, planEntry, book.Tables(0)));
    EXPECT_FALSE(ShowThruShowsEntry(w, todoEntry, book.Tables(0)));
    EXPECT_FALSE(ShowThruShowsEntry(w, planEntry, book.Tables(1))) << "its own section";
    EXPECT_FALSE(ShowThruShowsEntry(w, planEntry, book.Tables(3))) << "no row";
    EXPECT_TRUE(ShowThruIncludesKind(w, SECTION_TYPE_PLANNER, book.Tables(0)));
    EXPECT_FALSE(ShowThruIncludesKind(w, SECTION_TYPE_TODO, book.Tables(0)));
    EXPECT_TRUE(ShowThruHasSources(w, book.Tables(0)));
    EXPECT_FALSE(ShowThruHasSources(w, book.Tables(3)));

    // Only the pages on show that show the entry's section are refreshed.
    book.Data()->LeftSection = book.Tables(0);
    book.Data()->RightSection = book.Tables(3);
    EXPECT_EQ(ShowThruRefreshShowingViews(w, planEntry), 1);
    EXPECT_EQ(book.Queued(), (std::vector<SectionInstance*>{book.Tables(0)}));
    AppCancelEntryRefresh(w, nullptr);
    EXPECT_EQ(ShowThruRefreshShowingViews(w, todoEntry), 1);
    EXPECT_TRUE(book.Queued().empty());
    BackRecClose(planEntry, 0);
    BackRecClose(todoEntry, 0);
}

TEST(ShowThruDefaults, TheFirstCalendarListsEveryPlannerToDoAnniversaryAndCallsSectionInBookOrder) {
    ShowThruBook book({{"Notes", SECTION_TYPE_ADDRESS}, {"Todo", SECTION_TYPE_TODO},
                       {"Cal", SECTION_TYPE_CALENDAR}, {"Plan", SECTION_TYPE_PLANNER},
                       {"Ann", SECTION_TYPE_ANNIVERSARY}, {"Calls", SECTION_TYPE_CALLS},
                       {"Cal2", SECTION_TYPE_CALENDAR}});
    // The Calendar's head remembers it had no row: the write must make it look again.
    uintptr_t visitor[2] = {0, (uintptr_t)book.Tables(2)};
    // Asking first makes the head store 0 in showThruRow, the answer for no row. If the write left
    // that in place, the HasSources check below would still say no.
    EXPECT_FALSE(ShowThruHasSources(book.Hwnd(), book.Tables(2)));
    EXPECT_EQ(book.Head(2)->showThruRow, (BackRecord)0);

    EXPECT_EQ(ShowThruWriteDefaults(book.Hwnd()), 1);
    EXPECT_EQ(book.StoredList(2), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(book.StoredList(6), (std::vector<int>{-2})) << "only the first Calendar";
    EXPECT_EQ(book.Queued(), (std::vector<SectionInstance*>{book.Tables(2)}));
    EXPECT_EQ(AppGetRefreshQueue()->key, 1);
    EXPECT_TRUE(ShowThruHasSources(book.Hwnd(), book.Tables(2)));

    // Writing again keeps one row per section, and a Planner's default lists every Calendar.
    EXPECT_EQ(ShowThruWriteDefaults(book.Hwnd()), 1);
    // Counted before the Planner's row is written, so the one row is the Calendar's, replaced or
    // kept but not added twice.
    EXPECT_EQ(BackIndexGetCount(book.ShowThruTable(), 0), 1);
    EXPECT_TRUE(ShowThruWriteDefaultRow(book.Hwnd(), book.Tables(3)));
    EXPECT_EQ(book.StoredList(3), (std::vector<int>{2, 6}));
    // A kind without defaults is no error: the call succeeds and writes nothing.
    EXPECT_TRUE(ShowThruWriteDefaultRow(book.Hwnd(), book.Tables(0)));
    EXPECT_EQ(book.StoredList(0), (std::vector<int>{-2})) << "an Address section gets no row";
    Visits visits(book.Hwnd(), kEvents);
    EXPECT_EQ(ShowThruForEachSource(book.Hwnd(), kOtherEvent, visitor), 1);
    EXPECT_EQ(visits.seen.size(), 4u);
}

TEST(ShowThruHook, ABookWithoutTheTableFailsToAttachWithError1) {
    TesSectBook book;
    UtilClearError();
    {
        UtilTrap trap(1);
        // Without the table, opening fails as a whole: error 1 is left set, the handle stays 0 and
        // the dialog command is not registered.
        EXPECT_FALSE(ShowThruOnFileOpened(book.Hwnd(), book.File()));
    }
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    EXPECT_EQ(book.Data()->ShowThroughTable, 0);
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), SHOWTHRU_COMMAND_DIALOG));

    ASSERT_TRUE(ShowThruCreateRecord(book.Hwnd(), book.File()));
    ASSERT_TRUE(ShowThruOnFileOpened(book.Hwnd(), book.File()));
    EXPECT_GT(book.Data()->ShowThroughTable, 0);
    EXPECT_TRUE(PumpIsCommandRegistered(book.Hwnd(), SHOWTHRU_COMMAND_DIALOG));
    EXPECT_TRUE(ShowThruOnFileClosed(book.Hwnd()));
    EXPECT_EQ(book.Data()->ShowThroughTable, 0);
    // The command goes with the book.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FILE_DETACHED, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), SHOWTHRU_COMMAND_DIALOG));
}

// File New: once the new book is open its first Calendar shows every section of the kinds it
// shows by default, in book order, and its walk visits the Planner first.
TEST(ShowThruDefaults, ANewBooksFirstCalendarShowsItsDefaultSections) {
    TesFileWindow window;
    HWND w = window.Hwnd();
    // The new book gets one section per registered kind, in this order, so the heads below are
    // Calendar 0, To Do 1, Address 2, Planner 3.
    TesFakeSectionKind calendar(w, SECTION_TYPE_CALENDAR, "Calendar", true);
    TesFakeSectionKind todo(w, SECTION_TYPE_TODO, "To Do", false);
    TesFakeSectionKind address(w, SECTION_TYPE_ADDRESS, "Address", false);
    TesFakeSectionKind planner(w, SECTION_TYPE_PLANNER, "Planner", false);
    ASSERT_NE(window.NewBook(), PUMP_FAIL) << UtilGetErrorCode();
    AppData* app = window.Data();
    ASSERT_GT(app->ShowThroughTable, 0);
    std::vector<SectionInstance*> heads;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next)
        if (walk->leafWord) heads.push_back(walk);
    ASSERT_EQ(heads.size(), 4u);
    auto tablesOf = [](SectionInstance* head) { return ((SectionLeafData*)head->ownerData)->section; };
    ASSERT_EQ(tablesOf(heads[0])->type, (DWORD)SECTION_TYPE_CALENDAR);

    BackRecord row = BackRecFind(app->ShowThroughTable, 3, heads[0]->storedId, 1);
    ASSERT_GT(row, 0);
    const BYTE* from = (const BYTE*)BackFieldGet(row, 4, nullptr);
    ASSERT_TRUE(from);
    ASSERT_EQ(BackFieldGetSize(row, 4), 16);
    EXPECT_EQ(BackIdCompare(from, heads[1]->storedId), 0) << "To Do";
    EXPECT_EQ(BackIdCompare(from + 8, heads[3]->storedId), 0) << "Planner";
    BackRecClose(row, 0);

    Visits visits(w, kEvents);
    uintptr_t visitor[2] = {0, (uintptr_t)tablesOf(heads[0])};
    EXPECT_EQ(ShowThruForEachSource(w, kOtherEvent, visitor), 1);
    ASSERT_EQ(visits.seen.size(), 2u);
    // The stored order is To Do, Planner; the walk reverses it because the Planner goes first.
    EXPECT_EQ(visits.seen[0].visited, tablesOf(heads[3]));
    EXPECT_EQ(visits.seen[1].visited, tablesOf(heads[1]));
    window.Close(1);
}

// The SHOWTHRU dialog on a real window: the chosen section's stored list comes up selected,
// OK stores the selection in list order and the next walk sees it; Cancel changes nothing.
TEST(ShowThruDialog, OkStoresTheSelectionAndTheNextWalkSeesItWhileCancelKeepsTheRow) {
    // Set on Cal's tab row alone, which is why the combo box will hold one item.
    const DWORD kCanShow = 0x10;
    ShowThruBook book({{"Cal", SECTION_TYPE_CALENDAR, kCanShow}, {"Plan", SECTION_TYPE_PLANNER},
                       {"Todo", SECTION_TYPE_TODO}});
    HWND w = book.Hwnd();
    std::vector<PumpHandler*> fills;
    for (size_t i = 0; i < 3; ++i) {
        // Each head fills in its own combo item through a handler with the head in word 0; the
        // test registers them because the fixture does not.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)book.Head(i)};
        fills.push_back(PumpAddEventEvent(w, PUMP_MSG_LIST_SECTIONS_COMBO, PUMP_APPEND, words, SectFillComboBox, nullptr));
    }
    book.Kind(SECTION_TYPE_PLANNER).SetShowThruSources({book.Head(1)});
    book.Kind(SECTION_TYPE_TODO).SetShowThruSources({book.Head(2)}, true);
    book.WriteRow(0, {book.Head(2)->storedId});
    book.Data()->LeftSection = book.Tables(0);
    // A walk first, so the head caches the row the dialog is about to replace.
    {
        Visits visits(w, kEvents);
        uintptr_t visitor[2] = {0, (uintptr_t)book.Tables(0)};
        ASSERT_EQ(ShowThruForEachSource(w, kOtherEvent, visitor), 1);
        ASSERT_EQ(visits.seen.size(), 1u);
    }

    // Gathered while the dialog is up, because its controls are gone once the run returns. The -1
    // values show up if the script never ran.
    struct Seen {
        int items = -1, comboItems = -1;
        std::vector<int> selected;
        BOOL optionsEnabled = FALSE;
    } seen;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 102);
        seen.comboItems = (int)SendDlgItemMessageA(dialog, 101, CB_GETCOUNT, 0, 0);
        seen.items = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < seen.items; ++i)
            if (SendMessageA(list, LB_GETSEL, i, 0) > 0) seen.selected.push_back(i);
        seen.optionsEnabled = IsWindowEnabled(GetDlgItem(dialog, 103));
        SendMessageA(list, LB_SETSEL, TRUE, 0); // Plan as well
    });
    PumpMsg msg = {w, WM_COMMAND, SHOWTHRU_COMMAND_DIALOG, 0};
    EXPECT_EQ(ShowThruRunDialog(&msg, nullptr), 1) << UtilGetErrorCode();
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(seen.comboItems, 1) << "only sections that can show others";
    EXPECT_EQ(seen.items, 2);
    EXPECT_EQ(seen.selected, (std::vector<int>{1})) << "the stored Todo";
    EXPECT_TRUE(seen.optionsEnabled);
    EXPECT_EQ(book.Kind(SECTION_TYPE_TODO).ShowThruTargets(), (std::vector<DWORD>{SECTION_TYPE_CALENDAR}));
    EXPECT_EQ(book.StoredList(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(book.Queued(), (std::vector<SectionInstance*>{book.Tables(0)}));
    {
        Visits visits(w, kEvents);
        uintptr_t visitor[2] = {0, (uintptr_t)book.Tables(0)};
        // The head had cached the old row with one section, so two visits show that OK made it
        // look the row up again.
        EXPECT_EQ(ShowThruForEachSource(w, kOtherEvent, visitor), 1);
        EXPECT_EQ(visits.seen.size(), 2u) << "the walk sees the new list";
    }

    // Cancel, after changing the selection and asking for the options, keeps the row.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        // With LB_SETSEL an index of -1 means every item. Had Cancel stored the selection, the row
        // would now be empty.
        SendDlgItemMessageA(dialog, 102, LB_SETSEL, FALSE, -1);
        // SendMessage returns after the click is handled, so the options are asked for before the
        // Cancel answer ends the dialog.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), (LPARAM)GetDlgItem(dialog, 103));
    });
    EXPECT_EQ(ShowThruRunDialog(&msg, nullptr), 2);
    EXPECT_EQ(book.Kind(SECTION_TYPE_TODO).ShowThruOptionTargets(), (std::vector<DWORD>{SECTION_TYPE_CALENDAR}))
        << "the options button asks the kinds with the chosen section's kind";
    EXPECT_EQ(book.StoredList(0), (std::vector<int>{1, 2}));
    // These handlers hold heads of the book, so they are removed before the book frees them.
    for (PumpHandler* node : fills) PumpRemoveEventEvent(w, PUMP_MSG_LIST_SECTIONS_COMBO, node);
}

} // namespace
