// Settings wrappers, system values, placement restore and save, finding the book
// window, list item measures, the command line's book, and file name copies.
#include <gtest/gtest.h>

#include <string>

#include "render_window.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "settings_keys.h"
#include "tsutil.h"

namespace {

// The settings wrappers are handed this pointer itself, and the tests compare it with the
// announcement's lParam, so key and announcement must use this one variable.
const char* kTestKey = "Software\\Kelva\\Tessarine\\99.1\\RenderTest";

// The start value 99 for wParam cannot pass for the expected 0, so a zero seen later must have
// come from a message.
struct Heard {
    int count = 0;
    LPARAM key = 0;
    WPARAM wParam = 99;
};

// The first caller word holds the address of the test's Heard, which must therefore outlive the
// window's event registration. It returns PUMP_CONTINUE, as it only listens.
int HearSetting(PumpMsg* msg, uintptr_t* data) {
    Heard* heard = (Heard*)data[0];
    ++heard->count;
    heard->key = msg->lParam;
    heard->wParam = msg->wParam;
    return PUMP_CONTINUE;
}

class SettingsTest : public testing::Test {
protected:
    // The result is ignored because FailedWriteIsStillAnnounced never creates the key.
    // RegDeleteKeyA removes the key with its values but fails if it has subkeys, so tests must not
    // create keys below it.
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey); }
};

TEST_F(SettingsTest, WritesAreReadBackAndAnnouncedWithTheirKey) {
    TesRenderWindow book;
    Heard heard;
    // Only the first word is given; the language sets the remaining words to zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&heard};
    ASSERT_NE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_SETTING_CHANGED, PUMP_APPEND, words, HearSetting, nullptr),
              nullptr);

    EXPECT_TRUE(AppWriteSettingInt(book.Hwnd(), kTestKey, "Number", 42, 0));
    EXPECT_EQ(heard.count, 1);
    // This compares pointers, not text: lParam has to be the very key pointer passed to the write.
    EXPECT_EQ(heard.key, (LPARAM)kTestKey);
    EXPECT_EQ(heard.wParam, 0u);
    EXPECT_EQ(AppReadSettingInt(kTestKey, "Number", 7, 0), 42);
    // The default 7 differs from the stored 42, so the two reads tell a stored value from a
    // missing one.
    EXPECT_EQ(AppReadSettingInt(kTestKey, "Missing", 7, 0), 7);

    EXPECT_TRUE(AppWriteSettingString(book.Hwnd(), kTestKey, "Text", "pages", 0));
    EXPECT_EQ(heard.count, 2);
    EXPECT_EQ(heard.key, (LPARAM)kTestKey);
    char text[16] = "";
    // The returned length leaves out the terminator: "pages" gives 5 although 6 bytes are written
    // to the buffer.
    EXPECT_EQ(AppReadSettingString(kTestKey, "Text", "none", text, sizeof text, 0), 5);
    EXPECT_STREQ(text, "pages");
    AppReadSettingString(kTestKey, "Missing", "none", text, sizeof text, 0);
    EXPECT_STREQ(text, "none");
}

TEST_F(SettingsTest, FailedWriteIsStillAnnounced) {
    TesRenderWindow book;
    Heard heard;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&heard};
    // The handler is attached before the write, since the announcement is counted as soon as the
    // write returns.
    PumpAddEventEvent(book.Hwnd(), PUMP_MSG_SETTING_CHANGED, PUMP_APPEND, words, HearSetting, nullptr);
    // No key: the write fails.
    EXPECT_FALSE(AppWriteSettingInt(book.Hwnd(), nullptr, "Number", 1, 0));
    // A false result and a count of 1 together show that the announcement does not depend on the
    // write's success.
    EXPECT_EQ(heard.count, 1);
}

