// The links menu on a real window with real book rows: a click on the link marker drops it
// down (tracked by the system, ended by a timer), its rows and submenus follow the links
// without going round in circles, the "..." cell edits the link of its own submenu's entry,
// the break-link tool breaks the chosen link, and the cells are drawn in the menu's colours.
#include <stdio.h>
#include <string.h>

#include <functional>

#include "link_world.h"

#include "entry/link_popup.h"
#include "dialogs.h"
#include "entry/links_dialog_res.h"
#include "message_boxes.h"
#include "pixels.h"

namespace {

using linkworld::Same;
using linkworld::Sounds;

// SetUp ties LinkShowLinksCommand to objects of this type, so a marker must carry it for a click
// to open the menu.
const UINT kMarkerType = 19;
const UINT kMarkerId = 0x80000180u;
enum { SOUND_BREAKING = 10, SOUND_DROP_DOWN = 18 };

// One item of a menu as the system holds it.
struct Cell {
    UINT id;
    bool popup, grey, columnBreak;
    // Null unless the cell opens a submenu, which is also how popup is set.
    HMENU sub;
    const LinkMenuNode* node;
};

// Reads the menu item by item through the system, so it sees what a user would get and not the
// menu code's own tables. The node pointers are the items' data itself, not copies.
std::vector<Cell> Cells(HMENU menu) {
    std::vector<Cell> cells;
    // GetMenuItemCount answers -1 for a bad handle, which ends the loop at once and gives an empty
    // list.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_ID;
        // TRUE asks by position. Asking by id could not reach the cells in their order.
        GetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
        cells.push_back({info.wID, info.hSubMenu != nullptr, (info.fState & MFS_GRAYED) != 0,
                         (info.fType & MFT_MENUBREAK) != 0, info.hSubMenu, (const LinkMenuNode*)info.dwItemData});
    }
    return cells;
}

// The first column: the cells before the column break.
std::vector<Cell> Rows(const std::vector<Cell>& cells) {
    std::vector<Cell> rows;
    for (const Cell& c : cells) {
        // The system keeps the items in one list, column after column, and the item with the break
        // starts the second column. With 15 rows, cells 0 to 14 are the rows and cell 15 carries
        // the break, so Beside finds row 0's partner at 15 + 0. Beside needs a second column that
        // reaches row i, as it does not check the index.
        if (c.columnBreak) break;
        rows.push_back(c);
    }
    return rows;
}

// The second column's cell beside row i.
Cell Beside(const std::vector<Cell>& cells, size_t i) { return cells[Rows(cells).size() + i]; }

// What the test does while the menu is up, and the command to choose before it closes.
std::function<void(HWND, HMENU)> g_onShow;
// Zero stands for no choice: the menu then closes without posting a command.
UINT g_choose = 0;
HWND g_window = nullptr;
int g_shown = 0;

// The shown menu's window as a person sees it, kept as a picture when a name is given.
std::string g_picture;
// Stays -1 until TakePicture has found a visible menu and counted its pixels.
int g_silverPixels = -1;

// Writes the canvas as an uncompressed 24-bit bitmap. A file that cannot be opened is passed over
// silently, so the caller has to check that the picture exists.
void WriteBmp(const std::string& path, const TesCanvas& canvas) {
    const int w = canvas.Width(), h = canvas.Height();
    // Bitmap rows are padded to a multiple of four bytes. A width of 5 gives 15 bytes and 1 of
    // padding, 16 in all; a width of 4 gives 12, and the outer remainder turns the padding of 4
    // into 0.
    const int row = w * 3 + (4 - (w * 3) % 4) % 4;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    // The letters "BM" in little-endian order, which mark a bitmap file.
    file.bfType = 0x4d42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + row * h;
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return;
    fwrite(&file, sizeof file, 1, out);
    fwrite(&info, sizeof info, 1, out);
    // Starts zeroed, and the pixels never reach the padding at the end, so the padding bytes stay
    // zero.
    std::vector<unsigned char> line((size_t)row, 0);
    // A positive height in the header means the bottom row comes first, so the canvas is walked
    // upwards.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            // The format stores blue, green, red, the reverse of the order in which RGB() takes
            // them.
            line[(size_t)x * 3] = GetBValue(c);
            line[(size_t)x * 3 + 1] = GetGValue(c);
            line[(size_t)x * 3 + 2] = GetRValue(c);
        }
        fwrite(line.data(), 1, line.size(), out);
    }
    fclose(out);
}

