// Selected entries and outside data dropped on a section tab of the running program's book:
// appointments moved onto the To Do tab are copied there from the last selected back, each
// deleted from the Calendar after its copy is stored; a section's own tab takes them only with
// Ctrl, which duplicates them; Ctrl+Shift is refused; calendar text from another program dropped
// on a tab lands in that tab's section whatever page is on show; Shift makes one new entry in the
// tab's section, linked on saving to every dropped entry.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "section_class.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/tools_column.h"
#include "framework/section_instance.h"
#include "entry/clipboard_private.h"
#include "entry/entry.h"
#include "entry/entry_dragdrop.h"
#include "entry/entry_handlers.h"
#include "entry/links_res.h"
#include "message_boxes.h"
#include "pump_msgs.h"
#include "render/settings.h"
#include "sections/calendar/appointments/appointments.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace tab_drop_tests {
namespace {

// Field numbers of a Calendar record, passed to BackFieldSet when Appointment builds one and to
// BackFieldGet when SubjectOf reads one back.
enum { kStart = 7, kEnd = 8, kSubject = 9 };

// What the drop did, in order: "copy <subject> <flags>" as the target adapts each copy, and
// "delete <subject>" as the source's section is asked to delete it.
std::vector<std::string> g_events;

// Gives an empty string when the handle is 0 or negative or the field has no text, so callers can
// compare and join the result without a null check.
std::string SubjectOf(BackRecord r) {
    const char* text = r > 0 ? (const char*)BackFieldGet(r, kSubject, nullptr) : nullptr;
    return text ? text : "";
}

// Names the source record, not the new copy, because the events are checked against the subjects
// that were dropped. It answers PUMP_CONTINUE so that the handlers behind it still do the real
// work; any other answer could change the drop under test.
int RecordCopy(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (request) g_events.push_back("copy " + SubjectOf((BackRecord)request->source) + " " + std::to_string(request->flags));
    return PUMP_CONTINUE;
}

// Writes down the subject while the request is passing through, before this handler lets it go on,
// so the entry's text can still be read. Like RecordCopy it only watches and passes the message
// on.
int RecordDelete(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryDeleteRequest*)msg->lParam;
    if (request) g_events.push_back("delete " + SubjectOf(request->entry));
    return PUMP_CONTINUE;
}

