// The page dialog's web controls on a real book, driven by messages to its controls: a new
// page becomes a web page through its check box and is fetched from a server on the loopback
// address at save, OK waits for a real address, a stored web page shows when it was fetched
// and is fetched again only when its address changed, a failed fetch keeps the dialog open and
// stores nothing, and the open button hands the stored address to the http handler.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "book/book_handlers.h"
#include "message_boxes.h"
#include "note_fixture.h"
#include "page_server.h"
#include "recorder_handler.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_web.h"
#include "tsutil.h"

namespace {

// CheckDlgButton changes the mark without sending BN_CLICKED, so on its own the dialog would not
// react; the press that follows gives it its turn, with the new state already in place.
void Tick(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    TesNotePress(dialog, id);
}

// An id the dialog does not have reads as false here, and so does a control on a dialog that is
// itself hidden, because IsWindowVisible looks at the parents too.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The buffer starts empty, so a missing control gives an empty string; text beyond 511 characters
// is cut.
std::string ItemText(HWND dialog, int id) {
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Reads the string from the program's own resources, so the tests follow its wording instead of
// repeating it. An unknown id gives an empty string.
std::string ResourceText(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// A stored page's fields copied out as plain values, so they can be checked after the record is
// closed. The type starts at 0xFFFF so that a type that was never read cannot pass for the web
// type, 1.
struct Page {
    WORD type = 0xFFFF;
    std::string url, note;
    TesDateTime updated = {};
    bool found = false;
};

// Looks the page up by its Sequence through a record of its own, separate from any the test holds,
// and closes it before returning. When no record opens, the defaults come back with found false.
Page Read(SectionInstance* section, long sequence) {
    Page out;
    BackRecord page = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, sequence);
    if (page <= 0) return out;
    out.found = true;
    if (const void* type = BackFieldGet(page, NOTE_F_TYPE, nullptr)) memcpy(&out.type, type, sizeof out.type);
    if (const char* url = BackFieldGetText(page, NOTE_F_URL, 0)) out.url = url;
    // The field's size bounds the search for the terminating zero, so a note stored without one is
    // not read past its end; a size of zero or less gives an empty note.
    const int size = BackFieldGetSize(page, NOTE_F_NOTE);
    if (const char* note = (const char*)BackFieldGet(page, NOTE_F_NOTE, nullptr))
        out.note.assign(note, strnlen(note, size > 0 ? (size_t)size : 0));
    if (const void* when = BackFieldGet(page, NOTE_F_URL_UPDATED, nullptr)) memcpy(&out.updated, when, sizeof out.updated);
    BackRecClose(page, 0);
    return out;
}

const TesDateTime kFetched = {2022, 2, 3, 4, 5, 0, 0};

// A stored web page at Sequence 1.
BackRecord StoredWebPage(TesNoteBook& book, SectionInstance* section, const std::string& url) {
    // The record is returned still open, and the caller closes it with BackRecClose once its
    // dialogs are done.
    BackRecord page = book.Add(section, "stored", 1);
    const WORD web = 1;
    const std::string note = "<p>stored</p>";
    // The field changes and the record write all sit between BackTableBeginWrite and
    // BackTableEndWrite. The checks are EXPECT because a fatal ASSERT needs a function that
    // returns void.
    EXPECT_TRUE(BackTableBeginWrite(section->sectionTable));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_TYPE, &web, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL, url.c_str(), -1));
    // The size counts the terminating zero: 13 characters are stored as 14 bytes.
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_NOTE, note.c_str(), (int)note.size() + 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL_UPDATED, &kFetched, 1));
    EXPECT_TRUE(BackRecWrite(page, 1));
    EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    return page;
}

}  // namespace

