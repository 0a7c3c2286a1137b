// The icon bar as a person meets it: the button pictures of the two picture libraries beside
// the program, on the control and on the started program's bar; a button's tip after half a
// second's rest; no menu item for a configuration program; and hiding the bars, which gives
// the book their room at once and lasts over a context change and into the next start.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "book.h"
#include "book/iconbar/iconbar.h"
#include "book_widget.h"
#include "dialogs.h"
#include "icon_bar_context.h"
#include "message_boxes.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

const COLORREF kStripKey = RGB(255, 0, 255);

std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p = path;
    return p.substr(0, p.rfind('\\') + 1);
}

// Pixels as 0x00RRGGBB, row by row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> at;
    COLORREF Get(int x, int y) const { return at[(size_t)y * width + x]; }
};

Pixels FromBitmap(HBITMAP bitmap) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    Pixels out;
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    out.at.resize((size_t)out.width * out.height);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), out.width, -out.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, (UINT)out.height, out.at.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (COLORREF& c : out.at) c &= 0xFFFFFF;
    return out;
}

// What the screen shows in a rectangle.
Pixels FromScreen(const RECT& r) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    SelectObject(dc, old);
    Pixels out = FromBitmap(bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
}

// What a window paints of itself (WM_PRINTCLIENT), whatever covers it.
Pixels FromPrint(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    SelectObject(dc, old);
    Pixels out = FromBitmap(bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
}

// The strip of a picture library beside the program, or an empty one.
Pixels Strip(const char* library) {
    Pixels out;
    HMODULE module = LoadLibraryExA((ProgramFolder() + library).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return out;
    auto bitmap = (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(GLYPH_STRIP_ID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (bitmap) {
        out = FromBitmap(bitmap);
        DeleteObject(bitmap);
    }
    FreeLibrary(module);
    return out;
}

COLORREF Rgb(COLORREF colorref) { return (GetRValue(colorref) << 16) | (GetGValue(colorref) << 8) | GetBValue(colorref); }

// Whether cell `cell` of the strip stands at (x, y) of the picture: each drawn pixel as
// drawn, each blank one the button's face.
bool CellAt(const Pixels& picture, int x, int y, const Pixels& strip, int cell) {
    int px = strip.height;
    COLORREF face = Rgb(GetSysColor(COLOR_BTNFACE));
    for (int dy = 0; dy < px; ++dy)
        for (int dx = 0; dx < px; ++dx) {
            COLORREF want = strip.Get(cell * px + dx, dy);
            if (want == Rgb(kStripKey)) want = face;
            if (picture.Get(x + dx, y + dy) != want) return false;
        }
    return true;
}

// The left edge where the cell stands in the picture, -1 when it is nowhere.
int FindCell(const Pixels& picture, const Pixels& strip, int cell) {
    int px = strip.height;
    for (int y = 0; y + px <= picture.height; ++y)
        for (int x = 0; x + px <= picture.width; ++x)
            if (CellAt(picture, x, y, strip, cell)) return x;
    return -1;
}

struct MacroRow {
    int context;
    std::string bar;
    UINT command;
    int image;
    std::string tip;
};

// The macro table the build installs beside the program.
std::vector<MacroRow> InstalledMacroTable() {
    std::vector<MacroRow> rows;
    FILE* f = fopen((ProgramFolder() + "Icon bar files\\macro.tbl").c_str(), "r");
    if (!f) return rows;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n') continue;
        char bar[64] = "", tip[256] = "";
        MacroRow row = {};
        if (sscanf(line, "%d\t%63[^\t]\t%u\t%d\t%255[^\r\n]", &row.context, bar, &row.command, &row.image, tip) == 5) {
            row.bar = bar;
            row.tip = tip;
            rows.push_back(row);
        }
    }
    fclose(f);
    return rows;
}

TEST(IconBarPictures, EachLibraryHoldsOneStripOfItsSizeWithACellForEveryButton) {
    std::vector<MacroRow> table = InstalledMacroTable();
    ASSERT_FALSE(table.empty());
    const struct {
        const char* library;
        int pixels;
    } kLibraries[] = {{"ftesivEN.dll", 16}, {"ftesi8EN.dll", 24}};
    for (const auto& lib : kLibraries) {
        Pixels strip = Strip(lib.library);
        ASSERT_EQ(strip.height, lib.pixels) << lib.library;
        ASSERT_EQ(strip.width % strip.height, 0) << lib.library << ": whole cells";
        int cells = strip.width / strip.height;
        for (const MacroRow& row : table) {
            ASSERT_LT(row.image, cells) << lib.library << ": " << row.tip;
            // Every cell is drawn: something besides the blank.
            int drawn = 0;
            for (int y = 0; y < strip.height; ++y)
                for (int x = 0; x < strip.height; ++x)
                    if (strip.Get(row.image * strip.height + x, y) != Rgb(kStripKey)) ++drawn;
            EXPECT_GT(drawn, strip.height) << lib.library << ": the picture of " << row.tip;
        }
        // The two sizes show the same tools in the same cells.
        EXPECT_EQ(cells, Strip("ftesivEN.dll").width / 16) << lib.library;
    }
}

// A host for the real control in this process: it answers the control's codes and loads
// the picture library the test names.
struct ControlHost {
    static std::string& Pictures() {
        static std::string path;
        return path;
    }
    static LRESULT Notify(HWND, HWND control, DWORD, int code, LPARAM value, void*) {
        switch (code) {
        case 10: SendMessageA(control, 1031, 1, (LPARAM)Pictures().c_str()); return 1;
        case 17: return ICON_BAR_TOP;
        case 18: return value == 0 ? 2 : value;
        default: return 1;
        }
    }
};

HGLOBAL Alloc(SIZE_T size) { return GlobalAlloc(GMEM_ZEROINIT | GMEM_MOVEABLE, size); }
HGLOBAL Realloc(HGLOBAL block, SIZE_T size) { return GlobalReAlloc(block, size, GMEM_ZEROINIT | GMEM_MOVEABLE); }
void* Lock(HGLOBAL block) { return GlobalLock(block); }
BOOL Unlock(HGLOBAL block) {
    GlobalUnlock(block);
    return TRUE;
}
SIZE_T Size(HGLOBAL block) { return GlobalSize(block); }
BOOL Release(HGLOBAL block) {
    GlobalFree(block);
    return TRUE;
}

// A copy of the small picture library whose strip is 20 pixels high.
std::string LibraryWithStripOf20(const std::string& folder) {
    std::string path = folder + "\\ftesxxEN.dll";
    if (!CopyFileA((ProgramFolder() + "ftesivEN.dll").c_str(), path.c_str(), FALSE)) return "";
    const int w = 40, h = 20;
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + (size_t)w * 3 * h, 0x80);
    BITMAPINFOHEADER head = {sizeof head, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(dib.data(), &head, sizeof head);
    HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
    if (!update) return "";
    UpdateResourceA(update, (LPCSTR)RT_BITMAP, MAKEINTRESOURCEA(GLYPH_STRIP_ID), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                    dib.data(), (DWORD)dib.size());
    return EndUpdateResourceA(update, FALSE) ? path : "";
}

TEST(IconBarControl, TakesOnlyAStripOfAButtonSizeAndAButtonWithoutAPictureKeepsALetter) {
    TesTempDir folder;
    {
        FILE* f = fopen((folder.Path() + "\\macro.tbl").c_str(), "w");
        ASSERT_TRUE(f);
        fputs("0\tTest\t2015\t4\tGo to\n0\tTest\t1004\t99\tSave the book\n", f);
        fclose(f);
    }
    HMODULE library = LoadLibraryA((ProgramFolder() + ICON_BAR_LIBRARY_NAME).c_str());
    ASSERT_TRUE(library);
    HWND host = CreateWindowA("STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    HWND control = CreateWindowA(ICON_BAR_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, host, nullptr, nullptr, nullptr);
    ASSERT_TRUE(control);
    const GlyphHost services = {Alloc, Realloc, Lock, Unlock, Size, Release, ControlHost::Notify};
    ASSERT_TRUE(SendMessageA(control, 1025, 0, (LPARAM)&services));
    SendMessageA(control, 1039, 0, (LPARAM)folder.Path().c_str());
    SendMessageA(control, 1063, 0, (LPARAM) "\\macro.tbl");
    // Only a library whose strip is 16 or 24 pixels high is taken.
    std::string odd = LibraryWithStripOf20(folder.Path());
    ASSERT_FALSE(odd.empty()) << "the test's odd library was not made";
    const struct {
        std::string path;
        LRESULT taken;
    } kLibraries[] = {
        {folder.Path() + "\\none.dll", 0},
        {odd, 0},
        {ProgramFolder() + "ftesi8EN.dll", 1},
        {ProgramFolder() + "ftesivEN.dll", 1},
    };
    for (const auto& lib : kLibraries)
        EXPECT_EQ(SendMessageA(control, 1031, 1, (LPARAM)lib.path.c_str()), lib.taken) << lib.path;
    ControlHost::Pictures() = ProgramFolder() + "ftesivEN.dll";
    SendMessageA(control, 1114, 0, (LPARAM)host);
    SendMessageA(control, 1137, 0, 0);
    HWND bar = FindWindowExA(host, nullptr, "TesGlyphTileBar", nullptr);
    ASSERT_TRUE(bar);
    Pixels painted = FromPrint(bar);
    Pixels strip = Strip("ftesivEN.dll");
    int goTo = FindCell(painted, strip, 4);
    EXPECT_GE(goTo, 0) << "Go To shows its picture";
    // Save points past the strip: its face carries the letter S in the button text colour.
    int letter = 0;
    for (int y = 0; y < painted.height; ++y)
        for (int x = goTo + 16 + 4; x < painted.width; ++x)
            if (painted.Get(x, y) == Rgb(GetSysColor(COLOR_BTNTEXT))) ++letter;
    EXPECT_GT(letter, 5) << "a button without a picture keeps its letter";
    for (int cell = 0; cell < strip.width / strip.height; ++cell) {
        if (cell == 4) continue;
        EXPECT_EQ(FindCell(painted, strip, cell), -1) << "cell " << cell << " drawn where none belongs";
    }
    DestroyWindow(control);
    DestroyWindow(host);
    FreeLibrary(library);
}

// The started program's book window, 800 x 600 on top of the screen.
class IconBarOnScreen : public testing::Test {
protected:
    void Start() {
        // The real pointer rests off the window: one an earlier test left on a button would
        // start that button's rest, and so its tip over the bar, before the test points.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        SetWindowPos(m_window, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
        KeepWindowSize(m_window, 800, 600);
        SetForegroundWindow(m_window);
        PumpPendingMessages();
        m_bar = FindWindowExA(m_window, nullptr, "TesGlyphTileBar", "General");
        ASSERT_TRUE(m_bar);
    }
    void Stop() {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        m_window = nullptr;
    }
    void TearDown() override {
        Stop();
        UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileShowing", 1, nullptr, UTIL_PROFILE_USER);
        UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", 2, nullptr, UTIL_PROFILE_USER);
    }
    int RootTop() {
        PumpObject* root = PumpGetObjectFromID(m_window, 0);
        return root && root != (PumpObject*)-1 ? root->block.rect.top : -1;
    }
    RECT BarOnScreen() {
        RECT r;
        GetWindowRect(m_bar, &r);
        return r;
    }
    void Paint() {
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        GdiFlush();
    }
    HWND VisibleTip() {
        HWND tip = FindWindowA("TesGlyphTip", nullptr);
        return tip && IsWindowVisible(tip) ? tip : nullptr;
    }
    // The pointer comes to rest at a point of the bar.
    void PointAt(POINT client, WPARAM buttons = 0) {
        POINT screen = client;
        ClientToScreen(m_bar, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(m_bar, WM_MOUSEMOVE, buttons, MAKELPARAM(client.x, client.y));
    }
    HWND m_window = nullptr;
    HWND m_bar = nullptr;
    AppData* m_app = nullptr;
};

TEST_F(IconBarOnScreen, TheGeneralBarsButtonsShowTheirPicturesInTheTablesOrderAtBothSizes) {
    for (int size : {2, 3}) {
        SCOPED_TRACE(size);
        UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", size, nullptr, UTIL_PROFILE_USER);
        Start();
        ASSERT_EQ(m_app->IconSize, size);
        Paint();
        RECT r = BarOnScreen();
        Pixels strip = Strip(size == 3 ? "ftesi8EN.dll" : "ftesivEN.dll");
        ASSERT_GT(strip.height, 0);
        std::vector<MacroRow> general;
        for (const MacroRow& row : InstalledMacroTable())
            if (row.bar == "General") general.push_back(row);
        ASSERT_FALSE(general.empty());
        // Each picture's left edge on the screen, in the table's order.
        auto lefts = [&](const Pixels& seen) {
            std::vector<int> out;
            for (const MacroRow& row : general) out.push_back(FindCell(seen, strip, row.image));
            return out;
        };
        auto inOrder = [](const std::vector<int>& at) {
            for (size_t i = 0; i < at.size(); ++i)
                if (at[i] < 0 || (i > 0 && at[i] <= at[i - 1])) return false;
            return true;
        };
        // The display server may show a window a moment after it was painted, and part of
        // it before the rest: drawn once, the screen is looked at until it shows every picture.
        Pixels seen;
        PumpUntil([&] {
            seen = FromScreen(r);
            return inOrder(lefts(seen));
        }, 3000);
        std::vector<int> at = lefts(seen);
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_GT(at[i], i ? at[i - 1] : -1) << general[i].tip << ": its picture, after the one before";
        EXPECT_EQ(r.bottom - r.top, strip.height + 10) << "the bar fits its buttons";
        Stop();
    }
}

TEST_F(IconBarOnScreen, AButtonsTipShowsAfterHalfASecondsRestButNotWhileDragging) {
    Start();
    std::vector<MacroRow> table = InstalledMacroTable();
    Paint();
    Pixels strip = Strip(m_app->IconSize == 3 ? "ftesi8EN.dll" : "ftesivEN.dll");
    Pixels seen = FromPrint(m_bar);
    int goTo = FindCell(seen, strip, 4);
    ASSERT_GE(goTo, 0);
    POINT onGoTo = {goTo + strip.height / 2, seen.height / 2};
    ASSERT_FALSE(VisibleTip());
    DWORD rest = GetTickCount();
    PointAt(onGoTo);
    ASSERT_TRUE(PumpUntil([&] { return VisibleTip() != nullptr; }, 3000)) << "a tip after the rest";
    EXPECT_GE(GetTickCount() - rest, 500u) << "not before half a second";
    char text[128] = "";
    GetWindowTextA(VisibleTip(), text, sizeof text);
    EXPECT_STREQ(text, "Go to") << "the macro table's tip";
    RECT tip;
    GetWindowRect(VisibleTip(), &tip);
    POINT pointer = onGoTo;
    ClientToScreen(m_bar, &pointer);
    EXPECT_GT(tip.top, pointer.y) << "below the pointer";
    // Moving on ends it; a move with the button held (a drag) shows none.
    PointAt({onGoTo.x - strip.height, onGoTo.y}, MK_LBUTTON);
    EXPECT_FALSE(VisibleTip());
    PumpUntil([] { return false; }, 1200);
    EXPECT_FALSE(VisibleTip()) << "no tip while dragging";
    // With the tips turned off, none either.
    SendMessageA(m_app->IconBarWindow, 1103, 0, 0);
    PointAt(onGoTo);
    PumpUntil([] { return false; }, 1200);
    EXPECT_FALSE(VisibleTip());
    SendMessageA(m_app->IconBarWindow, 1102, 0, 0);
}

// Whether the button whose picture stands at x of the bar is drawn pressed: a sunken
// edge is shadow-coloured on its left, a raised one light.
bool DrawnPressed(const Pixels& bar, int pictureLeft) {
    const int edge = pictureLeft - 3; // the button's padding around its picture
    return bar.Get(edge, bar.height / 2) == Rgb(GetSysColor(COLOR_BTNSHADOW));
}

// The four tool buttons show which tool is in use: the pointer while no link tool is, the
// chosen one while it is, and the pointer again once the chosen one is let go.
TEST_F(IconBarOnScreen, TheToolButtonsShowThePointerInUseUntilALinkToolIsChosen) {
    const struct {
        UINT command;
        const char* tip;
    } tools[] = {{15500, "Pointer"}, {15501, "Carry entries to link them"}, {15502, "Link tool"},
                 {15503, "Break a link"}};
    std::map<UINT, int> image;
    for (const MacroRow& row : InstalledMacroTable()) image[row.command] = row.image;
    for (const auto& tool : tools) {
        bool found = false;
        for (const MacroRow& row : InstalledMacroTable())
            if (row.command == tool.command && row.bar == "General") {
                found = true;
                EXPECT_EQ(row.tip, tool.tip) << tool.command << ": the tip names the tool";
            }
        EXPECT_TRUE(found) << tool.command;
    }
    Start();
    Paint();
    Pixels strip = Strip(m_app->IconSize == 3 ? "ftesi8EN.dll" : "ftesivEN.dll");
    std::map<UINT, int> at;
    Pixels seen = FromPrint(m_bar);
    for (const auto& tool : tools) {
        at[tool.command] = FindCell(seen, strip, image[tool.command]);
        ASSERT_GE(at[tool.command], 0) << tool.command;
    }
    auto pressed = [&]() {
        Paint();
        Pixels now = FromPrint(m_bar);
        std::vector<UINT> out;
        for (const auto& tool : tools)
            if (DrawnPressed(now, at[tool.command])) out.push_back(tool.command);
        return out;
    };
    auto click = [&](UINT command) {
        LPARAM point = MAKELPARAM(at[command] + strip.height / 2, seen.height / 2);
        SendMessageA(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(m_bar, WM_LBUTTONUP, 0, point);
        PumpPendingMessages();
    };
    EXPECT_EQ(pressed(), (std::vector<UINT>{15500})) << "at start the pointer is the tool in use";
    click(15502);
    EXPECT_EQ(pressed(), (std::vector<UINT>{15502})) << "the link tool chosen";
    click(15503);
    EXPECT_EQ(pressed(), (std::vector<UINT>{15503})) << "another tool chosen";
    click(15503);
    EXPECT_EQ(pressed(), (std::vector<UINT>{15500})) << "the tool let go: back to the pointer";
}

// Every item of a menu and its submenus.
void CollectIds(HMENU menu, std::vector<UINT>* ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) CollectIds(sub, ids);
        else ids->push_back(GetMenuItemID(menu, i));
    }
}

TEST_F(IconBarOnScreen, NoMenuItemOffersAConfigurationProgramWeDoNotHave) {
    Start();
    std::vector<UINT> ids;
    CollectIds(GetMenu(m_window), &ids);
    ASSERT_GT(ids.size(), 20u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), (UINT)CMD_TOOLS_ICON_BAR), 0);
    EXPECT_EQ(SendMessageA(m_app->IconBarWindow, 1059, 0, 0), 0) << "the control names no such program";
    for (const MacroRow& row : InstalledMacroTable()) EXPECT_NE(row.command, 0u) << row.tip;
}

// A menu item's text as a user reads it: without its mnemonic mark and its key.
std::string PlainMenuText(HMENU menu, int at) {
    char text[128] = "";
    GetMenuStringA(menu, (UINT)at, text, sizeof text, MF_BYPOSITION);
    std::string plain;
    for (const char* c = text; *c && *c != '\t'; ++c)
        if (*c != '&') plain += *c;
    return plain;
}

void CollectTexts(HMENU menu, std::map<std::string, UINT>* ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) CollectTexts(sub, ids);
        else (*ids)[PlainMenuText(menu, i)] = GetMenuItemID(menu, i);
    }
}

