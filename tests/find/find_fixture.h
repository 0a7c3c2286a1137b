// The running program with a new book on disk, its Calendar and Address sections filled by
// the test, and the FIND dialog opened by its command; a script runs at each hit where Find
// waits.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "entry/find_private.h"
#include "message_boxes.h"
#include "temp_dir.h"
#include "tsutil.h"

class FindOnScreen : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An appointment of the Calendar, stored; its subject may hold line breaks.
    void AddAppointment(const TesDateTime& start, const char* subject);
    // A contact of the Address section, stored with its index keys.
    void AddContact(const char* last, const char* first, const char* company = nullptr);
    // Opens FIND through its command; the dialog.
    HWND OpenFind();
    // Types the search text and sets the options (check boxes and radio buttons by id).
    void Options(const char* text, bool matchCase, bool wholeWords, bool addToList = false);
    // Clicks a button of the dialog as the user does; returns when the command has run.
    void Click(int id);
    // The list's texts of a column, top down.
    std::vector<std::string> Column(int column) const;
    // Runs each step once, in turn, at each hit where Find waits (the step sees the dialog).
    // A wait with no step left is ended with Close and counted as unexpected.
    void AtEachWait(std::vector<std::function<void(FindInstance*)>> steps);
    int UnexpectedWaits() const;
    void PumpPending();
    // The divider leaf that stands before the section (its tab), and the name on that tab.
    SectionInstance* TabOf(SectionInstance* section) const;
    std::string SectionName(SectionInstance* section) const;

    TesTempDir m_dir;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    HWND m_find = nullptr;
    SectionInstance* m_calendar = nullptr;
    SectionInstance* m_address = nullptr;
    std::unique_ptr<TesFixedClock> m_clock;
};
