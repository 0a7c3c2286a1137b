// The book window's layout at 800 x 600: every object where its formula puts it, in each
// page mode, and the geometry helpers the sections' views use.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <map>
#include <string>

#include "book_handlers.h"
#include "pixels.h"
#include "render.h"
#include "entry.h"
#include "font_line_height.h"
#include "section_class.h"
#include "settings.h"
#include "spread_fixture.h"
#include "stock.h"
#include "tools_column.h"
#include "tsutil.h"

namespace {

// The expected rectangles read the same system values as the program, so they follow a changed
// value instead of holding its number.
int V(int i) { return AppGetSystemValue(i); }

// Gives the size of the whole picture, or 0 x 0 when it cannot be loaded. Several of these bitmaps
// are strips, and the callers divide by the number of pictures. The bitmap is loaded for the
// measurement and deleted again.
SIZE Bitmap(UINT number) {
    SIZE size = {0, 0};
    HBITMAP bitmap = UtilLoadBitmap(UtilGetResourceModule(), number, 0);
    BITMAP info = {};
    if (bitmap && GetObjectA(bitmap, sizeof info, &info)) size = {info.bmWidth, info.bmHeight};
    if (bitmap) DeleteObject(bitmap);
    return size;
}

// Unlike the bitmap loaded above, the stock object belongs to the book and is not deleted here.
SIZE StockSize(HWND window, int stock) {
    BITMAP info = {};
    GetObjectA(BookGetStockObject(window, stock, 0), sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// Rectangles are compared as text so that a failure prints all four edges at once.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where each object belongs in the mode, from the layout's formulas, keyed by
// "parent id/object id" so that the two sets of ring holes are told apart.
std::map<std::string, RECT> Expected(HWND window, int mode) {
    // The rectangles are built in two passes. The first places each object from the window's size
    // and the mode; the second, after the page corner, narrows the tab strips and pulls headers,
    // footers and bodies against them. A change to the page formulas usually has to be followed
    // through both.
    std::map<std::string, RECT> out;
    // Ids appear in decimal, so 0x80000200 reads as 2147484160 in a failure message. Collect must
    // form its keys the same way.
    auto key = [](UINT parent, UINT id) { return std::to_string(parent) + "/" + std::to_string(id); };
    const RECT C = {0, 0, 800, 600};
    const UINT root = 0;
    out[key(root, 0x80000200)] = C;
    int x0 = C.left + V(20) + 3, y0 = C.top + V(21) + 3;
    SIZE minimise = Bitmap(202);
    // The strip holds three pictures across and two down, so the button is a third of its width
    // and half of its height.
    RECT button = {x0, y0, x0 + minimise.cx / 3, y0 + minimise.cy / 2};
    out[key(0x80000200, 3008)] = button;
    // The column has no width, left and right both being x0. The tools hang over it, reaching 3 to
    // its right, and the trash is centred on it.
    RECT tools = {x0, button.bottom + 2, x0, C.bottom - V(21)};
    out[key(0x80000200, 0x80000100)] = tools;
    // The column's children; no date tool bar class is registered here, so its place is empty.
    RECT place = {tools.left, tools.top, tools.left, tools.top};
    out[key(0x80000100, 0x80000150)] = place;
    SIZE trash = StockSize(window, 82);
    trash.cx /= 12; // one frame of the burning strip
    // With a frame 40 wide the trash runs from x0 - 20 to x0 + 20.
    int trashLeft = place.left - trash.cx / 2;
    RECT trashRect = {trashLeft, tools.bottom - 2 - trash.cy, trashLeft + trash.cx, tools.bottom - 2};
    out[key(0x80000100, 0x80000170)] = trashRect;
    const int stocks[3] = {91, 92, 89};
    const UINT toolIds[3] = {1020, 1017, 0x80000121};
    int heights[3];
    for (int i = 0; i < 3; ++i) heights[i] = V(23) + StockSize(window, stocks[i]).cy;
    // The places come from the program's own BookPlaceTools, so this test checks that the layout
    // applies them, not how the tools are spaced. The same goes for BookSectionToolArea below.
    ToolsPanelPlaces places = BookPlaceTools(place.bottom, heights, trashRect.top);
    for (int i = 0; i < 3; ++i)
        out[key(0x80000130, toolIds[i])] = {tools.left, places.top[i], tools.right + 3, places.top[i] + heights[i]};
    RECT panel = {tools.left, place.bottom, tools.right + 3, places.top[2] + heights[2]};
    out[key(0x80000100, 0x80000130)] = panel;
    RECT area;
    // When there is no room for the area the object is not expected at all, and the count of
    // objects would show one made anyway.
    if (BookSectionToolArea(tools, panel.bottom, trashRect.top, &area)) {
        area.right = std::max(area.right, area.left); // a column narrower than the inset gives it no room
        out[key(0x80000100, 0x80000160)] = area;
    }
    RECT F = {tools.right, C.top, C.right, C.bottom};
    // Both sizes of the frame are made odd so that it has a middle pixel: the height of 600
    // becomes 601, with 300 on each side of the middle.
    if ((F.right - F.left) % 2 == 0) F.right++;
    if ((F.bottom - F.top) % 2 == 0) F.bottom++;
    out[key(0x80000200, 0x800002c0)] = F;
    // The two halves are cut down separately. A frame 781 wide with a spine of 7 gives 390 - 3 =
    // 387, so the spine covers 387 to 394 and leaves 387 on either side.
    int spineLeft = F.left + (F.right - F.left) / 2 - V(5) / 2;
    RECT S = {spineLeft, F.top + V(6), spineLeft + V(5), F.bottom - V(6)};
    out[key(0x800002c0, 0x800002c1)] = S;
    // Bitmap 172 holds two caps of equal height, one for each end of the spine; the middle part
    // takes whatever height remains.
    int cap = Bitmap(172).cy / 2;
    out[key(0x800002c1, 0x800002c2)] = {S.left, S.top, S.right, S.top + cap};
    out[key(0x800002c1, 0x800002c3)] = {S.left, S.top + cap, S.right, S.bottom - cap};
    out[key(0x800002c1, 0x800002c4)] = {S.left, S.bottom - cap, S.right, S.bottom};
    SIZE ring = Bitmap(57), hole = Bitmap(58);
    // The strip for the rings is 4 wider than a ring, 2 on each side.
    int ringsLeft = S.left + (S.right - S.left) / 2 - ring.cx / 2 - 2;
    RECT R = {ringsLeft, S.top, ringsLeft + ring.cx + 4, S.bottom};
    out[key(0x80000200, 0x80000300)] = R;

    // The multiplication comes first: a line height of 16 gives 64 / 3 = 21, plus 1 makes 22.
    int W = TesLineHeight(window, 58) * 4 / 3 + 1; // no "__BOOK" row
    RECT lb = {F.left + V(9), F.top + V(7), F.left + V(9) + W, F.bottom - V(7)};
    RECT rb = {F.right - V(9) - W, F.top + V(7), F.right - V(9), F.bottom - V(7)};
    out[key(0x80000200, 0x80000230)] = lb;
    out[key(0x80000200, 0x80000280)] = rb;
    int middle = F.left + (F.right - F.left) / 2;
    // The page overlaps the binder strips by one pixel. In mode 0 it stops V(8) short of the
    // middle, in mode 1 it runs across to the right strip, and in mode 2 it has no width. The
    // right page below mirrors this.
    RECT lp = {lb.right - 1, lb.top, mode == 1 ? rb.left + 1 : mode == 2 ? lb.right - 1 : middle - V(8), lb.bottom};
    RECT rp = {mode == 2 ? lb.right - 1 : mode == 1 ? rb.left + 1 : middle + V(8), lb.top, rb.left + 1, lb.bottom};
    out[key(0x80000200, 0x80000210)] = lp;
    out[key(0x80000200, 0x80000220)] = rp;
    // A tab strip hangs on a page that has a width: in mode 2 both belong to the right page, in
    // mode 1 both to the left.
    out[key(mode == 2 ? 0x80000220 : 0x80000210, 0x80000224)] = mode == 2 ? rp : lp;
    out[key(mode == 1 ? 0x80000210 : 0x80000220, 0x80000225)] = mode == 1 ? lp : rp;

    int footerHeight = TesLineHeight(window, 49) + V(13) + 5;
    // On a page without width the two margins cross, the right edge falling left of the left one.
    // The rectangle is then made empty at its left edge.
    auto clamp = [](RECT r) {
        if (r.right < r.left) r.right = r.left;
        return r;
    };
    // The kind answers 5448 and 5449 without -1: both pages have a header.
    int header = TesLineHeight(window, 56) + 3;
    RECT lh = {lp.left, lp.top + V(11), lp.right, lp.top + V(11) + header};
    RECT lf = clamp({lp.left + V(13), lp.bottom - V(28) - footerHeight, mode == 1 ? rp.right - V(13) : lp.right - V(13),
                     lp.bottom - V(28)});
    // The body is measured to the rings and not to its page's edge, so in mode 2 the left body
    // keeps a width here although its page has none.
    RECT lbody = clamp({lp.left + V(13), lh.bottom, mode == 1 ? rp.right - V(13) : R.left - V(12), lf.top});
    out[key(0x80000210, 0x80000226)] = lh;
    out[key(0x80000210, 0x80000229)] = lf;
    out[key(0x80000210, 0x80000222)] = lbody;
    RECT rh = {rp.left, rp.top + V(11), rp.right, rp.top + V(11) + header};
    RECT rf = clamp({mode == 2 ? lp.left + V(13) : rp.left + V(13), rp.bottom - V(28) - footerHeight,
                     rp.right - V(13), rp.bottom - V(28)});
    // Mirrors the left body: it starts beyond the rings in modes 0 and 1, and at the left margin
    // of the spread in mode 2.
    RECT rbody = clamp({mode == 2 ? lp.left + V(13) : R.right + V(12), rh.bottom, rp.right - V(13), rf.top});
    out[key(0x80000220, 0x80000228)] = rh;
    out[key(0x80000220, 0x8000022a)] = rf;
    out[key(0x80000220, 0x80000223)] = rbody;
    // The page corner: the outer bottom corner of the right page, of the spread-wide left page in mode 1.
    SIZE corner = Bitmap(1800);
    out[key(mode == 1 ? 0x80000210 : 0x80000220, 0x8000022b)] =
        mode == 1 ? RECT{lp.left, lp.bottom - corner.cy, lp.left + corner.cx, lp.bottom}
                  : RECT{rp.right - corner.cx, rp.bottom - corner.cy, rp.right, rp.bottom};

    // The edge tab strips are then filled for today: the kind asks for no tabs, so each strip
    // keeps its narrow width (gap and binder) and the page parts are pulled against it.
    const int G = V(13), B = V(27);
    // These references change the map's entries in place, and stay valid while the ring entries
    // are added later. The locals lp, lbody, lf and the rest keep the values of the first pass and
    // no longer match the map from here on.
    RECT& lt = out[key(mode == 2 ? 0x80000220 : 0x80000210, 0x80000224)];
    RECT& rt = out[key(mode == 1 ? 0x80000210 : 0x80000220, 0x80000225)];
    RECT& lhead = out[key(0x80000210, 0x80000226)];
    RECT& lfoot = out[key(0x80000210, 0x80000229)];
    RECT& lpart = out[key(0x80000210, 0x80000222)];
    RECT& rhead = out[key(0x80000220, 0x80000228)];
    RECT& rfoot = out[key(0x80000220, 0x8000022a)];
    RECT& rpart = out[key(0x80000220, 0x80000223)];
    // With G = 10, B = 5 and a strip starting at 50, the strip ends at 65. The header starts right
    // there, while body and footer start G further on, at 75.
    lt.right = lt.left + G + B;
    lpart.left = lt.right + G;
    lhead.left = lt.right;
    lfoot.left = lt.right + G;
    // In mode 1 the left page carries the right strip too, so its parts are pulled in from both
    // sides. The edge worked out here is the value rt.left receives a few lines down.
    if (mode == 1) {
        int edge = rt.right - G - B;
        lpart.right = edge - G;
        lhead.right = edge;
        lfoot.right = edge - G;
    }
    // This runs in each mode and nothing is clamped afterwards. In mode 1 the right header
    // therefore ends G + B to the left of where it starts, and the layout is expected to give that
    // same rectangle.
    rt.left = rt.right - G - B;
    rpart.right = rt.left - G;
    rhead.right = rt.left;
    rfoot.right = rt.left - G;
    // The counterpart for mode 2, where the right page carries the left strip.
    if (mode == 2) {
        int edge = lt.left + G + B;
        rpart.left = edge + G;
        rhead.left = edge;
        rfoot.left = edge + G;
    }

    // Seven positions need six steps, and the whole-number division may leave the last one short
    // of the bottom. From 20 to 580 the step is 93 and the last position 578.
    int top = R.top + 2 * V(3), bottom = R.bottom - 2 * V(3), step = (bottom - top) / 6;
    for (int i = 0; i <= 6; ++i) {
        // The middle position carries neither a ring nor holes, yet it still counts in the
        // numbering, so the ids ending in 304 and 343 are never used.
        if (i == 3) continue;
        int y = top + i * step;
        int left = R.left + (R.right - R.left - ring.cx) / 2;
        // The height is added back after taking off half of it, so an odd ring keeps its full
        // height.
        out[key(0x80000300, 0x80000301 + i)] = {left, y - ring.cy / 2, left + ring.cx, y - ring.cy / 2 + ring.cy};
        // The left page's hole begins at the left edge of the ring strip and the right page's ends
        // at its right edge, while the ring itself is centred between them.
        out[key(0x80000210, 0x80000340 + i)] = {R.left, y - hole.cy / 2, R.left + hole.cx, y - hole.cy / 2 + hole.cy};
        out[key(0x80000220, 0x80000340 + i)] = {R.right - hole.cx, y - hole.cy / 2, R.right,
                                                 y - hole.cy / 2 + hole.cy};
    }
    return out;
}

// Walks the tree from the given parent and files each object under the key form of Expected. The
// fake section's own body objects are skipped together with whatever hangs below them, since the
// layout formulas do not cover them.
void Collect(HWND window, PumpObject* parent, std::map<std::string, PumpObject*>& found) {
    for (PumpObject* child = parent->firstChild; child; child = child->next) {
        if (child->block.id == TesFakeSectionKind::kBodyObjectId) continue;
        std::string key = std::to_string(parent->block.id) + "/" + std::to_string(child->block.id);
        // A second object under the same key is reported here; without this check it would quietly
        // replace the first and the totals could still agree.
        EXPECT_EQ(found.count(key), 0u) << "one object per place: " << key;
        found[key] = child;
        Collect(window, child, found);
    }
}

TEST(BookLayout, EveryObjectTakesItsPlaceInEachPageMode) {
    // The formulas below are for a column without the date tracker, which stands only when
    // the utility controls are registered; tests run earlier in the process may have
    // registered them, and those that need them register them again.
    UtilControlsTerm();
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.Kind().SetBuildWords(TRUE, FALSE, FALSE);
    // A bitmap that fails to load measures 0 x 0, and the ring formulas would then be checked
    // against meaningless sizes.
    ASSERT_GT(Bitmap(57).cx, 0) << "the ring bitmap loads";
    ASSERT_NE(Bitmap(57).cx, Bitmap(58).cx) << "rings and holes must be told apart by size";
    ASSERT_GT(TesLineHeight(window, 58), 0);
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    // Mode 0 comes round again at the end to show that going back from a single page restores the
    // places and shows the rings and holes again.
    for (int mode : {0, 1, 2, 0}) {
        book.Data()->PageMode = mode;
        book.LayOut();
        std::map<std::string, RECT> expected = Expected(window, mode);
        std::map<std::string, PumpObject*> found;
        Collect(window, PumpFindWindow(window)->record->root, found);
        // The equal counts rule out extra objects, and the lookups below rule out missing ones;
        // together they make the two sets the same.
        EXPECT_EQ(found.size(), expected.size()) << "mode " << mode;
        for (auto& [key, rect] : expected) {
            auto it = found.find(key);
            ASSERT_NE(it, found.end()) << key << " mode " << mode;
            EXPECT_EQ(Text(it->second->block.rect), Text(rect)) << key << " mode " << mode;
            // The ranges include the unused middle ids, which do no harm because no expected key
            // has them.
            bool hole = it->second->block.id >= 0x80000340 && it->second->block.id <= 0x80000346;
            bool ring = it->second->block.id >= 0x80000301 && it->second->block.id <= 0x80000307;
            if (hole || ring) {
                // Outside mode 0 the rings and holes are hidden but not removed, so their
                // rectangles are still checked above.
                EXPECT_EQ((it->second->block.flags & PUMP_ATTR_HIDDEN) != 0, mode != 0) << key << " mode " << mode;
            }
        }
        for (UINT absent : {0x80000304u, 0x80000343u})
            EXPECT_EQ(PumpGetObjectFromID(window, absent), nullptr) << "ring position 3 stays empty";
    }
    // The program reaches these objects through pointers kept in its data, which must name the
    // objects that an id lookup finds.
    AppData* d = book.Data();
    EXPECT_EQ(d->LeftPageObject, PumpGetObjectFromID(window, 0x80000210));
    EXPECT_EQ(d->RightPageBody, PumpGetObjectFromID(window, 0x80000223));
    EXPECT_EQ(d->BookFrame, PumpGetObjectFromID(window, 0x800002c0));
}

TEST(BookLayout, TheRingsLieAboveBothPagesAndPaintOverThem) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    // The second round runs after a resize, which moves the existing objects and must not change
    // their order.
    for (int size : {0, 1}) {
        if (size) book.LayOut(640, 480);
        PumpObject* rings = PumpGetObjectFromID(window, 0x80000300);
        ASSERT_NE(rings, nullptr);
        for (PumpObject* page : {book.Data()->LeftPageObject, book.Data()->RightPageObject}) {
            ASSERT_NE(page, nullptr);
            bool ringsLater = false;
            // Later siblings are painted over earlier ones, so it is enough that the rings come
            // somewhere after the page in the list. Rings under another parent would not be found.
            for (PumpObject* o = page->next; o; o = o->next) ringsLater = ringsLater || o == rings;
            EXPECT_TRUE(ringsLater) << "page " << std::hex << page->block.id << (size ? " after a resize" : "");
        }
    }
    // What the window paints where the first ring stands is the ring picture, not the page.
    RECT area = PumpObjectAttributes(PumpGetObjectFromID(window, 0x80000200))->rect;
    // The canvas reaches to the area's right and bottom edges, so window coordinates can be used
    // on it directly.
    TesCanvas canvas(area.right, area.bottom, RGB(1, 2, 3));
    ASSERT_NE(PumpPaintWindow(window, canvas.Dc(), nullptr, nullptr), 0);
    RECT ring = PumpObjectAttributes(PumpGetObjectFromID(window, 0x80000301))->rect;
    // The background here marks the pixels the ring painter leaves untouched. They are skipped in
    // the comparison, because in the window the page shows through at those places.
    TesCanvas alone(ring.right - ring.left, ring.bottom - ring.top, RGB(0, 128, 128));
    // A copy of the attributes, so that moving its rectangle to the canvas origin leaves the live
    // ring where it is.
    struct PumpObjectAttributes at = *PumpObjectAttributes(PumpGetObjectFromID(window, 0x80000301));
    OffsetRect(&at.rect, -ring.left, -ring.top);
    ASSERT_TRUE(RenderPaintRing(window, alone.Dc(), PumpGetObjectFromID(window, 0x80000301), &at));
    int differing = 0, opaque = 0;
    for (int y = 0; y < alone.Height(); ++y)
        for (int x = 0; x < alone.Width(); ++x) {
            if (alone.Pixel(x, y) == RGB(0, 128, 128)) continue;
            ++opaque;
            differing += canvas.Pixel(ring.left + x, ring.top + y) != alone.Pixel(x, y);
        }
    // Without this check a ring that painted nothing would give no differing pixels and pass.
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(differing, 0) << "ring pixels painted over";
}

TEST(BookLayout, AResizeMovesTheObjectsItMadeBefore) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    // The smaller size comes first, so the objects already exist when the size under test arrives.
    book.LayOut(640, 480);
    PumpObject* page = book.Data()->RightPageObject;
    PumpObject* frame = book.Data()->BookFrame;
    ASSERT_NE(page, nullptr);
    book.LayOut(800, 600);
    EXPECT_EQ(book.Data()->RightPageObject, page);
    EXPECT_EQ(book.Data()->BookFrame, frame);
    // The height of 600 is even, so the frame's is raised to 601.
    EXPECT_EQ(PumpObjectAttributes(frame)->rect.bottom, 601);
    // Minimised: nothing is laid out, the sections are only asked to let go.
    book.Kind().ClearCalls();
    // The size sent with the message is 0 x 0; if it were laid out, the frame's bottom would no
    // longer be 601 below.
    SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_PREPARE_CHANGE), 1u);
    EXPECT_EQ(PumpObjectAttributes(frame)->rect.bottom, 601);
}

