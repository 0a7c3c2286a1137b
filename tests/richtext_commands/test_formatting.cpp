// The focused editor's formatting commands end to end: measurements in the user's own units,
// separator and negative form (read from the locale), the PARAGRAPH dialog showing what it
// stored, TABS refusing an empty position, word wrap, and Paste Special taking a picture.
#include <algorithm>
#include <string>

#include "app_data.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"
#include "sections/notepad/richtext/richtext_res.h"
#include "sections/notepad/richtext/rtf_private.h"
#include "tsutil.h"
#include "util_locale.h"

namespace {

// The user's measurement settings for one test, put back after it.
class LocaleSettings {
public:
    // SetLocaleInfoA changes the user's own regional settings, which outlive the process, so all
    // three old values are read before the first is replaced. The reload comes last so that the
    // utility sees the three new values together.
    LocaleSettings(const char* measure, const char* decimal, const char* negative) {
        for (int i = 0; i < 3; ++i) GetLocaleInfoA(LOCALE_USER_DEFAULT, kTypes[i], m_old[i], sizeof m_old[i]);
        const char* values[] = { measure, decimal, negative };
        for (int i = 0; i < 3; ++i) SetLocaleInfoA(LOCALE_USER_DEFAULT, kTypes[i], values[i]);
        UtilReloadLocale();
    }
    ~LocaleSettings() {
        for (int i = 0; i < 3; ++i) SetLocaleInfoA(LOCALE_USER_DEFAULT, kTypes[i], m_old[i]);
        UtilReloadLocale();
    }

private:
    static constexpr LCTYPE kTypes[3] = { LOCALE_IMEASURE, LOCALE_SDECIMAL, LOCALE_INEGNUMBER };
    char m_old[3][16] = {};
};

TEST(RichTextMeasureSettings, TheUtilityReadsSystemSeparatorAndNegativeFormFromTheLocale) {
    const struct {
        const char* measure;
        const char* decimal;
        const char* negative;
        int system;
        char separator;
        int form;
    } cases[] = {
        { "0", ",", "0", 0, ',', 0 },
        { "1", ".", "1", 1, '.', 1 },
        { "0", ".", "3", 0, '.', 3 },
    };
    for (const auto& c : cases) {
        LocaleSettings settings(c.measure, c.decimal, c.negative);
        int system = -1, form = -1;
        char separator = 0;
        UtilGetMeasureSettings(&system, &separator, &form);
        EXPECT_EQ(system, c.system) << c.measure;
        EXPECT_EQ(separator, c.separator) << c.decimal;
        EXPECT_EQ(form, c.form) << c.negative;
    }
}

// Gives a test a rich note holding "some text" (nine characters, so positions run from 0 to 9),
// its editor, and a small Format menu on the book window. A test opens the menu first and then
// sends a command, since opening it is when commands are registered and marked for the focused
// control.
class RichTextFormatting : public RichBook {
protected:
    // A failed assertion leaves this method early, yet TearDown still runs; the members therefore
    // start as null or zero, and TearDown tests the editor and the note before releasing them.
    void SetUp() override {
        RichBook::SetUp();
        HWND window = m_window.Hwnd();
        ASSERT_TRUE(RtfClassStart(window));
        m_menu = CreateMenu();
        HMENU format = CreatePopupMenu();
        // The ids the tests send: 8004 opens PARAGRAPH, 8005 switches word wrap, 8012 opens TABS,
        // 2007 opens Paste Special and 2004 is Paste. The font command 8000 is added by its own
        // test.
        for (UINT id : { 8004u, 8005u, 8012u, 2004u, 2007u }) AppendMenuA(format, MF_STRING, id, "item");
        AppendMenuA(m_menu, MF_POPUP, (UINT_PTR)format, "Format");
        SetMenu(window, m_menu);
        m_note = Note(FIELD_RICH, "{\\rtf1 some text}");
        m_editor = Editor(m_note, FIELD_RICH);
        ASSERT_NE(m_editor, nullptr);
        m_control = m_editor->GetSafeHwnd();
    }
    // The editor goes before the note it edits, and RtfUnloadRichEdit follows once this editor is
    // released. The menu is taken off the window before it is destroyed, because Windows destroys
    // an attached menu together with its window.
    void TearDown() override {
        if (m_editor) RtfReleaseEditor(m_editor, (uintptr_t)m_note);
        if (m_note > 0) BackRecClose(m_note, 0);
        SetMenu(m_window.Hwnd(), nullptr);
        DestroyMenu(m_menu);
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
    // The focus is written straight into the window's data, so the handlers take this editor as
    // focused without the test window holding the real keyboard focus. The message then stands for
    // the user opening the menu bar.
    void OpenMenu() {
        m_window.Data()->FocusWindow = m_control;
        PumpRaiseEventEvent(m_window.Hwnd(), WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    }
    int Command(UINT id) { return PumpRaiseEventEvent(m_window.Hwnd(), WM_COMMAND, id, 0, nullptr, nullptr); }
    // cbSize must be filled in before the message, since the control tells the structure's version
    // by it. The distances come back in twips, 1440 to the inch.
    PARAFORMAT Paragraph() {
        PARAFORMAT p = {};
        p.cbSize = sizeof p;
        SendMessageA(m_control, EM_GETPARAFORMAT, 0, (LPARAM)&p);
        return p;
    }
    static std::string Item(HWND dialog, int id) {
        char text[128] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    HMENU m_menu = nullptr;
    BackRecord m_note = 0;
    CMrvRichEdit* m_editor = nullptr;
    HWND m_control = nullptr;
};

TEST_F(RichTextFormatting, ParagraphReadsAndShowsBracketedMetricNegatives) {
    LocaleSettings metric("0", ",", "0");
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        SetDlgItemTextA(d, IDC_PARA_LEFT, "2 cm");
        SetDlgItemTextA(d, IDC_PARA_FIRST, "(1,5 cm)");
    });
    OpenMenu();
    EXPECT_EQ(Command(8004), PUMP_CONTINUE);
    const PARAFORMAT p = Paragraph();
    EXPECT_EQ(p.dxOffset, 851) << "a first line 1.5 cm left of the paragraph";
    EXPECT_EQ(p.dxStartIndent, 1134 - 851);

    // The second opening shows what the first one stored: 1134 twips come back as "2 cm" and 851
    // as 1,50 with the locale's comma, so the rounded half twip is not visible to the user.
    std::string left, first;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        left = Item(d, IDC_PARA_LEFT);
        first = Item(d, IDC_PARA_FIRST);
    });
    OpenMenu();
    EXPECT_EQ(Command(8004), PUMP_HANDLED) << "a cancelled dialog";
    EXPECT_EQ(left, "2 cm");
    EXPECT_EQ(first, "(1,50) cm");
    EXPECT_EQ(Paragraph().dxOffset, 851) << "Cancel changes nothing";
}

