// What a started Web addresses section answers besides its pages: its texts by kind (the
// clipboard formats without passwords while they are kept out), a new window size and sort,
// an import run that freezes the tab lists and rebuilds them at its end, and the DDE steps.
#include <gtest/gtest.h>

#include <string.h>

#include "entry/entry.h"
#include "exchange/field_access.h"
#include "web_fixture.h"

namespace {

// Reads a string resource of the program for comparison. The buffer starts empty, so a missing id
// gives "" and not stray bytes; callers therefore check for an empty result where a text has to
// exist.
std::string Loaded(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

TEST(UrlCommands, TheSectionsTextsByKindKeepPasswordFormatsOutWhileAccountSecurityIsOn) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    struct Case {
        int kind;
        int16_t security;
        UINT id;  // 0: no text
    };
    // The two rows for kind 2 differ only in the security option: with 1 the text is 52199, with 0
    // it is 52198. Kinds 0 and 11 lie just outside the range 1 to 10 and have no text.
    static const Case kCases[] = {{1, 1, 52195}, {2, 1, 52199}, {2, 0, 52198}, {3, 1, 52200}, {4, 1, 78},
                                  {5, 1, 25087}, {6, 1, 87},    {7, 1, 97},    {8, 1, 52201}, {9, 1, 52196},
                                  {10, 1, 52197}, {11, 1, 0},   {0, 1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        state->options.accountSecurity = c.security;
        // The marker tells a buffer that was left alone from one that was filled with an empty
        // text.
        char buffer[512] = "unchanged";
        ObjectTextRequest request{(uintptr_t)section, (uintptr_t)c.kind, buffer, sizeof buffer};
        // The answer is nonzero even for a kind without a text, so only the buffer shows whether
        // there was one.
        EXPECT_NE(book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&request), 0);
        if (c.id) {
            // Without this check a missing resource could pass, since both sides of the next
            // comparison could be empty.
            EXPECT_FALSE(Loaded(c.id).empty());
            EXPECT_EQ(std::string(buffer), Loaded(c.id));
        } else {
            EXPECT_STREQ(buffer, "unchanged");
        }
    }
    // Both texts of kind 2 must differ, or the table's two rows for it would prove nothing about
    // the option.
    EXPECT_NE(Loaded(52198), Loaded(52199));
    // Too small a buffer learns the size it needs.
    char small[4] = "";
    // Kind 1 succeeded in the loop with 512 bytes; here only 4 are offered. The handler answers 0,
    // sets error 80 and overwrites the size with the text's length plus one for the terminator.
    ObjectTextRequest request{(uintptr_t)section, 1, small, sizeof small};
    EXPECT_EQ(book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&request), 0);
    EXPECT_EQ(request.size, Loaded(52195).size() + 1);
    EXPECT_EQ(UtilGetErrorCode(), 80);
    // The failure above was provoked on purpose, so its error is not left pending for whatever
    // runs next.
    UtilClearError();
}

TEST(UrlCommands, ANewSizeRemeasuresTheCardsAndANewSortRecountsTheTabs) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    // Planted values that a measurement would not leave in place: after a real resize 4 must have
    // become 0 and 12 must have become -1, while a minimised window keeps them.
    state->cardsPerPage = 4;
    section->pageCount = 12;
    // Raise takes the lParam before the wParam, so the SIZE_ constant, which WM_SIZE carries in
    // its wParam, comes last.
    book.Raise(WM_SIZE, 0, SIZE_MINIMIZED);
    EXPECT_EQ(state->cardsPerPage, 4) << "minimised: nothing to measure";
    book.Raise(WM_SIZE, 0, SIZE_RESTORED);
    EXPECT_EQ(state->cardsPerPage, 0);
    EXPECT_EQ(section->pageCount, -1);
    // Asking for the current list comes first because the next line dereferences tabLists[1]. That
    // list has to be up to date here, so that finding it dirty later can only be the work of event
    // 5541.
    ASSERT_TRUE(UrlCurrentTabList(state));
    EXPECT_FALSE(state->tabLists[1]->dirty);
    // A filter applied or cleared concerns every section of the book: the others' handlers,
    // bound after this one, still hear of it.
    static int s_heard;
    // The counter is static because a member function of a local class cannot use the test's
    // automatic variables. It keeps its value if the test is repeated in one process, hence the
    // reset.
    s_heard = 0;
    struct Probe {
        static int Heard(PumpMsg*, uintptr_t*) {
            ++s_heard;
            return PUMP_CONTINUE;
        }
    };
    // Appending puts the probe behind the section's own handler, so it is reached only if that
    // handler lets the event continue.
    PumpHandler* probe = PumpAddEventEvent(book.Hwnd(), 5541, PUMP_APPEND, nullptr, Probe::Heard, nullptr);
    ASSERT_TRUE(probe);
    EXPECT_EQ(book.Raise(5541, 0), PUMP_CONTINUE);
    EXPECT_TRUE(state->tabLists[1]->dirty);
    EXPECT_EQ(s_heard, 1) << "the next section's handler ran";
    PumpRemoveEventEvent(book.Hwnd(), 5541, probe);
}

