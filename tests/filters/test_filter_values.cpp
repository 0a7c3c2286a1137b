// A stored filter's lines as the store gets them, on a real book with a Calendar, a Planner,
// a To Do, an Address and an Anniversary section: tests and connectives from their texts,
// each value typed by its field and section, and the conditions of whole filters.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/filters.h"
#include "bookfile/filters_res.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "filter_book.h"
#include "import_book.h"
#include "tsutil.h"

namespace filter_value_tests {

// Drives the conversion of a stored filter's text lines into typed conditions, first a single
// value at a time and then whole filters. Single values go through the fixture's Parse, which
// fills a condition and a byte block that the tests read back by width. Whole filters are written
// to the book, found again by name and built into a FilterConditions, whose conditions point into
// its own values. Every test that uses the book asserts first that it opened. The results seen
// throughout are 1 for converted, 0 for not convertible and 2 for cancelled by the user.
struct ValueCase {
    DWORD kind;
    int field;
    const char* text;
    long expected;  // the typed value, read by the field's width
    // Size in bytes that the parsed block must have: 2 or 4 in this table.
    int width;
};

// Statuses 1404..1408 (1407 has no text), priorities from the three lists and through the
// priority format, the true word of 26080, and plain numbers.
const ValueCase kValueCases[] = {
    {768, 20, "Overdue", 0, 4},
    {768, 20, "current", 1, 4},
    {768, 20, "PLANNED", 2, 4},
    {768, 20, "Completed", 4, 4},
    {768, 20, "Someday", 3, 4},
    {768, 18, "High", 0, 4},
    {768, 18, "medium", 1, 4},
    {768, 18, "2", 1, 4},
    {768, 18, "c", 2, 4},
    {768, 18, "Priority Low", 2, 4},
    {768, 18, "priority a", 0, 4},
    {768, 18, "Priority 3", 2, 4},
    {768, 18, "Urgent", 3, 4},
    {256, 18, "True", 1, 4},
    {256, 18, "TRUE", 1, 4},
    {256, 18, "Yes", 0, 4},
    {256, 18, "False", 0, 4},
    {512, 19, "42", 42, 2},
    {1536, 20, "7", 7, 2},
    {1536, 19, "true", 1, 4},
};

// The size is checked before the cast, so a block of the wrong width gives -99999, which no case
// expects, instead of a read past its end. Two-byte values are sign-extended to long.
long Read(const std::vector<BYTE>& block, int width) {
    if ((int)block.size() != width) return -99999;
    if (width == 2) return *(const int16_t*)block.data();
    return *(const int32_t*)block.data();
}

class FilterValues : public testing::Test {
protected:
    ImportBook book;
    // The condition is reset first so that flags or a value from an earlier call cannot pass for
    // this one's result. After success c->value points into *block, so the block must outlive any
    // use of the condition. The title "Test" is the one the ask-marker test expects on the dialog.
    int Parse(DWORD kind, int field, const char* text, FilterCondition* c, std::vector<BYTE>* block) {
        *c = FilterCondition{};
        c->field = field;
        return FilterParseValue(book.Hwnd(), FilterTablesOf(book.Data(), kind), field, text, "Test", c, block);
    }
};

// The rows also pin what unmatched text gives: "Someday" becomes status 3, the position of 1407,
// which has no text (1404 + 3), "Urgent" becomes priority 3, and "Yes" becomes 0 in field 18 of
// kind 256. Priorities typed as numbers count from one but are kept from zero, so "2" gives 1 and
// "Priority 3" gives 2.
TEST_F(FilterValues, EachFieldOfEachKindTypesItsValueAsTheTableSays) {
    ASSERT_TRUE(book.Opened());
    for (const ValueCase& v : kValueCases) {
        FilterCondition c;
        std::vector<BYTE> block;
        ASSERT_EQ(Parse(v.kind, v.field, v.text, &c, &block), 1) << v.kind << "/" << v.field << " " << v.text;
        EXPECT_EQ(Read(block, v.width), v.expected) << v.kind << "/" << v.field << " " << v.text;
        // The condition must refer to the caller's block itself, not to a copy, since the block is
        // what keeps the bytes alive.
        EXPECT_EQ(c.value, (void*)block.data());
    }
}

static_assert(PUMP_MSG_PLANNER_KIND == 6441, "the Planner's kind message under its own name");

TEST_F(FilterValues, ThePlannerNamesItsEventKindsByText) {
    ASSERT_TRUE(book.Opened());
    struct Answer {
        // Sets value and found only on a match, so for other text the request goes back as it came
        // and the parser falls through to reading a number. The comparison ignores case, which is
        // why "holiday" finds "Holiday".
        static int Kind(PumpMsg* msg, uintptr_t*) {
            auto* request = (FilterPlannerKindRequest*)msg->lParam;
            if (lstrcmpiA(request->text, "Holiday") == 0) {
                request->value = 9;
                request->found = TRUE;
            }
            return PUMP_CONTINUE;
        }
    };
    // The node is kept because the handler is removed by it at the end of the test.
    PumpHandler* node =
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_PLANNER_KIND, PUMP_APPEND, nullptr, Answer::Kind, nullptr);
    ASSERT_NE(node, nullptr);
    FilterCondition c;
    std::vector<BYTE> block;
    ASSERT_EQ(Parse(512, 19, "holiday", &c, &block), 1);
    EXPECT_EQ(Read(block, 2), 9);
    // The block from the previous parse is passed in again. It must be replaced and not appended
    // to, as Read accepts exactly two bytes.
    ASSERT_EQ(Parse(512, 19, "12", &c, &block), 1);
    EXPECT_EQ(Read(block, 2), 12) << "a text no kind labels reads as a number";
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_PLANNER_KIND, node);
}