// Copies the menu from the screen and not from its window, so the picture holds what was really
// displayed. The menu must still be up, which is why CloseMenu calls this before EndMenu.
void TakePicture() {
    // "#32768" is the system's window class for menus.
    HWND shown = FindWindowA("#32768", nullptr);
    if (!shown || !IsWindowVisible(shown)) return;
    RECT r;
    GetWindowRect(shown, &r);
    TesCanvas canvas(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // Finishes the batched drawing before the canvas's pixels are read.
    GdiFlush();
    RECT all = {0, 0, canvas.Width(), canvas.Height()};
    g_silverPixels = canvas.CountColour(RGB(0xc0, 0xc0, 0xc0), all);
    WriteBmp(g_picture, canvas);
}

// Runs inside the menu's own message loop, which dispatches the timer while the click that opened
// the menu is still being handled.
VOID CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer would otherwise repeat. It has no window, so it is known only by the id the system
    // gave it, which arrives here.
    KillTimer(nullptr, id);
    if (!g_picture.empty()) TakePicture();
    // As the system does: the chosen command is posted before the menu's own ending.
    if (g_choose) PostMessageA(g_window, WM_COMMAND, g_choose, 0);
    EndMenu();
}

// The hook installed by SetUp. It runs before the menu is on screen, so g_onShow can look at items
// and send messages but finds no menu window yet; the timer does what needs the visible menu.
void Track(HWND window, HMENU menu) {
    if (!menu) return;
    ++g_shown;
    g_window = window;
    // Filled as the system would fill it when it opens.
    SendMessageA(window, WM_INITMENUPOPUP, (WPARAM)menu, 0);
    if (g_onShow) g_onShow(window, menu);
    // Without a window the id 0 is ignored and the system picks a new one. The timer fires only
    // once messages are dispatched, that is, when the menu's loop is running.
    SetTimer(nullptr, 0, 50, CloseMenu);
}

class LinkMenuTest : public linkworld::World {
protected:
    void SetUp() override {
        World::SetUp();
        // These globals outlive a fixture, so each test has to start them afresh.
        g_onShow = nullptr;
        g_choose = 0;
        g_shown = 0;
        g_picture.clear();
        g_silverPixels = -1;
        oldHook = LinkMenuSetTrackHook(Track);
        ASSERT_TRUE(PumpAddObjectTypeEvent(window.Hwnd(), kMarkerType, PUMP_APPEND, WM_LBUTTONDOWN,
                                           LinkShowLinksCommand));
        a = Add("A");
    }
    // The hook goes back first, so that nothing in the World's teardown can reach Track.
    void TearDown() override {
        LinkMenuSetTrackHook(oldHook);
        // The callback holds references to locals of the test body, which are gone by now.
        g_onShow = nullptr;
        World::TearDown();
    }
    // A's link marker, as a page shows it.
    PumpObject* Marker(BackRecord record, int cell = 5) {
        struct PumpObjectAttributes attr = {};
        attr.type = kMarkerType;
        attr.id = kMarkerId;
        attr.entry = (uintptr_t)record;
        // Cells are 50 wide and 30 high, six to a row, with a marker of 16 by 16 in each. Cell 5
        // gives {260, 10, 276, 26}; cell 7 falls in the second row at {60, 40, 76, 56}.
        attr.rect = {10 + 50 * (cell % 6), 10 + 30 * (cell / 6), 26 + 50 * (cell % 6), 26 + 30 * (cell / 6)};
        PumpObject* object = PumpAppendChildObject(window.Hwnd(), nullptr, &attr, nullptr, nullptr);
        EXPECT_TRUE(object);
        return object;
    }
    BackRecord Linked(BackRecord from, const char* name) {
        BackRecord r = Add(name);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(BackLinkCreate(from, r, 1, 1));
        return r;
    }

    LinkMenuTrackHook oldHook = nullptr;
    BackRecord a = 0;
};

