// A Calls section added to a new book in the running program: its pages are counted on the
// page's own list, the book's turn to the section fills both sides with call items, and what
// a person sees there is checked on the painted pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/section_instance.h"
#include "bookfile/section_list.h"
#include "clock.h"
#include "message_boxes.h"
#include "pixels.h"
#include "pump.h"
#include "render/menu_buttons.h"
#include "sections/calls/calls.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

const UINT kItemClass = 1895;
const UINT kBodyClass = 1893;

class CallsOnScreen : public testing::Test {
protected:
    void SetUp() override {
        TesDateTime now = {2025, 6, 11, 14, 35, 20, 7};
        m_clock = std::make_unique<TesFixedClock>(now);
        ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(m_dir.File("Calls.TS6"), &m_window, &m_app));
        ASSERT_TRUE(SectAddSection(m_window, "Phone", CALL_SECTION_TYPE, SectNewSectionPosition(m_window, nullptr)));
        ASSERT_TRUE(SectRebuildBookView(m_window));
        PumpPendingMessages();
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == CALL_SECTION_TYPE) m_calls = s;
        ASSERT_TRUE(m_calls) << "the Calls section was added";
        m_state = CallGetState(m_calls);
        ASSERT_TRUE(m_state);
    }
    void TearDown() override {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        m_clock.reset();
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    }

    void SetText(BackRecord r, int field, const std::string& text) {
        EXPECT_TRUE(BackFieldSet(r, field, text.c_str(), -1));
    }
    // Calls of contacts "Name00".. in one write; every third one completed.
    void AddCalls(int count, int contacts) {
        BackTable table = m_calls->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        for (int i = 0; i < count; ++i) {
            BackRecord r = BackRecCreate(table);
            ASSERT_GT(r, 0);
            TesDateTime start = {2025, 6, 10, 9, 0, 0, 2};
            start.minute = (uint8_t)(i % 60);
            TesDateTime end = start;
            UtilAddToDateTime(&end, 0, 0, 0, 0, 10, 0, 0);
            const int32_t completed = i % 3 == 0;
            char last[16], number[16];
            wsprintfA(last, "Name%02d", i % contacts);
            wsprintfA(number, "7946 %04d", i);
            EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_START, &start, 1));
            EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_END, &end, 1));
            EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_COMPLETED, &completed, 1));
            SetText(r, CALL_FIELD_FIRST_NAME, "Ann");
            SetText(r, CALL_FIELD_LAST_NAME, last);
            SetText(r, CALL_FIELD_NUMBER, number);
            SetText(r, CALL_FIELD_NOTE, "About the order");
            EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
            BackRecClose(r, 0);
        }
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    // Turns to the section's page afresh: the pages are counted again.
    void Show(int page) {
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
        ASSERT_TRUE(CallFreePageTable(m_state));
        m_calls->pageCount = -1;
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_calls, page, page % 2 == 0 ? 1 : 0)) << UtilGetErrorCode();
        PumpPendingMessages();
    }
    std::vector<PumpObject*> Items(PumpObject* body) const {
        std::vector<PumpObject*> out;
        for (PumpObject* c = body ? body->firstChild : nullptr; c; c = c->next)
            if (!PumpIsObjectRemoved(c) && c->attributes->type == kItemClass) out.push_back(c);
        return out;
    }
    static PumpObject* BoxOf(PumpObject* item) {
        for (PumpObject* c = item->firstChild; c; c = c->next)
            if (c->attributes->type == kBodyClass) return c;
        return nullptr;
    }

    TesTempDir m_dir;
    TesScriptedMessageBoxes m_boxes;
    std::unique_ptr<TesFixedClock> m_clock;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calls = nullptr;
    CallViewState* m_state = nullptr;
};

