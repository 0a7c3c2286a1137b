// The address group dialog on a real book: a new group from the book's selection links each
// contact both ways, typed members go into the member list field, a duplicate is refused,
// a member deleted meanwhile leaves the stored group untouched, and a stored group opens
// in this dialog through the entry opener.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "address_book.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pump.h"
#include "sections/address/address_group_private.h"
#include "sections/address/address_dialog_res.h"
#include "sections/address/address_group_res.h"
#include "sections/address/address_handlers.h"

namespace {

// The tests work the group dialog through its own controls on a book opened afresh for each of
// them, then read the stored group records back. SetUp registers the new-group command with the
// Address section as its caller word, so NewGroup opens the dialog with a plain WM_COMMAND.
// Contact keeps its records open in m_held until TearDown, while Groups returns open records that
// the test has to release or pass on. A member ends up either as a link between two records or as
// a text item of the member list field, and the tests check both places.
const DWORD kMemberLink = 0x40000;

// The dialog is found by two of its controls and not by a kept handle, so a null result serves as
// the sign that it has closed.
HWND GroupDialog() { return TesFindDialogWith({IDC_GROUP_MEMBERS, IDC_GROUP_TYPED}); }

std::vector<std::string> Rows(HWND dialog) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, IDC_GROUP_MEMBERS);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        rows.push_back(text);
    }
    // Sorting makes the comparisons independent of the list box's order. A test that needs the
    // real first row has to ask the list itself.
    std::sort(rows.begin(), rows.end());
    return rows;
}

class AddrGroupDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Opened());
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)book.Addresses()};
        // The returned handler is kept because TearDown removes the command by it.
        m_command = PumpAddCommandEvent(book.Hwnd(), ADDR_CMD_NEW_GROUP, PUMP_APPEND, words, AddrGroupDialogOpen,
                                        nullptr);
        ASSERT_TRUE(m_command);
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave the dialog open, so it goes before the
        // selection is cleared and the records are released.
        if (HWND dialog = GroupDialog()) DestroyWindow(dialog);
        SelClear(book.Hwnd(), nullptr);
        AddrReleaseRecords(m_held);
        PumpRemoveCommandEvent(book.Hwnd(), ADDR_CMD_NEW_GROUP, m_command);
        // Boxes the test has accounted for are skipped: with m_allowed at 1, reporting starts at
        // Shown()[1]. With the default 0, any message fails the test.
        for (size_t i = m_allowed; i < boxes.Count(); ++i) ADD_FAILURE() << "message shown: " << boxes.Shown()[i];
    }
    // A stored contact, kept open for the test.
    BackRecord Contact(const char* first, const char* last) {
        BackRecord r = BackRecCreate(book.Addresses()->sectionTable);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_FIRST_NAME, first, -1));
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, last, -1));
        // The derived fields are computed once both names are set and before the write, so the
        // stored record carries them.
        EXPECT_TRUE(AddrComputeDerivedFields(&book.View(), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_held.push_back(r);
        return r;
    }
    HWND NewGroup() {
        // SendMessageA returns after the command was handled, so the dialog can be looked for at
        // once.
        SendMessageA(book.Hwnd(), WM_COMMAND, ADDR_CMD_NEW_GROUP, 0);
        HWND dialog = GroupDialog();
        EXPECT_TRUE(dialog) << "command 4011 opened no group dialog";
        return dialog;
    }
    // The stored group entries of the section.
    std::vector<BackRecord> Groups() {
        std::vector<BackRecord> groups;
        // Contacts and groups come in one list of open records. Those that are not groups are
        // closed here, and the groups stay open for the caller.
        for (BackRecord r : book.Contacts()) {
            if (AddrIsGroup(r)) groups.push_back(r);
            else BackRecClose(r, 0);
        }
        return groups;
    }
    static int LinksOf(BackRecord r) {
        int n = 0;
        // The walk goes on from the record and not from the link, so each link can be closed
        // before the next one is asked for.
        for (BackLink link = BackLinkOpenFirst(r, kMemberLink); link > 0; link = BackLinkOpenNext(r)) {
            ++n;
            BackLinkClose(link);
        }
        return n;
    }
    AddrTestBook book;
    TesScriptedMessageBoxes boxes;
    std::vector<BackRecord> m_held;
    PumpHandler* m_command = nullptr;
    size_t m_allowed = 0;  // boxes a test expected
};

}  // namespace

