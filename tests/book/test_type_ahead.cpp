// Type-ahead on a real book window: characters collect into a text through WM_CHAR, timer
// 88 (fired on demand) asks the section on show for its jump kind and hands it the key.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/book_window.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "test_book_window.h"
#include "test_dates.h"
#include "timer_fixture.h"

namespace {

// What the section on show answers, and the jumps and kind questions it saw.
struct SectionScript {
    // Handlers compare the message's lParam with this pointer. The fixture sets it to its right
    // page, and tests move it to the left page where that one should be asked.
    SectionInstance* owner = nullptr; // answers only for its own instance
    int kind = 0;
    WPARAM kindFlags = 0;
    // With PUMP_FAIL here OnJumpKind leaves result and wParam of the message as they came, so kind
    // and kindFlags do not reach the sender.
    int kindAnswer = PUMP_HANDLED;
    int jumpAnswer = PUMP_HANDLED;
    // Filled before the owner check, so a question put to the wrong section still shows up here.
    std::vector<SectionInstance*> asked;
    struct Jump {
        // A shallow copy: its text pointer refers to the book's own buffer, which is gone after
        // the jump. Read the string member beside it instead.
        TypeAheadJump record;
        std::string text;
    };
    std::vector<Jump> jumps;
};
// Global because the handlers are registered without caller words. The TypeAheadBook constructor
// resets it, so set the script after creating the book, and keep one book at a time.
SectionScript g_sectionScript;

// Answers with the kind in msg->result and the flags in msg->wParam, the two places the timer
// handler reads them from.
int OnJumpKind(PumpMsg* msg, uintptr_t*) {
    g_sectionScript.asked.push_back((SectionInstance*)msg->lParam);
    if ((SectionInstance*)msg->lParam != g_sectionScript.owner) return PUMP_CONTINUE;
    if (g_sectionScript.kindAnswer != PUMP_FAIL) {
        msg->result = g_sectionScript.kind;
        msg->wParam = g_sectionScript.kindFlags;
    }
    return g_sectionScript.kindAnswer;
}

// Records the jump before answering, so a jump that is told to fail still counts as one that was
// sent.
int OnSectionJump(PumpMsg* msg, uintptr_t*) {
    const auto* jump = (const TypeAheadJump*)msg->lParam;
    // A null text is stored as an empty string, which is how the jumps of the number and date
    // kinds appear in the tests.
    g_sectionScript.jumps.push_back({*jump, jump->text ? jump->text : ""});
    if (g_sectionScript.jumpAnswer != PUMP_FAIL) msg->result = 1;
    return g_sectionScript.jumpAnswer;
}

// A book window with the type-ahead handlers and a scripted section on the right page.
class TypeAheadBook {
public:
    // The script is cleared first and the owner set afterwards; the other way round the reset
    // would wipe the owner and no section would answer.
    TypeAheadBook() {
        g_sectionScript = SectionScript();
        HWND w = window.Hwnd();
        right.leafWord = FALSE;
        window.Data()->RightSection = &right;
        window.Data()->LeftSection = &left;
        g_sectionScript.owner = &right;
        PumpAddEventEvent(w, WM_CHAR, PUMP_APPEND, nullptr, BookTypeAheadChar, nullptr);
        PumpAddEventEvent(w, WM_TIMER, PUMP_APPEND, nullptr, BookTypeAheadTimer, nullptr);
        PumpAddEventEvent(w, PUMP_MSG_TYPEAHEAD_CANCEL, PUMP_APPEND, nullptr, BookTypeAheadCancel, nullptr);
        PumpAddEventEvent(w, PUMP_MSG_JUMP_KIND, PUMP_APPEND, nullptr, OnJumpKind, nullptr);
        PumpAddEventEvent(w, PUMP_MSG_JUMP, PUMP_APPEND, nullptr, OnSectionJump, nullptr);
    }
    // Members die in reverse order, so right and left are gone before the window is. The pointers
    // to them are cleared here, and a text that a test left without a jump is released.
    ~TypeAheadBook() {
        if (AppData* data = window.Data()) {
            if (data->TypeAheadText) LocalFree(data->TypeAheadText);
            data->TypeAheadText = nullptr;
            data->RightSection = data->LeftSection = nullptr;
        }
        UtilClearError();
    }
    HWND Hwnd() const { return window.Hwnd(); }
    AppData* Data() const { return window.Data(); }
    // The cast to BYTE keeps a character above 127 from being sign-extended into a huge WPARAM.
    void Type(const std::string& chars) {
        for (char c : chars) SendMessageA(window.Hwnd(), WM_CHAR, (BYTE)c, 0);
    }
    void Key(WPARAM code) { SendMessageA(window.Hwnd(), WM_CHAR, code, 0); }
    std::string Text() const { return Data()->TypeAheadText ? Data()->TypeAheadText : std::string("<none>"); }
    // Expiry as the message loop delivers it once the real timer has come round.
    void Expire() {
        EXPECT_TRUE(TesTimerIsRunning(Hwnd(), APP_TIMER_TYPEAHEAD));
        TesFireTimer(Hwnd(), APP_TIMER_TYPEAHEAD);
    }
    // Runs the timer handler directly, to see its answer.
    int ExpireDirect() {
        // Calling the handler without the message pump gives its return value to the test. The
        // questions it sends still travel through the window to the scripted handlers.
        PumpMsg msg = PumpMsg();
        msg.window = Hwnd();
        msg.message = WM_TIMER;
        msg.wParam = APP_TIMER_TYPEAHEAD;
        return BookTypeAheadTimer(&msg, nullptr);
    }

