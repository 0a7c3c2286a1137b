// Cards into Address entries: names and the company-only card, addresses by type, telephone,
// mail and web slots, and web addresses without a type made into web links.
#include <gtest/gtest.h>

#include <string>

#include "import_book.h"

namespace {

// Imports small cards into a book and checks which Address field and slot each value ends up in.
// Card puts the envelope and a version around property lines, which must each end in CRLF because
// END:VCARD follows directly. ImportOne imports that text and hands back the new entry still open.
// Each test then reads the entry by field number and slot, and closes it with BackRecClose at the
// end.
std::string Card(const std::string& lines, const char* version = "3.0") {
    return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\n" + lines + "END:VCARD\r\n";
}

// One imported card; the caller releases it.
BackRecord ImportOne(ImportBook& book, const std::string& text) {
    // Counted first so that the book may already hold cards, as it does at the second import of
    // the telephone test.
    size_t before = book.Count(1024);
    EXPECT_TRUE(book.ImportText(text)) << book.LastError();
    std::vector<BackRecord> cards = book.Entries(1024);
    EXPECT_EQ(cards.size(), before + 1);
    // EXPECT_EQ reports a failure but goes on, so the count is tested again before back() is used
    // on a list that may be empty. The 0 returned then fails the caller's ASSERT_GT.
    if (cards.size() != before + 1) {
        Release(cards);
        return 0;
    }
    BackRecord last = cards.back();
    // Taken off the list so that Release leaves the returned entry open.
    cards.pop_back();
    Release(cards);
    return last;
}

}  // namespace

TEST(CalObjCards, NameOrganisationTitleNoteBirthdayAndCategories) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    BackRecord r = ImportOne(book, Card("N:Smith;John;Quincy;Dr.;Jr.\r\nFN:Dr. John Q. Smith Jr.\r\n"
                                        "ORG:Acme Ltd;Research;Labs\r\nTITLE:Chemist\r\nNOTE:Likes tea\\, not coffee\r\n"
                                        "BDAY:1970-04-15\r\nCATEGORIES:Friends,Golf\r\nCLASS:PRIVATE\r\n"));
    ASSERT_GT(r, 0);
    // N lists family, given, middle, prefix and suffix, while the fields run prefix, given,
    // middle, family, suffix from 16 to 20.
    EXPECT_EQ(ImportBook::Text(r, 19), "Smith");
    EXPECT_EQ(ImportBook::Text(r, 17), "John");
    EXPECT_EQ(ImportBook::Text(r, 18), "Quincy");
    EXPECT_EQ(ImportBook::Text(r, 16), "Dr.");
    EXPECT_EQ(ImportBook::Text(r, 20), "Jr.");
    EXPECT_EQ(ImportBook::Text(r, 23, 0), "Acme Ltd");
    // The first part of ORG is the company; the remaining parts are joined with a comma and a
    // blank.
    EXPECT_EQ(ImportBook::Text(r, 25, 0), "Research, Labs");
    EXPECT_EQ(ImportBook::Text(r, 22, 0), "Chemist");
    EXPECT_EQ(ImportBook::Text(r, 39), "Likes tea, not coffee");
    EXPECT_EQ(Stamp(ImportBook::Date(r, 41)), Stamp({1970, 4, 15, 0, 0, 0, 0}));
    EXPECT_EQ(ImportBook::List(r, 3), (std::vector<std::string>{"Friends", "Golf"}));
    EXPECT_EQ(ImportBook::Number(r, 1), 1);
    EXPECT_EQ(ImportBook::Text(r, 10, 0), "00061213000300");
    BackRecClose(r, 0);
}

TEST(CalObjCards, ACardNamedOnlyByItsCompanyGetsTheCompanyAndNoNameFields) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    // Family name, FN and ORG are the same text here, so the name is taken as the company's and
    // must not appear as a last name too.
    BackRecord r = ImportOne(book, Card("N:Globex;;;;\r\nFN:Globex\r\nORG:Globex\r\n"));
    ASSERT_GT(r, 0);
    EXPECT_EQ(ImportBook::Text(r, 23, 0), "Globex");
    for (int field : {16, 17, 18, 19, 20}) EXPECT_EQ(ImportBook::Text(r, field), "") << field;
    BackRecClose(r, 0);
}

TEST(CalObjCards, AddressesGoToBusinessAndHomeTheFirstOfEachKept) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    BackRecord r = ImportOne(book, Card("N:Doe;Jane\r\n"
                                        "ADR;TYPE=WORK:PO 12;Floor 3;1 Main St;Springfield;IL;62701;USA\r\n"
                                        "ADR;TYPE=HOME:;;2 Elm Rd\\nFlat 4;Shelbyville;;62565;USA\r\n"
                                        "ADR;TYPE=HOME:;;9 Other Rd;Nowhere;;;\r\n"));
    ASSERT_GT(r, 0);
    // Post box, extended address and street share one field, a line each. In the home address the
    // two empty leading parts add no blank lines, and its escaped line break becomes CRLF.
    EXPECT_EQ(ImportBook::Text(r, 28, 0), "PO 12\r\nFloor 3\r\n1 Main St");
    EXPECT_EQ(ImportBook::Text(r, 29, 0), "Springfield");
    EXPECT_EQ(ImportBook::Text(r, 30, 0), "IL");
    EXPECT_EQ(ImportBook::Text(r, 31, 0), "62701");
    EXPECT_EQ(ImportBook::Text(r, 32, 0), "USA");
    EXPECT_EQ(ImportBook::Text(r, 28, 1), "2 Elm Rd\r\nFlat 4");
    EXPECT_EQ(ImportBook::Text(r, 29, 1), "Shelbyville");
    EXPECT_EQ(ImportBook::Text(r, 31, 1), "62565");
    BackRecClose(r, 0);
}

