// Attaching the icon bar: the messages the control gets, in order, from a fake control of
// the program's own class; and the real library's bar above the started program's book,
// whose buttons send their commands to the book window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "book.h"
#include "book/bubble/bubble.h"
#include "platform/iconbar/include/radadi90.h"
#include "book/iconbar/iconbar.h"
#include "book_handlers.h"
#include "dialogs.h"
#include "entry/entry_handlers.h"
#include "goto_res.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// Takes the place of the icon bar's window procedure, so a test can see what the book sends the
// bar and decide what the bar answers. Messages are logged in order of arrival, strings and the
// host record are copied out, and tests call the book's notification entry directly, as a real bar
// would. The state is static and outlives a test: the fixture's SetUp clears only the log and the
// refusal, so a test that sets the pressed command must leave it at 0.
struct FakeControl {
    static std::vector<std::pair<UINT, WPARAM>>& Log() {
        static std::vector<std::pair<UINT, WPARAM>> log;
        return log;
    }
    static std::string& Language() {
        static std::string text;
        return text;
    }
    static std::string& Folder() {
        static std::string text;
        return text;
    }
    static std::string& MacroName() {
        static std::string text;
        return text;
    }
    static GlyphHost& Host() {
        static GlyphHost host;
        return host;
    }
    static UINT& Pressed() {
        static UINT command;
        return command;
    }
    // The one message the control answers with 0. While this is 0 nothing is refused, because only
    // messages from 1024 up are ever compared with it.
    static UINT& Refuse() {
        static UINT message;
        return message;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // Everything outside the control's own range needs the default handling. WM_NCCREATE, for
        // one, must be answered with TRUE or the window is not created at all.
        if (m < 1024 || m > 1200) return DefWindowProcA(w, m, wp, lp);
        Log().push_back({m, wp});
        // Strings are copied while the message is being handled, so the checks afterwards do not
        // depend on how long the sender keeps its buffer.
        if (m == 1123) Language() = (const char*)lp;
        if (m == 1039) Folder() = (const char*)lp;
        if (m == 1063) MacroName() = (const char*)lp;
        if (m == 1025 && lp) Host() = *(const GlyphHost*)lp;
        // This question is answered before the refusal is looked at, so setting Refuse to 1038 has
        // no effect. Every other logged message gets 1 unless it is the refused one.
        if (m == 1038) return Pressed();
        return m == Refuse() ? 0 : 1;
    }
};

std::vector<UINT> g_commands;
// Only the low word is kept: in WM_COMMAND the high word carries the notification code, not the
// command.
int RecordCommand(PumpMsg* msg, uintptr_t*) {
    g_commands.push_back(LOWORD(msg->wParam));
    return PUMP_HANDLED;
}

// An edit window of another thread, kept alive until the test lets it go.
struct ForeignEdit {
    // Written by the other thread before it sets the event and read by the test after waiting for
    // that event. It stays null if the window could not be created, so a test must check it first.
    HWND edit = nullptr;
    // A manual-reset event, not yet set. As a member initialiser it exists before the constructor
    // body starts the thread that will set it.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    static DWORD WINAPI Run(void* p) {
        auto* self = (ForeignEdit*)p;
        // A window belongs to the thread that creates it, so it has to be created here and not in
        // the constructor.
        self->edit = CreateWindowA("EDIT", "", WS_POPUP | WS_VISIBLE, 500, 500, 200, 20, nullptr, nullptr, nullptr,
                                   nullptr);
        SetEvent(self->ready);
        // The loop must keep running while the test reads the edit's text: GetWindowTextA on
        // another thread's window of the same process sends WM_GETTEXT and waits for that thread
        // to answer. It ends on WM_QUIT (0) and on an error (-1).
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        // Only the thread that created a window can destroy it, which is why the destructor asks
        // for this through WM_QUIT instead of doing it itself.
        DestroyWindow(self->edit);
        return 0;
    }
    ForeignEdit() {
        thread = CreateThread(nullptr, 0, Run, this, 0, &threadId);
        WaitForSingleObject(ready, 5000);
    }
    ~ForeignEdit() {
        PostThreadMessageA(threadId, WM_QUIT, 0, 0);
        // The thread still reads this object after its loop ends, so the object must wait for it
        // before the handles are closed and the members go.
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        CloseHandle(ready);
    }
};

