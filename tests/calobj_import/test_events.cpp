// Events and to-dos into Calendar, Planner, Anniversary and To Do entries: the section each
// goes to, the end a duration or the default length gives, zones, class, priority, subject and
// the web link made once the entry is stored.
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>

#include "import_book.h"
#include "sections/sect_options.h"
#include "util_date.h"

namespace {

// The body goes in as it stands, so each of its lines must bring its own CRLF; without it
// END:VCALENDAR would run on from the last property. The VERSION:2.0 is fixed here, which is why
// the vCalendar 1.0 test writes its text out in full.
std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The lines must end in CRLF here too: "SUMMARY:x" without one would become the subject
// "xEND:VEVENT" and leave the event open.
std::string Event(const std::string& lines) { return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n"; }
std::string Todo(const std::string& lines) { return "BEGIN:VTODO\r\n" + lines + "END:VTODO\r\n"; }

// Expected times of zoned or universal input pass through this, so that the checks hold whatever
// zone the run's machine is in. Times written without a zone are compared directly, since the
// import leaves them unshifted.
TesDateTime Local(TesDateTime universal) {
    TesDateTime local{};
    UtilDateTimeToLocal(&universal, &local);
    return local;
}

}  // namespace

TEST(CalObjEvents, TheEndComesFromDtendElseDurationElseTheDefaultLength) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    struct Row {
        const char* what;
        std::string lines;
        // Minutes given to SetDefaultLength. With 90 a 10:00 start ends at 11:30; with 0 the row
        // expects the built-in 60 minutes, so 11:00.
        int defaultLength;
        uint8_t startHour;
        // Worked out by hand from the lines. In the first row DTEND gives 11:30 where PT5H would
        // give 15:00, so the two cannot be confused; P1DT2H after 23:00 on the 5th runs to 23:00
        // on the 6th and then to 01:00 on the 7th.
        TesDateTime end;
    } rows[] = {
        {"DTEND", "DTSTART:20240105T100000\r\nDTEND:20240105T113000\r\nDURATION:PT5H\r\n", 0, 10, {2024, 1, 5, 11, 30, 0, 0}},
        {"DURATION", "DTSTART:20240105T100000\r\nDURATION:PT1H45M\r\n", 0, 10, {2024, 1, 5, 11, 45, 0, 0}},
        {"DURATION over midnight", "DTSTART:20240105T230000\r\nDURATION:P1DT2H\r\n", 0, 23, {2024, 1, 7, 1, 0, 0, 0}},
        {"neither: 60 minutes without section data", "DTSTART:20240105T100000\r\n", 0, 10, {2024, 1, 5, 11, 0, 0, 0}},
        {"neither: the Calendar's default length", "DTSTART:20240105T100000\r\n", 90, 10, {2024, 1, 5, 11, 30, 0, 0}},
    };
    // One book serves all the rows, so entries pile up. Every row must add exactly one, and
    // entries.back() is then the entry of the row at hand.
    size_t n = 0;
    for (const Row& row : rows) {
        // Set again for every row, because the book outlives the row and an earlier length would
        // otherwise carry over.
        book.SetDefaultLength(row.defaultLength);
        ASSERT_TRUE(book.ImportText(Calendar(Event(row.lines + "SUMMARY:x\r\n")))) << row.what << book.LastError();
        std::vector<BackRecord> entries = book.Entries(256);
        ASSERT_EQ(entries.size(), ++n) << row.what;
        // Field 7 is the start and field 8 the end. The start is checked as well, so that an end
        // that is right relative to a shifted start does not pass.
        EXPECT_EQ(Stamp(ImportBook::Date(entries.back(), 7)), Stamp({2024, 1, 5, row.startHour, 0, 0, 0}))
            << row.what;
        EXPECT_EQ(Stamp(ImportBook::Date(entries.back(), 8)), Stamp(row.end)) << row.what;
        Release(entries);
    }
}

