// Dialogs by template name under Wine: end codes, the help round trip, errors that
// escape an inner procedure, message results, message boxes from resource strings,
// radio groups, the busy state, progress windows, timers and starting programs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "test_templates.h"
#include "tsutil.h"

namespace {

// The library is loaded on the first call and kept for the rest of the run. A failed load is kept
// too, so later calls answer null as well, which SetUp checks.
HMODULE TestTemplates() {
    static HMODULE module = LoadLibraryExA(TES_TEST_TEMPLATES_DLL, nullptr, 0);
    return module;
}

// ---- a scripted test dialog on "TESTDLG" ----

struct DialogScript {
    std::vector<std::function<void(HWND)>> steps;  // one per timer tick
    // Index of the step that the next tick runs. It only grows, so reusing a script means
    // assigning a fresh DialogScript.
    size_t next = 0;
    // 0 stands for no help: TestInner then leaves the request to the default procedure.
    UINT helpTopic = 0;                             // the answer to "WM_TES_HELP"
    int raises = 0;                                 // how often command 101 raised
    // Keeps its value after the dialog closes, so a test can check that the window is really gone.
    HWND dialog = nullptr;
};
// Points to the script of the running DialogTest and is null between tests. TestInner uses it
// unchecked, so a "TESTDLG" dialog may only live while a DialogTest is running.
DialogScript* g_script = nullptr;

const UINT kAskAnswer = WM_USER + 5;

// Runs inside TestOuter, and what it returns becomes the result of the message. Whatever it does
// not answer itself goes to UtilDefDialogProc, including clicks on the help button, which have no
// case here.
INT_PTR CALLBACK TestInner(HWND d, UINT m, WPARAM w, LPARAM l) {
    // The help message number comes from a call at run time, so it cannot be a case label of the
    // switch below.
    if (m == UtilGetHelpMessage()) {
        if (!g_script->helpTopic) return UtilDefDialogProc(d, m, w, l);
        // The asker owns the request. The dialog fills in where the help is found and gives the
        // topic as the message's result.
        UtilHelpRequest* request = (UtilHelpRequest*)l;
        request->module = (uintptr_t)TestTemplates();
        request->helpFile = 21;
        return g_script->helpTopic;
    }
    switch (m) {
    case WM_INITDIALOG:
        g_script->dialog = d;
        // Each tick runs one step, so messages posted by a step have time to be handled before the
        // next one.
        SetTimer(d, 1, 40, nullptr);
        return TRUE;
    case WM_TIMER:
        // The index moves on before the step is called. A step that pumps messages can receive
        // another tick, which then runs the following step and does not start the same one again.
        if (w == 1 && g_script->next < g_script->steps.size()) g_script->steps[g_script->next++](d);
        return 0;
    case kAskAnswer:
        return 1234;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(d, LOWORD(w));
            return 0;
        case IDC_TEST_RAISE:
            // Counted before the error is raised, so the count holds whether or not UtilRaiseError
            // comes back.
            ++g_script->raises;
            UtilRaiseError(86, "the handler failed");
            return 0;
        case IDC_TEST_END105:
            EndDialog(d, 105);
            return 0;
        }
        break;
    }
    return UtilDefDialogProc(d, m, w, l);
}

// This is the procedure the tests hand to the dialog calls. It puts TestInner inside
// UtilOuterDialogProc, which deals with errors and message results.
INT_PTR CALLBACK TestOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, TestInner); }

// The click is posted, not sent, so the step that asks for it returns before the button's handler
// runs and perhaps ends the dialog.
void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Scripted message-box answers and what the boxes said.
struct ShownMessage {
    HWND owner;
    std::string text, caption;
    UINT flags;
};
std::vector<ShownMessage> g_messages;
// What every box answers until a test changes it; SetUp puts it back to IDOK.
int g_messageAnswer = IDOK;
// Stands in for the real box, which would wait for a user. Null texts become empty ones, because a
// std::string may not be built from a null pointer.
int RecordMessage(HWND owner, const char* text, const char* caption, UINT flags) {
    g_messages.push_back({owner, text ? text : "", caption ? caption : "", flags});
    return g_messageAnswer;
}