TEST(SystemValues, FixedSystemAndBitmapDerivedValues) {
    int v = GetSystemMetrics(SM_CXVSCROLL);
    int h = GetSystemMetrics(SM_CYHSCROLL);
    // Bitmap sizes are those of the placeholder pictures: 2208 32 wide, 58 12 x 12,
    // 57 24 wide, 2202/2201 32, 2740 32 x 32, 2334 12 high, 159 32 high, 2815 16 wide, 2818 16 high.
    const int expected[29] = {0, 1, v, h, 1, 32, 2 * v, 6, 4, 6, 2 * v * 2 / 3, 2, 3, 3, 2,
                              12, 24, 24, 16 * h, 12, 32, 32, 32, 32, 25, 16, 16, 16, 16};
    for (int index = 0; index < 29; ++index) EXPECT_EQ(AppGetSystemValue(index), expected[index]) << index;
    // Cached: asked again, the same.
    EXPECT_EQ(AppGetSystemValue(5), 32);
    // An index outside the table gives 0 rather than an error. Index 0 also gives 0, so a caller
    // cannot tell a bad index by the result.
    EXPECT_EQ(AppGetSystemValue(30), 0);
    EXPECT_EQ(AppGetSystemValue(-1), 0);
}

TEST(ProgramFolder, IsTheModuleFolderCutToSize) {
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder = module;
    // The last backslash goes with the file name, so "C:\a\t.exe" leaves "C:\a" without a trailing
    // separator.
    folder.erase(folder.rfind('\\'));
    // The size argument counts characters without the terminator, so the buffer needs one byte
    // more than the size passed.
    char buffer[MAX_PATH + 1];
    EXPECT_EQ(AppGetProgramFolder(buffer, MAX_PATH), (int)folder.size());
    EXPECT_EQ(folder, buffer);
    char small[6];
    // Size 5 fills five characters and puts the terminator in the sixth byte of the buffer. The
    // result is the cut length, not the length of the full folder.
    EXPECT_EQ(AppGetProgramFolder(small, 5), 5);
    EXPECT_EQ(folder.substr(0, 5), small);
}

// ---- Placement ----

void HoldCtrl(bool down) {
    // The whole table is read first so that the other 255 keys keep their state. The high bit 0x80
    // marks a key as down. SetKeyboardState changes the calling thread's table, so the code under
    // test must run on this thread.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class PlacementTest : public testing::Test {
protected:
    // The placement is kept in the program's real settings keys, so values left by an earlier run
    // have to go before the first check.
    void SetUp() override { Clean(); }
    // Ctrl is released here too, because a failed ASSERT leaves a test early and a key still held
    // would change how later placement calls behave.
    void TearDown() override {
        HoldCtrl(false);
        Clean();
    }
    static void Clean() {
        TesRegistryValues::Remove(HKEY_CURRENT_USER, kSettingsKey, "Maximized");
        TesRegistryValues::Remove(HKEY_CURRENT_USER, kSettingsKey, "LastPos");
        TesRegistryValues::Remove(HKEY_LOCAL_MACHINE, kUserSetupKey, "Grief");
    }
};

