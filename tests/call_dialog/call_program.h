// The running program with a new book of its own at a fixed clock, its Calls section's call
// dialog driven by the messages a user's clicks and typing send.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "sections/calls/call_dialog_private.h"
#include "start_fixture.h"
#include "temp_dir.h"


class TesCallProgram : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_window; }
    SectionInstance* Calls() const { return Section(CALL_SECTION_TYPE); }
    SectionInstance* Contacts() const { return Section(1024); }
    SectionInstance* Calendar() const { return Section(256); }
    SectionInstance* Section(DWORD type) const;
    CallViewState* View() const { return CallGetState(Calls()); }

    // Opens the dialog through 5439 (call 0: a new call of the kind, link: the request's
    // callLink word); the dialog that opened, or none.
    CallDialogState* Open(BackRecord call = 0, int kind = 0, uintptr_t link = 0, const char* linkCaption = nullptr,
                          PumpObject* source = nullptr);
    static int OpenDialogs();
    // A contact of the Address section, stored.
    BackRecord AddContact(const char* first, const char* last, int trackActivities,
                          const std::vector<std::pair<int, const char*>>& phones = {}, const char* country = "");
    // The calls of the section's table in write order (the caller closes them).
    std::vector<BackRecord> CallRecords() const;
    long CallCount() const { return BackIndexGetCount(Calls()->sectionTable, 0); }

    static void Type(CallDialogState* s, int id, const char* text);
    static void Click(CallDialogState* s, int id, WORD code = BN_CLICKED);
    static std::string Text(CallDialogState* s, int id) { return CallItemText(s, id); }
    static bool Visible(CallDialogState* s, int id) { return IsWindowVisible(CallItem(s, id)) != FALSE; }
    static bool Enabled(CallDialogState* s, int id) { return IsWindowEnabled(CallItem(s, id)) != FALSE; }
    static std::string FieldText(BackRecord r, int field);
    static int FieldInt(BackRecord r, int field);
    // Whether from has a link of the kind that leads to to.
    static bool LinkedTo(BackRecord from, BackRecord to, DWORD kind);

    std::unique_ptr<TesFixedClock> m_clock;
    std::unique_ptr<TesScriptedMessageBoxes> m_boxes;
    TesTempDir m_dir;
    std::string m_path;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};
