// The running program with a named book on the week's time grid: an appointment dragged to
// another day and stretched by its bottom edge keeps its new times through File Close and a
// command-line open of the book.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_moves.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_options.h"
#include "start_fixture.h"
#include "temp_dir.h"
#include "test_dates.h"

namespace {

// Dispatches what is queued and returns once the queue is empty. The limit of 5000 keeps a test
// from hanging: PM_REMOVE does not take a WM_PAINT off the queue while its window still has an
// invalid area, so one window that never validates would otherwise loop for good.
void Pump() {
    MSG msg;
    for (int n = 0; n < 5000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Depth first, children before the next sibling; the object passed in is not tested itself. A null
// start gives null, so a page without a body can be searched as it is.
PumpObject* Search(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) return c;
        if (PumpObject* found = Search(c, type)) return found;
    }
    return nullptr;
}

// Each reading is one more than the last, so intervals depend on the number of readings and not on
// the speed of the machine.
DWORD g_tick = 0;
DWORD Ticks() { return ++g_tick; }

// Heard, not played: see the fixture of the other tests of this area.
struct Quiet {
    // A real, non-null module handle, so loading counts as a success; Free leaves it alone because
    // it was never loaded here.
    static HMODULE Load(const char*) { return (HMODULE)GetModuleHandleA(nullptr); }
    // Only has to be non-null: Play ignores the address it is given.
    static FARPROC Find(HMODULE, const char*) { return (FARPROC)(void*)&Load; }
    static void Free(HMODULE) {}
    static BOOL Play(FARPROC, const char*, HMODULE, DWORD) { return TRUE; }
    static BOOL Beep(DWORD, DWORD) { return TRUE; }
    static void Sleep(DWORD) {}
    static BOOL MessageBeep(UINT) { return TRUE; }
    static void Event(HWND, int, BOOL) {}
};
// Filled by position, so the order must follow the fields of PrefsSoundSeam. SetUp hands out its
// address, so it has to outlive the tests.
const PrefsSoundSeam kQuiet = {Quiet::Load, Quiet::Find, Quiet::Free, Quiet::Play,
                               Quiet::Beep, Quiet::Sleep, Quiet::MessageBeep, Quiet::Event};

class MovesInProgram : public testing::Test {
protected:
    void SetUp() override {
        m_oldTicks = CalSetTickSource(Ticks);
        PrefsSetSoundSeam(&kQuiet);
    }
    // Dialogs go before the book window, and the sound and tick seams are put back last, so that
    // whatever closing sets off still runs quietly. The loop rereads the head of the dialog list
    // on each pass and relies on DestroyWindow taking the state off it. The window is looked up
    // afresh, so nothing here depends on how far the test got.
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        PrefsSetSoundSeam(nullptr);
        CalSetTickSource(m_oldTicks);
        SetCursorPos(0, 0);
    }
    SectionInstance* Calendar() const {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
        return nullptr;
    }
    // Looks the section up again first, because a reopened book has new instances; after a reopen
    // this must run before Stored, which reads through m_calendar. Gives null when the section has
    // no state or neither page holds a grid container.
    CalDayViewState* ShowWeek() {
        m_calendar = Calendar();
        CalendarState* state = CalGetState(m_calendar);
        if (!state) return nullptr;
        state->options.displayMode = CAL_VIEW_WEEK_GRID;
        state->options.timeSlot = 30;
        // The mode and slot were written straight into the state, so the pages are counted again
        // before a date is turned into a page index.
        EXPECT_TRUE(CalSetPageCount(m_calendar));
        TesDateTime week = TesAt(2025, 6, 18);
        int index = 0;
        EXPECT_TRUE(CalPeriodIndexOfDate(m_calendar, &week, &index));
        // The last argument follows the parity of the index: 3 gives 0, 4 gives 1. The week can
        // land on either side, hence the search of both page bodies below.
        EXPECT_TRUE(BookTurnTo(m_window, 4104, m_calendar, index, index % 2 != 0 ? 0 : 1));
        UpdateWindow(m_window);
        Pump();
        PumpObject* container = Search(m_app->LeftPageBody, CAL_CLASS_GRID_CONTAINER);
        if (!container) container = Search(m_app->RightPageBody, CAL_CLASS_GRID_CONTAINER);
        return container ? CalViewStateOf(container) : nullptr;
    }
    // Takes client coordinates. The real cursor is moved to the same spot, so code that asks for
    // the cursor position agrees with the message. The queue is drained before returning, so each
    // step is handled before the next one is posted.
    void Post(UINT message, POINT at, WPARAM keys) {
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, message, keys, MAKELPARAM(at.x, at.y));
        Pump();
    }
    // Hovers, presses, then moves in three steps before the release. From (100,200) to (180,200)
    // the moves are to (103,203), (140,200) and (180,200).
    void Drag(POINT from, POINT to) {
        Post(WM_MOUSEMOVE, from, 0);
        Post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        Post(WM_MOUSEMOVE, {from.x + 3, from.y + 3}, MK_LBUTTON);
        Post(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2}, MK_LBUTTON);
        Post(WM_MOUSEMOVE, to, MK_LBUTTON);
        Post(WM_LBUTTONUP, to, 0);
    }
    // Columns count from Monday as 0, so 2 is Wednesday and 3 is Thursday. The first item is
    // enough because these tests add a single appointment.
    PumpObject* ItemIn(CalDayViewState* view, int column) {
        return view->itemCount[column] > 0 ? view->columnItems[column][0] : nullptr;
    }
    // Reads the section's first record from the book rather than from the view, so it shows what
    // was written, not what is drawn. The date is the start's alone; of the end only the time
    // appears.
    std::string Stored() {
        BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
        if (r <= 0) return "none";
        TesDateTime s = {}, e = {};
        appt::GetDate(r, CAL_FIELD_START, &s);
        appt::GetDate(r, CAL_FIELD_END, &e);
        BackRecClose(r, 0);
        char text[64];
        snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d-%02d:%02d", s.year, s.month, s.day, s.hour, s.minute,
                 e.hour, e.minute);
        return text;
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
    CalTickProc m_oldTicks = nullptr;
};

}  // namespace