TEST_F(PlacementTest, RestoreTable) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The default window is 640 x 480, cut to the screen and centred. On a 1920 x 1080 screen this
    // gives x = (1920 - 640) / 2 = 640 and y = (1080 - 480) / 2 = 300. On a screen no larger than
    // the default, the offset is 0.
    int dw = sw < 640 ? sw : 640, dh = sh < 480 ? sh : 480;
    int dx = dw < sw ? (sw - dw) / 2 : 0, dy = dh < sh ? (sh - dh) / 2 : 0;
    // A stored position is kept even when its size is refused: 499 x 329 becomes the default size
    // at 20,30, while 500 x 330 is taken as it is. A stored Grief of 5 lets 300 x 200 through.
    // Held Ctrl ignores both stored position and maximised flag. Spaces around the numbers are
    // accepted.
    const struct {
        const char* lastPos;  // nullptr: not stored
        int maximized;        // -1: not stored
        int grief;            // 0: not stored
        bool ctrl;
        BOOL maxOut;
        int x, y, w, h;
    } cases[] = {
        {nullptr, -1, 0, false, FALSE, dx, dy, dw, dh},
        {"10,10,300,200", -1, 0, false, FALSE, 10, 10, dw, dh},
        {"10,10,300,200", -1, 5, false, FALSE, 10, 10, 300, 200},
        {" 5 , 6 , 700 , 400 ", -1, 0, false, FALSE, 5, 6, 700, 400},
        {"20,30,800,600", 1, 0, false, TRUE, 20, 30, 800, 600},
        {"20,30,499,329", 0, 0, false, FALSE, 20, 30, dw, dh},
        {"20,30,500,330", 0, 0, false, FALSE, 20, 30, 500, 330},
        {"20,30,800,600", 1, 0, true, 7, dx, dy, dw, dh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lastPos ? c.lastPos : "(none)") << " max " << c.maximized << " grief "
                                        << c.grief << " ctrl " << c.ctrl);
        TesRegistryValues values;
        // Values marked as not stored are left out altogether, because a missing value and a
        // stored 0 are separate cases.
        if (c.lastPos) values.SetString(HKEY_CURRENT_USER, kSettingsKey, "LastPos", c.lastPos);
        if (c.maximized >= 0) values.SetInt(HKEY_CURRENT_USER, kSettingsKey, "Maximized", (DWORD)c.maximized);
        if (c.grief) values.SetInt(HKEY_LOCAL_MACHINE, kUserSetupKey, "Grief", (DWORD)c.grief);
        HoldCtrl(c.ctrl);
        // 7 is neither TRUE nor FALSE, so it shows whether the call wrote the flag. With Ctrl
        // held, the flag has to stay untouched.
        BOOL maximized = 7;
        int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
        DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        EXPECT_EQ(AppGetWindowPlacement(&style, &maximized, &x, &y, &w, &h), 1);
        // The style comes back unchanged even in the maximised row; maximising is reported through
        // the separate flag alone.
        EXPECT_EQ(style, (DWORD)(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
        HoldCtrl(false);
        EXPECT_EQ(maximized, c.ctrl ? 7 : c.maxOut);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(PlacementTest, SaveWritesTheWindowRectangleOrTheMaximisedFlag) {
    TesRenderWindow book;
    HWND w = book.Hwnd();
    // The steps below build on each other: this first rectangle stays the expected text to the end
    // of the test, so their order matters.
    SetWindowPos(w, nullptr, 40, 50, 600, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    EXPECT_EQ(AppSaveWindowPlacement(w), 1);
    char text[64] = "";
    AppReadSettingString(kSettingsKey, "LastPos", "", text, sizeof text, 0);
    // The text holds position and size, not two corners: a window reaching from 40,50 to 640,470
    // is saved as 40,50,600,420.
    EXPECT_STREQ(text, "40,50,600,420");
    // The default of -1 tells a written 0 from a value that was never stored.
    EXPECT_EQ(AppReadSettingInt(kSettingsKey, "Maximized", -1, 0), 0);

    // Held Ctrl keeps what was saved.
    SetWindowPos(w, nullptr, 60, 70, 610, 430, SWP_NOZORDER | SWP_NOACTIVATE);
    // The window has just been moved to another rectangle, so an unchanged text proves that
    // nothing was written.
    HoldCtrl(true);
    AppSaveWindowPlacement(w);
    HoldCtrl(false);
    AppReadSettingString(kSettingsKey, "LastPos", "", text, sizeof text, 0);
    EXPECT_STREQ(text, "40,50,600,420");

    // Minimised: nothing.
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    AppSaveWindowPlacement(w);
    AppReadSettingString(kSettingsKey, "LastPos", "", text, sizeof text, 0);
    EXPECT_STREQ(text, "40,50,600,420");

    // Maximised: the flag only.
    ShowWindow(w, SW_SHOWMAXIMIZED);
    // Without a window that is really maximised, the checks below would test the ordinary save, so
    // the test stops here.
    ASSERT_TRUE(IsZoomed(w));
    AppSaveWindowPlacement(w);
    EXPECT_EQ(AppReadSettingInt(kSettingsKey, "Maximized", -1, 0), 1);
    AppReadSettingString(kSettingsKey, "LastPos", "", text, sizeof text, 0);
    EXPECT_STREQ(text, "40,50,600,420");
}

// ---- Finding the book window ----

TEST(BookWindowSearch, FromAChildFromAnotherWindowAndNone) {
    {
        // With a null window and no book made yet, the search yields null and raises one error.
        // The error is cleared before the book is created so that the later searches start with
        // none pending.
        UtilTrap trap(1);
        EXPECT_EQ(BookGetWindow(nullptr), nullptr);
        EXPECT_EQ(trap.Hits(), 1);
        UtilClearError();
    }
    TesRenderWindow book;
    HWND child = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, book.Hwnd(), nullptr, nullptr, nullptr);
    HWND grandchild = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    // The search climbs more than one level: from the grandchild through the static child up to
    // the book.
    EXPECT_EQ(BookGetWindow(grandchild), book.Hwnd());
    EXPECT_EQ(BookGetWindow(book.Hwnd()), book.Hwnd());
    // This popup has neither parent nor owner, so climbing from it cannot reach the book. The
    // search has to find the book some other way.
    HWND other = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(BookGetWindow(other), book.Hwnd());
    DestroyWindow(other);
    // Destroying the child destroys the grandchild with it, so the latter needs no call of its
    // own.
    DestroyWindow(child);
}

TEST(BookWindowSearch, ClassNameMustMatchExactly) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PkBookish";
    RegisterClassA(&wc);
    // No book is created in this test, so a result other than null would mean that the similar
    // class name was accepted.
    HWND lookalike = CreateWindowA("PkBookish", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    UtilTrap trap(1);
    EXPECT_EQ(BookGetWindow(lookalike), nullptr);
    EXPECT_EQ(trap.Hits(), 1);
    UtilClearError();
    DestroyWindow(lookalike);
}

// ---- List item measures on a real dialog ----

// A dialog template in memory: one owner-drawn list, font as given.
std::vector<WORD> DialogTemplate(short points) {
    // The words follow the DLGTEMPLATE layout: header, menu, class, title, then point size and
    // face because DS_SETFONT is set, and finally one item. The system reads them by position, so
    // neither order nor word count may change.
    std::vector<WORD> t;
    // A DWORD is stored low word first, as it lies in memory on Windows.
    auto add = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s) {
        // The loop tests after storing, so the terminating zero is stored as well; an empty text
        // becomes a single zero word.
        do t.push_back((WORD)*s); while (*s++);
    };
    add(WS_POPUP | DS_SETFONT);
    add(0);
    t.push_back(1);                           // one control
    t.push_back(0); t.push_back(0); t.push_back(200); t.push_back(120);
    t.push_back(0); t.push_back(0);          // no menu, default class
    text(L"measure");
    t.push_back((WORD)points);
    text(L"MS Sans Serif");
    // With these texts the header takes 34 words, an even number, so no padding is added. A title
    // or face of another length may need it.
    if (t.size() % 2) t.push_back(0);        // DWORD alignment of the item
    add(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    add(0);
    t.push_back(5); t.push_back(5); t.push_back(150); t.push_back(100);
    t.push_back(109);
    t.push_back(0xFFFF); t.push_back(0x0083);  // list box
    text(L"");
    // A zero count says that no creation data follows the item.
    t.push_back(0);
    return t;
}

// TRUE for WM_INITDIALOG lets the system set the focus; zero for other messages leaves them to the
// dialog manager.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(ListItemMeasure, TakesTheLargerOfTextAndBitmapAndTheClientWidth) {
    // One size lies on each side of the limit, so the text height decides in one pass and the
    // bitmap height in the other.
    const short sizes[] = {8, 24};
    for (short points : sizes) {
        std::vector<WORD> tpl = DialogTemplate(points);
        HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)tpl.data(), nullptr,
                                                 PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
        ASSERT_NE(font, nullptr);
        HDC dc = GetDC(dialog);
        // Metrics are those of the font selected into the device context, so the dialog's font has
        // to go in first and come out again before the release.
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        int text = tm.tmHeight + tm.tmExternalLeading;

        MEASUREITEMSTRUCT item = {};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = 109;
        BookGetDialogFontMetrics(dialog, &item);
        RECT client;
        GetClientRect(dialog, &client);
        // Bitmap 118 is 16 pixels high: 18 unless the text is higher.
        if (points == 8) {
            // This checks the test's own premise at the current screen resolution: if the 8 point
            // text were not below 18, the pass would not show the bitmap's height winning.
            ASSERT_LT(text, 18);
            EXPECT_EQ(item.itemHeight, 18u);
        } else {
            ASSERT_GT(text, 18);
            EXPECT_EQ(item.itemHeight, (UINT)text);
        }
        EXPECT_EQ(item.itemWidth, (UINT)client.right);
        DestroyWindow(dialog);
    }
}

