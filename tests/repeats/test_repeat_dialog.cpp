// The REPEATING dialog on a real window over a real book: a rule written with OK reads back
// the same, a count of units sets the end, the date-list kind's dates, when OK is offered,
// and the description box sized to its wrapped text.
#include "repeat_fixture.h"

#include "pixels.h"

namespace {

// Drives RepeatEditRule and RepeatRunDialog through the real dialog. Each test first queues a
// script with TesScriptedDialogs, because the call that opens the dialog returns only once the
// script has answered it. The script works the controls and copies what they show into locals of
// the test, which are checked afterwards. After OK the call returns 1 and the rule stays open, so
// its fields are read back by number and the test frees it; after Cancel it returns 2. Tests about
// stored rules write the fields themselves, store the series and then open the dialog on it.
uint16_t Word(BackRecord rule, int field) {
    const void* p = BackFieldGet(rule, field, nullptr);
    // 0xffff stands for a missing field. It matches none of the small indexes the tests expect, so
    // the check fails instead of reading through null.
    return p ? *static_cast<const uint16_t*>(p) : 0xffff;
}

TesDateTime DateField(BackRecord rule, int field) {
    TesDateTime d{};
    const void* p = BackFieldGet(rule, field, nullptr);
    // The bytes are copied out, so the date returned does not point into the record. A missing
    // field leaves it all zero.
    if (p) memcpy(&d, p, sizeof d);
    return d;
}

std::vector<uint16_t> Words(BackRecord rule, int field) {
    int bytes = BackFieldGetSize(rule, field);
    // The field size is in bytes and an item takes two, so the items 1 and 3 make 4 bytes and come
    // back as two words. A field of less than one word gives an empty vector.
    auto* p = static_cast<const uint16_t*>(bytes >= 2 ? BackFieldGet(rule, field, nullptr) : nullptr);
    return p ? std::vector<uint16_t>(p, p + bytes / 2) : std::vector<uint16_t>();
}

// The rows of a box's client area that hold text-coloured pixels: first and last, -1 when none.
std::pair<int, int> InkRows(HWND box) {
    // Has the box print itself into a memory canvas and scans that, so the result does not depend
    // on the window being visible. A box without height returns early, as there is no area to
    // print.
    RECT r;
    GetClientRect(box, &r);
    if (r.bottom <= 0 || r.right <= 0) return {-1, -1};
    // The canvas starts in an odd colour, so pixels the box leaves unpainted are not taken for
    // text.
    TesCanvas canvas(r.right, r.bottom, RGB(1, 2, 3));
    SendMessageA(box, WM_PRINTCLIENT, (WPARAM)canvas.Dc(), PRF_CLIENT);
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    int first = -1, last = -1;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (canvas.Pixel(x, y) == ink) {
                if (first < 0) first = y;
                last = y;
                // One text pixel is enough for a row. The break leaves only the inner loop, and
                // the scan goes on with the next row.
                break;
            }
    return {first, last};
}

}  // namespace

using RepeatDialogTest = RepeatBookTest;

