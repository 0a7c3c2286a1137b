// The card dialog's ties to the rest of the book, on a real book that holds a Notepad and an
// Address section besides the Web addresses, driven by messages to the dialog's control ids:
// a contact typed or looked up links the card and the Address entry both ways, a page captured
// from a server on the loopback address becomes a Notepad page linked both ways, a changed
// address captures again, a created card goes with Undo, and the dialog that asked for a card
// hears of it.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app_res.h"
#include "book/book_handlers.h"
#include "dialogs.h"
#include "entry/entry_handlers.h"
#include "fake_section_kind.h"
#include "page_server.h"
#include "refresh.h"
#include "refresh_handlers.h"
#include "section_registration.h"
#include "sections/address/address.h"
#include "sections/notepad/note_private.h"
#include "sections/sect_create.h"
#include "util_controls.h"
#include "util_tabs.h"
#include "web_fixture.h"

namespace {

// The tests pass this value whole to BackLinkExists to ask about one link, and its 0x400000 part
// alone to BackRecHasLinks to ask whether a card has any contact link left.
const DWORD kContactLink = 0x400001;
const DWORD kPageLink = 0x200001;

// The sequence counter belongs to the caller and is passed by pointer; SetUp hands the same
// counter to the Address section first and to this one after it.
BOOL CreateNotepad(BackFile file, BackTable sections, int* sequence) {
    return SectCreateKindSection(nullptr, SECTION_TYPE_NOTEPAD, file, sections, "Clippings", "Clippings", sequence,
                                 nullptr, nullptr);
}

// Streamed into failed assertions in SetUp, so that a section that will not register or load tells
// its code and message; with no error pending it gives a fixed text.
std::string ErrorText() {
    CTesException* error = UtilGetError();
    if (!error) return "no error";
    char text[1100] = "";
    error->GetErrorMessage(text, sizeof text);
    return std::to_string(error->m_code) + " " + text;
}

// Picks the first name of the name picker once it is made, as Enter in its list does.
int g_picked = 0;
// A CBT hook procedure. For HCBT_CREATEWND wParam is the window being made, so its class name
// tells the picker from the other windows the thread creates; g_picked counts the pickers seen.
LRESULT CALLBACK PickFirstName(int code, WPARAM wParam, LPARAM lParam) {
    char name[64] = "";
    if (code == HCBT_CREATEWND && GetClassNameA((HWND)wParam, name, sizeof name) && !strcmp(name, "TesNamePicker")) {
        ++g_picked;
        // Posted, not sent: at this moment the picker has not yet had its WM_CREATE, so it has no
        // list to pick from. The message waits in the queue until the picker's own message loop
        // takes it.
        PostMessageA((HWND)wParam, WM_COMMAND, IDOK, 0);
    }
    // The next hook's result is passed on, because a nonzero return for HCBT_CREATEWND would make
    // Windows destroy the window instead of showing it.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Each test gets a fresh book with a Web, a Notepad and an Address section and a session attached
// to its file. SetUp registers the kinds, creates the two extra sections, loads the book and only
// then looks up the instances and tables the tests read directly.
class UrlCardLinksTest : public testing::Test, protected TesUrlCardDialog {
protected:
    void SetUp() override {
        ASSERT_TRUE(UtilControlsInit());
        // The Address kind stands in as a fake that starts the divider leaves; the two real
        // kinds start through the program's own registration, which names their leaves.
        addressKind = std::make_unique<TesFakeSectionKind>(book.Hwnd(), 1024, "People", true);
        ASSERT_TRUE(AppRegisterSection(book.Hwnd(), UrlSectionClassInit, "Web", nullptr)) << ErrorText();
        ASSERT_TRUE(AppRegisterSection(book.Hwnd(), NotepadClassInit, "Notepad", nullptr)) << ErrorText();
        BackTable sections = book.Data()->SectionsTable;
        // One counter serves both sections created below, starting at 50.
        int sequence = 50;
        ASSERT_TRUE(SectCreateAddressSection(nullptr, book.File(), sections, "People", "People", &sequence, nullptr,
                                             nullptr))
            << UtilGetErrorCode();
        ASSERT_TRUE(CreateNotepad(book.File(), sections, &sequence)) << UtilGetErrorCode();
        // Loading comes after both sections are created, so the instance list walked below holds
        // them too. The instance returned is the Web section the card dialogs are opened on.
        section = book.LoadOne();
        ASSERT_NE(section, nullptr) << ErrorText();
        table = section->sectionTable;
        for (SectionInstance* s = book.Data()->SectionInstances; s; s = s->next) {
            // Instances with a nonzero leafWord are passed over. The walk goes on to the end of
            // the list, so if two instances of one type qualified the later one would be kept.
            if (s->leafWord) continue;
            if (s->type == NOTE_PAGES_TYPE) pages = s;
            if (s->type == 1024) people = s->sectionTable;
        }
        ASSERT_NE(pages, nullptr);
        ASSERT_GT(people, 0);
        // The address book the contact box looks names up in is the session's.
        ASSERT_EQ(BackSessionOpen(book.Hwnd(), &session), 1);
        ASSERT_TRUE(BackSessionAttachFile(session, book.File()));
        // The section borrows the fixture's session without owning it, so TearDown has to take the
        // handle out again before it closes the session.
        section->session = session;
    }
    // gtest calls this even when an assertion in SetUp failed, hence the checks on section and
    // session. The order matters: a dialog left open by a failed test goes first, then the section
    // drops the session handle, and the session is closed last.
    void TearDown() override {
        if (HWND open = UrlFindCardDialog(section)) DestroyWindow(open);
        if (section) section->session = 0;
        if (session) BackSessionClose(session);
    }
    // With no card given the dialog opens for a new card. A request stands for the dialog that
    // asked for the card and brings the notice and the link box into play.
    HWND Open(BackRecord card = 0, OpenEntryRequest* asked = nullptr) {
        return OpenCardDialog(book, section, card, asked);
    }
    // BM_SETCHECK changes the box without sending the dialog a BN_CLICKED, so this shows what the
    // dialog reads from the box when it stores, not how it answers a click.
    static void Tick(HWND dialog, int id, bool on) {
        SendMessageA(Item(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // Reads the control's own WS_VISIBLE style. IsWindowVisible would also say no whenever a
    // parent window is hidden, which would mix up the dialog's choice with the state of its
    // parents.
    static bool Shown(HWND dialog, int id) { return (GetWindowLongA(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    // The tests take 0 as no such card. A card that is found comes back as an open record, which
    // the caller closes with BackRecClose.
    BackRecord ByTitle(const char* title) { return BackRecFind(table, URL_F_TITLE, title, 1); }
    // A null text becomes a marker, so a field without text differs from an empty one in a failed
    // comparison and std::string is not built from a null pointer.
    static std::string Field(BackRecord r, int field) {
        const char* text = BackFieldGetText(r, field, 0);
        return text ? text : "<none>";
    }
    // Takes the length from the field size instead of looking for a terminating zero, so the whole
    // content can be searched; a missing or empty field gives an empty string.
    static std::string Bytes(BackRecord r, int field) {
        const char* bytes = (const char*)BackFieldGet(r, field, nullptr);
        const int size = BackFieldGetSize(r, field);
        return bytes && size > 0 ? std::string(bytes, (size_t)size) : std::string();
    }
    // Reads a field of up to four bytes as a number, and gives -1 for a field without a value. A
    // stored 0xFFFFFFFF would read as -1 as well, since long has 32 bits on Windows.
    static long Number(BackRecord r, int field) {
        const void* value = BackFieldGet(r, field, nullptr);
        int size = BackFieldGetSize(r, field);
        // Starts at zero because a shorter field fills just the low bytes: a two-byte field
        // holding 03 00 leaves the upper half untouched and reads as 3.
        uint32_t n = 0;
        if (!value) return -1;
        memcpy(&n, value, size < 4 ? size : 4);
        return (long)n;
    }
    // Writes an Address entry straight into the table and returns its record still open, so the
    // caller must close it. The checks are EXPECT because gtest's ASSERT macros return without a
    // value and cannot be used in a function that returns one.
    BackRecord Person(const char* first, const char* last) {
        EXPECT_TRUE(BackTableBeginWrite(people));
        BackRecord r = BackRecCreate(people);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_FIRST_NAME, 0, first, -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_LAST_NAME, 0, last, -1));
        EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
        EXPECT_TRUE(BackTableEndWrite(people, 1));
        return r;
    }
    // Unlike Person this closes the record itself. The caller chooses the sequence number, which
    // is what a captured page is later placed after.
    void AddNotepadPage(const char* title, int32_t sequence) {
        ASSERT_TRUE(BackTableBeginWrite(pages->sectionTable));
        BackRecord r = BackRecCreate(pages->sectionTable);
        ASSERT_GT(r, 0);
        EXPECT_TRUE(BackFieldSetText(r, NOTE_F_TITLE, 0, title, -1));
        EXPECT_TRUE(BackFieldSet(r, NOTE_F_SEQUENCE, &sequence, 1));
        EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
        BackRecClose(r, 0);
        EXPECT_TRUE(BackTableEndWrite(pages->sectionTable, 1));
    }
    // Counts through the sequence index, so the number comes from the stored table and not from
    // the instance's cached pageCount.
    long NotepadPages() { return BackIndexGetCount(pages->sectionTable, NOTE_F_SEQUENCE); }
    // The refreshes the store queued, run as the book's idle turn runs them.
    void DrainRefreshes() {
        PumpMsg msg{};
        msg.window = book.Hwnd();
        AppDrainRefreshQueue(&msg, nullptr);
    }

    TesUrlBook book{false};
    // Declared after the book and so destroyed before it, while the book window the fake kind was
    // set up with is still there.
    std::unique_ptr<TesFakeSectionKind> addressKind;
    SectionInstance* section = nullptr;
    SectionInstance* pages = nullptr;
    BackTable table = 0;
    BackTable people = 0;
    BackSession session = 0;
};

// One card goes through four stores: Ann typed in full, Bob looked up by last name, the box
// emptied, and Ann again from the picker. Each store starts from the links the one before it left,
// so the order of the steps cannot be changed freely.
TEST_F(UrlCardLinksTest, AContactTypedOrLookedUpLinksTheCardAndTheAddressEntryBothWays) {
    BackRecord ann = Person("Ann", "Lee");
    BackRecord bob = Person("Bob", "Stone");
    ASSERT_GT(ann, 0);
    ASSERT_GT(bob, 0);

    // Typed in full and stored without leaving the box: the store looks it up.
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Bank");
    Type(dialog, 1012, "Ann Lee");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecord card = ByTitle("Bank");
    ASSERT_GT(card, 0);
    EXPECT_EQ(Field(card, URL_F_CONTACT_NAME), "Ann Lee");
    // The two directions are asked for separately here and below, so a link made or removed on one
    // side alone fails the test.
    EXPECT_TRUE(BackLinkExists(card, ann, kContactLink));
    EXPECT_TRUE(BackLinkExists(ann, card, kContactLink));

    // On the stored card a last name looked up on leaving the box becomes the entry's shown
    // name, and the link moves to that entry.
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog, 1012), "Ann Lee");
    // In lower case and without the first name, so the full name with its capitals can reach the
    // box only by way of the lookup.
    Type(dialog, 1012, "stone");
    // The test types without moving the focus, so it sends by hand the notification an edit
    // control gives its parent on losing it: the control id and EN_KILLFOCUS in wParam, the
    // control's handle in lParam.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1012, EN_KILLFOCUS), (LPARAM)Item(dialog, 1012));
    EXPECT_EQ(TextOf(dialog, 1012), "Bob Stone");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    // The record opened after the first store stays open through the whole test, and what the
    // later stores wrote is read through it.
    EXPECT_EQ(Field(card, URL_F_CONTACT_NAME), "Bob Stone");
    EXPECT_FALSE(BackLinkExists(card, ann, kContactLink));
    EXPECT_FALSE(BackLinkExists(ann, card, kContactLink));
    EXPECT_TRUE(BackLinkExists(card, bob, kContactLink));
    EXPECT_TRUE(BackLinkExists(bob, card, kContactLink));

    // An emptied box drops the contact and its links.
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1012, "");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_FALSE(BackLinkExists(card, bob, kContactLink));
    EXPECT_FALSE(BackLinkExists(bob, card, kContactLink));
    // Asks by the kind of link instead of by partner, so a contact link to some third entry would
    // be noticed too.
    EXPECT_FALSE(BackRecHasLinks(card, 0x400000));

    // The picker: its first name picked (as Enter picks it) goes into the box and is linked.
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    g_picked = 0;
    // The hook is limited to this thread and its procedure is in this process, which is why no
    // module handle is needed.
    HHOOK hook = SetWindowsHookExA(WH_CBT, PickFirstName, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    // The checks after this count on the picker opening and closing within the click: the posted
    // IDOK is handled in the picker's own loop, and the hook can be removed as soon as the click
    // returns.
    Click(dialog, 1013);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_picked, 1);
    // Ann Lee comes before Bob Stone by first name and by last name, so the expected first entry
    // does not depend on which of the two orders the list.
    EXPECT_EQ(TextOf(dialog, 1012), "Ann Lee");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_TRUE(BackLinkExists(card, ann, kContactLink));
    EXPECT_TRUE(BackLinkExists(ann, card, kContactLink));
    BackRecClose(card, 0);
    BackRecClose(ann, 0);
    BackRecClose(bob, 0);
}

// Two cards take the two ways out of the contact-not-found dialog: cancelled, the card is stored
// with a name and no link; with a new contact made, it is stored with both.
TEST_F(UrlCardLinksTest, ANameNoOneHasOffersANewContactWhichIsLinkedAndWithoutOneTheCardKeepsTheTypedName) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Florist");
    Type(dialog, 1012, "Nobody Known");
    {
        TesScriptedDialogs dialogs;
        // Cancelling here turns down just the new contact. The store goes on, which is why the
        // card dialog is expected to be closed afterwards.
        dialogs.Answer(IDCANCEL);
        Click(dialog, IDOK);
        EXPECT_EQ(dialogs.Count(), 1u) << "the contact-not-found dialog";
    }
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecord card = ByTitle("Florist");
    ASSERT_GT(card, 0);
    EXPECT_EQ(Field(card, URL_F_CONTACT_NAME), "Nobody Known");
    EXPECT_FALSE(BackRecHasLinks(card, 0x400000));
    BackRecClose(card, 0);

    // The contact made there is the card's contact, linked both ways.
    addressKind->SetWritesEntries(true);
    const long people_before = BackIndexGetCount(people, 0);
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Baker");
    Type(dialog, 1012, "Nora Fields");
    {
        TesScriptedDialogs dialogs;
        // The callback gets the not-found dialog and clicks its button 107, sent in the form a
        // real button uses. The count of people further down shows that this makes exactly one
        // entry.
        dialogs.Answer(IDOK, [](HWND notFound) {
            SendMessageA(notFound, WM_COMMAND, MAKEWPARAM(107, BN_CLICKED), (LPARAM)GetDlgItem(notFound, 107));
        });
        Click(dialog, IDOK);
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_EQ(BackIndexGetCount(people, 0), people_before + 1);
    card = ByTitle("Baker");
    ASSERT_GT(card, 0);
    // Reaches the contact through the card's link and not by searching for the name, so a person
    // who was written but not linked would fail here.
    BackRecord made = UrlGetLinkedContact(book.Hwnd(), card);
    ASSERT_GT(made, 0);
    // The typed text was one string; the entry must have it divided, Nora as the first name and
    // Fields as the last.
    EXPECT_EQ(Field(made, ADDR_F_FIRST_NAME), "Nora");
    EXPECT_EQ(Field(made, ADDR_F_LAST_NAME), "Fields");
    EXPECT_TRUE(BackLinkExists(made, card, kContactLink));
    EXPECT_EQ(Field(card, URL_F_CONTACT_NAME), "Nora Fields");
    BackRecClose(made, 0);
    BackRecClose(card, 0);
}

// Follows one capture from the ticked box through the stored page and its links to the Notepad's
// refresh, then opens the stored card again to see which controls it shows and which addresses its
// buttons open.
TEST_F(UrlCardLinksTest, ACapturedPageBecomesTheLastNotepadPageLinkedBothWays) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/rates/today.htm", "<p>Rates</p><a href=\"week.htm\">week</a>");
    AddNotepadPage("first", 1);
    AddNotepadPage("second", 2);
    // A planted count that matches neither the two pages there now nor the three after the
    // capture, so the -1 checked later can come only from the refresh.
    pages->pageCount = 4;
    const std::string address = server.Url("/rates/today.htm");

    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Shown(dialog, 1047)) << "a new card has no page";
    Type(dialog, 1000, "Rates");
    Type(dialog, 1001, address.c_str());
    // Box 1060 asks for the capture. Without it the typed address would be stored with no page
    // fetched.
    Tick(dialog, 1060, true);
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    // At least one and not exactly one, so the test does not fix how many requests a capture
    // makes.
    EXPECT_GE(server.Served(), 1);

