// Test main shared by every area: keeps Wine from showing crash dialogs, makes the
// utility library's error state fresh for the run, and has every test's program window
// open at one place whatever the test before left.
#include <gtest/gtest.h>
#include <windows.h>

#include "start_placement.h"
#include "tsutil.h"

namespace {

class PlacementReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { SaveLargeStartPlacement(); }
};

}  // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PlacementReset);
    UtilErrorInit();
    int rc = RUN_ALL_TESTS();
    UtilErrorTerm();
    return rc;
}
