// The one table of reasoned differences from golden output, for every golden comparison.
#include "golden_exceptions.h"

namespace {

// Keeps the accepted differences between the import's records and golden output in one constant
// table and answers lookups over it. A row ties a corpus file and a field key to a reason, and
// reasons that several rows share are named strings ahead of the table. One lookup finds the row
// for a file and key, the other gathers the rows below a folder. Both hand out pointers into the
// table, which lasts as long as the program, so callers may keep them and free nothing.
const char kSoftBreak[] =
    "python3-vobject stops at a quoted-printable value continued after a soft line break (\"=\" at the end of the "
    "line), which vCard 2.1 allows; the import reads the card";
// A value written "a\:b" is "a:b" in our record and "a\:b" in the golden one. The backslash lies
// inside the value, so these rows cannot describe it as dropped leading text.
const char kEscapedColon[] =
    "python3-vobject keeps \"\\:\" as written; the import reads an escaped colon as a colon, as most writers mean it";
// Rows with this reason set the dropped text to "tel:", so the rest of the number can still be
// compared: a golden "tel:555;ext=12" answers to our "555;ext=12".
const char kTelUri[] =
    "a vCard 4.0 telephone given as a tel: address keeps its number without the scheme, since the phone field holds "
    "numbers; a \";ext=\" stays with the number, as the extension is what follows \" x\"";
// Used with the key "*" only, as the trouble is in reading the file and not in one field.
const char kPeriods[] = "python3-icalendar 4.0 cannot read a list of periods (\"start/duration,start/duration\")";
const char kZoneDates[] =
    "python3-icalendar 4.0 cannot build a VTIMEZONE whose RDATE values mix dates and date-times or zone-less times";
// Serves both kinds of row. A lost start takes the whole event away, and as records are paired by
// position the later ones shift, which needs "*"; a lost end changes just the "end" field.
const char kFiveDigits[] =
    "a time of five digits (\"T13000Z\"): libical reads it as 13:00:00, python3-icalendar drops the value (and with "
    "a start, the event)";
const char kLeadingBlank[] =
    "a blank after the colon (\"SUMMARY: Pool party\"): the import's parser leaves it out of the text, "
    "python3-icalendar keeps it";
// Files are written with forward slashes from the corpus's top folder and must match the caller's
// spelling exactly. A file with several differing fields has one row for each, as
// gmail-single2.vcf has for "links" and "web/0". Keep each pair of file and key single, since a
// lookup stops at the first match.
const GoldenException kExceptions[] = {
    // kcontacts' golden pairs
    {"kcontacts/autotests/data/vcard4.vcf.ref", "input refused", nullptr,
     "the input has a bare \"FN\" line without a colon, which refuses the text whole"},
    {"kcontacts/autotests/data/vcard12.vcf.2_1ref", "golden refused", nullptr,
     "the 2.1 output holds the photo's raw bytes, NULs among them, where base64 belongs: the text ends at the first "
     "NUL, inside the card"},
    // ical.js's golden JSON documents
    {"icaljs/test/parser/vcard.vcf", "phone/3", "tel:", kTelUri},
    {"icaljs/test/parser/vcard_author.vcf", "phone/0", "tel:", kTelUri},
    {"icaljs/test/parser/vcard_author.vcf", "phone/11", "tel:", kTelUri},
    // what python3-icalendar and -vobject read
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_ANDROID.vcf", "*", nullptr, kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_MS_OUTLOOK.vcf", "*", nullptr, kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/outlook-2003.vcf", "*", nullptr, kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/outlook-2007.vcf", "*", nullptr, kSoftBreak},
    {"libical/test-data/issue339.ics", "*", nullptr, kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_LOTUS_NOTES.vcf", "*", nullptr,
     "python3-vobject refuses the card (\"already has a PROFILE or uses BEGIN\"); the import reads it"},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_GMAIL.vcf", "web/0", nullptr, kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_MAC_ADDRESS_BOOK.vcf", "links", nullptr, kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_MAC_ADDRESS_BOOK.vcf", "f39", nullptr, kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/gmail-single.vcf", "links", nullptr, kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/gmail-single2.vcf", "links", nullptr, kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/gmail-single2.vcf", "web/0", nullptr, kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/rfc6350-example.vcf", "phone/0", "tel:", kTelUri},
    {"ezvcard/src/test/resources/ezvcard/io/text/rfc6350-example.vcf", "phone/11", "tel:", kTelUri},
    {"libical/test-data/test.vcf", "phone/0", "tel:", kTelUri},
    {"libical/test-data/test.vcf", "phone/11", "tel:", kTelUri},
    {"icaljs/samples/timezones/Makebelieve/RDATE_test.ics", "*", nullptr, kZoneDates},
    {"icaljs/samples/timezones/Makebelieve/RDATE_utc_test.ics", "*", nullptr, kZoneDates},
    {"icaljs/samples/timezones/Makebelieve/RRULE_UNTIL_test.ics", "*", nullptr, kZoneDates},
    {"libical/test-data/1.ics", "*", nullptr,
     "python3-icalendar 4.0 stops at a VTIMEZONE part without DTSTART, which the import reads"},
    {"libical/test-data/2445.ics", "*", nullptr, kPeriods},
    {"libical/test-data/2446.ics", "*", nullptr, kPeriods},
    {"libical/test-data/5.ics", "*", nullptr, kPeriods},
    {"libical/test-data/large.ics", "*", nullptr,
     "python3-icalendar refuses a time without seconds (\"T1300Z\") that libical reads; large.ics has its own test"},
    {"libical/test-data/issue250.ics", "*", nullptr,
     "python3-icalendar refuses a parameter without a value (\"BEGIN;\\r\\n\"), a libical crash reproducer"},
    {"libical/test-data/process-calendar.ics", "*", nullptr, kFiveDigits},
    {"libical/test-data/process-incoming.ics", "*", nullptr, kFiveDigits},
    {"libical/test-data/incoming.ics", "end", nullptr, kFiveDigits},
    {"libical/test-data/incoming.ics", "subject", nullptr, kLeadingBlank},
    {"libical/test-data/user-cal.vcf", "subject", nullptr, kLeadingBlank},
};

}  // namespace

// The key is compared literally and "*" is no wildcard: asking for "subject" in
// libical/test-data/5.ics gives null although that file has a "*" row. A caller that accepts
// whole-file rows has to ask for "*" as well.
const GoldenException* GoldenExceptionFor(const std::string& file, const std::string& key) {
    for (const GoldenException& e : kExceptions)
        if (file == e.file && key == e.key) return &e;
    return nullptr;
}

// Compares leading characters, not path parts, so end the folder with a slash. "icaljs/test/"
// gives the three telephone rows and leaves out those under icaljs/samples; an empty folder gives
// the whole table.
std::vector<const GoldenException*> GoldenExceptionsUnder(const std::string& folder) {
    std::vector<const GoldenException*> out;
    for (const GoldenException& e : kExceptions)
        if (std::string(e.file).compare(0, folder.size(), folder) == 0) out.push_back(&e);
    return out;
}