    BackRecord card = ByTitle("Rates");
    ASSERT_GT(card, 0);
    BackRecord page = UrlOpenAttachedPage(card);
    ASSERT_GT(page, 0);
    EXPECT_EQ(BackRecGetTable(page), pages->sectionTable);
    EXPECT_EQ(Field(page, NOTE_F_URL), address);
    EXPECT_EQ(Field(page, NOTE_F_TITLE), "Rates");
    EXPECT_EQ(Number(page, NOTE_F_TYPE), 1) << "a web page";
    EXPECT_EQ(Number(page, NOTE_F_SEQUENCE), 3) << "after the Notepad's two pages";
    // The page links to week.htm without a path. Resolved against /rates/today.htm it must become
    // the server's /rates/week.htm, which keeps the link working when the text is read from the
    // Notepad.
    EXPECT_NE(Bytes(page, NOTE_F_NOTE).find(server.Url("/rates/week.htm")), std::string::npos)
        << "the captured text with its links made absolute: " << Bytes(page, NOTE_F_NOTE);
    EXPECT_TRUE(BackLinkExists(card, page, kPageLink));
    EXPECT_TRUE(BackLinkExists(page, card, kPageLink));
    EXPECT_EQ(NotepadPages(), 3);
    // The Notepad hears that its pages changed and counts them again.
    DrainRefreshes();
    // The notice waits in the refresh queue, so this has to come after the drain. The planted 4
    // gives way to -1, the mark of a count to be taken anew.
    EXPECT_EQ(pages->pageCount, -1);