// A button named as a menu item runs that item's command: the Notepad bar's B, I and U
// make the selection bold, italic and underlined, not Font or an alignment.
TEST_F(IconBarOnScreen, ButtonsNamedAsAMenuItemRunThatItemsCommand) {
    Start();
    std::map<std::string, UINT> byText;
    CollectTexts(GetMenu(m_window), &byText);
    ASSERT_TRUE(byText.count("Bold")) << "the Format menu is there";
    int named = 0;
    for (const MacroRow& row : InstalledMacroTable()) {
        auto item = byText.find(row.tip);
        if (item == byText.end()) continue;
        ++named;
        EXPECT_EQ(row.command, item->second) << row.bar << ": " << row.tip;
    }
    EXPECT_GE(named, 3) << "Bold, Italic and Underline at least";
}

// The icon bar follows a section of the given type coming on show.
void ShowSectionOfType(HWND window, DWORD type) {
    SectionInstance section = {};
    section.type = type;
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&section;
    BookIconBarSelectContext(&msg, nullptr);
    PumpPendingMessages();
}

TEST_F(IconBarOnScreen, ANotepadPageBringsItsBarBelowTheGeneralOneAndTheBookMakesRoom) {
    Start();
    RECT general = BarOnScreen();
    HWND notepad = FindWindowExA(m_window, nullptr, "TesGlyphTileBar", "Notepad");
    ASSERT_TRUE(notepad);
    EXPECT_FALSE(IsWindowVisible(notepad));
    ShowSectionOfType(m_window, 1282);
    ASSERT_TRUE(IsWindowVisible(notepad));
    RECT r;
    GetWindowRect(notepad, &r);
    EXPECT_EQ(r.top, general.bottom) << "below the general bar";
    EXPECT_EQ(RootTop(), (general.bottom - general.top) + (r.bottom - r.top)) << "the book starts below both";
    ShowSectionOfType(m_window, 256);
    EXPECT_FALSE(IsWindowVisible(notepad));
    EXPECT_EQ(RootTop(), general.bottom - general.top);
}

