// Test main shared by every area: keeps Wine from showing crash dialogs and
// makes the utility library's error state fresh for the run.
#include <gtest/gtest.h>
#include <windows.h>

#include "tsutil.h"

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    UtilErrorInit();
    int rc = RUN_ALL_TESTS();
    UtilErrorTerm();
    return rc;
}
