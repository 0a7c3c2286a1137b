// Entries of other sections copied into the calendar: tasks, Planner events, anniversaries,
// calls, cards and appointments of another calendar, each a record of its own section's
// table in the same real book, become appointments at the times their kind gives them.
#include "appt_fixture.h"

#include <memory>

#include "pump_msgs.h"
#include "bookfile/cost_codes.h"
#include "clock.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/sect_create.h"

namespace {

// Raising this event directly runs just the step that adapts a copy already made; the last test
// goes through the copy service instead.
const UINT kAdaptCopy = 5510;
// 15:37 is neither a full hour nor an edge of the working day, so a time wrongly taken from the
// clock instead of the calendar's options would show in the results.
const TesDateTime kNow = TesAt(2026, 4, 20, 15, 37);  // "today" for every case

// The fields are padded to a fixed width, so for these dates the time always begins at position
// 11. The last test relies on that when it cuts the date off.
std::string Stamp(const TesDateTime& d) {
    char text[32];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
    return text;
}

// Builds a date whose parts all hold the same small number, as no real date in these tests does.
// In the rows below, 2 stands for today and 1 for no date.
TesDateTime Marker(int value) {
    TesDateTime d{};
    d.year = (uint16_t)value;
    d.month = d.day = d.hour = d.minute = d.second = d.hundredths = (uint8_t)value;
    return d;
}

// An absent field, a null text and an empty one all come back as "", so a check through this
// cannot tell them apart. Existence is asked first, before the text is fetched.
std::string TextOf(BackRecord r, int field) {
    const char* text = BackFieldExists(r, field) ? BackFieldGetText(r, field, 0) : nullptr;
    return text ? text : "";
}

// What a source entry holds before it is copied.
struct Source {
    DWORD type;
    bool hasStart = false;
    TesDateTime start{}, end{};
    bool hasRow = false;
    int row = 0;
    const char* messageId = nullptr;
};

}  // namespace

class TesCopyIntoCalendar : public TesAppointmentBook {
protected:
    void SetUp() override {
        TesAppointmentBook::SetUp();
        // A failed assert in the base set-up leaves that function alone, so it is checked here
        // before the book and calendar are used.
        if (HasFatalFailure()) return;
        // The other sections' tables, made in the same book as the program makes them.
        BackFile file = m_book->File();
        BackTable sections = m_book->Data()->SectionsTable;
        // Passed by address and shared by all six calls, so a value changed by one section's
        // creation is seen by the next.
        int sequence = 40;
        const struct {
            DWORD type;
            const char* name;
        } kinds[] = {{512, "Planner"}, {768, "Tasks"}, {1536, "Anniversaries"}, {1792, "Calls"}, {1024, "Cards"},
                     {256, "Second diary"}};
        for (const auto& kind : kinds) {
            ASSERT_TRUE(SectCreateKindSection(nullptr, kind.type, file, sections, kind.name, kind.name, &sequence,
                                              nullptr, nullptr))
                << kind.name << ": " << TesErrorText();
            // The table is opened under the same name that was given when the section was created.
            BackTable table = BackTableOpen(file, kind.name);
            ASSERT_GT(table, 0) << kind.name;
            // Listed after the assert, so that tear-down closes just the tables that were really
            // opened.
            m_tables.push_back({kind.type, table});
        }
        // A book's repeat context is open while it is attached, and its cost lists take the
        // names a stored entry uses.
        ASSERT_TRUE(FileInitRepeatStore(Hwnd(), file) && FileOpenRepeatContext(Hwnd(), file)) << TesErrorText();
        ASSERT_TRUE(CostCreateRecords(file)) << TesErrorText();
        CalendarState* state = CalGetState(Calendar());
        // The expected times below are built on 08:00, 18:00 and 60 minutes. If the defaults ever
        // differ, the tests stop here with a clear cause and not with a wrong time in row after
        // row.
        ASSERT_EQ(state->options.workDayStart, 8 * 60);
        ASSERT_EQ(state->options.workDayEnd, 18 * 60);
        ASSERT_EQ(state->options.defaultDuration, 60);
    }
    // Works from the inside out: records, then their tables, then the repeat context, and the book
    // itself last through the base class. Handles that were never valid are skipped, because the
    // helpers list a record even when creating it failed.
    void TearDown() override {
        for (BackRecord r : m_records)
            if (r > 0) BackRecClose(r, 0);
        for (auto& t : m_tables) BackTableClose(t.second, 0);
        FileCloseRepeatContext(Hwnd());
        TesAppointmentBook::TearDown();
    }

