// Entries written by the calendar-object writer in each form and read into a fresh book come
// back equal, field by field; where several of our values map onto one of the text (phone
// slots 7, 8 and 13 to 18, mail and web slot 4, the anniversary flag, the Planner row) they
// come back as the import reads them.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "exchange/calobj/calobj.h"
#include "import_book.h"
#include "util_date.h"

namespace {

// These strings are the only thing that tells the writer which form to produce: Written registers
// one as a clipboard format and passes on the id. A changed string would register as a different
// format, so they must match the names the writer answers to.
const char* const kCalendarForms[] = {"+//ISBN 1-887687-00-9::versit::PDI//vCalendar",
                                      "-//IETF/CALSCH//NONSGML iCalendar v1.0//EN",
                                      "-//IETF//NONSGML iCalendar version 2.0//EN"};
// Two forms against the calendar's three, used the same way through Written.
const char* const kCardForms[] = {"+//ISBN 1-887687-00-9::versit::PDI//vCard", "-//IETF//NONSGML vCard version 3.0//EN"};

// Accents and a line break in the book's code page.
const char kText[] = "R\xE9union \xE0 Z\xFCrich\r\nsecond line";

// Gives an entry's text in one form, or an empty string when the writer hands back no block. The
// block belongs to the caller, so it is freed here once copied. The copy runs to the first NUL, so
// the writer has to end its text with one.
std::string Written(SectionInstance* section, BackRecord record, const char* form) {
    DWORD bytes = 0;
    HGLOBAL block = ExpWriteEntryObject(0, section, record, &bytes, RegisterClipboardFormatA(form));
    if (!block) return std::string();
    // The pointer holds only while the block is locked, so the string is built before the unlock.
    std::string text = (const char*)GlobalLock(block);
    GlobalUnlock(block);
    GlobalFree(block);
    return text;
}

// The caller sets the fields, writes the record and closes it. A failure is noted with EXPECT
// because ASSERT cannot be used in a function that returns a value.
BackRecord NewRecord(SectionInstance* section) {
    BackRecord r = BackRecCreate(section->sectionTable);
    EXPECT_GT(r, 0);
    return r;
}

// These setters only fill in the open record; the tests call BackRecWrite once all fields are set.
// Field numbers depend on the section: 19 is the completion date of a to-do, a flag of an
// anniversary, the key of a Planner event and the last name on a card. The caller therefore has to
// pick the setter that fits both the section and the field.
void SetDate(BackRecord r, int field, TesDateTime d) { EXPECT_TRUE(BackFieldSet(r, field, &d, 1)); }
void SetInt(BackRecord r, int field, int32_t v) { EXPECT_TRUE(BackFieldSet(r, field, &v, 1)); }
void SetShort(BackRecord r, int field, int16_t v) { EXPECT_TRUE(BackFieldSet(r, field, &v, 1)); }
void SetText(BackRecord r, int field, const char* t) { EXPECT_TRUE(BackFieldSet(r, field, t, -1)); }
void SetSlot(BackRecord r, int field, int slot, const char* t) { EXPECT_TRUE(BackFieldSetText(r, field, slot, t, -1)); }

// Writes the record before linking, which is why the appointment needs no BackRecWrite of its own.
void LinkUrl(ImportBook& book, BackRecord r, const char* url) {
    EXPECT_TRUE(BackRecWrite(r, 1));
    // The addresses go over as a list closed by an empty string: one NUL is appended here and
    // c_str() adds the second, so a single address makes a list of one.
    EXPECT_TRUE(ImpLinkUrls(book.Hwnd(), r, (std::string(url) + '\0').c_str()));
}

// The one record of a kind the other book got; the caller releases it.
BackRecord Only(ImportBook& book, DWORD type) {
    std::vector<BackRecord> e = book.Entries(type);
    EXPECT_EQ(e.size(), 1u) << "kind " << type;
    // With none or several, every opened record is released and 0 returned, so the caller's
    // ASSERT_GT ends the test instead of checking the wrong entry.
    if (e.size() != 1) {
        Release(e);
        return 0;
    }
    return e[0];
}

}  // namespace