class IconBarAttachFake : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FakeControl::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = ICON_BAR_CLASS;
        // The program's own class of that name comes before the library's global one.
        ASSERT_TRUE(RegisterClassA(&wc));
        // The log is static and still holds the previous test's messages.
        FakeControl::Log().clear();
        FakeControl::Refuse() = 0;
    }
    void TearDown() override {
        // The bar goes first, because a class cannot be unregistered while a window of it exists.
        // A class left behind would make RegisterClassA fail in the next test's SetUp.
        BookIconBarDestroy(m_book.Hwnd());
        UnregisterClassA(ICON_BAR_CLASS, GetModuleHandleA(nullptr));
    }
    TesBookWindow m_book;
};

TEST_F(IconBarAttachFake, TheControlIsToldItsLanguageHostFolderAndStartStepsInOrder) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    std::vector<UINT> order;
    for (auto& e : FakeControl::Log()) order.push_back(e.first);
    // The whole sequence is compared, so a step that is added, dropped or moved fails here. The
    // four 1048 messages differ only in their wParam, which is checked separately below.
    const std::vector<UINT> expected = {1123, 1025, 1039, 1063, 1033, 1092, 1114, 1090, 1136,
                                        1115, 1103, 1048, 1048, 1048, 1048, 1137};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(FakeControl::Language(), "EN");
    char program[MAX_PATH];
    AppGetProgramFolder(program, sizeof program);
    char name[128] = "";
    LoadStringA(UtilGetResourceModule(), 27105, name, sizeof name);
    // The separator is added only when the program folder does not already end in one, as a
    // drive's root does: "C:\" stays as it is, "C:\App" becomes "C:\App\".
    std::string folder = program;
    if (folder.back() != '\\') folder += '\\';
    EXPECT_EQ(FakeControl::Folder(), folder + name);
    std::vector<WPARAM> toggles;
    for (auto& e : FakeControl::Log())
        if (e.first == 1048) toggles.push_back(e.second);
    EXPECT_EQ(toggles, (std::vector<WPARAM>{15500, 15501, 15502, 15503}));
    // Index 4 is the fifth message, 1033. This check and the one on index 9 (1115) rely on the
    // order already compared above.
    EXPECT_EQ(FakeControl::Log()[4].second, 14u);
    EXPECT_EQ(FakeControl::MacroName(), "\\macro.tbl");
    EXPECT_EQ(FakeControl::Log()[9], std::make_pair(1115u, (WPARAM)0)) << "the general context";
    EXPECT_TRUE(m_book.Data()->IconBarReady);
    EXPECT_TRUE(m_book.Data()->IconBarLibrary);
    // The host record: seven services over movable zeroed global memory, then the callback.
    const GlyphHost& host = FakeControl::Host();
    ASSERT_TRUE(host.allocate && host.reallocate && host.lock && host.unlock && host.size && host.release);
    EXPECT_EQ(host.notify, &BookIconBarNotify);
    HGLOBAL block = host.allocate(24);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalFlags(block) & GMEM_DISCARDED, 0u);
    // At least, not exactly: the global heap may round a request up.
    EXPECT_GE(host.size(block), (SIZE_T)24);
    auto* bytes = (BYTE*)host.lock(block);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes, (BYTE*)block) << "a movable block is a handle, not its memory";
    for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0) << i;
    bytes[0] = 7;
    // GlobalUnlock itself returns zero when the last lock is released, so the host's service has
    // to turn that into success rather than pass it straight on.
    EXPECT_TRUE(host.unlock(block));
    // The block is unlocked before it grows so that it may move, and it is locked again afterwards
    // because the old pointer may no longer hold. Byte 0 checks the old contents, and byte 4000,
    // well past the 24 asked for at first, checks the new part.
    HGLOBAL grown = host.reallocate(block, 4096);
    ASSERT_TRUE(grown);
    EXPECT_GE(host.size(grown), (SIZE_T)4096);
    bytes = (BYTE*)host.lock(grown);
    EXPECT_EQ(bytes[0], 7) << "kept across the growth";
    EXPECT_EQ(bytes[4000], 0) << "the growth is zeroed";
    host.unlock(grown);
    EXPECT_TRUE(host.release(grown));
}

