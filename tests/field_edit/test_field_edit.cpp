// The in-place field editor on the real rich-edit control: opening from a click, the
// double-click wait, moving with Tab, storing and dropping, and what the section hears.
#include "field_edit_test.h"

#include <richedit.h>
#include <stdio.h>

#include "app_data.h"
#include "pixels.h"
#include "render/field_edit.h"
#include "render/render.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Holds keys down in the thread's keyboard state while alive.
class HeldKeys {
public:
    // Sets the high bit, 0x80, which marks a key as down in the table GetKeyState reads. The
    // messages that depend on the keys must be delivered while the object lives, since its end
    // puts the saved table back.
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof state);
        for (int k : keys) state[k] |= 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

// 53 characters, so sizeof gives 54 with the closing zero. It is long enough that a click at the
// field's centre falls well inside the text.
const char kLong[] = "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz";

// Returns the selected range of the control; equal ends mean a caret with nothing selected.
CHARRANGE Selection(HWND editor) {
    CHARRANGE r = {};
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&r);
    return r;
}

} // namespace

// Adds three row layouts and a way to get a focused entry over a fresh record. A child's index is
// its row's index in the layout, so Child(block, 1) is NOTE in m_multi and FLAG in m_flagged. The
// layouts are members because blocks are built from their data, which must stay in place while the
// blocks exist.
class FieldEditor : public FieldEditTest {
protected:
    void SetUp() override {
        FieldEditTest::SetUp();
        // NOTE is the one multi-line row, which the tests of Enter and the screenshot rely on.
        m_multi = { TextRow(NAME), TextRow(NOTE, false), TextRow(EXTRA), EndRow() };
        m_single = { TextRow(NAME), EndRow() };
        m_flagged = { TextRow(NAME), TextRow(FLAG), EndRow() };
    }
    // A focused entry of the rows over a new record with these texts.
    PumpObject* FocusedEntry(const std::vector<ElementTemplate>& rows,
                             const std::vector<std::pair<int, const char*>>& fields) {
        // Replaces the record of an earlier call, so a test that loops checks the record of its
        // current pass; the fixture keeps the older ones for release.
        m_record = AddRow(fields);
        PumpObject* block = AddEntry(rows.data(), m_record);
        if (block) Focus(block);
        return block;
    }
    std::vector<ElementTemplate> m_multi, m_single, m_flagged;
    BackRecord m_record = 0;
};

// The entry is added without Focus, unlike in FocusedEntry, so the click meets an entry that does
// not have it. The section is not even asked whether editing may begin.
TEST_F(FieldEditor, AClickOnAFieldOfAnUnfocusedEntryOnlySelectsIt) {
    m_record = AddRow({ { NAME, "Ann" } });
    PumpObject* block = AddEntry(m_single.data(), m_record);
    ASSERT_NE(block, nullptr);
    Click(Child(block, 0));
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Data()->EditedObject, nullptr);
    EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_BEGIN), 0u);
}

TEST_F(FieldEditor, AQueuedDoubleClickOpensTheEntryAndAnEmptyQueueOpensTheEditorAtTheClick) {
    for (bool doubleClick : { true, false }) {
        SCOPED_TRACE(doubleClick ? "double click queued" : "empty queue");
        PumpObject* block = FocusedEntry(m_single, { { NAME, kLong } });
        ASSERT_NE(block, nullptr);
        // Forgets what the section heard while the entry was made and focused, so the counts below
        // belong to the click.
        m_kind->ClearCalls();
        Click(Child(block, 0), doubleClick);
        EXPECT_EQ(m_kind->Count(PUMP_MSG_OPEN_ENTRY), doubleClick ? 1u : 0u);
        EXPECT_EQ(Editing(), !doubleClick);
        if (!doubleClick) {
            EXPECT_EQ(Data()->EditedObject, Child(block, 0));
            EXPECT_EQ(EditorText(), kLong);
            EXPECT_EQ(GetFocus(), Editor());
            CHARRANGE caret = Selection(Editor());
            EXPECT_EQ(caret.cpMin, caret.cpMax) << "a caret, not a selection";
            // With sizeof kLong at 54 the caret must be from 6 to 47: neither at the start of the
            // text nor at its end of 53, where a caret not placed by the click would be likely to
            // sit.
            EXPECT_GT(caret.cpMin, 5) << "the caret lands where the field was clicked, mid-text";
            EXPECT_LT(caret.cpMin, (LONG)sizeof kLong - 6);
            PostKey(VK_ESCAPE);
        }
        EXPECT_FALSE(Editing());
        PumpRemoveObject(Hwnd(), block);
    }
}

