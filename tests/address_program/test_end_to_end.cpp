// A contact entered in the running program's address dialog, its letter chosen, the book
// closed and opened again from the command line: the book opens at the same page and
// letter, and the contact keeps its fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/customize.h"
#include "message_boxes.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog_res.h"
#include "sections/address/address_handlers.h"
#include "tsutil.h"
#include "util_tabs.h"

namespace {

void Type(HWND dialog, int id, const char* text) { SetWindowTextA(UtilGetTabItem(dialog, id), text); }

// The letter tab whose range holds the first entry of a page of the section.
std::string LetterOfPage(SectionInstance* section, int page) {
    AddrViewState* view = AddrGetViewState(section);
    AddrTabNode* head = view ? AddrCurrentTabList(view) : nullptr;
    if (!head) return "";
    AddrPaging paging = {AddrEffectivePageSize(view), view->options.viewMode, view->options.tabPageMode,
                         view->spreadPosition, view->spreadPage, section->pageCount};
    AddrTabNode* tab = nullptr;
    AddrPageToPosition(head, &paging, page + 1, &tab);
    return tab ? tab->text : "";
}

// The text of the edge tab marked as the one on show, or "".
std::string MarkedEdgeTab(AppData* app) {
    for (PumpObject* strip : {app->LeftTabSet, app->RightTabSet})
        for (PumpObject* tab = strip ? strip->firstChild : nullptr; tab; tab = tab->next) {
            auto* node = (EdgeTabNode*)tab->attributes->kindWord;
            if ((tab->attributes->flags & 1) && node && node->text) return node->text;
        }
    return "";
}

}  // namespace

TEST_F(AddressProgramTest, AContactEnteredKeepsItsPageLetterAndFieldsThroughCloseAndOpen) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook("People.TS6");
    // Other contacts around it, so that its letter is neither the first nor the last.
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Ben"}, {"Moore", "Max"}, {"Nelson", "Ned"},
                             {"Parker", "Pat"}, {"Young", "Yves"}}));
    // The book opens where it was left: the user's choice in the Customize dialog.
    BackRecord setup = CustTakeUserSetup(m_window);
    ASSERT_TRUE(setup);
    m_app->OpenToMode = 1;
    CustWriteUserSetupRow(m_window, setup);
    BackRecUnlock(setup);
    BackRecClose(setup, 0);

    SectionInstance* section = Addresses();
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();

    // New entry: the section's own dialog, as the New command raises it.
    SectionOpenEntryRequest open = {};
    open.section = section;
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL)
        << UtilGetErrorCode();
    HWND dialog = AddressDialog();
    ASSERT_TRUE(dialog) << "the address dialog is open";
    Type(dialog, IDC_ADDR_LAST, "Miller");
    Type(dialog, IDC_ADDR_FIRST, "Mary");
    Type(dialog, IDC_ADDR_COMPANY, "Mill Works");
    Type(dialog, IDC_ADDR_B_CITY, "Springfield");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPending();
    ASSERT_FALSE(AddressDialog()) << "OK closed the dialog";

    // Its letter, chosen as a click on the edge tab does.
    char letter[] = "M";
    EdgeTabNode node = {};
    node.text = letter;
    node.section = section;
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr), PUMP_HANDLED)
        << UtilGetErrorCode();
    PumpPending();
    std::vector<std::string> shown = CardNames(0), right = CardNames(1);
    shown.insert(shown.end(), right.begin(), right.end());
    ASSERT_TRUE(std::find(shown.begin(), shown.end(), "Miller") != shown.end()) << "the new card is on the spread";
    ASSERT_EQ(m_app->RightSection, section);
    const int page = m_app->RightPage;
    EXPECT_EQ(LetterOfPage(section, page), "M");
    EXPECT_EQ(MarkedEdgeTab(m_app), "M") << "the edge strip marks the letter";

    ASSERT_TRUE(CloseBook());
    ASSERT_TRUE(OpenFromCommandLine());
    section = Addresses();
    ASSERT_TRUE(section);
    EXPECT_EQ(m_app->RightSection, section) << "the book opens at the Address section";
    EXPECT_EQ(m_app->RightPage, page) << "at the page it was left on";
    EXPECT_EQ(LetterOfPage(section, m_app->RightPage), "M");
    EXPECT_EQ(MarkedEdgeTab(m_app), "M");
    shown = CardNames(0);
    right = CardNames(1);
    shown.insert(shown.end(), right.begin(), right.end());
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "Miller") != shown.end()) << "the card is shown again";

    BackRecord stored = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Miller", 1);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(ProgramFieldText(stored, ADDR_F_FIRST_NAME), "Mary");
    EXPECT_EQ(ProgramFieldText(stored, ADDR_F_COMPANY, 0), "Mill Works");
    EXPECT_EQ(ProgramFieldText(stored, ADDR_F_CITY, 0), "Springfield");
    BackRecClose(stored, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
