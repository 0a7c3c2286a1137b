// The class library under Wine: the application object's start-to-end sequence, the
// main frame's attach/detach, a class dialog's data exchange both ways, idle command
// update, its help answer, the exception class and the small string.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tesclass.h"
#include "test_templates.h"

namespace {

// Loads the library on the first call and keeps it for the rest of the run, so each test sees the
// same handle. A failed load is remembered as null and not tried again.
HMODULE TestTemplates() {
    static HMODULE module = LoadLibraryExA(TES_TEST_TEMPLATES_DLL, nullptr, 0);
    return module;
}

// Makes the test resource library the class library's resource handle for one test.
class ClassLibTest : public testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so no dialog is run without its
    // templates.
    void SetUp() override {
        ASSERT_NE(TestTemplates(), nullptr) << "the test resource library is missing";
        TesSetResourceHandle(TestTemplates());
    }
    // The handle is global to the class library; resetting it keeps the later tests from picking
    // up these resources.
    void TearDown() override { TesSetResourceHandle(nullptr); }
};

// Created without WS_VISIBLE, so it never appears. The caller has to destroy it.
HWND MakeHiddenWindow() {
    return CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// ---- application object ----

class RecordingApp : public CTesApp {
public:
    // Names of the overridden steps in the order they ran; the tests compare the whole list.
    std::vector<std::string> calls;
    bool initSucceeds = true;
    int idleCalls = 0;
    HWND window = nullptr;

    // On the failing path no window or frame is made and m_pMainWnd is left alone, which is why
    // ExitInstance tests it before cleaning up.
    BOOL InitInstance() override {
        calls.push_back("InitInstance");
        if (!initSucceeds) return FALSE;
        window = MakeHiddenWindow();
        m_pMainWnd = new CMainFrame(window);
        // The program's loop ends when the main window asks to quit.
        PostMessageA(nullptr, WM_NULL, 0, 0);
        return TRUE;
    }
    // Ends the loop at the first idle round. The 7 travels in WM_QUIT and must come out as the
    // result of TesWinMain. FALSE says that there is no more idle work.
    BOOL OnIdle(LONG count) override {
        ++idleCalls;
        if (count == 0) PostQuitMessage(7);
        return FALSE;
    }
    int Run() override {
        calls.push_back("Run");
        return CTesApp::Run();
    }
    int ExitInstance() override {
        calls.push_back("ExitInstance");
        if (m_pMainWnd) {
            // The handle is saved first because it is lost with the frame. Deleting the frame only
            // detaches it, so the window has to be destroyed separately.
            HWND w = m_pMainWnd->m_hWnd;
            delete m_pMainWnd;
            m_pMainWnd = nullptr;
            DestroyWindow(w);
        }
        return CTesApp::ExitInstance();
    }
};

TEST(ClassLibApp, WinMainRunsInitRunExitInOrderAndAnswersTheQuitCode) {
    // TesWinMain is not passed this object; it has to find the application that exists when it is
    // called.
    RecordingApp app;
    char cmdLine[] = "-nosplash book.ts6";
    int rc = TesWinMain(GetModuleHandleA(nullptr), nullptr, cmdLine, SW_HIDE);
    EXPECT_EQ(rc, 7);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"InitInstance", "Run", "ExitInstance"}));
    EXPECT_EQ(app.m_hInstance, GetModuleHandleA(nullptr));
    EXPECT_STREQ(app.m_lpCmdLine, "-nosplash book.ts6");
    EXPECT_EQ(app.m_nCmdShow, SW_HIDE);
    EXPECT_GE(app.idleCalls, 1);
}

// ExitInstance is still called, so an application can clean up whatever a failed start had already
// made.
TEST(ClassLibApp, FailedInitInstanceSkipsRunButStillExits) {
    RecordingApp app;
    app.initSucceeds = false;
    char cmdLine[] = "";
    TesWinMain(GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOW);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"InitInstance", "ExitInstance"}));
}

