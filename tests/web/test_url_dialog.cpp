// The web-address card dialog on a real book window, driven by messages to its control ids:
// OK needs a title, a new card's fields and keys are stored, a bare scheme never asks about
// a duplicate, an address in use offers the other card, account data sets "Need Login",
// the password shows only after the book's password, and the help topics.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "book/book_handlers.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "entry/entry.h"
#include "message_boxes.h"
#include "pixels.h"
#include "rovuvo_owner.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_tabs.h"
#include "web_fixture.h"

namespace {

// Each test opens the card dialog on a section of a real book, works its controls by id, and then
// reads the stored card back from the table.
class UrlCardDialogTest : public testing::Test, protected TesUrlCardDialog {
protected:
    void SetUp() override {
        ASSERT_TRUE(UtilControlsInit());  // the field hosts the dialog's templates name
        section = book.LoadOne();
        ASSERT_NE(section, nullptr);
        table = section->sectionTable;
    }
    void TearDown() override {
        // A failed assertion can leave the dialog open. It is destroyed here, before the book it
        // works on goes away.
        if (HWND open = UrlFindCardDialog(section)) DestroyWindow(open);
    }
    HWND Open(BackRecord card = 0) { return OpenCardDialog(book, section, card); }
    // BM_SETCHECK changes only the box and sends its parent no notification, so the click that
    // follows is what lets the dialog react.
    static void SetCheck(HWND dialog, int id, bool on) {
        SendMessageA(Item(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        Click(dialog, id);
    }
    static bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }
    // Sends the library's help message straight to the dialog. The topic number is the message's
    // result.
    static int HelpTopic(HWND dialog) {
        UtilHelpRequest help{};
        return (int)SendMessageA(dialog, UtilGetHelpMessage(), 0, (LPARAM)&help);
    }
    // Returns an open record that the caller has to close, or 0 when no card has that title.
    BackRecord ByTitle(const char* title) { return BackRecFind(table, URL_F_TITLE, title, 1); }
    static std::string Field(BackRecord r, int field) {
        const char* text = (const char*)BackFieldGet(r, field, nullptr);
        // Keeps a field without a value apart from one that holds an empty string.
        return text ? text : "<none>";
    }
    static long Flag(BackRecord r, int field) {
        const void* value = BackFieldGet(r, field, nullptr);
        int size = BackFieldGetSize(r, field);
        uint32_t flag = 0;
        if (!value) return -1;
        // Flags may be stored in fewer than 4 bytes. Only the bytes that exist are copied over a
        // zeroed value, so a 2-byte 1 reads as 1. A field without a value has already returned -1.
        memcpy(&flag, value, size < 4 ? size : 4);
        return (long)flag;
    }

    TesUrlBook book;
    SectionInstance* section = nullptr;
    BackTable table = 0;
};

TEST_F(UrlCardDialogTest, ANewCardNeedsATitleAndIsStoredWithItsFieldsAndKeys) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(HelpTopic(dialog), 6050);
    // The address starts with the bare scheme. It does not count as a title, so OK stays disabled
    // until text is typed into 1000.
    EXPECT_EQ(TextOf(dialog, 1001), "http://");
    EXPECT_FALSE(OkEnabled(dialog));
    Type(dialog, 1001, "http://bank.example/login");
    EXPECT_FALSE(OkEnabled(dialog)) << "an address alone";
    Type(dialog, 1000, "Bank");
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1005)));
    Type(dialog, 1017, "ann");
    Type(dialog, 1018, "pw");
    EXPECT_EQ((char)SendMessageA(Item(dialog, 1018), EM_GETPASSWORDCHAR, 0, 0), '*');
    SetCheck(dialog, 1019, true);
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, 1020)));
    Type(dialog, 1026, "PIN");
    Type(dialog, 1020, "1234");
    Type(dialog, 1034, "Branch");
    Type(dialog, 1029, "North");
    Type(dialog, 1010, "Open on Sundays");
    // A new card's "Show Other" fields are 0: its other values start masked.
    EXPECT_EQ(SendMessageA(Item(dialog, 1050), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ((char)SendMessageA(Item(dialog, 1020), EM_GETPASSWORDCHAR, 0, 0), '*');
    // Each of these boxes masks one value: 1050 belongs to 1020 and 1051 to 1021. Clearing 1051
    // removes the mask from the second value only.
    SetCheck(dialog, 1051, false);
    EXPECT_EQ(SendMessageA(Item(dialog, 1021), EM_GETPASSWORDCHAR, 0, 0), 0);
    const long before = BackIndexGetCount(table, URL_F_TITLE_INDEX);
    Click(dialog, IDOK);
    EXPECT_EQ(UrlFindCardDialog(section), nullptr) << "OK ends the dialog";
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), before + 1);

    BackRecord card = ByTitle("Bank");
    ASSERT_GT(card, 0);
    EXPECT_EQ(Field(card, URL_F_ADDRESS), "http://bank.example/login");
    EXPECT_EQ(Field(card, URL_F_ACCOUNT), "ann");
    EXPECT_EQ(Field(card, URL_F_PASSWORD), "pw");
    EXPECT_EQ(Field(card, 28), "PIN");
    EXPECT_EQ(Field(card, 31), "1234");
    EXPECT_EQ(Field(card, 18), "Branch");
    EXPECT_EQ(Field(card, 23), "North");
    EXPECT_EQ(Field(card, URL_F_NOTE), "Open on Sundays");
    EXPECT_EQ(Flag(card, URL_F_NEED_LOGIN), 1);
    EXPECT_EQ(Flag(card, URL_F_NEED_OTHER), 1);
    // The stored flag is the reverse of the box: 1050 stayed checked and gives 0, while 1051 was
    // cleared and gives 1.
    EXPECT_EQ(Flag(card, 39), 0) << "Other 1 stays hidden";
    EXPECT_EQ(Flag(card, 40), 1) << "Other 2 was shown";
    // The key is made from the title when the card is stored: "Bank" is filed under "B".
    EXPECT_EQ(Field(card, URL_F_TITLE_INDEX), "B");

    // The stored card: its own caption and help, no OK-and-new; clearing the account data
    // drops "Need Login".
    dialog = Open(card);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(HelpTopic(dialog), 6070);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1005)));
    EXPECT_EQ(TextOf(dialog, 1017), "ann");
    // Both account fields are emptied, and storing the card then sets its login flag back to 0.
    Type(dialog, 1017, "");
    Type(dialog, 1018, "");
    Click(dialog, IDOK);
    EXPECT_EQ(UrlFindCardDialog(section), nullptr);
    EXPECT_EQ(Flag(card, URL_F_NEED_LOGIN), 0);
    BackRecClose(card, 0);
}

