// A new user's first contacts, entered and found again through the program's window: the
// New command's dialog, names typed and OK pressed; then the contact's letter tab on the
// book's edge, clicked. The spread shows that letter's card once, the empty letter before
// it is headed by its own letter, and the card's page tabs carry their pages' names.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "bookfile/customize.h"
#include "file_fixture.h"
#include "message_boxes.h"
#include "pixels.h"
#include "program_book.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "sections/address/address_dialog_res.h"
#include "tsutil.h"
#include "util_tabs.h"

namespace {

// Whether the headword of a side reads `text` on screen: the dark pixels of its rectangle
// are those of the text drawn in the headword font where a headword goes (bottom left on
// the left page, bottom right on the right one), give or take a few at the glyphs' edges.
bool HeadwordOnScreenReads(HWND window, int side, const std::string& text) {
    PumpObject* headword = PumpGetObjectFromID(window, side ? ADDR_ID_RIGHT_HEADWORD : ADDR_ID_LEFT_HEADWORD);
    if (!headword) return false;
    RECT client;
    GetClientRect(window, &client);
    TesCanvas screen(client.right, client.bottom, RGB(1, 2, 3));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    BitBlt(screen.Dc(), 0, 0, screen.Width(), screen.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    // The text alone, black on white, in the same place.
    const RECT r = headword->attributes->rect;
    TesCanvas ink(client.right, client.bottom, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(ink.Dc(), BookGetStockObject(window, 49, 0));
    SetBkMode(ink.Dc(), TRANSPARENT);
    RECT t = {r.left + AppGetSystemValue(13), r.top, r.right - AppGetSystemValue(13), r.bottom - 2};
    DrawTextA(ink.Dc(), text.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_BOTTOM | (side ? DT_RIGHT : 0));
    SelectObject(ink.Dc(), old);
    auto dark = [](COLORREF c) { return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96; };
    // Compared around the text only: the rings of the binder cross the headword strip.
    RECT box = {r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom - 1; ++y)  // the black line along the bottom is no text
        for (int x = r.left; x < r.right; ++x)
            if (dark(ink.Pixel(x, y))) {
                box.left = x < box.left ? x : box.left;
                box.right = x + 1 > box.right ? x + 1 : box.right;
                box.top = y < box.top ? y : box.top;
                box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
            }
    InflateRect(&box, 2, 2);
    IntersectRect(&box, &box, &t);
    int inked = 0, differ = 0;
    for (int y = box.top; y < box.bottom && y < r.bottom - 1; ++y)
        for (int x = box.left; x < box.right; ++x) {
            bool want = dark(ink.Pixel(x, y));
            inked += want;
            differ += want != dark(screen.Pixel(x, y));
        }
    return inked > 10 && differ * 10 <= inked;
}

// Writes the window's client area as a picture when TES_ADDRESS_SHOT names a file (.bmp).
void KeepScreenshot(HWND window) {
    const char* path = getenv("TES_ADDRESS_SHOT");
    if (!path || !*path) return;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, client.bottom, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD row = ((DWORD)client.right * 3 + 3) & ~3u, size = row * (DWORD)client.bottom;
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info.bmiHeader + size), 0, 0,
                             (DWORD)(sizeof file + sizeof info.bmiHeader)};
    if (FILE* out = fopen(path, "wb")) {
        fwrite(&file, sizeof file, 1, out);
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        fwrite(bits, 1, size, out);
        fclose(out);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
}

}  // namespace

TEST_F(AddressProgramTest, ANewContactIsFoundOnceUnderItsLetterWithItsPagesNamed) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    SectionInstance* section = Addresses();
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();

    // New entry: the book's New command, as its tool and the Entry menu send it.
    SendMessageA(m_window, WM_COMMAND, 4001, 0);
    PumpPending();
    HWND dialog = AddressDialog();
    ASSERT_TRUE(dialog) << "New opened the address dialog";
    TypeInto(GetDlgItem(dialog, IDC_ADDR_FIRST), "Ada");
    TypeInto(GetDlgItem(dialog, IDC_ADDR_LAST), "Lovelace");
    HWND ok = GetDlgItem(dialog, IDOK);
    ASSERT_TRUE(IsWindowEnabled(ok)) << "typing a name turns OK on";
    SendMessageA(ok, BM_CLICK, 0, 0);
    PumpPending();
    ASSERT_FALSE(AddressDialog()) << "OK closed the dialog";

    // The L tab on the book's edge.
    PumpObject* tab = EdgeTab("L");
    ASSERT_TRUE(tab) << "the edge strip offers L";
    ClickOn(tab);
    EXPECT_EQ(SpreadNames(), std::vector<std::string>{"Lovelace"}) << "the letter's card, once";
    std::vector<PumpObject*> cards = Cards(0), right = Cards(1);
    cards.insert(cards.end(), right.begin(), right.end());
    ASSERT_EQ(cards.size(), 1u);

    // The tabs of the pages the card offers carry the pages' own names.
    std::vector<std::string> expected(ADDR_PAGE_COUNT);
    for (int selector = 0; selector < 3; ++selector) expected[selector] = TesString(1810 + selector);
    EXPECT_EQ(TabLabels(cards[0]), expected);

