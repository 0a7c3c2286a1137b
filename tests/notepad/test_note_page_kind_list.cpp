// The page dialog's page-kind list on a real book window: choosing a kind sets the dialog's web
// controls as the web check box does, the list follows the kind a stored page has and cannot
// change a kind that may not change, and each kind is drawn as its picture and name.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "book/book_handlers.h"
#include "note_fixture.h"
#include "pixels.h"
#include "sections/notepad/note_page_dialog_res.h"

namespace {

// LB_SETCURSEL does not notify the parent, so the selection change is sent as WM_COMMAND, with the
// notification in the high word and the list's window in lParam. SendMessage returns after the
// dialog has handled it, so its controls can be checked at once.
void KindChoose(HWND dialog, int kind) {
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_KIND, LB_SETCURSEL, kind, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NOTEPAGE_KIND, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_NOTEPAGE_KIND));
}

// The index is the kind itself: 0 for a text page, 1 for a web page. With nothing selected the
// list answers LB_ERR, which matches neither.
LRESULT KindChosen(HWND dialog) { return SendDlgItemMessageA(dialog, IDC_NOTEPAGE_KIND, LB_GETCURSEL, 0, 0); }
bool KindEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool KindTicked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Closes the dialog through Cancel, so a test that only looks at controls stores nothing.
void KindClose(HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
}

// Makes a stored page and turns it into a web page by writing type and address together in one
// table write, so no stored state has the one without the other. The record is returned open and
// the caller closes it.
BackRecord KindStoredWebPage(TesNoteBook& book, SectionInstance* section) {
    BackRecord page = book.Add(section, "site", 1);
    const WORD web = 1;
    EXPECT_TRUE(BackTableBeginWrite(section->sectionTable));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_TYPE, &web, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL, "http://127.0.0.1/", -1));
    EXPECT_TRUE(BackRecWrite(page, 1));
    EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    return page;
}

}  // namespace

TEST(NotePageKindList, ChoosingAKindSetsTheWebControlsAsTheCheckBoxDoes) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne("Journal");
    ASSERT_TRUE(section);
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    // The rest of the test picks kinds by index 0 and 1, so it stops here if the list does not
    // hold exactly two.
    ASSERT_EQ(SendDlgItemMessageA(dialog, IDC_NOTEPAGE_KIND, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(KindChosen(dialog), 0) << "a new page starts as a text page";
    EXPECT_TRUE(KindEnabled(dialog, IDC_NOTEPAGE_KIND));
    EXPECT_FALSE(KindEnabled(dialog, IDC_NOTEPAGE_URL));
    // The title comes first so that OK is already enabled. From here on a disabled OK can only
    // come from the kind or the address, which is what the next steps check.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "a page");
    ASSERT_TRUE(KindEnabled(dialog, IDOK));

    // Choosing the web kind must do all that ticking the web box does: tick it, open the address
    // box, show the card and take away the ruled lines.
    KindChoose(dialog, 1);
    EXPECT_TRUE(KindTicked(dialog, IDC_NOTEPAGE_WEB));
    EXPECT_TRUE(KindEnabled(dialog, IDC_NOTEPAGE_URL));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_URL_CARD)));
    EXPECT_FALSE(KindEnabled(dialog, IDC_NOTEPAGE_OPTION)) << "a web page has no ruled lines";
    EXPECT_FALSE(KindEnabled(dialog, IDOK)) << "a web page needs an address of its own";

    // Going back must undo each of these steps, including the disabled OK, so that trying the web
    // kind leaves nothing behind on a text page.
    KindChoose(dialog, 0);
    EXPECT_FALSE(KindTicked(dialog, IDC_NOTEPAGE_WEB));
    EXPECT_FALSE(KindEnabled(dialog, IDC_NOTEPAGE_URL));
    EXPECT_TRUE(KindEnabled(dialog, IDC_NOTEPAGE_OPTION));
    EXPECT_TRUE(KindEnabled(dialog, IDOK));

    // The check box and the list tell the same kind.
    CheckDlgButton(dialog, IDC_NOTEPAGE_WEB, BST_CHECKED);
    // CheckDlgButton changes the box without a click, so BN_CLICKED is sent by hand. This is the
    // other direction: the list must follow the box.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NOTEPAGE_WEB, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDC_NOTEPAGE_WEB));
    EXPECT_EQ(KindChosen(dialog), 1);
    KindChoose(dialog, 0);

    // A ruled page cannot become a web page, through either control.
    CheckDlgButton(dialog, IDC_NOTEPAGE_OPTION, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NOTEPAGE_OPTION, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, IDC_NOTEPAGE_OPTION));
    // While the page is ruled the whole list is disabled. Removing the rule and sending its click
    // again must enable it, so the lock follows the box and does not last.
    EXPECT_FALSE(KindEnabled(dialog, IDC_NOTEPAGE_KIND));
    CheckDlgButton(dialog, IDC_NOTEPAGE_OPTION, BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NOTEPAGE_OPTION, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, IDC_NOTEPAGE_OPTION));
    EXPECT_TRUE(KindEnabled(dialog, IDC_NOTEPAGE_KIND));

    // A web page without an address cannot be saved; chosen back as a text page it can.
    KindChoose(dialog, 1);
    // The address is emptied explicitly, so the disabled OK is tested for an empty box and not
    // just for whatever the dialog put there.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, "");
    EXPECT_FALSE(KindEnabled(dialog, IDOK));
    KindChoose(dialog, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
    // The saved order proves that the detour through the web kind left a page that can be stored
    // as text.
    EXPECT_EQ(book.Order(section), "a page");
}

