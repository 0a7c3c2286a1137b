// Quick entry lines on a real book window over a fresh book: typed tasks and calls stored
// as real records through the section's store request, the past-date questions answered
// by script, the line's keys, the date button's look, and a caller looked up among real
// Address entries. The To Do, Calls and Address services are doubles here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render_window.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "entry/entry_handlers.h"
#include "pixels.h"
#include "sections/calendar/grid/quick_entry.h"
#include "rovuvo.h"
#include "schema.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_create.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// ---- a priority list double of the select-list class: add, select, read the selection
struct SelectList {
    // One SelectList belongs to each window and hangs on its GWLP_USERDATA slot. A selected value
    // of -1 means no choice yet.
    std::vector<std::string> items;
    int selected = -1;
};

// The list is created at WM_NCCREATE and freed at WM_NCDESTROY. Windows can send messages before
// the first of these, so the pointer may be null and the custom messages check it. Both life-cycle
// cases go on to DefWindowProcA, whose answer to WM_NCCREATE lets the creation continue.
LRESULT CALLBACK SelectListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = (SelectList*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR) new SelectList);
        break;
    case WM_NCDESTROY:
        delete list;
        // Clearing the slot keeps any later message from reaching the freed list.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    case WM_USER:
        // The text is copied into a std::string, so the sender's buffer need not outlive the
        // message.
        if (list) list->items.push_back((const char*)lParam);
        return 1;
    case WM_USER + 2:
        if (list) list->selected = (int)wParam;
        return 1;
    case WM_USER + 3:
        return list ? list->selected : -1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterSelectList() {
    WNDCLASSA wc = {};
    // A window class stays registered for the whole process, while this function runs in the
    // set-up of every test. From the second test on it finds the class and leaves.
    if (GetClassInfoA(GetModuleHandleA(nullptr), "PKSelectList", &wc)) return;
    wc.lpfnWndProc = SelectListProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PKSelectList";
    RegisterClassA(&wc);
}

// ---- the neighbours' doubles
struct Doubles {
    // The counters and lists record what the line asks of its neighbours. Set-up assigns a fresh
    // Doubles to g, and some tests reset it, or a part of it, between their cases.
    int beeps = 0, normalized = 0, ensured = 0, notFound = 0, selected = 0;
    std::vector<std::pair<BackRecord, BackRecord>> links;
    std::string notFoundName;
} g;

BOOL FillPriorities(HWND list, SectionInstance*) {
    // The order fixes the item numbers: "None" is item 0 and "A", "B" and "C" follow as 1 to 3.
    // The stored priority is not the item number, as the task test shows with item 2 stored as 1.
    for (const char* t : {"None", "A", "B", "C"}) SendMessageA(list, WM_USER, 0, (LPARAM)t);
    return TRUE;
}
BOOL Normalize(HWND, INT_PTR) { return ++g.normalized, TRUE; }
BOOL Ensure(HWND, INT_PTR) { return ++g.ensured, TRUE; }
BOOL Link(HWND, INT_PTR call, INT_PTR contact, int) {
    g.links.push_back({call, contact});
    return TRUE;
}
BOOL NotFound(HWND, int, void*, void*, const char* typed) {
    ++g.notFound;
    // The name is copied, so the test can compare it after the line's own buffer has gone.
    g.notFoundName = typed;
    return TRUE;
}
int Select(HWND, BackRecord) { return ++g.selected, 1; }
BOOL Beep(UINT type) {
    EXPECT_EQ(type, (UINT)MB_ICONWARNING);
    return ++g.beeps, TRUE;
}

// Events the line raises on the book window, in order.
std::vector<UINT> g_events;
// The pairs hold wParam and lParam of the end request. A first value of 1 asks the line's owner to
// store what was typed, and 0 asks it to drop it.
std::vector<std::pair<WPARAM, LPARAM>> g_ends;

// It answers PUMP_CONTINUE, so logging an event does not stop other handlers from receiving it.
int LogEvent(PumpMsg* msg, uintptr_t*) {
    g_events.push_back(msg->message);
    if (msg->message == PUMP_MSG_QUICK_ENTRY_END) g_ends.push_back({msg->wParam, msg->lParam});
    return PUMP_CONTINUE;
}

// The receiving section's store: writes the entry, unless the test has it pass the
// request by as a section that does not take the entry would.
bool g_storeWrites = true;
// The event is logged before the switch is looked at, so g_events shows the request even when it
// is passed by. A write that fails answers PUMP_FAIL, which differs from PUMP_CONTINUE, the answer
// of a section that did not take the entry.
int StoreEntry(PumpMsg* msg, uintptr_t*) {
    g_events.push_back(msg->message);
    if (!g_storeWrites) return PUMP_CONTINUE;
    auto* request = (EntryCommitRequest*)msg->lParam;
    return BackRecWrite(request->entry, 1) ? PUMP_HANDLED : PUMP_FAIL;
}

TesDateTime Today(int addDays = 0) {
    TesDateTime d = {};
    UtilGetNow(&d);
    // The time of day is zeroed, so the value stands for the day alone. A negative addDays goes
    // back, so Today(-3) is midnight three days ago.
    d.hour = d.minute = d.second = d.hundredths = 0;
    UtilAddDays(&d, addDays);
    return d;
}

// A missing field arrives as a null pointer and counts as a different day instead of crashing the
// test. The time of day does not matter: a call stored with the present hour still matches
// Today().
bool SameDay(const TesDateTime* a, const TesDateTime& b) { return a && UtilCompareDates(a, &b) == 0; }

