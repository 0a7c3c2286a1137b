// ical.js's parser cases: each .ics or .vcf input comes with the JSON document its parser made
// of it. golden_records.py (host python) turns that document into the appointments, tasks and
// cards the import must make; the import reads the input into a fresh book and both must
// agree field by field. Where they differ for a good reason, the field is listed with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corpus.h"
#include "golden_compare.h"
#include "host_python.h"
#include "import_book.h"

namespace {

// Fields whose golden value and ours differ for a reason of this program's mapping.
// Ours must still be the golden value less its leading "dropped" text.
struct Exception {
    const char* input;
    const char* key;
    const char* dropped;
    const char* reason;
};
const char kTelUri[] =
    "a vCard 4.0 telephone given as a tel: address keeps its number without the scheme, since the phone field "
    "holds numbers; a \";ext=\" stays with the number, as the extension is what follows \" x\"";
const Exception kExceptions[] = {
    {"vcard.vcf", "phone/3", "tel:", kTelUri},
    {"vcard_author.vcf", "phone/0", "tel:", kTelUri},
    {"vcard_author.vcf", "phone/11", "tel:", kTelUri},
};

const Exception* ExceptionFor(const std::string& input, const std::string& key) {
    for (const Exception& e : kExceptions)
        if (input == e.input && key == e.key) return &e;
    return nullptr;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

TEST(CalObjGoldenIcalJs, EachInputGivesTheRecordsOfItsGoldenDocument) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    const std::string folder = "icaljs/test/parser/";
    std::vector<std::string> inputs;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "/" + folder + "*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        std::string name = found.cFileName;
        if (EndsWith(name, ".ics") || EndsWith(name, ".vcf")) inputs.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(inputs.begin(), inputs.end());

    int compared = 0;
    size_t records = 0;
    std::set<std::string> used;
    for (const std::string& input : inputs) {
        std::string document = dir + "/" + folder + input.substr(0, input.size() - 4) + ".json";
        if (GetFileAttributesA(document.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        std::string importError, scriptError;
        std::vector<GoldenKinded> mine = GoldenImported(TesCorpusRead(folder + input), &importError);
        std::vector<GoldenKinded> theirs = GoldenExpected(RunHostPython("golden_records.py", {HostPath(document)}), &scriptError);
        EXPECT_EQ(scriptError, "") << input;
        // Every golden document is of text its parser took whole: a refusal is a fault.
        EXPECT_EQ(importError, "") << input;
        ASSERT_EQ(mine.size(), theirs.size()) << input;
        for (const GoldenDifference& d : GoldenDiffer(mine, theirs)) {
            if (const Exception* e = ExceptionFor(input, d.key)) {
                EXPECT_EQ(e->dropped + d.ours, d.golden) << input << " " << d.key << ": " << e->reason;
                used.insert(input + " " + d.key);
                continue;
            }
            ADD_FAILURE() << input << " record " << d.record << " " << d.key << ": ours \"" << d.ours << "\", golden \""
                          << d.golden << "\"";
        }
        records += mine.size();
        ++compared;
    }
    // An exception that no longer differs is stale: the table says only what is so.
    for (const Exception& e : kExceptions) {
        EXPECT_TRUE(used.count(std::string(e.input) + " " + e.key)) << e.input << " " << e.key << " agrees now";
    }
    printf("%d ical.js golden documents compared, %u records\n", compared, (unsigned)records);
    EXPECT_GE(compared, 20);
    EXPECT_GE(records, 5u);
}
