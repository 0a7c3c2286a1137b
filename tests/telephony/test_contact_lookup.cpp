// The contact look-ups of the Address section on a real book whose section is started as the
// program starts it: the dialog for a typed name no contact has, and the similar-address
// chooser of the entry dialog.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../address/address_fixture.h"
#include "../address_dialog/address_book.h"
#include "sections/address/address_dialog_private.h"
#include "book/book_handlers.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pump_msgs.h"
#include "section_class.h"
#include "util_controls.h"

namespace {

// A null text becomes an empty string, since building a std::string from null is undefined. Checks
// through this helper therefore can't tell a missing text from an empty one.
std::string Field(BackRecord r, int field, int item = 0) {
    const char* text = BackFieldGetText(r, field, item);
    return text ? text : "";
}

// Set inside a dialog callback to the company box of the entry page; the handle is good only while
// that dialog exists.
HWND g_found = nullptr;

// Puts one started address section in the book window's section list. Tests reach the section both
// through that list, as the dialogs do, and through m_contacts, which stays usable when a test
// empties the list.
class LookupTest : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(UtilControlsInit());
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        // Cutting the link makes this the only section in the list, which is why the dialog's
        // section box is expected to read just "Contacts".
        m_contacts->next = nullptr;
        m_window.Data()->SectionInstances = m_contacts;
        // The instance is started before the message that all sections have started, and both must
        // answer nonzero. A fatal failure in SetUp makes the test framework skip the test body.
        ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)m_contacts), 0);
        ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)m_contacts), 0);
    }
    void TearDown() override {
        // The window lets go of the section list before the base fixture takes its own things
        // down.
        m_window.Data()->SectionInstances = nullptr;
        AddressBookTest::TearDown();
    }
    // Every contact of the section (tab records skipped); the caller releases them.
    std::vector<BackRecord> Stored() {
        std::vector<BackRecord> out;
        // Positions in the last-name index count from 1, and the walk ends at the first one that
        // gives no positive handle. Tab records are closed on the spot; the others are returned
        // still open.
        for (long at = 1;; ++at) {
            BackRecord r = BackRecOpenAt(m_contacts->sectionTable, ADDR_F_LAST_NAME_INDEX, at);
            if (r <= 0) break;
            if (AddrIsTabRecord(r)) BackRecClose(r, 0);
            else out.push_back(r);
        }
        return out;
    }
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
};

// The request points into this object's own members, so the object must outlive the dialog call
// and must not be copied: a copy's request would still write to the first object.
struct NotFoundOutputs {
    char parts[7][ADDR_NOT_FOUND_PART_SIZE] = {};
    DWORD section = 0;
    BYTE key[8] = {};
    // Starts at -1, which is neither the 1 of a created contact nor the 0 of a cancel, so a dialog
    // that never sets it fails both kinds of check.
    int created = -1;
    AddrNotFoundRequest request = {};
    NotFoundOutputs(int phoneMode, const char* phone) {
        request.sectionOut = &section;
        request.keyOut = key;
        request.created = &created;
        request.phoneMode = phoneMode;
        for (int p = 0; p < 7; ++p) request.parts[p] = parts[p];
        // The phone is input as well as output: it is placed in the last part before the call, cut
        // to the part's size with its terminator.
        lstrcpynA(parts[6], phone, ADDR_NOT_FOUND_PART_SIZE);
    }
};

}  // namespace

