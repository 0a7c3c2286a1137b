// Functions bound on their first call: the pointer is the library's own function, the library
// is loaded by the lookup when nothing had loaded it, and a missing library or function gives
// no pointer.
#include <gtest/gtest.h>
#include <windows.h>

#include <commdlg.h>
#include <wincrypt.h>

#include "util_late.h"

namespace {

struct LateCase {
    const char* library;
    const char* function;
    bool found;
};

const LateCase kLateCases[] = {
    {"comdlg32.dll", "CommDlgExtendedError", true},
    {"crypt32.dll", "CryptProtectData", true},
    {"kernel32.dll", "GetTickCount", true},
    {"comdlg32.dll", "NoSuchFunctionAnywhere", false},
    {"tes_no_such_library.dll", "CommDlgExtendedError", false},
};

}  // namespace

TEST(LateBinding, ALookupLoadsTheLibraryAndGivesItsOwnFunctionOrNothing) {
    for (const LateCase& c : kLateCases) {
        SCOPED_TRACE(std::string(c.library) + "!" + c.function);
        FARPROC bound = UtilLateProc<FARPROC>(c.library, c.function);
        HMODULE loaded = GetModuleHandleA(c.library);
        if (!c.found) {
            EXPECT_EQ(bound, nullptr);
            continue;
        }
        ASSERT_NE(loaded, nullptr) << "the lookup loaded the library";
        EXPECT_EQ(bound, GetProcAddress(loaded, c.function));
        EXPECT_NE(bound, nullptr);
    }
}

TEST(LateBinding, ADeclaredFunctionCallsThroughWithItsOwnType) {
    UTIL_LATE(CommDlgExtendedError, "comdlg32.dll");
    ASSERT_NE(Late_CommDlgExtendedError, nullptr);
    EXPECT_EQ(Late_CommDlgExtendedError(), 0u) << "no dialog has failed in this process";
    UTIL_LATE(GetTickCount, "kernel32.dll");
    ASSERT_NE(Late_GetTickCount, nullptr);
    DWORD before = GetTickCount();
    DWORD now = Late_GetTickCount();
    EXPECT_LE(now - before, 10000u);
}
