// A Calls section added to a new book in the running program, with calls written in one go,
// turned to afresh and its items and boxes looked up on the pages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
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

// Compared with an object's attributes->type: Items picks a page's calls by the first, BoxOf the
// box inside a call by the second.
const UINT kItemClass = 1895;
const UINT kBodyClass = 1893;

class CallsOnScreen : public testing::Test {
protected:
    // The clock is fixed before the program starts, so the start already runs at that time. A
    // failed ASSERT leaves the later members null, which TearDown allows for.
    void SetUp() override {
        TesDateTime now = {2025, 6, 11, 14, 35, 20, 7};
        m_clock = std::make_unique<TesFixedClock>(now);
        ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(m_dir.File("Calls.TS6"), &m_window, &m_app));
        ASSERT_TRUE(SectAddSection(m_window, "Phone", CALL_SECTION_TYPE, SectNewSectionPosition(m_window, nullptr)));
        ASSERT_TRUE(SectRebuildBookView(m_window));
        PumpPendingMessages();
        // The loop has no break, so the last section of this type in the list is the one kept.
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == CALL_SECTION_TYPE) m_calls = s;
        ASSERT_TRUE(m_calls) << "the Calls section was added";
        m_state = CallGetState(m_calls);
        ASSERT_TRUE(m_state);
    }
    // The window is shut down only if it still exists, then looked up once more in case a book
    // window is left over. The message boxes are read last, so one shown during the shutdown fails
    // the test too.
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
            // Minutes repeat after sixty calls: call 60 starts at 9:00 again, like call 0.
            start.minute = (uint8_t)(i % 60);
            TesDateTime end = start;
            UtilAddToDateTime(&end, 0, 0, 0, 0, 10, 0, 0);
            // Calls 0, 3, 6 and so on are completed: 20 of 60, or 7 of 20.
            const int32_t completed = i % 3 == 0;
            char last[16], number[16];
            // Contacts take turns, so 24 calls for 4 contacts give each of them six. The padded
            // digits make text order agree with number order, which the tests of sorting by number
            // rely on.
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
        // The book leaves the section first, so the page table is freed while its pages are not on
        // show. An ASSERT here only ends this method, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
        ASSERT_TRUE(CallFreePageTable(m_state));
        // Marks the count as unknown, so that the turn below counts afresh with the layout a test
        // has just set.
        m_calls->pageCount = -1;
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_calls, page, page % 2 == 0 ? 1 : 0)) << UtilGetErrorCode();
        PumpPendingMessages();
    }
    // Keeps the order of the children, which the tests read as the order on the page. A null body
    // gives an empty list.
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

    // Declared first and so destroyed last, after the boxes and the clock.
    TesTempDir m_dir;
    TesScriptedMessageBoxes m_boxes;
    std::unique_ptr<TesFixedClock> m_clock;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calls = nullptr;
    CallViewState* m_state = nullptr;
};