TEST_F(MovesInProgram, AnAppointmentDraggedToAnotherDayAndStretchedKeepsItsTimesThroughCloseAndOpen) {
    // A fixed today, in another week than the appointment, so the result does not hang on the day
    // the test is run.
    TesFixedClock clock(TesAt(2025, 6, 2, 10, 0));
    TesTempDir dir;
    const std::string path = dir.File("Moves.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    // A fatal assertion inside a helper leaves only the helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    m_calendar = Calendar();
    ASSERT_TRUE(m_calendar);
    // Written and closed before ShowWeek, so the week is laid out with the appointment already in
    // the book.
    BackRecord made = BackRecCreate(m_calendar->sectionTable);
    const TesDateTime start = TesAt(2025, 6, 18, 9, 0), end = TesAt(2025, 6, 18, 10, 0);
    ASSERT_TRUE(BackFieldSet(made, CAL_FIELD_START, &start, 1) && BackFieldSet(made, CAL_FIELD_END, &end, 1) &&
                BackFieldSet(made, CAL_FIELD_SUBJECT, "Site visit", -1) && BackRecWrite(made, 1));
    BackRecClose(made, 0);
    CalDayViewState* view = ShowWeek();
    ASSERT_TRUE(view && view->gridObject) << "the week on a time grid";

    // Wednesday's appointment to Thursday's column, at the same height.
    PumpObject* item = ItemIn(view, 2);
    ASSERT_TRUE(item) << "Wednesday shows it";
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, 3, &left, &right));
    // Copied by value, as the drop can rebuild the column's items; the item is fetched anew after
    // the drag.
    const RECT r = item->attributes->rect;
    Drag({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, {(left + right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(Stored(), "2025-06-19 09:00-10:00");

    // Its bottom edge a slot down on Thursday.
    item = ItemIn(view, 3);
    ASSERT_TRUE(item) << "Thursday shows it";
    const RECT t = item->attributes->rect;
    // Two pixels above the bottom lies within the four-pixel edge band: in a box from 100 to 140
    // the band is 136 to 139 and this is 138.
    const POINT edge = {(t.left + t.right) / 2 + 5, t.bottom - 2};
    // ShowWeek sets slots of 30 minutes, so one slot height takes the end from 10:00 to 10:30.
    Drag(edge, {edge.x, edge.y + view->slotHeight});
    EXPECT_EQ(Stored(), "2025-06-19 09:00-10:30");

    // File Close, then the book from the command line.
    ASSERT_TRUE(SectSaveCalendarOptions(m_calendar, &CalGetState(m_calendar)->options));
    // PUMP_CONTINUE means that nothing refused the close. With BookFile at 0 afterwards, the times
    // read later must come from the file.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    Pump();
    view = ShowWeek();
    ASSERT_TRUE(view);
    EXPECT_TRUE(ItemIn(view, 3)) << "Thursday shows it again";
    EXPECT_EQ(Stored(), "2025-06-19 09:00-10:30");
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    // Called in the test body, while the fixed clock, the temporary directory and the scripted
    // boxes still exist; they are gone by the time TearDown runs.
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The calendar's drop targets and the edges of an appointment's box, with the book writable
// and then opened read only: read only, no grid, view, bar or header takes an appointment or
// the new-entry object, a drag leaves the appointment where it was, and a press on an edge
// neither changes it nor starts a resize. The resize cursor stays away from a read-only
// appointment in store mode 1 only.
TEST_F(MovesInProgram, AReadOnlyBookTakesNoDropAndItsEdgesChangeNothing) {
    TesFixedClock clock(TesAt(2025, 6, 2, 10, 0));
    TesTempDir dir;
    const std::string path = dir.File("Locked.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    m_calendar = Calendar();
    ASSERT_TRUE(m_calendar);
    BackRecord made = BackRecCreate(m_calendar->sectionTable);
    const TesDateTime start = TesAt(2025, 6, 18, 9, 0), end = TesAt(2025, 6, 18, 10, 0);
    ASSERT_TRUE(BackFieldSet(made, CAL_FIELD_START, &start, 1) && BackFieldSet(made, CAL_FIELD_END, &end, 1) &&
                BackFieldSet(made, CAL_FIELD_SUBJECT, "Site visit", -1) && BackRecWrite(made, 1));
    BackRecClose(made, 0);

    const int savedMode = g_App.StoreMode;
    const HCURSOR edgeCursor = PrefsLoadCursor(UtilGetResourceModule(), CAL_CURSOR_EDGE);
    // A null handle here would make an unanswered cursor query, whose result is 0, look like a
    // match.
    ASSERT_TRUE(edgeCursor);
    // What each target answers for Wednesday's appointment selected and dragged, and for the
    // new-entry object; and the cursor over the box's bottom edge in store modes 0 and 1.
    struct Answers {
        // One count for each of the five targets that accepts, so each runs from 0 to 5.
        int entryTargets = 0, objectTargets = 0;
        bool edgeCursor[2] = {};
    };
    // Only puts the questions and drops nothing, so the appointment is unchanged and the same item
    // serves for the drags that follow.
    auto ask = [&](CalDayViewState* view, PumpObject* item) {
        Answers a;
        EXPECT_TRUE(BookSelectEntry(m_window, (BackRecord)item->attributes->entry)) << UtilGetErrorCode();
        const POINT middle = {(item->attributes->rect.left + item->attributes->rect.right) / 2,
                              (item->attributes->rect.top + item->attributes->rect.bottom) / 2};
        struct PumpObjectAttributes newEntry = {};
        newEntry.id = 4001;
        // The words go by position: attributes in 2, the kind of drag in 3, the dragged object in
        // 4. The new-entry object has no page object behind it, so its last word is 0.
        uintptr_t entries[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)item->attributes, BOOK_DRAG_ENTRIES, (uintptr_t)item};
        uintptr_t objects[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)&newEntry, BOOK_DRAG_OBJECTS, 0};
        PumpObject* container = Search(m_app->LeftPageBody, CAL_CLASS_GRID_CONTAINER);
        if (!container) container = Search(m_app->RightPageBody, CAL_CLASS_GRID_CONTAINER);
        // A missing target is reported and skipped, so the others are still asked.
        for (PumpObject* target : {view->gridObject, container, view->topBar, view->bottomBar, view->headerStrip}) {
            if (!target) {
                ADD_FAILURE() << "a target is missing";
                continue;
            }
            const RECT& r = target->attributes->rect;
            // The grid is asked at the middle of the appointment's box; the others at the same x
            // but at their own mid-height, since that point need not lie inside a bar or the
            // header.
            POINT pt = {middle.x, (r.top + r.bottom) / 2};
            if (target == view->gridObject) pt = middle;
            // A fresh message for each question, so that an earlier acceptance cannot be counted
            // again.
            PumpMsg over = PumpMsg();
            over.pt = pt;
            PumpEventCountedRaise(m_window, PUMP_MSG_DROP_QUERY, 0, (LPARAM)entries, target, &over);
            if (over.result) ++a.entryTargets;
            PumpMsg object = PumpMsg();
            object.pt = pt;
            PumpEventCountedRaise(m_window, PUMP_MSG_ITEM_DROP_QUERY, 0, (LPARAM)objects, target, &object);
            if (object.result) ++a.objectTargets;
        }
        // The cursor is asked about with the appointment no longer selected.
        SelClear(m_window, nullptr);
        for (int mode : {0, 1}) {
            g_App.StoreMode = mode;
            PumpMsg cursor = PumpMsg();
            // A rectangle's bottom is exclusive, so bottom - 1 is the last row inside the box.
            POINT edge = {middle.x, item->attributes->rect.bottom - 1};
            PumpRaiseEventEvent(m_window, PUMP_MSG_QUERY_CURSOR, 0, 0, &edge, &cursor);
            a.edgeCursor[mode] = cursor.result == (LRESULT)edgeCursor;
        }
        // StoreMode is global; it goes back before the drags and the reopening run under it.
        g_App.StoreMode = savedMode;
        return a;
    };

    CalDayViewState* view = ShowWeek();
    ASSERT_TRUE(view && view->gridObject) << "the week on a time grid";
    PumpObject* item = ItemIn(view, 2);
    ASSERT_TRUE(item) << "Wednesday shows it";
    // The baseline: the zeros of the read-only pass mean something only because the same questions
    // get five acceptances here.
    const Answers writable = ask(view, item);
    EXPECT_EQ(writable.entryTargets, 5) << "writable: every target takes the appointment";
    EXPECT_EQ(writable.objectTargets, 5) << "writable: every target takes the new-entry object";
    EXPECT_TRUE(writable.edgeCursor[0]);
    EXPECT_TRUE(writable.edgeCursor[1]);

    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    // Set between close and reopen, so that the open itself meets a read-only file.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    Pump();
    // Makes sure the book really opened read only; otherwise the refusals below would be tested
    // against a writable book.
    ASSERT_EQ(BackFileGetAccess(m_app->BookFile), 2);
    view = ShowWeek();
    ASSERT_TRUE(view && view->gridObject);
    item = ItemIn(view, 2);
    ASSERT_TRUE(item) << "Wednesday shows it";
    const Answers readOnly = ask(view, item);
    EXPECT_EQ(readOnly.entryTargets, 0) << "read only: no target for the appointment";
    EXPECT_EQ(readOnly.objectTargets, 0) << "read only: no target for the new-entry object";
    EXPECT_TRUE(readOnly.edgeCursor[0]) << "store mode 0 still shows where the edge is";
    EXPECT_FALSE(readOnly.edgeCursor[1]) << "store mode 1: no resize cursor on a read-only appointment";

    // Dragged to Thursday, then its bottom edge dragged down a slot: nothing changes.
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, 3, &left, &right));
    const RECT r = item->attributes->rect;
    // The same gesture moves the appointment to the 19th in the test above, so staying on the 18th
    // is due to the read-only book.
    Drag({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, {(left + right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(Stored(), "2025-06-18 09:00-10:00");
    item = ItemIn(view, 2);
    ASSERT_TRUE(item);
    const RECT t = item->attributes->rect;
    const POINT edge = {(t.left + t.right) / 2 + 5, t.bottom - 2};
    // Spelled out instead of calling Drag, so that the resize flag can be looked at between the
    // press and the release.
    Post(WM_MOUSEMOVE, edge, 0);
    Post(WM_LBUTTONDOWN, edge, MK_LBUTTON);
    EXPECT_FALSE(view->viewFlags & 0x20) << "no resize goes on";
    Post(WM_MOUSEMOVE, {edge.x, edge.y + view->slotHeight}, MK_LBUTTON);
    Post(WM_LBUTTONUP, {edge.x, edge.y + view->slotHeight}, 0);
    EXPECT_EQ(GetCapture(), nullptr) << "the mouse is free after the release";
    EXPECT_EQ(Stored(), "2025-06-18 09:00-10:00");
    // The notice comes from the reopening; the refused drag and the press on the edge add no box
    // of their own.
    EXPECT_EQ(boxes.Count(), 1u) << "only the notice that the book opened read only";
    AppShutdown(GetModuleHandleA(nullptr), m_window);
    // Windows does not delete a file marked read only, so the mark comes off before the temporary
    // directory goes out of scope.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