TEST_F(UrlCardDialogTest, ABareSchemeNeverAsksAndAnAddressInUseOffersTheOtherCard) {
    book.Put(table, "Plain", "http://");
    book.Put(table, "Shop", "http://shop.example/");
    {
        TesScriptedMessageBoxes boxes;
        HWND dialog = Open();
        Type(dialog, 1000, "Another plain");
        Type(dialog, 1001, "http://");
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(UrlFindCardDialog(section), nullptr);
    }
    BackRecord plain = ByTitle("Another plain");
    ASSERT_GT(plain, 0);
    EXPECT_EQ(Field(plain, URL_F_ADDRESS), "http://");
    BackRecClose(plain, 0);

    // Counted after the first part has stored its card, so any further change must come from "Shop
    // again".
    const long before = BackIndexGetCount(table, URL_F_TITLE_INDEX);
    HWND dialog = Open();
    Type(dialog, 1000, "Shop again");
    Type(dialog, 1001, "http://shop.example/");
    {
        // Cancel keeps the dialog open with what was typed.
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(UrlFindCardDialog(section), dialog);
        EXPECT_EQ(TextOf(dialog, 1000), "Shop again");
    }
    {
        // Yes: the typed values go into the card that has the address.
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(UrlFindCardDialog(section), nullptr);
    }
    // The count stays the same because the existing card was rewritten: "Shop" is gone and "Shop
    // again" has its address.
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), before);
    EXPECT_EQ(ByTitle("Shop"), 0);
    BackRecord shop = ByTitle("Shop again");
    ASSERT_GT(shop, 0);
    EXPECT_EQ(Field(shop, URL_F_ADDRESS), "http://shop.example/");
    BackRecClose(shop, 0);
}

