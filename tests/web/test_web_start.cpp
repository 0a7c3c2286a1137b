// The Web addresses kind on a real book window: the class record, the state a section starts
// with (its options, card tab labels and alphabet), the dividers a table lacking them gets,
// and a Czech book on a system without the Central European code page.
#include <gtest/gtest.h>

#include <string.h>

#include "message_boxes.h"
#include "missing_string.h"
#include "schema.h"
#include "web_fixture.h"

namespace {

// Each of these functions has the signature of UrlCodePageProc and returns one fixed code page
// number, so a test can choose the code page the section sees whatever the machine is set to.
UINT Latin1() { return 1252; }
UINT CentralEuropean() { return 1250; }

UINT Cyrillic() { return 1251; }
UINT Japanese() { return 932; }

// Installs a code page source for as long as the object lives. The setter returns the source it
// replaces, which is kept and put back by the destructor, so the source is also restored when a
// failed ASSERT leaves the test early. Nested objects unwind correctly because they are destroyed
// in reverse order.
struct CodePage {
    UrlCodePageProc old;
    explicit CodePage(UrlCodePageProc p) : old(UrlSetCodePageSource(p)) {}
    ~CodePage() { UrlSetCodePageSource(old); }
};

TEST(UrlStart, TheClassRecordCarriesTheKindsNameBitmapsAndWords) {
    TesUrlBook book;
    SectionClass* c = book.Class();
    EXPECT_EQ(c->type, (DWORD)URL_TABLE_TYPE);
    EXPECT_EQ(c->nameStringId, 2829u);
    EXPECT_EQ(c->secondStringId, 2829u);
    EXPECT_EQ(c->moveCursorId, 40u);
    EXPECT_EQ(c->resourceId, 514u);
    const UINT bitmaps[9] = {108, 119, 128, 138, 148, 158, 168, 177, 188};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(c->resourceIds[i], bitmaps[i]) << i;
    char name[64] = "";
    // LoadStringA returns 0 for a string that does not exist, so this ties the id checked above to
    // a real string in the module the class record names.
    EXPECT_GT(LoadStringA(c->resourceModule, c->nameStringId, name, sizeof name), 0);
}

TEST(UrlStart, ASectionWithoutAnOptionsRecordShowsOneCardPerPageByTitleWithSpreadPaging) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section) << UtilGetErrorCode();
    UrlSectionState* state = UrlGetState(section);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->owner, section);
    EXPECT_EQ(state->options.viewMode, URL_VIEW_ONE_CARD);
    EXPECT_EQ(state->sortIndex, URL_F_TITLE_INDEX);
    // In mode 3 each lettered tab takes an even number of pages, at least two. With 5 cards a
    // page, 12 cards need 3 pages and get 4.
    EXPECT_EQ(state->options.paging, 3);
    EXPECT_EQ(state->options.accountSecurity, 1);
    EXPECT_TRUE(state->options.showTabs);
    EXPECT_FALSE(state->options.showConfidentialIcon);
    EXPECT_TRUE(state->options.autoFill);
    EXPECT_EQ(state->leftPage, -1);
    EXPECT_EQ(state->rightPage, 0);
    // The count stays at -1 until the book asks for it, and a refresh of the section sets it back
    // to -1.
    EXPECT_EQ(section->pageCount, -1);
    ASSERT_TRUE(state->alphabet);
    EXPECT_STREQ(state->alphabet, "#ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "the English and Western European alphabet";
    EXPECT_EQ(BackIndexIsDeferred(section->sectionTable, URL_F_TITLE_INDEX), 0) << "the sort index is kept current";
    // Only the index the section sorts by has to be current at the start; the other three stay
    // deferred.
    for (int index : {URL_F_CATEGORIES, URL_F_CATEGORY_INDEX, URL_F_ADDRESS_INDEX})
        EXPECT_EQ(BackIndexIsDeferred(section->sectionTable, index), 1) << index;
}

TEST(UrlStart, TheOptionsRecordChoosesTheViewSortIndexAndPaging) {
    struct Case {
        int16_t sort;
        int index;
    };
    // The stored sort number is not an index number: 0 selects title, 1 address and 2 category.
    static const Case kCases[] = {{0, URL_F_TITLE_INDEX}, {1, URL_F_ADDRESS_INDEX}, {2, URL_F_CATEGORY_INDEX}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sort);
        TesUrlBook book;
        book.AddSection("Links");
        // The book is loaded twice. The first load yields a section instance to write the options
        // for, and the second starts the section again with that record in place.
        ASSERT_TRUE(book.Load());
        SectionInstance* section = book.SectionsOfKind()[0];
        book.WriteOptions(section, 1, c.sort, 2, 1);
        book.FreeInstances();
        ASSERT_TRUE(book.Load());
        // The pointer from the first load ended with FreeInstances, so the section has to be
        // fetched again.
        section = book.SectionsOfKind()[0];
        UrlSectionState* state = UrlGetState(section);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->sortIndex, c.index);
        EXPECT_EQ(state->options.viewMode, 1);
        EXPECT_EQ(state->options.paging, 2);
        EXPECT_EQ(state->options.foregroundTab, 1);
        EXPECT_EQ(BackIndexIsDeferred(section->sectionTable, c.index), 0);
    }
}