struct ShownHelp {
    std::string file;
    UINT command;
    ULONG_PTR context;
    // The focus window at the moment help was asked for, taken then because it may move before the
    // test looks.
    HWND focus;
};
std::vector<ShownHelp> g_helps;
BOOL RecordHelp(HWND, const char* file, UINT command, ULONG_PTR context) {
    g_helps.push_back({file, command, context, GetFocus()});
    return TRUE;
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        // Without the library this ends SetUp before any hook is set, and the test body is
        // skipped.
        ASSERT_NE(TestTemplates(), nullptr) << "the test resource library is missing";
        g_script = &m_script;
        g_messages.clear();
        g_helps.clear();
        g_messageAnswer = IDOK;
        // Setting a hook returns the one before it, which TearDown puts back.
        m_oldMessage = UtilSetMessageBoxHook(RecordMessage);
        m_oldHelp = UtilSetHelpHook(RecordHelp);
    }
    void TearDown() override {
        UtilSetMessageBoxHook(m_oldMessage);
        UtilSetHelpHook(m_oldHelp);
        g_script = nullptr;
        // An error left pending by one test would otherwise show up in the next.
        UtilClearError();
    }
    // Blocks until the dialog ends and returns its end code, so steps may capture the test's
    // locals by reference.
    INT_PTR Run() { return UtilDialogBox(TestTemplates(), "TESTDLG", nullptr, TestOuter, 0); }

    DialogScript m_script;
    UtilMessageBoxHook m_oldMessage = nullptr;
    UtilHelpHook m_oldHelp = nullptr;
};

TEST_F(DialogTest, DialogOpensByNameAndAnswersTheButtonsEndCode) {
    struct Row {
        int button;
        INT_PTR expected;
    };
    const Row rows[] = {{IDOK, 1}, {IDCANCEL, 2}, {IDC_TEST_END105, 105}};
    for (const Row& row : rows) {
        // A new script sets next back to 0; without that the second dialog would find its steps
        // used up and never close.
        m_script = DialogScript();
        m_script.steps = {[&](HWND d) { Click(d, row.button); }};
        EXPECT_EQ(Run(), row.expected) << "button " << row.button;
        EXPECT_FALSE(IsWindow(m_script.dialog));
    }
    EXPECT_TRUE(g_messages.empty());
}

// The place is the target's corner plus half of what the target has over the dialog, then limited
// to the screen. For 1024 x 768 and a 400 x 300 dialog that is (312, 234). The third row would
// give (900, 650), but the dialog must end at the screen's edge, so it becomes (1024 - 400, 768 -
// 300) = (624, 468). When the dialog is larger than the screen, the left and top edges win.
TEST(DialogPlacement, CentredOnTheTargetAndKeptOnTheScreen) {
    struct Row {
        RECT target;
        SIZE dialog;
        POINT at;
    } rows[] = {
        {{0, 0, 1024, 768}, {400, 300}, {312, 234}},
        {{100, 50, 601, 451}, {201, 101}, {250, 200}},
        {{900, 700, 1300, 900}, {400, 300}, {624, 468}},  // would leave the screen right and below
        {{-500, -300, 100, 100}, {400, 300}, {0, 0}},      // would leave it left and above
        {{0, 0, 1024, 768}, {1200, 900}, {0, 0}},          // larger than the screen
    };
    for (const Row& row : rows) {
        POINT at = UtilCentredPosition(row.target, row.dialog, RECT{0, 0, 1024, 768});
        EXPECT_EQ(at.x, row.at.x);
        EXPECT_EQ(at.y, row.at.y);
    }
}

