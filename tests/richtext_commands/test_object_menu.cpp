// The selected object's menu: one object alone selected in the focused editor puts its verbs
// at position 8 of the book window's menu bar under copies of Cut, Copy, Paste and Clear (with
// the menu bar's states) and above Convert; its verbs run it in the editor's window; selecting
// text takes the menu away and ends the commands. Convert offers the types registered as
// readers of the object's data and names the converted object by the chosen type's own name.
#include <algorithm>
#include <string>

#include "app_data.h"
#include "dialogs.h"
#include "book/book.h"
#include "book/book_widget.h"
#include "fake_object.h"
#include "fake_section_kind.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"
#include "sections/notepad/richtext/rtf_object_dialogs_res.h"
#include "sections/notepad/richtext/rtf_private.h"
#include "tsutil.h"

namespace {

// {2C7DE7BB-4275-4F3E-A4FF-FEBA7F3E520D}
const CLSID kDrawing = { 0x2c7de7bb, 0x4275, 0x4f3e, { 0xa4, 0xff, 0xfe, 0xba, 0x7f, 0x3e, 0x52, 0x0d } };
// {22261A8F-ED58-4AC3-A563-1E130C9CB62D}
const CLSID kSketch = { 0x22261a8f, 0xed58, 0x4ac3, { 0xa5, 0x63, 0x1e, 0x13, 0x0c, 0x9c, 0xb6, 0x2d } };

// {5B0E8D2A-6C41-4F0B-9E3D-2A7C1F0B8E61}
const CLSID kGauge = { 0x5b0e8d2a, 0x6c41, 0x4f0b, { 0x9e, 0x3d, 0x2a, 0x7c, 0x1f, 0x0b, 0x8e, 0x61 } };

const FakeClass kDrawingClass = { kDrawing, "Tes Fake Drawing", "Drawing", nullptr, false };
// The drawing's data format stands second in this list, so Convert finds the sketch as a reader
// only when the search goes past the first name.
const FakeClass kSketchClass = { kSketch, "Tes Fake Sketch", "Sketch", "Other Data, Tes Fake Drawing Data", false };
// Gives Insert Object a class to leave out: being a control keeps it off the list although it is
// insertable.
const FakeClass kGaugeClass = { kGauge, "Tes Fake Gauge Control", "Gauge", nullptr, true };

const UINT kEditIds[] = { 2002, 2003, 2004, 2005 };
const UINT kEditCopyTexts[] = { 25530, 25531, 25520, 25532 };

// Puts up a book window with eight menus and a focused editor holding "ab". An object inserted at
// position 1 takes one character place between the letters, so 1 to 2 selects the object alone and
// 0 to 1 selects the letter a. The bar has eight entries without the object's menu and nine with
// it.
class RichTextObjectMenu : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        HWND window = m_window.Hwnd();
        ASSERT_TRUE(RtfClassStart(window));
        // Eight menus before the object's place; Edit second, with Paste greyed.
        m_menu = CreateMenu();
        // The eight popups fill positions 0 to 7, which makes position 8 the end of the bar. Paste
        // is the one greyed item, so a copied menu that ignored the bar's states would show up.
        for (int i = 0; i < 8; ++i) {
            HMENU popup = CreatePopupMenu();
            if (i == 1)
                for (UINT id : kEditIds) AppendMenuA(popup, MF_STRING | (id == 2004 ? MF_GRAYED : 0), id, "edit");
            AppendMenuA(m_menu, MF_POPUP, (UINT_PTR)popup, ("menu " + std::to_string(i)).c_str());
        }
        SetMenu(window, m_menu);
        FakeVerbsRun().clear();
        m_note = Note(FIELD_RICH, "{\\rtf1 ab}");
        m_editor = Editor(m_note, FIELD_RICH);
        ASSERT_NE(m_editor, nullptr);
        m_control = m_editor->GetSafeHwnd();
        SetWindowPos(window, HWND_TOP, 0, 0, 400, 200, SWP_SHOWWINDOW);
        SetWindowPos(m_control, nullptr, 0, 0, 300, 100, SWP_SHOWWINDOW | SWP_NOZORDER);
        SetForegroundWindow(window);
        SetFocus(m_control);
    }
    // The object's menu and verbs are ended first, while the editor and the menu bar they belong
    // to still exist. The bar is detached before it is destroyed, because Windows destroys an
    // attached menu with its window. The editor and the note are tested because a failed SetUp may
    // have left them unset.
    void TearDown() override {
        PumpRaiseEventEvent(m_window.Hwnd(), RTF_MSG_END_OBJECT_MENU, 0, 0, nullptr, nullptr);
        if (m_editor) RtfReleaseEditor(m_editor, (uintptr_t)m_note);
        if (m_note > 0) BackRecClose(m_note, 0);
        SetMenu(m_window.Hwnd(), nullptr);
        DestroyMenu(m_menu);
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
    // The selection changes and the control's notification reaches the handler.
    int Select(int from, int to) {
        // Calls the notification handler directly with a message built by hand. The range is read
        // back from the control, so the handler is given what was really selected, and the
        // caller's words hold the book window first and the editor second.
        SendMessageA(m_control, EM_SETSEL, from, to);
        SELCHANGE change = {};
        change.nmhdr = { m_control, 0x5101, EN_SELCHANGE };
        SendMessageA(m_control, EM_EXGETSEL, 0, (LPARAM)&change.chrg);
        PumpMsg msg = {};
        msg.window = m_window.Hwnd();
        msg.message = WM_NOTIFY;
        msg.lParam = (LPARAM)&change;
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)m_window.Hwnd(), (uintptr_t)m_editor, 0, 0, 0 };
        return BookClassRTF_OnControlNotify(&msg, data);
    }
    int Command(UINT id) { return PumpRaiseEventEvent(m_window.Hwnd(), WM_COMMAND, id, 0, nullptr, nullptr); }
    BOOL MenuFlag() { return m_window.Data()->OleMenuItemAdded; }
    static std::string ItemText(HMENU menu, int position) {
        char text[128] = "";
        GetMenuStringA(menu, (UINT)position, text, sizeof text, MF_BYPOSITION);
        return text;
    }
    static std::string Loaded(UINT id) {
        char text[128] = "";
        LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
        return text;
    }
    HMENU m_menu = nullptr;
    BackRecord m_note = 0;
    CMrvRichEdit* m_editor = nullptr;
    HWND m_control = nullptr;
};

