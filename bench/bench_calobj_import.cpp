// Importing a seeded 10,000-event iCalendar file (about 4 MB: zones, categories, web
// addresses) into a real book, beside libical parsing the same text alone. Median of 5.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bookfile/section_instance.h"
#include "calobj.h"
#include "calobj_import.h"
#include "calobj_libical.h"
#include "rovuvo.h"
#include "rovuvo_calread.h"
#include "schema.h"
#include "tsutil.h"

namespace {

const int kEvents = 10000;

std::string SeededFile(unsigned seed) {
    std::mt19937 random(seed);
    static const char* const kZones[] = {"Europe/Paris", "America/New_York", "Asia/Tokyo", "Test/Plus2"};
    static const char* const kWords[] = {"budget", "review", "caf\xc3\xa9", "planning", "launch", "d\xc3\xa9j\xc3\xa0 vu",
                                         "interview", "workshop"};
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n"
                       "BEGIN:VTIMEZONE\r\nTZID:Test/Plus2\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                       "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    char line[512];
    for (int i = 0; i < kEvents; ++i) {
        int month = 1 + (int)(random() % 12), day = 1 + (int)(random() % 28), hour = (int)(random() % 20);
        const char* zone = kZones[random() % 4];
        std::string summary = std::string("Event ") + std::to_string(i) + " " + kWords[random() % 8];
        std::string description;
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

}  // namespace

int Run();

int main() {
    try {
        return Run();
    } catch (CTesException* error) {
        printf("calobj import: %s\n", error->m_text);
        return 1;
    }
}

int Run() {
    BackInit();
    CalObjLibStart();
    unsigned seed = 20241215;
    std::string text = SeededFile(seed);
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string base = std::string(tmp) + "tes_bench_calobj_import_" + std::to_string(GetCurrentProcessId());
    std::string icsPath = base + ".ics";
    FILE* f = fopen(icsPath.c_str(), "wb");
    if (!f) return 1;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

    std::vector<double> ours, alone, byEvent, parseOnly, storeOnly;
    size_t imported = 0;
    for (int round = 0; round < 5; ++round) {
        std::string path = base + "_" + std::to_string(round) + ".TS6";
        for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
        VIRTUALFILE vf{};
        PlatformFileToVF(&vf, nullptr, path.c_str());
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        BackFile file = 0;
        if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
            file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        if (file <= 0) {
            printf("calobj import: no book\n");
            return 1;
        }
        BackTable table = ConvCreateSectionTable(file, "Calendar", 256, "", "", 0, 0);
        ConvDefineEntryCommonFields(table);
        ConvDefineCalendarFields(table);
        SectionInstance section{};
        section.type = 256;
        section.sectionTable = table;
        section.bookFile = file;
        auto* data = (AppData*)calloc(1, sizeof(AppData));
        data->BookFile = file;
        data->SectionInstances = &section;

        double t0 = BenchMilliseconds();
        BOOL ok = FALSE;
        try {
            ok = ImpReadCalendarFilePath(window, data, &section, icsPath.c_str());
        } catch (CTesException* error) {
            printf("calobj import failed: %s\n", error->m_text);
            UtilClearError();
        }
        ours.push_back(BenchMilliseconds() - t0);
        imported = (size_t)BackIndexGetCount(table, 0);
        if (!ok) printf("calobj import: the import failed\n");

        t0 = BenchMilliseconds();
        icalcomponent* parsed = icalparser_parse_string(text.c_str());
        int events = parsed ? icalcomponent_count_components(parsed, ICAL_VEVENT_COMPONENT) : 0;
        if (parsed) icalcomponent_free(parsed);
        alone.push_back(BenchMilliseconds() - t0);
        if (events != kEvents) printf("libical read %d events\n", events);

        // libical reading the same events one at a time, as the import hands them over.
        t0 = BenchMilliseconds();
        int pieces = 0;
        std::string piece;
        for (size_t at = text.find("BEGIN:VEVENT\r\n"); at != std::string::npos; at = text.find("BEGIN:VEVENT\r\n", at)) {
            size_t end = text.find("END:VEVENT\r\n", at) + 12;
            piece.assign(text, at, end - at);
            if (icalcomponent* one = icalparser_parse_string(piece.c_str())) {
                ++pieces;
                icalcomponent_free(one);
            }
            at = end;
        }
        byEvent.push_back(BenchMilliseconds() - t0);
        if (pieces != kEvents) printf("libical read %d events one at a time\n", pieces);

        // The store's parser alone (structure check, libical, our objects), for where the time goes.
        t0 = BenchMilliseconds();
        BackCalObjHead head{};
        head.spanA = GetACP();
        if (BackCalObjParse(text.c_str(), &head)) BackCalObjFree(&head);
        parseOnly.push_back(BenchMilliseconds() - t0);

        // The store writing as many records of the same fields alone, in brackets of the same size.
        {
            BackTable other = ConvCreateSectionTable(file, "Other", 256, "", "", 0, 0);
            ConvDefineEntryCommonFields(other);
            ConvDefineCalendarFields(other);
            t0 = BenchMilliseconds();
            BackFileBeginWrite(file);
            TesDateTime when{2025, 3, 4, 10, 0, 0, 0};
            std::string subject = "Event 1234 budget\r\nreview planning launch caf\xe9 budget review planning launch";
            for (int i = 0; i < kEvents; ++i) {
                BackRecord r = BackRecCreate(other);
                BackFieldSet(r, 7, &when, 1);
                BackFieldSet(r, 8, &when, 1);
                BackFieldSet(r, 9, subject.c_str(), -1);
                BackFieldSet(r, 3, "budget\0review\0", 15);
                BackRecWrite(r, 1);
                BackRecClose(r, 0);
                if ((i + 1) % IMP_ENTRIES_PER_BRACKET == 0) {
                    BackFileEndWrite(file, 1);
                    BackFileBeginWrite(file);
                }
            }
            BackFileEndWrite(file, 1);
            storeOnly.push_back(BenchMilliseconds() - t0);
            BackTableClose(other, 0);
        }

        free(data);
        BackTableClose(table, 0);
        BackFileClose(file);
        for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
    }
    double o = BenchMedian(ours), a = BenchMedian(alone);
    double mb = text.size() / 1e6;
    double ratio = o > 0 ? a / o : 0.0;
    printf("calobj import of %d events (%.1f MB, seed %u, %u stored): %.1f MB/s; libical parsing alone %.1f MB/s; "
           "ratio %.2f (target >= 0.50)\n",
           kEvents, mb, seed, (unsigned)imported, o > 0 ? mb * 1000 / o : 0.0, a > 0 ? mb * 1000 / a : 0.0, ratio);
    double e = BenchMedian(byEvent);
    printf("calobj import: libical reading the events one at a time %.1f MB/s; ratio to that %.2f\n",
           e > 0 ? mb * 1000 / e : 0.0, o > 0 ? e / o : 0.0);
    double p = BenchMedian(parseOnly);
    printf("calobj import: the store's parser alone %.1f MB/s, the rest (records, links, brackets) %.0f ms, of which "
           "the store writing as many records alone takes %.0f ms\n",
           p > 0 ? mb * 1000 / p : 0.0, o - p, BenchMedian(storeOnly));
    fflush(stdout);
    DestroyWindow(window);
    DeleteFileA(icsPath.c_str());
    BackTerm();
    return 0;
}
