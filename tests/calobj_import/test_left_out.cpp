// What an import cannot take is said, not passed over: repeat rules, alarms and attendees
// stay out of the entries but are counted for the caller and named in one message; an event
// whose start cannot be read (a year after 3000 among them) is refused with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_book.h"
#include "message_boxes.h"

namespace {

std::string LeftOutCalendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string LeftOutEvent(const std::string& lines) { return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n"; }
std::string LeftOutTodo(const std::string& lines) { return "BEGIN:VTODO\r\n" + lines + "END:VTODO\r\n"; }

const char kLeftOutAlarm[] = "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\nDESCRIPTION:Soon\r\nEND:VALARM\r\n";

// The physical line (from 1) of the first line of text that starts with what.
int LeftOutLineOf(const std::string& text, const std::string& what) {
    size_t at = text.find("\n" + what);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (size_t i = 0; i <= at; ++i) line += text[i] == '\n';
    return line;
}

bool LeftOutHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Each kind of left-out part is counted once per entry that had it, in iCalendar and in
// vCalendar 1.0 text, and whether the text came as a file or as pasted text. The entries
// themselves stay at their first date, without rules or alarms.
TEST(CalObjLeftOut, TheReportCountsTheEntriesThatLostRepeatRulesAlarmsOrAttendees) {
    struct Row {
        const char* what;
        std::string text;
        int repeats, alarms, attendees;
        size_t events, todos;
    } rows[] = {
        {"a weekly meeting with an alarm",
         LeftOutCalendar(LeftOutEvent("DTSTART:20240108T090000\r\nDTEND:20240108T100000\r\nSUMMARY:Weekly\r\n"
                        "RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=10\r\n" +
                        std::string(kLeftOutAlarm))),
         1, 1, 0, 1, 0},
        {"further dates and attendees, a plain event, a to-do with an alarm",
         LeftOutCalendar(LeftOutEvent("DTSTART:20240109T090000\r\nSUMMARY:Review\r\nRDATE:20240116T090000\r\n"
                        "ATTENDEE;CN=Ann:mailto:ann@example.com\r\nATTENDEE:mailto:bo@example.com\r\n") +
                  LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Plain\r\n") +
                  LeftOutTodo("DTSTART:20240111T090000\r\nDUE:20240112T090000\r\nSUMMARY:Task\r\n" + std::string(kLeftOutAlarm))),
         1, 1, 1, 2, 1},
        {"an attendee of an alarm is none of the event's",
         LeftOutCalendar(LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Mail me\r\nBEGIN:VALARM\r\nTRIGGER:-PT1H\r\n"
                        "ACTION:EMAIL\r\nATTENDEE:mailto:me@example.com\r\nSUMMARY:x\r\nDESCRIPTION:y\r\n"
                        "END:VALARM\r\n")),
         0, 1, 0, 1, 0},
        {"vCalendar 1.0 with a rule, an alarm and an attendee",
         "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20240108T090000\r\n"
         "DTEND:20240108T100000\r\nSUMMARY:Old weekly\r\nRRULE:W1 MO #10\r\nAALARM:20240108T084500\r\n"
         "ATTENDEE;ROLE=ATTENDEE:ann@example.com\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         1, 1, 1, 1, 0},
        {"nothing left out", LeftOutCalendar(LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Plain\r\n")), 0, 0, 0, 1, 0},
    };
    for (bool asFile : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (asFile ? " (file)" : " (text)"));
            ImportBook book;
            ASSERT_TRUE(book.Opened());
            ImpImportReport report;
            ASSERT_TRUE(asFile ? book.ImportFile(row.text, nullptr, &report) : book.ImportText(row.text, &report))
                << book.LastError();
            EXPECT_EQ(report.withoutRepeats, row.repeats);
            EXPECT_EQ(report.withoutAlarms, row.alarms);
            EXPECT_EQ(report.withoutAttendees, row.attendees);
            EXPECT_TRUE(report.refusedLines.empty());
            EXPECT_EQ(report.Incomplete(), row.repeats + row.alarms + row.attendees > 0);
            EXPECT_EQ(book.Count(256), row.events) << "one entry per event, at its first date only";
            EXPECT_EQ(book.Count(768), row.todos);
        }
    }
}

// The user is told once, in one message that names each count; an import that took
// everything says nothing.
TEST(CalObjLeftOut, OneMessageNamesHowManyEntriesLostWhich) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    std::string weekly = "DTSTART:20240108T090000\r\nSUMMARY:Weekly\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n";
    ImpImportReport report;
    ASSERT_TRUE(book.ImportFile(LeftOutCalendar(LeftOutEvent(weekly + kLeftOutAlarm) + LeftOutEvent(weekly) + LeftOutEvent(weekly) +
                                         LeftOutEvent("DTSTART:20240109T090000\r\nATTENDEE:mailto:a@example.com\r\n")),
                                nullptr, &report))
        << book.LastError();
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(ImpShowImportReport(book.Hwnd(), report), IDOK);
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string& shown = boxes.Shown()[0];
    EXPECT_TRUE(LeftOutHas(shown, "repeat rules")) << shown;
    EXPECT_TRUE(LeftOutHas(shown, ": 3")) << shown;
    EXPECT_TRUE(LeftOutHas(shown, "alarms: 1")) << shown;
    EXPECT_TRUE(LeftOutHas(shown, "attendees: 1")) << shown;
    EXPECT_FALSE(LeftOutHas(shown, "cannot be read")) << shown;

    ImpImportReport plain;
    ASSERT_TRUE(book.ImportText(LeftOutCalendar(LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Plain\r\n")), &plain));
    EXPECT_EQ(ImpShowImportReport(book.Hwnd(), plain), 0);
    EXPECT_EQ(boxes.Count(), 1u) << "nothing left out, nothing said";
}

// An event or to-do whose start is written but cannot be read is not imported, and its line
// is reported: a year after 3000 as much as a date that is none. The rest go in.
TEST(CalObjLeftOut, AnEventWhoseStartCannotBeReadIsRefusedWithItsLine) {
    struct Row {
        const char* what;
        std::string text;
        const char* start;  // the line refused starts so
        size_t events, todos;
    } rows[] = {
        {"an event in 3001",
         LeftOutCalendar(LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Kept\r\n") +
                  LeftOutEvent("SUMMARY:Far\r\nDTSTART:30010101T090000\r\nDTEND:30010101T100000\r\n")),
         "DTSTART:3001", 1, 0},
        {"a date-only start in 3001",
         LeftOutCalendar(LeftOutEvent("DTSTART;VALUE=DATE:30010101\r\nSUMMARY:Far\r\n") +
                  LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Kept\r\n")),
         "DTSTART;VALUE=DATE:3001", 1, 0},
        {"a to-do in 3001",
         LeftOutCalendar(LeftOutTodo("DTSTART:30010101T090000\r\nDUE:30010102T090000\r\nSUMMARY:Far task\r\n") +
                  LeftOutTodo("SUMMARY:Undated\r\n")),
         "DTSTART:3001", 0, 1},
        {"a start that is no date",
         LeftOutCalendar(LeftOutEvent("DTSTART:20241399T250000\r\nSUMMARY:Broken\r\n") +
                  LeftOutEvent("DTSTART:20240110T090000\r\nSUMMARY:Kept\r\n")),
         "DTSTART:2024139", 1, 0},
        {"vCalendar 1.0 in 3001",
         "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Kept\r\nDTSTART:20240110T090000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nSUMMARY:Far\r\nDTSTART:30010101T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "DTSTART:3001", 1, 0},
    };
    for (bool asFile : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (asFile ? " (file)" : " (text)"));
            ImportBook book;
            ASSERT_TRUE(book.Opened());
            ImpImportReport report;
            ASSERT_TRUE(asFile ? book.ImportFile(row.text, nullptr, &report) : book.ImportText(row.text, &report))
                << book.LastError();
            int line = LeftOutLineOf(row.text, row.start);
            ASSERT_GT(line, 0);
            EXPECT_EQ(report.refusedLines, std::vector<int>{line});
            EXPECT_EQ(book.Count(256), row.events);
            EXPECT_EQ(book.Count(768), row.todos);
            TesScriptedMessageBoxes boxes;
            ImpShowImportReport(book.Hwnd(), report);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_TRUE(LeftOutHas(boxes.Shown()[0], "cannot be read: 1 (line " + std::to_string(line) + ")"))
                << boxes.Shown()[0];
        }
    }
}
