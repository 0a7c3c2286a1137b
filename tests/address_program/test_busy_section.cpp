// A section whose entry dialog is open opens no second one: in the program, with the new
// entry dialog of the Address section open from its menu item, a double click on a card
// opens nothing; once that dialog is closed the same double click opens the card's entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "tsutil.h"

namespace {

BOOL CALLBACK CountAddressDialog(HWND w, LPARAM p) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    char caption[64] = "";
    GetWindowTextA(w, caption, sizeof caption);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && strstr(caption, "Address")) ++*(int*)p;
    return TRUE;
}

// The address dialogs on show.
int AddressDialogCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountAddressDialog, (LPARAM)&count);
    return count;
}

} // namespace

TEST_F(AddressProgramTest, ADoubleClickWhileTheSectionsDialogIsOpenOpensNothing) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann", "12 Main Street", "Springfield", "+1 555 0100"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    view->options.addressShown = 2;  // each entry on its own page
    BackRecord adams = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Adams", 1);
    ASSERT_GT(adams, 0);
    const int page = AddrEntryPage(view, adams);
    BackRecClose(adams, 0);
    ASSERT_GE(page, 0);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, page, page % 2 == 0)) << UtilGetErrorCode();
    PumpPending();
    const int side = page % 2 ? 0 : 1;
    auto face = [&]() -> PumpObject* {
        std::vector<PumpObject*> cards = Cards(side);
        return cards.size() == 1 ? PumpGetChildObjectFromID(m_window, cards[0], ADDR_ID_CARD_FACE) : nullptr;
    };
    ASSERT_TRUE(face());

    // The section's new entry dialog, from its item in the menu bar.
    SectionInstance* head = section->prev;
    while (head && !head->leafWord) head = head->prev;
    auto* leaf = head ? (SectionLeafData*)head->ownerData : nullptr;
    ASSERT_TRUE(leaf);
    SendMessageA(m_window, WM_COMMAND, leaf->newEntryCommand, 0);
    PumpPending();
    HWND first = AddressDialog();
    ASSERT_TRUE(first);
    ASSERT_EQ(AddressDialogCount(), 1);

    ClickOn(face(), true);
    PumpPending();
    EXPECT_EQ(AddressDialogCount(), 1) << "the double click opened nothing";
    EXPECT_EQ(AddressDialog(), first);

    SendMessageA(first, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
    ASSERT_EQ(AddressDialogCount(), 0);
    ASSERT_TRUE(face());
    ClickOn(face(), true);
    PumpPending();
    HWND opened = AddressDialog();
    ASSERT_TRUE(opened) << "with the dialog closed the double click opens the card";
    EXPECT_EQ(AddressDialogCount(), 1);
    SendMessageA(opened, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

// A name no contact has, met while the Address section's dialog is open: Add and Edit says
// the section is busy and the dialog stays for another choice.
TEST_F(AddressProgramTest, AddAndEditWhileTheSectionsDialogIsOpenSaysSoAndStays) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    SectionInstance* head = section->prev;
    while (head && !head->leafWord) head = head->prev;
    auto* leaf = head ? (SectionLeafData*)head->ownerData : nullptr;
    ASSERT_TRUE(leaf);
    SendMessageA(m_window, WM_COMMAND, leaf->newEntryCommand, 0);
    PumpPending();
    HWND open = AddressDialog();
    ASSERT_TRUE(open) << "the section's dialog is open";

    char parts[7][ADDR_NOT_FOUND_PART_SIZE] = {};
    int created = -1;
    AddrNotFoundRequest request = {};
    request.created = &created;
    for (int p = 0; p < 7; ++p) request.parts[p] = parts[p];
    TesScriptedDialogs dialogs;
    bool stayed = false;
    size_t told = 0;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        // On show as its loop shows it: a dialog that ends is hidden.
        ShowWindow(d, SW_SHOW);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), (LPARAM)GetDlgItem(d, 103));
        stayed = IsWindowVisible(d) != FALSE;
        told = boxes.Count();
    });
    AddrContactNotFoundDialog(m_window, 1, nullptr, &request, "Ann Other");
    EXPECT_TRUE(stayed) << "the dialog stays after Add and Edit was refused";
    ASSERT_EQ(told, 1u) << "the busy section is reported";
    const char* name = BackFieldGetText(section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    ASSERT_TRUE(name && *name);
    EXPECT_NE(boxes.Shown()[0].find(name), std::string::npos) << "it names the section: " << boxes.Shown()[0];
    EXPECT_EQ(created, 0);
    EXPECT_EQ(AddressDialog(), open) << "the open dialog is left as it was";
    SendMessageA(open, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
}