TEST(CalObjEvents, ATimeOfANamedZoneIsConvertedByTheTextsOwnZoneThenToLocalTime) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    // A zone of the text's own: two hours ahead of universal time all year.
    const std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Test/Plus2\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                             "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nTZNAME:P2\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    ASSERT_TRUE(book.ImportText(Calendar(zone + Event("DTSTART;TZID=Test/Plus2:20240105T100000\r\n"
                                                      "DTEND;TZID=Test/Plus2:20240105T110000\r\nSUMMARY:Zoned\r\n"))))
        << book.LastError();
    // A zone libical knows by name, and universal time.
    ASSERT_TRUE(book.ImportText(Calendar(Event("DTSTART;TZID=America/New_York:20240705T100000\r\n"
                                               "DTEND:20240705T150000Z\r\nSUMMARY:Named\r\n"))))
        << book.LastError();
    // A zone nobody knows: the event is not imported.
    ASSERT_FALSE(book.ImportText(Calendar(Event("DTSTART;TZID=Nowhere/Never:20240105T100000\r\nSUMMARY:Lost\r\n"))));
    std::vector<BackRecord> entries = book.Entries(256);
    // Only the first two imports count; the refused one with the unknown zone must not leave an
    // entry behind.
    ASSERT_EQ(entries.size(), 2u);
    // 10:00 at +0200 is 08:00 universal, which Local then turns into the time the entry should
    // hold.
    EXPECT_EQ(Stamp(ImportBook::Date(entries[0], 7)), Stamp(Local({2024, 1, 5, 8, 0, 0, 0})));
    EXPECT_EQ(Stamp(ImportBook::Date(entries[0], 8)), Stamp(Local({2024, 1, 5, 9, 0, 0, 0})));
    // New York is four hours behind universal time in July, so 10:00 there is 14:00 universal. The
    // end was given as 15:00Z and needs no zone, which shows that start and end are converted
    // separately.
    EXPECT_EQ(Stamp(ImportBook::Date(entries[1], 7)), Stamp(Local({2024, 7, 5, 14, 0, 0, 0})));
    EXPECT_EQ(Stamp(ImportBook::Date(entries[1], 8)), Stamp(Local({2024, 7, 5, 15, 0, 0, 0})));
    Release(entries);
}

TEST(CalObjEvents, ClassSubjectSequenceCategoriesAndTheWebLinkOfAnAppointment) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_TRUE(book.ImportText(Calendar(
        Event("DTSTART:20240105T100000\r\nCLASS:PRIVATE\r\nSUMMARY:Board meeting...\r\n"
              "DESCRIPTION:Board meeting about the budget\r\nSEQUENCE:3\r\nCATEGORIES:Work,Budget\r\n"
              "URL:http://example.com/agenda\r\n") +
        Event("DTSTART:20240106T100000\r\nCLASS:PUBLIC\r\nSUMMARY:Lunch\r\nDESCRIPTION:With Ann\r\n") +
        Event("DTSTART:20240107T100000\r\nCLASS:CONFIDENTIAL\r\nDESCRIPTION:Only a description\r\n") +
        Event("SUMMARY:No start, no entry\r\n"))))
        << book.LastError();
    std::vector<BackRecord> e = book.Entries(256);
    // Four events go in and three come out: the one without DTSTART is skipped, yet the import as
    // a whole still reports success.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(ImportBook::Number(e[0], 1), 1);
    EXPECT_EQ(ImportBook::Number(e[1], 1), 0);
    EXPECT_EQ(ImportBook::Number(e[2], 1), 1) << "any class but PUBLIC and PRIVATE is 1";
    // The summary, less its trailing dots, is how the description begins, so it is taken as a
    // shortened copy and only the description is kept. "Lunch" does not begin "With Ann", so there
    // both are kept, joined by a line break.
    EXPECT_EQ(ImportBook::Text(e[0], 9), "Board meeting about the budget");
    EXPECT_EQ(ImportBook::Text(e[1], 9), "Lunch\r\nWith Ann");
    EXPECT_EQ(ImportBook::Text(e[2], 9), "Only a description");
    // Field 24 takes the SEQUENCE number of the event.
    EXPECT_EQ(ImportBook::Number(e[0], 24), 3);
    EXPECT_EQ(ImportBook::List(e[0], 3), (std::vector<std::string>{"Work", "Budget"}));
    EXPECT_EQ(ImportBook::Links(e[0]), std::vector<std::string>{"http://example.com/agenda"});
    EXPECT_TRUE(ImportBook::Links(e[1]).empty());
    Release(e);
}