// Sets the calling thread's keyboard table, where the high bit 0x80 marks a key as down. The whole
// table is read first so that the other keys keep their state. The setting lasts until the next
// call, so a test that needs the keys up again has to say so.
void SetKeys(bool ctrl, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// A section that cannot make a new entry now: its new-entry command fails with an error.
int RefuseNewEntry(PumpMsg*, uintptr_t*) {
    UtilTrap trap(1);
    // The error is left pending together with the PUMP_FAIL answer; the test on the new-entry
    // button looks for both.
    UtilRaiseError(1, "No new entry can be made now.");
    return PUMP_FAIL;
}

// Runs the program with a new book for one test. Start has to come first, since it fills the
// window, application and section pointers that the other helpers use without checking. The tests
// call AppShutdown themselves at their end.
class TabDropsInProgram : public testing::Test {
protected:
    // Also cleans up after a test that stopped at a failed ASSERT and so did not reach its
    // AppShutdown call: the keys are released, the record handles closed, and a book window that
    // is still there is destroyed before the start-up state is cleaned.
    void TearDown() override {
        SetKeys(false, false);
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    void Start(const char* name) {
        StartProgramWithNewBook(m_dir.File(name), &m_window, &m_app);
        // An ASSERT that fails inside a called function leaves only that function, so the failure
        // has to be looked for here before m_app is used. Callers wrap Start in
        // ASSERT_NO_FATAL_FAILURE for the same reason.
        if (HasFatalFailure()) return;
        m_calendar = SectionOf(256);
        m_todo = SectionOf(768);
        ASSERT_TRUE(m_calendar && m_todo);
        // The list is global and outlives a test, so events left by the one before are dropped
        // here.
        g_events.clear();
        // Both recorders go to the front of their events, so they see a request before the
        // handlers behind them act on it.
        ASSERT_TRUE(PumpAddEventEvent(m_window, CLIPBOARD_MSG_ADAPT_COPY, PUMP_FRONT, nullptr, RecordCopy, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_DELETE_ENTRY, PUMP_FRONT, nullptr, RecordDelete, nullptr));
    }

    // Finds the first instance of the type that is not a divider leaf and has an open table.
    // Without the leafWord test a divider could be taken for the section itself. The answer is
    // null when the book has no such section, which callers check.
    SectionInstance* SectionOf(DWORD type) {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
        return nullptr;
    }

    // The tab of a section: its attributes name the divider leaf that stands before it.
    struct PumpObjectAttributes TabOf(SectionInstance* section) {
        struct PumpObjectAttributes attr = {};
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next) {
            // ownerData is read as SectionLeafData only when leafWord is set; for other instances
            // the pointer is not used.
            const SectionLeafData* leaf = s->leafWord ? (const SectionLeafData*)s->ownerData : nullptr;
            // What goes into kindWord is the divider's instance, not the section's.
            // OutsideDataDroppedOnATabIsImportedIntoThatTabsSection relies on this when it casts
            // the word back to turn to that page.
            if (leaf && leaf->section == section) attr.kindWord = (uintptr_t)s;
        }
        // An EXPECT is used because gtest's ASSERT macros can only stand in functions that return
        // void. With no divider the test goes on with kindWord 0 and is marked as failed.
        EXPECT_TRUE(attr.kindWord) << "the section has a divider";
        return attr;
    }

    // Stores an appointment from 10 to 11 o'clock on the given day of June 2025, so day 18 means
    // 18 June. The returned handle stays open and belongs to m_records, which TearDown closes; a
    // test that closes it earlier must also take it out of that list.
    BackRecord Appointment(const char* subject, int day) {
        BackRecord r = BackRecCreate(m_calendar->sectionTable);
        TesDateTime start = {2025, 6, (uint8_t)day, 10, 0, 0, 0}, end = {2025, 6, (uint8_t)day, 11, 0, 0, 0};
        EXPECT_TRUE(BackFieldSet(r, kStart, &start, 1));
        EXPECT_TRUE(BackFieldSet(r, kEnd, &end, 1));
        EXPECT_TRUE(BackFieldSet(r, kSubject, subject, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }

    void Select(const std::vector<BackRecord>& entries) {
        // Starts from an empty selection, so a test can call this again for the next row without
        // adding to what was selected before.
        SelClearKeepMarked(m_window, nullptr);
        for (BackRecord r : entries) ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)r, 0));
    }

    long Count(SectionInstance* section) { return BackIndexGetCount(section->sectionTable, 0); }

    // The drag over the tab: its answer, and whether the tab took the drag.
    int DragOver(SectionInstance* section, bool* taken) {
        // Only the window is put into the message. The modifier keys come from the keyboard state,
        // so SetKeys has to be called before this, and likewise before Drop.
        struct PumpObjectAttributes attr = TabOf(section);
        PumpObject tab = {};
        PumpMsg msg = {};
        msg.window = m_window;
        // The answer and the taking are two separate results: a section's own tab without keys
        // answers PUMP_HANDLED but does not put itself in msg.result.
        int answer = EntryDeleteUpdate(&msg, &tab, &attr);
        *taken = msg.result == (LRESULT)&tab;
        return answer;
    }

    int Drop(SectionInstance* section) {
        struct PumpObjectAttributes attr = TabOf(section);
        PumpObject tab = {};
        PumpMsg msg = {};
        msg.window = m_window;
        // The handler is called directly with a fresh message, so a drop can be tested without a
        // drag-over before it and nothing is carried over from one.
        return EntryDeleteCommand(&msg, &tab, &attr);
    }

    TesTempDir m_dir;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
    SectionInstance* m_todo = nullptr;
    // Open record handles owned by the fixture.
    std::vector<BackRecord> m_records;
};

}  // namespace