TEST(UrlCommands, AnImportRunFreezesTheTabListsAndRebuildsThemAtItsEnd) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    // One card under A before the run gives the count of 1 that must stay frozen while records
    // arrive.
    book.Put(section->sectionTable, "Apple");
    // The flags go in as 0, so the 16 found afterwards was put there by the handler.
    UrlImportBeginRequest begin{section, 0};
    EXPECT_NE(book.Raise(5504, (LPARAM)&begin), 0);
    EXPECT_EQ(begin.flags, 16u);
    EXPECT_TRUE(state->flags & URL_STATE_IMPORTING);
    for (UrlTabNode* head : state->tabLists) ASSERT_TRUE(head) << "every list exists for the run";
    UrlTabNode* a = UrlFindTabForText(state, "A", 0, 0);
    ASSERT_EQ(a->count, 1);

    // Two records arrive: the second is the first again and is skipped as a duplicate.
    for (int copy = 0; copy < 2; ++copy) {
        BackTable table = section->sectionTable;
        // Each copy gets a table write of its own. The first is stored and its write ended before
        // the second is offered, so the second has something to be a duplicate of.
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        const int16_t tab = 3;
        BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(r, URL_F_TITLE, 0, "Avocado", -1);
        BackFieldSetText(r, URL_F_ADDRESS, 0, "www.avocado.example", -1);
        // The handler reports through this pointer whether the record is to be kept: 1 for the
        // first copy, 0 for the second. The caller then writes or reverts the record itself.
        int32_t taken = 0;
        UrlImportEntryRequest entry{&taken, 1, r};
        EXPECT_NE(book.Raise(5509, (LPARAM)&entry), 0) << UtilGetErrorCode();
        EXPECT_EQ(taken, copy == 0 ? 1 : 0) << copy;
        if (taken) {
            // Starting values of -9 here and 9 below cannot be mistaken for the expected 0 and 1
            // if a copy goes wrong.
            int16_t now = -9;
            memcpy(&now, BackFieldGet(r, URL_F_CURRENT_TAB, nullptr), sizeof now);
            EXPECT_EQ(now, 0) << "a card tab page the card does not have goes back to the first";
            DWORD login = 9;
            memcpy(&login, BackFieldGet(r, URL_F_NEED_LOGIN, nullptr), sizeof login);
            EXPECT_EQ(login, 1u) << "AutoFill is on";
            // The keys are set after the entry handler has adjusted the fields and before the
            // write, so the indexes file the record by its final contents.
            UrlSetIndexKeys(state, r);
            EXPECT_TRUE(BackRecWrite(r, 1));
        } else {
            // A record that is not taken has its changes undone before it is closed, so the end of
            // the table write below does not store a second Avocado.
            BackRecRevert(r);
        }
        BackRecClose(r, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    // Avocado is already in the table under A, yet the node still shows only Apple.
    EXPECT_EQ(a->count, 1) << "frozen while the run lasts";
    EXPECT_NE(book.Raise(5505, 0), 0);
    EXPECT_FALSE(state->flags & URL_STATE_IMPORTING);
    // The node is looked up again because the end of the run rebuilds the lists; the pointer taken
    // before the run is not relied on.
    a = UrlFindTabForText(state, "A", 0, 0);
    EXPECT_EQ(a->count, 2) << "counted again at the run's end";
    // A null request will do here, as no per-record handler is left to read it.
    EXPECT_EQ(book.Raise(5509, 0), 1) << "the per-record handler went with the run";
}

TEST(UrlCommands, TheDdeStepsSkipDividersAndFindByTheIndexsField) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    for (const char* title : {"Apple", "Banana", "Cherry"}) {
        BackTable table = section->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        const int16_t tab = 0;
        BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(r, URL_F_TITLE, 0, title, -1);
        UrlSetIndexKeys(state, r);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    // Gives a card's position in the title index, the form in which a request names its starting
    // place. It is looked up afresh at each use, and the record is closed before returning so that
    // no handle is left open.
    auto positionOf = [&](const char* title) {
        BackRecord r = BackRecFind(section->sectionTable, URL_F_TITLE, title, 1);
        long p = BackRecGetPos(r, URL_F_TITLE_INDEX);
        BackRecClose(r, 0);
        return p;
    };
    struct Case {
        int operation;
        const char* from;  // the request's position is this card's, or 0
        const char* text;
        const char* found;  // none: ""
    };
    // By these rows 1 gives the first card, 2 the last, 3 the next and 4 the previous one, while 5
    // searches for the start of a title regardless of case. "CHE" finds Cherry, but "Cx" finds
    // nothing although tab C has a card. Steps before Apple, past Cherry or back from position 0
    // end without a card, not on a divider.
    static const Case kCases[] = {
        {1, nullptr, nullptr, "Apple"},    {2, nullptr, nullptr, "Cherry"}, {3, "Apple", nullptr, "Banana"},
        {4, "Banana", nullptr, "Apple"},   {4, "Apple", nullptr, ""},       {4, nullptr, nullptr, ""},
        {3, "Cherry", nullptr, ""},        {5, nullptr, "ban", "Banana"},   {5, nullptr, "Cx", ""},
        {5, nullptr, "CHE", "Cherry"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.operation << " " << (c.from ? c.from : "-") << " " << (c.text ? c.text : "-"));
        UrlDdeRequest request{section, 0, c.from ? positionOf(c.from) : 0, c.text, URL_F_TITLE_INDEX, c.operation};
        // Finding nothing is no failure: the answer is nonzero all the same, and the record field
        // tells whether a card was found.
        EXPECT_NE(book.Raise(5513, (LPARAM)&request), 0);
        std::string found;
        // A record handed back is open and has to be closed by the caller. Its position is written
        // into the request as well, so a following step can go on from there.
        if (request.record > 0) {
            found = BackFieldGetText(request.record, URL_F_TITLE, 0);
            EXPECT_EQ(request.position, positionOf(found.c_str()));
            BackRecClose(request.record, 0);
        }
        EXPECT_EQ(found, c.found);
    }
}

// A DDE search in another index than the sort order's starts at the text's tab in that index:
// here two cards filed under A by title stand before B in title order but after it in address
// order, so B's place in title order lies past the address looked for.
TEST(UrlCommands, ADdeSearchByAddressWhileSortedByTitleFindsTheAddress) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    // The address cases below only test a foreign index as long as the section is sorted by title.
    ASSERT_EQ(state->sortIndex, URL_F_TITLE_INDEX);
    struct Card {
        const char* title;
        const char* address;
    };
    // Title order is Aa, Ab, Zz; address order is b.example, zy.example, zz.example, exactly the
    // reverse. A search that mixed the two orders would therefore start on the wrong side of the
    // card.
    static const Card kCards[] = {{"Aa", "zz.example"}, {"Ab", "zy.example"}, {"Zz", "b.example"}};
    BackTable table = section->sectionTable;
    for (const Card& c : kCards) {
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        const int16_t tab = 0;
        BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1);
        BackFieldSetText(r, URL_F_TITLE, 0, c.title, -1);
        BackFieldSetText(r, URL_F_ADDRESS, 0, c.address, -1);
        UrlSetIndexKeys(state, r);
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    struct Case {
        int index;
        const char* text;
        const char* title;  // of the card found
    };
    // "b.ex" has to reach Zz, the last card by title but the first by address. The two title rows
    // check that searching in the sort order's own index still works.
    static const Case kCases[] = {{URL_F_ADDRESS_INDEX, "b.ex", "Zz"}, {URL_F_ADDRESS_INDEX, "ZY", "Ab"},
                                  {URL_F_TITLE_INDEX, "zz", "Zz"},     {URL_F_TITLE_INDEX, "ab", "Ab"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.text);
        UrlDdeRequest request{section, 0, 0, c.text, c.index, 5};
        EXPECT_NE(book.Raise(5513, (LPARAM)&request), 0) << UtilGetErrorCode();
        // Stops the test before the lines below read from a record that was not found.
        ASSERT_GT(request.record, 0);
        EXPECT_STREQ(BackFieldGetText(request.record, URL_F_TITLE, 0), c.title);
        // The position counts in the index that was searched, not in the one the section is sorted
        // by.
        EXPECT_EQ(request.position, BackRecGetPos(request.record, c.index));
        BackRecClose(request.record, 0);
    }
}