    // The card is on L's first page, which opens on the right: the left page belongs to K,
    // which has no entries. It is headed by its own letter and shows nobody.
    ASSERT_EQ(m_app->LeftSection, section);
    EXPECT_TRUE(Cards(0).empty());
    EXPECT_TRUE(HeadwordOnScreenReads(m_window, 0, "K")) << "the empty letter's headword";
    EXPECT_FALSE(HeadwordOnScreenReads(m_window, 0, "L"));
    EXPECT_TRUE(HeadwordOnScreenReads(m_window, 1, "Lovelace")) << "the page the card opens";
    KeepScreenshot(m_window);

    // With "show a saved entry" on, OK turns to the new entry's spread by itself.
    AddrGetViewState(section)->options.turnAfterEdit = 1;
    SendMessageA(m_window, WM_COMMAND, 4001, 0);
    PumpPending();
    dialog = AddressDialog();
    ASSERT_TRUE(dialog);
    TypeInto(GetDlgItem(dialog, IDC_ADDR_FIRST), "Grace");
    TypeInto(GetDlgItem(dialog, IDC_ADDR_LAST), "Hopper");
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    PumpPending();
    ASSERT_FALSE(AddressDialog());
    EXPECT_EQ(SpreadNames(), std::vector<std::string>{"Hopper"});
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

// In the card view a contact made for the entries the user had selected (the dialog's
// temporary entry object) turns the book to the first of them, whose link pane the new
// contact joins.
TEST_F(AddressProgramTest, ANewContactMadeForASelectedCardTurnsTheCardViewToThatCard) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Young", "Yves"}}));
    SectionInstance* section = Addresses();
    AddrViewState* view = AddrGetViewState(section);
    view->options.viewMode = 0;
    view->pageSize = 0;
    section->pageCount = -1;
    AddrMarkTabListsStale(view);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();
    BackRecord young = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Young", 1);
    ASSERT_GT(young, 0);
    const int page = AddrEntryPage(view, young);
    ASSERT_GT(page, 0);
    ASSERT_NE(m_app->LeftPage, page) << "the book starts away from Young";
    // The entries the new contact is made for: Young, in a selection of their own.
    PumpSelectionPart* made = PumpAddSelectionPart(m_window);
    ASSERT_TRUE(made);
    PumpSelectionPart* main = SelSwapSelection(m_window, made);
    ASSERT_TRUE(main);
    ASSERT_TRUE(SelSelectEntry(m_window, (uintptr_t)young, 0));
    ASSERT_EQ(SelSwapSelection(m_window, main), made);

    SectionOpenEntryRequest open = {};
    open.section = section;
    open.tempEntries = (PumpObject*)made;
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL)
        << UtilGetErrorCode();
    HWND dialog = AddressDialog();
    ASSERT_TRUE(dialog);
    TypeInto(GetDlgItem(dialog, IDC_ADDR_LAST), "Baker");
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    PumpPending();
    ASSERT_FALSE(AddressDialog());
    EXPECT_EQ(m_app->LeftPage, page) << "the card view shows Young";
    EXPECT_EQ(CardNames(0), std::vector<std::string>{"Young"});
    BackRecClose(young, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

// A double click on a card opens the entry on the page the card shows, and OK keeps that
// page as the entry's current address: with each entry shown on its own page, a card turned
// to its Home tab opens on Home and stays there.
TEST_F(AddressProgramTest, ADoubleClickedCardOpensAndStaysOnThePageItShows) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann", "12 Main Street", "Springfield", "+1 555 0100"}}));
    SectionInstance* section = Addresses();
    AddrViewState* view = AddrGetViewState(section);
    view->options.addressShown = 2;  // each entry on its own current page
    BackRecord adams = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Adams", 1);
    ASSERT_GT(adams, 0);
    const int page = AddrEntryPage(view, adams);
    BackRecClose(adams, 0);
    ASSERT_GE(page, 0);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, page, page % 2 == 0)) << UtilGetErrorCode();
    PumpPending();
    const int side = page % 2 ? 0 : 1;
    std::vector<PumpObject*> cards = Cards(side);
    ASSERT_EQ(cards.size(), 1u);
    PumpObject* home = AddrFindPageTab(m_window, cards[0], 1);
    ASSERT_TRUE(home);
    ClickOn(home);
    auto stored = [&] {
        BackRecord r = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Adams", 1);
        const short* s = r > 0 ? (const short*)BackFieldGet(r, ADDR_F_CURRENT_ADDRESS, nullptr) : nullptr;
        int value = s ? *s : -100;
        if (r > 0) BackRecClose(r, 0);
        return value;
    };
    ASSERT_EQ(stored(), 1) << "the Home tab made Home the current page";

    cards = Cards(side);
    ASSERT_EQ(cards.size(), 1u);
    PumpObject* face = PumpGetChildObjectFromID(m_window, cards[0], ADDR_ID_CARD_FACE);
    ASSERT_TRUE(face);
    ClickOn(face, true);
    HWND dialog = AddressDialog();
    ASSERT_TRUE(dialog) << "the double click opened the entry";
    EXPECT_EQ(UtilGetCurrentTabPage(GetDlgItem(dialog, IDC_ADDR_TABS)), 1) << "the dialog shows the Home page";
    TypeInto(GetDlgItem(dialog, IDC_ADDR_MIDDLE), "B");
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    PumpPending();
    ASSERT_FALSE(AddressDialog());
    EXPECT_EQ(stored(), 1) << "OK kept Home as the current page";
    cards = Cards(side);
    ASSERT_EQ(cards.size(), 1u) << "the card is shown again";
    EXPECT_TRUE(AddrFindPageTab(m_window, cards[0], 1));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
