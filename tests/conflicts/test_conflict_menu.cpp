// The conflict marker's pop-up on a real window with real book rows: a click on the marker
// drops down the entry's versions (tracked by the system, ended by a timer), at most fourteen
// and then the item that opens the dialog; a missing version says so; the items are drawn in
// the menu's colours with the mark of their side beside their section's picture.
#include <functional>

#include "conflict_world.h"

#include "dialogs.h"
#include "entry/conflicts_res.h"
#include "entry/links_res.h"
#include "message_boxes.h"
#include "render/stock.h"

namespace {

using conflictworld::Differences;
using conflictworld::DrawExpectedIcon;
using conflictworld::kMarkMain;
using conflictworld::kMarkVersion;
using conflictworld::kSectionBitmap;
using conflictworld::Loaded;
using conflictworld::Same;

// SetUp registers ConflictShowCommand for a left button press on objects of this type, and Marker
// creates its objects with it. If the two differed, a click would reach no handler and g_shown
// would stay 0.
const UINT kMarkerType = 19;
const UINT kConflictMarkerId = 0x80000181u;
const UINT kLinkMarkerId = 0x80000180u;

// The data pointer is the one stored in the menu, not a copy, so the tests follow it only inside
// g_onShow and carry out kinds, names and sizes.
struct Item {
    UINT id;
    const ConflictMenuItem* data;
};

// Items are read by position, so the result keeps the menu's order and kinds[14] is the fifteenth
// item. The zeroed info makes an unread item come out as id 0 with null data, which the callers
// turn into -1 or fail on.
std::vector<Item> Items(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID;
        GetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
        items.push_back({info.wID, (const ConflictMenuItem*)info.dwItemData});
    }
    return items;
}

// What the test does while the menu is up, and the command to choose before it closes.
std::function<void(HWND, HMENU)> g_onShow;
// 0 closes the menu without a command. A test sets it from g_onShow, to an id read from the menu
// itself.
UINT g_choose = 0;
HWND g_window = nullptr;
int g_shown = 0;

// Runs as a thread timer while the menu's own loop is dispatching, which is how a menu that blocks
// its caller gets closed.
VOID CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed. Left alive, it would fire again and end a later menu
    // early.
    KillTimer(nullptr, id);
    // As the system does: the chosen command is posted before the menu's own ending.
    if (g_choose) PostMessageA(g_window, WM_COMMAND, g_choose, 0);
    EndMenu();
}

// Stands in as the tracking hook. It lets the test look at the filled menu first and starts the
// closing timer last, so g_choose is settled before CloseMenu reads it. A null menu is ignored and
// not counted.
void Track(HWND window, HMENU menu) {
    if (!menu) return;
    ++g_shown;
    // The timer belongs to the thread and passes CloseMenu no window, so the target of the command
    // is kept here.
    g_window = window;
    // Filled as the system would fill it when it opens.
    SendMessageA(window, WM_INITMENUPOPUP, (WPARAM)menu, 0);
    if (g_onShow) g_onShow(window, menu);
    SetTimer(nullptr, 0, 50, CloseMenu);
}