TEST_F(RichTextObjectMenu, ASelectedObjectsVerbsSitAtPositionEightUnderTheEditCopiesAndRunIt) {
    FakeClassRegistration drawing(kDrawingClass);
    SendMessageA(m_control, EM_SETSEL, 1, 1);
    ASSERT_EQ(FakeInsert(m_editor, kDrawing), S_OK);
    ASSERT_EQ(m_editor->ObjectCount(), 1);

    EXPECT_EQ(Select(1, 2), PUMP_CONTINUE);
    ASSERT_TRUE(MenuFlag());
    ASSERT_EQ(GetMenuItemCount(m_menu), 9);
    HMENU verbs = GetSubMenu(m_menu, 8);
    ASSERT_NE(verbs, nullptr);
    // From the top: the four Edit copies, a separator, the verbs, then Convert at the bottom.
    const UINT expected[] = { 2002, 2003, 2004, 2005, 0, 2020, 2021, 2022, 0, 2019 };
    // GetMenuItemID answers 0 for a separator, hence the zeros. A verb's command is 2020 plus its
    // number, so 2020 to 2022 are verbs 0 to 2, and 2021 below runs verb 1.
    ASSERT_EQ(GetMenuItemCount(verbs), (int)(sizeof expected / sizeof *expected));
    for (int i = 0; i < GetMenuItemCount(verbs); ++i) EXPECT_EQ(GetMenuItemID(verbs, i), expected[i]) << i;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ItemText(verbs, i), Loaded(kEditCopyTexts[i])) << i;
        const bool grey = (GetMenuState(verbs, (UINT)i, MF_BYPOSITION) & MF_GRAYED) != 0;
        EXPECT_EQ(grey, kEditIds[i] == 2004) << "the copy keeps the menu bar's state: " << kEditIds[i];
    }
    EXPECT_NE(ItemText(m_menu, 8).find("Drawing"), std::string::npos) << ItemText(m_menu, 8);
    for (UINT id : { 2020u, 2021u, 2022u, 2019u }) EXPECT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), id)) << id;

    // A verb runs on the object in the editor's window.
    Command(2021);
    ASSERT_EQ(FakeVerbsRun().size(), 1u);
    EXPECT_EQ(FakeVerbsRun()[0].verb, 1);
    EXPECT_EQ(FakeVerbsRun()[0].window, m_control);
    {
        // A failing verb is shown to the user and leaves no error behind.
        TesScriptedMessageBoxes boxes;
        // Verb 2 fails when run. The scripted message boxes catch the report, which would
        // otherwise wait for a user, and no error may be pending once the command returns.
        Command(2022);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_FALSE(UtilIsErrorPending());
        // The failing run was recorded too; dropping it keeps the list at one entry, so the last
        // check still counts the run of verb 1 alone.
        FakeVerbsRun().pop_back();
    }

    // Selecting the object again keeps one object menu, not a second one.
    EXPECT_EQ(Select(1, 2), PUMP_CONTINUE);
    EXPECT_EQ(GetMenuItemCount(m_menu), 9);

    // Text selected: the menu goes, the flag clears and the verbs end.
    EXPECT_EQ(Select(0, 1), PUMP_CONTINUE);
    EXPECT_FALSE(MenuFlag());
    EXPECT_EQ(GetMenuItemCount(m_menu), 8);
    for (UINT id : { 2020u, 2021u, 2019u }) EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), id)) << id;
    Command(2021);
    EXPECT_EQ(FakeVerbsRun().size(), 1u) << "no verb runs once the object's menu is gone";
}

