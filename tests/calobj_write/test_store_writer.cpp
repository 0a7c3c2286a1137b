// The store's calendar-object writer on its own: objects built call by call, serialised in
// each form and read back by python3-icalendar and python3-vobject.
#include <gtest/gtest.h>

#include <string>

#include "calobj_libical.h"
#include "readback.h"
#include "rovuvo_calwrite.h"
#include "tsutil.h"
#include "test_dates.h"

namespace {

// Seconds default to zero, so a time given to the minute reads back ending in 00: At(2026, 3, 4,
// 8, 30) is 20260304T083000.
TesDateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return TesAt(y, mo, d, h, mi, s); }

// Texts as the book holds them: Windows-1252 with CR LF line breaks.
const char kCafe[] = "Caf\xe9 \xabm\xeal\xe9\xbb, room 3; bring\r\nthe notes";
// The text above as the iCalendar reader lists it: byte e9 has become c3 a9, and CR LF has become
// a single escaped break, here a backslash and an n rather than a real line feed.
const char kCafeUtf8Flat[] = "Caf\xc3\xa9 \xc2\xabm\xc3\xaal\xc3\xa9\xc2\xbb, room 3; bring\\nthe notes";
// The same text from a quoted-printable form, where both characters of the break survive and are
// listed as two escapes.
const char kCafeUtf8FlatCrLf[] = "Caf\xc3\xa9 \xc2\xabm\xc3\xaal\xc3\xa9\xc2\xbb, room 3; bring\\r\\nthe notes";

// Calendar and Card create an object and enter it in m_objects; a test then sets properties
// through the handles, Text serialises the object in one form, and ReadBack parses that text with
// an independent reader. TearDown releases what was entered.
class StoreWriter : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so the objects are released either way.
    // Clearing the error keeps one test's refused calls from showing up in the next.
    void TearDown() override {
        for (BackCalObj o : m_objects) BackCalObjRelease(o);
        UtilClearError();
    }
    // Returns the calendar, which is what gets serialised, and leaves its one event or to-do in
    // m_component, which is what takes most properties. A second call in the same test would
    // overwrite m_component. Code page 1252 matches the bytes of the test texts.
    BackCalObj Calendar(bool todo = false) {
        BackCalObj cal = BackCalObjNewCalendar(0, 1252, "ENU");
        EXPECT_GT(cal, 0);
        m_objects.push_back(cal);
        BackCalObj c = todo ? BackCalObjNewTodo() : BackCalObjNewEvent();
        EXPECT_GT(c, 0);
        // The component joins the calendar while still empty. Tests fill it afterwards through the
        // same handle, so the writer has to pick up properties set after the add.
        EXPECT_TRUE(todo ? BackCalObjAddTodo(cal, c) : BackCalObjAddEvent(cal, c));
        m_component = c;
        EXPECT_TRUE(BackCalObjSetProdId(cal, "-//Kelva Development Corporation//NONSGML Tessarine 6.0 //EN"));
        return cal;
    }
    // A card has no inner component: the one handle both takes the properties and is serialised.
    BackCalObj Card() {
        BackCalObj card = BackCalObjNewCard(0, 1252, "ENU");
        EXPECT_GT(card, 0);
        m_objects.push_back(card);
        return card;
    }
    // Copies the text into a string, so a test does not depend on how long the writer keeps its
    // buffer. A failed call is recorded and gives an empty string, as building a string from a
    // null pointer is undefined.
    static std::string Text(BackCalObj o, int code) {
        const char* text = nullptr;
        EXPECT_TRUE(BackCalObjSerialize(o, &text, code));
        return text ? text : "";
    }
    // Holds calendars and cards only; an event or to-do inside a calendar gets no release of its
    // own here.
    std::vector<BackCalObj> m_objects;
    BackCalObj m_component = 0;
};

