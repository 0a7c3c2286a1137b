// The running program with a named book: a task of its To Do and an event of its Planner,
// copied into its calendar as a drop or a paste copies them and stored by the calendar,
// become a working day on the task's date and a daily series over the event's days, kept
// through File Close and a command-line open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "tsutil.h"

namespace copies_in_program {

SectionInstance* SectionOfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

std::string Stamp(const TesDateTime& d) {
    char text[32];
    snprintf(text, sizeof text, "%02d-%02d %02d:%02d", d.month, d.day, d.hour, d.minute);
    return text;
}

// What the calendar holds, as "month-day hh:mm-hh:mm subject" in index order.
std::vector<std::string> Stored(SectionInstance* calendar) {
    std::vector<std::string> out;
    for (long at = 1; at <= BackIndexGetCount(calendar->sectionTable, 0); ++at) {
        appt::RecordRef r(BackRecOpenAt(calendar->sectionTable, 0, at));
        if (r.record <= 0) break;
        TesDateTime start{}, end{};
        appt::GetDate(r.record, CAL_FIELD_START, &start);
        appt::GetDate(r.record, CAL_FIELD_END, &end);
        const char* subject = BackFieldGetText(r.record, CAL_FIELD_SUBJECT, 0);
        out.push_back(Stamp(start) + "-" + Stamp(end).substr(6) + " " + (subject ? subject : ""));
    }
    return out;
}

class CopiesInProgram : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
};

TEST_F(CopiesInProgram, ATaskAndAPlannerEventCopiedIntoTheCalendarAreStoredAtTheTimesOfTheirKind) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));
    TesTempDir dir;
    std::string path = dir.File("Copies.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    m_calendar = SectionOfType(m_app, CAL_SECTION_TYPE);
    ASSERT_TRUE(m_calendar);
    const struct {
        DWORD type;
        const char* subject;
        TesDateTime start, end;
        int row;  // the Planner's row; -1 for a task
    } sources[] = {
        {768, "Renew passport", TesAt(2025, 5, 12, 0, 0), TesAt(2025, 5, 20, 0, 0), -1},
        {512, "Trade fair", TesAt(2025, 6, 3, 9, 0), TesAt(2025, 6, 5, 17, 0), 2},
    };
    for (const auto& source : sources) {
        SectionInstance* section = SectionOfType(m_app, source.type);
        ASSERT_TRUE(section) << "the new book has a section of type " << source.type;
        appt::RecordRef entry(BackRecCreate(section->sectionTable));
        ASSERT_GT(entry.record, 0);
        ASSERT_TRUE(BackFieldSet(entry.record, CAL_FIELD_SUBJECT, source.subject, -1));
        ASSERT_TRUE(appt::SetDate(entry.record, CAL_FIELD_START, source.start));
        ASSERT_TRUE(appt::SetDate(entry.record, CAL_FIELD_END, source.end));
        if (source.row >= 0) {
            int16_t row = (int16_t)source.row;
            ASSERT_TRUE(BackFieldSet(entry.record, 18, &row, 1));
        }
        ASSERT_TRUE(BackRecWrite(entry.record, 1));
        EntryCopyRequest request = {};
        request.target = m_calendar;
        request.source = entry.record;
        request.flags = 1;
        ASSERT_TRUE(EntryCopyToSection(m_window, &request)) << source.subject << ": " << UtilGetErrorCode();
        appt::RecordRef copy((BackRecord)request.copy);
        EntryCommitRequest commit = {};
        commit.entry = copy.record;
        commit.zero[0] = request.passOn[0];
        commit.zero[1] = request.passOn[1];
        commit.noUndo = TRUE;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr),
                  PUMP_FAIL)
            << source.subject;
        EntryCopyRequestRelease(&request);
        PumpPendingMessages();
    }
    // The Planner's copy text puts the event's kind label (kind 0, "Holiday") over its subject.
    const std::vector<std::string> expected = {"05-12 08:00-18:00 Renew passport", "06-03 09:00-17:00 Holiday\r\nTrade fair",
                                               "06-04 09:00-17:00 Holiday\r\nTrade fair",
                                               "06-05 09:00-17:00 Holiday\r\nTrade fair"};
    EXPECT_EQ(Stored(m_calendar), expected);
    // The book closes with the series' rule written, and opens again with the appointments.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPendingMessages();
    m_calendar = SectionOfType(m_app, CAL_SECTION_TYPE);
    ASSERT_TRUE(m_calendar);
    EXPECT_EQ(Stored(m_calendar), expected);
    for (const std::string& box : boxes.Shown()) ADD_FAILURE() << "shown: " << box;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

}  // namespace copies_in_program