TEST_F(LinkMenuTest, TwentyLinkedEntriesGiveFourteenRowsAndMoreWhichRunsTheLinksDialog) {
    for (int i = 0; i < 20; ++i) Linked(a, ("E" + std::to_string(i)).c_str());
    std::vector<int> kinds;
    std::vector<std::string> names;
    g_onShow = [&](HWND, HMENU menu) {
        std::vector<Cell> cells = Cells(menu);
        for (const Cell& c : Rows(cells)) {
            kinds.push_back(c.node ? c.node->kind : -1);
            if (c.node && c.node->kind == LINK_ROW_ENTRY) names.push_back(TesTestBook::Name(c.node->destination));
            // The id is only noted here; CloseMenu posts it, and the dialog follows from that
            // command.
            if (c.node && c.node->kind == LINK_ROW_MORE) g_choose = c.id;
        }
        EXPECT_EQ(cells.size(), 2 * Rows(cells).size()) << "a second-column cell beside every row";
    };
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    int listed = -1;
    // The answer is scripted before the click, since the dialog opens and closes before Click's
    // results are checked. The list is counted while the dialog still exists.
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        listed = (int)SendDlgItemMessageA(d, IDC_LINKS_LIST, LB_GETCOUNT, 0, 0);
    });
    Click(Marker(a));
    ASSERT_EQ(g_shown, 1);
    ASSERT_EQ(kinds.size(), 15u);
    // Of the 20 links the first 14 get rows of their own, and the fifteenth row is "more".
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(kinds[i], LINK_ROW_ENTRY) << i;
    EXPECT_EQ(kinds[14], LINK_ROW_MORE);
    EXPECT_EQ(names.front(), "E0");
    EXPECT_EQ(Sounds(), std::vector<int>({SOUND_DROP_DOWN}));
    // "more" runs the Links dialog over the entry's links, all twenty of them.
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(listed, 20);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LinkMenuTest, ARowLeadsOnOnlyToEntriesNotShownYet) {
    BackRecord b = Linked(a, "B");
    struct Seen {
        bool bHasSubmenu = false;
        std::vector<std::string> submenu;
    } seen;
    g_onShow = [&](HWND w, HMENU menu) {
        std::vector<Cell> cells = Cells(menu);
        ASSERT_EQ(Rows(cells).size(), 1u);
        Cell beside = Beside(cells, 0);
        seen.bHasSubmenu = beside.popup;
        if (!beside.popup) {
            // A row that leads nowhere still has its second cell, greyed and without a submenu.
            EXPECT_TRUE(beside.grey);
            return;
        }
        // Track sends the fill message for the top menu only, so the submenu needs its own before
        // its rows can be read.
        SendMessageA(w, WM_INITMENUPOPUP, (WPARAM)beside.sub, 0);
        for (const Cell& c : Rows(Cells(beside.sub)))
            if (c.node) seen.submenu.push_back(TesTestBook::Name(c.node->destination));
    };
    PumpObject* marker = Marker(a);
    // A and B only link each other: B leads nowhere new.
    Click(marker);
    EXPECT_FALSE(seen.bHasSubmenu);
    Drain();
    // With B linked to C as well, B's submenu lists C and not A.
    Linked(b, "C");
    // Clears the first click's findings, so the checks below can only pass on the second menu.
    seen = Seen();
    Click(marker);
    EXPECT_TRUE(seen.bHasSubmenu);
    EXPECT_EQ(seen.submenu, std::vector<std::string>({"C"}));
    EXPECT_EQ(g_shown, 2);
}