    // The stored card shows its page instead of the capture box.
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Shown(dialog, 1047));
    EXPECT_TRUE(Shown(dialog, 1065));
    EXPECT_FALSE(Shown(dialog, 1060));
    {
        // Without a browser engine the page button opens the page's address, and the go button
        // the typed one, with the system's browser.
        RecorderAsBrowser recorder;
        Click(dialog, 1047);
        // Typed after the page button was clicked, so the two launches carry different addresses
        // and each can be traced to its button.
        Type(dialog, 1001, "http://127.0.0.1:9/typed");
        Click(dialog, 1002);
        std::vector<std::string> seen = recorder.Wait(2);
        std::sort(seen.begin(), seen.end());  // the two runs may finish in either order
        std::vector<std::string> expected{address, "http://127.0.0.1:9/typed"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
    }
    // Cancelled so that the address typed for the go button is not stored and no new capture
    // starts.
    Click(dialog, IDCANCEL);
    BackRecClose(page, 0);
    BackRecClose(card, 0);
}

// One card moves from /a.htm to /b.htm without keeping the old page and on to /c.htm keeping it,
// so the Notepad holds 1, 1 and then 2 pages. The last part tries an address that cannot be read.
TEST_F(UrlCardLinksTest, AChangedAddressWarnsOnceAndCapturesAgainKeepingTheOldPageOnlyWhenAsked) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/a.htm", "<p>A</p>");
    server.Page("/b.htm", "<p>B</p>");
    server.Page("/c.htm", "<p>C</p>");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Moving");
    Type(dialog, 1001, server.Url("/a.htm").c_str());
    Tick(dialog, 1060, true);
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecord card = ByTitle("Moving");
    ASSERT_GT(card, 0);
    ASSERT_EQ(NotepadPages(), 1);

    // One change of address: the path typed, whether the box that keeps the old page is ticked,
    // and the number of Notepad pages expected after the store.
    struct Case {
        const char* path;
        bool keep;
        long pagesAfter;
    };
    // The order is part of the test: the second case starts from the page the first one captured,
    // which is why the kept page is checked against /b.htm below.
    for (const Case& c : {Case{"/b.htm", false, 1}, Case{"/c.htm", true, 2}}) {
        SCOPED_TRACE(c.path);
        // Opened before the store, because afterwards the card no longer leads to this page and
        // the old record could not be found through it.
        BackRecord old = UrlOpenAttachedPage(card);
        ASSERT_GT(old, 0);
        dialog = Open(card);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(Shown(dialog, 1059)) << "no warning before the address changes";
        Type(dialog, 1001, server.Url(c.path).c_str());
        // Nothing but the typing has happened since the last check, so the warning and the keep
        // box come with the change of text and not with OK.
        EXPECT_TRUE(Shown(dialog, 1059));
        EXPECT_TRUE(Shown(dialog, 1058));
        EXPECT_NE(SendMessageA(Item(dialog, 1059), STM_GETICON, 0, 0), 0) << "the warning icon";
        Tick(dialog, 1058, c.keep);
        Click(dialog, IDOK);
        ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
        EXPECT_EQ(NotepadPages(), c.pagesAfter);
        EXPECT_FALSE(BackLinkExists(card, old, kPageLink)) << "the old page is let go";
        BackRecord now = UrlOpenAttachedPage(card);
        ASSERT_GT(now, 0);
        EXPECT_EQ(Field(now, NOTE_F_URL), server.Url(c.path));
        EXPECT_TRUE(BackLinkExists(now, card, kPageLink));
        // The old page's own fields and links are read just when it was kept. In the other case
        // the page has left the Notepad, and the link from the card's side is all there is to
        // check.
        if (c.keep) {
            EXPECT_EQ(Field(old, NOTE_F_URL), server.Url("/b.htm")) << "the kept page is still there";
            EXPECT_FALSE(BackLinkExists(old, card, kPageLink));
        }
        BackRecClose(now, 0);
        BackRecClose(old, 0);
    }

    // An address whose page cannot be read: the box says so, the dialog stays open and the
    // card keeps its page, linked and in its Notepad.
    BackRecord kept = UrlOpenAttachedPage(card);
    ASSERT_GT(kept, 0);
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1001, "http://127.0.0.1:9/gone.htm");
    {
        TesScriptedMessageBoxes boxes;
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 1u) << "the capture's failure";
    }
    EXPECT_EQ(UrlFindCardDialog(section), dialog);
    EXPECT_TRUE(BackLinkExists(card, kept, kPageLink));
    EXPECT_TRUE(BackLinkExists(kept, card, kPageLink));
    // Still the two pages left by the loop, the kept /b.htm and the linked /c.htm.
    EXPECT_EQ(NotepadPages(), 2);
    Click(dialog, IDCANCEL);
    // Cancelling discards the typed address; the card's field still has the one whose page it is
    // linked to.
    EXPECT_EQ(Field(card, URL_F_ADDRESS), server.Url("/c.htm"));
    BackRecClose(kept, 0);
    BackRecClose(card, 0);
}

