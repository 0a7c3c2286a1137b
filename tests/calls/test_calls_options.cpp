// A Calls section's options on a real book window and book: PHONEOPTIONS shows the stored
// options and writes what the user chose, the view commands change the order (laying the
// pages out again across the number and completion orders), a reader's change stays in
// memory, and statuses the user adds are kept in order beside the built-in ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls_fixture.h"
#include "dialogs.h"
#include "sections/calls/calls_options_res.h"
#include "sections/sect_options.h"
#include "util_controls.h"

namespace {

// A third-state button counts as not checked here, because only BST_CHECKED is accepted.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The section's stored options record, read through a fresh load of the book.
struct OptionsRecord {
    // Tells a missing record from one that holds zeros, since the other fields stay 0 in both
    // cases.
    bool found = false;
    int32_t order = 0, show = 0, preferences = 0;
    std::vector<std::string> statuses;
};
// Goes to the options table of the book file and not to the section's view state, so a test can
// tell what was written from what is only in memory. A table that does not open and a section
// without a row both return found as false.
OptionsRecord ReadOptionsRecord(TesCallBook& book) {
    OptionsRecord out;
    BackTable table = BackTableOpen(book.File(), SECT_CALLS_OPTIONS);
    if (table <= 0) return out;
    BackRecord row = BackRecFind(table, CALL_OPT_SECTION_ID, book.First()->storedId, 1);
    if (row > 0) {
        out.found = true;
        out.order = *(const int32_t*)BackFieldGet(row, CALL_OPT_ORDER_BY, nullptr);
        out.show = *(const int32_t*)BackFieldGet(row, CALL_OPT_SHOW, nullptr);
        out.preferences = *(const int32_t*)BackFieldGet(row, CALL_OPT_PREFERENCES, nullptr);
        const char* list = (const char*)BackFieldGet(row, CALL_OPT_EXTRA_STATUSES, nullptr);
        const int size = list ? BackFieldGetSize(row, CALL_OPT_EXTRA_STATUSES) : 0;
        // The list has no stored count: entries are asked for from 0 upward until none comes back.
        // Each is copied into a string before the record is closed.
        for (int n = 0;; ++n) {
            const char* text = CallStatusListNth(list, size, n);
            if (!text) break;
            out.statuses.push_back(text);
        }
        BackRecClose(row, 0);
    }
    BackTableClose(table, 0);
    return out;
}

// Returns 0 both when the controls cannot be set up and when the event fails, so callers test for
// a value other than 0. The dialog runs inside this call, and its scripted answer must be queued
// beforehand.
int RaiseOptions(TesCallBook& book) {
    // The program registers the library's controls at start; the dialog names one.
    if (!UtilControlsInit()) return 0;
    return PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)book.First(), nullptr, nullptr);
}

// A global because the pump takes a plain function, which cannot capture a test's local. Each test
// that reads it must set it to 0 first.
int g_sizes = 0;
int CountSize(PumpMsg*, uintptr_t*) {
    ++g_sizes;
    // Lets the size event go on to the handlers behind this one, so that counting does not change
    // what the window does.
    return PUMP_CONTINUE;
}

}  // namespace