// Bubble help's loading tells the bar whether its tips go with the bubbles.
TEST_F(IconBarAttachFake, BubbleLoadingSwitchesTheBarsTipsAsTheSettingSays) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HMENU bar = CreateMenu();
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, CMD_HELP_BUBBLES, "Bubble help");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "Help");
    // From here the menu belongs to the window and is destroyed with it, so the test does not free
    // it.
    SetMenu(m_book.Hwnd(), bar);
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        UtilWriteProfileInt(APP_SETTINGS_KEY, "BubbleHelp", on, nullptr, UTIL_PROFILE_USER);
        // Attaching sends a 1103 of its own, which would otherwise be counted with the one
        // expected from loading.
        FakeControl::Log().clear();
        BOOL loaded = FALSE;
        // An exception becomes a test failure that shows the pending error's text, and the error
        // is cleared so that it does not reach later tests. Since loaded is then still FALSE, the
        // assertion below ends the test.
        try {
            loaded = BookBubbleHelpLoad(m_book.Hwnd());
        } catch (CTesException*) {
            ADD_FAILURE() << "error " << UtilGetErrorCode() << " " << (UtilGetError() ? UtilGetError()->m_text : "");
            UtilClearError();
        }
        ASSERT_TRUE(loaded);
        std::vector<UINT> tips;
        for (auto& e : FakeControl::Log())
            if (e.first == 1102 || e.first == 1103) tips.push_back(e.first);
        // Exactly one message is expected for each setting: 1103 when it is 0, 1102 when it is 1.
        // Sending both, or one of them twice, fails.
        EXPECT_EQ(tips, std::vector<UINT>{on ? 1102u : 1103u});
        // Turned off again (when on) and given back, as the window's end does.
        if (on) {
            EXPECT_TRUE(GetMenuState(bar, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED);
            PumpMsg off = {};
            off.window = m_book.Hwnd();
            off.message = WM_COMMAND;
            off.wParam = CMD_HELP_BUBBLES;
            BookBubbleHelpCommand(&off, nullptr);
            EXPECT_FALSE(GetMenuState(bar, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED);
        }
        BookBubbleHelpUnload(m_book.Hwnd());
    }
    UtilWriteProfileInt(APP_SETTINGS_KEY, "BubbleHelp", 1, nullptr, UTIL_PROFILE_USER);
}

TEST_F(IconBarAttachFake, AStartStepRefusedLeavesTheBarNotReady) {
    // 1090 is the eighth message of the start sequence, so the refusal comes when part of the
    // setup has been done. TearDown then destroys a bar that is only partly attached.
    FakeControl::Refuse() = 1090;
    EXPECT_FALSE(BookIconBarAttach(m_book.Hwnd()));
    EXPECT_FALSE(m_book.Data()->IconBarReady);
}