// Takes one weekly rule the whole way: set in the dialog, written by OK, stored with the entry,
// and shown again by a second dialog.
TEST_F(RepeatDialogTest, RuleSavedWithOkReopensTheSame) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);  // a Monday
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    TesScriptedDialogs dialogs;
    TesDateTime endAfterCount{};
    dialogs.Answer(IDOK, [&](HWND d) {
        TesChooseCombo(d, IDC_REPEAT_KIND, 1);
        TesChooseCombo(d, IDC_REPEAT_INTERVAL, 2);
        TesSetListSel(d, IDC_REPEAT_ITEMS, 1, true);
        TesSetListSel(d, IDC_REPEAT_ITEMS, 3, true);
        SetDlgItemInt(d, IDC_REPEAT_COUNT, 3, FALSE);
        TesChooseCombo(d, IDC_REPEAT_UNIT, 1);
        // The end is read while the dialog is still open. Three weeks are 21 days, 2 March plus 21
        // is 23 March, and the day before that is the 22nd.
        endAfterCount = TesFieldDate(d, IDC_REPEAT_END);
    });
    ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 1);
    ASSERT_GT(rule, 0) << "the rule stays open for the caller after OK";
    EXPECT_TRUE(TesSameDay(endAfterCount, TesDay(2026, 3, 22))) << "3 weeks from 2 March end on the 22nd";
    // As set by the script, field 3 holds the kind, 4 the interval index, 5 the items, 6 and 7 the
    // start and end, 8 whether a count sets the end, 9 the count and 10 its unit.
    EXPECT_EQ(Word(rule, 3), 1);
    EXPECT_EQ(Word(rule, 4), 2);
    EXPECT_EQ(Words(rule, 5), (std::vector<uint16_t>{1, 3}));
    EXPECT_TRUE(TesSameDay(DateField(rule, 6), start));
    EXPECT_TRUE(TesSameDay(DateField(rule, 7), TesDay(2026, 3, 22)));
    EXPECT_EQ(Word(rule, 8), 1) << "the count was typed last";
    EXPECT_EQ(Word(rule, 9), 3);
    EXPECT_EQ(Word(rule, 10), 1);
    // The series has to be stored before the rule is freed, since the second dialog starts with no
    // open rule and must find this one through the entry.
    StoreSeries(entry, &rule, start);
    ASSERT_TRUE(RepeatFreeRule(Hwnd(), entry, &rule));

    // Opened again, the stored rule shows what was saved, its end as the stored end date.
    struct Shown {
        int kind, interval, unit;
        std::vector<int> items;
        UINT count;
        bool until, forCount, ok;
        TesDateTime end;
        std::string unitText;
    } shown{};
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // The controls exist only while the script runs, so everything they show is gathered here
        // and checked after the call.
        shown = {TesComboSel(d, IDC_REPEAT_KIND), TesComboSel(d, IDC_REPEAT_INTERVAL), TesComboSel(d, IDC_REPEAT_UNIT),
                 TesListSelection(d, IDC_REPEAT_ITEMS), GetDlgItemInt(d, IDC_REPEAT_COUNT, nullptr, FALSE),
                 TesChecked(d, IDC_REPEAT_UNTIL), TesChecked(d, IDC_REPEAT_FOR), TesEnabled(d, IDOK),
                 TesFieldDate(d, IDC_REPEAT_END), TesComboText(d, IDC_REPEAT_UNIT)};
    });
    INT_PTR again = 0;
    ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &again, &start, "Appointment"), 2);
    EXPECT_EQ(again, 0) << "Cancel gives the rule back";
    EXPECT_EQ(shown.kind, 1);
    EXPECT_EQ(shown.interval, 2);
    EXPECT_EQ(shown.items, (std::vector<int>{1, 3}));
    EXPECT_EQ(shown.count, 3u);
    EXPECT_EQ(shown.unit, 1);
    EXPECT_EQ(shown.unitText, TesString(314)) << "a count of 3 lists the units in the plural";
    EXPECT_TRUE(shown.until && !shown.forCount) << "a stored rule shows its stored end";
    EXPECT_TRUE(TesSameDay(shown.end, TesDay(2026, 3, 22)));
    EXPECT_TRUE(shown.ok);
    BackRecClose(entry, 0);
}

// The end is the start plus the count of units, less one day. From 31 January, 10 days reach 10
// February and end on the 9th. One month has no 31st to land on, so it falls on 28 February and
// ends on the 27th. A count of 0 ends on 30 January, before the start, and OK still writes that.
TEST_F(RepeatDialogTest, CountOfUnitsEndsTheDayBeforeTheNextPeriod) {
    const TesDateTime start = TesDay(2026, 1, 31, 9, 0);
    struct Row {
        UINT count;
        int unit;
        TesDateTime end;
    } rows[] = {
        {10, 0, TesDay(2026, 2, 9)},   // days
        {3, 1, TesDay(2026, 2, 20)},   // weeks: 21 days
        {1, 2, TesDay(2026, 2, 27)},   // a month from 31 January is the 28th of February
        {2, 3, TesDay(2028, 1, 30)},   // years
        {0, 1, TesDay(2026, 1, 30)},   // nothing: the day before the start
    };
    for (const Row& row : rows) {
        BackRecord entry = NewEntry(start);
        INT_PTR rule = 0;
        TesScriptedDialogs dialogs;
        TesDateTime end{};
        int unitsListed = -1;
        dialogs.Answer(IDOK, [&](HWND d) {
            SetDlgItemInt(d, IDC_REPEAT_COUNT, 5, FALSE);  // a count first, so that units are listed
            TesChooseCombo(d, IDC_REPEAT_UNIT, row.unit);
            // The row's own count comes last, after the unit is chosen. With a count of 0 this
            // shows that the filled unit list and its choice are kept.
            SetDlgItemInt(d, IDC_REPEAT_COUNT, row.count, FALSE);
            end = TesFieldDate(d, IDC_REPEAT_END);
            unitsListed = (int)SendDlgItemMessageA(d, IDC_REPEAT_UNIT, CB_GETCOUNT, 0, 0);
        });
        ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 1) << row.count;
        EXPECT_TRUE(TesSameDay(end, row.end)) << row.count << " of unit " << row.unit;
        EXPECT_TRUE(TesSameDay(DateField(rule, 7), row.end)) << row.count;
        EXPECT_EQ(Word(rule, 10), row.unit) << "a count of 0 keeps the unit list as it was";
        EXPECT_EQ(unitsListed, 4);
        RepeatFreeRule(Hwnd(), entry, &rule);
        BackRecClose(entry, 0);
    }
}