TEST_F(IconBarOnScreen, HiddenBarsGiveTheBookTheirRoomAtOnceAndStayHiddenUntilShown) {
    Start();
    Paint();
    RECT bar = BarOnScreen();
    int height = bar.bottom - bar.top;
    ASSERT_GT(height, 16);
    EXPECT_EQ(RootTop(), height);
    Pixels strip = Strip(m_app->IconSize == 3 ? "ftesi8EN.dll" : "ftesivEN.dll");
    // The display server may show a window a moment after it was painted.
    ASSERT_TRUE(PumpUntil([&] { return FindCell(FromScreen(bar), strip, 0) >= 0; }, 2000));
    // View > Hide Icon Bar: the bar's pixels go and the book lays itself out at once.
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_HIDE_ICON_BAR, 0), 0);
    EXPECT_EQ(RootTop(), 0) << "the book takes the room without waiting for a resize";
    Paint();
    EXPECT_FALSE(IsWindowVisible(m_bar));
    EXPECT_TRUE(PumpUntil([&] { return FindCell(FromScreen(bar), strip, 0) == -1; }, 2000))
        << "the bar's pictures are off the screen";
    // A Notepad page and back: the bars stay hidden.
    for (DWORD type : {1282u, 256u}) {
        ShowSectionOfType(m_window, type);
        EXPECT_FALSE(IsWindowVisible(m_bar)) << "type " << type;
        EXPECT_FALSE(IsWindowVisible(FindWindowExA(m_window, nullptr, "TesGlyphTileBar", "Notepad")));
        EXPECT_EQ(RootTop(), 0);
    }
    // Hiding twice, then Show: the bar comes back, and the book makes room at once.
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_HIDE_ICON_BAR, 0), 0);
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_SHOW_ICON_BAR, 0), 0);
    EXPECT_TRUE(IsWindowVisible(m_bar));
    EXPECT_EQ(RootTop(), height);
    EXPECT_FALSE(IsWindowVisible(FindWindowExA(m_window, nullptr, "TesGlyphTileBar", "Notepad")))
        << "the Notepad bar waits for its pages";
    // Hidden when the program ends, hidden at the next start.
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_HIDE_ICON_BAR, 0), 0);
    Stop();
    EXPECT_EQ(AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTileShowing", -1, UTIL_PROFILE_USER), 0);
    Start();
    PumpPendingMessages();
    EXPECT_FALSE(IsWindowVisible(m_bar));
    EXPECT_EQ(RootTop(), 0);
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_SHOW_ICON_BAR, 0), 0);
    EXPECT_TRUE(IsWindowVisible(m_bar));
    EXPECT_EQ(RootTop(), height);
}

