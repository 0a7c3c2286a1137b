// The running program's Notepad answering the book's requests: Copy puts a page's note on the
// clipboard as plain text; an address copied in becomes a page titled and noted with the
// address's own renderings; and the Go To dialog lists the titles in sort order or asks for a
// page number, and Go turns the book to the page chosen.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "section_class.h"
#include "sections/notepad/note_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

// Named: the area's files are compiled as one.
namespace noterequests {

// Entries with leafWord set are passed over even when their type matches, because they are heads;
// what comes back is a section whose sectionTable can be used directly. The first match in the
// list wins, and null means there is none, so callers assert on the result.
SectionInstance* SectionOfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord) return s;
    return nullptr;
}

// A field without text reads as an empty string, since a std::string must not be built from a null
// pointer.
std::string Title(BackRecord page) {
    const char* text = BackFieldGetText(page, NOTE_F_TITLE, 0);
    return text ? text : "";
}

// A page stored as the page dialog stores one: title, white, text, placed last.
BackRecord AddPage(HWND window, SectionInstance* pages, const char* title, const char* note) {
    BackTable table = pages->sectionTable;
    // Everything up to BackTableEndWrite is one write bracket on the table, so the place worked
    // out below and the record that takes it belong to the same write.
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord page = BackRecCreate(table);
    EXPECT_GT(page, 0);
    // Places count from 1: an empty table gives 0 + 1 = 1, and a table of three pages gives 4.
    const int32_t last = (int32_t)BackIndexGetCount(table, NOTE_F_SEQUENCE) + 1;
    const COLORREF white = NOTE_DEFAULT_PAGE_COLOUR;
    const WORD text = NOTE_PAGE_KIND_TEXT, style = 0;
    EXPECT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, title, -1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_SEQUENCE, &last, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_COLOUR, &white, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_TYPE, &text, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_STYLE, &style, 1));
    // A null note leaves the field unset. The length from strlen leaves out the terminating zero,
    // so the field holds only the note's own bytes.
    if (note) {
        EXPECT_TRUE(BackFieldSet(page, NOTE_F_NOTE, note, (int)strlen(note)));
    }
    // This runs before BackRecWrite, so that fields it adds to the record are stored by that same
    // write.
    EXPECT_TRUE(NoteEnsurePageFields(window, pages, page));
    EXPECT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    // The refresh is raised only after the bracket is closed, so handlers find the finished page.
    // The record is returned still open, and the caller must close it with BackRecClose.
    PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)pages, nullptr, nullptr);
    return page;
}

// Failures come back as marker texts, so a failed comparison tells a clipboard that would not open
// from one that holds no text.
std::string ClipboardText(HWND window) {
    std::string out;
    if (!OpenClipboard(window)) return "<not open>";
    // The handle belongs to the clipboard: it is locked, copied from and unlocked, but must not be
    // freed here.
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = (const char*)GlobalLock(data)) {
            out = text;
            GlobalUnlock(data);
        }
    } else {
        out = "<no text>";
    }
    CloseClipboard();
    return out;
}

// What the section gives for an entry as 5453 kind 4 in that format.
std::string Rendering(HWND window, SectionInstance* section, BackRecord entry, int format) {
    // Zeroed first, so reserved[0] stays null unless a handler puts a block there.
    EntryTextRequest request{};
    request.view = (EntrySectionView*)section;
    request.record = (INT_PTR)entry;
    // The request's format member carries the kind, 4; the format the caller asked for travels in
    // reserved[1].
    request.format = 4;
    request.reserved[1] = (uintptr_t)format;
    std::string out;
    if (PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL)
        return "<failed>";
    // The answer is a global memory block that passes to the caller, so unlike the clipboard's
    // handle it is freed once its text is copied.
    if (auto block = (HGLOBAL)request.reserved[0]) {
        if (const char* text = (const char*)GlobalLock(block)) {
            out = text;
            GlobalUnlock(block);
        }
        GlobalFree(block);
    }
    return out;
}

