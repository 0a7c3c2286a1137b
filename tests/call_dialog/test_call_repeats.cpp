// A repeating call edited in its dialog: OK asks which instances the change is for and changes
// those, never writing a second series beside the one the book holds; a save that changes the
// rule from another date leaves the dialog a rule it can give back, so that closing it frees the
// call and the section.
#include "call_program.h"
#include "dialogs.h"

#include <algorithm>

#include "bookfile/bookfile_handlers.h"
#include "entry/entry.h"
#include "entry/repeating_res.h"
#include "test_dates.h"

namespace {

// The store's writer of a series' instances: each one a copy of the first at its own times.
INT_PTR WriteInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end, INT_PTR record, INT_PTR,
                      void* context, INT_PTR, INT_PTR, INT_PTR) {
    if (action == 1) return BackRecDelete(record) ? record : -1;
    if (action == 2) {
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        BackFieldSet(copy, CALL_FIELD_START, start, 1);
        BackFieldSet(copy, CALL_FIELD_END, end, 1);
        return copy;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

struct Stored {
    int day;  // of March 2026
    std::string note;
};

class CallRepeats : public TesCallProgram {
protected:
    // A daily call at 9:00 from 2 to 5 March 2026, stored as four instances.
    void AddDailySeries() {
        BackTable table = Calls()->sectionTable;
        BackRecord first = BackRecCreate(table);
        ASSERT_GT(first, 0);
        const TesDateTime start = TesAt(2026, 3, 2, 9, 0), end = TesAt(2026, 3, 2, 9, 15);
        const int32_t repeats = 1, open = 0;
        ASSERT_TRUE(BackFieldSet(first, CALL_FIELD_START, &start, 1) && BackFieldSet(first, CALL_FIELD_END, &end, 1) &&
                    BackFieldSet(first, CALL_FIELD_NOTE, "Daily stand-up", -1) &&
                    BackFieldSet(first, CALL_FIELD_NUMBER, "555 0100", -1) &&
                    BackFieldSet(first, CALL_FIELD_COMPLETED, &open, 1) &&
                    BackFieldSet(first, CALL_FIELD_REPEAT, &repeats, 1));
        INT_PTR rule = 0;
        ASSERT_TRUE(RepeatOpenRule(m_window, first, &rule, 1, &start)) << UtilGetErrorCode();
        const TesDateTime last = TesAt(2026, 3, 5);
        ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
        ASSERT_EQ(RepeatCreateInstances(m_window, first, &rule, "Call", WriteInstance, &table, 101, &start), 1)
            << UtilGetErrorCode();
        RepeatFreeRule(m_window, first, &rule);
        BackRecClose(first, 0);
        ASSERT_EQ(CallCount(), 4);
    }
    // The stored instance of that March day (the caller closes it), or none.
    BackRecord OnDay(int day) const {
        BackRecord found = 0;
        for (BackRecord r : CallRecords()) {
            const auto* start = (const TesDateTime*)BackFieldGet(r, CALL_FIELD_START, nullptr);
            if (!found && start && start->month == 3 && start->day == day) found = r;
            else BackRecClose(r, 0);
        }
        return found;
    }
    // Every stored call by its day and note, in day order.
    std::vector<Stored> Book() const {
        std::vector<Stored> out;
        for (BackRecord r : CallRecords()) {
            const auto* start = (const TesDateTime*)BackFieldGet(r, CALL_FIELD_START, nullptr);
            out.push_back({start ? start->day : 0, FieldText(r, CALL_FIELD_NOTE)});
            BackRecClose(r, 0);
        }
        std::sort(out.begin(), out.end(), [](const Stored& a, const Stored& b) { return a.day < b.day; });
        return out;
    }
    // Whether the book's copy of the call can be locked now: nothing holds it.
    bool Free(BackRecord call) const {
        BackRecord fresh = BackRecFind(Calls()->sectionTable, 0, BackFieldGet(call, 0, nullptr), 1);
        if (fresh <= 0) return false;
        const int lock = BackRecLock(fresh);
        if (lock == 1) BackRecUnlock(fresh);
        BackRecClose(fresh, 0);
        return lock == 1;
    }
};

std::vector<std::pair<int, std::string>> Pairs(const std::vector<Stored>& stored) {
    std::vector<std::pair<int, std::string>> out;
    for (const Stored& s : stored) out.push_back({s.day, s.note});
    return out;
}

}  // namespace

struct ScopeCase {
    int answer;  // the radio button chosen in the question
    std::vector<std::pair<int, std::string>> book;
};
const char kDaily[] = "Daily stand-up";
const char kMoved[] = "Moved to room 4";

class CallRepeatScopes : public CallRepeats, public testing::WithParamInterface<ScopeCase> {};

// The note of 4 March's instance edited, OK: the question's answer names the instances changed;
// the series stays four records, one a day.
TEST_P(CallRepeatScopes, OkOnAnEditedInstanceChangesTheInstancesTheUserNamesAndMakesNoCopies) {
    const ScopeCase& c = GetParam();
    AddDailySeries();
    BackRecord fourth = OnDay(4);
    ASSERT_GT(fourth, 0);
    CallDialogState* s = Open(fourth);
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NOTES, kMoved);
    TesScriptedDialogs questions;
    bool asked = false;
    questions.Answer(IDOK, [&](HWND d) {
        asked = GetDlgItem(d, 101) && GetDlgItem(d, 102) && GetDlgItem(d, 105);
        CheckRadioButton(d, 101, 105, c.answer);
    });
    const size_t boxes = m_boxes->Count();
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_TRUE(asked) << "the save asked which instances";
    EXPECT_EQ(m_boxes->Count(), boxes) << (m_boxes->Count() ? m_boxes->Shown().back() : std::string());
    EXPECT_EQ(OpenDialogs(), 0) << "saved and closed";
    EXPECT_EQ(Pairs(Book()), c.book);
    EXPECT_TRUE(Free(fourth)) << "the closed dialog holds the call no more";
    BackRecClose(fourth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ThisOrAll, CallRepeatScopes,
    testing::Values(ScopeCase{101, {{2, kDaily}, {3, kDaily}, {4, kMoved}, {5, kDaily}}},
                    ScopeCase{102, {{2, kMoved}, {3, kMoved}, {4, kMoved}, {5, kMoved}}}));

// The rule's end moved from 5 to 3 March in the dialog of 5 March's instance: the save splits
// the series and the store hands the dialog another rule; the dialog gives that one back, so the
// call is not left locked and the section takes its next dialog.
TEST_F(CallRepeats, ASaveThatSplitsTheSeriesLeavesTheCallAndTheSectionFree) {
    AddDailySeries();
    BackRecord fifth = OnDay(5);
    ASSERT_GT(fifth, 0);
    CallDialogState* s = Open(fifth);
    ASSERT_TRUE(s);
    ASSERT_TRUE(RepeatOpenRule(m_window, fifth, &s->rule, 0, nullptr));
    ASSERT_GT(s->rule, 0);
    // What the repeat dialog leaves: the old end as the date it changed from, the new end in the rule.
    s->repeatDate = TesAt(2026, 3, 5);
    const TesDateTime shorter = TesAt(2026, 3, 3);
    ASSERT_TRUE(BackFieldSet(s->rule, 7, &shorter, 1));
    {
        TesScriptedDialogs questions;
        questions.Answer(IDOK, [&](HWND d) { CheckRadioButton(d, 101, 105, 101); });
        Click(s, IDOK);
        PumpPendingMessages();
    }
    EXPECT_EQ(OpenDialogs(), 0) << "saved and closed";
    EXPECT_TRUE(Free(fifth)) << "the closed dialog holds the call no more";
    EXPECT_FALSE(SectSectionIsBusy(m_window, Calls())) << "the section is no longer busy with a dialog";
    CallDialogState* next = Open(fifth);
    EXPECT_TRUE(next) << "the section takes its next dialog";
    BackRecClose(fifth, 0);
}

// A daily call over four days made in the dialog, its Repeat button's rule counted in days: every
// instance is stored as repeating, so that OK on one instance changed later asks which instances
// the change is for, and the answer "this one" changes that instance alone.
TEST_F(CallRepeats, ASeriesMadeInTheDialogRepeatsAndItsInstanceAsksOnOk) {
    CallDialogState* made = Open();
    ASSERT_TRUE(made);
    Type(made, IDC_CALL_NOTES, kDaily);
    Type(made, IDC_CALL_NUMBER, "555 0100");
    {
        TesScriptedDialogs rule;
        // The kind the dialog opens with repeats every day; four of them from the call's day.
        rule.Answer(IDOK, [](HWND d) { SetDlgItemInt(d, IDC_REPEAT_COUNT, 4, FALSE); });
        Click(made, IDC_CALL_REPEAT);
        ASSERT_EQ(rule.Count(), 1u) << "the repeat dialog ran";
    }
    ASSERT_GT(made->rule, 0) << "the dialog holds the rule chosen";
    Click(made, IDOK);
    PumpPendingMessages();
    ASSERT_EQ(OpenDialogs(), 0) << "saved and closed";
    ASSERT_EQ(CallCount(), 4) << "one call a day";
    for (BackRecord r : CallRecords()) {
        EXPECT_EQ(FieldInt(r, CALL_FIELD_REPEAT), 1) << "every instance repeats";
        BackRecClose(r, 0);
    }

    BackRecord third = 0;
    for (BackRecord r : CallRecords()) {
        const auto* start = (const TesDateTime*)BackFieldGet(r, CALL_FIELD_START, nullptr);
        if (!third && start && start->day == 20) third = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(third, 0) << "the instance of 20 June";
    CallDialogState* s = Open(third);
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NOTES, kMoved);
    TesScriptedDialogs questions;
    bool asked = false;
    questions.Answer(IDOK, [&](HWND d) {
        asked = GetDlgItem(d, 101) && GetDlgItem(d, 102);
        CheckRadioButton(d, 101, 105, 101);
    });
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_TRUE(asked) << "OK on an instance asks which instances";
    EXPECT_EQ(OpenDialogs(), 0) << "saved and closed";
    EXPECT_EQ(Pairs(Book()), (std::vector<std::pair<int, std::string>>{
                                 {18, kDaily}, {19, kDaily}, {20, kMoved}, {21, kDaily}}));
    BackRecClose(third, 0);
}
