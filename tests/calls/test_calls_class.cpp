// The Calls class on a real book window and real book: each Calls section gets its own
// state with the stored or default options, a damaged options record still loads with safe
// values, a failed class start or a refused string binding leaves no handler behind, and
// what each section binds lives until the section goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "calls_fixture.h"
#include "framework_window.h"
#include "sections/sect_options.h"

namespace {

// The number of the registration to refuse. They are counted from 0, so -1 refuses none.
int g_refuse = -1;
// One more than the number of the last registration asked about, which makes it a count: after
// registrations 0 to 4 it is 5.
int g_asked = 0;
// The hook gets only the registration's number, so the choice of which one to refuse and the count
// of those seen are kept in the two globals above.
BOOL RefuseOne(int registration) {
    g_asked = registration + 1;
    return registration == g_refuse;
}

// Installs the hook and puts the former one back when the scope ends, also when a break or a
// failed assertion leaves it early. The globals are set after the hook is installed, which does no
// harm as long as no registration runs in between.
struct FaultScope {
    CallRegisterFaultProc old;
    explicit FaultScope(int refuse) : old(CallSetRegisterFaultHook(RefuseOne)) {
        g_refuse = refuse;
        g_asked = 0;
    }
    ~FaultScope() { CallSetRegisterFaultHook(old); }
};

// Every handler in a chain has a word stored with it, and a section's handlers carry the section's
// pointer there. Finding that pointer shows that this section, and not merely some section, is
// bound to the number.
bool Holds(HWND window, int table, UINT number, SectionInstance* instance) {
    std::vector<uintptr_t> words = TesChainWords(window, table, number);
    return std::find(words.begin(), words.end(), (uintptr_t)instance) != words.end();
}

// What the section answers from its start until it goes, by table.
struct Bound {
    int table;
    UINT number;
};
// The tests below use this list both ways: each pair must be bound while the section runs and gone
// after it is removed. Command 6004 is the one entry in the command table. A binding added to the
// section's start is covered only once it has a row here.
const Bound kSectionScope[] = {
    {TES_TABLE_MESSAGE, 5526}, {TES_TABLE_MESSAGE, 5520}, {TES_TABLE_MESSAGE, 5430}, {TES_TABLE_MESSAGE, 5514},
    {TES_TABLE_MESSAGE, 5438}, {TES_TABLE_MESSAGE, 5452}, {TES_TABLE_MESSAGE, 6233}, {TES_TABLE_MESSAGE, 6239},
    {TES_TABLE_MESSAGE, 6246}, {TES_TABLE_MESSAGE, 5444}, {TES_TABLE_MESSAGE, 5485}, {TES_TABLE_MESSAGE, 5487},
    {TES_TABLE_MESSAGE, 5486}, {TES_TABLE_MESSAGE, 5453}, {TES_TABLE_MESSAGE, 5521}, {TES_TABLE_MESSAGE, 5439},
    {TES_TABLE_MESSAGE, 5538}, {TES_TABLE_MESSAGE, 5442}, {TES_TABLE_MESSAGE, 5339}, {TES_TABLE_MESSAGE, WM_SIZE},
    {TES_TABLE_MESSAGE, 5446}, {TES_TABLE_MESSAGE, 5481}, {TES_TABLE_MESSAGE, 5482}, {TES_TABLE_MESSAGE, 6051},
    {TES_TABLE_MESSAGE, 6045}, {TES_TABLE_MESSAGE, 6054}, {TES_TABLE_MESSAGE, 6047}, {TES_TABLE_MESSAGE, 5436},
    {TES_TABLE_MESSAGE, 5441}, {TES_TABLE_COMMAND, 6004}, {TES_TABLE_MESSAGE, 5466}, {TES_TABLE_MESSAGE, 5470},
    {TES_TABLE_MESSAGE, 5474}, {TES_TABLE_MESSAGE, 5510}, {TES_TABLE_MESSAGE, 5511}, {TES_TABLE_MESSAGE, 5491},
    {TES_TABLE_MESSAGE, 5498}, {TES_TABLE_MESSAGE, 5504}, {TES_TABLE_MESSAGE, 5515}, {TES_TABLE_MESSAGE, 5516},
    {TES_TABLE_MESSAGE, 6236}, {TES_TABLE_MESSAGE, 6237},
};

// Tells whether the section's handler stands at the front of the chain, ahead of those bound
// earlier. An empty chain gives false.
bool FirstHolds(HWND window, UINT message, SectionInstance* instance) {
    std::vector<uintptr_t> words = TesChainWords(window, TES_TABLE_MESSAGE, message);
    return !words.empty() && words.front() == (uintptr_t)instance;
}

}  // namespace