// Raises the press by hand instead of calling Click, because Click delivers the queue itself and
// the key has to be waiting before that happens.
TEST_F(FieldEditor, AKeyTypedDuringTheDoubleClickWaitReachesTheEditor) {
    PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
    ASSERT_NE(block, nullptr);
    PumpObject* field = Child(block, 0);
    const RECT& r = field->attributes->rect;
    POINT pt = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    PumpMsg press = PumpMsg();
    press.pt = pt;
    PumpEventCountedRaise(Hwnd(), PUMP_MSG_LBUTTON_FORWARD, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), field, &press);
    // The release, a mouse move the wait takes, and a key the user typed meanwhile: the
    // key is the input queue's, given to whichever window has the focus when it is read.
    PostMessageA(Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PostMessageA(Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = 'Q';
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // SendInput puts the key in the system's input queue, not in a window's posted messages, so it
    // arrives with some delay.
    ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    TesPumpAll();
    // Waits up to 20 x 25 ms for the key to arrive. Both cases of the letter count, since Caps
    // Lock may be on.
    for (int i = 0; i < 20 && EditorText().find_first_of("qQ") == std::string::npos; ++i) {
        Sleep(25);
        TesPumpAll();
    }
    ASSERT_TRUE(Editing());
    EXPECT_NE(EditorText().find_first_of("qQ"), std::string::npos) << EditorText();
}

// The steps go from field 0 to 1, 2 and round to 0, then with Shift back round to 2 and on to 1.
// The second half gives Tab an entry with one field, where it stores the text and opens the same
// field again.
TEST_F(FieldEditor, TabMovesThroughTheEntrysFieldsAndWrapsOrReopensTheOnlyOne) {
    PumpObject* block = FocusedEntry(m_multi, { { NAME, "Ann" }, { NOTE, "note" }, { EXTRA, "extra" } });
    ASSERT_NE(block, nullptr);
    Click(Child(block, 0));
    ASSERT_TRUE(Editing());
    struct {
        bool shift;
        int field;
        const char* text;
    } steps[] = { { false, 1, "note" }, { false, 2, "extra" }, { false, 0, "Ann" }, { true, 2, "extra" },
                  { true, 1, "note" } };
    for (const auto& s : steps) {
        {
            // The conditional initialises shift directly, so there is no temporary whose
            // destructor would release the key early. PostKey has to stay inside this block for
            // the same reason.
            HeldKeys shift = s.shift ? HeldKeys({ VK_SHIFT }) : HeldKeys({});
            PostKey(VK_TAB);
        }
        ASSERT_TRUE(Editing());
        EXPECT_EQ(Data()->EditedObject, Child(block, s.field));
        EXPECT_EQ(EditorText(), s.text);
        char selected[64] = {};
        SendMessageA(Editor(), EM_GETSELTEXT, 0, (LPARAM)selected);
        EXPECT_STREQ(selected, s.text) << "a field reached by Tab opens with all text selected";
    }
    EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_BEGIN), 1u) << "the entry stays announced between its fields";
    PostKey(VK_ESCAPE);

    // A second entry over the same record, one row down, so the text stored through it is read
    // back from m_record.
    PumpObject* single = AddEntry(m_single.data(), m_record, 1);
    Focus(single);
    Click(Child(single, 0));
    ASSERT_TRUE(Editing());
    // Clicks this close together read as a double click to the control: put the caret back.
    SendMessageA(Editor(), EM_SETSEL, 100, 100);
    // Position 100 is past the end of the text, so the caret was clamped to the end and "Ann"
    // becomes "Ann!".
    Type("!");
    PostKey(VK_TAB);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Data()->EditedObject, Child(single, 0));
    EXPECT_EQ(FieldText(m_record, NAME), "Ann!") << "leaving the field stores it";
}