TEST_F(LookupTest, ATypedNameIsSplitAndAHomeContactIsStoredWithItsPhone) {
    NotFoundOutputs out(1, "555 0100");
    TesScriptedDialogs dialogs;
    std::string shown, sections;
    // The callback works on the open dialog before the scripted answer ends it, so texts are read
    // and choices made here. Once the call returns, the window is gone.
    dialogs.Answer(107, [&](HWND d) {
        char text[512] = "";
        GetDlgItemTextA(d, 102, text, sizeof text);
        shown = text;
        GetDlgItemTextA(d, 106, text, sizeof text);
        sections = text;
        // Picks the second button of the pair 1000 to 1001. The later checks depend on it: current
        // address 1 and the phone in item 3.
        CheckRadioButton(d, 1000, 1001, 1001);
    });
    EXPECT_TRUE(AddrContactNotFoundDialog(m_window.Hwnd(), 1, nullptr, &out.request, "Dr. John Q Smith Jr"));
    EXPECT_EQ(shown, "Dr.\r\nJohn\r\nQ\r\nSmith\r\nJr\r\n555 0100");
    EXPECT_EQ(sections, "Contacts");
    EXPECT_EQ(out.created, 1);
    EXPECT_STREQ(out.parts[1], "John");
    EXPECT_STREQ(out.parts[3], "Smith");
    EXPECT_STREQ(out.parts[6], "555 0100");
    EXPECT_EQ(memcmp(&out.section, m_contacts->storedId, sizeof(DWORD)), 0);
    auto stored = Stored();
    // Fatal, because the next line takes the first element.
    ASSERT_EQ(stored.size(), 1u);
    BackRecord r = stored[0];
    EXPECT_EQ(memcmp(BackFieldGet(r, 0, nullptr), out.key, 8), 0) << "the key out names the new entry";
    // Begins at a value the check would reject. The field comes back as raw bytes, so it is copied
    // into a short rather than read through a cast pointer.
    short current = -5;
    memcpy(&current, BackFieldGet(r, ADDR_F_CURRENT_ADDRESS, nullptr), sizeof current);
    EXPECT_EQ(current, 1) << "home";
    EXPECT_EQ(Field(r, ADDR_F_PHONE, 3), "555 0100");
    EXPECT_EQ(Field(r, ADDR_F_TITLE), "Dr.");
    EXPECT_EQ(Field(r, ADDR_F_MIDDLE_NAME), "Q");
    for (BackRecord s : stored) BackRecClose(s, 0);
}

TEST_F(LookupTest, CorrectedLinesBecomeThePartsAndCancelCreatesNothing) {
    NotFoundOutputs out(0, "");
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // Empty lines keep their place: the blank first line leaves part 0 empty and makes Anna
        // part 1, and the blank third line makes Lind part 3. In this mode the sixth line goes to
        // part 5, while the phone mode of the test above has the phone there and returns it in
        // part 6.
        SetDlgItemTextA(d, 102, "\r\nAnna\r\n\r\nLind\r\n\r\nanna@example.org\r\nmore");
    });
    // The call returns true for a cancel too, so only the created flag tells the two outcomes
    // apart.
    EXPECT_TRUE(AddrContactNotFoundDialog(m_window.Hwnd(), 1, nullptr, &out.request, "anna lind"));
    EXPECT_EQ(out.created, 0);
    EXPECT_STREQ(out.parts[1], "Anna");
    EXPECT_STREQ(out.parts[3], "Lind");
    EXPECT_STREQ(out.parts[5], "anna@example.orgmore") << "everything after the fifth break, breaks removed";
    EXPECT_TRUE(Stored().empty());
}