TEST_F(FilterValues, DatesCompareDateOnlyByTheSectionsKind) {
    ASSERT_TRUE(book.Opened());
    struct DateCase {
        DWORD kind;
        const char* text;
        bool dateOnly;
    };
    // Kinds 256 and 512 compare by date only when the text gives no time, 768 and 1536 do so even
    // when it does, and 1024 does not even for a bare date. So "2026-03-10 14:30" keeps its time
    // in the comparison for 256 but not for 768.
    const DateCase cases[] = {
        {256, "2026-03-10", true},   {256, "2026-03-10 14:30", false}, {512, "2026-03-10", true},
        {512, "2026-03-10 09:00", false}, {768, "2026-03-10 14:30", true}, {1536, "2026-03-10 14:30", true},
        {1024, "2026-03-10", false},
    };
    for (const DateCase& d : cases) {
        TesDateTime expected{};
        ASSERT_TRUE(UtilParseDateTime(&expected, d.text)) << d.text;
        // The first date field of the table: the common start field, or the Address's own.
        SectionInstance* tables = FilterTablesOf(book.Data(), d.kind);
        ASSERT_NE(tables, nullptr) << d.kind;
        BackTable table = tables->sectionTable;
        int field = 0;
        // Ids are tried from 3 up and the search stops at the first hit, with 0 meaning none
        // found. The type's low byte holds the kind, so the other bits are masked off before
        // comparing.
        for (int id = 3; id < 100 && !field; ++id)
            if ((BackFieldGetType(table, id) & 0xff) == BACK_KIND_DATE && !BackFieldIsHidden(table, id)) field = id;
        ASSERT_NE(field, 0) << d.kind;
        FilterCondition c;
        std::vector<BYTE> block;
        ASSERT_EQ(Parse(d.kind, field, d.text, &c, &block), 1) << d.kind << " " << d.text;
        ASSERT_EQ(block.size(), 8u);
        // All eight bytes must match, time included, even for a date-only case: the 14:30 of a 768
        // value stays in the block and only the flag says to ignore it.
        EXPECT_EQ(memcmp(block.data(), &expected, 8), 0) << d.text;
        EXPECT_EQ((c.flags & BACK_FILTER_DATE_ONLY) != 0, d.dateOnly) << d.kind << " " << d.text;
    }
}