// Each test gets its own book file, window, session and page tree. The tests start a line, type
// into its edit window and press its date button, then read the records through the table handles
// kept here. The two sections stand for the ones that receive tasks and calls.
class QuickEntryTest : public testing::Test {
protected:
    void SetUp() override {
        try {
            // An ASSERT inside Prepare leaves only Prepare, but as a fatal failure it also keeps
            // the test body from running. TearDown still runs then, so it has to cope with a
            // set-up that stopped halfway.
            Prepare();
        } catch (CTesException* e) {
            FAIL() << "set-up raised " << e->m_code << ": " << e->m_text;
        }
    }
    void Prepare() {
        ASSERT_TRUE(BackInit());
        UtilClearError();
        RegisterSelectList();
        g = Doubles();
        g_events.clear();
        g_ends.clear();
        g_storeWrites = true;
        // The services table is shared by all lines, so the real entries are saved before the
        // doubles replace them, and TearDown puts them back.
        m_saved = *QuickEntryGetServices();
        *QuickEntryGetServices() = {FillPriorities, Normalize, Ensure, Link, NotFound, Select, Beep};

        std::string path = m_dir.File("Book.TS6");
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
        ASSERT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        m_file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        // The block is released only now because both creating and opening the file read the path
        // through vf.
        GlobalFree(vf.block);
        ASSERT_GT(m_file, 0);
        ASSERT_TRUE(SectCreateSectionTable(nullptr, m_file, "To Do", 768, "Task", "T", 0));
        ASSERT_TRUE(ConvCreateTodoTable(nullptr, m_file, "To Do", 0));
        ASSERT_TRUE(SectCreateSectionTable(nullptr, m_file, "Calls", 1792, "Call", "L", 0));
        ASSERT_TRUE(ConvCreateCallsTable(nullptr, m_file, "Calls", 0));
        BackTable address = ConvCreateSectionTable(m_file, "Contacts", 1024, "Address", "D", 1, 0);
        ASSERT_GT(address, 0);
        // This call hands back an open table. It is closed here, and the table is opened again by
        // name below together with the other two.
        BackTableClose(address, 0);
        ASSERT_TRUE(ConvCreateAddressTable(nullptr, m_file, "Contacts", 0));
        m_todo = BackTableOpen(m_file, "To Do");
        m_calls = BackTableOpen(m_file, "Calls");
        m_contacts = BackTableOpen(m_file, "Contacts");
        ASSERT_GT(m_todo, 0);
        ASSERT_GT(m_calls, 0);
        ASSERT_GT(m_contacts, 0);

        m_book = new TesRenderWindow(600, 400);
        HWND w = m_book->Hwnd();
        // The line's notifications come to the window's procedure: the framework's.
        ASSERT_TRUE(PumpSubclassWindow(w));
        // The line finds its book through the window's data. The file, the session and the section
        // on the left page must therefore be set there before a line is started.
        AppData* app = m_book->Data();
        ASSERT_EQ(BackSessionOpen(w, &m_session), 1);
        ASSERT_TRUE(BackSessionAttachFile(m_session, m_file));
        app->BookFile = m_file;
        app->StoreSession = m_session;
        // The line compares this date with today. Tests that want the question about a past date
        // move it back before they press the button.
        m_view.leftDate = Today();
        m_calendar.type = CAL_SECTION_TYPE;
        m_calendar.sectionData = &m_view;
        app->LeftSection = &m_calendar;
        for (SectionInstance* s : {&m_todoSection, &m_callSection}) {
            s->bookFile = m_file;
            s->session = m_session;
        }
        m_todoSection.type = 768;
        m_todoSection.sectionTable = m_todo;
        m_callSection.type = 1792;
        m_callSection.sectionTable = m_calls;

        // page > pane > box > { priority column, gap, line }
        PumpObject* page = Add(nullptr, {0, 0, 600, 400});
        // The depth of the tree matters: the date button is hung under the line's third ancestor,
        // which is box, then pane, then page. One level less would put it under another object.
        PumpObject* pane = Add(page, {10, 10, 590, 390});
        m_box = Add(pane, {20, 20, 580, 100});
        m_priorityObject = Add(m_box, {20, 40, 60, 60});
        // This gap object makes the priority column the second sibling before the line, which is
        // where the line looks for the place of its list. Removing it or changing the order of the
        // three would put the list elsewhere.
        Add(m_box, {60, 40, 64, 60});
        m_line = Add(m_box, {64, 40, 400, 60});
        m_page = page;

        uintptr_t none[PUMP_CALLER_WORDS] = {};
        for (UINT m : {PUMP_MSG_UNDO_BARRIER, PUMP_MSG_REFRESH_SECTION, PUMP_MSG_QUICK_ENTRY_END})
            ASSERT_TRUE(PumpAddEventEvent(w, m, PUMP_APPEND, none, LogEvent, nullptr));
        // The store request has its own handler, which logs it as well, so it is left out of the
        // loop above and does not appear twice in g_events.
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_STORE_ENTRY, PUMP_APPEND, none, StoreEntry, nullptr));
    }

    void TearDown() override {
        // The clean-up runs from the inside out: the line with its child windows, the book window,
        // the tables, the session and finally the file. Each step is guarded because set-up may
        // have stopped before creating that part. Tests that destroy their line themselves set
        // this pointer to null so it is not destroyed twice.
        if (m_lineObject) m_lineObject->Destroy(1);
        m_lineObject = nullptr;
        if (m_book) PumpRestoreWindowProc(m_book->Hwnd());
        delete m_book;
        *QuickEntryGetServices() = m_saved;
        for (BackTable t : {m_todo, m_calls, m_contacts})
            if (t > 0) BackTableClose(t, 0);
        if (m_session) BackSessionClose(m_session);
        if (m_file > 0) BackFileClose(m_file);
        BackTerm();
        UtilClearError();
    }

    PumpObject* Add(PumpObject* parent, RECT rect) {
        struct PumpObjectAttributes attr = {};
        attr.type = 10;
        // The counter gives every object its own id. It starts at 0 for each test, since the
        // framework builds a new fixture each time.
        attr.id = 0x80000500u + m_ids++;
        attr.rect = rect;
        return PumpAppendChildObject(m_book->Hwnd(), parent, &attr, nullptr, nullptr);
    }

    QuickTaskEntry* StartTask() {
        auto* line = new QuickTaskEntry(&m_todoSection);
        // The line is noted before its first step can fail, so TearDown destroys it even when
        // NewRecord or Attach goes wrong. The record has to exist before the line is attached to
        // its object.
        m_lineObject = line;
        EXPECT_TRUE(line->NewRecord());
        EXPECT_TRUE(line->Attach(m_book->Hwnd(), m_line, PumpObjectAttributes(m_line)));
        return line;
    }

    QuickCallEntry* StartCall() {
        auto* line = new QuickCallEntry(&m_callSection);
        m_lineObject = line;
        EXPECT_TRUE(line->NewRecord());
        EXPECT_TRUE(line->Attach(m_book->Hwnd(), m_line, PumpObjectAttributes(m_line)));
        return line;
    }

    // A click of the date button; an error that escapes it fails the test with its text.
    int Click(QuickEntry* line) {
        try {
            return line->DateButtonClicked();
        } catch (CTesException* e) {
            // The failure is recorded without leaving the test, so the caller still runs its
            // remaining checks and its own clean-up of the line.
            ADD_FAILURE() << "raised " << e->m_code << ": " << e->m_text;
            UtilClearError();
            return -1;
        }
    }

    long Count(BackTable t) { return BackIndexGetCount(t, 0); }
    // The newest stored entry of a table; the caller closes it.
    BackRecord Last(BackTable t) { return BackRecOpenAt(t, 0, -5); }

    // phones and company are text lists: their items, each ended by a NUL, then an empty one.
    BackRecord AddContact(const char* first, const char* last, const std::string& phones, const std::string& company,
                          bool tracked) {
        BackRecord r = BackRecCreate(m_contacts);
        EXPECT_TRUE(BackFieldSet(r, 17, first, -1));
        EXPECT_TRUE(BackFieldSet(r, 19, last, -1));
        // The lists contain NULs between their items, so their size is passed explicitly. Treated
        // as a plain string, a list would end at its first item.
        EXPECT_TRUE(BackFieldSet(r, 33, phones.data(), (int)phones.size()));
        EXPECT_TRUE(BackFieldSet(r, 23, company.data(), (int)company.size()));
        int flag = tracked ? 1 : 0;
        EXPECT_TRUE(BackFieldSet(r, 12, &flag, 1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        // The record is already closed when its number is returned, so it must not be used as an
        // open one. The tests here ignore the result.
        return r;
    }

    TesTempDir m_dir;
    BackFile m_file = 0;
    BackTable m_todo = 0, m_calls = 0, m_contacts = 0;
    BackSession m_session = 0;
    // The window is held by pointer because its end has a fixed place in TearDown, after the line
    // but before the tables and the session.
    TesRenderWindow* m_book = nullptr;
    CalendarState m_view{};
    SectionInstance m_calendar{}, m_todoSection{}, m_callSection{};
    PumpObject *m_page = nullptr, *m_box = nullptr, *m_priorityObject = nullptr, *m_line = nullptr;
    QuickEntry* m_lineObject = nullptr;
    QuickEntryServices m_saved{};
    UINT m_ids = 0;
};

TEST_F(QuickEntryTest, TheTaskLineBuildsItsEditListAndDisabledDateButtonOverItsObjects) {
    QuickTaskEntry* line = StartTask();
    ASSERT_NE(line->m_edit, nullptr);
    EXPECT_EQ(GetDlgCtrlID(line->m_edit), QUICK_LINE_ID);
    EXPECT_EQ(GetFocus(), line->m_edit);
    EXPECT_EQ(SendMessageA(line->m_edit, EM_GETLIMITTEXT, 0, 0), QUICK_TASK_TEXT_MAX);
    ASSERT_NE(line->m_priorities, nullptr);
    RECT list;
    GetWindowRect(line->m_priorities, &list);
    // GetWindowRect answers in screen coordinates, while object rects are relative to the book
    // window. Passing the RECT as two points converts both corners at once.
    MapWindowPoints(nullptr, m_book->Hwnd(), (POINT*)&list, 2);
    RECT over = PumpObjectAttributes(m_priorityObject)->rect;
    EXPECT_TRUE(EqualRect(&list, &over)) << "the list lies over the object two places before the line";
    EXPECT_EQ(SendMessageA(line->m_priorities, WM_USER + 3, 0, 0), 0);
    ASSERT_NE(line->m_dateButton, nullptr);
    struct PumpObjectAttributes* button = PumpObjectAttributes(line->m_dateButton);
    EXPECT_EQ(button->id, QUICK_DATE_BUTTON_ID);
    EXPECT_EQ(button->type, 4097u);
    EXPECT_EQ(PumpGetObjectParent(m_book->Hwnd(), line->m_dateButton), m_page) << "under the third ancestor";
    // The button is a square as high as the line, set at its right end. The line runs from row 40
    // to 60 and ends at column 400, so the square starts at 400 - 20 = 380.
    RECT square = {400 - 20, 40, 400, 60};
    EXPECT_TRUE(EqualRect(&button->rect, &square));
    EXPECT_TRUE(button->flags & QUICK_BUTTON_DISABLED);
    // A second line cannot subclass while this one holds its window.
    EXPECT_FALSE(QuickEntrySubclass(m_book->Hwnd()));
}

TEST_F(QuickEntryTest, OneCharacterClearsTheDateButtonsDisabledLookAndAnEmptyLineSetsItAgain) {
    QuickTaskEntry* line = StartTask();
    struct PumpObjectAttributes* button = PumpObjectAttributes(line->m_dateButton);
    // WM_CHAR goes straight to the edit window, so the character passes through the line's
    // subclass as typing would. The look must change with this very message, without waiting for a
    // key release.
    SendMessageA(line->m_edit, WM_CHAR, 'a', 0);
    EXPECT_FALSE(button->flags & QUICK_BUTTON_DISABLED);
    EXPECT_EQ(line->m_lineEmpty, 0);
    SendMessageA(line->m_edit, WM_CHAR, VK_BACK, 0);
    EXPECT_TRUE(button->flags & QUICK_BUTTON_DISABLED);
    EXPECT_EQ(line->m_lineEmpty, 1);
}

TEST_F(QuickEntryTest, ATaskOnTodaysPageIsStoredWithoutAQuestionAndTheLineStartsAgain) {
    TesScriptedDialogs dialogs;
    QuickTaskEntry* line = StartTask();
    SetWindowTextA(line->m_edit, "Buy stamps");
    // WM_USER + 2 is the double's select message. It chooses item 2, "B", for which the stored
    // priority must be 1.
    SendMessageA(line->m_priorities, WM_USER + 2, 2, 0);
    ASSERT_EQ(Count(m_todo), 0);
    EXPECT_EQ(Click(line), PUMP_HANDLED);
    // No answer was scripted, and the count must stay 0: a page that shows today gives no reason
    // to ask.
    EXPECT_EQ(dialogs.Count(), 0u);
    ASSERT_EQ(Count(m_todo), 1);
    BackRecord task = Last(m_todo);
    EXPECT_STREQ(BackFieldGetText(task, 9, 0), "Buy stamps");
    EXPECT_EQ(*(const int*)BackFieldGet(task, 18, nullptr), 1) << "list item 2 is priority 1";
    EXPECT_TRUE(SameDay((const TesDateTime*)BackFieldGet(task, 7, nullptr), Today()));
    EXPECT_TRUE(SameDay((const TesDateTime*)BackFieldGet(task, 8, nullptr), Today()));
    // Field 20 holds the state of the task, and 4 stands for completed, as the past-date test
    // shows. A task for today must not be stored as completed.
    EXPECT_NE(*(const int*)BackFieldGet(task, 20, nullptr), 4);
    BackRecClose(task, 0);
    EXPECT_EQ(g.normalized, 1);
    EXPECT_EQ(g.selected, 1);
    // 5359 before 5474, then the section refresh.
    std::vector<UINT> want = {PUMP_MSG_UNDO_BARRIER, PUMP_MSG_STORE_ENTRY, PUMP_MSG_REFRESH_SECTION};
    EXPECT_EQ(g_events, want);
    // After storing, the line is ready for another task: the list is back at its first item, the
    // text is empty and the focus has returned to the edit window.
    EXPECT_EQ(SendMessageA(line->m_priorities, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(GetWindowTextLengthA(line->m_edit), 0);
    EXPECT_EQ(GetFocus(), line->m_edit);
    // The next task goes into a new record.
    SetWindowTextA(line->m_edit, "Post letter");
    EXPECT_EQ(Click(line), PUMP_HANDLED);
    EXPECT_EQ(Count(m_todo), 2);
}

TEST_F(QuickEntryTest, AnEmptyLineStoresNothingAndSucceeds) {
    QuickTaskEntry* line = StartTask();
    EXPECT_EQ(Click(line), PUMP_HANDLED);
    EXPECT_EQ(Count(m_todo), 0);
    // The press counts as handled and raises no end request, so an accidental click on an empty
    // line leaves it open.
    EXPECT_TRUE(g_ends.empty());
}

TEST_F(QuickEntryTest, ATaskOnAnEarlierPageAsksFirst) {
    m_view.leftDate = Today(-3);
    const struct {
        const char* name;
        int button;     // IDOK or IDCANCEL
        int radio;      // the radio to check first; 0 keeps the preset
        bool stored;
        bool completed;
        int dayOffset;  // the stored date, from today
    } cases[] = {
        {"first choice: completed on the day", IDOK, 0, true, true, -3},
        {"second: kept on the day", IDOK, 1001, true, false, -3},
        {"third: moved to today", IDOK, 1002, true, false, 0},
        {"cancel keeps the text", IDCANCEL, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        TesScriptedDialogs dialogs;
        QuickTaskEntry* line = StartTask();
        SetWindowTextA(line->m_edit, "Renew licence");
        long before = Count(m_todo);
        // The lambda keeps its own copy of the choice, because it runs later, inside the dialog
        // that the click opens.
        int radio = c.radio;
        // The answer is scripted before the click, since the click returns only after the question
        // has been dealt with.
        dialogs.Answer(c.button, [radio](HWND d) {
            EXPECT_EQ(IsDlgButtonChecked(d, 1000), BST_CHECKED) << "the first button is preset";
            if (radio) CheckRadioButton(d, 1000, 1002, radio);
        });
        EXPECT_EQ(Click(line), PUMP_HANDLED) << c.name;
        EXPECT_EQ(dialogs.Count(), 1u) << c.name;
        // Tasks from earlier cases stay in the book, so the count is compared with its value
        // before this click.
        EXPECT_EQ(Count(m_todo), before + (c.stored ? 1 : 0)) << c.name;
        if (c.stored) {
            BackRecord task = Last(m_todo);
            EXPECT_TRUE(SameDay((const TesDateTime*)BackFieldGet(task, 7, nullptr), Today(c.dayOffset))) << c.name;
            EXPECT_EQ(*(const int*)BackFieldGet(task, 20, nullptr) == 4, c.completed) << c.name;
            if (c.completed) {
                // The completion date is the day of the page, not today: the task counts as done
                // on the day on which it was written down.
                EXPECT_TRUE(SameDay((const TesDateTime*)BackFieldGet(task, 19, nullptr), Today(-3)));
            }
            BackRecClose(task, 0);
            EXPECT_EQ(GetWindowTextLengthA(line->m_edit), 0) << c.name;
        } else {
            char text[64] = "";
            // Cancelling is still a handled press. The difference lies in the text, which must
            // remain so that the user can change it or try again.
            GetWindowTextA(line->m_edit, text, sizeof text);
            EXPECT_STREQ(text, "Renew licence") << c.name;
        }
        line->Destroy(1);
        m_lineObject = nullptr;
    }
}

TEST_F(QuickEntryTest, F2AndShiftTabEndTheLineStoringAndEscapeDropsAndTabIsTheEditsOwn) {
    QuickTaskEntry* line = StartTask();
    BYTE keys[256] = {};
    const struct {
        WPARAM key;
        bool shift;
        int end; // -1 none
    } cases[] = {{VK_F2, false, 1}, {VK_TAB, true, 1}, {VK_ESCAPE, false, 0}, {VK_TAB, false, -1}, {'A', false, -1}};
    for (const auto& c : cases) {
        g_ends.clear();
        GetKeyboardState(keys);
        // Sending a key message does not change the keyboard state, so Shift is set by hand. The
        // high bit, 0x80, marks a key as held down. The state belongs to the thread, which is also
        // the one that handles the message.
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(line->m_edit, WM_KEYDOWN, c.key, 0);
        // The lParam of 0xC0000000 sets the two top bits, as Windows does for a release: the key
        // was down before and is now going up.
        SendMessageA(line->m_edit, WM_KEYUP, c.key, 0xC0000000);
        if (c.end < 0) {
            EXPECT_TRUE(g_ends.empty()) << c.key;
        } else {
            ASSERT_EQ(g_ends.size(), 1u) << c.key << ": the press ends the line once, the release not again";
            EXPECT_EQ(g_ends[0].first, (WPARAM)c.end) << c.key;
            EXPECT_EQ(g_ends[0].second, 0) << c.key;
        }
    }
    // Shift is released again, because the keyboard state of the thread would otherwise carry over
    // into later tests.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

TEST_F(QuickEntryTest, EndStoresOnlyWhenAskedAndTheBookIsWritable) {
    const struct {
        BOOL store;
        int access;
        long stored;
    } cases[] = {{TRUE, 5, 1}, {FALSE, 5, 0}, {TRUE, 2, 0}, {TRUE, 1, 0}};
    for (const auto& c : cases) {
        QuickTaskEntry* line = StartTask();
        // The access level is overwritten after the line has started, so the same writable book
        // serves all cases. Level 5 stores, while 2 and 1 do not, and End answers 1 in all four.
        line->m_access = c.access;
        SetWindowTextA(line->m_edit, "Water plants");
        long before = Count(m_todo);
        EXPECT_EQ(line->End(c.store), 1);
        EXPECT_EQ(Count(m_todo) - before, c.stored) << c.store << "/" << c.access;
        line->Destroy(1);
        m_lineObject = nullptr;
    }
}

TEST_F(QuickEntryTest, TheBooksQueryToFinishEndsTheLineUnlessAStoreIsRunning) {
    QuickTaskEntry* line = StartTask();
    // While a store runs, the query must not end the line, or the line would be taken away under
    // the code that is still using it. Once the flag is cleared, the same event raises the end
    // request.
    line->m_busy = 1;
    PumpRaiseEventEvent(m_book->Hwnd(), PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(g_ends.empty());
    line->m_busy = 0;
    PumpRaiseEventEvent(m_book->Hwnd(), PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    ASSERT_EQ(g_ends.size(), 1u);
    // The first value asks to store. The second is 1 here, unlike the requests raised by the keys,
    // which carry 0.
    EXPECT_EQ(g_ends[0], std::make_pair((WPARAM)1, (LPARAM)1));
}

TEST_F(QuickEntryTest, AnUnknownCallerBeepsStoresNothingAndKeepsTheText) {
    // One contact is added, so the lookup searches a list that has an entry and still finds no
    // match.
    AddContact("Ann", "Lee", std::string("555-1234\0\0", 10), std::string("Acme\0\0", 6), true);
    QuickCallEntry* line = StartCall();
    SetWindowTextA(line->m_edit, "Nobody Known");
    EXPECT_EQ(Click(line), PUMP_HANDLED);
    EXPECT_EQ(g.beeps, 1);
    EXPECT_EQ(g.notFound, 1);
    EXPECT_EQ(g.notFoundName, "Nobody Known");
    EXPECT_EQ(Count(m_calls), 0);
    // All 12 characters of "Nobody Known" are still there, so the user can correct the name
    // instead of typing it again.
    EXPECT_EQ(GetWindowTextLengthA(line->m_edit), 12);
}

TEST_F(QuickEntryTest, AKnownCallerFillsTheCallFromTheContactAndLinksATrackedOne) {
    // A blank first phone is passed over for the first one that is not blank; so are empty
    // slots (a contact with only a mobile number or a second company line).
    AddContact("Ann", "Lee", std::string(" \0" "555-1234\0\0", 12), std::string("Acme Ltd\0\0", 10), true);
    // This phone list has one item, "777", and the company list is only the closing empty item.
    // The call's company field must then come out empty.
    AddContact("Bob", "Ray", std::string("777\0\0", 5), std::string("\0", 1), false);
    // The literals are split because an octal escape takes up to three digits: joined, the second
    // "\0" would swallow digits of 0711. The size 13 counts two empty slots, nine characters and
    // two closing NULs.
    AddContact("Cy", "Dee", std::string("\0\0" "0711 2345\0\0", 13), std::string("\0" "Dee Works\0\0", 12), false);
    const struct {
        const char* typed;
        // The member called company is compared with field 20, which receives the contact's last
        // name. The company line of the contact is in other and goes to field 21.
        const char *name, *company, *phone, *other;
        size_t links;
    } cases[] = {
        {"ann lee", "Ann", "Lee", "555-1234", "Acme Ltd", 1},
        {"Ray", "Bob", "Ray", "777", "", 0},
        {"Dee", "Cy", "Dee", "0711 2345", "Dee Works", 0},
    };
    for (const auto& c : cases) {
        // Only the links are cleared between cases. The other counters run on, which is why
        // ensured is later compared with the position of the case.
        g.links.clear();
        QuickCallEntry* line = StartCall();
        SetWindowTextA(line->m_edit, c.typed);
        long before = Count(m_calls);
        EXPECT_EQ(Click(line), PUMP_HANDLED) << c.typed;
        EXPECT_EQ(g.beeps, 0);
        ASSERT_EQ(Count(m_calls), before + 1) << c.typed;
        BackRecord call = Last(m_calls);
        EXPECT_STREQ(BackFieldGetText(call, 19, 0), c.name);
        EXPECT_STREQ(BackFieldGetText(call, 20, 0), c.company);
        EXPECT_STREQ(BackFieldGetText(call, 18, 0), c.phone);
        EXPECT_STREQ(BackFieldGetText(call, 21, 0), c.other);
        EXPECT_STREQ(BackFieldGetText(call, 22, 0), "Incoming");
        TesDateTime now = {};
        UtilGetNow(&now);
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(call, 7, nullptr);
        EXPECT_TRUE(SameDay(date, Today()));
        EXPECT_EQ(date->hour, now.hour) << "the time of day is the present one";
        BackRecClose(call, 0);
        // Ann is the one contact added with the tracked flag, so hers is the only call that gets a
        // link.
        EXPECT_EQ(g.links.size(), c.links) << c.typed;
        EXPECT_EQ(GetWindowTextLengthA(line->m_edit), 0) << "the line is emptied";
        // The pointer difference gives the position of the case, so the expected totals are 1, 2
        // and 3: one request for each stored call.
        EXPECT_EQ(g.ensured, (int)(&c - cases) + 1);
        line->Destroy(1);
        m_lineObject = nullptr;
    }
}

TEST_F(QuickEntryTest, AnEntryTheSectionDidNotStoreKeepsTheTextForTheNextPress) {
    // A tracked contact: its call is linked to it only once the call is in the book.
    AddContact("Ann", "Lee", std::string("555\0\0", 5), std::string("\0", 1), true);
    const struct {
        bool call;
        const char* typed;
    } cases[] = {{false, "Buy stamps"}, {true, "Ann Lee"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QuickEntry* line = nullptr;
        HWND edit = nullptr;
        BackTable table = c.call ? m_calls : m_todo;
        if (c.call) {
            // Each kind of line has its own edit window, so the handle is taken from the concrete
            // type before the common base pointer is used.
            QuickCallEntry* call = StartCall();
            line = call;
            edit = call->m_edit;
        } else {
            QuickTaskEntry* task = StartTask();
            line = task;
            edit = task->m_edit;
        }
        g = Doubles();
        // The section now lets the request pass without writing. This is different from a failure:
        // the press is still handled and the line stays open.
        g_storeWrites = false;
        SetWindowTextA(edit, c.typed);
        EXPECT_EQ(Click(line), PUMP_HANDLED);
        EXPECT_TRUE(g_ends.empty()) << "the line stays open";
        EXPECT_EQ(Count(table), 0);
        EXPECT_FALSE(line->Stored());
        EXPECT_EQ(g.selected, 0) << "nothing stored, nothing selected";
        EXPECT_TRUE(g.links.empty()) << "nothing stored, nothing linked";
        char text[64] = "";
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, c.typed) << "the typed text stays in the line";
        // The section takes it the next time: the same text is stored once.
        g_storeWrites = true;
        EXPECT_EQ(Click(line), PUMP_HANDLED);
        ASSERT_EQ(Count(table), 1);
        // Stored is checked for the call line alone. A task line moves on to a fresh record after
        // storing, so its state no longer speaks of the entry just written.
        EXPECT_TRUE(line->Stored() || !c.call) << "a task line starts its next record";
        EXPECT_EQ(GetWindowTextLengthA(edit), 0);
        BackRecord stored = Last(table);
        EXPECT_STREQ(BackFieldGetText(stored, c.call ? 19 : 9, 0), c.call ? "Ann" : c.typed);
        // The link is made at the second press, when the call exists in the book. One link in
        // total shows that the first press did not leave one behind.
        EXPECT_EQ(g.links.size(), c.call ? 1u : 0u) << "the stored call is linked to its tracked caller";
        BackRecClose(stored, 0);
        line->Destroy(1);
        m_lineObject = nullptr;
    }
}

TEST_F(QuickEntryTest, AFailedDateButtonCommitEndsTheLineDropping) {
    QuickTaskEntry* line = StartTask();
    SetWindowTextA(line->m_edit, "Call the plumber");
    // The service is swapped for one that fails. The lambda captures nothing, so it converts to a
    // plain function pointer, and TearDown restores the whole table.
    QuickEntryGetServices()->normalizeDates = [](HWND, INT_PTR) -> BOOL { return FALSE; };
    EXPECT_EQ(Click(line), PUMP_FAIL);
    ASSERT_EQ(g_ends.size(), 1u);
    // The first value, 0, ends the line without another attempt to store, which would meet the
    // same failure. The edit window still holds the text at this point.
    EXPECT_EQ(g_ends[0], std::make_pair((WPARAM)0, (LPARAM)1));
    EXPECT_EQ(Count(m_todo), 0);
    char text[64] = "";
    GetWindowTextA(line->m_edit, text, sizeof text);
    EXPECT_STREQ(text, "Call the plumber") << "a failed store leaves the text in the line";
}

TEST_F(QuickEntryTest, DestroyTakesTheButtonsWindowsAndSubclassAway) {
    QuickCallEntry* line = StartCall();
    HWND edit = line->m_edit;
    ASSERT_NE(line->m_lookupButton, nullptr);
    EXPECT_EQ(PumpObjectAttributes(line->m_lookupButton)->id, QUICK_LOOKUP_BUTTON_ID);
    line->Destroy(1);
    m_lineObject = nullptr;
    // The handle was saved before Destroy, because the line must not be read afterwards.
    EXPECT_FALSE(IsWindow(edit));
    int buttons = 0;
    // Both the date button and the look-up button hang under the page, so counting objects of type
    // 4097 among its children finds either one if it was left behind.
    for (PumpObject* o = m_page->firstChild; o; o = o->next)
        if (PumpObjectAttributes(o)->type == 4097) ++buttons;
    EXPECT_EQ(buttons, 0);
    // The subclass slot is free again.
    HWND other = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, m_book->Hwnd(), nullptr, nullptr, nullptr);
    // A plain edit window can be subclassed only if the line has given the slot back. It is
    // released again straight away, so that the next line can take it.
    EXPECT_TRUE(QuickEntrySubclass(other));
    EXPECT_TRUE(QuickEntryUnsubclass(other));
    DestroyWindow(other);
}

}  // namespace

namespace {

TEST_F(QuickEntryTest, ACallOnAnEarlierPageAsksWhetherToKeepTheDayAndMarkIt) {
    AddContact("Ann", "Lee", std::string("555\0\0", 5), std::string("\0", 1), false);
    m_view.leftDate = Today(-2);
    const struct {
        const char* name;
        int button, radio;
        bool stored, marked;
        int dayOffset;
    } cases[] = {
        {"first choice: kept and marked", IDOK, 0, true, true, -2},
        {"second: moved to now", IDOK, 1001, true, false, 0},
        {"cancel stores nothing", IDCANCEL, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        TesScriptedDialogs dialogs;
        QuickCallEntry* line = StartCall();
        SetWindowTextA(line->m_edit, "Ann Lee");
        int radio = c.radio;
        // A call offers two choices, 1000 and 1001, where a task offers three. The first is preset
        // here too, so confirming without a choice keeps the day.
        dialogs.Answer(c.button, [radio](HWND d) {
            EXPECT_EQ(IsDlgButtonChecked(d, 1000), BST_CHECKED);
            if (radio) CheckRadioButton(d, 1000, 1001, radio);
        });
        long before = Count(m_calls);
        EXPECT_EQ(Click(line), PUMP_HANDLED) << c.name;
        EXPECT_EQ(dialogs.Count(), 1u) << c.name;
        ASSERT_EQ(Count(m_calls), before + (c.stored ? 1 : 0)) << c.name;
        if (c.stored) {
            BackRecord call = Last(m_calls);
            // Field 8 holds the day the call is filed under. The second choice gives offset 0,
            // today, although the page shows a day two days back.
            EXPECT_TRUE(SameDay((const TesDateTime*)BackFieldGet(call, 8, nullptr), Today(c.dayOffset))) << c.name;
            // Field 24 is the mark, and any value other than 0 counts as set. Only the call kept
            // on its past day carries it.
            EXPECT_EQ(*(const DWORD*)BackFieldGet(call, 24, nullptr) != 0, c.marked) << c.name;
            BackRecClose(call, 0);
        }
        line->Destroy(1);
        m_lineObject = nullptr;
    }
}

}  // namespace

namespace {

// Runs inside the picker's message loop: chooses a name and presses a key in the list.
const char* g_pickName = nullptr;
// The key is set for each case: Return takes the chosen name, Escape closes the picker without it.
WPARAM g_pickKey = VK_RETURN;
// The timer goes on firing until the picker's window exists, so early calls just return and leave
// it running. Once the window is found, the timer is killed first, so the choice is made a single
// time.
void CALLBACK DrivePicker(HWND, UINT, UINT_PTR id, DWORD) {
    HWND picker = FindWindowA("TesNamePicker", nullptr);
    if (!picker) return;
    KillTimer(nullptr, id);
    HWND list = GetWindow(picker, GW_CHILD);
    // The start index of -1 makes the search begin at the top of the list. The match must be the
    // whole text, not just its beginning.
    int i = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)g_pickName);
    SendMessageA(list, LB_SETCURSEL, i, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2) << "the two contacts, not the letter tabs";
    // The key is posted, not sent, so the picker's loop handles it after this callback has
    // returned. The picker is then not closed while the callback is still working with its list.
    PostMessageA(list, WM_KEYDOWN, g_pickKey, 0);
}

TEST_F(QuickEntryTest, TheLookUpButtonsPickerPutsThePickedNameIntoTheLineOrLeavesItOnEscape) {
    AddContact("Ann", "Lee", std::string("1\0\0", 3), std::string("\0", 1), false);
    AddContact("Zoe", "Park", std::string("2\0\0", 3), std::string("Parks Dept\0\0", 12), false);
    const struct {
        WPARAM key;
        const char* text;
    } cases[] = {{VK_RETURN, "Zoe Park"}, {VK_ESCAPE, "typed"}};
    for (const auto& c : cases) {
        QuickCallEntry* line = StartCall();
        SetWindowTextA(line->m_edit, "typed");
        g_pickName = "Zoe Park";
        g_pickKey = c.key;
        UINT_PTR timer = SetTimer(nullptr, 0, 20, DrivePicker);
        ASSERT_NE(timer, 0u);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(line->m_lookupButton);
        EXPECT_EQ(attr->id, QUICK_LOOKUP_BUTTON_ID);
        // The call returns only when the picker is closed, so the timer has to be started before
        // it. All checks below see the state after the choice.
        EXPECT_EQ(line->LookupButtonClicked(), PUMP_HANDLED);
        // The callback normally stops the timer itself. This call covers the case in which it
        // never found a picker.
        KillTimer(nullptr, timer);
        EXPECT_EQ(FindWindowA("TesNamePicker", nullptr), nullptr) << "the picker has closed";
        EXPECT_EQ(line->m_picker, nullptr);
        char text[64] = "";
        GetWindowTextA(line->m_edit, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(GetFocus(), line->m_edit) << "the focus is back in the line";
        // The name box must count as filled in both cases, with the picked name after Return and
        // with the earlier text after Escape.
        EXPECT_EQ(BackNameBoxIsEmpty(line->m_edit), 0);
        line->Destroy(1);
        m_lineObject = nullptr;
    }
}

}  // namespace

namespace {


TEST_F(QuickEntryTest, TheDateButtonShowsItsNormalPressedAndDisabledPicturesOnTheButtonFace) {
    QuickTaskEntry* line = StartTask();
    PumpObject* button = line->m_dateButton;
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
    const RECT r = attr->rect;
    // The helper replaces all flags of the button and calls its paint function directly, so the
    // picture depends only on the flags passed in.
    auto paint = [&](DWORD flags, TesCanvas& canvas) {
        attr->flags = flags;
        EXPECT_TRUE(button->paint(m_book->Hwnd(), canvas.Dc(), button, attr));
    };
    TesCanvas normal(600, 100), pressed(600, 100), disabled(600, 100), again(600, 100);
    paint(0, normal);
    paint(QUICK_BUTTON_PRESSED, pressed);
    paint(QUICK_BUTTON_DISABLED, disabled);
    // The normal look is painted a second time after the other two. Equal canvases show that
    // painting leaves nothing behind that changes the next picture.
    paint(0, again);
    EXPECT_EQ(normal.CountDifferences(again), 0);
    EXPECT_GT(normal.CountDifferences(pressed), 0);
    EXPECT_GT(normal.CountDifferences(disabled), 0);
    EXPECT_GT(pressed.CountDifferences(disabled), 0);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The probe sits one pixel in from the left and one row above the bottom edge line, in a
    // corner that the picture leaves free.
    EXPECT_EQ(normal.Pixel(r.left + 1, r.bottom - 2), face) << "the face inside the raised edge";
    EXPECT_EQ(normal.Pixel(r.left, r.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(normal.Pixel(r.right - 1, r.bottom - 1), GetSysColor(COLOR_BTNSHADOW));
    // Pressed, the button sinks between dark left and right edges; its top and bottom stay flat.
    const int middle = (r.top + r.bottom) / 2;
    EXPECT_EQ(pressed.Pixel(r.left, middle), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.Pixel(r.right - 1, middle), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.Pixel(r.left + 1, r.top), face);
    EXPECT_EQ(pressed.Pixel(r.left + 1, r.bottom - 1), face);
    // The disabled picture is drawn only in greys.
    int coloured = 0;
    // Two pixels are left out on each side to skip the edge lines. Of the 20 by 20 square this
    // leaves 16 by 16, columns 382 to 397 and rows 42 to 57.
    for (int x = r.left + 2; x < r.right - 2; ++x)
        for (int y = r.top + 2; y < r.bottom - 2; ++y) {
            COLORREF p = disabled.Pixel(x, y);
            // A pixel is grey when its red, green and blue values are equal, so one unequal pair
            // is enough to count it as coloured.
            if (GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p)) ++coloured;
        }
    EXPECT_EQ(coloured, 0);
}

}  // namespace

namespace {

TEST_F(QuickEntryTest, TurningAwayHidesTheCallLineAndACallStoredAfterItEndsTheLine) {
    AddContact("Ann", "Lee", std::string("1\0\0", 3), std::string("\0", 1), false);
    QuickCallEntry* line = StartCall();
    // The window's own WS_VISIBLE bit is read, because IsWindowVisible would also depend on
    // whether the book window itself is shown.
    auto shown = [&] { return (GetWindowLongA(line->m_edit, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown());
    PumpRaiseEventEvent(m_book->Hwnd(), PUMP_MSG_SECTIONS_LEAVING, 0, 0, nullptr, nullptr);
    EXPECT_EQ(line->m_pageLeft, 1);
    EXPECT_FALSE(shown());
    // Turning away only hides the line. It must not end it yet, as a call may still be stored from
    // it, which the click below does.
    EXPECT_TRUE(g_ends.empty());
    SetWindowTextA(line->m_edit, "Ann Lee");
    EXPECT_EQ(Click(line), PUMP_HANDLED);
    EXPECT_EQ(Count(m_calls), 1);
    ASSERT_EQ(g_ends.size(), 1u);
    // The end request comes after the call has been stored, so its first value is 0: a request to
    // store here could write the same call a second time.
    EXPECT_EQ(g_ends[0], std::make_pair((WPARAM)0, (LPARAM)0));
}

}  // namespace