// Find from the place shown starts at the first card of the left page, else of the right one:
// with one card per page and a tab per page, the empty tab "#" on the left faces tab A's card.
TEST(UrlCommands, FindFromAnEmptyLeftPageStartsAtTheFirstCardOfTheRightPage) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    book.Put(section->sectionTable, "Apple");
    state->options.paging = 1;
    state->cardsPerPage = 1;
    UrlTabNode* head = UrlCurrentTabList(state);
    ASSERT_TRUE(head);
    // At least two pages are needed, one for the left side and one for the right.
    ASSERT_GE(UrlLayTabPages(head, 1, 1), 2);
    BackRecord apple = BackRecFind(section->sectionTable, URL_F_TITLE, "Apple", 1);
    ASSERT_GT(apple, 0);
    // Only the position is kept, as the place where the walk should begin; the record itself is
    // closed before the search runs.
    const long applePosition = BackRecGetPos(apple, URL_F_TITLE_INDEX);
    BackRecClose(apple, 0);
    ASSERT_EQ(UrlFirstRecordOfPage(section, state, 1), 0) << "the left page shows no card";

    // No card contains this text, so the walk cannot end on a hit and the request keeps the place
    // where it began.
    lstrcpynA(book.Data()->FindText, "nowhere", sizeof book.Data()->FindText);
    // Find's dialog, through which the search reaches its book.
    HWND dialog = CreateWindowExA(0, "STATIC", "Find", WS_POPUP, 0, 0, 10, 10, book.Hwnd(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog);
    struct Case {
        SectionInstance* right;  // the section of the right page
        long start;              // where the walk began
        int pass;                // after this section's step
    };
    // With a right page the walk starts at Apple and the pass moves on to 1. Without one, no card
    // is in view: the start stays 0 and so does the pass.
    const Case kCases[] = {{section, applePosition, 1}, {nullptr, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.right ? "both pages" : "the left page only");
        // The handler writes the pass and the resume position back into the request, so each case
        // needs a fresh one.
        FindRequest request{};
        request.pass = 0;
        request.sectionFilter = -1;
        request.dialog = dialog;
        request.startSection = section;
        request.leftPage = 0;
        request.rightSection = c.right;
        request.rightPage = 1;
        EXPECT_NE(book.Raise(PUMP_MSG_FIND, (LPARAM)&request), PUMP_FAIL) << UtilGetErrorCode();
        EXPECT_EQ(request.resumePosition, c.start);
        EXPECT_EQ(request.pass, c.pass);
    }
    DestroyWindow(dialog);
}

}  // namespace