// One source book serves all forms, while each form gets a target of its own, so the counts and
// values checked belong to that form alone.
TEST(CalObjRoundTrip, AppointmentsAndToDosComeBackEqualInEachForm) {
    ImportBook source;
    ASSERT_TRUE(source.Opened());
    BackRecord appt = NewRecord(source.Section(256));
    SetDate(appt, 7, {2024, 3, 5, 9, 15, 0, 0});
    SetDate(appt, 8, {2024, 3, 5, 10, 45, 0, 0});
    SetText(appt, 9, kText);
    SetInt(appt, 1, 1);
    LinkUrl(source, appt, "http://example.com/agenda");
    BackRecord task = NewRecord(source.Section(768));
    SetDate(task, 7, {2024, 3, 6, 8, 0, 0, 0});
    SetDate(task, 8, {2024, 3, 8, 17, 0, 0, 0});
    // A completion date is set but field 20 is not; the check below still expects 4 there, the
    // completed state.
    SetDate(task, 19, {2024, 3, 7, 12, 30, 0, 0});
    SetInt(task, 18, 1);
    SetText(task, 9, "Taxes");
    EXPECT_TRUE(BackRecWrite(task, 1));
    BackRecord undated = NewRecord(source.Section(768));
    // A date of all ones stands for no date. The last check on this entry relies on it by
    // accepting only a year up to 2.
    SetDate(undated, 7, {1, 1, 1, 1, 1, 1, 1});
    SetDate(undated, 8, {1, 1, 1, 1, 1, 1, 1});
    SetDate(undated, 19, {1, 1, 1, 1, 1, 1, 1});
    SetInt(undated, 18, 3);
    SetText(undated, 9, "Some day");
    EXPECT_TRUE(BackRecWrite(undated, 1));
    for (const char* form : kCalendarForms) {
        SCOPED_TRACE(form);
        ImportBook target;
        ASSERT_TRUE(target.Opened());
        for (BackRecord r : {appt}) ASSERT_TRUE(target.ImportText(Written(source.Section(256), r, form))) << target.LastError();
        // Each entry is a separate import into the same target, and the checks below expect them
        // listed in this order, "Taxes" first.
        for (BackRecord r : {task, undated})
            ASSERT_TRUE(target.ImportText(Written(source.Section(768), r, form))) << target.LastError();
        BackRecord a = Only(target, 256);
        ASSERT_GT(a, 0);
        EXPECT_EQ(Stamp(ImportBook::Date(a, 7)), Stamp({2024, 3, 5, 9, 15, 0, 0}));
        EXPECT_EQ(Stamp(ImportBook::Date(a, 8)), Stamp({2024, 3, 5, 10, 45, 0, 0}));
        EXPECT_EQ(ImportBook::Text(a, 9), kText);
        EXPECT_EQ(ImportBook::Number(a, 1), 1);
        EXPECT_EQ(ImportBook::Links(a), std::vector<std::string>{"http://example.com/agenda"});
        BackRecClose(a, 0);
        std::vector<BackRecord> t = target.Entries(768);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(ImportBook::Text(t[0], 9), "Taxes");
        EXPECT_EQ(Stamp(ImportBook::Date(t[0], 7)), Stamp({2024, 3, 6, 8, 0, 0, 0}));
        EXPECT_EQ(Stamp(ImportBook::Date(t[0], 8)), Stamp({2024, 3, 8, 17, 0, 0, 0}));
        EXPECT_EQ(Stamp(ImportBook::Date(t[0], 19)), Stamp({2024, 3, 7, 12, 30, 0, 0}));
        EXPECT_EQ(ImportBook::Number(t[0], 18), 1);
        EXPECT_EQ(ImportBook::Number(t[0], 20), 4) << "completed";
        EXPECT_EQ(ImportBook::Text(t[1], 9), "Some day");
        EXPECT_EQ(ImportBook::Number(t[1], 18), 3);
        // Passes both when the field is absent and when it holds the all-ones date, since either
        // means the to-do was not completed.
        EXPECT_FALSE(BackFieldGet(t[1], 19, nullptr) && ImportBook::Date(t[1], 19).year > 2) << "no completion";
        Release(t);
    }
    BackRecClose(appt, 0);
    BackRecClose(task, 0);
    BackRecClose(undated, 0);
}

