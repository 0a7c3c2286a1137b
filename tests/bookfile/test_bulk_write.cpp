// A failure that interrupts a bulk write goes on once the bulk has ended, and never as an
// error object that a later raise has freed.
#include <gtest/gtest.h>

#include "bookfile.h"
#include "other_book.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

const int kFirstCode = 86;

// Raises the first failure, lets clean-up run in its catch block, ends the bulk through the
// helper and answers what the helper threw on.
template <class CleanUp>
CTesException* ThrownOn(BackFile file, CleanUp cleanUp) {
    CTesException* thrown = nullptr;
    try {
        UtilRaiseError(kFirstCode, "the first failure");
    } catch (CTesException* first) {
        cleanUp();
        try {
            FileEndBulkThenRethrow(file, first);
        } catch (CTesException* again) {
            thrown = again;
        }
    }
    return thrown;
}

}  // namespace

TEST(BulkWrite, TheInterruptingFailureGoesOnUnlessAnotherWasRaisedSince) {
    TesTempDir dir;
    TesOtherBook book(dir.File("Bulk.TS6"));
    ASSERT_GT(book.file, 0);

    // Nothing raised since: the first failure itself goes on.
    ASSERT_TRUE(BackFileSetBulkWrite(book.file, 1));
    CTesException* thrown = ThrownOn(book.file, [] {});
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown, UtilGetError());
    EXPECT_EQ(UtilGetErrorCode(), kFirstCode);
    UtilClearError();

    // The clean-up raised under a trap, which freed the first: the later failure goes on.
    ASSERT_TRUE(BackFileSetBulkWrite(book.file, 1));
    thrown = ThrownOn(book.file, [] {
        UtilErrorTrap trap;
        UtilErrorTrapBegin(&trap, 1, 3);
        UtilRaiseError(1, "the clean-up's failure");
        UtilErrorTrapEnd(&trap);
    });
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown, UtilGetError());
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();

    // Ending the bulk itself fails (no such book): that failure goes on.
    thrown = ThrownOn((BackFile)0x7FFF, [] {});
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown, UtilGetError());
    EXPECT_NE(UtilGetErrorCode(), kFirstCode);
    UtilClearError();
}