TEST_F(IconBarAttachFake, NotificationsAnswerFromTheBookAndItsSettings) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HWND control = m_book.Data()->IconBarWindow;
    const char* name = nullptr;
    // The arguments are the book window, the control, the bar's number, the notification code, a
    // value or pointer whose meaning depends on the code, and a place for a returned pointer. What
    // the return value means depends on the code too.
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 27, 0, &name), 1);
    char expected[64] = "";
    LoadStringA(UtilGetResourceModule(), 50562, expected, sizeof expected);
    ASSERT_TRUE(name);
    EXPECT_STREQ(name, expected);
    const BYTE* palette = nullptr;
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 45, 0, &palette), 1);
    ASSERT_TRUE(palette);
    // The first 240 entries are the program's colours: 240 different ones, from black to
    // white, six levels of red by eight of green by five of blue.
    std::set<DWORD> colours;
    std::set<BYTE> reds, greens, blues;
    for (int i = 0; i < 240; ++i) {
        // Each entry is three bytes, red, green and blue, so entry i starts at i * 3. Sets drop
        // repeats: 240 distinct colours from 6 reds, 8 greens and 5 blues means every combination
        // occurs once, as 6 * 8 * 5 = 240.
        colours.insert(RGB(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]));
        reds.insert(palette[i * 3]);
        greens.insert(palette[i * 3 + 1]);
        blues.insert(palette[i * 3 + 2]);
    }
    EXPECT_EQ(colours.size(), 240u);
    EXPECT_EQ(reds.size(), 6u);
    EXPECT_EQ(greens.size(), 8u);
    EXPECT_EQ(blues.size(), 5u);
    EXPECT_EQ(RGB(palette[0], palette[1], palette[2]), RGB(0, 0, 0));
    EXPECT_EQ(RGB(palette[239 * 3], palette[239 * 3 + 1], palette[239 * 3 + 2]), RGB(255, 255, 255));
    // The last 16 of the 256 entries repeat the first 16, so entry 240 equals entry 0 and entry
    // 255 equals entry 15.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(palette[(240 + i) * 3 + k], palette[i * 3 + k]) << i;
    int count = 0;
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 46, (LPARAM)&count, &palette), 1);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 21, 0, nullptr), 2);
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 13, 0, nullptr), 0);
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 99, 0, nullptr), 0);
    // This code hands back the value it was given, so 77 shows that the argument passes through
    // unchanged.
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 19, 77, nullptr), 77);
    // A dialog of the control gets the help answer (21, 950) while it is open.
    UINT help = RegisterWindowMessageA("WM_TES_HELP");
    // Raises the registered help message the way a request for help does and returns the second
    // output word with the result. Both start at 0, so a result of 0 means nobody answered.
    auto ask = [&]() {
        uintptr_t out[2] = {0, 0};
        PumpMsg msg = {};
        PumpRaiseEventEvent(m_book.Hwnd(), help, 0, (LPARAM)out, nullptr, &msg);
        return std::make_pair(out[1], (int)msg.result);
    };
    BookIconBarNotify(m_book.Hwnd(), control, 0, 31, 0, nullptr);
    EXPECT_EQ(ask(), std::make_pair((uintptr_t)21, 950));
    BookIconBarNotify(m_book.Hwnd(), control, 0, 32, 0, nullptr);
    EXPECT_EQ(ask().second, 0);
    // The stored size: other than the two image sets it reads as the small one.
    UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", 7, nullptr, UTIL_PROFILE_USER);
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 18, 0, nullptr), 2);
    UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", 3, nullptr, UTIL_PROFILE_USER);
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 0, 18, 0, nullptr), 3);
    UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", 2, nullptr, UTIL_PROFILE_USER);
    // A floating bar's stored place: "0,0,0,0" is out of reach and reads as the default.
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTileRect", "0,0,0,0", nullptr, UTIL_PROFILE_USER);
    RECT r = {};
    BookIconBarNotify(m_book.Hwnd(), control, 0, 16, (LPARAM)&r, nullptr);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 400);
    // The stored text runs top, left, bottom, right, not in RECT's order. "10,20,300,400"
    // therefore reads as left 20, top 10, right 400, bottom 300; four different numbers make any
    // swap show.
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTileRect", "10,20,300,400", nullptr, UTIL_PROFILE_USER);
    BookIconBarNotify(m_book.Hwnd(), control, 0, 16, (LPARAM)&r, nullptr);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    // Writing a null string removes the setting, so later tests start without a stored place.
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTileRect", nullptr, nullptr, UTIL_PROFILE_USER);
}

// The remembered window may have closed and its handle gone to a window that is not ours:
// the date goes only into a live window of the program's thread, else where the keyboard is.
TEST_F(IconBarAttachFake, TheDateNeverGoesIntoAWindowOfAnotherThread) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    ForeignEdit foreign;
    ASSERT_TRUE(foreign.edit);
    HWND own = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, m_book.Hwnd(), nullptr, nullptr, nullptr);
    // Passes a command through the bar's filter only. The filter remembers the focus window on an
    // ordinary command such as 1001 and types the date on 11045, so the order of the calls
    // matters.
    auto command = [&](UINT id) {
        PumpMsg msg = {};
        msg.window = m_book.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = id;
        return BookIconBarCommandFilter(&msg, nullptr);
    };
    m_book.Data()->FocusWindow = foreign.edit;
    command(1001);
    // The foreign edit has just been remembered; now the keyboard moves to the test's own edit.
    // The date must pass over the remembered window and land here.
    m_book.Data()->FocusWindow = own;
    command(11045);
    char theirs[64] = "", ours[64] = "";
    GetWindowTextA(foreign.edit, theirs, sizeof theirs);
    GetWindowTextA(own, ours, sizeof ours);
    EXPECT_STREQ(theirs, "") << "nothing typed into another thread's window";
    EXPECT_GT(strlen(ours), 5u) << "the date goes where the keyboard is";
    DestroyWindow(own);
    // The edit it pointed to is gone, so the book must not keep the handle.
    m_book.Data()->FocusWindow = nullptr;
}

LPARAM g_initMenuArgument = -1;
// Notes the argument and returns PUMP_CONTINUE rather than PUMP_HANDLED: it watches WM_INITMENU
// without claiming it.
int SeeInitMenu(PumpMsg* msg, uintptr_t*) {
    g_initMenuArgument = msg->lParam;
    return PUMP_CONTINUE;
}