TEST_F(LinkMenuTest, TheEditCellInASubmenuEditsTheLinkOfThatSubmenusEntry) {
    BackRecord b = Linked(a, "B");
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + "plan.txt";
    VIRTUALFILE name = {};
    ASSERT_TRUE(PlatformFileToVF(&name, 0, path.c_str()));
    BackRecord file = BackFileRefOpen(book.File(), &name, 1);
    // The test frees the name's block itself, and only after the file reference has been opened
    // from it.
    GlobalFree(name.block);
    ASSERT_GT(file, 0);
    ASSERT_TRUE(BackLinkCreate(b, file, 1, 1));
    // A failed ASSERT inside the callback leaves only the callback, not the test. This flag shows
    // that it ran to its end.
    bool checked = false;
    g_onShow = [&](HWND w, HMENU menu) {
        std::vector<Cell> cells = Cells(menu);
        Cell holder = Beside(cells, 0);
        ASSERT_TRUE(holder.popup);
        SendMessageA(w, WM_INITMENUPOPUP, (WPARAM)holder.sub, 0);
        std::vector<Cell> sub = Cells(holder.sub);
        ASSERT_EQ(Rows(sub).size(), 1u);
        ASSERT_TRUE(Rows(sub)[0].node);
        EXPECT_EQ(Rows(sub)[0].node->kind, LINK_ROW_FILE);
        Cell edit = Beside(sub, 0);
        ASSERT_TRUE(edit.node);
        EXPECT_EQ(edit.node->kind, LINK_ROW_EDIT);
        EXPECT_TRUE(Same(LinkMenuHoldingEntry(edit.node), b)) << "B holds the file link, not A";
        EXPECT_FALSE(Same(LinkMenuHoldingEntry(edit.node), a));
        g_choose = edit.id;
        checked = true;
    };
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    Click(Marker(a));
    EXPECT_TRUE(checked);
    // A plain file link is edited in the file link dialog.
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Shown()[0], "Link to File");
    // The file record was opened here and not through Add, so the test closes it.
    BackRecClose(file, 0);
}

TEST_F(LinkMenuTest, AttachmentsAndWebLinksAreEditedInTheirOwnDialogs) {
    ASSERT_TRUE(BackAttachmentCreate(a, "notes.txt", "hello", 5));
    BackRecord web = BackWebLinkCreate(book.File(), "Tessarine", "http://example.com/");
    ASSERT_GT(web, 0);
    ASSERT_TRUE(BackLinkCreate(a, web, 1, 1));
    // Both rounds open the same menu; each picks the "..." cell beside the row of its kind and
    // names the dialog that must follow.
    struct Row {
        int kind;
        const char* dialog;  // the caption of the editing dialog
    } const kRows[] = {{LINK_ROW_ATTACHMENT, "Save Attached File As"}, {LINK_ROW_WEB, "Link to Web Page"}};
    PumpObject* marker = Marker(a);
    for (const Row& row : kRows) {
        std::vector<int> kinds;
        g_onShow = [&](HWND, HMENU menu) {
            std::vector<Cell> cells = Cells(menu);
            std::vector<Cell> rows = Rows(cells);
            for (size_t i = 0; i < rows.size(); ++i) {
                kinds.push_back(rows[i].node ? rows[i].node->kind : -1);
                Cell beside = Beside(cells, i);
                EXPECT_TRUE(beside.node && beside.node->kind == LINK_ROW_EDIT) << i;
                if (rows[i].node && rows[i].node->kind == row.kind && beside.node) g_choose = beside.id;
            }
        };
        // Keeps the last round's id from being posted again if no row matches in this one.
        g_choose = 0;
        // Created anew in each round, so the counts below cover one click only.
        TesScriptedMessageBoxes boxes;
        TesScriptedDialogs dialogs;
        Click(marker);
        EXPECT_EQ(kinds, std::vector<int>({LINK_ROW_ATTACHMENT, LINK_ROW_WEB}));
        EXPECT_EQ(boxes.Count(), 0u) << row.kind;
        ASSERT_EQ(dialogs.Count(), 1u) << row.kind;
        EXPECT_EQ(dialogs.Shown()[0], row.dialog);
        Drain();
    }
    BackRecClose(web, 0);
}

