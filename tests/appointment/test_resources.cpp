// Direct booking of resources: a meeting's room with a book of its own gets a copy of the
// meeting in that book, which follows the meeting when it moves and goes when it is
// cancelled. The room's book is a second real book on disk.
#include "appt_fixture.h"

#include "bookfile/section_list.h"
#include "clock.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/sect_create.h"
#include "temp_dir.h"

namespace {

// MakeRoomBook creates with the same BACK_FORMAT_CURRENT, and both opens below pass this list, so
// creating and opening have to change together.
const DWORD kRoomTags[] = {BACK_FORMAT_CURRENT, 0};

// Holds copies, texts included, so a row can still be checked after ReadRoom has closed the record
// and the book it came from.
struct RoomRow {
    TesDateTime start, end;
    int noDoubleBook;
    std::string subject;
    std::string messageId;
};

// Makes a book at path, with a calendar table when asked.
bool MakeRoomBook(const std::string& path, bool withCalendar) {
    VIRTUALFILE vf{};
    if (!PlatformFileToVF(&vf, nullptr, path.c_str())) return false;
    bool ok = BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1) != FALSE;
    BackFile file = ok ? BackFileOpenConvert(nullptr, 0, &vf, kRoomTags, 0, nullptr, 5, 66, nullptr) : 0;
    // Both the creation and the opening use vf, so its block is freed only after them, and before
    // the early return so that a failure does not leak it.
    GlobalFree(vf.block);
    if (file <= 0) return false;
    BackTable sections = SectCreateSectionsRecord(file);
    ok = sections > 0;
    if (sections > 0) BackTableClose(sections, 0);
    // With withCalendar false this still returns true, for a book that has its sections record but
    // no calendar table. The test for error 86 needs just that.
    if (ok && withCalendar) ok = SectCreateCalendarTable(nullptr, file, "Room") != FALSE;
    BackFileClose(file);
    return ok;
}

// What the room's calendar holds, read from its file.
std::vector<RoomRow> ReadRoom(const std::string& path) {
    std::vector<RoomRow> out;
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    BackFile file = BackFileOpenEx(nullptr, &vf, kRoomTags, 0, nullptr, 3);
    GlobalFree(vf.block);
    EXPECT_GT(file, 0) << TesErrorText();
    // An empty list looks like a room without bookings, which one test expects, but by now the
    // EXPECT_GT above has marked the test as failed.
    if (file <= 0) return out;
    BackTable table = BackFileOpenSectionTable(file, 1, path.c_str());
    EXPECT_GT(table, 0);
    if (table > 0) {
        // Positions count from 1 up to and including the count.
        for (long i = 1; i <= BackIndexGetCount(table, 0); ++i) {
            BackRecord r = BackRecOpenAt(table, 0, i);
            if (r <= 0) break;
            RoomRow row{};
            appt::GetDate(r, CAL_FIELD_START, &row.start);
            appt::GetDate(r, CAL_FIELD_END, &row.end);
            row.noDoubleBook = appt::GetInt(r, CAL_FIELD_NO_DOUBLE_BOOK);
            // The text may come back as null, and a std::string must not be built from null, so
            // null becomes the empty string here and for the message id.
            const char* subject = BackFieldGetText(r, CAL_FIELD_SUBJECT, 0);
            row.subject = subject ? subject : "";
            const char* id = BackFieldGetText(r, CAL_FIELD_MESSAGE_ID, 0);
            row.messageId = id ? id : "";
            out.push_back(row);
            BackRecClose(r, 0);
        }
        BackTableClose(table, 0);
    }
    BackFileRelease(file);
    return out;
}

// Gives day and time as text, so a failed comparison prints something readable: 2 March 2026 11:00
// becomes "02 11:00". Month and year take no part in the comparison.
std::string DayHm(const TesDateTime& d) {
    char text[24];
    snprintf(text, sizeof text, "%02d %02d:%02d", d.day, d.hour, d.minute);
    return text;
}

}  // namespace

// Each test makes a room book in m_rooms, builds a meeting with Meeting, changes it with Move,
// whose save does the booking, and then reads the room book back from disk.
class TesResourceBook : public TesAppointmentBook {
protected:
    void SetUp() override {
        TesAppointmentBook::SetUp();
        InstallInTray();
    }
    // A meeting the user chairs, with one attendee of the given kind of booking.
    BackRecord Meeting(const TesDateTime& start, const TesDateTime& end, const char* name, const char* bookPath,
                       DWORD flags, int state = 0) {
        // Stored first, because an entry that is not in the book does not count as a meeting.
        BackRecord m = StoredAppointment(start, end, "Planning");
        MakeMeeting(m, false);
        INT_PTR object = BackSchedOpen(m);
        EXPECT_GT(object, 0);
        EXPECT_TRUE(BackSchedAddAttendee(object, 4, name, nullptr)) << TesErrorText();
        // The attendee just added is fetched back as the first one, so this helper suits meetings
        // with a single attendee.
        INT_PTR attendee = BackSchedAttendeeFirst(object);
        EXPECT_GT(attendee, 0);
        if (bookPath) {
            EXPECT_TRUE(BackSchedSetAttendeeBook(attendee, bookPath));
        }
        EXPECT_TRUE(BackSchedSetAttendeeFlags(attendee, flags));
        if (state) {
            EXPECT_TRUE(BackSchedSetAttendeeState(attendee, state));
        }
        EXPECT_TRUE(BackSchedClose(object));
        return m;
    }
    // Hands back the result of Save for the caller to check: 1 when the meeting was written, 0
    // when an error stopped it.
    int Move(BackRecord m, const TesDateTime& start, const TesDateTime& end) {
        EXPECT_TRUE(appt::SetDate(m, CAL_FIELD_START, start));
        EXPECT_TRUE(appt::SetDate(m, CAL_FIELD_END, end));
        return Save(m);
    }
    TesTempDir m_rooms;
};