// Here the expected values differ from the source on purpose: the flag, the end time and the key
// change on the way through the text.
TEST(CalObjRoundTrip, AnniversariesAndPlannerEventsComeBackAsTheImportReadsThem) {
    ImportBook source;
    ASSERT_TRUE(source.Opened());
    BackRecord ann = NewRecord(source.Section(1536));
    SetDate(ann, 7, {1990, 6, 21, 0, 0, 0, 0});
    SetDate(ann, 8, {1990, 6, 21, 0, 0, 0, 0});
    SetText(ann, 9, "Wedding");
    // The flag is off in the source and expected on in the target, so the check cannot pass by the
    // value merely being carried over.
    SetInt(ann, 19, 0);
    EXPECT_TRUE(BackRecWrite(ann, 1));
    BackRecord plan = NewRecord(source.Section(512));
    SetDate(plan, 7, {2024, 4, 1, 0, 0, 0, 0});
    SetDate(plan, 8, {2024, 4, 3, 0, 0, 0, 0});
    SetText(plan, 9, "Trade fair");
    // Key 2 and row 5 are set so that the key's return as 14 is seen to come from the import and
    // not from the source.
    SetShort(plan, 19, 2);
    SetShort(plan, 18, 5);
    EXPECT_TRUE(BackRecWrite(plan, 1));
    for (const char* form : kCalendarForms) {
        SCOPED_TRACE(form);
        ImportBook target;
        ASSERT_TRUE(target.Opened());
        ASSERT_TRUE(target.ImportText(Written(source.Section(1536), ann, form))) << target.LastError();
        // The Planner section is named as the destination here, whereas the ImportText calls name
        // none.
        ASSERT_TRUE(target.ImportFile(Written(source.Section(512), plan, form), target.Section(512)))
            << target.LastError();
        BackRecord a = Only(target, 1536);
        ASSERT_GT(a, 0);
        EXPECT_EQ(Stamp(ImportBook::Date(a, 7)), Stamp({1990, 6, 21, 0, 0, 0, 0}));
        EXPECT_EQ(ImportBook::Text(a, 9), "Wedding");
        EXPECT_EQ(ImportBook::Number(a, 19), 1) << "every written anniversary carries the category";
        BackRecClose(a, 0);
        BackRecord p = Only(target, 512);
        ASSERT_GT(p, 0);
        EXPECT_EQ(Stamp(ImportBook::Date(p, 7)), Stamp({2024, 4, 1, 0, 0, 0, 0}));
        // The end was set to midnight at the start of 3 April and comes back as the last second of
        // that day, so the third day still counts as part of the event.
        EXPECT_EQ(Stamp(ImportBook::Date(p, 8)), Stamp({2024, 4, 3, 23, 59, 59, 0}));
        EXPECT_EQ(ImportBook::Text(p, 9), "Trade fair");
        // Without key labels no category is written: key 14, any row.
        EXPECT_EQ(ImportBook::Number(p, 19), 14);
        EXPECT_LE(ImportBook::Number(p, 18), 7);
        BackRecClose(p, 0);
    }
    BackRecClose(ann, 0);
    BackRecClose(plan, 0);
}

