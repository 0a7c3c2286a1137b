// The calendar's items of an appointment's context menu: which items it adds and how they
// look for stored, new and meeting entries, the help ids it answers, and the flag commands
// that change every selected appointment and store it.
#include "appt_fixture.h"

#include <string>

#include "bookfile/cost_codes.h"
#include "entry/entry.h"
#include "message_boxes.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar_res.h"

namespace {

const UINT kMenuEnd = 5489;
const UINT kFirstId = 20000;

std::string Text(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

std::string ItemText(HMENU menu, int position) {
    char text[256] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

UINT State(HMENU menu, int position) { return GetMenuState(menu, position, MF_BYPOSITION); }

class CalendarEntryMenu : public TesAppointmentBook {
protected:
    void SetUp() override {
        TesAppointmentBook::SetUp();
        // A stored entry's cost code and cost go into the book's lists.
        ASSERT_TRUE(CostCreateRecords(m_book->File())) << TesErrorText();
        m_menu = CreatePopupMenu();
        ASSERT_TRUE(m_menu);
        m_build = {m_menu, kFirstId, kMenuEnd};
    }
    void TearDown() override {
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
        DestroyMenu(m_menu);
        TesAppointmentBook::TearDown();
    }
    // Asks the sections for their items; the message's result.
    LRESULT Ask(BackRecord entry, SectionInstance* section = nullptr) {
        EntryMenuRequest request = {&m_build, section ? section : Calendar(), (INT_PTR)entry};
        PumpMsg msg = {};
        EXPECT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &msg), PUMP_FAIL)
            << TesErrorText();
        return msg.result;
    }
    UINT Help(UINT id) {
        PumpMsg msg = {};
        PumpRaiseEventEvent(Hwnd(), PUMP_MSG_COMMAND_BUBBLE, id, 0, nullptr, &msg);
        return (UINT)msg.result;
    }
    // The stored value of a field, read through a fresh handle.
    int Stored(BackRecord entry, int field) {
        for (long at = 1; at <= StoredCount(); ++at) {
            appt::RecordRef stored(BackRecOpenAt(Calendar()->sectionTable, 0, at));
            const char* subject = BackFieldGetText(stored.record, CAL_FIELD_SUBJECT, 0);
            const char* wanted = BackFieldGetText(entry, CAL_FIELD_SUBJECT, 0);
            if (subject && wanted && std::string(subject) == wanted) return appt::GetInt(stored.record, field);
        }
        ADD_FAILURE() << "not stored";
        return -1;
    }

    HMENU m_menu = nullptr;
    ContextMenuBuild m_build = {};
};

// A stored appointment gets a separator after the menu's own items, then the two flag items
// checked as its fields say, each enabled, with its help id and its command.
TEST_F(CalendarEntryMenu, AStoredAppointmentGetsTheTwoFlagItemsCheckedByItsFields) {
    const struct {
        int noDoubleBooking, pencilled;
    } kRows[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int day = 19;
    for (const auto& row : kRows) {
        SCOPED_TRACE(std::to_string(row.noDoubleBooking) + "," + std::to_string(row.pencilled));
        // A day each: one not to be double-booked would make the next at its time a conflict.
        BackRecord entry = StoredAppointment(TesAt(2025, 6, day, 9, 0), TesAt(2025, 6, day, 10, 0));
        ++day;
        ASSERT_EQ(BackRecLock(entry), 1);
        int32_t a = row.noDoubleBooking, b = row.pencilled;
        ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_NO_DOUBLE_BOOK, &a, 1));
        ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_PENCILLED, &b, 1));
        ASSERT_TRUE(BackRecWrite(entry, 1));
        while (GetMenuItemCount(m_menu) > 0) DeleteMenu(m_menu, 0, MF_BYPOSITION);
        AppendMenuA(m_menu, MF_STRING, 2002, "Cut");
        m_build.nextId = kFirstId;
        EXPECT_EQ(Ask(entry), 1) << "the calendar says it added items";
        ASSERT_EQ(GetMenuItemCount(m_menu), 4);
        EXPECT_TRUE(State(m_menu, 1) & MF_SEPARATOR);
        EXPECT_EQ(ItemText(m_menu, 2), Text(IDS_CAL_MENU_NO_DOUBLE));
        EXPECT_EQ(ItemText(m_menu, 3), Text(IDS_CAL_MENU_PENCILLED));
        EXPECT_EQ(GetMenuItemID(m_menu, 2), kFirstId);
        EXPECT_EQ(GetMenuItemID(m_menu, 3), kFirstId + 1);
        EXPECT_EQ(m_build.nextId, kFirstId + 2);
        EXPECT_EQ((State(m_menu, 2) & MF_CHECKED) != 0, row.noDoubleBooking != 0);
        EXPECT_EQ((State(m_menu, 3) & MF_CHECKED) != 0, row.pencilled != 0);
        EXPECT_FALSE(State(m_menu, 2) & MF_GRAYED);
        EXPECT_FALSE(State(m_menu, 3) & MF_GRAYED);
        EXPECT_EQ(Help(kFirstId), 15416u);
        EXPECT_EQ(Help(kFirstId + 1), 15417u);
        EXPECT_TRUE(PumpIsCommandRegistered(Hwnd(), kFirstId));
        EXPECT_TRUE(PumpIsCommandRegistered(Hwnd(), kFirstId + 1));
        // The menu's end takes its bindings with it.
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpIsCommandRegistered(Hwnd(), kFirstId));
        EXPECT_EQ(Help(kFirstId), 0u);
    }
}

