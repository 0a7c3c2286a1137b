// The program's own menu items of the sections and the small main-window commands, on the
// real main window with a real book: a new book opens on today, Go to Today asks for today,
// the palette query is answered, the numbered items open a section's entry dialog or turn
// to the page the section names, a section whose dialog is open opens no second one, and a
// read-only book keeps its new-entry items grey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/section_list.h"
#include "clock.h"
#include "message_boxes.h"
#include "render/render.h"
#include "section_class.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

const UINT kGoToday = 13020;
const UINT kNoNewEntry = 5389;

// The sections of the book behind their dividers, in book order.
std::vector<SectionLeafData*> Dividers(AppData* app) {
    std::vector<SectionLeafData*> leaves;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->leafWord && s->ownerData) leaves.push_back((SectionLeafData*)s->ownerData);
    return leaves;
}

SectionLeafData* DividerOf(AppData* app, DWORD type) {
    for (SectionLeafData* leaf : Dividers(app))
        if (leaf->section && leaf->section->type == type) return leaf;
    return nullptr;
}

struct FoundDialogs {
    HWND book;
    std::vector<HWND> list;
};

BOOL CALLBACK CollectOwnedDialog(HWND w, LPARAM p) {
    auto* f = (FoundDialogs*)p;
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == f->book) f->list.push_back(w);
    return TRUE;
}

// The program's dialogs on show, owned by the book window.
std::vector<HWND> OpenDialogs(HWND book) {
    FoundDialogs found{book, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedDialog, (LPARAM)&found);
    return found.list;
}

bool Greyed(HWND window, UINT id) {
    UINT state = GetMenuState(GetMenu(window), id, MF_BYCOMMAND);
    return state != (UINT)-1 && (state & MF_GRAYED);
}

int Command(HWND window, UINT id) {
    int answer = PumpRaiseEventEvent(window, WM_COMMAND, id, 0, nullptr, nullptr);
    PumpPendingMessages();
    return answer;
}

// What 5444 carried, seen ahead of the sections.
struct GoToDateSeen {
    int count = 0;
    WPARAM wParam = 0;
    TesDateTime date{};
};
GoToDateSeen g_goToDate;
int RecordGoToDate(PumpMsg* msg, uintptr_t*) {
    ++g_goToDate.count;
    g_goToDate.wParam = msg->wParam;
    if (auto* request = (const EdgeTabGoToDate*)msg->lParam) g_goToDate.date = request->date;
    return PUMP_CONTINUE;
}

class SectionItemsInProgram : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

} // namespace

TEST_F(SectionItemsInProgram, ANewBookOpensOnTodayAndGoToTodayAsksForToday) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    const TesDateTime now = {2027, 3, 10, 9, 30, 0, 0};
    TesFixedClock clock(now);
    HWND window = nullptr;
    AppData* app = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(dir.File("Today.TS6"), &window, &app));
    SectionLeafData* calendar = DividerOf(app, SECTION_TYPE_CALENDAR);
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(app->LeftSection == calendar->section || app->RightSection == calendar->section)
        << "a new book opens on today's page";

    ASSERT_TRUE(BookTurnTo(window, 25094, nullptr, 0, 1));
    ASSERT_NE(app->RightSection, calendar->section);
    g_goToDate = GoToDateSeen();
    PumpHandler* recorder = PumpAddEventEvent(window, PUMP_MSG_GO_TO_DATE, PUMP_FRONT, nullptr, RecordGoToDate, nullptr);
    ASSERT_TRUE(recorder);
    EXPECT_NE(Command(window, kGoToday), PUMP_FAIL);
    PumpRemoveEventEvent(window, PUMP_MSG_GO_TO_DATE, recorder);
    EXPECT_EQ(g_goToDate.count, 1);
    EXPECT_EQ(g_goToDate.wParam, 1u);
    EXPECT_EQ(memcmp(&g_goToDate.date, &now, sizeof now), 0) << g_goToDate.date.year << "-" << (int)g_goToDate.date.month
                                                            << "-" << (int)g_goToDate.date.day;
    EXPECT_TRUE(app->LeftSection == calendar->section || app->RightSection == calendar->section)
        << "the Calendar took the date";

    // The palette query is answered (1: the window took it), here on a screen without a
    // palette, where nothing needs realising: the clipboard tool keeps its piece of desk.
    RenderDropToolFacesIfDeskChanged(window);
    PumpObject* tool = PumpGetObjectFromID(window, 0x80000121u);
    ASSERT_TRUE(tool);
    struct PumpObjectAttributes* toolAttr = PumpObjectAttributes(tool);
    if (!toolAttr->cursor) toolAttr->cursor = (uintptr_t)CreateBitmap(4, 4, 1, 1, nullptr);
    const uintptr_t face = toolAttr->cursor;
    EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 1);
    RenderDropToolFacesIfDeskChanged(window);
    EXPECT_EQ(toolAttr->cursor, face);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}