TEST(CallsOptions, TheDialogShowsTheDefaultsOfASectionWithoutARecord) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    TesScriptedDialogs dialogs;
    struct Seen {
        // The starting values differ from the expected ones where they can: -1 for the lists, and
        // true for strike, which should be off. A dialog that did not open cannot pass by leaving
        // them alone.
        LRESULT order = -1, groups = -1;
        bool boxes[8] = {};
        bool someLines = false, edgeTabs = false, showDone = false, strike = true;
        UINT lines = 0;
        std::string title;
    } seen;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        seen.order = SendDlgItemMessageA(dialog, IDC_PHONEOPT_ORDER, CB_GETCURSEL, 0, 0);
        seen.groups = SendDlgItemMessageA(dialog, IDC_PHONEOPT_GROUPS, CB_GETCURSEL, 0, 0);
        // These ids are in the same order as want below; the two arrays must change together.
        const int boxes[8] = {102, 103, 104, 105, 106, 107, 115, 116};
        for (int i = 0; i < 8; ++i) seen.boxes[i] = Checked(dialog, boxes[i]);
        seen.someLines = Checked(dialog, IDC_PHONEOPT_SOME_LINES);
        seen.lines = GetDlgItemInt(dialog, IDC_PHONEOPT_LINE_COUNT, nullptr, FALSE);
        seen.edgeTabs = Checked(dialog, IDC_PHONEOPT_EDGE_TABS);
        seen.showDone = Checked(dialog, IDC_PHONEOPT_SHOW_DONE);
        seen.strike = Checked(dialog, IDC_PHONEOPT_STRIKE_DONE);
        char title[256] = "";
        GetWindowTextA(dialog, title, sizeof title);
        seen.title = title;
    });
    EXPECT_NE(RaiseOptions(book), 0) << UtilGetErrorCode();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(seen.order, 0) << "by last name";
    EXPECT_EQ(seen.groups, 3) << "each group on a right page";
    const bool want[8] = {true, true, true, true, true, false, false, false};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(seen.boxes[i], want[i]) << i;
    EXPECT_TRUE(seen.someLines);
    EXPECT_EQ(seen.lines, 3u);
    EXPECT_TRUE(seen.edgeTabs);
    EXPECT_TRUE(seen.showDone);
    EXPECT_FALSE(seen.strike);
    EXPECT_NE(seen.title.find("Calls"), std::string::npos) << seen.title;
    EXPECT_FALSE(ReadOptionsRecord(book).found) << "Cancel writes nothing";
}

TEST(CallsOptions, OkWritesWhatTheUserChose) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    TesScriptedDialogs dialogs;
    bool typedSelects = false;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // Starts from all lines, so that the later check proves typing a count moved the choice
        // back by itself.
        CheckRadioButton(dialog, IDC_PHONEOPT_ALL_LINES, IDC_PHONEOPT_SOME_LINES, IDC_PHONEOPT_ALL_LINES);
        // Typing a line count chooses that many lines.
        SetDlgItemTextA(dialog, IDC_PHONEOPT_LINE_COUNT, "7");
        // Read here because the button is gone once the dialog closes; the check itself waits
        // until after the call.
        typedSelects = Checked(dialog, IDC_PHONEOPT_SOME_LINES);
        CheckDlgButton(dialog, IDC_PHONEOPT_SHOW_DONE, BST_UNCHECKED);
        SendDlgItemMessageA(dialog, IDC_PHONEOPT_ORDER, CB_SETCURSEL, 2, 0);
        SendDlgItemMessageA(dialog, IDC_PHONEOPT_GROUPS, CB_SETCURSEL, 1, 0);
    });
    EXPECT_NE(RaiseOptions(book), 0) << UtilGetErrorCode();
    EXPECT_TRUE(typedSelects);
    const CallViewState* state = CallGetState(book.First());
    // The line count is kept negative in the low 16 bits: 0xFFF9 is -7.
    EXPECT_EQ(state->shown & 0xFFFF, 0xFFF9) << "seven lines";
    // 0x2 is group choice 1 as a bit (1 << 1), 0x10 is the tab box left checked, and 0x200 is set
    // because completed calls are no longer shown.
    EXPECT_EQ(state->layout, 0x2 | 0x10 | 0x200);
    EXPECT_EQ(state->sortField, 7);
    OptionsRecord stored = ReadOptionsRecord(book);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.show, state->shown);
    EXPECT_EQ(stored.preferences, 0x212);
    EXPECT_EQ(stored.order, 7);
    // The next start reads them back.
    book.FreeInstances();
    ASSERT_TRUE(book.Load());
    EXPECT_EQ(CallGetState(book.First())->shown & 0xFFFF, 0xFFF9);
    EXPECT_EQ(BackIndexIsDeferred(book.First()->sectionTable, 7), 0) << "the new order's index is kept current";
}