TEST_F(RichTextObjectMenu, APictureSelectedGetsTheObjectMenuButNoVerbToRun) {
    const int side = 8;
    // A zeroed 8 x 8 bitmap: 40 bytes of header and 256 of pixels, left black because the colour
    // does not matter here. The clipboard owns the block once SetClipboardData succeeds.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + side * side * 4);
    auto* header = (BITMAPINFOHEADER*)GlobalLock(block);
    header->biSize = sizeof *header;
    header->biWidth = side;
    header->biHeight = side;
    header->biPlanes = 1;
    header->biBitCount = 32;
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(m_window.Hwnd()));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_DIB, block), nullptr);
    CloseClipboard();
    SendMessageA(m_control, EM_SETSEL, 1, 1);
    SendMessageA(m_control, WM_PASTE, 0, 0);
    ASSERT_EQ(m_editor->ObjectCount(), 1);

    EXPECT_EQ(Select(1, 2), PUMP_CONTINUE);
    EXPECT_TRUE(MenuFlag());
    EXPECT_EQ(GetMenuItemCount(m_menu), 9);
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), 2020)) << "a picture has no verb";
    EXPECT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), 2019));
    EXPECT_EQ(Select(0, 0), PUMP_CONTINUE);
    EXPECT_EQ(GetMenuItemCount(m_menu), 8);
}