// Runs the three ways out of the editor on a fresh record each time, so a text stored in one case
// cannot make the next one pass.
TEST_F(FieldEditor, EscapeDropsAndF2OrAClickElsewhereStores) {
    enum How { ESCAPE, F2, ELSEWHERE };
    const struct {
        How how;
        const char* stored;
    } cases[] = { { ESCAPE, "Ann" }, { F2, "Ann Lee" }, { ELSEWHERE, "Ann Lee" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
        Click(Child(block, 0));
        ASSERT_TRUE(Editing());
        // Puts the caret after the three letters of "Ann", so the typed text is added to the name.
        SendMessageA(Editor(), EM_SETSEL, 3, 3);
        Type(" Lee");
        if (c.how == ELSEWHERE) ClickElsewhere();
        else PostKey(c.how == ESCAPE ? VK_ESCAPE : VK_F2);
        EXPECT_FALSE(Editing());
        EXPECT_EQ(Data()->EditedObject, nullptr);
        EXPECT_EQ(FieldText(m_record, NAME), c.stored);
        EXPECT_FALSE(BackRecIsModified(m_record)) << "stored by the section, or left as it was";
        EXPECT_EQ(EditorText(), "") << "the shared control is emptied";
        PumpRemoveObject(Hwnd(), block);
    }
}

// The first half leaves the text as it was, the second clears it. An emptied field is stored as
// one space, not as an empty text.
TEST_F(FieldEditor, AClearedFieldStoresASpaceAndAnUnchangedOneWritesNothing) {
    PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
    Click(Child(block, 0));
    PostKey(VK_F2);
    EXPECT_EQ(EditorMessages(), (std::vector<UINT>{ PUMP_MSG_EDIT_BEGIN, PUMP_MSG_EDIT_END }))
        << "no undo barrier and no store for unchanged text";
    EXPECT_FALSE(BackRecIsModified(m_record));
    EXPECT_EQ(FieldText(m_record, NAME), "Ann");

    m_kind->ClearCalls();
    Click(Child(block, 0));
    // From 0 to -1 selects the whole text, which WM_CLEAR then deletes.
    SendMessageA(Editor(), EM_SETSEL, 0, -1);
    SendMessageA(Editor(), WM_CLEAR, 0, 0);
    PostKey(VK_F2);
    EXPECT_EQ(FieldText(m_record, NAME), " ");
    // The order matters here: the section hears that editing ended before the undo barrier and the
    // store request.
    EXPECT_EQ(EditorMessages(), (std::vector<UINT>{ PUMP_MSG_EDIT_BEGIN, PUMP_MSG_EDIT_END, PUMP_MSG_UNDO_BARRIER,
                                                    PUMP_MSG_STORE_ENTRY }));
}

// Enter leaves "Ann" as it is in the single-line field but adds a line break to "note". Ctrl+Tab
// puts a tab into the text and stays on the field, where a plain Tab would move on.
TEST_F(FieldEditor, EnterIsSwallowedInASingleLineFieldAndCtrlTabInsertsATab) {
    PumpObject* block = FocusedEntry(m_multi, { { NAME, "Ann" }, { NOTE, "note" }, { EXTRA, "x" } });
    const struct {
        int field;
        UINT key;
        bool ctrl;
        const char* text;
    } cases[] = {
        { 0, VK_RETURN, false, "Ann" },
        { 1, VK_RETURN, false, "note\r\n" },
        { 0, VK_TAB, true, "Ann\t" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Click(Child(block, c.field));
        ASSERT_TRUE(Editing());
        SendMessageA(Editor(), EM_SETSEL, 100, 100);
        {
            HeldKeys ctrl = c.ctrl ? HeldKeys({ VK_CONTROL }) : HeldKeys({});
            // Both the key and its character are posted, so a key that is to be swallowed must
            // have no effect through either message.
            PostMessageA(Editor(), WM_KEYDOWN, c.key, 1);
            PostMessageA(Editor(), WM_CHAR, c.key == VK_RETURN ? '\r' : '\t', 1);
            TesPumpAll();
        }
        EXPECT_TRUE(Editing());
        EXPECT_EQ(Data()->EditedObject, Child(block, c.field));
        EXPECT_EQ(EditorText(), c.text);
        // Dropping the text keeps the record as it was, so the third case finds "Ann" in field 0
        // again.
        PostKey(VK_ESCAPE);
    }
}

// FLAG is the row right after NAME, so Tab from NAME lands on it. Clicked first, it opens nothing;
// reached from an open editor, by click or by Tab, it ends the editing and the text is stored.
TEST_F(FieldEditor, FieldFiveNeverOpensAndEndsEditingWhenClickedOrTabbedOnto) {
    PumpObject* block = FocusedEntry(m_flagged, { { NAME, "Ann" }, { FLAG, "1" } });
    Click(Child(block, 1));
    EXPECT_FALSE(Editing());
    EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_BEGIN), 0u);

    for (bool tab : { false, true }) {
        SCOPED_TRACE(tab ? "tab" : "click");
        Click(Child(block, 0));
        ASSERT_TRUE(Editing());
        SendMessageA(Editor(), EM_SETSEL, 100, 100);
        Type("!");
        if (tab) PostKey(VK_TAB);
        else Click(Child(block, 1));
        EXPECT_FALSE(Editing());
        EXPECT_EQ(Data()->EditedObject, nullptr);
    }
    // Both passes use the same record: the click leaves "Ann!" and the Tab adds the second mark.
    EXPECT_EQ(FieldText(m_record, NAME), "Ann!!") << "each ending stored the text";
}

