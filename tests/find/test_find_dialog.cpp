// The FIND dialog over a real book: what Find all lists for a search text and its options,
// Find stopping at each hit, adding to the list, Calendar and Address together, and closing
// while Find waits.
#include "find_fixture.h"

#include <set>

#include "book/book_handlers.h"
#include "bookfile/section_list.h"
#include "pump.h"
#include "test_dates.h"

namespace {

const std::vector<const char*> kSubjects = {"Ann, hello", "Ann smith", "Ann\r\nx", "Anne", "Anne met Ann", "Smith"};

class FindDialog : public FindOnScreen {
protected:
    void AddSubjects() {
        int day = 2;
        for (const char* subject : kSubjects) AddAppointment(TesAt(2025, 6, day++, 9, 0), subject);
    }
};

TEST_F(FindDialog, FindAllListsTheEntriesWhoseTextMatchesAsTheOptionsSay) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    struct Row {
        const char* text;
        bool matchCase;
        bool wholeWords;
        std::set<std::string> listed;  // as shown: line breaks become two spaces
    };
    const Row rows[] = {
        {"ann", false, true, {"Ann, hello", "Ann smith", "Ann  x"}},
        {"ANN", false, true, {"Ann, hello", "Ann smith", "Ann  x"}},
        {"ann", false, false, {"Ann, hello", "Ann smith", "Ann  x", "Anne", "Anne met Ann"}},
        {"SMITH", false, false, {"Ann smith", "Smith"}},
        {"Smith", true, false, {"Smith"}},
        {"SMITH", true, false, {}},
        {"met ann", false, true, {"Anne met Ann"}},
    };
    for (const Row& row : rows) {
        TesScriptedMessageBoxes boxes;
        Options(row.text, row.matchCase, row.wholeWords);
        Click(FIND_FIND_ALL);
        const std::vector<std::string> shown = Column(1);
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), row.listed) << row.text;
        EXPECT_EQ(shown.size(), row.listed.size()) << row.text << ": each entry once";
        // Nothing found is told, with the text; hits are not.
        EXPECT_EQ(boxes.Count(), row.listed.empty() ? 1u : 0u)
            << row.text << ": " << (boxes.Count() ? boxes.Shown()[0] : std::string());
        if (row.listed.empty() && boxes.Count()) {
            EXPECT_NE(boxes.Shown()[0].find(row.text), std::string::npos);
        }
        char status[64] = "";
        GetDlgItemTextA(m_find, FIND_STATUS, status, sizeof status);
        if (!row.listed.empty()) {
            EXPECT_EQ(std::string(status), "Entries found: " + std::to_string(row.listed.size())) << row.text;
        }
    }
    EXPECT_EQ(UnexpectedWaits(), 0) << "Find all never waits";
}

TEST_F(FindDialog, AddToListListsAnEntryOnce) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true, true);
    Click(FIND_FIND_ALL);
    ASSERT_EQ(Column(1).size(), 3u);
    // The same hits again, and one more entry: only the new one joins.
    Options("hello", false, true, true);
    Click(FIND_FIND_ALL);
    Options("anne", false, true, true);
    Click(FIND_FIND_ALL);
    const std::vector<std::string> shown = Column(1);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()),
              (std::set<std::string>{"Ann, hello", "Ann smith", "Ann  x", "Anne", "Anne met Ann"}));
    EXPECT_EQ(shown.size(), 5u);
    // A new list starts afresh.
    Options("smith", false, true, false);
    Click(FIND_FIND_ALL);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Ann smith", "Smith"}));
}

TEST_F(FindDialog, FindWaitsAtEachHitShowingItAloneUntilFindIsClickedAgain) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    std::vector<std::vector<std::string>> seen;
    std::vector<bool> goToEnabled;
    auto next = [&](FindInstance* instance) {
        seen.push_back(Column(1));
        goToEnabled.push_back(IsWindowEnabled(GetDlgItem(instance->dialog, FIND_GO_TO)) != 0);
        SendMessageA(GetDlgItem(instance->dialog, FIND_FIND), BM_CLICK, 0, 0);
    };
    AtEachWait({next, next, next});
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND);
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"Ann, hello"}, {"Ann smith"}, {"Ann  x"}}));
    EXPECT_EQ(goToEnabled, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(UnexpectedWaits(), 0);
    // Round the book once: the end is told once, and nothing-found is not.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(IsWindow(m_find));
    ASSERT_TRUE(FindInstanceLookup());
    EXPECT_EQ(FindInstanceLookup()->request.state, FIND_STATE_IDLE);
}