// Answers the undo barrier with a failure, which makes the store stop at that step.
int FailBarrier(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

// A store that stops after the new address's page was read (here at the undo barrier) leaves
// the book as it was: the card keeps its old page, linked both ways and in its Notepad, and the
// page read for the new address is never kept. Stored again, the old page goes.
TEST_F(UrlCardLinksTest, AStoreThatStopsAfterTheNewCaptureKeepsTheOldPage) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/old.htm", "<p>Old</p>");
    server.Page("/new.htm", "<p>New</p>");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Stopping");
    Type(dialog, 1001, server.Url("/old.htm").c_str());
    Tick(dialog, 1060, true);
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecord card = ByTitle("Stopping");
    ASSERT_GT(card, 0);
    BackRecord old = UrlOpenAttachedPage(card);
    ASSERT_GT(old, 0);

    // The cancelled round comes first and must leave the card and its page untouched, so the
    // second round can start from the same state with the same old record.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled after the stop" : "stored after the stop");
        dialog = Open(card);
        ASSERT_NE(dialog, nullptr);
        Type(dialog, 1001, server.Url("/new.htm").c_str());
        // Added after the dialog is open, so opening it does not meet the handler, and at the
        // front, so it answers before the book's own handlers.
        PumpHandler* stop = PumpAddEventEvent(book.Hwnd(), PUMP_MSG_UNDO_BARRIER, PUMP_FRONT, nullptr, FailBarrier,
                                              nullptr);
        ASSERT_NE(stop, nullptr);
        {
            TesScriptedMessageBoxes boxes;
            Click(dialog, IDOK);
        }
        // Removed before the assertions that follow, since a failed ASSERT leaves the function and
        // would leave the handler in place. The second OK also needs the barrier to pass again.
        PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_UNDO_BARRIER, stop);
        ASSERT_EQ(UrlFindCardDialog(section), dialog) << "the stopped store leaves the dialog open";
        EXPECT_TRUE(BackLinkExists(card, old, kPageLink));
        EXPECT_TRUE(BackLinkExists(old, card, kPageLink));
        EXPECT_EQ(NotepadPages(), 1);
        EXPECT_EQ(Field(old, NOTE_F_URL), server.Url("/old.htm"));
        if (cancel) {
            Click(dialog, IDCANCEL);
            EXPECT_EQ(Field(card, URL_F_ADDRESS), server.Url("/old.htm"));
            BackRecord still = UrlOpenAttachedPage(card);
            // Compares record ids, so the check does not depend on two openings of one page giving
            // the same handle value.
            EXPECT_EQ(BackRecGetId(still), BackRecGetId(old));
            if (still > 0) BackRecClose(still, 0);
            continue;
        }
        // The new address is still in the box of the dialog that stayed open, so nothing is typed
        // again; the same store now runs to its end.
        Click(dialog, IDOK);
        ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
        EXPECT_EQ(Field(card, URL_F_ADDRESS), server.Url("/new.htm"));
        EXPECT_EQ(NotepadPages(), 1) << "the old page went, the new one came";
        EXPECT_FALSE(BackLinkExists(card, old, kPageLink));
        BackRecord now = UrlOpenAttachedPage(card);
        ASSERT_GT(now, 0);
        EXPECT_EQ(Field(now, NOTE_F_URL), server.Url("/new.htm"));
        BackRecClose(now, 0);
    }
    BackRecClose(old, 0);
    BackRecClose(card, 0);
}