TEST_F(RichTextFormatting, TabsOkWithNoPositionShowsTheRangeAndStaysOpen) {
    LocaleSettings inches("1", ".", "1");
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    bool stillOpen = false;
    // The callback presses OK itself while the position is empty, and the scripted Cancel closes
    // the dialog afterwards. Without the scripted message boxes the range message would wait for a
    // user.
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        SetDlgItemTextA(d, IDC_TABS_POSITION, "");
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        stillOpen = IsWindow(d) != 0;
    });
    OpenMenu();
    Command(8012);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("0\""), std::string::npos) << boxes.Shown()[0];
    EXPECT_NE(boxes.Shown()[0].find("22\""), std::string::npos) << boxes.Shown()[0];
    EXPECT_EQ(Paragraph().cTabCount, 0);
}

TEST_F(RichTextFormatting, WordWrapTogglesAndTheMenuMarksIt) {
    // Wrap is switched on first so that the two toggles start from a known state.
    m_editor->SetWordWrap(TRUE);
    OpenMenu();
    EXPECT_TRUE(GetMenuState(m_menu, 8005, MF_BYCOMMAND) & MF_CHECKED);
    Command(8005);
    EXPECT_EQ(m_editor->WordWrapState(), CMrvRichEdit::WRAP_OFF);
    OpenMenu();
    EXPECT_FALSE(GetMenuState(m_menu, 8005, MF_BYCOMMAND) & MF_CHECKED);
    Command(8005);
    EXPECT_EQ(m_editor->WordWrapState(), CMrvRichEdit::WRAP_ON);
}

// A green 8 x 8 device-independent bitmap on the clipboard.
bool PutPicture(HWND owner) {
    const int side = 8;
    // The size is 40 bytes of header and 8 x 8 x 4 = 256 of pixels. Clipboard memory has to be
    // movable, and the zeroed header fields stand for an uncompressed picture (BI_RGB is 0).
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + side * side * 4);
    auto* header = (BITMAPINFOHEADER*)GlobalLock(block);
    header->biSize = sizeof *header;
    header->biWidth = side;
    header->biHeight = side;
    header->biPlanes = 1;
    header->biBitCount = 32;
    auto* pixels = (DWORD*)(header + 1);
    for (int i = 0; i < side * side; ++i) pixels[i] = 0x0000FF00;
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block, so it is not freed here.
    const bool put = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}

