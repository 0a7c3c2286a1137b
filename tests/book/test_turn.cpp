// Page turning on a real window: paging through a book both ways, the fold that replaces
// a turn, turns that do nothing, failures that go back, the turn-back history and the
// page refresh of a section whose pages changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "bookfile.h"
#include "pixels.h"
#include "spread_fixture.h"

namespace {

// The sound events asked for, in order, heard through the program's sound seam; nothing
// plays (the seam's library is a stand-in that takes every sound).
std::vector<int> PrefsPlayedSoundEvents;
// The global below installs the seam during static initialisation and removes it at exit, so it is
// in force for the whole test program, not just for one test. The event list is declared first in
// the same file and so is constructed before the seam can write to it. The table is a function
// static because it must stay valid after the constructor returns.
struct TurnSounds {
    // The program's own module handle is a convenient non-null value, so loading counts as a
    // success without touching a library.
    static HMODULE Load(const char*) { return (HMODULE)GetModuleHandleA(nullptr); }
    // The address merely has to be non-null; Play ignores it and nothing calls through it.
    static FARPROC Find(HMODULE, const char*) { return (FARPROC)(void*)&Load; }
    static void Free(HMODULE) {}
    static BOOL Play(FARPROC, const char*, HMODULE, DWORD) { return TRUE; }
    static BOOL Beep(DWORD, DWORD) { return TRUE; }
    static void Sleep(DWORD) {}
    static BOOL MessageBeep(UINT) { return TRUE; }
    // Only the index is recorded, which is what the tests compare.
    static void Event(HWND, int index, BOOL) { PrefsPlayedSoundEvents.push_back(index); }
    TurnSounds() {
        static const PrefsSoundSeam kSeam = {Load, Find, Free, Play, Beep, Sleep, MessageBeep, Event};
        PrefsSetSoundSeam(&kSeam);
    }
    ~TurnSounds() { PrefsSetSoundSeam(nullptr); }
} g_turnSounds;

// front, leaf:A, A (3 pages), leaf:B, B (no pages), leaf:C, C (2 pages), back
const std::vector<TesSpreadSection> kBookWithEmptySection = {{"A", 3}, {"B", 0}, {"C", 2}};
// The tests also pass plain numbers as modes. 6 and 7 go to the front and back cover, and 0x0008
// goes to the instance, page and side given. Added to these, 0x2000 turns even if the position is
// already on show, and 0x0100 shows the window and brings it up.
const int kNextPage = 0x1000, kPreviousPage = 0x1001;

// Records what an event carried, in order.
// For the page build events, the section the request names.
struct EventLog {
    static int Record(PumpMsg* msg, uintptr_t* data) {
        LPARAM value = msg->lParam;
        // For a build event lParam points to a request that belongs to the sender, so the section
        // is read during the event rather than keeping the pointer. A null lParam is recorded as
        // 0.
        if (data[1] && value) value = (LPARAM)((PageBuildRequest*)value)->section;
        ((std::vector<LPARAM>*)data[0])->push_back(value);
        // Passing the message on keeps the log from changing the outcome of the turn it watches.
        return PUMP_CONTINUE;
    }
    // The address of the list is registered with the window, so the log must stay in place while
    // events can arrive. It is appended and thus runs behind the handlers already there.
    EventLog(HWND window, UINT message, bool request = false) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&seen, request};
        PumpAddEventEvent(window, message, PUMP_APPEND, words, Record, nullptr);
    }
    std::vector<LPARAM> seen;
};

