// The field host and its date and time kinds on real windows: the set-up word makes the
// inner control of its kind with its id, the inner control notifies the dialog with that id,
// dates and times go in and out through their messages, typed text is read when the field
// is left, and a kind not built or a bad record answers -1.
#include <gtest/gtest.h>

#include "control_host.h"

namespace {

// Makes a field host in a test dialog, sets it up with a word, and then talks to the inner control
// whose handle the host gives back. Values go in and out as records through the inner control,
// while text and its state go through the host. Typing alone does not commit a value: the tests
// move the focus to the dialog window to have the text read, then look at the notices collected
// there. Notices are cleared before a step whose notices are counted, since they pile up
// otherwise. The last part finds the dropped month among the thread's windows and clicks a day in
// it.
const int kFieldId = 104;

// Selects the whole text first, so the first character replaces what was there. The focus stays in
// the edit, which leaves it to the caller to decide when the text is read. Going through unsigned
// char keeps bytes above 127 from being sign-extended into wParam.
void Type(HWND edit, const char* text) {
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* p = text; *p; ++p) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*p, 1);
}

TEST(FieldHost, SetUpWordMakesTheInnerControlOfItsKindWithItsId) {
    TesControlHost host;
    struct Row {
        // The low byte is the kind and the next byte the inner control's id: 0x3204 is kind 4 with
        // id 0x32, and 0x0509 asks for kind 9, which is refused.
        WPARAM word;
        const char* cls;  // null: refused
        int innerId;
    };
    const Row rows[] = {
        {0x0504, UTIL_CLASS_DATE_EDIT, 5},   {0x3204, UTIL_CLASS_DATE_EDIT, 0x32},
        {0x0503, UTIL_CLASS_TIME_EDIT, 5},   {0x3301, UTIL_CLASS_TIME_TRACKER, 0x33},
        {0x0507, UTIL_CLASS_NAME_COMBO, 5},  {0x1A07, UTIL_CLASS_NAME_COMBO, 0x1A},
        {0x3402, "ListBox", 0x34},           {0x0509, nullptr, 0},
    };
    for (const Row& r : rows) {
        HWND field = host.Make(UTIL_CLASS_FIELD, kFieldId, 0, 10, 10, 160, 22);
        LRESULT answer = SendMessageA(field, UTIL_FIELD_SETUP, r.word, 0);
        if (!r.cls) {
            EXPECT_EQ(answer, UTIL_CTL_FAIL) << std::hex << r.word;
            // After a refused set-up the query for the inner control answers with the failure code
            // too, not with a null handle.
            EXPECT_EQ(SendMessageA(field, UTIL_FIELD_INNER, 0, 0), UTIL_CTL_FAIL);
        } else {
            EXPECT_EQ(answer, 0) << std::hex << r.word;
            HWND inner = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
            ASSERT_TRUE(IsWindow(inner)) << std::hex << r.word;
            EXPECT_EQ(TesClassName(inner), r.cls);
            EXPECT_EQ(GetDlgCtrlID(inner), r.innerId);
            EXPECT_EQ(GetParent(inner), field);
            RECT fieldRect, innerRect;
            GetClientRect(field, &fieldRect);
            GetWindowRect(inner, &innerRect);
            // The host is made without a border style, and the inner window's outer width has to
            // match the host's client width.
            EXPECT_EQ(innerRect.right - innerRect.left, fieldRect.right) << "the inner control fills the host";
        }
        DestroyWindow(field);
    }
}

TEST(DateField, DatesGoInAndOutAndMarkersShowEmpty) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_FIELD, kFieldId, 0, 10, 10, 160, 22);
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x0504, 0), 0);
    HWND inner = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);

    TesDateTime in = TesDate(2026, 12, 30, 14, 5), out = {};
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&in), 0);
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(in));
    // This answer is a state for date fields, not a character count: 3 with a date, 0 when empty,
    // and 1 for typed text that is no date, as a later test shows.
    EXPECT_EQ(SendMessageA(field, UTIL_FIELD_TEXT_LENGTH, 0, 0), 3) << "a date is present";
    char text[40] = "";
    EXPECT_GT(SendMessageA(field, UTIL_FIELD_GET_TEXT, sizeof text, (LPARAM)text), 0);
    TesDateTime parsed = {};
    // The text is parsed back instead of being compared with a fixed string, so the check does not
    // depend on the display format.
    ASSERT_TRUE(UtilParseDateTime(&parsed, text)) << text;
    EXPECT_EQ(UtilCompareDates(&parsed, &in), 0) << text;

    TesDateTime none;
    UtilClearDateTime(&none);
    TesDateTime today;
    UtilSetToday(&today);
    // Both values show as an empty field and both read back as the cleared record, so the today
    // value is not returned as itself.
    for (const TesDateTime& marker : {none, today}) {
        ASSERT_EQ(SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&marker), 0);
        EXPECT_EQ(GetWindowTextLengthA(inner), 0);
        EXPECT_EQ(SendMessageA(field, UTIL_FIELD_TEXT_LENGTH, 0, 0), 0) << "empty";
        ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
        EXPECT_EQ(TesDateText(out), TesDateText(none));
    }
    TesDateTime bad = TesDate(2026, 2, 30);
    // Day and month are written again after TesDate, so the record holds 30 February whatever that
    // helper makes of such a date.
    bad.day = 30;
    bad.month = 2;
    EXPECT_EQ(SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&bad), UTIL_CTL_FAIL);
    // A null record pointer is answered with the failure code.
    EXPECT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, 0), UTIL_CTL_FAIL);

    // 1065 sets the text; empty means no date.
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SET_TEXT, 0, (LPARAM) "2027-03-04"), 0);
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(TesDate(2027, 3, 4)));
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SET_TEXT, 0, (LPARAM) ""), 0);
    EXPECT_EQ(SendMessageA(field, UTIL_FIELD_TEXT_LENGTH, 0, 0), 0);
}