TEST_F(RichTextObjectMenu, APageFieldsOwnSelectionNotificationsBringAndTakeTheObjectMenu) {
    FakeClassRegistration drawing(kDrawingClass);
    HWND window = m_window.Hwnd();
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 xy}");
    ElementTemplate rows[2] = {};
    rows[0].fieldId = FIELD_RICH;
    rows[0].kind = ELEM_KIND_RICH_TEXT;
    rows[0].width = 300;
    rows[0].height = 60;
    rows[0].placeFlags = ELEM_PLACE_NEW_LINE;
    rows[0].attributes.type = 26;
    rows[0].attributes.id = 0x5202;
    rows[1].fieldId = -1;
    PumpObject* block = TesFakeSectionKind::BuildEntryBlock(window, nullptr, rows, note, RECT{ 10, 10, 310, 110 });
    ASSERT_NE(block, nullptr);
    PumpObject* field = PumpGetObject(window, block, PUMP_REL_FIRST_CHILD);
    ASSERT_NE(field, nullptr);
    // The block's first child is the rich text field, and the third word of its kind data holds
    // the control record with the editor and its window. This editor is a second one beside the
    // fixture's.
    auto* control = (BookRichFieldControl*)field->attributes->kindData[2];
    ASSERT_NE(control, nullptr);
    CMrvRichEdit* editor = control->editor;
    ShowWindow(control->window, SW_SHOW);
    SetFocus(control->window);
    // The object's menu belongs to the focused editor, so the test goes no further unless the
    // field really has the focus.
    ASSERT_EQ(GetFocus(), control->window);
    SendMessageA(control->window, EM_SETSEL, 1, 1);
    ASSERT_EQ(FakeInsert(editor, kDrawing), S_OK);

    // The control tells its parent, the book window, which hands it to the editor's handler.
    SendMessageA(control->window, EM_SETSEL, 1, 2);
    EXPECT_TRUE(MenuFlag());
    EXPECT_EQ(GetMenuItemCount(m_menu), 9);
    EXPECT_TRUE(PumpIsCommandRegistered(window, 2020));
    SendMessageA(control->window, EM_SETSEL, 0, 1);
    EXPECT_FALSE(MenuFlag());
    EXPECT_EQ(GetMenuItemCount(m_menu), 8);

    // The object's editor going ends its verbs.
    SendMessageA(control->window, EM_SETSEL, 1, 2);
    ASSERT_TRUE(PumpIsCommandRegistered(window, 2020));
    // The block is removed while its object is still selected, so the test sends no selection
    // change that could end the verbs; the removal itself has to do it.
    ASSERT_TRUE(PumpRemoveObject(window, block));
    EXPECT_FALSE(PumpIsCommandRegistered(window, 2020));
    EXPECT_FALSE(PumpIsCommandRegistered(window, 2019));
    BackRecClose(note, 0);
}

TEST_F(RichTextObjectMenu, ConvertOffersTheReadersAndNamesTheObjectByTheChosenType) {
    FakeClassRegistration drawing(kDrawingClass);
    FakeClassRegistration sketch(kSketchClass);
    SendMessageA(m_control, EM_SETSEL, 1, 1);
    ASSERT_EQ(FakeInsert(m_editor, kDrawing), S_OK);
    ASSERT_EQ(Select(1, 2), PUMP_CONTINUE);
    ASSERT_TRUE(PumpIsCommandRegistered(m_window.Hwnd(), 2019));

    std::vector<std::string> offered;
    std::string current;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        char text[128] = "";
        GetDlgItemTextA(d, IDC_RTF_CONVERT_CURRENT, text, sizeof text);
        current = text;
        const int count = (int)SendDlgItemMessageA(d, IDC_RTF_CONVERT_LIST, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            SendDlgItemMessageA(d, IDC_RTF_CONVERT_LIST, LB_GETTEXT, i, (LPARAM)text);
            offered.push_back(text);
        }
        SendDlgItemMessageA(d, IDC_RTF_CONVERT_LIST, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Tes Fake Sketch");
    });
    EXPECT_EQ(Command(2019), PUMP_CONTINUE);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(current, "Tes Fake Drawing");
    // The object's own type is offered along with the type that reads its data, so keeping the
    // type is a possible choice; the second conversion below uses that.
    EXPECT_EQ(offered, (std::vector<std::string>{ "Tes Fake Drawing", "Tes Fake Sketch" }));

    // The object is the sketch now, its storage under the sketch's class and own name.
    ASSERT_EQ(m_editor->ObjectCount(), 1);
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_PSTG | REO_GETOBJ_POLEOBJ), S_OK);
    EXPECT_TRUE(IsEqualCLSID(r.clsid, kSketch));
    EXPECT_EQ(r.cp, 1);
    CLSID stored = CLSID_NULL;
    ASSERT_NE(r.pstg, nullptr);
    // The class is held in three places: the control's object record, the storage and the running
    // object. They are checked one by one because a half-done conversion could leave them naming
    // different classes.
    EXPECT_EQ(ReadClassStg(r.pstg, &stored), S_OK);
    EXPECT_TRUE(IsEqualCLSID(stored, kSketch));
    CLIPFORMAT format = 0;
    LPOLESTR name = nullptr;
    // The storage gets the new type's name but keeps its data format. ReadFmtUserTypeStg allocates
    // the name, so it is freed with CoTaskMemFree.
    ASSERT_EQ(ReadFmtUserTypeStg(r.pstg, &format, &name), S_OK);
    EXPECT_EQ(format, FakeFormat());
    EXPECT_STREQ(name, L"Tes Fake Sketch");
    CoTaskMemFree(name);
    CLSID live = CLSID_NULL;
    r.poleobj->GetUserClassID(&live);
    EXPECT_TRUE(IsEqualCLSID(live, kSketch)) << "the object was loaded again as the sketch";
    r.poleobj->Release();
    r.pstg->Release();
    EXPECT_TRUE(SendMessageA(m_control, EM_GETMODIFY, 0, 0));

    // The same type kept with the icon ticked: the object stays and shows as an icon.
    ASSERT_EQ(Select(1, 2), PUMP_CONTINUE);
    // No list entry is chosen this time, so the type stays the sketch and the icon box is the sole
    // change asked for; the class and position are checked to be unaltered.
    dialogs.Answer(IDOK, [](HWND d) { CheckDlgButton(d, IDC_RTF_CONVERT_ICON, BST_CHECKED); });
    EXPECT_EQ(Command(2019), PUMP_CONTINUE);
    ASSERT_EQ(m_editor->ObjectCount(), 1);
    REOBJECT icon = {};
    icon.cbStruct = sizeof icon;
    ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &icon, REO_GETOBJ_NO_INTERFACES), S_OK);
    EXPECT_EQ(icon.dvaspect, (DWORD)DVASPECT_ICON);
    EXPECT_TRUE(IsEqualCLSID(icon.clsid, kSketch));
    EXPECT_EQ(icon.cp, 1);
}