TEST(CalObjCards, TelephonesFillTheirSlotsByTypeAndSplitTheExtension) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    // 200 comes after 201 in the card but is preferred, so it gets slot 3 and the plain home
    // numbers follow in 4 and 5.
    BackRecord r = ImportOne(book, Card("N:Phone;Many\r\n"
                                        "TEL;TYPE=WORK,PREF:111\r\nTEL;TYPE=WORK,PREF:112\r\nTEL;TYPE=WORK,PREF:113\r\n"
                                        "TEL;TYPE=WORK:121\r\nTEL;TYPE=WORK:122\r\n"
                                        "TEL;TYPE=HOME:201\r\nTEL;TYPE=HOME,PREF:200\r\nTEL;TYPE=HOME:202\r\n"
                                        "TEL;TYPE=FAX,WORK:600\r\nTEL;TYPE=FAX,HOME:900\r\nTEL;TYPE=FAX,CELL:601\r\n"
                                        "TEL;TYPE=CELL:1100\r\nTEL;TYPE=CAR:1000\r\nTEL;TYPE=PAGER:1200\r\n"
                                        "TEL;TYPE=ISDN:1900\r\nTEL;TYPE=WORK:555 1234 x 12\r\n",
                                        "3.0"));
    ASSERT_GT(r, 0);
    // 113, 122 and 601 come after their types' slots are taken and have no row here. The empty
    // slot 7 shows that the second fax, 601, does not move on to the slot after the first.
    struct Slot {
        int slot;
        const char* number;
        const char* extension;
    } slots[] = {{0, "111", ""},  {1, "112", ""},   {2, "121", ""},   {3, "200", ""},   {4, "201", ""},
                 {5, "202", ""},  {6, "600", ""},   {9, "900", ""},   {10, "1000", ""}, {11, "1100", ""},
                 {12, "1200", ""}, {19, "1900", ""}, {7, "", ""}};
    for (const Slot& s : slots) {
        EXPECT_EQ(ImportBook::Text(r, 33, s.slot), s.number) << "slot " << s.slot;
        EXPECT_EQ(ImportBook::Text(r, 34, s.slot), s.extension) << "slot " << s.slot;
    }
    BackRecClose(r, 0);
    // The extension is everything after the first " x", its blank included.
    r = ImportOne(book, Card("N:Ext;One\r\nTEL;WORK;VOICE:555 1234 x 12\r\n", "2.1"));
    ASSERT_GT(r, 0);
    // With no preferred number ahead of it, a plain work number gets slot 0; 121 above came to
    // slot 2 because 111 and 112 held the first two.
    EXPECT_EQ(ImportBook::Text(r, 33, 0), "555 1234");
    EXPECT_EQ(ImportBook::Text(r, 34, 0), " 12");
    BackRecClose(r, 0);
}

TEST(CalObjCards, MailAndWebAddressesFillSlotsAndUntypedWebAddressesBecomeLinks) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    BackRecord r = ImportOne(book, Card("N:Net;Ann\r\n"
                                        "EMAIL;TYPE=HOME:a@home\r\nEMAIL;TYPE=HOME:b@home\r\nEMAIL;TYPE=WORK:c@work\r\n"
                                        "EMAIL:d@x\r\nEMAIL:e@x\r\nEMAIL:f@x\r\nEMAIL:g@x\r\n"
                                        "URL;TYPE=HOME:http://home.example\r\nURL;TYPE=WORK:http://work.example\r\n"
                                        "URL:http://plain.example\r\n"));
    ASSERT_GT(r, 0);
    // Work mail takes slot 0 and home mail slot 3, and untyped addresses fill 1, 2 and then 5. The
    // second home address b@home does not go into the empty slot 4, and g@x finds no slot left.
    const char* mail[6] = {"c@work", "d@x", "e@x", "a@home", "", "f@x"};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(ImportBook::Text(r, 35, slot), mail[slot]) << slot;
    EXPECT_EQ(ImportBook::Text(r, 37, 3), "http://home.example");
    EXPECT_EQ(ImportBook::Text(r, 37, 0), "http://work.example");
    // Comparing the whole list also proves that the two typed addresses were not made into links.
    EXPECT_EQ(ImportBook::Links(r), std::vector<std::string>{"http://plain.example"});
    BackRecClose(r, 0);
}