// Add and Edit whose entry dialog the user cancels: no failure is reported, nothing is
// created, and the contact-not-found dialog ends as for its own Cancel. The directory search,
// which the program does not have, is offered grey.
TEST(ContactNotFound, CancelInTheEntryDialogOfAddAndEditIsNoFailure) {
    AddrTestBook book(false);
    ASSERT_TRUE(book.Opened());
    NotFoundOutputs out(0, "");
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    // Both start at the value the final checks reject, so a callback that never ran can't pass
    // unnoticed.
    bool directoryEnabled = true, stillShown = true;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        directoryEnabled = IsWindowEnabled(GetDlgItem(d, 105)) != FALSE;
        // On show as its loop shows it: a dialog that ends is hidden.
        ShowWindow(d, SW_SHOW);
        // The entry dialog opens inside this call and takes the second scripted answer.
        // SendMessage returns only when that dialog is over, so the next line sees what its cancel
        // did to this one. Both answers must therefore be queued before the outer dialog is
        // started.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), (LPARAM)GetDlgItem(d, 103));
        stillShown = IsWindowVisible(d) != FALSE;
    });
    std::string entryDialog;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        char caption[128] = "";
        GetWindowTextA(d, caption, sizeof caption);
        entryDialog = caption;
    });
    EXPECT_TRUE(AddrContactNotFoundDialog(book.Hwnd(), 1, nullptr, &out.request, "Ann Other"));
    EXPECT_FALSE(entryDialog.empty()) << "Add and Edit opened the entry dialog";
    EXPECT_EQ(dialogs.Count(), 2u);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
    EXPECT_FALSE(stillShown) << "the cancelled Add and Edit ends the dialog as its Cancel does";
    EXPECT_EQ(out.created, 0);
    std::vector<BackRecord> contacts = book.Contacts();
    EXPECT_TRUE(contacts.empty()) << "nothing was created";
    for (BackRecord r : contacts) BackRecClose(r, 0);
    EXPECT_FALSE(directoryEnabled) << "Search Directory is grey";
}

TEST_F(LookupTest, WithoutAnAddressSectionTheDialogCancelsAtOnce) {
    m_window.Data()->SectionInstances = nullptr;
    NotFoundOutputs out(1, "555");
    TesScriptedDialogs dialogs;
    // This answer would create a contact if the dialog did run, so an unchanged section shows that
    // it never got that far.
    dialogs.Answer(107);
    AddrContactNotFoundDialog(m_window.Hwnd(), 1, nullptr, &out.request, "Nobody Here");
    EXPECT_EQ(out.created, 0);
    EXPECT_TRUE(Stored().empty());
}

TEST(SimilarAddresses, ATypedCompanyOffersEveryEntryStartingWithItOnceAndTakesTheChosenAddress) {
    AddrTestBook book(false);
    ASSERT_TRUE(book.Opened());
    struct Row {
        const char* company;
        const char* address;
        const char* zip;
    } const rows[] = {
        {"Acme", "1 Main St", "111"}, {"ACME", "1 Main St", "111"},  // one line: same in any case
        {"acorn", "2 Oak Rd", "222"}, {"Academy", "3 School Ln", "333"},
        {"Bac", "4 Back St", "444"},  // contains "ac" later: not offered
    };
    int n = 0;
    for (const Row& row : rows) {
        BackRecord r = BackRecCreate(book.Addresses()->sectionTable);
        ASSERT_GT(r, 0);
        std::string last = "Person" + std::to_string(n++);
        const short selector = 0;
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, last.c_str(), -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COMPANY, 0, row.company, -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_ADDRESS, 0, row.address, -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_ZIP, 0, row.zip, -1));
        // Works from the fields set above, so it comes after them and before the write that stores
        // the record.
        EXPECT_TRUE(AddrComputeDerivedFields(&book.View(), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    TesScriptedDialogs dialogs;
    std::vector<std::string> offered;
    std::string address, company;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        AddrEntryDialog* entry = AddrEntryDialogFind(d);
        ASSERT_NE(entry, nullptr);
        HWND page = AddrEntryPageWindow(entry, 0);
        ASSERT_NE(page, nullptr);
        g_found = GetDlgItem(page, 1102);
        ASSERT_NE(g_found, nullptr);
        SetWindowTextA(g_found, "ac");
        // The chooser runs inside this call and takes the second answer. When it returns, the page
        // already holds the chosen entry, so the company box reads "acorn" instead of the typed
        // "ac".
        SendMessageA(d, WM_COMMAND, 4000, 0);
        char text[256] = "";
        GetDlgItemTextA(page, 1103, text, sizeof text);
        address = text;
        GetDlgItemTextA(page, 1102, text, sizeof text);
        company = text;
        // The same text again (in another case): nothing is offered.
        SetWindowTextA(g_found, "AC");
        SendMessageA(d, WM_COMMAND, 4000, 0);
    });
    dialogs.Answer(IDOK, [&](HWND d) {
        HWND list = GetDlgItem(d, 152);
        int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            offered.push_back(text);
        }
        // Searching from -1 covers the whole list. LB_SETCURSEL sends the dialog no notification,
        // so the choice counts only through the selection standing when OK is taken.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"acorn"), 0);
    });
    TesScriptedMessageBoxes boxes;
    int modalResult = 0;
    book.Open(0, 1, &modalResult);
    // In the company index's order; the two spellings of one company at one address once.
    std::sort(offered.begin(), offered.end(), [](const std::string& a, const std::string& b) {
        return lstrcmpiA(a.c_str(), b.c_str()) < 0;
    });
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0], "Academy");
    EXPECT_TRUE(offered[1] == "Acme" || offered[1] == "ACME") << offered[1];
    EXPECT_EQ(offered[2], "acorn");
    EXPECT_EQ(company, "acorn");
    EXPECT_EQ(address, "2 Oak Rd");
    EXPECT_EQ(dialogs.Count(), 2u) << "the chooser showed once: the same text is not looked up again";
}

