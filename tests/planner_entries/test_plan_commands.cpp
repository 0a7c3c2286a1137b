// The Planner's entry commands on the running program's book: an event stored from outside
// its dialog through the repeat layer, a store that fails half-way, the alarm an Undo puts
// back in the groupware store, the kind texts and their room, and deleting events.
#include "entries_fixture.h"

#include <string.h>

#include <vector>

#include "app/app_res.h"
#include "app/startup.h"
#include "book/book_handlers.h"
#include "start_fixture.h"
#include "entry/alarms.h"
#include "entry/entry_handlers.h"
#include "sections/planner/planner.h"

namespace {

// No action has the number -1, so with this value every store goes through.
int g_failAction = -1;
int g_faultActions[4];
// The count is raised before the decision, so it covers stores that are let through as well as the
// failing one. The range check keeps other action numbers out of the four-element array.
bool FailStore(int action) {
    if (action >= 0 && action < 4) ++g_faultActions[action];
    return action == g_failAction;
}

// Holds the fault hook for one scope and puts the previous one back at its end, also when an
// ASSERT leaves the test early. The constructor resets the action and the counts, so a test must
// choose its failing action after creating this object.
struct FaultHook {
    PlanStoreFaultProc old;
    FaultHook() : old(PlanSetStoreFaultHook(FailStore)) {
        g_failAction = -1;
        memset(g_faultActions, 0, sizeof g_faultActions);
    }
    ~FaultHook() { PlanSetStoreFaultHook(old); }
};

// Sets the program's store mode for one scope. The old mode is saved in the initialiser, before
// the body overwrites it, and comes back when the scope is left.
class HostedMode {
public:
    explicit HostedMode(int mode) : m_old(g_App.StoreMode) { g_App.StoreMode = mode; }
    ~HostedMode() { g_App.StoreMode = m_old; }

private:
    int m_old;
};

// An alarm of the event, stored in "__REMINDER" and linked as the alarm service links one.
BackRecord GiveAlarm(AppData* app, BackRecord event) {
    BackRecord alarm = BackAlarmCreate(app->ReminderTable, event);
    EXPECT_GT(alarm, 0);
    int zero = 0;
    WORD lead = 0;
    TesDateTime when = TesAt(2025, 6, 20, 9, 0);
    // Field 4 is the flag that AlarmFlag reads back. It starts at 0, so a later 1 can only come
    // from the code under test.
    EXPECT_TRUE(BackAlarmFieldSet(app->ReminderTable, alarm, 4, &zero, 1));
    EXPECT_TRUE(BackAlarmFieldSet(app->ReminderTable, alarm, 3, &when, 1));
    EXPECT_TRUE(BackAlarmFieldSet(app->ReminderTable, alarm, 5, &lead, 1));
    EXPECT_TRUE(BackAlarmCommit(app->ReminderTable, alarm));
    EXPECT_TRUE(BackRecWrite(alarm, 1));
    // The link comes last, when the alarm has been committed and written. The caller gets the
    // record open and has to close it.
    EXPECT_TRUE(BackLinkCreate(alarm, event, 32, 32));
    return alarm;
}

// Gives -1 when the event has no alarm or the flag has no value, so neither can pass for a real 0
// or 1. The alarm record it opened is closed again before returning.
int AlarmFlag(HWND window, BackRecord event) {
    BackRecord alarm = 0;
    EXPECT_TRUE(AlarmGetEntryAlarm(window, event, &alarm, 0, nullptr));
    if (alarm <= 0) return -1;
    BackTable reminders = AppGetData(window)->ReminderTable;
    const void* value = BackAlarmFieldGet(reminders, alarm, 4, 0);
    const int flag = value ? *(const int*)value : -1;
    BackRecClose(alarm, 0);
    return flag;
}

}  // namespace