TEST_F(IconBarAttachFake, BarOnlyEditCommandsBringTheEditStatesUpToDateFirst) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    PumpHandler* spy = PumpAddEventEvent(m_book.Hwnd(), WM_INITMENU, PUMP_FRONT, nullptr, SeeInitMenu, nullptr);
    ASSERT_TRUE(spy);
    // Each row gives the command sent, the command left in the message after filtering, and the
    // argument of the WM_INITMENU raised on the way. For example, 11031 becomes 2002 with argument
    // 1, 2006 stays the same but still raises one with 0, and 1001 raises none.
    const struct {
        UINT id;
        UINT mapped;
        LPARAM argument; // -1: no WM_INITMENU
    } rows[] = {
        {11031, 2002, 1}, {11032, 2003, 1}, {11033, 2004, 1}, {11034, 2005, 1},
        {11030, 2016, 0}, {2006, 2006, 0}, {8001, 8001, 0}, {1001, 1001, -1},
    };
    for (const auto& row : rows) {
        // Reset for each row, so that a row expecting no WM_INITMENU cannot pass or fail on the
        // value left by the row before.
        g_initMenuArgument = -1;
        PumpMsg msg = {};
        msg.window = m_book.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = row.id;
        EXPECT_EQ(BookIconBarCommandFilter(&msg, nullptr), 1) << row.id;
        // The filter changes the message in place, so the mapped command is read back from the
        // same wParam.
        EXPECT_EQ(LOWORD(msg.wParam), row.mapped) << row.id;
        EXPECT_EQ(g_initMenuArgument, row.argument) << row.id;
    }
    PumpRemoveEventEvent(m_book.Hwnd(), WM_INITMENU, spy);
}

TEST_F(IconBarAttachFake, ClosingTheOptionsWithAnotherBubbleChoiceTogglesBubbleHelp) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    g_commands.clear();
    PumpHandler* spy = PumpAddCommandEvent(m_book.Hwnd(), 9002, PUMP_FRONT, nullptr, RecordCommand, nullptr);
    // The window has no menu, so item 9002 reads unchecked; the control says its tips are on.
    BookIconBarNotify(m_book.Hwnd(), m_book.Data()->IconBarWindow, 0, 37, 0, nullptr);
    // Code 37 opens the options and 38 closes them, and the comparison is made on closing. The
    // fake answers 1 to questions it does not know, which the book reads as tips being on; the
    // difference from the menu must send the command exactly once.
    BookIconBarNotify(m_book.Hwnd(), m_book.Data()->IconBarWindow, 0, 38, 0, nullptr);
    EXPECT_EQ(g_commands, (std::vector<UINT>{9002}));
    PumpRemoveCommandEvent(m_book.Hwnd(), 9002, spy);
}

std::vector<std::string> g_boxes;
// Stands in for the message box so that no real one waits for a user. A null text is kept as an
// empty string, which the test below then rejects.
int RecordBox(HWND, const char* text, const char*, UINT) {
    g_boxes.push_back(text ? text : "");
    return IDOK;
}
int FailQuietly(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }
// Fails with an error pending, where the handler above fails without one. The report must show
// this text in the first case and find words of its own in the second.
int FailSaying(PumpMsg*, uintptr_t*) {
    UtilRaiseError(1, "Nothing to save here.");
    return PUMP_FAIL;
}

// A button's command, or the bubble switch after the options, that fails is told to the
// user, whether or not the failing handler left an error behind.
TEST_F(IconBarAttachFake, AFailedCommandOfTheBarIsReportedWithOrWithoutAnError) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HWND window = m_book.Hwnd();
    HWND control = m_book.Data()->IconBarWindow;
    UtilMessageBoxHook old = UtilSetMessageBoxHook(RecordBox);
    // A null said means that the wording is left open and only an empty box is wrong.
    struct Case {
        UINT command;
        int code;
        PumpHandlerProc handler;
        const char* said;
    };
    const Case cases[] = {
        {1004, 7, FailQuietly, nullptr},
        {1004, 2, FailSaying, "Nothing to save here."},
        {CMD_HELP_BUBBLES, 38, FailQuietly, nullptr},
        {CMD_HELP_BUBBLES, 38, FailSaying, "Nothing to save here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command * 100 + c.code);
        g_boxes.clear();
        PumpHandler* fail = PumpAddCommandEvent(window, c.command, PUMP_FRONT, nullptr, c.handler, nullptr);
        ASSERT_TRUE(fail);
        // The book asks the control which button was pressed, so this decides the command run for
        // codes 7 and 2. For code 38 the command comes from the changed tips choice instead, which
        // needs the options opened with 37 first.
        FakeControl::Pressed() = c.command;
        if (c.code == 38) BookIconBarNotify(window, control, 0, 37, 0, nullptr);
        BookIconBarNotify(window, control, 0, c.code, 0, nullptr);
        // Removed before the assertion, which would leave the test early and the failing handler
        // in place.
        PumpRemoveCommandEvent(window, c.command, fail);
        ASSERT_EQ(g_boxes.size(), 1u) << "one report";
        if (c.said) EXPECT_NE(g_boxes[0].find(c.said), std::string::npos) << g_boxes[0];
        else EXPECT_FALSE(g_boxes[0].empty());
        // Reporting must also use up the error; one still pending could be reported again by a
        // later command.
        EXPECT_FALSE(UtilIsErrorPending());
    }
    FakeControl::Pressed() = 0;
    UtilSetMessageBoxHook(old);
}

