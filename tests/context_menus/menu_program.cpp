// The running program's book for the menu tests, and the posted right click whose menu is
// read by a thread timer while the system's menu loop runs.
#include "menu_program.h"

#include <stdio.h>

#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "pixels.h"
#include "render/settings.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/calendar/appointments/appointments.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// What the timer works on while the menu is tracked.
struct Tracking {
    // script and result point at objects owned by RightClickAt and its caller. They are valid only
    // during that call, which resets the structure before it returns.
    const MenuScript* script = nullptr;
    MenuResult* result = nullptr;
    // Ticks when the click is posted. The limits for no menu appearing and for the whole run count
    // from here, while shownAt starts when the menu is first seen.
    DWORD start = 0;
    DWORD shownAt = 0;
    // In screen coordinates, unlike the point the right click is posted with.
    POINT click = {};
    HWND menuWindow = nullptr;
    HMENU menu = nullptr;
    // 0 until the drag and release have been posted, then 1, so they are posted only once.
    int step = 0;
    bool finished = false;
} g_track;

// Goes down into submenus by recursion, so the whole tree is copied and can be examined after the
// menu has been destroyed.
std::vector<MenuItemSeen> ReadMenu(HMENU menu) {
    std::vector<MenuItemSeen> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuItemSeen item{};
        char text[256] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        item.text = text;
        item.state = GetMenuState(menu, i, MF_BYPOSITION);
        // For an item with a submenu, GetMenuState puts the number of subitems in the high byte.
        // Eight of them give 0x0800, which equals MF_SEPARATOR, so the item must also have no text
        // to count as a separator.
        item.separator = (item.state & MF_SEPARATOR) != 0 && !text[0];
        if (HMENU sub = GetSubMenu(menu, i)) {
            item.sub = ReadMenu(sub);
            // GetMenuItemID gives -1 for an item that opens a submenu, so 0 is stored as a plain
            // "no command".
            item.id = 0;
        } else {
            item.id = GetMenuItemID(menu, i);
        }
        items.push_back(item);
    }
    return items;
}

// "#32768" is the window class the system uses for pop-up menus. A window that exists but is
// hidden counts as no menu.
HWND ShownMenuWindow() {
    HWND w = FindWindowA("#32768", nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

void WriteBmp(const std::string& path, const TesCanvas& canvas) {
    const int w = canvas.Width(), h = canvas.Height();
    // Rows of a BMP are padded to a multiple of four bytes. A width of 10 gives 30 + 2 = 32, and a
    // width of 12 gives 36 + 0, where the outer remainder turns a padding of 4 into none.
    const int row = w * 3 + (4 - (w * 3) % 4) % 4;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4d42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + row * h;
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return;
    fwrite(&file, sizeof file, 1, out);
    fwrite(&info, sizeof info, 1, out);
    std::vector<unsigned char> line(row, 0);
    // A positive biHeight means the bottom row is stored first, so the rows are written from the
    // last to the first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            // The file wants blue, green, red. The padding bytes after the last pixel keep the
            // zeros the line was created with.
            line[x * 3] = GetBValue(c);
            line[x * 3 + 1] = GetGValue(c);
            line[x * 3 + 2] = GetRValue(c);
        }
        fwrite(line.data(), 1, row, out);
    }
    fclose(out);
}

// The menu window's pixels as the screen shows them, saved; whether they are not one colour.
bool SaveMenuPicture(HWND menuWindow, const std::string& path) {
    RECT r;
    GetWindowRect(menuWindow, &r);
    TesCanvas canvas(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // GDI may batch its drawing, so it is flushed before the pixels are read back from the canvas.
    GdiFlush();
    WriteBmp(path, canvas);
    COLORREF first = canvas.Pixel(0, 0);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Pixel(x, y) != first) return true;
    return false;
}

