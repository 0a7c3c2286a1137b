// The focused editor's commands, bound when the book window's menu bar opens: their check
// marks follow the selection, the character and paragraph commands change it, and the
// PARAGRAPH and TABS dialogs take measurements in the user's units within their bounds.
#include <string>

#include "app_data.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"
#include "sections/notepad/richtext/richtext_res.h"
#include "tsutil.h"
#include "util_locale.h"

namespace {

// SetUp puts each id into the Format menu, so every command has an item whose check mark can be
// read.
const UINT kMenuIds[] = { 8000, 8001, 8002, 8003, 8004, 8005, 8006, 8007, 8008, 8009, 8010, 8011, 8012, 4003 };

// Stands in for the user: a test sets the selection, opens the menu with OpenMenu, then reads
// marks with Checked or runs an item with Command. Results are read back from the control itself
// with Selection and Paragraph, not from the editor object.
class RichTextCommands : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        HWND window = m_window.Hwnd();
        ASSERT_TRUE(RtfClassStart(window));
        m_menu = CreateMenu();
        HMENU format = CreatePopupMenu();
        for (UINT id : kMenuIds) AppendMenuA(format, MF_STRING, id, "item");
        AppendMenuA(m_menu, MF_POPUP, (UINT_PTR)format, "Format");
        SetMenu(window, m_menu);
    }
    void TearDown() override {
        // The menu is detached first because a window destroys the menu it still holds, and
        // DestroyMenu below would then be a second release of the same handle.
        SetMenu(m_window.Hwnd(), nullptr);
        DestroyMenu(m_menu);
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
    // The focus window is recorded before the event is raised, since it decides whether the
    // commands are bound. Marks belong to the latest opening, so after a change of selection the
    // menu must be opened again before Checked is believed.
    void OpenMenu(HWND focus) {
        m_window.Data()->FocusWindow = focus;
        PumpRaiseEventEvent(m_window.Hwnd(), WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    }
    // Use only ids from kMenuIds: for an item that is absent GetMenuState returns -1, which has
    // the checked bit set.
    bool Checked(UINT id) { return (GetMenuState(m_menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    int Command(UINT id) { return PumpRaiseEventEvent(m_window.Hwnd(), WM_COMMAND, id, 0, nullptr, nullptr); }
    CHARFORMATA Selection(HWND control) {
        CHARFORMATA f = {};
        f.cbSize = sizeof f;
        SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&f);
        return f;
    }
    PARAFORMAT Paragraph(HWND control) {
        PARAFORMAT p = {};
        p.cbSize = sizeof p;
        SendMessageA(control, EM_GETPARAFORMAT, 0, (LPARAM)&p);
        return p;
    }
    HMENU m_menu = nullptr;
};

// Metric measurements with negative numbers in brackets, for one test.
class MetricBrackets {
public:
    // Saves both settings before changing them: "0" means metric for LOCALE_IMEASURE and brackets
    // for LOCALE_INEGNUMBER. UtilReloadLocale follows so that the program picks the new values up.
    MetricBrackets() {
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, m_measure, sizeof m_measure);
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, m_negative, sizeof m_negative);
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, "0");
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, "0");
        UtilReloadLocale();
    }
    // SetLocaleInfoA changes the user's own settings, which outlast the process. Restoring them in
    // a destructor covers a test that leaves early through a failed ASSERT.
    ~MetricBrackets() {
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, m_measure);
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, m_negative);
        UtilReloadLocale();
    }

private:
    char m_measure[8] = "";
    char m_negative[8] = "";
};

