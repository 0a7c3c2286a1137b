// The modeless window list and the message loop step: dialog keys first, a gone window
// dropped by the next message, accelerators for the book window, and closing every
// editor before an operation that needs the book to itself.
#include <gtest/gtest.h>

#include <string>

#include "message_boxes.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// What RecordingProc saw since the last reset. cancels counts just the IDCANCEL commands that
// closed a window, so it can be lower than commands.
struct Recorded {
    int commands = 0;
    int cancels = 0;
    WORD lastCommand = 0;
};
Recorded g_rec;
const LRESULT kKeyAnswer = 7;

// Plays the part of an editor or of the book window. IDCANCEL closes only a window that carries
// the "closes" property; other commands are counted and answered 0.
LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
        ++g_rec.commands;
        g_rec.lastCommand = LOWORD(wp);
        if (LOWORD(wp) == IDCANCEL && GetPropA(w, "closes")) {
            ++g_rec.cancels;
            // The window leaves the list before it is destroyed, as a well-behaved editor does.
            // One call takes one record, so a window added twice would leave a record behind here.
            AppRemoveModeless(w);
            DestroyWindow(w);
        }
        return 0;
    }
    // A key that reaches the window is answered with a value of its own, so a dispatched
    // message tells itself from one a modeless window or an accelerator consumed (0).
    if (m == WM_KEYDOWN) return kKeyAnswer;
    return DefWindowProcA(w, m, wp, lp);
}

const char kClass[] = "StartTestWindow";

// Makes a window of the test class, which is registered on the first call and kept for the whole
// process. With a parent it is a visible child, destroyed along with that parent; without one it
// is a top-level window that starts hidden.
HWND MakeWindow(const char* title, bool closesOnCancel = true, HWND parent = nullptr) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        registered = true;
    }
    HWND w = CreateWindowExA(0, kClass, title, parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    // The value only has to be non-null, since RecordingProc asks whether the property exists.
    if (closesOnCancel) SetPropA(w, "closes", (HANDLE)1);
    return w;
}

struct ModelessTest : testing::Test {
    void SetUp() override {
        g_rec = Recorded();
        g_App.ResourceModule = UtilGetResourceModule();
        lstrcpyA(g_App.ProductName, "Tessarine");
    }
    void TearDown() override {
        // One record is removed for each window made by Add, even if the window is already gone. A
        // test that adds further records must remove them itself, or the check after the loop
        // fails.
        for (HWND w : windows) {
            AppRemoveModeless(w);
            if (IsWindow(w)) DestroyWindow(w);
        }
        EXPECT_FALSE(AppHasModeless());
        UtilClearError();
    }
    // The cookie is the window's place in the order of adding: the first window gets 1, the second
    // 2. The tests pass these numbers to AppActivateModeless to ask whether a record is still in
    // the list.
    HWND Add(const char* title, bool closes = true) {
        HWND w = MakeWindow(title, closes);
        windows.push_back(w);
        EXPECT_TRUE(AppAddModeless(w, 0, (uintptr_t)windows.size()));
        return w;
    }
    std::vector<HWND> windows;
};

// Calls the handler directly, without the pump. Bit 0 of wp asks for the editors to be closed; the
// answer 1 lets the operation go on and 2 stops it.
int Query(WPARAM wp) {
    PumpMsg msg = {};
    msg.wParam = wp;
    return AppCloseModelessQuery(&msg, nullptr);
}

}  // namespace

TEST_F(ModelessTest, AddingRefusesNonWindowsAndAWindowMayHoldSeveralRecords) {
    {
        UtilTrap trap(86);
        EXPECT_FALSE(AppAddModeless((HWND)(uintptr_t)0x1234, 0, 0));
        EXPECT_EQ(UtilGetErrorCode(), 86);
    }
    // Cleared here so that the pending-error check below speaks for the second add alone.
    UtilClearError();
    HWND w = Add("one");
    EXPECT_TRUE(AppAddModeless(w, 0, 9)) << "a second record of the same window";
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(AppRemoveModeless(w), 1);
    EXPECT_TRUE(AppHasModeless()) << "removing takes the first record only";
    EXPECT_FALSE(AppActivateModeless(nullptr, 1)) << "the first record (cookie 1) went";
    EXPECT_TRUE(AppActivateModeless(nullptr, 9)) << "the second record stays";
    EXPECT_EQ(AppRemoveModeless(w), 1);
    EXPECT_FALSE(AppHasModeless());
    EXPECT_EQ(AppRemoveModeless(w), 1) << "a window not in the list is no error";
}