class ConflictMenuTest : public conflictworld::World {
protected:
    // The hook's state is global and outlives a test, so it is reset here. World::SetUp comes
    // first because the event is registered on its window.
    void SetUp() override {
        World::SetUp();
        g_onShow = nullptr;
        g_choose = 0;
        g_shown = 0;
        oldHook = ConflictMenuSetTrackHook(Track);
        ASSERT_TRUE(PumpAddObjectTypeEvent(window.Hwnd(), kMarkerType, PUMP_APPEND, WM_LBUTTONDOWN,
                                           ConflictShowCommand));
        a = Add("A");
    }
    void TearDown() override {
        ConflictMenuSetTrackHook(oldHook);
        // The callback captures locals of the test by reference, and those are gone by now.
        g_onShow = nullptr;
        World::TearDown();
    }
    // The entry's conflict marker (or another marker), as a page shows it.
    PumpObject* Marker(BackRecord record, UINT id = kConflictMarkerId, int cell = 5) {
        struct PumpObjectAttributes attr = {};
        attr.type = kMarkerType;
        attr.id = id;
        attr.entry = (uintptr_t)record;
        // Cells form a grid of six columns, 50 pixels apart across and 30 down, each marker 16 by
        // 16. Cell 5 starts at (260, 10), cell 8 at (110, 40) and cell 11 at (260, 40), so none
        // overlap.
        attr.rect = {10 + 50 * (cell % 6), 10 + 30 * (cell / 6), 26 + 50 * (cell % 6), 26 + 30 * (cell / 6)};
        PumpObject* object = PumpAppendChildObject(window.Hwnd(), nullptr, &attr, nullptr, nullptr);
        EXPECT_TRUE(object);
        return object;
    }
    // A click with the pointer at the object's centre, the messages delivered.
    void Click(PumpObject* object) {
        const RECT& r = object->attributes->rect;
        POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The mouse messages carry client coordinates while SetCursorPos takes screen ones, so
        // both points are needed.
        POINT screen = at;
        ClientToScreen(window.Hwnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(window.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // The handler is registered for the button press, so the menu opens, closes and has its
        // command posted while this first drain runs, before the release is sent.
        Drain();
        PostMessageA(window.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Drain();
    }
    // The item drawn into a canvas of the given width, on a background no item paints.
    void DrawItem(const ConflictMenuItem& item, BOOL selected, TesCanvas& canvas, RECT* measured) {
        // The first call, with TRUE, only measures and fills size. The second paints a cell as
        // wide as the canvas, not the measured width, but with the measured height.
        RECT size = {};
        ConflictPaintItem(window.Hwnd(), canvas.Dc(), &size, &item, selected, TRUE);
        *measured = size;
        RECT cell = {0, 0, canvas.Width(), size.bottom};
        ConflictPaintItem(window.Hwnd(), canvas.Dc(), &cell, &item, selected, FALSE);
    }

    ConflictMenuTrackHook oldHook = nullptr;
    BackRecord a = 0;
};

TEST_F(ConflictMenuTest, TwentyVersionsGiveFourteenItemsThenTheItemThatOpensTheDialogForTheEntry) {
    // Names count from zero, so the first fourteen of the twenty run from V0 to V13.
    for (int i = 0; i < 20; ++i) Version(a, ("V" + std::to_string(i)).c_str());
    std::vector<int> kinds;
    std::vector<std::string> names;
    g_onShow = [&](HWND, HMENU menu) {
        for (const Item& item : Items(menu)) {
            kinds.push_back(item.data ? item.data->kind : -1);
            // The name is copied now, while the version's handle in the menu can still be read.
            if (item.data && item.data->kind == CONFLICT_ITEM_VERSION) names.push_back(TesTestBook::Name(item.data->version));
            if (item.data && item.data->kind == CONFLICT_ITEM_DIALOG) {
                EXPECT_TRUE(Same(item.data->entry, a));
                g_choose = item.id;
            }
        }
    };
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    // Starting at -1 tells a callback that never ran from a tree that was empty.
    int roots = -1, children = -1;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        HWND tree = GetDlgItem(d, IDC_CONFLICT_TREE);
        roots = 0;
        for (auto item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); item;
             item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item))
            ++roots;
        // TVM_GETCOUNT counts items at each level of the tree, so taking off the roots leaves the
        // versions: 21 - 1 = 20.
        children = (int)SendMessageA(tree, TVM_GETCOUNT, 0, 0) - roots;
    });
    Click(Marker(a));
    ASSERT_EQ(g_shown, 1);
    ASSERT_EQ(kinds.size(), 15u);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(kinds[i], CONFLICT_ITEM_VERSION) << i;
    EXPECT_EQ(kinds[14], CONFLICT_ITEM_DIALOG);
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "V0");
    EXPECT_EQ(names.back(), "V13");
    // The dialog item runs the dialog over the entry's group: the entry and all twenty.
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Shown()[0], "Replication Conflicts");
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(children, 20);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ConflictMenuTest, TheDialogItemReadsItsStringIndentedPastTwoLinePicturesAndAnEntryItemItsDescription) {
    Version(a, "Wednesday version");
    const std::string dialogText = Loaded(IDS_CONFLICT_OPEN_DIALOG);
    ASSERT_FALSE(dialogText.empty());
    std::vector<std::pair<int, RECT>> measured;
    g_onShow = [&](HWND w, HMENU menu) {
        for (const Item& item : Items(menu)) {
            // A fatal assertion in a lambda leaves only the lambda. The check on measured.size()
            // after the click is what stops the test then.
            ASSERT_TRUE(item.data);
            TesCanvas canvas(300, 40, RGB(0x12, 0x34, 0x56));
            RECT size = {};
            DrawItem(*item.data, FALSE, canvas, &size);
            measured.push_back({item.data->kind, size});
            // The text's ink: none left of where it starts.
            const int starts = item.data->kind == CONFLICT_ITEM_DIALOG ? 2 * ConflictMenuLineSize().cx + 3
                                                                       : CONFLICT_ICON_WIDTH + 3;
            // The one-pixel border is left out because an unselected item's bottom edge is black
            // too and would be counted as ink.
            RECT before = {1, 1, starts, size.bottom - 1};
            RECT after = {starts, 1, 299, size.bottom - 1};
            // Only the dialog item is checked for an empty indent, since a version item has its
            // icon there.
            if (item.data->kind == CONFLICT_ITEM_DIALOG) {
                EXPECT_EQ(canvas.CountColour(RGB(0, 0, 0), before), 0) << "nothing drawn before the indent";
            }
            EXPECT_GT(canvas.CountColour(RGB(0, 0, 0), after), 10) << item.data->kind;
            // The measured width is the text's, after the indent, and 3 more.
            HDC dc = GetDC(w);
            HGDIOBJ old = SelectObject(dc, BookGetStockObject(w, 48, 0));
            std::string text = item.data->kind == CONFLICT_ITEM_DIALOG ? dialogText : "Wednesday version";
            SIZE extent = {};
            GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
            SelectObject(dc, old);
            ReleaseDC(w, dc);
            int expected = starts + extent.cx + 3;
            // The dialog item reports its width less that of a menu check mark, while a version
            // item reports the full sum.
            if (item.data->kind == CONFLICT_ITEM_DIALOG) expected -= GetSystemMetrics(SM_CXMENUCHECK);
            EXPECT_EQ(size.right, expected) << item.data->kind;
            EXPECT_GE(size.bottom, ConflictMenuLineSize().cy + 1 + 3);
        }
    };
    Click(Marker(a));
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].first, CONFLICT_ITEM_VERSION);
    EXPECT_EQ(measured[1].first, CONFLICT_ITEM_DIALOG);
}

