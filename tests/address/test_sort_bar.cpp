// The bar under an Address page on a real book window: which buttons each side carries for
// the page state, their menus, the commands that change the view mode and the sort order
// (kept in the section's options record), and the bar going with the strip or the pages.
#include "address_fixture.h"

#include "book/book_handlers.h"
#include "entry/entry.h"
#include "pixels.h"
#include "render/menu_buttons.h"
#include "section_class.h"

namespace {

const UINT kLeftStripId = 0x80000229u, kRightStripId = 0x8000022Au;
// This pane fills the strip beyond the buttons. It is present on a side that has a bar, even
// without buttons, so the tests use it to tell a bare bar from no bar.
const UINT kRestButtonId = 1001;

// Puts one started section on both pages of the book window and adds the two footer strips to the
// window's root object. Tests set the page state with ShowOn, ask for a bar with BuildBar, and
// then read the panes, menus and stored options.
class AddressSortBar : public AddressBookTest {
protected:
    // The order matters: the kind is registered before the section starts, so that its handlers
    // are there to answer the start events. The strips and the page state are set up before the
    // current-page event.
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)m_contacts), 0);
        ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)m_contacts), 0);
        // The divider is a bare instance that has only its tag and type set. It is never added to
        // the book, because the tests need it only as the section shown on a page.
        m_divider.tag = SECTION_INSTANCE_TAG;
        m_divider.type = SECTION_TYPE_DIVIDER_LEAF;
        PumpObject* root = m_window.Record()->root;
        m_strips[0] = Strip(root, kLeftStripId, {20, 400, 300, 424});
        m_strips[1] = Strip(root, kRightStripId, {320, 400, 600, 424});
        // The section's page handlers, as when the book turns to one of its pages.
        ShowOn(m_contacts, m_contacts, 0);
        ASSERT_NE(Raise(PUMP_MSG_CURRENT_PAGE, (LPARAM)m_contacts), 0);
    }
    // The pages are left first, while the window and section still exist, so the page handlers can
    // take down their bars. The section pointers are then cleared, because they may point at
    // `m_divider`, which belongs to this fixture and not to the book.
    void TearDown() override {
        Raise(PUMP_MSG_SECTIONS_LEAVING, 0);
        m_window.Data()->LeftSection = m_window.Data()->RightSection = nullptr;
        AddressBookTest::TearDown();
    }
    PumpObject* Strip(PumpObject* root, UINT id, RECT rect) {
        // The `struct` keyword is needed here because a function of the same name hides the type.
        struct PumpObjectAttributes tpl = {};
        tpl.type = 10;
        tpl.id = id;
        tpl.rect = rect;
        PumpObject* strip = PumpAppendChildObject(m_window.Hwnd(), root, &tpl, nullptr, nullptr);
        // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_NE(strip, nullptr);
        return strip;
    }
    // Only the window's data changes here and no event is raised, so bars that are already built
    // stay up. Page mode 0 is the spread, 1 the left page alone and 2 the right page alone.
    void ShowOn(SectionInstance* left, SectionInstance* right, int pageMode) {
        m_window.Data()->LeftSection = left;
        m_window.Data()->RightSection = right;
        m_window.Data()->PageMode = pageMode;
    }
    // The book asks each side for its bar as it does after laying the pages out.
    int BuildBar(int side) {
        // The event gets a copy of the rectangle, so anything a handler writes to it does not
        // reach the strip's own attributes.
        RECT inner = PumpObjectAttributes(m_strips[side])->rect;
        return PumpRaiseEventEvent(m_window.Hwnd(), side ? PUMP_MSG_RIGHT_FOOTER_RECT : PUMP_MSG_LEFT_FOOTER_RECT,
                                   (WPARAM)&inner, (LPARAM)m_strips[side], nullptr, nullptr);
    }
    // Looks only in the strip of the given side. A null result is how the tests recognise a button
    // that is not there.
    PumpObject* Pane(int side, UINT id) { return PumpGetChildObjectFromID(m_window.Hwnd(), m_strips[side], id); }
    AddrViewState* View() { return AddrGetViewState(m_contacts); }
    static std::string Label(PumpObject* button) { return RenderMenuButtonData(button)->text; }
    static std::vector<std::pair<UINT, std::string>> Items(PumpObject* button) {
        HMENU menu = RenderMenuButtonData(button)->menu;
        std::vector<std::pair<UINT, std::string>> items;
        // GetMenuItemCount returns -1 for an invalid menu, in which case the loop does not run and
        // the list is empty.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = "";
            GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
            items.push_back({GetMenuItemID(menu, i), text});
        }
        return items;
    }
    // Returns the id of the one checked item, 0 when none is checked, and ~0u when several are. A
    // comparison with a real id therefore fails if an old check mark was left behind.
    static UINT Checked(PumpObject* button) {
        HMENU menu = RenderMenuButtonData(button)->menu;
        UINT checked = 0;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) checked = checked ? ~0u : GetMenuItemID(menu, i);
        return checked;
    }
    // Empty parts are kept: "a,,b" gives three parts, and text without a comma gives itself as the
    // only part. The loop moves `start` past each comma, so the text after the last one is added
    // at the end.
    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
            parts.push_back(text.substr(start, comma - start));
        parts.push_back(text.substr(start));
        return parts;
    }
    static std::string Resource(UINT id) {
        // The buffer starts empty, so an id without a string gives an empty result.
        char text[512] = "";
        LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
        return text;
    }
    // The options as the book file holds them: a fresh view state reads the record again.
    AddrOptions StoredOptions() {
        AddrViewState* fresh = AddrCreateViewState(m_window.Hwnd(), m_contacts);
        EXPECT_NE(fresh, nullptr);
        // The options are copied out before the fresh view state is freed. If it could not be
        // made, default options are returned after the failure is recorded.
        AddrOptions options = fresh ? fresh->options : AddrOptions{};
        if (fresh) AddrFreeViewState(fresh);
        return options;
    }
    // SendMessage returns after the window has handled the command, so the tests can check its
    // effects on the next line.
    void Command(UINT id) { SendMessageA(m_window.Hwnd(), WM_COMMAND, id, 0); }

    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
    SectionInstance m_divider{};
    // Index 0 is the left strip and index 1 the right one, matching the `side` argument used
    // throughout and the first index of `sortBars`.
    PumpObject* m_strips[2] = {};
};