    // Gives 0 for a kind that set-up did not make.
    BackTable Table(DWORD type) {
        for (auto& t : m_tables)
            if (t.first == type) return t.second;
        return 0;
    }

    // A stored entry of the kind's table.
    BackRecord Make(const Source& s, const char* subject = "From elsewhere") {
        BackRecord r = BackRecCreate(Table(s.type));
        EXPECT_GT(r, 0);
        // Listed at once, so the record is closed at tear-down even if one of the writes below
        // fails.
        m_records.push_back(r);
        // A card's field 9 is not a subject.
        if (s.type != 1024) {
            EXPECT_TRUE(BackFieldSet(r, CAL_FIELD_SUBJECT, subject, -1));
        }
        if (s.hasStart) {
            EXPECT_TRUE(appt::SetDate(r, CAL_FIELD_START, s.start));
            EXPECT_TRUE(appt::SetDate(r, CAL_FIELD_END, s.end));
        }
        if (s.hasRow) {
            // The field is written from a 16-bit variable, since the call takes an address;
            // passing the int's own address would hand over the wrong width.
            int16_t row = (int16_t)s.row;
            EXPECT_TRUE(BackFieldSet(r, 18, &row, 1));
        }
        // Only a source with a message id gets fields 21 and 24 here. A plain appointment that
        // should carry them has to have them written afterwards.
        if (s.messageId) {
            EXPECT_TRUE(BackFieldSet(r, CAL_FIELD_MESSAGE_ID, s.messageId, -1));
            EXPECT_TRUE(appt::SetDate(r, 21, kNow));
            int32_t sequence = 4;
            EXPECT_TRUE(BackFieldSet(r, 24, &sequence, 1));
        }
        // Stored before use, so that the copy is taken from a record as it stands in its section's
        // table.
        EXPECT_TRUE(BackRecWrite(r, 1)) << TesErrorText();
        return r;
    }

    // Raises 5510 for a copy of the source in the calendar's table, as the copy service does
    // with the source's rendering; the request keeps the copy (closed at tear-down).
    int Adapt(BackRecord source, EntryCopyRequest* request, const char* text = "Rendered text") {
        *request = EntryCopyRequest();
        request->target = Calendar();
        request->source = source;
        request->copy = BackRecCopy(Calendar()->sectionTable, source, 1);
        EXPECT_GT(request->copy, 0);
        m_records.push_back(request->copy);
        request->text0 = text;
        return PumpRaiseEventEvent(Hwnd(), kAdaptCopy, 0, (LPARAM)request, nullptr, nullptr);
    }

    std::vector<std::pair<DWORD, BackTable>> m_tables;
    // Sources, copies and the rules handed back are all kept here, whichever table they belong to,
    // and closed together before the tables.
    std::vector<BackRecord> m_records;
};