TEST(DateField, TypedDateIsTakenOnLeavingWithItsTimeClearedAndNotifiedByTheInnerId) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_FIELD, kFieldId, 0, 10, 10, 160, 22);
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x0504, 0), 0);
    HWND inner = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    host.Clear();
    Type(inner, "2026-12-31 09:30");
    // One EN_CHANGE comes for each character typed, 16 for this text.
    EXPECT_EQ(host.Count(EN_CHANGE), (int)strlen("2026-12-31 09:30")) << "text changes speak for the host";
    for (const TesNotice& n : host.Notices()) EXPECT_EQ(n.id, kFieldId);
    host.Clear();
    // Taking the focus away is what makes the field read its text. The changed notice then carries
    // the inner id 5, from the second byte of 0x0504, while other notices keep the host's id.
    SetFocus(host.Hwnd());
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 1);
    for (const TesNotice& n : host.Notices())
        EXPECT_EQ(n.id, n.code == UTIL_NOTIFY_CHANGED ? 5 : kFieldId) << n.code;
    TesDateTime out = {};
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    // TesDate without a time is the expected value, so the typed 09:30 has been dropped.
    EXPECT_EQ(TesDateText(out), TesDateText(TesDate(2026, 12, 31)));

    // Up and Down move a day and say so.
    host.Clear();
    // From 31 December one step up crosses the year to 1 January 2027, and two steps down lead to
    // 30 December. That is three keys and three changed notices.
    TesKey(inner, VK_UP);
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(TesDate(2027, 1, 1)));
    TesKey(inner, VK_DOWN);
    TesKey(inner, VK_DOWN);
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(TesDate(2026, 12, 30)));
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 3);

    // A text that is no date is an error and the date stays.
    host.Clear();
    Type(inner, "no such day");
    // The text is still in the edit but is no date, so the state is 1 before the focus leaves.
    EXPECT_EQ(SendMessageA(field, UTIL_FIELD_TEXT_LENGTH, 0, 0), 1);
    SetFocus(host.Hwnd());
    EXPECT_EQ(host.Count(UTIL_NOTIFY_ERROR), 1);
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 0);
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(TesDate(2026, 12, 30)));
}