// The left page carries the buttons when it shows the section. The right page carries them only
// when the left one is a divider or is not displayed; in a plain spread it gets the rest of the
// bar alone. A divider, or a side outside the page mode, gets no bar. Hiding the sort button
// removes that button and leaves the view button.
TEST_F(AddressSortBar, EachSideCarriesTheButtonsThePageStateCallsFor) {
    const struct {
        const char* state;
        bool leftShown, rightShown;  // the section on that side (else a divider leaf)
        int pageMode;
        BOOL hideSort;
        int side;
        bool bar, viewButton, sortButton;
    } rows[] = {
        {"spread, left", true, true, 0, FALSE, 0, true, true, true},
        {"spread, right", true, true, 0, FALSE, 1, true, false, false},
        {"divider on the left, right", false, true, 0, FALSE, 1, true, true, true},
        {"divider on the left, left", false, true, 0, FALSE, 0, false, false, false},
        {"left page only, left", true, true, 1, FALSE, 0, true, true, true},
        {"left page only, right", true, true, 1, FALSE, 1, false, false, false},
        {"right page only, right", true, true, 2, FALSE, 1, true, true, true},
        {"right page only, left", true, true, 2, FALSE, 0, false, false, false},
        {"sort hidden, left", true, true, 0, TRUE, 0, true, true, false},
        {"sort hidden, divider, right", false, true, 0, TRUE, 1, true, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.state);
        ShowOn(r.leftShown ? m_contacts : &m_divider, r.rightShown ? m_contacts : &m_divider, r.pageMode);
        // The flag is set before the bar is asked for, because it decides which buttons are made.
        m_window.Data()->HideSortButton = r.hideSort;
        // The event has to succeed for the rows without a bar as well, so a missing bar shows only
        // in the strip's children.
        ASSERT_NE(BuildBar(r.side), 0);
        EXPECT_EQ(Pane(r.side, ADDR_VIEW_BUTTON_ID) != nullptr, r.viewButton);
        EXPECT_EQ(Pane(r.side, ADDR_SORT_BUTTON_ID) != nullptr, r.sortButton);
        EXPECT_EQ(Pane(r.side, kRestButtonId) != nullptr, r.bar);
        // Slot 0 of `sortBars` keeps the view button and slot 2 the sort button. For an absent
        // button both sides of the comparison are null.
        EXPECT_EQ(View()->sortBars[r.side][0], Pane(r.side, ADDR_VIEW_BUTTON_ID));
        EXPECT_EQ(View()->sortBars[r.side][2], Pane(r.side, ADDR_SORT_BUTTON_ID));
        if (r.bar) {
            // The rest of the bar runs to the strip's right edge, after the buttons.
            RECT rest = PumpObjectAttributes(Pane(r.side, kRestButtonId))->rect;
            RECT strip = PumpObjectAttributes(m_strips[r.side])->rect;
            EXPECT_EQ(rest.right, strip.right);
            // The sort button stands to the right of the view button, so it is the last one when
            // present. With neither button, as on the right of a spread, the rest starts at the
            // strip's left edge.
            PumpObject* last = r.sortButton ? Pane(r.side, ADDR_SORT_BUTTON_ID)
                                            : r.viewButton ? Pane(r.side, ADDR_VIEW_BUTTON_ID) : nullptr;
            EXPECT_EQ(rest.left, last ? PumpObjectAttributes(last)->rect.right : strip.left);
        }
        // The bar goes when its strip is taken down.
        ASSERT_NE(PumpRaiseEventEvent(m_window.Hwnd(), r.side ? PUMP_MSG_RIGHT_FOOTER_STATE : PUMP_MSG_LEFT_FOOTER_STATE,
                                      1, (LPARAM)m_strips[r.side], nullptr, nullptr),
                  0);
        // The strip must be empty again, both as a check of the take-down and so that the next row
        // starts without old panes.
        EXPECT_EQ(m_strips[r.side]->firstChild, nullptr);
        for (PumpObject* slot : View()->sortBars[r.side]) EXPECT_EQ(slot, nullptr);
    }
    m_window.Data()->HideSortButton = FALSE;
}