TEST(UrlStart, TheFourCardTabLabelsAreMeasuredIntoOneStrip) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    UrlSectionState* state = UrlGetState(section);
    ASSERT_TRUE(state);
    // The counter serves as the expected kind of each node and as the offset of its label string,
    // 52500 to 52503, so the list must be in order of kind. Widths add up because the labels share
    // one strip, while the strip is as high as its highest label.
    int kinds = 0, width = 0, height = 0;
    for (UrlCardTabNode* n = state->cardTabs; n; n = n->next, ++kinds) {
        EXPECT_EQ(n->kind, kinds);
        ASSERT_TRUE(n->label);
        char expected[64] = "";
        LoadStringA(UtilGetResourceModule(), 52500 + kinds, expected, sizeof expected);
        EXPECT_STREQ(n->label, expected);
        // A label with no measured text would come out at exactly 8, so a greater width shows that
        // the text was measured.
        EXPECT_GT(n->width, 8) << "label width plus 8";
        EXPECT_GT(n->height, 2);
        width += n->width;
        if (n->height > height) height = n->height;
    }
    EXPECT_EQ(kinds, 4);
    EXPECT_EQ(state->cardTabStripWidth, width);
    EXPECT_EQ(state->cardTabStripHeight, height);
}

TEST(UrlStart, AnEmptyTableGetsItsDividersAndStarts) {
    TesUrlBook book;
    book.AddSection("Links");
    BackTable table = BackTableOpen(book.File(), "Links");
    ASSERT_GT(table, 0);
    book.Empty(table);
    BackTableClose(table, 0);
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.SectionsOfKind()[0];
    UrlSectionState* state = UrlGetState(section);
    ASSERT_TRUE(state);
    std::vector<std::string> order = TesUrlOrder(section->sectionTable, URL_F_TITLE_INDEX);
    // The alphabet has 27 characters, # and A to Z, and the header divider without a letter comes
    // first, which makes 28 records. ASSERT is needed because the lines below index into the
    // vector.
    ASSERT_EQ(order.size(), strlen(state->alphabet) + 1);
    EXPECT_EQ(order[0], "-");
    EXPECT_EQ(order[1], "-#");
    EXPECT_EQ(order[2], "-A");
    EXPECT_EQ(state->tabCount, (int)order.size()) << "the tab lists were built";
}

TEST(UrlStart, ATableWhoseFirstRecordIsACardGetsDividersBeforeItsCards) {
    TesUrlBook book;
    book.AddSection("Links");
    BackTable table = BackTableOpen(book.File(), "Links");
    ASSERT_GT(table, 0);
    book.Empty(table);
    // Banana goes in before Apple, so the expected order can only come from the title index and
    // not from the order of insertion.
    book.Put(table, "Banana");
    book.Put(table, "Apple");
    BackTableClose(table, 0);
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.SectionsOfKind()[0];
    std::vector<std::string> order = TesUrlOrder(section->sectionTable, URL_F_TITLE_INDEX);
    const std::vector<std::string> start = {"-", "-#", "-A", "Apple", "-B", "Banana", "-C"};
    // Only the first seven records are compared, and without this check the iterator range below
    // could run past the end of the vector.
    ASSERT_GE(order.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + start.size()), start);
    UrlSectionState* state = UrlGetState(section);
    ASSERT_TRUE(state && state->tabLists[1]);
    // List 1 belongs to the title index. Its head is the header, the next node is # and the one
    // after that is A.
    UrlTabNode* a = state->tabLists[1]->next->next;
    ASSERT_STREQ(a->letter, "A");
    EXPECT_EQ(a->count, 1) << "tab A holds Apple";
    EXPECT_EQ(a->next->count, 1) << "tab B holds Banana";
}

TEST(UrlStart, ATableWhoseFirstRecordIsADividerIsLeftAsItIs) {
    TesUrlBook book;
    book.AddSection("Links");
    BackTable table = BackTableOpen(book.File(), "Links");
    ASSERT_GT(table, 0);
    book.Put(table, "Cherry");
    // The order is taken after Cherry is added and before the load, so a divider added or moved by
    // the start would show up as a difference.
    std::vector<std::string> before = TesUrlOrder(table, URL_F_TITLE_INDEX);
    BackTableClose(table, 0);
    ASSERT_TRUE(book.Load());
    SectionInstance* section = book.SectionsOfKind()[0];
    EXPECT_EQ(TesUrlOrder(section->sectionTable, URL_F_TITLE_INDEX), before);
}

