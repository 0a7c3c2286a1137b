// Menu buttons with items on a real framework window: appending binds each item's command,
// choosing moves the radio mark and the label before the item's own handler runs, clearing
// or removing the button drops every binding, a disabled button refuses, long texts widen
// the button up to its parent, and the drop arrow's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "pixels.h"
#include "render/menu_buttons.h"
#include "render/settings.h"
#include "sections/notepad/notepad.h"
#include "tesclass.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// The shades expected in the drop arrow, compared exactly and without tolerance.
const COLORREF kFace = RGB(178, 178, 178), kLight = RGB(255, 255, 255), kDark = RGB(82, 82, 82);
const COLORREF kBlack = RGB(0, 0, 0);

// Appends a top-level object to hold the buttons. Its rectangle matters to the tests: the right
// edge, 300 in the fixture, is the limit to which a button may widen.
PumpObject* AddParent(HWND window, RECT rect) {
    struct PumpObjectAttributes attr = {};
    attr.type = 10;
    attr.id = 0x80000400u;
    attr.rect = rect;
    return PumpAppendChildObject(window, nullptr, &attr, nullptr, nullptr);
}

// The error code a call raised, 0 when it raised none.
template <typename F> int RaisedBy(F call) {
    try {
        call();
    } catch (CTesException* e) {
        // Copied before UtilClearError, so that the result does not depend on the exception object
        // afterwards.
        int code = e->m_code;
        UtilClearError();
        return code;
    }
    return UtilIsErrorPending() ? UtilGetErrorCode() : 0;
}

std::string MenuText(HMENU menu, UINT id) {
    // Starts empty, so an id the menu does not have gives an empty string.
    char text[300] = "";
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// The checked item's id, 0 when none is checked.
UINT CheckedId(HMENU menu) {
    // Walks by position, because the ids in the menu need not be known. The first checked item
    // wins, and an empty menu gives 0.
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_CHECKED) return GetMenuItemID(menu, i);
    return 0;
}

// A snapshot that CallerHandler takes while it runs. Looking after the command had finished could
// not tell whether the mark and label changed before or after the handler.
struct Seen {
    std::string label;
    UINT checked = 0;
    uintptr_t words[4] = {};
    int calls = 0;
};
Seen g_seen;

// Finds the item through data[1] and the button as that item's parent, then copies the label, the
// checked id and all four words as they stand at the moment of the call.
int CallerHandler(PumpMsg* msg, uintptr_t* data) {
    PumpObject* item = (PumpObject*)data[1];
    PumpObject* button = PumpGetObjectParent(msg->window, item);
    MenuButtonData* record = RenderMenuButtonData(button);
    g_seen.label = record->text;
    g_seen.checked = CheckedId(record->menu);
    for (int i = 0; i < 4; ++i) g_seen.words[i] = data[i];
    ++g_seen.calls;
    return PUMP_CONTINUE;
}

// Members are initialised in the order they are declared: window needs book and parent needs
// window, so they must stay in this order.
struct Fixture {
    TesBookWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 300, 100});
    // Each call makes a new button under the same parent with the data word 0x5150, which the
    // items are expected to take over.
    PumpObject* Button(DWORD flags = MENU_BUTTON_HAS_MENU, RECT r = {10, 10, 60, 30}) {
        return RenderPopupMenuObject(window, parent, 0x5150, 900, flags, &r);
    }
};

// Each append must produce three things: a menu entry with the text, a command registered on the
// window, and a child object under the button. Only Week is appended as current.
TEST(MenuItems, AppendingMakesAMenuItemAndABoundItemObjectPerCommand) {
    Fixture f;
    PumpObject* button = f.Button();
    ASSERT_NE(button, nullptr);
    const struct {
        const char* text;
        UINT id;
        BOOL current;
    } rows[] = {{"Day", 3050, FALSE}, {"Week", 3051, TRUE}, {"Month", 3052, FALSE}};
    for (const auto& r : rows)
        ASSERT_TRUE(EntryAppendMenuItem(f.window, button, r.text, r.id, r.current, CallerHandler, nullptr, nullptr, 7));
    MenuButtonData* data = RenderMenuButtonData(button);
    ASSERT_EQ(GetMenuItemCount(data->menu), 3);
    for (const auto& r : rows) {
        EXPECT_EQ(MenuText(data->menu, r.id), r.text);
        EXPECT_TRUE(PumpIsCommandRegistered(f.window, r.id)) << r.id;
        PumpObject* item = PumpGetChildObjectFromID(f.window, button, r.id);
        ASSERT_NE(item, nullptr) << r.id;
        struct PumpObjectAttributes* attr = PumpObjectAttributes(item);
        EXPECT_EQ(attr->type, (UINT)ENTRY_MENU_ITEM_TYPE);
        EXPECT_EQ(PumpGetObjectParent(f.window, item), button);
        EXPECT_EQ(attr->keyData, 0x5150u) << "the button's data word is copied";
        // Bit 2 marks the current item and is masked out first, so Week's 0x13002 compares equal
        // to the 0x13000 of the others. The next check looks at that bit alone.
        EXPECT_EQ(attr->flags & ~2u, 0x13000u) << r.id;
        EXPECT_EQ((attr->flags & 2) != 0, r.current == TRUE) << r.id;
    }
    // The label and the check mark come from the item appended as current, not from the first or
    // the last one.
    EXPECT_STREQ(data->text, "Week");
    EXPECT_EQ(CheckedId(data->menu), 3051u);
    // The label was taken from an item, so the flag for a label supplied by a callback stays off.
    EXPECT_EQ(PumpObjectAttributes(button)->flags & MENU_BUTTON_PROVIDED, 0u);
}

