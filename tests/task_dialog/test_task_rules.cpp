// The task dialog's arithmetic without a window: priority captions cut to their 10 bytes,
// the stored dates of a dated task, the due date following a picked start, the subject of
// an appointment made from a task, when Add shows and the help topics.
#include <gtest/gtest.h>

#include <string.h>

#include "sections/todo/dialog/todo_dialog.h"
#include "sections/todo/dialog/todo_dialog_res.h"
#include "test_dates.h"

namespace {

// Checks the dialog's pure functions from tables of rows: a test loops over its inputs, calls one
// function per row and compares the answer with the expected value beside it. Dates come from Day,
// at midnight unless a time is given, and are compared whole through Same, so a wrong hour fails
// as surely as a wrong day. The tests share no state and can run in any order.
TesDateTime Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return TesAt(year, month, day, hour, minute, second);
}

// Bytes are compared rather than fields, so a difference anywhere in the structure makes two dates
// unequal.
bool Same(const TesDateTime& a, const TesDateTime& b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(TaskDialogRules, PriorityCaptionsAreTheListsPiecesCutToTenBytes) {
    struct Row {
        const char* list;
        const char* captions[3];
    } rows[] = {
        {"High,Medium,Low", {"&High", "&Medium", "&Low"}},
        {"1,2,3", {"&1", "&2", "&3"}},
        {"Extraordinary,Ordinarily,Whenever", {"&Extraord", "&Ordinari", "&Whenever"}},
        {"Only", {"&Only", "&", "&"}},
        {"", {"&", "&", "&"}},
        {",,", {"&", "&", "&"}},
    };
    for (const Row& row : rows) {
        char captions[3][10];
        // Filled with 'x' so that a caption left unwritten, or without its terminating zero,
        // cannot pass for an empty one.
        memset(captions, 'x', sizeof captions);
        // A caption is '&', at most 8 characters and the zero: "Extraordinary" becomes
        // "&Extraord", 9 characters in 10 bytes. A missing piece leaves the '&' alone.
        TodoPriorityCaptions(row.list, captions);
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(captions[i], row.captions[i]) << row.list << " piece " << i;
            EXPECT_LT(strlen(captions[i]), sizeof captions[i]);
        }
    }
}

TEST(TaskDialogRules, ADatedTaskStartsAtTheWorkingDaysStartAndIsDueAtItsEnd) {
    TesDateTime dayStart = Day(2025, 6, 18, 8, 30), dayEnd = Day(2025, 6, 18, 17, 45);
    struct Row {
        TesDateTime startDay, dueDay, start, due;
    } rows[] = {
        {Day(2025, 6, 18), Day(2025, 6, 20), Day(2025, 6, 18, 8, 30), Day(2025, 6, 20, 17, 45)},
        // The same day: start and end of that day.
        {Day(2025, 6, 18), Day(2025, 6, 18), Day(2025, 6, 18, 8, 30), Day(2025, 6, 18, 17, 45)},
        // A start after the due day: due is the start, date and time.
        {Day(2025, 6, 21), Day(2025, 6, 20), Day(2025, 6, 21, 8, 30), Day(2025, 6, 21, 8, 30)},
        {Day(2026, 1, 2), Day(2025, 12, 31), Day(2026, 1, 2, 8, 30), Day(2026, 1, 2, 8, 30)},
    };
    for (const Row& row : rows) {
        TesDateTime start{}, due{};
        // The day comes from the row and the time from the working day: the 18th takes 8:30 from
        // dayStart, the 20th takes 17:45 from dayEnd.
        TodoTaskStoredDates(row.startDay, row.dueDay, dayStart, dayEnd, &start, &due);
        EXPECT_TRUE(Same(start, row.start)) << (int)row.startDay.day;
        EXPECT_TRUE(Same(due, row.due)) << (int)row.startDay.day << " due " << (int)due.day << " " << (int)due.hour;
    }
}

TEST(TaskDialogRules, APickedStartAfterTheDueDayMovesTheDueDayToIt) {
    struct Row {
        TesDateTime start, due;
        bool moves;
        TesDateTime after;
    } rows[] = {
        {Day(2025, 6, 20), Day(2025, 6, 19), true, Day(2025, 6, 20)},
        {Day(2025, 6, 20), Day(2025, 6, 20), false, Day(2025, 6, 20)},
        {Day(2025, 6, 20), Day(2025, 7, 1), false, Day(2025, 7, 1)},
        {Day(2025, 1, 1), Day(2024, 12, 31), true, Day(2025, 1, 1)},
    };
    for (const Row& row : rows) {
        // The call changes its argument in place, so it gets a copy and the messages can still
        // print the row's own due day.
        TesDateTime due = row.due;
        // The result tells whether the due day was moved. Equal days do not count as a move, and
        // the whole date decides: 1 July stays for a start on 20 June although 1 is less than 20.
        EXPECT_EQ(TodoDueFollowsStart(row.start, &due), row.moves) << (int)row.due.day;
        EXPECT_TRUE(Same(due, row.after)) << (int)row.due.day;
    }
}

TEST(TaskDialogRules, AnAppointmentFromATaskIsNamedByThePrefixAndTheQuotedText) {
    EXPECT_EQ(TodoAppointmentSubject("Work on ", "Tax return"), "Work on \"Tax return\" ");
    EXPECT_EQ(TodoAppointmentSubject("", ""), "\"\" ");
    // A null prefix counts as an empty one. The blank after the closing quote belongs to the
    // result.
    EXPECT_EQ(TodoAppointmentSubject(nullptr, "x"), "\"x\" ");
}

TEST(TaskDialogRules, AddIsOfferedOnlyForATaskNeverStoredWithText) {
    struct Row {
        BOOL empty, stored, add;
    } rows[] = {{FALSE, FALSE, TRUE}, {TRUE, FALSE, FALSE}, {FALSE, TRUE, FALSE}, {TRUE, TRUE, FALSE}};
    // The four rows are all the combinations of the two flags.
    for (const Row& row : rows) EXPECT_EQ(TodoTaskCanAdd(row.empty, row.stored), row.add) << row.empty << row.stored;
}

TEST(TaskDialogRules, HelpTopicsAre440ForAStoredTaskAnd560ForANewOne) {
    EXPECT_EQ(TodoTaskHelpTopic(FALSE), 440);
    EXPECT_EQ(TodoTaskHelpTopic(TRUE), 560);
}