// Properties no entry takes (UID, DTSTAMP, X- lines, ...) are passed over before libical reads
// the text: their folded lines go with them, and what sits between them is read as before.
TEST(CalObjEvents, PropertiesNoEntryTakesArePassedOverWithTheirFoldedLines) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_TRUE(book.ImportText(Calendar(
        Event("UID:one@example.com\r\nSUMMARY:Kept\r\nX-NOTE:a note folded\r\n"
              " DTSTART:20990101T000000\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240105T100000\r\n"
              "ATTENDEE;CN=\"Ann; B\":mailto:ann@example.com\r\nDESCRIPTION:Long text\r\n  folded\r\n"
              "X-EMPTY:\r\nCATEGORIES:Work\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
              "X-LAST:z\r\n") +
        Todo("UID:two\r\nsummary:lower case\r\nX-A:1\r\nPRIORITY:1\r\nX-B:2\r\n"))))
        << book.LastError();
    std::vector<BackRecord> e = book.Entries(256);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(Stamp(ImportBook::Date(e[0], 7)), Stamp({2024, 1, 5, 10, 0, 0, 0}))
        << "the folded continuation of an X- line is not a start of its own";
    // Unfolding removes the line break and one leading space. The continuation starts with two
    // spaces, so one is left between "text" and "folded".
    EXPECT_EQ(ImportBook::Text(e[0], 9), "Kept\r\nLong text folded");
    EXPECT_EQ(ImportBook::List(e[0], 3), std::vector<std::string>{"Work"});
    std::vector<BackRecord> t = book.Entries(768);
    ASSERT_EQ(t.size(), 1u);
    // The property name was written in lower case between two skipped X- lines, so this covers
    // both the case of names and the joins around what was passed over.
    EXPECT_EQ(ImportBook::Text(t[0], 9), "lower case");
    EXPECT_EQ(ImportBook::Number(t[0], 18), 0) << "PRIORITY 1 is the top priority";
    Release(e);
    Release(t);
}

// Each event and to-do is read on its own: the calendar's zones count wherever they stand,
// the order of the text is kept, and only the events directly inside a calendar are entries.
TEST(CalObjEvents, EventsAreReadOneByOneWithTheZonesOfTheirCalendarWhereverTheyStand) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    const std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Test/Plus2\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                             "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    // The zone is placed after the first event that uses it, one event is written in lower case
    // with an alarm inside, and one sits in an X-GROUP. Events and to-dos alternate so that the
    // order within each section can be checked.
    ASSERT_TRUE(book.ImportText(Calendar(
        Event("DTSTART;TZID=Test/Plus2:20240105T100000\r\nSUMMARY:Before the zone\r\n") +
        Todo("SUMMARY:First to-do\r\n") +
        "begin:vevent\r\ndtstart:20240106T100000\r\nsummary:Lower case\r\n"
        "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nACTION:DISPLAY\r\nDESCRIPTION:Not the event's\r\nEND:VALARM\r\n"
        "end:vevent\r\n" +
        "BEGIN:X-GROUP\r\n" + Event("DTSTART:20240107T100000\r\nSUMMARY:Inside another component\r\n") +
        "END:X-GROUP\r\n" + zone + Todo("SUMMARY:Second to-do\r\n") +
        Event("DTSTART:20240108T100000\r\nSUMMARY:Last\r\n"))))
        << book.LastError();
    std::vector<BackRecord> e = book.Entries(256);
    // The event within X-GROUP is the one left out; the other three stand directly in the
    // calendar.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(ImportBook::Text(e[0], 9), "Before the zone");
    EXPECT_EQ(Stamp(ImportBook::Date(e[0], 7)), Stamp(Local({2024, 1, 5, 8, 0, 0, 0})))
        << "a zone given after the event still converts its times";
    EXPECT_EQ(ImportBook::Text(e[1], 9), "Lower case") << "the alarm's description is not the event's";
    EXPECT_EQ(ImportBook::Text(e[2], 9), "Last");
    std::vector<BackRecord> t = book.Entries(768);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(ImportBook::Text(t[0], 9), "First to-do");
    EXPECT_EQ(ImportBook::Text(t[1], 9), "Second to-do");
    Release(e);
    Release(t);
    // An event standing alone, without a calendar around it.
    ASSERT_TRUE(book.ImportText(Event("DTSTART:20240109T100000\r\nSUMMARY:Alone\r\n"))) << book.LastError();
    e = book.Entries(256);
    // The book still holds the three events of the first import, so the lone event is the fourth
    // and comes last.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(ImportBook::Text(e[3], 9), "Alone");
    Release(e);
}

