// A contact saved by the entry dialog's OK shows on the spread at once, without a page turn;
// and a book saved and opened again shows each letter's contacts when its tab is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "message_boxes.h"
#include "pixels.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog_res.h"
#include "sections/address/address_handlers.h"
#include "tsutil.h"
#include "util_tabs.h"

namespace {

bool Holds(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class SavedContactShows : public AddressProgramTest {
protected:
    // The new entry dialog, its names typed and OK pressed, as the user does.
    void EnterByDialog(const char* last, const char* first) {
        SectionOpenEntryRequest open = {};
        open.section = Addresses();
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL)
            << UtilGetErrorCode();
        HWND dialog = AddressDialog();
        ASSERT_TRUE(dialog) << "the address dialog is open";
        SetWindowTextA(UtilGetTabItem(dialog, IDC_ADDR_LAST), last);
        SetWindowTextA(UtilGetTabItem(dialog, IDC_ADDR_FIRST), first);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        PumpPending();
        ASSERT_FALSE(AddressDialog()) << "OK closed the dialog";
    }
    // Chooses a letter on the book's edge, as a click on its tab does.
    void ChooseTab(const char* text) {
        std::string letter = text;
        EdgeTabNode node = {};
        node.text = &letter[0];
        node.section = Addresses();
        ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr),
                  PUMP_HANDLED)
            << UtilGetErrorCode();
        PumpPending();
    }
    // Dark pixels of the letter's edge tab on screen: its letter is drawn dark when entries
    // file under it and grey when none do.
    int DarkPixelsOfTab(const char* letter) {
        PumpObject* tab = EdgeTab(letter);
        if (!tab) return -1;
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const RECT r = tab->attributes->rect;
        TesCanvas canvas(r.right - r.left, r.bottom - r.top);
        HDC dc = GetDC(m_window);
        BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, r.left, r.top, SRCCOPY);
        ReleaseDC(m_window, dc);
        int dark = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const COLORREF c = canvas.Pixel(x, y);
                dark += GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
            }
        return dark;
    }
    TesScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(SavedContactShows, TheFirstContactOfALetterDarkensItsEdgeTabAtOnce) {
    StartWithNewBook();
    SectionInstance* section = Addresses();
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();
    // An empty letter's tab is the measure: the same outline, its letter grey.
    const int before = DarkPixelsOfTab("L") - DarkPixelsOfTab("Q");
    ASSERT_GE(DarkPixelsOfTab("L"), 0) << "the L tab is on the edge";
    EnterByDialog("Lewis", "Lea");
    const int after = DarkPixelsOfTab("L") - DarkPixelsOfTab("Q");
    EXPECT_GT(after, before + 3) << "the letter of the saved contact is drawn dark without a turn";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(SavedContactShows, ANewContactSavedByOkIsOnTheSpreadAtOnce) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Ben"}, {"Moore", "Max"}}));
    SectionInstance* section = Addresses();
    AddrViewState* view = AddrGetViewState(section);
    struct Case {
        const char* name;
        int viewMode;
        BOOL turnAfterEdit;
        const char* spreadOf;
        const char* last;
    } const cases[] = {
        {"small cards, the spread left as it is", 3, FALSE, "Baker", "Bell"},
        {"small cards, turned to the saved entry", 3, TRUE, "Baker", "Berg"},
        {"one card a page, turned to the saved entry", 0, TRUE, "Moore", "Mills"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->options.viewMode = c.viewMode;
        view->options.turnAfterEdit = c.turnAfterEdit;
        view->pageSize = 0;
        section->pageCount = -1;
        ASSERT_TRUE(TurnToEntry(c.spreadOf));
        ASSERT_TRUE(Holds(SpreadNames(), c.spreadOf));
        EnterByDialog(c.last, "New");
        EXPECT_TRUE(Holds(SpreadNames(), c.last)) << "the saved contact shows without a turn";
        // Its letter counts it: the tab's own spread shows it as well.
        ChooseTab(std::string(1, c.last[0]).c_str());
        EXPECT_TRUE(Holds(SpreadNames(), c.last)) << "its letter's spread";
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(SavedContactShows, AfterTheBookIsOpenedAgainEachLettersTabShowsItsContacts) {
    StartWithNewBook("Letters.TS6");
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Ben"}, {"Moore", "Max"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(TurnToEntry("Baker"));
    // Contacts entered by the user, one of them under L.
    EnterByDialog("Lewis", "Lea");
    EnterByDialog("Carter", "Cy");
    ASSERT_TRUE(CloseBook());
    ASSERT_TRUE(OpenFromCommandLine());
    section = Addresses();
    ASSERT_TRUE(section);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();
    const struct {
        const char* tab;
        const char* shown;
    } cases[] = {{"L", "Lewis"}, {"C", "Carter"}, {"B", "Baker"}, {"M", "Moore"}, {"A", "Adams"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ChooseTab(c.tab);
        std::vector<std::string> shown = SpreadNames();
        EXPECT_TRUE(Holds(shown, c.shown)) << ::testing::PrintToString(shown);
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
