// Appointments dropped on a day of the week's time grid in the running program: a repeating
// one asks whether the change is for this one or all, and Cancel leaves the series alone; an
// appointment of another calendar is copied into this one and, without Ctrl, taken out of
// its own.
#include "moves_fixture.h"

#include <string.h>

#include <algorithm>

#include "book/book_handlers.h"
#include "book/tools_column_res.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "section_class.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "entry/repeating_res.h"
#include "file_fixture.h"
#include "section_class.h"
#include "sections/calendar/appointments/appointments.h"

namespace {

// The store's writer of a series' instances: each one a copy of the first at its own times.
INT_PTR WriteInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end, INT_PTR record, INT_PTR,
                      void* context, INT_PTR, INT_PTR, INT_PTR) {
    if (action == 1) return BackRecDelete(record) ? record : -1;
    if (action == 2) {
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        BackFieldSet(copy, CAL_FIELD_START, start, 1);
        BackFieldSet(copy, CAL_FIELD_END, end, 1);
        return copy;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

class DayDrop : public GridMoves {
protected:
    // A daily series of 09:00-10:00 from Wednesday 18 to Friday 20 June 2025.
    void AddSeries(const char* subject) {
        BackTable table = m_calendar->sectionTable;
        BackRecord entry = BackRecCreate(table);
        ASSERT_GT(entry, 0);
        const TesDateTime start = TesAt(2025, 6, 18, 9, 0), end = TesAt(2025, 6, 18, 10, 0);
        const int32_t repeats = 1;
        ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_START, &start, 1) && BackFieldSet(entry, CAL_FIELD_END, &end, 1) &&
                    BackFieldSet(entry, CAL_FIELD_SUBJECT, subject, -1) &&
                    BackFieldSet(entry, CAL_FIELD_REPEAT, &repeats, 1));
        INT_PTR rule = 0;
        ASSERT_TRUE(RepeatOpenRule(m_window, entry, &rule, 1, &start)) << UtilGetErrorCode();
        const TesDateTime last = TesAt(2025, 6, 20);
        ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
        EXPECT_EQ(RepeatCreateInstances(m_window, entry, &rule, "Appointment", WriteInstance, &table, 101, &start), 1)
            << UtilGetErrorCode();
        RepeatFreeRule(m_window, entry, &rule);
        m_records.push_back(entry);
    }
    // The appointment object starting at the hour in a week column.
    PumpObject* InColumn(int column) const {
        CalDayViewState* v = View();
        return v && v->itemCount[column] > 0 ? v->columnItems[column][0] : nullptr;
    }
    // Drops the selected entries on Thursday's column of the week of 18 June 2025, with or
    // without Ctrl held; the drop's answer.
    int DropOnThursday(BackRecord entry, bool ctrl) {
        Week(TesAt(2025, 6, 18));
        return DropOnThursdayShown(entry, ctrl);
    }
    // The same on the week already shown.
    int DropOnThursdayShown(BackRecord entry, bool ctrl) {
        if (!BookSelectEntry(m_window, entry)) return PUMP_FAIL;
        // The drop reads where the pointer was at the last message.
        const POINT thursday = {ColumnX(3), Centre(Grid()).y};
        PointTo(thursday);
        PostMessageA(m_window, WM_NULL, 0, 0);
        MSG m;
        PeekMessageA(&m, m_window, WM_NULL, WM_NULL, PM_REMOVE);
        BYTE saved[256] = {};
        GetKeyboardState(saved);
        BYTE held[256];
        memcpy(held, saved, sizeof held);
        if (ctrl) held[VK_CONTROL] |= 0x80;
        else held[VK_CONTROL] &= 0x7F;
        SetKeyboardState(held);
        PumpMsg drop = PumpMsg();
        const int answer = PumpEventCountedRaise(m_window, PUMP_MSG_DROP, 0, 0, Container(), &drop);
        SetKeyboardState(saved);
        // The drag loop tells the user of a failed drop's error before anything else runs.
        m_dropError = UtilIsErrorPending();
        UtilClearError();
        Pump();
        return answer;
    }
    bool m_dropError = false;  // the last drop left an error to tell
    SectionInstance* OfType(DWORD type) const {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == type && !s->leafWord) return s;
        return nullptr;
    }
    // The records of a table, as "yyyy-mm-dd hh:mm-hh:mm subject", sorted.
    static std::vector<std::string> StoredIn(BackTable table) {
        std::vector<std::string> out;
        for (long pos = 1;; ++pos) {
            BackRecord r = BackRecOpenAt(table, 0, pos);
            if (r <= 0) break;
            out.push_back(Times(r));
            BackRecClose(r, 0);
        }
        UtilClearError();
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

namespace {

BackFile g_writeToUndo = 0;
// A participant of the calendar's save that ends the book's open write once, taking back what
// it holds: the book keeps nothing of the drop, and the drop's own write is gone under it.
int UndoTheWriteUnderTheDrop(PumpMsg*, uintptr_t*) {
    if (g_writeToUndo) BackFileEndWrite(g_writeToUndo, 0);
    g_writeToUndo = 0;
    return PUMP_CONTINUE;
}

}  // namespace

// A drop whose write the book does not end answers as failed, and the grid shows what the
// book holds: the appointment still on Wednesday, not where the drop put it.
TEST_F(DayDrop, ADropWhoseWriteTheBookDoesNotEndFailsAndTheGridShowsTheBook) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Review");
    Week(TesAt(2025, 6, 18));
    PumpHandler* participant =
        PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_APPEND, nullptr, UndoTheWriteUnderTheDrop, nullptr);
    ASSERT_TRUE(participant);
    g_writeToUndo = m_app->BookFile;
    const int answer = DropOnThursdayShown(entry, false);
    EXPECT_EQ(g_writeToUndo, 0) << "the participant ended the write";
    PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, participant);
    EXPECT_EQ(answer, PUMP_FAIL) << "not a successful drop";
    EXPECT_TRUE(m_dropError) << "the store's error is there to be told";
    Pump();
    ASSERT_TRUE(View()) << "the week is shown again";
    EXPECT_EQ(Stored(), std::vector<std::string>{"2025-06-18 09:00-10:00 Review"}) << "the book kept Wednesday";
    EXPECT_TRUE(InColumn(2)) << "the grid shows it on Wednesday";
    EXPECT_FALSE(InColumn(3)) << "and not on Thursday";
}

