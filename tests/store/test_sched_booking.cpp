// A meeting's attendees kept with the meeting in the book, and the store's side of booking a
// meeting directly into a resource's own book: its calendar table, the transport and the
// booking of a copy.
#include "store_fixture.h"

namespace {

// The first number in each row is the one the tests pass to BackFieldSet and BackFieldGetText. The
// diary and the room's calendar are both defined from these rows, so a meeting copied between them
// finds its start, end, subject and id under the same numbers.
const BackFieldRow kMeetingFields[] = {
    {7, "Start", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {8, "End", BACK_KIND_DATE, 1},
    {9, "Subject", BACK_KIND_TEXT, 255},
    {30, "Message Id", BACK_KIND_TEXT, 80},
};
const int kFieldCount = (int)(sizeof kMeetingFields / sizeof kMeetingFields[0]);

// Holds its own copies of the text, so a test can compare attendees after the walk has moved on or
// the object is closed.
struct AttendeeSeen {
    std::string name, address, book;
    DWORD flags;
    int kind, state;
    BOOL excluded;
};

std::vector<AttendeeSeen> WalkAttendees(INT_PTR object) {
    std::vector<AttendeeSeen> out;
    // Zero ends the walk, while -1 reports a failure and would pass the loop's test as a handle,
    // hence the separate check and break.
    for (INT_PTR a = BackSchedAttendeeFirst(object); a; a = BackSchedAttendeeNext(object)) {
        EXPECT_NE(a, -1);
        if (a == -1) break;
        const BackAttendeeInfo* info = BackSchedGetAttendeeInfo(a);
        // An attendee without details still takes a place in the list, so the count and the
        // positions the tests index stay true.
        if (!info) {
            out.push_back({"<none>", "", "", 0, 0, 0, FALSE});
            UtilClearError();
            continue;
        }
        out.push_back({info->name, info->address, info->bookPath ? info->bookPath : "<none>", info->flags,
                       info->kind, info->state, BackSchedAttendeeExcluded(a)});
    }
    return out;
}

}  // namespace

class SchedBookingTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        m_diary = NewTable("Diary", 0x100, kMeetingFields, kFieldCount);
    }
    // A test that closes the diary itself must set m_diary to 0, or the handle would be closed a
    // second time here.
    void TearDown() override {
        if (m_diary > 0) BackTableClose(m_diary, 0);
        StoreTest::TearDown();
    }
    // The record comes back written but still open; the caller closes it.
    BackRecord StoredMeeting(const char* subject) {
        BackRecord r = BackRecCreate(m_diary);
        EXPECT_TRUE(BackFieldSet(r, 9, subject, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    BackTable m_diary = 0;
};

TEST_F(SchedBookingTest, AttendeesAndTheirBookingDetailsSurviveClosingTheBook) {
    BackRecord m = StoredMeeting("Planning");
    INT_PTR object = 0;
    ASSERT_GT(BackSchedCreateFor(0, m, 0, &object), 0);
    ASSERT_TRUE(BackSchedAddAttendee(object, 0, "Ann", "ann@example.org"));
    ASSERT_TRUE(BackSchedAddAttendee(object, 2, "Bo", "bo@example.org"));
    ASSERT_TRUE(BackSchedAddAttendee(object, 4, "Blue room", nullptr));
    // The address differs, so the refusal rests on the name alone. The count of 3 after reopening
    // shows that nothing was added.
    EXPECT_EQ(ExpectStoreError(72, [&] { BackSchedAddAttendee(object, 0, "ann", "other@example.org"); }), 72)
        << "names compare without case";
    // First restarts the walk and each Next moves it on one, in the order of adding: Ann, Bo, Blue
    // room. The walk's position belongs to the object, so the later Next call continues from the
    // room and gets 0.
    INT_PTR room = BackSchedAttendeeFirst(object);
    room = BackSchedAttendeeNext(object);
    room = BackSchedAttendeeNext(object);
    ASSERT_GT(room, 0);
    ASSERT_TRUE(BackSchedSetAttendeeFlags(room, BACK_ATTENDEE_DIRECT));
    ASSERT_TRUE(BackSchedSetAttendeeBook(room, "C:\\Rooms\\Blue.TS6"));
    ASSERT_TRUE(BackSchedSetAttendeeState(room, BACK_ATTENDEE_SKIPPED));
    EXPECT_EQ(BackSchedAttendeeNext(object), 0) << "the walk ends after the last";
    ASSERT_TRUE(BackSchedClose(object));
    BackRecClose(m, 0);
    BackTableClose(m_diary, 0);
    m_diary = 0;
    Reopen();
    m_diary = BackTableOpen(m_file, "Diary");
    ASSERT_GT(m_diary, 0);
    BackRecord again = BackRecOpenAt(m_diary, 0, 1);
    ASSERT_GT(again, 0);
    object = BackSchedOpen(again);
    ASSERT_GT(object, 0);
    std::vector<AttendeeSeen> seen = WalkAttendees(object);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, "Ann");
    EXPECT_EQ(seen[0].address, "ann@example.org");
    EXPECT_EQ(seen[0].book, "<none>");
    // Ann was given no flags, state or book, so she shows the defaults beside the room's stored
    // values.
    EXPECT_EQ(seen[0].flags, 0u);
    EXPECT_FALSE(seen[0].excluded);
    EXPECT_EQ(seen[1].name, "Bo");
    EXPECT_EQ(seen[1].kind, 2);
    EXPECT_EQ(seen[2].name, "Blue room");
    EXPECT_EQ(seen[2].kind, 4);
    EXPECT_EQ(seen[2].book, "C:\\Rooms\\Blue.TS6");
    EXPECT_EQ(seen[2].flags, BACK_ATTENDEE_DIRECT);
    EXPECT_TRUE(seen[2].excluded);
    // The chairperson and options written before the attendees are still there.
    BOOL userIsChair = FALSE;
    EXPECT_NE(BackSchedGetChair(object, &userIsChair), 0);
    EXPECT_TRUE(userIsChair);
    EXPECT_TRUE(BackSchedClose(object));
    BackRecClose(again, 0);
}

TEST_F(SchedBookingTest, ABookingIsACopyInTheResourcesCalendarCarryingTheMeetingsId) {
    BackRecord m = StoredMeeting("Planning");
    INT_PTR object = 0;
    ASSERT_GT(BackSchedCreateFor(0, m, 0, &object), 0);
    // Room for the 80 characters of field 30 and the terminating null.
    char id[81] = "";
    ASSERT_TRUE(BackSchedMakeMessageId(object, id, nullptr));

    std::string roomPath = Fresh("Room.TS6");
    BackFile room = CreateAndOpen(roomPath);
    ASSERT_GT(room, 0);
    // Without a calendar table the book has none to give; another kind is an error.
    EXPECT_EQ(BackFileOpenSectionTable(room, 1, roomPath.c_str()), 0);
    EXPECT_EQ(ExpectStoreError(1, [&] { BackFileOpenSectionTable(room, 4, roomPath.c_str()); }), 1);
    // "Notes" is created first, so getting "Room" back shows that the table is picked by its type
    // and not by its position.
    ASSERT_TRUE(BackTableCreate(room, "Notes", 0x500));
    ASSERT_TRUE(BackTableCreate(room, "Room", 0x100));
    BackTable calendar = BackFileOpenSectionTable(room, 1, roomPath.c_str());
    ASSERT_GT(calendar, 0);
    char name[64] = "";
    ASSERT_TRUE(BackTableGetName(calendar, name, sizeof name));
    EXPECT_STREQ(name, "Room");
    // The new calendar needs the meeting's fields before the copy is made.
    ASSERT_EQ(BackDefineFields(calendar, kMeetingFields, kFieldCount), kFieldCount);

    INT_PTR transport = BackSchedOpenTransport(0, room, 1, roomPath.c_str(), "Direct book resource munger", 4);
    ASSERT_GT(transport, 0);
    // A record of the meeting's own book is not a booking in the room's.
    EXPECT_EQ(ExpectStoreError(1, [&] { BackSchedBookEntry(object, transport, m); }), 1);
    BackRecord copy = BackRecCopy(calendar, m, 0);
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BackSchedBookEntry(object, transport, copy));
    // Flag 1 closes the transport, so the handle is refused on the second call. The copy is
    // written only afterwards: the booking doesn't need the transport to stay open.
    ASSERT_TRUE(BackMailSetFlag(transport, 1));
    EXPECT_EQ(ExpectStoreError(1, [&] { BackMailSetFlag(transport, 1); }), 1) << "a closed transport is gone";
    ASSERT_TRUE(BackRecWrite(copy, 1));
    EXPECT_STREQ(BackFieldGetText(copy, 30, 0), id);
    EXPECT_STREQ(BackFieldGetText(copy, 9, 0), "Planning");
    // One record: the refused attempt with the diary's own record left nothing in the room.
    EXPECT_EQ(BackIndexGetCount(calendar, 0), 1);
    BackRecClose(copy, 0);
    BackTableClose(calendar, 0);
    BackFileClose(room);
    EXPECT_TRUE(BackSchedClose(object));
    BackRecClose(m, 0);
}

