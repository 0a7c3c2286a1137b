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
#include "corpus_names.h"
#include "golden_compare.h"
#include "golden_exceptions.h"
#include "host_python.h"

namespace {

bool StartsWith(const std::string& s, const char* head) { return s.compare(0, strlen(head), head) == 0; }

// Calendar and card files with no golden beside them; crash reproducers are left to the
// corpus walk, as no library reads them.
void WalkLibraryFiles(const std::string& dir, const std::string& relative, std::vector<std::string>* out) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "/" + relative + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) WalkLibraryFiles(dir, relative + name + "/", out);
        else if ((CorpusNameEndsWith(name, ".ics") || CorpusNameEndsWith(name, ".vcf") || CorpusNameEndsWith(name, ".ics.all")) &&
                 !StartsWith(name, "fuzz") && !StartsWith(name, "poc"))
            out->push_back(relative + name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

const char* const kFolders[] = {"icaljs/samples/", "libical/test-data/", "ezvcard/src/test/resources/ezvcard/io/text/",
                                "kcalendarcore/autotests/data/vCalendar/"};

}  // namespace

TEST(CalObjGoldenLibraries, EachFileWithoutGoldenGivesTheRecordsTheLibrariesRead) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> files;
    for (const char* folder : kFolders) WalkLibraryFiles(dir, folder, &files);
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 40u) << "the corpus looks incomplete";

    // The libraries read every file in one run of the host's Python; its answer holds each
    // file's records after a line "FILE n".
    std::vector<std::string> texts, arguments;
    for (const std::string& file : files) {
        texts.push_back(TesCorpusRead(file));
        std::string upper = texts.back();
        for (char& c : upper) c = (char)toupper((unsigned char)c);
        bool cards = upper.find("BEGIN:VCARD") != std::string::npos && upper.find("BEGIN:VCALENDAR") == std::string::npos;
        arguments.push_back(cards ? "vobject" : "ical");
        arguments.push_back(HostPath(dir + "/" + file));
    }
    std::vector<std::vector<std::string>> answers(files.size());
    size_t current = files.size(), answered = 0;
    for (const std::string& line : RunHostPython("tests/calobj_import/library_records.py", arguments)) {
        if (line.compare(0, 5, "FILE ") == 0) current = (size_t)atoi(line.c_str() + 5), ++answered;
        else if (current < answers.size()) answers[current].push_back(line);
    }
    ASSERT_EQ(answered, files.size()) << "the libraries did not answer for every file";

    int compared = 0, refused = 0;
    size_t records = 0;
    std::set<std::string> used;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        std::string importError, libraryError;
        std::vector<GoldenKinded> mine = GoldenImported(texts[i], &importError);
        std::vector<GoldenKinded> theirs = GoldenExpected(answers[i], &libraryError);
        if (const GoldenException* e = GoldenExceptionFor(file, "*")) {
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
            if (const GoldenException* e = GoldenExceptionFor(file, d.key)) {
                if (e->dropped) {
                    EXPECT_EQ(e->dropped + d.ours, d.golden) << file << " " << d.key << ": " << e->reason;
                }
                used.insert(file + " " + d.key);
                continue;
            }
            ADD_FAILURE() << file << " record " << d.record << " " << d.key << ": ours \"" << d.ours << "\", library \""
                          << d.golden << "\"";
        }
        records += mine.size();
        ++compared;
    }
    for (const char* folder : kFolders) {
        for (const GoldenException* e : GoldenExceptionsUnder(folder))
            EXPECT_TRUE(used.count(std::string(e->file) + " " + e->key)) << e->file << " " << e->key << " is not met";
    }
    printf("%d files compared with python3-icalendar or -vobject, %u records; %d refused by both\n", compared,
           (unsigned)records, refused);
    EXPECT_GE(compared, 30);
}