TEST(BookLayout, TheBookStartsBesideTheToolsTheButtonOrTheWindowEdge) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    book.LayOut();
    RECT button, tools;
    ASSERT_TRUE(PumpGetObjectRectByID(window, 3008, &button));
    ASSERT_TRUE(PumpGetObjectRectByID(window, 0x80000100, &tools));
    // The frame starts at the right edge of the tools column, at the right edge of the button when
    // the bar is minimised, and at 0 when the tracker is not allowed and the button is hidden too.
    // The flags 0x13010000 are 0x3000000 with the two bits 0x10010000 that go with a hidden
    // object.
    struct Row {
        BOOL trackerAllowed, minimised;
        LONG frameLeft;
        DWORD toolsFlags;
        bool buttonHidden, buttonDown;
    } rows[] = {
        {TRUE, FALSE, tools.right, 0x3000000, false, false},
        {TRUE, TRUE, button.right, 0x13010000, false, true},
        {FALSE, FALSE, 0, 0x13010000, true, false},
    };
    for (const Row& row : rows) {
        d->DateTrackerAllowed = row.trackerAllowed;
        d->MinimizeToolBar = row.minimised;
        // The layout message is raised directly, with the arguments of a WM_SIZE, so the two
        // switches set above take effect at the same 800 x 600.
        PumpRaiseEventEvent(window, PUMP_MSG_LAYOUT, SIZE_RESTORED, MAKELPARAM(800, 600), nullptr, nullptr);
        std::string at = std::to_string(row.trackerAllowed) + "/" + std::to_string(row.minimised);
        EXPECT_EQ(PumpObjectAttributes(d->BookFrame)->rect.left, row.frameLeft) << at;
        EXPECT_EQ(PumpObjectAttributes(PumpGetObjectFromID(window, 0x80000100))->flags, row.toolsFlags) << at;
        DWORD buttonFlags = PumpObjectAttributes(PumpGetObjectFromID(window, 3008))->flags;
        // Both bits have to be set for the button to count as hidden; testing for a nonzero result
        // would accept one of them.
        EXPECT_EQ((buttonFlags & 0x10010000) == 0x10010000, row.buttonHidden) << at;
        EXPECT_EQ((buttonFlags & 0x200) != 0, row.buttonDown) << at;
    }
}