TEST_F(DialogTest, ADialogOpensOverTheMiddleOfItsOwnerAndStaysOnTheScreen) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    struct Row {
        RECT owner;     // where the owning window stands
        bool clamped;   // the middle would put part of the dialog off the screen
    } rows[] = {
        {{300, 200, 900, 700}, false},
        {{40, 30, 640, 480}, false},
        {{cx - 120, cy - 90, cx + 500, cy + 400}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.owner.left) + "," + std::to_string(row.owner.top));
        HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, row.owner.left, row.owner.top,
                                     row.owner.right - row.owner.left, row.owner.bottom - row.owner.top, nullptr,
                                     nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
        RECT client;
        GetClientRect(owner, &client);
        // Turns the client rectangle into screen coordinates by mapping its two corners, since
        // GetWindowRect gives the dialog in screen coordinates too. The dialog is centred on the
        // client area.
        MapWindowPoints(owner, nullptr, (POINT*)&client, 2);
        RECT box = {};
        m_script = DialogScript();
        m_script.steps = {[&](HWND d) {
            GetWindowRect(d, &box);
            Click(d, IDOK);
        }};
        EXPECT_EQ(UtilDialogBox(TestTemplates(), "TESTDLG", owner, TestOuter, 0), 1);
        DestroyWindow(owner);
        // An empty box would mean the step never ran, and the checks below would then say nothing.
        ASSERT_GT(box.right - box.left, 0);
        if (!row.clamped) {
            // Halving odd sizes can shift the middle by a pixel, so a difference of 1 is allowed.
            EXPECT_LE(abs((box.left + box.right) / 2 - (client.left + client.right) / 2), 1);
            EXPECT_LE(abs((box.top + box.bottom) / 2 - (client.top + client.bottom) / 2), 1);
        }
        RECT work;
        // The limit is the work area, which leaves out the task bar, and not the whole screen.
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_GE(box.left, work.left);
        EXPECT_GE(box.top, work.top);
        EXPECT_LE(box.right, work.right);
        EXPECT_LE(box.bottom, work.bottom);
    }
    // Without an owner the dialog stays at its template's place.
    RECT alone = {};
    m_script = DialogScript();
    m_script.steps = {[&](HWND d) {
        GetWindowRect(d, &alone);
        Click(d, IDOK);
    }};
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(alone.left, 0) << alone.left << "," << alone.top;
}

// The modal call reports failure as -1, which no button of the test dialog gives, and the modeless
// one as a null window. A null template name fails in the same way.
TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow) {
    EXPECT_EQ(UtilDialogBox(TestTemplates(), "NO_SUCH_TEMPLATE", nullptr, TestOuter, 0), -1);
    EXPECT_EQ(UtilCreateDialog(TestTemplates(), "NO_SUCH_TEMPLATE", nullptr, TestOuter, 0), nullptr);
    EXPECT_EQ(UtilDialogBox(TestTemplates(), nullptr, nullptr, TestOuter, 0), -1);
}

// The button click and the direct call must end in the same request, so two equal records are
// expected, both with the topic TestInner answered.
TEST_F(DialogTest, HelpButtonAsksTheDialogAndShowsTheAnsweredTopic) {
    m_script.helpTopic = 470;
    HWND helpButton = nullptr;
    m_script.steps = {
        [&](HWND d) {
            helpButton = GetDlgItem(d, IDC_TEST_HELP);
            Click(d, IDC_TEST_HELP);
        },
        // F1: the keyboard hook asks the active dialog for its help the same way.
        [&](HWND d) { EXPECT_TRUE(UtilDialogHelp(d)); },
        [](HWND d) { Click(d, IDCANCEL); },
    };
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(g_helps.size(), 2u);
    for (const ShownHelp& h : g_helps) {
        EXPECT_EQ(h.command, (UINT)HELP_CONTEXT);
        EXPECT_EQ(h.context, 470u);
        EXPECT_NE(h.file.find("vt1c70"), std::string::npos) << h.file;
        EXPECT_EQ(h.file.substr(h.file.size() - 4), ".hlp") << h.file;
    }
    EXPECT_EQ(g_helps[0].focus, helpButton) << "the clicked control gets the focus first";
}

namespace {

// The thread's exit code carries the answer back. SendMessageA blocks here until the dialog's own
// thread has handled the message.
DWORD WINAPI AskHelpFromAnotherThread(LPVOID dialog) {
    UtilHelpRequest request = {0, 0};
    return (DWORD)SendMessageA((HWND)dialog, UtilGetHelpMessage(), 0, (LPARAM)&request);
}

}  // namespace

