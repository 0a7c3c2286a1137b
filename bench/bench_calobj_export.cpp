// Exporting 10,000 appointments as iCalendar text through the entry writer (records read,
// objects built in the store, serialised by libical, cut as the calendar file cuts them),
// beside libical building and serialising the same components alone. Median of 5 rounds.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench.h"
#include "framework/section_instance.h"
#include "calobj.h"
#include "calobj_libical.h"
#include "rovuvo.h"
#include "schema.h"
#include "tsutil.h"

namespace {

const int kEntries = 10000;
// The registered id of this name is what main passes to ExpWriteEntryObject to ask for this form
// of text.
const char kICal20[] = "-//IETF//NONSGML iCalendar version 2.0//EN";

// Spreads the entries eight to a day, on the quarter hours from 8:00 to 16:45. Entry 100 falls at
// 8 + 100 % 9 = 9 o'clock, minute 0, 100 / 8 = 12 days after 1 January: 13 January 2030, 9:00.
TesDateTime Start(int i) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2030, 1, 1, 8 + i % 9, (i % 4) * 15, 0, 0);
    UtilAddDays(&d, i / 8);
    return d;
}

// The accented letter is the single byte E9, as in the Windows Western code page, not UTF-8. The
// space after it also ends the hex escape.
std::string Subject(int i) { return "Meeting " + std::to_string(i) + " with the caf\xe9 team, room " + std::to_string(i % 40); }

}  // namespace

int main() {
    BackInit();
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string path = std::string(tmp) + "tes_bench_calobj_" + std::to_string(GetCurrentProcessId()) + ".TS6";
    VIRTUALFILE vf{};
    PlatformFileToVF(&vf, nullptr, path.c_str());
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile file = 0;
    // The file stays 0 when creating fails, so the one test below covers both creating and
    // opening. The VIRTUALFILE block serves both calls and is freed after them.
    if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
        file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
    GlobalFree(vf.block);
    if (file <= 0) {
        printf("calobj export: no book\n");
        return 1;
    }
    BackTable table = ConvCreateSectionTable(file, "Calendar", 256, "", "", 0, 0);
    ConvDefineEntryCommonFields(table);
    ConvDefineCalendarFields(table);
    // Filling the book takes one write bracket and is not part of any figure.
    BackFileBeginWrite(file);
    for (int i = 0; i < kEntries; ++i) {
        TesDateTime s = Start(i), e = s;
        // The latest start is in hour 16, so adding one to the hour gives 17 at most and never has
        // to carry into the next day.
        e.hour = (uint8_t)(e.hour + 1);
        std::string subject = Subject(i);
        BackRecord r = BackRecCreate(table);
        BackFieldSet(r, 7, &s, 1);
        BackFieldSet(r, 8, &e, 1);
        BackFieldSet(r, 9, subject.c_str(), -1);
        BackRecWrite(r, 0);
        BackRecClose(r, 0);
    }
    BackFileEndWrite(file, 1);
    // A bare section is enough here: its type, table and book are set, and everything else stays
    // zero.
    SectionInstance section{};
    section.type = 256;
    section.sectionTable = table;
    section.bookFile = file;
    UINT format = RegisterClipboardFormatA(kICal20);

    std::vector<double> ours, alone;
    size_t bytes = 0;
    for (int round = 0; round < 5; ++round) {
        double t0 = BenchMilliseconds();
        std::string out;
        bool first = true;
        BackFileBeginRead(file);  // as the calendar file holds one view of the book for its entries
        // The table keeps the position of the walk, so each record can be closed before the next
        // one is asked for.
        for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 0, BACK_POS_NEXT)) {
            DWORD size = 0;
            HGLOBAL block = ExpWriteEntryObject(0, &section, r, &size, format);
            BackRecClose(r, 0);
            if (!block) continue;
            const char* text = (const char*)GlobalLock(block);
            // Joins the separate calendars into one. The first keeps its heading, later ones start
            // at their event, and each is cut before its closing line, which is added once after
            // the loop. Three objects H E1 F, H E2 F and H E3 F thus become H E1 E2 E3 F.
            const char* from = first ? text : strstr(text, "BEGIN:VEVENT");
            const char* end = strstr(from ? from : text, "END:VCALENDAR");
            out.append(from ? from : text, end ? (size_t)(end - (from ? from : text)) : strlen(from ? from : text));
            GlobalUnlock(block);
            GlobalFree(block);
            // Cleared only after a block has been appended, so a record that gave none does not
            // cost the output its heading.
            first = false;
        }
        BackFileEndRead(file);
        out += "END:VCALENDAR";
        ours.push_back(BenchMilliseconds() - t0);
        bytes = out.size();

        // The same components built and serialised by libical alone.
        t0 = BenchMilliseconds();
        std::string plain;
        for (int i = 0; i < kEntries; ++i) {
            // One whole calendar is built per event, just as the entry writer returns one object
            // per record. Components and properties belong to their parent once added, so freeing
            // cal frees them all.
            icalcomponent* cal = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
            icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
            icalcomponent_add_property(cal, icalproperty_new_prodid("-//Kelva Development Corporation//NONSGML Tessarine 6.0 //EN"));
            icalcomponent_add_property(cal, icalproperty_new_method(ICAL_METHOD_PUBLISH));
            icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
            icalcomponent_add_component(cal, ev);
            icalcomponent_add_property(ev, icalproperty_new_uid("6b20927000000003-101c20b8e"));
            icalcomponent_add_property(ev, icalproperty_new_organizer("MAILTO:(no name)"));
            TesDateTime s = Start(i);
            icaltimetype t = icaltime_null_time();
            t.year = s.year;
            t.month = s.month;
            t.day = s.day;
            t.hour = s.hour;
            t.minute = s.minute;
            // Marks the time as UTC without moving the clock, so it is written with a trailing Z.
            t = icaltime_set_timezone(&t, icaltimezone_get_utc_timezone());
            icalcomponent_add_property(ev, icalproperty_new_dtstamp(t));
            icalcomponent_add_property(ev, icalproperty_new_dtstart(t));
            icalcomponent_add_property(ev, icalproperty_new_dtend(t));
            icalcomponent_add_property(ev, icalproperty_new_summary(Subject(i).c_str()));
            // The _r form returns a buffer that the caller owns, hence the explicit free.
            char* text = icalcomponent_as_ical_string_r(cal);
            plain += text;
            icalmemory_free_buffer(text);
            icalcomponent_free(cal);
        }
        alone.push_back(BenchMilliseconds() - t0);
    }
    double o = BenchMedian(ours), a = BenchMedian(alone);
    // Going over the bound only adds a word to the report; the exit code stays 0. A ratio above 1
    // means the export took longer than libical alone.
    printf("calobj export of %d appointments (%.1f MB): %.0f ms (bound 500 ms%s); libical alone: %.0f ms, ratio %.2f\n",
           kEntries, bytes / 1e6, o, o <= 500 ? "" : ", OVER", a, a > 0 ? o / a : 0.0);
    fflush(stdout);
    // The table is closed before its file, and the file before the deletion, since Windows will
    // not normally delete a file that is still held open.
    BackTableClose(table, 0);
    BackFileClose(file);
    for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
    BackTerm();
    return 0;
}