// Wednesday's instance dragged to Monday's column: the question comes with the drop's own
// caption and text; Cancel passes the drop on and nothing moves; "this one" moves it alone.
TEST_F(DayDrop, ARepeatingAppointmentAsksWhichAndCancelLeavesTheSeries) {
    ASSERT_NO_FATAL_FAILURE(AddSeries("Stand-up"));
    const std::vector<std::string> series = {"2025-06-18 09:00-10:00 Stand-up", "2025-06-19 09:00-10:00 Stand-up",
                                             "2025-06-20 09:00-10:00 Stand-up"};
    ASSERT_EQ(Stored(), series);
    struct Row {
        int button;
        std::vector<std::string> after;
        const char* why;
    };
    const Row kRows[] = {
        {IDCANCEL, series, "Cancel: passed on, nothing changes"},
        {IDOK,
         {"2025-06-16 09:00-10:00 Stand-up", "2025-06-19 09:00-10:00 Stand-up", "2025-06-20 09:00-10:00 Stand-up"},
         "this one: it goes to Monday alone"},
    };
    int nudge = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        Week(TesAt(2025, 6, 18));
        PumpObject* wednesday = InColumn(2);
        ASSERT_TRUE(wednesday) << "Wednesday shows its instance";
        TesScriptedDialogs dialogs;
        std::string caption, text;
        dialogs.Answer(row.button, [&](HWND d) {
            char buffer[512] = "";
            GetWindowTextA(d, buffer, sizeof buffer);
            caption = buffer;
            GetDlgItemTextA(d, IDC_CHANGEREP_TEXT, buffer, sizeof buffer);
            text = buffer;
        });
        POINT from = Centre(wednesday);
        from.x += (nudge += 6);
        Drag(from, {ColumnX(0), from.y});
        ASSERT_EQ(dialogs.Count(), 1u) << "asked once";
        EXPECT_EQ(caption, TesString(IDS_COPY_REPEATING_CAPTION));
        EXPECT_EQ(text, TesString(IDS_COPY_REPEATING_TEXT));
        EXPECT_EQ(Stored(), row.after);
    }
}