TEST(ListItemMeasure, WindowWithoutAFontUsesTheSystemFont) {
    // A popup without a border has a client area as wide as the window, hence the expected width
    // of 123.
    HWND plain = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 123, 40, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(plain);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(plain, dc);
    int text = tm.tmHeight + tm.tmExternalLeading;
    MEASUREITEMSTRUCT item = {};
    BookGetDialogFontMetrics(plain, &item);
    // The system font's height varies between machines, so both outcomes are allowed: a text
    // height of 16 gives 18, and 20 stays 20.
    EXPECT_EQ(item.itemHeight, (UINT)(text >= 18 ? text : 18));
    EXPECT_EQ(item.itemWidth, 123u);
    DestroyWindow(plain);
}

// ---- The command line's book ----

class CommandLineTest : public testing::Test {
protected:
    // Both settings change the result for an empty line, so each test starts with neither stored.
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        TesRegistryValues::Remove(HKEY_LOCAL_MACHINE, kUserSetupKey, "OpenFile");
        TesRegistryValues::Remove(HKEY_LOCAL_MACHINE, kUserSetupKey, "Start With New Tessarine");
    }
};

TEST_F(CommandLineTest, NameTable) {
    TesRegistryValues values;
    values.SetString(HKEY_LOCAL_MACHINE, kUserSetupKey, "OpenFile", "saved.ts6");
    values.SetInt(HKEY_LOCAL_MACHINE, kUserSetupKey, "Start With New Tessarine", 0);
    // The saved name stands in for an empty line or one with just a language switch, but not for
    // one with only dash switches: "-si -x" yields an empty name. Quotes are kept at this stage.
    // Only the last language switch is taken off, so "book /l /Lde" leaves "book /l".
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"book.ts6", "book.ts6"},
        {" book.ts6", "book.ts6"},
        {"\"C:\\My Books\\a b.ts6\"", "\"C:\\My Books\\a b.ts6\""},
        {"-nosplash book.ts6", "book.ts6"},
        {"-si  -print  book.ts6", "book.ts6"},
        {"-si -x", ""},
        {"", "saved.ts6"},
        {"/Lde", "saved.ts6"},
        {"/L", "saved.ts6"},
        {"/lfr", "saved.ts6"},
        {"/Lde book.ts6", "book.ts6"},
        {"book.ts6 /Lde", "book.ts6"},
        {"-nosplash book.ts6 /Lde", "book.ts6"},
        {"book one.ts6 /lit", "book one.ts6"},
        {"book /l /Lde", "book /l"},
    };
    for (const auto& c : cases) {
        // Both outputs start with values no row expects, so an output the call failed to write
        // shows up.
        char name[APP_OPEN_FILE_SIZE] = "x";
        BOOL startNew = 7;
        AppFindCommandLineBook(c.line, name, &startNew);
        EXPECT_STREQ(name, c.name) << "line [" << c.line << "]";
        EXPECT_EQ(startNew, FALSE) << "line [" << c.line << "]";
    }
}

