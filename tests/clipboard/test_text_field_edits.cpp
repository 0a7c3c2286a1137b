// The Edit menu of the running program while a text field of the book window has the focus:
// Undo reads as the field's own and undoes in it, Clear, Cut, Copy and Paste act on the field,
// a browser or OLE control gets its own command numbers, a browser without the focus leaves the
// commands to the selected entries, the date and time go in at the caret, and the field gets the
// focus back when the book window is activated again.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "entry/clipboard_res.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "pump_msgs.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_date.h"

namespace text_field_tests {
namespace {

// A window of the browser's or the OLE control's class: records the commands and edit
// messages it is sent, answers that it can undo and that its selection is g_selection.
struct Sent {
    std::string field;
    UINT message;
    WPARAM wParam;
};
std::vector<Sent> g_sent;
DWORD g_selection[2] = {0, 0};

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case EM_UNDO:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_KEYDOWN: {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        g_sent.push_back({name, message, wParam});
        return 0;
    }
    case EM_CANUNDO: return TRUE;
    case EM_GETSEL:
        if (wParam) *(DWORD*)wParam = g_selection[0];
        if (lParam) *(DWORD*)lParam = g_selection[1];
        return MAKELRESULT(g_selection[0], g_selection[1]);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

BOOL FixedNow(TesDateTime* now) {
    *now = {2026, 12, 16, 9, 5, 7, 0};
    return TRUE;
}

BOOL BrokenNow(TesDateTime*) { return FALSE; }

std::string TextOf(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string Formatted(int style) {
    TesDateTime now = {};
    FixedNow(&now);
    char text[200] = "";
    UtilFormatDate(&now, nullptr, text, style, sizeof text);
    return text;
}

void SetShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void PutClipboard(UINT format, const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (text) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        memcpy(GlobalLock(h), text, strlen(text) + 1);
        GlobalUnlock(h);
        SetClipboardData(format, h);
    }
    CloseClipboard();
}

class TextFieldsInProgram : public testing::Test {
protected:
    void SetUp() override { m_oldClock = UtilSetClockHook(FixedNow); }
    void TearDown() override {
        SetShift(false);
        UtilSetClockHook(m_oldClock);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    void Start(const char* name) {
        StartProgramWithNewBook(m_dir.File(name), &m_window, &m_app);
        if (HasFatalFailure()) return;
        ShowWindow(m_window, SW_SHOW);
        SetForegroundWindow(m_window);
        m_edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 22, m_window,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(m_edit);
    }

    HWND Field(const char* className) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, 220, 10, 100, 60, m_window, nullptr,
                               wc.hInstance, nullptr);
    }

    // The menu opens with the focus where it is, then the command runs as the menu sends it.
    void OpenMenu(LPARAM lParam = 0) { SendMessageA(m_window, WM_INITMENU, (WPARAM)GetMenu(m_window), lParam); }
    void Command(UINT id) { SendMessageA(m_window, WM_COMMAND, id, 0); }

    std::string EditItemText() {
        char text[128] = "";
        GetMenuStringA(GetSubMenu(GetMenu(m_window), 1), 0, text, sizeof text, MF_BYPOSITION);
        return text;
    }

    TesTempDir m_dir;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    HWND m_edit = nullptr;
    UtilClockHook m_oldClock = nullptr;
};

}  // namespace