TEST(CallsOptions, ALineCountOutsideOneTo999IsKeptInRangeAndReadBackAsStored) {
    struct Row {
        const char* typed;
        int want;
    };
    // Both ends and a value beyond each: 0 rises to 1 and 1500 drops to 999, while 1 and 999 stay
    // as typed.
    const Row rows[] = {{"0", 1}, {"1500", 999}, {"999", 999}, {"1", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        TesCallBook book;
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        TesScriptedDialogs dialogs;
        UINT shownInField = 0;
        dialogs.Answer(IDOK, [&](HWND dialog) {
            // Typed and confirmed with the focus still in the field.
            SetFocus(GetDlgItem(dialog, IDC_PHONEOPT_LINE_COUNT));
            SetDlgItemTextA(dialog, IDC_PHONEOPT_LINE_COUNT, r.typed);
        });
        // Queued second, so it answers the dialog opened after the reload and not the first one.
        dialogs.Answer(IDCANCEL, [&](HWND dialog) {
            shownInField = GetDlgItemInt(dialog, IDC_PHONEOPT_LINE_COUNT, nullptr, FALSE);
        });
        ASSERT_NE(RaiseOptions(book), 0) << UtilGetErrorCode();
        // The cast to int16_t brings back the sign: 0xFC19 becomes -999.
        EXPECT_EQ((int16_t)(CallGetState(book.First())->shown & 0xFFFF), -r.want);
        EXPECT_EQ((int16_t)(ReadOptionsRecord(book).show & 0xFFFF), -r.want);
        // Dropping the instances and loading again makes the next value come from the stored
        // record and not from the state still in memory.
        book.FreeInstances();
        ASSERT_TRUE(book.Load());
        EXPECT_EQ((int16_t)(CallGetState(book.First())->shown & 0xFFFF), -r.want) << "read back as stored";
        RaiseOptions(book);
        EXPECT_EQ(shownInField, (UINT)r.want) << "and shown so in the dialog";
    }
}

TEST(CallsOptions, TheWordsOfTheDialogsChoices) {
    struct ShowRow {
        BOOL items[8];
        BOOL all;
        int lines;
        int32_t want;
    };
    // Item n sets bit 16 + n, and the low word holds the lines. Five items and 3 lines give
    // 0x1F0000 with 0xFFFD (-3), so 0x1FFFFD. Items 0 and 7 give 0x810000; with all lines chosen
    // the low word is a positive 999 (0x3E7) and the count of 5 is ignored.
    const ShowRow shows[] = {
        {{1, 1, 1, 1, 1, 0, 0, 0}, FALSE, 3, 0x1FFFFD},
        {{1, 0, 0, 0, 0, 0, 0, 1}, TRUE, 5, 0x8103E7},
        {{0, 0, 0, 0, 0, 0, 0, 0}, FALSE, 7, 0xFFF9},
        // Counts outside 1 to 999 are kept at the nearer end.
        {{0, 0, 0, 0, 0, 0, 0, 0}, FALSE, 0, 0xFFFF},
        {{0, 0, 0, 0, 0, 0, 0, 0}, FALSE, 1500, 0xFC19},
        {{0, 0, 0, 0, 0, 0, 0, 0}, FALSE, 9999, 0xFC19},
    };
    for (const ShowRow& r : shows) EXPECT_EQ(CallShowWord(r.items, r.all, r.lines), r.want);
    struct PrefRow {
        int group;
        BOOL boxes[5];
        BOOL showDone, strike;
        int32_t want;
    };
    // The group is 1 << group, or 1 when nothing is selected (-1). The five boxes take 0x10 to
    // 0x100, hiding completed calls 0x200 and striking them 0x400. In the third row 1 + 0x1E0 +
    // 0x200 + 0x400 makes 0x7E1.
    const PrefRow prefs[] = {
        {3, {1, 0, 0, 0, 0}, TRUE, FALSE, 24},     {-1, {0, 0, 0, 0, 0}, TRUE, FALSE, 1},
        {0, {0, 1, 1, 1, 1}, FALSE, TRUE, 0x7E1},  {2, {0, 0, 0, 0, 0}, TRUE, TRUE, 0x404},
    };
    for (const PrefRow& r : prefs) EXPECT_EQ(CallPreferencesWord(r.group, r.boxes, r.showDone, r.strike), r.want);
}

TEST(CallsOptions, ViewCommandsChangeTheOrderAndCrossingNumberOrCompletionLaysThePagesOutAgain) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    // The first word hands CallSetOrderBy its section; the remaining words are zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
    for (UINT id = CALL_CMD_ORDER_FIRST; id <= CALL_CMD_ORDER_LAST; ++id)
        ASSERT_TRUE(PumpAddCommandEvent(book.Hwnd(), id, PUMP_APPEND, words, CallSetOrderBy, nullptr));
    uintptr_t none[PUMP_CALLER_WORDS] = {};
    // Placed in front, so the count does not depend on whether an earlier handler lets the event
    // through.
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), WM_SIZE, PUMP_FRONT, none, CountSize, nullptr));
    struct Row {
        UINT command;
        int32_t order;
        bool resized;
    };
    // The rows form a chain: each starts from the order the one before left, and the first from
    // the default 20. Reordering them changes which steps cross into or out of 18 and 24, and so
    // the expected resizes.
    const Row rows[] = {
        {3054, 22, false},  // 20 to 22
        {3056, 24, true},   // 22 to 24: into the number and completion orders
        {3055, 18, false},  // 24 to 18: within them
        {3052, 7, true},    // 18 to 7: out of them
        {3050, 20, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        g_sizes = 0;
        SendMessageA(book.Hwnd(), WM_COMMAND, row.command, 0);
        EXPECT_EQ(CallGetState(section)->sortField, row.order);
        EXPECT_EQ(ReadOptionsRecord(book).order, row.order);
        // Only whether a resize happened matters, not how many size events it took.
        EXPECT_EQ(g_sizes > 0, row.resized);
    }
    // These lie just outside the commands used above, 3050 to 3056, and must give no order.
    EXPECT_EQ(CallOrderOfCommand(3049), -1);
    EXPECT_EQ(CallOrderOfCommand(3057), -1);
}