TEST_F(PlanEntries, AStoreThatFailsInTheCallbackDropsThePendingUndoAndLeavesNoHalfEvent) {
    FaultHook hook;
    const long before = Count();
    BackRecord event = NewEvent(TesAt(2024, 3, 4), TesAt(2024, 3, 6, 23, 59), 2, 3, "Trade fair");
    ASSERT_FALSE(BackRecIsStored(event));
    // Being unstored is what sends the event through action 0; an event already in the book goes
    // through action 3, as the next test shows.
    EntryCommitRequest request{};
    request.entry = event;

    g_failAction = 0;
    // The count is taken after the event has been made, so only barriers raised by the failing
    // store can lift it.
    const int barriersBefore = Barriers();
    {
        UtilTrap trap(1);
        EXPECT_EQ(Call(PlanOnSaveEntry, PUMP_MSG_STORE_ENTRY, &request), PUMP_FAIL);
    }
    UtilClearError();
    EXPECT_EQ(g_faultActions[0], 1) << "the new event went through action 0";
    EXPECT_GT(Barriers(), barriersBefore) << "5359 was raised";
    EXPECT_EQ(Count(), before) << "the write was taken back: no half event";

    // The same event stores once nothing fails.
    g_failAction = -1;
    PumpMsg out{};
    // The same record and request are used again, so the failed attempt must have left the record
    // open and fit to be stored.
    EXPECT_EQ(Call(PlanOnSaveEntry, PUMP_MSG_STORE_ENTRY, &request, 0, &out), PUMP_CONTINUE);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(Count(), before + 1);
    BackRecClose(event, 0);
}

TEST_F(PlanEntries, AChangedEventWhoseStoreFailsKeepsItsStoredTextAndDropsTheUndo) {
    FaultHook hook;
    BackRecord event = AddEvent(TesAt(2024, 5, 1), TesAt(2024, 5, 2, 23, 59), 1, 0, 0, "Stored");
    ASSERT_EQ(BackRecLock(event), 1);
    ASSERT_TRUE(BackFieldSetText(event, PLAN_F_SUBJECT, 0, "Changed", -1));
    EntryCommitRequest request{};
    request.entry = event;
    // AddEvent has already put this event in the book, so saving it is a change and the failure
    // has to be set on action 3.
    g_failAction = 3;
    const int barriersBefore = Barriers();
    {
        UtilTrap trap(1);
        EXPECT_EQ(Call(PlanOnSaveEntry, PUMP_MSG_STORE_ENTRY, &request), PUMP_FAIL);
    }
    UtilClearError();
    EXPECT_EQ(g_faultActions[3], 1) << "a stored event goes through action 3";
    EXPECT_GT(Barriers(), barriersBefore);
    // The subject is read through a record opened anew, because the one in hand was itself given
    // the text "Changed".
    BackRecord stored = BackRecOpenAttached(event);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(TesSubjectOf(stored), "Stored") << "the book keeps the event as it was";
    BackRecClose(stored, 0);
    BackRecClose(event, 0);
}

TEST_F(PlanEntries, AnUndoInTheGroupwareStoreSetsTheAlarmAgainstTheEvent) {
    struct Row {
        int32_t eventFlag;
        int expected;
    } rows[] = {{0, 1}, {1, 0}};
    for (const Row& row : rows) {
        BackRecord event = AddEvent(TesAt(2024, 6, 1), TesAt(2024, 6, 1, 23, 59), 1, 0, 0, "With alarm");
        BackRecord alarm = GiveAlarm(m_app, event);
        BackRecClose(alarm, 0);
        ASSERT_EQ(BackRecLock(event), 1);
        ASSERT_TRUE(BackFieldSet(event, PLAN_F_REMINDER, &row.eventFlag, 1));
        ASSERT_EQ(AlarmFlag(m_window, event), 0);
        EntryCommitRequest request{};
        request.entry = event;
        request.noUndo = TRUE;
        {
            HostedMode hosted(1);
            // Set and reset by hand around the call. The check between them is an EXPECT, which
            // does not leave the test, so the reset is reached even when the store fails.
            m_app->UndoRunning = TRUE;
            EXPECT_EQ(Call(PlanOnSaveEntry, PUMP_MSG_STORE_ENTRY, &request), PUMP_CONTINUE) << UtilGetErrorCode();
            m_app->UndoRunning = FALSE;
        }
        EXPECT_EQ(AlarmFlag(m_window, event), row.expected) << "event flag " << row.eventFlag;
        BackRecClose(event, 0);
    }
    // Outside an Undo the alarm is left as it is.
    BackRecord event = AddEvent(TesAt(2024, 6, 2), TesAt(2024, 6, 2, 23, 59), 1, 0, 0, "No undo");
    BackRecClose(GiveAlarm(m_app, event), 0);
    ASSERT_EQ(BackRecLock(event), 1);
    EntryCommitRequest request{};
    request.entry = event;
    request.noUndo = TRUE;
    {
        // The store mode is the same as in the loop but UndoRunning is now FALSE, so the mode
        // alone must not be enough to change the alarm.
        HostedMode hosted(1);
        EXPECT_EQ(Call(PlanOnSaveEntry, PUMP_MSG_STORE_ENTRY, &request), PUMP_CONTINUE);
    }
    EXPECT_EQ(AlarmFlag(m_window, event), 0);
    BackRecClose(event, 0);
}

