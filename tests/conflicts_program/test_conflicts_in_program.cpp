// Conflicts in the running program's book: the File menu's command opens the dialog once a
// book is open, over an appointment of the Calendar and its competing version; Show turns the
// book to the version, Delete takes it out of the book, and the command goes with the book.
// A click on the appointment's conflict marker on today's page drops down its versions.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "entry/conflicts.h"
#include "entry/conflicts_res.h"
#include "message_boxes.h"
#include "pump_msgs.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// Field numbers of a Calendar row that Appointment fills in. Field 0, read elsewhere in these
// tests, holds the row's id.
enum { kStart = 7, kEnd = 8, kSubject = 9 };

class ConflictsInProgram : public testing::Test {
protected:
    // Each test shuts the program down itself at its end, so a window is found here when a fatal
    // assertion cut the test short. The records are closed before that window is destroyed.
    void TearDown() override {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    // The list holds leaf instances besides the sections, so a match must have no leafWord and an
    // open table. The first match wins, and null means there is none.
    SectionInstance* SectionOf(DWORD type) {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
        return nullptr;
    }
    // The appointment runs from 10 to 11 on the computer's current day, so it belongs on today's
    // page. The handle goes into m_records, which closes it later, so callers must not close it
    // themselves.
    BackRecord Appointment(SectionInstance* calendar, const char* subject) {
        BackRecord r = BackRecCreate(calendar->sectionTable);
        SYSTEMTIME now;
        GetLocalTime(&now);
        TesDateTime start = {(uint16_t)now.wYear, (uint8_t)now.wMonth, (uint8_t)now.wDay, 10, 0, 0, 0};
        TesDateTime end = start;
        end.hour = 11;
        EXPECT_TRUE(BackFieldSet(r, kStart, &start, 1));
        EXPECT_TRUE(BackFieldSet(r, kEnd, &end, 1));
        EXPECT_TRUE(BackFieldSet(r, kSubject, subject, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }
    // Looks the row up again by the id read through the handle r, which the tests keep open even
    // after the dialog has deleted the row.
    bool Stored(SectionInstance* calendar, BackRecord r) {
        BackRecord again = BackRecFind(calendar->sectionTable, 0, BackFieldGet(r, 0, nullptr), 1);
        // Not finding the row is an expected answer here, so no error from the lookup is left
        // behind for later code.
        UtilClearError();
        if (again <= 0) return false;
        BackRecClose(again, 0);
        return true;
    }

    TesTempDir m_dir;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    std::vector<BackRecord> m_records;
};

// The conflict marker the Calendar's page shows for an entry.
struct MarkerSearch {
    const void* id;
    PumpObject* found;
};

// Returns 1 each time, so the walk goes on to the end, and the test on found keeps the first
// match.
int FindMarker(UINT, HWND, PumpObject* object, void* user) {
    auto* search = (MarkerSearch*)user;
    const struct PumpObjectAttributes* attr = object->attributes;
    auto entry = attr ? (BackRecord)attr->entry : 0;
    if (attr && attr->id == 0x80000181u && entry > 0 && !search->found) {
        const void* id = BackFieldGet(entry, 0, nullptr);
        // Ids are compared rather than handles, because the page may hold a handle of its own to
        // the same row.
        if (id && BackIdCompare(id, search->id) == 0 && PumpIsObjectVisible(object)) search->found = object;
    }
    return 1;
}

// What the pop-up held when it was tracked, and the item chosen then.
std::vector<int> g_kinds;
UINT g_choose = 0;
HWND g_window = nullptr;

VOID CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_choose) PostMessageA(g_window, WM_COMMAND, g_choose, 0);
    EndMenu();
}

// Unlike a callback set per test, this hook makes the choice itself: it records the kinds and
// picks the dialog item's id, which CloseMenu posts 50 ms later.
void Track(HWND window, HMENU menu) {
    if (!menu) return;
    g_window = window;
    SendMessageA(window, WM_INITMENUPOPUP, (WPARAM)menu, 0);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID;
        GetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
        auto* item = (const ConflictMenuItem*)info.dwItemData;
        g_kinds.push_back(item ? item->kind : -1);
        if (item && item->kind == CONFLICT_ITEM_DIALOG) g_choose = info.wID;
    }
    SetTimer(nullptr, 0, 50, CloseMenu);
}

// Returns at most 299 characters, since the control copies the label into this buffer with its
// ending null.
std::string ItemText(HWND tree, HTREEITEM item) {
    char text[300] = "";
    TVITEMA info = {};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&info);
    return text;
}