TEST_F(FindDialog, FindAllAtAWaitListsTheRestWithoutStopping) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, false);
    AtEachWait({[&](FindInstance* instance) {
        SendMessageA(GetDlgItem(instance->dialog, FIND_FIND_ALL), BM_CLICK, 0, 0);
    }});
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND);
    EXPECT_EQ(UnexpectedWaits(), 0);
    // The list was cleared at the switch; the hits after the first are listed.
    EXPECT_EQ(Column(1).size(), 4u) << ::testing::PrintToString(Column(1));
}

TEST_F(FindDialog, FindAllCoversTheCalendarAndTheAddressSection) {
    AddAppointment(TesAt(2025, 6, 20, 9, 0), "Lunch with Baker");
    AddContact("Baker", "Ann", "Acme");
    AddContact("Young", "Yves");
    ASSERT_TRUE(OpenFind());
    Options("baker", false, true);
    Click(FIND_FIND_ALL);
    const std::vector<std::string> sections = Column(0), texts = Column(1), dates = Column(2);
    ASSERT_EQ(texts.size(), 2u);
    std::set<std::pair<std::string, std::string>> rows;
    for (size_t i = 0; i < texts.size(); ++i) rows.insert({sections[i], texts[i]});
    EXPECT_EQ(rows, (std::set<std::pair<std::string, std::string>>{{SectionName(m_calendar), "Lunch with Baker"},
                                                                   {SectionName(m_address), "Ann Baker - Acme"}}));
    for (size_t i = 0; i < texts.size(); ++i) {
        if (sections[i] == SectionName(m_address)) {
            EXPECT_EQ(dates[i], "(no date)");
        } else {
            EXPECT_NE(dates[i], "(no date)");
        }
    }
    // One section only: the Address section's scope leaves the appointment out.
    HWND list = GetDlgItem(m_find, FIND_SECTIONS);
    int chosen = -1;
    for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
        auto* item = (SectionInstance*)SendMessageA(list, CB_GETITEMDATA, (WPARAM)i, 0);
        SectionInstance* content = item && item->leafWord && item->ownerData
                                       ? ((SectionLeafData*)item->ownerData)->section
                                       : item;
        if (content == m_address) chosen = i;
    }
    ASSERT_GE(chosen, 0) << "the section list offers the Address section";
    SendMessageA(list, CB_SETCURSEL, (WPARAM)chosen, 0);
    CheckRadioButton(m_find, FIND_ONE_SECTION, FIND_ALL_SECTIONS, FIND_ONE_SECTION);
    Click(FIND_FIND_ALL);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Ann Baker - Acme"}));
}

TEST_F(FindDialog, CloseWhileFindWaitsEndsTheSearchAndTheDialog) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    AtEachWait({[&](FindInstance* instance) {
        SendMessageA(GetDlgItem(instance->dialog, FIND_CLOSE), BM_CLICK, 0, 0);
    }});
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND);
    EXPECT_EQ(UnexpectedWaits(), 0) << "one wait, ended by Close";
    EXPECT_FALSE(IsWindow(m_find));
    EXPECT_FALSE(FindInstanceLookup());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(PumpIsCommandRegistered(m_window, 2014)) << "Find can be opened again";
    EXPECT_TRUE(OpenFind());
}