TEST_F(RichTextObjectMenu, AnObjectThatCannotSaveItselfIsNotConvertedAndStaysAsItWas) {
    FakeClassRegistration drawing(kDrawingClass);
    FakeClassRegistration sketch(kSketchClass);
    // The failing answer is set before the insertion, which still succeeds; the conversion is the
    // step that needs the object to save itself.
    FakeSaveResult() = STG_E_MEDIUMFULL;
    SendMessageA(m_control, EM_SETSEL, 1, 1);
    ASSERT_EQ(FakeInsert(m_editor, kDrawing), S_OK);
    ASSERT_EQ(Select(1, 2), PUMP_CONTINUE);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        SendDlgItemMessageA(d, IDC_RTF_CONVERT_LIST, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Tes Fake Sketch");
    });
    // The failure may come back as PUMP_FAIL or as an exception; both are accepted, and the error
    // left pending is what the test goes on to check.
    try {
        EXPECT_EQ(Command(2019), PUMP_FAIL);
    } catch (CTesException*) {
    }
    // STG_E_MEDIUMFULL is 0x80030070, and its low word 0x70 is 112, the Windows code for a full
    // disk. Clearing it keeps the error out of later tests.
    EXPECT_EQ(UtilGetErrorCode(), 112);
    UtilClearError();
    ASSERT_EQ(m_editor->ObjectCount(), 1);
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    // Position, class in the control, class in the storage and stored name are compared with the
    // drawing's, so a conversion that had changed one of them before failing would be noticed.
    ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_PSTG), S_OK);
    EXPECT_EQ(r.cp, 1);
    EXPECT_TRUE(IsEqualCLSID(r.clsid, kDrawing));
    CLSID stored = CLSID_NULL;
    ReadClassStg(r.pstg, &stored);
    EXPECT_TRUE(IsEqualCLSID(stored, kDrawing));
    CLIPFORMAT format = 0;
    LPOLESTR name = nullptr;
    ASSERT_EQ(ReadFmtUserTypeStg(r.pstg, &format, &name), S_OK);
    EXPECT_STREQ(name, L"Tes Fake Drawing");
    CoTaskMemFree(name);
    r.pstg->Release();
    FakeSaveResult() = S_OK;
}

