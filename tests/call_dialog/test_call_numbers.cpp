// The call dialog's numbers over the simulated telephony lines: the number split into its
// country, area code and local part, a contact's numbers listed and one chosen spread over
// the country, area code and number, the string dialled, and what each outcome of a dial
// leaves in the dialog.
#include "call_program.h"
#include "dialogs.h"

#include "sections/address/address.h"
#include "../telephony/telephony_fixture.h"

namespace {

// These tests follow a phone number through the dialog: a contact's number is listed, the chosen
// entry is spread over country, area code and number, the parts are joined again into a dial
// string, and the outcome of dialling sets the status and the timer. A contact reaches the dialog
// by an event, by its typed name or by the company list. The helpers read the combo boxes back as
// text, with the prompt counted as entry 0.
class CallNumbers : public TesCallProgram {
protected:
    // The simulated lines are set up after the base fixture and before any test opens a dialog,
    // because the tests expect a freshly opened dialog to have a line ready.
    void SetUp() override {
        TesCallProgram::SetUp();
        TelephonyTest::Simulate();
    }
    // A contact offered to the dialog as the Address section's picker offers one.
    void Offer(CallDialogState* s, BackRecord contact) {
        // The block lives on the stack and is passed by address, so it is only good for the length
        // of the raise call. One phone field is named and the count is 1, and targetWindow names
        // the dialog the contact is meant for.
        ContactPhoneBlock block = {};
        block.targetWindow = s->window;
        block.contactRecord = (INT_PTR)contact;
        block.phoneFieldIds[0] = ADDR_F_PHONE;
        block.countryFieldId = ADDR_F_COUNTRY;
        block.phoneFieldCount = 1;
        block.sectionView = (EntrySectionView*)Contacts();
        EXPECT_EQ(PumpRaiseEventEvent(m_window, PHONE_MSG_CONTACT_CHOSEN, 0, (LPARAM)&block, nullptr, nullptr), 2);
    }
    static std::vector<std::string> Items(CallDialogState* s, int id) {
        std::vector<std::string> items;
        HWND combo = CallItem(s, id);
        // A failed count is CB_ERR, which is -1, so the loop then doesn't run and the list comes
        // back empty.
        for (int i = 0, n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
            char text[512] = "";
            // CB_GETLBTEXT takes no buffer size, so entries have to be shorter than 512
            // characters.
            SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            items.push_back(text);
        }
        return items;
    }
    static std::string Selected(CallDialogState* s, int id) {
        HWND combo = CallItem(s, id);
        LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // A visible marker keeps "nothing selected" apart from an entry whose text is empty.
        if (at == CB_ERR) return "<none>";
        char text[512] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
        return text;
    }
};

}  // namespace

// The brackets decide the split. "+1 (212) 555-1234" gives 1, 212 and 555-1234. Without brackets a
// number with a plus goes wholly to the country, its spaces dropped, so "+44 20 7946 0958" leaves
// area and local empty, while one without a plus is all local. With two bracketed parts, as in
// "(1) (2) 3", the last one is the area and the first is dropped.
TEST(CallSplit, NumbersSplitIntoCountryAreaAndLocalPart) {
    struct Case {
        const char* text;
        const char* country;
        const char* area;
        const char* local;
    } cases[] = {
        {"+1 (212) 555-1234", "1", "212", "555-1234"},
        {" (030) 12 34", "", "030", "12 34"},
        {"+44 20 7946 0958", "442079460958", "", ""},
        {"555 0100", "", "", "555 0100"},
        {"+49 (89) 123456", "49", "89", "123456"},
        {"(1) (2) 3", "", "2", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char country[64], area[64], local[64];
        // One size is passed for all three outputs, so the three buffers have to be equally large.
        CallSplitPhoneNumber(c.text, country, area, local, 64);
        EXPECT_STREQ(country, c.country);
        EXPECT_STREQ(area, c.area);
        EXPECT_STREQ(local, c.local);
    }
}

TEST_F(CallNumbers, AContactsNumberWithCountryCodeSelectsTheCountryAndSplitsTheRest) {
    BackRecord contact = AddContact("Hans", "Meier", 1, {{0, "+49 (89) 123456"}});
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->telephonyReady) << "the simulated lines are there";
    // Ticked before the contact is offered, since the offer at once chooses the first number and
    // spreads it over the boxes.
    SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_CHECKED, 0);
    Offer(s, contact);
    std::vector<std::string> items = Items(s, IDC_CALL_NUMBERS);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_NUMBERS), CB_GETCURSEL, 0, 0), 1) << "the first number is chosen";
    // rfind with position 0 tests for a beginning, so the entry may carry more text after "Germany
    // (49)".
    EXPECT_EQ(Selected(s, IDC_CALL_COUNTRY).rfind("Germany (49)", 0), 0u) << Selected(s, IDC_CALL_COUNTRY);
    EXPECT_EQ(Text(s, IDC_CALL_AREA_CODE), "89");
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "123456");
    BackRecClose(contact, 0);
}