TEST_F(FilterValues, AnyFieldTakesTheTextAndAStoredValueOver255CharactersIsCut) {
    ASSERT_TRUE(book.Opened());
    FilterCondition c;
    std::vector<BYTE> block;
    ASSERT_EQ(Parse(1024, -1, "Smith", &c, &block), 1);
    EXPECT_STREQ((const char*)block.data(), "Smith");
    // A book written elsewhere may hold a longer value than the 256-byte buffer takes.
    const std::string longValue(300, 'x');
    // A named field and the any-field code -1 must both cut: 300 characters become 255, which
    // leaves the last of the 256 bytes for the terminator that strlen relies on.
    ASSERT_EQ(Parse(1024, 19, longValue.c_str(), &c, &block), 1);
    EXPECT_EQ(strlen((const char*)block.data()), 255u);
    ASSERT_EQ(Parse(1024, -1, (longValue + "tail").c_str(), &c, &block), 1);
    EXPECT_EQ(std::string((const char*)block.data()), longValue.substr(0, 255));
}

TEST_F(FilterValues, AnAskMarkerAsksTheUserAndCancelCountsAsCancelled) {
    ASSERT_TRUE(book.Opened());
    // The marker, string 26130, stands directly before the question. The dialog must show only
    // what follows it.
    std::string asked = TesString(26130) + "Which city?";
    struct Case {
        int button;
        const char* typed;
        int expected;
    };
    // Cancel gives 2 although text was typed, and OK with an empty answer still gives 1: an empty
    // string is a valid answer here, not a cancellation.
    for (const Case& k : {Case{IDCANCEL, "Oslo", 2}, Case{IDOK, "Oslo", 1}, Case{IDOK, "", 1}}) {
        FilterCondition c;
        std::vector<BYTE> block;
        // Made anew for each case, so that the count of one dialog below belongs to this case
        // alone.
        TesScriptedDialogs dialogs;
        std::string prompt;
        // Runs while the dialog is up, inside the Parse call below. It captures by reference, so
        // prompt is filled by the time Parse returns.
        dialogs.Answer(k.button, [&](HWND dialog) {
            char text[128] = "";
            GetDlgItemTextA(dialog, IDC_FILTER_PROMPT, text, sizeof text);
            prompt = text;
            SetDlgItemTextA(dialog, IDC_FILTER_ANSWER, k.typed);
        });
        EXPECT_EQ(Parse(1024, 29, asked.c_str(), &c, &block), k.expected) << k.button;
        ASSERT_EQ(dialogs.Count(), 1u);
        EXPECT_EQ(dialogs.Shown()[0], "Test") << "the filter's name is the title";
        EXPECT_EQ(prompt, "Which city?");
        if (k.expected == 1) {
            EXPECT_EQ(std::string((const char*)block.data()), k.typed) << "the answer is the value";
        }
    }
}

// The first date field of a section's table that the user can choose.
int FirstDateField(AppData* app, DWORD kind) {
    SectionInstance* tables = FilterTablesOf(app, kind);
    // A missing section and a table without a visible date field both give 0, so a caller needs
    // just one check.
    if (!tables) return 0;
    for (int id = 3; id < 100; ++id)
        if ((BackFieldGetType(tables->sectionTable, id) & 0xff) == BACK_KIND_DATE &&
            !BackFieldIsHidden(tables->sectionTable, id))
            return id;
    return 0;
}