TEST_F(CallsOnScreen, TheSpreadShowsEachCallOfItsPagesInAGreyBoxBelowTheOneBefore) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(60, 4));
    // Calls run on from page to page.
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    EXPECT_GE(m_calls->pageCount, 4) << "sixty calls take more than one spread";
    EXPECT_EQ(m_calls->pageCount % 2, 0);
    EXPECT_EQ(m_state->leftPage, 1);
    EXPECT_EQ(m_state->rightPage, 2);
    // A left page repeats the heading of the group it opens with; a right page past page 0
    // shows one only where a group starts.
    auto headed = [](PumpObject* item) {
        PumpObject* first = item->firstChild;
        return first && first->attributes->type == 1894u && first->attributes->rect.bottom > first->attributes->rect.top;
    };
    auto lastName = [](PumpObject* item) {
        return std::string((const char*)BackFieldGet((BackRecord)item->attributes->entry, CALL_FIELD_LAST_NAME, nullptr));
    };
    const std::vector<PumpObject*> left = Items(m_app->LeftPageBody), right = Items(m_app->RightPageBody);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    {
        // The left page opens inside the group page 0 ended with: its heading is a repeat.
        const CallPageEntry first = CallGetPageEntry(m_state, 0);
        BackRecord end = BackRecOpenAt(m_calls->sectionTable, m_state->sortField, first.firstPosition + first.count);
        ASSERT_GT(end, 0);
        EXPECT_EQ(std::string((const char*)BackFieldGet(end, CALL_FIELD_LAST_NAME, nullptr)), lastName(left.front()));
        BackRecClose(end, 0);
    }
    EXPECT_TRUE(headed(left.front()));
    EXPECT_EQ(headed(right.front()), lastName(right.front()) != lastName(left.back()));
    for (const std::vector<PumpObject*>* side : {&left, &right})
        for (size_t i = 1; i < side->size(); ++i)
            EXPECT_EQ(headed((*side)[i]), lastName((*side)[i]) != lastName((*side)[i - 1])) << i;
    RECT client = {};
    GetClientRect(m_window, &client);
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody}) {
        const std::vector<PumpObject*> items = Items(body);
        const int page = body == m_app->LeftPageBody ? 1 : 2;
        const CallPageEntry entry = CallGetPageEntry(m_state, page);
        ASSERT_GT(entry.count, 0) << page;
        EXPECT_EQ((int)items.size(), entry.count) << "every call of the page's entry is on it";
        const RECT area = body->attributes->rect;
        int previousBottom = area.top - 100;
        TesCanvas canvas(client.right, client.bottom);
        for (PumpObject* item : items) {
            PumpObject* box = BoxOf(item);
            ASSERT_TRUE(box);
            const RECT r = box->attributes->rect;
            EXPECT_GE(r.top, previousBottom) << "calls do not overlap";
            EXPECT_LE(r.bottom, area.bottom) << "a call stays on its page";
            EXPECT_GT(r.bottom - r.top, 10);
            previousBottom = r.bottom;
            ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), item));
            // The grey frame runs along the box's top edge, the number is drawn inside it.
            EXPECT_GT(canvas.CountColour(RGB(128, 128, 128), RECT{r.left, r.top, r.right, r.top + 1}),
                      (r.right - r.left) / 2);
            EXPECT_GT(canvas.CountColour(RGB(0, 0, 0), RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), 0)
                << "the call's texts are drawn in its box";
        }
    }
}

TEST_F(CallsOnScreen, WithEachContactOnARightPageTheLeftPageBetweenStaysEmpty) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(24, 4));
    ASSERT_EQ(m_state->layout & (int32_t)CALL_PREF_GROUP_MASK, (int32_t)CALL_PREF_GROUP_RIGHT);
    ASSERT_NO_FATAL_FAILURE(Show(1));
    EXPECT_EQ(m_calls->pageCount, 8) << "four contacts, each from a right-hand page";
    EXPECT_TRUE(Items(m_app->LeftPageBody).empty());
    const std::vector<PumpObject*> right = Items(m_app->RightPageBody);
    ASSERT_EQ(right.size(), 6u) << "the second contact's six calls";
    for (size_t i = 0; i < right.size(); ++i) {
        const char* last = (const char*)BackFieldGet((BackRecord)right[i]->attributes->entry, CALL_FIELD_LAST_NAME,
                                                     nullptr);
        EXPECT_STREQ(last, "Name01") << i;
        // Only the first call of the group shows the heading.
        const bool headed = right[i]->firstChild && right[i]->firstChild->attributes->type == 1894u &&
                            right[i]->firstChild->attributes->rect.bottom > right[i]->firstChild->attributes->rect.top;
        EXPECT_EQ(headed, i == 0) << i;
    }
}

