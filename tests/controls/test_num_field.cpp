// The number field on a real window: the range record sets bounds, value and step (step 0
// keeps the step), keys step within the bounds, typing reads back through GetDlgItemInt
// with EN_CHANGE to the parent, leaving the field clamps, and a bad record answers -1.
#include <gtest/gtest.h>

#include "control_host.h"

namespace {

const int kNumFieldId = 105;

int Value(HWND host) {
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(host, kNumFieldId, &ok, TRUE);
    return ok ? v : -99999;
}

TEST(NumField, RangeRecordSetsBoundsValueAndStep) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_NUM_FIELD, kNumFieldId, WS_BORDER, 10, 10, 80, 22);
    ASSERT_NE(field, nullptr);

    struct Row {
        UtilNumFieldRange range;
        int shown;      // value after the record
        int afterUp;    // after one Up
        int afterDown;  // after two Downs from there
    };
    const Row rows[] = {
        {{0, 1440, 60, 5}, 60, 65, 55},
        {{0, 100, 15, 1}, 15, 16, 14},
        {{0, 100, 100, 10}, 100, 100, 80},      // Up stops at the maximum
        {{0, 1440, 2, 5}, 2, 7, 0},              // Down stops at the minimum
        {{0, 50, 90, 0}, 50, 50, 40},            // value clamped; step 0 keeps the 5 before
        {{1800, 2100, 1700, 1}, 1800, 1801, 1800},  // Down stops at 1800
    };
    for (const Row& r : rows) {
        UtilNumFieldRange range = r.range;
        EXPECT_EQ(SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range), 0);
        EXPECT_EQ(Value(host.Hwnd()), r.shown) << r.range.max;
        TesKey(field, VK_UP);
        EXPECT_EQ(Value(host.Hwnd()), r.afterUp) << r.range.max;
        TesKey(field, VK_DOWN);
        TesKey(field, VK_DOWN);
        EXPECT_EQ(Value(host.Hwnd()), r.afterDown) << r.range.max;
    }
}

TEST(NumField, ThreeWordRecordWithStepZeroKeepsTheStep) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_NUM_FIELD, kNumFieldId, WS_BORDER, 10, 10, 80, 22);
    UtilNumFieldRange first = {0, 1440, 30, 15};
    ASSERT_EQ(SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&first), 0);
    UtilNumFieldRange later = {0, 600, 45, 0};  // {0, M, V} with the fourth word 0
    ASSERT_EQ(SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&later), 0);
    EXPECT_EQ(Value(host.Hwnd()), 45);
    TesKey(field, VK_UP);
    EXPECT_EQ(Value(host.Hwnd()), 60) << "the step of 15 stays";
}

TEST(NumField, TypedDigitsReadBackAndNotifyWhileOtherCharactersAreRefused) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_NUM_FIELD, kNumFieldId, WS_BORDER, 10, 10, 80, 22);
    UtilNumFieldRange range = {0, 1440, 0, 1};
    ASSERT_EQ(SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range), 0);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
    host.Clear();
    for (char c : std::string("9x0-")) SendMessageA(field, WM_CHAR, (WPARAM)c, 1);
    EXPECT_EQ(Value(host.Hwnd()), 90);
    EXPECT_EQ(host.Count(EN_CHANGE), 2) << "one change per accepted digit";
    for (const TesNotice& n : host.Notices()) EXPECT_EQ(n.id, kNumFieldId);

    // Too large a number typed is clamped when the field loses the focus.
    SetWindowTextA(field, "5000");
    SetFocus(host.Hwnd());
    EXPECT_EQ(Value(host.Hwnd()), 1440);
}

TEST(NumField, BadRangeRecordAnswersFailure) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_NUM_FIELD, kNumFieldId, WS_BORDER, 10, 10, 80, 22);
    UtilNumFieldRange upside = {10, 5, 7, 1};
    EXPECT_EQ(SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&upside), UTIL_CTL_FAIL);
    EXPECT_EQ(SendMessageA(field, UTIL_NUM_SET_RANGE, 0, 0), UTIL_CTL_FAIL);
}

TEST(ControlsInit, RegistersGlobalClassesOnceAndAgainAfterTerm) {
    ASSERT_TRUE(UtilControlsInit());
    EXPECT_TRUE(UtilControlsInit()) << "a second call is harmless";
    WNDCLASSA wc = {};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA("tsutil.dll"), UTIL_CLASS_NUM_FIELD, &wc));
    // A global class is found through any module, the test program's own included.
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), UTIL_CLASS_NUM_FIELD, &wc));
    UtilControlsTerm();
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), UTIL_CLASS_NUM_FIELD, &wc));
    EXPECT_TRUE(UtilControlsInit());
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), UTIL_CLASS_NUM_FIELD, &wc));
}

}  // namespace
