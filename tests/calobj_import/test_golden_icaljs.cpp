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
#include "corpus_names.h"
#include "golden_compare.h"
#include "golden_exceptions.h"
#include "host_python.h"
#include "import_book.h"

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
        if (CorpusNameEndsWith(name, ".ics") || CorpusNameEndsWith(name, ".vcf")) inputs.push_back(name);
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
        std::vector<GoldenKinded> theirs = GoldenExpected(RunHostPython("tests/calobj_import/golden_records.py", {HostPath(document)}), &scriptError);
        EXPECT_EQ(scriptError, "") << input;
        // Every golden document is of text its parser took whole: a refusal is a fault.
        EXPECT_EQ(importError, "") << input;
        ASSERT_EQ(mine.size(), theirs.size()) << input;
        for (const GoldenDifference& d : GoldenDiffer(mine, theirs)) {
            if (const GoldenException* e = GoldenExceptionFor(folder + input, d.key)) {
                if (e->dropped) {
                    EXPECT_EQ(e->dropped + d.ours, d.golden) << input << " " << d.key << ": " << e->reason;
                }
                used.insert(folder + input + " " + d.key);
                continue;
            }
            ADD_FAILURE() << input << " record " << d.record << " " << d.key << ": ours \"" << d.ours << "\", golden \""
                          << d.golden << "\"";
        }
        records += mine.size();
        ++compared;
    }
    // An exception that no longer differs is stale: the table says only what is so.
    for (const GoldenException* e : GoldenExceptionsUnder(folder))
        EXPECT_TRUE(used.count(std::string(e->file) + " " + e->key)) << e->file << " " << e->key << " agrees now";
    printf("%d ical.js golden documents compared, %u records\n", compared, (unsigned)records);
    EXPECT_GE(compared, 20);
    EXPECT_GE(records, 5u);
}