TEST(CallsOptions, AReadersViewCommandRedisplaysAndWritesNothing) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile reader = BackFileOpenConvert(nullptr, 0, &book.Data()->BookFileName, kTags, 0, nullptr, 5, 64, nullptr);
    ASSERT_GT(reader, 0);
    // Gives the section a page table first. Without one, the later check that it is null would
    // hold even if the command did nothing to the pages.
    ASSERT_TRUE(CallSetPageEntry(CallGetState(section), 0, CallPageEntry{0, 4}));
    const BackFile own = section->bookFile;
    // The command sees the book through this second handle while it runs. The section's own handle
    // is put back before the reader is closed, so the section is not left with a closed one.
    section->bookFile = reader;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
    ASSERT_TRUE(PumpAddCommandEvent(book.Hwnd(), 3053, PUMP_APPEND, words, CallSetOrderBy, nullptr));
    SendMessageA(book.Hwnd(), WM_COMMAND, 3053, 0);
    section->bookFile = own;
    BackFileClose(reader);
    EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
    EXPECT_EQ(CallGetState(section)->sortField, 3) << "kept for this session";
    EXPECT_EQ(CallGetState(section)->pageTable, nullptr) << "the pages are laid out again";
    EXPECT_FALSE(ReadOptionsRecord(book).found) << "nothing written";
}

TEST(CallsOptions, StatusesTheUserAddsAreKeptInOrderBesideTheBuiltInOnes) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    CallViewState* state = CallGetState(book.First());
    const std::string builtIn = TesLoadText(1203);
    ASSERT_FALSE(builtIn.empty());
    // Upper case makes the text differ from the built-in status in case alone.
    std::string shouted = builtIn;
    CharUpperBuffA(shouted.data(), (DWORD)shouted.size());
    EXPECT_TRUE(CallAddExtraStatus(state, shouted.c_str()));
    EXPECT_EQ(state->extraStatuses, nullptr) << "a built-in status in other case adds nothing";
    EXPECT_TRUE(CallAddExtraStatus(state, "Sent quote"));
    EXPECT_TRUE(CallAddExtraStatus(state, "Waiting"));
    // A repeat in other case succeeds but adds nothing, and the first spelling is the one kept.
    // That is why only two statuses are read back below.
    EXPECT_TRUE(CallAddExtraStatus(state, "sent QUOTE"));
    EXPECT_TRUE(CallAddExtraStatus(state, "")) << "no status is nothing to add";
    ASSERT_TRUE(CallWriteOptions(book.First())) << UtilGetErrorCode();
    EXPECT_EQ(ReadOptionsRecord(book).statuses, (std::vector<std::string>{"Sent quote", "Waiting"}));
    book.FreeInstances();
    ASSERT_TRUE(book.Load());
    state = CallGetState(book.First());
    // Entries count from 0, so 1 is the second status. Finding it after the reload shows that the
    // stored order survives.
    EXPECT_STREQ(CallStatusListNth(state->extraStatuses, state->extraStatusesSize, 1), "Waiting");
}