// An appointment not stored yet gets its items greyed and no commands; an empty menu gets no
// leading separator; another section's entry menu is left alone.
TEST_F(CalendarEntryMenu, ANewAppointmentGetsGreyedItemsAndAnotherSectionsMenuNone) {
    BackRecord fresh = NewAppointment(TesAt(2025, 6, 19, 9, 0), TesAt(2025, 6, 19, 10, 0));
    EXPECT_EQ(Ask(fresh), 1);
    ASSERT_EQ(GetMenuItemCount(m_menu), 2) << "no separator before the first items";
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(State(m_menu, i) & MF_GRAYED) << i;
    EXPECT_FALSE(PumpIsCommandRegistered(Hwnd(), kFirstId));
    EXPECT_FALSE(PumpIsCommandRegistered(Hwnd(), kFirstId + 1));
    EXPECT_EQ(Help(kFirstId), 15416u) << "greyed items still have their help";

    SectionInstance other = {};
    other.type = CAL_SECTION_TYPE;
    HMENU before = m_menu;
    m_menu = CreatePopupMenu();
    m_build = {m_menu, kFirstId + 10, kMenuEnd};
    EXPECT_EQ(Ask(fresh, &other), 0);
    EXPECT_EQ(GetMenuItemCount(m_menu), 0);
    EXPECT_EQ(m_build.nextId, kFirstId + 10);
    DestroyMenu(before);
}

// With an in-tray that can schedule, the meeting item comes first with its own separator; a
// meeting already gets the other wording.
TEST_F(CalendarEntryMenu, WithAnInTrayTheMeetingItemComesFirst) {
    InstallInTray();
    for (bool meeting : {false, true}) {
        SCOPED_TRACE(meeting ? "a meeting" : "an appointment");
        BackRecord entry = StoredAppointment(TesAt(2025, 6, 19, 9, 0), TesAt(2025, 6, 19, 10, 0));
        if (meeting) MakeMeeting(entry, false);
        while (GetMenuItemCount(m_menu) > 0) DeleteMenu(m_menu, 0, MF_BYPOSITION);
        m_build.nextId = kFirstId;
        EXPECT_EQ(Ask(entry), 1);
        ASSERT_EQ(GetMenuItemCount(m_menu), 4);
        EXPECT_EQ(ItemText(m_menu, 0), Text(meeting ? IDS_CAL_MENU_MEETING_EDIT : IDS_CAL_MENU_MEETING));
        EXPECT_FALSE(State(m_menu, 0) & MF_GRAYED);
        EXPECT_TRUE(State(m_menu, 1) & MF_SEPARATOR);
        EXPECT_EQ(ItemText(m_menu, 2), Text(IDS_CAL_MENU_NO_DOUBLE));
        EXPECT_EQ(Help(kFirstId), 15415u);
        EXPECT_TRUE(PumpIsCommandRegistered(Hwnd(), kFirstId));
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
    }
}

