// The Calls section's entry services and commands in the running program: entries of other
// sections copied in become calls by their kind, a converted call's end is never before its
// start, a delete already answered is left alone, the completed item marks every selected call,
// a follow-up opens an open call dated now, and the New Call command opens one dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "calls_book.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/address/address.h"
#include "sections/calls/call_dialog_private.h"
#include "sections/calls/calls_private.h"
#include "sections/calls/phone.h"
#include "sections/todo/todo.h"
#include "startup.h"

namespace {

// A field without a value reads as an empty string, so expecting "" passes both for a field that
// was not set and for one holding empty text.
std::string TextOf(BackRecord r, int field) {
    const char* text = (const char*)BackFieldGet(r, field, nullptr);
    return text ? text : "";
}
// A missing field gives -99, a value no check here expects, so an unset completed mark cannot pass
// for 0.
int IntOf(BackRecord r, int field) {
    const int32_t* v = (const int32_t*)BackFieldGet(r, field, nullptr);
    return v ? *v : -99;
}
// Whether the field holds exactly that date and time.
bool SameTime(const TesDateTime& a, const TesDateTime& b) { return UtilCompareDateTimes(&a, &b) == 0; }
// Returns the date by value, so callers can keep comparing it after the record is closed. A
// missing field gives a zeroed date, which equals none of the dates expected here.
TesDateTime DateOf(BackRecord r, int field) {
    const TesDateTime* v = (const TesDateTime*)BackFieldGet(r, field, nullptr);
    return v ? *v : TesDateTime{};
}
// Walks the top-level windows, each search starting after the previous hit, and counts those for
// which CallFindDialog returns a dialog state.
int OpenCallDialogs() {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExA(nullptr, w, nullptr, nullptr))
        if (CallFindDialog(w)) ++n;
    return n;
}
void CloseCallDialogs() {
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w;) {
        // The next window is looked up before the cancel is sent. Cancelling can destroy w, and a
        // search that starts from a destroyed window finds nothing, which would end the walk with
        // dialogs still open.
        HWND next = FindWindowExA(nullptr, w, nullptr, nullptr);
        if (CallFindDialog(w)) SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
        w = next;
    }
}

// The two leading digits are read as one number that must lie in 0 to 19: "0309..." gives 3
// whatever follows, "19" is the last slot and "20" is already -1. Text shorter than two
// characters, a non-digit among the first two and a null pointer all give -1.
TEST(CallPhoneIndex, TheFirstTwoDigitsNameASlotOfTheTwenty) {
    const struct {
        const char* text;
        int index;
    } kCases[] = {{"00061213000300", 0}, {"03091004030003", 3}, {"19", 19}, {"20", -1},
                  {"99061213000300", -1}, {"", -1}, {"7", -1}, {"a1", -1}, {nullptr, -1}};
    for (const auto& c : kCases) EXPECT_EQ(CallPhoneIndex(c.text), c.index) << (c.text ? c.text : "(none)");
}

// Convert runs the whole copy into the Calls section, and Stored makes the source entries it needs
// in other sections. Both list their records in m_own, and both hand back an open record the test
// can read on.
class CallEntryServices : public CallsInUse {
protected:
    // Copies the source into the Calls section as a paste does; the new call (not stored).
    BackRecord Convert(BackRecord source) {
        EntryCopyRequest request = {};
        request.target = m_calls;
        request.source = source;
        request.flags = 1;
        EXPECT_TRUE(EntryCopyToSection(m_window, &request)) << UtilGetErrorCode();
        const auto copy = (BackRecord)request.copy;
        EntryCopyRequestRelease(&request);
        // A failed copy is kept out of m_own but still returned, so the caller's ASSERT_GT on the
        // handle stops the test before any field is read from it.
        if (copy > 0) m_own.push_back(copy);
        return copy;
    }
    // Creates, fills and writes one record inside a single table write. The fill runs before
    // BackRecWrite, so the row is stored with its fields. The checks are EXPECT because gtest's
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    BackRecord Stored(SectionInstance* section, const std::function<void(BackRecord)>& fill) {
        BackTable table = section->sectionTable;
        EXPECT_TRUE(BackTableBeginWrite(table));
        BackRecord r = BackRecCreate(table);
        EXPECT_GT(r, 0);
        fill(r);
        EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
        EXPECT_TRUE(BackTableEndWrite(table, 1));
        m_own.push_back(r);
        return r;
    }
};