TEST_F(CommandLineTest, EmptyLineAsksToStartWithANewBookByDefault) {
    char name[APP_OPEN_FILE_SIZE];
    BOOL startNew = FALSE;
    // With neither setting stored, the name is empty and the flag comes out as TRUE, which is
    // therefore the default.
    AppFindCommandLineBook("", name, &startNew);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(startNew);
    // A named book leaves the setting unread.
    TesRegistryValues values;
    values.SetInt(HKEY_LOCAL_MACHINE, kUserSetupKey, "Start With New Tessarine", 1);
    AppFindCommandLineBook("book.ts6 /Lde", name, &startNew);
    EXPECT_FALSE(startNew);
    // A language switch alone counts as an empty line, so here the stored 1 is used.
    AppFindCommandLineBook("/Lde", name, &startNew);
    EXPECT_TRUE(startNew);
}

TEST(BookNameQuotes, OneLeadingAndTheLastQuoteGo) {
    // The two ends are treated separately: half.ts6 loses its closing quote though it has no
    // opening one, and of doubled quotes just the outer pair goes. For a lone quote, nothing is
    // left after the leading one is removed.
    const struct {
        const char* given;
        const char* name;
    } cases[] = {
        {"\"C:\\My Books\\a b.ts6\"", "C:\\My Books\\a b.ts6"},
        {"plain.ts6", "plain.ts6"},
        {"\"\"twice\"\"", "\"twice\""},
        {"half.ts6\"", "half.ts6"},
        {"\"", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AppStripBookNameQuotes(c.given), c.name) << c.given;
}

int CountCommand(PumpMsg*, uintptr_t* data) {
    ++*(int*)data[0];
    return PUMP_HANDLED;
}

TEST_F(CommandLineTest, NothingToOpenSendsTheNewBookCommand) {
    TesRenderWindow book;
    int sent = 0;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&sent};
    // Commands are counted through this handler, which returns PUMP_HANDLED after adding one to
    // the counter in its first word.
    PumpAddCommandEvent(book.Hwnd(), 1001, PUMP_APPEND, words, CountCommand, nullptr);
    const char* lines[] = {"-nosplash", "-si -print", "/Lde"};
    for (const char* line : lines) {
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_OPEN_COMMAND_LINE;
        msg.lParam = (LPARAM)line;
        // The counter runs on over all lines, so each line is judged by the difference.
        int before = sent;
        int result = AppOpenCommandLineFile(&msg, nullptr);
        // The expected result depends on the store mode: in mode 1 no command is sent and the
        // result is 1; otherwise exactly one command is sent and the result is not zero. One run
        // checks the branch its mode selects.
        if (BackGetStoreMode() == 1) {
            EXPECT_EQ(sent, before) << line;
            EXPECT_EQ(result, 1);
        } else {
            EXPECT_EQ(sent, before + 1) << line;
            EXPECT_NE(result, 0) << line;
        }
    }
}