TEST_F(ConflictMenuTest, AMissingVersionReadsAsUnreadableAndChoosingItTellsItCannotBeOpened) {
    MissingVersion(a);
    std::vector<int> kinds;
    g_onShow = [&](HWND, HMENU menu) {
        for (const Item& item : Items(menu)) {
            kinds.push_back(item.data ? item.data->kind : -1);
            if (item.data && item.data->kind == CONFLICT_ITEM_MISSING) {
                // There is no row to open, so the item carries version 0 and is known by its kind
                // and its entry alone.
                EXPECT_EQ(item.data->version, 0);
                g_choose = item.id;
            }
        }
    };
    TesScriptedMessageBoxes boxes;
    Click(Marker(a));
    EXPECT_EQ(kinds, std::vector<int>({CONFLICT_ITEM_MISSING, CONFLICT_ITEM_DIALOG}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], Loaded(IDS_LINK_UNREADABLE));
    EXPECT_TRUE(boxes.Flags()[0] & MB_ICONINFORMATION);
    // Its item reads string 1711.
    ConflictMenuItem missing = {};
    // The menu and its item data are finished with by now, so an equal item is built by hand. Its
    // version stays 0 from the initialiser.
    missing.kind = CONFLICT_ITEM_MISSING;
    missing.entry = a;
    TesCanvas drawn(300, 40, RGB(0x12, 0x34, 0x56));
    RECT size = {};
    DrawItem(missing, FALSE, drawn, &size);
    HDC dc = GetDC(window.Hwnd());
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window.Hwnd(), 48, 0));
    std::string text = Loaded(IDS_LINK_ROW_UNREADABLE);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
    SelectObject(dc, old);
    ReleaseDC(window.Hwnd(), dc);
    EXPECT_EQ(size.right, CONFLICT_ICON_WIDTH + 3 + extent.cx + 3);
}