TEST(BookLayout, AResetRemovesEveryObjectAndBuildsTheTreeAgain) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    // A stray object under the frame: a reset takes everything, not only what layout makes.
    struct PumpObjectAttributes stray = {};
    stray.id = 0x7e57;
    ASSERT_NE(PumpAppendChildObject(window, d->BookFrame, &stray, nullptr, nullptr), nullptr);
    // What the desk and frame painters cached goes with their objects.
    HBITMAP areaPicture = CreateBitmap(8, 8, 1, 1, nullptr), framePicture = CreateBitmap(8, 8, 1, 1, nullptr);
    // On these two objects the cursor field holds the handle of a cached bitmap, so removing the
    // object has to delete that bitmap too. The test's pictures are handed over and not deleted
    // here.
    PumpObjectAttributes(PumpGetObjectFromID(window, 0x80000200))->cursor = (uintptr_t)areaPicture;
    PumpObjectAttributes(d->BookFrame)->cursor = (uintptr_t)framePicture;
    size_t builds = book.Kind().Builds().size();
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = PUMP_MSG_REBUILD;
    EXPECT_EQ(BookResetObjectTree(&msg, nullptr), PUMP_CONTINUE);
    // GetObjectType answers 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(areaPicture), 0u) << "the book area's cached picture is deleted";
    EXPECT_EQ(GetObjectType(framePicture), 0u) << "the frame's cached picture is deleted";
    ASSERT_NE(d->BookFrame, nullptr);
    EXPECT_EQ(PumpGetObjectFromID(window, 0x800002c0), d->BookFrame);
    // The stray id is what proves the removal: the layout makes the other objects again under
    // their old ids, so those lookups succeed either way.
    EXPECT_EQ(PumpGetObjectFromID(window, 0x7e57), nullptr) << "made again, not kept";
    PumpObject* fields[] = {d->LeftPageObject, d->RightPageObject, d->LeftPageBody, d->RightPageBody,
                            d->LeftHeaderStrip, d->RightFooterStrip, d->LeftTabSet, d->RightTabSet};
    // A pointer that still named an object of the old tree would be non-null as well, hence the
    // second check.
    for (PumpObject* field : fields) {
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(PumpIsObjectRemoved(field));
    }
    EXPECT_GT(book.Kind().Builds().size(), builds) << "the sections built their pages again";
}