// The failure must come before the card is written: the dialog stays open, no card has the title
// and no page is added.
TEST_F(UrlCardLinksTest, ACaptureWithoutANotepadThatTakesPagesLeavesTheDialogOpen) {
    // A Notepad whose row is hidden takes no captured page.
    DWORD flags = 0;
    const void* value = BackFieldGet(pages->sectionRecord, 12, nullptr);
    // The present flags are read first so that setting bit 0x4 keeps the others. A field without a
    // value leaves flags at 0.
    if (value) memcpy(&flags, value, sizeof flags);
    flags |= 0x4;
    ASSERT_TRUE(BackTableBeginWrite(book.Data()->SectionsTable));
    // The record is locked before it is changed, and the table's write bracket is opened before
    // the lock and closed after the write.
    ASSERT_TRUE(BackRecLock(pages->sectionRecord));
    ASSERT_TRUE(BackFieldSet(pages->sectionRecord, 12, &flags, 1));
    ASSERT_TRUE(BackRecWrite(pages->sectionRecord, 1));
    ASSERT_TRUE(BackTableEndWrite(book.Data()->SectionsTable, 1));
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Nowhere");
    Type(dialog, 1001, "http://127.0.0.1:9/none");
    Tick(dialog, 1060, true);
    {
        TesScriptedMessageBoxes boxes;
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 1u) << "the failure is reported";
    }
    EXPECT_EQ(UrlFindCardDialog(section), dialog) << "the dialog stays open";
    EXPECT_EQ(ByTitle("Nowhere"), 0);
    EXPECT_EQ(NotepadPages(), 0);
}

