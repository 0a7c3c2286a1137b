// Broken structure is refused whole with error 1 "line n: reason" and leaves the book as it
// was; what is merely untidy (folding, encodings, character sets, line ends, letter case) is
// read.
#include <gtest/gtest.h>

#include <string>

#include "import_book.h"
#include "util_date.h"

namespace {

std::string Nested(int depth) {
    std::string text = "BEGIN:VCALENDAR\r\n";
    for (int i = 1; i < depth; ++i) text += "BEGIN:X-LEVEL\r\n";
    for (int i = 1; i < depth; ++i) text += "END:X-LEVEL\r\n";
    return text + "END:VCALENDAR\r\n";
}

}  // namespace

// All rows share one book, so anything a refused text left behind would also show in the counts
// that follow.
TEST(CalObjStructure, BrokenTextIsRefusedWithTheLineOfTheFaultAndNothingIsImported) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    const std::string event = "BEGIN:VEVENT\r\nDTSTART:20240105T100000\r\nSUMMARY:Kept out\r\nEND:VEVENT\r\n";
    struct Row {
        const char* what;
        std::string text;
        const char* error;
    } rows[] = {
        {"a stray END", "BEGIN:VCALENDAR\r\n" + event + "END:VTODO\r\nEND:VCALENDAR\r\n", "line 6: "},
        {"an END of another component", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n", "line 3: "},
        {"an unterminated calendar", "BEGIN:VCALENDAR\r\n" + event, "line 1: "},
        {"an END before any BEGIN", "END:VCARD\r\n", "line 1: "},
        {"a line without a colon", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20240105T100000\r\nno colon here\r\n"
                                   "END:VEVENT\r\nEND:VCALENDAR\r\n", "line 4: "},
        {"a card line without a colon", "BEGIN:VCARD\nVERSION:3.0\nFN Jo Smith\nEND:VCARD\n", "line 3: "},
        {"nesting beyond 16", Nested(17), "line 17: "},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(book.ImportText(row.text)) << row.what;
        EXPECT_NE(book.LastError().find(row.error), std::string::npos) << row.what << ": " << book.LastError();
        EXPECT_EQ(book.Count(256), 0u) << row.what;
    }
    // A second calendar follows the nested one in the same text, so the depth must have come back
    // down for its event to be read.
    EXPECT_TRUE(book.ImportText(Nested(16) + "BEGIN:VCALENDAR\r\n" + event + "END:VCALENDAR\r\n"))
        << "16 levels are allowed: " << book.LastError();
    EXPECT_EQ(book.Count(256), 1u);
}

TEST(CalObjStructure, FoldingEncodingsCharacterSetsAndLineEndsAreReadTolerantly) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    // Expected texts are in the book's code page. In the UTF-8 row C3 A1 becomes the single byte
    // E1, while the letter C5 99 comes back as a plain r. In the folded row the tab is the fold
    // and goes, but the blank after it is text and stays: "one two".
    struct Row {
        const char* what;
        std::string text;
        const char* last;
        const char* note;
    } rows[] = {
        {"folded lines (one blank of the fold taken off), CR LF", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lov\r\n elace;Ada\r\nNOTE:one\r\n\t two\r\nEND:VCARD\r\n",
         "Lovelace", "one two"},
        {"bare LF and lower-case names", "begin:vcard\nversion:3.0\nn:Hopper;Grace\nnote:line\\nbreak\nend:vcard\n",
         "Hopper", "line\r\nbreak"},
        {"a byte-order mark and old Mac line ends", "\xEF\xBB\xBF" "BEGIN:VCARD\rVERSION:3.0\rN:Byron;Ann\rEND:VCARD\r",
         "Byron", ""},
        {"quoted-printable over soft breaks", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Curie;Marie\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:Prix =\r\nNobel=0D=0A1903\r\nEND:VCARD\r\n", "Curie", "Prix Nobel\r\n1903"},
        {"a bare quoted-printable type with a character set",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\nEND:VCARD\r\n",
         "M\xFCller", ""},
        {"UTF-8 text", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dvo\xC5\x99\xC3\xA1k;Anton\xC3\xADn\r\nEND:VCARD\r\n",
         "Dvor\xE1k", ""},
        {"base64", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Noether;Emmy\r\nNOTE;ENCODING=b:QWxnZWJyYQ==\r\nEND:VCARD\r\n",
         "Noether", "Algebra"},
        {"old base64 on unindented lines", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Germain;Sophie\r\n"
         "NOTE;BASE64:TnVtYmVy\r\nIHRoZW9yeQ==\r\n\r\nEND:VCARD\r\n", "Germain", "Number theory"},
        {"vCard 4.0 with groups and PREF", "BEGIN:VCARD\r\nVERSION:4.0\r\nitem1.N:Franklin;Rosalind;;;\r\n"
         "NOTE:DNA\r\nEND:VCARD\r\n", "Franklin", "DNA"},
    };
    // The cards pile up in one book. Each text must add exactly one, and the newest is taken from
    // the end of the list, so Entries has to list cards in the order they were added: Hopper comes
    // after Lovelace here.
    size_t expected = 0;
    for (const Row& row : rows) {
        // A failed import ends the test, because every later count and cards.back() would be off
        // by one card.
        ASSERT_TRUE(book.ImportText(row.text)) << row.what << ": " << book.LastError();
        ++expected;
        std::vector<BackRecord> cards = book.Entries(1024);
        ASSERT_EQ(cards.size(), expected) << row.what;
        EXPECT_EQ(ImportBook::Text(cards.back(), 19), row.last) << row.what;
        EXPECT_EQ(ImportBook::Text(cards.back(), 39), row.note) << row.what;
        Release(cards);
    }
}

// Inside a calendar's events most lines are passed over quickly: those whose encoding joins
// the next lines to them, and those whose quotes hide a colon, must still be read whole.
TEST(CalObjStructure, LinesInsideEventsThatJoinOrQuoteAreReadWhole) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    auto calendar = [](const std::string& inside) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20240105T100000\r\nSUMMARY:Joined\r\n" + inside +
               "END:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    struct Row {
        const char* what;
        std::string text;
        const char* error;  // none: imported
    } rows[] = {
        {"a quoted-printable soft break", calendar("DESCRIPTION;ENCODING=QUOTED-PRINTABLE:one =\r\ntwo\r\n"), nullptr},
        {"a bare quoted-printable type", calendar("DESCRIPTION;QUOTED-PRINTABLE:one =\r\ntwo\r\n"), nullptr},
        {"base64 on an unindented line", calendar("ATTACH;ENCODING=BASE64;VALUE=BINARY:QUJD\r\nREVG\r\n"), nullptr},
        {"a colon inside quotes, then a line without one",
         calendar("X-NOTE;LABEL=\"at 10:30\";X=\"a;b\":kept\r\nno colon\r\n"), "line 7: "},
    };
    // Counts what really went in, so one failed import does not make the counts of the rows after
    // it fail too.
    size_t stored = 0;
    for (const Row& row : rows) {
        bool imported = book.ImportText(row.text);
        if (!row.error) {
            EXPECT_TRUE(imported) << row.what << ": " << book.LastError();
            stored += imported ? 1 : 0;
        } else {
            EXPECT_FALSE(imported) << row.what;
            EXPECT_NE(book.LastError().find(row.error), std::string::npos) << row.what << ": " << book.LastError();
        }
        // After the refused row the count must stand where it was, as the event before the bad
        // line is dropped with the rest.
        EXPECT_EQ(book.Count(256), stored) << row.what;
    }
}