// The book starts closed and takes eight turns to the far end and eight back. The two ways do not
// show the same spreads. Going on from "leaf:A 1 | A 0" gives "A 1 | A 2", but coming back from "A
// 2 | leaf:B 0" puts the page before A 2 on the right, which gives "A 0 | A 1". B has no pages, so
// just its leaf appears.
TEST(BookTurn, PagingForwardAndBackShowsEverySpreadInBookOrder) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    book.Close();
    HWND window = book.Hwnd();
    PrefsPlayedSoundEvents.clear();
    const char* forward[] = {
        "front 1 | leaf:A 0", "leaf:A 1 | A 0", "A 1 | A 2",      "A 2 | leaf:B 0",
        "leaf:B 1 | leaf:C 0", "leaf:C 1 | C 0", "C 1 | back 0",  "back 1 | none 0",
    };
    for (const char* expected : forward) {
        ASSERT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 1) << expected;
        EXPECT_EQ(book.Spread(), expected);
    }
    // A ninth turn succeeds without doing anything. The checks after it prove this: the sound list
    // still has eight entries, and the final history count of 16 is 8 + 8, with nothing added for
    // this call.
    EXPECT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 1) << "past the back cover nothing turns";
    EXPECT_EQ(book.Spread(), "back 1 | none 0");
    EXPECT_EQ(PrefsPlayedSoundEvents, std::vector<int>(8, 5));

    const char* backward[] = {
        "C 1 | back 0",   "leaf:C 1 | C 0",     "leaf:B 1 | leaf:C 0", "A 2 | leaf:B 0",
        "A 0 | A 1",      "leaf:A 1 | A 0",     "front 1 | leaf:A 0",  "none -1 | front 0",
    };
    PrefsPlayedSoundEvents.clear();
    for (const char* expected : backward) {
        ASSERT_EQ(BookTurnTo(window, kPreviousPage, nullptr, 0, 1), 1) << expected;
        EXPECT_EQ(book.Spread(), expected);
    }
    EXPECT_EQ(PrefsPlayedSoundEvents, std::vector<int>(8, 4)) << "every page back plays the backward sound";
    EXPECT_EQ(book.Data()->TurnHistoryCount, 16) << "every turn remembered where it came from";
    // The built pages carry the sections' objects: the closed book's right body is the front cover's.
    PumpObject* marked = PumpGetChildObjectFromID(window, book.Data()->RightPageBody, TesFakeSectionKind::kBodyObjectId);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(PumpObjectAttributes(marked)->entry, (uintptr_t)book.Front());
}

// With page mode 1 the right side counts as folded away. Next page then has something left to show
// on the same spread, so the fold moves from mode 1 to mode 2 and the sections and pages stay as
// they are.
TEST(BookTurn, NextPageOnAFoldedLastPairUnfoldsTheRightPageInstead) {
    TesSpreadBook book(kBookWithEmptySection);
    book.Kind().SetBuildWords(TRUE, FALSE, FALSE);
    book.LayOut();
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // The forced turn to page 2 on the right brings up A's last pair, which the fold needs as its
    // start.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    ASSERT_EQ(book.Spread(), "A 1 | A 2");
    ASSERT_TRUE(BookFoldPage(window, 1));
    ASSERT_EQ(d->PageMode, 1);
    PrefsPlayedSoundEvents.clear();
    EXPECT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 1);
    EXPECT_EQ(book.Spread(), "A 1 | A 2");
    EXPECT_EQ(d->PageMode, 2);
    // The requested mode must be back at 0 afterwards, because a pending fold makes
    // BookIsPositionShown deny the position on show.
    EXPECT_EQ(d->RequestedPageMode, 0);
    EXPECT_EQ(PrefsPlayedSoundEvents, std::vector<int>({5, 14})) << "the page sound, then the fold out to the right";
}

TEST(BookTurn, APositionOnShowTurnsOnlyWhenForced) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    book.Close();
    HWND window = book.Hwnd();
    // Laying out and closing the book may already have sent messages, so the counts start afresh
    // here.
    book.Kind().ClearCalls();
    EXPECT_EQ(BookTurnTo(window, 6, nullptr, 0, 1), 1) << "the front cover of a closed book";
    EXPECT_EQ(BookTurnTo(window, 0x0008, book.Front(), 0, 1), 1);
    // Both calls report success, yet no section was asked to let go and no place was remembered.
    // The check for a position on show therefore comes before either step.
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_PREPARE_CHANGE), 0u);
    EXPECT_EQ(book.Data()->TurnHistoryCount, 0);
    // The forced turn to the same place does ask the sections again, and the spread it leaves is
    // the closed book once more.
    EXPECT_EQ(BookTurnTo(window, 0x2008, book.Front(), 0, 1), 1);
    EXPECT_GE(book.Kind().Count(PUMP_MSG_PREPARE_CHANGE), 1u);
    EXPECT_EQ(book.Spread(), "none -1 | front 0");
}