// 29990 pasted characters leave room for 9 more, so of the 20 typed ones 9 are taken and 11
// refused. The end of the text shows that the refused ones did not push out earlier characters.
TEST_F(FieldEditor, TheSharedControlKeepsAtMost29999Characters) {
    PumpObject* block = FocusedEntry(m_single, { { NAME, "" } });
    Click(Child(block, 0));
    ASSERT_TRUE(Editing());
    // Most of it pasted in one piece, the rest typed key by key past the limit.
    std::string lots(29990, 'x');
    SendMessageA(Editor(), EM_REPLACESEL, TRUE, (LPARAM)lots.c_str());
    for (int i = 0; i < 20; ++i) SendMessageA(Editor(), WM_CHAR, 'y', 1);
    EXPECT_EQ(GetWindowTextLengthA(Editor()), 29999);
    std::string all = EditorText();
    EXPECT_EQ(all.substr(all.size() - 9), "yyyyyyyyy");
}

// The block is removed, not the edited field itself, so the editor has to notice that its field
// goes with the parent.
TEST_F(FieldEditor, DestroyingTheEditedObjectEndsEditingWithStoring) {
    PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
    Click(Child(block, 0));
    ASSERT_TRUE(Editing());
    SendMessageA(Editor(), EM_SETSEL, 100, 100);
    Type("e");
    // Cleared after typing, so that the prepare-change counted below comes from the removal.
    m_kind->ClearCalls();
    PumpRemoveObject(Hwnd(), block);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Data()->EditedObject, nullptr);
    EXPECT_GE(m_kind->Count(PUMP_MSG_PREPARE_CHANGE), 1u);
    EXPECT_EQ(FieldText(m_record, NAME), "Anne");
}

