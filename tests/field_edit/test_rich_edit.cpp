// The widget library's rich-edit control class on a real "RICHEDIT20A" window: its
// window, word wrap, bounds, undo, OLE callback and destruction.
#include <gtest/gtest.h>

#include <string>

#include "mrv_richedit.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

class RichEditControl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RtfLoadRichEditLibrary());
        m_parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
    }
    void TearDown() override { DestroyWindow(m_parent); }
    HWND m_parent = nullptr;
};

int LineCount(HWND editor) { return (int)SendMessageA(editor, EM_GETLINECOUNT, 0, 0); }

TEST_F(RichEditControl, MadeWindowIsARichEditChildThatKeepsItsStyleAndProcedure) {
    CMrvRichEdit editor;
    ASSERT_TRUE(editor.CreateRichEditWindow(m_parent, 0x4002, GetModuleHandleA(nullptr), ES_MULTILINE, "first"));
    HWND h = editor.GetSafeHwnd();
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "RICHEDIT20A");
    EXPECT_EQ(GetParent(h), m_parent);
    EXPECT_EQ(GetDlgCtrlID(h), 0x4002);
    EXPECT_TRUE(editor.m_style & WS_CHILD);
    EXPECT_TRUE(editor.m_style & ES_MULTILINE);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(h, GWLP_WNDPROC), editor.m_previousProc);
    char text[32] = {};
    GetWindowTextA(h, text, sizeof text);
    EXPECT_STREQ(text, "first");
    EXPECT_FALSE(editor.CreateRichEditWindow(m_parent, 1, nullptr, 0, "")) << "one window per object";
    editor.DestroyRichEditWindow();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(editor.GetSafeHwnd(), nullptr);
}

TEST_F(RichEditControl, AGivenWindowOutlivesTheObject) {
    HWND given = CreateWindowExA(0, "RICHEDIT20A", "", WS_CHILD, 0, 0, 50, 20, m_parent, nullptr, nullptr, nullptr);
    ASSERT_NE(given, nullptr);
    {
        CMrvRichEdit editor;
        editor.m_hWnd = given;
        editor.DestroyRichEditWindow();
        EXPECT_TRUE(IsWindow(given));
    }
    EXPECT_TRUE(IsWindow(given));
}

TEST_F(RichEditControl, WordWrapFollowsTheSwitchAndBoundsResetTheFormattingRectangle) {
    CMrvRichEdit editor;
    ASSERT_TRUE(editor.CreateRichEditWindow(m_parent, 1, nullptr, ES_MULTILINE, ""));
    HWND h = editor.GetSafeHwnd();
    EXPECT_EQ(editor.WordWrapState(), CMrvRichEdit::WRAP_UNKNOWN);
    RECT bounds = { 10, 20, 90, 120 };
    editor.SetBounds(&bounds);
    RECT placed;
    GetWindowRect(h, &placed);
    MapWindowPoints(nullptr, m_parent, (POINT*)&placed, 2);
    EXPECT_TRUE(EqualRect(&placed, &bounds));
    RECT client, format;
    GetClientRect(h, &client);
    SendMessageA(h, EM_GETRECT, 0, (LPARAM)&format);
    EXPECT_LE(format.right, client.right);
    EXPECT_GT(format.right - format.left, (client.right - client.left) / 2) << "the whole client area, not a stale one";

    SetWindowTextA(h, "a long line of words that cannot fit into eighty pixels at all");
    const struct {
        BOOL on;
        int state;
        bool wraps;
    } cases[] = { { FALSE, CMrvRichEdit::WRAP_OFF, false }, { TRUE, CMrvRichEdit::WRAP_ON, true },
                  { TRUE, CMrvRichEdit::WRAP_ON, true }, { FALSE, CMrvRichEdit::WRAP_OFF, false } };
    for (const auto& c : cases) {
        editor.SetWordWrap(c.on);
        EXPECT_EQ(editor.WordWrapState(), c.state);
        EXPECT_EQ(LineCount(h) > 1, c.wraps) << "wrap " << c.on;
    }
}

TEST_F(RichEditControl, UndoIsOfferedOnlyAfterTypingAndNotWhileAnObjectIsActive) {
    CMrvRichEdit editor;
    EXPECT_FALSE(editor.CanUndo()) << "no window";
    ASSERT_TRUE(editor.CreateRichEditWindow(m_parent, 1, nullptr, ES_MULTILINE, ""));
    EXPECT_FALSE(editor.CanUndo());
    SendMessageA(editor.GetSafeHwnd(), EM_REPLACESEL, TRUE, (LPARAM) "typed");
    EXPECT_TRUE(editor.CanUndo());
    editor.m_objectActive = TRUE;
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(RichEditControl, OleCallbackIsInstalledOnAWindowAndEndedBeforeDestruction) {
    CMrvRichEdit editor;
    EXPECT_LT(editor.SetOleCallback(m_parent, nullptr, nullptr, m_parent), 0) << "no window yet";
    ASSERT_TRUE(editor.CreateRichEditWindow(m_parent, 1, nullptr, ES_MULTILINE, ""));
    EXPECT_GE(editor.SetOleCallback(m_parent, nullptr, nullptr, m_parent), 0);
    EXPECT_TRUE(editor.HasOleCallback());
    // Text still comes in through the control with the callback in place.
    SendMessageA(editor.GetSafeHwnd(), EM_REPLACESEL, TRUE, (LPARAM) "plain");
    char text[16] = {};
    GetWindowTextA(editor.GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "plain");
    editor.EndUse(TRUE);
    EXPECT_FALSE(editor.HasOleCallback());
}

TEST_F(RichEditControl, ParagraphFormatReadsTheAlignment) {
    CMrvRichEdit editor;
    PARAFORMAT pf;
    EXPECT_FALSE(editor.GetParaFormat(&pf));
    ASSERT_TRUE(editor.CreateRichEditWindow(m_parent, 1, nullptr, ES_MULTILINE, "x"));
    PARAFORMAT set = {};
    set.cbSize = sizeof set;
    set.dwMask = PFM_ALIGNMENT;
    set.wAlignment = PFA_RIGHT;
    SendMessageA(editor.GetSafeHwnd(), EM_SETSEL, 0, -1);
    SendMessageA(editor.GetSafeHwnd(), EM_SETPARAFORMAT, 0, (LPARAM)&set);
    ASSERT_TRUE(editor.GetParaFormat(&pf));
    EXPECT_EQ(pf.wAlignment, PFA_RIGHT);
}

} // namespace