TEST_F(AddrGroupDialogTest, ANewGroupLinksEachSelectedContactBothWaysAndKeepsNoTypedMembers) {
    BackRecord members[] = {Contact("Ann", "Lee"), Contact("Bob", "Ray"), Contact("Cy", "Moss")};
    // The selection has to be made before the dialog opens, as the dialog takes its first members
    // from it.
    for (BackRecord m : members) ASSERT_TRUE(SelAddEntry(book.Hwnd(), (uintptr_t)m, 0));
    HWND dialog = NewGroup();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Ann Lee", "Bob Ray", "Cy Moss"}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "OK waits for a group name";
    AddrType(dialog, IDC_GROUP_NAME, "Choir");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    AddrClick(dialog, IDOK);
    EXPECT_FALSE(GroupDialog()) << "OK closes the dialog";

    std::vector<BackRecord> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    BackRecord group = groups[0];
    EXPECT_EQ(AddrTestBook::Text(group, ADDR_F_LAST_NAME), "Choir");
    EXPECT_EQ(AddrTestBook::Short(group, ADDR_F_IS_GROUP), 1);
    // A field without text may come back as null or as "", and both count as no typed members.
    const char* typed = BackFieldGetText(group, ADDR_F_GROUP_MEMBERS, 0);
    EXPECT_TRUE(!typed || !*typed) << "linked members stay out of the member list field";
    EXPECT_EQ(LinksOf(group), 3);
    for (BackRecord m : members) {
        EXPECT_TRUE(BackLinkExists(group, m, kMemberLink));
        EXPECT_TRUE(BackLinkExists(m, group, kMemberLink)) << "the link is seen from the member too";
    }
    // The field is copied as seven shorts, and a new group has only the first of them set.
    short tabs[7] = {};
    memcpy(tabs, BackFieldGet(group, ADDR_F_VISIBLE_TABS, nullptr), sizeof tabs);
    EXPECT_EQ(std::vector<short>(tabs, tabs + 7), (std::vector<short>{1, 0, 0, 0, 0, 0, 0}));
    AddrReleaseRecords(groups);
}

TEST_F(AddrGroupDialogTest, TypedMembersAreStoredInOrderAndADuplicateIsRefusedWithItsMessage) {
    HWND dialog = NewGroup();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_GROUP_NAME, "Mail list");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_ADD)));
    // The third text repeats the first, so three clicks on Add give two rows and one message.
    const char* typed[] = {"a@b", "zed@example.org", "a@b"};
    for (const char* text : typed) {
        AddrType(dialog, IDC_GROUP_TYPED, text);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_GROUP_ADD)));
        AddrClick(dialog, IDC_GROUP_ADD);
        // This holds for the refused duplicate as well: the edit is emptied whether or not the
        // member was added.
        EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(dialog, IDC_GROUP_TYPED)), 0) << "Add empties the name";
    }
    ASSERT_EQ(boxes.Count(), 1u) << "the second a@b is a duplicate";
    EXPECT_NE(boxes.Shown()[0].find("a@b"), std::string::npos);
    // Set only after the count was asserted to be 1, so TearDown accepts that one box and still
    // reports a later one.
    m_allowed = boxes.Count();
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"a@b", "zed@example.org"}));
    AddrClick(dialog, IDOK);
    ASSERT_FALSE(GroupDialog());
    std::vector<BackRecord> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(AddrTestBook::Text(groups[0], ADDR_F_GROUP_MEMBERS, 0), "a@b");
    EXPECT_EQ(AddrTestBook::Text(groups[0], ADDR_F_GROUP_MEMBERS, 1), "zed@example.org");
    // Neither typed address belongs to a contact, so both stay text and no link is made.
    EXPECT_EQ(LinksOf(groups[0]), 0);
    AddrReleaseRecords(groups);
}