TEST_F(FieldEditor, PrepareChangeEndsEditingUnlessItNamesAnotherOwner) {
    PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
    // Owners are named by section instances here, which the test section kind reads.
    SectionInstance owner{}, other{}, keyData{};
    *(uintptr_t*)&keyData = (uintptr_t)&owner;
    // The field's key data is now keyData, whose first word holds the address of owner. A change
    // may therefore name the edited object either by &keyData or by &owner, and both must end the
    // editing.
    Child(block, 0)->attributes->keyData = (uintptr_t)&keyData;
    const struct {
        const char* what;
        LPARAM lParam;
        bool ends;
    } cases[] = {
        { "another owner's change", (LPARAM)&other, false },
        { "the edited object's key data", (LPARAM)&keyData, true },
        { "what the key data points to", (LPARAM)&owner, true },
        { "every owner", 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Click(Child(block, 0));
        ASSERT_TRUE(Editing());
        // The owner travels in lParam, and 0 stands for every owner.
        PumpRaiseEventEvent(Hwnd(), PUMP_MSG_PREPARE_CHANGE, 0, c.lParam, nullptr, nullptr);
        EXPECT_EQ(Editing(), !c.ends);
        // The change of another owner leaves the editor open; closing it here lets the next case
        // begin with its own click.
        if (Editing()) PostKey(VK_ESCAPE);
    }
}

// Runs with the section's flags at 0 and at 0x2, and the code joins the list only with 0x2. "A"
// plus "BC" gives "ABC". The second edit changes NAME, so the same record is stored again with its
// code unchanged, and the list must still hold the code once.
TEST_F(FieldEditor, ACostCodeJoinsTheListOnceWhenTheSectionKeepsCostLists) {
    const std::vector<ElementTemplate> rows = { TextRow(COST_CODE), TextRow(NAME), EndRow() };
    for (int flags : { 0, 0x2 }) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(BackFieldSet(m_sectionRow, SECTIONS_FIELD_FLAGS, &flags, 1));
        g_costCodes.clear();
        PumpObject* block = FocusedEntry(rows, { { COST_CODE, "A" }, { NAME, "n" } });
        Click(Child(block, 0));
        SendMessageA(Editor(), EM_SETSEL, 100, 100);
        Type("BC");
        PostKey(VK_F2);
        Click(Child(block, 1));
        SendMessageA(Editor(), EM_SETSEL, 100, 100);
        Type("x");
        PostKey(VK_F2);
        EXPECT_EQ(FieldText(m_record, COST_CODE), "ABC");
        EXPECT_EQ(g_costCodes, flags ? std::vector<std::string>{ "ABC" } : std::vector<std::string>{});
        PumpRemoveObject(Hwnd(), block);
    }
}

TEST(FieldEditArithmetic, FontSizeInTwipsRoundsToWholePointsAndAlignmentFollowsTheTextFormat) {
    // The height without the leading goes from pixels to points, is rounded, and becomes twips at
    // 20 to the point. At 96 dots per inch 16 - 3 = 13 pixels are 9.75 points, so 10 points or 200
    // twips; 14 pixels are 10.5 points and round up to 11, or 220. A resolution of 0 gives 0.
    const struct {
        int resolution, height, leading;
        LONG twips;
    } sizes[] = { { 96, 16, 3, 200 }, { 96, 19, 3, 240 }, { 120, 20, 4, 200 }, { 96, 14, 0, 220 }, { 0, 10, 0, 0 } };
    for (const auto& s : sizes)
        EXPECT_EQ(FieldEditFontTwips(s.resolution, s.height, s.leading), s.twips)
            << s.resolution << " " << s.height << " " << s.leading;
    // Centring wins when both the centre and the right flag are set.
    const struct {
        UINT format;
        WORD alignment;
    } aligns[] = { { DT_LEFT, PFA_LEFT }, { DT_CENTER, PFA_CENTER }, { DT_RIGHT, PFA_RIGHT },
                   { DT_CENTER | DT_RIGHT, PFA_CENTER } };
    for (const auto& a : aligns) EXPECT_EQ(FieldEditAlignment(a.format), a.alignment) << a.format;
}

