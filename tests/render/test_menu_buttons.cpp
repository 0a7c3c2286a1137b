// Menu buttons on a real book window: creation and its clean-up after each refused
// step, text updates, and the face and text painted into a memory canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render_window.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "pixels.h"
#include "render/menu_buttons.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tesclass.h"
#include "tsutil.h"

namespace {

// Dark lies 96 below the face in each channel. The same step upwards would give 274, past a
// channel's limit of 255, which fits a light shade of full white.
const COLORREF kFace = RGB(178, 178, 178), kLight = RGB(255, 255, 255), kDark = RGB(82, 82, 82);
const COLORREF kBlack = RGB(0, 0, 0);

// Passing no parent puts the object directly under the window's root. Its rect matters in the
// flush tests, where a button's edges are compared with those of this object.
PumpObject* AddParent(HWND window, RECT rect) {
    struct PumpObjectAttributes attr = {};
    attr.type = 10;
    attr.id = 0x80000400u;
    attr.rect = rect;
    return PumpAppendChildObject(window, nullptr, &attr, nullptr, nullptr);
}

// The leftmost and rightmost columns of rect that hold a pixel of colour; -1 when none.
void ColumnsOf(const TesCanvas& canvas, const RECT& r, COLORREF colour, int* first, int* last) {
    *first = *last = -1;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (canvas.Pixel(x, y) == colour) {
                // Columns are walked from left to right, so the first hit is kept while the last
                // one is overwritten. With hits in columns 125 and 131, first stays 125 and last
                // ends at 131. The right and bottom bounds are exclusive, as usual for a RECT.
                if (*first < 0) *first = x;
                *last = x;
            }
}

// Null lets all steps succeed. The hook is a plain function pointer without a context argument, so
// the test hands it its orders through these two globals.
const char* g_refusedStep = nullptr;
int g_refuseAfter = 0; // calls of the refused step that still succeed
BOOL RefuseStep(const char* step) {
    // A step with another name passes without touching the counter, so g_refuseAfter counts calls
    // of the chosen step alone.
    if (!g_refusedStep || strcmp(step, g_refusedStep) != 0) return TRUE;
    // The counter is compared before it drops. From 3, the tests 3 > 0, 2 > 0 and 1 > 0 let three
    // calls through and 0 > 0 refuses the fourth. After that it is negative, so later calls are
    // refused too.
    return g_refuseAfter-- > 0;
}

TEST(MenuButtonColours, FaceIsPaletteGreyWithShadesHeldInRangeAndBlackText) {
    const MenuButtonColours* c = RenderMenuButtonColours();
    // The mask drops the top byte of the COLORREF, which carries no colour channel, so a flag kept
    // there would not upset the comparison.
    EXPECT_EQ(c->face & 0xFFFFFF, kFace);
    EXPECT_EQ(c->light & 0xFFFFFF, kLight);
    EXPECT_EQ(c->dark & 0xFFFFFF, kDark);
    EXPECT_EQ(c->text & 0xFFFFFF, kBlack);
}

TEST(MenuButtonCreation, HoldsRecordOwnerFontAndMenuAndFreesTheRecordWithTheObject) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    // The count is taken as a baseline and the checks below are relative to it, so records that
    // exist for other reasons do not matter.
    int before = RenderMenuButtonRecordCount();
    const struct {
        DWORD flags;
        bool menu;
    } cases[] = {{MENU_BUTTON_HAS_MENU | MENU_BUTTON_CENTRE, true}, {MENU_BUTTON_RIGHT, false}};
    for (const auto& c : cases) {
        RECT r = {10, 10, 90, 30};
        PumpObject* button = RenderPopupMenuObject(window, parent, 0x1234, 77, c.flags, &r);
        ASSERT_NE(button, nullptr);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
        EXPECT_EQ(attr->type, 4097u);
        EXPECT_EQ(attr->id, 77u);
        EXPECT_EQ(attr->flags, c.flags);
        EXPECT_TRUE(EqualRect(&attr->rect, &r));
        EXPECT_EQ(attr->keyData, 0x1234u);
        EXPECT_EQ(attr->selectionValue, 0x1234u);
        MenuButtonData* data = RenderMenuButtonData(button);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->window, window);
        EXPECT_EQ(data->menu != nullptr, c.menu);
        // IsMenu is demanded only of the case with a menu; for the other case the line above has
        // already required a null handle.
        EXPECT_TRUE(IsMenu(data->menu) || !c.menu);
        ASSERT_NE(data->font, nullptr);
        // The button with a menu takes stock font 49 and the one without takes 48. The handle must
        // be the stock object itself, which is why fontOwned is 0: the record must not delete a
        // font it shares.
        EXPECT_EQ(data->font->GetSafeHandle(), BookGetStockObject(window, c.menu ? 49 : 48, 0));
        EXPECT_EQ(data->fontOwned, 0);
        EXPECT_EQ(data->text[0], 0);
        EXPECT_EQ(button->paint, EntryMenuButtonPaint);
        EXPECT_EQ(RenderMenuButtonRecordCount(), before + 1);
        // The handle is copied now because the record that holds it goes away with the object.
        // Reading data->menu after the removal would touch freed memory.
        HMENU menu = data->menu;
        PumpRemoveObject(window, button);
        EXPECT_EQ(RenderMenuButtonRecordCount(), before);
        if (c.menu) {
            EXPECT_FALSE(IsMenu(menu));
        }
    }
}