TEST_F(DialogTest, AHelpRequestFromAnotherThreadGetsNoAnswer) {
    m_script.helpTopic = 470;
    // Both answers start at values that neither call should give, so a step that did not run
    // cannot pass.
    LRESULT ours = -1;
    DWORD theirs = 99;
    m_script.steps = {
        [&](HWND d) {
            UtilHelpRequest request = {0, 0};
            ours = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&request);
            HANDLE thread = CreateThread(nullptr, 0, AskHelpFromAnotherThread, d, 0, nullptr);
            // A message sent from another thread is delivered only while this thread looks for
            // messages. Waiting without the pump would leave both threads waiting for each other.
            while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
                MSG m;
                while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            }
            GetExitCodeThread(thread, &theirs);
            CloseHandle(thread);
        },
        [](HWND d) { Click(d, IDCANCEL); },
    };
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(ours, 470);
    EXPECT_EQ(theirs, 0u);
}

// With helpTopic left at 0 neither way of asking may reach the help hook. The false answer of
// UtilDialogHelp tells the caller that nothing was shown.
TEST_F(DialogTest, DialogWithoutHelpTopicShowsNoHelp) {
    m_script.steps = {
        [](HWND d) { EXPECT_FALSE(UtilDialogHelp(d)); },
        [](HWND d) { Click(d, IDC_TEST_HELP); },
        [](HWND d) { Click(d, IDOK); },
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(g_helps.empty());
}

TEST_F(DialogTest, ErrorRaisedByInnerProcedureIsReportedOnceAndDialogStaysOpen) {
    // Both flags start at the wrong value, so the test fails if the second step never runs.
    bool openAfterError = false;
    bool pendingAfterError = true;
    m_script.steps = {
        [](HWND d) { Click(d, IDC_TEST_RAISE); },
        [&](HWND d) {
            openAfterError = IsWindow(d) && IsWindowVisible(d);
            pendingAfterError = UtilIsErrorPending();
            Click(d, IDCANCEL);
        },
    };
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(m_script.raises, 1);
    EXPECT_TRUE(openAfterError);
    EXPECT_FALSE(pendingAfterError) << "the reported error is cleared";
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].text.find("the handler failed"), std::string::npos) << g_messages[0].text;
    EXPECT_EQ(g_messages[0].owner, m_script.dialog) << "reported against the dialog";
}

// A plain dialog procedure's return value tells only whether it handled the message. The outer
// procedure has to pass TestInner's 1234 on as the real result for SendMessageA to see it.
TEST_F(DialogTest, InnerAnswerBecomesTheMessageResult) {
    LRESULT answer = 0, unhandled = -1;
    m_script.steps = {[&](HWND d) {
        answer = SendMessageA(d, kAskAnswer, 0, 0);
        // A message the inner procedure leaves to the default gets the default's answer.
        unhandled = SendMessageA(d, WM_GETDLGCODE, 0, 0);
        Click(d, IDOK);
    }};
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(answer, 1234);
    EXPECT_EQ(unhandled, 0);
}