TEST_F(LookupTest, ADialogsWindowOwnsTheLookupWhichStillOffersTheBooksSections) {
    // A caller's own window, owned by the book, as a call dialog or a group dialog is.
    HWND caller = CreateWindowExA(0, "STATIC", "caller", WS_POPUP, 0, 0, 50, 50, m_window.Hwnd(), nullptr, nullptr,
                                  nullptr);
    // The caller is a popup so that it can own a dialog itself. For a child window the system
    // would take the top-level parent as owner, and the owner check would fail.
    ASSERT_TRUE(caller);
    NotFoundOutputs out(0, "");
    TesScriptedDialogs dialogs;
    HWND owner = nullptr;
    std::string sections;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // Read while the dialog is open, since its handle means nothing after the call.
        owner = GetWindow(d, GW_OWNER);
        char text[256] = "";
        GetDlgItemTextA(d, 106, text, sizeof text);
        sections = text;
    });
    EXPECT_TRUE(AddrContactNotFoundDialog(caller, 1, nullptr, &out.request, "Ann Other"));
    EXPECT_EQ(owner, caller);
    EXPECT_EQ(sections, "Contacts") << "the sections are the book's";
    EXPECT_EQ(dialogs.Count(), 1u) << "the dialog ran instead of cancelling at once";
    DestroyWindow(caller);
}

// The chooser's lines ("company @ address") for the company typed, over a fresh book of these
// contacts (company, address, zip).
static std::vector<std::string> OfferedFor(const char* typed, const std::vector<std::vector<const char*>>& contacts) {
    AddrTestBook book(false);
    EXPECT_TRUE(book.Opened());
    // ASSERT can't be used in a function that returns a value, so the EXPECT above records the
    // failure and this return keeps the rest from running on a book that didn't open.
    if (!book.Opened()) return {};
    int n = 0;
    for (const auto& c : contacts) {
        BackRecord r = BackRecCreate(book.Addresses()->sectionTable);
        EXPECT_GT(r, 0);
        if (r <= 0) return {};
        std::string last = "Person" + std::to_string(n++);
        const short selector = 0;
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, last.c_str(), -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COMPANY, 0, c[0], -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_ADDRESS, 0, c[1], -1));
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_ZIP, 0, c[2], -1));
        EXPECT_TRUE(AddrComputeDerivedFields(&book.View(), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    TesScriptedDialogs dialogs;
    std::vector<std::string> offered;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        AddrEntryDialog* entry = AddrEntryDialogFind(d);
        HWND page = entry ? AddrEntryPageWindow(entry, 0) : nullptr;
        // Inside a lambda ASSERT leaves only the lambda. The dialog is still ended by its scripted
        // answer and the function goes on, with nothing offered.
        ASSERT_NE(page, nullptr);
        SetDlgItemTextA(page, 1102, typed);
        SendMessageA(d, WM_COMMAND, 4000, 0);
    });
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        HWND list = GetDlgItem(d, 152);
        int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            // The line's text is only the company, so two addresses of one company look alike in
            // the list. The item data holds the entry's record, which must be read here while the
            // chooser is open.
            LRESULT row = SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
            const char* address = BackFieldGetText((BackRecord)row, ADDR_F_ADDRESS, 0);
            offered.push_back(std::string(text) + " @ " + (address ? address : ""));
        }
    });
    TesScriptedMessageBoxes boxes;
    int modalResult = 0;
    book.Open(0, 1, &modalResult);
    return offered;
}

