// Importing a seeded 10,000-event iCalendar file (about 4 MB: zones, categories, web
// addresses) into a real book, beside libical parsing the same text alone. Median of 5.
//
// Each timed run of the ratio is a process of its own, started from this program: how long
// libical takes depends on what the process heap went through before (a heap that earlier
// work left grown serves it up to twice as fast as a fresh one), so both sides start alike.
// The figures of five rounds in this one process follow, for where the time goes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "framework/section_instance.h"
#include "calobj.h"
#include "calobj_import.h"
#include "calobj_libical.h"
#include "rovuvo.h"
#include "rovuvo_calread.h"
#include "schema.h"
#include "tsutil.h"

namespace {

// TimeLibicalAlone checks its parse against this count, so the generator must write exactly this
// many events.
const int kEvents = 10000;
const unsigned kSeed = 20241215;

// Builds the calendar text in memory. The C++ standard fixes the output of mt19937, and the values
// are reduced with % instead of a library distribution, whose results may differ between
// implementations.
std::string SeededFile(unsigned seed) {
    std::mt19937 random(seed);
    // Only Test/Plus2 is defined by a VTIMEZONE in the text. The other three appear by name alone,
    // so a reader has to know them from elsewhere.
    static const char* const kZones[] = {"Europe/Paris", "America/New_York", "Asia/Tokyo", "Test/Plus2"};
    static const char* const kWords[] = {"budget", "review", "caf\xc3\xa9", "planning", "launch", "d\xc3\xa9j\xc3\xa0 vu",
                                         "interview", "workshop"};
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n"
                       "BEGIN:VTIMEZONE\r\nTZID:Test/Plus2\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                       "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    char line[512];
    for (int i = 0; i < kEvents; ++i) {
        // Days stop at 28 so that every month has them, and hours at 19. Each event runs from the
        // full hour to 45 minutes past it: month 3, day 7, hour 9 gives 20250307T090000 to
        // 20250307T094500.
        int month = 1 + (int)(random() % 12), day = 1 + (int)(random() % 28), hour = (int)(random() % 20);
        const char* zone = kZones[random() % 4];
        std::string summary = std::string("Event ") + std::to_string(i) + " " + kWords[random() % 8];
        std::string description;
        // Between 12 and 31 words. Text of varying length is appended as strings, so only the
        // fixed-form lines have to fit the buffer.
        for (int w = 0, n = 12 + (int)(random() % 20); w < n; ++w) description += std::string(kWords[random() % 8]) + " ";
        snprintf(line, sizeof line,
                 "BEGIN:VEVENT\r\nUID:bench-%d@example.com\r\nDTSTAMP:20240101T000000Z\r\n"
                 "DTSTART;TZID=%s:2025%02d%02dT%02d0000\r\nDTEND;TZID=%s:2025%02d%02dT%02d4500\r\n",
                 i, zone, month, day, hour, zone, month, day, hour);
        text += line;
        text += "SUMMARY:" + summary + "\r\nDESCRIPTION:" + description + "\r\n";
        text += std::string("CATEGORIES:") + kWords[random() % 8] + "," + kWords[random() % 8] + "\r\n";
        if (random() % 4 == 0) text += "URL:http://example.com/events/" + std::to_string(i) + "\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// A fresh book with a Calendar section, as the import finds it in the program.
struct CalendarBook {
    std::string path;
    BackFile file = 0;
    BackTable table = 0;
    // The application data points at this member, so a CalendarBook must stay where it was
    // constructed and must not be copied.
    SectionInstance section{};
    AppData* data = nullptr;

    // Clears leftovers of the same name first. When the book cannot be made, file is 0 and data is
    // null, so callers test file before using anything else.
    explicit CalendarBook(const std::string& name) : path(name) {
        Remove();
        VIRTUALFILE vf{};
        PlatformFileToVF(&vf, nullptr, path.c_str());
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
            file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        if (file <= 0) {
            // A negative result becomes 0, so that the destructor and the callers can use a plain
            // test.
            file = 0;
            return;
        }
        table = ConvCreateSectionTable(file, "Calendar", 256, "", "", 0, 0);
        ConvDefineEntryCommonFields(table);
        ConvDefineCalendarFields(table);
        section.type = 256;
        section.sectionTable = table;
        section.bookFile = file;
        // Zeroed memory leaves the rest of the application data null; only the book and its single
        // section are filled in for the import.
        data = (AppData*)calloc(1, sizeof(AppData));
        data->BookFile = file;
        data->SectionInstances = &section;
    }
    // The table goes before its file, and the files are deleted last, once nothing here holds
    // them. This also works for a book that was never opened.
    ~CalendarBook() {
        free(data);
        if (table) BackTableClose(table, 0);
        if (file) BackFileClose(file);
        Remove();
    }
    // Run before and after use; names that do not exist are simply passed over.
    void Remove() {
        for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
    }
};

// Imports the file into the book; milliseconds, or a negative value when it failed.
double TimeImport(HWND window, CalendarBook& book, const char* icsPath) {
    // The reading of the file counts here, as the import is given a path. An exception leaves ok
    // at FALSE, so it is reported as -1 like any other failure.
    double t0 = BenchMilliseconds();
    BOOL ok = FALSE;
    try {
        ok = ImpReadCalendarFilePath(window, book.data, &book.section, icsPath);
    } catch (CTesException* error) {
        printf("calobj import failed: %s\n", error->m_text);
        UtilClearError();
    }
    double ms = BenchMilliseconds() - t0;
    return ok ? ms : -1;
}

// Times the parse, the count and the freeing of the tree. A result with any other number of events
// is a failure, not a fast run.
double TimeLibicalAlone(const std::string& text) {
    double t0 = BenchMilliseconds();
    icalcomponent* parsed = icalparser_parse_string(text.c_str());
    int events = parsed ? icalcomponent_count_components(parsed, ICAL_VEVENT_COMPONENT) : 0;
    if (parsed) icalcomponent_free(parsed);
    double ms = BenchMilliseconds() - t0;
    return events == kEvents ? ms : -1;
}

// Binary mode keeps the CR LF pairs as written. A file that cannot be opened gives an empty text,
// which the event count in TimeLibicalAlone then rejects.
std::string ReadWhole(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        fclose(f);
    }
    return text;
}

// The child's side: one timed run in a process of its own; the result goes to the out file.
int RunOne(const char* what, const char* icsPath, const char* outPath) {
    BackInit();
    CalObjLibStart();
    double ms = -1;
    long stored = 0;
    if (strcmp(what, "alone") == 0) {
        // The argument is evaluated before the call, so reading the file stays outside the
        // measured time.
        ms = TimeLibicalAlone(ReadWhole(icsPath));
    } else {
        // A window of no size that is never shown, there to give the import a window handle.
        HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        // The book lives in this block so that it is closed and deleted before BackTerm shuts the
        // store down.
        CalendarBook book(std::string(outPath) + ".TS6");
        if (book.file) {
            ms = TimeImport(window, book, icsPath);
            stored = BackIndexGetCount(book.table, 0);
        }
        DestroyWindow(window);
    }
    BackTerm();
    FILE* out = fopen(outPath, "wb");
    if (!out) return 1;
    // One line such as "812.500 10000", which TimeInChild reads back. A failed run writes its -1
    // as well.
    fprintf(out, "%.3f %ld\n", ms, stored);
    fclose(out);
    return ms < 0 ? 1 : 0;
}

// Runs this program as a child for one timed run; milliseconds, or a negative value.
double TimeInChild(const char* what, const std::string& icsPath, const std::string& outPath, long* stored) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The quotes keep paths with spaces in one piece. The child then sees five arguments, counting
    // its own name, which is what main tests for.
    std::string line = std::string("\"") + self + "\" --one " + what + " \"" + icsPath + "\" \"" + outPath + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // An old result must go first, or a child that dies early would seem to have delivered the
    // previous run's figure.
    DeleteFileA(outPath.c_str());
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    // A child gets two minutes. One that is ended here has normally written no result, so the run
    // counts as failed.
    if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    double ms = -1;
    long n = 0;
    if (FILE* in = fopen(outPath.c_str(), "rb")) {
        if (fscanf(in, "%lf %ld", &ms, &n) != 2) ms = -1;
        fclose(in);
    }
    DeleteFileA(outPath.c_str());
    // The libical run reports 0 stored, and skipping zero keeps the import's count in the caller's
    // variable.
    if (stored && n) *stored = n;
    return ms;
}

// For example, 4 MB in 500 ms is 4 * 1000 / 500 = 8 MB/s. A zero or negative time gives 0 instead
// of a division.
double MBps(double mb, double ms) { return ms > 0 ? mb * 1000 / ms : 0.0; }

}  // namespace

