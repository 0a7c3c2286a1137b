// Find's plain rules: which texts a search text matches, how a hit's text is shown in one
// line, and the status line.
#include <gtest/gtest.h>

#include "entry/find_private.h"

namespace {

// Feeds literal inputs to Find's text functions and to its result comparison, and checks only what
// they return, so no window or stored entry is needed. The first two tests are tables of input and
// expected output, where the input is printed when a row fails. The last one compares two
// hand-filled results under different column numbers and looks only at the sign of the answer.
TEST(FindRules, WholeWordsMatchOnlyTheFirstOccurrenceBetweenWordEnds) {
    struct Row {
        const char* text;
        const char* pattern;
        BOOL whole;
        BOOL matches;
    };
    const Row rows[] = {
        {"ann, hello", "ann", TRUE, TRUE},
        {"ann smith", "ann", TRUE, TRUE},
        // A word that opens a field and ends its first line.
        {"ann\r\nx", "ann", TRUE, TRUE},
        {"ann\rx", "ann", TRUE, TRUE},
        {"x ann\r\ny", "ann", TRUE, TRUE},
        {"ann", "ann", TRUE, TRUE},
        {"anne", "ann", TRUE, FALSE},
        // Only the first occurrence is tested.
        {"anne met ann", "ann", TRUE, FALSE},
        {"anne met ann", "ann", FALSE, TRUE},
        {"joanne", "ann", TRUE, FALSE},
        {"jo-ann", "ann", TRUE, TRUE},
        {"x\tann\n", "ann", TRUE, TRUE},
        {"xann", "ann", TRUE, FALSE},
        {"anything", "", FALSE, FALSE},
        {"an", "ann", FALSE, FALSE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FindTextMatches(row.text, row.pattern, row.whole), row.matches)
            << "'" << row.text << "' / '" << row.pattern << "' whole " << row.whole;
}

TEST(FindRules, AHitShowsOnOneLineAndTheStatusCountsTheRows) {
    const std::pair<const char*, const char*> lines[] = {
        {"one\r\ntwo", "one  two"}, {"a\r\n\r\nb", "a    b"}, {"bare\rcr\nlf", "bare\rcr\nlf"}, {"", ""},
        {"end\r\n", "end  "},
    };
    // Each CR LF pair turns into two spaces, so the text keeps its length: the six characters of
    // "a\r\n\r\nb" stay six. A lone CR or LF is left as it is.
    for (const auto& line : lines) EXPECT_EQ(FindFlattenLines(line.first), line.second) << line.first;
    // A count of zero leaves the label bare, with no number after it.
    EXPECT_EQ(FindStatusText("Entries found:", 0), "Entries found:");
    EXPECT_EQ(FindStatusText("Entries found:", 12), "Entries found: 12");
    EXPECT_EQ(FindStatusText(std::string(300, 'x'), 1).size(), 259u) << "the status line holds 260 with its end";
}

TEST(FindRules, ResultsCompareByTheirOwnKeysPerColumn) {
    FindResult a, b;
    // The sort texts order a before b, while the key texts and the dates order b before a. Columns
    // 1 and 2 must therefore give the opposite sign to column 0, and a comparison that fell back
    // to sortText would fail.
    a.sortText = "Calendar A";
    b.sortText = "Calendar B";
    a.keyText = "zeta";
    b.keyText = "alpha";
    a.when = {2025, 6, 2, 9, 0, 0, 0};
    b.when = {2025, 6, 1, 9, 0, 0, 0};
    EXPECT_LT(FindCompareResults(&a, &b, 0), 0);
    EXPECT_GT(FindCompareResults(&a, &b, 1), 0);
    EXPECT_GT(FindCompareResults(&a, &b, 2), 0);
    EXPECT_EQ(FindCompareResults(&a, &a, 1), 0);
}

}  // namespace
