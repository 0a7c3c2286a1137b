// Errors raised inside tsutil.dll: traps record them, everything else reaches the caller's catch.
#include <gtest/gtest.h>

#include "tsutil.h"

TEST(Errors, RaiseWithoutTrapThrowsPointerAcrossTheLibrary) {
    CTesException* caught = nullptr;
    try {
        UtilRaiseError(86, "disk on fire");
    } catch (CTesException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->m_code, 86);
    EXPECT_STREQ(caught->m_text, "disk on fire");
    EXPECT_TRUE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetError(), caught);
    UtilClearError();
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetErrorCode(), 0);
}

TEST(Errors, TrapRecordsItsCodeAndLetsOthersThrow) {
    {
        UtilTrap trap(18);
        EXPECT_EQ(UtilRaiseError(18, "C:\\missing.ts6"), 0);
        EXPECT_EQ(UtilGetErrorCode(), 18);
        EXPECT_EQ(trap.Hits(), 1);
        EXPECT_THROW(UtilRaiseError(21, "other"), CTesException*);
        EXPECT_EQ(UtilGetErrorCode(), 21);
    }
    UtilClearError();
    EXPECT_THROW(UtilRaiseError(18, "again"), CTesException*);
    UtilClearError();
}

TEST(Errors, ExceptionObjectKeepsItsLayout) {
    // The 32-bit program's object is 1052 bytes: a 28-byte head and 1024 bytes of text.
    EXPECT_EQ(sizeof(CTesException) - offsetof(CTesException, m_text), 1024u);
#ifndef _WIN64
    EXPECT_EQ(sizeof(CTesException), 1052u);
    EXPECT_EQ(offsetof(CTesException, m_text), 28u);
#endif
}