TEST_F(CommandLineTest, ANamedBookIsLookedForUnderItsUnquotedPath) {
    TesRenderWindow book;
    PumpMsg msg = {};
    msg.window = book.Hwnd();
    msg.message = PUMP_MSG_OPEN_COMMAND_LINE;
    msg.lParam = (LPARAM) "\"C:\\no such folder\\mine.ts6\"";
    TesScriptedMessageBoxes boxes;
    // The failed open may end in a return or in a CTesException; the test accepts both and judges
    // by the message shown.
    try {
        AppOpenCommandLineFile(&msg, nullptr);
    } catch (CTesException*) {
    }
    UtilClearError();
    // The book cannot be found; the message names it by its path without the quotes.
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("C:\\no such folder\\mine.ts6"), std::string::npos) << boxes.Shown()[0];
    EXPECT_EQ(boxes.Shown()[0].find('"'), std::string::npos) << boxes.Shown()[0];
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr);
    UtilClearError();
    // The failed open may have left a store session in the book's data. It is closed if present,
    // and the field is zeroed so that no closed session stays there.
    if (book.Data()->StoreSession) BackSessionClose(book.Data()->StoreSession);
    book.Data()->StoreSession = 0;
}

// ---- File name copies ----

TEST(VirtualFileCopy, CopiesTheBytesIntoANewBlockAndFreesIt) {
    const char bytes[] = "C:\\books\\mine.ts6";
    VIRTUALFILE source = {};
    source.valid = 0xFF;
    // The size includes the terminator, 18 bytes for this path. A movable block has an address
    // only while locked, hence the lock around the copy.
    source.block = GlobalAlloc(GMEM_MOVEABLE, sizeof bytes);
    memcpy(GlobalLock(source.block), bytes, sizeof bytes);
    GlobalUnlock(source.block);
    source.length = sizeof bytes;

    // The target must be zeroed before its first use, because the copy releases a block already
    // held there.
    VIRTUALFILE copy = {};
    AppCopyVirtualFile(&copy, &source);
    EXPECT_EQ(copy.valid, 0xFF);
    EXPECT_EQ(copy.length, sizeof bytes);
    ASSERT_NE(copy.block, nullptr);
    // A different handle means that each structure owns its own block; the two can be freed
    // independently.
    EXPECT_NE(copy.block, source.block);
    EXPECT_EQ(memcmp(GlobalLock(copy.block), bytes, sizeof bytes), 0);
    GlobalUnlock(copy.block);

    // Copying over a copy releases the old block first.
    AppCopyVirtualFile(&copy, &source);
    ASSERT_NE(copy.block, nullptr);
    EXPECT_EQ(memcmp(GlobalLock(copy.block), bytes, sizeof bytes), 0);
    GlobalUnlock(copy.block);

    AppFreeVirtualFile(&copy);
    EXPECT_EQ(copy.block, nullptr);
    EXPECT_EQ(copy.length, 0u);
    // Neither copying nor freeing the copy took the source's block, so the test still has to free
    // it.
    GlobalFree(source.block);
}

}  // namespace
