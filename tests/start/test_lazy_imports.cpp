// Functions bound to their library at their first call: the stub in the import slot binds
// the slot and forwards the call, and a function the library lacks answers its failure
// value instead of jumping nowhere.
#include <gtest/gtest.h>
#include <windows.h>

#include "lazy_import.h"

namespace {

HMODULE TestUser32() { return GetModuleHandleA("user32.dll"); }

}  // namespace

// One function user32 has, which nothing else in this program calls, and one it lacks.
TES_LAZY(TestUser32, UINT, GetDoubleClickTime, 0, 0, (void), ())
TES_LAZY(TestUser32, int, TesLazyMissingFunction, 8, -7, (int a, int b), (a, b))

extern "C" __declspec(dllimport) int WINAPI TesLazyMissingFunction(int a, int b);

TEST(LazyImports, TheFirstCallBindsTheSlotAndLaterCallsGoStraightToTheLibrary) {
    auto real = (UINT(WINAPI*)(void))(void*)GetProcAddress(TestUser32(), "GetDoubleClickTime");
    ASSERT_NE(real, nullptr);
    EXPECT_NE((void*)tes_slot_GetDoubleClickTime, (void*)real) << "the slot starts at its stub";
    EXPECT_EQ(GetDoubleClickTime(), real());
    EXPECT_EQ((void*)tes_slot_GetDoubleClickTime, (void*)real) << "the first call bound the slot";
    EXPECT_EQ(GetDoubleClickTime(), real());
}

TEST(LazyImports, AFunctionTheLibraryLacksAnswersItsFailureAndStaysUnbound) {
    void* stub = (void*)tes_slot_TesLazyMissingFunction;
    EXPECT_EQ(TesLazyMissingFunction(1, 2), -7);
    EXPECT_EQ(TesLazyMissingFunction(3, 4), -7);
    EXPECT_EQ((void*)tes_slot_TesLazyMissingFunction, stub);
}

TEST(LazyImports, BindingAnswersTheFunctionOrNothing) {
    void* slot = nullptr;
    EXPECT_EQ(LazyBind(&slot, nullptr, "GetDoubleClickTime"), nullptr);
    EXPECT_EQ(LazyBind(&slot, TestUser32(), "TesLazyMissingFunction"), nullptr);
    EXPECT_EQ(slot, nullptr);
    void* fn = LazyBind(&slot, TestUser32(), "GetDoubleClickTime");
    EXPECT_NE(fn, nullptr);
    EXPECT_EQ(slot, fn);
}
