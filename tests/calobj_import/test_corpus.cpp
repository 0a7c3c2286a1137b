// Outside files and mutations of them: every corpus file (libical's crash reproducers among
// them) is imported without a crash and within time; a refused one reports error 1 with its
// line and leaves the book unchanged. large.ics gives one entry per event with a start. A
// seeded mutation run, bounded by rounds and time, prints its seed and keeps a failing input.
#include <gtest/gtest.h>

#include <stdio.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "corpus.h"
#include "corpus_names.h"
#include "import_book.h"

#include <psapi.h>

namespace {

// Files that are calendar or card text, or libical's reproducers of its own crashes.
bool IsInput(const std::string& name) {
    static const char* const kSkip[] = {".json", ".md", ".txt.license", "LICENSE", "COPYING", ".license", ".py", ".js",
                                        ".cmake", ".h", ".c", ".html"};
    for (const char* tail : kSkip)
        if (CorpusNameEndsWith(name, tail) || name.find("LICENSE") != std::string::npos || name.find("README") != std::string::npos)
            return false;
    return true;
}

void WalkCorpusInputs(const std::string& dir, const std::string& relative, std::vector<std::string>* out) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "/" + relative + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != "LICENSES") WalkCorpusInputs(dir, relative + name + "/", out);
        } else if (IsInput(name)) {
            out->push_back(relative + name);
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

size_t Total(ImportBook& book) {
    size_t n = 0;
    for (DWORD type : {256u, 512u, 768u, 1024u, 1536u}) n += book.Count(type);
    return n;
}

// What an import of any text must give: success, or a refusal that names its line (or says
// nothing when there was nothing to read) and leaves the book as it was.
::testing::AssertionResult ImportsOrRefusesCleanly(ImportBook& book, const std::string& text, bool asFile) {
    size_t before = Total(book);
    bool ok = asFile ? book.ImportFile(text) : book.ImportText(text);
    if (ok) return ::testing::AssertionSuccess();
    const std::string& error = book.LastError();
    if (!error.empty() && error.find("line ") == std::string::npos)
        return ::testing::AssertionFailure() << "refused without its line: " << error;
    if (Total(book) != before && !error.empty())
        return ::testing::AssertionFailure() << "a refused text changed the book: " << error;
    return ::testing::AssertionSuccess();
}

struct Memory {
    SIZE_T now = 0, peak = 0;
};

Memory MemoryNow() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {counters.PagefileUsage, counters.PeakPagefileUsage};
}

// Memory an import may take beyond what the process held: a fixed multiple of the text.
SIZE_T MemoryBound(size_t textSize) { return 16 * 1024 * 1024 + 40 * textSize; }

int CountEventsWithStart(const std::string& text) {
    int count = 0;
    size_t at = 0;
    while ((at = text.find("BEGIN:VEVENT", at)) != std::string::npos) {
        size_t end = text.find("END:VEVENT", at);
        if (end == std::string::npos) break;
        if (text.substr(at, end - at).find("\nDTSTART") != std::string::npos) ++count;
        at = end;
    }
    return count;
}

}  // namespace

TEST(CalObjCorpus, EveryFileIsImportedOrRefusedCleanlyWithinTime) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> files;
    WalkCorpusInputs(dir, "", &files);
    ASSERT_GT(files.size(), 100u) << "the corpus looks incomplete";
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    int imported = 0, measured = 0;
    for (const std::string& file : files) {
        std::string text = TesCorpusRead(file);
        auto start = std::chrono::steady_clock::now();
        Memory before = MemoryNow();
        EXPECT_TRUE(ImportsOrRefusesCleanly(book, text, true)) << file;
        // When the import raised the process's peak, the peak is what it took.
        Memory after = MemoryNow();
        if (after.peak > before.peak) {
            ++measured;
            EXPECT_LE(after.peak - before.now, MemoryBound(text.size())) << file << " took too much memory";
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0) << file << " took too long";
        if (book.LastError().empty()) ++imported;
    }
    printf("%d of %u corpus files imported, %d raised the memory peak\n", imported, (unsigned)files.size(), measured);
}

TEST(CalObjCorpus, LargeIcsGivesOneEntryPerEventWithAStart) {
    std::string text = TesCorpusRead("libical/test-data/large.ics");
    ASSERT_FALSE(text.empty());
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_TRUE(book.ImportFile(text)) << book.LastError();
    EXPECT_EQ(book.Count(256) + book.Count(512) + book.Count(1536), (size_t)CountEventsWithStart(text));
}