TEST(ClassLibWindows, MainFrameWrapsTheWindowWithoutOwningIt) {
    HWND w = MakeHiddenWindow();
    ASSERT_NE(w, nullptr);
    {
        // The inner scope ends the frame's life while the window lives on, so the checks after it
        // see the state left by the destructor.
        CMainFrame frame(w);
        EXPECT_EQ(frame.m_hWnd, w);
        EXPECT_EQ(CTesWnd::FromHandlePermanent(w), &frame);
        CTesWnd second;
        // The refused wrapper must also leave the first one in place: when second goes out of
        // scope, the window is still there for the frame to detach from.
        EXPECT_FALSE(second.Attach(w)) << "a window has one wrapper at a time";
    }
    EXPECT_EQ(CTesWnd::FromHandlePermanent(w), nullptr);
    EXPECT_TRUE(IsWindow(w)) << "detaching must not destroy the window";
    DestroyWindow(w);
}

TEST(ClassLibGdi, AttachedObjectsAreOwnedAndLookedUpOnesAreNot) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    {
        CTesGdiObject owner;
        // Attach hands the brush over: from here the wrapper deletes it, and the test must not.
        ASSERT_TRUE(owner.Attach(brush));
        EXPECT_EQ(CTesGdiObject::FromHandle(brush), &owner) << "the lookup finds the owner";
    }
    // GetObjectType answers 0 for a handle that is no longer a GDI object.
    EXPECT_EQ(GetObjectType(brush), 0u) << "the owner deleted its brush";

    // A stock object belongs to the system, which makes it a fit case for a handle that a wrapper
    // may refer to but not delete.
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    CTesGdiObject* found = CTesGdiObject::FromHandle(font);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSafeHandle(), font);
    EXPECT_EQ(CTesGdiObject::FromHandle(font), found) << "one lasting wrapper per handle";
    EXPECT_FALSE(found->DeleteObject()) << "a looked-up object is not the wrapper's to delete";
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    EXPECT_EQ(CTesGdiObject::FromHandle(nullptr), nullptr);
}

// ---- class dialogs ----

// A dialog on "TESTDATA" whose test script runs one step per timer tick while it is up.
class DataDialog : public CTesDialog {
public:
    CTesString name = "Anna";
    int number = 42;
    int active = 1;
    // Counted from the first radio button of the group, so 2 is shown as IDC_DATA_SIZE3.
    int size = 2;
    int unit = 1;

    // The steps run inside DoModal on the dialog's own thread, so they may refer to the test's
    // local variables.
    std::vector<std::function<void(DataDialog*)>> script;
    size_t step = 0;
    // Set by a step whose effect comes later: the next step waits for it, a few seconds at most.
    std::function<bool(DataDialog*)> until;
    // Ticks spent on the current wait. At 40 ms a tick, the limit of 100 comes to about four
    // seconds.
    int waited = 0;

    DataDialog() : CTesDialog("TESTDATA") {}
    using CTesDialog::m_parent;

    // The list is filled before the base class runs, because an entry can only be selected by
    // index once it exists. The timer starts last, so the script meets a dialog that is already
    // set up.
    BOOL OnInitDialog() override {
        const char* units[] = {"minutes", "hours", "days"};
        for (const char* u : units) SendDlgItemMessageA(m_hWnd, IDC_DATA_UNIT, CB_ADDSTRING, 0, (LPARAM)u);
        BOOL r = CTesDialog::OnInitDialog();
        SetTimer(m_hWnd, 1, 40, nullptr);
        return r;
    }
    // One routine serves both directions, with dx telling which. The number must lie in 0 to 9999,
    // and the name has a limit of 20.
    void DoDataExchange(CTesDataExchange* dx) override {
        TesExchangeText(dx, IDC_DATA_NAME, name, 20);
        TesExchangeIntRange(dx, IDC_DATA_NUMBER, number, 0, 9999);
        TesExchangeCheck(dx, IDC_DATA_ACTIVE, active);
        TesExchangeRadio(dx, IDC_DATA_SIZE1, size);
        TesExchangeComboIndex(dx, IDC_DATA_UNIT, unit);
    }
    BOOL OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT* result) override {
        if (msg != WM_TIMER || wParam != 1) return FALSE;
        // Holds the next step back until the awaited state is there. When the count reaches 100
        // the step runs anyway, so a state that never comes fails in the test's checks and does
        // not hang the dialog.
        if (until && !until(this) && ++waited < 100) {
            *result = 0;
            return TRUE;
        }
        // Cleared before the step runs, since the step may set a new condition for the one after
        // it.
        until = nullptr;
        waited = 0;
        // The index moves on before the step is called, so a tick that arrives while the step is
        // still running cannot start it again. Once the script is used up, ticks do nothing.
        if (step < script.size()) script[step++](this);
        *result = 0;
        return TRUE;
    }
    // Reads the check box itself and not the member active, which may lag behind it until the next
    // data exchange.
    static void UpdateAct(CTesDialog* d, CTesCmdUI* ui) {
        ui->Enable(IsDlgButtonChecked(d->m_hWnd, IDC_DATA_ACTIVE) == BST_CHECKED);
    }
    const UpdateRow* GetUpdateTable() const override {
        // Static because the caller gets a pointer to it; the row with id 0 ends the table.
        static const UpdateRow rows[] = {
            {IDC_DATA_ACT, UpdateAct},
            {0, nullptr},
        };
        return rows;
    }
};