TEST(CalObjEvents, AnAnniversaryCategoryChoosesTheAnniversarySectionAndIsNotCopied) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_TRUE(book.ImportText(Calendar(Event("DTSTART:19900312T093000\r\nSUMMARY:Wedding day\r\n"
                                               "CATEGORIES:ANNIVERSARY,Family\r\n"))))
        << book.LastError();
    EXPECT_EQ(book.Count(256), 0u);
    std::vector<BackRecord> e = book.Entries(1536);
    ASSERT_EQ(e.size(), 1u);
    // The 09:30 of the start is dropped: an anniversary holds a date alone, at midnight.
    EXPECT_EQ(Stamp(ImportBook::Date(e[0], 7)), Stamp({1990, 3, 12, 0, 0, 0, 0}));
    EXPECT_EQ(ImportBook::List(e[0], 3), std::vector<std::string>{"Family"});
    EXPECT_EQ(ImportBook::Number(e[0], 19), 1) << "Repeated Yearly?";
    // The date is packed into one number: month from bit 28, day from bit 20, year in the low
    // bits. 12 March 1990 gives 0x30C007C6. The cast to unsigned matters because a month of 8 or
    // more sets bit 31, which a 32-bit long would show as negative.
    EXPECT_EQ((unsigned long)ImportBook::Number(e[0], 18), (3ul << 28) | (12ul << 20) | 1990ul);
    Release(e);
}

TEST(CalObjEvents, ToDosTakeDatesCompletionStatusAndPriorityAbsentOrZeroIsNone) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_TRUE(book.ImportText(Calendar(
        Todo("SUMMARY:Done\r\nDTSTART:20240105T090000\r\nDUE:20240106T090000\r\nCOMPLETED:20240106T080000Z\r\n"
             "PRIORITY:1\r\n") +
        Todo("SUMMARY:Far off\r\nDTSTART:20990105T090000\r\nDUE:20990106T090000\r\nPRIORITY:3\r\n") +
        Todo("SUMMARY:Undated\r\nPRIORITY:0\r\n") + Todo("SUMMARY:No priority\r\n") +
        Todo("SUMMARY:Low\r\nPRIORITY:9\r\n") + Todo("SUMMARY:Due alone is dropped\r\nDUE:20240106T090000\r\n") +
        Todo("SUMMARY:Due before start is dropped\r\nDTSTART:20240106T090000\r\nDUE:20240105T090000\r\n"))))
        << book.LastError();
    std::vector<BackRecord> t = book.Entries(768);
    // Seven to-dos go in. The one with DUE but no DTSTART and the one due before it starts are
    // dropped whole, not merely stripped of their dates.
    ASSERT_EQ(t.size(), 5u);
    // Rows stand in the order of the text, because the loop pairs them with the entries by index.
    struct Want {
        const char* subject;
        // PRIORITY less one, up to 3: 1 gives 0 and 3 gives 2, while 9 is held at 3. A missing or
        // zero PRIORITY gives 3 as well, so none and low look the same once stored.
        long priority;
        // 4 comes with a COMPLETED time and 1 with no dates at all. 2 is expected for a start
        // still ahead, which is why that to-do is dated 2099.
        long status;
    } want[] = {{"Done", 0, 4}, {"Far off", 2, 2}, {"Undated", 3, 1}, {"No priority", 3, 1}, {"Low", 3, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ImportBook::Text(t[i], 9), want[i].subject);
        EXPECT_EQ(ImportBook::Number(t[i], 18), want[i].priority) << want[i].subject;
        EXPECT_EQ(ImportBook::Number(t[i], 20), want[i].status) << want[i].subject;
    }
    // COMPLETED was given in universal time and is converted, while DUE on the next line had no
    // zone and stays at 09:00.
    EXPECT_EQ(Stamp(ImportBook::Date(t[0], 19)), Stamp(Local({2024, 1, 6, 8, 0, 0, 0})));
    EXPECT_EQ(Stamp(ImportBook::Date(t[0], 8)), Stamp({2024, 1, 6, 9, 0, 0, 0}));
    Release(t);
}