// Checks Undo for both kinds of store: for a card the dialog created, the record goes; for one
// that was there before, the title comes back.
TEST_F(UrlCardLinksTest, UndoTakesACreatedCardAwayAgainAndGivesAChangedOneItsStoredContents) {
    AppData* app = book.Data();
    // Undo and Redo both start out marked empty, so the Undo below concerns the card stored here.
    app->UndoGroupEmpty = TRUE;
    app->RedoGroupEmpty = TRUE;
    const long before = BackIndexGetCount(table, URL_F_TITLE_INDEX);
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Fleeting");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecord card = ByTitle("Fleeting");
    ASSERT_GT(card, 0);
    // Closed before Undo runs, so the test holds no open record on the card that is about to go.
    BackRecClose(card, 0);
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), before + 1);
    // Checked first, because a command with no handler would do nothing and the failure would then
    // look like a broken Undo.
    ASSERT_TRUE(PumpIsCommandRegistered(book.Hwnd(), CMD_EDIT_UNDO));
    SendMessageA(book.Hwnd(), WM_COMMAND, CMD_EDIT_UNDO, 0);
    EXPECT_EQ(ByTitle("Fleeting"), 0);
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), before);

    // A stored card changed in the dialog gets its stored contents back.
    book.Put(table, "Steady", "http://steady.example/");
    card = ByTitle("Steady");
    ASSERT_GT(card, 0);
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Changed");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecClose(card, 0);
    EXPECT_EQ(ByTitle("Steady"), 0);
    ASSERT_TRUE(PumpIsCommandRegistered(book.Hwnd(), CMD_EDIT_UNDO));
    SendMessageA(book.Hwnd(), WM_COMMAND, CMD_EDIT_UNDO, 0);
    card = ByTitle("Steady");
    EXPECT_GT(card, 0) << "the title is back";
    if (card > 0) BackRecClose(card, 0);
    EXPECT_EQ(ByTitle("Changed"), 0);
}

// Looks at the pixels of the button bitmaps, which catches a picture whose magenta key colour was
// not replaced as well as one that came out blank.
TEST_F(UrlCardLinksTest, TheGoContactAndPageButtonsShowTheirPicturesOnTheButtonFace) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    for (int id : {1002, 1013, 1047}) {
        SCOPED_TRACE(id);
        // BM_GETIMAGE hands out the bitmap the button goes on using, so the test reads it and does
        // not delete it.
        auto bitmap = (HBITMAP)SendMessageA(Item(dialog, id), BM_GETIMAGE, IMAGE_BITMAP, 0);
        ASSERT_TRUE(bitmap);
        BITMAP info{};
        ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        bool magenta = false, face_seen = false, drawn = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // A COLORREF holds red, green and blue in its low 24 bits; the top byte is masked
                // off here and in face so that the two compare by colour alone.
                const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
                magenta = magenta || c == RGB(255, 0, 255);
                face_seen = face_seen || c == face;
                drawn = drawn || c != face;
            }
        // The bitmap is taken out before the DC is deleted, because a bitmap can be selected into
        // one DC at a time and the button still has to draw with it.
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_FALSE(magenta) << "the key colour is the button face";
        EXPECT_TRUE(drawn) << "a picture, not an empty face";
        if (id != 1002) {
            EXPECT_TRUE(face_seen) << "the masked cells show the face";
        }
    }
    Click(dialog, IDCANCEL);
}

TEST_F(UrlCardLinksTest, TheDialogOpensOverTheMiddleOfTheBookWindow) {
    HWND window = book.Hwnd();
    ASSERT_TRUE(SetWindowPos(window, nullptr, 40, 30, 900, 700, SWP_NOZORDER | SWP_NOACTIVATE));
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT client, box;
    GetClientRect(window, &client);
    // GetClientRect counts from the window's own corner while GetWindowRect gives screen
    // coordinates, so the rectangle is mapped to the screen as two points before the centres are
    // compared.
    MapWindowPoints(window, nullptr, (POINT*)&client, 2);
    GetWindowRect(dialog, &box);
    // One pixel is allowed because the halves are whole numbers: edges 40 and 341 give 190, not
    // 190.5, and the dialog's own centring may round the other way.
    EXPECT_NEAR((box.left + box.right) / 2, (client.left + client.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (client.top + client.bottom) / 2, 1);
    Click(dialog, IDCANCEL);
}

// Loads a string from the resource module, up to 511 characters. The buffer starts empty, so an id
// that is not there gives an empty string.
std::string Resource(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

TEST_F(UrlCardLinksTest, TheGeneralPageTellsWhenTheCardWasLastStored) {
    // Without these two checks missing strings would pass unnoticed, since an empty label equals
    // the sum of two empty texts.
    ASSERT_FALSE(Resource(52213).empty());
    ASSERT_FALSE(Resource(52217).empty());
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog, 1016), Resource(52213) + Resource(52217));
    Type(dialog, 1000, "Dated");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    BackRecord card = ByTitle("Dated");
    ASSERT_GT(card, 0);
    TesDateTime stored{};
    // Makes sure there is a value before it is copied, as memcpy must not be given a null source.
    ASSERT_TRUE(BackFieldGet(card, URL_F_DATE, nullptr));
    memcpy(&stored, BackFieldGet(card, URL_F_DATE, nullptr), sizeof stored);
    ASSERT_TRUE(UtilIsValidDate(&stored));
    char date[151] = "";
    // The expected text is formatted from the date stored in the card, not from the clock, so the
    // test cannot fail when a minute passes between the store and the check.
    ASSERT_TRUE(UtilFormatDate(&stored, nullptr, date, UTIL_DATE_SHORT | UTIL_TIME_SHORT, sizeof date));
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog, 1016), Resource(52213) + date);
    Click(dialog, IDCANCEL);
    BackRecClose(card, 0);
}