namespace {

// Whether `lower` lies below `upper` in the z-order of top-level windows.
bool IsBelow(HWND lower, HWND upper) {
    // The walk starts below the upper window and goes down, so a window is not below itself and
    // false is returned once the bottom is reached.
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower) return true;
    return false;
}

}  // namespace

// A turn that shows the window first brings it to the top: also when it is the foreground
// window already and a window was placed above it without taking the focus, but its own
// windows above it leave it where it is.
TEST(BookTurn, ATurnThatShowsTheWindowBringsItAboveAWindowCoveringIt) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    book.Close();
    HWND window = book.Hwnd();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // The case under test is a window that is already in the foreground, where merely activating
    // it would not have to change the z-order.
    ASSERT_EQ(GetForegroundWindow(), window);
    HWND cover = CreateWindowExA(0, "STATIC", "cover", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    // SWP_NOACTIVATE lets the cover go on top without taking the foreground, which the two checks
    // that follow confirm before the turn is made.
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_EQ(GetForegroundWindow(), window) << "the cover took no focus";
    ASSERT_TRUE(IsBelow(window, cover)) << "the cover lies above the book";

    ASSERT_EQ(BookTurnTo(window, kNextPage | 0x100, nullptr, 0, 1), 1);
    EXPECT_TRUE(IsBelow(cover, window)) << "the turn brought the book above the cover";
    DestroyWindow(cover);

    // This time the book's window is passed as owner. Windows keeps an owned window above its
    // owner, so the turn must leave it there and must not take that for being covered.
    HWND own = CreateWindowExA(0, "STATIC", "tool", WS_POPUP, 0, 0, 50, 50, window, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(own, nullptr);
    SetWindowPos(own, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_EQ(BookTurnTo(window, kNextPage | 0x100, nullptr, 0, 1), 1);
    EXPECT_TRUE(IsBelow(window, own)) << "a window of the book's own stays above it";
    EXPECT_EQ(GetForegroundWindow(), window);
    DestroyWindow(own);
}

// PUMP_HANDLED as the answer to the prepare message is a refusal, not an error: the turn returns 1
// and changes nothing. The left side reads "none 0", as Close() left it, and not "none -1", which
// a completed turn to the front cover would have set.
TEST(BookTurn, ASectionRefusingToLetGoLeavesTheBookAsItWasAndSucceeds) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    book.Close();
    book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_HANDLED);
    EXPECT_EQ(BookTurnTo(book.Hwnd(), kNextPage, nullptr, 0, 1), 1);
    EXPECT_EQ(book.Spread(), "none 0 | front 0");
}

TEST(BookTurn, AFailureBeforeOrAfterTheChangeEndsOnTheOldSpreadWithFailure) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    HWND window = book.Hwnd();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Leaf(0), 0, 1), 1);
    ASSERT_EQ(book.Spread(), "front 1 | leaf:A 0");

    // Early: the sections are asked before anything changes.
    book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_FAIL);
    EXPECT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 0);
    EXPECT_EQ(book.Spread(), "front 1 | leaf:A 0");
    // The early failure is lifted here, so the second part gets past the prepare step and fails
    // only when the page is built.
    book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_CONTINUE);

    int remembered = book.Data()->TurnHistoryCount;
    // Late: A's page cannot be built on the right, after the spread was already changed.
    book.Kind().SetAnswerFor(PUMP_MSG_BUILD_RIGHT_PAGE, TesSpreadBook::kKind, PUMP_FAIL);
    // The log is installed after the start turn, so it holds just the failed turn and its return.
    // In each pair the right side is announced before the left.
    EventLog shown(window, PUMP_MSG_CURRENT_PAGE);
    EXPECT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 0);
    EXPECT_EQ(book.Spread(), "front 1 | leaf:A 0");
    // A came on show with its leaf, then the old sections again.
    EXPECT_EQ(shown.seen, std::vector<LPARAM>({(LPARAM)book.Pages(0), (LPARAM)book.Leaf(0), (LPARAM)book.Leaf(0),
                                               (LPARAM)book.Front()}));
    // The place was remembered when the turn set out, and that entry stays although the turn
    // failed. The return adds none of its own, hence one more and not two.
    EXPECT_EQ(book.Data()->TurnHistoryCount, remembered + 1) << "the way back is not remembered again";
}