// Choosing a flag item sets the flag on every selected appointment when it was unchecked and
// clears it when it was checked; each appointment is stored, and others stay as they were:
// an appointment not selected, and a selected entry of another kind.
TEST_F(CalendarEntryMenu, AFlagItemChangesEverySelectedAppointmentAndStoresIt) {
    BackRecord first = StoredAppointment(TesAt(2025, 6, 19, 9, 0), TesAt(2025, 6, 19, 10, 0), "First");
    BackRecord second = StoredAppointment(TesAt(2025, 6, 20, 9, 0), TesAt(2025, 6, 20, 10, 0), "Second");
    BackRecord aside = StoredAppointment(TesAt(2025, 6, 21, 9, 0), TesAt(2025, 6, 21, 10, 0), "Aside");
    ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)first, (uintptr_t)Calendar()));
    ASSERT_TRUE(SelAddEntry(Hwnd(), (uintptr_t)second, (uintptr_t)Calendar()));
    BackTable codes = BackTableOpen(m_book->File(), "__COSTCODE");
    ASSERT_GT(codes, 0);
    appt::RecordRef other(BackRecCreate(codes));
    ASSERT_TRUE(appt::Usable(other.record));
    ASSERT_TRUE(BackFieldSet(other.record, 3, "Hourly", -1));
    ASSERT_TRUE(BackRecWrite(other.record, 1));
    ASSERT_TRUE(SelAddEntry(Hwnd(), (uintptr_t)other.record, 0));
    const struct {
        UINT id;
        int field;
    } kItems[] = {{kFirstId + 1, CAL_FIELD_PENCILLED}, {kFirstId, CAL_FIELD_NO_DOUBLE_BOOK}};
    for (const auto& item : kItems) {
        SCOPED_TRACE(item.field);
        for (int expected : {1, 0}) {
            while (GetMenuItemCount(m_menu) > 0) DeleteMenu(m_menu, 0, MF_BYPOSITION);
            m_build.nextId = kFirstId;
            ASSERT_EQ(Ask(first), 1);
            EXPECT_EQ((GetMenuState(m_menu, item.id, MF_BYCOMMAND) & MF_CHECKED) != 0, expected == 0);
            SendMessageA(Hwnd(), WM_COMMAND, item.id, 0);
            PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
            EXPECT_EQ(Stored(first, item.field), expected) << "first";
            EXPECT_EQ(Stored(second, item.field), expected) << "second";
            EXPECT_EQ(Stored(aside, item.field), 0) << "not selected";
            EXPECT_FALSE(BackRecIsLocked(other.record)) << "another kind's entry is left alone";
            EXPECT_EQ(BackFieldGet(other.record, item.field, nullptr), nullptr);
        }
    }
    SelClear(Hwnd(), nullptr);
    BackTableClose(codes, 0);
}

// Until the in-tray's scheduling dialog is there, choosing the meeting item fails: the user is
// told, and the appointment is left as it was and unlocked.
TEST_F(CalendarEntryMenu, TheMeetingItemWithoutTheSchedulingDialogLeavesTheAppointmentAlone) {
    InstallInTray();
    BackRecord entry = StoredAppointment(TesAt(2025, 6, 19, 9, 0), TesAt(2025, 6, 19, 10, 0), "Review");
    ASSERT_EQ(Ask(entry), 1);
    ASSERT_TRUE(PumpIsCommandRegistered(Hwnd(), kFirstId));
    {
        TesScriptedMessageBoxes boxes;
        SendMessageA(Hwnd(), WM_COMMAND, kFirstId, 0);
        ASSERT_EQ(boxes.Count(), 1u) << "the user is told";
        EXPECT_NE(boxes.Shown()[0].find("Meetings cannot be scheduled yet."), std::string::npos) << boxes.Shown()[0];
    }
    UtilClearError();
    EXPECT_FALSE(BackRecIsLocked(entry));
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_STREQ(BackFieldGetText(entry, CAL_FIELD_SUBJECT, 0), "Review");
    TesDateTime start{};
    ASSERT_TRUE(appt::GetDate(entry, CAL_FIELD_START, &start));
    EXPECT_EQ(appt::CompareDateTimes(start, TesAt(2025, 6, 19, 9, 0)), 0);
    EXPECT_TRUE(m_inTray.noticeKinds.empty()) << "no notice goes out";
}

}  // namespace
