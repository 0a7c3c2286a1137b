// The control's menu for a right click: on an object selected alone it shows the Edit items,
// the object's verb entry and the rich-text items Font, Bullet and Paragraph; on text the
// control gets no menu from the editor.
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "fake_section_kind.h"
#include "mrv_richedit.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"

namespace {

// Global because a hook procedure has no parameter for the test's own data. An entry that opens a
// submenu is recorded as 1.
std::vector<UINT> g_shown;  // the commands of the last menu shown, 0 for a separator
int g_menus = 0;

// Reads the menu the control tracks as it opens, and closes it again.
LRESULT CALLBACK WatchMenus(int code, WPARAM wParam, LPARAM lParam) {
    // This kind of hook sees a sent message before the window procedure does, so the menu is read
    // in the state it has as WM_INITMENUPOPUP arrives.
    const auto* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && call->message == WM_INITMENUPOPUP) {
        HMENU menu = (HMENU)call->wParam;
        ++g_menus;
        g_shown.clear();
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
            GetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
            g_shown.push_back((info.fType & MFT_SEPARATOR) ? 0 : info.hSubMenu ? 1 : info.wID);
        }
        // Menu tracking runs its own message loop and would otherwise wait for a user, leaving the
        // test stuck inside SendMessageA.
        PostMessageA(call->hwnd, WM_CANCELMODE, 0, 0);
        EndMenu();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}


// The hook is tied to this thread and goes in last, after the bar is built; TearDown removes it
// first. The bar is fetched from the window again at the end and detached before it is destroyed,
// so items that a test appended go with it.
class RichTextContextMenu : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        ASSERT_TRUE(RtfClassStart(m_window.Hwnd()));
        // The book's menu bar holds the commands the pop-up copies.
        HMENU bar = CreateMenu();
        HMENU edit = CreatePopupMenu();
        for (UINT id : { 2002u, 2003u, 2004u, 2005u, 2006u, 4008u, 4009u, 4011u, 8000u, 8006u, 8004u })
            AppendMenuA(edit, MF_STRING, id, "item");
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "Edit");
        SetMenu(m_window.Hwnd(), bar);
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchMenus, nullptr, GetCurrentThreadId());
        ASSERT_NE(m_hook, nullptr);
    }
    void TearDown() override {
        if (m_hook) UnhookWindowsHookEx(m_hook);
        HMENU bar = GetMenu(m_window.Hwnd());
        SetMenu(m_window.Hwnd(), nullptr);
        if (bar) DestroyMenu(bar);
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
    HHOOK m_hook = nullptr;
};

TEST_F(RichTextContextMenu, AnObjectAloneGetsEditVerbAndTextItemsAndTextGetsNone) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 before }");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    HWND control = editor->GetSafeHwnd();
    ASSERT_TRUE(PutRedPicture(m_window.Hwnd()));
    // "before " is seven characters long, so the pasted picture becomes character 7 and the range
    // 7 to 8 selects it alone.
    SendMessageA(control, EM_SETSEL, 7, 7);
    SendMessageA(control, WM_PASTE, 0, 0);
    ASSERT_EQ(editor->ObjectCount(), 1);

    const struct {
        const char* name;
        LONG from, to;
        bool menu;
    } cases[] = { { "the object alone", 7, 8, true }, { "text", 0, 3, false }, { "text and object", 5, 8, false } };
    for (const auto& c : cases) {
        g_menus = 0;
        g_shown.clear();
        SendMessageA(control, EM_SETSEL, c.from, c.to);
        // Returns only after the menu has been closed by the hook, so g_menus and g_shown are
        // complete on the next line.
        SendMessageA(control, WM_CONTEXTMENU, (WPARAM)control, MAKELPARAM(20, 20));
        EXPECT_EQ(g_menus, c.menu ? 1 : 0) << c.name;
        if (!c.menu) continue;
        // Four Edit items, three text items and at least one verb entry make eight. The check also
        // keeps the iterator arithmetic below within the vector.
        ASSERT_GE(g_shown.size(), 8u) << c.name;
        const std::vector<UINT> head(g_shown.begin(), g_shown.begin() + 4);
        EXPECT_EQ(head, (std::vector<UINT>{ 2002, 2003, 2004, 2005 })) << "the Edit items come first";
        const std::vector<UINT> tail(g_shown.end() - 3, g_shown.end());
        EXPECT_EQ(tail, (std::vector<UINT>{ 8000, 8006, 8004 })) << "Font, Bullet and Paragraph come last";
        bool verb = false;
        // Looks only between the first four and the last three entries: with eight entries that is
        // index 4 alone. The verb may be a submenu, recorded as 1, or a single command from 2019
        // to 2099.
        for (size_t i = 4; i + 3 < g_shown.size(); ++i) verb = verb || g_shown[i] == 1 || (g_shown[i] >= 2019 && g_shown[i] < 2100);
        EXPECT_TRUE(verb) << "the object's verb entry lies between them";
    }
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