// A failed turn that starts where only one side shows an instance (the back cover on the
// left, the closed book's front cover on the right) comes back to that cover.
TEST(BookTurn, ALateFailureFromACoverComesBackToTheCover) {
    // The two starts are mirror images: the back cover shows on the left with nothing on the
    // right, the closed book shows the front cover on the right with nothing on the left.
    enum Start { BACK_COVER, CLOSED };
    const struct {
        const char* name;
        Start start;
        int mode;
        int section;  // index of the pages instance named, -1 none
        int page, side;
        // The message and the kind together pick the one build that fails. In each row it is a
        // left page that the way back does not need. In the last row the front cover fails as a
        // left page but can still be built on the right, where the closed book shows it.
        UINT failing;
        DWORD failingKind;
        const char *left, *right;
        int rightPage;
    } rows[] = {
        {"Page Up on the back cover", BACK_COVER, kPreviousPage, -1, 0, 1, PUMP_MSG_BUILD_LEFT_PAGE,
         TesSpreadBook::kKind, "back", "none", 0},
        {"a left-hand page from the closed book", CLOSED, 0x0008, 0, 1, 0, PUMP_MSG_BUILD_LEFT_PAGE,
         TesSpreadBook::kKind, "none", "front", 0},
        {"the next page from the closed book, turning on the left", CLOSED, kNextPage, -1, 0, 0,
         PUMP_MSG_BUILD_LEFT_PAGE, SECTION_TYPE_FRONT_COVER, "none", "front", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TesSpreadBook book(kBookWithEmptySection);
        book.LayOut();
        HWND window = book.Hwnd();
        if (row.start == BACK_COVER) {
            ASSERT_EQ(BookTurnTo(window, 7, nullptr, 0, 1), 1);
        } else {
            book.Close();
        }
        std::string before = book.Spread();
        book.Kind().SetAnswerFor(row.failing, row.failingKind, PUMP_FAIL);
        EXPECT_EQ(BookTurnTo(window, row.mode, row.section < 0 ? nullptr : book.Pages(row.section), row.page, row.side),
                  0);
        // The failed turn leaves an error behind, which must not carry over into the next row.
        UtilClearError();
        AppData* d = book.Data();
        EXPECT_EQ(book.Name(d->LeftSection), row.left) << "before: " << before << ", after: " << book.Spread();
        EXPECT_EQ(book.Name(d->RightSection), row.right) << "before: " << before << ", after: " << book.Spread();
        // The page is compared on the side that shows the cover: 1 for the back cover on the left,
        // 0 for the front cover on the right. The number on the empty side is left out, because it
        // may be 0 or -1 there.
        EXPECT_EQ(row.right == std::string("none") ? d->LeftPage : d->RightPage,
                  row.right == std::string("none") ? 1 : row.rightPage);
    }
}

// What the outline animation was asked to draw, in order: true for a backward swing.
std::vector<bool> g_animations;
void RecordAnimation(HWND, BOOL backward) { g_animations.push_back(backward != FALSE); }

// Fails the outline's own event once.
int FailOnce(PumpMsg*, uintptr_t* data) {
    // The counter belongs to the test and is reached through its address. Starting at 1, the first
    // call fails and the second one, finding 0, passes; starting at 0, no call fails.
    int& left = *(int*)data[0];
    return left-- > 0 ? PUMP_FAIL : PUMP_CONTINUE;
}

// The outline's event comes before the outline is drawn. If the event fails, no forward swing was
// seen and the return is silent. If the page build fails later, the forward swing has been drawn,
// so a backward swing follows and the record reads false, true.
TEST(BookTurn, TheWayBackIsAnimatedOnlyWhenTheFailedTurnGotPastItsOutline) {
    const struct {
        const char* name;
        bool failBuild;    // the right page cannot be built: after the outline
        bool failOutline;  // the outline's event fails once: before it
        std::vector<bool> animations;
    } rows[] = {
        {"a failure after the outline swings back", true, false, {false, true}},
        {"a failure at the outline goes back without one", false, true, {}},
    };
    // The animator is shared by the whole program, so the previous one is kept and put back after
    // the last row.
    BookTurnAnimator saved = BookSetTurnAnimator(RecordAnimation);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TesSpreadBook book(kBookWithEmptySection);
        book.LayOut();
        HWND window = book.Hwnd();
        ASSERT_EQ(BookTurnTo(window, 0x2008, book.Leaf(0), 0, 1), 1);
        ASSERT_EQ(book.Spread(), "front 1 | leaf:A 0");
        if (row.failBuild) book.Kind().SetAnswerFor(PUMP_MSG_BUILD_RIGHT_PAGE, TesSpreadBook::kKind, PUMP_FAIL);
        int failures = row.failOutline ? 1 : 0;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&failures};
        ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_ANIMATE, PUMP_FRONT, words, FailOnce, nullptr));
        g_animations.clear();
        // Animation is switched on for the turn under test alone, so the start turn and later
        // tests draw nothing.
        TurnAnimation = 1;
        EXPECT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 0);
        TurnAnimation = 0;
        UtilClearError();
        EXPECT_EQ(book.Spread(), "front 1 | leaf:A 0");
        EXPECT_EQ(g_animations, row.animations);
    }
    BookSetTurnAnimator(saved);
}