TEST_F(AddrGroupDialogTest, AStoredGroupOpensHereAndAMemberDeletedMeanwhileLeavesItAsStored) {
    BackRecord ann = Contact("Ann", "Lee");
    BackRecord bob = Contact("Bob", "Ray");
    ASSERT_TRUE(SelAddEntry(book.Hwnd(), (uintptr_t)ann, 0));
    ASSERT_TRUE(SelAddEntry(book.Hwnd(), (uintptr_t)bob, 0));
    HWND dialog = NewGroup();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_GROUP_NAME, "Pair");
    AddrType(dialog, IDC_GROUP_TYPED, "c@d");
    AddrClick(dialog, IDC_GROUP_ADD);
    AddrClick(dialog, IDOK);
    ASSERT_FALSE(GroupDialog());
    // With the selection empty, the rows seen when the group is opened again must come from the
    // stored group.
    SelClear(book.Hwnd(), nullptr);

    std::vector<BackRecord> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    BackRecord group = groups[0];
    // Clearing the vector closes nothing. The handle lives on in group and goes to the opener
    // still open.
    groups.clear();
    // The entry opener hands a group to the group dialog, which shows its members.
    ASSERT_NE(book.Open(group), PUMP_FAIL);
    EXPECT_FALSE(book.Dialog()) << "no address entry dialog for a group";
    dialog = GroupDialog();
    ASSERT_TRUE(dialog);
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Edit Group");
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Ann Lee", "Bob Ray", "c@d"}));

    // The member the save relinks first goes while the dialog is open: the links of the
    // others are taken away before it is reached, and renaming and saving must not lose them.
    char first[64] = "";
    // Row 0 is read straight from the list box, since Rows would return the names sorted and hide
    // which member comes first.
    SendDlgItemMessageA(dialog, IDC_GROUP_MEMBERS, LB_GETTEXT, 0, (LPARAM)first);
    // If row 0 reads "Ann Lee", ann is deleted and bob is the member whose link must survive;
    // otherwise it is the other way round.
    BackRecord gone = std::string(first) == "Ann Lee" ? ann : bob;
    BackRecord kept = gone == ann ? bob : ann;
    ASSERT_TRUE(BackRecDelete(gone));
    AddrType(dialog, IDC_GROUP_NAME, "Renamed");
    AddrType(dialog, IDC_GROUP_TYPED, "e@f");
    AddrClick(dialog, IDC_GROUP_ADD);
    AddrClick(dialog, IDOK);
    EXPECT_TRUE(GroupDialog()) << "a failed save keeps the dialog open";
    EXPECT_EQ(boxes.Count(), 1u) << "the failed save is reported";
    m_allowed = boxes.Count();
    // The dialog is destroyed without another save, so what is read next is what the failed save
    // left in the book.
    if (HWND open = GroupDialog()) DestroyWindow(open);

    groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    // Name, typed members and link are each checked, because a save that stopped halfway could
    // have changed one of them: "Pair" must not have become "Renamed".
    EXPECT_EQ(AddrTestBook::Text(groups[0], ADDR_F_LAST_NAME), "Pair");
    EXPECT_EQ(AddrTestBook::Text(groups[0], ADDR_F_GROUP_MEMBERS, 0), "c@d");
    const char* second = BackFieldGetText(groups[0], ADDR_F_GROUP_MEMBERS, 1);
    EXPECT_TRUE(!second || !*second) << "e@f was never stored";
    EXPECT_TRUE(BackLinkExists(groups[0], kept, kMemberLink)) << "the other member's link survives the failed save";
    AddrReleaseRecords(groups);
}

