// What an address card shows in the running program's window, read back from the screen:
// its page tabs whole above the card, its street in the address block, the buttons beside
// its lines, its categories' icons and a group's members.
#include <gtest/gtest.h>

#include <functional>

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "bookfile/bookfile.h"
#include "render/stock.h"
#include "schema.h"
#include "file_fixture.h"
#include "message_boxes.h"
#include "pixels.h"
#include "dialogs.h"
#include "program_book.h"
#include "render/elements.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "tsutil.h"

namespace {

// RDW_UPDATENOW makes the repaint finish before the call returns, so the copy holds the current
// state and not what an earlier paint left. The copy starts at the client area's corner, so a
// canvas position equals a client position and callers can use an object's rect on the canvas
// unchanged.
void ShowOnScreen(HWND window, TesCanvas& canvas) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

// Searches depth first: a child is tested, then what lies under it, then its next sibling, so the
// first match in tree order wins. `under` itself is not tested, and a null `under` gives null.
PumpObject* Find(PumpObject* under, const std::function<bool(PumpObject*)>& match) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (match(c)) return c;
        if (PumpObject* found = Find(c, match)) return found;
    }
    return nullptr;
}

// Counts the pixels whose three channels are all below 96: RGB(95, 95, 95) counts, RGB(96, 0, 0)
// does not. The rect's right and bottom edges are exclusive, so an empty rect gives 0.
int Dark(const TesCanvas& canvas, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
        }
    return n;
}

}  // namespace

// The object tree says where each part should be and the canvas says what was drawn there; a part
// passes only when both agree.
TEST_F(AddressProgramTest, ACardShowsItsWholePageTabsAndItsStreet) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann", "12 Main Street", "Springfield", "+1 555 0100"}}));
    ASSERT_TRUE(TurnToEntry("Adams")) << UtilGetErrorCode();
    PumpPending();
    std::vector<PumpObject*> cards = Cards(0);
    std::vector<PumpObject*> right = Cards(1);
    // The two sides are joined so that the test does not depend on which page the card lands on.
    // With one contact in the book there must be exactly one card, which makes cards[0] valid.
    cards.insert(cards.end(), right.begin(), right.end());
    ASSERT_EQ(cards.size(), 1u);
    PumpObject* card = cards[0];
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, canvas);

    // The page tabs: the shown one opens into the card with its light grey bottom line, the
    // others carry the pale band at their top; a strip clipped to its top line shows neither.
    PumpObject* shown = PumpGetChildObjectFromID(m_window, card, ADDR_ID_PAGE_TAB + 0);
    PumpObject* home = PumpGetChildObjectFromID(m_window, card, ADDR_ID_PAGE_TAB + 1);
    ASSERT_TRUE(shown && home);
    RECT s = shown->attributes->rect, h = home->attributes->rect;
    // The height is checked before any pixels are read: in a strip one pixel high, the bottom line
    // and the top band looked for below would be the same row.
    ASSERT_GE(s.bottom - s.top, 10) << "a page tab is as high as its label";
    int line = 0, band = 0;
    // Row s.bottom - 1 is the last one inside the tab, as bottom is exclusive. The ends are left
    // out of the count: a tab from 10 to 60 is read from 12 to 56, 45 pixels, and passes with at
    // least 26 of them in the line's colour.
    for (int x = s.left + 2; x < s.right - 3; ++x) line += canvas.Pixel(x, s.bottom - 1) == RGB(192, 192, 192);
    for (int x = h.left + 2; x < h.right - 3; ++x) band += canvas.Pixel(x, h.top) == RGB(255, 255, 208);
    EXPECT_GT(line, (s.right - s.left) / 2) << "the shown tab's bottom line";
    EXPECT_GT(band, (h.right - h.left) / 2) << "the other tab's band";
    EXPECT_GT(Dark(canvas, s), 10) << "the shown tab's label";

    // The street: the address block's field row has the width of the card and ink in it.
    PumpObject* street = Find(card, [](PumpObject* o) {
        // Find offers each descendant of the card until one matches, so the row is tested for null
        // before its field is read.
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        // The field id alone does not settle it: the object must also sit exactly two levels below
        // an address block. Both parents are tested before they are followed.
        return row && row->fieldId == ADDR_F_ADDRESS && o->parent && o->parent->parent &&
               o->parent->parent->attributes->type == ADDR_TYPE_ADDRESS_BLOCK;
    });
    ASSERT_TRUE(street) << "the address block has a street row";
    RECT r = street->attributes->rect;
    EXPECT_GT(r.right - r.left, (card->attributes->rect.right - card->attributes->rect.left) / 2);
    EXPECT_GT(Dark(canvas, r), 20) << "the street is drawn";

    // A card with a street is as tall as its lines: the cards of a page are measured on an
    // empty one, and the second telephone line still lies inside the card.
    PumpObject* second = Find(card, [](PumpObject* o) {
        // Three conditions narrow the telephone field to one object: it has no children, it is
        // painted as the field's label, and its id is 1, the second slot counting from 0.
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        return !o->firstChild && row && row->fieldId == ADDR_F_PHONE && row->paint == AddrPaintFieldLabel &&
               o->attributes->id == 1;
    });
    ASSERT_TRUE(second);
    // Equality passes because bottom is exclusive: a line that ends on the card's bottom edge is
    // still inside it.
    EXPECT_LE(second->attributes->rect.bottom, card->attributes->rect.bottom);
}