// Chooses the Notepad in the dialog's section list, as a user's choice does.
bool ChooseNotepad(HWND dialog, SectionInstance* pages) {
    HWND list = GetDlgItem(dialog, IDC_GOTO_SECTIONS);
    const int count = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        auto* item = (SectionInstance*)SendMessageA(list, CB_GETITEMDATA, (WPARAM)i, 0);
        // An item may stand for a head; its leaf data leads to the section behind it, and that is
        // what gets compared. Either the pages or their contents section counts as the Notepad.
        if (item && item->leafWord && item->ownerData) item = ((const SectionLeafData*)item->ownerData)->section;
        if (item != pages && item != NoteContentsOf(pages)) continue;
        SendMessageA(list, CB_SETCURSEL, (WPARAM)i, 0);
        // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand;
        // without it the dialog would not react to the new choice.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GOTO_SECTIONS, CBN_SELCHANGE), (LPARAM)list);
        return true;
    }
    return false;
}

// The texts come in the list's own order, so comparing the result checks order as well as content.
// An empty list gives an empty vector.
std::vector<std::string> Items(HWND combo) {
    std::vector<std::string> out;
    const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

// Section and page must match on the same side: the right page number on the left does not count
// if the section belongs to the right.
bool Shows(AppData* app, SectionInstance* pages, int page) {
    return (app->LeftSection == pages && app->LeftPage == page) || (app->RightSection == pages && app->RightPage == page);
}

class NotepadRequestsInProgram : public testing::Test {
protected:
    void Start(const std::string& path) {
        StartProgramWithNewBook(path, &m_window, &m_app);
        // A fatal failure inside a helper returns only from that helper, so it is checked here
        // before m_app is used. The tests wrap Start in ASSERT_NO_FATAL_FAILURE for the same
        // reason.
        ASSERT_FALSE(HasFatalFailure());
        m_pages = SectionOfType(m_app, NOTE_PAGES_TYPE);
        ASSERT_TRUE(m_pages) << "a new book has a Notepad";
    }
    void TearDown() override {
        // A test stopped by an ASSERT never reaches its AppShutdown call, so a book window still
        // open is destroyed here.
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    TesTempDir m_dir;
    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_pages = nullptr;
};

}  // namespace noterequests

using namespace noterequests;

TEST_F(NotepadRequestsInProgram, CopyPutsThePagesNoteOnTheClipboardAndAnAddressCopiedInTakesItsRenderings) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Copy.TS6")));
    BackRecord page = AddPage(m_window, m_pages, "Groceries",
                              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\plain\\f0 Buy {\\b fresh} milk}");
    ASSERT_GT(page, 0);
    // The copy command works on the selection, so it is emptied first and then holds just this
    // page.
    SelClearKeepMarked(m_window, nullptr);
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)page, 0));
    SendMessageA(m_window, WM_COMMAND, 2003, 0);
    PumpPendingMessages();
    EXPECT_EQ(ClipboardText(m_window), "Buy fresh milk") << "the note's words, not its control words";
    SelClearKeepMarked(m_window, nullptr);

    // An address copied into the Notepad, as a drop or paste copies it.
    SectionInstance* address = SectionOfType(m_app, 1024);
    ASSERT_TRUE(address) << "a new book has an Address section";
    BackRecord card = BackRecCreate(address->sectionTable);
    ASSERT_GT(card, 0);
    ASSERT_TRUE(BackFieldSet(card, 17, "Ada", -1));
    ASSERT_TRUE(BackFieldSet(card, 19, "Lovelace", -1));
    const int notesField = 39;
    ASSERT_TRUE(BackFieldSet(card, notesField, "Writes the first program", -1));
    ASSERT_TRUE(BackRecWrite(card, 1));
    // Both renderings are taken before the copy and serve as the expected title and note. The
    // checks below make sure they hold the card's own words, so two empty or failed texts cannot
    // pass as equal.
    const std::string second = Rendering(m_window, address, card, 1);
    const std::string third = Rendering(m_window, address, card, 2);
    ASSERT_NE(second.find("Lovelace"), std::string::npos) << second;
    ASSERT_NE(third.find("first program"), std::string::npos) << third;
    EntryCopyRequest copy{};
    copy.target = m_pages;
    copy.source = (INT_PTR)card;
    copy.flags = 1;
    ASSERT_TRUE(EntryCopyToSection(m_window, &copy)) << UtilGetErrorCode();
    // The request brings back the new page's record, which this test closes itself.
    auto made = (BackRecord)copy.copy;
    ASSERT_GT(made, 0);
    EXPECT_EQ(Title(made), second);
    const char* note = (const char*)BackFieldGet(made, NOTE_F_NOTE, nullptr);
    // The stored size bounds the string, as the bytes have no terminating zero to stop at.
    const size_t size = note ? (size_t)BackFieldGetSize(made, NOTE_F_NOTE) : 0;
    EXPECT_EQ(std::string(note ? note : "", size), third) << "kept without a terminating zero";
    COLORREF colour = 0;
    if (const void* v = BackFieldGet(made, NOTE_F_COLOUR, nullptr)) memcpy(&colour, v, sizeof colour);
    EXPECT_EQ(colour, NOTE_DEFAULT_PAGE_COLOUR);
    EntryCopyRequestRelease(&copy);
    BackRecClose(made, 0);
    BackRecClose(card, 0);
    BackRecClose(page, 0);
    // Each message box recorded during the test counts as a failure and is reported with its text.
    for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(NotepadRequestsInProgram, GoToListsTheTitlesInSortOrderOrAsksForAPageNumberAndGoTurnsThere) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("GoTo.TS6")));
    // The places become walrus 1, apple 2, cherry 3, apple 4: out of title order, and with one
    // title twice.
    for (const char* title : {"walrus", "apple", "cherry", "apple"}) {
        BackRecord page = AddPage(m_window, m_pages, title, nullptr);
        ASSERT_GT(page, 0);
        BackRecClose(page, 0);
    }
    ASSERT_TRUE(NoteChangeSortOrder(m_window, m_pages, NOTE_ORDER_TITLE)) << UtilGetErrorCode();
    PumpPendingMessages();
    SendMessageA(m_window, WM_COMMAND, 2015, 0);
    PumpPendingMessages();
    HWND dialog = TesFindShownWindow("Go To");
    ASSERT_TRUE(dialog) << "the Go To dialog is open";
    ASSERT_TRUE(ChooseNotepad(dialog, m_pages));
    HWND text = GetDlgItem(dialog, IDC_GOTO_TEXT);
    EXPECT_TRUE(IsWindowVisible(text));
    // Four pages give three items, because the repeated title is listed once.
    EXPECT_EQ(Items(text), (std::vector<std::string>{"apple", "cherry", "walrus"}));
    char label[128] = "", expected[128] = "";
    GetDlgItemTextA(dialog, IDC_GOTO_LABEL, label, sizeof label);
    // The expected label is loaded from the resources, so the check does not depend on its
    // wording.
    LoadStringA(UtilGetResourceModule(), 18119, expected, sizeof expected);
    EXPECT_STREQ(label, expected);

    // Go with a title: the book shows that page.
    SetWindowTextA(text, "cherry");
    SendMessageA(dialog, WM_COMMAND, IDC_GOTO_GO, 0);
    PumpPendingMessages();
    long position = 0;
    BackRecord cherry = BackRecSeek(m_pages->sectionTable, NOTE_F_TITLE, "cherry", 0, &position);
    ASSERT_GT(cherry, 0);
    // The page number is asked of the Notepad, as it depends on the sort order in force.
    const int cherryPage = NotePageOfRecord(m_pages, cherry, 0);
    EXPECT_TRUE(Shows(m_app, m_pages, cherryPage)) << "page " << cherryPage;
    BackRecClose(cherry, 0);

    // In page-number order the dialog asks for a number from 1; Go with 1 shows the first page.
    ASSERT_TRUE(NoteChangeSortOrder(m_window, m_pages, NOTE_ORDER_SEQUENCE));
    PumpPendingMessages();
    // Choosing the section again makes the open dialog take up the new order and switch from
    // titles to a number.
    ASSERT_TRUE(ChooseNotepad(dialog, m_pages));
    HWND number = GetDlgItem(dialog, IDC_GOTO_NUMBER);
    EXPECT_TRUE(IsWindowVisible(number));
    char shown[16] = "";
    GetWindowTextA(number, shown, sizeof shown);
    EXPECT_STREQ(shown, "1");
    SetWindowTextA(number, "4");
    SendMessageA(dialog, WM_COMMAND, IDC_GOTO_GO, 0);
    PumpPendingMessages();
    // Place 4 is the second "apple", the last page added, so the number typed is matched against
    // Sequence and not title order.
    BackRecord fourth = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 4);
    ASSERT_GT(fourth, 0);
    EXPECT_TRUE(Shows(m_app, m_pages, NotePageOfRecord(m_pages, fourth, 0)));
    BackRecClose(fourth, 0);
    // Go leaves the dialog open, which let it be used twice; it is cancelled before the program
    // shuts down.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpPendingMessages();
    for (const std::string& shownBox : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shownBox;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