// Each kind of turn plays its own sound: the covers 0 and 1, another section on the left 2
// and on the right 3, the same section backward 4 and forward 5.
TEST(BookTurn, EveryKindOfTurnPlaysItsOwnSound) {
    // All rows start from "A 1 | A 2". A 0 on the right is a step back within the section and
    // sounds 4; A 2 on the left is a step on and sounds 5. Sounds 2 and 3 belong to turns to a
    // given position in another section. Paging keeps to 4 and 5 even when it enters another
    // section or reaches a cover, as the paging test above shows.
    const struct {
        const char* name;
        int mode;
        int section;  // pages instance by index, -1 none
        int page, side;
        int sound;
    } rows[] = {
        {"front cover", 6, -1, 0, 1, 0},
        {"back cover", 7, -1, 0, 1, 1},
        {"another section on the left", 0x0008, 2, 1, 0, 2},
        {"another section on the right", 0x0008, 2, 0, 1, 3},
        {"back within the section", 0x0008, 0, 0, 1, 4},
        {"on within the section", 0x0008, 0, 2, 0, 5},
    };
    for (const auto& row : rows) {
        // The sound depends on where the turn starts, so each row gets a book of its own.
        TesSpreadBook book(kBookWithEmptySection);
        book.LayOut();
        HWND window = book.Hwnd();
        ASSERT_EQ(BookTurnTo(window, 0x2208, book.Pages(0), 2, 1), 1);
        ASSERT_EQ(book.Spread(), "A 1 | A 2");
        // The start turn may have made a sound too, and the row allows exactly one.
        PrefsPlayedSoundEvents.clear();
        EXPECT_EQ(BookTurnTo(window, row.mode, row.section < 0 ? nullptr : book.Pages(row.section), row.page, row.side),
                  1)
            << row.name;
        EXPECT_EQ(PrefsPlayedSoundEvents, std::vector<int>({row.sound})) << row.name << ": " << book.Spread();
    }
}

