// The call services the quick call line and the entry services use on a real book: a call's
// dates made whole, and a call linked to a contact both ways (again without complaint).
#include "call_program.h"

namespace {

// Makes calls straight in the section's table, with no dialog in between, runs one service on
// them, and reads back the fields, links or count. A record from NewCall stays open until the case
// closes it. Cases that store or delete do so between BackTableBeginWrite and BackTableEndWrite;
// the dates case works on records it never writes.
class CallServices : public TesCallProgram {
protected:
    BackRecord NewCall() {
        BackRecord call = BackRecCreate(Calls()->sectionTable);
        EXPECT_GT(call, 0);
        return call;
    }
    // Copies the value out, so the date outlives the record. An absent field gives all zeros,
    // which equals none of the dates expected below.
    static TesDateTime Date(BackRecord r, int field) {
        TesDateTime d{};
        if (const void* v = BackFieldGet(r, field, nullptr)) memcpy(&d, v, sizeof d);
        return d;
    }
};

}  // namespace

TEST_F(CallServices, ACallsDatesAreMadeWhole) {
    // The case without a start expects exactly this time, so it passes only while the service
    // takes this minute as now.
    const TesDateTime now = TesAt(2025, 6, 18, 10, 0);
    TesDateTime marker{};
    memset(&marker, 1, sizeof marker);
    // An end that is a marker becomes the start, but a real end before the start becomes the last
    // second of the start's day: 15:00 to 9:00 turns into 15:00 to 23:59:59. The pair 15:00 to
    // 15:20 must come through untouched.
    struct Case {
        const char* name;
        bool hasStart;
        TesDateTime start;
        TesDateTime end;
        TesDateTime wantStart;
        TesDateTime wantEnd;
    } cases[] = {
        {"no start", false, {}, marker, now, now},
        {"end before start", true, TesAt(2025, 6, 10, 15, 0), TesAt(2025, 6, 10, 9, 0), TesAt(2025, 6, 10, 15, 0),
         {2025, 6, 10, 23, 59, 59, 0}},
        {"end a marker", true, TesAt(2025, 6, 10, 15, 0), marker, TesAt(2025, 6, 10, 15, 0), TesAt(2025, 6, 10, 15, 0)},
        {"whole already", true, TesAt(2025, 6, 10, 15, 0), TesAt(2025, 6, 10, 15, 20), TesAt(2025, 6, 10, 15, 0),
         TesAt(2025, 6, 10, 15, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackRecord call = NewCall();
        if (c.hasStart) {
            ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_START, &c.start, 1));
        }
        ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_END, &c.end, 1));
        // Set to 1 first, so that the 0 expected below can only come from the service.
        int32_t one = 1;
        ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_REPEAT, &one, 1));
        ASSERT_TRUE(CallEnsureDateTime(m_window, call));
        TesDateTime start = Date(call, CALL_FIELD_START), end = Date(call, CALL_FIELD_END);
        EXPECT_EQ(UtilCompareDateTimes(&start, &c.wantStart), 0);
        EXPECT_EQ(UtilCompareDateTimes(&end, &c.wantEnd), 0) << (int)end.day << " " << (int)end.hour;
        EXPECT_EQ(FieldInt(call, CALL_FIELD_REPEAT), 0) << "a converted call does not repeat";
        BackRecClose(call, 0);
    }
}

TEST_F(CallServices, ACallAndAContactAreLinkedBothWaysAndALinkThereAlreadyIsNoFailure) {
    BackRecord contact = AddContact("Ann", "Smith", 1);
    BackTable table = Calls()->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord call = NewCall();
    ASSERT_TRUE(CallEnsureDateTime(m_window, call));
    ASSERT_TRUE(BackRecWrite(call, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // Round 0 makes the links; round 1 meets them already there and must still succeed with no
    // error left pending.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(CallLinkRecords(m_window, call, contact, 0)) << UtilGetErrorCode();
        EXPECT_FALSE(UtilIsErrorPending());
        EXPECT_TRUE(LinkedTo(call, contact, CALL_LINK_CONTACT));
        EXPECT_TRUE(LinkedTo(contact, call, CALL_LINK_CONTACT));
    }
    EXPECT_FALSE(BackRecIsLocked(call)) << "the locks taken for the link are given back";
    EXPECT_FALSE(BackRecIsLocked(contact));
    BackRecClose(call, 0);
    BackRecClose(contact, 0);
}

TEST_F(CallServices, DeletingACallTakesItFromTheBookAndTheSaveCallbackDoesSoForAnInstance) {
    BackTable table = Calls()->sectionTable;
    std::vector<BackRecord> made;
    ASSERT_TRUE(BackTableBeginWrite(table));
    for (int i = 0; i < 2; ++i) {
        BackRecord call = NewCall();
        ASSERT_TRUE(CallEnsureDateTime(m_window, call));
        ASSERT_TRUE(BackRecWrite(call, 1));
        made.push_back(call);
    }
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    ASSERT_EQ(CallCount(), 2);
    // Deleting starts in a second write, after the count of 2 has shown that both calls were
    // stored.
    ASSERT_TRUE(BackTableBeginWrite(table));
    EXPECT_TRUE(CallDeleteInstance(m_window, Calls(), made[0], TRUE));
    CallSaveContext context{};
    context.section = Calls();
    EXPECT_EQ(CallSaveInstance(1, 0, m_window, nullptr, nullptr, made[1], 0, &context, 0, 0, 0), made[1]);
    // An operation the callback does not know fails.
    INT_PTR unknown = -2;
    // Failure may come as a returned -1 or as an exception; both end as -1 here.
    try {
        unknown = CallSaveInstance(9, 0, m_window, nullptr, nullptr, made[1], 0, &context, 0, 0, 0);
    } catch (CTesException*) {
        unknown = -1;
    }
    EXPECT_EQ(unknown, -1);
    UtilClearError();
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    EXPECT_EQ(CallCount(), 0);
    // The handles outlive the deleted calls and still have to be closed.
    for (BackRecord r : made) BackRecClose(r, 0);
}