TEST(CalObjEvents, TwoCalendarsFillTwoSectionsAndCollectModeGivesOneNodePerObject) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    std::string text = Calendar(Event("DTSTART:20240105T100000\r\nSUMMARY:A\r\n") +
                                Event("DTSTART:20240106T100000\r\nSUMMARY:B\r\n")) +
                       Calendar(Todo("SUMMARY:C\r\n"));
    ImportObjectNode* list = nullptr;
    // Passing a list pointer switches the import to collecting: the records are handed back
    // through it and nothing goes into the book.
    ASSERT_TRUE(ImpImportCalendarText(book.Hwnd(), text.c_str(), book.Data(), &list));
    int objects = 0, records = 0;
    // The list has two levels. Each outer node stands for one calendar, and its payload is the
    // head of another list with one node per record.
    for (ImportObjectNode* o = list; o; o = o->next, ++objects)
        for (auto* r = (ImportObjectNode*)o->payload; r; r = r->next) {
            ++records;
            EXPECT_FALSE(BackRecIsStored((BackRecord)r->payload)) << "collected records are not stored";
        }
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(records, 3);
    ImpFreeResultList(&list);
    // Checked before the same text is imported normally, so that the counts further down can only
    // come from that second import.
    EXPECT_EQ(book.Count(256), 0u);
    ASSERT_TRUE(book.ImportText(text));
    EXPECT_EQ(book.Count(256), 2u);
    EXPECT_EQ(book.Count(768), 1u);
}

TEST(CalObjEvents, VCalendarTextIsReadThroughItsOwnForm) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    // VERSION:1.0 marks this as vCalendar text. The expected fields follow the same rules as for
    // iCalendar, such as PRIORITY 2 becoming 1.
    ASSERT_TRUE(book.ImportText("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20240105T100000\r\n"
                                "DTEND:20240105T120000\r\nSUMMARY:Versit\r\nCLASS:PRIVATE\r\nEND:VEVENT\r\n"
                                "BEGIN:VTODO\r\nSUMMARY:Old task\r\nPRIORITY:2\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"))
        << book.LastError();
    std::vector<BackRecord> e = book.Entries(256);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(ImportBook::Text(e[0], 9), "Versit");
    EXPECT_EQ(Stamp(ImportBook::Date(e[0], 8)), Stamp({2024, 1, 5, 12, 0, 0, 0}));
    EXPECT_EQ(ImportBook::Number(e[0], 1), 1);
    Release(e);
    std::vector<BackRecord> t = book.Entries(768);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(ImportBook::Number(t[0], 18), 1);
    Release(t);
}

