// Groupware-hosted mode on real book files: a calendar's per-day hours and default duration
// come from the store's calendar profile, its saved duration goes back there, and an added
// calendar that the store has no mail-in table for asks for an in-tray.
#include <gtest/gtest.h>

#include <string.h>

#include "bookfile/section_list.h"
#include "framework_window.h"
#include "section_class.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_create.h"
#include "sections/sect_options.h"
#include "sections_fixture.h"
#include "startup.h"

namespace {

// The program's start-up mode for the length of a test.
class HostedMode {
public:
    explicit HostedMode(int mode) : m_old(g_App.StoreMode) { g_App.StoreMode = mode; }
    ~HostedMode() { g_App.StoreMode = m_old; }
private:
    int m_old;
};

class HostedCalendarTest : public SectionsBookTest {
protected:
    void SetUp() override {
        SectionsBookTest::SetUp();
        int sequence = 1;
        ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
        m_row = Rows()[2];
    }
    SectRow m_row;
};

TEST_F(HostedCalendarTest, TheProfileGivesTheDaysHoursAndTheDefaultDuration) {
    CalProfileBlock profile{};
    strcpy(profile.name, "Kim");
    strcpy(profile.dayHours[2], "9:00:00 AM - 5:00:00 PM");
    profile.defaultDuration = 45;
    ASSERT_TRUE(BackTableWriteDefaults(m_file, &profile));

    SectionInstance instance = InstanceFor(m_row);
    CalOptionSet set{};
    {
        HostedMode hosted(1);
        ASSERT_TRUE(SectLoadCalendarOptions(&instance, &set));
    }
    EXPECT_EQ(set.dayStart[2], 540);
    EXPECT_EQ(set.dayEnd[2], 1020);
    EXPECT_EQ(set.dayUsesWorkDay[2], 0);
    EXPECT_EQ(set.dayStart[0], 480) << "a day without hours follows the work day";
    EXPECT_EQ(set.dayUsesWorkDay[0], 1);
    EXPECT_EQ(set.defaultDuration, 45);

    // Saved in hosted mode, the duration goes to the profile, not to the row.
    set.defaultDuration = 75;
    set.displayMode = 2;
    {
        HostedMode hosted(1);
        ASSERT_TRUE(SectSaveCalendarOptions(&instance, &set));
    }
    CalProfileBlock stored;
    memset(&stored, 0x55, sizeof stored);
    ASSERT_TRUE(BackTableReadDefaults(m_file, &stored));
    EXPECT_EQ(stored.defaultDuration, 75);
    EXPECT_EQ(stored.name[0], 0) << "the program hands over only the duration";
    EXPECT_EQ(stored.dayHours[2][0], 0);

    CalOptionSet standalone{};
    ASSERT_TRUE(SectLoadCalendarOptions(&instance, &standalone));
    EXPECT_EQ(standalone.displayMode, 2);
    EXPECT_EQ(standalone.defaultDuration, 60) << "the row never took the hosted duration";
    EXPECT_EQ(standalone.dayUsesWorkDay[2], 0) << "per-day hours are filled in hosted mode only";
    EXPECT_EQ(standalone.dayStart[2], 0);
}

// Answers the in-tray request with a scripted answer and counts the calls.
struct InTray {
    int answer = PUMP_CONTINUE;
    int calls = 0;
    WPARAM wParam = 0;
    SectCreateRequest* request = nullptr;
};

int OnInTray(PumpMsg* msg, uintptr_t* data) {
    auto* tray = (InTray*)data[0];
    ++tray->calls;
    tray->wParam = msg->wParam;
    tray->request = (SectCreateRequest*)msg->lParam;
    return tray->answer;
}

TEST_F(HostedCalendarTest, AnAddedCalendarWithoutAMailInTableAsksForAnInTray) {
    TesFrameworkWindow window;
    ASSERT_TRUE(window.Attached());
    SectionClass record{};
    record.tag = SECTION_CLASS_TAG;
    char name[] = "Calendar";
    record.name = name;
    ASSERT_TRUE(CalSectionStart(window.Hwnd(), &record));
    InTray tray;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&tray};
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_CREATE_INTRAY, PUMP_APPEND, words, OnInTray, nullptr));

    char title[260] = "Book";
    SectCreateRequest request{};
    request.file = m_file;
    request.sectionsTable = m_sections;
    request.sequence = 5;
    request.type = 256;
    request.name = "Team";
    request.title = title;
    request.tableName = "Team";

    HostedMode hosted(1);
    EXPECT_EQ(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_ADD_SECTION, 77, (LPARAM)&request, nullptr, nullptr),
              PUMP_HANDLED);
    EXPECT_EQ(tray.calls, 1);
    EXPECT_EQ(tray.wParam, 77u) << "the add request's wParam is passed on";
    EXPECT_EQ(tray.request, &request);
    EXPECT_EQ(TableType("Team"), 256u);

    tray.answer = PUMP_FAIL;
    request.name = "Other";
    request.tableName = "Other";
    {
        UtilTrap trap(1);
        EXPECT_EQ(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_ADD_SECTION, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_FAIL);
    }
    UtilClearError();
    EXPECT_EQ(tray.calls, 2);

    // Standalone, an added calendar needs no in-tray at once: the load makes it.
    HostedMode standalone(2);
    request.name = "Third";
    request.tableName = "Third";
    EXPECT_EQ(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_ADD_SECTION, 0, (LPARAM)&request, nullptr, nullptr),
              PUMP_HANDLED);
    EXPECT_EQ(tray.calls, 2);
}

}  // namespace
