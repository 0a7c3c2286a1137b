// The icon bar's buttons follow the section coming on show.
#include <gtest/gtest.h>

#include <vector>

#include "book_handlers.h"
#include "framework/section_instance.h"
#include "icon_bar_context.h"
#include "test_book_window.h"

namespace {

struct ContextLog {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == 1115) Sent().push_back((int)wp);
        return DefWindowProcA(w, m, wp, lp);
    }
    static std::vector<int>& Sent() {
        static std::vector<int> sent;
        return sent;
    }
};

TEST(IconBarContext, NotepadPagesShowThePageButtonsOnceAndCoversChangeNothing) {
    TesBookWindow book;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ContextLog::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesContextBar";
    RegisterClassA(&wc);
    HWND bar = CreateWindowA("TesContextBar", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    book.Data()->IconBarWindow = bar;
    IconBarContextState* state = BookIconBarContext();
    state->requested = state->shown = ICON_BAR_CONTEXT_GENERAL;
    state->customising = 0;
    struct Row {
        DWORD type;
        std::vector<int> sent;  // what the control is told, in order
        int shown;
    } rows[] = {
        {256, {}, 0},                       // Calendar: already general
        {1296, {1}, 1},                     // to a Notepad page: once
        {1282, {}, 1},                      // another Notepad kind: no change
        {SECTION_TYPE_FRONT_COVER, {}, 1},  // a cover changes nothing
        {SECTION_TYPE_DIVIDER_LEAF, {}, 1}, // nor a divider leaf
        {1024, {0}, 0},                     // back to an Address page
    };
    for (const Row& row : rows) {
        ContextLog::Sent().clear();
        SectionInstance section = {};
        section.type = row.type;
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_CURRENT_PAGE;
        msg.lParam = (LPARAM)&section;
        EXPECT_EQ(BookIconBarSelectContext(&msg, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(ContextLog::Sent(), row.sent) << "type " << row.type;
        EXPECT_EQ(state->shown, row.shown) << "type " << row.type;
    }
    // While the bar is customised the change is remembered, not sent.
    state->customising = 1;
    ContextLog::Sent().clear();
    SectionInstance notepad = {};
    notepad.type = 1296;
    PumpMsg msg = {};
    msg.window = book.Hwnd();
    msg.lParam = (LPARAM)&notepad;
    BookIconBarSelectContext(&msg, nullptr);
    EXPECT_TRUE(ContextLog::Sent().empty());
    EXPECT_EQ(state->requested, ICON_BAR_CONTEXT_NOTEPAD);
    EXPECT_STREQ(state->names[1], "Notepad page edit");
    state->customising = 0;
    book.Data()->IconBarWindow = nullptr;
    DestroyWindow(bar);
}

} // namespace