    // Declared before the sections and therefore destroyed after them, which is why the destructor
    // has to detach them first.
    TesBookWindow window;
    SectionInstance right = {};
    SectionInstance left = {};
};

} // namespace

TEST(TypeAhead, TwoLettersWithinASecondJumpOnceWithBothAfterTheTimer) {
    TypeAheadBook book;
    // Kind 6 takes the typed text as its key, as kind 1 does.
    g_sectionScript.kind = 6;
    book.Type("a");
    book.Type("b");
    // SendMessage calls the window procedure directly and nothing here pumps messages, so the
    // timer cannot fire by itself between the two letters.
    EXPECT_TRUE(g_sectionScript.jumps.empty()) << "no jump before the second is up";
    EXPECT_EQ(book.Text(), "ab");
    EXPECT_TRUE(book.Data()->TypeAheadTimerRunning);
    book.Expire();

    ASSERT_EQ(g_sectionScript.jumps.size(), 1u);
    // This refers into the vector, so it must not be used after the second Expire below, which
    // adds an element and may move the storage.
    const auto& jump = g_sectionScript.jumps[0];
    EXPECT_EQ(jump.text, "ab");
    EXPECT_EQ(jump.record.section, &book.right);
    EXPECT_EQ(jump.record.kind, 6);
    // Row -1 goes with the text kinds; the number and date kinds leave 0, as the table of kinds
    // further down checks.
    EXPECT_EQ(jump.record.row, -1);
    EXPECT_EQ(jump.record.listData, 0u);
    EXPECT_EQ(jump.record.focusKey, nullptr);
    EXPECT_EQ(jump.record.number, 0);
    EXPECT_EQ(book.Text(), "<none>") << "the text goes with the jump";
    EXPECT_FALSE(book.Data()->TypeAheadTimerRunning);
    EXPECT_FALSE(TesTimerIsRunning(book.Hwnd(), APP_TIMER_TYPEAHEAD, 1500));

    // Characters after the jump start a new text.
    book.Type("c");
    // Expire also checks that the timer is running, which shows that the first character after a
    // jump starts it again.
    book.Expire();
    ASSERT_EQ(g_sectionScript.jumps.size(), 2u);
    EXPECT_EQ(g_sectionScript.jumps[1].text, "c");
}

TEST(TypeAhead, SpaceTabEnterAndEscapeChangeNothing) {
    TypeAheadBook book;
    g_sectionScript.kind = 1;
    const WPARAM skipped[] = {' ', '\t', '\r', 27};
    for (WPARAM code : skipped) book.Key(code);
    EXPECT_EQ(book.Text(), "<none>");
    EXPECT_FALSE(book.Data()->TypeAheadTimerRunning);
    EXPECT_FALSE(TesTimerIsRunning(book.Hwnd(), APP_TIMER_TYPEAHEAD, 1500)) << "no timer started";

    // Inside a text they neither enter it nor restart the timer.
    book.Type("x");
    EXPECT_TRUE(TesTimerIsRunning(book.Hwnd(), APP_TIMER_TYPEAHEAD));
    for (WPARAM code : skipped) book.Key(code);
    EXPECT_EQ(book.Text(), "x");
    TesFireTimer(book.Hwnd(), APP_TIMER_TYPEAHEAD);
    ASSERT_EQ(g_sectionScript.jumps.size(), 1u);
    EXPECT_EQ(g_sectionScript.jumps[0].text, "x");
}