TEST(NoteWebPageDialog, ANewPageBecomesAWebPageFetchedAtSave) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/site/index.htm", "<a href=\"next.htm\">next</a>");
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    TesScriptedMessageBoxes boxes;
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    EXPECT_EQ(ItemText(dialog, IDC_NOTEPAGE_URL), ResourceText(52229)) << "a new page's address hint";
    EXPECT_TRUE(Shown(dialog, IDC_NOTEPAGE_WEB));
    EXPECT_FALSE(Enabled(dialog, IDC_NOTEPAGE_URL)) << "a text page's address box is not in use";
    EXPECT_FALSE(Shown(dialog, IDC_NOTEPAGE_URL_CARD));
    // With a title, OK is enabled for a text page. That is the baseline: when OK goes grey after
    // the tick below, the address is the reason.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "Site");
    EXPECT_TRUE(Enabled(dialog, IDOK));

    Tick(dialog, IDC_NOTEPAGE_WEB, true);
    EXPECT_TRUE(Enabled(dialog, IDC_NOTEPAGE_URL));
    EXPECT_TRUE(Shown(dialog, IDC_NOTEPAGE_URL_CARD) && Enabled(dialog, IDC_NOTEPAGE_URL_CARD));
    EXPECT_FALSE(Shown(dialog, IDC_NOTEPAGE_URL_FETCH)) << "nothing fetched yet";
    EXPECT_FALSE(Enabled(dialog, IDC_NOTEPAGE_OPTION)) << "a web page is not ruled";
    EXPECT_FALSE(Enabled(dialog, IDOK)) << "OK waits for an address other than the hint";
    const std::string hint = ResourceText(52229);
    std::string upper = hint;
    // The cast matters because toupper is undefined for negative values, which a plain char may
    // hold for letters outside ASCII.
    for (char& c : upper) c = (char)toupper((unsigned char)c);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, upper.c_str());
    EXPECT_FALSE(Enabled(dialog, IDOK)) << "the hint in other letters is still the hint";
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, "");
    EXPECT_FALSE(Enabled(dialog, IDOK));
    // Setting the text is enough for OK to be judged again; no press is needed.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, server.Url("/site/index.htm").c_str());
    EXPECT_TRUE(Enabled(dialog, IDOK));
    // Filing a card asks for a Web addresses section; this book has none, and the page is
    // saved all the same.
    CheckDlgButton(dialog, IDC_NOTEPAGE_URL_CARD, BST_CHECKED);
    TesNotePress(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
    // The book was empty, so the new page has Sequence 1.
    const Page page = Read(section, 1);
    ASSERT_TRUE(page.found);
    EXPECT_EQ(page.type, 1);
    EXPECT_EQ(page.url, server.Url("/site/index.htm"));
    // The relative link is stored in full, resolved against the page's own address: next.htm
    // beside /site/index.htm becomes /site/next.htm.
    EXPECT_EQ(page.note, "<a href=\"" + server.Url("/site/next.htm") + "\">next</a>");
    TesDateTime now = {};
    UtilGetNow(&now);
    // Read leaves the time zeroed when the field is absent, so a matching year and day show that
    // the save stamped it.
    EXPECT_EQ(page.updated.year, now.year);
    EXPECT_EQ(page.updated.day, now.day);
    // One request in all: neither the tick nor the typed address caused a fetch.
    EXPECT_EQ(server.Served(), 1);
    EXPECT_EQ(boxes.Count(), 0u);
}

