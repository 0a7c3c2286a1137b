// The running program edits a page's text where the user clicks it: the first click focuses
// the page's text, the next opens the page's own editor at the click, typed characters land
// in the page's rich text when editing ends, and a double click opens the page dialog.
#include <gtest/gtest.h>

#include <stdio.h>

#include <initializer_list>
#include <string>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pixels.h"
#include "mrv_richedit.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "sections/notepad/notepad_handlers.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace textclick {
namespace {

// Walks the program's section list from its head and gives the first section of the notepad page
// type whose leafWord is zero, or null when there is none. The result belongs to the open book, so
// it has to be looked up again after a close and reopen.
SectionInstance* FindPages(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == NOTE_PAGES_TYPE && !s->leafWord) return s;
    return nullptr;
}

// Starts at the pages section itself and goes back through prev to the nearest section with a
// nonzero leafWord, whose ownerData is read as leaf data. That leaf can belong to another section,
// so the caller has to compare leaf->section with its own.
SectionLeafData* LeafOf(SectionInstance* pages) {
    for (SectionInstance* walk = pages; walk; walk = walk->prev)
        if (walk->leafWord) return (SectionLeafData*)walk->ownerData;
    return nullptr;
}

// A page made as a user makes one: Ctrl+N's command, a title, OK.
bool NewPage(HWND window, SectionInstance* pages, const char* title) {
    SectionLeafData* leaf = LeafOf(pages);
    if (!leaf || leaf->section != pages) return false;
    // Sent, not posted, so the command's handler has returned before the dialog is looked up. The
    // lookup works because the dialog is still open at that point.
    SendMessageA(window, WM_COMMAND, leaf->newEntryCommand, 0);
    PumpPendingMessages();
    HWND dialog = NoteFindPageDialog(pages);
    if (!dialog) return false;
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, title);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    // Success is judged by the dialog window being gone: a dialog that stays open after OK gives
    // false.
    return !IsWindow(dialog);
}

// Follows the fixed chain of ids from the page body down to the rich-text element. Once a step is
// missing, at stays null through the remaining ids, so a broken chain gives null instead of a
// wrong object.
PumpObject* RichText(HWND window) {
    PumpObject* at = PumpGetObjectFromID(window, NOTE_ID_PAGE_BODY);
    const UINT path[] = {NOTE_ID_BODY_LAYOUT, NOTE_ID_TEXT_AREA, NOTE_ID_TEXT_OBJECT, NOTE_ID_INNER_LAYOUT,
                         NOTE_ID_RICH_TEXT};
    for (UINT id : path) at = at ? PumpGetChildObjectFromID(window, at, id) : nullptr;
    return at;
}

// Reads the third kindData slot as the control of a rich-text field, so it may only be given a
// rich-text element or null. A null element or an empty slot gives null.
HWND EditorWindowOf(PumpObject* rich) {
    auto* control = rich ? (BookRichFieldControl*)rich->attributes->kindData[2] : nullptr;
    return control ? control->window : nullptr;
}

// The page's stored note as plain text, read through an editor of its own.
std::string StoredText(HWND window, SectionInstance* pages) {
    // A record handle is good only when it is above zero, hence the test for zero or less below.
    BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
    if (page <= 0) return "no page";
    RECT place = {0, 0, 300, 200};
    CMrvRichEdit* own =
        RtfCreateEditor(window, nullptr, 0, &place, 0x7003, (uintptr_t)page, NOTE_F_NOTE, 48, nullptr, nullptr);
    // Failures come back as text too, so a comparison in a test fails with the name of the step
    // that went wrong.
    std::string text = "no editor";
    if (own) {
        // Holds at most 255 characters and the terminator; a longer note would be cut.
        char buffer[256] = "";
        GetWindowTextA(own->GetSafeHwnd(), buffer, sizeof buffer);
        text = buffer;
        // The editor was created on this record, so it is released before the record is closed.
        RtfReleaseEditor(own, (uintptr_t)page);
    }
    BackRecClose(page, 0);
    return text;
}