TEST_F(RichTextObjectMenu, LinksAreListedSetManualAndBrokenIntoAPictureInTheirPlace) {
    FakeClassRegistration drawing(kDrawingClass);
    HWND window = m_window.Hwnd();
    m_window.Data()->FocusWindow = m_control;
    PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandRegistered(window, RTF_LINKS_COMMAND)) << "no link, no Links command";

    SendMessageA(m_control, EM_SETSEL, 1, 1);
    ASSERT_EQ(FakeInsert(m_editor, kDrawing, REO_LINK), S_OK);
    // Clearing the modified mark here means that a modified text at the end comes from the
    // dialog's work and not from the insertion. The selection is then moved off the link, as the
    // command is to depend on a link being in the text and not on its being selected.
    SendMessageA(m_control, EM_SETMODIFY, FALSE, 0);
    SendMessageA(m_control, EM_SETSEL, 0, 0);
    PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    ASSERT_TRUE(PumpIsCommandRegistered(window, RTF_LINKS_COMMAND));

    // The link interface is taken before the dialog runs and held past the break, because
    // afterwards the control has a picture in the link's place and the update option could no
    // longer be asked for through it.
    IOleLink* link = nullptr;
    {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_POLEOBJ), S_OK);
        ASSERT_EQ(r.poleobj->QueryInterface(IID_IOleLink, (void**)&link), S_OK);
        r.poleobj->Release();
    }
    std::vector<std::string> rows;
    bool automatic = false;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        char text[MAX_PATH] = "";
        const int count = (int)SendDlgItemMessageA(d, IDC_RTF_LINKS_LIST, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            SendDlgItemMessageA(d, IDC_RTF_LINKS_LIST, LB_GETTEXT, i, (LPARAM)text);
            rows.push_back(text);
        }
        // The automatic button is read before Manual is pressed, and Manual comes before Break,
        // since a broken link leaves no update option to set.
        automatic = IsDlgButtonChecked(d, IDC_RTF_LINKS_AUTOMATIC) == BST_CHECKED;
        SendMessageA(d, WM_COMMAND, IDC_RTF_LINKS_MANUAL, 0);
        SendMessageA(d, WM_COMMAND, IDC_RTF_LINKS_BREAK, 0);
    });
    EXPECT_EQ(Command(RTF_LINKS_COMMAND), PUMP_CONTINUE);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Shown()[0], "OLE Links");
    EXPECT_EQ(rows, (std::vector<std::string>{ "C:\\sources\\drawing.tfd" }));
    EXPECT_TRUE(automatic);
    // Starts at the value the link must no longer have, so a call that did not write an answer
    // would fail the comparison.
    DWORD option = OLEUPDATE_ALWAYS;
    link->GetUpdateOptions(&option);
    EXPECT_EQ(option, (DWORD)OLEUPDATE_ONCALL);
    link->Release();

    // The link is a picture now, in the same place; the field is to be saved.
    ASSERT_EQ(m_editor->ObjectCount(), 1);
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_NO_INTERFACES), S_OK);
    EXPECT_EQ(r.cp, 1);
    EXPECT_FALSE(r.dwFlags & REO_LINK);
    EXPECT_TRUE(IsEqualCLSID(r.clsid, CLSID_Picture_Dib));
    EXPECT_EQ(RtfLinkCount(m_editor), 0);
    EXPECT_TRUE(SendMessageA(m_control, EM_GETMODIFY, 0, 0));
    PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandRegistered(window, RTF_LINKS_COMMAND));
}