// An event with every property the writer sets, in the three calendar forms.
TEST_F(StoreWriter, AnEventReadsBackInEveryCalendarForm) {
    BackCalObj cal = Calendar();
    BackCalObj ev = m_component;
    // The stamp has a different number in each field, so swapped fields would show: it must come
    // back as 20260102T030405Z.
    TesDateTime start = At(2026, 3, 4, 8, 30), end = At(2026, 3, 4, 9, 45), stamp = At(2026, 1, 2, 3, 4, 5);
    ASSERT_TRUE(BackCalObjSetUid(ev, "1a00000002-3000000004"));
    // Class 2 is the value that has to read back as PRIVATE, here and on the card.
    ASSERT_TRUE(BackCalObjSetClass(ev, 2));
    ASSERT_TRUE(BackCalObjSetMethod(cal, "PUBLISH"));
    // The iCalendar forms return this whole as ORGANIZER; the 1.0 form returns it as an ATTENDEE
    // without the MAILTO prefix.
    ASSERT_TRUE(BackCalObjSetOwner(ev, "MAILTO:owner@example.com"));
    ASSERT_TRUE(BackCalObjSetStamp(ev, &stamp, 1));
    // The last argument 1 gives the trailing Z of universal time. The to-do test passes 0 for its
    // start and gets no Z.
    ASSERT_TRUE(BackCalObjSetStart(ev, &start, 1));
    ASSERT_TRUE(BackCalObjSetEnd(ev, &end, 1));
    ASSERT_TRUE(BackCalObjSetSummary(ev, kCafe));
    ASSERT_TRUE(BackCalObjSetOptionC(ev, -1));
    // The comma is there because iCalendar escapes commas in text values but not in a URL, so this
    // must come back without a backslash.
    ASSERT_TRUE(BackCalObjSetUrl(ev, "http://example.com/a?b=c,d"));

    // One serialised form and how to check it. The method flag is true for one row only: the
    // calendar has its method set throughout, yet just the 2.0 form may write it.
    struct Row {
        int code;
        Reader reader;
        const char* prefix;
        bool method;
    } rows[] = {
        {BACK_CALOBJ_ICAL20, Reader::ICalendar, "VEVENT.", true},
        {BACK_CALOBJ_ICAL10, Reader::ICalendar, "VEVENT.", false},
        {BACK_CALOBJ_PRIVATE, Reader::ICalendar, "VEVENT.", false},
        {BACK_CALOBJ_VCAL10, Reader::VObject, "VEVENT.", false},
    };
    // The same calendar is serialised four times in a row, so writing one form must not alter what
    // the next one finds.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string text = Text(cal, row.code);
        // Position 0, not merely found: nothing may come before the opening line.
        EXPECT_EQ(text.find("BEGIN:VCALENDAR\r\n"), 0u);
        EXPECT_NE(text.find("BEGIN:VEVENT\r\n"), std::string::npos);
        EXPECT_NE(text.find("END:VCALENDAR"), std::string::npos);
        // The first line feed must directly follow a carriage return. BEGIN:VCALENDAR has 15
        // characters, so CR LF is found at 15 and the line feed at 16, and 16 - 1 = 15. A bare
        // line feed would break the equality.
        EXPECT_EQ(text.find('\n') - 1, text.find("\r\n")) << "CR LF line ends";
        std::vector<std::string> back = ReadBack(row.reader, text);
        // Checked ahead of the values, because a text the reader could not parse would make the
        // comparisons below fail as well.
        EXPECT_EQ(ValueOf(back, "ERROR"), "");
        EXPECT_EQ(ValueOf(back, std::string(row.prefix) + "UID"), "1a00000002-3000000004");
        EXPECT_EQ(ValueOf(back, std::string(row.prefix) + "DTSTART"), "20260304T083000Z");
        EXPECT_EQ(ValueOf(back, std::string(row.prefix) + "DTEND"), "20260304T094500Z");
        // Quoted-printable forms carry the line break as it was written, CR LF.
        EXPECT_EQ(ValueOf(back, std::string(row.prefix) + "SUMMARY"),
                  row.code == BACK_CALOBJ_VCAL10 ? kCafeUtf8FlatCrLf : kCafeUtf8Flat);
        EXPECT_EQ(ValueOf(back, std::string(row.prefix) + "CLASS"), "PRIVATE");
        EXPECT_EQ(ValueOf(back, std::string(row.prefix) + "URL"), "http://example.com/a?b=c,d");
        EXPECT_EQ(ValueOf(back, "VCALENDAR.PRODID"), "-//Kelva Development Corporation//NONSGML Tessarine 6.0 //EN");
        EXPECT_EQ(ValueOf(back, "VCALENDAR.METHOD"), row.method ? "PUBLISH" : "");
        // The three iCalendar rows all declare version 2.0, the ICAL10 and PRIVATE codes included.
        if (row.reader == Reader::ICalendar) {
            EXPECT_EQ(ValueOf(back, "VCALENDAR.VERSION"), "2.0");
            EXPECT_EQ(ValueOf(back, "VEVENT.DTSTAMP"), "20260102T030405Z");
            EXPECT_EQ(ValueOf(back, "VEVENT.ORGANIZER"), "MAILTO:owner@example.com");
        } else {
            EXPECT_NE(text.find("VERSION:1.0\r\n"), std::string::npos);
            EXPECT_EQ(ValueOf(back, "VEVENT.ATTENDEE"), "owner@example.com");
            EXPECT_EQ(ValueOf(back, "VEVENT.DCREATED"), "20260102T030405Z");
        }
    }
}