TEST(BookLayout, ASectionWithoutHeaderHasItsBodyStartBelowTheStripTop) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    // The rectangle is copied, so it can still be used after the next turns have worked on the
    // page.
    RECT page = PumpObjectAttributes(book.Data()->RightPageObject)->rect;
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    int h = TesLineHeight(window, 56) + 3;
    EXPECT_EQ(PumpObjectAttributes(book.Data()->RightHeaderStrip)->rect.bottom, page.top + V(11) + h);
    EXPECT_EQ(PumpObjectAttributes(book.Data()->RightPageBody)->rect.top, page.top + V(11) + h);
    // The answer has to be set before the turn, because the header is built during it. With -1 the
    // header's height h drops out, and the body's top moves up from page.top + V(11) + h to
    // page.top + V(11).
    book.Kind().SetResult(PUMP_MSG_BUILD_RIGHT_HEADER, -1);
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    EXPECT_EQ(PumpObjectAttributes(book.Data()->RightPageBody)->rect.top, page.top + V(11));
}

TEST(BookLayout, TheFullScreenButtonStaysInsideTheWindow) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    SIZE bitmap = Bitmap(2360);
    ASSERT_GT(bitmap.cx, 0);
    // With a strip 72 wide the button is 24 wide, so the first row puts it at 800 - 24 = 776.
    // Negative places become 0, and a place inside the window is kept.
    struct Row {
        const char* saved;
        LONG x, y;
    } rows[] = {
        {"5000,4000", 800 - bitmap.cx / 3, 600 - bitmap.cy},
        {"-20,-7", 0, 0},
        {"100,120", 100, 120},
    };
    for (const Row& row : rows) {
        // Without a button, so that no button going writes its own place over the saved one.
        book.Data()->FullScreen = FALSE;
        book.LayOut();
        // The order matters: the layout above takes away the last round's button, which saves its
        // own place, and only then is this row's text written for the next layout to read.
        AppWriteSettingString(window, APP_KEY_SETTINGS, "LastClearPos", row.saved, 0);
        book.Data()->FullScreen = TRUE;
        book.LayOut();
        RECT r;
        ASSERT_TRUE(PumpGetObjectRectByID(window, 3005, &r)) << row.saved;
        EXPECT_EQ(r.left, row.x) << row.saved;
        EXPECT_EQ(r.top, row.y) << row.saved;
        EXPECT_EQ(r.right - r.left, bitmap.cx / 3);
    }
    book.Data()->FullScreen = FALSE;
    book.LayOut();
    EXPECT_EQ(PumpGetObjectFromID(window, 3005), nullptr);
    char saved[32] = "";
    // The place read back is that of the last row, saved when the layout just above removed the
    // button.
    AppReadSettingString(APP_KEY_SETTINGS, "LastClearPos", "", saved, sizeof saved - 1, 0);
    EXPECT_STREQ(saved, "100,120") << "the removed button wrote where it stood";
}