TEST_F(CallNumbers, AnEmptyNumberWithAnExtensionListsTheExtension) {
    BackRecord contact = AddContact("Ida", "Berg", 1);
    // The extension is added to a contact that has no number at all. The field is set and the
    // record written between the begin and the end of the table write.
    ASSERT_TRUE(BackTableBeginWrite(Contacts()->sectionTable));
    ASSERT_TRUE(BackFieldSetText(contact, ADDR_F_EXTN, 0, "12", -1));
    ASSERT_TRUE(BackRecWrite(contact, 1));
    ASSERT_TRUE(BackTableEndWrite(Contacts()->sectionTable, 1));
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Offer(s, contact);
    std::vector<std::string> items = Items(s, IDC_CALL_NUMBERS);
    ASSERT_EQ(items.size(), 2u);
    AddrViewState* view = AddrGetViewState(Contacts());
    ASSERT_TRUE(view);
    // With no number to show, the entry is the phone field's label, a dash and the extension. The
    // label is taken from the section's view state, so the test doesn't depend on its wording.
    EXPECT_EQ(items[1], std::string(AddrLabelNth(view->phoneLabels, 0)) + " - 12");
    EXPECT_EQ(Text(s, IDC_CALL_EXTENSION), "12");
    // A contact with nothing to call: only the prompt, chosen, and no number.
    BackRecord none = AddContact("Nils", "Holm", 1);
    Offer(s, none);
    // The second offer replaces the first contact's entries instead of adding to them, which
    // leaves the prompt alone in the list.
    EXPECT_EQ(Items(s, IDC_CALL_NUMBERS).size(), 1u);
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_NUMBERS), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "");
    BackRecClose(none, 0);
    BackRecClose(contact, 0);
}

TEST_F(CallNumbers, TheDialStringTakesTheCountryCodeAndTheAreaCodesDigits) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_CHECKED, 0);
    HWND country = CallItem(s, IDC_CALL_COUNTRY);
    // The search starts at the top because of the -1 and matches the beginning of an entry, so
    // text after "(1)" does no harm.
    LRESULT us = SendMessageA(country, CB_FINDSTRING, (WPARAM)-1, (LPARAM) "United States of America (1)");
    ASSERT_NE(us, CB_ERR);
    SendMessageA(country, CB_SETCURSEL, (WPARAM)us, 0);
    Type(s, IDC_CALL_NUMBER, "555-1234");
    Type(s, IDC_CALL_AREA_CODE, "(416)");
    // The brackets typed around 416 are not doubled: the digits are taken out and bracketed
    // afresh. With no area code the brackets go too, and with codes switched off neither the
    // country nor the area is put in front.
    EXPECT_EQ(CallComposeDialString(s), "+1 (416) 555-1234");
    Type(s, IDC_CALL_AREA_CODE, "");
    EXPECT_EQ(CallComposeDialString(s), "+1 555-1234");
    SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(CallComposeDialString(s), "555-1234");
    EXPECT_TRUE(Enabled(s, IDC_CALL_DIAL)) << "a number and a line: Dial is offered";
    // Emptying the number is enough to disable Dial, even though the line is still there.
    Type(s, IDC_CALL_NUMBER, "");
    EXPECT_FALSE(Enabled(s, IDC_CALL_DIAL));
}