// A row names its section as the section's tab does: the name the user gave the divider, not
// the name kept in the row of the pages behind it.
TEST_F(FindDialog, AHitIsListedUnderTheNameOnItsSectionsTab) {
    AddAppointment(TesAt(2025, 6, 20, 9, 0), "Lunch with Baker");
    AddContact("Baker", "Ann", "Acme");
    struct Renamed {
        SectionInstance* section;
        const char* tabName;
        const char* shown;
    };
    const Renamed rows[] = {{m_calendar, "Days of June", "Lunch with Baker"},
                            {m_address, "People I know", "Ann Baker - Acme"}};
    for (const Renamed& row : rows) {
        SectionInstance* tab = TabOf(row.section);
        ASSERT_TRUE(tab && tab != row.section && tab->sectionRecord > 0) << row.tabName;
        ASSERT_TRUE(BackFieldSet(tab->sectionRecord, SECTIONS_FIELD_TABLE_NAME, row.tabName, -1));
        ASSERT_TRUE(BackRecWrite(tab->sectionRecord, 1)) << UtilGetErrorCode();
        const char* own = (const char*)BackFieldGet(row.section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        ASSERT_NE(std::string(own ? own : ""), row.tabName) << "the pages' own row keeps its name";
    }
    ASSERT_TRUE(OpenFind());
    for (bool addToList : {false, true}) {
        SCOPED_TRACE(addToList ? "add to list" : "new list");
        Options("baker", false, true, addToList);
        Click(FIND_FIND_ALL);
        const std::vector<std::string> sections = Column(0), texts = Column(1);
        std::set<std::pair<std::string, std::string>> listed;
        for (size_t i = 0; i < texts.size(); ++i) listed.insert({sections[i], texts[i]});
        std::set<std::pair<std::string, std::string>> expected;
        for (const Renamed& row : rows) expected.insert({row.tabName, row.shown});
        EXPECT_EQ(listed, expected);
    }
    // Sorting by the first column follows the tab's name too (the kind label comes first).
    HWND list = GetDlgItem(m_find, FIND_RESULTS);
    for (int row = 0; row < (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++row) {
        const FindResult* result = FindRowResult(list, row);
        ASSERT_TRUE(result);
        const bool calendar = BackRecGetTable(result->entry) == m_calendar->sectionTable;
        EXPECT_NE(result->sortText.find(calendar ? "Days of June" : "People I know"), std::string::npos)
            << result->sortText;
    }
}

// The Address's first spread has its divider on the left and its first page on the right: the
// search begins at that page, goes round the book and ends where it began, so that Find stops
// at each hit once.
TEST_F(FindDialog, FindFromASectionOnTheRightPageAloneStopsAtEachHitOnce) {
    AddAppointment(TesAt(2025, 6, 20, 9, 0), "Lunch with Baker");
    AddContact("Baker", "Ann", "Acme");
    AddContact("Young", "Yves", "Baker and Sons");
    ASSERT_TRUE(BookTurnTo(m_window, 8, m_address, 0, 1)) << UtilGetErrorCode();
    PumpPending();
    ASSERT_EQ(m_app->RightSection, m_address);
    ASSERT_NE(m_app->LeftSection, m_address) << "the divider stands on the left page";
    ASSERT_TRUE(OpenFind());
    Options("baker", false, true);
    std::vector<std::string> seen;
    auto next = [&](FindInstance* instance) {
        const std::vector<std::string> shown = Column(1);
        seen.push_back(shown.empty() ? std::string() : shown[0]);
        SendMessageA(GetDlgItem(instance->dialog, FIND_FIND), BM_CLICK, 0, 0);
    };
    AtEachWait({next, next, next, next, next});
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND);
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann Baker - Acme", "Yves Young - Baker and Sons", "Lunch with Baker"}))
        << "from the Address's page to the end of the book, then round to it";
    EXPECT_EQ(UnexpectedWaits(), 0);
    EXPECT_EQ(boxes.Count(), 1u) << "the end of the book is told once";
}

TEST_F(FindDialog, TheFindCommandIsGreyWhileTheDialogIsOpen) {
    ASSERT_TRUE(PumpIsCommandRegistered(m_window, 2014));
    ASSERT_TRUE(OpenFind());
    EXPECT_FALSE(PumpIsCommandRegistered(m_window, 2014));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_find, FIND_GO_TO)));
    // An empty text leaves nothing to find.
    SetDlgItemTextA(m_find, FIND_TEXT, "");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_find, FIND_FIND)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_find, FIND_FIND_ALL)));
    SetDlgItemTextA(m_find, FIND_TEXT, "x");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_find, FIND_FIND)));
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND_ALL);
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"No entry holds \"x\"."}));
    Click(FIND_CLOSE);
    EXPECT_FALSE(IsWindow(m_find));
    EXPECT_TRUE(PumpIsCommandRegistered(m_window, 2014));
    EXPECT_EQ(std::string(m_app->FindText), "x") << "the text is kept for the next dialog";
}