TEST_F(PlanEntries, AKindTextTooLongForItsBufferAsksOnceForRoom) {
    // Two bytes hold one character and the terminator, and the text is checked below to be longer
    // than one character, so it cannot fit.
    char small[2] = "";
    ObjectTextRequest request{(uintptr_t)m_planner, 1, small, sizeof small};
    {
        UtilTrap trap(80);
        EXPECT_EQ(Call(PlanOnEntryKindText, PUMP_MSG_OBJECT_TEXT, &request), PUMP_FAIL);
    }
    EXPECT_EQ(UtilGetErrorCode(), 80);
    UtilClearError();
    char expected[256] = "";
    const int length = LoadStringA(UtilGetResourceModule(), 3603, expected, sizeof expected);
    ASSERT_GT(length, 1);
    // The handler writes the needed size back into the request, terminator included: a text of 10
    // characters asks for 11.
    EXPECT_EQ(request.size, (uintptr_t)length + 1) << "the room the text needs";
    std::string room(request.size, '\0');
    // Only the buffer is replaced; the size is already the one the handler asked for, and the
    // string was made exactly that long.
    request.buffer = &room[0];
    EXPECT_EQ(Call(PlanOnEntryKindText, PUMP_MSG_OBJECT_TEXT, &request), PUMP_CONTINUE);
    // Compared as C strings, because room also holds the terminator as a character and would be
    // one longer than the expected text.
    EXPECT_STREQ(room.c_str(), expected);

    // Kinds 1 to 8 each have their text; another kind has none and is passed on.
    for (uintptr_t kind = 1; kind <= 8; ++kind) {
        char text[256] = "";
        ObjectTextRequest each{(uintptr_t)m_planner, kind, text, sizeof text};
        EXPECT_EQ(Call(PlanOnEntryKindText, PUMP_MSG_OBJECT_TEXT, &each), PUMP_CONTINUE) << kind;
        EXPECT_NE(text[0], 0) << kind;
    }
    // The answer is PUMP_CONTINUE for known and unknown kinds alike, so the "x" put in beforehand
    // is what shows that nothing was written.
    char none[16] = "x";
    ObjectTextRequest other{(uintptr_t)m_planner, 9, none, sizeof none};
    EXPECT_EQ(Call(PlanOnEntryKindText, PUMP_MSG_OBJECT_TEXT, &other), PUMP_CONTINUE);
    EXPECT_STREQ(none, "x");
}

TEST_F(PlanEntries, DeletingAnEventTakesItOutOfTheBook) {
    BackRecord event = AddEvent(TesAt(2024, 7, 1), TesAt(2024, 7, 3, 23, 59), 1, 0, 0, "Goes");
    // Counted with the event already in the book, so a successful delete must give one less.
    const long before = Count();
    EntryDeleteRequest request{(EntrySectionView*)m_planner, event, FALSE, 0};
    PumpMsg out{};
    EXPECT_EQ(Call(PlanOnDeleteEntry, PUMP_MSG_DELETE_ENTRY, &request, 0, &out), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(Count(), before - 1);
    BackRecClose(event, 0);

    // Another section's record is passed on untouched.
    BackRecord mine = AddEvent(TesAt(2024, 7, 5), TesAt(2024, 7, 5, 23, 59), 1, 0, 0, "Stays");
    // A copy of the section with no table stands for another section: the record's table no longer
    // matches the one the handler is given.
    SectionInstance other = *m_planner;
    other.sectionTable = 0;
    // The message is built by hand because Call would pass the Planner itself as the section.
    PumpMsg msg{};
    msg.window = m_window;
    msg.lParam = (LPARAM)&request;
    request.entry = mine;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&other};
    EXPECT_EQ(PlanOnDeleteEntry(&msg, words), PUMP_CONTINUE);
    // The first event went and the second was added, so the total is back at the earlier count as
    // long as the second one is still there.
    EXPECT_EQ(Count(), before);
    BackRecClose(mine, 0);
}