TEST(MenuItems, ChoosingMovesMarkAndLabelBeforeTheItemsOwnHandlerRuns) {
    Fixture f;
    PumpObject* button = f.Button();
    // The caller data differs, 11 and 12, so that words[0] shows which item's handler ran.
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "Day", 3050, TRUE, CallerHandler, nullptr, nullptr, 11));
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "Week", 3051, FALSE, CallerHandler, nullptr, nullptr, 12));
    // Emptied after the appends, so the call count covers the command alone.
    g_seen = Seen();
    // A zero high word and a zero lParam are what a choice from a menu sends.
    SendMessageA(f.window, WM_COMMAND, 3051, 0);
    ASSERT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.label, "Week");
    EXPECT_EQ(g_seen.checked, 3051u);
    PumpObject* week = PumpGetChildObjectFromID(f.window, button, 3051);
    EXPECT_EQ(g_seen.words[0], 12u) << "caller data";
    EXPECT_EQ(g_seen.words[1], (uintptr_t)week) << "the item object";
    EXPECT_EQ(g_seen.words[2], 3051u);
    EXPECT_EQ(g_seen.words[3], 0x5150u) << "the button's data word";
    EXPECT_TRUE(PumpObjectAttributes(week)->flags & 2);
    // Day was appended as current, so its bit has to be taken away when Week is chosen.
    EXPECT_FALSE(PumpObjectAttributes(PumpGetChildObjectFromID(f.window, button, 3050))->flags & 2)
        << "one current item";
}

TEST(MenuItems, ClearingOrRemovingTheButtonDropsEveryItemAndBinding) {
    Fixture f;
    // The first pass clears the button's items and the second removes the button with its items
    // still in it. Both must leave the window without bindings for the three commands.
    for (int removeButton = 0; removeButton < 2; ++removeButton) {
        PumpObject* button = f.Button();
        for (UINT id = 3050; id < 3053; ++id)
            ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "x", id, FALSE, CallerHandler, nullptr, nullptr, 0));
        // Fetched while the button exists. Only the clearing pass looks into it afterwards.
        HMENU menu = RenderMenuButtonData(button)->menu;
        if (removeButton) {
            PumpRemoveObject(f.window, button);
        } else {
            EXPECT_TRUE(EntryClearMenuObject(f.window, button));
            EXPECT_EQ(GetMenuItemCount(menu), 0);
            EXPECT_EQ(button->firstChild, nullptr);
        }
        for (UINT id = 3050; id < 3053; ++id) EXPECT_FALSE(PumpIsCommandRegistered(f.window, id)) << id;
        g_seen = Seen();
        // Beyond the registration check, a real command is sent to show that the handler is no
        // longer reached.
        SendMessageA(f.window, WM_COMMAND, 3051, 0);
        EXPECT_EQ(g_seen.calls, 0);
        // The cleared button is still there and has to go before the second pass makes its own.
        if (!removeButton) PumpRemoveObject(f.window, button);
    }
}