// The left page shows a section of another type. Its request still succeeds, but adds nothing to
// the strip.
TEST_F(AddressSortBar, AnotherSectionsPageGetsNoAddressBar) {
    SectionInstance other{};
    other.tag = SECTION_INSTANCE_TAG;
    other.type = 256;
    ShowOn(&other, m_contacts, 0);
    ASSERT_NE(BuildBar(0), 0);
    EXPECT_EQ(m_strips[0]->firstChild, nullptr);
    // The right page carries the rest of the bar only: the left page is not empty.
    ASSERT_NE(BuildBar(1), 0);
    EXPECT_EQ(Pane(1, ADDR_VIEW_BUTTON_ID), nullptr);
    EXPECT_NE(Pane(1, kRestButtonId), nullptr);
}

TEST_F(AddressSortBar, TheMenusOfferTheViewModesAndSortOrdersWithTheCurrentOneChecked) {
    ASSERT_NE(BuildBar(0), 0);
    PumpObject* viewButton = Pane(0, ADDR_VIEW_BUTTON_ID);
    PumpObject* sortButton = Pane(0, ADDR_SORT_BUTTON_ID);
    ASSERT_NE(viewButton, nullptr);
    ASSERT_NE(sortButton, nullptr);

    // The first five names come from one comma-separated string, and the resize drops further
    // parts. The sixth name has its own source in each menu: a separate string for the view modes,
    // and the custom sort field's label for the sort orders.
    std::vector<std::string> modes = Split(Resource(1670));
    modes.resize(5);
    modes.push_back(Resource(55000));
    std::vector<std::string> orders = Split(Resource(1696));
    orders.resize(5);
    std::string zip = Resource(1610 + 12);
    // The field label marks its access key with "&", which the menu item does not show, so it is
    // removed before the comparison.
    zip.erase(std::remove(zip.begin(), zip.end(), '&'), zip.end());
    orders.push_back(zip);
    // Command ids follow the position in the menu: item i is 3050 + i for a view mode and 3060 + i
    // for a sort order. The unsigned literals give the pairs the same type as the ids returned by
    // Items.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Items(viewButton)[(size_t)i], std::make_pair(3050u + i, modes[(size_t)i])) << i;
        EXPECT_EQ(Items(sortButton)[(size_t)i], std::make_pair(3060u + i, orders[(size_t)i])) << i;
    }
    EXPECT_EQ(Items(viewButton).size(), 6u);
    EXPECT_EQ(Items(sortButton).size(), 6u);
    // A book without options: view mode 2, sort order 0.
    EXPECT_EQ(Checked(viewButton), 3052u);
    EXPECT_EQ(Label(viewButton), modes[2]);
    EXPECT_EQ(Checked(sortButton), 3060u);
    EXPECT_EQ(Label(sortButton), orders[0]);
}