int Run();

// With --one the program is the child of TimeInChild. An exception that gets this far in a child
// means no result file, which the parent takes as a failed run.
int main(int argc, char** argv) {
    try {
        if (argc == 5 && strcmp(argv[1], "--one") == 0) return RunOne(argv[2], argv[3], argv[4]);
        return Run();
    } catch (CTesException* error) {
        printf("calobj import: %s\n", error->m_text);
        return 1;
    }
}

int Run() {
    BackInit();
    CalObjLibStart();
    std::string text = SeededFile(kSeed);
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string base = std::string(tmp) + "tes_bench_calobj_import_" + std::to_string(GetCurrentProcessId());
    std::string icsPath = base + ".ics";
    // Written in binary so that the file holds the same bytes as text, whose size is the basis of
    // all the MB/s figures.
    FILE* f = fopen(icsPath.c_str(), "wb");
    if (!f) return 1;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    double mb = text.size() / 1e6;

    // The ratio: each run a fresh process, the two sides taking turns to go first.
    std::vector<double> ours, alone;
    long imported = 0;
    for (int round = 0; round < 5; ++round) {
        for (int side = 0; side < 2; ++side) {
            // In round 0 the import goes first, in round 1 libical, so the import leads in rounds
            // 0, 2 and 4.
            bool import = (side + round) % 2 == 0;
            double ms = TimeInChild(import ? "import" : "alone", icsPath, base + "_child.txt", &imported);
            if (ms < 0) {
                printf("calobj import: the %s run failed\n", import ? "import" : "libical");
                DeleteFileA(icsPath.c_str());
                return 1;
            }
            (import ? ours : alone).push_back(ms);
        }
    }
    double o = BenchMedian(ours), a = BenchMedian(alone);
    // Speeds are the inverse of times, so the ratio of speeds is libical's time over the import's.
    // With 200 ms for libical and 400 ms for the import it is 0.50, just on target.
    printf("calobj import of %d events (%.1f MB, seed %u, %ld stored): %.1f MB/s; libical parsing alone %.1f MB/s; "
           "ratio %.2f (target >= 0.50)\n",
           kEvents, mb, kSeed, imported, MBps(mb, o), MBps(mb, a), o > 0 ? a / o : 0.0);
    fflush(stdout);

    // Five rounds in this process: the import, then libical alone, then libical reading the
    // events one at a time as the import hands them over, the store's parser alone, and the
    // store writing as many records of the same fields in brackets of the same size.
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    std::vector<double> here, aloneHere, byEvent, parseOnly, storeOnly;
    for (int round = 0; round < 5; ++round) {
        // A new book each round, so that no import meets the entries of an earlier one. It is
        // closed and deleted when the round ends.
        CalendarBook book(base + "_" + std::to_string(round) + ".TS6");
        if (!book.file) {
            printf("calobj import: no book\n");
            return 1;
        }
        here.push_back(TimeImport(window, book, icsPath.c_str()));
        aloneHere.push_back(TimeLibicalAlone(text));

        double t0 = BenchMilliseconds();
        std::string piece;
        for (size_t at = text.find("BEGIN:VEVENT\r\n"); at != std::string::npos; at = text.find("BEGIN:VEVENT\r\n", at)) {
            // The 12 added is the length of the end line with its CR LF, so the piece holds the
            // whole event and the next search starts right after it.
            size_t end = text.find("END:VEVENT\r\n", at) + 12;
            piece.assign(text, at, end - at);
            if (icalcomponent* one = icalparser_parse_string(piece.c_str())) icalcomponent_free(one);
            at = end;
        }
        byEvent.push_back(BenchMilliseconds() - t0);

        t0 = BenchMilliseconds();
        BackCalObjHead head{};
        head.spanA = GetACP();
        // Only a successful parse is followed by the free, and both are inside the timed span.
        if (BackCalObjParse(text.c_str(), &head)) BackCalObjFree(&head);
        parseOnly.push_back(BenchMilliseconds() - t0);

        // A second table in the same book keeps these records apart from the imported ones.
        // Creating it is not timed.
        BackTable other = ConvCreateSectionTable(book.file, "Other", 256, "", "", 0, 0);
        ConvDefineEntryCommonFields(other);
        ConvDefineCalendarFields(other);
        t0 = BenchMilliseconds();
        BackFileBeginWrite(book.file);
        TesDateTime when{2025, 3, 4, 10, 0, 0, 0};
        std::string subject = "Event 1234 budget\r\nreview planning launch caf\xe9 budget review planning launch";
        for (int i = 0; i < kEvents; ++i) {
            BackRecord r = BackRecCreate(other);
            BackFieldSet(r, 7, &when, 1);
            BackFieldSet(r, 8, &when, 1);
            BackFieldSet(r, 9, subject.c_str(), -1);
            // The value contains NULs, so its length is given outright: 7 bytes for each word with
            // its NUL, plus the literal's own closing NUL, makes 15.
            BackFieldSet(r, 3, "budget\0review\0", 15);
            BackRecWrite(r, 1);
            BackRecClose(r, 0);
            // Counting from i + 1 puts exactly IMP_ENTRIES_PER_BRACKET records in each full
            // bracket. A new bracket is opened at once, so the closing call after the loop always
            // has one to end, even an empty one.
            if ((i + 1) % IMP_ENTRIES_PER_BRACKET == 0) {
                BackFileEndWrite(book.file, 1);
                BackFileBeginWrite(book.file);
            }
        }
        BackFileEndWrite(book.file, 1);
        storeOnly.push_back(BenchMilliseconds() - t0);
        BackTableClose(other, 0);
    }
    double h = BenchMedian(here), ah = BenchMedian(aloneHere), e = BenchMedian(byEvent), p = BenchMedian(parseOnly);
    printf("calobj import, five rounds in one process: %.1f MB/s; libical alone after it %.1f MB/s (ratio %.2f); "
           "libical reading the events one at a time %.1f MB/s\n",
           MBps(mb, h), MBps(mb, ah), h > 0 ? ah / h : 0.0, MBps(mb, e));
    // The rest is a difference of medians, in milliseconds: an import of 500 ms with 120 ms of
    // parsing leaves 380 ms.
    printf("calobj import: the store's parser alone %.1f MB/s, the rest (records, links, brackets) %.0f ms, of which "
           "the store writing as many records alone takes %.0f ms\n",
           MBps(mb, p), h - p, BenchMedian(storeOnly));
    fflush(stdout);
    DestroyWindow(window);
    // Deleted only now because the rounds in this process import from the same file as the
    // children did.
    DeleteFileA(icsPath.c_str());
    BackTerm();
    return 0;
}
