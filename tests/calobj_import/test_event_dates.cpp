// Dates of imported events: a time of a named zone is converted with the rule that zone had
// on the event's date, from the zone data shipped beside the program when the text has no
// VTIMEZONE, and universal time becomes local time by the local rule of that year; the end a
// duration gives after a date alone carries whole days.
#include <gtest/gtest.h>

#include <string>

#include "import_book.h"
#include "util_date.h"

namespace {

std::string DatedCalendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string DatedEvent(const std::string& lines) { return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n"; }

TesDateTime DatedLocal(TesDateTime universal) {
    TesDateTime local{};
    UtilDateTimeToLocal(&universal, &local);
    return local;
}

// The start of the one event the text holds, as stored.
TesDateTime DatedStartOf(ImportBook& book, const std::string& start) {
    size_t before = book.Count(256);
    EXPECT_TRUE(book.ImportText(DatedCalendar(DatedEvent(start + "\r\nSUMMARY:x\r\n")))) << start << book.LastError();
    std::vector<BackRecord> entries = book.Entries(256);
    TesDateTime out{};
    if (entries.size() == before + 1) out = ImportBook::Date(entries.back(), 7);
    else ADD_FAILURE() << start << ": no entry";
    Release(entries);
    return out;
}

}  // namespace

// Zones without a VTIMEZONE in the text, each at a date whose rule differs from today's:
// New York before 1997's change on 6 April (today's rule changes in early March), Sydney
// before 2002's change on 27 October (today's, early October), Minsk before its change of
// 30 March 1997 (then two hours ahead, now three all year), and names kept as links.
TEST(CalObjEventDates, AZonesTimeIsConvertedWithTheRuleInForceOnItsDate) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    struct Row {
        const char* start;
        TesDateTime universal;
    } rows[] = {
        {"DTSTART;TZID=America/New_York:19970310T090000", {1997, 3, 10, 14, 0, 0, 0}},
        {"DTSTART;TZID=America/New_York:19970410T090000", {1997, 4, 10, 13, 0, 0, 0}},
        {"DTSTART;TZID=Australia/Sydney:20021007T090000", {2002, 10, 6, 23, 0, 0, 0}},
        {"DTSTART;TZID=Europe/Minsk:19970310T090000", {1997, 3, 10, 7, 0, 0, 0}},
        {"DTSTART;TZID=Europe/Minsk:19970410T090000", {1997, 4, 10, 6, 0, 0, 0}},
        {"DTSTART;TZID=Europe/Minsk:20240410T090000", {2024, 4, 10, 6, 0, 0, 0}},
        {"DTSTART;TZID=US/Eastern:19970902T090000", {1997, 9, 2, 13, 0, 0, 0}},
        {"DTSTART;TZID=Canada/Pacific:20240105T090000", {2024, 1, 5, 17, 0, 0, 0}},
        {"DTSTART;TZID=CET:19970902T090000", {1997, 9, 2, 7, 0, 0, 0}},
        {"DTSTART;TZID=EST5EDT:19970310T090000", {1997, 3, 10, 14, 0, 0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Stamp(DatedStartOf(book, row.start)), Stamp(DatedLocal(row.universal))) << row.start;
}

// A name that no zone data holds is not taken for universal time: the event is not imported.
TEST(CalObjEventDates, AZoneNameWithoutDataIsAnUnknownZone) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    for (const char* name : {"Nowhere/Never", "US/Nowhere", "America/Atlantis"}) {
        ASSERT_FALSE(book.ImportText(
            DatedCalendar(DatedEvent(std::string("DTSTART;TZID=") + name + ":19970902T090000\r\nSUMMARY:Lost\r\n"))))
            << name;
        EXPECT_EQ(book.Count(256), 0u) << name;
    }
}

// The end a duration gives: hours and seconds carried into days after a date alone, and
// an end at midnight stays a date.
TEST(CalObjEventDates, ADurationAfterADateAloneEndsOnTheRightDay) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    struct Row {
        const char* lines;
        TesDateTime end;
    } rows[] = {
        {"DTSTART;VALUE=DATE:20041225\r\nDURATION:PT24H\r\n", {2004, 12, 26, 0, 0, 0, 0}},
        {"DTSTART;VALUE=DATE:20041225\r\nDURATION:PT86400S\r\n", {2004, 12, 26, 0, 0, 0, 0}},
        {"DTSTART;VALUE=DATE:20041225\r\nDURATION:P1D\r\n", {2004, 12, 26, 0, 0, 0, 0}},
        {"DTSTART;VALUE=DATE:20041231\r\nDURATION:PT48H\r\n", {2005, 1, 2, 0, 0, 0, 0}},
        {"DTSTART;VALUE=DATE:20041225\r\nDURATION:PT1H30M\r\n", {2004, 12, 25, 1, 30, 0, 0}},
        {"DTSTART;VALUE=DATE:20041225\r\nDURATION:PT90000S\r\n", {2004, 12, 26, 1, 0, 0, 0}},
        {"DTSTART:20041225T230000\r\nDURATION:PT2H\r\n", {2004, 12, 26, 1, 0, 0, 0}},
    };
    size_t n = 0;
    for (const Row& row : rows) {
        ASSERT_TRUE(book.ImportText(DatedCalendar(DatedEvent(std::string(row.lines) + "SUMMARY:x\r\n")))) << row.lines;
        std::vector<BackRecord> entries = book.Entries(256);
        ASSERT_EQ(entries.size(), ++n) << row.lines;
        EXPECT_EQ(Stamp(ImportBook::Date(entries.back(), 8)), Stamp(row.end)) << row.lines;
        Release(entries);
    }
}