TEST_F(CallEntryServices, EntriesOfOtherSectionsBecomeCallsByTheirKind) {
    // A completed task: a completed call at 00:00:00 of its date, the number of its text.
    SectionInstance* todo = SectionOf(768);
    ASSERT_TRUE(todo);
    BackRecord task = Stored(todo, [](BackRecord t) {
        const TesDateTime start = TesAt(2025, 6, 10, 14, 30);
        const int32_t done = 4;
        BackFieldSetText(t, TODO_FIELD_SUBJECT, 0, "Ring Bob on 555-0199 about it", -1);
        BackFieldSet(t, TODO_FIELD_START, &start, 1);
        BackFieldSet(t, TODO_FIELD_DUE, &start, 1);
        BackFieldSet(t, TODO_FIELD_STATUS, &done, 1);
    });
    BackRecord call = Convert(task);
    ASSERT_GT(call, 0);
    EXPECT_EQ(IntOf(call, CALL_FIELD_COMPLETED), 1);
    const TesDateTime start = DateOf(call, CALL_FIELD_START);
    EXPECT_EQ(SameTime(start, TesAt(2025, 6, 10)), true) << "00:00:00 of the task's date";
    // The number is picked out of the middle of the subject, without the words on either side of
    // it.
    EXPECT_EQ(TextOf(call, CALL_FIELD_NUMBER), "555-0199");

    // A contact whose current address is its home page: no company; on its business page the
    // company; a "Visible Fields" text naming slot 99: no number.
    SectionInstance* address = SectionOf(1024);
    ASSERT_TRUE(address);
    // The page decides which phone slot is used when no visible text is given: page 1 takes slot
    // 3, "555-2000", and page 0 takes slot 0, "555-1000". In the last case the leading 99 lies
    // outside the twenty slots, so the number stays empty although slot 0 holds one, while the
    // company is still copied.
    struct Case {
        int page;
        const char* visible;
        const char* company;
        const char* number;
    } kCases[] = {{1, "", "", "555-2000"}, {0, "", "Acme", "555-1000"}, {0, "99061213000300", "Acme", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " visible " << c.visible);
        BackRecord contact = Stored(address, [&](BackRecord r) {
            const short selector = (short)AddrPageSelector(c.page);
            BackFieldSet(r, ADDR_F_LAST_NAME, "Adams", -1);
            BackFieldSet(r, ADDR_F_FIRST_NAME, "Ann", -1);
            BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1);
            // The company is written on all six pages, so the empty company expected for page 1
            // comes from the choice of page and not from a missing text.
            for (int page = 0; page < 6; ++page) BackFieldSetText(r, ADDR_F_COMPANY, page, "Acme", -1);
            // With an empty text the field is not written at all, so the first two cases test a
            // contact that has no such field.
            if (c.visible[0]) BackFieldSetText(r, ADDR_F_VISIBLE_FIELDS, c.page, c.visible, -1);
            BackFieldSetText(r, ADDR_F_PHONE, 0, "555-1000", -1);  // business slot 0
            BackFieldSetText(r, ADDR_F_PHONE, 3, "555-2000", -1);  // home slot 3
        });
        BackRecord made = Convert(contact);
        ASSERT_GT(made, 0);
        EXPECT_EQ(TextOf(made, CALL_FIELD_COMPANY), c.company);
        EXPECT_EQ(TextOf(made, CALL_FIELD_NUMBER), c.number);
        EXPECT_EQ(TextOf(made, CALL_FIELD_FIRST_NAME), "Ann");
        EXPECT_EQ(TextOf(made, CALL_FIELD_LAST_NAME), "Adams");
    }

    // A call stays as it was.
    BackRecord earlier = AddCall(TesAt(2025, 6, 2, 9, 0), "As it was");
    // The source is already a call, so its 09:00 has to survive, unlike the task's 14:30, which
    // became 00:00.
    BackRecord same = Convert(earlier);
    ASSERT_GT(same, 0);
    EXPECT_EQ(TextOf(same, CALL_FIELD_NOTE), "As it was");
    const TesDateTime kept = DateOf(same, CALL_FIELD_START);
    EXPECT_EQ(SameTime(kept, TesAt(2025, 6, 2, 9, 0)), true);
}

