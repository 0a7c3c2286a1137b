// The address group dialog in the running program: a name typed into a stored group's
// dialog that no contact has becomes a new contact through the entry dialog the contact
// lookup opens, while the section stays busy for everything else.
#include "program_book.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pixels.h"
#include "pump.h"
#include "pump_msgs.h"
#include "render/elements.h"
#include "render/stock.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "sections/address/address_dialog_res.h"
#include "sections/address/address_group_res.h"
#include "sections/address/address_handlers.h"
#include "sections/address/address_lookup_res.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const DWORD kGroupMemberLink = 0x40000;

BOOL CALLBACK FindTheGroupDialog(HWND window, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && GetDlgItem(window, IDC_GROUP_MEMBERS) && GetDlgItem(window, IDC_GROUP_TYPED)) {
        *(HWND*)out = window;
        return FALSE;
    }
    return TRUE;
}

HWND OpenGroupDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindTheGroupDialog, (LPARAM)&found);
    return found;
}

// Text into one of the dialog's edits, as typing gives it: the dialog hears EN_CHANGE.
void TypeText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), (LPARAM)GetDlgItem(dialog, id));
}

void ClickButton(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

std::vector<std::string> MemberRows(HWND dialog) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, IDC_GROUP_MEMBERS);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        rows.push_back(text);
    }
    return rows;
}

// The last names a record's member links lead to.
std::vector<std::string> LinkedMembers(BackRecord r) {
    std::vector<std::string> names;
    for (BackLink link = BackLinkOpenFirst(r, kGroupMemberLink); link > 0; link = BackLinkOpenNext(r)) {
        BackRecord dest = BackLinkOpenDestRecEx(link, 1);
        names.push_back(dest > 0 ? ProgramFieldText(dest, ADDR_F_LAST_NAME) : "?");
        if (dest > 0) BackRecClose(dest, 0);
        BackLinkClose(link);
    }
    return names;
}

class GroupDialogProgramTest : public AddressProgramTest {
protected:
    void TearDown() override {
        if (HWND dialog = OpenGroupDialog()) DestroyWindow(dialog);
        AddressProgramTest::TearDown();
    }
    // A stored group of that name without members, written as the book files it.
    BackRecord StoredGroup(const char* name) {
        char alphabet[64] = "";
        EXPECT_TRUE(ConvGetLetterAlphabet(m_app->BookFile, alphabet));
        BackRecord group = BackRecCreateEntry(Addresses()->sectionTable);
        EXPECT_GT(group, 0);
        int32_t one = 1;
        short selector = 0;
        EXPECT_TRUE(group > 0 && BackFieldSet(group, ADDR_F_LAST_NAME, name, -1) &&
                    BackFieldSet(group, ADDR_F_IS_GROUP, &one, 1) &&
                    BackFieldSet(group, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                    ConvComputeAddressIndexFields(alphabet, group, 0) && BackRecWrite(group, 1));
        return group;
    }
    // The book's entry opener for the record (5439), as a double click on its card raises it.
    int OpenEntry(BackRecord record) {
        SectionOpenEntryRequest request = {};
        request.section = Addresses();
        request.entry = (uintptr_t)record;
        int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        PumpPending();
        return answer;
    }
    // The section's new-entry item in the menu bar is grey.
    bool NewEntryItemGrey() {
        SectionInstance* head = Addresses()->prev;
        while (head && !head->leafWord) head = head->prev;
        auto* leaf = head ? (SectionLeafData*)head->ownerData : nullptr;
        if (!leaf) return false;
        UINT state = GetMenuState(GetMenu(m_window), leaf->newEntryCommand, MF_BYCOMMAND);
        return state != (UINT)-1 && (state & MF_GRAYED);
    }
};

}  // namespace

TEST_F(GroupDialogProgramTest, ANameNoContactHasMakesANewContactFromAStoredGroupsDialogAndTheSectionStaysBusy) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abel", "Ann"}}));
    BackRecord group = StoredGroup("Club");
    ASSERT_GT(group, 0);
    // The opener's handle stays with the dialog, as a card's stays with its page.
    struct Held {
        BackRecord r;
        ~Held() { BackRecClose(r, 0); }
    } held{group};
    ASSERT_NE(OpenEntry(group), PUMP_FAIL) << UtilGetErrorCode();
    HWND dialog = OpenGroupDialog();
    ASSERT_TRUE(dialog) << "a stored group opens in the group dialog";
    ASSERT_TRUE(SectSectionIsBusy(m_window, Addresses())) << "the open group holds its section";
    ASSERT_TRUE(NewEntryItemGrey());

    // The lookup offers the name as a new contact; the user takes the entry dialog to it.
    TesScriptedDialogs dialogs;
    bool busyDuringLookup = true;
    dialogs.Answer(IDC_NOTFOUND_CREATE_OPEN, [&](HWND) { busyDuringLookup = SectSectionIsBusy(m_window, Addresses()) != 0; });
    bool entryDialogShown = false;
    dialogs.Answer(IDOK, [&](HWND d) { entryDialogShown = GetDlgItem(d, IDC_ADDR_TABS) && GetDlgItem(d, IDC_ADDR_LAST); });
    TypeText(dialog, IDC_GROUP_TYPED, "Bea Wu");
    ClickButton(dialog, IDC_GROUP_ADD);
    PumpPending();
    EXPECT_FALSE(busyDuringLookup) << "the lookup runs with the section's mark lifted";
    ASSERT_EQ(dialogs.Count(), 2u) << "the lookup and then the new contact's entry dialog";
    EXPECT_TRUE(entryDialogShown);
    EXPECT_EQ(MemberRows(dialog), (std::vector<std::string>{"Bea Wu"}));
    BackRecord made = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, "Wu", 1);
    EXPECT_GT(made, 0) << "the new contact is stored";
    if (made > 0) BackRecClose(made, 0);
    UtilClearError();
    EXPECT_TRUE(SectSectionIsBusy(m_window, Addresses())) << "the group's dialog holds its section again";
    EXPECT_TRUE(NewEntryItemGrey());
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;

    ClickButton(dialog, IDOK);
    PumpPending();
    EXPECT_FALSE(OpenGroupDialog());
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
    EXPECT_FALSE(SectSectionIsBusy(m_window, Addresses())) << "the closed dialog frees its section";
    BackRecord stored = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, "Club", 1);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(LinkedMembers(stored), (std::vector<std::string>{"Wu"})) << "the new contact is a linked member";
    EXPECT_EQ(ProgramFieldText(stored, ADDR_F_GROUP_MEMBERS, 0), "");
    BackRecClose(stored, 0);
}
