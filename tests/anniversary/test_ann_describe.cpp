// An anniversary described for the rest of the program (5453): the subject with line breaks as
// blanks, the subject with its date, a short description cut with "..." only in a buffer big
// enough, and texts for the clipboard and for entries made from it elsewhere.
#include <gtest/gtest.h>

#include <string.h>

#include "ann_fixture.h"
#include "book/edge_tabs.h"
#include "entry/entry.h"

namespace {

// What one request gave back: the handler's answer, the text wherever it was delivered, and the
// date it filled in, which stays zero if it set none.
struct Described {
    int answer;
    std::string text;
    TesDateTime when;
};

// Kinds 3 and 4 deliver their text in a global memory block through reserved[0], so their callers
// pass size 0. The other kinds write to the buffer. The index in reserved[1] picks which text a
// kind 3 or 4 request wants.
Described Describe(TesAnnBook& book, SectionInstance* section, BackRecord record, int kind, int size,
                   uintptr_t index = 0) {
    std::string buffer((size_t)size, '\0');
    EntryTextRequest request{};
    request.view = (EntrySectionView*)section;
    request.record = record;
    request.text = &buffer[0];
    request.size = size;
    request.format = (uintptr_t)kind;
    request.reserved[1] = index;
    Described out{book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request), "", {}};
    out.when = request.when;
    if (kind == 3 || kind == 4) {
        auto block = (HGLOBAL)request.reserved[0];
        if (block) {
            // Copied while the block is locked, since the pointer is good only until the unlock.
            // The block is then freed here, as the receiver owns it.
            out.text = (const char*)GlobalLock(block);
            GlobalUnlock(block);
            GlobalFree(block);
        }
    } else {
        out.text = buffer.c_str();
    }
    return out;
}

}  // namespace

// The carriage return and the line feed each become a blank, so "Wedding\r\nof Ann" shows two
// blanks in kinds 1, 2 and 5. Kind 3 with index 2 keeps the line break.
TEST(AnnDescribe, TheEntrysTextsByKind) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord entry = book.Add(section, "Wedding\r\nof Ann", TesDay(1990, 6, 2), true);
    ASSERT_GT(entry, 0);
    Described subject = Describe(book, section, entry, 1, 100);
    EXPECT_EQ(subject.answer, PUMP_HANDLED);
    EXPECT_EQ(subject.text, "Wedding  of Ann");
    Described dated = Describe(book, section, entry, 5, 100);
    EXPECT_EQ(dated.text, "Wedding  of Ann");
    EXPECT_EQ(TesAnnStamp(dated.when), "1990-06-02 00:00:00");

    TesDateTime day = TesDay(1990, 6, 2);
    char shortDate[64] = "", longDate[64] = "";
    // The expected dates come from the program's own formatter, so the test holds under any
    // regional date setting.
    UtilFormatDate(&day, nullptr, shortDate, UTIL_DATE_SHORT, sizeof shortDate);
    UtilFormatDate(&day, nullptr, longDate, UTIL_DATE_LONG, sizeof longDate);
    EXPECT_EQ(Describe(book, section, entry, 2, 100).text, std::string("Wedding  of Ann - ") + shortDate);
    EXPECT_EQ(Describe(book, section, entry, 3, 0, 2).text, "Wedding\r\nof Ann");
    EXPECT_EQ(Describe(book, section, entry, 4, 0, 1).text, longDate);
    BackRecClose(entry, 0);
}

// Cutting starts above 40 characters and needs a size of at least 44. A text of 41 is cut to 39
// plus three dots, 42 in all, while one of 40 stays whole. At size 43 the same long text comes
// back uncut.
TEST(AnnDescribe, AShortDescriptionIsCutWithDotsOnlyInARoomyBuffer) {
    const std::string fortyFive(45, 'x');
    const struct {
        std::string text;
        size_t size;
        std::string want;
    } rows[] = {
        {fortyFive, 44, std::string(39, 'x') + "..."},
        {fortyFive, 100, std::string(39, 'x') + "..."},
        {std::string(40, 'y'), 44, std::string(40, 'y')},
        {std::string(41, 'y'), 44, std::string(39, 'y') + "..."},
        {fortyFive, 43, fortyFive},  // the caller's buffer cuts it, with no dots
        {"a\rb\nc", 44, "a b c"},
    };
    for (const auto& row : rows) EXPECT_EQ(AnnShortDescription(row.text, row.size), row.want) << row.size;

    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord entry = book.Add(section, fortyFive.c_str(), TesDay(2001, 1, 1), true);
    EXPECT_EQ(Describe(book, section, entry, 2, 44).text, std::string(39, 'x') + "...");
    // Of the 20 bytes one goes to the terminator, which leaves 19 characters.
    EXPECT_EQ(Describe(book, section, entry, 2, 20).text, std::string(19, 'x')) << "cut by the buffer alone";
    BackRecClose(entry, 0);
}

// The two layouts differ only in bit 0x10, the edge tab setting. Page 802 is the second quarter of
// 2001, as 801 / 4 = 200 years after 1801 with 1 left over, hence the base date of 1 April 2001.
TEST(AnnEdgeTabs, TheDateViewsShowDateTabsOnlyWithTheEdgeTabSetting) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    AnnSectionState* state = AnnGetState(section);
    // Making the section current creates its page binding, and the message for leaving sections at
    // the end must release it again.
    ASSERT_EQ(book.Raise(PUMP_MSG_CURRENT_PAGE, (LPARAM)section), PUMP_CONTINUE);
    EXPECT_TRUE(state->pageBinding);
    const struct {
        DWORD layout;
        int answer;
        int kind;
    } rows[] = {{0x12, PUMP_HANDLED, 1}, {0x02, PUMP_CONTINUE, 0}};
    for (const auto& row : rows) {
        state->layoutFlags = row.layout;
        // Zeroed for each row, so kind 0 in the second row shows that nothing was filled in.
        EdgeTabRequest request{};
        request.section = section;
        request.page = 802;
        EXPECT_EQ(book.Raise(PUMP_MSG_EDGE_TABS, (LPARAM)&request), row.answer) << row.layout;
        EXPECT_EQ(request.kind, row.kind) << row.layout;
        if (row.kind) {
            EXPECT_EQ(TesAnnStamp(request.firstDate), "1801-01-01 00:00:00");
            EXPECT_EQ(TesAnnStamp(request.lastDate), "2100-12-31 00:00:00");
            EXPECT_EQ(TesAnnStamp(request.baseDate), "2001-04-01 00:00:00");
        }
    }
    EXPECT_EQ(book.Raise(PUMP_MSG_SECTIONS_LEAVING, 0), PUMP_CONTINUE);
    EXPECT_FALSE(state->pageBinding);
}