// The View menu offers Hide Icon Bar while the bars show and Show Icon Bar while hidden.
TEST_F(IconBarOnScreen, TheViewMenuOffersOnlyTheIconBarToggleThatChangesSomething) {
    Start();
    HMENU bar = GetMenu(m_window);
    auto offered = [&](UINT command) {
        SendMessageA(m_window, WM_INITMENU, (WPARAM)bar, 0);
        return !(GetMenuState(bar, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    };
    ASSERT_TRUE(IsWindowVisible(m_bar));
    EXPECT_TRUE(offered(CMD_VIEW_HIDE_ICON_BAR));
    EXPECT_FALSE(offered(CMD_VIEW_SHOW_ICON_BAR));
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_HIDE_ICON_BAR, 0), 0);
    EXPECT_FALSE(offered(CMD_VIEW_HIDE_ICON_BAR));
    EXPECT_TRUE(offered(CMD_VIEW_SHOW_ICON_BAR));
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_SHOW_ICON_BAR, 0), 0);
    EXPECT_TRUE(offered(CMD_VIEW_HIDE_ICON_BAR));
    EXPECT_FALSE(offered(CMD_VIEW_SHOW_ICON_BAR));
}

TEST_F(IconBarOnScreen, ProgramEndingWhileAnObjectIsActiveInPlaceKeepsTheBarsForTheNextStart) {
    Start();
    ASSERT_TRUE(IsWindowVisible(m_bar));
    // An object active in place takes the bars' room: the bars hide, not by the user.
    RECT widths = {0, 30, 0, 0};
    ASSERT_EQ(BookOleSetBorderSpace(&widths), S_OK);
    EXPECT_FALSE(IsWindowVisible(m_bar));
    EXPECT_FALSE(m_app->IconBarShown);
    Stop();
    EXPECT_EQ(AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTileShowing", -1, UTIL_PROFILE_USER), 1);
    Start();
    PumpPendingMessages();
    EXPECT_TRUE(IsWindowVisible(m_bar)) << "the bars come back at the next start";
    EXPECT_GT(RootTop(), 0);
    // The user's own hide while an object is active in place still counts.
    ASSERT_EQ(BookOleSetBorderSpace(&widths), S_OK);
    EXPECT_EQ(BookOleRestoreMenu(1), m_window);
    EXPECT_TRUE(IsWindowVisible(m_bar)) << "the object's end gives the bars back";
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(CMD_VIEW_HIDE_ICON_BAR, 0), 0);
    Stop();
    EXPECT_EQ(AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTileShowing", -1, UTIL_PROFILE_USER), 0);
}

// The control's library that loads from nowhere: each path asked for is recorded.
std::vector<std::string> g_libraryPaths;
HMODULE LoadNothing(const char* path) {
    g_libraryPaths.push_back(path);
    return nullptr;
}

// Without the control's library the start-up tells error 38 with the library's name, after
// looking beside the program and then by bare name, and the program ends without a bar.
TEST_F(IconBarOnScreen, WithoutTheControlsLibraryTheStartUpTellsErrorThirtyEightWithItsName) {
    std::string error38;
    try {
        UtilRaiseError(38, ICON_BAR_LIBRARY_NAME, 0);
    } catch (CTesException* e) {
        error38 = e->m_text;
    }
    UtilClearError();
    ASSERT_FALSE(error38.empty());
    g_libraryPaths.clear();
    BookIconBarSetLoader(LoadNothing);
    bool quit = false;
    {
        TesScriptedMessageBoxes boxes;
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window);
        DWORD end = GetTickCount() + 3000;
        while (!quit && GetTickCount() < end) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) quit = true;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(10);
        }
        BookIconBarSetLoader(nullptr);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Shown()[0].find(error38), std::string::npos) << boxes.Shown()[0];
        EXPECT_NE(boxes.Shown()[0].find("radadi90.dll"), std::string::npos) << boxes.Shown()[0];
    }
    EXPECT_TRUE(quit) << "the program ends";
    ASSERT_EQ(g_libraryPaths.size(), 2u);
    EXPECT_EQ(g_libraryPaths[0], ProgramFolder() + "radadi90.dll");
    EXPECT_EQ(g_libraryPaths[1], "radadi90.dll");
    HWND book = FindOwnBookWindow();
    EXPECT_FALSE(book && FindWindowExA(book, nullptr, "TesGlyphTileBar", nullptr)) << "no bar stands";
}