// No message loop is needed, because the calls here are sent straight to the window. The answer is
// the id of the checked button, or 0 when none in the asked range is checked.
TEST_F(DialogTest, ModelessDialogAndItsRadioGroup) {
    HWND d = UtilCreateDialog(TestTemplates(), "TESTDLG", nullptr, TestOuter, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(UtilGetCheckedRadio(d, IDC_TEST_RADIO1, IDC_TEST_RADIO3), 0);
    CheckRadioButton(d, IDC_TEST_RADIO1, IDC_TEST_RADIO3, IDC_TEST_RADIO2);
    EXPECT_EQ(UtilGetCheckedRadio(d, IDC_TEST_RADIO1, IDC_TEST_RADIO3), IDC_TEST_RADIO2);
    EXPECT_EQ(UtilGetCheckedRadio(d, IDC_TEST_RADIO3, IDC_TEST_RADIO3), 0) << "only the asked range counts";
    EXPECT_EQ(SendMessageA(d, kAskAnswer, 0, 0), 1234);
    DestroyWindow(d);
}

TEST_F(DialogTest, OwnedDialogRunsOverAnotherDialog) {
    HWND host = UtilCreateDialog(TestTemplates(), "TESTDLG", nullptr, TestOuter, 0);
    ASSERT_NE(host, nullptr);
    // Both dialogs share g_script. A tick of the host's timer would take the step meant for the
    // owned dialog and run it on the host.
    KillTimer(host, 1);
    bool hostDisabled = false;
    m_script = DialogScript();
    m_script.steps = {[&](HWND d) {
        // Taken while the owned dialog is open. A modal dialog disables its owner, and the owner
        // must be enabled again once the call has returned.
        hostDisabled = !IsWindowEnabled(host);
        EXPECT_EQ(GetWindow(d, GW_OWNER), host);
        Click(d, IDOK);
    }};
    EXPECT_EQ(UtilDialogBoxOwned(host, TestTemplates(), "TESTDLG", TestOuter), 1);
    EXPECT_TRUE(hostDisabled);
    EXPECT_TRUE(IsWindowEnabled(host));
    DestroyWindow(host);
}

TEST_F(DialogTest, MessageBoxFormatsTheResourceStringWithItsInserts) {
    g_messageAnswer = IDYES;
    EXPECT_EQ(UtilMessageBox(nullptr, TestTemplates(), "Caption", IDS_TEST_HELLO, MB_YESNO | MB_ICONQUESTION, "World", 42),
              IDYES);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, "Hello World, number 42.");
    EXPECT_EQ(g_messages[0].caption, "Caption");
    EXPECT_EQ(g_messages[0].flags, (UINT)(MB_YESNO | MB_ICONQUESTION));
    // Far longer than the text may become, to show that the insert is cut while the start of the
    // message stays whole.
    std::string longName(5000, 'x');
    UtilMessageBox(nullptr, TestTemplates(), "Caption", IDS_TEST_HELLO, MB_OK, longName.c_str(), 1);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[1].text.compare(0, 8, "Hello xx"), 0);
    EXPECT_LT(g_messages[1].text.size(), 2048u) << "a long insert is cut, not overrun";
    // Back to one record, so that the count after the next call shows whether a box appeared.
    g_messages.pop_back();
    // No string has this id. -1 is not a button code, so callers can tell the failure from an
    // answer.
    EXPECT_EQ(UtilMessageBox(nullptr, TestTemplates(), "Caption", 31999, MB_OK), -1);
    EXPECT_EQ(g_messages.size(), 1u) << "a missing text shows no box";
}

// ---- edit prompts and colour swatches on real controls ----

// A shown top-level window with an edit, a check box and a button to take the focus.
class ControlHost {
public:
    ControlHost() {
        HINSTANCE inst = GetModuleHandleA(nullptr);
        m_top = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 10, 10, 300, 120, nullptr, nullptr, inst,
                                nullptr);
        HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
        m_edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5, 200, 22, m_top, nullptr,
                                 inst, nullptr);
        m_check = CreateWindowExA(0, "BUTTON", "Red", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 40, 160, 20, m_top,
                                  nullptr, inst, nullptr);
        m_button = CreateWindowExA(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE, 5, 70, 80, 24, m_top, nullptr, inst,
                                   nullptr);
        SendMessageA(m_edit, WM_SETFONT, (WPARAM)font, 0);
        // The edit must start without the focus, since its prompt is hidden while it has it.
        SetFocus(m_button);
        Pump();
    }
    // Destroying the top window takes its three child controls with it.
    ~ControlHost() { DestroyWindow(m_top); }
    // Several short rounds, because handling one message can cause another, such as a repaint
    // after a change of focus. The drawing must be finished before a test reads pixels.
    void Pump() {
        MSG msg;
        for (int i = 0; i < 5; ++i) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            UpdateWindow(m_top);
            Sleep(10);
        }
    }
    // How wide the non-background marks inside the control's client area spread.
    int InkWidth(HWND w) {
        RECT c;
        GetClientRect(w, &c);
        HDC dc = GetDC(w);
        COLORREF back = GetPixel(dc, c.right - 3, c.bottom - 3);
        // The limits start crossed over, so right stays below left when no mark is found and the
        // width is 0.
        int left = c.right, right = -1;
        for (int y = 2; y < c.bottom - 2; ++y)
            for (int x = 2; x < c.right - 2; ++x)
                if (GetPixel(dc, x, y) != back) {
                    if (x < left) left = x;
                    if (x > right) right = x;
                }
        ReleaseDC(w, dc);
        return right < left ? 0 : right - left + 1;
    }
    HWND m_top, m_edit, m_check, m_button;
};