// Raises the section refresh and the page count before the turn, in that order, without looking at
// their answers; only a failed BookTurnTo gives false. The pumping afterwards lets messages queued
// by the turn run before a caller looks for page objects.
bool TurnToFirstPage(HWND window, SectionInstance* pages) {
    PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)pages, nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)pages, nullptr, nullptr);
    if (!BookTurnTo(window, 4104, pages, 0, 1)) return false;
    PumpPendingMessages();
    return true;
}

// Mouse messages at a point of the book window (client coordinates), the pointer there too.
void Mouse(HWND window, std::initializer_list<UINT> messages, POINT at) {
    // SetCursorPos takes screen coordinates while the messages carry client ones, so a copy of the
    // point is converted and the original is kept for the messages.
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    // The messages are posted, so nothing has been handled when this returns and the caller has to
    // pump. The button flag is set for a press and a double click, and is 0 for the release, when
    // the button is no longer down.
    for (UINT message : messages)
        PostMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

void Click(HWND window, POINT at) { Mouse(window, {WM_LBUTTONDOWN, WM_LBUTTONUP}, at); }

// Windows does not combine posted presses into a double click, so the second press is posted as
// WM_LBUTTONDBLCLK itself, between two releases.
void DoubleClick(HWND window, POINT at) {
    Mouse(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, at);
}

void Key(UINT key) {
    // The focus window is read once, so press and release go to the same window even if the key
    // moves the focus.
    HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    // The value is a repeat count of 1 with the two top bits set, which mark a key that was down
    // and is now released.
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
    PumpPendingMessages();
}

void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
        // Asked again for each character, because handling the previous one may have moved the
        // focus. The cast to BYTE keeps characters above 127 from being sign-extended.
        HWND focus = GetFocus();
        PostMessageA(focus, WM_CHAR, (BYTE)*c, 1);
        PumpPendingMessages();
    }
}

}  // namespace
}  // namespace textclick