TEST_F(TesCopyIntoCalendar, EachKindOfEntryGetsTheTimesAndSubjectOfItsKind) {
    TesFixedClock clock(kNow);
    struct Row {
        const char* what;
        Source source;
        const char* start;
        const char* end;
        const char* subject;  // the rendering, or the source's own subject kept
        bool rule;
    };
    // The Planner rows show when a rule is made. 3 June 22:00 to 4 June 02:00 stays one
    // appointment over midnight. With the end on 5 June it becomes a daily one, and as 02:00 would
    // come before 22:00 on the same day, the first day ends at 23:59.
    const Row rows[] = {
        {"a task dated 12 May: the working day",
         {768, true, TesAt(2026, 5, 12, 0, 0), TesAt(2026, 5, 14, 0, 0)}, "2026-05-12 08:00", "2026-05-12 18:00",
         "From elsewhere", false},
        {"a task dated with the today marker: today's working day",
         {768, true, Marker(2), Marker(1)}, "2026-04-20 08:00", "2026-04-20 18:00", "From elsewhere", false},
        {"a task without a date: today's working day",
         {768, true, Marker(1), Marker(1)}, "2026-04-20 08:00", "2026-04-20 18:00", "From elsewhere", false},
        {"a Planner event over three days: its first day at its hours, repeating",
         {512, true, TesAt(2026, 6, 3, 9, 0), TesAt(2026, 6, 5, 17, 0), true, 2}, "2026-06-03 09:00",
         "2026-06-03 17:00", "Rendered text", true},
        {"a one-day Planner event keeps its times",
         {512, true, TesAt(2026, 6, 3, 9, 0), TesAt(2026, 6, 3, 17, 0), true, 2}, "2026-06-03 09:00",
         "2026-06-03 17:00", "Rendered text", false},
        {"a Planner event into the night keeps its times",
         {512, true, TesAt(2026, 6, 3, 22, 0), TesAt(2026, 6, 4, 2, 0), true, 2}, "2026-06-03 22:00",
         "2026-06-04 02:00", "Rendered text", false},
        {"a Planner event 22:00-02:00 over days ends at 23:59 of its first day",
         {512, true, TesAt(2026, 6, 3, 22, 0), TesAt(2026, 6, 5, 2, 0), true, 2}, "2026-06-03 22:00",
         "2026-06-03 23:59", "Rendered text", true},
        {"an anniversary: its date at the start of the working day, the default length",
         {1536, true, TesAt(2026, 2, 14, 0, 0), TesAt(2026, 2, 14, 0, 0)}, "2026-02-14 08:00", "2026-02-14 09:00",
         "From elsewhere", false},
        {"a call keeps its times, titled with its rendering",
         {1792, true, TesAt(2026, 3, 9, 10, 15), TesAt(2026, 3, 9, 10, 25)}, "2026-03-09 10:15", "2026-03-09 10:25",
         "Rendered text", false},
        {"a card: today at the start of the working day, 60 minutes",
         {1024}, "2026-04-20 08:00", "2026-04-20 09:00", "Rendered text", false},
        {"an appointment of another calendar is copied as it is",
         {256, true, TesAt(2026, 7, 1, 11, 0), TesAt(2026, 7, 1, 12, 30)}, "2026-07-01 11:00", "2026-07-01 12:30",
         "From elsewhere", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BackRecord source = Make(row.source);
        EntryCopyRequest request{};
        ASSERT_NE(Adapt(source, &request), PUMP_FAIL) << TesErrorText();
        TesDateTime start{}, end{};
        ASSERT_TRUE(appt::GetDate((BackRecord)request.copy, CAL_FIELD_START, &start));
        ASSERT_TRUE(appt::GetDate((BackRecord)request.copy, CAL_FIELD_END, &end));
        EXPECT_EQ(Stamp(start), row.start);
        EXPECT_EQ(Stamp(end), row.end);
        EXPECT_EQ(TextOf((BackRecord)request.copy, CAL_FIELD_SUBJECT), row.subject);
        // A non-zero first word is the handle of a repeat rule. Just the two events that reach
        // from 3 to 5 June are expected to have one.
        EXPECT_EQ(request.passOn[0] != 0, row.rule);
        if (row.source.type == 512) {
            EXPECT_EQ(appt::GetInt((BackRecord)request.copy, CAL_FIELD_PENCILLED), 2) << "the Planner's row";
        }
        if (request.passOn[0]) {
            auto rule = (BackRecord)request.passOn[0];
            // The rule comes back open and is the caller's to close, so it is listed before the
            // asserts that could end the test.
            m_records.push_back(rule);
            TesDateTime ruleStart{}, ruleEnd{};
            ASSERT_TRUE(appt::GetDate(rule, 6, &ruleStart));
            ASSERT_TRUE(appt::GetDate(rule, 7, &ruleEnd));
            // The rule spans the whole event as the source had it, 3 June to 5 June, while the
            // copy checked above was cut to the first day.
            EXPECT_EQ(Stamp(ruleStart), Stamp(row.source.start));
            EXPECT_EQ(Stamp(ruleEnd), Stamp(row.source.end));
            // From 3 June to 5 June is a difference of 2 days, plus one for the first, which makes
            // 3 occurrences.
            EXPECT_EQ(appt::GetInt(rule, 9), 3) << "the days of the event plus one";
            EXPECT_EQ(appt::GetInt(rule, 8), 1);
            const int zeros[] = {3, 4, 10, 11};
            for (int field : zeros) EXPECT_EQ(appt::GetInt(rule, field), 0) << "rule field " << field;
        }
    }
}

// What decides is the message id and not the scheduling fields themselves: both sources carry
// fields 21 and 24, and they are emptied only in the copy of the one that has an id.
TEST_F(TesCopyIntoCalendar, ACopyOfAMeetingLosesItsSchedulingFieldsAndAPlainAppointmentKeepsThem) {
    TesFixedClock clock(kNow);
    struct Row {
        const char* what;
        const char* messageId;
        bool cleared;
    };
    const Row rows[] = {{"a meeting", "<m-17@example.org>", true}, {"a plain appointment", nullptr, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Source s{256, true, TesAt(2026, 7, 2, 9, 0), TesAt(2026, 7, 2, 10, 0)};
        s.messageId = row.messageId;
        BackRecord source = Make(s);
        // The plain one carries scheduling fields without being a meeting.
        if (!row.messageId) {
            int32_t sequence = 4;
            ASSERT_TRUE(BackFieldSet(source, 24, &sequence, 1));
            ASSERT_TRUE(appt::SetDate(source, 21, kNow));
            // Written a second time, because Make had already stored the record without these two
            // fields.
            ASSERT_TRUE(BackRecWrite(source, 1));
        }
        EntryCopyRequest request{};
        ASSERT_NE(Adapt(source, &request), PUMP_FAIL) << TesErrorText();
        auto copy = (BackRecord)request.copy;
        EXPECT_TRUE(TextOf(copy, CAL_FIELD_MESSAGE_ID).empty());
        // Compares two truths, so one line serves both rows: the size must be zero for the meeting
        // and must not be zero for the plain appointment.
        EXPECT_EQ(BackFieldGetSize(copy, 24) == 0, row.cleared);
        EXPECT_EQ(BackFieldGetSize(copy, 21) == 0, row.cleared);
        if (row.cleared) {
            for (int field = CAL_FIELD_SCHED_FIRST; field <= CAL_FIELD_SCHED_LAST; ++field)
                EXPECT_EQ(BackFieldGetSize(copy, field), 0) << "field " << field;
        }
        // Clearing the scheduling fields must not touch the times, so the start is checked for
        // both rows.
        TesDateTime start{};
        ASSERT_TRUE(appt::GetDate(copy, CAL_FIELD_START, &start));
        EXPECT_EQ(Stamp(start), "2026-07-02 09:00");
    }
}

TEST_F(TesCopyIntoCalendar, AnEntryWithoutWhatItsKindNeedsFailsAndACopyForAnotherSectionIsLeftAlone) {
    TesFixedClock clock(kNow);
    struct Row {
        const char* what;
        Source source;
    };
    // Month 13 and day 40 exist in no calendar. The field is present and filled, unlike in the
    // rows that leave the date out.
    TesDateTime unreadable = TesAt(2026, 13, 40, 0, 0);
    const Row rows[] = {
        {"a Planner event without dates", {512, false, {}, {}, true, 1}},
        {"a Planner event without a row", {512, true, TesAt(2026, 6, 3, 9, 0), TesAt(2026, 6, 5, 17, 0)}},
        {"a task whose date cannot be read", {768, true, unreadable, unreadable}},
        {"a task without a date field", {768}},
        {"an anniversary without a date", {1536}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BackRecord source = Make(row.source);
        EntryCopyRequest request{};
        EXPECT_EQ(Adapt(source, &request), PUMP_FAIL);
        // On failure the caller has nothing to close, so a handle left here would be lost.
        EXPECT_EQ(request.passOn[0], 0u) << "no rule is handed back";
        // The failure was expected; its error is dropped so that it does not appear in the text of
        // the next row.
        UtilClearError();
    }
    // The request names another section: nothing changes.
    BackRecord task = Make({768, true, TesAt(2026, 5, 12, 0, 0), TesAt(2026, 5, 12, 0, 0)});
    // Filled in by hand because Adapt always names the calendar as the target.
    EntryCopyRequest request{};
    request.target = nullptr;
    request.source = task;
    request.copy = BackRecCopy(Calendar()->sectionTable, task, 1);
    m_records.push_back(request.copy);
    request.text0 = "Rendered text";
    // A blank instance that is not the calendar. The copy still lies in the calendar's table, so
    // the target named in the request is what makes the difference.
    SectionInstance other{};
    request.target = &other;
    // Leaving a request alone is not a failure, so the result must differ from PUMP_FAIL.
    EXPECT_NE(PumpRaiseEventEvent(Hwnd(), kAdaptCopy, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
    TesDateTime start{};
    ASSERT_TRUE(appt::GetDate((BackRecord)request.copy, CAL_FIELD_START, &start));
    // Had the copy been adapted, this task would start at 08:00 like the one dated 12 May in the
    // first test. Midnight shows that it was not touched.
    EXPECT_EQ(Stamp(start), "2026-05-12 00:00");
    EXPECT_EQ(TextOf((BackRecord)request.copy, CAL_FIELD_SUBJECT), "From elsewhere");
}

// The whole way a drop or paste takes: the copy service, 5510 and 5511, then the calendar's
// store with the words handed on; a Planner event over three days is stored as three
// appointments on its days at its hours.
TEST_F(TesCopyIntoCalendar, AStoredCopyOfAPlannerEventOverThreeDaysIsADailySeries) {
    TesFixedClock clock(kNow);
    Source s{512, true, TesAt(2026, 6, 3, 9, 0), TesAt(2026, 6, 5, 17, 0), true, 3};
    BackRecord source = Make(s, "Trade fair");
    long before = StoredCount();
    EntryCopyRequest request{};
    request.target = Calendar();
    request.source = source;
    request.flags = 1;
    // Here the service makes the copy and its rendering, so neither request.copy nor text0 is set
    // beforehand.
    ASSERT_TRUE(EntryCopyToSection(Hwnd(), &request)) << TesErrorText();
    m_records.push_back(request.copy);
    // Without a rule the store below would have nothing to repeat, so the test stops here and not
    // at a puzzling count later.
    ASSERT_NE(request.passOn[0], 0u);
    EntryCommitRequest commit = {};
    commit.entry = (BackRecord)request.copy;
    // The two words go across in the same order. The first is the rule's handle, which is how the
    // store learns that this one entry is to become a series.
    commit.zero[0] = request.passOn[0];
    commit.zero[1] = request.passOn[1];
    commit.noUndo = TRUE;
    ASSERT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr), PUMP_FAIL)
        << TesErrorText();
    // Released after the store and not before, since the store works with the words taken from
    // this request. The rule is not put on the list of records here, unlike in the first test.
    EntryCopyRequestRelease(&request);
    // One entry each for 3, 4 and 5 June; the copy itself is not stored as a further one.
    ASSERT_EQ(StoredCount(), before + 3);
    std::vector<std::string> stored;
    // Positions count from 1 and run up to the count itself. All of the calendar's entries are
    // read, so the comparison below also needs the calendar to have been empty at the start.
    for (long i = 1; i <= StoredCount(); ++i) {
        appt::RecordRef r(BackRecOpenAt(Calendar()->sectionTable, 0, i));
        ASSERT_GT(r.record, 0);
        TesDateTime a{}, b{};
        ASSERT_TRUE(appt::GetDate(r.record, CAL_FIELD_START, &a));
        ASSERT_TRUE(appt::GetDate(r.record, CAL_FIELD_END, &b));
        // Keeps the full start but cuts the end to its time: "2026-06-03 17:00" becomes "17:00".
        // The end's date is therefore not compared.
        stored.push_back(Stamp(a) + " " + Stamp(b).substr(11) + " " + TextOf(r.record, CAL_FIELD_SUBJECT));
    }
    EXPECT_EQ(stored, std::vector<std::string>({"2026-06-03 09:00 17:00 Trade fair", "2026-06-04 09:00 17:00 Trade fair",
                                                "2026-06-05 09:00 17:00 Trade fair"}));
}