// The page refresh of a section whose pages changed: each case of what the sides show then.
TEST(BookTurn, APageRefreshRebuildsOrTurnsAwayAsTheSectionsPagesNowAre) {
    // The rows fall into two groups. In the first four no count changes: a refusal or a page not
    // on show builds nothing, and the page on show is built alone. In the other five a count
    // changes, the spread is worked out again and both sides are built. For example, "A 0 | A 1"
    // with A cut to one page becomes "A 0 | leaf:B 0": page 1 is gone, so the last page, 0, is
    // shown on the left and faces what follows.
    const struct {
        const char* name;
        const char* start;  // a spread of kBookWithEmptySection, reached by a forced turn
        int changed;        // index of the pages instance whose count changes, -1 none
        int count;
        int refreshed, page;  // the refresh's instance (pages index) and page
        int prepare;          // the answer to 5437
        // A refusal still counts as success, 1; only the failing section gives 0.
        int result;
        const char* spread;
        size_t builds;  // page builds the refresh made
    } rows[] = {
        {"a section refusing to let go keeps the spread", "A 0 | A 1", -1, 0, 0, 1, PUMP_HANDLED, 1, "A 0 | A 1", 0},
        {"a failing section fails the refresh", "A 0 | A 1", -1, 0, 0, 1, PUMP_FAIL, 0, "A 0 | A 1", 0},
        {"a page not on show builds nothing", "A 0 | A 1", -1, 0, 0, 2, PUMP_CONTINUE, 1, "A 0 | A 1", 0},
        {"the right page on show is built again", "A 0 | A 1", -1, 0, 0, 1, PUMP_CONTINUE, 1, "A 0 | A 1", 1},
        {"a section gaining its first pages between the sides comes on show", "leaf:B 1 | leaf:C 0", 1, 2, 1, -1,
         PUMP_CONTINUE, 1, "leaf:B 1 | B 0", 2},
        {"a left page with a page after it now turns it to the right", "A 2 | leaf:B 0", 0, 4, 0, -1, PUMP_CONTINUE,
         1, "A 2 | A 3", 2},
        {"a left page past the new end turns to the section's last page", "C 1 | back 0", 2, 1, 2, -1,
         PUMP_CONTINUE, 1, "C 0 | back 0", 2},
        {"a right page past the new end turns to the section's last page", "A 0 | A 1", 0, 1, 0, 1, PUMP_CONTINUE, 1,
         "A 0 | leaf:B 0", 2},
        {"a right section without pages turns to the next section", "leaf:C 1 | C 0", 2, 0, 2, -1, PUMP_CONTINUE, 1,
         "leaf:C 1 | back 0", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TesSpreadBook book(kBookWithEmptySection);
        book.LayOut();
        HWND window = book.Hwnd();
        // The start: the spread's right side, or its left side when the right shows nothing of the
        // book's order.
        struct Place {
            // The instances belong to this row's book, so the table is built anew inside the loop.
            // A start spread that is missing here causes no turn and is caught by the check on the
            // spread below.
            const char* spread;
            SectionInstance* instance;
            int page, side;
        } places[] = {
            {"A 0 | A 1", book.Pages(0), 1, 1},       {"A 2 | leaf:B 0", book.Leaf(1), 0, 1},
            {"leaf:B 1 | leaf:C 0", book.Leaf(2), 0, 1}, {"C 1 | back 0", book.Back(), 0, 1},
            {"leaf:C 1 | C 0", book.Pages(2), 0, 1},
        };
        for (const Place& p : places) {
            if (std::string(p.spread) == row.start) {
                ASSERT_EQ(BookTurnTo(window, 0x2208, p.instance, p.page, p.side), 1);
            }
        }
        ASSERT_EQ(book.Spread(), row.start);
        if (row.changed >= 0) {
            // Two steps are needed. The first changes what the section will answer; the second
            // drops the count the instance has kept. Without the second the old count would be
            // used and the refresh would see no change.
            book.Kind().SetPageCount(book.Pages(row.changed), row.count);
            book.Pages(row.changed)->pageCount = -1;
        }
        // The answer is set after the start turn, which could not have reached its spread with a
        // refusal or a failure in place.
        book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, row.prepare);
        // The start turn has built pages as well, so the refresh is measured by the difference.
        size_t before = book.Kind().Builds().size();
        EXPECT_EQ(BookRefreshSectionPage(window, book.Pages(row.refreshed), row.page), row.result);
        UtilClearError();
        EXPECT_EQ(book.Spread(), row.spread);
        EXPECT_EQ(book.Kind().Builds().size() - before, row.builds);
        // The normal answer is restored before the book is torn down at the end of the row.
        book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_CONTINUE);
    }
}