// Covers a zero that comes from the store. A zero typed into the dialog keeps the units already
// listed, but a dialog opened on a stored zero has not listed any yet.
TEST_F(RepeatDialogTest, StoredRuleWithCountZeroListsNoUnitAndShowsItsEndDate) {
    const TesDateTime start = TesDay(2026, 5, 4, 8, 0);
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start));
    const uint16_t zero = 0, one = 1;
    // Field 8 set to 1 says that a count ends the rule, and field 9 makes that count 0. Both are
    // written straight to the rule, without the dialog.
    ASSERT_TRUE(BackFieldSet(rule, 9, &zero, 1) && BackFieldSet(rule, 8, &one, 1));
    StoreSeries(entry, &rule, start);
    RepeatFreeRule(Hwnd(), entry, &rule);
    TesScriptedDialogs dialogs;
    // No real list has -1 entries, so a script that never ran cannot pass for an empty list.
    int units = -1;
    bool until = false;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        units = (int)SendDlgItemMessageA(d, IDC_REPEAT_UNIT, CB_GETCOUNT, 0, 0);
        until = TesChecked(d, IDC_REPEAT_UNTIL);
    });
    ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 2);
    EXPECT_EQ(units, 0) << "a count of 0 lists no unit";
    EXPECT_TRUE(until) << "a stored rule ending after a count shows its end date";
    BackRecClose(entry, 0);
}

// The indexes are written straight to the rule, because the dialog's own list could not offer one
// past its end. The daily list has 31 entries, so index 30 is its last and 31 is shown as entry 0.
TEST_F(RepeatDialogTest, IntervalIndexesPastFifteenAreKeptAndOnlyOnesPastTheListReadAsFirst) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    struct Row {
        int kind, stored, shown;
    } rows[] = {
        {0, 20, 20},  // every 21 days
        {0, 30, 30},  // the daily list's last
        {0, 31, 0},   // past the daily list
        {1, 8, 0},    // past the weekly list
        {4, 9, 9},
    };
    for (const Row& row : rows) {
        BackRecord entry = NewEntry(start);
        INT_PTR rule = 0;
        ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start));
        // Item 1 gives the weekly row a chosen day. Without one OK would be off and the script
        // could not answer with it.
        const uint16_t kind = (uint16_t)row.kind, interval = (uint16_t)row.stored, item = 1;
        ASSERT_TRUE(BackFieldSet(rule, 3, &kind, 1) && BackFieldSet(rule, 4, &interval, 1) &&
                    BackFieldSet(rule, 5, &item, 2));
        StoreSeries(entry, &rule, start);
        RepeatFreeRule(Hwnd(), entry, &rule);
        TesScriptedDialogs dialogs;
        int shown = -1;
        std::string text;
        dialogs.Answer(IDOK, [&](HWND d) {
            shown = TesComboSel(d, IDC_REPEAT_INTERVAL);
            text = TesComboText(d, IDC_REPEAT_INTERVAL);
        });
        ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 1) << row.stored;
        EXPECT_EQ(shown, row.shown) << "kind " << row.kind << " index " << row.stored;
        if (row.kind == 0 && row.stored == 20) {
            EXPECT_EQ(text, "Every 21 days");
        }
        // The fallback is not for display only: a stored 31 shown as 0 becomes 0 in the rule once
        // OK is pressed.
        EXPECT_EQ(Word(rule, 4), row.shown) << "OK writes the interval shown";
        RepeatFreeRule(Hwnd(), entry, &rule);
        BackRecClose(entry, 0);
    }
}