// Without the menu bar's object menu, the right click brings it: the object is selected again
// and the page field's selection notification installs it.
TEST_F(RichTextContextMenu, TheRightClickBringsTheObjectMenuWhenTheBarHasNone) {
    HWND window = m_window.Hwnd();
    HMENU bar = GetMenu(window);
    for (int i = 0; i < 8; ++i) AppendMenuA(bar, MF_STRING, 9000 + i, "bar");
    DrawMenuBar(window);
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 before }");
    ElementTemplate rows[2] = {};
    rows[0].fieldId = FIELD_RICH;
    rows[0].kind = ELEM_KIND_RICH_TEXT;
    rows[0].width = 300;
    rows[0].height = 60;
    rows[0].placeFlags = ELEM_PLACE_NEW_LINE;
    rows[0].attributes.type = 26;
    rows[0].attributes.id = 0x5401;
    // Ends the list of rows, which is passed on without a count.
    rows[1].fieldId = -1;
    PumpObject* block = TesFakeSectionKind::BuildEntryBlock(window, nullptr, rows, note, RECT{ 10, 10, 310, 70 });
    ASSERT_NE(block, nullptr);
    PumpObject* field = PumpGetObject(window, block, PUMP_REL_FIRST_CHILD);
    ASSERT_NE(field, nullptr);
    // The page field keeps its control record in this slot; the editor and its window are reached
    // through it here instead of through Editor().
    auto* page = (BookRichFieldControl*)field->attributes->kindData[2];
    ASSERT_NE(page, nullptr);
    HWND control = page->window;
    SetWindowPos(window, HWND_TOP, 0, 0, 400, 200, SWP_SHOWWINDOW);
    ShowWindow(control, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(control);
    ASSERT_TRUE(PutRedPicture(window));
    SendMessageA(control, EM_SETSEL, 7, 7);
    SendMessageA(control, WM_PASTE, 0, 0);
    ASSERT_EQ(page->editor->ObjectCount(), 1);
    // Moves the selection off the picture, so that selecting it below is a real change, and the
    // flag checked next starts out false.
    SendMessageA(control, EM_SETSEL, 0, 0);
    ASSERT_FALSE(m_window.Data()->OleMenuItemAdded);
    // The selection is set while notifications are off, as a load leaves them.
    page->editor->m_notifyOn = FALSE;
    // The picture is selected but the bar stays without its object menu: the state the right click
    // has to repair.
    SendMessageA(control, EM_SETSEL, 7, 8);
    EXPECT_FALSE(m_window.Data()->OleMenuItemAdded) << "no notification acted on";
    g_menus = 0;
    SendMessageA(control, WM_CONTEXTMENU, (WPARAM)control, MAKELPARAM(20, 20));
    EXPECT_EQ(g_menus, 1);
    // The one right click has to do three things: show the pop-up, turn notifications back on, and
    // have the selection reported again so that the bar gets its object menu.
    EXPECT_TRUE(page->editor->m_notifyOn);
    EXPECT_TRUE(m_window.Data()->OleMenuItemAdded) << "the object menu sits in the bar";
    PumpRaiseEventEvent(window, 5397, 0, 0, nullptr, nullptr);
    // The block is removed while the record is still open, as the other tests release their editor
    // before BackRecClose.
    ASSERT_TRUE(PumpRemoveObject(window, block));
    BackRecClose(note, 0);
}

}  // namespace