TEST_F(ConflictsInProgram, TheFileCommandOpensTheDialogWhereAVersionIsShownAndDeleted) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(m_dir.File("Conflicts.TS6"), &m_window, &m_app));
    SectionInstance* calendar = SectionOf(256);
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(PumpIsCommandRegistered(m_window, CMD_FILE_CONFLICTS)) << "registered when the book opened";
    BackRecord dentist = Appointment(calendar, "Dentist");
    BackRecord version = 0;
    ASSERT_TRUE(BackTestMakeConflict(dentist, 0, &version));
    m_records.push_back(version);
    // A different subject lets the two rows be told apart in the tree.
    ASSERT_TRUE(BackFieldSet(version, kSubject, "Dentist, moved", -1));
    ASSERT_TRUE(BackRecWrite(version, 1));
    // The book is turned away from the Calendar first. Otherwise onCalendar would be true even if
    // Show did nothing.
    ASSERT_TRUE(BookTurnTo(m_window, 25094, nullptr, 0, 1));
    ASSERT_NE(m_app->LeftSection, calendar);
    ASSERT_NE(m_app->RightSection, calendar);

    TesScriptedDialogs dialogs;
    std::vector<std::string> texts;
    int left = -1;
    bool onCalendar = false;
    dialogs.Answer(IDOK, [&](HWND d) {
        HWND tree = GetDlgItem(d, IDC_CONFLICT_TREE);
        auto root = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        ASSERT_TRUE(root);
        auto child = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root);
        // A failure here leaves only the callback. texts then stays empty, and the size check
        // after the dialog ends the test.
        ASSERT_TRUE(child);
        texts = {ItemText(tree, root), ItemText(tree, child)};
        // Show and Delete work on the tree's selected item, so the version is selected before
        // either command is sent.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)child);
        SendMessageA(d, WM_COMMAND, IDC_CONFLICT_SHOW, 0);
        // Read between the two commands, so that it reflects Show alone and not what Delete does
        // to the page.
        onCalendar = m_app->LeftSection == calendar || m_app->RightSection == calendar;
        SendMessageA(d, WM_COMMAND, IDC_CONFLICT_DELETE, 0);
        left = (int)SendMessageA(tree, TVM_GETCOUNT, 0, 0);
    });
    EXPECT_NE(PumpRaiseEventEvent(m_window, WM_COMMAND, CMD_FILE_CONFLICTS, 0, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    ASSERT_EQ(dialogs.Count(), 1u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Dentist"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("Dentist, moved"), std::string::npos) << texts[1];
    EXPECT_TRUE(onCalendar) << "Show turned the book to the version's section";
    EXPECT_EQ(left, 1) << "only the entry is left in the tree";
    EXPECT_FALSE(Stored(calendar, version));
    EXPECT_TRUE(Stored(calendar, dentist));
    EXPECT_FALSE(BackRecHasLinks(dentist, BACK_LINK_CONFLICT));
    // The command goes with the book.
    for (BackRecord r : m_records) BackRecClose(r, 0);
    // Emptied so that TearDown does not close the same handles a second time. They are closed
    // before the file they belong to.
    m_records.clear();
    EXPECT_EQ(FileCloseUnasked(m_window), 1);
    EXPECT_FALSE(PumpIsCommandRegistered(m_window, CMD_FILE_CONFLICTS));
    // No box is expected, so each one shown fails the test with its text, which also tells what
    // went wrong.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(ConflictsInProgram, AClickOnTheConflictMarkerOfAnAppointmentDropsDownItsVersions) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(m_dir.File("Marker.TS6"), &m_window, &m_app));
    SectionInstance* calendar = SectionOf(256);
    ASSERT_TRUE(calendar);
    BackRecord dentist = Appointment(calendar, "Dentist");
    BackRecord version = 0;
    ASSERT_TRUE(BackTestMakeConflict(dentist, 0, &version));
    m_records.push_back(version);
    // Today's page shows the appointment, with its marker now that it has versions.
    ASSERT_TRUE(m_app->LeftSection == calendar || m_app->RightSection == calendar);
    // The page was laid out before these rows were added, so it is rebuilt to get the
    // appointment's marker.
    ASSERT_TRUE(BookRefreshSectionPage(m_window, calendar, -1));
    PumpPendingMessages();
    MarkerSearch search = {BackFieldGet(dentist, 0, nullptr), nullptr};
    PumpWalkObjectsOfType(m_window, nullptr, 19, FindMarker, &search);
    ASSERT_TRUE(search.found) << "the page shows the appointment's conflict marker";

    // The hook goes in only after the program is running, and the previous one is put back right
    // after the click, before assertions that could leave the test early.
    ConflictMenuTrackHook old = ConflictMenuSetTrackHook(Track);
    g_kinds.clear();
    g_choose = 0;
    TesScriptedDialogs dialogs;
    int count = -1;
    dialogs.Answer(IDCANCEL, [&](HWND d) { count = (int)SendDlgItemMessageA(d, IDC_CONFLICT_TREE, TVM_GETCOUNT, 0, 0); });
    const RECT& r = search.found->attributes->rect;
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = at;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    // The press opens the menu, so its loop, the timer and the chosen command run in here. The
    // release is posted only afterwards.
    PumpPendingMessages();
    PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpPendingMessages();
    ConflictMenuSetTrackHook(old);
    EXPECT_EQ(g_kinds, std::vector<int>({CONFLICT_ITEM_VERSION, CONFLICT_ITEM_DIALOG}));
    ASSERT_EQ(dialogs.Count(), 1u) << "the dialog item opened the dialog";
    // The count covers the root as well as its child: 1 + 1.
    EXPECT_EQ(count, 2) << "the appointment and its version";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

} // namespace