TEST_F(RichTextFormatting, PasteSpecialListsThePictureEntriesAndPastesTheChosenOne) {
    ASSERT_TRUE(PutPicture(m_window.Hwnd()));
    OpenMenu();
    ASSERT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), 2007));
    ASSERT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), 2004));
    char dibName[128] = "";
    LoadStringA(UtilGetResourceModule(), 1070, dibName, sizeof dibName);
    std::vector<std::string> offered;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        HWND list = FindWindowExA(d, nullptr, "ListBox", nullptr);
        const int count = list ? (int)SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            offered.push_back(text);
        }
        // LB_SELECTSTRING matches the start of an entry, searching from the top with -1, and sends
        // no notification; the LBN_SELCHANGE that follows tells the dialog of the choice as a
        // user's click would.
        SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)dibName);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    });
    // Position 4 lies between "some" and the space, and the pasted object must report that same
    // position below.
    SendMessageA(m_control, EM_SETSEL, 4, 4);
    EXPECT_EQ(Command(2007), PUMP_CONTINUE);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_NE(std::find(offered.begin(), offered.end(), std::string(dibName)), offered.end());
    ASSERT_EQ(m_editor->ObjectCount(), 1);
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_NO_INTERFACES), S_OK);
    EXPECT_EQ(r.cp, 4);
}

}  // namespace

namespace {

TEST_F(RichTextFormatting, ThePasteEntriesAreTheNineFormatsInPasteSpecialsOrder) {
    // A row gives either a registered name or a standard format number; registered formats get
    // their number at run time, so they are looked up by name. Embedded Object and Embed Source
    // share strings 1060 and 1061.
    const struct {
        const char* registered;
        CLIPFORMAT standard;
        DWORD medium;
        DWORD flags;
        UINT name, result;
    } rows[] = {
        { "Embedded Object", 0, TYMED_ISTORAGE, 0xA00, 1060, 1061 },
        { "Rich Text Format", 0, TYMED_HGLOBAL, 0x200, 1062, 1063 },
        { nullptr, CF_TEXT, TYMED_HGLOBAL, 0x200, 1064, 1065 },
        { nullptr, CF_ENHMETAFILE, TYMED_ENHMF, 0x200, 1066, 1067 },
        { nullptr, CF_METAFILEPICT, TYMED_MFPICT, 0x200, 1068, 1069 },
        { nullptr, CF_DIB, TYMED_HGLOBAL, 0x200, 1070, 1071 },
        { nullptr, CF_BITMAP, TYMED_GDI, 0x200, 1072, 1073 },
        { "Link Source", 0, TYMED_ISTREAM, 0x801, 1074, 1075 },
        { "Embed Source", 0, TYMED_ISTORAGE, 0xA00, 1060, 1061 },
    };
    RtfPasteEntries* list = RtfPasteEntryList;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 9);
    for (int i = 0; i < 9; ++i) {
        const auto& want = rows[i];
        const RtfPasteEntry& got = list->entries[i];
        const CLIPFORMAT format =
            want.registered ? (CLIPFORMAT)RegisterClipboardFormatA(want.registered) : want.standard;
        EXPECT_EQ(got.format.cfFormat, format) << i;
        EXPECT_EQ(got.format.ptd, nullptr) << i;
        EXPECT_EQ(got.format.dwAspect, (DWORD)DVASPECT_CONTENT) << i;
        EXPECT_EQ(got.format.lindex, -1) << i;
        EXPECT_EQ(got.format.tymed, want.medium) << i;
        EXPECT_EQ(got.flags, want.flags) << i;
        EXPECT_EQ(got.nameId, want.name) << i;
        EXPECT_EQ(got.resultId, want.result) << i;
        char text[256] = "";
        EXPECT_GT(LoadStringA(UtilGetResourceModule(), got.nameId, text, sizeof text), 0) << i;
        EXPECT_GT(LoadStringA(UtilGetResourceModule(), got.resultId, text, sizeof text), 0) << i;
    }
    ASSERT_EQ(list->linkTypeCount, 1);
    EXPECT_EQ(list->linkTypes[0], RegisterClipboardFormatA("Link Source"));
}