namespace {

TEST(UrlCommands, ExportReadsThePasswordColumnEmptyWhileAccountSecurityIsOn) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    BackRecord r = book.Add(section->sectionTable, "Bank", "https://bank.example", "kelva");
    // The card is already stored, so changing it takes a table write around the change and a lock
    // on the record before the field is set.
    BackTableBeginWrite(section->sectionTable);
    BackRecLock(r);
    BackFieldSetText(r, URL_F_PASSWORD, 0, "secret", -1);
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackTableEndWrite(section->sectionTable, 1);

    // The access object goes in as null and is filled in by the handler, which answers 2.
    ImpFieldAccessRequest ask{section, nullptr};
    EXPECT_EQ(book.Raise(5528, (LPARAM)&ask), 2);
    CImpFieldAccess* access = ask.access;
    ASSERT_TRUE(access);
    EXPECT_EQ(access->section, section);
    EXPECT_EQ(access->GetColumnSetCount(), 1);
    char name[64] = "";
    // The column set's name comes as a string resource id, not as text, and has to be loaded.
    LoadStringA(UtilGetResourceModule(), access->GetColumnSetName(0), name, sizeof name);
    EXPECT_STREQ(name, "Regular");
    // The place in this array is the column, the value its field, and the two do not run in step:
    // column 2 is field 3 and column 5 is field 11. Fields 2, 4 to 7 and 16 have no column. A
    // column past the last, such as 33, gives -1.
    static const int kFields[] = {0,  1,  3,  12, 14, 11, 13, 15, 17, 8,  9,  10, 18, 19, 20, 21, 22,
                                  23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
    for (int c = 0; c < 33; ++c) EXPECT_EQ(access->ColumnToField(c), kFields[c]) << c;
    EXPECT_EQ(access->ColumnToField(33), -1);
    // A column number, not a field number: by the table above column 6 reads field 13.
    const int passwordColumn = 6;
    for (int16_t security : {1, 0}) {
        SCOPED_TRACE(security);
        state->options.accountSecurity = security;
        // The export is begun anew after the option changes in each round, while the access object
        // stays the same. Its answers thus have to follow the setting in force at that export.
        UrlExportBeginRequest begin{0, section};
        book.Raise(5498, (LPARAM)&begin);
        EXPECT_EQ(begin.flags, 1u);
        const char* password = (const char*)access->GetFieldData(r, passwordColumn);
        // A password that is kept out comes as an empty string, not as a null pointer.
        ASSERT_TRUE(password);
        EXPECT_STREQ(password, security == 1 ? "" : "secret");
        EXPECT_STREQ((const char*)access->GetFieldData(r, 5), "kelva") << "the account name is always given";
    }
    BackRecClose(r, 0);
}

}  // namespace

