// Giving the remembered focus key back: its section is asked to jump by the key, and when
// none answers, to show the number in the key's name; the object bearing the key is focused.
#include <gtest/gtest.h>

#include "book/book_handlers.h"
#include "framework_window.h"
#include "test_book_window.h"

namespace {

struct Seen {
    std::vector<TypeAheadJump> jumps;
    std::vector<BookShowEntryRecord> shows;
    LRESULT jumpResult = 0;
    int jumpAnswer = PUMP_CONTINUE;
};
Seen g_seen;

int OnJump(PumpMsg* msg, uintptr_t*) {
    g_seen.jumps.push_back(*(const TypeAheadJump*)msg->lParam);
    msg->result = g_seen.jumpResult;
    return g_seen.jumpAnswer;
}
int OnShow(PumpMsg* msg, uintptr_t*) {
    g_seen.shows.push_back(*(const BookShowEntryRecord*)msg->lParam);
    return PUMP_CONTINUE;
}

int Restore(HWND window) {
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = PUMP_MSG_RESTORE_FOCUS;
    return BookShowEntryInSection(&msg, nullptr);
}

} // namespace

TEST(RestoreFocus, ARememberedKeyIsJumpedToOrElseItsNumberIsShown) {
    TesBookWindow window;
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_JUMP, PUMP_APPEND, nullptr, OnJump, nullptr));
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, nullptr, OnShow, nullptr));
    int section = 0; // stands for the section the key belongs to
    PumpProperty* key = PumpAddProperty(w, (uintptr_t)&section, "12");
    ASSERT_NE(key, nullptr);
    window.Record()->focusKey = key;

    const struct {
        LRESULT jumpResult;
        int jumpAnswer;
        int expected;
        size_t shows;
    } cases[] = {
        {1, PUMP_HANDLED, PUMP_CONTINUE, 0}, // the section jumped
        {0, PUMP_CONTINUE, PUMP_CONTINUE, 1}, // no answer: show number 12 of the key's section
        {0, PUMP_FAIL, PUMP_FAIL, 0},         // a failed jump ends it
    };
    for (const auto& c : cases) {
        g_seen = Seen();
        g_seen.jumpResult = c.jumpResult;
        g_seen.jumpAnswer = c.jumpAnswer;
        EXPECT_EQ(Restore(w), c.expected) << c.jumpResult << "/" << c.jumpAnswer;
        ASSERT_EQ(g_seen.jumps.size(), 1u);
        EXPECT_EQ(g_seen.jumps[0].section, (SectionInstance*)&section);
        EXPECT_EQ(g_seen.jumps[0].kind, 5);
        EXPECT_EQ(g_seen.jumps[0].focusKey, key);
        EXPECT_EQ(g_seen.jumps[0].row, -1);
        ASSERT_EQ(g_seen.shows.size(), c.shows);
        if (c.shows) {
            EXPECT_EQ(g_seen.shows[0].viewOrKey, (uintptr_t)&section);
            EXPECT_EQ(g_seen.shows[0].entryOrNumber, 12u);
            EXPECT_EQ(g_seen.shows[0].flag, 1);
        }
        UtilClearError();
    }
    window.Record()->focusKey = nullptr;
    PumpReleaseProperty(w, key);
}

TEST(RestoreFocus, NothingRememberedAsksNoSection) {
    TesBookWindow window;
    HWND w = window.Hwnd();
    g_seen = Seen();
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_JUMP, PUMP_APPEND, nullptr, OnJump, nullptr));
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, nullptr, OnShow, nullptr));
    EXPECT_EQ(Restore(w), PUMP_CONTINUE);
    EXPECT_TRUE(g_seen.jumps.empty());
    EXPECT_TRUE(g_seen.shows.empty());
}