TEST_F(ConflictMenuTest, OnlyTheConflictMarkerOfAConflictedEntryOpensTheMenuAndOnlyOneMenuIsUpAtATime) {
    BackRecord b = Add("B");
    // An ordinary link comes first, to show that having links is not enough. Version(a, ...) below
    // then makes the same entry conflicted, and the same marker opens the menu.
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    // Each marker in a cell of its own: a click reaches every object under the pointer.
    PumpObject* conflictMarker = Marker(a, kConflictMarkerId, 5);
    PumpObject* linkMarker = Marker(a, kLinkMarkerId, 8);
    Click(conflictMarker);
    EXPECT_EQ(g_shown, 0) << "plain links are not conflicts";
    Version(a, "A2");
    Click(linkMarker);
    EXPECT_EQ(g_shown, 0) << "the link marker is another's";
    // Closed without a choice: nothing is told.
    TesScriptedMessageBoxes boxes;
    Click(conflictMarker);
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(boxes.Count(), 0u);
    // Cleared so that the count after the next click covers that click alone.
    g_shown = 0;
    int nested = -1;
    PumpObject* other = Marker(a, kConflictMarkerId, 11);
    g_onShow = [&](HWND w, HMENU) {
        PumpMsg click = PumpMsg();
        click.window = w;
        // Called from inside the tracking hook, while the first menu counts as open. It returns
        // TRUE, yet g_shown stays at 1, so the request is taken as handled without a second menu
        // being tracked.
        nested = ConflictShowChoices(&click, other, other->attributes);
    };
    Click(conflictMarker);
    EXPECT_EQ(g_shown, 1) << "the second menu waits for the first";
    EXPECT_EQ(nested, TRUE);
}

TEST_F(ConflictMenuTest, ChoosingAVersionAsksItsSectionToShowIt) {
    Version(a, "A2");
    // The handle shown goes with the menu: its row's name is kept.
    struct Seen {
        int count = 0;
        std::string name;
        void* view = nullptr;
    } seen;
    // The lambda captures nothing so that it can be passed as a plain function. It reaches seen
    // through the caller words, where data[0] holds its address.
    auto record = [](PumpMsg* msg, uintptr_t* data) -> int {
        auto* s = (Seen*)data[0];
        // lParam points to two words: the section to show the entry in, then the record's handle.
        auto* request = (uintptr_t*)msg->lParam;
        ++s->count;
        s->view = (void*)request[0];
        s->name = TesTestBook::Name((BackRecord)request[1]);
        return PUMP_HANDLED;
    };
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&seen};
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, words, record, nullptr));
    // Versions are listed before the dialog item, so the first item is the only version, A2.
    g_onShow = [&](HWND, HMENU menu) { g_choose = Items(menu)[0].id; };
    TesScriptedMessageBoxes boxes;
    Click(Marker(a));
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.name, "A2");
    EXPECT_EQ(seen.view, (void*)&section);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ConflictMenuTest, SelectedItemsAreGreyWithWhiteTextOthersSilverWithBlackText) {
    BackRecord v = Version(a, "Bartholomew");
    ConflictMenuItem item = {};
    item.kind = CONFLICT_ITEM_VERSION;
    item.version = v;
    item.entry = a;
    // The light and dark edges swap with the selection: a selected item has a black top and a
    // white bottom, an unselected one the reverse.
    struct Case {
        BOOL selected;
        COLORREF face, text, light, dark;
    } const kCases[] = {{TRUE, RGB(0x80, 0x80, 0x80), RGB(0xff, 0xff, 0xff), RGB(0, 0, 0), RGB(0xff, 0xff, 0xff)},
                        {FALSE, RGB(0xc0, 0xc0, 0xc0), RGB(0, 0, 0), RGB(0xff, 0xff, 0xff), RGB(0, 0, 0)}};
    for (const Case& row : kCases) {
        TesCanvas canvas(250, 40, RGB(0x12, 0x34, 0x56));
        RECT size = {};
        DrawItem(item, row.selected, canvas, &size);
        // Column 240 lies right of the text area checked below, which ends at 200, so this pixel
        // shows the bare face colour.
        EXPECT_EQ(canvas.Pixel(240, size.bottom / 2), row.face) << row.selected;
        EXPECT_EQ(canvas.Pixel(240, 0), row.light) << "top edge " << row.selected;
        EXPECT_EQ(canvas.Pixel(240, size.bottom - 1), row.dark) << "bottom edge " << row.selected;
        RECT text = {CONFLICT_ICON_WIDTH + 3, 2, 200, size.bottom - 2};
        EXPECT_GT(canvas.CountColour(row.text, text), 10) << row.selected;
        RECT cell = {0, 0, 250, size.bottom};
        // The canvas starts in a colour that the item doesn't use, so one pixel of it left in the
        // cell means a gap in the painting.
        EXPECT_EQ(canvas.CountColour(RGB(0x12, 0x34, 0x56), cell), 0) << "the whole item is painted";
    }
}