TEST(NotePageKindList, AStoredPageShowsItsKindAndAWebPageKeepsIt) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne("Journal");
    ASSERT_TRUE(section);
    BackRecord text = book.Add(section, "words", 1);
    HWND dialog = TesNoteOpenPageDialog(book, section, text);
    ASSERT_TRUE(dialog) << TesNoteError();
    EXPECT_EQ(KindChosen(dialog), 0);
    // A stored text page may still change its kind; the stored web page below may not. The two
    // halves together show that the list is locked by kind and not simply because the page is
    // stored.
    EXPECT_TRUE(KindEnabled(dialog, IDC_NOTEPAGE_KIND));
    KindClose(dialog);
    BackRecClose(text, 0);

    // The first dialog is closed and its record given back before this one, so the second dialog
    // starts without another open on the same section.
    BackRecord web = KindStoredWebPage(book, section);
    dialog = TesNoteOpenPageDialog(book, section, web);
    ASSERT_TRUE(dialog) << TesNoteError();
    EXPECT_EQ(KindChosen(dialog), 1);
    EXPECT_FALSE(KindEnabled(dialog, IDC_NOTEPAGE_KIND)) << "a stored web page stays one";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_URL_FETCH)));
    KindClose(dialog);
    BackRecClose(web, 0);
}

// Printed into a canvas, the list shows each kind's picture without its corner colour and its
// name: the chosen one on the highlight, the other on white.
TEST(NotePageKindList, EachKindIsDrawnAsItsPictureAndName) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne("Journal");
    ASSERT_TRUE(section);
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    // Selecting the web page gives one item of each look: the text page drawn plain and the web
    // page drawn on the highlight.
    KindChoose(dialog, 1);
    HWND list = GetDlgItem(dialog, IDC_NOTEPAGE_KIND);
    RECT client, first, second;
    GetClientRect(list, &client);
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, 0, (LPARAM)&first), LB_ERR);
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, 1, (LPARAM)&second), LB_ERR);
    ASSERT_GE(second.bottom, second.top + 12) << "an item as high as the dialog's text";
    // The canvas starts in a teal that is none of white, the pictures' key colour or the two
    // picture colours, so an area the list does not paint cannot count for any of them.
    TesCanvas canvas(client.right, client.bottom, RGB(0, 128, 128));
    // With PW_CLIENTONLY the list's client area starts at the canvas's corner, so the item
    // rectangles from LB_GETITEMRECT can be used on the canvas unchanged.
    ASSERT_TRUE(PrintWindow(list, canvas.Dc(), PW_CLIENTONLY));

    const COLORREF white = RGB(255, 255, 255), highlight = GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF;
    const COLORREF key = RGB(255, 0, 255), textPaper = RGB(0xFF, 0xF8, 0xD0), webLine = RGB(0x15, 0x65, 0xC0);
    // Text and picture cover part of an item, so its background needs to fill just over half of
    // the area and not all of it.
    const int area = (first.right - first.left) * (first.bottom - first.top);
    EXPECT_GT(canvas.CountColour(white, first), area / 2) << "the text page's item on the list's white";
    EXPECT_GT(canvas.CountColour(highlight, second), area / 2) << "the chosen web page's item highlighted";
    EXPECT_EQ(canvas.CountColour(key, client), 0) << "the pictures' corner colour is left out";
    RECT pictures[2] = {first, second};
    // A picture is 16 pixels wide after a margin of 2, so for an item starting at 0 this strip
    // runs from 0 to 18. Limiting the count to it keeps the name's pixels out.
    for (RECT& r : pictures) r.right = r.left + 2 + 16;
    EXPECT_GT(canvas.CountColour(textPaper, pictures[0]), 20) << "the text page's picture";
    EXPECT_GT(canvas.CountColour(webLine, pictures[1]), 3) << "the web page's picture";
    RECT names[2] = {first, second};
    // The name begins 3 pixels after the picture, at 2 + 16 + 3 = 21 for an item starting at 0.
    // The picture is thus left out of the text count.
    for (RECT& r : names) r.left += 2 + 16 + 3;
    // Smoothed letters blend many of their pixels with the background, so a small number in the
    // exact text colour is enough. The second name is counted in the highlight's text colour,
    // because it is the chosen item.
    EXPECT_GT(canvas.CountColour(GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF, names[0]), 10) << "the text page's name";
    EXPECT_GT(canvas.CountColour(GetSysColor(COLOR_HIGHLIGHTTEXT) & 0xFFFFFF, names[1]), 10) << "the web page's name";
    KindClose(dialog);
}