// Opens a field with its own font and right alignment and asks the control what it took over.
TEST_F(FieldEditor, TheControlTakesTheFieldsFontSizeAndAlignment) {
    const int kFont = 48;
    std::vector<ElementTemplate> rows = { TextRow(NAME, true, kFont), EndRow() };
    rows[0].textFormat |= DT_RIGHT;
    PumpObject* block = FocusedEntry(rows, { { NAME, "Ann" } });
    Click(Child(block, 0));
    ASSERT_TRUE(Editing());
    const TEXTMETRICA* tm = BookGetFontMetrics(Hwnd(), kFont);
    ASSERT_NE(tm, nullptr);
    HDC dc = GetDC(Hwnd());
    // The expected size uses the window's own resolution and the metrics of the same font, so the
    // check holds at other display settings.
    LONG expected = FieldEditFontTwips(GetDeviceCaps(dc, LOGPIXELSY), tm->tmHeight, tm->tmInternalLeading);
    ReleaseDC(Hwnd(), dc);
    CHARFORMATA cf = {};
    cf.cbSize = sizeof cf;
    // Asks for the control's default format, not that of the selection, as the default applies to
    // text typed later too.
    SendMessageA(Editor(), EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
    EXPECT_EQ(cf.yHeight, expected);
    PARAFORMAT pf = {};
    pf.cbSize = sizeof pf;
    SendMessageA(Editor(), EM_GETPARAFORMAT, 0, (LPARAM)&pf);
    EXPECT_EQ(pf.wAlignment, PFA_RIGHT);
}

// Moves the focus by SetFocus between the book window and the editor. The focus messages are sent,
// not posted, so the accelerators can be checked at once without delivering the queue.
TEST_F(FieldEditor, TheEditingAcceleratorsApplyOnlyWhileTheEditorHasTheFocus) {
    ACCEL accel = { FVIRTKEY, VK_F9, 1 };
    HACCEL table = CreateAcceleratorTableA(&accel, 1);
    // The table hangs on the program-wide g_App, so the old one is kept and put back before this
    // one is destroyed.
    HACCEL saved = g_App.SecondAccelerators;
    g_App.SecondAccelerators = table;
    PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
    EXPECT_EQ(Data()->WindowAccelerators, nullptr);
    Click(Child(block, 0));
    ASSERT_TRUE(Editing());
    EXPECT_EQ(Data()->WindowAccelerators, table);
    EXPECT_EQ(Data()->FocusWindow, Editor());
    SetFocus(Hwnd());
    EXPECT_EQ(Data()->WindowAccelerators, nullptr);
    SetFocus(Editor());
    EXPECT_EQ(Data()->WindowAccelerators, table);
    PostKey(VK_F2);
    EXPECT_EQ(Data()->WindowAccelerators, nullptr);
    EXPECT_EQ(Data()->FocusWindow, nullptr);
    g_App.SecondAccelerators = saved;
    DestroyAcceleratorTable(table);
}

// The control does not exist until the first click on a field. A different field then gets the
// same window handle, and closing the window's modeless dialogs destroys the control and clears
// the record of it.
TEST_F(FieldEditor, TheSharedControlIsMadeOnceAndGoesWithTheWindow) {
    PumpObject* block = FocusedEntry(m_multi, { { NAME, "Ann" }, { NOTE, "n" }, { EXTRA, "x" } });
    EXPECT_FALSE(Data()->EditorCreated);
    Click(Child(block, 0));
    HWND first = Editor();
    ASSERT_TRUE(Data()->EditorCreated);
    PostKey(VK_ESCAPE);
    Click(Child(block, 1));
    EXPECT_EQ(Editor(), first);
    EXPECT_EQ(GetParent(first), Hwnd());
    EXPECT_EQ(GetDlgCtrlID(first), 0x4002);
    PostKey(VK_ESCAPE);
    EXPECT_EQ(AppCloseModelessDialogs(Hwnd()), 1);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(Data()->EditorCreated);
    EXPECT_EQ(FieldEditSharedEditor(), nullptr);
}

namespace {

// The first data word holds the object to remove. It is set to 0 after the removal, so further
// mouse moves do nothing and the test can see that the handler ran.
int RemoveObjectOnMove(PumpMsg* msg, uintptr_t* data) {
    auto* object = (PumpObject*)data[0];
    if (object) PumpRemoveObject(msg->window, object);
    data[0] = 0;
    return PUMP_CONTINUE;
}

} // namespace

TEST_F(FieldEditor, AFieldRemovedDuringTheDoubleClickWaitIsLeftAlone) {
    PumpObject* block = FocusedEntry(m_single, { { NAME, "Ann" } });
    ASSERT_NE(block, nullptr);
    PumpObject* field = Child(block, 0);
    // The handler is given the whole block, so the clicked field goes as its child.
    uintptr_t words[PUMP_CALLER_WORDS] = { (uintptr_t)block };
    PumpHandler* node = PumpAddEventEvent(Hwnd(), WM_MOUSEMOVE, PUMP_APPEND, words, RemoveObjectOnMove, nullptr);
    ASSERT_NE(node, nullptr);
    const RECT& r = field->attributes->rect;
    POINT pt = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    PumpMsg press = PumpMsg();
    press.pt = pt;
    PumpEventCountedRaise(Hwnd(), PUMP_MSG_LBUTTON_FORWARD, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), field, &press);
    // A refresh that the wait dispatches rebuilds the page: the clicked field is gone.
    PostMessageA(Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PostMessageA(Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x + 1, pt.y));
    TesPumpAll();
    // Shows that the move was delivered and the removal took place; without it the checks below
    // could pass for another reason. From here on field points to a removed object and must not be
    // used.
    EXPECT_EQ(node->data[0], 0u) << "the page went during the wait";
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Data()->EditedObject, nullptr);
    EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_BEGIN), 0u);
    PumpRemoveEventEvent(Hwnd(), WM_MOUSEMOVE, node);
}