// Each tick takes one step. It waits for a menu window, reads it once, then closes it or chooses
// from it as the script says, and sets finished when the window has gone. The ticks arrive through
// the menu's own loop while the click's dispatch is still blocked in it.
void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    Tracking& t = g_track;
    // A tick after the end finds finished set or, once RightClickAt has cleared g_track, no
    // script.
    if (t.finished || !t.script) return;
    const DWORD now = GetTickCount();
    HWND menuWindow = ShownMenuWindow();
    if (!t.menuWindow) {
        if (menuWindow) {
            t.menuWindow = menuWindow;
            t.shownAt = now;
            t.menu = (HMENU)SendMessageA(menuWindow, MN_GETHMENU, 0, 0);
            t.result->shown = true;
            // The items are read before whileShown or a release can change or close the menu.
            t.result->items = ReadMenu(t.menu);
            if (!t.script->screenshot.empty())
                t.result->pixelsVaried = SaveMenuPicture(menuWindow, t.script->screenshot);
            if (t.script->whileShown) t.script->whileShown();
            if (t.script->quickRelease)
                PostMessageA(menuWindow, WM_RBUTTONUP, 0, MAKELPARAM(t.click.x, t.click.y));
        } else if (now - t.start > 1500) {
            t.finished = true;  // no menu came up
        }
        // Closing and choosing wait for a later tick, so a release posted above can be handled
        // first.
        return;
    }
    // The menu has closed, whether by a choice or by EndMenu. This is what lets PumpUntil in
    // RightClickAt return.
    if (!menuWindow) {
        t.finished = true;
        return;
    }
    if (t.script->quickRelease) {
        // A menu still up more than 400 ms after it was seen has survived the quick release, so
        // that is recorded and the menu is ended.
        if (now - t.shownAt > 400) {
            t.result->openAfterRelease = true;
            EndMenu();
        }
    } else if (t.script->choose >= 0) {
        if (t.step == 0 && now - t.start > t.script->dragAfterMs) {
            RECT item = {};
            // The rectangle comes back in screen coordinates, so its centre can go straight to
            // SetCursorPos.
            GetMenuItemRect(menuWindow, t.menu, (UINT)t.script->choose, &item);
            POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
            SetCursorPos(at.x, at.y);
            PostMessageA(menuWindow, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(at.x, at.y));
            PostMessageA(menuWindow, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            t.step = 1;
        } else if (t.step == 1 && now - t.shownAt > t.script->dragAfterMs + 1500) {
            EndMenu();  // the drag did not choose: give up
        }
    } else {
        // With nothing to choose, the menu is ended on the first tick after it was read.
        EndMenu();
    }
    // An overall limit, kept under the 6000 ms that RightClickAt waits, so a stuck menu is ended
    // while the timer still runs.
    if (now - t.start > 5000) EndMenu();
}

}  // namespace

