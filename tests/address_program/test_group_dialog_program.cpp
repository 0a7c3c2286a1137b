// The address group dialog in the running program: a name typed into a stored group's
// dialog that no contact has becomes a new contact through the entry dialog the contact
// lookup opens, while the section stays busy for everything else; and a group saved by the
// dialog, in a book opened again from the command line, shows its members' names on its
// card (read back from the screen; written as a picture when TES_GROUP_SHOT names a .bmp).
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

HWND OpenGroupDialog() { return TesFindDialogWith({IDC_GROUP_MEMBERS, IDC_GROUP_TYPED}); }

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

bool DarkPixel(COLORREF c) { return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96; }

// The box around the dark pixels of r, or an empty one.
RECT InkBox(const TesCanvas& canvas, const RECT& r) {
    RECT box = {r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (DarkPixel(canvas.Pixel(x, y))) {
                box.left = x < box.left ? x : box.left;
                box.right = x + 1 > box.right ? x + 1 : box.right;
                box.top = y < box.top ? y : box.top;
                box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
            }
    return box;
}

// Whether the dark pixels of r on the screen are the text as the font draws it, give or take
// a few at the glyphs' edges: both inks are laid over each other at their top-left corners.
bool ReadsOnScreen(const TesCanvas& screen, const RECT& r, HGDIOBJ font, const std::string& text, std::string* why) {
    TesCanvas ink(r.right - r.left + 40, r.bottom - r.top + 20, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(ink.Dc(), font);
    SetBkMode(ink.Dc(), TRANSPARENT);
    SetTextColor(ink.Dc(), RGB(0, 0, 0));
    TextOutA(ink.Dc(), 4, 4, text.c_str(), (int)text.size());
    SelectObject(ink.Dc(), old);
    RECT want = InkBox(ink, {0, 0, ink.Width(), ink.Height()}), got = InkBox(screen, r);
    char note[160];
    wsprintfA(note, "ink %d,%d-%d,%d screen %d,%d-%d,%d in %d,%d-%d,%d", want.left, want.top, want.right, want.bottom,
              got.left, got.top, got.right, got.bottom, r.left, r.top, r.right, r.bottom);
    *why = note;
    if (IsRectEmpty(&want) || IsRectEmpty(&got)) return false;
    if (abs((want.right - want.left) - (got.right - got.left)) > 2) return false;
    int inked = 0, differ = 0;
    for (int y = want.top; y < want.bottom; ++y)
        for (int x = want.left; x < want.right; ++x) {
            bool dark = DarkPixel(ink.Pixel(x, y));
            inked += dark;
            int sx = got.left + x - want.left, sy = got.top + y - want.top;
            bool shown = sx < screen.Width() && sy < screen.Height() && DarkPixel(screen.Pixel(sx, sy));
            differ += dark != shown;
        }
    return inked > 10 && differ * 10 <= inked;
}

void SaveBitmap(const TesCanvas& canvas, const char* path) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), canvas.Width(), canvas.Height(), 1, 24, BI_RGB};
    const DWORD row = ((DWORD)canvas.Width() * 3 + 3) & ~3u, size = row * (DWORD)canvas.Height();
    std::vector<BYTE> bits(size);
    HBITMAP bitmap = (HBITMAP)GetCurrentObject(canvas.Dc(), OBJ_BITMAP);
    GetDIBits(canvas.Dc(), bitmap, 0, (UINT)canvas.Height(), bits.data(), &info, DIB_RGB_COLORS);
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info.bmiHeader + size), 0, 0,
                             (DWORD)(sizeof file + sizeof info.bmiHeader)};
    if (FILE* out = fopen(path, "wb")) {
        fwrite(&file, sizeof file, 1, out);
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        fwrite(bits.data(), 1, size, out);
        fclose(out);
    }
}

PumpObject* FindObject(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) return c;
        if (PumpObject* found = FindObject(c, type)) return found;
    }
    return nullptr;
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

TEST_F(GroupDialogProgramTest, AGroupSavedByTheDialogShowsItsMembersNamesOnItsCardInTheBookOpenedAgain) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abbott", "Ann"}, {"Baker", "Ben"}, {"Chen", "Cora"}, {"Dalton", "Dev"}}));
    ASSERT_TRUE(TurnToEntry("Abbott"));
    // The user's way: the four selected, New Group, the name typed, OK.
    std::vector<BackRecord> selected;
    for (const char* last : {"Abbott", "Baker", "Chen", "Dalton"}) {
        BackRecord r = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, last, 1);
        ASSERT_GT(r, 0) << last;
        selected.push_back(r);
        ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)r, 0));
    }
    SendMessageA(m_window, WM_COMMAND, ADDR_CMD_NEW_GROUP, 0);
    HWND dialog = OpenGroupDialog();
    ASSERT_TRUE(dialog) << "New Group opens the group dialog";
    EXPECT_EQ(MemberRows(dialog).size(), 4u);
    TypeText(dialog, IDC_GROUP_NAME, "Choir");
    ClickButton(dialog, IDOK);
    PumpPending();
    EXPECT_FALSE(OpenGroupDialog());
    SelClear(m_window, nullptr);
    for (BackRecord r : selected) BackRecClose(r, 0);

    // As TES_BOOK opens it: the book closed and opened again from the command line.
    ASSERT_TRUE(CloseBook());
    ASSERT_TRUE(OpenFromCommandLine());
    // The user leafs through the section to the group's card.
    PumpObject* card = nullptr;
    for (int page = 0; page < 40 && !card; page += 2) {
        ASSERT_TRUE(BookTurnTo(m_window, 8, Addresses(), page, 1));
        PumpPending();
        for (int side : {0, 1})
            for (PumpObject* c : Cards(side))
                if (AddrIsGroupEntry((BackRecord)c->attributes->entry)) card = c;
    }
    ASSERT_TRUE(card) << "the group's card is in the section";
    PumpObject* list = FindObject(card, ADDR_TYPE_MEMBER_LIST);
    ASSERT_TRUE(list);
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas screen(client.right, client.bottom, RGB(1, 2, 3));
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(m_window);
    BitBlt(screen.Dc(), 0, 0, screen.Width(), screen.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(m_window, dc);
    if (const char* shot = getenv("TES_GROUP_SHOT"); shot && *shot) SaveBitmap(screen, shot);

    HGDIOBJ font = BookGetStockObject(m_window, 57, 0);
    ASSERT_TRUE(font);
    std::vector<std::string> shown;
    for (PumpObject* line = list->firstChild; line; line = line->next) {
        std::string name = AddrMemberName((BackRecord)line->attributes->entry);
        RECT r = line->attributes->rect;
        IntersectRect(&r, &r, &card->attributes->rect);
        r.left += 2;  // the card's frame runs down the line's left edge; the text keeps its margin
        std::string why;
        if (ReadsOnScreen(screen, r, font, name, &why)) shown.push_back(name);
        else ADD_FAILURE() << name << " is not what its line shows: " << why;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Abbott, Ann", "Baker, Ben", "Chen, Cora", "Dalton, Dev"}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