// A line whose field is gone or whose date does not read gives nothing to test: it does not
// convert, and neither does the filter that holds it, wherever the line stands; the lines
// that all convert keep their connectives as stored.
TEST_F(FilterValues, ALineThatCannotBeTestedDoesNotConvertNorDoesItsFilter) {
    ASSERT_TRUE(book.Opened());
    int date = FirstDateField(book.Data(), 256);
    ASSERT_NE(date, 0);
    struct LineCase {
        const char* what;
        DWORD kind;
        int field;
        const char* text;
        int expected;
    };
    // An empty date fails like an unreadable one, whereas an empty answer for a text field
    // converts.
    const LineCase lines[] = {
        {"a field the table does not have", 1024, 42424, "x", 0},
        {"a date that does not read", 256, date, "next blue moon", 0},
        {"an empty date", 256, date, "", 0},
        {"a date that reads", 256, date, "2026-03-10", 1},
    };
    for (const LineCase& t : lines) {
        FilterCondition c;
        std::vector<BYTE> block;
        EXPECT_EQ(Parse(t.kind, t.field, t.text, &c, &block), t.expected) << t.what;
    }

    // The last member is the connective to the following line: 26020 reads as code 1 (and), 26021
    // as code 2 (or). planned has none, which reads as 0.
    const FilterBookLine smith = {1024, -1, 26040, "Smith", 26020};
    const FilterBookLine badDate = {256, date, 26058, "someday", 26021};
    const FilterBookLine goneField = {768, 42424, 26046, "x", 26020};
    const FilterBookLine planned = {768, 20, 26048, "Planned"};
    struct Kept {
        int field;
        int connective;
    };
    struct FilterCase {
        const char* what;
        std::vector<FilterBookLine> lines;
        int result;
        std::vector<Kept> kept;
    };
    // The untestable line stands first, in the middle, last and alone, and each time the whole
    // filter gives 0. Dropping just that line would turn "a and bad or b" into another filter. In
    // the last case the connectives stay 1 and 0, as stored.
    const FilterCase filters[] = {
        {"a and bad or b", {smith, badDate, planned}, 0, {}},
        {"a and gone and b", {smith, goneField, planned}, 0, {}},
        {"bad or a and b", {badDate, smith, planned}, 0, {}},
        {"a and bad last", {smith, {256, date, 26058, "someday"}}, 0, {}},
        {"only a bad line", {{256, date, 26058, "someday"}}, 0, {}},
        {"a and b", {smith, planned}, 1, {{-1, 1}, {20, 0}}},
    };
    for (const FilterCase& c : filters) {
        // The case's text doubles as the filter's name, so each case finds its own record and not
        // one left by an earlier case.
        ASSERT_TRUE(FilterWrite(book.Data(), c.what, true, c.lines)) << c.what;
        BackRecord record = FilterFind(book.Data(), c.what);
        ASSERT_NE(record, 0) << c.what;
        FilterConditions built;
        EXPECT_EQ(FilterBuildConditions(book.Hwnd(), record, &built), c.result) << c.what;
        // Closed before the conditions are looked at, so they must not depend on the record being
        // open.
        BackRecClose(record, 0);
        if (c.result != 1) continue;
        ASSERT_EQ(built.conditions.size(), c.kept.size()) << c.what;
        for (size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(built.conditions[k].field, c.kept[k].field) << c.what << " " << k;
            EXPECT_EQ(built.conditions[k].connective, c.kept[k].connective) << c.what << " " << k;
            ASSERT_NE(built.conditions[k].value, nullptr) << c.what << " " << k;
            // Each condition must point at the value with its own index. A pointer to another
            // line's value would test the right field against the wrong text.
            EXPECT_EQ(built.conditions[k].value, (const void*)built.values[k].data()) << c.what << " " << k;
        }
        EXPECT_STREQ((const char*)built.conditions[0].value, "Smith") << c.what;
    }
}

TEST(FilterTexts, TestsAndConnectivesComeFromTheirStringsElseZero) {
    // Entry i belongs to string 26040 + i, 27 entries in all: 26040 gives 6 and 26048, the ninth,
    // gives 0. Since 0 is a listed code as well as the answer to unknown text, a caller cannot
    // tell the two apart by the code.
    const int kCodes[] = {6, 9, 7, 10, 8, 11, 0, 5, 0, 5, 1, 4, 2, 3, 2, 3, 1, 4, 0, 5, 0, 5, 0, 0, 6, 9, 0};
    for (UINT id = 26040; id <= 26066; ++id)
        EXPECT_EQ(FilterTestCode(TesString(id).c_str()), kCodes[id - 26040]) << id;
    EXPECT_EQ(FilterTestCode("no such test"), 0);
    EXPECT_EQ(FilterConnectiveCode(TesString(26020).c_str()), 1);
    EXPECT_EQ(FilterConnectiveCode(TesString(26021).c_str()), 2);
    EXPECT_EQ(FilterConnectiveCode(""), 0);
}