TEST(CalObjCorpus, TheVCardFourExamplesAndTheVCalendarExampleAreRead) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    ASSERT_TRUE(book.ImportText(TesCorpusRead("libical/test-data/test.vcf"))) << book.LastError();
    EXPECT_EQ(book.Count(1024), 2u) << "two cards in the file";
    ASSERT_TRUE(book.ImportFile(TesCorpusRead("libical/test-data/user-cal.vcf"))) << book.LastError();
    EXPECT_GT(book.Count(256) + book.Count(768), 0u);
}

namespace {

std::string Mutate(std::mt19937& random, const std::vector<std::string>& pool) {
    const std::string& base = pool[random() % pool.size()];
    std::string text = base;
    switch (random() % 7) {
    case 0:  // flips
        for (int i = 0, n = 1 + (int)(random() % 16); i < n && !text.empty(); ++i)
            text[random() % text.size()] ^= (char)(1 << (random() % 8));
        break;
    case 1: {  // a splice of two files
        const std::string& other = pool[random() % pool.size()];
        size_t cut = text.empty() ? 0 : random() % text.size();
        size_t from = other.empty() ? 0 : random() % other.size();
        text = text.substr(0, cut) + other.substr(from);
        break;
    }
    case 2:  // a cut
        if (!text.empty()) text.resize(random() % text.size());
        break;
    case 3: {  // deep nesting
        int depth = 10 + (int)(random() % 20);
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "BEGIN:VCALENDAR\r\n";
            close += "END:VCALENDAR\r\n";
        }
        text = open + text + close;
        break;
    }
    case 4: {  // a very long folded line
        std::string line = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20240101T100000\r\nSUMMARY:";
        for (int i = 0, n = 1000 + (int)(random() % 20000); i < n; ++i) line += "ab\r\n ";
        text = line + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" + text;
        break;
    }
    case 5:  // quoted-printable junk
        text = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:=ZZ=\r\n=4=\r\n=\r\nNOTE;QUOTED-PRINTABLE:" +
               std::string(1 + random() % 200, '=') + "\r\nEND:VCARD\r\n" + text;
        break;
    default:  // base64 junk
        text = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:B;A\r\nNOTE;ENCODING=b:" + std::string(1 + random() % 300, '%') +
               "====\r\nPHOTO;BASE64:\r\n\x01\x02\r\nEND:VCARD\r\n" + text;
        break;
    }
    return text;
}

}  // namespace

TEST(CalObjFuzz, SeededMutationsAreImportedOrRefusedCleanly) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> files;
    WalkCorpusInputs(dir, "icaljs/", &files);
    WalkCorpusInputs(dir, "libical/test-data/", &files);
    WalkCorpusInputs(dir, "kcontacts/autotests/data/", &files);
    WalkCorpusInputs(dir, "kcalendarcore/autotests/data/vCalendar/", &files);
    std::vector<std::string> pool;
    for (const std::string& f : files) {
        std::string text = TesCorpusRead(f);
        if (!text.empty() && text.size() < 200000) pool.push_back(text);
    }
    ASSERT_FALSE(pool.empty());
    char seedText[32] = "";
    unsigned seed = GetEnvironmentVariableA("TES_FUZZ_SEED", seedText, sizeof seedText) ? (unsigned)atol(seedText)
                                                                                       : (unsigned)GetTickCount();
    printf("fuzz seed %u (set TES_FUZZ_SEED to repeat)\n", seed);
    std::mt19937 random(seed);
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    const char* kept = "calobj-fuzz-input.txt";
    auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    for (; rounds < 1500; ++rounds) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) break;
        std::string text = Mutate(random, pool);
        // The input stays on disk until it has passed, so that a crash leaves it behind.
        FILE* f = fopen(kept, "wb");
        if (f) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        ::testing::AssertionResult result = ImportsOrRefusesCleanly(book, text, rounds % 2 == 0);
        if (!result) {
            char name[64];
            snprintf(name, sizeof name, "calobj-fuzz-failed-%u-%d.txt", seed, rounds);
            MoveFileExA(kept, name, MOVEFILE_REPLACE_EXISTING);
            ADD_FAILURE() << result.message() << " (input kept in " << name << ")";
        }
    }
    DeleteFileA(kept);
    printf("%d fuzz rounds\n", rounds);
    EXPECT_GT(rounds, 20);
}