namespace {

class NotepadTextClick : public testing::Test {
protected:
    void TearDown() override {
        // A failed ASSERT leaves the test before AppShutdown, so a book window may still exist
        // here. It is destroyed before the general clean-up.
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(NotepadTextClick, AClickOnAFocusedPagesTextOpensItsEditorAtTheClickAndTypingLandsInThePage) {
    TesTempDir dir;
    const std::string path = dir.File("Walk.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    // An ASSERT inside the start helper only leaves that helper, so its failure has to be checked
    // here before window and app are used.
    if (HasFatalFailure()) return;
    // Without SWP_NOACTIVATE the window is also activated, which matters because the test later
    // expects the keyboard focus in the editor.
    SetWindowPos(window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW);
    SectionInstance* pages = textclick::FindPages(app);
    ASSERT_TRUE(pages);
    ASSERT_TRUE(textclick::NewPage(window, pages, "Walk page")) << UtilGetErrorCode();
    {
        BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        const char words[] = "alpha beta gamma";
        // The size leaves out the terminator: 17 bytes less 1 stores the 16 characters. The note
        // starts as plain text, so the later check for rich text shows that ending the edit
        // converted it.
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_NOTE, words, (int)sizeof words - 1));
        ASSERT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
        BackRecClose(page, 0);
    }
    ASSERT_TRUE(textclick::TurnToFirstPage(window, pages));
    PumpObject* rich = textclick::RichText(window);
    ASSERT_TRUE(rich) << "the book shows the page";
    // The rich text hangs in the inner layout, which hangs in the text object, so the object that
    // takes the focus is two parents up.
    PumpObject* text = rich->parent ? rich->parent->parent : nullptr;
    ASSERT_TRUE(text && text->attributes->id == NOTE_ID_TEXT_OBJECT);
    HWND editor = textclick::EditorWindowOf(rich);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(IsWindowVisible(editor)) << "the text is not open before the click";

    // The point of the "b" of "beta" on the page.
    POINTL letter = {};
    // "alpha " is six characters long, so index 6 is the "b". The small offsets below move the
    // point from the corner of the letter into its left part, so that a click there puts the caret
    // before the letter and not after it.
    SendMessageA(editor, EM_POSFROMCHAR, (WPARAM)&letter, 6);
    POINT at = {letter.x + 2, letter.y + 4};
    MapWindowPoints(editor, window, &at, 1);
    ASSERT_TRUE(PtInRect(&rich->attributes->rect, at));

    {
        // Shown and selected, as a turn from its contents line leaves it, the page keeps its colour:
        // its text area is not painted as a selected entry.
        ASSERT_TRUE(BookSelectEntry(window, (BackRecord)text->attributes->entry));
        PumpPendingMessages();
        RECT client = {};
        GetClientRect(window, &client);
        TesCanvas shot(client.right, client.bottom);
        TesShootWindow(window, &shot);
        const RECT area = rich->attributes->rect;
        const int all = (area.right - area.left) * (area.bottom - area.top);
        // The limits leave room for the glyphs: in an area of 400 by 300, which is 120000 pixels,
        // more than 60000 must be white and fewer than 12000 black.
        EXPECT_GT(shot.CountColour(RGB(255, 255, 255), area), all / 2) << "the page's white";
        EXPECT_LT(shot.CountColour(RGB(0, 0, 0), area), all / 10) << "no selection's dark fill";
    }
    // The first click focuses the page as any entry; its editor stays closed.
    textclick::Click(window, at);
    EXPECT_TRUE(PumpUntil([&] { return PumpGetFocusState(window)->focused == text; }))
        << "the page's text takes the focus";
    // Expected to time out: it watches for longer than a double click can take. The wait also
    // keeps the next click from counting with this one as a double click.
    EXPECT_FALSE(PumpUntil([&] { return IsWindowVisible(editor) != FALSE; }, GetDoubleClickTime() + 300));

    // The next click opens the page's own editor at the click, with the keyboard.
    textclick::Click(window, at);
    // Both conditions are needed, since Type posts to whatever window has the focus.
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(editor) && GetFocus() == editor; }, 5000))
        << "visible " << IsWindowVisible(editor) << ", error " << UtilGetErrorCode();
    EXPECT_EQ(app->EditedObject, rich);
    // It lies over the text, inside its edge by a pixel.
    RECT shown = {};
    GetWindowRect(editor, &shown);
    // The rectangle is converted as two points, from the screen to the book window's client area,
    // where the object's rectangle is measured.
    MapWindowPoints(nullptr, window, (POINT*)&shown, 2);
    RECT inset = rich->attributes->rect;
    InflateRect(&inset, -1, -1);
    EXPECT_TRUE(EqualRect(&shown, &inset)) << shown.left << "," << shown.top << "," << shown.right << ","
                                           << shown.bottom << " over " << inset.left << "," << inset.top << ","
                                           << inset.right << "," << inset.bottom;
    CHARRANGE caret = {};
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&caret);
    EXPECT_EQ(caret.cpMin, caret.cpMax) << "a caret, not a selection";
    EXPECT_EQ(caret.cpMin, 6) << "the caret is where the user clicked";
    // Typed at position 6, the word and its trailing space fall between "alpha " and "beta", which
    // gives the text expected from the store below.
    textclick::Type("Walked ");
    EXPECT_TRUE(IsWindowVisible(editor)) << "the editor stays open while typing";

    // F2 leaves the editor and stores the page's rich text.
    textclick::Key(VK_F2);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(editor); }));
    EXPECT_EQ(app->EditedObject, nullptr);
    EXPECT_EQ(textclick::StoredText(window, pages), "alpha Walked beta gamma");
    {
        BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        // The field is read through a pointer, so it is checked before the record is closed.
        const char* note = (const char*)BackFieldGet(page, NOTE_F_NOTE, nullptr);
        EXPECT_TRUE(note && _strnicmp(note, "{\\rtf", 5) == 0) << "stored as rich text";
        BackRecClose(page, 0);
    }

    // A double click on the focused text opens the page dialog, not the editor.
    rich = textclick::RichText(window);
    ASSERT_TRUE(rich);
    text = rich->parent->parent;
    editor = textclick::EditorWindowOf(rich);
    // A double click is only meant to open the dialog on a focused text. If the focus has moved,
    // one click brings it back, and the wait after it keeps that click apart from the double
    // click.
    if (PumpGetFocusState(window)->focused != text) {
        textclick::Click(window, at);
        ASSERT_TRUE(PumpUntil([&] { return PumpGetFocusState(window)->focused == text; }));
        // The condition is never true, so this is a plain delay during which messages are still
        // handled.
        PumpUntil([] { return false; }, GetDoubleClickTime() + 100);
    }
    textclick::DoubleClick(window, at);
    HWND dialog = nullptr;
    // The predicate also stores the handle, so dialog is set when the wait succeeds and stays null
    // when it times out.
    EXPECT_TRUE(PumpUntil([&] { return (dialog = NoteFindPageDialog(pages)) != nullptr; }, 5000))
        << "the double click opens the page dialog";
    EXPECT_FALSE(IsWindowVisible(editor));
    if (dialog) {
        char title[64] = "";
        GetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, title, sizeof title);
        EXPECT_STREQ(title, "Walk page");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
        PumpPendingMessages();
    }

    // The arrow keys step between the page's title and its text.
    rich = textclick::RichText(window);
    ASSERT_TRUE(rich);
    text = rich->parent->parent;
    PumpObject* titleArea = PumpGetObjectFromID(window, NOTE_ID_RIGHT_TITLE_AREA);
    PumpObject* title = titleArea ? PumpGetChildObjectFromID(window, titleArea, NOTE_ID_TITLE_TEXT) : nullptr;
    ASSERT_TRUE(title);
    ASSERT_TRUE(PumpSetFocusObject(window, title));
    SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    PumpPendingMessages();
    EXPECT_EQ(PumpGetFocusState(window)->focused, text) << "Down from the title reaches the text";
    SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
    PumpPendingMessages();
    EXPECT_EQ(PumpGetFocusState(window)->focused, title) << "and Up goes back";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    // The shutdown has to come before the check of the editor list, which would otherwise still
    // hold the page's editor.
    AppShutdown(GetModuleHandleA(nullptr), window);
    EXPECT_EQ(RtfEditorList, nullptr) << "no page editor outlives the program";
}