TEST_F(FilterValues, AStoredFilterBuildsOneConditionPerLineWithItsTable) {
    ASSERT_TRUE(book.Opened());
    // The three lines differ in kind, value type and connective, and their order is not that of
    // the kinds, so a mix-up between lines shows.
    ASSERT_TRUE(FilterWrite(book.Data(), "Mixed", true,
                            {{768, 20, 26048, "Planned", 26021}, {1024, -1, 26040, "Smith", 26020},
                             {256, 18, 26060, "True"}}));
    BackRecord record = FilterFind(book.Data(), "Mixed");
    ASSERT_NE(record, 0);
    FilterConditions built;
    ASSERT_EQ(FilterBuildConditions(book.Hwnd(), record, &built), 1);
    ASSERT_EQ(built.conditions.size(), 3u);
    EXPECT_EQ(built.conditions[0].field, 20);
    EXPECT_EQ(built.conditions[0].test, 0);
    EXPECT_EQ(built.conditions[0].connective, 2);
    EXPECT_EQ(*(const int32_t*)built.conditions[0].value, 2);
    EXPECT_EQ(built.conditions[1].field, -1) << "4294967295 reads back as any field";
    EXPECT_EQ(built.conditions[1].test, 6);
    EXPECT_EQ(built.conditions[1].connective, 1);
    EXPECT_STREQ((const char*)built.conditions[1].value, "Smith");
    EXPECT_EQ(built.conditions[2].connective, 0);
    std::string tables = FilterSectionNames(book.Hwnd(), built.sectionIds.data(), 3, FILTER_NAMES_TABLE);
    // Each name ends in a NUL and one more NUL ends the list: 6 + 10 + 9 + 1 = 26 bytes. The
    // length has to be given, or the expected string would stop after "Tasks". The names follow
    // the filter's lines.
    EXPECT_EQ(tables, std::string("Tasks\0Addresses\0Calendar\0\0", 26));
    BackRecClose(record, 0);

    // A section removed since the filter was made does not convert.
    ASSERT_TRUE(FilterWriteForMissingSection(book.Data(), "Gone", {1024, -1, 26040, "x"}));
    record = FilterFind(book.Data(), "Gone");
    ASSERT_NE(record, 0);
    FilterConditions gone;
    EXPECT_EQ(FilterBuildConditions(book.Hwnd(), record, &gone), 0);
    // The section ids are filled in even though the build gave 0. A missing section is named by a
    // single space, because an empty name would read as the end of the list.
    EXPECT_EQ(FilterSectionNames(book.Hwnd(), gone.sectionIds.data(), 1, FILTER_NAMES_TABLE), std::string(" \0\0", 3));
    BackRecClose(record, 0);
}

TEST_F(FilterValues, AListNeverStoredIsMissingAndTheFilterDoesNotConvert) {
    ASSERT_TRUE(book.Opened());
    struct Case {
        int omitted;
        int expected;
    };
    // Fields, tests, values and connectives must be there; label positions default to 0.
    const Case cases[] = {
        {FILTER_FIELD_FIELD, 0}, {FILTER_FIELD_TEST, 0}, {FILTER_FIELD_VALUE, 0},
        {FILTER_FIELD_OP, 0},    {FILTER_FIELD_LABEL_POS, 1},
    };
    for (const Case& c : cases) {
        std::string name = "Without " + std::to_string(c.omitted);
        // The same line is written each time with one list left out. It converts when only the
        // label positions are missing, so a 0 comes from the omitted list and not from the line.
        ASSERT_TRUE(FilterWriteWithout(book.Data(), name, {{1024, -1, 26040, "Smith"}}, c.omitted));
        BackRecord record = FilterFind(book.Data(), name);
        ASSERT_NE(record, 0);
        FilterConditions built;
        EXPECT_EQ(FilterBuildConditions(book.Hwnd(), record, &built), c.expected) << c.omitted;
        // The first condition is read only after a successful build, since a failed one promises
        // no entries.
        if (c.expected == 1) {
            EXPECT_EQ(built.conditions[0].labelPosition, 0);
        }
        BackRecClose(record, 0);
    }
}

}  // namespace filter_value_tests