TEST(BookLayout, WithoutASavedPlaceTheFullScreenButtonStandsCentredUnderTheRings) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    SIZE bitmap = Bitmap(2360);
    ASSERT_GT(bitmap.cx, 0);
    book.Data()->FullScreen = FALSE;
    book.LayOut();
    // An empty setting stands for no saved place. It is written after the layout without a button,
    // for the same reason as in the test before.
    AppWriteSettingString(window, APP_KEY_SETTINGS, "LastClearPos", "", 0);
    book.Data()->FullScreen = TRUE;
    book.LayOut();
    RECT button, rings;
    ASSERT_TRUE(PumpGetObjectRectByID(window, 3005, &button));
    ASSERT_TRUE(PumpGetObjectRectByID(window, 0x80000300, &rings));
    const int centre = rings.left + (rings.right - rings.left) / 2;
    // With a strip 72 wide the button is 24 wide and begins 12 left of the centre.
    EXPECT_EQ(button.left, centre - bitmap.cx / 6) << "half the button, a sixth of its three-picture strip";
    // One pixel of difference is allowed because the halves and the sixth are each rounded down.
    EXPECT_LE(std::abs((button.left + button.right) / 2 - centre), 1) << "its middle is the rings' middle";
    EXPECT_EQ(button.top, rings.bottom - 4 * V(15));
    book.Data()->FullScreen = FALSE;
    book.LayOut();
}