TEST_F(NotepadTextClick, ClosingTheBookOrTheProgramWhileAPageIsEditedStoresTheTextAndLeavesNoEditorBehind) {
    TesTempDir dir;
    const std::string path = dir.File("Open.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    if (HasFatalFailure()) return;
    SetWindowPos(window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW);
    SectionInstance* pages = textclick::FindPages(app);
    ASSERT_TRUE(pages);
    ASSERT_TRUE(textclick::NewPage(window, pages, "Open page")) << UtilGetErrorCode();
    // Turns to the page and opens its text with two clicks: focus, then the editor.
    auto openText = [&]() -> HWND {
        // pages is captured by reference, so after the reopening below the same lambda works on
        // the new section. A null return at any step makes the caller's ASSERT fail.
        if (!textclick::TurnToFirstPage(window, pages)) return nullptr;
        PumpObject* rich = textclick::RichText(window);
        HWND editor = textclick::EditorWindowOf(rich);
        if (!editor) return nullptr;
        const RECT r = rich->attributes->rect;
        const POINT at = {(r.left + r.right) / 2, r.top + 10};
        textclick::Click(window, at);
        if (!PumpUntil([&] { return PumpGetFocusState(window)->focused == rich->parent->parent; })) return nullptr;
        // Lets the double-click time pass, because two quick clicks would open the page dialog
        // instead of the editor.
        PumpUntil([] { return false; }, GetDoubleClickTime() + 100);
        textclick::Click(window, at);
        if (!PumpUntil([&] { return IsWindowVisible(editor) && GetFocus() == editor; }, 5000)) return nullptr;
        return editor;
    };
    ASSERT_TRUE(openText());
    textclick::Type("Left open");

    // File Close while editing stores the text; the book opened again holds it.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->EditedObject, nullptr);
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    // The earlier section belonged to the closed book, so it is replaced before StoredText and
    // openText use it again.
    pages = textclick::FindPages(app);
    ASSERT_TRUE(pages);
    EXPECT_EQ(textclick::StoredText(window, pages), "Left open");

    // The program closed while editing leaves no page editor alive.
    ASSERT_TRUE(openText());
    // Leaves a fresh change in the open editor, so the shutdown meets an edit in progress.
    textclick::Type("!");
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
    EXPECT_EQ(RtfEditorList, nullptr) << "no page editor outlives the program";
}