TEST(BookTurn, TheHistoryKeepsTheNewest500Places) {
    TesSpreadBook book(kBookWithEmptySection);
    AppData* d = book.Data();
    // The loop runs from 0 to 500 and so makes 501 entries, one more than the history holds. The
    // pages go far beyond A's three: they serve as serial numbers here, and remembering a place
    // does not check the page.
    for (int i = 0; i <= 500; ++i) ASSERT_TRUE(BookRememberPosition(d, book.Pages(0), i, 1));
    EXPECT_EQ(d->TurnHistoryCount, 500);
    // This repeats the memory layout of a history entry so the list can be walked from outside. It
    // must change together with the real entry, since the cast below gives no warning.
    struct Node {
        Node* prev;
        Node* next;
        SectionInstance* section;
        int page;
        int side;
    };
    // The list begins with the newest entry, and next leads to older ones. Page 500 is therefore
    // at the head and page 1 at the tail, page 0 having been dropped.
    auto* newest = (Node*)d->TurnHistory;
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->page, 500);
    int n = 1;
    Node* oldest = newest;
    while (oldest->next) {
        oldest = oldest->next;
        ++n;
    }
    // The links are counted as well, so the stored count is checked against the entries that are
    // really there.
    EXPECT_EQ(n, 500);
    EXPECT_EQ(oldest->page, 1) << "the first place was dropped";
    // Clearing resets the count and the head together.
    EXPECT_EQ(BookClearTurnHistory(book.Hwnd(), nullptr), 1);
    EXPECT_EQ(d->TurnHistoryCount, 0);
    EXPECT_EQ(d->TurnHistory, nullptr);
}

TEST(BookTurn, TurningBackKeepsAnEntryWhoseTurnFailed) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    book.Close();
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // Each turn remembers the place it leaves. The first stores the closed front cover, the second
    // A 1 on the right, so turning back meets A first and the cover second.
    ASSERT_EQ(BookTurnTo(window, 0x0008, book.Pages(0), 1, 1), 1);
    ASSERT_EQ(BookTurnTo(window, 0x0008, book.Pages(2), 0, 1), 1);
    ASSERT_EQ(book.Spread(), "leaf:C 1 | C 0");
    ASSERT_EQ(d->TurnHistoryCount, 2);

    book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_FAIL);
    // An entry may be removed only once its turn has succeeded. The count of 2 after the failure
    // shows this, and the next call goes to the same place, A 1.
    EXPECT_EQ(BookTurnBack(window), 0);
    EXPECT_EQ(d->TurnHistoryCount, 2);
    book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_CONTINUE);

    EXPECT_EQ(BookTurnBack(window), 1);
    EXPECT_EQ(book.Spread(), "A 0 | A 1");
    EXPECT_EQ(d->TurnHistoryCount, 1) << "turning back is not remembered";
    EXPECT_EQ(BookTurnBack(window), 1);
    EXPECT_EQ(book.Spread(), "none -1 | front 0");
    EXPECT_EQ(BookTurnBack(window), 1) << "an empty history has nothing to do";
}

// When A loses its pages while it shows on the left, there is no last page to fall back on. The
// refresh goes to the instance before it, leaf:A, which comes up on the right and faces the inside
// of the front cover.
TEST(BookTurn, ALeftSectionThatLostItsPagesTurnsToThePreviousSectionUnremembered) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    ASSERT_EQ(BookTurnTo(window, 0x2208, book.Leaf(1), 0, 1), 1);
    ASSERT_EQ(book.Spread(), "A 2 | leaf:B 0");
    int remembered = d->TurnHistoryCount;
    book.Kind().SetPageCount(book.Pages(0), 0);
    // The kept count is dropped, so the refresh asks again and learns of the 0.
    book.Pages(0)->pageCount = -1;
    EXPECT_EQ(BookRefreshSectionPage(window, book.Pages(0), -1), 1);
    EXPECT_EQ(book.Spread(), "front 1 | leaf:A 0");
    // The book moved by itself here, so the place left behind is not added to the history.
    EXPECT_EQ(d->TurnHistoryCount, remembered);
}