TEST(MenuButtonCreation, ARefusedStepRaisesError5NamingItAndLeavesNoObjectOrRecord) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    const struct {
        const char* step;
        // With after set to 3, three events are already attached when the fourth is refused. That
        // case checks the clean-up of a partly wired button, whereas 0 stops a step at its first
        // call.
        int after;
    } cases[] = {{"CreatePopupMenu", 0},    {"BookGetStockObject", 0}, {"PumpAppendChildObject", 0},
                 {"PumpAddObjectEvent", 0}, {"PumpAddObjectEvent", 3}};
    // The hook is shared state of the renderer. The previous one is kept and put back at the end,
    // or later tests would have their steps refused as well.
    RenderMenuButtonStepHook old = RenderSetMenuButtonStepHook(RefuseStep);
    int before = RenderMenuButtonRecordCount();
    for (const auto& c : cases) {
        g_refusedStep = c.step;
        g_refuseAfter = c.after;
        RECT r = {10, 10, 90, 30};
        PumpObject* button = nullptr;
        int code = 0;
        std::string text;
        try {
            button = RenderPopupMenuObject(window, parent, 1, 5, MENU_BUTTON_HAS_MENU, &r);
        } catch (CTesException* e) {
            // Code and text are copied out here because the checks come after UtilClearError and
            // outside the handler.
            code = e->m_code;
            text = e->m_text;
        }
        UtilClearError();
        EXPECT_EQ(button, nullptr) << c.step;
        EXPECT_EQ(code, 5) << c.step;
        EXPECT_NE(text.find(c.step), std::string::npos) << text;
        // The button would have been the parent's first child, so a null firstChild shows that the
        // half-built object was unlinked. It also gives the next case an empty parent to start
        // from.
        EXPECT_EQ(parent->firstChild, nullptr) << c.step;
        EXPECT_EQ(RenderMenuButtonRecordCount(), before) << c.step;
    }
    g_refusedStep = nullptr;
    RenderSetMenuButtonStepHook(old);
}

TEST(MenuButtonUpdate, KeepsAt255CharactersAndFixesTheText) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    RECT r = {10, 10, 90, 30};
    // The button starts with MENU_BUTTON_PROVIDED set, so the first update, with the empty text,
    // has a flag to clear. In the later cases the flag must simply stay clear.
    PumpObject* button = RenderPopupMenuObject(window, parent, 0, 1, MENU_BUTTON_PROVIDED, &r);
    ASSERT_NE(button, nullptr);
    // Lengths 255 and 256 sit on both sides of the limit: the first is kept whole, the second
    // loses one character. A length of 300 shows that a larger excess is cut to the same 255.
    const struct {
        size_t length, kept;
    } cases[] = {{0, 0}, {10, 10}, {255, 255}, {256, 255}, {300, 255}};
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        EXPECT_EQ(RenderMenuUpdate(window, button, text.c_str(), TRUE), 1);
        EXPECT_EQ(strlen(RenderMenuButtonData(button)->text), c.kept) << c.length;
        EXPECT_EQ(PumpObjectAttributes(button)->flags & MENU_BUTTON_PROVIDED, 0u);
    }
    PumpRemoveObject(window, button);
}

