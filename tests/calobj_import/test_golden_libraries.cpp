// Corpus files that come with no golden output of their own: python3-icalendar (calendars) or
// python3-vobject (cards) reads each one on the host, library_records.py maps what they read
// to records, and the import of the same file into a fresh book must give those records.
// Files the libraries read otherwise than the import, for a reason, are listed with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "corpus.h"
#include "golden_compare.h"
#include "host_python.h"

namespace {

// A whole file (key "*") or one field of it that the library reads otherwise, and why.
struct Exception {
    const char* file;
    const char* key;
    const char* reason;
};
const char kSoftBreak[] =
    "python3-vobject stops at a quoted-printable value continued after a soft line break (\"=\" at the end of the "
    "line), which vCard 2.1 allows; the import reads the card";
const char kEscapedColon[] =
    "python3-vobject keeps \"\\:\" as written; the import reads an escaped colon as a colon, as most writers mean it";
const char kTelUri[] =
    "a vCard 4.0 telephone given as a tel: address keeps its number without the scheme, since the phone field holds "
    "numbers";
const char kPeriods[] = "python3-icalendar 4.0 cannot read a list of periods (\"start/duration,start/duration\")";
const char kZoneDates[] =
    "python3-icalendar 4.0 cannot build a VTIMEZONE whose RDATE values mix dates and date-times or zone-less times";
const char kFiveDigits[] =
    "a time of five digits (\"T13000Z\"): libical reads it as 13:00:00, python3-icalendar drops the value (and with "
    "a start, the event)";
const char kLeadingBlank[] =
    "a blank after the colon (\"SUMMARY: Pool party\"): the import's parser leaves it out of the text, "
    "python3-icalendar keeps it";
const Exception kExceptions[] = {
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_ANDROID.vcf", "*", kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_MS_OUTLOOK.vcf", "*", kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/outlook-2003.vcf", "*", kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/outlook-2007.vcf", "*", kSoftBreak},
    {"libical/test-data/issue339.ics", "*", kSoftBreak},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_LOTUS_NOTES.vcf", "*",
     "python3-vobject refuses the card (\"already has a PROFILE or uses BEGIN\"); the import reads it"},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_GMAIL.vcf", "web/0", kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_MAC_ADDRESS_BOOK.vcf", "links", kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/John_Doe_MAC_ADDRESS_BOOK.vcf", "f39", kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/gmail-single.vcf", "links", kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/gmail-single2.vcf", "links", kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/gmail-single2.vcf", "web/0", kEscapedColon},
    {"ezvcard/src/test/resources/ezvcard/io/text/rfc6350-example.vcf", "phone/0", kTelUri},
    {"ezvcard/src/test/resources/ezvcard/io/text/rfc6350-example.vcf", "phone/11", kTelUri},
    {"libical/test-data/test.vcf", "phone/0", kTelUri},
    {"libical/test-data/test.vcf", "phone/11", kTelUri},
    {"icaljs/samples/timezones/Makebelieve/RDATE_test.ics", "*", kZoneDates},
    {"icaljs/samples/timezones/Makebelieve/RDATE_utc_test.ics", "*", kZoneDates},
    {"icaljs/samples/timezones/Makebelieve/RRULE_UNTIL_test.ics", "*", kZoneDates},
    {"libical/test-data/1.ics", "*",
     "python3-icalendar 4.0 stops at a VTIMEZONE part without DTSTART; the import needs no zone there"},
    {"libical/test-data/2445.ics", "*", kPeriods},
    {"libical/test-data/2446.ics", "*", kPeriods},
    {"libical/test-data/5.ics", "*", kPeriods},
    {"libical/test-data/large.ics", "*",
     "python3-icalendar refuses a time without seconds (\"T1300Z\") that libical reads; large.ics has its own test"},
    {"libical/test-data/issue250.ics", "*",
     "python3-icalendar refuses a parameter without a value (\"BEGIN;\\r\\n\"), a libical crash reproducer"},
    {"libical/test-data/process-calendar.ics", "*", kFiveDigits},
    {"libical/test-data/process-incoming.ics", "*", kFiveDigits},
    {"libical/test-data/incoming.ics", "end", kFiveDigits},
    {"libical/test-data/incoming.ics", "subject", kLeadingBlank},
    {"libical/test-data/user-cal.vcf", "subject", kLeadingBlank},
};