TEST_F(ConflictMenuTest, EachItemShowsTheMarkOfItsSideBesideItsSectionsPicture) {
    BackRecord v = Version(a, "A2");
    // From the entry its versions are competing ones; from a version, the entry is the main one.
    struct Case {
        const char* what;
        int kind;
        BackRecord version, entry;
        UINT mark, section;
    } const kCases[] = {
        {"a competing version", CONFLICT_ITEM_VERSION, v, a, kMarkVersion, kSectionBitmap},
        {"the main version", CONFLICT_ITEM_VERSION, a, v, kMarkMain, kSectionBitmap},
        {"a missing competing version", CONFLICT_ITEM_MISSING, 0, a, kMarkVersion, 0},
        {"a missing main version", CONFLICT_ITEM_MISSING, 0, v, kMarkMain, 0},
    };
    const COLORREF face = RGB(0xc0, 0xc0, 0xc0);
    std::vector<int> differencesFromOtherMark;
    for (const Case& row : kCases) {
        ConflictMenuItem item = {};
        item.kind = row.kind;
        item.version = row.version;
        item.entry = row.entry;
        TesCanvas drawn(250, 40, RGB(0x12, 0x34, 0x56));
        RECT size = {};
        DrawItem(item, FALSE, drawn, &size);
        // The icon is centred vertically in the measured height.
        const int top = (size.bottom - CONFLICT_ICON_HEIGHT) / 2;
        // Inside the item's box: the picture over the face colour.
        RECT icon = {1, top, CONFLICT_ICON_WIDTH, top + CONFLICT_ICON_HEIGHT};
        // The reference canvas starts in the face colour because the item paints its face under
        // the picture, and the comparison covers those pixels as well.
        TesCanvas expected(250, 40, face);
        DrawExpectedIcon(expected, 0, top, row.mark, row.section);
        EXPECT_EQ(Differences(drawn, expected, icon), 0) << row.what;
        TesCanvas other(250, 40, face);
        DrawExpectedIcon(other, 0, top, row.mark == kMarkMain ? kMarkVersion : kMarkMain, row.section);
        differencesFromOtherMark.push_back(Differences(drawn, other, icon));
    }
    // This keeps the equality check meaningful: if both marks drew the same pixels, an item with
    // the wrong mark would pass it too.
    for (size_t i = 0; i < differencesFromOtherMark.size(); ++i) {
        EXPECT_GT(differencesFromOtherMark[i], 0) << kCases[i].what << ": the two marks look alike";
    }
}

} // namespace