namespace {

TEST(UrlCommands, TheIndexOfAFieldNameAndTheArchiveLeaveTheDividersAlone) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    struct Case {
        const char* name;
        int index;  // 0: the field has no index
    };
    static const Case kCases[] = {{"Title", 43}, {"Web Address", 44}, {"Categories", 42}, {"Account Name", 0}};
    for (const Case& c : kCases) {
        // The first two words carry the section and the field's name; the third starts at 0 and
        // receives the index number.
        uintptr_t words[3] = {(uintptr_t)section, (uintptr_t)c.name, 0};
        const int answer = book.Raise(5512, (LPARAM)words);
        if (c.index) {
            EXPECT_NE(answer, 0) << c.name;
            EXPECT_EQ(words[2], (uintptr_t)c.index) << c.name;
        } else {
            EXPECT_EQ(answer, 0) << c.name;
        }
        // Cleared in every round, so that an error from a name without an index does not carry
        // over to the next one.
        UtilClearError();
    }
    UrlArchiveFieldRequest kind{section, 0};
    book.Raise(5515, (LPARAM)&kind);
    EXPECT_EQ(kind.field, 7u);
    BackRecord card = book.Add(section->sectionTable, "Apple");
    // Dividers are records of the same table, and the first position in title order holds one,
    // ahead of Apple. The check below makes sure of that before the loop relies on it.
    BackRecord divider = BackRecOpenAt(section->sectionTable, URL_F_TITLE_INDEX, 1);
    ASSERT_TRUE(UrlIsPlaceholder(divider));
    for (BackRecord r : {card, divider}) {
        // The archive field starts at 0, so a divider has to leave it there while the card turns
        // it to 1.
        UrlArchiveEntryRequest entry{section, 0, r, {}, 0};
        book.Raise(5516, (LPARAM)&entry);
        EXPECT_EQ(entry.archive, r == card ? 1 : 0);
        BackRecClose(r, 0);
    }
}

}  // namespace