TEST(SimilarAddresses, AnEntryEqualToAnyLineAlreadyOfferedIsLeftOutWhereverThatLineStands) {
    using Lines = std::vector<std::string>;
    // In the second case eight contacts over two companies and two addresses shrink to four lines,
    // though the copies don't follow their originals. In the third the zip sets two entries apart,
    // so the same text is expected twice.
    struct Case {
        const char* name;
        const char* typed;
        std::vector<std::vector<const char*>> contacts;
        Lines offered;
    } const cases[] = {
        {"a copy of the second line", "acme",
         {{"Acme", "1 Main St", "111"}, {"Acme", "2 Oak Rd", "222"}, {"ACME", "2 Oak Rd", "222"}},
         {"Acme @ 1 Main St", "Acme @ 2 Oak Rd"}},
        {"copies of every line, each company at two addresses", "a",
         {{"Acme", "1 Main St", "111"}, {"Apex", "1 Main St", "111"}, {"Acme", "2 Oak Rd", "222"},
          {"Apex", "2 Oak Rd", "222"}, {"acme", "2 Oak Rd", "222"}, {"APEX", "1 Main St", "111"},
          {"Apex", "2 Oak Rd", "222"}, {"Acme", "1 Main St", "111"}},
         {"Acme @ 1 Main St", "Acme @ 2 Oak Rd", "Apex @ 1 Main St", "Apex @ 2 Oak Rd"}},
        {"same address, another zip", "acme",
         {{"Acme", "1 Main St", "111"}, {"Acme", "2 Oak Rd", "222"}, {"Acme", "2 Oak Rd", "999"}},
         {"Acme @ 1 Main St", "Acme @ 2 Oak Rd", "Acme @ 2 Oak Rd"}},
    };
    for (const Case& c : cases) {
        Lines offered = OfferedFor(c.typed, c.contacts);
        // One spelling of a company stands for its copies: compared without case, in any order.
        Lines expected = c.offered;
        for (Lines* lines : {&offered, &expected}) {
            // Lowered in place and before the sort, since the change of case can alter the order.
            // No line is empty: each has at least the " @ " between company and address.
            for (std::string& line : *lines) CharLowerA(&line[0]);
            std::sort(lines->begin(), lines->end());
        }
        EXPECT_EQ(offered, expected) << c.name;
    }
}

// A contact (last name; per business page 0, 2, 3 its company and address, nullptr for a page
// not in use) written as the entry dialog writes it.
struct PagedContact {
    const char* last;
    // Slot k of this array and of the addresses belongs to the same page, kPages[k] in the test
    // below. Zimmer's "Acme" in slot 1 is thus stored as item 2 with "1 Main St".
    const char* company[3];
    const char* address[3];
};