TEST_F(SectionItemsInProgram, TheItemsOpenTheSectionsDialogOnceAndTurnToTheNamedPage) {
    TesTempDir dir;
    const std::string path = dir.File("Items.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(path, &window, &app));
    SectionLeafData* address = DividerOf(app, SECTION_TYPE_ADDRESS);
    ASSERT_TRUE(address);
    ASSERT_EQ(address->newEntryCommand, 4102u) << "the new book's third section";
    EXPECT_FALSE(Greyed(window, 4102));

    // 4102 opens the Address's entry dialog; while it is open the section opens no other.
    ASSERT_TRUE(OpenDialogs(window).empty());
    EXPECT_NE(Command(window, 4102), PUMP_FAIL);
    std::vector<HWND> open = OpenDialogs(window);
    ASSERT_EQ(open.size(), 1u);
    char caption[64] = "";
    GetWindowTextA(open[0], caption, sizeof caption);
    EXPECT_STREQ(caption, "New Address");
    EXPECT_TRUE(Greyed(window, 4102));
    // Again through the command, and as a double click on a card asks (5439 with the section).
    EXPECT_NE(Command(window, 4102), PUMP_FAIL);
    SectionOpenEntryRequest request{};
    request.section = address->section;
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_EQ(OpenDialogs(window), open);

    // Closing the dialog (5457) gives the item back, and the next 4102 opens a dialog again.
    SendMessageA(open[0], WM_COMMAND, IDCANCEL, 0);
    PumpPendingMessages();
    ASSERT_TRUE(OpenDialogs(window).empty());
    EXPECT_FALSE(AppHasModeless());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(Greyed(window, 4102));
    EXPECT_NE(Command(window, 4102), PUMP_FAIL);
    open = OpenDialogs(window);
    ASSERT_EQ(open.size(), 1u);
    SendMessageA(open[0], WM_COMMAND, IDCANCEL, 0);
    PumpPendingMessages();
    EXPECT_FALSE(AppHasModeless()) << "both dialogs are gone";
    EXPECT_EQ(boxes.Count(), 0u);

    // 5100 and 5102 turn to the page that the section names (5456), from the front cover.
    for (UINT command : {5100u, 5102u}) {
        SectionLeafData* leaf = Dividers(app)[command - 5100];
        EdgeTabTurnTarget target{leaf->section, 0};
        ASSERT_NE(PumpRaiseEventEvent(window, PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr), PUMP_FAIL);
        ASSERT_TRUE(BookTurnTo(window, 25094, nullptr, 0, 1));
        EXPECT_NE(Command(window, command), PUMP_FAIL) << command;
        const bool right = target.page % 2 == 0;
        EXPECT_EQ(right ? app->RightSection : app->LeftSection, target.section) << command;
        EXPECT_EQ(right ? app->RightPage : app->LeftPage, target.page) << command;
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;

    // Read only: the new-entry commands are bound under 5389, their items stay grey, also
    // after a section's dialog is reported closed.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0);
    ASSERT_EQ(BackFileGetAccess(app->BookFile), 2);
    address = DividerOf(app, SECTION_TYPE_ADDRESS);
    ASSERT_TRUE(address);
    EXPECT_TRUE(PumpIsCommandRegistered(window, kNoNewEntry));
    for (UINT id = 4100; id < 4100 + Dividers(app).size() && id <= 4108; ++id) {
        EXPECT_FALSE(PumpIsCommandRegistered(window, id)) << id;
        EXPECT_TRUE(Greyed(window, id)) << id;
    }
    EXPECT_TRUE(PumpIsCommandRegistered(window, 5102)) << "turning to a section stays";
    PumpRaiseEventEvent(window, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)address->section, nullptr, nullptr);
    EXPECT_TRUE(Greyed(window, 4102));
    EXPECT_FALSE(address->busy);

    AppShutdown(GetModuleHandleA(nullptr), window);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SectionItemsInProgram, ElevenSectionsGiveNineNumberedItemsAndTheMoreItems) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(dir.File("Eleven.TS6"), &window, &app));
    for (int i = 0; Dividers(app).size() < 11; ++i) {
        const std::string name = "Errands " + std::to_string(i);
        ASSERT_TRUE(SectAddSection(window, name.c_str(), SECTION_TYPE_TODO, SectNewSectionPosition(window, nullptr)));
        ASSERT_TRUE(SectRebuildBookView(window));
        ASSERT_LT(i, 11);
    }
    ASSERT_EQ(Dividers(app).size(), 11u);
    HMENU entryIn = GetSubMenu(GetSubMenu(GetMenu(window), 3), 1);
    HMENU turnTo = GetSubMenu(GetSubMenu(GetMenu(window), 4), 4);
    ASSERT_EQ(GetMenuItemCount(entryIn), 10);
    ASSERT_EQ(GetMenuItemCount(turnTo), 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(GetMenuItemID(entryIn, i), 4100u + i);
        EXPECT_EQ(GetMenuItemID(turnTo, i), 5100u + i);
        EXPECT_FALSE(Greyed(window, 4100 + i)) << i;
        EXPECT_FALSE(Greyed(window, 5100 + i)) << i;
    }
    EXPECT_EQ(GetMenuItemID(entryIn, 9), 4002u);
    EXPECT_EQ(GetMenuItemID(turnTo, 9), 5004u);
    EXPECT_FALSE(Greyed(window, 4002));
    EXPECT_FALSE(Greyed(window, 5004));
    // The eleventh is bound without items.
    EXPECT_TRUE(PumpIsCommandRegistered(window, 4110));
    EXPECT_TRUE(PumpIsCommandRegistered(window, 5110));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}