// Raises the finishing event directly on a record that was never stored, with no source in the
// request. The start is 10:00 and the end 09:00 on 5 June, so the end moves to 23:59:59 of that
// day and not to the start.
TEST_F(CallEntryServices, AConvertedCallsEndBeforeItsStartBecomesTheEndOfThatDay) {
    BackRecord call = BackRecCreate(m_calls->sectionTable);
    ASSERT_GT(call, 0);
    m_own.push_back(call);
    const TesDateTime start = TesAt(2025, 6, 5, 10, 0), end = TesAt(2025, 6, 5, 9, 0);
    BackFieldSet(call, CALL_FIELD_START, &start, 1);
    BackFieldSet(call, CALL_FIELD_END, &end, 1);
    EntryCopyRequest request = {};
    request.target = m_calls;
    request.copy = call;
    // Raising an event answers 0 when a handler fails, so this check shows only that nothing
    // failed. The corrected end is what proves the work was done.
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FINISH_COPIED_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), 0);
    const TesDateTime fixed = DateOf(call, CALL_FIELD_END);
    EXPECT_EQ(SameTime(fixed, TesAt(2025, 6, 5, 23, 59, 59)), true);
}

TEST_F(CallEntryServices, ADeleteAnsweredAlreadyIsIgnoredAndOtherwiseTheCallGoes) {
    BackRecord call = AddCall(TesAt(2025, 6, 4, 9, 0), "To go");
    // Counted after AddCall, so the number includes the call that is about to go.
    const long before = BackIndexGetCount(m_calls->sectionTable, 0);
    EntryDeleteRequest request = {};
    request.view = (EntrySectionView*)m_calls;
    request.entry = call;
    request.passOn = 1;  // no Undo step
    // The handler is called directly here instead of through an event, so the test supplies the
    // caller words itself, with the section instance first.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_calls};
    PumpMsg answered = PumpMsg();
    answered.window = m_window;
    answered.lParam = (LPARAM)&request;
    // A result already set to 1 stands for an earlier handler's answer. The handler returns
    // PUMP_CONTINUE in this case and in the deleting one alike, so only the row count and the
    // result tell them apart.
    answered.result = 1;
    EXPECT_EQ(CallOnDeleteEntry(&answered, words), PUMP_CONTINUE);
    EXPECT_EQ(BackIndexGetCount(m_calls->sectionTable, 0), before) << "another handler answered: nothing deleted";
    // The same request goes out again in a message whose result is still 0. This time the call is
    // deleted and the handler sets the result to 1 itself.
    PumpMsg fresh = PumpMsg();
    fresh.window = m_window;
    fresh.lParam = (LPARAM)&request;
    EXPECT_EQ(CallOnDeleteEntry(&fresh, words), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(fresh.result, 1);
    EXPECT_EQ(BackIndexGetCount(m_calls->sectionTable, 0), before - 1);
}

// The store's writer of a series' instances: each one a copy of the first at its own times.
INT_PTR WriteCallInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end, INT_PTR record,
                          INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    // Action 1 deletes the record, action 2 makes an instance, and any other action stores the
    // record. Deleting and storing answer with the record itself, or -1 on failure.
    if (action == 1) return BackRecDelete(record) ? record : -1;
    if (action == 2) {
        // The context is the address of the caller's BackTable variable, which must therefore live
        // until RepeatCreateInstances returns. The copy brings along the note, the completed mark
        // and the repeat field; only the start and end are then replaced.
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        BackFieldSet(copy, CALL_FIELD_START, start, 1);
        BackFieldSet(copy, CALL_FIELD_END, end, 1);
        return copy;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

TEST_F(CallEntryServices, DeletingARepeatingCallAsASeriesRemovesEveryInstance) {
    // A daily call from Wednesday 18 to Friday 20 June 2025, and a call of its own beside it.
    AddCall(TesAt(2025, 6, 19, 15, 0), "Stays");
    BackTable table = m_calls->sectionTable;
    // "Stays" is already stored and counted here, so the final count must come back to exactly
    // this number.
    const long before = BackIndexGetCount(table, 0);
    BackRecord first = BackRecCreate(table);
    ASSERT_GT(first, 0);
    m_own.push_back(first);
    const TesDateTime start = TesAt(2025, 6, 18, 9, 0), end = TesAt(2025, 6, 18, 9, 15);
    const int32_t repeats = 1, open = 0;
    // These fields are set before the instances are made, because each instance is a copy of this
    // record.
    ASSERT_TRUE(BackFieldSet(first, CALL_FIELD_START, &start, 1) && BackFieldSet(first, CALL_FIELD_END, &end, 1) &&
                BackFieldSet(first, CALL_FIELD_NOTE, "Daily", -1) && BackFieldSet(first, CALL_FIELD_COMPLETED, &open, 1) &&
                BackFieldSet(first, CALL_FIELD_REPEAT, &repeats, 1));
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(m_window, first, &rule, 1, &start)) << UtilGetErrorCode();
    const TesDateTime last = TesAt(2025, 6, 20);
    // The rule ends on 20 June. Daily from 18 June this gives the 18th, 19th and 20th, hence
    // before + 3 below.
    ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
    ASSERT_EQ(RepeatCreateInstances(m_window, first, &rule, "Call", WriteCallInstance, &table, 101, &start), 1)
        << UtilGetErrorCode();
    RepeatFreeRule(m_window, first, &rule);
    ASSERT_EQ(BackIndexGetCount(table, 0), before + 3) << "three instances stored";

    // The deletion names the middle instance and the whole series: all three go, the call of
    // its own stays.
    BackRecord middle = 0;
    // Index positions run from 1 to the count. The loop ends once the middle instance is found;
    // that record stays open for the request, and the others are closed as they are passed.
    for (long at = 1; at <= BackIndexGetCount(table, 0) && !middle; ++at) {
        BackRecord r = BackRecOpenAt(table, 0, at);
        if (r <= 0) continue;
        const TesDateTime when = DateOf(r, CALL_FIELD_START);
        // "Stays" is on the 19th too, at 15:00, so the hour is needed to pick the instance of the
        // series.
        if (when.day == 19 && when.hour == 9) middle = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(middle, 0);
    m_own.push_back(middle);
    EntryDeleteRequest request = {};
    request.view = (EntrySectionView*)m_calls;
    request.entry = middle;
    // This flag widens the deletion from the one entry named to its whole series, so the count
    // drops by three and not by one.
    request.repeatFlag = TRUE;
    request.passOn = 1;  // no Undo step
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_calls};
    PumpMsg msg = PumpMsg();
    msg.window = m_window;
    msg.lParam = (LPARAM)&request;
    EXPECT_EQ(CallOnDeleteEntry(&msg, words), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(msg.result, 1);
    EXPECT_EQ(BackIndexGetCount(table, 0), before) << "every instance of the series deleted";
    // The count alone would not show which rows went, so the notes of the remaining calls are
    // collected and checked by name.
    std::vector<std::string> left;
    for (long at = 1; at <= BackIndexGetCount(table, 0); ++at) {
        BackRecord r = BackRecOpenAt(table, 0, at);
        if (r <= 0) continue;
        left.push_back(TextOf(r, CALL_FIELD_NOTE));
        BackRecClose(r, 0);
    }
    EXPECT_EQ(std::count(left.begin(), left.end(), std::string("Daily")), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), std::string("Stays")), 1);
}