// The callback the panes use to make their object. A nonzero width replaces the right edge of the
// offered rectangle, and the answer 7 is there to be found again in the pane's result.
int MakePane(HWND window, void*, const RECT* rect, uintptr_t, uintptr_t, PumpObject** object, uintptr_t width) {
    struct PumpObjectAttributes tpl = {};
    tpl.rect = *rect;
    if (width) tpl.rect.right = tpl.rect.left + (LONG)width;
    *object = PumpAppendChildObject(window, nullptr, &tpl, nullptr, nullptr);
    return 7;
}

TEST(BookLayout, PaneColumnsReserveFixedWidthsOnceAndShareTheRest) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    // The fixed width comes off first and the fractions share the rest. In the second row 401 -
    // 100 leaves 301, whose shares of 75.25 and 225.75 become 75 and 226 and fill the area
    // exactly. In the third the object's own 30 leaves 370, or 185 each. In the last nothing is
    // left, so the shares are 0 and not negative.
    struct Row {
        int fixed;        // width of the first, fixed pane (-1: as its object, 30 wide)
        double fractions[2];
        int total;
        int widths[3];
    } rows[] = {
        {100, {0.5, 0.5}, 400, {100, 150, 150}},
        {100, {0.25, 0.75}, 401, {100, 75, 226}},
        {-1, {0.5, 0.5}, 400, {30, 185, 185}},
        {500, {0.5, 0.5}, 400, {500, 0, 0}},
    };
    for (const Row& row : rows) {
        PumpObject* objects[3] = {};
        BookPane panes[4] = {};
        // The first pane gives a width; the two with flags 0 give a fraction instead.
        panes[0].flags = 1 | 2;
        panes[0].create = MakePane;
        panes[0].size.width = row.fixed;
        panes[0].callbackData = row.fixed == -1 ? 30 : 0;
        panes[0].object = &objects[0];
        panes[1].create = nullptr; // skipped, no width
        for (int i = 0; i < 2; ++i) {
            panes[2 + i].create = MakePane;
            panes[2 + i].size.fraction = row.fractions[i];
            panes[2 + i].object = &objects[1 + i];
        }
        // The area starts at 10 so that a layout counting from 0 would be noticed.
        RECT area = {10, 0, 10 + row.total, 50};
        ASSERT_EQ(BookLayoutPaneColumns(window, nullptr, &area, 0, 0, panes, 4, FALSE), 1);
        int x = 10;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(objects[i], nullptr);
            RECT r = PumpObjectAttributes(objects[i])->rect;
            EXPECT_EQ(r.left, x) << row.fixed << " pane " << i;
            EXPECT_EQ(r.right - r.left, row.widths[i]) << row.fixed << " pane " << i;
            x += row.widths[i];
        }
        EXPECT_EQ(panes[0].result, 7);
        EXPECT_TRUE(PumpObjectAttributes(objects[0])->flags & 8) << "flag bit 1 sets item flag 8";
        // The objects are removed so that the next row starts without them.
        for (PumpObject* o : objects) PumpRemoveObject(window, o);
    }
}