TEST_F(DialogTest, EditPromptShowsOnlyWhileTheEditIsEmptyAndUnfocused) {
    ControlHost host;
    EXPECT_EQ(host.InkWidth(host.m_edit), 0) << "an empty edit shows nothing";
    ASSERT_TRUE(UtilSetEditPrompt(host.m_edit, TestTemplates(), IDS_TEST_PROMPT));
    host.Pump();
    // A caret is only a few pixels wide, so a span above 30 has to be text. The limit of 3 further
    // down leaves room for the caret alone.
    EXPECT_GT(host.InkWidth(host.m_edit), 30) << "the prompt shows";
    SetFocus(host.m_edit);
    host.Pump();
    EXPECT_LE(host.InkWidth(host.m_edit), 3) << "hidden while typing (only the caret)";
    // Leaving the edit empty and unfocused brings the prompt back without setting it again.
    SetFocus(host.m_button);
    SetWindowTextA(host.m_edit, "");
    host.Pump();
    EXPECT_GT(host.InkWidth(host.m_edit), 30);
    UtilClearEditPrompt(host.m_edit);
    host.Pump();
    EXPECT_EQ(host.InkWidth(host.m_edit), 0) << "cleared";
    EXPECT_FALSE(UtilSetEditPrompt(host.m_edit, TestTemplates(), 31999)) << "a missing text sets no prompt";
}

TEST_F(DialogTest, ColourControlShowsTheBrushBesideTheCheckBox) {
    ControlHost host;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(UtilSetColorControl(host.m_check, red));
    host.Pump();
    RECT c;
    GetClientRect(host.m_check, &c);
    HDC dc = GetDC(host.m_check);
    // Nine pixels from the right edge at half height falls inside the swatch, clear of the check
    // mark and its label.
    COLORREF swatch = GetPixel(dc, c.right - 9, c.bottom / 2);
    ReleaseDC(host.m_check, dc);
    EXPECT_EQ(swatch, RGB(255, 0, 0));
    SendMessageA(host.m_check, BM_SETCHECK, BST_CHECKED, 0);
    host.Pump();
    dc = GetDC(host.m_check);
    EXPECT_EQ(GetPixel(dc, c.right - 9, c.bottom / 2), RGB(255, 0, 0)) << "kept when the check changes";
    ReleaseDC(host.m_check, dc);
    // A null brush takes the swatch away. This comes before DeleteObject, so the control no longer
    // draws with the brush when it is deleted.
    EXPECT_TRUE(UtilSetColorControl(host.m_check, nullptr));
    host.Pump();
    dc = GetDC(host.m_check);
    EXPECT_NE(GetPixel(dc, c.right - 9, c.bottom / 2), RGB(255, 0, 0)) << "removed";
    ReleaseDC(host.m_check, dc);
    DeleteObject(red);
}

// ---- busy state ----

HCURSOR WaitCursor() { return LoadCursorA(nullptr, (LPCSTR)IDC_WAIT); }
HCURSOR ArrowCursor() { return LoadCursorA(nullptr, (LPCSTR)IDC_ARROW); }

// Waits are counted: the cursor changes at the first begin and comes back at the matching last
// end. The test goes from one level to two and back before it closes the outer one.
TEST(BusyState, NestsAndRestoresTheCursorAtTheOutermostEnd) {
    // Sets a known cursor first, because that is the one the outermost end has to restore.
    SetCursor(ArrowCursor());
    UtilBeginWait();
    EXPECT_EQ(GetCursor(), WaitCursor());
    UtilBeginWait();
    UtilEndWait();
    EXPECT_EQ(GetCursor(), WaitCursor()) << "an inner end keeps the outer busy state";
    // Plays the part of code that changes the cursor in the middle of a wait.
    SetCursor(ArrowCursor());
    UtilContinueWait(0);
    EXPECT_EQ(GetCursor(), WaitCursor()) << "continuing re-asserts the wait cursor";
    UtilEndWait();
    EXPECT_EQ(GetCursor(), ArrowCursor());
    UtilEndWait();  // unbalanced: ignored
    UtilContinueWait(0);
    EXPECT_EQ(GetCursor(), ArrowCursor()) << "no busy state, nothing to continue";
    {
        // Begins the wait when it is made and ends it when the block is left. Had the extra end
        // above pushed the count below zero, this begin would only bring it back to zero and show
        // no wait cursor.
        UtilWaitScope scope;
        EXPECT_EQ(GetCursor(), WaitCursor()) << "an extra end must not eat the next begin";
    }
    EXPECT_EQ(GetCursor(), ArrowCursor());
}