// One record stays open through three dialogs, and the server's count runs on across them: 0 after
// the plain save, 1 after the changed address, 2 after the fetch button.
TEST(NoteWebPageDialog, AStoredWebPageIsFetchedAgainOnlyWhenItsAddressChanged) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/a.htm", "<p>a</p>");
    server.Page("/b.htm", "<p>b</p>");
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord page = StoredWebPage(book, section, server.Url("/a.htm"));
    TesScriptedMessageBoxes boxes;

    // Unchanged: the stored text stands.
    HWND dialog = TesNoteOpenPageDialog(book, section, page);
    ASSERT_TRUE(dialog) << TesNoteError();
    EXPECT_EQ(ItemText(dialog, IDC_NOTEPAGE_URL), server.Url("/a.htm"));
    EXPECT_FALSE(Shown(dialog, IDC_NOTEPAGE_WEB)) << "a stored web page stays one";
    EXPECT_FALSE(Shown(dialog, IDC_NOTEPAGE_URL_CARD));
    EXPECT_TRUE(Shown(dialog, IDC_NOTEPAGE_URL_OPEN) && Shown(dialog, IDC_NOTEPAGE_URL_FETCH));
    EXPECT_TRUE(SendDlgItemMessageA(dialog, IDC_NOTEPAGE_URL_FETCH, BM_GETIMAGE, IMAGE_BITMAP, 0) != 0)
        << "the fetch button's picture";
    // The expected line is built from the record by NoteUrlBarText, so the test does not fix a
    // date format of its own.
    char expected[128] = "";
    ASSERT_TRUE(NoteUrlBarText(page, NOTE_F_URL_UPDATED, expected, sizeof expected));
    EXPECT_EQ(ItemText(dialog, IDC_NOTEPAGE_URL_FETCHED), expected) << "3829 with the last fetch";
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "renamed");
    TesNotePress(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
    // The server would have answered "<p>a</p>" for this address, so the old text shows that the
    // rename left the note alone.
    EXPECT_EQ(Read(section, 1).note, "<p>stored</p>");
    EXPECT_EQ(server.Served(), 0) << "no fetch for an unchanged address";

    // Changed: fetched at save.
    dialog = TesNoteOpenPageDialog(book, section, page);
    ASSERT_TRUE(dialog) << TesNoteError();
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, server.Url("/b.htm").c_str());
    TesNotePress(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
    Page read = Read(section, 1);
    EXPECT_EQ(read.note, "<p>b</p>");
    EXPECT_EQ(read.url, server.Url("/b.htm"));
    EXPECT_EQ(server.Served(), 1);

    // The fetch button fetches at once.
    dialog = TesNoteOpenPageDialog(book, section, page);
    ASSERT_TRUE(dialog) << TesNoteError();
    // The address stays the same and only the served text changes, so the new text can reach the
    // page only through the button's fetch.
    server.Page("/b.htm", "<p>b again</p>");
    TesNotePress(dialog, IDC_NOTEPAGE_URL_FETCH);
    // Counted before OK is pressed, which ties the second request to the button and not to the
    // save.
    EXPECT_EQ(server.Served(), 2);
    TesNotePress(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
    EXPECT_EQ(Read(section, 1).note, "<p>b again</p>");
    EXPECT_EQ(boxes.Count(), 0u);
    BackRecClose(page, 0);
}

TEST(NoteWebPageDialog, AFailedFetchKeepsTheDialogOpenAndStoresNothing) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    TesScriptedMessageBoxes boxes;
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "Gone");
    Tick(dialog, IDC_NOTEPAGE_WEB, true);
    // The server is up but was given no page at this path, so it is the fetch that fails, not the
    // check on the address.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, server.Url("/missing.htm").c_str());
    TesNotePress(dialog, IDOK);
    EXPECT_TRUE(IsWindow(dialog)) << "the address can be mended";
    EXPECT_EQ(boxes.Count(), 1u) << "the container's box";
    EXPECT_FALSE(Read(section, 1).found) << "no page stored";
    EXPECT_TRUE(IsWindowEnabled(dialog)) << "the dialog is given back";
    // The failed save left the dialog open, so the test has to close it itself.
    TesNotePress(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST(NoteWebPageDialog, TheOpenButtonHandsTheStoredAddressToTheHttpHandler) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord page = StoredWebPage(book, section, "http://tes.example/stored.htm");
    TesScriptedMessageBoxes boxes;
    HWND dialog = TesNoteOpenPageDialog(book, section, page);
    ASSERT_TRUE(dialog) << TesNoteError();
    // In place before the button is pressed, so that the opened address reaches the recorder.
    notepad_web::RecorderAsHandler recorder;
    // What the box holds is not yet the page's: the stored address is opened.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, "http://tes.example/typed.htm");
    TesNotePress(dialog, IDC_NOTEPAGE_URL_OPEN);
    EXPECT_EQ(recorder.WaitForArgument(), "http://tes.example/stored.htm");
    // Cancel drops the typed address, which was never saved.
    TesNotePress(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    BackRecClose(page, 0);
}