// A null instance with mode 0x0008 is a valid target that means nothing on either side. The turn
// still runs through its events: one notice without a section, page builds without a section and
// the animation event.
TEST(BookTurn, AGivenPositionOfNoSectionEmptiesBothSides) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    HWND window = book.Hwnd();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Leaf(0), 0, 1), 1);
    // The logs are installed after the start turn and hold just the events of the turn to nowhere.
    // The second one is told to look into the build requests for their section.
    EventLog shown(window, PUMP_MSG_CURRENT_PAGE);
    EventLog builds(window, PUMP_MSG_BUILD_RIGHT_PAGE, true);
    TurnAnimation = 1;
    EventLog animated(window, PUMP_MSG_ANIMATE);
    EXPECT_EQ(BookTurnTo(window, 0x0008, nullptr, 0, 1), 1);
    TurnAnimation = 0;
    EXPECT_EQ(book.Spread(), "none 0 | none 0");
    EXPECT_EQ(shown.seen, std::vector<LPARAM>({0}));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(builds.seen.empty());
    for (LPARAM section : builds.seen) EXPECT_EQ(section, 0) << "the page builds carry no section";
    EXPECT_EQ(animated.seen.size(), 1u) << "5497 still comes; the outline does not";
}

// The false result says that no start section was found, not that nothing is shown: the book still
// opens on the front cover. The history stays empty, so turning back has nothing to do right after
// opening.
TEST(BookTurn, WithoutAStartSectionTheBookOpensOnItsFrontCover) {
    TesSpreadBook book(kBookWithEmptySection);
    book.LayOut();
    EXPECT_FALSE(FileShowStartSection(book.Hwnd())) << "no start section was found";
    EXPECT_EQ(book.Spread(), "none -1 | front 0");
    EXPECT_EQ(book.Data()->TurnHistoryCount, 0) << "opening is no place to turn back to";
}

TEST(BookTurn, TheOutlineLeavesThePagesAsTheyWere) {
    // Two canvases are painted alike and just one is drawn on. The outline has to remove itself
    // again, so afterwards no pixel may differ between them, in either direction.
    TesCanvas canvas(240, 260, RGB(0, 0, 128)), before(240, 260, RGB(0, 0, 128));
    RECT left = {10, 30, 110, 230}, right = {120, 30, 220, 230}, book = {0, 20, 231, 240};
    HBRUSH page = CreateSolidBrush(RGB(255, 255, 208));
    for (TesCanvas* c : {&canvas, &before}) {
        FillRect(c->Dc(), &left, page);
        FillRect(c->Dc(), &right, page);
    }
    DeleteObject(page);
    for (bool backward : {true, false}) {
        POINT start[5], middle[5], end[5];
        BookTurnOutlines(left, right, book, backward, start, middle, end);
        BookDrawTurnOutline(canvas.Dc(), start, middle, end);
        EXPECT_EQ(canvas.CountDifferences(before), 0) << "backward " << backward;
        // The drawing mode must be back at the default as well, or later drawing on the same
        // device context would be affected.
        EXPECT_EQ(GetROP2(canvas.Dc()), R2_COPYPEN);
    }
}

// An outline has five points, the last repeating the first to close it. Point 0 lies at the spine
// and point 1 at the outer edge, so a swing shows in their x values: backward from 110 and 10 on
// the left page to 120 and 220 on the right.
TEST(BookTurn, TheOutlineSwingsFromOnePageOverTheSpineToTheOther) {
    RECT left = {10, 20, 110, 220}, right = {120, 20, 220, 220}, book = {0, 10, 231, 230};
    POINT start[5], middle[5], end[5];
    BookTurnOutlines(left, right, book, true, start, middle, end);
    // Backward: from the left page (spine at its right edge) to the right page.
    EXPECT_EQ(start[0].x, 110);
    EXPECT_EQ(start[1].x, 10);
    EXPECT_EQ(end[0].x, 120);
    EXPECT_EQ(end[1].x, 220);
    // Halfway, the page stands upright on the spine, so all points share x = 115, the middle
    // between 110 and 120. The inner edge spans the book from 10 to 230, and the outer edge
    // reaches 20 further at both ends, from -10 to 250.
    const POINT upright[5] = {{115, 10}, {115, -10}, {115, 250}, {115, 230}, {115, 10}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(middle[i].x, upright[i].x) << i;
        EXPECT_EQ(middle[i].y, upright[i].y) << i;
    }
    // Forward swaps the ends: the start is at the spine edge of the right page, 120, and the end
    // at that of the left page, 110.
    BookTurnOutlines(left, right, book, false, start, middle, end);
    EXPECT_EQ(start[0].x, 120);
    EXPECT_EQ(end[0].x, 110);
}

} // namespace