TEST_F(IconBarOnScreen, ACancelledCustomiseLeavesTheBarsAsTheyWereAndFollowingTheSections) {
    Start();
    const int top = RootTop();
    ASSERT_GT(top, 0);
    TesScriptedDialogs dialogs;
    bool customisingWhileOpen = false;
    BOOL shownWhileOpen = TRUE;
    dialogs.Answer(IDCANCEL, [&](HWND) {
        customisingWhileOpen = BookIconBarContext()->customising != 0;
        shownWhileOpen = m_app->IconBarShown;
    });
    SendMessageA(m_window, WM_COMMAND, 1012, 0);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(customisingWhileOpen) << "the library told the book customising began";
    EXPECT_FALSE(shownWhileOpen);
    EXPECT_FALSE(BookIconBarContext()->customising) << "the cancelled dialog ended it";
    EXPECT_TRUE(m_app->IconBarShown);
    EXPECT_TRUE(IsWindowVisible(m_bar));
    EXPECT_EQ(RootTop(), top) << "the book keeps its place below the bar";
    ShowSectionOfType(m_window, 1282);
    HWND notepad = FindWindowExA(m_window, nullptr, "TesGlyphTileBar", "Notepad");
    ASSERT_TRUE(notepad);
    EXPECT_TRUE(IsWindowVisible(notepad)) << "a Notepad page still brings its bar";
    ShowSectionOfType(m_window, 256);
    EXPECT_FALSE(IsWindowVisible(notepad));
}

} // namespace