TEST_F(TextFieldsInProgram, UndoReadsAsTheFieldsOwnAndUndoesTheChangeInIt) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Undo.TS6"));
    SetWindowTextA(m_edit, "before");
    SendMessageA(m_edit, EM_SETSEL, 6, 6);
    SendMessageA(m_edit, EM_REPLACESEL, TRUE, (LPARAM) " typed");
    ASSERT_EQ(TextOf(m_edit), "before typed");
    SetFocus(m_edit);
    OpenMenu();
    char expected[128] = "";
    LoadStringA(UtilGetResourceModule(), IDS_UNDO_TEXT_FIELD, expected, sizeof expected);
    ASSERT_STRNE(expected, "");
    EXPECT_EQ(EditItemText(), expected);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(GetMenu(m_window), 1), 0), 2001u);
    SetFocus(m_window);
    Command(2001);
    EXPECT_EQ(TextOf(m_edit), "before") << "Undo undid the typing in the field";
    EXPECT_EQ(GetFocus(), m_edit) << "the field has the focus again";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(TextFieldsInProgram, ClearCutCopyAndPasteActOnTheField) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Clear.TS6"));
    struct Row {
        const char* what;
        const char* text;
        int from, to;
        UINT command;
        const char* clipboardBefore;  // CF_TEXT put before the menu opens, or none
        const char* expected;
        const char* clipboardAfter;   // the clipboard's text afterwards
    };
    const Row rows[] = {
        {"Clear with nothing selected deletes the next character", "abcd", 1, 1, 2005, "x", "acd", "x"},
        {"Clear deletes the selection", "abcd", 1, 3, 2005, "x", "ad", "x"},
        {"Cut", "abcd", 0, 2, 2002, "x", "cd", "ab"},
        {"Copy", "abcd", 2, 4, 2003, "x", "abcd", "cd"},
        {"Paste", "abcd", 4, 4, 2004, "xy", "abcdxy", "xy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetWindowTextA(m_edit, row.text);
        ASSERT_NO_FATAL_FAILURE(PutClipboard(CF_TEXT, row.clipboardBefore));
        SetFocus(m_edit);
        SendMessageA(m_edit, EM_SETSEL, (WPARAM)row.from, row.to);
        OpenMenu();
        Command(row.command);
        EXPECT_EQ(TextOf(m_edit), row.expected);
        char clip[64] = "";
        if (OpenClipboard(nullptr)) {
            if (HANDLE h = GetClipboardData(CF_TEXT)) {
                lstrcpynA(clip, (const char*)GlobalLock(h), sizeof clip);
                GlobalUnlock(h);
            }
            CloseClipboard();
        }
        EXPECT_STREQ(clip, row.clipboardAfter);
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(TextFieldsInProgram, PasteIsNotOfferedToAFieldWhileTheClipboardHoldsNoText) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("NoText.TS6"));
    SetWindowTextA(m_edit, "abcd");
    ASSERT_NO_FATAL_FAILURE(PutClipboard(CF_TEXT, nullptr));
    SetFocus(m_edit);
    SendMessageA(m_edit, EM_SETSEL, 4, 4);
    OpenMenu();
    // Text put after the menu opened is not pasted by the field's handler, which was never bound.
    ASSERT_NO_FATAL_FAILURE(PutClipboard(CF_TEXT, "late"));
    Command(2004);
    EXPECT_EQ(TextOf(m_edit), "abcd");
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The browser takes its own command numbers for every edit command; a hosted OLE control only
// for Copy, and the edit messages of any other field for the rest. A browser on show without
// the focus leaves the commands to the book unless the menu is opened asking for it.
TEST_F(TextFieldsInProgram, BrowserAndOleControlGetTheirOwnCommandNumbersOnlyWhileTheyHaveTheFocus) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Browser.TS6"));
    HWND browser = Field("Internet Explorer_Server");
    HWND control = Field("AfxOleControl42");
    ASSERT_TRUE(browser && control);
    ASSERT_NO_FATAL_FAILURE(PutClipboard(CF_TEXT, "x"));
    struct Row {
        HWND field;
        UINT command;
        DWORD from, to;    // the selection the field answers
        UINT message;      // what the field is sent, 0 nothing
        WPARAM wParam;
    };
    const Row rows[] = {
        {browser, 2001, 0, 0, WM_COMMAND, 43},
        {browser, 2002, 0, 0, WM_COMMAND, 16},
        {browser, 2003, 0, 0, WM_COMMAND, 15},
        {browser, 2004, 0, 0, WM_COMMAND, 26},
        {browser, 2005, 0, 0, WM_COMMAND, 17},
        {control, 2001, 0, 0, EM_UNDO, 0},
        {control, 2002, 0, 0, WM_CUT, 0},
        {control, 2003, 0, 0, WM_COMMAND, 0x800E},
        {control, 2004, 0, 0, WM_PASTE, 0},
        {control, 2005, 1, 3, WM_CLEAR, 0},
        {control, 2005, 2, 2, 0, 0},  // nothing selected: no Delete key for a control
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field == browser ? "browser " : "control ") + std::to_string(row.command));
        ShowWindow(browser, row.field == browser ? SW_SHOW : SW_HIDE);
        ShowWindow(control, row.field == control ? SW_SHOW : SW_HIDE);
        g_selection[0] = row.from;
        g_selection[1] = row.to;
        g_sent.clear();
        SetFocus(row.field);
        OpenMenu();
        Command(row.command);
        if (row.message) {
            ASSERT_EQ(g_sent.size(), 1u);
            EXPECT_EQ(g_sent[0].field, row.field == browser ? "Internet Explorer_Server" : "AfxOleControl42");
            EXPECT_EQ(g_sent[0].message, row.message);
            EXPECT_EQ(g_sent[0].wParam, row.wParam);
        } else {
            EXPECT_TRUE(g_sent.empty()) << g_sent[0].message;
        }
        EXPECT_EQ(GetFocus(), row.field);
    }
    ShowWindow(browser, SW_SHOW);
    ShowWindow(control, SW_HIDE);
    // With the focus on the book the browser it moved from is left alone...
    SetFocus(browser);
    g_sent.clear();
    SetFocus(m_window);
    ASSERT_EQ(m_app->RememberedTextField, browser);
    OpenMenu();
    Command(2003);
    EXPECT_TRUE(g_sent.empty()) << "the browser on show without the focus got the copy";
    // ...unless the menu is opened for it.
    SetFocus(m_window);
    OpenMenu(1);
    Command(2003);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].message, (UINT)WM_COMMAND);
    EXPECT_EQ(g_sent[0].wParam, 15u);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(TextFieldsInProgram, TheDateAndTimeGoInAtTheCaretInTheirStyles) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Now.TS6"));
    struct Row {
        int (*insert)(PumpMsg*, uintptr_t*);
        bool shift;
        int style;
        bool isDate;  // the text names the year, not the minute
    };
    const Row rows[] = {
        {EntryInsertDateText, false, UTIL_DATE_LONG, true},
        {EntryInsertDateText, true, UTIL_DATE_SHORT, true},
        {EntryInsertTimeText, false, UTIL_TIME_SECONDS, false},
        {EntryInsertTimeText, true, UTIL_TIME_SHORT, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.style));
        SetWindowTextA(m_edit, "[]");
        SendMessageA(m_edit, EM_SETSEL, 1, 1);
        SetShift(row.shift);
        PumpMsg msg = {};
        msg.window = m_window;
        uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, (uintptr_t)m_edit, 0};
        EXPECT_EQ(row.insert(&msg, words), PUMP_CONTINUE);
        ASSERT_FALSE(Formatted(row.style).empty());
        EXPECT_EQ(TextOf(m_edit), "[" + Formatted(row.style) + "]");
        // The fixed now is 9:05:07 on 16 December 2026.
        EXPECT_EQ(TextOf(m_edit).find("26") != std::string::npos, row.isDate) << TextOf(m_edit);
        EXPECT_EQ(TextOf(m_edit).find("05") != std::string::npos, !row.isDate) << TextOf(m_edit);
        EXPECT_EQ(GetFocus(), m_edit);
    }
    SetShift(false);
    EXPECT_NE(Formatted(UTIL_DATE_LONG), Formatted(UTIL_DATE_SHORT)) << "the styles differ, so the Shift key is seen";
    EXPECT_NE(Formatted(UTIL_TIME_SECONDS), Formatted(UTIL_TIME_SHORT));
    // The menu's date insertion goes to the field with the style asked for.
    SetWindowTextA(m_edit, "");
    SetFocus(m_edit);
    OpenMenu();
    PumpRaiseEventEvent(m_window, PUMP_MSG_INSERT_DATE, UTIL_DATE_SHORT, 0, nullptr, nullptr);
    EXPECT_EQ(TextOf(m_edit), Formatted(UTIL_DATE_SHORT));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// An insertion that cannot be made says why: the commands' date and time fail with an error for