TEST(MenuItems, ADisabledButtonRefusesACurrentItemAndShowsNoArrowNorPress) {
    Fixture f;
    PumpObject* button = f.Button(MENU_BUTTON_HAS_MENU);
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "Day", 3050, FALSE, nullptr, nullptr, nullptr, 0));
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
    // Taken away only after the append, since appending to a button without a menu raises an
    // error, as MenuFailuresRaiseError86 shows.
    attr->flags &= ~(DWORD)MENU_BUTTON_HAS_MENU;
    EXPECT_FALSE(EntryCheckMenuRadioItem(f.window, button, 3050));
    // The refused item must not leave its text behind as the label.
    EXPECT_STREQ(RenderMenuButtonData(button)->text, "");
    PumpMsg msg = PumpMsg();
    msg.window = f.window;
    EntryMenuButtonPress(&msg, button, attr);
    EXPECT_FALSE(attr->flags & MENU_BUTTON_PRESSED);
    TesCanvas canvas(300, 100);
    EntryMenuButtonPaint(f.window, canvas.Dc(), button, attr);
    // Looks for black in the button's top right corner, an area that covers the arrow both raised
    // and pressed. It is worked out from attr->rect because the append may have widened the
    // button.
    EXPECT_EQ(canvas.CountColour(kBlack, {attr->rect.right - 8, attr->rect.top + 1, attr->rect.right - 1,
                                          attr->rect.top + 7}),
              0);
}

TEST(MenuItems, MenuFailuresRaiseError86) {
    Fixture f;
    PumpObject* button = f.Button();
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "Day", 3050, FALSE, nullptr, nullptr, nullptr, 0));
    // An item that exists but has no text, to tell that failure from an unknown id.
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "", 3051, FALSE, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(RaisedBy([&] { EntryCheckMenuRadioItem(f.window, button, 3099); }), 86) << "no such item";
    EXPECT_EQ(RaisedBy([&] { EntryCheckMenuRadioItem(f.window, button, 3051); }), 86) << "an empty text";
    EXPECT_EQ(RaisedBy([&] { EntryRenameMenuItem(button, 3099, "x"); }), 86);
    // The successful case, where RaisedBy must return 0. The inner check makes sure that the
    // rename also reported success.
    EXPECT_EQ(RaisedBy([&] { EXPECT_TRUE(EntryRenameMenuItem(button, 3050, "Daily")); }), 0);
    EXPECT_EQ(MenuText(RenderMenuButtonData(button)->menu, 3050), "Daily");
    PumpObject* plain = f.Button(0);  // no menu to append to
    EXPECT_EQ(RaisedBy([&] { EntryAppendMenuItem(f.window, plain, "x", 3060, FALSE, nullptr, nullptr, nullptr, 0); }),
              86);
    // The failed append leaves nothing half made: no child object, and no command bound on the
    // window.
    EXPECT_EQ(plain->firstChild, nullptr);
    EXPECT_FALSE(PumpIsCommandRegistered(f.window, 3060));
}

TEST(MenuItems, ALongTextWidensTheButtonUpToItsParentsRightEdge) {
    Fixture f;
    // The part of the width that comes from the system, read here so that the expected edge
    // follows it.
    const int gap = AppGetSystemValue(15);
    const struct {
        const char* text;
        bool toParentEdge;
    } rows[] = {{"W", false}, {"A much longer view name that needs room", false},
                {"An item text so long that no button on this page could ever hold all of it at once", true}};
    for (const auto& r : rows) {
        // Only 20 pixels wide, so that the longer texts need more room.
        PumpObject* button = f.Button(MENU_BUTTON_HAS_MENU, {10, 10, 30, 30});
        ASSERT_TRUE(EntryAppendMenuItem(f.window, button, r.text, 3050, FALSE, nullptr, nullptr, nullptr, 0));
        HDC dc = GetDC(f.window);
        // The text is measured in the button's own font, because the window's default font would
        // give another width. The old font is selected back before the DC is released.
        HGDIOBJ old = SelectObject(dc, RenderMenuButtonData(button)->font->GetSafeHandle());
        SIZE size = {};
        GetTextExtentPoint32A(dc, r.text, (int)strlen(r.text), &size);
        SelectObject(dc, old);
        ReleaseDC(f.window, dc);
        // Left edge 10, then the text, the gap and 9 more. With a text 200 wide and a gap of 2,
        // the right edge would be 221. A button never shrinks, so anything below the starting edge
        // of 30 stays at 30.
        LONG expected = 10 + size.cx + gap + 9;
        if (expected < 30) expected = 30;
        if (r.toParentEdge) {
            // Makes sure that the longest text really passes the limit; otherwise the cap at 300
            // would not be tested.
            ASSERT_GT(expected, 300) << "the text must be wider than the parent";
            expected = 300;
        }
        EXPECT_EQ(PumpObjectAttributes(button)->rect.right, expected) << r.text;
        // The next round uses command 3050 again, so this button and its binding must go first.
        PumpRemoveObject(f.window, button);
    }
}