// Full screen hides each bar as it announces itself; the table holds twenty, and a
// twenty-first bar is neither recorded nor hidden.
TEST_F(IconBarAttachFake, ATwentyFirstBarIsIgnored) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HWND window = m_book.Hwnd();
    HWND control = m_book.Data()->IconBarWindow;
    m_book.Data()->FullScreen = TRUE;
    FakeControl::Log().clear();
    // 101 to 121 makes twenty-one bars, so 120 is the last that fits and 121 the one too many. The
    // answer is 1 for that one as well: the caller is not told it was left out.
    for (DWORD bar = 101; bar <= 121; ++bar) EXPECT_EQ(BookIconBarNotify(window, control, bar, 20, 0, nullptr), 1);
    // The queue is emptied while FullScreen is still set, so a hide that waits in it is counted
    // too.
    PumpPendingMessages();
    m_book.Data()->FullScreen = FALSE;
    std::vector<WPARAM> hidden;
    for (auto& e : FakeControl::Log())
        if (e.first == 1028) hidden.push_back(e.second);
    ASSERT_EQ(hidden.size(), 20u);
    EXPECT_EQ(hidden.front(), 101u);
    EXPECT_EQ(hidden.back(), 120u);
    EXPECT_GE(BookIconBarFind(120, nullptr), 0);
    EXPECT_EQ(BookIconBarFind(121, nullptr), -1) << "not recorded";
}

// Picking an icon file: the Open dialog cancelled leaves the buffer empty and answers 0.
TEST_F(IconBarAttachFake, ACancelledIconFilePickEmptiesTheBuffer) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    // Filled beforehand, so that a buffer merely left alone does not pass for one that was
    // emptied.
    char buffer[1024] = "C:\\old\\icon.bmp";
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL);
    EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), m_book.Data()->IconBarWindow, 0, 49, (LPARAM)buffer, nullptr), 0);
    EXPECT_EQ(dialogs.Count(), 1u) << "the Open dialog was shown";
    EXPECT_STREQ(buffer, "");
}

// A link tool's state entered and left (5361 with 0, then nonzero) presses and releases its
// button on the bar; the user letting go of the button afterwards goes back to the pointer.
TEST_F(IconBarAttachFake, ALinkModeEnteredAndLeftPressesAndReleasesItsButton) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HWND window = m_book.Hwnd();
    // The caller's words travel with the handler; the fifth holds the button the handler presses
    // and releases, here 15502.
    uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, 0, 15502};
    PumpHandler* notify = PumpAddEventEvent(window, PUMP_MSG_LINK_MODE, PUMP_APPEND, words, LinkToolNotifyIconBar,
                                            nullptr);
    ASSERT_TRUE(notify);
    g_commands.clear();
    PumpHandler* pointer = PumpAddCommandEvent(window, 15500, PUMP_FRONT, nullptr, RecordCommand, nullptr);
    FakeControl::Log().clear();
    PumpRaiseEventEvent(window, PUMP_MSG_LINK_MODE, 0, 0, nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_LINK_MODE, 1, 0, nullptr, nullptr);
    std::vector<std::pair<UINT, WPARAM>> sent;
    for (auto& e : FakeControl::Log())
        if (e.first == 1094 || e.first == 1095) sent.push_back(e);
    // Entering must send 1094 and leaving 1095, each once and both for the handler's own button.
    EXPECT_EQ(sent, (std::vector<std::pair<UINT, WPARAM>>{{1094, 15502}, {1095, 15502}}));
    // The user lets go of the button on the bar.
    FakeControl::Pressed() = 15502;
    BookIconBarNotify(window, m_book.Data()->IconBarWindow, 0, 8, 0, nullptr);
    FakeControl::Pressed() = 0;
    // The list was cleared before link mode was entered, so a single 15500 also shows that
    // entering and leaving it sent none.
    EXPECT_EQ(g_commands, (std::vector<UINT>{15500})) << "a user's release goes back to the pointer";
    PumpRemoveCommandEvent(window, 15500, pointer);
    PumpRemoveEventEvent(window, PUMP_MSG_LINK_MODE, notify);
}