TEST_F(TabDropsInProgram, AppointmentsMovedOntoTheToDoTabAreCopiedLastFirstAndEachDeletedAfterItsCopy) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Move.TS6"));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    ASSERT_NO_FATAL_FAILURE(Select({dentist, review}));
    bool taken = false;
    EXPECT_EQ(DragOver(m_todo, &taken), PUMP_HANDLED);
    EXPECT_TRUE(taken) << "another section's tab takes the appointments";
    // The To Do section is checked by growth from this count, so the test does not depend on what
    // a new book holds there. The Calendar is checked for exactly 0 afterwards.
    const long tasks = Count(m_todo);
    EXPECT_EQ(Drop(m_todo), PUMP_HANDLED) << UtilGetErrorCode();
    // 0x40001 is 262145 in decimal, so the first expected event reads "copy Dentist 262145". The
    // duplicating drop in the next test expects plain 1, so the two differ only in the bit
    // 0x40000.
    const std::string move = std::to_string(0x40001);
    // The walk starts at the selection's last node, the first entry added (each new one goes in front).
    EXPECT_EQ(g_events, (std::vector<std::string>{"copy Dentist " + move, "delete Dentist", "copy Review " + move,
                                                  "delete Review"}));
    EXPECT_EQ(Count(m_todo), tasks + 2);
    EXPECT_EQ(Count(m_calendar), 0) << "the moved appointments are gone from the Calendar";
    EXPECT_EQ(SelCountEntries(m_window), 0) << "the selection is cleared";
    // No answer was scripted, and a message box that did appear is reported with its text as a
    // failure.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(TabDropsInProgram, ASectionsOwnTabTakesItsEntriesOnlyWithCtrlWhichDuplicatesThemAndCtrlShiftIsRefused) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Own.TS6"));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    struct Row {
        const char* what;
        bool ctrl, shift;
        bool ownTab;
        int overAnswer;
        bool taken;
        int dropAnswer;
        long calendarGrowth;
        std::vector<std::string> events;
    };
    const std::string copy = std::to_string(1);
    // The Calendar starts with 2 entries. The first row leaves 2, the second adds two copies and
    // makes 4, and the third starts from 4 and must stay there. The first row shows why overAnswer
    // and taken are separate columns: the drag is handled but not taken. The third row uses the To
    // Do tab, so its refusal cannot come from the own-tab rule.
    const Row rows[] = {
        {"own tab, no keys", false, false, true, PUMP_HANDLED, false, PUMP_HANDLED, 0, {}},
        {"own tab, Ctrl", true, false, true, PUMP_HANDLED, true, PUMP_HANDLED, 2,
         {"copy Dentist " + copy, "copy Review " + copy}},
        {"Ctrl+Shift", true, true, false, PUMP_CONTINUE, false, PUMP_CONTINUE, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The selection is made anew for each row because a drop may have cleared it.
        ASSERT_NO_FATAL_FAILURE(Select({dentist, review}));
        SetKeys(row.ctrl, row.shift);
        g_events.clear();
        // Counted inside the loop, since the copies made by one row are still in the Calendar in
        // the next.
        const long before = Count(m_calendar), tasks = Count(m_todo);
        bool taken = false;
        SectionInstance* tabSection = row.ownTab ? m_calendar : m_todo;
        EXPECT_EQ(DragOver(tabSection, &taken), row.overAnswer);
        EXPECT_EQ(taken, row.taken);
        EXPECT_EQ(Drop(tabSection), row.dropAnswer) << UtilGetErrorCode();
        EXPECT_EQ(g_events, row.events);
        EXPECT_EQ(Count(m_calendar), before + row.calendarGrowth);
        EXPECT_EQ(Count(m_todo), tasks);
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Shift drops the selection on the Calendar's tab as one new appointment: its dialog opens with
// the link box ticked, and OK links every dropped appointment to the new one; Cancel links none.
TEST_F(TabDropsInProgram, ShiftMakesOneNewAppointmentLinkedToEveryDroppedEntry) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Linked.TS6"));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    char several[256] = "", format[256] = "", caption[512] = "";
    LoadStringA(UtilGetResourceModule(), IDS_LINK_SEVERAL_ENTRIES, several, sizeof several);
    LoadStringA(UtilGetResourceModule(), IDS_LINK_NEW_ENTRY_TEXT, format, sizeof format);
    // The expected caption is put together from the library's own strings, the text for several
    // entries set into the format, so the test holds no wording of its own.
    UtilFormat(caption, sizeof caption, format, several);
    struct Row {
        const char* subject;
        int button;
        bool linked;
    };
    // OK takes the Calendar from 2 entries to 3; the second row then starts at 3 and Cancel must
    // leave it at 3.
    const Row rows[] = {{"Follow-up", IDOK, true}, {"Never kept", IDCANCEL, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.subject);
        ASSERT_NO_FATAL_FAILURE(Select({dentist, review}));
        SetKeys(false, true);
        const long before = Count(m_calendar);
        EXPECT_EQ(Drop(m_calendar), PUMP_HANDLED) << UtilGetErrorCode();
        // Shift is needed only for the drop. It is released before messages are pumped, so the
        // dialog does not open or work with the key held.
        SetKeys(false, false);
        PumpPendingMessages();
        // The list is not cleared between rows, so it must stay empty through both drops.
        EXPECT_TRUE(g_events.empty()) << "nothing is copied or moved";
        CalApptDialogState* s = *CalApptDialogs();
        ASSERT_TRUE(s) << "the appointment dialog is open";
        char text[512] = "";
        GetDlgItemTextA(s->dialog, IDC_APPT_LINK, text, sizeof text);
        EXPECT_STREQ(text, caption);
        EXPECT_EQ(IsDlgButtonChecked(s->dialog, IDC_APPT_LINK), BST_CHECKED);
        EXPECT_EQ(SelCountEntries(m_window), 0) << "the window works on a fresh selection meanwhile";
        SetDlgItemTextA(s->dialog, IDC_APPT_SUBJECT, row.subject);
        // The click is sent, not posted, so the button has handled it on return; the pump after it
        // lets posted messages finish the closing. From here on s is not used, and the list of
        // dialogs is read afresh.
        SendMessageA(GetDlgItem(s->dialog, row.button), BM_CLICK, 0, 0);
        PumpPendingMessages();
        EXPECT_EQ(*CalApptDialogs(), nullptr) << "the dialog closed";
        EXPECT_EQ(Count(m_calendar), before + (row.linked ? 1 : 0));
        BackRecord made = 0;
        for (BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_NEXT)) {
            // The first record with the row's subject is kept open for the link checks, and the
            // others are closed as the walk goes on. After Cancel nothing matches and made stays
            // 0.
            if (!made && SubjectOf(r) == row.subject) made = r;
            else BackRecClose(r, 0);
        }
        EXPECT_EQ(made > 0, row.linked);
        if (made > 0) {
            EXPECT_TRUE(BackLinkExists(made, dentist, 1)) << "Dentist is linked to the new appointment";
            EXPECT_TRUE(BackLinkExists(made, review, 1)) << "Review is linked to the new appointment";
            BackRecClose(made, 0);
        }
    }
    EXPECT_TRUE(BackLinkExists(dentist, review, 1) == FALSE) << "the dropped entries are not linked to each other";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// An entry another session deleted meanwhile is refused with its message and skipped; the rest go.
TEST_F(TabDropsInProgram, AnEntryDeletedElsewhereIsRefusedAndTheOthersStillGo) {
    TesScriptedMessageBoxes boxes;
    // One answer is scripted, for the single message that the missing entry brings up.
    boxes.Answer(IDOK);
    ASSERT_NO_FATAL_FAILURE(Start("Gone.TS6"));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    ASSERT_NO_FATAL_FAILURE(Select({dentist, review}));
    // The row goes through another handle, as another session's deletion would.
    BackRecord other = 0;
    // Walks the table to get a second handle to Review, while the handle in the selection stays
    // open. Deleting through the selected handle would not show what happens when a row disappears
    // from under it.
    for (BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_NEXT)) {
        if (SubjectOf(r) == "Review" && !other) other = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BackRecDelete(other));
    BackRecClose(other, 0);
    // This must hold before the drop; otherwise the test would be dropping two ordinary entries.
    ASSERT_TRUE(BackRecTestFlag(review, 0)) << "the selected handle sees its row gone";
    const long tasks = Count(m_todo);
    EXPECT_EQ(Drop(m_todo), PUMP_HANDLED) << UtilGetErrorCode();
    const std::string move = std::to_string(0x40001);
    // Review appears in neither form: it is refused before a copy is made, so there is no delete
    // request for it either.
    EXPECT_EQ(g_events, (std::vector<std::string>{"copy Dentist " + move, "delete Dentist"}));
    EXPECT_EQ(Count(m_todo), tasks + 1);
    char expected[256] = "";
    LoadStringA(UtilGetResourceModule(), 11018, expected, sizeof expected);
    // An ASSERT, because the next line reads the first message and needs it to exist.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].find(expected), std::string::npos) << boxes.Shown()[0];
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A tab of a book opened read only takes nothing: neither entries nor outside data.
TEST_F(TabDropsInProgram, ATabOfAReadOnlyBookRefusesEveryDrop) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("ReadOnly.TS6"));
    Appointment("Dentist", 18);
    // The handle belongs to the book that is about to be closed. It is closed first and taken out
    // of m_records so that TearDown does not close it a second time.
    for (BackRecord r : m_records) BackRecClose(r, 0);
    m_records.clear();
    const std::string path = m_dir.File("ReadOnly.TS6");
    // The book has to let go of the file before the file is marked read only and opened again.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    ASSERT_EQ(BackFileGetAccess(m_app->BookFile), 2);
    // The pointers found by Start belong to the earlier opening of the book, so both sections are
    // looked up again in the new list. The appointment is likewise opened again from the new
    // table.
    m_calendar = SectionOf(256);
    m_todo = SectionOf(768);
    ASSERT_TRUE(m_calendar && m_todo);
    BackRecord dentist = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_FIRST);
    ASSERT_GT(dentist, 0);
    m_records.push_back(dentist);
    ASSERT_NO_FATAL_FAILURE(Select({dentist}));
    g_events.clear();
    // Both the move and the copy are tried, since a copy would leave the source alone and still
    // write to the book.
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl" : "no keys");
        SetKeys(ctrl, false);
        bool taken = true;
        EXPECT_EQ(DragOver(m_todo, &taken), PUMP_CONTINUE);
        EXPECT_FALSE(taken);
        EXPECT_EQ(Drop(m_todo), PUMP_CONTINUE);
    }
    EXPECT_TRUE(g_events.empty());
    struct PumpObjectAttributes attr = TabOf(m_calendar);
    PumpObject tab = {};
    PumpMsg ask = {};
    ask.window = m_window;
    BOOL accept = FALSE;
    // The question about outside data is answered through this pointer, so accept must live until
    // the call returns. It starts as FALSE and has to stay so.
    ask.lParam = (LPARAM)&accept;
    EXPECT_EQ(EntryCommandUpdate(&ask, &tab, &attr), PUMP_CONTINUE);
    EXPECT_FALSE(accept) << "no outside data either";
    EXPECT_EQ(boxes.Shown().size(), 1u) << "only the notice that the book opened read only";
    SelClearKeepMarked(m_window, nullptr);
    AppShutdown(GetModuleHandleA(nullptr), m_window);
    // Windows does not delete a file that has the read-only attribute, so it is taken off to let
    // the temporary folder be removed.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Calendar text dragged in from another program onto the Calendar's tab: the tab takes outside