TEST_F(CallsOnScreen, TheSortButtonOffersTheSevenOrdersAndReSortsThePages) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(20, 5));
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    auto checked = [&](PumpObject* button) {
        MenuButtonData* data = button ? RenderMenuButtonData(button) : nullptr;
        EXPECT_TRUE(data && data->menu);
        if (!data || !data->menu) return 0u;
        EXPECT_EQ(GetMenuItemCount(data->menu), 7);
        UINT found = 0;
        for (UINT id = 3050; id <= 3056; ++id)
            if (GetMenuState(data->menu, id, MF_BYCOMMAND) & MF_CHECKED) found = id;
        return found;
    };
    PumpObject* button = m_state->leftHeader[0];
    ASSERT_TRUE(button) << "the left page's bar holds the sort button";
    EXPECT_EQ(m_state->rightHeader[0], nullptr) << "one sort button for the spread";
    EXPECT_EQ(checked(button), 3050u) << "by last name";
    SendMessageA(m_window, WM_COMMAND, 3055, 0);
    PumpPendingMessages();
    EXPECT_EQ(m_state->sortField, CALL_FIELD_NUMBER);
    EXPECT_EQ(checked(m_state->leftHeader[0]), 3055u);
    std::vector<std::string> numbers;
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody})
        for (PumpObject* item : Items(body))
            numbers.push_back((const char*)BackFieldGet((BackRecord)item->attributes->entry, CALL_FIELD_NUMBER, nullptr));
    ASSERT_FALSE(numbers.empty());
    for (size_t i = 1; i < numbers.size(); ++i) EXPECT_LT(numbers[i - 1], numbers[i]) << i;
}

TEST_F(CallsOnScreen, TurningAwayTakesTheBarsAndThePagesDown) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(10, 2));
    ASSERT_NO_FATAL_FAILURE(Show(0));
    ASSERT_TRUE(m_state->rightHeader[0] || m_state->leftHeader[0]);
    ASSERT_FALSE(Items(m_app->RightPageBody).empty());
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_state->leftHeader[i], nullptr) << i;
        EXPECT_EQ(m_state->rightHeader[i], nullptr) << i;
    }
    EXPECT_EQ(m_state->leftPage, -1);
    EXPECT_EQ(m_state->rightPage, -1);
}

TEST_F(CallsOnScreen, ShowingACallTurnsToItsPageEvenPastThePagesCountedSoFar) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(60, 4));
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(0));
    const int pages = m_state->computedPages;
    ASSERT_GE(pages, 4);
    // The last call by the sort order, asked for after the page table was dropped.
    const long total = BackIndexGetCount(m_calls->sectionTable, m_state->sortField);
    BackRecord last = BackRecOpenAt(m_calls->sectionTable, m_state->sortField, total);
    ASSERT_GT(last, 0);
    ASSERT_TRUE(CallFreePageTable(m_state));
    BookShowEntryRecord request = {(uintptr_t)m_calls, (uintptr_t)last, 1};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    const int shown = CallFindPageOfPosition(m_state, total);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(m_state->computedPages, pages) << "counted again";
    EXPECT_EQ(shown, pages - 1) << "the last page laid out";
    EXPECT_TRUE(m_state->leftPage == shown || m_state->rightPage == shown);
    bool onPage = false;
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody})
        for (PumpObject* item : Items(body))
            if (BackRecGetId((BackRecord)item->attributes->entry) == BackRecGetId(last)) onPage = true;
    EXPECT_TRUE(onPage) << "the call is on the spread shown";
    BackRecClose(last, 0);
}

TEST_F(CallsOnScreen, AnEmptySectionCountsOneSpreadAndShowsNoCalls) {
    ASSERT_NO_FATAL_FAILURE(Show(0));
    EXPECT_EQ(m_calls->pageCount, 2);
    EXPECT_TRUE(Items(m_app->RightPageBody).empty());
    EXPECT_EQ(m_state->rightPage, 0);
}

}  // namespace