TEST(UrlStart, ACzechBookShowsTheCodePageNoticeAndStartsOnlyOnTheCentralEuropeanCodePage) {
    LCID old = GetThreadLocale();
    // The Czech locale is needed only while the book is created, as that is when the book gets its
    // language. It is put back at once so that the rest of the test runs under the thread's own
    // locale.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT), SORT_DEFAULT));
    std::unique_ptr<TesUrlBook> book(new TesUrlBook);
    SetThreadLocale(old);
    char language[8] = "";
    ASSERT_TRUE(BackFileGetLanguage(book->File(), language, sizeof language));
    ASSERT_STREQ(language, "csy");
    book->AddSection("Links");
    {
        // The inner block ends the Latin source and the scripted boxes before the Central European
        // source is installed for the second load.
        CodePage latin(Latin1);
        TesScriptedMessageBoxes boxes;
        book->Load();
        ASSERT_EQ(boxes.Count(), 1u);
        char text[512] = "";
        LoadStringA(UtilGetResourceModule(), 52081, text, sizeof text);
        EXPECT_EQ(boxes.Shown()[0].find(text) != std::string::npos, true) << boxes.Shown()[0];
        EXPECT_TRUE(boxes.Flags()[0] & MB_ICONINFORMATION);
        for (SectionInstance* s : book->SectionsOfKind()) EXPECT_FALSE(UrlGetState(s)) << "nothing started";
        // The refused section still has an instance. It is freed and the error cleared so that the
        // next load starts afresh and reports only its own error.
        book->FreeInstances();
        UtilClearError();
    }
    CodePage central(CentralEuropean);
    ASSERT_TRUE(book->Load()) << UtilGetErrorCode();
    ASSERT_EQ(book->SectionsOfKind().size(), 1u);
    EXPECT_TRUE(UrlGetState(book->SectionsOfKind()[0]));
}

// A Czech book under any code page but the Central European one shows the notice once per
// section start and starts nothing; the book itself is not changed by the refusal.
TEST(UrlStart, ACzechBookUnderEveryOtherCodePageShowsTheNoticeAndStartsNothing) {
    LCID old = GetThreadLocale();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT), SORT_DEFAULT));
    std::unique_ptr<TesUrlBook> book(new TesUrlBook);
    SetThreadLocale(old);
    book->AddSection("Links");
    char text[512] = "";
    // If the string failed to load, text would stay empty and the search below would match any
    // box.
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 52081, text, sizeof text), 0);
    // The same book goes through all three passes, so each pass has to free its instances and
    // clear the error before the next. The boxes are new in each pass, which makes the expected
    // count 1 every time.
    for (UrlCodePageProc page : {Latin1, Cyrillic, Japanese}) {
        SCOPED_TRACE(page());
        CodePage injected(page);
        TesScriptedMessageBoxes boxes;
        book->Load();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Shown()[0].find(text), std::string::npos) << boxes.Shown()[0];
        ASSERT_EQ(book->SectionsOfKind().size(), 1u);
        // The section is still listed in the book; what marks it as not started is that it has no
        // state.
        EXPECT_FALSE(UrlGetState(book->SectionsOfKind()[0])) << "nothing started";
        book->FreeInstances();
        UtilClearError();
    }
    // An English book is not asked about its code page.
    TesUrlBook english;
    // Japanese is one of the code pages that stopped the Czech book above, so the start here shows
    // that the book's language decides whether the check applies.
    CodePage injected(Japanese);
    TesScriptedMessageBoxes boxes;
    SectionInstance* section = english.LoadOne();
    ASSERT_TRUE(section) << UtilGetErrorCode();
    EXPECT_TRUE(UrlGetState(section));
    EXPECT_EQ(boxes.Count(), 0u);
}

// Without the alphabet count the section has no letters to file its cards under: it does not
// start, with the missing string's error; with the string back the same book starts.
TEST(UrlStart, WithoutTheAlphabetCountStringTheSectionDoesNotStart) {
    TesUrlBook book;
    book.AddSection("Links");
    {
        // The string is gone only while this object lives. The block must therefore close before
        // the second load, which needs the string again.
        TesMissingString count(1820);
        ASSERT_TRUE(count.Taken());
        char text[16] = "";
        // Confirms through the same call and module that the string really cannot be loaded, so
        // the refusal below has the intended cause.
        ASSERT_EQ(LoadStringA(UtilGetResourceModule(), 1820, text, sizeof text), 0);
        TesScriptedMessageBoxes boxes;
        book.Load();
        ASSERT_EQ(book.SectionsOfKind().size(), 1u);
        EXPECT_FALSE(UrlGetState(book.SectionsOfKind()[0]));
        EXPECT_EQ(UtilGetErrorCode(), 41);
        book.FreeInstances();
        UtilClearError();
    }
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    ASSERT_EQ(book.SectionsOfKind().size(), 1u);
    UrlSectionState* state = UrlGetState(book.SectionsOfKind()[0]);
    ASSERT_TRUE(state);
    EXPECT_STREQ(state->alphabet, "#ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

}  // namespace
