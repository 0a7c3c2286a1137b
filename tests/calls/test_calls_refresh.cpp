// A Calls section's page table on a real book window: a resize drops it, a restore after a
// minimise to the same size keeps it, and a refresh with bit 0 for this section drops it
// while one for another section or without the bit does not.
#include <gtest/gtest.h>

#include "calls_fixture.h"

namespace {

bool Computed(SectionInstance* section) {
    CallViewState* state = CallGetState(section);
    return state && state->pageTable != nullptr && state->computedPages > 0;
}

void Compute(SectionInstance* section) {
    CallViewState* state = CallGetState(section);
    ASSERT_TRUE(CallSetPageEntry(state, 0, CallPageEntry{0, 3}));
    section->pageCount = 2;
}

}  // namespace

TEST(CallsRefresh, ResizesDropThePageTableButARestoreToTheOldSizeKeepsIt) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    struct Step {
        WPARAM kind;
        bool kept;
    };
    const Step steps[] = {
        {SIZE_RESTORED, false},  // a plain resize
        {SIZE_MINIMIZED, true},  {SIZE_RESTORED, true},   // back to the size it had
        {SIZE_MINIMIZED, true},  {SIZE_MAXIMIZED, false},  // back to another size
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind);
        if (!Computed(section)) Compute(section);
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_SIZE, step.kind, MAKELPARAM(800, 600), nullptr, nullptr), 0);
        EXPECT_EQ(Computed(section), step.kept);
    }
}

TEST(CallsRefresh, ARefreshWithBitZeroDropsOnlyItsOwnSectionsPageTable) {
    TesCallBook book;
    book.AddCalls("Calls");
    book.AddCalls("Office Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> calls = book.Calls();
    ASSERT_EQ(calls.size(), 2u);
    struct Row {
        WPARAM flags;
        int target;
        bool firstKept, secondKept;
    };
    const Row rows[] = {{1, 0, false, true}, {0, 0, true, true}, {1, 1, true, false}};
    for (const Row& row : rows) {
        for (SectionInstance* s : calls)
            if (!Computed(s)) Compute(s);
        PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, row.flags, (LPARAM)calls[row.target], nullptr,
                            nullptr);
        EXPECT_EQ(Computed(calls[0]), row.firstKept) << row.flags << " " << row.target;
        EXPECT_EQ(Computed(calls[1]), row.secondKept) << row.flags << " " << row.target;
    }
}