TEST(TypeAhead, BackspaceShortensTheTextAndOnAnEmptyOneStillRestartsTheTimer) {
    TypeAheadBook book;
    g_sectionScript.kind = 1;
    // There is no text yet, so the backspace creates an empty one and starts the timer, unlike the
    // skipped keys of the test above.
    book.Key('\b');
    EXPECT_EQ(book.Text(), "");
    EXPECT_TRUE(book.Data()->TypeAheadTimerRunning);
    book.Type("abc");
    book.Key('\b');
    EXPECT_EQ(book.Text(), "ab");
    book.Expire();
    ASSERT_EQ(g_sectionScript.jumps.size(), 1u);
    EXPECT_EQ(g_sectionScript.jumps[0].text, "ab");
}

TEST(TypeAhead, TheTwoHundredFiftySixthCharacterIsIgnored) {
    TypeAheadBook book;
    g_sectionScript.kind = 1;
    std::string typed;
    // The letters run through the alphabet, so neighbours differ and a lost or shifted character
    // would show in the comparison.
    for (int i = 0; i < 300; ++i) typed += (char)('a' + i % 26);
    book.Type(typed);
    // Of the 300 characters the first 255 stay and the last 45 are dropped.
    EXPECT_EQ(book.Text(), typed.substr(0, 255));
    // A full text still shortens, and then takes one more.
    book.Key('\b');
    // The backspace leaves 254 characters, Z makes it 255 again, and the Q that follows finds the
    // text full. The rest is lower case, so Z cannot be mistaken for an old character.
    book.Type("Z");
    EXPECT_EQ(book.Text(), typed.substr(0, 254) + "Z");
    book.Type("Q");
    book.Expire();
    ASSERT_EQ(g_sectionScript.jumps.size(), 1u);
    EXPECT_EQ(g_sectionScript.jumps[0].text, typed.substr(0, 254) + "Z");
}

