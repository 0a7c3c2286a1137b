// A create or update of a repeating entry ends the pending Undo afterwards whatever the store
// answered: a store that failed half way may have registered Undo for what it wrote.
#include "repeat_fixture.h"

namespace {

int g_barriers = 0;

int CountBarrier(PumpMsg*, uintptr_t*) {
    ++g_barriers;
    return PUMP_CONTINUE;
}

// An instance callback whose every write fails, as a section's save path that cannot store.
INT_PTR RefuseInstance(int, int, HWND, const TesDateTime*, const TesDateTime*, INT_PTR, INT_PTR, void*, INT_PTR,
                       INT_PTR, INT_PTR) {
    UtilRaiseError(1, "The entry could not be stored.");
    return -1;
}

}  // namespace

using RepeatUndoTest = RepeatBookTest;

TEST_F(RepeatUndoTest, ChangeOfARepeatingEntryEndsThePendingUndoWhateverTheResult) {
    struct Row {
        const char* what;
        bool update;
        bool fails;
        bool repeats;
        int result;
        int barriers;
    };
    static const Row rows[] = {
        {"stored", false, false, true, 1, 1},
        {"create failed", false, true, true, -1, 1},
        {"update failed", true, true, true, 0, 1},
        {"not repeating, failed", false, true, false, -1, 0},
    };
    ASSERT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_UNDO_BARRIER, PUMP_APPEND, nullptr, CountBarrier, nullptr));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
        BackRecord entry = NewEntry(start, row.repeats);
        INT_PTR rule = 0;
        ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start));
        const TesDateTime end = TesDay(2026, 3, 4);
        ASSERT_TRUE(BackFieldSet(rule, 7, &end, 1));
        if (row.update) StoreSeries(entry, &rule, start);
        BackRepeatInstanceProc callback = row.fails ? RefuseInstance : WriteInstance;
        g_barriers = 0;
        // -1: the error raised by the section went on to the caller.
        int result = -1;
        try {
            result = row.update
                         ? RepeatUpdateInstances(Hwnd(), entry, &rule, "Appointment", callback, &m_diary, 101, &start)
                         : RepeatCreateInstances(Hwnd(), entry, &rule, "Appointment", callback, &m_diary, 101, &start);
        } catch (CTesException*) {
        }
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(g_barriers, row.barriers);
        UtilClearError();
        RepeatFreeRule(Hwnd(), entry, &rule);
        BackRecClose(entry, 0);
    }
}