const Exception* ExceptionFor(const std::string& file, const std::string& key) {
    for (const Exception& e : kExceptions)
        if (file == e.file && key == e.key) return &e;
    return nullptr;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool StartsWith(const std::string& s, const char* head) { return s.compare(0, strlen(head), head) == 0; }

// Calendar and card files with no golden beside them; crash reproducers are left to the
// corpus walk, as no library reads them.
void Walk(const std::string& dir, const std::string& relative, std::vector<std::string>* out) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "/" + relative + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Walk(dir, relative + name + "/", out);
        else if ((EndsWith(name, ".ics") || EndsWith(name, ".vcf") || EndsWith(name, ".ics.all")) &&
                 !StartsWith(name, "fuzz") && !StartsWith(name, "poc"))
            out->push_back(relative + name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

}  // namespace

TEST(CalObjGoldenLibraries, EachFileWithoutGoldenGivesTheRecordsTheLibrariesRead) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> files;
    for (const char* folder : {"icaljs/samples/", "libical/test-data/", "ezvcard/src/test/resources/ezvcard/io/text/",
                               "kcalendarcore/autotests/data/vCalendar/"})
        Walk(dir, folder, &files);
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 40u) << "the corpus looks incomplete";

    int compared = 0, refused = 0;
    size_t records = 0;
    std::set<std::string> used;
    for (const std::string& file : files) {
        std::string text = TesCorpusRead(file);
        std::string upper = text;
        for (char& c : upper) c = (char)toupper((unsigned char)c);
        bool cards = upper.find("BEGIN:VCARD") != std::string::npos && upper.find("BEGIN:VCALENDAR") == std::string::npos;
        std::string importError, libraryError;
        std::vector<GoldenKinded> mine = GoldenImported(text, &importError);
        std::vector<GoldenKinded> theirs = GoldenExpected(
            RunHostPython("library_records.py", {cards ? "vobject" : "ical", HostPath(dir + "/" + file)}), &libraryError);
        if (const Exception* e = ExceptionFor(file, "*")) {
            // Listed whole: the library refuses the text, or the two disagree on what it holds.
            EXPECT_TRUE(!libraryError.empty() || !importError.empty() || mine.size() != theirs.size() ||
                        !GoldenDiffer(mine, theirs).empty())
                << file << " agrees now: " << e->reason;
            used.insert(file + " *");
            continue;
        }
        if (!libraryError.empty() && !importError.empty()) {
            // Both refuse the text: the import's refusal is checked by the corpus walk.
            ++refused;
            continue;
        }
        EXPECT_EQ(libraryError, "") << file;
        EXPECT_EQ(importError, "") << file;
        EXPECT_EQ(mine.size(), theirs.size()) << file;
        if (mine.size() != theirs.size()) continue;
        for (const GoldenDifference& d : GoldenDiffer(mine, theirs)) {
            if (ExceptionFor(file, d.key)) {
                used.insert(file + " " + d.key);
                continue;
            }
            ADD_FAILURE() << file << " record " << d.record << " " << d.key << ": ours \"" << d.ours << "\", library \""
                          << d.golden << "\"";
        }
        records += mine.size();
        ++compared;
    }
    for (const Exception& e : kExceptions) {
        EXPECT_TRUE(used.count(std::string(e.file) + " " + e.key)) << e.file << " " << e.key << " is not met";
    }
    printf("%d files compared with python3-icalendar or -vobject, %u records; %d refused by both\n", compared,
           (unsigned)records, refused);
    EXPECT_GE(compared, 30);
}