// The order is the command id less 3060, so 3062 selects order 2, which reads the company index.
// Each row checks the live view, the stored record and the button, since the command has to update
// all three. The rows end with order 0, so the return to the default is covered too.
TEST_F(AddressSortBar, ASortCommandIsKeptInTheOptionsAndMovesTheButtonsMark) {
    // Shown on the left page alone: showing it again keeps the spread where it is.
    ShowOn(m_contacts, nullptr, 0);
    ASSERT_NE(BuildBar(0), 0);
    std::vector<std::string> orders = Split(Resource(1696));
    const struct {
        UINT command;
        int order;
        int index;
    } rows[] = {{3062, 2, ADDR_F_COMPANY_INDEX}, {3064, 4, ADDR_F_EMAIL_INDEX}, {3061, 1, ADDR_F_FIRST_NAME_INDEX},
                {3060, 0, ADDR_F_LAST_NAME_INDEX}};
    for (const auto& r : rows) {
        // 12 is planted as a page count that a new count of this table does not produce. If it is
        // still there after the command, the pages were not counted again.
        m_contacts->pageCount = 12;
        Command(r.command);
        EXPECT_EQ(View()->options.sortOrder, r.order) << r.command;
        EXPECT_EQ(View()->sortIndex, r.index) << r.command;
        EXPECT_EQ(StoredOptions().sortOrder, r.order) << r.command;
        // The button is looked up by its id after each command, so the checks read the pane that
        // carries the id at that moment.
        PumpObject* sortButton = Pane(0, ADDR_SORT_BUTTON_ID);
        ASSERT_NE(sortButton, nullptr);
        EXPECT_EQ(Checked(sortButton), r.command);
        EXPECT_EQ(Label(sortButton), orders[(size_t)r.order]);
        EXPECT_NE(m_contacts->pageCount, 12) << "the pages are counted again";
    }
    // The view mode was never set in this test, so the stored value must still be the default, 2.
    EXPECT_EQ(StoredOptions().viewMode, 2) << "a sort leaves the view mode";
}

TEST_F(AddressSortBar, AViewModeCommandIsKeptInTheOptionsAndMovesTheButtonsMark) {
    // Shown on the left page alone: showing it again keeps the spread where it is.
    ShowOn(m_contacts, nullptr, 0);
    ASSERT_NE(BuildBar(0), 0);
    std::vector<std::string> modes = Split(Resource(1670));
    // None of these modes is the default 2 and no two neighbours are equal, so each command makes
    // a real change. Mode 0 is included to show that a zero is stored like other values.
    for (int mode : {4, 0, 3}) {
        Command(3050 + mode);
        EXPECT_EQ(View()->options.viewMode, mode);
        EXPECT_EQ(StoredOptions().viewMode, mode);
        PumpObject* viewButton = Pane(0, ADDR_VIEW_BUTTON_ID);
        ASSERT_NE(viewButton, nullptr);
        EXPECT_EQ(Checked(viewButton), 3050u + mode);
        EXPECT_EQ(Label(viewButton), modes[(size_t)mode]);
    }
    EXPECT_EQ(StoredOptions().sortOrder, 0) << "a view mode leaves the sort order";
}

// The book's request to show an entry, answered here so that the test window does not turn.
int RecordShownEntry(PumpMsg* msg, uintptr_t* data) {
    // `entryOrNumber` is read as an open record handle, so this handler suits only requests that
    // carry an entry. The first data word points to the test's string, which must outlive the
    // registration's use.
    auto* request = (BookShowEntryRecord*)msg->lParam;
    const char* last = (const char*)BackFieldGet((BackRecord)request->entryOrNumber, ADDR_F_LAST_NAME, nullptr);
    *(std::string*)data[0] = last ? last : "";
    return PUMP_HANDLED;
}