TEST(BookLayout, HalvesRoundUpAndNegativeFractionsTruncate) {
    // The results are those of adding 0.5 and cutting off the fraction towards zero: 2.49 gives
    // 2.99 and so 2, and -2.6 gives -2.1 and so -2, where rounding down would give -3.
    struct Row {
        double value;
        int expected;
    } rows[] = {{2.5, 3}, {2.49, 2}, {0.5, 1}, {7.0, 7}, {-2.5, -2}, {-2.6, -2}};
    for (const Row& row : rows) EXPECT_EQ(EntryRoundHalfUp(row.value), row.expected) << row.value;
}

TEST(BookLayout, DateTabRectanglesFollowTheSideTheModeAndTheFlags) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    RECT out;
    // This has to come before LayOut, which makes the frame the rectangles are measured from.
    EXPECT_FALSE(BookLayoutDateTabs(window, nullptr, &out, 0)) << "no frame yet";
    book.LayOut();
    RECT F = PumpObjectAttributes(book.Data()->BookFrame)->rect;
    RECT S;
    // Here S is the strip of the rings, not the spine that has this name in Expected.
    ASSERT_TRUE(PumpGetObjectRectByID(window, 0x80000300, &S));
    int W = TesLineHeight(window, 58) * 4 / 3 + 1;
    // Flag 1 asks for the right side. In mode 1 the left side, and in mode 2 the right side, takes
    // the whole spread, so those two rows expect the same rectangle. Flags 4 and 8 together take
    // the header's height off the top and the footer's with its margins off the bottom.
    struct Row {
        int mode, flags;
        RECT expected;
    } rows[] = {
        {0, 0, {F.left + V(9) + W + V(13) - 1, F.top + V(7) + 1, S.left - V(13), F.bottom - V(7) - 1}},
        {0, 1, {S.right + V(13), F.top + V(7) + 1, F.right - V(9) - W - V(13) + 1, F.bottom - V(7) - 1}},
        {1, 0, {F.left + V(9) + W + V(13) - 1, F.top + V(7) + 1, F.right - V(13) - W - V(9) + 1, F.bottom - V(7) - 1}},
        {2, 1, {F.left + V(9) + W + V(13) - 1, F.top + V(7) + 1, F.right - V(9) - W - V(13) + 1, F.bottom - V(7) - 1}},
        {0, 1 | 4 | 8,
         {S.right + V(13), F.top + V(7) + 1 + TesLineHeight(window, 56) + 3, F.right - V(9) - W - V(13) + 1,
          F.bottom - V(7) - 1 - (TesLineHeight(window, 49) + V(13) + V(28) + 5)}},
    };
    for (const Row& row : rows) {
        // The mode is changed without a new layout: the answer must follow the mode at the time of
        // the call, while the frame and the rings stay as laid out above.
        book.Data()->PageMode = row.mode;
        ASSERT_TRUE(BookLayoutDateTabs(window, book.Pages(0), &out, row.flags));
        EXPECT_EQ(Text(out), Text(row.expected)) << "mode " << row.mode << " flags " << row.flags;
    }
}