TEST_F(CallEntryServices, CompletedMarksEverySelectedCallAndLeavesOtherEntries) {
    BackRecord calls[3] = {AddCall(TesAt(2025, 6, 4, 9, 0), "One"), AddCall(TesAt(2025, 6, 4, 10, 0), "Two"),
                           AddCall(TesAt(2025, 6, 5, 9, 0), "Three")};
    SectionInstance* address = SectionOf(1024);
    ASSERT_TRUE(address);
    // A contact is selected along with the calls to show that an entry of another section does not
    // make the command fail.
    BackRecord contact = Stored(address, [](BackRecord r) {
        const short selector = 0;
        BackFieldSet(r, ADDR_F_LAST_NAME, "Baker", -1);
        BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1);
    });
    // Emptied first, so that the selection holds just the three calls and the contact.
    SelClear(m_window, nullptr);
    for (BackRecord c : calls) ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)c, 0));
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)contact, 0));
    // The flag is the opposite of what gets stored: FALSE marks the calls completed, and TRUE
    // below opens them again.
    EXPECT_EQ(CallToggleCompletedSelection(m_window, FALSE), PUMP_CONTINUE) << UtilGetErrorCode();
    for (BackRecord c : calls) EXPECT_EQ(StoredCompleted(c), 1) << TextOf(c, CALL_FIELD_NOTE);
    EXPECT_EQ(CallToggleCompletedSelection(m_window, TRUE), PUMP_CONTINUE) << UtilGetErrorCode();
    for (BackRecord c : calls) EXPECT_EQ(StoredCompleted(c), 0) << TextOf(c, CALL_FIELD_NOTE);
    SelClear(m_window, nullptr);
}