int g_paints = 0, g_userMessages = 0;
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps;
        // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming and the
        // paint count would mean nothing.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    if (m == WM_USER + 1) ++g_userMessages;
    return DefWindowProcA(w, m, wp, lp);
}

HWND MakeCountingWindow() {
    // A window class can be registered only once under its name, so the atom is kept for later
    // calls.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesTestCounting";
        atom = RegisterClassA(&wc);
    }
    HWND w = CreateWindowExA(0, "TesTestCounting", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    // Handles the messages of the window's creation, including its first paint, before the caller
    // resets the counters.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    return w;
}

TEST(BusyState, ContinuingRepaintsButTakesNoOtherMessages) {
    HWND w = MakeCountingWindow();
    ASSERT_NE(w, nullptr);
    g_paints = g_userMessages = 0;
    UtilBeginWait();
    // One paint and one user message are now waiting. Only the paint may be handled while the wait
    // continues.
    InvalidateRect(w, nullptr, TRUE);
    PostMessageA(w, WM_USER + 1, 0, 0);
    Sleep(300);
    UtilContinueWait(0);
    UtilEndWait();
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(g_userMessages, 0) << "other messages wait for the caller's loop";
    // The caller's own loop then receives the user message, which shows that it was left in the
    // queue and not thrown away.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(g_userMessages, 1);
    DestroyWindow(w);
}

// ---- progress windows ----

struct CancelRecord {
    int calls = 0;
    int notification = 0;
    HANDLE progress = nullptr;
};
// The context must be the CancelRecord given to UtilProgressSetCallback. The record is a local of
// the test, and the test destroys the progress window before the record goes out of scope.
void OnProgressNotify(HANDLE progress, int notification, void* ctx) {
    CancelRecord* r = (CancelRecord*)ctx;
    ++r->calls;
    r->notification = notification;
    r->progress = progress;
}

// Looks at the first child of the class only, and gives empty text when there is none.
std::string ChildText(HWND parent, const char* cls) {
    HWND c = FindWindowExA(parent, nullptr, cls, nullptr);
    char buf[256] = "";
    if (c) GetWindowTextA(c, buf, sizeof buf);
    return buf;
}

TEST(ProgressWindow, ShowsPositionAndStatusAndReportsCancel) {
    HANDLE p = UtilProgressCreate(nullptr, "Rebuilding view", 0, 200, UTIL_PROGRESS_CANCEL);
    ASSERT_NE(p, nullptr);
    // The progress handle is the window handle itself, so the ordinary window calls work on it.
    HWND w = (HWND)p;
    EXPECT_TRUE(IsWindowVisible(w));
    char title[64];
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "Rebuilding view");
    CancelRecord record;
    UtilProgressSetCallback(p, OnProgressNotify, &record);
    UtilProgressSetPos(p, 150);
    HWND bar = FindWindowExA(w, nullptr, "msctls_progress32", nullptr);
    ASSERT_NE(bar, nullptr);
    // The bar uses the caller's own range, 0 to 200, so 150 comes back unchanged and not as a
    // percentage.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 150);
    UtilShowStatusText(p, "Section 3 of 7");
    EXPECT_EQ(ChildText(w, "Static"), "Section 3 of 7");
    EXPECT_FALSE(UtilProgressCancelled(p));
    EXPECT_EQ(record.calls, 0);

    HWND cancel = FindWindowExA(w, nullptr, "Button", nullptr);
    ASSERT_NE(cancel, nullptr);
    // Posted, so the click waits in the queue until UtilProgressCancelled pumps it.
    PostMessageA(cancel, BM_CLICK, 0, 0);
    // The window pumps its own messages while the caller asks, as a busy loop would.
    BOOL cancelled = FALSE;
    // Asks up to 50 times with 20 ms between, about a second in all, and stops at the first yes.
    for (int i = 0; i < 50 && !cancelled; ++i) {
        cancelled = UtilProgressCancelled(p);
        if (!cancelled) Sleep(20);
    }
    EXPECT_TRUE(cancelled);
    // The callback runs once for the click, however often the caller asks.
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.notification, UTIL_PROGRESS_NOTIFY_CANCEL);
    EXPECT_EQ(record.progress, p);
    UtilProgressDestroy(p);
    EXPECT_FALSE(IsWindow(w));
    // A gone window is harmless to the other calls.
    UtilProgressSetPos(p, 10);
    EXPECT_FALSE(UtilProgressCancelled(p));
    UtilProgressDestroy(p);
}