TEST(TypeAhead, TheTextBecomesTheKeyOfTheKindTheSectionAnswers) {
    // The year view takes month, day and time from this clock: typing 2028 gives 29 February 2028,
    // 10:30, while 2023 has no such day and gives no jump.
    TesFixedClock clock(TesAt(2024, 2, 29, 10, 30));
    // A date of {} means a record of zeros. The same kind 2 gives a number and a date with flags
    // 3, but a number alone with flags 0.
    const struct {
        const char* name;
        int kind;
        WPARAM flags;
        const char* typed;
        bool jumps;
        int number;
        TesDateTime date;
    } cases[] = {
        {"year view, leap year", 2, 3, "2028", true, 2028, TesAt(2028, 2, 29, 10, 30)},
        {"year view, common year on 29 February", 2, 3, "2023", false, 0, {}},
        {"year the date cannot hold", 2, 3, "99999", false, 0, {}},
        {"plain number", 2, 0, "12", true, 12, {}},
        {"date", 3, 0, "2025-03-04", true, 0, TesAt(2025, 3, 4, 0, 0)},
        {"not a date", 3, 0, "soon", false, 0, {}},
        {"text", 1, 0, "Mi", true, 0, {}},
        {"list key only for Go To", 4, 0, "Mi", false, 0, {}},
        {"view without jumps", 0, 0, "Mi", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each row resets the script, so kind and flags must be set after this
        // line.
        TypeAheadBook book;
        g_sectionScript.kind = c.kind;
        g_sectionScript.kindFlags = c.flags;
        book.Type(c.typed);
        // A text that does not fit the kind is no error: the handler goes on as usual, without a
        // jump, and the text is gone.
        EXPECT_EQ(book.ExpireDirect(), PUMP_CONTINUE);
        EXPECT_EQ(g_sectionScript.asked.size(), 1u);
        EXPECT_EQ(book.Text(), "<none>");
        ASSERT_EQ(g_sectionScript.jumps.size(), c.jumps ? 1u : 0u);
        if (!c.jumps) continue;
        const TypeAheadJump& jump = g_sectionScript.jumps[0].record;
        EXPECT_EQ(jump.kind, c.kind);
        EXPECT_EQ(jump.number, c.number);
        // The comparison covers the whole record, so rows without a date also check that its
        // fields stay zero.
        EXPECT_EQ(memcmp(&jump.date, &c.date, sizeof c.date), 0)
            << jump.date.year << "-" << (int)jump.date.month << "-" << (int)jump.date.day << " "
            << (int)jump.date.hour << ":" << (int)jump.date.minute;
        // Text kinds carry the typed characters and row -1. For the others the key is in number or
        // date, the text is empty and the row is 0.
        const bool textKind = c.kind == 1 || c.kind == 6;
        EXPECT_EQ(g_sectionScript.jumps[0].text, textKind ? c.typed : "");
        EXPECT_EQ(jump.row, textKind ? -1 : 0);
    }
}

TEST(TypeAhead, ADividerLeafOnTheRightAsksTheLeftPagesSection) {
    const struct {
        const char* name;
        bool rightShown;
        BOOL rightIsLeaf;
        bool leftShown;
        bool expectLeft;
        bool asks;
    } cases[] = {
        {"right section", true, FALSE, true, false, true},
        {"divider leaf on the right", true, TRUE, true, true, true},
        {"nothing on the right", false, FALSE, true, true, true},
        {"no section at all", false, FALSE, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeAheadBook book;
        book.right.leafWord = c.rightIsLeaf;
        if (!c.rightShown) book.Data()->RightSection = nullptr;
        if (!c.leftShown) book.Data()->LeftSection = nullptr;
        // The script answers for the expected section alone. For the divider row that is the left
        // page, because leafWord is TRUE on the right one.
        g_sectionScript.owner = c.expectLeft ? &book.left : &book.right;
        g_sectionScript.kind = 1;
        book.Type("k");
        EXPECT_EQ(book.ExpireDirect(), PUMP_CONTINUE);
        if (!c.asks) {
            // With no section on either page nobody is asked, and the handler still returns
            // PUMP_CONTINUE.
            EXPECT_TRUE(g_sectionScript.asked.empty());
            EXPECT_TRUE(g_sectionScript.jumps.empty());
            continue;
        }
        ASSERT_EQ(g_sectionScript.asked.size(), 1u);
        EXPECT_EQ(g_sectionScript.asked[0], g_sectionScript.owner);
        ASSERT_EQ(g_sectionScript.jumps.size(), 1u);
        EXPECT_EQ(g_sectionScript.jumps[0].record.section, g_sectionScript.owner);
    }
}

// The handler passes the failure on as PUMP_FAIL, yet text and timer must be gone by then, or the
// next character would extend a text that was already used.
TEST(TypeAhead, AFailedKindQuestionOrJumpFreesTheTextAllTheSame) {
    const struct {
        const char* name;
        int kindAnswer;
        int jumpAnswer;
        size_t jumps;
    } cases[] = {
        {"5485 fails", PUMP_FAIL, PUMP_HANDLED, 0},
        {"5487 fails", PUMP_HANDLED, PUMP_FAIL, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeAheadBook book;
        g_sectionScript.kind = 1;
        g_sectionScript.kindAnswer = c.kindAnswer;
        g_sectionScript.jumpAnswer = c.jumpAnswer;
        book.Type("ab");
        EXPECT_EQ(book.ExpireDirect(), PUMP_FAIL);
        // A failing kind question stops before the jump, giving 0. A failing jump has been sent
        // and recorded, giving 1.
        EXPECT_EQ(g_sectionScript.jumps.size(), c.jumps);
        EXPECT_EQ(book.Text(), "<none>");
        EXPECT_FALSE(book.Data()->TypeAheadTimerRunning);
        EXPECT_FALSE(TesTimerIsRunning(book.Hwnd(), APP_TIMER_TYPEAHEAD, 1500));
    }
}

// Cancel is not a reset: "ab" survives it, and the "c" typed afterwards starts the timer again and
// completes "abc".
TEST(TypeAhead, CancelStopsTheTimerAndKeepsTheTextForTheNextCharacter) {
    TypeAheadBook book;
    g_sectionScript.kind = 1;
    book.Type("ab");
    SendMessageA(book.Hwnd(), PUMP_MSG_TYPEAHEAD_CANCEL, 0, 0);
    EXPECT_FALSE(book.Data()->TypeAheadTimerRunning);
    EXPECT_FALSE(TesTimerIsRunning(book.Hwnd(), APP_TIMER_TYPEAHEAD, 1500));
    EXPECT_TRUE(g_sectionScript.jumps.empty());
    book.Type("c");
    book.Expire();
    ASSERT_EQ(g_sectionScript.jumps.size(), 1u);
    EXPECT_EQ(g_sectionScript.jumps[0].text, "abc");
}

TEST(TypeAhead, OtherTimersPassUntouched) {
    TypeAheadBook book;
    g_sectionScript.kind = 1;
    book.Type("ab");
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    msg.message = WM_TIMER;
    // The handler sees the timers of the whole window, so it has to compare the id before it
    // touches the text or asks a section.
    msg.wParam = APP_TIMER_MINUTE;
    EXPECT_EQ(BookTypeAheadTimer(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(book.Text(), "ab");
    EXPECT_TRUE(book.Data()->TypeAheadTimerRunning);
    EXPECT_TRUE(g_sectionScript.jumps.empty());
}
