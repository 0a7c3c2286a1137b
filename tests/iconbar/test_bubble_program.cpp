// Bubble help on the started program's book window with the real bubble library: the rest
// before a bubble, where it shows and what it shows, what ends it, menu items, and the
// library given back.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "app_res.h"
#include "book/bubble/bubble.h"
#include "book/bubble/bubble_private.h"
#include "book_handlers.h"
#include "book_window_links.h"
#include "framework/section_instance.h"
#include "sections/address/address.h"
#include "sections/calendar/calendar.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// Handlers are registered per object type, so later tests also use the next three numbers
// (kTestType + 1 to + 3) to keep their objects apart from this one.
const UINT kTestType = 7321;
const UINT kTestObjectId = 0x7321;

// Time and pointer place, in screen coordinates, as the bubble code sees them. A test passes time
// by adding to g_now and never waits for the rest. SetUp resets g_now but not g_pointer, so a test
// that depends on the place sets it first.
DWORD g_now;
POINT g_pointer;
DWORD FakeTicks() { return g_now; }
BOOL FakePoint(POINT* out) {
    *out = g_pointer;
    // TRUE tells the caller that the point was filled in, as GetCursorPos would.
    return TRUE;
}

// A test object that explains itself with the text of New book.
int AnswerWithString(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    auto* query = (BubbleQuery*)msg->lParam;
    query->hasText = TRUE;
    // The answer is a module and a string id, not the text itself; loading the string is left to
    // the asker.
    query->module = UtilGetResourceModule();
    query->stringId = 15330;
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

// A bubble window that exists but is hidden counts as no bubble, so the tests need not care
// whether a finished bubble is destroyed or just hidden.
HWND VisibleBubble() {
    HWND bubble = FindWindowA("TesBubble", nullptr);
    return bubble && IsWindowVisible(bubble) ? bubble : nullptr;
}

// Width the bubble takes for a text, as the library measures it: within a few pixels.
bool BubbleFits(HWND bubble, const std::string& text) {
    RECT r;
    GetWindowRect(bubble, &r);
    HDC dc = GetDC(bubble);
    // A fresh device context carries the system font, so the GUI font has to be selected before
    // measuring, or the width would be that of other glyphs.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
    ReleaseDC(bubble, dc);
    int width = r.right - r.left;
    // A text 100 pixels wide fits a bubble of 100 to 124 pixels; the surplus leaves room for
    // border and margins. The check compares widths, not words.
    return width >= extent.cx && width <= extent.cx + 24;
}

std::string LoadText(UINT id) {
    // The buffer starts empty, so an id without a string gives "". A string longer than 511
    // characters is cut.
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Saves the screen rectangle as a 24-bit BMP, for a person to look at.
void SaveScreen(const RECT& r, const std::string& path) {
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    // A positive height makes the bitmap bottom-up, which is the row order a BMP file expects, so
    // the bits can be written out as they are.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch its calls; without the flush the bits could be read before the copy has
    // reached them.
    GdiFlush();
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16.
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    // The pixels follow the two headers directly, so their offset is the headers' size and the
    // file size is that plus stride times height.
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info.bmiHeader + stride * h), 0, 0,
                             (DWORD)(sizeof file + sizeof info.bmiHeader)};
    // When the file cannot be opened the picture is skipped silently; no check depends on it.
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(&file, sizeof file, 1, f);
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f);
        fwrite(bits, stride, (size_t)h, f);
        fclose(f);
    }
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// Runs the whole program once per test, with a fake clock and pointer. Each test calls StartWith
// itself instead of leaving it to SetUp, because the BubbleHelp setting has to be chosen before
// the program starts.
class BubbleInProgram : public testing::Test {
protected:
    void StartWith(int bubbleHelp) {
        // Written before AppStartup, so that the program comes up with the menu item already in
        // the state the test asks for.
        UtilWriteProfileInt(APP_SETTINGS_KEY, "BubbleHelp", bubbleHelp, nullptr, UTIL_PROFILE_USER);
        // The test book windows of this area take the class name; the program registers its own.
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        // Startup goes on through posted messages after AppStartup returns; the tests need the
        // book file open and both covers made before they touch the window.
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        PumpPendingMessages();
        // The tests use fixed client points such as (250, 230), so the window gets a known place
        // and size.
        SetWindowPos(m_window, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
        KeepWindowSize(m_window, 800, 600);
        // A bubble shows just while the book window is active, so every test begins with it in
        // front.
        SetForegroundWindow(m_window);
        SetActiveWindow(m_window);
        PumpPendingMessages();
    }
    void SetUp() override {
        g_now = 100000;
        // The fakes go in before StartWith, so no rest is ever timed from the real clock and then
        // compared with the fake one.
        BookBubbleSetClock(FakeTicks, FakePoint);
    }
    void TearDown() override {
        BookBubbleSetClock(nullptr, nullptr);
        // A test may have shut the program down itself and cleared m_window, so the shutdown here
        // depends on a window that still exists.
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        // The setting lives in the user's profile and outlasts the test, so it is put back to on
        // for whatever runs next.
        UtilWriteProfileInt(APP_SETTINGS_KEY, "BubbleHelp", 1, nullptr, UTIL_PROFILE_USER);
    }
    // Reads the check mark from the menu and not from the stored setting, so it tests what the
    // user would see.
    BOOL Checked() const {
        return (GetMenuState(GetMenu(m_window), CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // A test object on top of everything, answering the bubble query with a string.
    RECT AddExplainingObject() {
        PumpWindowLink* link = PumpFindWindow(m_window);
        PumpObject* root = link->record->root;
        struct PumpObjectAttributes tpl = {};
        tpl.type = kTestType;
        tpl.id = kTestObjectId;
        // Client coordinates. The tests point at (250, 230), the middle of this rectangle, so a
        // few pixels' move stays on the object.
        tpl.rect = {200, 200, 300, 260};
        EXPECT_TRUE(PumpAppendChildObject(m_window, root, &tpl, nullptr, nullptr));
        // The handler belongs to the type, not to the single object, and so answers for whatever
        // object of kTestType is under the pointer.
        EXPECT_TRUE(PumpAddObjectTypeEvent(m_window, kTestType, PUMP_FRONT, PUMP_MSG_BUBBLE_QUERY, AnswerWithString));
        return tpl.rect;
    }
    // Sends the timer message directly, so the handler has run by the time this returns. A real
    // tick arriving in between does no harm, since it reads the same frozen g_now.
    void Tick(UINT timer) { SendMessageA(m_window, WM_TIMER, timer, 0); }
    void MoveTo(POINT screen) {
        // The fake pointer is set before the message goes out, because the handler may ask for the
        // place while it deals with the move. The pointer is in screen coordinates, the message in
        // client ones.
        g_pointer = screen;
        POINT client = screen;
        ScreenToClient(m_window, &client);
        SendMessageA(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }
    POINT ScreenOf(int x, int y) {
        POINT p = {x, y};
        ClientToScreen(m_window, &p);
        return p;
    }
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

TEST_F(BubbleInProgram, SwitchedOffInTheSettingsTheItemStaysUnchecked) {
    StartWith(0);
    EXPECT_FALSE(Checked());
    StartCleanUp();
}

TEST_F(BubbleInProgram, AnObjectsBubbleShowsAfterASecondsRestBelowThePointerAndAMoveEndsIt) {
    StartWith(1);
    ASSERT_TRUE(Checked());
    AddExplainingObject();
    POINT at = ScreenOf(250, 230);
    // WindowFromPoint looks at the real screen, so a foreign window lying over the book would make
    // the later checks meaningless; the test stops here instead.
    ASSERT_EQ(WindowFromPoint(at), m_window) << "the test needs the book window under the point";
    MoveTo(at);
    DWORD restStart = g_now;
    g_now = restStart + 999;
    Tick(BUBBLE_TIMER_HOVER);
    EXPECT_FALSE(VisibleBubble()) << "no bubble before the second is up";
    // Exactly 1000 ms is enough for an object's bubble, while a menu item's bubble needs more than
    // 1000. The limits differ by one tick of the clock.
    g_now = restStart + 1000;
    Tick(BUBBLE_TIMER_HOVER - 1);
    EXPECT_FALSE(VisibleBubble()) << "only the hover timer counts";
    Tick(BUBBLE_TIMER_HOVER);
    HWND bubble = VisibleBubble();
    ASSERT_TRUE(bubble);
    RECT r;
    GetWindowRect(bubble, &r);
    // The bubble's left edge stands at the pointer's x and its top edge a fixed distance below it,
    // so the pointer does not cover the text.
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y + BUBBLE_BELOW_POINTER);
    // What shows is the object's text, in the tooltip colours, on the screen.
    int background = 0, ink = 0;
    // Forces the pending paint and counts the pixels in the two tooltip colours. It can be called
    // repeatedly: the counts start from zero each time and keep the values of the last look for
    // the checks below.
    auto look = [&]() {
        RedrawWindow(bubble, nullptr, nullptr, RDW_UPDATENOW);
        GdiFlush();
        HDC screen = GetDC(nullptr);
        background = ink = 0;
        // Two pixels are left out on each side, so the border is not counted as text.
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x) {
                COLORREF c = GetPixel(screen, x, y);
                if (c == GetSysColor(COLOR_INFOBK)) ++background;
                else if (c == GetSysColor(COLOR_INFOTEXT)) ++ink;
            }
        ReleaseDC(nullptr, screen);
        // Smoothed letter edges match neither colour exactly, so a small number of pure text
        // pixels is taken as proof that the text is there.
        return ink > 10;
    };
    // The display server may show the bubble's face a moment before its text.
    PumpUntil(look, 2000);
    EXPECT_GT(background, 50);
    EXPECT_GT(ink, 10) << "the text is drawn";
    SIZE extent = {};
    {
        HDC dc = GetDC(bubble);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        std::string text = LoadText(15330);
        GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
        ReleaseDC(bubble, dc);
    }
    EXPECT_GE(r.right - r.left, extent.cx) << "the bubble is as wide as New book's text";
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Cuts the program's name off its path and keeps the last backslash, so the picture lands
    // beside the test program.
    std::string shot = std::string(path).substr(0, std::string(path).rfind('\\') + 1) + "bubble-shot.bmp";
    RECT around = {r.left - 120, r.top - 80, r.right + 40, r.bottom + 40};
    // The picture is taken while the bubble is still up; the move that follows takes it away.
    SaveScreen(around, shot);
    // A pixel's move ends it.
    MoveTo({at.x + 1, at.y});
    EXPECT_FALSE(VisibleBubble());
}

TEST_F(BubbleInProgram, NoBubbleOverAChildWindowNorWhileAnotherWindowIsActive) {
    StartWith(1);
    AddExplainingObject();
    // The button covers exactly the test object's rectangle, so the object would have explained
    // itself here if the child window were not in between.
    HWND child = CreateWindowA("BUTTON", "", WS_CHILD | WS_VISIBLE, 200, 200, 100, 60, m_window, nullptr, nullptr, nullptr);
    POINT at = ScreenOf(250, 230);
    MoveTo(at);
    g_now += 1500;
    Tick(BUBBLE_TIMER_HOVER);
    EXPECT_FALSE(VisibleBubble()) << "a child window under the pointer";
    DestroyWindow(child);
    // A move of one pixel starts a new rest at 101500, now with the child gone.
    MoveTo({at.x, at.y + 1});
    // Placed right of the 800-pixel book window, so the pointer is still over the book and just
    // the activation differs.
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 900, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    g_now += 1500;
    Tick(BUBBLE_TIMER_HOVER);
    EXPECT_FALSE(VisibleBubble()) << "another window active";
    DestroyWindow(other);
    SetActiveWindow(m_window);
    // The clock stands at 103000 when the book is active again. At 103999 the new second is not
    // over; the next step reaches 104000 and the bubble shows. Counted from the move at 101500, it
    // would have shown already.
    g_now += 999;
    Tick(BUBBLE_TIMER_HOVER);
    EXPECT_FALSE(VisibleBubble()) << "the second starts again on return";
    g_now += 1;
    Tick(BUBBLE_TIMER_HOVER);
    EXPECT_TRUE(VisibleBubble());
}

TEST_F(BubbleInProgram, MenuItemsExplainThemselvesAfterARestAndTheNextAtOnce) {
    StartWith(1);
    HMENU file = GetSubMenu(GetMenu(m_window), 0);
    POINT at = ScreenOf(100, 5);
    g_pointer = at;
    // No menu is really opened. The message alone, with the item's id in the low word and no
    // flags, tells the window that the item is highlighted.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(1001, 0), (LPARAM)file);
    DWORD restStart = g_now;
    g_now = restStart + 1000;
    Tick(BUBBLE_TIMER_MENU);
    EXPECT_FALSE(VisibleBubble()) << "a second is not yet more than a second";
    // Two pixels on both axes at once are still tolerated; three on one axis, further down, are
    // not.
    g_pointer = {at.x + 2, at.y - 2};
    g_now = restStart + 1001;
    Tick(BUBBLE_TIMER_MENU);
    HWND bubble = VisibleBubble();
    ASSERT_TRUE(bubble) << "a jitter of 2 pixels keeps the rest";
    EXPECT_TRUE(BubbleFits(bubble, LoadText(15330))) << "New book's text";
    // The next item shows its own text at once, below where the pointer is now.
    g_pointer = {at.x + 1, at.y + 20};
    // No Tick follows: once one item of the menu has shown its bubble, the next shows its own
    // while the selection message is handled.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(1002, 0), (LPARAM)file);
    bubble = VisibleBubble();
    ASSERT_TRUE(bubble);
    // Searches for a further window of the class behind the one found, to catch an old bubble left
    // beside the new one.
    EXPECT_EQ(FindWindowExA(nullptr, bubble, "TesBubble", nullptr), nullptr) << "one bubble, the item's";
    EXPECT_TRUE(BubbleFits(bubble, LoadText(15331))) << "Open's text replaced New book's";
    RECT r;
    GetWindowRect(bubble, &r);
    EXPECT_EQ(r.left, at.x + 1);
    EXPECT_EQ(r.top, at.y + 20 + BUBBLE_BELOW_POINTER);
    // A move of 3 pixels on the item starts a new rest: the bubble goes until it is over.
    DWORD moved = g_now;
    // From at.x + 1 to at.x + 4 is three pixels, one over the tolerance. The move is noticed at
    // the next tick, which is where the new rest begins.
    g_pointer = {at.x + 4, at.y + 20};
    Tick(BUBBLE_TIMER_MENU);
    EXPECT_FALSE(VisibleBubble()) << "a new rest, no bubble yet";
    g_now = moved + 1001;
    Tick(BUBBLE_TIMER_MENU);
    bubble = VisibleBubble();
    ASSERT_TRUE(bubble) << "the new rest's bubble";
    GetWindowRect(bubble, &r);
    EXPECT_EQ(r.left, at.x + 4);
    EXPECT_TRUE(BubbleFits(bubble, LoadText(15331)));
    // A submenu ends the menu's bubbles.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), (LPARAM)file);
    EXPECT_FALSE(VisibleBubble());
    // A new rest: 3 pixels of jitter start it again.
    g_pointer = at;
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(1001, 0), (LPARAM)file);
    restStart = g_now;
    g_pointer = {at.x + 3, at.y};
    // The tick at 600 sees the three-pixel move and restarts the rest. At 1100 just 500 ms have
    // passed since then, and at 1700 it is 1100, which is over the limit.
    g_now = restStart + 600;
    Tick(BUBBLE_TIMER_MENU);
    g_now = restStart + 1100;
    Tick(BUBBLE_TIMER_MENU);
    EXPECT_FALSE(VisibleBubble()) << "the rest restarted 600 ms in";
    g_now = restStart + 1700;
    Tick(BUBBLE_TIMER_MENU);
    EXPECT_TRUE(VisibleBubble());
    // Flags of 0xFFFF with a null menu are how Windows reports that the menu was closed.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(BubbleInProgram, AMenuClosedWithinASecondShowsNothingAndTheBooksBubblesComeBack) {
    StartWith(1);
    HMENU file = GetSubMenu(GetMenu(m_window), 0);
    POINT at = ScreenOf(100, 5);
    g_pointer = at;
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(1001, 0), (LPARAM)file);
    DWORD restStart = g_now;
    g_now = restStart + 500;
    Tick(BUBBLE_TIMER_MENU);
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    g_now = restStart + 2000;
    // Plays a tick that comes in after the menu has closed; it must not bring up the bubble of the
    // item last highlighted.
    Tick(BUBBLE_TIMER_MENU);
    EXPECT_FALSE(VisibleBubble()) << "no bubble over the book for a closed menu's item";
    // KillTimer is used as a question: it returns FALSE when the window has no timer of that id.
    EXPECT_FALSE(KillTimer(m_window, BUBBLE_TIMER_MENU)) << "the menu's timer ended with the menu";
    // A menu whose item did show its bubble: closing it brings the book's bubbles back.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(1001, 0), (LPARAM)file);
    g_now += 1001;
    Tick(BUBBLE_TIMER_MENU);
    ASSERT_TRUE(VisibleBubble());
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_FALSE(VisibleBubble());
    EXPECT_FALSE(KillTimer(m_window, BUBBLE_TIMER_MENU));
    EXPECT_TRUE(KillTimer(m_window, BUBBLE_TIMER_HOVER)) << "the book's rest is timed again";
    // The question above ended the timer it found, so it is set up again for the rest of the test.
    SetTimer(m_window, BUBBLE_TIMER_HOVER, 100, nullptr);
    AddExplainingObject();
    POINT over = ScreenOf(250, 230);
    MoveTo(over);
    g_now += 1000;
    Tick(BUBBLE_TIMER_HOVER);
    EXPECT_TRUE(VisibleBubble()) << "an object's bubble after the menu's";
}

// The started book's Calendar section, shown.
SectionInstance* ShowCalendar(HWND window, AppData* app) {
    SectionInstance* calendar = nullptr;
    for (SectionInstance* s = app->SectionInstances; s && !calendar; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) calendar = s;
    // The result is null when the book has no such section, when the turn fails, or when the
    // section shows on neither page afterwards.
    if (!calendar || !BookTurnTo(window, 8, calendar, 0, 1)) return nullptr;
    PumpPendingMessages();
    return app->LeftSection == calendar || app->RightSection == calendar ? calendar : nullptr;
}

// Item `number` (from 1) of a comma-separated list; empty past its end.
std::string ListItemOf(const std::string& list, int number) {
    size_t start = 0;
    for (int i = 1; i < number; ++i) {
        start = list.find(',', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return list.substr(start, list.find(',', start) - start);
}

TEST_F(BubbleInProgram, AListCommandsObjectExplainsItselfWithItsItemOfTheSectionsList) {
    StartWith(1);
    SectionInstance* calendar = ShowCalendar(m_window, m_app);
    ASSERT_TRUE(calendar) << "the new book's Calendar on show";
    char* raw = BookQueryObjectText(m_window, (PumpObject*)calendar, 8);
    ASSERT_TRUE(raw) << "the Calendar answers text kind 8";
    const std::string list = raw;
    // Section texts come from the process heap and go back with HeapFree, while the bubble texts
    // below are released with LocalFree. The two must not be mixed.
    HeapFree(GetProcessHeap(), 0, raw);
    const std::string first = ListItemOf(list, 1);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(BookIsListCommandId(m_window, 3050)) << "the Calendar's views are list commands";
    ASSERT_TRUE(BookIsListCommandId(m_window, 3051));
    // List commands count up from 3050, one for each item of the section, so the id just past the
    // last is not one.
    EXPECT_FALSE(BookIsListCommandId(m_window, 3050 + m_app->SectionItemCount));

    // An object of a list command, keyed to the Calendar: no handler but the program's.
    PumpObject* root = PumpFindWindow(m_window)->record->root;
    struct PumpObjectAttributes tpl = {};
    tpl.type = 7;
    tpl.id = 3050;
    // The object has no text of its own; this key leads from it to the section whose list supplies
    // the item.
    tpl.keyData = (uintptr_t)calendar;
    tpl.rect = {200, 200, 300, 260};
    PumpObject* object = PumpAppendChildObject(m_window, root, &tpl, nullptr, nullptr);
    ASSERT_TRUE(object);
    char* text = BubbleObjectText(m_window, {250, 230}, nullptr);
    ASSERT_TRUE(text) << "the object answers with its item of the Calendar's list";
    EXPECT_EQ(std::string(text), first);
    LocalFree(text);
    MoveTo(ScreenOf(250, 230));
    g_now += 1000;
    Tick(BUBBLE_TIMER_HOVER);
    HWND bubble = VisibleBubble();
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(BubbleFits(bubble, first));
    MoveTo(ScreenOf(20, 20));
    EXPECT_FALSE(VisibleBubble());
    PumpRemoveObject(m_window, object);

    // The View menu's list items: a second's rest shows the item of the section's list.
    HMENU view = GetSubMenu(GetMenu(m_window), 2);
    for (UINT item : {3050u, 3051u}) {
        SCOPED_TRACE(item);
        g_pointer = ScreenOf(100, 5);
        SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(item, 0), (LPARAM)view);
        g_now += 1001;
        Tick(BUBBLE_TIMER_MENU);
        // The list counts from 1, so 3050 takes item 1 and 3051 takes item 2.
        const std::string expected = ListItemOf(list, (int)(item - 3049));
        bubble = VisibleBubble();
        if (expected.empty()) {
            EXPECT_FALSE(bubble) << "the list has no such item: no bubble";
        } else {
            ASSERT_TRUE(bubble) << "the menu item's bubble";
            EXPECT_TRUE(BubbleFits(bubble, expected)) << expected;
        }
        // Closing the menu makes the next item start with a full rest again; otherwise its bubble
        // could show at once and the timing would go untested.
        SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
}

// Items whose text the section gives: 1301 answers with its own text; other items with a
// string that the current section's kind refines (the Address kind, string 72: 15410 → 15474).
TEST_F(BubbleInProgram, SectionAnswersReachTheMenuItemsThroughTheirEvent) {
    StartWith(1);
    static const char kOwnText[] = "Opens the newest archive";
    // The fourth word is the menu item the handler answers for and the fifth its answer: here a
    // pointer to a text, further down a string id.
    uintptr_t own[PUMP_CALLER_WORDS] = {0, 0, 0, 1301, (uintptr_t)kOwnText};
    PumpHandler* answer = PumpAddEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, PUMP_FRONT, own, AppToolbarQuery, nullptr);
    ASSERT_TRUE(answer);
    char* text = BubbleMenuItemText(m_window, 1301);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text, kOwnText);
    LocalFree(text);
    PumpRemoveEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, answer);

    SectionInstance* address = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !address; s = s->next)
        if (s->type == 1024 && !s->leafWord && s->sectionTable > 0) address = s;
    ASSERT_TRUE(address) << "the new book has an Address section";
    ASSERT_TRUE(BookTurnTo(m_window, 8, address, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    // The refinement depends on the current section, so the turn must really have made the Address
    // section current.
    ASSERT_EQ(BookGetCurrentSection(m_window), address);
    char* kind = BookQueryObjectText(m_window, (PumpObject*)address, 4);
    ASSERT_TRUE(kind);
    EXPECT_EQ(std::string(kind), LoadText(72));
    HeapFree(GetProcessHeap(), 0, kind);
    uintptr_t refined[PUMP_CALLER_WORDS] = {0, 0, 0, 7001, 15410};
    answer = PumpAddEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, PUMP_FRONT, refined, AppToolbarQuery, nullptr);
    ASSERT_TRUE(answer);
    text = BubbleMenuItemText(m_window, 7001);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text), LoadText(15474));
    LocalFree(text);
    PumpRemoveEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, answer);
}