// A control of a dialog that may not be on the screen yet: its own visible style.
bool Shown(HWND control) { return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST_F(RichTextFormatting, TheFontDialogOffersEffectsOnlyForAUniformSelectionAndAppliesTheChoice) {
    // The system font dialog's controls: style list, underline box, colour list (shown with
    // the effects only).
    const int kStyle = 1137, kUnderline = 1041, kColour = 1139;
    HMENU format = GetSubMenu(m_menu, 0);
    AppendMenuA(format, MF_STRING, 8000, "font");
    CHARFORMATA bold = {};
    bold.cbSize = sizeof bold;
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    // The first four characters become bold. The mask stays CFM_BOLD while the effects drop to 0,
    // so the next message switches bold off for characters 4 to 9 rather than leaving it alone.
    SendMessageA(m_control, EM_SETSEL, 0, 4);
    SendMessageA(m_control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&bold);
    bold.dwEffects = 0;
    SendMessageA(m_control, EM_SETSEL, 4, 9);
    SendMessageA(m_control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&bold);

    // Bold and plain text selected: no effects to choose, the selection keeps its mix.
    bool effectsShown = true;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        effectsShown = Shown(GetDlgItem(d, kColour));
    });
    SendMessageA(m_control, EM_SETSEL, 0, 9);
    OpenMenu();
    EXPECT_EQ(Command(8000), PUMP_CONTINUE);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_FALSE(effectsShown);

    // Plain text selected: underline offered and taken, bold chosen.
    dialogs.Answer(IDOK, [&](HWND d) {
        effectsShown = Shown(GetDlgItem(d, kColour));
        CheckDlgButton(d, kUnderline, BST_CHECKED);
        // CheckDlgButton changes the box without notifying the dialog, so the click is sent by
        // hand; the style list below needs CBN_SELCHANGE for the same reason.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kUnderline, BN_CLICKED), (LPARAM)GetDlgItem(d, kUnderline));
        HWND style = GetDlgItem(d, kStyle);
        const int count = (int)SendMessageA(style, CB_GETCOUNT, 0, 0);
        // The bold style is found by its weight in the item data, since its displayed name can
        // differ between fonts and languages.
        for (int i = 0; i < count; ++i)
            if (SendMessageA(style, CB_GETITEMDATA, i, 0) == FW_BOLD) {
                SendMessageA(style, CB_SETCURSEL, i, 0);
                SendMessageA(d, WM_COMMAND, MAKEWPARAM(kStyle, CBN_SELCHANGE), (LPARAM)style);
                break;
            }
    });
    SendMessageA(m_control, EM_SETSEL, 5, 9);
    OpenMenu();
    EXPECT_EQ(Command(8000), PUMP_CONTINUE);
    ASSERT_EQ(dialogs.Count(), 2u);
    EXPECT_TRUE(effectsShown);
    CHARFORMATA f = {};
    f.cbSize = sizeof f;
    SendMessageA(m_control, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&f);
    // For a selection, a bit in dwMask means the attribute is the same throughout; checking mask
    // and effect together proves that the whole word changed.
    EXPECT_TRUE((f.dwMask & CFM_UNDERLINE) && (f.dwEffects & CFE_UNDERLINE));
    EXPECT_TRUE((f.dwMask & CFM_BOLD) && (f.dwEffects & CFE_BOLD));
    // The dialog sets the attributes it shows and no others: the text keeps its automatic
    // background and stays visible, not a black bar.
    CHARFORMAT2A wide = {};
    // The larger size makes the control fill in the second version of the structure, which has the
    // background colour and its automatic flag.
    wide.cbSize = sizeof wide;
    SendMessageA(m_control, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&wide);
    EXPECT_TRUE(wide.dwEffects & CFE_AUTOBACKCOLOR) << std::hex << wide.crBackColor;
    EXPECT_FALSE(wide.dwEffects & (CFE_HIDDEN | CFE_PROTECTED | CFE_LINK | CFE_REVISED)) << std::hex << wide.dwEffects;
}

}  // namespace

namespace {

TEST_F(RichTextFormatting, TheDialogsAnswerTheHelpQuestionWithTheirTopics) {
    const struct {
        UINT command;
        LRESULT topic;
    } cases[] = { { 8004, 1340 }, { 8012, 1330 } };
    for (const auto& c : cases) {
        LRESULT topic = 0;
        UtilHelpRequest request = {};
        TesScriptedDialogs dialogs;
        // The question is put while the dialog is open: the message's result is the topic, and the
        // request comes back with the help file and module filled in. Cancel then closes the
        // dialog.
        dialogs.Answer(IDCANCEL, [&](HWND d) { topic = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&request); });
        OpenMenu();
        Command(c.command);
        ASSERT_EQ(dialogs.Count(), 1u) << c.command;
        EXPECT_EQ(topic, c.topic) << c.command;
        EXPECT_EQ(request.helpFile, 21u) << c.command;
        EXPECT_EQ(request.module, (uintptr_t)UtilGetResourceModule()) << c.command;
    }
}

}  // namespace