// The contact to keep is chosen in a fixed order: the selected one, then the first on the
// remembered left page, then the first on the right page. In the first row Baker is selected while
// Carter and Dunn are on the pages, and Baker wins. With nothing to keep, no name is recorded.
TEST_F(AddressSortBar, SwitchingTheViewModeKeepsTheContactInView) {
    ShowOn(m_contacts, nullptr, 0);
    std::vector<BackRecord> contacts;
    // The records stay open through the whole test, because their handles are used for the
    // selection and the page lookup.
    for (const char* last : {"Adams", "Baker", "Carter", "Dunn"}) contacts.push_back(AddContact(m_contacts, {.last = last}));
    std::string shown;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&shown};
    // The handler goes to the front so that it answers before the book's own handler.
    ASSERT_NE(PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_SHOW_ENTRY, PUMP_FRONT, words, RecordShownEntry, nullptr),
              nullptr);
    // With one contact to a page, a page number stands for exactly one contact. The count is reset
    // to -1 and computed again under these settings before the entry's page is asked for.
    auto pageOf = [&](BackRecord r) {
        View()->pageSize = 1;
        View()->options.tabPageMode = 1;
        m_contacts->pageCount = -1;
        AddrComputePageCount(View());
        return AddrEntryPage(View(), r);
    };
    const struct {
        const char* state;
        int selected;   // index of the selected contact, -1 none
        int leftPage;   // contact whose page is the remembered left page, -1 none
        int rightPage;
        const char* kept;
    } rows[] = {
        {"the selected contact", 1, 2, 3, "Baker"},
        {"the first contact of the left page", -1, 2, 3, "Carter"},
        {"the right page's when the left page shows none", -1, -1, 0, "Adams"},
        {"nothing on either page", -1, -1, -1, ""},
    };
    int mode = 3;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.state);
        // The selection of the previous row is cleared first, so each row has at most its own
        // selected contact.
        for (BackRecord c : contacts) SelRemoveEntry(m_window.Hwnd(), nullptr, (uintptr_t)c);
        if (r.selected >= 0) {
            ASSERT_TRUE(SelAddEntry(m_window.Hwnd(), (uintptr_t)contacts[(size_t)r.selected], 0));
        }
        // The remembered pages are worked out afresh for each row, just before the command,
        // because the last command changed the view. -1 stands for a page that shows no contact.
        View()->lastLeftPage = r.leftPage >= 0 ? pageOf(contacts[(size_t)r.leftPage]) : -1;
        View()->lastRightPage = r.rightPage >= 0 ? pageOf(contacts[(size_t)r.rightPage]) : -1;
        shown = "";
        // Alternates between modes 4 and 3, so each row's command really switches the mode.
        mode = mode == 3 ? 4 : 3;
        Command(3050 + mode);
        EXPECT_EQ(View()->options.viewMode, mode);
        EXPECT_EQ(shown, r.kept);
    }
    // A sort shows the selected contact again, where the new order files it.
    ASSERT_TRUE(SelAddEntry(m_window.Hwnd(), (uintptr_t)contacts[3], 0));
    shown = "";
    Command(3061);
    EXPECT_EQ(shown, "Dunn");
    SelRemoveEntry(m_window.Hwnd(), nullptr, (uintptr_t)contacts[3]);
    // With the selection emptied, the next sort has no selected contact to show again, so the
    // string must stay empty.
    shown = "";
    Command(3060);
    EXPECT_EQ(shown, "");
    for (BackRecord r : contacts) BackRecClose(r, 0);
}