TEST_F(TesResourceBook, AMeetingIsBookedInItsRoomsBookAndTheBookingFollowsItUntilCancelled) {
    // January lies well before the meetings in March, so none of them has ended when it is moved
    // or cancelled.
    TesFixedClock clock(TesAt(2026, 1, 5, 8, 0));
    std::string room = m_rooms.File("Room.TS6");
    ASSERT_TRUE(MakeRoomBook(room, true));
    // No book path: the room's name names its book.
    BackRecord m = Meeting(TesAt(2026, 3, 2, 9, 0), TesAt(2026, 3, 2, 10, 0), room.c_str(), nullptr,
                           BACK_ATTENDEE_DIRECT);
    // The meeting was stored at 9:00 and is saved at 11:00, so a room row at 11:00 shows that the
    // booking took the newly saved times.
    ASSERT_EQ(Move(m, TesAt(2026, 3, 2, 11, 0), TesAt(2026, 3, 2, 12, 0)), 1) << TesErrorText();
    std::vector<RoomRow> rows = ReadRoom(room);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(DayHm(rows[0].start), "02 11:00");
    EXPECT_EQ(DayHm(rows[0].end), "02 12:00");
    EXPECT_EQ(rows[0].noDoubleBook, 1) << "the meeting itself may be double-booked; the room may not";
    EXPECT_EQ(appt::GetInt(m, CAL_FIELD_NO_DOUBLE_BOOK), 0);
    EXPECT_EQ(rows[0].subject, "Planning");
    const char* id = BackFieldGetText(m, CAL_FIELD_MESSAGE_ID, 0);
    // Checked before the comparison, since two blank ids would be equal and prove nothing.
    ASSERT_TRUE(id && *id);
    EXPECT_EQ(rows[0].messageId, id);

    // Moving the meeting moves the room's copy, and makes no second one.
    ASSERT_EQ(Move(m, TesAt(2026, 3, 3, 14, 0), TesAt(2026, 3, 3, 15, 30)), 1) << TesErrorText();
    rows = ReadRoom(room);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(DayHm(rows[0].start), "03 14:00");
    EXPECT_EQ(DayHm(rows[0].end), "03 15:30");

    // Cancelling the meeting takes the room's copy out.
    ASSERT_EQ(Save(m, TRUE), 1) << TesErrorText();
    EXPECT_TRUE(ReadRoom(room).empty());
}

TEST_F(TesResourceBook, OnlyDirectlyBookedAttendeesThatAreNotLeftOutAreBooked) {
    TesFixedClock clock(TesAt(2026, 1, 5, 8, 0));
    // The second and third rows each differ from the first in one value, the state or the flags,
    // so a missing booking can be put down to that value.
    struct Row {
        const char* what;
        DWORD flags;
        int state;
        size_t booked;
    };
    const Row rows[] = {
        {"booked directly", BACK_ATTENDEE_DIRECT, 0, 1},
        {"booked directly but left out", BACK_ATTENDEE_DIRECT, BACK_ATTENDEE_SKIPPED, 0},
        {"invited by mail", 0, 0, 0},
    };
    int n = 0;
    for (const Row& row : rows) {
        // Each row gets a book of its own, Room1 to Room3, so a booking made for one row is not
        // counted in the next.
        std::string room = m_rooms.File(("Room" + std::to_string(++n) + ".TS6").c_str());
        ASSERT_TRUE(MakeRoomBook(room, true));
        // The book path names the book; the name is only the room's.
        BackRecord m = Meeting(TesAt(2026, 3, 4, 9, 0), TesAt(2026, 3, 4, 10, 0), "Blue room", room.c_str(),
                               row.flags, row.state);
        // The save must give 1 in each row: an attendee that is not booked is no error.
        ASSERT_EQ(Move(m, TesAt(2026, 3, 4, 10, 0), TesAt(2026, 3, 4, 11, 0)), 1) << row.what << ": " << TesErrorText();
        EXPECT_EQ(ReadRoom(room).size(), row.booked) << row.what;
    }
}

TEST_F(TesResourceBook, ARoomBookWithoutACalendarStopsTheSaveWithError86) {
    TesFixedClock clock(TesAt(2026, 1, 5, 8, 0));
    std::string room = m_rooms.File("Empty.TS6");
    ASSERT_TRUE(MakeRoomBook(room, false));
    BackRecord m = Meeting(TesAt(2026, 3, 5, 9, 0), TesAt(2026, 3, 5, 10, 0), "Hall", room.c_str(),
                           BACK_ATTENDEE_DIRECT);
    EXPECT_EQ(Move(m, TesAt(2026, 3, 5, 11, 0), TesAt(2026, 3, 5, 12, 0)), 0);
    EXPECT_EQ(UtilGetErrorCode(), 86);
    // Cleared once checked, so that the 86 does not linger for the calls that follow.
    UtilClearError();
    // Read through a second record opened from the book, because m itself still holds the unsaved
    // 11:00.
    appt::RecordRef stored(BackRecOpenAttached(m));
    TesDateTime s{};
    ASSERT_GT(stored.record, 0);
    ASSERT_TRUE(appt::GetDate(stored.record, CAL_FIELD_START, &s));
    EXPECT_EQ(DayHm(s), "05 09:00") << "the meeting keeps its stored time";
    // Drops the unsaved times, so m is not left modified when the test ends.
    BackRecRevert(m);
}