// What RecordNotice last heard, with a count to tell one notice from several. It is kept in a
// global because the handler is registered without any context of its own.
struct Notice {
    int count = 0;
    uintptr_t section = 0;
    HWND window = nullptr;
    std::string title;
};
Notice g_notice;

int RecordNotice(PumpMsg* msg, uintptr_t*) {
    // The message carries a pointer to three words: the section to tell, the window that asked and
    // the new card's record.
    auto* words = (const uintptr_t*)msg->lParam;
    ++g_notice.count;
    g_notice.section = words[0];
    g_notice.window = (HWND)words[1];
    const char* title = BackFieldGetText((BackRecord)words[2], URL_F_TITLE, 0);
    // The title is copied into a string while the message is being handled, so the check later
    // does not lean on text that belongs to the record.
    g_notice.title = title ? title : "";
    return PUMP_CONTINUE;
}

TEST_F(UrlCardLinksTest, TheDialogACardWasMadeForHearsOfItOnceItIsStored) {
    // The record is global and may still hold another test's notice, so each test that counts
    // starts it afresh.
    g_notice = Notice();
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LINK_NEW_ENTRY, PUMP_APPEND, nullptr, RecordNotice, nullptr));
    // A small popup that is not shown; the test needs its handle alone, to see it come back in the
    // notice.
    HWND asking = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    OpenEntryRequest request{};
    request.notifySection = pages;
    request.notifyWindow = asking;
    HWND dialog = Open(0, &request);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "For a page");
    Click(dialog, IDCANCEL);
    EXPECT_EQ(g_notice.count, 0) << "nothing stored, nothing told";
    dialog = Open(0, &request);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "For a page");
    Click(dialog, IDOK);
    ASSERT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_EQ(g_notice.count, 1);
    EXPECT_EQ(g_notice.section, (uintptr_t)pages);
    EXPECT_EQ(g_notice.window, asking);
    EXPECT_EQ(g_notice.title, "For a page");
    // A card opened for no one tells no one.
    dialog = Open();
    Type(dialog, 1000, "Plain");
    Click(dialog, IDOK);
    // Still the one notice from the store before, so a card opened without a request added none.
    EXPECT_EQ(g_notice.count, 1);
    DestroyWindow(asking);
}

// Turns the notice down. Added at the front it runs before RecordNotice, which therefore does not
// count the refused attempt.
int RefuseNotice(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

// A store whose last step fails (here the asking dialog refuses to hear of the card) has
// stored the card already: the dialog stays open on it, and OK stores that card again and
// tells once more, without asking about the card's own address as another card's.
TEST_F(UrlCardLinksTest, AStoreThatFailsAfterWritingTheCardStoresThatCardAgainOnOk) {
    g_notice = Notice();
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LINK_NEW_ENTRY, PUMP_APPEND, nullptr, RecordNotice, nullptr));
    HWND asking = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    OpenEntryRequest request{};
    request.notifySection = pages;
    request.notifyWindow = asking;
    HWND dialog = Open(0, &request);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Told twice");
    Type(dialog, 1001, "http://told.example/");
    PumpHandler* refuse =
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LINK_NEW_ENTRY, PUMP_FRONT, nullptr, RefuseNotice, nullptr);
    ASSERT_NE(refuse, nullptr);
    {
        TesScriptedMessageBoxes boxes;
        Click(dialog, IDOK);
    }
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_LINK_NEW_ENTRY, refuse);
    ASSERT_EQ(UrlFindCardDialog(section), dialog) << "the failed step leaves the dialog open";
    BackRecord card = ByTitle("Told twice");
    ASSERT_GT(card, 0) << "the card was written before the step that failed";
    // Counted after the failed store, so the card it wrote is already included and a second card
    // would show as one more.
    const long cards = BackIndexGetCount(table, URL_F_TITLE_INDEX);
    {
        TesScriptedMessageBoxes boxes;
        // Should the question about a used address appear after all, this answers it, and the test
        // fails on the count instead of waiting at an open box.
        boxes.Answer(IDCANCEL);
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 0u) << "no question about the card's own address";
    }
    EXPECT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), cards) << "the same card, not a second one";
    // Two stores but one notice recorded: the first was refused before it reached RecordNotice.
    EXPECT_EQ(g_notice.count, 1);
    EXPECT_EQ(g_notice.title, "Told twice");
    if (HWND open = UrlFindCardDialog(section)) Click(open, IDCANCEL);
    BackRecClose(card, 0);
    DestroyWindow(asking);
}