void MenuProgramTest::SetUp() {
    UtilClearError();
    const std::string path = m_dir.File("Menus.TS6");
    StartProgramWithNewBook(path, &m_window, &m_app);
    // A fatal failure inside the start function returns only from that function, so it is checked
    // for here before m_window and m_app are used.
    ASSERT_FALSE(HasFatalFailure()) << UtilGetErrorCode();
    SetWindowPos(m_window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    m_app->LayoutEnabled = TRUE;
    Pump();
    // A new book opens on today's page; the tests turn from the closed book (25094, the turn
    // to the front cover).
    ASSERT_TRUE(BookTurnTo(m_window, 25094, nullptr, 0, 1));
    Pump();
    ASSERT_TRUE(Addresses() && Calendar()) << "the new book has an Address and a Calendar section";
}

void MenuProgramTest::TearDown() {
    for (BackRecord r : m_open) BackRecClose(r, 0);
    m_open.clear();
    // The normal way out. The search below then catches a book window that m_window does not name
    // or that is still there.
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
}

SectionInstance* MenuProgramTest::SectionOfType(DWORD type) const {
    for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// The rows are made inside one write on the book file. The first failure stops the loop and is
// passed to BackFileEndWrite, and the rows finished before it are still returned, so callers
// should compare the count with the names they gave.
std::vector<BackRecord> MenuProgramTest::AddContacts(const std::vector<const char*>& names) {
    std::vector<BackRecord> made;
    SectionInstance* section = Addresses();
    char alphabet[64] = "";
    if (!section || !ConvGetLetterAlphabet(m_app->BookFile, alphabet)) return made;
    if (!BackFileBeginWrite(m_app->BookFile)) return made;
    bool ok = true;
    for (const char* last : names) {
        BackRecord r = BackRecCreateEntry(section->sectionTable);
        short selector = 0;
        // The order matters: the index fields are computed from the row after its names are set
        // and before it is written.
        ok = r > 0 && BackFieldSet(r, ADDR_F_LAST_NAME, last, -1) && BackFieldSet(r, ADDR_F_FIRST_NAME, "Ann", -1) &&
             BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) && ConvComputeAddressIndexFields(alphabet, r, 0) &&
             BackRecWrite(r, 1);
        if (!ok) break;
        made.push_back(r);
        m_open.push_back(r);
    }
    BackFileEndWrite(m_app->BookFile, ok ? 1 : 0);
    return made;
}

// The appointment lasts one hour on the test clock's day, so hour should be at most 22: 23 would
// store an end hour of 24. Returns 0 on failure. m_open owns the handle.
BackRecord MenuProgramTest::AddAppointment(const char* subject, int hour) {
    SectionInstance* section = Calendar();
    if (!section || !BackFileBeginWrite(m_app->BookFile)) return 0;
    BackRecord r = BackRecCreateEntry(section->sectionTable);
    TesDateTime start = m_clock.Now(), end = m_clock.Now();
    start.hour = (uint8_t)hour;
    start.minute = 0;
    end.hour = (uint8_t)(hour + 1);
    end.minute = 0;
    bool ok = r > 0 && BackFieldSet(r, CAL_FIELD_START, &start, 1) && BackFieldSet(r, CAL_FIELD_END, &end, 1) &&
              BackFieldSet(r, CAL_FIELD_SUBJECT, subject, -1) && BackRecWrite(r, 1);
    BackFileEndWrite(m_app->BookFile, ok ? 1 : 0);
    if (!ok) return 0;
    m_open.push_back(r);
    return r;
}

void MenuProgramTest::TurnTo(SectionInstance* section) {
    // A section's tabs belong to the leaf that comes before it in the list, so the search goes
    // backwards to the nearest instance with a leafWord.
    SectionInstance* leaf = section ? section->prev : nullptr;
    while (leaf && !leaf->leafWord) leaf = leaf->prev;
    auto* leafData = leaf ? (SectionLeafData*)leaf->ownerData : nullptr;
    PumpObject* tab = leafData ? (leafData->rightTab ? leafData->rightTab : leafData->leftTab) : nullptr;
    ASSERT_TRUE(tab) << "the section has a tab";
    PumpMsg msg = PumpMsg();
    msg.window = m_window;
    // The tab gets the click message directly, so the turn does not depend on where the tab lies
    // or on the pointer.
    msg.message = PUMP_MSG_BUTTON_CLICK;
    msg.pt = {-1, -1};
    PumpSendObjectEvent(m_window, tab, &msg, 0);
    Pump();
    ASSERT_TRUE(m_app->LeftSection == section || m_app->RightSection == section);
}

void MenuProgramTest::TurnToContact(BackRecord contact) {
    SectionInstance* section = Addresses();
    AddrViewState* view = section ? AddrGetViewState(section) : nullptr;
    ASSERT_TRUE(view);
    const int page = AddrEntryPage(view, contact);
    // A negative page means the contact has no page in this view.
    ASSERT_GE(page, 0);
    // The last argument follows the page's parity: page 4 passes 1, page 3 passes 0.
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, page, page % 2 == 0));
    Pump();
}

// Asks for the first entry again after each removal instead of stepping on from a node that has
// just been removed.
void MenuProgramTest::ClearSelection() {
    SelectionNode* node = nullptr;
    while (SelGetFirstEntry(m_window, nullptr, &node) && node) SelRemoveEntry(m_window, nullptr, node->entry);
    SelClear(m_window, nullptr);
}