namespace {

// How many of a picture's drawn pixels (those not of its corner's colour) the screen shows
// at `at`, and how many it has.
struct PictureMatch {
    int drawn = 0, shown = 0;
};
// Compares a w by h piece of the picture, starting at (sx, sy), with the screen at `at`. Only
// exact colour matches count as shown, so shown can never exceed drawn.
PictureMatch Match(const TesCanvas& screen, POINT at, HBITMAP picture, int sx, int sy, int w, int h) {
    PictureMatch m;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // The key colour is the corner of the piece and not of the whole bitmap, so each icon cut from
    // a sheet is judged against its own background.
    COLORREF key = GetPixel(dc, sx, sy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = GetPixel(dc, sx + x, sy + y);
            // Background pixels count neither way, so whatever the page shows behind a transparent
            // picture does not affect the result.
            if (c == key) continue;
            ++m.drawn;
            m.shown += screen.Pixel(at.x + x, at.y + y) == c;
        }
    // The old bitmap goes back before the DC is deleted. A bitmap still selected into a DC cannot
    // be deleted, and the button check deletes its picture right after this call.
    SelectObject(dc, old);
    DeleteDC(dc);
    return m;
}

}  // namespace

TEST_F(AddressProgramTest, ACardShowsItsLineButtonsAndCategoryIcons) {
    // Set up before the book starts so that it is in place for the whole run. The loop at the end
    // of the test turns each text it collected into a failure.
    TesScriptedMessageBoxes boxes;
    const std::string category = TesString(1529);  // the first of a new book's categories
    ASSERT_FALSE(category.empty());
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann", "12 Main Street", "Springfield", "+1 555 0100", "ann@example.com",
                              category.c_str()}}));
    SectionInstance* section = Addresses();
    // The view mode changes first, then the page size and page count are reset, and only then does
    // the test turn to the entry, so the turn does not rely on figures from the former mode.
    AddrGetViewState(section)->options.viewMode = 1;  // the full card shows every block
    AddrGetViewState(section)->pageSize = 0;
    section->pageCount = -1;
    ASSERT_TRUE(TurnToEntry("Adams")) << UtilGetErrorCode();
    PumpPending();
    std::vector<PumpObject*> cards = Cards(0), right = Cards(1);
    cards.insert(cards.end(), right.begin(), right.end());
    ASSERT_FALSE(cards.empty());
    PumpObject* card = cards[0];
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    // The canvas is taken once, before the click further down. The icon check at the end therefore
    // still compares with the page as it was first shown, whatever the click changes.
    ShowOnScreen(m_window, canvas);

    // A button beside each line with a value, with its own picture; none beside an empty slot.
    struct Row {
        // The contact has one telephone number, one e-mail address and no URL, so telephone slot 1
        // and URL slot 0 are the empty lines. A slot is matched against the button object's id.
        int field, slot;
        UINT picture;  // 0: no button
    } rows[] = {{ADDR_F_PHONE, 0, 2803}, {ADDR_F_EMAIL, 0, 2804}, {ADDR_F_PHONE, 1, 0}, {ADDR_F_URL, 0, 0}};
    for (const Row& row : rows) {
        PumpObject* button = Find(card, [&](PumpObject* o) {
            const ElementTemplate* r = RenderGetObjectRow(o->attributes);
            // Field and slot are both needed: the two telephone lines share a field and differ
            // only in the id.
            return o->attributes->type == ADDR_TYPE_ACTION_BUTTON && r && r->fieldId == row.field &&
                   (int)o->attributes->id == row.slot;
        });
        SCOPED_TRACE(testing::Message() << "field " << row.field << " slot " << row.slot);
        if (!row.picture) {
            EXPECT_FALSE(button) << "an empty line has no button";
            continue;
        }
        ASSERT_TRUE(button);
        RECT b = button->attributes->rect;
        EXPECT_EQ(b.right - b.left, 16);
        EXPECT_EQ(b.bottom - b.top, 16);
        HBITMAP picture = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(row.picture));
        ASSERT_TRUE(picture);
        PictureMatch m = Match(canvas, {b.left, b.top}, picture, 0, 0, 16, 16);
        // LoadBitmapA hands over a bitmap that the caller must delete. Match has already taken it
        // out of its DC, so it can go here.
        DeleteObject(picture);
        // Without a minimum, a blank picture would pass the next check, since 0 >= 0 holds.
        EXPECT_GT(m.drawn, 20);
        // Nine tenths in whole numbers, with no rounding: of 100 drawn pixels, 90 shown pass (900
        // >= 900) and 89 fail (890 < 900).
        EXPECT_GE(m.shown * 10, m.drawn * 9) << "the picture is on screen, its background left out";
    }

    // A click on a button makes its entry the focus before the button acts; the book's focus
    // is elsewhere first.
    PumpObject* dial = Find(card, [](PumpObject* o) { return o->attributes->type == ADDR_TYPE_ACTION_BUTTON; });
    ASSERT_TRUE(dial);
    // With no focused object beforehand, a focus found on the card's entry afterwards must come
    // from the click.
    PumpSetFocusObject(m_window, nullptr);
    PumpMsg click = {};
    click.window = m_window;
    click.message = PUMP_MSG_LBUTTON_FORWARD;
    {
        // The telephone button dials: the dial dialog opens on the entry and is cancelled.
        TesScriptedDialogs dialogs;
        // The message goes straight to the button object, so no mouse position is involved. The
        // scripted dialogs last only for this block, and the caption they record shows that the
        // first button found is the telephone's.
        EXPECT_EQ(PumpSendObjectEvent(m_window, dial, &click, 0), PUMP_HANDLED);
        EXPECT_EQ(dialogs.Shown(), std::vector<std::string>{"Dial"});
    }
    PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus);
    PumpObject* focused = focus->focused;
    // Entries are compared, not objects: the focus may rest on whichever object of the card takes
    // it, as long as it stands for the same contact.
    EXPECT_TRUE(focused && focused->attributes->entry == card->attributes->entry) << "the card's entry has the focus";

    // The category's icon from the icon sheet, in front of its name.
    PumpObject* icon = Find(card, [](PumpObject* o) {
        const ElementTemplate* r = RenderGetObjectRow(o->attributes);
        return !o->firstChild && r && r->paint == AddrPaintCategoryIcon;
    });
    ASSERT_TRUE(icon) << "the category list has an icon";
    WORD number = CatFindByName(m_window, category.c_str());
    // The sheet is cut below into 8 columns and 11 rows, which gives 88 cells. A number outside 1
    // to 88 would point outside it.
    ASSERT_TRUE(number >= 1 && number <= 88);
    HBITMAP sheet = (HBITMAP)BookGetStockObject(m_window, 120, 0);
    BITMAP info{};
    ASSERT_TRUE(sheet && GetObjectA(sheet, sizeof info, &info));
    int w = info.bmWidth / 8, h = info.bmHeight / 11;
    RECT r = icon->attributes->rect;
    EXPECT_EQ(r.right - r.left, w);
    // Numbers start at 1 and run along the rows. Number 1 is the cell at column 0, row 0; number
    // 10 gives 9 % 8 = 1 and 9 / 8 = 1, the second cell of the second row; number 88 gives column
    // 7, row 10, the last. The sheet is a stock object, so it is not deleted here.
    PictureMatch m = Match(canvas, {r.left, r.top}, sheet, (number - 1) % 8 * w, (number - 1) / 8 * h, w, h);
    EXPECT_GT(m.drawn, 5);
    EXPECT_GE(m.shown * 10, m.drawn * 9) << "the icon is on screen";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(AddressProgramTest, AGroupsCardListsItsTypedAndLinkedMembersByName) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Cole", "Cy"}, {"Baker", "Ben"}}));
    SectionInstance* section = Addresses();
    BackTable table = section->sectionTable;
    char alphabet[64] = "";
    // The alphabet has to be read before the group is built, because the group's index fields are
    // computed from it.
    ASSERT_TRUE(ConvGetLetterAlphabet(m_app->BookFile, alphabet));
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    BackRecord group = BackRecCreateEntry(table);
    ASSERT_GT(group, 0);
    int32_t one = 1;
    short selector = 0;
    // Each name ends with a null and the literal adds one more, so sizeof passes 9 bytes and the
    // list closes with an empty name. Zed comes before Amy so that the sorted order expected on
    // the card cannot simply be the stored one.
    const char typed[] = "Zed\0Amy\0";
    // Results are gathered in `made` and asserted only after the write has ended, so a failed step
    // still lets the record be closed and the write be finished. The index fields are computed
    // after the fields are set and before the record is written.
    bool made = BackFieldSet(group, ADDR_F_LAST_NAME, "Aardvarks", -1) && BackFieldSet(group, ADDR_F_IS_GROUP, &one, 1) &&
                BackFieldSet(group, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                BackFieldSet(group, ADDR_F_GROUP_MEMBERS, typed, sizeof typed) &&
                ConvComputeAddressIndexFields(alphabet, group, 0) && BackRecWrite(group, 1);
    for (const char* name : {"Cole", "Baker"}) {
        BackRecord member = BackRecFind(table, ADDR_F_LAST_NAME, name, 1);
        // `made` is tested first, so no link is created after an earlier failure. The member is
        // closed on the next line whether or not it was linked.
        made = made && member > 0 && BackLinkCreate(group, member, 0x40000, 0x40000);
        if (member > 0) BackRecClose(member, 0);
    }
    BackRecClose(group, 0);
    BackFileEndWrite(m_app->BookFile, made ? 1 : 0);
    ASSERT_TRUE(made);
    section->pageCount = -1;
    AddrMarkTabListsStale(AddrGetViewState(section));
    ASSERT_TRUE(TurnToEntry("Aardvarks")) << UtilGetErrorCode();
    PumpPending();

    PumpObject* card = nullptr;
    std::vector<PumpObject*> cards = Cards(0), right = Cards(1);
    cards.insert(cards.end(), right.begin(), right.end());
    // The card is picked by its entry, not by its place, since the members' own cards may share
    // the spread with the group's.
    for (PumpObject* c : cards)
        if (AddrIsGroupEntry((BackRecord)c->attributes->entry)) card = c;
    ASSERT_TRUE(card) << "the group's card is on the page";
    PumpObject* list = Find(card, [](PumpObject* o) { return o->attributes->type == ADDR_TYPE_MEMBER_LIST; });
    ASSERT_TRUE(list);
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, canvas);
    std::vector<std::string> lines;
    // Starting at -1 lets a first line at position 0 pass the strict comparison.
    int top = -1;
    for (PumpObject* line = list->firstChild; line; line = line->next) {
        auto record = (BackRecord)line->attributes->entry;
        // A line's entry tells the two kinds of member apart. A typed name has no record of its
        // own, so its line carries the group's record, with the id choosing the name within the
        // field; a linked member's line carries that member's record.
        lines.push_back(AddrIsGroupEntry(record) ? ProgramFieldText(record, ADDR_F_GROUP_MEMBERS, (int)line->attributes->id)
                                                 : AddrMemberName(record));
        EXPECT_GT(line->attributes->rect.top, top) << "one line below the other";
        top = line->attributes->rect.top;
        RECT r = line->attributes->rect;
        // A line that runs past the list or the card may be cut off, so its ink is not checked.
        // Its name has already been added and still counts in the comparison below.
        if (r.bottom > list->attributes->rect.bottom || r.bottom > card->attributes->rect.bottom) continue;
        EXPECT_GT(Dark(canvas, r), 10) << lines.back() << " is drawn";
    }
    const std::vector<std::string> expected = {"Amy", "Baker, Ben", "Cole, Cy", "Zed"};
    EXPECT_EQ(lines, expected);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(AddressProgramTest, ACardsDetailsPaneReachesTheCardsBottomAndScrollsWhatDoesNotFit) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann", "12 Main Street", "Springfield", "+1 555 0100", "ann@example.com"},
                             {"Baker", "Ben", "3 Long Road", "Springfield", "+1 555 0200"}}));
    SectionInstance* section = Addresses();
    AddrViewState* view = AddrGetViewState(section);
    // Baker's notes run far past any card.
    std::string notes;
    // Each line is 17 characters with its line end, so the notes come to 1360 characters in 80
    // lines.
    for (int i = 0; i < 80; ++i) notes += "A line of notes\r\n";
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    BackRecord baker = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Baker", 1);
    ASSERT_GT(baker, 0);
    // The chain stops at the first failure: no field is set unless the lock returns 1, and nothing
    // is written unless the field was set. The outcome then decides how the write is ended.
    bool written = BackRecLock(baker) == 1 && BackFieldSet(baker, ADDR_F_NOTES, notes.c_str(), -1) && BackRecWrite(baker, 1);
    BackFileEndWrite(m_app->BookFile, written ? 1 : 0);
    ASSERT_TRUE(written);
    view->options.viewMode = 1;
    view->pageSize = 0;
    section->pageCount = -1;
    AddrMarkTabListsStale(view);
    struct Row {
        const char* name;
        bool scrolls;  // the details do not fit the card
    } rows[] = {{"Adams", false}, {"Baker", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BackRecord record = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, row.name, 1);
        ASSERT_GT(record, 0);
        int page = AddrEntryPage(view, record);
        // Only the page number is needed from here on, so the record is closed before the
        // assertion that could leave the test.
        BackRecClose(record, 0);
        ASSERT_GE(page, 0);
        ASSERT_TRUE(BookTurnTo(m_window, 8, section, page, page % 2 == 0)) << UtilGetErrorCode();
        PumpPending();
        PumpObject* card = nullptr;
        for (int side : {0, 1})
            for (PumpObject* c : Cards(side))
                if (ProgramFieldText((BackRecord)c->attributes->entry, ADDR_F_LAST_NAME, -1) == row.name) card = c;
        ASSERT_TRUE(card) << "the card is on the spread";
        PumpObject* pane = Find(card, [](PumpObject* o) { return o->attributes->type == 27; });
        ASSERT_TRUE(pane) << "the full card's details are a pane";
        // The card was made one pixel larger on every side than the rectangle it was built in.
        const LONG bottom = card->attributes->rect.top + 1 + view->cardHeight - 1;
        // An object of type 18 inside the pane is taken as the sign that it scrolls. The
        // comparison works both ways, so arrows on Adams's short details fail just as missing ones
        // on Baker's do.
        bool arrows = Find(pane, [](PumpObject* o) { return o->attributes->type == 18; }) != nullptr;
        EXPECT_EQ(arrows, row.scrolls);
        // Worked through: a card whose rect starts at 99, with a cardHeight of 200, gives a bottom
        // of 99 + 1 + 200 - 1 = 299. An overflowing pane must end exactly there, while a short one
        // may end above it.
        if (row.scrolls) EXPECT_EQ(pane->attributes->rect.bottom, bottom) << "a full pane ends at the card's bottom";
        else EXPECT_LE(pane->attributes->rect.bottom, bottom) << "details that fit keep their own height";
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

// A real card supplies an overflowing pane, then the test hangs its own list items in the pane's
// contents. Their positions are set from the pane's rect, so the expected scroll distances are
// exact and do not depend on fonts or text.
TEST_F(AddressProgramTest, AFocusedListItemOutsideItsPaneScrollsThePaneToShowIt) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Baker", "Ben", "3 Long Road", "Springfield", "+1 555 0200"}}));
    SectionInstance* section = Addresses();
    AddrViewState* view = AddrGetViewState(section);
    // The notes run far past the card, so its details pane overflows and scrolls.
    std::string notes;
    for (int i = 0; i < 80; ++i) notes += "A line of notes\r\n";
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    BackRecord baker = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, "Baker", 1);
    ASSERT_GT(baker, 0);
    bool written = BackRecLock(baker) == 1 && BackFieldSet(baker, ADDR_F_NOTES, notes.c_str(), -1) && BackRecWrite(baker, 1);
    BackFileEndWrite(m_app->BookFile, written ? 1 : 0);
    ASSERT_TRUE(written);
    view->options.viewMode = 1;
    view->pageSize = 0;
    section->pageCount = -1;
    AddrMarkTabListsStale(view);
    // The page is worked out after the view has been reset and while the record is still open; the
    // record is closed straight afterwards.
    const int page = AddrEntryPage(view, baker);
    BackRecClose(baker, 0);
    ASSERT_GE(page, 0);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, page, page % 2 == 0)) << UtilGetErrorCode();
    PumpPending();
    PumpObject* card = nullptr;
    for (int side : {0, 1})
        for (PumpObject* c : Cards(side))
            if (ProgramFieldText((BackRecord)c->attributes->entry, ADDR_F_LAST_NAME, -1) == "Baker") card = c;
    ASSERT_TRUE(card) << "the card is on the spread";
    PumpObject* pane = Find(card, [](PumpObject* o) { return o->attributes->type == BOOK_CLASS_OVERFLOW_AREA; });
    ASSERT_TRUE(pane) << "the card's details are a pane";
    // What kindData[2] points to depends on the object's class: an OverflowPair for the pane, a
    // ScrollState for its scroller. The cast holds only because Find matched the class.
    auto* pair = (OverflowPair*)pane->attributes->kindData[2];
    ASSERT_TRUE(pair && pair->content && pair->scroller) << "the pane overflows: it has its scroller";
    auto* scroll = (ScrollState*)pair->scroller->attributes->kindData[2];
    ASSERT_TRUE(scroll);
    // Kept as a copy, so the same box serves as the reference for placing the items and for
    // judging where they show after each scroll.
    const RECT box = pane->attributes->rect;
    // The lowest item needs a scroll of 50, so a maximum above 60 keeps the end of the range from
    // cutting a step short.
    ASSERT_GT(scroll->maximum, 60) << "the notes reach well below the pane";
    ASSERT_EQ(scroll->position, scroll->minimum) << "the pane shows its top";

    // A list of three items in the pane's contents: one at its top, one ending 30 units
    // below its bottom, one ending 50 below it.
    const LONG width = box.right - box.left;
    struct PumpObjectAttributes g = {};
    g.type = ADDR_TYPE_LIST_GROUP;
    // The group reaches 50 below the pane so that it encloses the lowest item as well.
    g.rect = {box.left, box.top, box.left + width, box.bottom + 50};
    PumpObject* group = PumpAppendChildObject(m_window, pair->content, &g, nullptr, nullptr);
    ASSERT_TRUE(group);
    std::vector<PumpObject*> items;
    // Each value is an item's bottom edge and each item is 16 high, so the first lies flush with
    // the pane's top.
    for (LONG bottom : {box.top + 16, box.bottom + 30, box.bottom + 50}) {
        struct PumpObjectAttributes a = {};
        a.type = ADDR_TYPE_LIST_ITEM;
        a.flags = PUMP_ATTR_FOCUSABLE;
        a.rect = {box.left, bottom - 16, box.left + width, bottom};
        items.push_back(PumpAppendChildObject(m_window, group, &a, nullptr, nullptr));
        ASSERT_TRUE(items.back());
    }

    // Each focus in turn: how far the pane scrolls (down positive) to show the item.
    struct Row {
        int item;
        int scrolled;
    } rows[] = {
        {0, 0},     // in view: nothing moves
        {1, 30},    // below: its bottom comes to the pane's bottom
        {2, 20},    // further below: the rest of the way
        {1, 0},     // now in view
        {0, -50},   // above: its top comes back to the pane's top
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "item " << row.item);
        // Position and contents' top are read afresh for each row because the table gives
        // movements, not positions. The movements add up to 0 + 30 + 20 + 0 - 50 = 0, which leaves
        // the pane back at its top.
        const int before = scroll->position;
        const LONG contentTop = pair->content->attributes->rect.top;
        ASSERT_TRUE(PumpSetFocusObject(m_window, items[row.item])) << UtilGetErrorCode();
        PumpPending();
        EXPECT_EQ(PumpGetFocusState(m_window)->focused, items[row.item]);
        EXPECT_EQ(scroll->position - before, row.scrolled);
        // The contents move against the scroll: 30 further down puts their top 30 higher on the
        // screen.
        EXPECT_EQ(pair->content->attributes->rect.top, contentTop - row.scrolled) << "the contents move with it";
        // Read after the scroll, because the items move along with the contents they belong to.
        const RECT shown = items[row.item]->attributes->rect;
        EXPECT_GE(shown.top, box.top) << "the item shows in the pane";
        EXPECT_LE(shown.bottom, box.bottom) << "the item shows in the pane";
    }
    // The back arrow is usable once the pane has scrolled down, not at its top.
    EXPECT_EQ(scroll->position, scroll->minimum);
    // From the top, the lowest item needs the whole 50 in one step, so the pane is scrolled down
    // when the back arrow's flag is read.
    ASSERT_TRUE(PumpSetFocusObject(m_window, items[2])) << UtilGetErrorCode();
    PumpPending();
    ASSERT_TRUE(scroll->backButton);
    EXPECT_FALSE(scroll->backButton->attributes->flags & BOOK_OBJ_DISABLED) << "the back arrow is usable";
    ASSERT_TRUE(PumpSetFocusObject(m_window, nullptr));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