TEST(CalObjEvents, APlannerLabelInAnyCaseChoosesThePlannerButOnlyAnExactOneSetsTheKey) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    SectionInstance* planner = book.Section(512);
    ASSERT_TRUE(planner);
    PlanKeyLabelSet labels{};
    const char* texts[PLAN_KEY_LABELS] = {"Travel", "Fairs"};
    // Every slot is given a string; those without a label of their own get a single space rather
    // than a null pointer.
    for (int k = 0; k < PLAN_KEY_LABELS; ++k) {
        const char* text = texts[k] ? texts[k] : " ";
        labels.labels[k] = (char*)LocalAlloc(LPTR, strlen(text) + 1);
        strcpy(labels.labels[k], text);
    }
    // The labels have to be saved before the imports below, since the categories are matched
    // against those of the section.
    ASSERT_TRUE(PlanSaveKeyLabels(book.Hwnd(), planner, &labels));
    PlanFreeKeyLabels(&labels);
    // "travel" differs from the label in case and so only helps to choose the Planner; "Fairs"
    // matches exactly and sets the key to its index, 1.
    ASSERT_TRUE(book.ImportText(Calendar(Event("DTSTART:20240401T090000\r\nDTEND:20240403T170000\r\n"
                                               "SUMMARY:Trade fair\r\nCATEGORIES:travel,Fairs\r\n"))))
        << book.LastError();
    ASSERT_TRUE(book.ImportText(Calendar(Event("DTSTART:20240501T090000\r\nSUMMARY:Trip\r\nCATEGORIES:TRAVEL\r\n"))))
        << book.LastError();
    ASSERT_TRUE(book.ImportText(Calendar(Event("DTSTART:20240601T090000\r\nSUMMARY:Plain\r\n"))));
    EXPECT_EQ(book.Count(256), 1u) << "no category: the Calendar";
    std::vector<BackRecord> e = book.Entries(512);
    // Looked up by subject, so the checks do not depend on the order in which the Planner returns
    // its entries.
    std::map<std::string, BackRecord> bySubject;
    for (BackRecord r : e) bySubject[ImportBook::Text(r, 9)] = r;
    ASSERT_TRUE(bySubject.count("Trade fair") && bySubject.count("Trip"));
    EXPECT_EQ(ImportBook::Number(bySubject["Trade fair"], 19), 1) << "the key of the exact label";
    EXPECT_EQ(ImportBook::Number(bySubject["Trade fair"], 18), 1) << "the first row";
    int isDefault = 0;
    // The flag reports whether the field still has its default, which tells a key never set apart
    // from a stored key of 0, the index of "Travel".
    BackFieldGet(bySubject["Trip"], 19, &isDefault);
    EXPECT_NE(isDefault, 0) << "no exact label: the key is left unset";
    EXPECT_EQ(Stamp(ImportBook::Date(bySubject["Trip"], 8)), Stamp({2024, 5, 1, 9, 0, 0, 0})) << "no end: the start";
    Release(e);
}

// An entry whose web link cannot be made is taken out again: the file import keeps the
// entries before it, and none of it, not even after the book is opened again.
TEST(CalObjEvents, AFileImportKeepsNoEntryWhoseWebLinkFailed) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    // A table of the program's own under the web-link records' name: no web link can be made.
    ASSERT_TRUE(BackTableCreate(book.File(), "__WEBLINK", 256));
    std::string text = Calendar(Event("DTSTART:20240105T100000\r\nSUMMARY:Before\r\n") +
                                Event("DTSTART:20240106T100000\r\nSUMMARY:Linked\r\nURL:http://example.com/a\r\n") +
                                Event("DTSTART:20240107T100000\r\nSUMMARY:After\r\n"));
    // The import stops at the event whose link fails: "Before" is already stored and stays,
    // "Linked" is removed and "After" is never added.
    EXPECT_FALSE(book.ImportFile(text, book.Section(256)));
    EXPECT_FALSE(book.LastError().empty());
    // The first pass looks at the book as the import left it, the second at what is read back
    // after Reopen. An entry removed only in memory would show up again in the second.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<BackRecord> e = book.Entries(256);
        ASSERT_EQ(e.size(), 1u) << "pass " << pass;
        EXPECT_EQ(ImportBook::Text(e[0], 9), "Before") << "pass " << pass;
        Release(e);
        book.Reopen();
    }
}
