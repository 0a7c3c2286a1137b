// libical as the build brings it: parsing real corpus text under Wine, its vCalendar 1.0
// converter, and its built-in zone data found beside the program.
#include <gtest/gtest.h>

#include <string>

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

TEST(LibicalSetup, ParsesACorpusCalendarWithItsEventsAndFields) {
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

TEST(LibicalSetup, ReadsTheLargeCorpusFileWhole) {
    std::string text = TesCorpusRead("libical/test-data/large.ics");
    ASSERT_GT(text.size(), 100000u);
    // Many calendars one after the other come back under one root.
    icalcomponent* root = icalparser_parse_string(text.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountKind(root, ICAL_VCALENDAR_COMPONENT), 1788);
    EXPECT_EQ(CountKind(root, ICAL_VEVENT_COMPONENT), 1458);
    icalcomponent_free(root);
}

TEST(LibicalSetup, ConvertsAVCalendarThroughItsVersitParser) {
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

TEST(LibicalSetup, FindsItsBuiltInZonesBesideTheProgram) {
    ASSERT_TRUE(CalObjLibStart());
    icaltimezone* zone = icaltimezone_get_builtin_timezone("America/New_York");
    ASSERT_NE(zone, nullptr);
    // 2020-07-01 12:00 in New York is 16:00 UTC (daylight time).
    icaltimetype t = icaltime_from_string("20200701T120000");
    t = icaltime_set_timezone(&t, zone);
    icaltimetype utc = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    EXPECT_EQ(utc.hour, 16);
}

}  // namespace