TEST_F(SchedBookingTest, AnAppointmentMovedOverItsOwnTimesDoesNotClashWithItself) {
    BackRecord m = BackRecCreate(m_diary);
    TesDateTime s{2026, 3, 2, 10, 0, 0, 0}, e{2026, 3, 2, 11, 0, 0, 0};
    ASSERT_TRUE(BackFieldSet(m, 7, &s, 1));
    ASSERT_TRUE(BackFieldSet(m, 8, &e, 1));
    ASSERT_TRUE(BackRecWrite(m, 1));
    // A second handle on the row just written, so the appointment has to be recognised by its row,
    // not by an equal handle.
    BackRecord sameRow = BackRecOpenAt(m_diary, 0, 1);
    ASSERT_GT(sameRow, 0);
    // 10:30 to 11:30 overlaps the stored 10:00 to 11:00 by half an hour, so only the row being the
    // same can give 0.
    TesDateTime ms{2026, 3, 2, 10, 30, 0, 0}, me{2026, 3, 2, 11, 30, 0, 0};
    EXPECT_EQ(BackConflictTest(m, sameRow, &ms, &me), 0);
    // Has the same 10:00 to 11:00 as the stored row but is a separate record, never written; the
    // same half-hour overlap now counts as a clash.
    BackRecord other = BackRecCreate(m_diary);
    ASSERT_TRUE(BackFieldSet(other, 7, &s, 1));
    ASSERT_TRUE(BackFieldSet(other, 8, &e, 1));
    EXPECT_EQ(BackConflictTest(other, sameRow, &ms, &me), 1) << "another appointment at those times clashes";
    BackRecClose(other, 0);
    BackRecClose(sameRow, 0);
    BackRecClose(m, 0);
}