// The card that has the address is in use in another program (the same book opened a second
// time holds its lock): Yes asks to lock it as any edit does, and Cancel there stops the store,
// leaving that card as it was and the dialog open; once the lock is let go, Yes stores there.
TEST_F(UrlCardDialogTest, ACardInUseElsewhereIsNotWrittenOverByYesOrByOk) {
    book.Put(table, "Held", "http://held.example/");
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, book.Path().c_str()));
    // The list of accepted formats ends with 0.
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile elsewhere = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    // The path block is needed only while opening, so it is freed whether or not the open
    // succeeded.
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(elsewhere, 0);
    BackTable theirs = BackTableOpen(elsewhere, "Links");
    ASSERT_GT(theirs, 0);
    BackRecord held = BackRecFind(theirs, URL_F_TITLE, "Held", 1);
    ASSERT_GT(held, 0);
    // This second handle to the same file holds the lock, so the dialog's own attempt to lock the
    // card finds it in use.
    ASSERT_EQ(BackRecLock(held), 1);

    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Held again");
    Type(dialog, 1001, "http://held.example/");
    {
        TesScriptedMessageBoxes boxes;
        // The answers are used in the order given: Yes to taking over the card with the address,
        // then Cancel to the message that it is in use.
        boxes.Answer(IDYES);
        boxes.Answer(IDCANCEL);
        Click(dialog, IDOK);
        // The question, the card in use (Cancel), and the stopped store reported.
        ASSERT_EQ(boxes.Count(), 3u);
        EXPECT_EQ(boxes.Shown()[1], TesString(15100));
    }
    // Clears the error left by the stopped store, so the second attempt starts without it.
    UtilClearError();
    EXPECT_EQ(UrlFindCardDialog(section), dialog) << "the store stopped";
    BackRecord mine = ByTitle("Held");
    EXPECT_GT(mine, 0) << "the held card keeps its title";
    if (mine > 0) BackRecClose(mine, 0);
    EXPECT_EQ(ByTitle("Held again"), 0);
    EXPECT_EQ(TextOf(dialog, 1000), "Held again");

    // Releases in reverse order of opening: the lock, the record, the table and then the file. The
    // dialog can lock the card from here on.
    BackRecUnlock(held);
    BackRecClose(held, 0);
    BackTableClose(theirs, 0);
    BackFileClose(elsewhere);
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Click(dialog, IDOK);
        // With the card free, only the question about the address appears.
        EXPECT_EQ(boxes.Count(), 1u);
    }
    EXPECT_EQ(UrlFindCardDialog(section), nullptr) << UtilGetErrorCode();
    EXPECT_EQ(ByTitle("Held"), 0);
    BackRecord stored = ByTitle("Held again");
    ASSERT_GT(stored, 0);
    EXPECT_EQ(Field(stored, URL_F_ADDRESS), "http://held.example/");

    // A stored card the dialog does not hold locked is locked when it is stored: in use
    // elsewhere, Cancel writes nothing.
    vf = VIRTUALFILE{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, book.Path().c_str()));
    elsewhere = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(elsewhere, 0);
    theirs = BackTableOpen(elsewhere, "Links");
    held = BackRecFind(theirs, URL_F_TITLE, "Held again", 1);
    ASSERT_GT(held, 0);
    ASSERT_EQ(BackRecLock(held), 1);
    // Opening works although the card is locked elsewhere, because the lock is asked for only when
    // the card is stored.
    dialog = Open(stored);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Held a third time");
    {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        Click(dialog, IDOK);
        // Only the first message matters here, and it must exist before it is read.
        ASSERT_GE(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Shown()[0], TesString(15100));
    }
    UtilClearError();
    EXPECT_EQ(UrlFindCardDialog(section), dialog);
    // Cancel closes the dialog without storing, so the title typed above must not be found
    // afterwards.
    Click(dialog, IDCANCEL);
    BackRecUnlock(held);
    BackRecClose(held, 0);
    BackTableClose(theirs, 0);
    BackFileClose(elsewhere);
    EXPECT_EQ(ByTitle("Held a third time"), 0);
    BackRecord kept = ByTitle("Held again");
    EXPECT_GT(kept, 0);
    if (kept > 0) BackRecClose(kept, 0);
    BackRecClose(stored, 0);
}