namespace {

struct ObjectSearch {
    BackRecord record;
    PumpObject* found;
};

// Returning 0 stops the walk at the first visible object of the record, and 1 carries on. Hidden
// objects are passed over because a click could not reach them.
int MatchEntry(UINT, HWND, PumpObject* object, void* user) {
    auto* search = (ObjectSearch*)user;
    if (PumpIsObjectVisible(object) && PumpSameEntry(object->attributes->entry, (uintptr_t)search->record)) {
        search->found = object;
        return 0;
    }
    return 1;
}

}  // namespace

PumpObject* MenuProgramTest::ObjectOf(UINT type, BackRecord record) const {
    ObjectSearch search = {record, nullptr};
    PumpWalkObjectsOfType(m_window, nullptr, type, MatchEntry, &search);
    return search.found;
}

// The object must not be null: callers check what ObjectOf returned, which is null when no visible
// object matches.
MenuResult MenuProgramTest::RightClick(PumpObject* object, const MenuScript& script, bool leftHeld) {
    const RECT& r = object->attributes->rect;
    return RightClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, script, leftHeld);
}

MenuResult MenuProgramTest::RightClickAt(POINT at, const MenuScript& script, bool leftHeld) {
    MenuResult result;
    // A menu ends when its window loses the activation: the book window is the active one, as
    // under a user's click, before the click comes (a fresh display hands it over in its own
    // time and can take it back; ask again until it holds).
    for (int ask = 0; ask < 5 && GetActiveWindow() != m_window; ++ask) {
        SetForegroundWindow(m_window);
        SetActiveWindow(m_window);
        PumpUntil([&] { return GetActiveWindow() == m_window; }, 2000);
    }
    EXPECT_EQ(GetActiveWindow(), m_window) << "the book window is active for the click";
    POINT screen = at;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
    // The tracking state is filled in before the timer starts and the click is posted, since the
    // first tick already relies on it.
    g_track = Tracking();
    g_track.script = &script;
    g_track.result = &result;
    g_track.start = GetTickCount();
    g_track.click = screen;
    UINT_PTR timer = SetTimer(nullptr, 0, 25, OnTick);
    // Posted, not sent, so that the click is dispatched from PumpUntil below.
    PostMessageA(m_window, WM_RBUTTONDOWN, MK_RBUTTON | (leftHeld ? MK_LBUTTON : 0), MAKELPARAM(at.x, at.y));
    // The click's own dispatch runs the menu loop; the timer reads the menu meanwhile.
    PumpUntil([&] { return g_track.finished; }, 6000);
    KillTimer(nullptr, timer);
    Pump();
    // Drops the pointers to result and script, which end with this call, in case a tick is still
    // to come.
    g_track = Tracking();
    return result;
}

// Handles what is queued, including messages posted meanwhile, and returns once the queue is empty
// instead of waiting.
void MenuProgramTest::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string DescribeMenu(const std::vector<MenuItemSeen>& items) {
    std::string out;
    for (const MenuItemSeen& item : items) {
        out += item.separator ? std::string("----") : std::to_string(item.id) + " \"" + item.text + "\"";
        if (item.state & MF_GRAYED) out += " (grey)";
        if (!item.sub.empty()) out += " [" + DescribeMenu(item.sub) + "]";
        out += "\n";
    }
    return out;
}

// Removes each ampersand, doubled ones too, so "A && B" becomes "A  B" with two spaces. Texts
// compared must both pass through here.
static std::string WithoutAmpersands(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

// Searches this level only, so pass an item's sub to look inside a submenu. The pointer leads into
// items and lasts only as long as that vector stays unchanged.
const MenuItemSeen* FindItem(const std::vector<MenuItemSeen>& items, const std::string& text) {
    for (const MenuItemSeen& item : items)
        if (WithoutAmpersands(item.text) == WithoutAmpersands(text)) return &item;
    return nullptr;
}

// Reads up to 255 characters. An id with no string gives an empty text, since the buffer starts
// empty.
std::string ResText(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return WithoutAmpersands(text);
}