// The book closing under a waiting Find (the close that asks nothing, as when the window goes)
// ends the wait as Close does: the walk stops without another click, the dialog goes.
TEST_F(FindDialog, TheBookClosingWhileFindWaitsEndsTheWait) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    bool closed = false;
    AtEachWait({[&](FindInstance*) {
        PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr);
        closed = m_app->BookFile == 0;
    }});
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND);
    EXPECT_TRUE(closed);
    EXPECT_EQ(UnexpectedWaits(), 0) << "the wait ended with the book";
    EXPECT_FALSE(IsWindow(m_find));
    EXPECT_FALSE(FindInstanceLookup());
}

// The section being walked removed while Find waits at one of its entries: the wait ends as
// Close ends it and the walk goes no further.
TEST_F(FindDialog, TheSectionRemovedWhileFindWaitsInItsWalkEndsTheWait) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    BOOL removed = FALSE;
    int rowsAfter = -1;
    AtEachWait({[&](FindInstance* instance) {
        removed = SectRemoveSection(m_window, m_calendar, FALSE);
        rowsAfter = (int)SendDlgItemMessageA(instance->dialog, FIND_RESULTS, LVM_GETITEMCOUNT, 0, 0);
    }});
    TesScriptedMessageBoxes boxes;
    Click(FIND_FIND);
    EXPECT_TRUE(removed) << UtilGetErrorCode();
    EXPECT_EQ(rowsAfter, 0) << "the hit went with its section";
    EXPECT_EQ(UnexpectedWaits(), 0) << "the wait ended with the section";
    EXPECT_FALSE(IsWindow(m_find));
    EXPECT_FALSE(FindInstanceLookup());
    EXPECT_TRUE(PumpIsCommandRegistered(m_window, 2014));
}

// The rows of a section that goes are taken away with it, so the list never holds an entry
// of a closed book.
TEST_F(FindDialog, TheBookClosingTakesTheListedEntriesAway) {
    AddSubjects();
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    Click(FIND_FIND_ALL);
    ASSERT_EQ(Column(1).size(), 3u);
    PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr);
    ASSERT_EQ(m_app->BookFile, 0);
    ASSERT_TRUE(IsWindow(m_find));
    EXPECT_TRUE(Column(1).empty());
    EXPECT_EQ(SendDlgItemMessageA(m_find, FIND_SECTIONS, CB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_find, FIND_GO_TO)));
}

}  // namespace

// A call's hit reads as the call the user knows it by: its names, company and time, not only
// the one field that matched.
TEST_F(FindDialog, ACallsHitShowsItsNamesCompanyAndTime) {
    SectionInstance* calls = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !calls; s = s->next)
        if (!s->leafWord && s->sectionTable > 0 && s->type == 1792) calls = s;
    ASSERT_TRUE(calls) << "the new book has a Calls section";
    BackRecord call = BackRecCreate(calls->sectionTable);
    ASSERT_GT(call, 0);
    const TesDateTime start = TesAt(2025, 6, 20, 9, 30), end = TesAt(2025, 6, 20, 9, 45);
    EXPECT_TRUE(BackFieldSet(call, 7, &start, 1) && BackFieldSet(call, 8, &end, 1));
    for (auto f : {std::make_pair(19, "Anna"), std::make_pair(20, "Berg"), std::make_pair(21, "Acme"),
                   std::make_pair(18, "555 0100")})
        EXPECT_TRUE(BackFieldSet(call, f.first, f.second, -1));
    ASSERT_TRUE(BackRecWrite(call, 1)) << UtilGetErrorCode();
    BackRecClose(call, 0);
    ASSERT_TRUE(OpenFind());
    Options("berg", false, true);
    Click(FIND_FIND_ALL);
    const std::vector<std::string> texts = Column(1);
    ASSERT_EQ(texts.size(), 1u);
    char when[64] = "";
    UtilFormatDate(&start, nullptr, when, 0x22, (int)sizeof when);
    EXPECT_EQ(texts[0], std::string("Anna Berg - Acme - ") + when);
    EXPECT_NE(std::string(when).find("20"), std::string::npos) << "the time names the call's day: " << when;
}