// data, and the event lands in the Calendar while the To Do pages are on show.
TEST_F(TabDropsInProgram, OutsideDataDroppedOnATabIsImportedIntoThatTabsSection) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Outside.TS6"));
    SectionInstance* todoLeaf = (SectionInstance*)TabOf(m_todo).kindWord;
    // The To Do page is brought up on purpose: if the import went by the page on show instead of
    // by the tab, the counts at the end would tell.
    ASSERT_EQ(BookChooserTurnTo(m_window, todoLeaf), 1) << UtilGetErrorCode();
    PumpPendingMessages();
    struct PumpObjectAttributes attr = TabOf(m_calendar);
    PumpObject tab = {};
    PumpMsg ask = {};
    ask.window = m_window;
    BOOL accept = FALSE;
    ask.lParam = (LPARAM)&accept;
    EXPECT_EQ(EntryCommandUpdate(&ask, &tab, &attr), PUMP_HANDLED);
    EXPECT_TRUE(accept) << "a tab takes drops from other programs";

    // One event on 18 June 2025 from 10 to 11 o'clock, with the CR LF line ends that the iCalendar
    // format asks for. Its summary is the text looked for in the Calendar at the end.
    const char text[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:tab-drop-1\r\n"
                        "DTSTART:20250618T100000\r\nDTEND:20250618T110000\r\nSUMMARY:Dropped on the tab\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // The size includes the closing zero, so the block holds a complete C string. Movable memory
    // has no fixed address, so it has to be locked for the copy and is unlocked before it is
    // handed over.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    // Windows gives the same number to the same format name in all programs, so code that
    // registers this name gets the number used here.
    const UINT iCalendar20 = RegisterClipboardFormatA("-//IETF//NONSGML iCalendar version 2.0//EN");
    EntryDropRequest request = {nullptr, TYMED_HGLOBAL, block, nullptr, {0, 0}, iCalendar20};
    const long before = Count(m_calendar), tasks = Count(m_todo);
    PumpMsg drop = {};
    drop.window = m_window;
    drop.lParam = (LPARAM)&request;
    EXPECT_EQ(EntryObjectCommand(&drop, &tab, &attr), PUMP_HANDLED) << UtilGetErrorCode();
    // The block still belongs to the test after the drop and is freed here, once the import has
    // returned.
    GlobalFree(block);
    EXPECT_EQ(Count(m_calendar), before + 1) << "the event is in the Calendar";
    EXPECT_EQ(Count(m_todo), tasks) << "not in the section on show";
    bool found = false;
    for (BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(m_calendar->sectionTable, 0, BACK_POS_NEXT)) {
        // Once found is true the subject is no longer read, but the walk goes on to the end so
        // that the handles are all closed.
        found = found || SubjectOf(r) == "Dropped on the tab";
        BackRecClose(r, 0);
    }
    EXPECT_TRUE(found) << "the dropped event is the Calendar's new entry";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The drag cursors over a tab come from the cursor set the user chose, as every cursor of the
// book does: kind k of set s is the library's cursor k + 1000·s. Mixed selections take the
// program's cursors 100 and 120, one entry and the new-entry button the section's own.
TEST_F(TabDropsInProgram, TheDragCursorsOverATabComeFromTheCursorSetTheUserChose) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Cursors.TS6"));
    SectionInstance* addresses = SectionOf(1024);
    ASSERT_TRUE(addresses);
    ASSERT_TRUE(m_calendar->sectionClass);
    const int sectionMove = (int)m_calendar->sectionClass->moveCursorId;
    // The number is used below as a cursor kind, and 0 would give a resource number that names no
    // cursor of the section.
    ASSERT_GT(sectionMove, 0);
    BackRecord dentist = Appointment("Dentist", 18);
    // An empty task is enough: it only has to put a second section into the selection. It is added
    // to m_records so that TearDown closes it.
    BackRecord task = BackRecCreate(m_todo->sectionTable);
    ASSERT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
    m_records.push_back(task);
    HKEY key = nullptr;
    // Opens the key if it exists and makes it if not. The right to set values also covers deleting
    // the value at the end.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, APP_KEY_USER_SETUP, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // What each drag shows: the cursor in the drag-over's answer, for a selection, keys and tab.
    enum What { kEntries, kNewEntryButton };
    struct Row {
        const char* what;
        What dragged;
        bool mixed;          // an appointment and a task, else the appointment alone
        bool ctrl, shift;
        SectionInstance* tab;
        int kind;            // the cursor kind the drag asks for
    };
    // The mixed rows use the Addresses tab because it is neither entry's own section. The last two
    // rows expect the same cursor, reached by a linking drag of one entry and by dragging the
    // button.
    const Row rows[] = {
        {"mixed entries moved", kEntries, true, false, false, addresses, 100},
        {"mixed entries copied", kEntries, true, true, false, addresses, 120},
        {"one appointment linked on its own tab", kEntries, false, false, true, m_calendar, sectionMove},
        {"the new-entry button", kNewEntryButton, false, false, false, m_calendar, sectionMove},
    };
    for (int set : {0, 1, 2}) {
        const std::string state = std::to_string(set);
        // The length counts the closing zero, as REG_SZ asks: 2 bytes for "1". The value changes
        // while the program is running, so a drag has to follow it without a restart.
        ASSERT_EQ(RegSetValueExA(key, "Cursor State", 0, REG_SZ, (const BYTE*)state.c_str(), (DWORD)state.size() + 1),
                  ERROR_SUCCESS);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", set " + state);
            // For the mixed move this gives 100, 1100 and 2100 for sets 0, 1 and 2; for the mixed
            // copy 120, 1120 and 2120.
            const int resource = row.kind + 1000 * set;
            // With LR_SHARED a repeated load of the same resource gives the same handle, which is
            // what makes the comparison of handles below valid. Shared cursors are not destroyed
            // by the caller.
            HCURSOR expected = (HCURSOR)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(resource), IMAGE_CURSOR,
                                                   0, 0, LR_DEFAULTSIZE | LR_SHARED);
            ASSERT_TRUE(expected) << "the library holds cursor " << resource;
            std::vector<BackRecord> selection = {dentist};
            if (row.mixed) selection.push_back(task);
            ASSERT_NO_FATAL_FAILURE(Select(selection));
            SetKeys(row.ctrl, row.shift);
            struct PumpObjectAttributes attr = TabOf(row.tab);
            PumpObject tab = {};
            PumpMsg msg = {};
            msg.window = m_window;
            struct PumpObjectAttributes button = {};
            button.id = 4001;
            uintptr_t drag[PUMP_CALLER_WORDS] = {};
            // The attributes of the dragged button travel as an address in the caller words, so
            // button and drag must both outlive the call.
            drag[BOOK_DRAG_ATTR] = (uintptr_t)&button;
            if (row.dragged == kNewEntryButton) {
                // The button's drag is described by the message itself, while dragged entries are
                // found through the window's selection and need no lParam.
                msg.lParam = (LPARAM)drag;
                EXPECT_EQ(ClipboardCanPaste(&msg, &tab, &attr), PUMP_HANDLED) << UtilGetErrorCode();
            } else {
                EXPECT_EQ(EntryDeleteUpdate(&msg, &tab, &attr), PUMP_HANDLED) << UtilGetErrorCode();
            }
            SetKeys(false, false);
            EXPECT_EQ(msg.result, (LRESULT)&tab) << "the tab takes the drag";
            EXPECT_EQ((HCURSOR)msg.wParam, expected);
        }
    }
    // Removed so that the last set tried, 2, does not stay in force for programs and tests that
    // run later.
    RegDeleteValueA(key, "Cursor State");
    RegCloseKey(key);
    SelClearKeepMarked(m_window, nullptr);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The new-entry button dropped on a tab opens the tab's section's new entry; when that command
