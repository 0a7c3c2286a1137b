// Entries of a real book written as calendar objects and cards in each clipboard form, read
// back by python3-icalendar and python3-vobject.
#include <gtest/gtest.h>

#include <string>

#include "calobj.h"
#include "calobj_book.h"
#include "readback.h"
#include "rovuvo_calwrite.h"
#include "sections/sect_options.h"
#include "tsutil.h"

namespace {

// Checks the entry writer from outside: a test fills a record in a real book, has
// ExpWriteEntryObject render it for a named clipboard format, and compares what an independent
// Python reader understood with the values put in. The fixture owns the book and the records,
// Entry prepares a record that the test completes and stores, and Write turns the returned memory
// block into a string. The last two tests need no book and call the format lookup and the address
// splitter directly.
const char kVCard21[] = "+//ISBN 1-887687-00-9::versit::PDI//vCard";
const char kVCal[] = "+//ISBN 1-887687-00-9::versit::PDI//vCalendar";
const char kICal10[] = "-//IETF/CALSCH//NONSGML iCalendar v1.0//EN";
const char kVCard30[] = "-//IETF//NONSGML vCard version 3.0//EN";
const char kICal20[] = "-//IETF//NONSGML iCalendar version 2.0//EN";
const char kProduct[] = "-//Kelva Development Corporation//NONSGML Tessarine 6.0 //EN";

// Windows returns the same number each time a name is registered, so a test can ask again for a
// format instead of keeping it.
UINT Format(const char* name) { return RegisterClipboardFormatA(name); }

// Holds a copy of the text, so it stays usable after the memory block is freed. The flag tells a
// missing block from an empty text.
struct Written {
    std::string text;
    DWORD bytes = 0;
    bool block = false;
};

// Renders one entry and takes over the returned block, which is freed here. A CTesException from
// the writer is not caught, so a test that expects a refusal calls the writer itself.
Written Write(SectionInstance* section, BackRecord record, UINT format) {
    Written w;
    // The odd start value shows whether the writer sets the count even when it returns no block;
    // the test of Calls expects 0 afterwards.
    w.bytes = 12345;
    HGLOBAL block = ExpWriteEntryObject(0, section, record, &w.bytes, format);
    w.block = block != nullptr;
    if (block) {
        const char* text = (const char*)GlobalLock(block);
        // The copy stops at the first null. Comparing its length plus one with the byte count
        // therefore also shows a null in the middle of the text.
        w.text = text;
        EXPECT_EQ(GlobalSize(block), w.bytes);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return w;
}

// Rebuilds the identifier from the table's id and the entry's id in field 0, each 8 bytes, read as
// two 32-bit words in memory order.
std::string ExpectedUid(SectionInstance* section, BackRecord record) {
    BYTE table[8] = {}, id[8] = {};
    EXPECT_TRUE(BackTableGetId(section->sectionTable, table));
    memcpy(id, BackFieldGet(record, 0, nullptr), 8);
    uint32_t w[4];
    memcpy(&w[0], table, 4);
    memcpy(&w[1], table + 4, 4);
    memcpy(&w[2], id, 4);
    memcpy(&w[3], id + 4, 4);
    char text[48];
    // The first word of each half has no leading zeros, but the second is padded to eight digits
    // so that the halves stay unambiguous. Table words 0x12 and 0x3 give "1200000003" before the
    // dash. The longest result is 33 characters, which fits the buffer.
    snprintf(text, sizeof text, "%x%08x-%x%08x", w[0], w[1], w[2], w[3]);
    return text;
}

// The expected time goes through the program's own conversion, so the tests do not depend on the
// machine's time zone. In a zone two hours ahead, 09:30 on 15 June 2026 becomes
// "20260615T073000Z".
std::string Utc(const TesDateTime& local) {
    TesDateTime u{};
    EXPECT_TRUE(UtilDateTimeToUniversal(&local, &u));
    char text[24];
    snprintf(text, sizeof text, "%04u%02u%02uT%02u%02u%02uZ", u.year, u.month, u.day, u.hour, u.minute, u.second);
    return text;
}

// Records are closed in TearDown, which runs before the members are destroyed, so the book's
// tables and file are still open at that point. A test that creates another record, such as a web
// link, adds it to m_records for the same treatment.
class EntryWriter : public ::testing::Test {
protected:
    void TearDown() override {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        UtilClearError();
    }
    // Returns a record that is not stored yet: the test may change or add fields and must then
    // call Store. Kind 1024 gets neither dates nor a subject, and the subject argument is ignored
    // for it.
    BackRecord Entry(DWORD type, const char* subject) {
        BackRecord r = m_book.New(type);
        m_records.push_back(r);
        if (type != 1024) {
            CalObjBook::SetDate(r, 7, CalObjDate(2026, 6, 15, 9, 30));
            CalObjBook::SetDate(r, 8, CalObjDate(2026, 6, 15, 11, 0));
            CalObjBook::SetText(r, 9, subject);
        }
        return r;
    }
    CalObjBook m_book;
    std::vector<BackRecord> m_records;
};

// Every written kind in each of the five forms: one object with its identifier, the product
// and lines within 75 octets; the method only in iCalendar 2.0.
TEST_F(EntryWriter, EveryKindInEveryFormReadsBack) {
    // Kind 1792 is left out because the writer gives no block for it; it has a test of its own.
    struct Kind {
        DWORD type;
        const char* component;
    } kinds[] = {{256, "VEVENT"}, {512, "VEVENT"}, {768, "VTODO"}, {1536, "VEVENT"}, {1024, "VCARD"}};
    struct Form {
        const char* name;
        bool card;      // the form of a card
        bool calendar;  // the form of a calendar kind, else iCalendar 2.0 stands in
    } forms[] = {{kVCard21, true, false}, {kVCal, false, true}, {kICal10, false, true}, {kVCard30, true, false},
                 {kICal20, false, true}};
    for (const Kind& kind : kinds) {
        BackRecord r = Entry(kind.type, "Board meeting");
        // A card has no subject to recognise it by, so it gets a first and a last name, which come
        // back as "Lovelace;Ada;;;".
        if (kind.type == 1024) {
            CalObjBook::SetText(r, 17, "Ada");
            CalObjBook::SetText(r, 19, "Lovelace");
        }
        CalObjBook::Store(r);
        // Each kind is also asked for in forms that are not its own. An appointment under a card
        // format still comes out as iCalendar, and a card under a calendar format comes out as
        // version 3.0.
        for (const Form& form : forms) {
            SCOPED_TRACE(std::to_string(kind.type) + " " + form.name);
            Written w = Write(m_book.Section(kind.type), r, Format(form.name));
            ASSERT_TRUE(w.block);
            // The byte count includes the closing null.
            EXPECT_EQ(w.bytes, w.text.size() + 1);
            bool card = kind.type == 1024;
            // The names are compared as pointers, not as text. This works because forms holds the
            // very arrays declared at the top; a copy of a name would not match.
            bool versit = card ? form.card && form.name == kVCard21 : form.name == kVCal;
            // vobject reads the cards and the vCalendar form, while icalendar reads the rest,
            // including calendar kinds asked for under a card format.
            std::vector<std::string> back = ReadBack(card || versit ? Reader::VObject : Reader::ICalendar, w.text);
            EXPECT_EQ(ValueOf(back, "ERROR"), "");
            // If the reader gave no MAXLINE, stoi throws on the empty string and the test fails
            // there.
            EXPECT_LE(std::stoi(ValueOf(back, "MAXLINE")), 75);
            std::string prefix = std::string(kind.component) + ".";
            EXPECT_EQ(ValueOf(back, prefix + "UID"), ExpectedUid(m_book.Section(kind.type), r));
            if (card) {
                EXPECT_EQ(ValueOf(back, "VCARD.PRODID"), kProduct);
                EXPECT_EQ(ValueOf(back, "VCARD.N"), "Lovelace;Ada;;;");
                EXPECT_NE(w.text.find(form.name == kVCard21 ? "VERSION:2.1" : "VERSION:3.0"), std::string::npos);
            } else {
                EXPECT_EQ(ValueOf(back, "VCALENDAR.PRODID"), kProduct);
                EXPECT_EQ(ValueOf(back, prefix + "SUMMARY"), "Board meeting");
                // The method depends on the requested name: the fallback for a card format is
                // iCalendar too, yet it carries no method, and neither does the 1.0 name.
                EXPECT_EQ(ValueOf(back, "VCALENDAR.METHOD"), form.name == kICal20 ? "PUBLISH" : "");
                EXPECT_NE(w.text.find("BEGIN:" + std::string(kind.component)), std::string::npos);
                EXPECT_NE(w.text.find("END:VCALENDAR"), std::string::npos);
            }
        }
    }
}

// An appointment: universal times, the owner's name for want of a mail address, privacy and
// the URL of its web link.
TEST_F(EntryWriter, AnAppointmentCarriesOwnerClassTimesAndUrl) {
    // The subject holds one ANSI byte, \xc9, which has to come back as the two UTF-8 bytes
    // \xc3\x89.
    BackRecord r = Entry(256, "Lunch with \xc9lodie");
    // A 1 in field 1 is what brings out the class PRIVATE; the second appointment below leaves the
    // field unset and expects no class.
    CalObjBook::SetInt(r, 1, 1);
    CalObjBook::SetInt(r, 5, 3);  // the owner's address is asked for; the book has none
    CalObjBook::Store(r);
    BackRecord web = BackWebLinkCreate(m_book.File(), "Menu", "http://bistro.example/menu");
    ASSERT_GT(web, 0);
    m_records.push_back(web);
    // The address is not a field of the appointment. It sits in a web link record of its own,
    // which the writer finds through this link.
    ASSERT_TRUE(BackLinkCreate(r, web, 1, 1));
    char owner[64] = "";
    LoadStringA(UtilGetResourceModule(), 6929, owner, sizeof owner);
    ASSERT_TRUE(owner[0]) << "string 6929";
    // The expected name is cut to 31 characters. A shorter one is unchanged, since its null comes
    // earlier.
    owner[31] = 0;

    std::vector<std::string> back = ReadBack(Reader::ICalendar, Write(m_book.Section(256), r, Format(kICal20)).text);
    EXPECT_EQ(ValueOf(back, "VEVENT.ORGANIZER"), std::string("MAILTO:") + owner);
    EXPECT_EQ(ValueOf(back, "VEVENT.CLASS"), "PRIVATE");
    EXPECT_EQ(ValueOf(back, "VEVENT.SUMMARY"), "Lunch with \xc3\x89lodie");
    EXPECT_EQ(ValueOf(back, "VEVENT.DTSTART"), Utc(CalObjDate(2026, 6, 15, 9, 30)));
    EXPECT_EQ(ValueOf(back, "VEVENT.DTEND"), Utc(CalObjDate(2026, 6, 15, 11, 0)));
    EXPECT_EQ(ValueOf(back, "VEVENT.URL"), "http://bistro.example/menu");
    // The stamp cannot be known beforehand, so its presence is all that is checked.
    EXPECT_FALSE(ValueOf(back, "VEVENT.DTSTAMP").empty());

    // A public appointment has no class.
    BackRecord open = Entry(256, "Open");
    CalObjBook::Store(open);
    back = ReadBack(Reader::ICalendar, Write(m_book.Section(256), open, Format(kICal20)).text);
    EXPECT_EQ(ValueOf(back, "VEVENT.CLASS"), "");
    EXPECT_EQ(ValueOf(back, "VEVENT.URL"), "");
}

// An appointment's end is written as it is stored: an end that is no date or lies before the
// start is refused, not written as the start, so no reader takes the entry for a sound one.
// An appointment that has no end at all ends as it starts.
TEST_F(EntryWriter, AnEndBeforeTheStartOrNoDateIsRefusedNotHidden) {
    // The impossible values are written as plain field lists. The hour of 24 counts as later than
    // the 09:30 start, so a comparison with the start alone would let it through; the range of the
    // hour has to be checked as well.
    struct Row {
        const char* what;
        TesDateTime end;
        bool refused;
    } rows[] = {
        {"an hour before the start", CalObjDate(2026, 6, 15, 8, 30), true},
        {"a second byte of 128", TesDateTime{2026, 6, 15, 0, 0, 128, 0}, true},
        {"an hour of 24", TesDateTime{2026, 6, 15, 24, 0, 0, 0}, true},
        {"no end", CalObjNoDate(), false},
        {"the start itself", CalObjDate(2026, 6, 15, 9, 30), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BackRecord r = Entry(256, "Odd end");
        // Replaces the 11:00 end that Entry put in; the start stays at 09:30.
        CalObjBook::SetDate(r, 8, row.end);
        CalObjBook::Store(r);
        HGLOBAL block = nullptr;
        bool refused = false;
        try {
            // Called directly rather than through Write, since a refusal arrives as an exception.
            // The byte count is optional here and passed as null.
            block = ExpWriteEntryObject(0, m_book.Section(256), r, nullptr, Format(kICal20));
        } catch (CTesException*) {
            refused = true;
        }
        // Drops the error a refusal may have left, so that the next row starts without it.
        UtilClearError();
        EXPECT_EQ(refused, row.refused);
        EXPECT_EQ(block != nullptr, !row.refused);
        if (!block) continue;
        const char* text = (const char*)GlobalLock(block);
        std::vector<std::string> back = ReadBack(Reader::ICalendar, text);
        GlobalUnlock(block);
        GlobalFree(block);
        // Both accepted rows end at 09:30: one has that end stored, the other has none and takes
        // the start.
        EXPECT_EQ(ValueOf(back, "VEVENT.DTEND"), Utc(CalObjDate(2026, 6, 15, 9, 30)));
    }
}

// The owner of an appointment that asks for the owner's address (field 5 "3") is the book's
// mail address; any other appointment names the owner's name.
TEST_F(EntryWriter, TheOwnersAddressComesFromTheBooksMailSettings) {
    // The mail settings go in before the entries are written and hold for every row, so field 5
    // alone decides between the address and the name.
    m_book.SetOwnerAddress("ada.lovelace@example.com");
    char owner[64] = "";
    LoadStringA(UtilGetResourceModule(), 6929, owner, sizeof owner);
    ASSERT_TRUE(owner[0]) << "string 6929";
    owner[31] = 0;
    // The value 3 is accepted both as a number and as the character '3', which is 51. The values 0
    // and 1 give the name although the book has an address.
    const struct {
        int kind;
        std::string organiser;
    } rows[] = {
        {3, "MAILTO:ada.lovelace@example.com"},
        {'3', "MAILTO:ada.lovelace@example.com"},
        {0, std::string("MAILTO:") + owner},
        {1, std::string("MAILTO:") + owner},
    };
    for (const auto& row : rows) {
        BackRecord r = Entry(256, "Review");
        CalObjBook::SetInt(r, 5, row.kind);
        CalObjBook::Store(r);
        std::vector<std::string> back = ReadBack(Reader::ICalendar, Write(m_book.Section(256), r, Format(kICal20)).text);
        EXPECT_EQ(ValueOf(back, "VEVENT.ORGANIZER"), row.organiser) << row.kind;
    }
}

// To Do: priorities 0-2 become 1-3, 3 writes none; a completion gives its date and the
// status, a no-date value neither; no-date start and due are left out.
TEST_F(EntryWriter, TasksWritePriorityAndCompletion) {
    // The completed flag drives two things: it picks the completion date and, when false, also
    // removes start and due. Priority is one higher in the text than in field 18, so 0 gives "1"
    // and 2 gives "3".
    struct Row {
        int priority;
        bool completed;
        const char* expectPriority;
    } rows[] = {{0, true, "1"}, {1, false, "2"}, {2, true, "3"}, {3, false, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.priority);
        BackRecord r = Entry(768, "Task");
        CalObjBook::SetInt(r, 18, row.priority);
        // An open task gets an explicit no-date value here, so the writer has to recognise that
        // value and not just an unset field.
        CalObjBook::SetDate(r, 19, row.completed ? CalObjDate(2026, 6, 16, 14, 0) : CalObjNoDate());
        if (!row.completed) {
            CalObjBook::SetDate(r, 7, CalObjNoDate());
            CalObjBook::SetDate(r, 8, CalObjNoDate());
        }
        CalObjBook::Store(r);
        std::vector<std::string> back = ReadBack(Reader::ICalendar, Write(m_book.Section(768), r, Format(kICal20)).text);
        EXPECT_EQ(ValueOf(back, "VTODO.PRIORITY"), row.expectPriority);
        // ValueOf gives an empty string for a missing property, so an empty expectation stands for
        // a line that was left out.
        EXPECT_EQ(ValueOf(back, "VTODO.STATUS"), row.completed ? "COMPLETED" : "");
        EXPECT_EQ(ValueOf(back, "VTODO.COMPLETED"), row.completed ? Utc(CalObjDate(2026, 6, 16, 14, 0)) : "");
        EXPECT_EQ(ValueOf(back, "VTODO.DTSTART"), row.completed ? Utc(CalObjDate(2026, 6, 15, 9, 30)) : "");
        EXPECT_EQ(ValueOf(back, "VTODO.DUE"), row.completed ? Utc(CalObjDate(2026, 6, 15, 11, 0)) : "");
    }
}

// Planner and Anniversary entries cover whole days as floating times; a Planner key label
// becomes a category unless it is blank; every anniversary is in "ANNIVERSARY".
TEST_F(EntryWriter, DayKindsCoverWholeDaysWithTheirCategory) {
    PlanKeyLabelSet set{};
    // The position in this list is the key number stored in an entry: key 1 is "Red" and key 2 the
    // blank label. The loop below copies PLAN_KEY_LABELS strings, so the list needs one for each
    // position.
    const char* labels[PLAN_KEY_LABELS] = {"Travel", "Red", " ", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"};
    for (int i = 0; i < PLAN_KEY_LABELS; ++i) {
        // Each label is a block of its own with room for the null. The set stays the test's after
        // saving and is released with PlanFreeKeyLabels.
        set.labels[i] = (char*)LocalAlloc(LPTR, strlen(labels[i]) + 1);
        strcpy(set.labels[i], labels[i]);
    }
    ASSERT_TRUE(PlanSaveKeyLabels(nullptr, m_book.Section(512), &set));
    PlanFreeKeyLabels(&set);
    struct Row {
        DWORD type;
        int key;  // -1: none set
        const char* category;
        bool withEnd;
    } rows[] = {{512, 1, "Red", true}, {512, 2, "", true}, {512, -1, "", true}, {1536, -1, "ANNIVERSARY", true},
                {1536, -1, "ANNIVERSARY", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " key " + std::to_string(row.key));
        BackRecord r = Entry(row.type, "Away");
        // An all-zero end takes the place of the 11:00 from Entry, and the entry must still last
        // to the end of its start day.
        if (!row.withEnd) CalObjBook::SetDate(r, 8, TesDateTime{});  // never set: the one day
        if (row.key >= 0) {
            // The setter gets the address of a 16-bit value, so SetInt, which passes the address
            // of an int, is not used for the key.
            int16_t key = (int16_t)row.key;
            EXPECT_TRUE(BackFieldSet(r, 19, &key, 1));
        }
        CalObjBook::Store(r);
        for (const char* form : {kICal20, kVCal}) {
            Written w = Write(m_book.Section(row.type), r, Format(form));
            std::vector<std::string> back = ReadBack(form == kVCal ? Reader::VObject : Reader::ICalendar, w.text);
            // The stored times 09:30 and 11:00 disappear: the day runs from 00:00:00 to 23:59:59,
            // and with no "Z" the times belong to no zone.
            EXPECT_EQ(ValueOf(back, "VEVENT.DTSTART"), "20260615T000000");
            EXPECT_EQ(ValueOf(back, "VEVENT.DTEND"), "20260615T235959");
            EXPECT_EQ(ValueOf(back, "VEVENT.CATEGORIES"), row.category);
        }
    }
}

// A card with every field the writer reads.
TEST_F(EntryWriter, ACardCarriesItsSlotsAddressesAndNames) {
    // Most values are numbered or otherwise distinct, so one that lands in the wrong property
    // shows up in the comparison.
    BackRecord r = Entry(1024, "");
    CalObjBook::SetText(r, 16, "Ms");
    CalObjBook::SetText(r, 17, "Zo\xeb");
    CalObjBook::SetText(r, 19, "Brandt");
    CalObjBook::SetItem(r, 22, 0, "Engineer");
    CalObjBook::SetItem(r, 23, 0, "Acme");
    CalObjBook::SetItem(r, 25, 0, "R&D");
    // Five lines: the third part keeps lines 3 to 5.
    CalObjBook::SetItem(r, 28, 0, "Building 2\r\nFloor 3\r\nWing B\r\nDesk 9\r\n1 Main St");
    CalObjBook::SetItem(r, 29, 0, "Springfield");
    CalObjBook::SetItem(r, 32, 0, "USA");
    // Item 0 of the address fields is the work address and item 1 the home address. This one has a
    // single line, which goes into the third part and leaves the first two empty.
    CalObjBook::SetItem(r, 28, 1, "7 Elm Rd");
    CalObjBook::SetItem(r, 29, 1, "Shelbyville");
    // The last two digits are the slot number plus 10, so slot 0 holds 555-0110 and slot 19 holds
    // 555-0129.
    for (int k = 0; k < 20; ++k) CalObjBook::SetItem(r, 33, k, ("555-01" + std::to_string(10 + k)).c_str());
    // Item 0 of field 34 is joined to the first phone number, which reads back as "555-0110 x42".
    CalObjBook::SetItem(r, 34, 0, "42");
    for (int j = 0; j < 6; ++j) CalObjBook::SetItem(r, 35, j, ("m" + std::to_string(j) + "@example.com").c_str());
    for (int i = 0; i < 6; ++i) CalObjBook::SetItem(r, 37, i, ("http://w" + std::to_string(i) + ".example/").c_str());
    CalObjBook::SetText(r, 39, "Met at the fair\r\nLikes tea");
    CalObjBook::SetText(r, 40, "Zo\xeb");
    CalObjBook::SetDate(r, 41, CalObjDate(1980, 2, 29));
    CalObjBook::SetItem(r, 3, 0, "Clients");
    CalObjBook::SetItem(r, 3, 1, "Tea");
    CalObjBook::Store(r);

    // The phone slots' type lists; slots 13 to 16 are not written.
    const char* phoneTypes[20] = {"VOICE,WORK,PREF", "VOICE,WORK", "VOICE,WORK", "VOICE,HOME,PREF", "VOICE,HOME",
                                  "VOICE,HOME", "FAX,WORK,PREF", "FAX,WORK", "FAX,WORK", "FAX,HOME", "CAR", "CELL",
                                  "PAGER", nullptr, nullptr, nullptr, nullptr, "", "FAX", "ISDN"};
    for (const char* form : {kVCard30, kVCard21}) {
        SCOPED_TRACE(form);
        Written w = Write(m_book.Section(1024), r, Format(form));
        std::vector<std::string> back = ReadBack(Reader::VObject, w.text);
        EXPECT_EQ(ValueOf(back, "ERROR"), "");
        EXPECT_EQ(ValueOf(back, "VCARD.N"), "Brandt;Zo\xc3\xab;;Ms;");
        EXPECT_EQ(ValueOf(back, "VCARD.FN"), "Ms Zo\xc3\xab Brandt");
        EXPECT_EQ(ValueOf(back, "VCARD.ORG"), "Acme;R&D");
        EXPECT_EQ(ValueOf(back, "VCARD.TITLE"), "Engineer");
        std::vector<std::string> adr = ValuesOf(back, "VCARD.ADR");
        ASSERT_EQ(adr.size(), 2u) << w.text;
        // The two versions differ in line breaks inside a value: 3.0 gives a bare \n and 2.1 keeps
        // \r\n. The backslashes are doubled because the reader reports breaks as visible escapes.
        std::string third = form == kVCard30 ? "Wing B\\nDesk 9\\n1 Main St" : "Wing B\\r\\nDesk 9\\r\\n1 Main St";
        // Fields 30 and 31 were not set, which leaves two empty places between the city and the
        // country.
        EXPECT_EQ(adr[0], "Building 2;Floor 3;" + third + ";Springfield;;;USA");
        EXPECT_EQ(adr[1], ";;7 Elm Rd;Shelbyville;;;");
        // ValuesOf drops the type list in brackets, so the full lines are looked up as well to
        // tell work from home.
        EXPECT_TRUE(Has(back, "VCARD.ADR[WORK]=" + adr[0]));
        EXPECT_TRUE(Has(back, "VCARD.ADR[HOME]=" + adr[1]));
        EXPECT_EQ(ValuesOf(back, "VCARD.LABEL").size(), 2u);
        int phones = 0;
        for (int k = 0; k < 20; ++k) {
            // A null type list marks a slot that must not appear; an empty one marks a number that
            // is written without types, as in slot 17.
            if (!phoneTypes[k]) continue;
            ++phones;
            std::string number = "555-01" + std::to_string(10 + k) + (k == 0 ? " x42" : "");
            std::string line = std::string("VCARD.TEL") + (*phoneTypes[k] ? std::string("[") + phoneTypes[k] + "]" : "");
            EXPECT_TRUE(Has(back, line + "=" + number)) << "slot " << k << "\n" << w.text;
        }
        // Together with the lookups above, the count rules out extra lines: 20 slots less the 4
        // unwritten ones make 16.
        EXPECT_EQ((int)ValuesOf(back, "VCARD.TEL").size(), phones);
        EXPECT_TRUE(Has(back, "VCARD.EMAIL[INTERNET,WORK,PREF]=m0@example.com"));
        EXPECT_TRUE(Has(back, "VCARD.EMAIL[INTERNET,HOME,PREF]=m3@example.com"));
        EXPECT_TRUE(Has(back, "VCARD.EMAIL[INTERNET]=m5@example.com"));
        EXPECT_EQ(ValuesOf(back, "VCARD.EMAIL").size(), 5u);  // slot 4 is not written
        EXPECT_TRUE(Has(back, "VCARD.URL[HOME]=http://w3.example/"));
        EXPECT_TRUE(Has(back, "VCARD.URL=http://w5.example/"));
        // Six addresses were set and five come back.
        EXPECT_EQ(ValuesOf(back, "VCARD.URL").size(), 5u);
        EXPECT_EQ(ValueOf(back, "VCARD.NOTE"), form == kVCard30 ? "Met at the fair\\nLikes tea" : "Met at the fair\\r\\nLikes tea");
        EXPECT_EQ(ValueOf(back, "VCARD.X-TESSARINE-MERGE-NAME"), "Zo\xc3\xab");
        EXPECT_EQ(ValueOf(back, "VCARD.BDAY"), "1980-02-29");
        EXPECT_EQ(ValueOf(back, "VCARD.CATEGORIES"), "Clients,Tea");
        EXPECT_FALSE(ValueOf(back, "VCARD.REV").empty());
    }
}

// A card with only a company is named by it; with no company it has no organisation but
// keeps its (empty) job title out of the text.
TEST_F(EntryWriter, ACompanyOnlyCardIsNamedByTheCompany) {
    BackRecord r = Entry(1024, "");
    CalObjBook::SetItem(r, 23, 0, "Globex");
    CalObjBook::Store(r);
    std::vector<std::string> back = ReadBack(Reader::VObject, Write(m_book.Section(1024), r, Format(kVCard30)).text);
    // With no personal name, the company stands in the place of the family name, and the other
    // four parts stay empty.
    EXPECT_EQ(ValueOf(back, "VCARD.N"), "Globex;;;;");
    EXPECT_EQ(ValueOf(back, "VCARD.FN"), "Globex");
    EXPECT_EQ(ValueOf(back, "VCARD.ORG"), "Globex");
    EXPECT_EQ(ValueOf(back, "VCARD.TITLE"), "");
}

// Calls are not written: no block, a byte count of 0.
TEST_F(EntryWriter, CallsWriteNothing) {
    BackRecord r = Entry(1792, "Call back");
    CalObjBook::Store(r);
    // The result must not depend on the format, so a calendar form, a card form and the older
    // calendar form are tried.
    for (const char* form : {kICal20, kVCard30, kVCal}) {
        Written w = Write(m_book.Section(1792), r, Format(form));
        EXPECT_FALSE(w.block);
        EXPECT_EQ(w.bytes, 0u);
    }
}

// The lookup goes from the registered number to the writer's own code. A standard format such as
// CF_TEXT, or 0, matches none of the five names and gives 999.
TEST(ExpFormatCode, FollowsTheClipboardFormatName) {
    struct Row {
        UINT format;
        int code;
    } rows[] = {{Format(kVCard21), 10}, {Format(kVCal), 11}, {Format(kICal10), 15}, {Format(kVCard30), 20},
                {Format(kICal20), 21},  {CF_TEXT, 999},      {0, 999}};
    for (const Row& row : rows) EXPECT_EQ(ExpFormatCodeFor(row.format), row.code) << row.format;
}

// The last line goes to the third part and earlier lines move forward from there: two lines fill
// the second and third, three fill all. From the fourth line on, the first two keep their places
// and the rest is joined in the third, as "c\r\nd\r\ne" shows. A bare \n separates lines too.
TEST(ExpSplitAddress, FillsThePartsFromTheBack) {
    struct Row {
        const char* text;
        const char* first;
        const char* second;
        const char* third;
    } rows[] = {
        {"", "", "", ""},
        {"1 Main St", "", "", "1 Main St"},
        {"Suite 4\r\n1 Main St", "", "Suite 4", "1 Main St"},
        {"Box 7\r\nSuite 4\r\n1 Main St", "Box 7", "Suite 4", "1 Main St"},
        {"a\r\nb\r\nc\r\nd\r\ne", "a", "b", "c\r\nd\r\ne"},  // no line is lost
        {"a\nb", "", "a", "b"},
    };
    for (const Row& row : rows) {
        // The parts start as "x", so one that the splitter should empty but leaves alone fails the
        // comparison.
        std::string a = "x", b = "x", c = "x";
        ASSERT_TRUE(ExpSplitAddressLines(row.text, &a, &b, &c));
        EXPECT_EQ(a, row.first) << row.text;
        EXPECT_EQ(b, row.second) << row.text;
        EXPECT_EQ(c, row.third) << row.text;
    }
}

}  // namespace