namespace {

// The page as the book paints it: white paper under the entries' objects.
int PaintPage(PumpMsg* msg, uintptr_t*) {
    // BeginPaint and EndPaint must stay paired, so an exception from painting the objects is
    // caught and its error cleared before EndPaint.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(msg->window, &ps);
    RECT client;
    GetClientRect(msg->window, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    try {
        PumpPaintWindow(msg->window, dc, nullptr, nullptr);
    } catch (CTesException*) {
        UtilClearError();
    }
    EndPaint(msg->window, &ps);
    return PUMP_HANDLED;
}

} // namespace

// The picture is left in the build tree (screenshots/field_editor.bmp beside bin) for a
// person to look at; the test checks what it shows.
TEST_F(FieldEditor, ScreenshotOfTheBookWindowWithTheEditorOpenOverAField) {
    // NOTE is used because its row is the multi-line one, 300 x 40, which gives the picture enough
    // ground to count.
    PumpObject* block = FocusedEntry(m_multi, { { NAME, "Ann Lee" }, { NOTE, "Lunch on Thursday" }, { EXTRA, "x" } });
    ASSERT_NE(block, nullptr);
    PumpHandler* painter = PumpAddEventEvent(Hwnd(), WM_PAINT, PUMP_FRONT, nullptr, PaintPage, nullptr);
    ASSERT_NE(painter, nullptr);
    InvalidateRect(Hwnd(), nullptr, TRUE);
    // Paints the page before the click, so the entry's fields are on the screen when the editor
    // opens over one of them.
    UpdateWindow(Hwnd());
    Click(Child(block, 1));
    ASSERT_TRUE(Editing());
    SendMessageA(Editor(), EM_SETSEL, 100, 100);
    Type(" at noon");
    UpdateWindow(Editor());
    TesPumpAll();
    Sleep(100);

    RECT client;
    GetClientRect(Hwnd(), &client);
    POINT origin = { 0, 0 };
    // The picture is copied from the screen, so the client area's corner is needed in screen
    // coordinates.
    ClientToScreen(Hwnd(), &origin);
    TesCanvas shot(client.right, client.bottom);

    RECT editor;
    GetWindowRect(Editor(), &editor);
    // A RECT is passed as its two corner points, which turns the editor's screen rectangle into
    // client coordinates like those of the field.
    MapWindowPoints(nullptr, Hwnd(), (POINT*)&editor, 2);
    RECT field = Child(block, 1)->attributes->rect;
    EXPECT_TRUE(EqualRect(&editor, &field)) << "the editor lies exactly over the field";
    int area = (editor.right - editor.left) * (editor.bottom - editor.top);
    // The screen shows the control once the display has drawn it: a busy machine may take a while.
    int white = 0;
    // Tries up to 50 times with 50 ms between, about 2.5 seconds, and stops once both conditions
    // checked below hold. For a 300 x 40 field that is over 6000 white pixels and more than 20 of
    // other colours.
    for (int tries = 0; tries < 50; ++tries) {
        HDC screen = GetDC(nullptr);
        BitBlt(shot.Dc(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
        white = shot.CountColour(RGB(255, 255, 255), editor);
        if (white > area / 2 && area - white > 20) break;
        TesPumpAll();
        Sleep(50);
    }
    EXPECT_GT(white, area / 2) << "the control's ground";
    EXPECT_GT(area - white, 20) << "the field's text in the control";

    // The result is not checked, since the call also fails when the directory is there from an
    // earlier run.
    CreateDirectoryA("..\\screenshots", nullptr);
    EXPECT_TRUE(TesSaveBitmap(shot, "..\\screenshots\\field_editor.bmp"));
    PostKey(VK_F2);
    EXPECT_EQ(FieldText(m_record, NOTE), "Lunch on Thursday at noon");
    PumpRemoveEventEvent(Hwnd(), WM_PAINT, painter);
}

// A new entry not stored yet (a blank time slot's) has no text in any field: Shift+Enter on
// it opens its first text field, empty, and what is typed there is stored with the entry.
TEST_F(FieldEditor, ShiftEnterOnANewEntryOpensItsFirstFieldEmptyAndTheTextIsStored) {
    BackRecord fresh = BackRecCreate(m_rows);
    ASSERT_GT(fresh, 0);
    // Handed to the fixture's list so that it is released like the rows made by AddRow.
    m_records.push_back(fresh);
    ASSERT_FALSE(BackRecIsStored(fresh));
    PumpObject* block = AddEntry(m_multi.data(), fresh);
    ASSERT_NE(block, nullptr);
    Focus(block);
    // Calls the editor directly on the entry's block, not on a field, so the editor has to find
    // the first text field itself.
    EXPECT_EQ(RenderFieldEdit(Hwnd(), block, 1), 2) << "the editor opened";
    ASSERT_TRUE(Editing());
    EXPECT_EQ(Data()->EditedObject, Child(block, 0)) << "the first text field";
    EXPECT_EQ(EditorText(), "");
    Type("Ada");
    PostKey(VK_F2);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(FieldText(fresh, NAME), "Ada");
    EXPECT_EQ(m_kind->Count(PUMP_MSG_STORE_ENTRY), 1u) << "the section stores the new entry";
    // The record was not stored before, so this shows that leaving the field stored the entry as
    // well as the text.
    EXPECT_TRUE(BackRecIsStored(fresh));
}