TEST(CalObjRoundTrip, ACardWithEveryFieldComesBackEqualInBothForms) {
    ImportBook source;
    ASSERT_TRUE(source.Opened());
    BackRecord c = NewRecord(source.Section(1024));
    SetText(c, 16, "Dr.");
    SetText(c, 17, "Ren\xE9");
    SetText(c, 18, "Marie");
    SetText(c, 19, "Dupr\xE9");
    SetText(c, 20, "Jr.");
    SetSlot(c, 22, 0, "Chemist");
    SetSlot(c, 23, 0, "Acme S.A.");
    SetSlot(c, 25, 0, "Research");
    // Three lines in one field: they have to come back in the same order, joined by the same CR
    // LF.
    SetSlot(c, 28, 0, "Building 4\r\nFloor 2\r\n1 Rue de la Paix");
    SetSlot(c, 29, 0, "Paris");
    SetSlot(c, 30, 0, "IDF");
    SetSlot(c, 31, 0, "75002");
    SetSlot(c, 32, 0, "France");
    // The second address has no field 30, so the comparison over both slots also covers an address
    // with a gap.
    SetSlot(c, 28, 1, "2 Chemin Vert");
    SetSlot(c, 29, 1, "Lyon");
    SetSlot(c, 31, 1, "69001");
    SetSlot(c, 32, 1, "France");
    // Phones in every slot that has types of its own.
    const int phoneSlots[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 19};
    // The number carries its slot, 55100 for slot 0 and 55119 for slot 19, so a phone that lands
    // in another slot shows up as a mismatch.
    for (int slot : phoneSlots) SetSlot(c, 33, slot, ("55" + std::to_string(100 + slot)).c_str());
    SetSlot(c, 34, 0, "12");
    for (int slot : {0, 1, 2, 3, 5}) SetSlot(c, 35, slot, ("m" + std::to_string(slot) + "@example.com").c_str());
    for (int slot : {0, 1, 2, 3}) SetSlot(c, 37, slot, ("http://w" + std::to_string(slot) + ".example").c_str());
    // Slot 5 is the web address without a type: after the import the slot is expected empty and
    // the address among the links.
    SetSlot(c, 37, 5, "http://other.example");
    SetText(c, 39, kText);
    SetText(c, 40, "Dr. R. Dupr\xE9");
    SetDate(c, 41, {1975, 11, 2, 0, 0, 0, 0});
    // The length is 18: "Chemists" and "Friends" with a NUL each make 17, and the literal's own
    // NUL is the empty string that closes the list.
    EXPECT_TRUE(BackFieldSet(c, 3, "Chemists\0Friends\0", 18));
    SetInt(c, 1, 1);
    EXPECT_TRUE(BackRecWrite(c, 1));
    for (const char* form : kCardForms) {
        SCOPED_TRACE(form);
        ImportBook target;
        ASSERT_TRUE(target.Opened());
        ASSERT_TRUE(target.ImportText(Written(source.Section(1024), c, form))) << target.LastError();
        BackRecord r = Only(target, 1024);
        ASSERT_GT(r, 0);
        // The expected side is read back from the source record, so it is the setters' own EXPECTs
        // that would notice a value never stored.
        for (int field : {16, 17, 18, 19, 20, 39, 40})
            EXPECT_EQ(ImportBook::Text(r, field), ImportBook::Text(c, field)) << "field " << field;
        for (int field : {22, 23, 25})
            EXPECT_EQ(ImportBook::Text(r, field, 0), ImportBook::Text(c, field, 0)) << "field " << field;
        for (int slot : {0, 1})
            for (int field : {28, 29, 30, 31, 32})
                EXPECT_EQ(ImportBook::Text(r, field, slot), ImportBook::Text(c, field, slot))
                    << "field " << field << " slot " << slot;
        for (int slot : phoneSlots) EXPECT_EQ(ImportBook::Text(r, 33, slot), ImportBook::Text(c, 33, slot)) << slot;
        EXPECT_EQ(ImportBook::Text(r, 34, 0), "12");
        for (int slot : {0, 1, 2, 3, 5}) EXPECT_EQ(ImportBook::Text(r, 35, slot), ImportBook::Text(c, 35, slot)) << slot;
        for (int slot : {0, 1, 2, 3}) EXPECT_EQ(ImportBook::Text(r, 37, slot), ImportBook::Text(c, 37, slot)) << slot;
        EXPECT_EQ(ImportBook::Text(r, 37, 5), "") << "an untyped web address comes back as a link";
        EXPECT_EQ(ImportBook::Links(r), std::vector<std::string>{"http://other.example"});
        EXPECT_EQ(Stamp(ImportBook::Date(r, 41)), Stamp({1975, 11, 2, 0, 0, 0, 0}));
        // The order counts as well: the names must come back as they stood in the source list.
        EXPECT_EQ(ImportBook::List(r, 3), (std::vector<std::string>{"Chemists", "Friends"}));
        EXPECT_EQ(ImportBook::Number(r, 1), 1);
        BackRecClose(r, 0);
    }
    BackRecClose(c, 0);
}