// The same button is read after each write without building the bar again, so writing the options
// must update it in place. The sixth item is named after the custom field under whatever order is
// set. In the Country row the order is 1, so the item reads Country while the check mark and the
// label belong to order 1.
TEST_F(AddressSortBar, TheSortButtonsLastItemNamesTheCustomSortFieldAndIsCheckedUnderThatOrder) {
    ShowOn(m_contacts, nullptr, 0);
    ASSERT_NE(BuildBar(0), 0);
    PumpObject* sortButton = Pane(0, ADDR_SORT_BUTTON_ID);
    ASSERT_NE(sortButton, nullptr);
    auto label = [](UINT id) {
        std::string text = Resource(id);
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        return text;
    };
    const struct {
        int field;
        int order;
        std::string item;
        UINT checked;
    } rows[] = {
        {ADDR_F_CITY, 5, label(1610 + 10), 3065},
        {ADDR_F_ZIP, 5, label(1610 + 12), 3065},
        {ADDR_F_COUNTRY, 1, label(1610 + 13), 3061},
        {ADDR_F_TITLE, 5, label(1610 + 0), 3065},
    };
    for (const auto& r : rows) {
        View()->options.customSortField = r.field;
        View()->options.sortOrder = r.order;
        ASSERT_TRUE(AddrWriteViewOptions(m_window.Hwnd(), View())) << r.field;
        EXPECT_EQ(Items(sortButton)[5], std::make_pair(3065u, r.item)) << r.field;
        EXPECT_EQ(Checked(sortButton), r.checked) << r.field;
        EXPECT_EQ(Label(sortButton), r.checked == 3065 ? r.item : Split(Resource(1696))[1]) << r.field;
    }

    // Another Address section's options leave this section's button alone.
    SectionInstance* work = AddSection("Work");
    ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)work), 0);
    AddrViewState* workView = AddrGetViewState(work);
    ASSERT_NE(workView, nullptr);
    // Both values differ from those of the last row, so if this section's write reached the other
    // section's button, its item and check mark would change.
    workView->options.customSortField = ADDR_F_STATE;
    workView->options.sortOrder = 2;
    ASSERT_TRUE(AddrWriteViewOptions(m_window.Hwnd(), workView));
    EXPECT_EQ(Items(sortButton)[5], std::make_pair(3065u, label(1610)));
    EXPECT_EQ(Checked(sortButton), 3065u);
}

TEST_F(AddressSortBar, TheViewButtonShowsTheChosenModeOnScreen) {
    ShowOn(m_contacts, nullptr, 0);
    ASSERT_NE(BuildBar(0), 0);
    PumpObject* button = Pane(0, ADDR_VIEW_BUTTON_ID);
    ASSERT_NE(button, nullptr);
    const RECT face = PumpObjectAttributes(button)->rect;
    const RECT strip = PumpObjectAttributes(m_strips[0])->rect;
    // A failed ASSERT in this lambda leaves only the lambda, and the test goes on to the pixel
    // counts.
    auto paint = [&](TesCanvas& canvas) {
        ASSERT_TRUE(EntryMenuButtonPaint(m_window.Hwnd(), canvas.Dc(), button, PumpObjectAttributes(button)));
    };
    // The button colours are palette-relative; the canvas holds plain RGB.
    const COLORREF faceColour = RenderMenuButtonColours()->face & 0xFFFFFF;
    const COLORREF textColour = RenderMenuButtonColours()->text & 0xFFFFFF;
    // The canvases reach to the strip's right and bottom edges, so the button can be painted and
    // counted at its window coordinates without an offset.
    TesCanvas before(strip.right, strip.bottom), after(strip.right, strip.bottom);
    paint(before);
    // The button's face with its label in the text colour.
    EXPECT_GT(before.CountColour(faceColour, face), (face.right - face.left) * (face.bottom - face.top) / 3);
    EXPECT_GT(before.CountColour(textColour, face), 10);
    Command(3050 + 4);
    paint(after);
    EXPECT_GT(after.CountColour(textColour, face), 10);
    EXPECT_GT(before.CountDifferences(after), 10) << "the label changed with the mode";
}

// Each side gets its buttons under a different page state: the right while a divider is on the
// left, then the left once the section is there. Changing the state does not remove the first bar,
// so both are up when the single leaving event is raised.
TEST_F(AddressSortBar, LeavingThePagesTakesBothBarsDown) {
    ShowOn(&m_divider, m_contacts, 0);
    ASSERT_NE(BuildBar(1), 0);
    ShowOn(m_contacts, m_contacts, 0);
    ASSERT_NE(BuildBar(0), 0);
    ASSERT_NE(m_strips[0]->firstChild, nullptr);
    ASSERT_NE(m_strips[1]->firstChild, nullptr);
    ASSERT_NE(Raise(PUMP_MSG_SECTIONS_LEAVING, 0), 0);
    EXPECT_EQ(m_strips[0]->firstChild, nullptr);
    EXPECT_EQ(m_strips[1]->firstChild, nullptr);
    // The bar's commands went with the page's handlers.
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), 3060));
    EXPECT_FALSE(PumpIsCommandRegistered(m_window.Hwnd(), 3050));
}

}  // namespace