TEST_F(CallNumbers, EachOutcomeOfADialChoosesItsStatusAndAConnectedCallStartsTheTimer) {
    struct Case {
        int outcome;
        int status;
        bool timer;
    } cases[] = {{100, 2, true}, {102, 6, false}, {103, 4, false}, {104, 8, false}};
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Case 100 leaves the timer running, so without this reset the later cases would find it
        // running for the wrong reason. The status is put back to 0 likewise, so that no case
        // passes on its predecessor's choice.
        SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_RESET, 0, 0);
        SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_SETCURSEL, 0, 0);
        EXPECT_TRUE(CallApplyDialOutcome(s, c.outcome));
        EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_GETCURSEL, 0, 0), c.status);
        // The status texts must have consecutive string ids in the order of the combo box, since
        // the id is the first one plus the index: status 6 is IDS_CALL_STATUS_FIRST + 6.
        EXPECT_EQ(Text(s, IDC_CALL_STATUS), CallLoadText(IDS_CALL_STATUS_FIRST + c.status));
        int value[3];
        // The reply to CALL_TIMER_READ tells the timer's state, 2 for running and 1 for not
        // running, and the time itself goes into the array.
        EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_READ, 0, (LPARAM)value), c.timer ? 2 : 1)
            << "the timer runs only for a connected call";
    }
    bool failed = false;
    // The failure may come as a false result or as an exception, and the test accepts both.
    try {
        failed = !CallApplyDialOutcome(s, PHONE_CALL_NOT_SET_UP);
    } catch (CTesException*) {
        failed = true;
    }
    EXPECT_TRUE(failed) << "a call never set up is a failure";
    // Drops an error the failed call may have left pending, so it can't be taken for one from a
    // later step.
    UtilClearError();
}

// The same four statuses as in the test of the outcomes, reached this time by the dialog's own
// buttons: 104 leads to status 2 with the timer running, and 110, 111 and 112 lead to 6, 4 and 8
// without it.
TEST_F(CallNumbers, DiallingFromTheDialogRunsDialingAndItsOutcomeSetsTheStatus) {
    const struct {
        int button;
        int status;
        bool timer;
    } cases[] = {{104, 2, true}, {110, 6, false}, {111, 4, false}, {112, 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CallDialogState* s = Open();
        ASSERT_TRUE(s);
        SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_UNCHECKED, 0);
        Type(s, IDC_CALL_NUMBER, "555 0100");
        ASSERT_TRUE(Enabled(s, IDC_CALL_DIAL));
        {
            TesScriptedDialogs dialing;
            dialing.Answer(c.button, [](HWND) {
                // The call is placed once DIALING shows: its messages arrive first.
                DWORD until = GetTickCount() + 50;
                // The signed difference stays right when the tick count wraps. From 0xFFFFFFF0 the
                // end is 0x22, and 0x22 minus 0xFFFFFFF0 is still 50.
                while ((LONG)(until - GetTickCount()) > 0) {
                    PumpPendingMessages();
                    Sleep(5);
                }
            });
            Click(s, IDC_CALL_DIAL);
            EXPECT_EQ(dialing.Count(), 1u) << "DIALING ran";
        }
        // The line received the digits without the space that was typed.
        EXPECT_EQ(TelephonyTest::Text("Last Dialled"), "5550100");
        EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_GETCURSEL, 0, 0), c.status);
        int v[3];
        EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_READ, 0, (LPARAM)v), c.timer ? 2 : 1);
        DestroyWindow(s->window);
        PumpPendingMessages();
    }
}