TEST(ProgressWindow, WithoutCancelFlagOffersNoCancel) {
    HANDLE p = UtilProgressCreate(nullptr, "Printing", 0, 100, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(FindWindowExA((HWND)p, nullptr, "Button", nullptr), nullptr);
    // Sent, so the window has already answered WM_CLOSE when the next line looks at it.
    SendMessageA((HWND)p, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow((HWND)p)) << "closing is no way round a missing Cancel";
    EXPECT_FALSE(UtilProgressCancelled(p));
    UtilProgressDestroy(p);
    // Not a progress window: left alone.
    HWND other = MakeCountingWindow();
    UtilProgressDestroy((HANDLE)other);
    EXPECT_TRUE(IsWindow(other));
    DestroyWindow(other);
}

// ---- timers and programs ----

int g_ticks = 0;
LRESULT CALLBACK TimerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Counts the test's own timer id and no other.
    if (m == WM_TIMER && wp == 25739) ++g_ticks;
    return DefWindowProcA(w, m, wp, lp);
}

TEST(Timers, StartedTimerTicksUntilKilled) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TimerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesTestTimer";
    RegisterClassA(&wc);
    // The window is never shown; a timer needs only a window and a message loop.
    HWND w = CreateWindowExA(0, "TesTestTimer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    g_ticks = 0;
    EXPECT_NE(UtilSetTimer(w, 25739, 15, nullptr), 0u);
    MSG msg;
    DWORD start = GetTickCount();
    // Gives up after three seconds if the ticks do not come. The unsigned subtraction stays right
    // even when the tick counter wraps round to 0.
    while (g_ticks < 2 && GetTickCount() - start < 3000) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    }
    EXPECT_GE(g_ticks, 2);
    EXPECT_TRUE(UtilKillTimer(w, 25739));
    int after = g_ticks;
    start = GetTickCount();
    // 150 ms is ten periods of the 15 ms timer, long enough for a timer that still ran to show
    // itself.
    while (GetTickCount() - start < 150) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    }
    EXPECT_EQ(g_ticks, after);
    EXPECT_FALSE(UtilKillTimer(w, 25739)) << "a killed timer is gone";
    DestroyWindow(w);
}

// The program runs on its own after the call returns, so a file that it writes is the proof that
// it started and received its arguments.
TEST(RunProgram, StartsTheProgramWithItsArguments) {
    TesTempDir dir;
    std::string marker = dir.File("ran.txt");
    char cmd[MAX_PATH];
    GetSystemDirectoryA(cmd, sizeof cmd);
    strcat(cmd, "\\cmd.exe");
    // The quotes keep the path in one piece if the temporary folder's name has spaces.
    std::string args = "/c echo ran> \"" + marker + "\"";
    ASSERT_TRUE(UtilRunProgram(nullptr, cmd, SW_HIDE, args.c_str()));
    DWORD start = GetTickCount();
    while (GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 10000) Sleep(50);
    EXPECT_NE(GetFileAttributesA(marker.c_str()), INVALID_FILE_ATTRIBUTES);
    Sleep(200);  // let the shell close the file before the folder goes
    // A program that does not exist and an empty name both answer FALSE.
    EXPECT_FALSE(UtilRunProgram(nullptr, dir.File("no such program.exe").c_str(), SW_SHOW, ""));
    EXPECT_FALSE(UtilRunProgram(nullptr, "", SW_SHOW, nullptr));
}

}  // namespace