int g_helpCalls = 0, g_bubbleCalls = 0;
int Help(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    ++g_helpCalls;
    return PUMP_HANDLED;
}
int Bubble(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    ++g_bubbleCalls;
    return PUMP_HANDLED;
}

// Two items are each sent two queries, four events in all. Day has both handlers and Week has
// none, so each counter must end at 1.
TEST(MenuItems, HelpAndBubbleHandlersAnswerTheItemsOwnQueries) {
    Fixture f;
    PumpObject* button = f.Button();
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "Day", 3050, FALSE, nullptr, Help, Bubble, 0));
    ASSERT_TRUE(EntryAppendMenuItem(f.window, button, "Week", 3051, FALSE, nullptr, nullptr, nullptr, 0));
    g_helpCalls = g_bubbleCalls = 0;
    for (UINT id : {3050u, 3051u}) {
        PumpObject* item = PumpGetChildObjectFromID(f.window, button, id);
        for (UINT message : {(UINT)PUMP_MSG_BUBBLE_QUERY, (UINT)PUMP_MSG_BUBBLE_TEXT}) {
            PumpMsg msg = PumpMsg();
            msg.window = f.window;
            msg.message = message;
            PumpSendObjectEvent(f.window, item, &msg, 0);
        }
    }
    EXPECT_EQ(g_helpCalls, 1);
    EXPECT_EQ(g_bubbleCalls, 1);
}

int g_provided = 0;
// Supplies the label in place of a menu item. lstrcpynA cuts the text to fit size and still ends
// it with a zero.
int Provide(HWND, PumpObject*, struct PumpObjectAttributes*, char* text, int size) {
    ++g_provided;
    lstrcpynA(text, "42 days left", size);
    return 1;
}

TEST(MenuItems, AProvidedLabelWithTheTimerOptionRepaintsOnTheMinuteTimerOnly) {
    Fixture f;
    // A hidden window collects no update area, so the window must be visible for GetUpdateRect to
    // show anything.
    ShowWindow(f.window, SW_SHOWNOACTIVATE);
    UpdateWindow(f.window);
    // No menu flag: a label from a provider works on a plain button.
    PumpObject* button = f.Button(0, {10, 10, 150, 30});
    ASSERT_TRUE(EntrySetMenuButtonText(f.window, button, Provide, TRUE));
    EXPECT_TRUE(PumpObjectAttributes(button)->flags & MENU_BUTTON_PROVIDED);
    ASSERT_NE(RenderMenuButtonData(button)->timerHandler, nullptr);
    UpdateWindow(f.window);
    // Only timer 25739 may cause a repaint. Its neighbour 25740 and the unrelated 1 must leave the
    // window alone.
    const struct {
        WPARAM timer;
        bool repaints;
    } rows[] = {{25740, false}, {25739, true}, {1, false}};
    for (const auto& r : rows) {
        // Both records of pending painting are emptied, the framework's marks and the window's
        // update area, so that nothing left from an earlier round counts as a repaint.
        PumpClearDirtyMarks(f.window, nullptr);
        ValidateRect(f.window, nullptr);
        SendMessageA(f.window, WM_TIMER, r.timer, 0);
        RECT update = {};
        EXPECT_EQ(GetUpdateRect(f.window, &update, FALSE) != 0, r.repaints) << r.timer;
        if (r.repaints) {
            RECT button_rect = PumpObjectAttributes(button)->rect, both;
            // An overlap is enough, since the update area may be larger than the button.
            EXPECT_TRUE(IntersectRect(&both, &update, &button_rect)) << "the button's area is to be repainted";
        }
    }
    // Each paint asks the provider for the label.
    g_provided = 0;
    TesCanvas canvas(300, 100);
    // Paints into a canvas directly, so the provider is asked once and no window paint adds to the
    // count.
    EntryMenuButtonPaint(f.window, canvas.Dc(), button, PumpObjectAttributes(button));
    EXPECT_EQ(g_provided, 1);
    EXPECT_STREQ(RenderMenuButtonData(button)->text, "42 days left");
    // Setting it again without the timer drops the timer handler.
    ASSERT_TRUE(EntrySetMenuButtonText(f.window, button, Provide, FALSE));
    EXPECT_EQ(RenderMenuButtonData(button)->timerHandler, nullptr);
    PumpClearDirtyMarks(f.window, nullptr);
    ValidateRect(f.window, nullptr);
    // The same timer that caused a repaint above must now have no effect.
    SendMessageA(f.window, WM_TIMER, 25739, 0);
    RECT update = {};
    EXPECT_FALSE(GetUpdateRect(f.window, &update, FALSE));
}

