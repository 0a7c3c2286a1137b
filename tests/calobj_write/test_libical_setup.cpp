// libical as the build brings it: parsing real corpus text under Wine, its vCalendar 1.0
// converter, and its built-in zone data found beside the program.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calobj.h"
#include "calobj_libical.h"
#include "corpus.h"

namespace {

int CountKind(icalcomponent* root, icalcomponent_kind kind) {
    int n = 0;
    if (icalcomponent_isa(root) == kind) ++n;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
        n += CountKind(c, kind);
    return n;
}

// libical pointed at the zone data beside the program before anything of it runs, as the
// store's reader and writer do: the first use of its zones reads the list of their names.
class LibicalSetup : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CalObjLibStart()); }
};

TEST_F(LibicalSetup, ParsesACorpusCalendarWithItsEventsAndFields) {
    std::string text = TesCorpusRead("icaljs/samples/daily_recur.ics");
    ASSERT_FALSE(text.empty());
    icalcomponent* root = icalparser_parse_string(text.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(icalcomponent_isa(root), ICAL_VCALENDAR_COMPONENT);
    icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    EXPECT_NE(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY), nullptr);
    EXPECT_FALSE(icaltime_is_null_time(icalcomponent_get_dtstart(event)));
    icalcomponent_free(root);
}

TEST_F(LibicalSetup, ReadsTheLargeCorpusFileWhole) {
    std::string text = TesCorpusRead("libical/test-data/large.ics");
    ASSERT_GT(text.size(), 100000u);
    // Many calendars one after the other come back under one root.
    icalcomponent* root = icalparser_parse_string(text.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountKind(root, ICAL_VCALENDAR_COMPONENT), 1788);
    EXPECT_EQ(CountKind(root, ICAL_VEVENT_COMPONENT), 1458);
    icalcomponent_free(root);
}

TEST_F(LibicalSetup, ConvertsAVCalendarThroughItsVersitParser) {
    std::string text = TesCorpusRead("libical/test-data/user-cal.vcf");
    ASSERT_FALSE(text.empty());
    VObject* object = Parse_MIME(text.c_str(), (unsigned long)text.size());
    ASSERT_NE(object, nullptr);
    icalcomponent* root = icalvcal_convert(object);
    ASSERT_NE(root, nullptr);
    EXPECT_GT(CountKind(root, ICAL_VEVENT_COMPONENT) + CountKind(root, ICAL_VTODO_COMPONENT), 0);
    icalcomponent_free(root);
    cleanVObject(object);
}

TEST_F(LibicalSetup, FindsItsBuiltInZonesBesideTheProgram) {
    ASSERT_TRUE(CalObjLibStart());
    icaltimezone* zone = icaltimezone_get_builtin_timezone("America/New_York");
    ASSERT_NE(zone, nullptr);
    // 2020-07-01 12:00 in New York is 16:00 UTC (daylight time).
    icaltimetype t = icaltime_from_string("20200701T120000");
    t = icaltime_set_timezone(&t, zone);
    icaltimetype utc = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    EXPECT_EQ(utc.hour, 16);
}

// Every name the zone data beside the program lists has its rules, links such as US/Eastern
// and CET included: a listed name without them would read as universal time.
TEST_F(LibicalSetup, EveryListedZoneHasItsRules) {
    ASSERT_TRUE(CalObjLibStart());
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string list(path);
    list.resize(list.find_last_of("\\/") + 1);
    list += "zoneinfo\\zones.tab";
    FILE* f = fopen(list.c_str(), "r");
    ASSERT_NE(f, nullptr) << list;
    std::vector<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // "[latitude longitude] name"
        size_t blank = text.find_last_of(' ');
        if (!text.empty() && text[0] != '#') names.push_back(blank == std::string::npos ? text : text.substr(blank + 1));
    }
    fclose(f);
    ASSERT_GT(names.size(), 500u);
    std::vector<std::string> without;
    for (const std::string& name : names) {
        icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
        if (!zone || (zone != icaltimezone_get_utc_timezone() && !icaltimezone_get_component(zone)))
            without.push_back(name);
    }
    std::string named;
    for (const std::string& name : without) named += " " + name;
    EXPECT_TRUE(without.empty()) << without.size() << " without rules:" << named;
    for (const char* link : {"US/Eastern", "Canada/Pacific", "CET", "EST5EDT", "Europe/Kiev", "Asia/Calcutta"})
        EXPECT_NE(std::find(names.begin(), names.end(), link), names.end()) << link;
    // 1997-09-02 09:00 in US/Eastern is 13:00 UTC (daylight time).
    icaltimezone* eastern = icaltimezone_get_builtin_timezone("US/Eastern");
    ASSERT_NE(eastern, nullptr);
    icaltimetype t = icaltime_from_string("19970902T090000");
    t = icaltime_set_timezone(&t, eastern);
    EXPECT_EQ(icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone()).hour, 13);
}

}  // namespace