TEST_F(CallEntryServices, AFollowUpOpensAnOpenCallDatedNowAndNewCallOpensOneDialog) {
    // The earlier call is completed and dated 2 June, so an open call dated 18 June in the dialog
    // shows that neither value was carried over.
    BackRecord earlier = AddCall(TesAt(2025, 6, 2, 9, 0), "Earlier", true);
    const long before = BackIndexGetCount(m_calls->sectionTable, 0);
    EXPECT_EQ(CallFollowUp(m_window, m_calls, earlier), PUMP_HANDLED) << UtilGetErrorCode();
    PumpPending();
    // The state and its record belong to the open dialog, so everything is read from them before
    // CloseCallDialogs.
    CallDialogState* s = nullptr;
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w && !s; w = FindWindowExA(nullptr, w, nullptr, nullptr))
        s = CallFindDialog(w);
    ASSERT_TRUE(s) << "the follow-up's dialog";
    ASSERT_GT(s->callRecord, 0);
    EXPECT_EQ(IntOf(s->callRecord, CALL_FIELD_COMPLETED), 0);
    const TesDateTime start = DateOf(s->callRecord, CALL_FIELD_START);
    // The expected "now" is a fixed time, 18 June 2025 at 10:00, so the check holds only while the
    // program's clock is kept there.
    EXPECT_EQ(SameTime(start, TesAt(2025, 6, 18, 10, 0)), true) << "dated now";
    // The expected status comes from the program's own string resource, so the check does not
    // depend on its wording. The string is released with LocalFree once it has been compared.
    char* status = AppLoadString(UtilGetResourceModule(), 1207);
    ASSERT_TRUE(status);
    EXPECT_EQ(TextOf(s->callRecord, CALL_FIELD_STATUS), status);
    LocalFree(status);
    CloseCallDialogs();
    PumpPending();
    EXPECT_EQ(OpenCallDialogs(), 0);
    EXPECT_EQ(BackIndexGetCount(m_calls->sectionTable, 0), before) << "cancelled: no new call";

    // New Call opens the dialog; asked again while it is open, nothing more opens.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_calls};
    PumpMsg command = PumpMsg();
    command.window = m_window;
    EXPECT_EQ(CallNewCallCommand(&command, words), PUMP_HANDLED) << UtilGetErrorCode();
    PumpPending();
    EXPECT_EQ(OpenCallDialogs(), 1);
    // The second command is answered PUMP_HANDLED just like the first, so the number of open
    // dialogs is what shows that no other one was opened.
    EXPECT_EQ(CallNewCallCommand(&command, words), PUMP_HANDLED);
    PumpPending();
    EXPECT_EQ(OpenCallDialogs(), 1);
    CloseCallDialogs();
    PumpPending();
}

