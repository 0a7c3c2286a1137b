// A contact made for the selected cards in the running program: the Address dialog opens with
// its link box naming what was selected and checked; OK links every selected card to the new
// contact, Cancel links nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/links_res.h"
#include "message_boxes.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog_res.h"
#include "tsutil.h"

namespace {

// Runs the program's linked-entry command from selection to stored links, then reads the result
// back from the book. MakeLinkedContact replaces the window's selection, runs the command, checks
// and answers the dialog, and hands the link box's text back through linkText. The tests compare
// that text with one built from the program's own string resources. LinkedLastNames walks a
// record's links and joins the last names at their far ends, so one comparison checks both the
// links and their order.
std::string LinkedLastNames(BackRecord record) {
    std::vector<std::string> names;
    // The walk continues from the record, not from the link, so each link can be closed at the end
    // of its turn. Both 0 and -1 end it.
    for (BackLink link = BackLinkOpenFirst(record, 1); link && link != -1; link = BackLinkOpenNext(record)) {
        BackRecord other = BackLinkOpenDestRecEx(link, 1);
        if (other > 0) {
            const char* last = (const char*)BackFieldGet(other, ADDR_F_LAST_NAME, nullptr);
            names.push_back(last ? last : "");
            BackRecClose(other, 0);
        }
        BackLinkClose(link);
    }
    std::string all;
    // The first name gets no comma, so "Young" then "Adams" gives "Young,Adams"; a record without
    // links gives an empty string.
    for (const std::string& n : names) all += (all.empty() ? "" : ",") + n;
    return all;
}

class LinkedContactTest : public AddressProgramTest {
protected:
    // A result above 0 is an open record that the caller must close.
    BackRecord Find(const char* last) {
        return BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, (void*)last, 1);
    }
    // Selects the contacts, asks for a new contact linked to them and answers its dialog.
    std::string MakeLinkedContact(const std::vector<const char*>& selected, bool ok, std::string* linkText) {
        SelClear(m_window, nullptr);
        for (const char* last : selected) {
            BackRecord r = Find(last);
            EXPECT_GT(r, 0);
            EXPECT_TRUE(SelAddEntry(m_window, (uintptr_t)r, 0));
            // The handle is closed before the command runs, so the selection has to stand without
            // it.
            BackRecClose(r, 0);
        }
        EXPECT_EQ(EntryCreateLinkedEntry(m_window, Addresses()), 1) << UtilGetErrorCode();
        PumpPending();
        HWND dialog = AddressDialog();
        // ASSERT macros need a void function, so the failure goes back as text; the caller's
        // ASSERT_EQ against "" then stops the test.
        if (!dialog) return "no dialog";
        HWND box = GetDlgItem(dialog, IDC_ADDR_LINK);
        char text[256] = "";
        GetWindowTextA(box, text, sizeof text);
        *linkText = text;
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ADDR_LINK), BST_CHECKED);
        TypeInto(GetDlgItem(dialog, IDC_ADDR_LAST), "Baker");
        SendMessageA(GetDlgItem(dialog, ok ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        PumpPending();
        EXPECT_FALSE(AddressDialog());
        return "";
    }
};

TEST_F(LinkedContactTest, OkLinksEverySelectedCardToTheNewContact) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Young", "Yves"}}));
    std::string linkText;
    ASSERT_EQ(MakeLinkedContact({"Adams", "Young"}, true, &linkText), "");
    char several[256] = "", format[256] = "", expected[512] = "";
    // Two cards are selected, so the text for several entries takes the place of a card's name in
    // the format.
    LoadStringA(UtilGetResourceModule(), IDS_LINK_SEVERAL_ENTRIES, several, sizeof several);
    LoadStringA(UtilGetResourceModule(), IDS_LINK_NEW_ENTRY_TEXT, format, sizeof format);
    UtilFormat(expected, sizeof expected, format, several);
    EXPECT_EQ(linkText, expected);
    BackRecord baker = Find("Baker");
    ASSERT_GT(baker, 0);
    // The last selected first.
    EXPECT_EQ(LinkedLastNames(baker), "Young,Adams");
    BackRecClose(baker, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(LinkedContactTest, OneSelectedCardNamesItAndCancelLinksNothing) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Young", "Yves"}}));
    std::string linkText;
    ASSERT_EQ(MakeLinkedContact({"Young"}, false, &linkText), "");
    BackRecord young = Find("Young");
    ASSERT_GT(young, 0);
    // The card's description as the book's sections give it for link lists.
    char described[129] = "", format[256] = "", expected[512] = "";
    EntryTextRequest request = {};
    request.view = EntryFindSectionView(m_window, young);
    request.record = young;
    request.text = described;
    // One less than the buffer, which leaves room for a closing zero after 128 characters.
    request.size = 128;
    request.format = 2;
    PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    // With an empty description the comparison below would not show that the card is named.
    ASSERT_STRNE(described, "");
    LoadStringA(UtilGetResourceModule(), IDS_LINK_NEW_ENTRY_TEXT, format, sizeof format);
    UtilFormat(expected, sizeof expected, format, described);
    EXPECT_EQ(linkText, expected);
    EXPECT_FALSE(BackRecHasLinks(young, 1));
    BackRecClose(young, 0);
    EXPECT_EQ(SelCountEntries(m_window), 0) << "the earlier selection does not come back";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

} // namespace