// A to-do's dates, status, priority and categories; a floating time stays floating.
TEST_F(StoreWriter, ATodoKeepsItsDatesPriorityAndCategories) {
    BackCalObj cal = Calendar(true);
    BackCalObj todo = m_component;
    // The start is set with flag 0 below and must read back as 20260501T000000, with neither a Z
    // nor a shift to another hour or day.
    TesDateTime start = At(2026, 5, 1, 0, 0), due = At(2026, 5, 9, 17, 0), done = At(2026, 5, 8, 12, 0);
    ASSERT_TRUE(BackCalObjSetTodoStart(todo, &start, 0));
    ASSERT_TRUE(BackCalObjSetDue(todo, &due, 1));
    ASSERT_TRUE(BackCalObjSetCompleted(todo, &done, 1));
    ASSERT_TRUE(BackCalObjSetStatus(todo, "COMPLETED"));
    ASSERT_TRUE(BackCalObjSetPriority(todo, 2));
    ASSERT_TRUE(BackCalObjAddCategory(todo, "Work"));
    ASSERT_TRUE(BackCalObjAddCategory(todo, "Caf\xe9"));
    ASSERT_TRUE(BackCalObjSetSummary(todo, "Write report"));
    for (int code : {BACK_CALOBJ_ICAL20, BACK_CALOBJ_VCAL10}) {
        SCOPED_TRACE(code);
        std::string text = Text(cal, code);
        EXPECT_NE(text.find("BEGIN:VTODO\r\n"), std::string::npos);
        std::vector<std::string> back = ReadBack(code == BACK_CALOBJ_ICAL20 ? Reader::ICalendar : Reader::VObject, text);
        EXPECT_EQ(ValueOf(back, "ERROR"), "");
        EXPECT_EQ(ValueOf(back, "VTODO.DTSTART"), "20260501T000000");
        EXPECT_EQ(ValueOf(back, "VTODO.DUE"), "20260509T170000Z");
        EXPECT_EQ(ValueOf(back, "VTODO.COMPLETED"), "20260508T120000Z");
        EXPECT_EQ(ValueOf(back, "VTODO.STATUS"), "COMPLETED");
        EXPECT_EQ(ValueOf(back, "VTODO.PRIORITY"), "2");
        std::vector<std::string> cats = ValuesOf(back, "VTODO.CATEGORIES");
        std::string all;
        // Joins the entries with commas, so the check holds whether the reader lists each category
        // separately or all of them in one value.
        for (const std::string& c : cats) all += (all.empty() ? "" : ",") + c;
        if (code == BACK_CALOBJ_VCAL10) {
            EXPECT_EQ(all, "Work;Caf\xc3\xa9");  // vobject leaves the 1.0 list whole
        } else {
            EXPECT_EQ(all, "Work,Caf\xc3\xa9");
        }
    }
}