// Each kind is looked at twice in one dialog, first with nothing chosen and then with its last
// item chosen. Kinds 0 and 4 list no items and are complete from the start.
TEST_F(RepeatDialogTest, KindsOfChosenItemsOfferOkOnlyWithAChoiceAndDescribeNothingWithout) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    // The 35 items of kind 3 are five occurrences of seven weekdays. Item 8 is 7 + 1, the 2nd
    // Monday, and item 34 is 4 * 7 + 6, the last Saturday.
    struct Row {
        int kind;
        int items;  // listed for the kind
        bool okWithout;
    } rows[] = {{0, 0, true}, {1, 7, false}, {2, 55, false}, {3, 35, false}, {4, 0, true}};
    for (const Row& row : rows) {
        BackRecord entry = NewEntry(start);
        INT_PTR rule = 0;
        TesScriptedDialogs dialogs;
        int listed = -1;
        bool okWithout = false, okWith = false, optionOn = false;
        std::pair<int, int> inkWithout{}, inkWith{};
        int heightWithout = -1;
        dialogs.Answer(IDCANCEL, [&](HWND d) {
            TesChooseCombo(d, IDC_REPEAT_KIND, row.kind);
            // Sixty covers the longest list, which has 55 entries. LB_SETSEL sends the dialog no
            // selection notice, so the helper call after the loop is needed to make it look at the
            // choice again.
            for (int i = 0; i < 60; ++i) SendDlgItemMessageA(d, IDC_REPEAT_ITEMS, LB_SETSEL, FALSE, i);
            TesSetListSel(d, IDC_REPEAT_ITEMS, 0, false);
            listed = (int)SendDlgItemMessageA(d, IDC_REPEAT_ITEMS, LB_GETCOUNT, 0, 0);
            okWithout = TesEnabled(d, IDOK);
            optionOn = TesEnabled(d, IDC_REPEAT_OPTION);
            HWND box = GetDlgItem(d, IDC_REPEAT_TEXT);
            RECT r;
            GetClientRect(box, &r);
            heightWithout = r.bottom;
            inkWithout = InkRows(box);
            // Choosing the last item also shows that the end of the list is usable. Kinds without
            // items skip this, and their second look repeats the first.
            if (row.items) TesSetListSel(d, IDC_REPEAT_ITEMS, row.items - 1, true);
            okWith = TesEnabled(d, IDOK);
            inkWith = InkRows(box);
        });
        ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 2) << row.kind;
        EXPECT_EQ(listed, row.items) << "kind " << row.kind;
        EXPECT_EQ(okWithout, row.okWithout) << "kind " << row.kind;
        EXPECT_TRUE(okWith) << "kind " << row.kind;
        EXPECT_EQ(optionOn, row.kind == 0 || row.kind == 2 || row.kind == 4) << "kind " << row.kind;
        if (!row.okWithout) {
            EXPECT_EQ(inkWithout.first, -1) << "kind " << row.kind << ": no text while incomplete";
            EXPECT_EQ(heightWithout, 0) << "kind " << row.kind;
        }
        EXPECT_GE(inkWith.first, 0) << "kind " << row.kind << ": a complete rule is described";
        BackRecClose(entry, 0);
    }
}

