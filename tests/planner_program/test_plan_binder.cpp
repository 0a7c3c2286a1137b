// A Planner section's binders: another kind's start passes, a section whose string block
// cannot be bound binds nothing and stops the start, two Planner sections each answer only for
// themselves, and a section gone before its state was made frees nothing.
#include <gtest/gtest.h>

#include "pump_private.h"
#include "book/edge_tabs.h"
#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "section_class.h"
#include "start_fixture.h"

namespace {

int ChainLength(HWND window, UINT message) {
    PumpMsgEntry* entry = PumpFindMsgEntry(PumpGetRecord(window), message);
    int n = 0;
    for (PumpHandler* h = entry ? entry->chain : nullptr; h; h = h->next) ++n;
    return n;
}

}  // namespace

TEST_F(PlanInProgram, TheSectionBinderAnswersOnlyForPlannersThatCanBindTheirStrings) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    SectionClass record{};
    record.type = PLAN_SECTION_TYPE;
    record.resourceModule = UtilGetResourceModule();
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&record};
    PumpMsg msg = PumpMsg();
    msg.window = m_window;

    SectionInstance other{};
    other.type = 768;
    msg.lParam = (LPARAM)&other;
    EXPECT_EQ(PlanBindSection(&msg, words), PUMP_CONTINUE) << "another kind's start passes";

    // A table whose strings cannot be bound: nothing is registered and the start stops.
    SectionInstance broken{};
    broken.type = PLAN_SECTION_TYPE;
    broken.sectionTable = 0;
    const int before = ChainLength(m_window, 6233);
    msg.lParam = (LPARAM)&broken;
    int answer = PUMP_CONTINUE;
    try {
        answer = PlanBindSection(&msg, words);
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    UtilClearError();
    EXPECT_EQ(answer, PUMP_FAIL);
    EXPECT_EQ(ChainLength(m_window, 6233), before);

    // The section's own go-to handler leaves a request naming another Planner alone.
    SectionInstance second{};
    second.type = PLAN_SECTION_TYPE;
    EdgeTabGoToDate request{&second, TesAt(2024, 5, 2), 0};
    PumpMsg go = PumpMsg();
    go.window = m_window;
    go.lParam = (LPARAM)&request;
    uintptr_t own[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    EXPECT_EQ(PlanOnGoToDate(&go, own), PUMP_CONTINUE);
    EXPECT_EQ(m_state->shownPage, -1) << "no turn for the other section";

    // A section that goes before its state was made: handled, nothing freed.
    SectionInstance stateless{};
    stateless.type = PLAN_SECTION_TYPE;
    msg.lParam = (LPARAM)&stateless;
    EXPECT_EQ(PlanCloseSection(&msg, words), PUMP_HANDLED);
    EXPECT_EQ(stateless.sectionData, nullptr);
}