TEST_F(ModelessTest, AWindowDestroyedWithoutLeavingIsDroppedByTheNextMessage) {
    HWND gone = Add("gone");
    HWND stays = Add("stays");
    // RecordingProc does nothing on destruction, so the record outlives its window until the next
    // dispatch.
    DestroyWindow(gone);
    EXPECT_TRUE(AppHasModeless());
    MSG msg = {};
    msg.hwnd = nullptr;
    // WM_NULL with no window asks for no work of its own, so a change in the list can only come
    // from the dispatch step itself.
    msg.message = WM_NULL;
    AppDispatchMessage(nullptr, &msg);
    EXPECT_TRUE(AppHasModeless());
    EXPECT_TRUE(AppActivateModeless(nullptr, 2));
    EXPECT_FALSE(AppActivateModeless(nullptr, 1)) << "the gone window's record went";
    AppRemoveModeless(stays);
    EXPECT_FALSE(AppHasModeless());
}

TEST_F(ModelessTest, ActivatingADisabledEditorAnswersFoundWithoutActivatingIt) {
    HWND w = Add("disabled");
    HWND other = Add("other");
    ShowWindow(w, SW_SHOWNOACTIVATE);
    ShowWindow(other, SW_SHOW);
    // Gives the active window a known value, so an unwanted activation of the disabled window
    // would show.
    SetActiveWindow(other);
    EnableWindow(w, FALSE);
    EXPECT_TRUE(AppActivateModeless(nullptr, 1));
    EXPECT_EQ(GetActiveWindow(), other);
    EnableWindow(w, TRUE);
    EXPECT_TRUE(AppActivateModeless(nullptr, 1));
    EXPECT_EQ(GetActiveWindow(), w) << "an enabled editor is activated";
    EXPECT_FALSE(AppActivateModeless(nullptr, 77));
}

TEST_F(ModelessTest, TheGlobalAcceleratorsServeOnlyTheBookWindowItself) {
    HACCEL old = g_App.BookAccelerators;
    g_App.BookAccelerators = LoadAcceleratorsA(UtilGetResourceModule(), MAKEINTRESOURCEA(2));
    ASSERT_NE(g_App.BookAccelerators, nullptr);
    // Neither window is in the modeless list, so only the accelerator table can consume the key
    // before it is dispatched.
    HWND book = MakeWindow("book", false);
    HWND child = MakeWindow("child", false, book);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Accelerator translation reads Ctrl from the thread's key state, not from the message. The
    // high bit marks the key as down.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    struct Row {
        HWND target;
        LRESULT expected;
        int commands;
    } rows[] = {{book, 0, 1}, {child, kKeyAnswer, 0}};
    for (const Row& row : rows) {
        g_rec = Recorded();
        MSG msg = {};
        msg.hwnd = row.target;
        msg.message = WM_KEYDOWN;
        msg.wParam = 'O';
        msg.lParam = 1;
        EXPECT_EQ(AppDispatchMessage(book, &msg), row.expected);
        EXPECT_EQ(g_rec.commands, row.commands);
        if (row.commands) {
            EXPECT_EQ(g_rec.lastCommand, 1002);
        }
    }
    // The key state belongs to the thread and would otherwise leave Ctrl down for later tests.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    DestroyWindow(book);
    DestroyAcceleratorTable(g_App.BookAccelerators);
    g_App.BookAccelerators = old;
}

TEST_F(ModelessTest, ClosingEditorsAsksOnceAndHonoursTheAnswer) {
    EXPECT_EQ(Query(0), 1) << "without bit 0 nothing is asked";
    EXPECT_EQ(Query(1), 1) << "with no editor nothing is asked";

    Add("first");
    Add("second");
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        // One No covers both editors: neither gets IDCANCEL, and both stay for the second round.
        EXPECT_EQ(Query(1), 2);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(g_rec.cancels, 0);
        EXPECT_TRUE(AppHasModeless());
    }
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        EXPECT_EQ(Query(1), 1);
        // The count was still 0 after the No, so 2 means that each editor was cancelled once.
        EXPECT_EQ(g_rec.cancels, 2);
        EXPECT_FALSE(AppHasModeless());
    }
}

TEST_F(ModelessTest, AnEditorWithItsOwnDialogOpenStopsTheOperationByName) {
    Add("Meeting with Ann");
    HWND busy = Add("Call back Bob");
    // A disabled window stands for an editor whose own modal dialog is open.
    EnableWindow(busy, FALSE);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    EXPECT_EQ(Query(1), 2);
    // An ASSERT, because the next line reads the second box. The first box is the question, the
    // second names the busy editor.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Shown()[1].find("Call back Bob"), std::string::npos) << boxes.Shown()[1];
    // Editors are closed in turn, and the one already closed is not brought back when a later one
    // stops the operation.
    EXPECT_EQ(g_rec.cancels, 1) << "the editor before it was closed";
    EXPECT_TRUE(AppHasModeless());
}