// Rebuilds the sentence from what the controls hold, measures it separately and compares that
// height with the box. The pixel check then shows that the text really fills the box from top to
// bottom.
TEST_F(RepeatDialogTest, DescriptionBoxTakesTheHeightOfItsWrappedText) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    TesScriptedDialogs dialogs;
    int oneLine = 0, height = 0, expected = 0;
    std::pair<int, int> ink{};
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        TesChooseCombo(d, IDC_REPEAT_KIND, 2);
        for (int i : {0, 4, 9, 14, 19, 24, 29, 31, 32, 33}) TesSetListSel(d, IDC_REPEAT_ITEMS, i, true);
        HWND box = GetDlgItem(d, IDC_REPEAT_TEXT);
        RECT r;
        GetClientRect(box, &r);
        height = r.bottom;
        // The same sentence, measured at the box's width in the box's font.
        char startText[21] = "", endText[21] = "", text[1024] = "";
        // Both dates are taken as the fields show them, so that the sentence measured has the same
        // length as the one in the box.
        SendDlgItemMessageA(d, IDC_REPEAT_START, UTIL_FIELD_GET_TEXT, 20, (LPARAM)startText);
        SendDlgItemMessageA(d, IDC_REPEAT_END, UTIL_FIELD_GET_TEXT, 20, (LPARAM)endText);
        std::vector<uint16_t> items;
        // The value attached to each list entry goes into the sentence, not the entry's position
        // in the list.
        for (int i : TesListSelection(d, IDC_REPEAT_ITEMS))
            items.push_back((uint16_t)SendDlgItemMessageA(d, IDC_REPEAT_ITEMS, LB_GETITEMDATA, (WPARAM)i, 0));
        // A failed ASSERT leaves only this lambda. The expected height then stays 0 and the checks
        // after the dialog fail as well.
        ASSERT_TRUE(BackRepeatDescribe(text, sizeof text, "Appointment", 2, TesComboSel(d, IDC_REPEAT_INTERVAL),
                                       items.data(), (int)items.size(), startText, endText));
        HDC dc = GetDC(box);
        // A DC from GetDC starts with the system font, so the box's own font must be selected
        // before measuring. The old one is put back before the DC is released.
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(box, WM_GETFONT, 0, 0));
        RECT calc = {0, 0, r.right, 0};
        // DT_CALCRECT draws nothing. It keeps the given width, wraps at words and moves the bottom
        // of the rectangle to the height needed.
        DrawTextA(dc, text, -1, &calc, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        expected = calc.bottom;
        oneLine = metrics.tmHeight;
        ink = InkRows(box);
    });
    ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 2);
    EXPECT_GT(expected, 2 * oneLine) << "ten days of the month wrap over several lines";
    EXPECT_EQ(height, expected);
    ASSERT_GE(ink.first, 0);
    EXPECT_LT(ink.first, oneLine) << "the text starts at the top";
    // The last row with text must lie within one line height of the bottom, so a box that is too
    // tall fails here.
    EXPECT_GE(ink.second, height - oneLine) << "its last line is drawn at the bottom of the box";
    BackRecClose(entry, 0);
}

// Walks one date list through its cases in order: a day before the start, the start's own day, a
// later day, and removal down to nothing. Each step builds on the list the step before left.
TEST_F(RepeatDialogTest, ChosenDatesAreAddedAfterTheStartOnceEachAndTheLastRemovedDisablesOk) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    // One snapshot for each step, taken inside the script because later steps change the same
    // controls.
    struct Seen {
        int first, afterBefore, afterSameDay, afterLater, afterRemoves;
        bool addOnListedDay, okAfterRemoves, endMoved;
        size_t boxesAfterBefore, boxesAfterSameDay;
    } seen{};
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        auto count = [d] { return (int)SendDlgItemMessageA(d, IDC_REPEAT_ITEMS, LB_GETCOUNT, 0, 0); };
        TesChooseCombo(d, IDC_REPEAT_KIND, 5);
        seen.first = count();
        TesSetFieldDate(d, IDC_REPEAT_PICKER, TesDay(2026, 3, 1));
        TesClick(d, IDC_REPEAT_ADD);
        seen.afterBefore = count();
        seen.boxesAfterBefore = boxes.Count();
        // The start's own day at midnight is not before a start at 09:00.
        TesSetFieldDate(d, IDC_REPEAT_PICKER, TesDay(2026, 3, 2));
        // The state of Add is read before the click, so the test sees both that the button is off
        // and that clicking it adds nothing.
        seen.addOnListedDay = TesEnabled(d, IDC_REPEAT_ADD);
        TesClick(d, IDC_REPEAT_ADD);
        seen.afterSameDay = count();
        seen.boxesAfterSameDay = boxes.Count();
        TesSetFieldDate(d, IDC_REPEAT_PICKER, TesDay(2026, 4, 15));
        TesClick(d, IDC_REPEAT_ADD);
        seen.afterLater = count();
        seen.endMoved = TesSameDay(TesFieldDate(d, IDC_REPEAT_END), TesDay(2026, 4, 15));
        while (count() > 0) {
            // In a list box with multiple selection the caret and the selection are separate, so
            // both are put on the first row before each Remove.
            SendDlgItemMessageA(d, IDC_REPEAT_ITEMS, LB_SETCARETINDEX, 0, 0);
            TesSetListSel(d, IDC_REPEAT_ITEMS, 0, true);
            TesClick(d, IDC_REPEAT_REMOVE);
            if (count() == seen.afterLater) break;  // Remove did nothing
        }
        seen.afterRemoves = count();
        seen.okAfterRemoves = TesEnabled(d, IDOK);
    });
    ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 2);
    EXPECT_EQ(seen.first, 1) << "a new date list starts with the start date";
    EXPECT_EQ(seen.afterBefore, 1);
    // This has to be an ASSERT, because the next check reads the first message box shown.
    ASSERT_EQ(seen.boxesAfterBefore, 1u);
    EXPECT_EQ(boxes.Shown()[0], TesString(IDS_REPEAT_BEFORE_START));
    EXPECT_FALSE(seen.addOnListedDay) << "Add is off for a listed date";
    EXPECT_EQ(seen.afterSameDay, 1) << "a listed date is not added again";
    // The count runs over the whole script. It is still 1 from the earlier date, so this click
    // brought up no further box.
    EXPECT_EQ(seen.boxesAfterSameDay, 1u) << "the start's own day is no date before the start";
    EXPECT_EQ(seen.afterLater, 2);
    EXPECT_TRUE(seen.endMoved) << "a date after the end moves the end";
    EXPECT_EQ(seen.afterRemoves, 0);
    EXPECT_FALSE(seen.okAfterRemoves) << "an empty date list is no rule";
    BackRecClose(entry, 0);
}