TEST(BookLayout, TheDeferredRebuildIsPostedOnceAndOnlyWhileLayoutRuns) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // 0 means that the rebuild was posted and 1 that it was not, whether layout is off, suspended,
    // or a rebuild is already waiting.
    EXPECT_EQ(BookPostDeferredRefresh(window), 1) << "layout not enabled";
    d->LayoutEnabled = TRUE;
    EXPECT_EQ(BookPostDeferredRefresh(window), 0);
    EXPECT_EQ(BookPostDeferredRefresh(window), 1) << "one is pending";
    // One message is found for the two calls made with layout enabled. Taking it from the queue
    // does not clear the mark; the layout does that.
    EXPECT_EQ(book.Book().TakePosted(PUMP_MSG_REBUILD), 1);
    book.LayOut();
    EXPECT_EQ(d->PendingRebuild, 0u) << "the layout clears the mark";
    // Layout is still enabled here, so the refusal comes from the suspension alone.
    d->LayoutSuspended = TRUE;
    EXPECT_EQ(BookPostDeferredRefresh(window), 1);
    EXPECT_EQ(book.Book().TakePosted(PUMP_MSG_REBUILD), 0);
}

} // namespace

namespace {

TEST(BookPageCorner, TheCornerCarriesTheSectionThatCanMoveAnEntryRightFirst) {
    TesSpreadBook book({{"A", 3}, {"C", 2}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // No layout runs in this test, so the corner object is made by hand, starting with the two
    // flag bits that the last check takes for hidden.
    struct PumpObjectAttributes tpl = {};
    tpl.type = 23;
    tpl.flags = 0x10000400;
    d->PageCornerObject = PumpAppendChildObject(window, nullptr, &tpl, nullptr, nullptr);
    ASSERT_NE(d->PageCornerObject, nullptr);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(d->PageCornerObject);
    // A class filled with zeros has no move cursor, so the leaf can never move an entry, whatever
    // the rows set in the class of the fake sections.
    SectionClass leafClass = {};
    book.Leaf(1)->sectionClass = &leafClass;
    // In the first row only the left section can move entries and gets the corner. In the second
    // both can and the right one gets it. The last two expect no section, once on request and once
    // because the cursor is 0.
    struct Row {
        UINT moveCursor;
        SectionInstance* left;
        SectionInstance* right;
        int hide;
        SectionInstance* expected;
    } rows[] = {
        {5, book.Pages(0), book.Leaf(1), 0, book.Pages(0)}, // the left one when the right cannot
        {5, book.Pages(0), book.Pages(1), 0, book.Pages(1)}, // the right one first
        {5, book.Pages(0), book.Pages(1), 1, nullptr},       // hidden on request
        {0, book.Pages(0), book.Pages(1), 0, nullptr},       // no section moves entries
    };
    for (const Row& row : rows) {
        book.Kind().Class()->moveCursorId = row.moveCursor;
        d->LeftSection = row.left;
        d->RightSection = row.right;
        EXPECT_EQ(BookUpdatePageCornerObject(window, row.hide), 1);
        EXPECT_EQ(attr->keyData, (uintptr_t)row.expected) << book.Spread() << " hide " << row.hide;
        // The corner is hidden exactly when it carries no section, so one comparison covers
        // showing and hiding.
        EXPECT_EQ((attr->flags & 0x10000400) == 0x10000400, row.expected == nullptr) << book.Spread();
    }
    // leafClass is destroyed before the book, which was declared earlier, so the leaf must not
    // keep pointing at it.
    book.Leaf(1)->sectionClass = nullptr;
    PumpRemoveObject(window, d->PageCornerObject);
    // The object is gone, so the book's data must not go on naming it.
    d->PageCornerObject = nullptr;
}

} // namespace