TEST_F(RichTextCommands, TheMenuBindsForARichEditorOnlyAndMarksTheSelectionsFormat) {
    HWND plain = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, m_window.Hwnd(), nullptr, nullptr, nullptr);
    OpenMenu(plain);
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), 8008)) << "a plain edit control gets none";
    DestroyWindow(plain);

    BackRecord note = Note(FIELD_RICH, "{\\rtf1 plain bold}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    HWND control = editor->GetSafeHwnd();
    CHARFORMATA bold = {};
    bold.cbSize = sizeof bold;
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    // In "plain bold" the word "bold" is characters 6 to 10. It is made bold and the first six
    // characters explicitly not, so a selection of everything is mixed.
    SendMessageA(control, EM_SETSEL, 6, 10);
    SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&bold);
    bold.dwEffects = 0;
    SendMessageA(control, EM_SETSEL, 0, 6);
    SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&bold);
    const struct {
        // The mixed selection marks neither Bold nor Plain; "bold" marks only Bold, and "plain"
        // marks only Plain.
        int from, to;
        bool bold, plain;
    } cases[] = { { 0, -1, false, false }, { 6, 10, true, false }, { 0, 5, false, true } };
    for (const auto& c : cases) {
        SendMessageA(control, EM_SETSEL, c.from, c.to);
        OpenMenu(control);
        for (UINT id : kMenuIds) { EXPECT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), id)) << id; }
        EXPECT_EQ(Checked(8008), c.bold) << c.from << "-" << c.to;
        EXPECT_EQ(Checked(8007), c.plain) << c.from << "-" << c.to;
    }
    SendMessageA(control, EM_SETSEL, 6, 10);
    OpenMenu(control);
    ASSERT_TRUE(Checked(8008));
    Command(8008);
    EXPECT_FALSE(Selection(control).dwEffects & CFE_BOLD) << "a checked Bold turns bold off";
    // Opened again so that the marks reflect the format as it is after Bold was switched off.
    OpenMenu(control);
    Command(8009);
    EXPECT_TRUE(Selection(control).dwEffects & CFE_ITALIC);
    Command(8003);
    EXPECT_EQ(Paragraph(control).wAlignment, PFA_CENTER);
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

TEST_F(RichTextCommands, ABulletIsOffsetByTheLargerOfAQuarterInchAndTheTextsHeight) {
    const struct {
        int twips;
        LONG offset;
    } cases[] = { { 200, 360 }, { 400, 400 } };
    for (const auto& c : cases) {
        BackRecord note = Note(FIELD_RICH, "{\\rtf1 some text}");
        CMrvRichEdit* editor = Editor(note, FIELD_RICH);
        ASSERT_NE(editor, nullptr);
        HWND control = editor->GetSafeHwnd();
        SendMessageA(control, EM_SETSEL, 0, -1);
        CHARFORMATA size = {};
        size.cbSize = sizeof size;
        size.dwMask = CFM_SIZE;
        size.yHeight = c.twips;
        SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&size);
        OpenMenu(control);
        Command(8006);
        const PARAFORMAT p = Paragraph(control);
        EXPECT_EQ(p.wNumbering, PFN_BULLET) << c.twips;
        EXPECT_EQ(p.dxOffset, c.offset) << c.twips;
        RtfReleaseEditor(editor, (uintptr_t)note);
        BackRecClose(note, 0);
    }
}

TEST_F(RichTextCommands, ParagraphIndentsAreClampedAndAnEmptyRightIndentIsLeftAlone) {
    MetricBrackets metric;
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 indented}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    HWND control = editor->GetSafeHwnd();
    PARAFORMAT right = {};
    right.cbSize = sizeof right;
    right.dwMask = PFM_RIGHTINDENT;
    // A value that is neither zero nor a limit, so an empty box read as 0 would show.
    right.dxRightIndent = 300;
    SendMessageA(control, EM_SETPARAFORMAT, 0, (LPARAM)&right);
    TesScriptedDialogs dialogs;
    // The answer is set up before the command that opens the dialog; the function fills in its
    // boxes and IDOK then closes it.
    dialogs.Answer(IDOK, [](HWND d) {
        SetDlgItemTextA(d, IDC_PARA_RIGHT, "");
        SetDlgItemTextA(d, IDC_PARA_LEFT, "1 cm");
    });
    OpenMenu(control);
    Command(8004);
    EXPECT_EQ(Paragraph(control).dxRightIndent, 300) << "empty right indent: unchanged";
    // 1 cm is 1440 / 2.54 = 566.9 twips, rounded to 567.
    EXPECT_EQ(Paragraph(control).dxStartIndent, 567);

    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_PARA_RIGHT, "99999999999 cm"); });
    OpenMenu(control);
    Command(8004);
    // The upper bound is 22 inches: 22 * 1440 = 31680 twips. The huge entry would overflow a LONG
    // if converted without a limit.
    EXPECT_EQ(Paragraph(control).dxRightIndent, 31680) << "never a wrapped value";
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