// Every form folds at 75 octets, never inside a UTF-8 character or a quoted-printable triplet.
TEST_F(StoreWriter, LongValuesFoldWithinSeventyFiveOctets) {
    std::string longText;
    // Each round adds 8 characters that take 10 octets in UTF-8, so the value is 320 characters
    // and 400 octets long. It has to be folded several times, with two-octet letters close to the
    // folds.
    for (int i = 0; i < 40; ++i) longText += "d\xe9j\xe0 vu ";
    BackCalObj cal = Calendar();
    ASSERT_TRUE(BackCalObjSetSummary(m_component, longText.c_str()));
    BackCalObj card = Card();
    ASSERT_TRUE(BackCardSetNote(card, longText.c_str()));
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the final e would be read as part of the escape.
    ASSERT_TRUE(BackCardSetName(card, "", "", "", "N\xe9" "e", ""));
    struct Row {
        BackCalObj object;
        int code;
        Reader reader;
        const char* path;
    } rows[] = {
        {cal, BACK_CALOBJ_ICAL20, Reader::ICalendar, "VEVENT.SUMMARY"},
        {cal, BACK_CALOBJ_VCAL10, Reader::VObject, "VEVENT.SUMMARY"},
        {card, BACK_CALOBJ_VCARD30, Reader::VObject, "VCARD.NOTE"},
        {card, BACK_CALOBJ_VCARD21, Reader::VObject, "VCARD.NOTE"},
    };
    std::string expected;
    // The UTF-8 form of the same text. Equality shows that unfolding neither lost nor added a
    // character, the blanks included.
    for (int i = 0; i < 40; ++i) expected += "d\xc3\xa9j\xc3\xa0 vu ";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string text = Text(row.object, row.code);
        std::vector<std::string> back = ReadBack(row.reader, text);
        EXPECT_EQ(ValueOf(back, "ERROR"), "");
        // The reader reports the longest line it met. A missing MAXLINE fails too, as std::stoi
        // throws on an empty string.
        EXPECT_LE(std::stoi(ValueOf(back, "MAXLINE")), 75) << text;
        EXPECT_EQ(ValueOf(back, row.path), expected);
    }
}