// fails the drop fails with its error, for the window to report once.
TEST_F(TabDropsInProgram, TheNewEntryButtonDroppedOnATabAnswersByItsNewEntryCommand) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("NewEntry.TS6"));
    struct PumpObjectAttributes attr = TabOf(m_calendar);
    const auto* leaf = (const SectionLeafData*)((SectionInstance*)attr.kindWord)->ownerData;
    // The command number is needed below to put the refusing handler on the right command.
    ASSERT_TRUE(leaf && leaf->newEntryCommand);
    struct PumpObjectAttributes button = {};
    button.id = 4001;
    uintptr_t drag[PUMP_CALLER_WORDS] = {};
    drag[BOOK_DRAG_ATTR] = (uintptr_t)&button;
    struct Row {
        const char* what;
        bool refused;
        int answer;
        bool opened;
    };
    const Row rows[] = {
        {"the section makes the entry", false, PUMP_HANDLED, true},
        {"the section refuses", true, PUMP_FAIL, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PumpHandler* refusing = nullptr;
        if (row.refused) {
            // Placed in front, so it answers before the section's own handler can open a dialog.
            refusing = PumpAddCommandEvent(m_window, leaf->newEntryCommand, PUMP_FRONT, nullptr, RefuseNewEntry, nullptr);
            ASSERT_TRUE(refusing);
        }
        PumpObject tab = {};
        PumpMsg msg = {};
        msg.window = m_window;
        msg.lParam = (LPARAM)drag;
        EXPECT_EQ(ClipboardObjectCommand(&msg, &tab, &attr), row.answer);
        // The comparison turns the BOOL into a bool that can be matched with the row. It has to
        // come before UtilClearError, which keeps the error from reaching the steps that follow.
        EXPECT_EQ(UtilIsErrorPending() != FALSE, row.refused) << "a refusal leaves its error for the window";
        UtilClearError();
        PumpPendingMessages();
        CalApptDialogState* opened = *CalApptDialogs();
        EXPECT_EQ(opened != nullptr, row.opened) << "the appointment dialog";
        if (opened) {
            // Cancel closes the dialog without storing an entry, so the next row can take an open
            // dialog as a sign of its own drop.
            SendMessageA(GetDlgItem(opened->dialog, IDCANCEL), BM_CLICK, 0, 0);
            PumpPendingMessages();
        }
        // Taken off with the same command and the pointer from PumpAddCommandEvent; left in place,
        // it would refuse the command for rows added after this one.
        if (refusing) PumpRemoveCommandEvent(m_window, leaf->newEntryCommand, refusing);
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

}  // namespace tab_drop_tests