std::string ControlText(HWND dlg, int id) {
    char buf[256] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

// Sent, not posted: the click and the handlers it sets off have finished when this returns.
void Click(HWND dlg, int id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

TEST_F(ClassLibTest, DialogShowsMembersAndTakesBackEditedControlsOnOk) {
    DataDialog dlg;
    std::string shownName, shownNumber;
    int shownActive = -1, shownSize = -1, shownUnit = -1;
    // The first step records what the dialog shows and then edits every control; the second
    // presses OK one tick later. The comparisons wait until DoModal has returned.
    dlg.script = {
        [&](DataDialog* d) {
            HWND w = d->m_hWnd;
            shownName = ControlText(w, IDC_DATA_NAME);
            shownNumber = ControlText(w, IDC_DATA_NUMBER);
            shownActive = IsDlgButtonChecked(w, IDC_DATA_ACTIVE);
            shownSize = UtilGetCheckedRadio(w, IDC_DATA_SIZE1, IDC_DATA_SIZE3);
            shownUnit = (int)SendDlgItemMessageA(w, IDC_DATA_UNIT, CB_GETCURSEL, 0, 0);
            SetDlgItemTextA(w, IDC_DATA_NAME, "Berta");
            // The blanks around the number are deliberate: the exchange must accept them and store
            // 17.
            SetDlgItemTextA(w, IDC_DATA_NUMBER, " 17 ");
            // The box starts out checked, so one click clears it and active comes back as 0.
            Click(w, IDC_DATA_ACTIVE);
            Click(w, IDC_DATA_SIZE1);
            SendDlgItemMessageA(w, IDC_DATA_UNIT, CB_SETCURSEL, 2, 0);
        },
        [](DataDialog* d) { Click(d->m_hWnd, IDOK); },
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownName, "Anna");
    EXPECT_EQ(shownNumber, "42");
    EXPECT_EQ(shownActive, BST_CHECKED);
    EXPECT_EQ(shownSize, IDC_DATA_SIZE3);
    EXPECT_EQ(shownUnit, 1);
    EXPECT_STREQ(dlg.name, "Berta");
    EXPECT_EQ(dlg.number, 17);
    EXPECT_EQ(dlg.active, 0);
    EXPECT_EQ(dlg.size, 0);
    EXPECT_EQ(dlg.unit, 2);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the dialog is gone after the run";
}

TEST_F(ClassLibTest, NumberOutOfRangeKeepsDialogOpenAndMembersUnchanged) {
    // No digits, one above the top of the range, one below the bottom, digits followed by a
    // letter, and nothing at all.
    const char* bad[] = {"abc", "10000", "-1", "12x", ""};
    for (const char* text : bad) {
        DataDialog dlg;
        bool stillOpen = false;
        dlg.script = {
            [&](DataDialog* d) {
                SetDlgItemTextA(d->m_hWnd, IDC_DATA_NUMBER, text);
                SetDlgItemTextA(d->m_hWnd, IDC_DATA_NAME, "changed");
                Click(d->m_hWnd, IDOK);
            },
            [&](DataDialog* d) {
                // Only reached if OK was refused. Had the dialog closed, this step would not run,
                // stillOpen would stay false and DoModal would answer IDOK.
                stillOpen = IsWindow(d->m_hWnd) && IsWindowVisible(d->m_hWnd);
                Click(d->m_hWnd, IDCANCEL);
            },
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << text;
        EXPECT_TRUE(stillOpen) << text;
        EXPECT_EQ(dlg.number, 42) << text;
    }
}

TEST_F(ClassLibTest, IdleCommandUpdateFollowsTheCheckBox) {
    DataDialog dlg;
    BOOL enabledAtStart = -1, enabledAfterUncheck = -1, enabledAfterRecheck = -1;
    dlg.script = {
        // The update runs when the dialog's queue goes idle, which a busy machine may put off
        // past the next tick: each reading waits for it, and fails if it never comes.
        [&](DataDialog* d) {
            enabledAtStart = IsWindowEnabled(d->GetDlgItem(IDC_DATA_ACT));
            Click(d->m_hWnd, IDC_DATA_ACTIVE);
            // This only delays the next step. The verdict rests on the state that step reads, so a
            // wait that runs out still shows up as a failure.
            d->until = [](DataDialog* x) { return !IsWindowEnabled(x->GetDlgItem(IDC_DATA_ACT)); };
        },
        [&](DataDialog* d) {
            enabledAfterUncheck = IsWindowEnabled(d->GetDlgItem(IDC_DATA_ACT));
            Click(d->m_hWnd, IDC_DATA_ACTIVE);
            d->until = [](DataDialog* x) { return IsWindowEnabled(x->GetDlgItem(IDC_DATA_ACT)) != FALSE; };
        },
        [&](DataDialog* d) {
            enabledAfterRecheck = IsWindowEnabled(d->GetDlgItem(IDC_DATA_ACT));
            Click(d->m_hWnd, IDCANCEL);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(enabledAtStart);
    EXPECT_FALSE(enabledAfterUncheck);
    EXPECT_TRUE(enabledAfterRecheck);
}

// Global because the hook is a plain function with no way to pass the test's own data.
std::vector<ULONG_PTR> g_helpTopics;
BOOL RecordHelp(HWND, const char*, UINT command, ULONG_PTR context) {
    if (command == HELP_CONTEXT) g_helpTopics.push_back(context);
    return TRUE;
}

TEST_F(ClassLibTest, DialogAnswersHelpRequestWithItsTopic) {
    g_helpTopics.clear();
    UtilHelpHook old = UtilSetHelpHook(RecordHelp);
    DataDialog dlg;
    dlg.m_helpTopic = 1210;
    UtilHelpRequest seen = {0, 0};
    dlg.script = {
        [&](DataDialog* d) {
            // The dialog fills in seen through the pointer. As the message is sent, the answer is
            // complete before the next line runs.
            SendMessageA(d->m_hWnd, UtilGetHelpMessage(), 0, (LPARAM)&seen);
            Click(d->m_hWnd, 99);
        },
        [](DataDialog* d) { Click(d->m_hWnd, IDCANCEL); },
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    UtilSetHelpHook(old);
    EXPECT_EQ(seen.module, (uintptr_t)TestTemplates());
    EXPECT_EQ(seen.helpFile, 21u);
    EXPECT_EQ(g_helpTopics, std::vector<ULONG_PTR>{1210});
}

// A handler that fails with the class library's exception.
class FailingDialog : public DataDialog {
public:
    int failures = 0;
    // Returning FALSE for other commands leaves OK and Cancel to the dialog's normal handling, so
    // the script can still close it.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        if (LOWORD(wParam) != IDC_DATA_ACT) return FALSE;
        ++failures;
        CTesClassException::Throw("the action failed");
    }
};

std::vector<std::string> g_reports;
// Stands in for the message box and answers as if OK had been pressed, so no box stops the run.
int RecordReport(HWND, const char* text, const char*, UINT) {
    g_reports.push_back(text);
    return IDOK;
}

TEST_F(ClassLibTest, HandlerExceptionIsReportedOnceWhileTheDialogStaysAndTheOwnerWaits) {
    g_reports.clear();
    UtilMessageBoxHook old = UtilSetMessageBoxHook(RecordReport);
    HWND owner = MakeHiddenWindow();
    FailingDialog dlg;
    dlg.m_parent = owner;
    bool ownerDisabled = false, stillOpen = false;
    dlg.script = {
        [&](DataDialog* d) {
            ownerDisabled = !IsWindowEnabled(owner);
            // The exception starts inside this click and has to be caught by the library on the
            // way out. If it came through, the next step would not find the dialog open.
            Click(d->m_hWnd, IDC_DATA_ACT);
        },
        [&](DataDialog* d) {
            stillOpen = IsWindow(d->m_hWnd) && IsWindowVisible(d->m_hWnd);
            Click(d->m_hWnd, IDCANCEL);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    UtilSetMessageBoxHook(old);
    EXPECT_EQ(dlg.failures, 1);
    EXPECT_TRUE(ownerDisabled) << "a modal dialog disables its owner";
    EXPECT_TRUE(IsWindowEnabled(owner)) << "and gives it back afterwards";
    EXPECT_TRUE(stillOpen);
    // An ASSERT because the next line reads the first entry, which must exist.
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(g_reports[0].find("the action failed"), std::string::npos) << g_reports[0];
    EXPECT_FALSE(UtilIsErrorPending());
    DestroyWindow(owner);
}

TEST_F(ClassLibTest, MissingTemplateAnswersMinusOne) {
    CTesDialog dlg("NO_SUCH_TEMPLATE");
    EXPECT_EQ(dlg.DoModal(), -1);
    CTesDialog numbered(4242u);
    EXPECT_EQ(numbered.DoModal(), -1);
}

// ---- exception and string ----

TEST(ClassLibException, ThrownByPointerCarriesTextAndIsDeletedByCatcher) {
    CTesClassException* caught = nullptr;
    try {
        CTesClassException::Throw("disk full");
    } catch (CTesClassException* e) {
        caught = e;
    } catch (CTesException*) {
        // Reached only if the exception were caught as the utility library's type; the two must
        // stay unrelated so that a handler for one does not take the other.
        FAIL() << "the class library's exception is not the utility library's";
    }
    ASSERT_NE(caught, nullptr);
    char text[64];
    EXPECT_TRUE(caught->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "disk full");
    // Room for four characters and the terminating zero.
    char small[5];
    caught->GetErrorMessage(small, sizeof small);
    EXPECT_STREQ(small, "disk") << "the message is cut to the buffer";
    // The exception was allocated by Throw and belongs to whoever catches it; it is given back
    // through its own Delete once its text has been read.
    caught->Delete();
}

TEST(ClassLibString, CopiesAppendsFormatsAndCompares) {
    CTesString a = "ring";
    CTesString b = a;
    b += " binder";
    b += '!';
    EXPECT_STREQ(a, "ring");
    EXPECT_STREQ(b, "ring binder!");
    EXPECT_EQ(b.GetLength(), 12);
    // The source points into b's own buffer, five characters in, past "ring ". The assignment must
    // not free or overwrite that buffer before it has copied from it.
    b = (const char*)b + 5;  // assigning a part of itself
    EXPECT_STREQ(b, "binder!");
    CTesString f;
    f.Format("%s %d of %u", "page", 3, 12u);
    EXPECT_STREQ(f, "page 3 of 12");
    EXPECT_EQ(f.CompareNoCase("PAGE 3 OF 12"), 0);
    EXPECT_NE(f.Compare("PAGE 3 OF 12"), 0);
    CTesString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty, "");
    // The cast is a written-out move. The string moved from must stay usable and read as empty,
    // not as a null pointer.
    CTesString moved(static_cast<CTesString&&>(f));
    EXPECT_STREQ(moved, "page 3 of 12");
    EXPECT_STREQ(f, "");
}

TEST_F(ClassLibTest, StringLoadsFromTheResourceHandle) {
    CTesString s;
    EXPECT_TRUE(s.LoadString(IDS_TEST_PRODUCT));
    EXPECT_STREQ(s, "Tessarine Test");
    // No string has this id. The failed load must also clear s, which still holds the product name
    // from the load before.
    EXPECT_FALSE(s.LoadString(31999));
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