// Cards in both versions: structured values, types, escaping and quoted-printable.
TEST_F(StoreWriter, ACardReadsBackInBothVersions) {
    BackCalObj card = Card();
    TesDateTime rev = At(2026, 2, 3, 4, 5, 6), birthday = At(1970, 5, 17, 0, 0);
    ASSERT_TRUE(BackCardSetUid(card, "10-20"));
    ASSERT_TRUE(BackCalObjSetProdId(card, "-//Kelva Development Corporation//NONSGML Tessarine 6.0 //EN"));
    ASSERT_TRUE(BackCardSetClass(card, 2));
    ASSERT_TRUE(BackCardSetRevision(card, &rev, 1));
    // The arguments run prefix, given, middle, family, suffix, while the N property is ordered
    // family, given, middle, prefix, suffix. That is why the value below starts with the family
    // name and has Dr in fourth place.
    ASSERT_TRUE(BackCardSetName(card, "Dr", "Ren\xe9", "J", "M\xfcller", "Jr"));
    // Takes the same parts but joins them with blanks in argument order, giving one line for
    // display.
    ASSERT_TRUE(BackCardSetFormattedName(card, "Dr", "Ren\xe9", "J", "M\xfcller", "Jr", 0));
    // The semicolon belongs to the name, though semicolons also separate the units of ORG. The
    // second call adds a unit to the same property, so both come back in one value.
    ASSERT_TRUE(BackCardAddOrg(card, "Acme; Sons"));
    ASSERT_TRUE(BackCardAddOrg(card, "Sales"));
    ASSERT_TRUE(BackCardSetTitle(card, "Buyer"));
    ASSERT_TRUE(BackCardAddAddress(card, "PO Box 7", "Suite 4", "1 Main St", "Springfield", "IL", "62701", "USA",
                                   "WORK"));
    ASSERT_TRUE(BackCardAddPhone(card, "555-0100 x12", "VOICE,WORK,PREF"));
    ASSERT_TRUE(BackCardAddPhone(card, "", "VOICE,WORK"));  // empty: nothing written
    ASSERT_TRUE(BackCardAddPhone(card, "555-0199", "CELL"));
    // The writer puts INTERNET in front of the types given here; the check below expects all
    // three.
    ASSERT_TRUE(BackCardAddEmail(card, "rene@example.com", "WORK,PREF"));
    ASSERT_TRUE(BackCardSetNote(card, "line one\r\nline two, \xe9t\xe9"));
    ASSERT_TRUE(BackCardSetBirthday(card, &birthday, 1, 0));
    ASSERT_TRUE(BackCardAddCategory(card, "Clients"));
    ASSERT_TRUE(BackCardAddCategory(card, "VIP"));
    ASSERT_TRUE(BackCardSetMergeName(card, "Ren\xe9"));
    ASSERT_TRUE(BackCardAddUrl(card, "http://acme.example/", "WORK"));
    for (int code : {BACK_CALOBJ_VCARD30, BACK_CALOBJ_VCARD21}) {
        SCOPED_TRACE(code);
        std::string text = Text(card, code);
        EXPECT_NE(text.find(code == BACK_CALOBJ_VCARD30 ? "VERSION:3.0\r\n" : "VERSION:2.1\r\n"), std::string::npos);
        // The phone added with an empty number must leave no line at all. The count of two TEL
        // values below confirms it from the reader's side.
        EXPECT_EQ(text.find("TEL;TYPE=VOICE,WORK:\r\n"), std::string::npos);
        if (code == BACK_CALOBJ_VCARD21) {
            // In quoted-printable the break inside the note is spelled =0D=0A, so it cannot be
            // taken for the end of the property's line.
            EXPECT_NE(text.find("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:line one=0D=0Aline two"),
                      std::string::npos);
        }
        std::vector<std::string> back = ReadBack(Reader::VObject, text);
        EXPECT_EQ(ValueOf(back, "ERROR"), "");
        EXPECT_EQ(ValueOf(back, "VCARD.UID"), "10-20");
        EXPECT_EQ(ValueOf(back, "VCARD.CLASS"), "PRIVATE");
        EXPECT_EQ(ValueOf(back, "VCARD.N"), "M\xc3\xbcller;Ren\xc3\xa9;J;Dr;Jr");
        EXPECT_EQ(ValueOf(back, "VCARD.FN"), "Dr Ren\xc3\xa9 J M\xc3\xbcller Jr");
        EXPECT_EQ(ValueOf(back, "VCARD.ORG"), "Acme; Sons;Sales");
        EXPECT_EQ(ValueOf(back, "VCARD.TITLE"), "Buyer");
        EXPECT_EQ(ValueOf(back, "VCARD.ADR"), "PO Box 7;Suite 4;1 Main St;Springfield;IL;62701;USA");
        EXPECT_TRUE(Has(back, "VCARD.TEL[VOICE,WORK,PREF]=555-0100 x12")) << text;
        EXPECT_TRUE(Has(back, "VCARD.TEL[CELL]=555-0199")) << text;
        EXPECT_EQ(ValuesOf(back, "VCARD.TEL").size(), 2u);
        EXPECT_TRUE(Has(back, "VCARD.EMAIL[INTERNET,WORK,PREF]=rene@example.com")) << text;
        EXPECT_EQ(ValueOf(back, "VCARD.NOTE"), code == BACK_CALOBJ_VCARD30 ? "line one\\nline two, \xc3\xa9t\xc3\xa9"
                                                                       : "line one\\r\\nline two, \xc3\xa9t\xc3\xa9");
        EXPECT_EQ(ValueOf(back, "VCARD.BDAY"), "1970-05-17");
        EXPECT_EQ(ValueOf(back, "VCARD.CATEGORIES"), "Clients,VIP");
        EXPECT_EQ(ValueOf(back, "VCARD.X-TESSARINE-MERGE-NAME"), "Ren\xc3\xa9");
        EXPECT_TRUE(Has(back, "VCARD.URL[WORK]=http://acme.example/")) << text;
        EXPECT_EQ(ValueOf(back, "VCARD.REV"), "20260203T040506Z");
    }
}