TEST_F(CallNumbers, AContactPickedFromTheCompanyListKeepsEachOfItsNumbersChoosable) {
    BackRecord contact = AddContact("Hans", "Meier", 1, {{0, "555 0100"}, {1, "555 0199"}});
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_UNCHECKED, 0);
    // The Address section's list on the company control: the user types the contact's row
    // and picks it, and the list tells its control.
    HWND company = CallItem(s, IDC_CALL_COMPANY);
    // The company control is made of several windows. It is asked for its edit box and its list so
    // that the test can work on each directly.
    auto edit = (HWND)SendMessageA(company, UTIL_FIELD_EDIT, 0, 0);
    auto list = (HWND)SendMessageA(company, UTIL_FIELD_INNER, 0, 0);
    ASSERT_TRUE(IsWindow(edit));
    ASSERT_TRUE(IsWindow(list));
    SetFocus(edit);
    // The characters are sent one at a time, as typing would, so that the list can follow each of
    // them.
    for (char c : std::string("Meier")) SendMessageA(edit, WM_CHAR, (WPARAM)c, 1);
    ASSERT_EQ(UtilListGetItemText(list), 0) << "the contact's row is found";
    // The list's change is reported to its parent under the list's own control id, the route by
    // which the company control learns of a pick.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), UTIL_NOTIFY_CHANGED), (LPARAM)list);
    ASSERT_GT(s->contactRecord, 0) << "the contact is the call's";
    EXPECT_EQ(s->firstName, "Hans");
    EXPECT_EQ(s->lastName, "Meier");
    EXPECT_EQ(Items(s, IDC_CALL_NUMBERS).size(), 3u) << "the prompt and both numbers";
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "555 0100");
    EXPECT_TRUE(Enabled(s, IDC_CALL_DIAL)) << "a number to dial and a line to dial it on";
    // The second number chosen afterwards, and again after leaving the name box.
    HWND numbers = CallItem(s, IDC_CALL_NUMBERS);
    SendMessageA(numbers, CB_SETCURSEL, 2, 0);
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(IDC_CALL_NUMBERS, CBN_SELCHANGE), (LPARAM)numbers);
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "555 0199");
    // Leaving the name box must not spoil the number list: the name wasn't typed anew, and the
    // first number must still be choosable afterwards.
    Click(s, IDC_CALL_NAME, EN_KILLFOCUS);
    SendMessageA(numbers, CB_SETCURSEL, 1, 0);
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(IDC_CALL_NUMBERS, CBN_SELCHANGE), (LPARAM)numbers);
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "555 0100");
    BackRecClose(contact, 0);
}

TEST_F(CallNumbers, ANameTypedTakesTheCountryOfTheAddressTheContactUses) {
    // Hans lives at his home address (selector 1, page 1) in Germany; his business page has no country.
    BackRecord contact = AddContact("Hans", "Meier", 1, {{0, "(089) 123456"}});
    BackTable table = Contacts()->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    const short home = 1;
    ASSERT_TRUE(BackFieldSet(contact, ADDR_F_CURRENT_ADDRESS, &home, 1));
    // The third argument is the address page. The country goes to page 1, the page the
    // current-address field was just set to, and a lookup that read page 0 would find none.
    ASSERT_TRUE(BackFieldSetText(contact, ADDR_F_COUNTRY, 1, "Germany", -1));
    ASSERT_TRUE(BackRecWrite(contact, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_CHECKED, 0);
    Type(s, IDC_CALL_NAME, "Hans Meier");
    Click(s, IDC_CALL_NAME, EN_KILLFOCUS);
    ASSERT_GT(s->contactRecord, 0);
    EXPECT_EQ(Selected(s, IDC_CALL_COUNTRY).rfind("Germany (49)", 0), 0u) << Selected(s, IDC_CALL_COUNTRY);
    // The number has no country code, so Germany comes from the address alone, and the area code
    // keeps its leading zero as it was stored.
    EXPECT_EQ(Text(s, IDC_CALL_AREA_CODE), "089");
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "123456");
    BackRecClose(contact, 0);
}