// "%1" of a format replaced by a text.
std::string Formatted(UINT formatId, const std::string& text) {
    std::string format = LoadText(formatId);
    size_t at = format.find("%1");
    // Replaces the first "%1" and skips its two characters; a format without one comes back
    // unchanged.
    return at == std::string::npos ? format : format.substr(0, at) + text + format.substr(at + 2);
}

int AnswerFromChild(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // wParam is the room for characters without the ending zero, while lstrcpynA counts the zero
    // too, hence the + 1.
    lstrcpynA((char*)msg->lParam, "The child's own text", (int)msg->wParam + 1);
    msg->result = 1;
    return PUMP_HANDLED;
}

// An entry on the page explains itself by its section's word for it: a stored one invites a
// double-click (kind 6), a new one says it is not saved (kind 7); a child under the pointer
// that has its own text speaks first.
TEST_F(BubbleInProgram, AnEntryExplainsItselfByItsSectionsWordStoredOrNew) {
    StartWith(1);
    SectionInstance* address = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !address; s = s->next)
        if (s->type == 1024 && !s->leafWord && s->sectionTable > 0) address = s;
    ASSERT_TRUE(address);
    ASSERT_TRUE(BookTurnTo(m_window, 8, address, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    // Copies the section's text and frees the raw one, so callers have nothing to release; no
    // answer becomes "".
    auto sectionText = [&](int kind) {
        char* raw = BookQueryObjectText(m_window, (PumpObject*)address, kind);
        std::string text = raw ? raw : "";
        if (raw) HeapFree(GetProcessHeap(), 0, raw);
        return text;
    };
    // The stored record is created, filled and written inside one write bracket. The fresh one is
    // created after it and never written, which is the whole difference between the two cases.
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    BackRecord stored = BackRecCreateEntry(address->sectionTable);
    ASSERT_GT(stored, 0);
    ASSERT_TRUE(BackFieldSet(stored, ADDR_F_LAST_NAME, "Adams", -1) && BackRecWrite(stored, 1));
    BackFileEndWrite(m_app->BookFile, 1);
    BackRecord fresh = BackRecCreateEntry(address->sectionTable);
    ASSERT_GT(fresh, 0);
    ASSERT_TRUE(BackRecIsStored(stored));
    ASSERT_FALSE(BackRecIsStored(fresh));

    PumpObject* root = PumpFindWindow(m_window)->record->root;
    ASSERT_TRUE(PumpAddObjectTypeEvent(m_window, kTestType + 2, PUMP_FRONT, PUMP_MSG_BUBBLE_TEXT, AnswerFromChild));
    struct Case {
        BackRecord record;
        UINT format;
        int kind;
    };
    for (const Case& c : {Case{stored, 15260, 6}, Case{fresh, 15261, 7}}) {
        SCOPED_TRACE(c.format);
        struct PumpObjectAttributes tpl = {};
        tpl.type = kTestType + 1;
        tpl.id = 0x7400;
        tpl.flags = PUMP_ATTR_SELECTABLE;
        tpl.entry = (uintptr_t)c.record;
        tpl.rect = {200, 200, 300, 260};
        PumpObject* entry = PumpAppendChildObject(m_window, root, &tpl, nullptr, nullptr);
        ASSERT_TRUE(entry);
        char buffer[256] = "";
        PumpMsg msg = {};
        // The handler is called directly, so the message it would get from the window is built by
        // hand, including the point by which it finds a child.
        msg.window = m_window;
        msg.message = PUMP_MSG_BUBBLE_TEXT;
        msg.wParam = sizeof buffer - 1;
        msg.lParam = (LPARAM)buffer;
        msg.pt = {250, 230};
        EXPECT_EQ(BookBubbleTextForEntry(&msg, entry, entry->attributes), PUMP_HANDLED);
        const std::string word = sectionText(c.kind);
        ASSERT_FALSE(word.empty());
        EXPECT_EQ(std::string(buffer), Formatted(c.format, word));
        // A child under the pointer with a text of its own answers instead.
        struct PumpObjectAttributes childTpl = {};
        childTpl.type = kTestType + 2;
        childTpl.id = 0x7401;
        childTpl.rect = {210, 210, 290, 250};
        PumpObject* child = PumpAppendChildObject(m_window, entry, &childTpl, nullptr, nullptr);
        ASSERT_TRUE(child);
        // Cleared, so that the entry's text from the first call cannot be mistaken for an answer.
        buffer[0] = 0;
        EXPECT_EQ(BookBubbleTextForEntry(&msg, entry, entry->attributes), PUMP_HANDLED);
        EXPECT_STREQ(buffer, "The child's own text");
        // The next case puts its object on the same rectangle, so this one has to go first.
        PumpRemoveObject(m_window, entry);
    }
    BackRecClose(fresh, 0);
    BackRecClose(stored, 0);
}

// F1 on a highlighted menu item asks for its topic: section items (7000–9000) by the kind of
// the section that holds the focused entry.
TEST_F(BubbleInProgram, F1OnAMenuItemFindsTheTopicOfTheFocusedEntrysSection) {
    StartWith(1);
    SectionInstance* address = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !address; s = s->next)
        if (s->type == 1024 && !s->leafWord && s->sectionTable > 0) address = s;
    ASSERT_TRUE(address);
    ASSERT_TRUE(BookTurnTo(m_window, 8, address, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    BackRecord stored = BackRecCreateEntry(address->sectionTable);
    ASSERT_GT(stored, 0);
    ASSERT_TRUE(BackFieldSet(stored, ADDR_F_LAST_NAME, "Baker", -1) && BackRecWrite(stored, 1));
    BackFileEndWrite(m_app->BookFile, 1);
    PumpObject* root = PumpFindWindow(m_window)->record->root;
    struct PumpObjectAttributes tpl = {};
    tpl.type = kTestType + 3;
    tpl.id = 0x7500;
    tpl.flags = PUMP_ATTR_SELECTABLE;
    tpl.entry = (uintptr_t)stored;
    tpl.rect = {200, 200, 300, 260};
    PumpObject* entry = PumpAppendChildObject(m_window, root, &tpl, nullptr, nullptr);
    ASSERT_TRUE(entry);
    UINT help = RegisterWindowMessageA("WM_TES_HELP");
    HMENU file = GetSubMenu(GetMenu(m_window), 0);
    // Highlights the item, raises the help message and closes the menu again. The item is not part
    // of the help message, so the selection must come first. The pair holds the second word
    // written to out and the topic number in the result.
    auto topicOf = [&](UINT item) {
        SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(item, 0), (LPARAM)file);
        uintptr_t out[2] = {0, 0};
        PumpMsg msg = {};
        PumpRaiseEventEvent(m_window, help, 0, (LPARAM)out, nullptr, &msg);
        SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return std::make_pair((int)out[1], (int)msg.result);
    };
    // 7500 has no topic of its own; without a focused entry there is no section to take one from,
    // and the result is 0.
    EXPECT_EQ(topicOf(7500).second, 0) << "no entry has the focus";
    ASSERT_TRUE(PumpSetFocusObject(m_window, entry));
    ASSERT_EQ(PumpFindWindow(m_window)->record->focused, entry);
    EXPECT_EQ(topicOf(7500), std::make_pair(31, 200)) << "an Address entry has the focus";
    // These two blocks have a fixed topic, so the focused Address entry makes no difference to
    // them.
    EXPECT_EQ(topicOf(1500).second, 100);
    EXPECT_EQ(topicOf(9050).second, 230);
    // The object refers to the record, so it is removed before the record is closed.
    PumpRemoveObject(m_window, entry);
    BackRecClose(stored, 0);
}

TEST_F(BubbleInProgram, TogglingTenTimesAndTheWindowsEndLeaveTheLibraryUnloaded) {
    StartWith(1);
    for (int i = 0; i < 10; ++i) {
        SendMessageA(m_window, WM_COMMAND, CMD_HELP_BUBBLES, 0);
        // The item starts checked, so even turns switch it off and odd turns on; after ten it is
        // on again.
        EXPECT_EQ(Checked(), i % 2 ? TRUE : FALSE) << "toggle " << i;
    }
    // The default of -1 would show through if the toggles had not stored the setting.
    EXPECT_EQ(AppReadSettingInt(APP_SETTINGS_KEY, "BubbleHelp", -1, UTIL_PROFILE_USER), 1);
    AppShutdown(GetModuleHandleA(nullptr), m_window);
    // Keeps TearDown from shutting the program down a second time.
    m_window = nullptr;
    // GetModuleHandleA adds no reference, so null here means that each load of the library was
    // matched by a release.
    EXPECT_EQ(GetModuleHandleA(BUBBLE_LIBRARY_NAME), nullptr);
}

} // namespace