TEST_F(CallEntryServices, ADialledCallAndShiftDialOpenTheDialogAndACallNamesItsNumber) {
    // The dialling dialog's finished call: a dialog prefilled from it.
    DialInfo info = {};
    lstrcpyA(info.number, "555-0142");
    lstrcpyA(info.firstName, "Dora");
    lstrcpyA(info.lastName, "Evans");
    PumpMsg answer = PumpMsg();
    // The return value shows only that no handler failed; whether the section took the call is
    // read from the result in answer.
    ASSERT_NE(PumpRaiseEventEvent(m_window, PHONE_MSG_DIALLED, 2, (LPARAM)&info, nullptr, &answer), 0) << UtilGetErrorCode();
    PumpPending();
    EXPECT_EQ(answer.result, 1) << "the Calls section took the call over";
    CallDialogState* s = nullptr;
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w && !s; w = FindWindowExA(nullptr, w, nullptr, nullptr))
        s = CallFindDialog(w);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->hasPrefill);
    EXPECT_STREQ(s->prefill.number, "555-0142");
    EXPECT_EQ(s->requestKind, 2);
    CloseCallDialogs();
    PumpPending();

    // Dial with Shift held on the Calls pages: a new call instead of the dialling dialog.
    BookTurnTo(m_window, 4104, m_calls, 0, 1);
    PumpPending();
    // Shift is simulated in this thread's own keyboard table, where the high bit, 0x80, means that
    // a key is down. The current state is read first so that the other keys keep theirs.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PumpMsg dial = PumpMsg();
    const int taken = PumpRaiseEventEvent(m_window, PHONE_MSG_DIAL_REQUEST, 0, 0, nullptr, &dial);
    // Shift is let go before any further messages are pumped. Left down, it would also turn the
    // plain Dial request below into a new call.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(taken, PUMP_HANDLED);
    PumpPending();
    EXPECT_EQ(OpenCallDialogs(), 1);
    CloseCallDialogs();
    PumpPending();
    // Without Shift the Dial command is left to the dialling dialog.
    PumpMsg plain = PumpMsg();
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PHONE_MSG_DIAL_REQUEST, 0, 0, nullptr, &plain), PUMP_CONTINUE);
    EXPECT_EQ(OpenCallDialogs(), 0);

    // The field to dial of a call with a number is 18; of one without, none.
    BackRecord withNumber = AddCall(TesAt(2025, 6, 4, 9, 0), "With number");
    PumpMsg field = PumpMsg();
    ASSERT_NE(PumpRaiseEventEvent(m_window, PHONE_MSG_DIAL_FIELD, 0, (LPARAM)withNumber, nullptr, &field), 0);
    EXPECT_EQ(field.result, CALL_FIELD_NUMBER);
    BackTable table = m_calls->sectionTable;
    // The same call is then stored with an empty number. It is already a stored row, so it is
    // locked before the change, and the chain of conditions stops at the first step that fails.
    ASSERT_TRUE(BackTableBeginWrite(table));
    EXPECT_TRUE(BackRecLock(withNumber) == 1 && BackFieldSet(withNumber, CALL_FIELD_NUMBER, "", -1) &&
                BackRecWrite(withNumber, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // A message of its own keeps the field number answered before from being mistaken for this
    // answer.
    PumpMsg none = PumpMsg();
    ASSERT_NE(PumpRaiseEventEvent(m_window, PHONE_MSG_DIAL_FIELD, 0, (LPARAM)withNumber, nullptr, &none), 0);
    EXPECT_EQ(none.result, 0);
}

TEST_F(CallEntryServices, ACallsContextMenuOffersAFollowUpAndCompletedCheckedByTheCall) {
    BackRecord open = AddCall(TesAt(2025, 6, 4, 9, 0), "Open one");
    BackRecord done = AddCall(TesAt(2025, 6, 4, 10, 0), "Done one", true);
    for (BackRecord call : {open, done}) {
        HMENU menu = CreatePopupMenu();
        // The menu's items take command numbers from 30000 on: the follow-up is 30000 and
        // Completed is 30001. The last value is the event that is raised below when the menu is
        // done with.
        ContextMenuBuild build = {menu, 30000, 6700};
        EntryMenuRequest request = {&build, m_calls, (INT_PTR)call};
        PumpMsg answer = PumpMsg();
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &answer), 0)
            << UtilGetErrorCode();
        EXPECT_EQ(answer.result, 1);
        // Both buffers start empty and stay so if an item is missing, which makes the checks below
        // fail.
        char follow[128] = "", completed[128] = "";
        GetMenuStringA(menu, 30000, follow, sizeof follow, MF_BYCOMMAND);
        GetMenuStringA(menu, 30001, completed, sizeof completed, MF_BYCOMMAND);
        EXPECT_STRNE(follow, "");
        EXPECT_STRNE(completed, "");
        // For a missing item GetMenuState returns -1, with every bit set, which would look
        // checked. The text checks above are what catch a missing item for the completed call.
        const UINT state = GetMenuState(menu, 30001, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, call == done);
        EXPECT_FALSE(GetMenuState(menu, 30000, MF_BYCOMMAND) & MF_GRAYED) << "a stored call can be followed up";
        PumpRaiseEventEvent(m_window, 6700, 0, 0, nullptr, nullptr);
        DestroyMenu(menu);
    }
}

}  // namespace