TEST(MenuButtonFace, EmptyTextDrawsNothingAndAnswersFalse) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    RECT r = {10, 10, 110, 30};
    PumpObject* button = RenderPopupMenuObject(window, parent, 0, 1, 0, &r);
    ASSERT_NE(button, nullptr);
    TesCanvas canvas(200, 100), blank(200, 100);
    // A new record has an empty text, so this call has nothing to draw. The untouched second
    // canvas is the reference for finding no changed pixel.
    EXPECT_FALSE(RenderDrawButtonFace(RenderMenuButtonData(button), button, canvas.Dc(), &r, 0));
    EXPECT_EQ(canvas.CountDifferences(blank), 0);
    RenderMenuUpdate(window, button, "Week", FALSE);
    // The same call with a text must paint. Without this counterpart, the unchanged canvas above
    // could just as well come from a face that is never drawn.
    EXPECT_TRUE(RenderDrawButtonFace(RenderMenuButtonData(button), button, canvas.Dc(), &r, 0));
    EXPECT_GT(canvas.CountColour(kBlack, r), 0);
    PumpRemoveObject(window, button);
}

TEST(MenuButtonFace, TextKeepsClearOfTheEdgeGapOnlyWhenFlushWithItsParent) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    const int gap = AppGetSystemValue(15);
    // The bounds in the table differ from one another by the gap. If it were no larger than the
    // fixed margin of 4, text placed with and without the gap could not be told apart reliably.
    ASSERT_GT(gap, 4) << "the edge gap must be wide enough to tell apart";
    // The parent spans 20 to 220 rather than starting at 0, so being flush is measured against the
    // parent's edges and not the window's.
    PumpObject* parent = AddParent(window, {20, 0, 220, 100});
    const struct {
        const char* name;
        RECT rect;
        DWORD flags;
        // Bounds are built from the button's edge, a margin of 4 and the gap. With a gap of 16,
        // the flush right text may end at column 220 - 4 - 16 - 1 = 199 at the latest, while the
        // inside one must reach at least 200 - 4 - 16 = 180.
        int lastColumnAtMost;  // -1: no bound
        int firstColumnAtLeast;
        int lastColumnAtLeast; // text reaches this far right
    } cases[] = {
        // right-aligned, flush right (within 1 pixel): the gap stays free
        {"flush right", {120, 10, 220, 40}, MENU_BUTTON_RIGHT, 220 - 4 - gap - 1, 120, -1},
        {"1 px short", {120, 10, 219, 40}, MENU_BUTTON_RIGHT, 219 - 4 - gap - 1, 120, -1},
        // right-aligned away from the edge: the text reaches close to the button's edge
        {"inside", {100, 10, 200, 40}, MENU_BUTTON_RIGHT, 200 - 4, 100, 200 - 4 - gap},
        // centred is not right-aligned: no right gap; flush left starts after the gap
        {"flush left", {20, 10, 120, 40}, 0, -1, 20 + 4 + gap, -1},
        {"left inside", {40, 10, 140, 40}, 0, -1, 40 + 4, -1},
    };
    for (const auto& c : cases) {
        RECT r = c.rect;
        PumpObject* button = RenderPopupMenuObject(window, parent, 0, 1, c.flags, &r);
        ASSERT_NE(button, nullptr);
        RenderMenuUpdate(window, button, "Wk", FALSE);
        TesCanvas canvas(240, 60);
        EntryMenuButtonPaint(window, canvas.Dc(), button, PumpObjectAttributes(button));
        int first = -1, last = -1;
        // The outermost pixel on each side is left out, so the button's edge lines cannot be taken
        // for text.
        RECT inside = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        ColumnsOf(canvas, inside, kBlack, &first, &last);
        // The bounds below mean nothing when no black pixel was found, since last would be -1 and
        // pass an upper bound. The test therefore stops here if the text is missing.
        ASSERT_GE(first, 0) << c.name;
        if (c.lastColumnAtMost >= 0) {
            EXPECT_LE(last, c.lastColumnAtMost) << c.name;
        }
        EXPECT_GE(first, c.firstColumnAtLeast) << c.name;
        if (c.lastColumnAtLeast >= 0) {
            EXPECT_GE(last, c.lastColumnAtLeast) << c.name;
        }
        PumpRemoveObject(window, button);
    }
}