TEST_F(UrlCardDialogTest, TheLabelsDialogRenamesTheCardsLabelsOnOk) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1026, "PIN");
    Type(dialog, 1027, "Memo");
    Type(dialog, 1035, "Pet");
    // Chooses an item of the shown page's list and types its new name.
    auto rename = [](int item, const char* text) {
        return [item, text](HWND labels) {
            HWND tabs = GetDlgItem(labels, 3);
            HWND page = UtilGetTabPage(tabs, UtilGetCurrentTabPage(tabs));
            HWND list = GetDlgItem(page, 150);
            SendMessageA(list, LB_SETCURSEL, (WPARAM)item, 0);
            // LB_SETCURSEL sends no notification, so the selection change is sent by hand. Without
            // it the dialog would not know which label the new name is for.
            SendMessageA(labels, WM_COMMAND, MAKEWPARAM(150, LBN_SELCHANGE), (LPARAM)list);
            SetWindowTextA(GetDlgItem(page, 151), text);
        };
    };
    {
        TesScriptedDialogs dialogs;
        // List items count from 0, so item 1 is the second label: 1027 changes and 1026 keeps
        // "PIN".
        dialogs.Answer(IDOK, rename(1, "Customer no."));
        Click(dialog, 1023);
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_EQ(TextOf(dialog, 1026), "PIN");
    EXPECT_EQ(TextOf(dialog, 1027), "Customer no.");
    {
        // Page 1 is the custom labels; Cancel keeps them.
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL, rename(1, "Dog"));
        Click(dialog, 1038);
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_EQ(TextOf(dialog, 1035), "Pet");
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, rename(1, "A label longer than thirty-one characters"));
        Click(dialog, 1038);
    }
    // Labels are cut to 31 characters, here just after the blank that follows "thirty-one".
    EXPECT_EQ(TextOf(dialog, 1035), std::string("A label longer than thirty-one characters").substr(0, 31));
    Type(dialog, 1000, "Labelled");
    Click(dialog, IDOK);
    BackRecord card = ByTitle("Labelled");
    ASSERT_GT(card, 0);
    EXPECT_EQ(Field(card, 29), "Customer no.");
    BackRecClose(card, 0);
}

TEST_F(UrlCardDialogTest, StoringACardWithAccountAndPrefillRegistersItsAddress) {
    const char kUrls[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
    // Removes a key left by an earlier run, which could otherwise let the check below pass without
    // anything being registered.
    RegDeleteKeyA(HKEY_CURRENT_USER, kUrls);
    BackSession session = 0;
    ASSERT_EQ(BackSessionOpen(book.Hwnd(), &session), 1);
    ASSERT_TRUE(BackSessionAttachFile(session, book.File()));
    // The test opens its own session and lends it to the section. It is taken back before the
    // session closes, so the section does not keep a dead handle.
    section->session = session;
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1000, "Mail");
    Type(dialog, 1001, "https://mail.example/in?next=inbox");
    Type(dialog, 1017, "ann");
    SetCheck(dialog, 1044, true);
    Click(dialog, IDOK);
    EXPECT_EQ(UrlFindCardDialog(section), nullptr);
    char data[MAX_PATH * 2] = "";
    // The size goes in as the buffer's room in bytes and comes back as the length of the data.
    DWORD size = sizeof data;
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kUrls, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The address is registered without its query: everything from the "?" on is dropped from the
    // value's name.
    EXPECT_EQ(RegQueryValueExA(key, "https://mail.example/in", nullptr, nullptr, (BYTE*)data, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    // Windows paths ignore case, so the registered book path is compared without regard to it.
    EXPECT_EQ(lstrcmpiA(data, book.Path().c_str()), 0) << data;
    section->session = 0;
    BackSessionClose(session);
    RegDeleteKeyA(HKEY_CURRENT_USER, kUrls);
}

TEST_F(UrlCardDialogTest, AnEntryCopiedInGivesItsTextAsNotesAndAPastedCardStartsOnItsFirstPage) {
    BackRecord copy = BackRecCreate(table);
    ASSERT_GT(copy, 0);
    // A stand-alone section with only its type filled in, used as the source the entry was copied
    // from.
    SectionInstance planner{};
    planner.type = 0x200;
    EntryCopyRequest request{};
    request.target = section;
    request.copy = copy;
    request.text0 = "first text";
    request.text1 = "second text";
    struct Case {
        SectionInstance* source;
        DWORD type;
        const char* notes;
    };
    // Without a source section the first text becomes the note. With a source of type 0x200 or
    // 0x900 it is the second.
    for (const Case& c : {Case{nullptr, 0, "first text"}, Case{&planner, 0x200, "second text"},
                          Case{&planner, 0x900, "second text"}}) {
        planner.type = c.type;
        request.sourceView = c.source;
        EXPECT_NE(book.Raise(5510, (LPARAM)&request), PUMP_FAIL);
        EXPECT_EQ(Field(copy, URL_F_NOTE), c.notes) << c.type;
    }
    // A pasted card keeps only the general or account tab page: another goes back to the first.
    const int16_t page = 2;
    ASSERT_TRUE(BackFieldSet(copy, URL_F_CURRENT_TAB, &page, 1));
    EXPECT_NE(book.Raise(PUMP_MSG_FINISH_COPIED_ENTRY, (LPARAM)&request), PUMP_FAIL);
    // Starts at a value that is neither the old page 2 nor the expected 0, so the result must come
    // from the field.
    int16_t now = -1;
    memcpy(&now, BackFieldGet(copy, URL_F_CURRENT_TAB, nullptr), sizeof now);
    EXPECT_EQ(now, 0);
    BackRecClose(copy, 0);
}

TEST_F(UrlCardDialogTest, ThePasswordShowsOnlyAfterTheBooksPassword) {
    const char kSecret[] = "Maple-Drum-44";
    {
        TesScriptedDialogs dialogs;
        // Gives the book its password, entering the same text in both boxes of the dialog. Without
        // this step there would be nothing to ask for later.
        dialogs.Answer(IDOK, [&](HWND owner) {
            SetDlgItemTextA(owner, 102, kSecret);
            SetDlgItemTextA(owner, 103, kSecret);
        });
        ASSERT_TRUE(BackFileOwnerCommand(nullptr, book.File()));
    }
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1018, "pw");
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND owner) { SetDlgItemTextA(owner, 101, "wrong"); });
        // Clearing the box asks for the book's password. After a wrong one the box goes back to
        // checked and the mask stays.
        SetCheck(dialog, 1043, false);
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_EQ(SendMessageA(Item(dialog, 1043), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ((char)SendMessageA(Item(dialog, 1018), EM_GETPASSWORDCHAR, 0, 0), '*');
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND owner) { SetDlgItemTextA(owner, 101, kSecret); });
        SetCheck(dialog, 1043, false);
    }
    EXPECT_EQ(SendMessageA(Item(dialog, 1043), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A password character of 0 means the edit control shows its text as typed.
    EXPECT_EQ(SendMessageA(Item(dialog, 1018), EM_GETPASSWORDCHAR, 0, 0), 0);
    Click(dialog, IDCANCEL);
    EXPECT_EQ(UrlFindCardDialog(section), nullptr);
}

}  // namespace