// Handles that are not the writer's, or of the wrong kind, are refused with an error.
TEST_F(StoreWriter, WrongHandlesAreRefused) {
    BackCalObj cal = Calendar();
    BackCalObj card = Card();
    // Must exist before the table below, because the calls run while the table is being filled and
    // the trap counts the errors they raise.
    UtilTrap trap(1);
    struct Row {
        const char* what;
        BOOL result;
    } rows[] = {
        {"summary on a calendar", BackCalObjSetSummary(cal, "x")},
        {"summary on a card", BackCalObjSetSummary(card, "x")},
        {"card name on an event", BackCardSetName(m_component, "", "", "", "x", "")},
        {"a component serialised alone", BackCalObjSerialize(m_component, nullptr, BACK_CALOBJ_ICAL20)},
        {"an unknown handle", BackCalObjSetUid((BackCalObj)0x1234, "x")},
        {"an event added twice", BackCalObjAddEvent(cal, m_component)},
    };
    for (const Row& row : rows) EXPECT_FALSE(row.result) << row.what;
    // Six refused calls must give six errors: a silent refusal or a doubled report would both
    // change the count.
    EXPECT_EQ(trap.Hits(), (int)(sizeof rows / sizeof rows[0]));
}

}  // namespace

namespace {

// What the import stands on reads what the writer wrote: libical's parser the iCalendar text
// and its vCalendar converter the 1.0 text, times and texts intact.
TEST_F(StoreWriter, LibicalReadsWhatTheWriterWrote) {
    BackCalObj cal = Calendar();
    TesDateTime start = At(2026, 3, 4, 8, 30), end = At(2026, 3, 4, 9, 45);
    ASSERT_TRUE(BackCalObjSetUid(m_component, "1a-2b"));
    ASSERT_TRUE(BackCalObjSetStart(m_component, &start, 1));
    ASSERT_TRUE(BackCalObjSetEnd(m_component, &end, 1));
    ASSERT_TRUE(BackCalObjSetSummary(m_component, "Caf\xe9 talk"));

    // The text is UTF-8 whatever code page the object was created with, so the summary is compared
    // with c3 a9 where e9 was set.
    std::string ical = Text(cal, BACK_CALOBJ_ICAL20);
    icalcomponent* root = icalparser_parse_string(ical.c_str());
    ASSERT_NE(root, nullptr);
    icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(ev, nullptr);
    EXPECT_STREQ(icalcomponent_get_uid(ev), "1a-2b");
    EXPECT_STREQ(icalcomponent_get_summary(ev), "Caf\xc3\xa9 talk");
    EXPECT_STREQ(icaltime_as_ical_string(icalcomponent_get_dtstart(ev)), "20260304T083000Z");
    // Frees the whole tree, the event and the strings read from it included; ev is given a new
    // component before it is used again.
    icalcomponent_free(root);

    std::string vcal = Text(cal, BACK_CALOBJ_VCAL10);
    VObject* object = Parse_MIME(vcal.c_str(), (unsigned long)vcal.size());
    ASSERT_NE(object, nullptr) << vcal;
    icalcomponent* converted = icalvcal_convert(object);
    // Done before the result is checked, so the parsed object is freed even if the conversion
    // failed. The converted component is read afterwards and so must not depend on it.
    cleanVObject(object);
    ASSERT_NE(converted, nullptr);
    ev = icalcomponent_get_first_component(converted, ICAL_VEVENT_COMPONENT);
    // On failure the whole converted calendar is printed, showing what the converter made in place
    // of an event.
    ASSERT_NE(ev, nullptr) << icalcomponent_as_ical_string(converted);
    EXPECT_STREQ(icalcomponent_get_summary(ev), "Caf\xc3\xa9 talk");
    EXPECT_STREQ(icaltime_as_ical_string(icalcomponent_get_dtstart(ev)), "20260304T083000Z");
    EXPECT_STREQ(icaltime_as_ical_string(icalcomponent_get_dtend(ev)), "20260304T094500Z");
    icalcomponent_free(converted);
}

}  // namespace