TEST(MenuButtonFace, RaisedAndPressedFacesUseTheThreeShadesWithBlackText) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    RECT r = {50, 20, 150, 44};
    PumpObject* button = RenderPopupMenuObject(window, parent, 0, 1, MENU_BUTTON_HAS_MENU, &r);
    ASSERT_NE(button, nullptr);
    RenderMenuUpdate(window, button, "Day", FALSE);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);

    TesCanvas raised(200, 100);
    EXPECT_TRUE(EntryMenuButtonPaint(window, raised.Dc(), button, attr));
    // Right and bottom are exclusive, so a rect of 50, 20, 150, 44 has its last column at 149 and
    // its last row at 43. Those are the coordinates probed here.
    EXPECT_EQ(raised.Pixel(60, 20), kLight);  // top edge
    EXPECT_EQ(raised.Pixel(50, 30), kLight);  // left edge
    EXPECT_EQ(raised.Pixel(60, 43), kDark);   // bottom edge
    EXPECT_EQ(raised.Pixel(149, 30), kDark);  // right edge
    EXPECT_EQ(raised.Pixel(52, 22), kFace);
    // The text is looked for up to column 130 and the arrow from column 140, so neither counts for
    // the other. The arrow's area also stops short of column 149, whose dark edge would satisfy
    // the search by itself.
    EXPECT_GT(raised.CountColour(kBlack, {54, 21, 130, 43}), 0);
    // the drop arrow: dark near the top-right corner
    EXPECT_GT(raised.CountColour(kDark, {140, 22, 148, 27}), 0);
    EXPECT_EQ(raised.Pixel(10, 10), RGB(255, 255, 255)); // nothing outside

    // Press and release show it pushed in and out.
    PumpMsg msg = PumpMsg();
    msg.window = window;
    EXPECT_EQ(EntryMenuButtonPress(&msg, button, attr), 1);
    EXPECT_TRUE(attr->flags & MENU_BUTTON_PRESSED);
    TesCanvas pressed(200, 100);
    EntryMenuButtonPaint(window, pressed.Dc(), button, attr);
    EXPECT_EQ(pressed.Pixel(60, 20), kDark);
    EXPECT_EQ(pressed.Pixel(50, 30), kDark);
    // Pressing is not a plain swap of the two shades: the top and left edges turn dark, but the
    // bottom and right ones take the face colour instead of the light one.
    EXPECT_EQ(pressed.Pixel(60, 43), kFace);
    EXPECT_EQ(pressed.Pixel(149, 30), kFace);
    EXPECT_EQ(EntryMenuButtonRelease(&msg, button, attr), 1);
    EXPECT_FALSE(attr->flags & MENU_BUTTON_PRESSED);
    PumpRemoveObject(window, button);

    // Without a menu, press and release leave the face as it is.
    button = RenderPopupMenuObject(window, parent, 0, 1, 0, &r);
    // The attributes must be fetched again, because the earlier pointer belonged to the button
    // just removed.
    attr = PumpObjectAttributes(button);
    // The press still answers 1 without a menu, so the return value does not tell whether the look
    // changed. Only the flag does.
    EXPECT_EQ(EntryMenuButtonPress(&msg, button, attr), 1);
    EXPECT_FALSE(attr->flags & MENU_BUTTON_PRESSED);
    PumpRemoveObject(window, button);
}