// Neither section has stored options, so both must start from the defaults, each in a state of its
// own that points back to its section.
TEST(CallsClass, TwoSectionsWithoutAnOptionsRecordGetTwoStatesWithTheDefaults) {
    TesCallBook book;
    book.AddCalls("Calls");
    book.AddCalls("Office Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> calls = book.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // A shared state would let a change of options in one section show up in the other.
    ASSERT_NE(calls[0]->sectionData, calls[1]->sectionData);
    for (SectionInstance* section : calls) {
        const CallViewState* state = CallGetState(section);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->owner, section);
        EXPECT_EQ(state->sortField, 20);
        // The low 16 bits are a signed number of lines, here 0xFFFD or -3; the bits above them are
        // separate flags.
        EXPECT_EQ(state->shown, 0x1FFFFD);
        EXPECT_EQ(state->layout, 24);
        EXPECT_EQ(state->extraStatuses, nullptr);
        EXPECT_EQ(state->leftPage, -1);
        EXPECT_EQ(state->rightPage, -1);
        EXPECT_EQ(section->pageCount, -1) << "not counted until the book asks";
    }
    // Unlike the state, the class record is common to both sections.
    const SectionClass* record = book.Class();
    EXPECT_EQ(record->type, CALL_SECTION_TYPE);
    EXPECT_EQ(record->nameStringId, 116u);
    EXPECT_EQ(record->secondStringId, 116u);
    EXPECT_EQ(record->moveCursorId, 42u);
    EXPECT_EQ(record->resourceIds[0], 102u);
    EXPECT_EQ(record->resourceIds[8], 182u);
    EXPECT_EQ(record->resourceId, 509u);
    EXPECT_STREQ(record->kindText, "Call");
}