TEST_F(RichTextObjectMenu, TheDeferredUpdateBringsOnlyAutomaticLinksUpToDateAndAFailureLeavesItPending) {
    FakeClassRegistration drawing(kDrawingClass);
    HWND window = m_window.Hwnd();
    // One automatic link and one manual link, both inserted at position 1. The second pushes the
    // first along, so object 0 is the one just inserted and gets the option of this turn.
    for (DWORD option : { (DWORD)OLEUPDATE_ALWAYS, (DWORD)OLEUPDATE_ONCALL }) {
        SendMessageA(m_control, EM_SETSEL, 1, 1);
        ASSERT_EQ(FakeInsert(m_editor, kDrawing, REO_LINK), S_OK);
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_POLEOBJ), S_OK);
        IOleLink* link = nullptr;
        ASSERT_EQ(r.poleobj->QueryInterface(IID_IOleLink, (void**)&link), S_OK);
        link->SetUpdateOptions(option);
        link->Release();
        r.poleobj->Release();
    }
    ASSERT_EQ(RtfLinkCount(m_editor), 2);
    // Success clears the pending mark and answers PUMP_CONTINUE; failure answers PUMP_FAIL and
    // leaves the mark at 1, so the update still counts as owed.
    const struct {
        HRESULT answer;
        int raised;
        int pendingAfter;
    } cases[] = { { S_OK, PUMP_CONTINUE, 0 }, { E_FAIL, PUMP_FAIL, 1 } };
    for (const auto& c : cases) {
        FakeLinkUpdates() = 0;
        FakeLinkUpdateResult() = c.answer;
        RtfLinksUpdatePending = 1;
        EXPECT_EQ(PumpRaiseEventEvent(window, RTF_MSG_UPDATE_LINKS, 0, 0, nullptr, nullptr), c.raised);
        EXPECT_EQ(FakeLinkUpdates(), 1) << "the automatic link only";
        EXPECT_EQ(RtfLinksUpdatePending, c.pendingAfter);
        EXPECT_TRUE(IsWindowEnabled(window));
        if (UtilIsErrorPending()) UtilClearError();
    }
    FakeLinkUpdateResult() = S_OK;
}

TEST_F(RichTextObjectMenu, InsertObjectOffersInsertableClassesButNoControls) {
    FakeClassRegistration drawing(kDrawingClass);
    FakeClassRegistration gauge(kGaugeClass);
    HWND window = m_window.Hwnd();
    m_window.Data()->FocusWindow = m_control;
    PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    ASSERT_TRUE(PumpIsCommandRegistered(window, 4003));
    std::vector<std::string> offered;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // The system dialog's list of object types: its only list box.
        HWND list = FindWindowExA(d, nullptr, "ListBox", nullptr);
        const int count = list ? (int)SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            offered.push_back(text);
        }
    });
    EXPECT_EQ(Command(4003), PUMP_CONTINUE) << "Cancel answers as a completed command";
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Tes Fake Drawing"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Tes Fake Gauge Control"), offered.end());
    EXPECT_EQ(m_editor->ObjectCount(), 0);

    // OK with the drawing chosen: a new drawing at the selection, asked to show itself.
    dialogs.Answer(IDOK, [&](HWND d) {
        HWND list = FindWindowExA(d, nullptr, "ListBox", nullptr);
        SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Tes Fake Drawing");
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    });
    SendMessageA(m_control, EM_SETSEL, 1, 1);
    PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)m_menu, 0, nullptr, nullptr);
    EXPECT_EQ(Command(4003), PUMP_CONTINUE);
    ASSERT_EQ(m_editor->ObjectCount(), 1);
    REOBJECT r = {};
    r.cbStruct = sizeof r;
    ASSERT_EQ(m_editor->RichEditOle()->GetObject(0, &r, REO_GETOBJ_NO_INTERFACES), S_OK);
    EXPECT_TRUE(IsEqualCLSID(r.clsid, kDrawing));
    EXPECT_EQ(r.cp, 1);
    // SetUp emptied the list, and nothing in this test sends a verb command, so an entry here
    // comes from the insertion.
    EXPECT_FALSE(FakeVerbsRun().empty()) << "a new object is opened for editing";
}

TEST(RichTextConvertLists, AClassReadsTheFormatsItsConversionKeyNames) {
    // Names are compared whole and without regard to case, and spaces around a comma do not count:
    // in the third case "Tes Fake Drawing Data " matches although a space follows it. A longer
    // name, a part of a name, an empty list and an empty name do not match.
    const struct {
        const char* list;
        const char* name;
        bool listed;
    } cases[] = {
        { "Tes Fake Drawing Data", "Tes Fake Drawing Data", true },
        { "Other Data, tes fake drawing data", "Tes Fake Drawing Data", true },
        { "Other Data,Tes Fake Drawing Data ,Third", "Tes Fake Drawing Data", true },
        { "Tes Fake Drawing Data Extra", "Tes Fake Drawing Data", false },
        { "Fake Drawing Data", "Tes Fake Drawing Data", false },
        { "", "Tes Fake Drawing Data", false },
        { "Anything", "", false },
    };
    for (const auto& c : cases) EXPECT_EQ(RtfFormatListed(c.list, c.name), c.listed) << c.list << " / " << c.name;
}

}  // namespace