// The card is linked to the entry it was made for after the card is written: when that link
// fails (the entry was deleted meanwhile), the dialog stays open on a stored card, and OK
// writes that card again without asking about its own address as another card's.
TEST_F(UrlCardLinksTest, ALinkThatFailsAfterWritingTheCardLeavesTheDialogOnThatCard) {
    HWND w = book.Hwnd();
    BackRecord pat = Person("Pat", "Gone");
    ASSERT_GT(pat, 0);
    // Pat's entry on a page, selected in a selection of its own, which the card is made for.
    struct PumpObjectAttributes a = {};
    a.type = 14;
    // The page object carries Pat's open record handle, which is why the object is removed before
    // that record is closed at the end.
    a.entry = (uintptr_t)pat;
    a.rect = {0, 0, 10, 10};
    PumpObject* shown = PumpAppendChildObject(w, PumpFindWindow(w)->record->root, &a, nullptr, nullptr);
    ASSERT_TRUE(shown);
    PumpSelectionPart* part = PumpAddSelectionPart(w);
    ASSERT_TRUE(part);
    ASSERT_TRUE(SelAddObject(w, shown, part));
    OpenEntryRequest request{};
    request.linkCaption = "Link to Pat Gone";
    // The request takes the selection part and not the record, so the dialog comes to Pat by way
    // of the selected object.
    request.linkEntry = (uintptr_t)part;
    HWND dialog = Open(0, &request);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(SendMessageA(Item(dialog, 1056), BM_GETCHECK, 0, 0), BST_CHECKED) << "the link box is ticked";
    Type(dialog, 1000, "Linked late");
    Type(dialog, 1001, "http://late.example/");
    // Someone deletes Pat before OK.
    ASSERT_TRUE(BackTableBeginWrite(people));
    // The record is deleted while this test, the page object and the selection still refer to it,
    // so the dialog finds out at the moment it makes the link.
    ASSERT_EQ(BackRecLock(pat), 1);
    ASSERT_TRUE(BackRecDelete(pat)) << UtilGetErrorCode();
    ASSERT_TRUE(BackTableEndWrite(people, 1));
    {
        TesScriptedMessageBoxes boxes;
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 1u) << "the failed link is reported";
    }
    ASSERT_EQ(UrlFindCardDialog(section), dialog) << "the failed step leaves the dialog open";
    BackRecord card = ByTitle("Linked late");
    ASSERT_GT(card, 0) << "the card was written before the link failed";
    const long cards = BackIndexGetCount(table, URL_F_TITLE_INDEX);
    // With the box left ticked the second OK would try the same link to the deleted entry and fail
    // again; unticked, the store can finish.
    Tick(dialog, 1056, false);
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 0u) << "no question about the card's own address";
    }
    EXPECT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), cards) << "the same card, not a second one";
    if (HWND open = UrlFindCardDialog(section)) Click(open, IDCANCEL);
    PumpRemoveObject(w, shown);
    BackRecClose(card, 0);
    BackRecClose(pat, 0);
}

// A card made for another dialog's entry has no capture box, page button, first custom field
// or custom labels button, and the link box and the stored-date text close up over the gap.
TEST_F(UrlCardLinksTest, ACardMadeForAnotherEntryHidesItsPageAndCustomControlsAndClosesUp) {
    // Gives a screen position, so the tops taken from the first dialog fit the second one because
    // the book window does not move between the two.
    auto top = [](HWND dialog, int id) {
        RECT r{};
        GetWindowRect(Item(dialog, id), &r);
        return r.top;
    };
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The page button 1047 is left out here, since a new card has no page and hides that button
    // for a reason of its own.
    const int ids[] = {1060, 1029, 1038};
    for (int id : ids) EXPECT_TRUE(Shown(dialog, id)) << id << " on a plain card";
    const LONG captureTop = top(dialog, 1060), linkTop = top(dialog, 1056), dateTop = top(dialog, 1016);
    // The distance between the two boxes is the gap that closes. Were it zero or less, the checks
    // below could pass with nothing moved.
    ASSERT_GT(linkTop, captureTop);
    Click(dialog, IDCANCEL);

    HWND asking = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    OpenEntryRequest request{};
    request.notifySection = pages;
    request.notifyWindow = asking;
    request.linkCaption = "Link to the page";
    dialog = Open(0, &request);
    ASSERT_NE(dialog, nullptr);
    for (int id : {1060, 1029, 1047, 1038}) EXPECT_FALSE(Shown(dialog, id)) << id;
    EXPECT_TRUE(Shown(dialog, 1056));
    EXPECT_EQ(top(dialog, 1056), captureTop) << "the link box takes the capture box's place";
    // The text moves up by the same distance as the link box: with tops at 200, 220 and 260 the
    // link box goes to 200 and the text to 240.
    EXPECT_EQ(top(dialog, 1016), dateTop - (linkTop - captureTop));
    // Stored and refilled for the next card, it stays so.
    Type(dialog, 1000, "First for the page");
    // Control 1005 stores the card and leaves the dialog open for the next one, so the refill must
    // not bring the hidden controls back or move the link box a second time.
    Click(dialog, 1005);
    ASSERT_EQ(UrlFindCardDialog(section), dialog) << UtilGetErrorCode();
    for (int id : {1060, 1029, 1047, 1038}) EXPECT_FALSE(Shown(dialog, id)) << id << " after OK and new";
    EXPECT_EQ(top(dialog, 1056), captureTop);
    Click(dialog, IDCANCEL);
    DestroyWindow(asking);
}

}  // namespace