int g_providerCalls = 0;
int ProvideText(HWND, PumpObject*, struct PumpObjectAttributes*, char* buffer, int size) {
    ++g_providerCalls;
    EXPECT_EQ(size, 255);
    // lstrcpynA counts the terminating NUL in its size, so at most 254 characters would be copied
    // here. The 11 characters used fit easily.
    lstrcpynA(buffer, "page 3 of 9", size);
    return 1;
}

TEST(MenuButtonFace, AProvidedTextIsAskedForAtEveryPaint) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    RECT r = {50, 20, 190, 44};
    PumpObject* button = RenderPopupMenuObject(window, parent, 0, 1, MENU_BUTTON_PROVIDED, &r);
    // Setting the flag at creation names no source for the text. The provider is put into the
    // record directly, before the first paint asks for it.
    RenderMenuButtonData(button)->provider = ProvideText;
    g_providerCalls = 0;
    TesCanvas canvas(200, 100);
    EntryMenuButtonPaint(window, canvas.Dc(), button, PumpObjectAttributes(button));
    EntryMenuButtonPaint(window, canvas.Dc(), button, PumpObjectAttributes(button));
    EXPECT_EQ(g_providerCalls, 2);
    EXPECT_STREQ(RenderMenuButtonData(button)->text, "page 3 of 9");
    EXPECT_GT(canvas.CountColour(kBlack, r), 0);
    // A fixed text stops the questions.
    RenderMenuUpdate(window, button, "fixed", FALSE);
    EntryMenuButtonPaint(window, canvas.Dc(), button, PumpObjectAttributes(button));
    // The count stays at 2 because the update cleared MENU_BUTTON_PROVIDED, so the paint uses the
    // stored text even though the provider is still set in the record.
    EXPECT_EQ(g_providerCalls, 2);
    PumpRemoveObject(window, button);
}

}  // namespace

namespace {

// Runs inside the popup menu's loop: notes that a menu window is up and closes it.
bool g_menuSeen = false;
// The timer has no window, so its callback is run by whichever message loop dispatches WM_TIMER,
// here the menu's own. It kills the timer first to run once, looks for the system's popup menu
// class "#32768", and ends the menu so that the blocked click call can return.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_menuSeen = FindWindowA("#32768", nullptr) != nullptr;
    EndMenu();
}

TEST(MenuButtonClick, PopsUpTheButtonsMenuOnlyWhenItHasOne) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    ShowWindow(window, SW_SHOWNOACTIVATE);
    PumpObject* parent = AddParent(window, {0, 0, 200, 100});
    RECT r = {50, 20, 150, 44};
    const struct {
        DWORD flags;
        bool menu;
    } cases[] = {{MENU_BUTTON_HAS_MENU, true}, {0, false}};
    for (const auto& c : cases) {
        PumpObject* button = RenderPopupMenuObject(window, parent, 0, 1, c.flags, &r);
        ASSERT_NE(button, nullptr);
        if (c.menu) {
            AppendMenuA(RenderMenuButtonData(button)->menu, MF_STRING, 100, "Week");
        }
        g_menuSeen = false;
        // The timer must be running before the click, because with a menu EntryMenuButtonTrack
        // does not return until the menu is closed. The system picks the id, so the returned value
        // is the one needed to kill it.
        UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseMenu);
        PumpMsg msg = PumpMsg();
        msg.window = window;
        EXPECT_EQ(EntryMenuButtonTrack(&msg, button, PumpObjectAttributes(button)), 1);
        if (!c.menu) {
            // Without a menu no loop ran to dispatch the timer, so it is still pending. Left
            // alive, it could fire in a later loop and close or report something that belongs to
            // another test.
            KillTimer(nullptr, timer);
        }
        EXPECT_EQ(g_menuSeen, c.menu) << c.flags;
        PumpRemoveObject(window, button);
    }
}

}  // namespace