// The dates are added out of calendar order on purpose. The field must hold the start, then 1 May,
// then 20 March, which a sorted list would not give.
TEST_F(RepeatDialogTest, ChosenDatesAreWrittenInListOrder) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    BackRecord entry = NewEntry(start);
    INT_PTR rule = 0;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        TesChooseCombo(d, IDC_REPEAT_KIND, 5);
        for (const TesDateTime& day : {TesDay(2026, 5, 1), TesDay(2026, 3, 20)}) {
            TesSetFieldDate(d, IDC_REPEAT_PICKER, day);
            TesClick(d, IDC_REPEAT_ADD);
        }
    });
    ASSERT_EQ(RepeatEditRule(Hwnd(), entry, &rule, &start, "Appointment"), 1);
    EXPECT_EQ(Word(rule, 3), 5);
    // Three dates of 8 bytes make 24. The ASSERT comes before the reads below, which go up to the
    // third date.
    ASSERT_EQ(BackFieldGetSize(rule, 12), 24);
    auto* dates = static_cast<const TesDateTime*>(BackFieldGet(rule, 12, nullptr));
    EXPECT_TRUE(TesSameDay(dates[0], start));
    EXPECT_TRUE(TesSameDay(dates[1], TesDay(2026, 5, 1)));
    EXPECT_TRUE(TesSameDay(dates[2], TesDay(2026, 3, 20)));
    RepeatFreeRule(Hwnd(), entry, &rule);
    BackRecClose(entry, 0);
}

// Calls RepeatRunDialog itself, since the read-only and limited flags are passed there. Both keep
// OK and the kind off, but the limited dialog leaves the end date open to change.
TEST_F(RepeatDialogTest, ReadOnlyAndLimitedDialogsKeepOkOffAndCancelClosesTheRule) {
    const TesDateTime start = TesDay(2026, 3, 2, 9, 0);
    struct Row {
        BOOL readOnly, limited;
        bool endOn;
    } rows[] = {{TRUE, FALSE, false}, {FALSE, TRUE, true}};
    for (const Row& row : rows) {
        BackRecord entry = NewEntry(start);
        INT_PTR rule = 0;
        TesScriptedDialogs dialogs;
        // OK and the kind start as true, the opposite of what is expected, so a script that never
        // ran fails the test.
        bool ok = true, kind = true, end = false;
        dialogs.Answer(IDCANCEL, [&](HWND d) {
            TesSetListSel(d, IDC_REPEAT_ITEMS, 0, false);  // a description pass
            ok = TesEnabled(d, IDOK);
            kind = TesEnabled(d, IDC_REPEAT_KIND);
            end = TesEnabled(d, IDC_REPEAT_END);
        });
        TesDateTime out;
        // The date handed in must be invalid, because that is the case in which the call fills it
        // from the rule. The untouched new rule ends on its start day.
        UtilClearDateTime(&out);
        ASSERT_EQ(RepeatRunDialog(Hwnd(), entry, &rule, &start, "Appointment", row.readOnly, &out, row.limited), 2);
        EXPECT_FALSE(ok) << row.readOnly;
        EXPECT_FALSE(kind) << row.readOnly;
        EXPECT_EQ(end, row.endOn) << row.readOnly;
        EXPECT_EQ(rule, 0);
        EXPECT_TRUE(TesSameDay(out, start)) << "an invalid date out takes the rule's end";
        BackRecClose(entry, 0);
    }
}