TEST_F(RichTextCommands, TabsRefuseOutOfRangePositionsAndTheThirtyThirdStop) {
    MetricBrackets metric;
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 tabbed}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    HWND control = editor->GetSafeHwnd();
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    // OK with a huge position: the range message, the dialog stays open (then cancelled).
    dialogs.Answer(IDCANCEL, [](HWND d) {
        SetDlgItemTextA(d, IDC_TABS_POSITION, "99999999999 cm");
        // OK is pressed from inside the script, so the refusal happens while the dialog is open;
        // the scripted IDCANCEL closes it afterwards.
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    OpenMenu(control);
    Command(8012);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("0 cm"), std::string::npos) << boxes.Shown()[0];
    // The upper limit in the message is the same 22 inches as for indents: 22 * 2.54 = 55.88 cm.
    EXPECT_NE(boxes.Shown()[0].find("55.88 cm"), std::string::npos) << boxes.Shown()[0];
    EXPECT_EQ(Paragraph(control).cTabCount, 0);

    // The 32nd stop is taken, the 33rd refused with its own message.
    dialogs.Answer(IDCANCEL, [](HWND d) {
        // 33 cm lies below the 55.88 cm limit, so the last stop can only be refused for its
        // number. PARAFORMAT has room for 32 stops.
        for (int i = 1; i <= 33; ++i) {
            SetDlgItemTextA(d, IDC_TABS_POSITION, (std::to_string(i) + " cm").c_str());
            SendMessageA(d, WM_COMMAND, IDC_TABS_SET, 0);
        }
    });
    OpenMenu(control);
    Command(8012);
    // The count runs on from the range message above, so 2 means exactly one new message.
    ASSERT_EQ(boxes.Count(), 2u) << "the 33rd stop is refused";
    EXPECT_EQ(Paragraph(control).cTabCount, 0) << "cancelled";

    // OK with a position already listed closes the dialog and applies the list in order.
    dialogs.Answer(IDOK, [](HWND d) {
        // Entered out of order, so that the ascending result below shows the list was sorted.
        for (const char* at : { "3 cm", "1 cm", "2 cm" }) {
            SetDlgItemTextA(d, IDC_TABS_POSITION, at);
            SendMessageA(d, WM_COMMAND, IDC_TABS_SET, 0);
        }
        // The box still holds a listed position when OK is pressed. No message appears and the
        // stop is not doubled, so three remain.
        SetDlgItemTextA(d, IDC_TABS_POSITION, "2 cm");
    });
    OpenMenu(control);
    Command(8012);
    EXPECT_EQ(boxes.Count(), 2u);
    const PARAFORMAT tabs = Paragraph(control);
    ASSERT_EQ(tabs.cTabCount, 3);
    // The low 24 bits of an entry hold the position in twips and the high byte holds alignment and
    // leader. 1, 2 and 3 cm round to 567, 1134 and 1701.
    EXPECT_EQ(tabs.rgxTabs[0] & 0xFFFFFF, 567);
    EXPECT_EQ(tabs.rgxTabs[1] & 0xFFFFFF, 1134);
    EXPECT_EQ(tabs.rgxTabs[2] & 0xFFFFFF, 1701);
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

}  // namespace