// The entry with companies on two business pages is offered under the one that starts with the
// typed text, with that page's address; an entry filed by its name, whose first page's company
// does not start with the text, is passed over without ending the walk.
TEST(SimilarAddresses, EachIndexPlaceIsJudgedByTheCompanyItIsFiledUnder) {
    AddrTestBook book(false);
    ASSERT_TRUE(book.Opened());
    const PagedContact contacts[] = {
        {"Zimmer", {"Zeta Works", "Acme", nullptr}, {"9 Zed St", "1 Main St", nullptr}},
        {"Young", {"Acorn", nullptr, nullptr}, {"2 Oak Rd", nullptr, nullptr}},
        {"Xavier", {"Academy", nullptr, nullptr}, {"3 School Ln", nullptr, nullptr}},
        // No business page in use: filed by name (before every "Ac" company), its first page's
        // company comes after the typed text.
        {"Abbott", {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}},
    };
    const int kPages[3] = {0, 2, 3};
    for (const PagedContact& c : contacts) {
        BackRecord r = BackRecCreate(book.Addresses()->sectionTable);
        ASSERT_GT(r, 0);
        // One flag for each page. Flags 1 and 6 are set for every contact, while 0, 2 and 3 are
        // set only where a company is given, so Abbott ends with no business page in use.
        short tabs[7] = {0, 1, 0, 0, 0, 0, 1};
        for (int k = 0; k < 3; ++k) {
            if (!c.company[k]) continue;
            tabs[kPages[k]] = 1;
            EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COMPANY, kPages[k], c.company[k], -1));
            EXPECT_TRUE(BackFieldSetText(r, ADDR_F_ADDRESS, kPages[k], c.address[k], -1));
        }
        // Only Abbott comes here. The company is stored but its page flag stays 0, so the text
        // exists on a page not in use. "Bolt" sorts after "ac", and a walk that took it for the
        // filing name would stop before reaching Academy, Acme and Acorn.
        if (!c.company[0]) {
            EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COMPANY, 0, "Bolt", -1));
        }
        const short selector = 0;
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        // The length is in bytes: seven shorts, 14.
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_VISIBLE_TABS, tabs, (int)sizeof tabs));
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, c.last, -1));
        EXPECT_TRUE(AddrComputeDerivedFields(&book.View(), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    TesScriptedDialogs dialogs;
    std::vector<std::string> offered;
    std::string company, address;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        AddrEntryDialog* entry = AddrEntryDialogFind(d);
        HWND page = entry ? AddrEntryPageWindow(entry, 0) : nullptr;
        ASSERT_NE(page, nullptr);
        SetDlgItemTextA(page, 1102, "ac");
        SendMessageA(d, WM_COMMAND, 4000, 0);
        char text[256] = "";
        GetDlgItemTextA(page, 1102, text, sizeof text);
        company = text;
        GetDlgItemTextA(page, 1103, text, sizeof text);
        address = text;
    });
    dialogs.Answer(IDOK, [&](HWND d) {
        HWND list = GetDlgItem(d, 152);
        const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[256] = "", shown[256] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            SendMessageA(list, LB_SETCURSEL, (WPARAM)i, 0);
            // Setting the selection from code doesn't notify the dialog, so the change is
            // announced by hand to make it show this line's address. The shown address is what
            // matters here: Zimmer's first page has "9 Zed St", but the line offered for "Acme"
            // must show "1 Main St".
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(152, LBN_SELCHANGE), (LPARAM)list);
            GetDlgItemTextA(d, 1103, shown, sizeof shown);
            offered.push_back(std::string(text) + " @ " + shown);
        }
        // The loop leaves the last line selected, so the wanted one is selected again before OK.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"Acme"), 0);
    });
    TesScriptedMessageBoxes boxes;
    int modalResult = 0;
    book.Open(0, 1, &modalResult);
    std::sort(offered.begin(), offered.end());
    // Four contacts give three lines: Zimmer appears once, under "Acme" and not "Zeta Works", and
    // Abbott not at all. The plain sort is enough because the names are all capitalised alike.
    EXPECT_EQ(offered, (std::vector<std::string>{"Academy @ 3 School Ln", "Acme @ 1 Main St", "Acorn @ 2 Oak Rd"}));
    EXPECT_EQ(company, "Acme") << "the chosen line's company";
    EXPECT_EQ(address, "1 Main St") << "the address of the page it is on";
}