// a field that is gone or a date that cannot be had; the menu's insertion leaves a field gone
// since the menu opened to the book, and fails with an error when the date cannot be had.
TEST_F(TextFieldsInProgram, AnInsertionThatCannotBeMadeFailsWithItsErrorOrIsLeftToTheBook) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("NoNow.TS6"));
    struct Row {
        const char* what;
        int (*insert)(PumpMsg*, uintptr_t*);  // none: the menu's insertion
        bool fieldGone;
        bool clockBroken;
        int answer;
        bool errorPending;
    };
    const Row rows[] = {
        {"date into a field that is gone", EntryInsertDateText, true, false, PUMP_FAIL, true},
        {"time into a field that is gone", EntryInsertTimeText, true, false, PUMP_FAIL, true},
        {"date without a clock", EntryInsertDateText, false, true, PUMP_FAIL, true},
        {"time without a clock", EntryInsertTimeText, false, true, PUMP_FAIL, true},
        {"the menu's date into a field gone since", nullptr, true, false, PUMP_CONTINUE, false},
        {"the menu's date without a clock", nullptr, false, true, PUMP_FAIL, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND field = CreateWindowExA(0, "EDIT", "[]", WS_CHILD | WS_VISIBLE, 10, 40, 200, 22, m_window, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(field);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, 1, 1);
        if (!row.insert) OpenMenu();
        if (row.fieldGone) DestroyWindow(field);
        if (row.clockBroken) UtilSetClockHook(BrokenNow);
        int answer;
        if (row.insert) {
            PumpMsg msg = {};
            msg.window = m_window;
            uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, (uintptr_t)field, 0};
            answer = row.insert(&msg, words);
        } else {
            answer = PumpRaiseEventEvent(m_window, PUMP_MSG_INSERT_DATE, UTIL_DATE_SHORT, 0, nullptr, nullptr);
        }
        UtilSetClockHook(FixedNow);
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(UtilIsErrorPending() != FALSE, row.errorPending) << "a failure carries its error";
        UtilClearError();
        if (!row.fieldGone) {
            EXPECT_EQ(TextOf(field), "[]") << "nothing half-inserted";
            DestroyWindow(field);
        }
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(TextFieldsInProgram, ComingBackFromAnotherWindowPutsTheFocusBackIntoTheField) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Return.TS6"));
    HWND other = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 500, 500, 100, 30, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetFocus(m_edit);
    // The field loses the focus to the book window: it is remembered.
    SetFocus(m_window);
    EXPECT_EQ(m_app->RememberedTextField, m_edit);
    SetFocus(m_edit);
    SetFocus(other);
    ASSERT_EQ(GetFocus(), other);
    SetFocus(m_window);
    EXPECT_EQ(GetFocus(), m_edit) << "the field that had the focus has it again";
    DestroyWindow(m_edit);
    SetFocus(other);
    SetFocus(m_window);
    EXPECT_EQ(GetFocus(), m_window) << "a field that is gone is not looked for";
    DestroyWindow(other);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

}  // namespace text_field_tests