TEST_F(RichTextObjectMenu, VerbZeroActivatesTheObjectInPlaceInTheBookWindowUntilEscapeOrAClickInTheText) {
    HWND book = m_window.Hwnd();
    // The widget context is set up before the handlers are installed, and the end of the test
    // undoes the two in the opposite order.
    ASSERT_EQ(BookWidgetContextInit(GetModuleHandleA(nullptr)), 1);
    ASSERT_TRUE(BookInstallWidgetHandlers(book));
    FakeClassRegistration drawing(kDrawingClass);
    // The in-place counts are shared; they start from zero because the loop compares them with the
    // number of its rounds.
    FakeInPlace() = {};
    SendMessageA(m_control, EM_SETSEL, 1, 1);
    ASSERT_EQ(FakeInsert(m_editor, kDrawing), S_OK);

    // The two ways out go to different windows: Escape to the object's own window, the click to
    // the editor's. The functions capture nothing, so they can be kept as plain pointers, and
    // Escape finds the object's window through the shared state at the time of the call.
    const struct {
        const char* how;
        void (*end)(HWND control);
    } ends[] = {
        { "Escape in the object's window",
          [](HWND) { SendMessageA(FakeInPlace().window, WM_KEYDOWN, VK_ESCAPE, 0); } },
        { "a click in the text", [](HWND control) { SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, 0); } },
    };
    int round = 0;
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        ++round;
        // Ending the first round takes the object's menu away, so the object is selected again to
        // get verb 0 back.
        EXPECT_EQ(Select(1, 2), PUMP_CONTINUE);
        ASSERT_TRUE(MenuFlag());
        Command(2020);
        ASSERT_EQ(FakeInPlace().activations, round) << "verb 0 activates in place";
        EXPECT_EQ(FakeInPlace().frameWindow, book) << "the frame is the book window";
        ASSERT_TRUE(IsWindow(FakeInPlace().window));
        EXPECT_EQ(GetParent(FakeInPlace().window), m_control);
        // During activation the bar is a different menu, merged from the book's and the object's.
        // The object's entry is looked for by name because its position depends on the merging.
        HMENU merged = GetMenu(book);
        ASSERT_NE(merged, m_menu) << "the object's menu is in the bar";
        bool objectMenu = false;
        for (int i = 0; i < GetMenuItemCount(merged); ++i) objectMenu |= ItemText(merged, i) == "Fake object";
        EXPECT_TRUE(objectMenu);
        EXPECT_EQ(ItemText(merged, 0), "menu 0") << "the book's container group comes first";
        EXPECT_TRUE(m_editor->m_objectActive);

        e.end(m_control);
        EXPECT_EQ(FakeInPlace().deactivations, round);
        EXPECT_FALSE(IsWindow(FakeInPlace().window));
        // The same handle must come back, not an equal copy, and the menu for the selected object
        // must be gone from it.
        EXPECT_EQ(GetMenu(book), m_menu) << "the book's menu is back";
        EXPECT_EQ(GetMenuItemCount(m_menu), 8) << "without the object menu";
        EXPECT_FALSE(MenuFlag());
        EXPECT_FALSE(m_editor->m_objectActive);
        // DestroyMenu also destroys the submenus of a menu, so a merged bar that borrowed the
        // book's popups must give them up before it goes; missing popups here would show that it
        // did not.
        for (int i = 0; i < 8; ++i) EXPECT_NE(GetSubMenu(m_menu, i), nullptr) << "the book keeps its popups " << i;
    }
    BookUninstallWidgetHandlers(book);
    BookWidgetContextTerm();
}