// Each row stores only the fields it names, so a field left out shows its default and a damaged
// one its replacement, without affecting the others.
TEST(CallsClass, StoredOptionsAreReadFieldByFieldAndDamagedValuesReadTheirSafeValue) {
    struct Row {
        const char* what;
        std::vector<TesCallBook::OptionValue> stored;
        int32_t sortField, shown, layout;
    };
    // The line count is the low word of field 5 as a signed number: 0x03E7 is 999 and 0xFC19 is
    // -999, and both stay. 1000, 0 and 3 fall outside what is accepted and become 0xFFFD, or -3,
    // while the 0x10 above them is kept. For field 6, 0x410 has no group bit, so 8 is added to
    // give 0x418.
    const Row rows[] = {
        {"every field", {{4, 7}, {5, 0x30FFFE}, {6, 0x214}}, 7, 0x30FFFE, 0x214},
        {"only Order By: the rest keep their defaults", {{4, 21}}, 21, 0x1FFFFD, 24},
        {"Order By 99 reads 20", {{4, 99}}, 20, 0x1FFFFD, 24},
        {"Order By 19 (a first name) reads 20", {{4, 19}}, 20, 0x1FFFFD, 24},
        {"each of the seven stays: 24", {{4, 24}}, 24, 0x1FFFFD, 24},
        {"999 lines stay", {{5, 0x1003E7}}, 20, 0x1003E7, 24},
        {"-999 lines stay", {{5, 0x10FC19}}, 20, 0x10FC19, 24},
        {"1000 lines read -3", {{5, 0x1003E8}}, 20, 0x10FFFD, 24},
        {"0 lines read -3", {{5, 0x100000}}, 20, 0x10FFFD, 24},
        {"3 lines (not negated) read -3", {{5, 0x100003}}, 20, 0x10FFFD, 24},
        {"-1000 lines read -3", {{5, 0x10FC18}}, 20, 0x10FFFD, 24},
        {"no group bit reads 8", {{6, 0x410}}, 20, 0x1FFFFD, 0x418},
        {"group bit 2 stays", {{6, 0x2}}, 20, 0x1FFFFD, 0x2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TesCallBook book;
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        // The options are read when a section starts. The first load provides the section to write
        // the record for, and the instances are then freed and loaded again so that the new start
        // reads it.
        book.WriteOptionsRecord(book.First(), row.stored);
        book.FreeInstances();
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        const CallViewState* state = CallGetState(book.First());
        ASSERT_TRUE(state) << "a record missing fields still starts the section";
        EXPECT_EQ(state->sortField, row.sortField);
        EXPECT_EQ(state->shown, row.shown);
        EXPECT_EQ(state->layout, row.layout);
    }
}

// The stored list is a run of texts each ended by a zero byte, and a damaged record may stop
// anywhere. The loaded copy must give back every text and still end properly.
TEST(CallsClass, ExtraStatusesAreReadWithinTheirSizeAndEndedEvenWhenTheRecordLacksTheEndMarks) {
    struct Row {
        const char* what;
        std::string stored;
        std::vector<std::string> texts;
    };
    // The lengths are given outright because a string built from the literal alone would stop at
    // the first zero byte and hold just Call back. In the second row, 9 characters, a zero and 4
    // characters make 14, with nothing after Busy.
    const Row rows[] = {
        {"a whole list", std::string("Call back\0Left message\0\0", 25), {"Call back", "Left message"}},
        {"no end marks at all", std::string("Call back\0Busy", 14), {"Call back", "Busy"}},
        {"one text without its end", std::string("Engaged", 7), {"Engaged"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TesCallBook book;
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        book.WriteOptionsRecord(book.First(), {{4, 20}}, row.stored);
        book.FreeInstances();
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        const CallViewState* state = CallGetState(book.First());
        ASSERT_TRUE(state);
        ASSERT_TRUE(state->extraStatuses);
        // There must be room for the stored bytes plus two zeros: the 7 bytes of Engaged need at
        // least 9.
        ASSERT_GE(state->extraStatusesSize, (int)row.stored.size() + 2);
        std::vector<std::string> read;
        for (int n = 0;; ++n) {
            const char* text = CallStatusListNth(state->extraStatuses, state->extraStatusesSize, n);
            // A null marks the end of the list. Without proper end marks in the copy, this loop
            // could go on reading past the last text.
            if (!text) break;
            read.push_back(text);
        }
        // The copy ends with two zero bytes, whatever the record held.
        EXPECT_EQ(state->extraStatuses[state->extraStatusesSize - 2], '\0');
        EXPECT_EQ(state->extraStatuses[state->extraStatusesSize - 1], '\0');
        EXPECT_EQ(read, row.texts);
    }
}

// The sort field is written to the options before the second load, since the section's start
// decides which index stays current.
TEST(CallsClass, OnlyTheSortFieldsIndexIsKeptCurrent) {
    struct Row {
        int32_t sortField;
    };
    const Row rows[] = {{20}, {7}, {24}};
    const int fields[] = {3, 7, 8, 18, 19, 20, 21, 22, 24};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sortField);
        TesCallBook book;
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        book.WriteOptionsRecord(book.First(), {{4, row.sortField}});
        book.FreeInstances();
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        BackTable table = book.First()->sectionTable;
        // With sort field 7, index 7 must answer 0 and the other eight 1.
        for (int field : fields) EXPECT_EQ(BackIndexIsDeferred(table, field), field == row.sortField ? 0 : 1) << field;
    }
}

// Refuses the first registration, then the second, and so on, each time on a new window. Whichever
// one fails, the class start must undo those made before it, leaving the handler tables exactly as
// they were.
TEST(CallsClass, AFailedRegistrationOfTheClassStartLeavesNoHandlerBehind) {
    int refused = 0;
    // The limit of 100 only guards against an endless loop; the break below is the normal way out.
    for (int refuse = 0; refuse < 100; ++refuse) {
        TesCallBook book(false);
        const std::string before = TesDumpHandlerTables(book.Hwnd());
        BOOL started;
        {
            // The inner block takes the hook away again before the tables are compared and the
            // book is destroyed.
            FaultScope fault(refuse);
            started = CallSectionClassInit(book.Hwnd(), book.Class());
            // The start finished without reaching the number to be refused. With 13 registrations,
            // numbered 0 to 12, this first happens at 13, when the count is also 13.
            if (g_asked <= refuse) {
                EXPECT_TRUE(started) << "no registration was refused";
                break;
            }
        }
        ++refused;
        EXPECT_FALSE(started) << "registration " << refuse;
        EXPECT_EQ(TesDumpHandlerTables(book.Hwnd()), before) << "registration " << refuse;
        UtilClearError();
    }
    // Eight, three and two make 13. This total must change together with the number of
    // registrations in the class start.
    EXPECT_EQ(refused, 13) << "eight messages, three base classes and two object handlers";
}

// Both sections bind the same numbers, so each chain has to hold both pointers at once, and the
// removal has to take out both.
TEST(CallsClass, SectionScopeLivesFromTheSectionsStartUntilASectionIsRemoved) {
    TesCallBook book;
    book.AddCalls("Calls");
    book.AddCalls("Office Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> calls = book.Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (SectionInstance* section : calls)
        for (const Bound& b : kSectionScope) EXPECT_TRUE(Holds(book.Hwnd(), b.table, b.number, section)) << b.number;
    // The refresh and the dial fill are answered before the handlers bound earlier.
    EXPECT_TRUE(FirstHolds(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, calls[1]));
    // The second section started last, so its handler is the one at the front.
    EXPECT_TRUE(FirstHolds(book.Hwnd(), 5514, calls[1]));

    // The message names no section, and both sections drop their bindings on it.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    for (SectionInstance* section : calls)
        for (const Bound& b : kSectionScope) EXPECT_FALSE(Holds(book.Hwnd(), b.table, b.number, section)) << b.number;
}

// Starts a section by hand on a table of the wrong type. The refusal must come without a single
// handler bound.
TEST(CallsClass, ATableTheStoreWillNotBindToTheCallStringsStartsNothing) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    // The load has already bound this section. Its handlers are removed first, so that the
    // snapshot below shows the window without them and any handler bound by the failed start
    // stands out.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    const std::string before = TesDumpHandlerTables(book.Hwnd());
    // The options table is of another type: the store refuses the call strings for it.
    BackTable options = BackTableOpen(book.File(), SECT_CALLS_OPTIONS);
    ASSERT_GT(options, 0);
    // The wrong table is lent only for the length of the start message; the section gets its own
    // back before the borrowed one is closed.
    const BackTable own = section->sectionTable;
    section->sectionTable = options;
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTIONS_START, 0, (LPARAM)section, nullptr, nullptr);
    section->sectionTable = own;
    BackTableClose(options, 0);
    UtilClearError();
    // Comparing the whole tables also catches a leftover under a number that the list of bindings
    // does not name.
    EXPECT_EQ(TesDumpHandlerTables(book.Hwnd()), before);
    for (const Bound& b : kSectionScope) EXPECT_FALSE(Holds(book.Hwnd(), b.table, b.number, section)) << b.number;
}