TEST_F(PlanEntries, TheLayoutButtonsAreOfferedForTheFirstLayoutOnly) {
    // The handler reads this through lParam as raw memory, so the order and width of the members
    // must stay as they are. It writes its answer through the pointer.
    struct Query {
        uintptr_t layout, sectionType, flag;
        int* answer;
    };
    struct Row {
        uintptr_t layout, type, flag;
        int answer, expected;
    } rows[] = {{0, 512, 0, 0, 1}, {1, 512, 0, 0, 0}, {0, 256, 0, 0, 0}, {0, 512, 1, 0, 0}};
    for (const Row& row : rows) {
        int answer = 0;
        Query query{row.layout, row.type, row.flag, &answer};
        const int handled = Call(PlanOnLayoutQuery, 6054, &query);
        EXPECT_EQ(answer, row.expected) << row.layout << " " << row.type << " " << row.flag;
        // Layout 1 is still answered as handled, with 0, because the section type and the flag
        // match; only a different type or a set flag passes the query on.
        EXPECT_EQ(handled, row.type == 512 && row.flag == 0 ? PUMP_HANDLED : PUMP_CONTINUE);
    }
}

TEST_F(PlanEntries, TheDeleteCommandRecordsAnUndoAndTheKeyLabelSetterDoesNot) {
    struct Row {
        uintptr_t noUndo;
        bool undo;
    } rows[] = {{0, true}, {1, false}};
    for (const Row& row : rows) {
        // Each delete starts a group of its own.
        PumpRaiseEventEvent(m_window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        BackRecord event = AddEvent(TesAt(2024, 7, 1), TesAt(2024, 7, 3, 23, 59), 1, 0, 0, "Goes");
        EntryDeleteRequest request{(EntrySectionView*)m_planner, event, FALSE, row.noUndo};
        EXPECT_EQ(Call(PlanOnDeleteEntry, PUMP_MSG_DELETE_ENTRY, &request), PUMP_CONTINUE) << UtilGetErrorCode();
        // A recorded undo shows itself by the Undo command being registered. The second row
        // expects none, so the one left by the first row must be gone by then.
        EXPECT_EQ(PumpIsCommandRegistered(m_window, CMD_EDIT_UNDO) != 0, row.undo) << "no-undo " << row.noUndo;
        BackRecClose(event, 0);
    }
}

TEST_F(PlanEntries, AnEventStoredFromOutsideItsDialogTurnsToItOnlyWhenThePreferenceSaysSo) {
    for (bool turn : {false, true}) {
        // Each pass starts from the same page, far from the event in 2027, so a turn cannot be
        // mistaken for staying.
        GoTo(TesAt(2024, 1, 10));
        const int before = m_app->RightPage;
        // Both values keep the key box on, so the two passes differ only in the turning
        // preference.
        m_state->preferences = turn ? (PLAN_PREF_TURN_TO_SAVED | PLAN_PREF_KEY_BOX) : PLAN_PREF_KEY_BOX;
        BackRecord event = AddEvent(TesAt(2027, 9, 1), TesAt(2027, 9, 2, 23, 59), 1, 0, 0, "Elsewhere");
        ASSERT_EQ(BackRecLock(event), 1);
        ASSERT_TRUE(BackFieldSetText(event, PLAN_F_SUBJECT, 0, "Edited in place", -1));
        EntryCommitRequest request{};
        request.entry = event;
        request.current = 1;
        EXPECT_EQ(Call(PlanOnSaveEntry, PUMP_MSG_STORE_ENTRY, &request), PUMP_CONTINUE) << UtilGetErrorCode();
        // Messages still in the queue are run first, so a page turn that was posted has happened
        // before the page is read.
        PumpPendingMessages();
        const int page = PlanEntryPage(event, m_state);
        if (turn) EXPECT_EQ(m_app->RightPage, page) << "turned to the event";
        else EXPECT_EQ(m_app->RightPage, before) << "stayed on the page";
        BackRecClose(event, 0);
    }
}

TEST_F(PlanEntries, ShowingAnEventWithoutAStartDateFailsWithoutTurning) {
    GoTo(TesAt(2024, 1, 10));
    const int before = m_app->RightPage;
    BackRecord event = AddEvent(TesAt(2026, 4, 1), TesAt(2026, 4, 1, 23, 59), 1, 0, 0, "Shown");
    BookShowEntryRecord request{(uintptr_t)m_planner, (uintptr_t)event, 0};
    EXPECT_EQ(Call(PlanOnShowEntry, PUMP_MSG_SHOW_ENTRY, &request), PUMP_HANDLED) << UtilGetErrorCode();
    PumpPendingMessages();
    EXPECT_EQ(m_app->RightPage, PlanEntryPage(event, m_state));
    BackRecClose(event, 0);

    // Showing the first event turned the book away, so it goes back to the date at which the page
    // in before was read.
    GoTo(TesAt(2024, 1, 10));
    // A record never given a start date.
    BackRecord bare = BackRecCreate(m_planner->sectionTable);
    ASSERT_GT(bare, 0);
    request.entryOrNumber = (uintptr_t)bare;
    {
        UtilTrap trap(1);
        EXPECT_EQ(Call(PlanOnShowEntry, PUMP_MSG_SHOW_ENTRY, &request), PUMP_FAIL);
    }
    UtilClearError();
    // Run after the failure too, so that a turn posted before the handler gave up would still be
    // noticed.
    PumpPendingMessages();
    EXPECT_EQ(m_app->RightPage, before) << "no turn";
    BackRecClose(bare, 0);
}

namespace {

// Copies out the raw pixels, so that two bitmaps with different handles can be compared by
// content. A null or unreadable bitmap gives an empty vector.
std::vector<BYTE> BitsOf(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {};
    std::vector<BYTE> bits((size_t)info.bmWidthBytes * info.bmHeight);
    GetBitmapBits(bitmap, (LONG)bits.size(), bits.data());
    return bits;
}

}  // namespace

TEST_F(PlanEntries, ThePrintDialogGetsEachLayoutsPreviewPicture) {
    struct Request {
        HBITMAP* bitmap;
        DWORD sectionType;
        int layoutType;
        BOOL variant;
    };
    struct Row {
        int layout;
        // The picture depends on the layout and the variant together: layout 10 gives 2460 with
        // the variant and 2461 without. Layout 40 gets 2591, the picture layout 29 has without the
        // variant.
        BOOL variant;
        UINT picture;
    } rows[] = {{10, TRUE, 2460}, {10, FALSE, 2461}, {11, TRUE, 2470}, {26, FALSE, 2481}, {27, TRUE, 2520},
                {27, FALSE, 2521}, {28, TRUE, 2580}, {28, FALSE, 2581}, {29, TRUE, 2590}, {29, FALSE, 2591},
                {40, TRUE, 2591}};
    for (const Row& row : rows) {
        HBITMAP got = nullptr;
        Request request{&got, PLAN_SECTION_TYPE, row.layout, row.variant};
        EXPECT_EQ(Call(PlanOnLayoutBitmap, PUMP_MSG_LAYOUT_PREVIEW, &request), PUMP_HANDLED) << row.layout;
        HBITMAP expected = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(row.picture));
        // Must hold before the comparison, since two missing bitmaps would both give empty bits
        // and count as equal.
        ASSERT_TRUE(expected) << row.picture;
        EXPECT_EQ(BitsOf(got), BitsOf(expected)) << row.layout << (row.variant ? " styled" : " plain");
        // The handler hands over a bitmap for each request and the receiver has to delete it.
        DeleteObject(got);
        DeleteObject(expected);
    }
    HBITMAP none = nullptr;
    // Layout 10 is one the Planner has a picture for, so only the other section type can be the
    // reason the request is passed on with the bitmap left null.
    Request other{&none, 256, 10, TRUE};
    EXPECT_EQ(Call(PlanOnLayoutBitmap, PUMP_MSG_LAYOUT_PREVIEW, &other), PUMP_CONTINUE);
    EXPECT_EQ(none, nullptr);
}