TEST(MenuButtonArrow, IsDrawnPixelByPixelAndMovesInWhenPressed) {
    Fixture f;
    PumpObject* button = f.Button(MENU_BUTTON_HAS_MENU, {50, 20, 150, 44});
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
    // One letter per pixel: K black, D dark, L light and F the button's face. The face pixels are
    // checked too, so a stray dot beside the arrow fails the test.
    static const char kRows[4][6] = {"FFKFF", "FKDDF", "KDDDD", "FLLLL"};
    for (bool pressed : {false, true}) {
        if (pressed) attr->flags |= MENU_BUTTON_PRESSED;
        else attr->flags &= ~(DWORD)MENU_BUTTON_PRESSED;
        // A new canvas for each state, so that pixels of the raised arrow cannot show up in the
        // pressed one.
        TesCanvas canvas(200, 100);
        EntryMenuButtonPaint(f.window, canvas.Dc(), button, attr);
        // Measured from the button's top right corner at (150, 20): the raised arrow starts at
        // (143, 22), and the pressed one a pixel further right and down at (144, 23).
        int x = 150 - (pressed ? 6 : 7), y = 20 + (pressed ? 3 : 2);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 5; ++column) {
                char shade = kRows[row][column];
                COLORREF expected = shade == 'K' ? kBlack : shade == 'D' ? kDark : shade == 'L' ? kLight : kFace;
                EXPECT_EQ(canvas.Pixel(x + column, y + row), expected)
                    << (pressed ? "pressed " : "raised ") << row << "," << column;
            }
    }
}

int g_destroyed = 0;
int OnDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    ++g_destroyed;
    return PUMP_CONTINUE;
}

TEST(HeadingMenuItem, BuildsAPlainButtonUnderTheBarKeyedToTheSection) {
    Fixture f;
    // Only its address matters: the button must carry it as keyData, which ties the button to its
    // section.
    int section = 0;
    RECT r = {20, 5, 120, 25};
    PumpObject* button = nullptr;
    g_destroyed = 0;
    // The parent object and the destroy handler are passed as plain integers, so the compiler does
    // not check their types or their order.
    EXPECT_EQ(NoteMakeMenuItem(f.window, &section, &r, (uintptr_t)f.parent, (uintptr_t)OnDestroyed, &button, 0), 1);
    ASSERT_NE(button, nullptr);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
    EXPECT_EQ(attr->type, 4097u);
    EXPECT_EQ(attr->id, 1001u);
    EXPECT_EQ(attr->flags, 0x0A008001u);
    EXPECT_TRUE(EqualRect(&attr->rect, &r));
    EXPECT_EQ(attr->keyData, (uintptr_t)&section);
    EXPECT_EQ(PumpGetObjectParent(f.window, button), f.parent);
    EXPECT_EQ(RenderMenuButtonData(button)->menu, nullptr) << "no pop-up menu";
    PumpRemoveObject(f.window, button);
    // The handler given at creation runs exactly once, when the button is removed.
    EXPECT_EQ(g_destroyed, 1);
}

int g_measured = 0;
int OnMeasure(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    ++g_measured;
    return PUMP_CONTINUE;
}

TEST(FitChildToParent, GivesTheDescendantTheParentsRectangleAndMeasuresIt) {
    Fixture f;
    struct PumpObjectAttributes tpl = {};
    tpl.id = 50;
    // Deliberately unlike the parent's rectangle, so that a match at the end proves a change.
    tpl.rect = {1, 2, 3, 4};
    PumpObject* middle = PumpAppendChildObject(f.window, f.parent, &tpl, nullptr, nullptr);
    tpl.id = 77;
    // Placed two levels down, under middle, so the search by id has to go deeper than the direct
    // children.
    PumpObject* child = PumpAppendChildObject(f.window, middle, &tpl, nullptr, nullptr);
    // Counts the measure events that reach the child. A new rectangle alone would not show that
    // the child was told to lay itself out again.
    PumpAddObjectEvent(f.window, child, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_MEASURE, OnMeasure);
    g_measured = 0;
    EXPECT_TRUE(EntryFitChildToParent(f.window, f.parent, 77));
    RECT expected = {0, 0, 300, 100};
    EXPECT_TRUE(EqualRect(&PumpObjectAttributes(child)->rect, &expected));
    EXPECT_EQ(g_measured, 1);
    // No descendant has this id, and the call reports that by returning false.
    EXPECT_FALSE(EntryFitChildToParent(f.window, f.parent, 78));
}

}  // namespace