namespace {

// The dialog paints itself: asked to print its client area into a white canvas, it fills it
// with its face, as a dialog nobody painted (black on the screen) would not.
TEST_F(UrlCardDialogTest, TheDialogPaintsItsFace) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    // The canvas starts white, so any pixel in the face colour was painted by the dialog during
    // PrintWindow.
    TesCanvas canvas(client.right, client.bottom, RGB(255, 255, 255));
    ASSERT_TRUE(PrintWindow(dialog, canvas.Dc(), PW_CLIENTONLY));
    const int area = client.right * client.bottom;
    // The controls cover part of the client area, so a third in the face colour is enough. The
    // mask keeps only the three colour bytes.
    EXPECT_GT(canvas.CountColour(GetSysColor(COLOR_BTNFACE) & 0xFFFFFF, client), area / 3) << "the dialog's face";
}

}  // namespace

namespace {

// The dialog opens centred over the book and its three picture buttons show their pictures.
TEST_F(UrlCardDialogTest, ItOpensCentredWithItsPictures) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT box, client;
    GetWindowRect(dialog, &box);
    HWND top = GetAncestor(book.Hwnd(), GA_ROOT);
    GetClientRect(top, &client);
    // Turns the client rectangle of the book's top window into screen coordinates, treating its
    // two corners as points, so it can be compared with the dialog's window rectangle.
    MapWindowPoints(top, nullptr, (POINT*)&client, 2);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // A dialog as large as the screen cannot be both centred and kept inside it, so the position
    // is checked only when it fits.
    if (box.right - box.left < screenW && box.bottom - box.top < screenH) {
        const int wantX = (client.left + client.right) / 2, wantY = (client.top + client.bottom) / 2;
        const int halfW = (box.right - box.left) / 2, halfH = (box.bottom - box.top) / 2;
        // Kept inside the screen.
        const int x = wantX - halfW < 0 ? halfW : (wantX + halfW > screenW ? screenW - halfW : wantX);
        const int y = wantY - halfH < 0 ? halfH : (wantY + halfH > screenH ? screenH - halfH : wantY);
        // Halving odd sizes in integers can lose a pixel, so a difference of 1 is allowed.
        EXPECT_NEAR((box.left + box.right) / 2, x, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, y, 1);
    }
    // BM_GETIMAGE returns the handle of the button's bitmap, or 0 when none was set.
    for (int id : {1002, 1013, 1047}) EXPECT_NE(SendMessageA(Item(dialog, id), BM_GETIMAGE, IMAGE_BITMAP, 0), 0) << id;
}

}  // namespace