// The rules of the local zone by year, as Windows keeps them for a zone whose law changed
// (its "Dynamic DST" key), written for this run's zone in this run's own registry: an hour
// ahead with summer time in 1996 to 1998, universal time from 1999 on.
class DatedLocalRules {
public:
    DatedLocalRules() {
        typedef DWORD(WINAPI * DynamicZoneProc)(DYNAMIC_TIME_ZONE_INFORMATION*);
        auto dynamicZone =
            (DynamicZoneProc)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDynamicTimeZoneInformation");
        DYNAMIC_TIME_ZONE_INFORMATION zone{};
        if (!dynamicZone || dynamicZone(&zone) == TIME_ZONE_ID_INVALID || !zone.TimeZoneKeyName[0]) return;
        m_key = std::wstring(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\") +
                zone.TimeZoneKeyName + L"\\Dynamic DST";
        HKEY key = nullptr;
        DWORD made = 0;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &made) !=
            ERROR_SUCCESS)
            return;
        m_made = made == REG_CREATED_NEW_KEY;
        struct {
            LONG bias, standardBias, daylightBias;
            SYSTEMTIME standardDate, daylightDate;
        } ahead{-60, 0, -60, {0, 10, 0, 5, 3, 0, 0, 0}, {0, 3, 0, 5, 2, 0, 0, 0}}, universal{};
        DWORD first = 1996, last = 1999;
        if (m_made) {
            RegSetValueExW(key, L"FirstEntry", 0, REG_DWORD, (const BYTE*)&first, sizeof first);
            RegSetValueExW(key, L"LastEntry", 0, REG_DWORD, (const BYTE*)&last, sizeof last);
            for (const wchar_t* year : {L"1996", L"1997", L"1998"})
                RegSetValueExW(key, year, 0, REG_BINARY, (const BYTE*)&ahead, sizeof ahead);
            RegSetValueExW(key, L"1999", 0, REG_BINARY, (const BYTE*)&universal, sizeof universal);
        }
        RegCloseKey(key);
    }
    ~DatedLocalRules() {
        if (m_made) RegDeleteKeyW(HKEY_LOCAL_MACHINE, m_key.c_str());
    }
    bool Made() const { return m_made; }

private:
    std::wstring m_key;
    bool m_made = false;
};

// Universal time becomes local time by the rule the local zone had in the event's year.
TEST(CalObjEventDates, UniversalTimeBecomesLocalTimeByTheLocalRuleOfItsYear) {
    TIME_ZONE_INFORMATION now{};
    ASSERT_NE(GetTimeZoneInformation(&now), TIME_ZONE_ID_INVALID);
    ASSERT_EQ(now.Bias, 0) << "the run's local zone is universal time";
    ASSERT_EQ(now.DaylightDate.wMonth, 0);
    DatedLocalRules rules;
    ASSERT_TRUE(rules.Made()) << "the zone's rules by year, written for this run";
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    struct Row {
        const char* start;
        TesDateTime local;
    } rows[] = {
        {"DTSTART:19970310T140000Z", {1997, 3, 10, 15, 0, 0, 0}},
        {"DTSTART:19970710T140000Z", {1997, 7, 10, 16, 0, 0, 0}},
        {"DTSTART;TZID=America/New_York:19970310T090000", {1997, 3, 10, 15, 0, 0, 0}},
        {"DTSTART:19950710T140000Z", {1995, 7, 10, 16, 0, 0, 0}},
        {"DTSTART:20240710T140000Z", {2024, 7, 10, 14, 0, 0, 0}},
    };
    for (const Row& row : rows) EXPECT_EQ(Stamp(DatedStartOf(book, row.start)), Stamp(row.local)) << row.start;
}
