// The standard tab kinds built for a date: years, months, quarters and letters, and the
// tabs a section's date range leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edge_tab_fixture.h"

namespace {

// Builds the node lists of the standard tab kinds straight from a request, with no window, and
// checks their labels, dates, fonts and direction. Built owns the request and frees its list when
// it goes out of scope, so the pointers Nodes returns are good only while that Built lives. Build
// fills in the kind and the three dates, and the tests then read the list in order. The error code
// outlives a single call, so the test of refused kinds clears it after each one.
struct Built {
    EdgeTabRequest request{};
    ~Built() { EdgeTabFreeNodes(&request.tabs); }
    std::vector<std::string> Texts() const { return TesTexts(request.tabs); }
    std::vector<const EdgeTabNode*> Nodes() const {
        std::vector<const EdgeTabNode*> out;
        for (const EdgeTabNode* n = request.tabs; n; n = n->next) out.push_back(n);
        return out;
    }
};

// The request comes by reference because a copy would share the list and both destructors would
// free it. ASSERT_TRUE leaves only this helper, so the calling test runs on after a failed build
// and has to check the size before it indexes.
void Build(Built& b, int kind, TesDateTime base, TesDateTime first, TesDateTime last) {
    b.request.kind = kind;
    b.request.baseDate = base;
    b.request.firstDate = first;
    b.request.lastDate = last;
    ASSERT_TRUE(EdgeTabBuildNodes(&b.request)) << UtilGetErrorCode();
}

TEST(EdgeTabBuilders, YearTabsShowTheDecadeBetweenArrowsToTheNeighbouringDecades) {
    struct Row {
        TesDateTime first, last;
        std::vector<std::string> expected;
    };
    // The base year 1994 gives 1990 to 1999 plus an arrow at each end, 12 tabs. The range is
    // inclusive: the last row ends on 1 January 2000, the very date of the upper arrow, so "00"
    // stays, while 1990 to 1992 and the lower arrow drop out.
    const Row rows[] = {
        {TesDate(1800), TesDate(2100, 12, 31), {"80", "90", "91", "92", "93", "94", "95", "96", "97", "98", "99", "00"}},
        // Outside the section's range the tabs are missing, arrows too.
        {TesDate(1990), TesDate(1999, 12, 31), {"90", "91", "92", "93", "94", "95", "96", "97", "98", "99"}},
        {TesDate(1993), TesDate(2000), {"93", "94", "95", "96", "97", "98", "99", "00"}},
    };
    for (const Row& row : rows) {
        Built b;
        Build(b, EDGE_TABS_YEARS, TesDate(1994, 6, 15), row.first, row.last);
        EXPECT_EQ(b.Texts(), row.expected);
    }
    Built b;
    Build(b, EDGE_TABS_YEARS, TesDate(1994, 6, 15), TesDate(1800), TesDate(2100, 12, 31));
    std::vector<const EdgeTabNode*> nodes = b.Nodes();
    ASSERT_EQ(nodes.size(), 12u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const bool arrow = i == 0 || i == 11;
        EXPECT_EQ(nodes[i]->arrow, arrow) << i;
        EXPECT_EQ(nodes[i]->font, arrow ? 49 : 48) << i;
        EXPECT_FALSE(nodes[i]->vertical) << i;
        ASSERT_NE(nodes[i]->date, nullptr);
        const auto* d = (const TesDateTime*)nodes[i]->date;
        // Between the arrows the year is 1989 + i, so index 1 is 1990 and index 10 is 1999. Month
        // and day are set back to 1 although the base is 15 June.
        EXPECT_EQ(d->year, i == 0 ? 1980 : i == 11 ? 2000 : 1989 + i) << i;
        EXPECT_EQ(d->month, 1);
        EXPECT_EQ(d->day, 1);
        EXPECT_EQ(d->hour, 12) << "the time of day is kept";
    }
}

TEST(EdgeTabBuilders, MonthQuarterAndLetterTabsFollowTheirKind) {
    // The month names are formatted here instead of spelled out, so the expected labels follow
    // whatever UtilFormatDate gives for "MMM".
    char jan[80] = "", oct[80] = "";
    TesDateTime d = TesDate(1994, 1);
    UtilFormatDate(&d, "MMM", jan, 0, sizeof jan);
    d = TesDate(1994, 10);
    UtilFormatDate(&d, "MMM", oct, 0, sizeof oct);
    struct Row {
        int kind;
        size_t count;
        std::string first, second, last;
        BOOL secondVertical;
        int secondMonth; // 0: no date
    };
    // Months and quarters stand between two year arrows, hence 12 + 2 and 4 + 2; letters have
    // neither arrows nor dates.
    const Row rows[] = {
        {EDGE_TABS_MONTHS, 14, "93", jan, "95", FALSE, 1},
        {EDGE_TABS_MONTHS_VERTICAL, 14, "93", jan, "95", TRUE, 1},
        {EDGE_TABS_QUARTERS, 6, "93", "Q1 1994", "95", TRUE, 1},
        {EDGE_TABS_LETTERS, 26, "A", "B", "Z", TRUE, 0},
        {EDGE_TABS_LETTERS_2, 27, "A", "B", "#", TRUE, 0},
    };
    for (const Row& row : rows) {
        Built b;
        Build(b, row.kind, TesDate(1994, 5, 3), TesDate(1800), TesDate(2100, 12, 31));
        std::vector<std::string> texts = b.Texts();
        std::vector<const EdgeTabNode*> nodes = b.Nodes();
        ASSERT_EQ(texts.size(), row.count) << row.kind;
        EXPECT_EQ(texts[0], row.first) << row.kind;
        EXPECT_EQ(texts[1], row.second) << row.kind;
        EXPECT_EQ(texts.back(), row.last) << row.kind;
        EXPECT_EQ(nodes[1]->vertical, row.secondVertical) << row.kind;
        if (row.secondMonth) {
            ASSERT_NE(nodes[1]->date, nullptr);
            EXPECT_EQ(((const TesDateTime*)nodes[1]->date)->month, row.secondMonth) << row.kind;
        } else {
            EXPECT_EQ(nodes[1]->date, nullptr) << row.kind;
        }
    }
    Built quarters;
    Build(quarters, EDGE_TABS_QUARTERS, TesDate(1994, 5, 3), TesDate(1800), TesDate(2100, 12, 31));
    std::vector<int> months;
    for (const EdgeTabNode* n : quarters.Nodes()) months.push_back(((const TesDateTime*)n->date)->month);
    EXPECT_EQ(months, (std::vector<int>{1, 1, 4, 7, 10, 1}));
    Built monthsOnly;
    Build(monthsOnly, EDGE_TABS_MONTHS, TesDate(1994, 5, 3), TesDate(1994), TesDate(1994, 12, 31));
    std::vector<std::string> texts = monthsOnly.Texts();
    ASSERT_EQ(texts.size(), 12u) << "the arrows to 1993 and 1995 lie outside the range";
    // With the lower arrow gone January moves to index 0, which puts October at 9 instead of 10.
    EXPECT_EQ(texts[9], oct);
}

TEST(EdgeTabBuilders, AnUnknownKindIsRefused) {
    for (int kind : {8, -1, 100}) {
        EdgeTabRequest request{};
        request.kind = kind;
        // A refusal may come as FALSE or as a thrown exception; both count, as long as the error
        // code is 1 and no node was made.
        BOOL built = TRUE;
        try {
            built = EdgeTabBuildNodes(&request);
        } catch (CTesException*) {
            built = FALSE;
        }
        EXPECT_FALSE(built) << kind;
        EXPECT_EQ(UtilGetErrorCode(), 1) << kind;
        EXPECT_EQ(request.tabs, nullptr);
        // Without this the code left by one kind would satisfy the check for the next.
        UtilClearError();
    }
}

} // namespace