TEST_F(IconBarAttachFake, PressingALinkToolReleasesTheOthersWithoutLeavingLinkMode) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HWND control = m_book.Data()->IconBarWindow;
    std::vector<PumpHandler*> spies;
    // Handlers are taken out by command and pointer together, so the ids array at the end must
    // keep the same order as this list.
    for (UINT id : {15500u, 15501u, 15502u, 15503u, 2015u, 21000u})
        spies.push_back(PumpAddCommandEvent(m_book.Hwnd(), id, PUMP_FRONT, nullptr, RecordCommand, nullptr));
    const struct {
        UINT pressed;
        int code;
        std::vector<WPARAM> released;
        std::vector<UINT> commands;
    } rows[] = {
        {15501, 7, {15500, 15502, 15503}, {15501}},  // pressed: the others let go, no 15500
        {15502, 8, {}, {15500}},                      // the user let go of a tool: back to the pointer
        {2015, 2, {}, {2015}},
        {0, 2, {}, {21000}},                          // a button without a command: configure
    };
    for (const auto& row : rows) {
        FakeControl::Log().clear();
        FakeControl::Pressed() = row.pressed;
        g_commands.clear();
        EXPECT_EQ(BookIconBarNotify(m_book.Hwnd(), control, 1, row.code, 0, nullptr), 1);
        std::vector<WPARAM> released;
        for (auto& e : FakeControl::Log())
            if (e.first == 1095) released.push_back(e.second);
        EXPECT_EQ(released, row.released) << row.pressed;
        EXPECT_EQ(g_commands, row.commands) << row.pressed;
    }
    UINT ids[] = {15500u, 15501u, 15502u, 15503u, 2015u, 21000u};
    for (size_t i = 0; i < spies.size(); ++i) PumpRemoveCommandEvent(m_book.Hwnd(), ids[i], spies[i]);
}

TEST_F(IconBarAttachFake, TheDateGoesIntoTheRememberedFieldOnlyWhileItIsAliveAndOurs) {
    ASSERT_TRUE(BookIconBarAttach(m_book.Hwnd()));
    HWND edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, m_book.Hwnd(), nullptr, nullptr, nullptr);
    m_book.Data()->FocusWindow = edit;
    auto command = [&](UINT id) {
        PumpMsg msg = {};
        msg.window = m_book.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = id;
        return BookIconBarCommandFilter(&msg, nullptr);
    };
    EXPECT_EQ(command(1001), 1) << "another command remembers the field";
    EXPECT_EQ(BookIconBarRememberedWindow(), edit);
    // The keyboard is now on the book window, yet the date must still go into the edit remembered
    // by the command before.
    m_book.Data()->FocusWindow = m_book.Hwnd();
    EXPECT_EQ(command(11045), 1);
    char text[64] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_GT(strlen(text), 5u) << "today's date typed into the field that had the keyboard";
    // The remembered field closed: nothing is typed anywhere else.
    SetWindowTextA(edit, "");
    m_book.Data()->FocusWindow = edit;
    command(1001);
    // Destroyed after being remembered, so the stored handle is stale. The date command still
    // answers 1, and the remembered window must then read as null.
    DestroyWindow(edit);
    m_book.Data()->FocusWindow = nullptr;
    EXPECT_EQ(command(11045), 1);
    EXPECT_EQ(BookIconBarRememberedWindow(), nullptr);
    // 11030 runs Redo when the menu has no Undo item.
    PumpMsg redo = {};
    redo.window = m_book.Hwnd();
    redo.message = WM_COMMAND;
    redo.wParam = 11030;
    BookIconBarCommandFilter(&redo, nullptr);
    EXPECT_EQ(LOWORD(redo.wParam), 2016u);
}