TEST_F(AddrGroupDialogTest, ATypedNameOfAContactBecomesALinkedMember) {
    BackRecord ann = Contact("Ann", "Lee");
    HWND dialog = NewGroup();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_GROUP_NAME, "Friends");
    // The lower-case text must still find the contact stored as "Ann Lee", which makes it a link
    // and leaves the member list field empty.
    AddrType(dialog, IDC_GROUP_TYPED, "ann lee");
    AddrClick(dialog, IDC_GROUP_ADD);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Ann Lee"})) << "the entry's own name is shown";
    AddrClick(dialog, IDOK);
    ASSERT_FALSE(GroupDialog());
    std::vector<BackRecord> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(BackLinkExists(groups[0], ann, kMemberLink));
    const char* typed = BackFieldGetText(groups[0], ADDR_F_GROUP_MEMBERS, 0);
    EXPECT_TRUE(!typed || !*typed);
    AddrReleaseRecords(groups);
}

namespace {
HWND g_closing = nullptr;
void CALLBACK CloseTheGroupDialog(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer set with SetTimer repeats until it is killed, so killing it first makes it fire
    // once. The id comes from the call, as the test does not keep it.
    KillTimer(nullptr, id);
    if (g_closing) DestroyWindow(g_closing);
}
}  // namespace

TEST_F(AddrGroupDialogTest, ThePickersLoopEndsWithItsDialog) {
    Contact("Ann", "Lee");
    HWND dialog = NewGroup();
    ASSERT_TRUE(dialog);
    // The dialog goes while the picker is open; the click returns and nothing of it is touched.
    g_closing = dialog;
    // The timer has no window, so its callback runs only when a message loop dispatches it. The
    // picker's loop inside the click below does that after about 50 ms.
    SetTimer(nullptr, 0, 50, CloseTheGroupDialog);
    AddrClick(dialog, IDC_GROUP_PICK);
    // Cleared so that a timer firing late finds no window to destroy.
    g_closing = nullptr;
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(GroupDialog());
}

TEST_F(AddrGroupDialogTest, ANameNoContactHasIsOfferedAsANewContactAndKeptAsTypedWhenDeclined) {
    HWND dialog = NewGroup();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_GROUP_NAME, "Club");
    TesScriptedDialogs dialogs;
    HWND owner = nullptr;
    // The script only notes the owner and then cancels, which declines the new contact and leaves
    // "Bea Wu" as typed text.
    dialogs.Answer(IDCANCEL, [&](HWND d) { owner = GetWindow(d, GW_OWNER); });
    AddrType(dialog, IDC_GROUP_TYPED, "Bea Wu");
    AddrClick(dialog, IDC_GROUP_ADD);
    EXPECT_EQ(dialogs.Count(), 1u) << "the contact lookup runs for a name without '@'";
    EXPECT_EQ(owner, dialog) << "owned by the group dialog";
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Bea Wu"}));
    AddrType(dialog, IDC_GROUP_TYPED, "x@y");
    AddrClick(dialog, IDC_GROUP_ADD);
    // The count staying at 1 shows that "x@y" started no lookup.
    EXPECT_EQ(dialogs.Count(), 1u) << "an e-mail address is taken as it is";
    AddrClick(dialog, IDOK);
    std::vector<BackRecord> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(AddrTestBook::Text(groups[0], ADDR_F_GROUP_MEMBERS, 0), "Bea Wu");
    EXPECT_EQ(AddrTestBook::Text(groups[0], ADDR_F_GROUP_MEMBERS, 1), "x@y");
    AddrReleaseRecords(groups);
}

// The categories of the address and group dialogs show as a list of several rows, so that no
// category looks chosen merely for being the one row on show.
TEST_F(AddrGroupDialogTest, TheCategoriesOfTheAddressAndGroupDialogsShowSeveralRows) {
    // The open functions run inside the loop and not while the table is built, so the two dialogs
    // are never up together.
    struct Case {
        const char* name;
        std::function<HWND()> open;
        int field;
    } const cases[] = {
        {"group", [&] { return NewGroup(); }, IDC_GROUP_CATEGORIES},
        {"address",
         [&] {
             EXPECT_EQ(book.Open(), PUMP_HANDLED);
             return book.Dialog();
         },
         IDC_ADDR_CATEGORIES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = c.open();
        ASSERT_TRUE(dialog);
        EXPECT_GE(TesListRowsShown(GetDlgItem(dialog, c.field)), 2);
        // Closed without saving before the next case opens its own dialog.
        DestroyWindow(dialog);
    }
}