TEST(TimeField, ValueAndFirstShownAreKeptApartAndKeysStepByTheStep) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_FIELD, 1010, 0, 10, 10, 120, 22);
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x0503, 0), 0);
    HWND inner = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    // The two times differ, 9:00 and 17:30, so a control that kept one value for both would fail.
    TesDateTime value = TesDate(2026, 6, 1, 9, 0), shown = TesDate(2026, 6, 1, 17, 30), out = {};
    ASSERT_EQ(SendMessageA(inner, UTIL_TIME_SET, 0, (LPARAM)&value), 0);
    ASSERT_EQ(SendMessageA(inner, UTIL_TIME_SET_SHOWN, 0, (LPARAM)&shown), 0);
    ASSERT_EQ(SendMessageA(inner, UTIL_TIME_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(value));
    ASSERT_EQ(SendMessageA(inner, UTIL_TIME_GET_SHOWN, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(shown));

    struct Row {
        int step;  // 0: unset (10)
        WPARAM key;
        int presses;
        int hour, minute;
    };
    // The rows build on one another. From 9:00, one step of 10 gives 9:10, two of 15 give 9:40,
    // three of 15 back give 8:55, and nine hours back give 23:55 on the day before, 31 May.
    const Row rows[] = {{0, VK_UP, 1, 9, 10}, {15, VK_UP, 2, 9, 40}, {15, VK_DOWN, 3, 8, 55}, {60, VK_DOWN, 9, 23, 55}};
    for (const Row& r : rows) {
        // With 0 no step is sent, so the first row runs on the control's own default of 10
        // minutes.
        if (r.step) {
            ASSERT_EQ(SendMessageA(inner, UTIL_TIME_SET_STEP, (WPARAM)r.step, 0), 0);
        }
        for (int i = 0; i < r.presses; ++i) TesKey(inner, r.key);
        ASSERT_EQ(SendMessageA(inner, UTIL_TIME_GET, 0, (LPARAM)&out), 0);
        // Folding the time into hour * 100 + minute lets one comparison cover both parts: 9:10
        // becomes 910.
        EXPECT_EQ(out.hour * 100 + out.minute, r.hour * 100 + r.minute) << r.step;
    }
    EXPECT_EQ(out.day, 31) << "stepping back past midnight moves the day";

    // Typed times, 12- and 24-hour.
    const struct {
        const char* text;
        int hhmm;  // -1: refused, time unchanged
    } typed[] = {{"9:45 pm", 2145}, {"07.05", 705}, {"1230", 1230}, {"12 am", 0}, {"25:00", -1}, {"abc", -1}};
    for (const auto& t : typed) {
        // The time is read anew before each text, because a refused text must leave what the
        // previous row set. After "12 am" both refused rows expect 0.
        TesDateTime before = {};
        SendMessageA(inner, UTIL_TIME_GET, 0, (LPARAM)&before);
        host.Clear();
        Type(inner, t.text);
        SetFocus(host.Hwnd());
        ASSERT_EQ(SendMessageA(inner, UTIL_TIME_GET, 0, (LPARAM)&out), 0);
        int expected = t.hhmm < 0 ? before.hour * 100 + before.minute : t.hhmm;
        EXPECT_EQ(out.hour * 100 + out.minute, expected) << t.text;
        EXPECT_EQ(host.Count(UTIL_NOTIFY_ERROR), t.hhmm < 0 ? 1 : 0) << t.text;
    }
}

}  // namespace

namespace {

// A hidden popup is passed over and so counts as closed. Returning FALSE ends the enumeration at
// the first match; with no match the caller's handle stays null.
BOOL CALLBACK FindMonth(HWND w, LPARAM out) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && !lstrcmpA(cls, "TesDatePopup")) {
        *(HWND*)out = GetDlgItem(w, 1);
        return FALSE;
    }
    return TRUE;
}

// The month dropped below a date field, while it is shown.
HWND DroppedMonth() {
    HWND month = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMonth, (LPARAM)&month);
    return month;
}

TEST(DateField, ADroppedMonthPicksADayIntoTheField) {
    TesControlHost host;
    HWND field = host.Make(UTIL_CLASS_FIELD, kFieldId, 0, 10, 10, 160, 22);
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x0504, 0), 0);
    HWND inner = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    TesDateTime start = TesDate(2026, 12, 14);
    SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&start);
    SetFocus(inner);
    TesKey(inner, VK_F4);
    HWND month = DroppedMonth();
    ASSERT_NE(month, nullptr);
    TesDateTime shown = {};
    SendMessageA(month, UTIL_DATE_GET, 0, (LPARAM)&shown);
    EXPECT_EQ(TesDateText(shown), TesDateText(start)) << "the month opens on the field's date";
    EXPECT_EQ(GetFocus(), inner) << "the field keeps the keyboard";

    // The 24th: the 14th's cell plus ten.
    TesDateTime first = TesDate(2026, 12, 1);
    int weekday = 0;
    UtilGetDayOfWeek(&first, &weekday, 0);
    // The cell is the column of the 1st plus 23 days. With weeks starting on Sunday, Tuesday 1
    // December 2026 is in column 2, so the 24th is cell 25.
    int cell = UtilDayColumn(weekday, UtilGetFirstDayOfWeek()) + 23;
    RECT r;
    ASSERT_TRUE(UtilDateTrackerPartRect(month, UTIL_DTRACK_ZONE_DAY, cell, &r));
    host.Clear();
    // Pressing the button is enough to pick the day; no release is sent. Two pixels in from the
    // corner keeps the point inside the cell.
    SendMessageA(month, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    TesDateTime out = {};
    ASSERT_EQ(SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&out), 0);
    EXPECT_EQ(TesDateText(out), TesDateText(TesDate(2026, 12, 24)));
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 1);
    EXPECT_EQ(DroppedMonth(), nullptr) << "a pick closes the month";

    // Escape closes it without a change.
    TesKey(inner, VK_F4);
    ASSERT_NE(DroppedMonth(), nullptr);
    // The host is cleared after the month has dropped, so the count below covers the Escape key
    // alone.
    host.Clear();
    TesKey(inner, VK_ESCAPE);
    EXPECT_EQ(DroppedMonth(), nullptr);
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 0);
}

}  // namespace