// Saves the window as a person sees it on the screen, as a 24-bit BMP beside the tests.
void SaveWindowShot(HWND window, const char* name) {
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    // A positive height makes the rows run from the bottom up, the order in which a BMP file
    // stores them, so the bits can be written out unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may still be holding the copy in its batch; it has to finish before the bits are read
    // directly.
    GdiFlush();
    // Rows are padded to a multiple of four bytes: a width of 101 needs 303 bytes and takes 304.
    // The 54 in the file header is 14 bytes of file header and 40 of bitmap header.
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(54 + stride * h), 0, 0, 54};
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string out = std::string(path).substr(0, std::string(path).rfind('\\') + 1) + name;
    if (FILE* f = fopen(out.c_str(), "wb")) {
        fwrite(&file, sizeof file, 1, f);
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f);
        fwrite(bits, stride, (size_t)h, f);
        fclose(f);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}


// The book's Go To dialog: a window it owns with the dialog's list of sections.
struct GoToSearch {
    HWND book;
    HWND found;
};
BOOL CALLBACK LookForGoTo(HWND w, LPARAM p) {
    auto* s = (GoToSearch*)p;
    // Both conditions are needed, since the book may own other windows. Returning TRUE goes on to
    // the next window, FALSE ends the search with the first match.
    if (GetWindow(w, GW_OWNER) != s->book || !GetDlgItem(w, IDC_GOTO_SECTIONS)) return TRUE;
    s->found = w;
    return FALSE;
}
HWND FindGoTo(HWND book) {
    GoToSearch search = {book, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), LookForGoTo, (LPARAM)&search);
    return search.found;
}

TEST(IconBarInProgram, TheGeneralBarStandsAboveTheBookAndItsButtonsSendTheirCommands) {
    HWND window = nullptr;
    // The test book windows of this area take the class name; the program registers its own.
    UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &window), 1);
    AppData* app = AppGetData(window);
    // Startup returns before the book is fully there; messages are pumped until the file and both
    // covers are loaded, because the layout checks below need them.
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0 && app->FrontCover && app->BackCover; }));
    SetWindowPos(window, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
    KeepWindowSize(window, 800, 600);
    EXPECT_TRUE(app->IconBarReady);
    HWND bar = FindWindowExA(window, nullptr, "TesGlyphTileBar", nullptr);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT r;
    GetWindowRect(bar, &r);
    // Treats the rectangle as two points and turns both from screen into client coordinates of the
    // book window.
    MapWindowPoints(nullptr, window, (POINT*)&r, 2);
    EXPECT_EQ(r.top, 0);
    PumpObject* root = PumpGetObjectFromID(window, 0);
    // The lookup can answer null or -1, and neither may be dereferenced.
    ASSERT_TRUE(root && root != (PumpObject*)-1);
    EXPECT_EQ(root->block.rect.top, r.bottom) << "the book's area starts below the bar";
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveWindowShot(window, "iconbar-shot.bmp");
    // The fifth button is Go To (2015): its press opens the Go To dialog over the book.
    int px = 16 + 6;
    // Aims at the middle of the button with index 4. With px = 22, x is 2 + 6 + 2 + 4 * 24 + 11 =
    // 117 and y is 2 + 11 = 13.
    int x = 2 + 6 + 2 + 4 * (px + 2) + px / 2, y = 2 + px / 2; // after the grip
    // Makes sure that the dialog found afterwards was opened by the press and was not already
    // there.
    ASSERT_EQ(FindGoTo(window), nullptr);
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpPendingMessages();
    HWND goTo = FindGoTo(window);
    ASSERT_TRUE(goTo) << "the Go To dialog opened";
    EXPECT_TRUE(IsWindowVisible(goTo));
    SendMessageA(goTo, WM_COMMAND, IDCANCEL, 0);
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(goTo) && IsWindowVisible(goTo));
    // Hidden by 3006, the book takes the room back at the next layout.
    SendMessageA(window, WM_COMMAND, 3006, 0);
    EXPECT_FALSE(IsWindowVisible(bar));
    // Hiding alone does not move the book, so a size message asks for a new layout, and the root
    // object is fetched again before its rectangle is read.
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
    root = PumpGetObjectFromID(window, 0);
    EXPECT_EQ(root->block.rect.top, 0);
    SendMessageA(window, WM_COMMAND, 3007, 0);
    EXPECT_TRUE(IsWindowVisible(bar));
    AppShutdown(GetModuleHandleA(nullptr), window);
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
    // GetModuleHandleA finds a library only while it is loaded, so null here means that shutdown
    // released every reference to it.
    EXPECT_EQ(GetModuleHandleA(ICON_BAR_LIBRARY_NAME), nullptr) << "the library is given back";
}

} // namespace