// An appointment of a second calendar dropped on Thursday of this calendar's week: a copy
// lands here at its time of day; without Ctrl it leaves its own calendar, with Ctrl it stays.
TEST_F(DayDrop, AnotherCalendarsAppointmentIsCopiedAndWithoutCtrlTakenOutOfIt) {
    ASSERT_TRUE(SectAddSection(m_window, "Team", SECTION_TYPE_CALENDAR, SectNewSectionPosition(m_window, nullptr)))
        << UtilGetErrorCode();
    ASSERT_TRUE(SectRebuildBookView(m_window)) << UtilGetErrorCode();
    PumpPending();
    SectionInstance* team = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord && s != m_calendar) team = s;
    ASSERT_TRUE(team) << "a second calendar";
    ASSERT_NE(team->sectionTable, m_calendar->sectionTable);
    struct Row {
        bool ctrl;
        std::vector<std::string> here, there;
        const char* why;
    };
    const Row kRows[] = {
        {true, {"2025-06-19 14:00-15:30 Offsite"}, {"2025-06-17 14:00-15:30 Offsite"}, "Ctrl: copied, kept there"},
        {false,
         {"2025-06-19 14:00-15:30 Offsite", "2025-06-19 14:00-15:30 Offsite"},
         {},
         "moved: copied here and deleted there"},
    };
    BackRecord offsite = BackRecCreate(team->sectionTable);
    const TesDateTime start = TesAt(2025, 6, 17, 14, 0), end = TesAt(2025, 6, 17, 15, 30);
    ASSERT_TRUE(BackFieldSet(offsite, CAL_FIELD_START, &start, 1) && BackFieldSet(offsite, CAL_FIELD_END, &end, 1) &&
                BackFieldSet(offsite, CAL_FIELD_SUBJECT, "Offsite", -1) && BackRecWrite(offsite, 1));
    m_records.push_back(offsite);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(DropOnThursday(offsite, row.ctrl), PUMP_HANDLED) << UtilGetErrorCode();
        EXPECT_EQ(Stored(), row.here);
        EXPECT_EQ(StoredIn(team->sectionTable), row.there);
    }
}

// A task and a Planner event of several days dropped on a day become appointments of their
// kind's times on that day: the task the working day, the event its daily hours from that day.
TEST_F(DayDrop, ATaskAndAPlannerEventDroppedOnADayTakeTheirKindsTimesThere) {
    SectionInstance* todo = OfType(SECTION_TYPE_TODO);
    SectionInstance* planner = OfType(SECTION_TYPE_PLANNER);
    ASSERT_TRUE(todo && planner) << "the new book has a To Do and a Planner";
    struct Row {
        SectionInstance* from;
        TesDateTime start, end;
        std::vector<std::string> here;
        const char* why;
    };
    const Row kRows[] = {
        {todo, TesAt(2025, 5, 12, 0, 0), TesAt(2025, 5, 12, 0, 0), {"2025-06-19 08:00-18:00 Report"}, "a task"},
        {planner,
         TesAt(2025, 6, 3, 9, 0),
         TesAt(2025, 6, 5, 17, 0),
         // The Planner's copy text puts the event's kind label (kind 0, "Holiday") over its subject.
         {"2025-06-19 09:00-17:00 Holiday\r\nReport", "2025-06-20 09:00-17:00 Holiday\r\nReport",
          "2025-06-21 09:00-17:00 Holiday\r\nReport"},
         "a Planner event of three days"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        BackRecord source = BackRecCreate(row.from->sectionTable);
        ASSERT_GT(source, 0);
        const int16_t plannerRow = 1;
        ASSERT_TRUE(BackFieldSet(source, CAL_FIELD_START, &row.start, 1) &&
                    BackFieldSet(source, CAL_FIELD_END, &row.end, 1) &&
                    BackFieldSet(source, CAL_FIELD_SUBJECT, "Report", -1));
        if (row.from == planner) {
            ASSERT_TRUE(BackFieldSet(source, 18, &plannerRow, 1));
        }
        ASSERT_TRUE(BackRecWrite(source, 1)) << UtilGetErrorCode();
        m_records.push_back(source);
        const std::vector<std::string> before = Stored();
        EXPECT_EQ(DropOnThursday(source, true), PUMP_HANDLED) << UtilGetErrorCode();
        std::vector<std::string> added;
        for (const std::string& one : Stored())
            if (std::find(before.begin(), before.end(), one) == before.end()) added.push_back(one);
        EXPECT_EQ(added, row.here);
    }
}