TEST_F(LinkMenuTest, ChoosingAnEntryRowFollowsItsLink) {
    BackRecord b = Linked(a, "B");
    (void)b;
    // B is A's only link, so its row is the first.
    g_onShow = [&](HWND, HMENU menu) { g_choose = Rows(Cells(menu))[0].id; };
    TesScriptedMessageBoxes boxes;
    Click(Marker(a));
    // No section shows this book's rows here: following an entry of this book without a view
    // is error 1, reported.
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(LinkMenuTest, AnEntryWithoutLinksShowsNoMenuAndOnlyOneMenuIsUpAtATime) {
    Click(Marker(a));
    EXPECT_EQ(g_shown, 0);
    Linked(a, "B");
    // Neither TRUE nor FALSE, so a callback that never ran would show.
    int nested = -1;
    // Runs from Track while the first menu is being opened. The second request must answer TRUE
    // without reaching the hook; if it did reach it, g_shown would grow and this callback would be
    // entered again.
    g_onShow = [&](HWND w, HMENU) {
        PumpObject* other = Marker(a, 7);
        PumpMsg click = PumpMsg();
        click.window = w;
        nested = LinkShowLinksPopup(other->attributes, &click, other, LINK_MENU_FOLLOW);
    };
    Click(Marker(a));
    EXPECT_EQ(g_shown, 1) << "the second menu waits for the first";
    EXPECT_EQ(nested, TRUE);
}

// Holds Ctrl down for the thread's key state while alive.
struct CtrlHeld {
    BYTE saved[256] = {};
    // With on false the key is forced up, so that case does not depend on the keyboard's real
    // state.
    explicit CtrlHeld(bool on) {
        GetKeyboardState(saved);
        BYTE keys[256];
        memcpy(keys, saved, sizeof keys);
        // The high bit of a key's byte means it is down.
        keys[VK_CONTROL] = on ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    ~CtrlHeld() { SetKeyboardState(saved); }
};

TEST_F(LinkMenuTest, TheBreakLinkToolBreaksTheChosenLinkWithItsSoundAndStaysWithCtrl) {
    uintptr_t none[PUMP_CALLER_WORDS] = {};
    ASSERT_TRUE(PumpAddCommandEvent(window.Hwnd(), 15503, PUMP_APPEND, none, LinkToolCommand, nullptr));
    PumpObject* entryA = Show(a, 0);
    // Without Ctrl the tool hands back to the pointer once; with Ctrl it stays chosen, so the
    // count remains 0.
    struct Case {
        bool ctrl;
        int backToPointer;
    } const kCases[] = {{false, 1}, {true, 0}};
    for (const Case& row : kCases) {
        BackRecord b = Linked(a, "B");
        BackRecord c = Linked(a, "C");
        g_onShow = [&](HWND, HMENU menu) {
            for (const Cell& cell : Rows(Cells(menu)))
                if (cell.node && Same(cell.node->destination, c)) g_choose = cell.id;
        };
        g_choose = 0;
        g_shown = 0;
        backToPointer = 0;
        SendMessageA(window.Hwnd(), WM_COMMAND, 15503, 0);
        // Drops sounds from choosing the tool, leaving only those of the click.
        Sounds().clear();
        {
            // The braces limit the held key to the click, and the destructor puts the real key
            // state back.
            CtrlHeld ctrl(row.ctrl);
            Click(entryA);
        }
        EXPECT_EQ(g_shown, 1) << row.ctrl;
        EXPECT_FALSE(BackLinkExists(a, c, 1)) << row.ctrl;
        EXPECT_TRUE(BackLinkExists(a, b, 1)) << row.ctrl;
        EXPECT_EQ(Sounds(), std::vector<int>({SOUND_DROP_DOWN, SOUND_BREAKING})) << row.ctrl;
        EXPECT_EQ(backToPointer, row.backToPointer) << row.ctrl;
        // C's link is already broken, so removing B's leaves A without links for the next round.
        ASSERT_TRUE(BackLinkRemove(a, b, 1));
        // Ends the tool, which Ctrl would otherwise leave in place after the round.
        PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_LINK_TOOLS_END, 0, 0, nullptr, nullptr);
    }
}

TEST_F(LinkMenuTest, TheMenuOnScreenIsDrawnInItsOwnColoursAndKeptAsAPicture) {
    Linked(a, "Bartholomew");
    Linked(a, "Cecilia");
    // Kept beside the test program, for a person to look at.
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    g_picture = program;
    // Keeps the folder with its backslash and replaces the program's name: C:\t\tests.exe becomes
    // C:\t\links-menu.bmp.
    g_picture = g_picture.substr(0, g_picture.find_last_of('\\') + 1) + "links-menu.bmp";
    // An old picture would satisfy the last check even if none were written now.
    DeleteFileA(g_picture.c_str());
    Click(Marker(a));
    ASSERT_EQ(g_shown, 1);
    EXPECT_GT(g_silverPixels, 200) << "the cells' silver face is on screen";
    EXPECT_NE(GetFileAttributesA(g_picture.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LinkMenuTest, SelectedCellsAreGreyWithWhiteTextOthersSilverWithBlackText) {
    BackRecord b = Linked(a, "Bartholomew");
    // Built by hand, with no menu behind it: painting is tested from the kind and destination
    // alone.
    LinkMenuNode node = {};
    node.kind = LINK_ROW_ENTRY;
    node.destination = b;
    HWND w = window.Hwnd();
    struct Case {
        BOOL selected;
        COLORREF face, text;
    } const kCases[] = {{TRUE, RGB(0x80, 0x80, 0x80), RGB(0xff, 0xff, 0xff)},
                        {FALSE, RGB(0xc0, 0xc0, 0xc0), RGB(0, 0, 0)}};
    for (const Case& row : kCases) {
        // The background is a colour that neither case uses, so a pixel still showing it was not
        // painted.
        TesCanvas canvas(200, 30, RGB(0x12, 0x34, 0x56));
        RECT size = {};
        // With TRUE last the call measures, filling size from an empty rectangle; with FALSE it
        // paints into the rectangle given.
        LinkMenuPaintCell(w, canvas.Dc(), &size, &node, row.selected, TRUE);
        EXPECT_GT(size.right, 20);
        EXPECT_GT(size.bottom, 10);
        RECT cell = {0, 0, 200, size.bottom};
        LinkMenuPaintCell(w, canvas.Dc(), &cell, &node, row.selected, FALSE);
        // The face away from the text, and the text itself.
        EXPECT_EQ(canvas.Pixel(190, size.bottom / 2), row.face) << row.selected;
        RECT text = {2, 2, 120, size.bottom - 2};
        EXPECT_GT(canvas.CountColour(row.text, text), 10) << row.selected;
        EXPECT_EQ(canvas.CountColour(RGB(0x12, 0x34, 0x56), cell), 0) << "the whole cell is painted";
    }
}

} // namespace

namespace {

// Emptied before the click; still empty afterwards means that no menu window was seen.
RECT g_menuRect = {};

VOID CALLBACK MeasureShownMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND shown = FindWindowA("#32768", nullptr);
    if (shown && IsWindowVisible(shown)) GetWindowRect(shown, &g_menuRect);
    EndMenu();
}

// Leaves the menu to the system as the program does, only looking at where it stands.
void TrackAsShown(HWND, HMENU menu) {
    if (!menu) return;
    ++g_shown;
    SetTimer(nullptr, 0, 100, MeasureShownMenu);
}

}  // namespace

TEST_F(LinkMenuTest, AMarkerAtTheScreensRightEdgeDropsItsMenuWhollyOnTheScreen) {
    Linked(a, "A linked entry with a rather long description to make the menu wide");
    Linked(a, "Another linked entry with a long description as well");
    HWND w = window.Hwnd();
    HMONITOR monitor = MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {sizeof info};
    ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
    RECT client;
    // Taken before the window moves, but still valid afterwards because the move keeps the size.
    GetClientRect(w, &client);
    RECT frame;
    GetWindowRect(w, &frame);
    // The window's right edge on the work area's: the marker stands at its client's right.
    SetWindowPos(w, nullptr, info.rcWork.right - (frame.right - frame.left), info.rcWork.top + 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    struct PumpObjectAttributes attr = {};
    attr.type = kMarkerType;
    attr.id = kMarkerId;
    attr.entry = (uintptr_t)a;
    // Ends 4 pixels short of the client's right edge: with a client 300 wide the marker spans 280
    // to 296. A menu over 100 wide that opened rightwards from there would leave the work area.
    attr.rect = {client.right - 20, 10, client.right - 4, 26};
    PumpObject* marker = PumpAppendChildObject(w, nullptr, &attr, nullptr, nullptr);
    ASSERT_TRUE(marker);
    // Replaces Track for this test only. TearDown still restores the hook that was there before
    // SetUp.
    LinkMenuSetTrackHook(TrackAsShown);
    g_menuRect = {};
    Click(marker);
    ASSERT_EQ(g_shown, 1);
    ASSERT_FALSE(IsRectEmpty(&g_menuRect)) << "the menu was shown";
    EXPECT_GT(g_menuRect.right - g_menuRect.left, 100) << "the menu holds its rows";
    EXPECT_LE(g_menuRect.right, info.rcWork.right) << g_menuRect.left << ".." << g_menuRect.right;
    EXPECT_GE(g_menuRect.left, info.rcWork.left);
}
