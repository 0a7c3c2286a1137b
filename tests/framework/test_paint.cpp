// Painting and invalidation: the walks in every paint mode compared pixel by
// pixel, shapes, failures, invalidation marks, the shared DC and state paints.
#include "framework_test.h"
#include "pixels.h"

namespace {

using Attr = struct PumpObjectAttributes;

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
               kWhite = RGB(255, 255, 255);

BOOL Fill(HWND, HDC dc, PumpObject* o, Attr* a) {
    HBRUSH b = CreateSolidBrush((COLORREF)a->kindWords[0]);
    FillRect(dc, &a->rect, b);
    DeleteObject(b);
    Calls().push_back(o->block.id);
    return TRUE;
}

BOOL FillThenFail(HWND w, HDC dc, PumpObject* o, Attr* a) {
    Fill(w, dc, o, a);
    return FALSE;
}

INT_PTR Ellipse(HWND, HDC, PumpObject*, Attr* a, DWORD) {
    return (INT_PTR)CreateEllipticRgn(0, 0, a->rect.right - a->rect.left, a->rect.bottom - a->rect.top);
}

PumpObject* Solid(HWND w, PumpObject* parent, UINT id, RECT r, COLORREF colour, DWORD flags = 0,
                  PumpPaintProc paint = Fill, PumpPaint2Proc paint2 = nullptr) {
    Attr a = {};
    a.id = id;
    a.rect = r;
    a.flags = flags;
    a.kindWords[0] = colour;
    return PumpAppendChildObject(w, parent, &a, paint, paint2);
}

// Paints the window's tree into a canvas in one paint mode.
int PaintInMode(HWND w, int mode, TesCanvas& canvas) {
    int old = PumpGetCurrentPaintMode();
    PumpSetCurrentPaintMode(mode);
    HRGN covered = CreateRectRgn(0, 0, 0, 0);
    HRGN update = CreateRectRgn(0, 0, canvas.Width(), canvas.Height());
    int r = PumpPaintWindow(w, canvas.Dc(), covered, update);
    DeleteObject(covered);
    DeleteObject(update);
    PumpSetCurrentPaintMode(old);
    return r;
}

class PaintTest : public FrameworkTest {
protected:
    void TearDown() override {
        PumpSetCurrentPaintMode(2);
        FrameworkTest::TearDown();
    }
};

TEST_F(PaintTest, OverlappingObjectsGiveTheSamePixelsInEveryMode) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Solid(h, w.Root(), 1, { 10, 10, 110, 90 }, kRed, PUMP_ATTR_PAINTED_OVER);
    PumpObject* green = Solid(h, w.Root(), 2, { 50, 40, 150, 120 }, kGreen);
    Solid(h, green, 4, { 60, 50, 80, 70 }, kYellow);
    Solid(h, w.Root(), 3, { 90, 20, 180, 60 }, kBlue, PUMP_ATTR_TRANSPARENT);
    TesCanvas plain(200, 150), region(200, 150), buffered(200, 150);
    EXPECT_EQ(PaintInMode(h, 0, plain), 1);
    EXPECT_EQ(PaintInMode(h, 2, region), 1);
    EXPECT_EQ(PaintInMode(h, 4, buffered), 1);
    EXPECT_EQ(plain.Pixel(20, 20), kRed);
    EXPECT_EQ(plain.Pixel(60, 80), kGreen);
    EXPECT_EQ(plain.Pixel(70, 60), kYellow);
    EXPECT_EQ(plain.Pixel(100, 50), kBlue);
    EXPECT_EQ(plain.Pixel(190, 140), kWhite);
    EXPECT_EQ(plain.CountDifferences(region), 0);
    EXPECT_EQ(plain.CountDifferences(buffered), 0);
}

TEST_F(PaintTest, RegionWalkSkipsAreasLaterSiblingsCover) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    // The red object is painted over by blue; in the region walk its hidden part is clipped away,
    // which shows in a canvas where blue's own paint is left out.
    Solid(h, w.Root(), 1, { 0, 0, 100, 100 }, kRed, PUMP_ATTR_PAINTED_OVER);
    PumpObject* blue = Solid(h, w.Root(), 2, { 50, 0, 100, 100 }, kBlue, 0, [](HWND, HDC, PumpObject*, Attr*) {
        return TRUE; // paints nothing
    });
    TesCanvas region(120, 120);
    EXPECT_EQ(PaintInMode(h, 2, region), 1);
    EXPECT_EQ(region.Pixel(20, 20), kRed);
    EXPECT_EQ(region.Pixel(70, 20), kWhite);
    TesCanvas plain(120, 120);
    EXPECT_EQ(PaintInMode(h, 0, plain), 1);
    EXPECT_EQ(plain.Pixel(70, 20), kRed);
    (void)blue;
}

TEST_F(PaintTest, ShapedObjectIsClippedToItsShapeOnlyInModeTwo) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    RECT r = { 20, 20, 120, 100 };
    Solid(h, w.Root(), 1, r, kRed, PUMP_ATTR_SHAPED, Fill, Ellipse);
    TesCanvas shaped(150, 150), boxed(150, 150);
    EXPECT_EQ(PaintInMode(h, 2, shaped), 1);
    EXPECT_EQ(PaintInMode(h, 1, boxed), 1);
    EXPECT_EQ(shaped.Pixel(70, 60), kRed);
    EXPECT_EQ(shaped.Pixel(21, 21), kWhite); // a corner of the rectangle, outside the ellipse
    EXPECT_EQ(boxed.Pixel(21, 21), kRed);
    // Red only inside the ellipse: nothing outside the rectangle, less than the rectangle inside.
    RECT all = { 0, 0, 150, 150 };
    int inside = shaped.CountColour(kRed, r);
    EXPECT_EQ(shaped.CountColour(kRed, all), inside);
    EXPECT_LT(inside, 100 * 80 * 85 / 100);
    EXPECT_GT(inside, 100 * 80 * 70 / 100);
}

TEST_F(PaintTest, FailingPaintCallbackLeavesTheRestPaintedAndFailsThePass) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Solid(h, w.Root(), 1, { 0, 0, 20, 20 }, kRed, 0, FillThenFail);
    Solid(h, w.Root(), 2, { 30, 0, 50, 20 }, kBlue);
    for (int mode : { 0, 2, 3 }) {
        Calls().clear();
        TesCanvas c(60, 30);
        EXPECT_EQ(PaintInMode(h, mode, c), 0) << mode;
        EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2 })) << mode;
        if (mode != 3) {
            EXPECT_EQ(c.Pixel(40, 10), kBlue) << mode; // buffering copies back only on success
        }
    }
}

TEST_F(PaintTest, HiddenObjectsAndTheirChildrenAreNotPainted) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = Solid(h, w.Root(), 1, { 0, 0, 20, 20 }, kRed, PUMP_ATTR_HIDDEN);
    Solid(h, p, 2, { 0, 0, 10, 10 }, kBlue);
    Solid(h, w.Root(), 3, { 30, 0, 50, 20 }, kGreen);
    for (int mode : { 0, 2 }) {
        Calls().clear();
        TesCanvas c(60, 30);
        PaintInMode(h, mode, c);
        EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 3 })) << mode;
    }
    // Painting into any DC ignores hiding.
    Calls().clear();
    TesCanvas c(60, 30);
    EXPECT_EQ(PumpPaintObjectDC(h, c.Dc(), p), 1);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1, 2 }));
    EXPECT_EQ(c.Pixel(5, 5), kBlue);
}

TEST_F(PaintTest, NewMarkIsClearedOnlyDuringAPaintPass) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* o = Solid(h, w.Root(), 1, { 0, 0, 20, 20 }, kRed);
    TesCanvas c(30, 30);
    PaintInMode(h, 0, c);
    EXPECT_TRUE(o->state & PUMP_OBJ_NEW);
    PumpSetPaintMode(h, 1);
    PaintInMode(h, 2, c);
    PumpSetPaintMode(h, 0);
    EXPECT_FALSE(o->state & PUMP_OBJ_NEW);
}

static int g_beforeCopies, g_afterCopies;

TEST_F(PaintTest, DoubleBufferHooksRunAroundTheCopy) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Solid(h, w.Root(), 1, { 0, 0, 20, 20 }, kRed);
    g_beforeCopies = g_afterCopies = 0;
    PumpSetDoubleBufferHooks([](HWND) { ++g_beforeCopies; }, [](HWND) { ++g_afterCopies; });
    TesCanvas c(30, 30);
    EXPECT_EQ(PaintInMode(h, 3, c), 1);
    EXPECT_EQ(PaintInMode(h, 2, c), 1);
    PumpSetDoubleBufferHooks(nullptr, nullptr);
    EXPECT_EQ(g_beforeCopies, 1);
    EXPECT_EQ(g_afterCopies, 1);
    EXPECT_EQ(c.Pixel(10, 10), kRed);
}

// The window's pixels over its client area into a canvas.
void Capture(HWND w, TesCanvas& into) {
    HDC dc = GetDC(w);
    BitBlt(into.Dc(), 0, 0, into.Width(), into.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(w, dc);
}

// Paints the tree into the window's own DC, cut to clip when one is given.
int PaintWindowDC(HWND w, const RECT* clip) {
    HDC dc = GetDC(w);
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    HRGN covered = CreateRectRgn(0, 0, 0, 0);
    HRGN update = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    int r = PumpPaintWindow(w, dc, covered, update);
    DeleteObject(covered);
    DeleteObject(update);
    ReleaseDC(w, dc);
    return r;
}

// Shows the window at a size of its own, painted.
void ShowPainted(HWND h) {
    SetWindowPos(h, nullptr, 0, 0, 260, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    UpdateWindow(h);
}

TEST_F(PaintTest, BufferedPaintsOfTheWindowShowEachItsOwnPixelsWhateverWasClippedBefore) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    ShowPainted(h);
    PumpObject* square = Solid(h, w.Root(), 1, { 10, 10, 60, 60 }, kRed);
    // A small paint first, then the whole window's.
    const RECT corner = { 0, 0, 30, 30 };
    ASSERT_EQ(PaintWindowDC(h, &corner), 1);
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);
    TesCanvas first(200, 150), second(200, 150);
    Capture(h, first);
    EXPECT_EQ(first.Pixel(20, 20), kRed);
    EXPECT_EQ(first.Pixel(50, 50), kRed);
    EXPECT_EQ(first.Pixel(70, 20), kWhite);
    // A small paint must leave its clip to none of the paints after it.
    square->attributes->kindWords[0] = kGreen;
    ASSERT_EQ(PaintWindowDC(h, &corner), 1);
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);
    Capture(h, second);
    EXPECT_EQ(second.Pixel(20, 20), kGreen);
    EXPECT_EQ(second.Pixel(50, 50), kGreen) << "the whole window's paint showed earlier pixels";
    EXPECT_EQ(second.Pixel(70, 20), kWhite);
}

BOOL PaintNothing(HWND, HDC, PumpObject*, Attr*) { return TRUE; }

TEST_F(PaintTest, ABufferedPaintStartsFromTheScreenUnlessTheRootPaintsTheWholeBox) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* root = w.Root();
    root->block.rect = { 0, 0, 120, 100 };
    root->attributes->kindWords[0] = kBlue;
    ASSERT_EQ(PumpSetObjectPaint(h, root, Fill), 1);
    Solid(h, root, 1, { 10, 10, 60, 60 }, kRed);
    ASSERT_EQ(PumpSetRootPaintsAll(h, TRUE), 1);

    // A box inside the root's rectangle: the same pixels as the plain walk.
    TesCanvas plain(120, 100), buffered(120, 100);
    ASSERT_EQ(PaintInMode(h, 0, plain), 1);
    ASSERT_EQ(PaintInMode(h, 4, buffered), 1);
    EXPECT_EQ(buffered.Pixel(5, 5), kBlue);
    EXPECT_EQ(buffered.Pixel(30, 30), kRed);
    EXPECT_EQ(plain.CountDifferences(buffered), 0);

    // A box reaching past the root: what lies outside it stays as the screen showed it.
    TesCanvas wide(200, 150);
    ASSERT_EQ(PaintInMode(h, 4, wide), 1);
    EXPECT_EQ(wide.Pixel(5, 5), kBlue);
    EXPECT_EQ(wide.Pixel(150, 120), kWhite);

    // A hidden root paints nothing: the screen shows through around its children.
    root->block.flags |= PUMP_ATTR_HIDDEN;
    TesCanvas hidden(120, 100);
    ASSERT_EQ(PaintInMode(h, 4, hidden), 1);
    EXPECT_EQ(hidden.Pixel(5, 5), kWhite);
    root->block.flags &= ~PUMP_ATTR_HIDDEN;

    // Without the window's word the screen is read back whatever the root paints.
    ASSERT_EQ(PumpSetObjectPaint(h, root, PaintNothing), 1);
    ASSERT_EQ(PumpSetRootPaintsAll(h, FALSE), 1);
    TesCanvas unsaid(120, 100);
    ASSERT_EQ(PaintInMode(h, 4, unsaid), 1);
    EXPECT_EQ(unsaid.Pixel(5, 5), kWhite);
    // With it the root is taken at its word: the screen is not read back at all.
    ASSERT_EQ(PumpSetRootPaintsAll(h, TRUE), 1);
    TesCanvas taken(120, 100);
    ASSERT_EQ(PaintInMode(h, 4, taken), 1);
    EXPECT_NE(taken.Pixel(5, 5), kWhite);
    EXPECT_EQ(taken.Pixel(30, 30), kRed);
}

// The kind of DC the root was last painted into: the window's own, or a buffer's.
DWORD g_rootDcType;

BOOL FillNotingDc(HWND w, HDC dc, PumpObject* o, Attr* a) {
    g_rootDcType = GetObjectType(dc);
    return Fill(w, dc, o, a);
}

// Shows the window painted, with a blue root over its client area that says it paints it all.
PumpObject* ShowBlueRoot(TesFrameworkWindow& w, PumpPaintProc paint) {
    HWND h = w.Hwnd();
    ShowPainted(h);
    PumpObject* root = w.Root();
    GetClientRect(h, &root->block.rect);
    root->attributes->kindWords[0] = kBlue;
    EXPECT_EQ(PumpSetObjectPaint(h, root, paint), 1);
    EXPECT_EQ(PumpSetRootPaintsAll(h, TRUE), 1);
    return root;
}

TEST_F(PaintTest, AWindowShowingOnlyItsRootIsPaintedAlikeStraightOrBuffered) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* root = ShowBlueRoot(w, FillNotingDc);
    PumpObject* square = Solid(h, root, 1, { 10, 10, 60, 60 }, kRed);
    TesCanvas shown(200, 150);

    // With a child in the box the walk goes through the buffer.
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);
    EXPECT_EQ(g_rootDcType, (DWORD)OBJ_MEMDC);
    Capture(h, shown);
    EXPECT_EQ(shown.Pixel(30, 30), kRed);
    EXPECT_EQ(shown.Pixel(100, 100), kBlue);

    // With the child hidden only the root shows: painted straight, the same fill everywhere.
    square->block.flags |= PUMP_ATTR_HIDDEN;
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);
    EXPECT_EQ(g_rootDcType, (DWORD)OBJ_DC);
    Capture(h, shown);
    EXPECT_EQ(shown.Pixel(30, 30), kBlue);
    EXPECT_EQ(shown.Pixel(100, 100), kBlue);
    square->block.flags &= ~PUMP_ATTR_HIDDEN;

    // A box cut by the caller, which the child lies outside of: nothing past the cut is painted.
    const RECT corner = { 0, 0, 8, 8 };
    ASSERT_EQ(PaintWindowDC(h, &corner), 1);
    EXPECT_EQ(g_rootDcType, (DWORD)OBJ_MEMDC);
    Capture(h, shown);
    EXPECT_EQ(shown.Pixel(4, 4), kBlue);
    EXPECT_EQ(shown.Pixel(30, 30), kWhite);
    EXPECT_EQ(shown.Pixel(100, 100), kWhite);
}

// A window grown past the buffer its earlier paints kept is painted to its new edges.
TEST_F(PaintTest, AWindowGrownPastItsKeptBufferIsPaintedToItsNewEdges) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* root = ShowBlueRoot(w, Fill);
    root->block.rect = { 0, 0, 2000, 2000 };  // past any size the window takes
    Solid(h, root, 1, { 10, 10, 60, 60 }, kRed);
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);

    SetWindowPos(h, nullptr, 0, 0, 420, 330, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT client;
    GetClientRect(h, &client);
    ASSERT_GT(client.right, 300);
    ASSERT_GT(client.bottom, 230);
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);
    TesCanvas shown(client.right, client.bottom);
    Capture(h, shown);
    EXPECT_EQ(shown.Pixel(30, 30), kRed);
    EXPECT_EQ(shown.Pixel(client.right - 2, client.bottom - 2), kBlue) << "the corner past the old size";
    EXPECT_EQ(shown.CountColour(kBlue, client) + shown.CountColour(kRed, client), client.right * client.bottom);
}

// A paint of the window started from inside one of its own painters.
HWND g_nestedWindow;
int g_nestedPaints;

BOOL FillAndPaintAgain(HWND w, HDC dc, PumpObject* o, Attr* a) {
    Fill(w, dc, o, a);
    if (g_nestedPaints++ == 0) PaintWindowDC(g_nestedWindow, nullptr);
    return TRUE;
}

// The paint inside draws into a buffer of its own: both show their whole tree, and the outer
// one's pixels are not taken from under it.
TEST_F(PaintTest, APaintInsideAPaintOfTheSameWindowShowsTheWholeTree) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* root = ShowBlueRoot(w, Fill);
    Solid(h, root, 1, { 10, 10, 60, 60 }, kRed, 0, FillAndPaintAgain);
    PumpObject* right = Solid(h, root, 2, { 80, 10, 130, 60 }, kGreen);
    g_nestedWindow = h;
    g_nestedPaints = 0;
    // The outer paint is cut to a corner; the one inside paints the whole window.
    const RECT corner = { 0, 0, 30, 30 };
    ASSERT_EQ(PaintWindowDC(h, &corner), 1);
    EXPECT_EQ(g_nestedPaints, 2) << "the painter ran again in the paint inside";
    TesCanvas shown(200, 150);
    Capture(h, shown);
    EXPECT_EQ(shown.Pixel(20, 20), kRed);
    EXPECT_EQ(shown.Pixel(5, 5), kBlue);

    // Neither paint leaves its cut or its origin to the paints after them.
    right->attributes->kindWords[0] = kYellow;
    ASSERT_EQ(PaintWindowDC(h, nullptr), 1);
    Capture(h, shown);
    EXPECT_EQ(shown.Pixel(30, 30), kRed);
    EXPECT_EQ(shown.Pixel(100, 30), kYellow);
    EXPECT_EQ(shown.Pixel(150, 100), kBlue);
}

class InvalidateTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        ShowWindow(w.Hwnd(), SW_SHOWNOACTIVATE);
        UpdateWindow(w.Hwnd());
        ValidateRect(w.Hwnd(), nullptr);
        parent = Solid(w.Hwnd(), w.Root(), 1, { 10, 10, 50, 50 }, kRed);
        child = Solid(w.Hwnd(), parent, 2, { 40, 40, 80, 80 }, kBlue); // sticks out; visible part 40..50
        ValidateRect(w.Hwnd(), nullptr);
        PumpClearDirtyMarks(w.Hwnd(), nullptr);
    }
    RECT Update() {
        RECT r;
        GetUpdateRect(w.Hwnd(), &r, FALSE);
        return r;
    }
    TesFrameworkWindow w;
    PumpObject* parent = nullptr;
    PumpObject* child = nullptr;
};

TEST_F(InvalidateTest, ChildThenParentInvalidatesBoth) {
    PumpInvalidateObject(w.Hwnd(), child);
    RECT r = Update();
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right, 50); // clipped by its parent
    PumpInvalidateObject(w.Hwnd(), parent);
    EXPECT_TRUE(child->state & PUMP_OBJ_INVALIDATED);
    EXPECT_TRUE(parent->state & PUMP_OBJ_INVALIDATED);
    r = Update();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 50);
}

TEST_F(InvalidateTest, ParentThenChildMarksOnlyTheParent) {
    PumpInvalidateObject(w.Hwnd(), parent);
    PumpInvalidateObject(w.Hwnd(), child);
    EXPECT_TRUE(parent->state & PUMP_OBJ_INVALIDATED);
    EXPECT_FALSE(child->state & PUMP_OBJ_INVALIDATED);
    PumpClearDirtyMarks(w.Hwnd(), nullptr);
    EXPECT_FALSE(parent->state & PUMP_OBJ_INVALIDATED);
}

TEST_F(InvalidateTest, HiddenObjectsAreNeverInvalidated) {
    PumpMarkObjectClean(w.Hwnd(), parent); // invalidates, then hides
    EXPECT_TRUE(parent->block.flags & PUMP_ATTR_HIDDEN);
    PumpClearDirtyMarks(w.Hwnd(), nullptr);
    ValidateRect(w.Hwnd(), nullptr);
    PumpInvalidateObject(w.Hwnd(), child);
    EXPECT_FALSE(child->state & PUMP_OBJ_INVALIDATED);
    RECT r = Update();
    EXPECT_TRUE(IsRectEmpty(&r));
    PumpMarkObjectDirty(w.Hwnd(), parent); // shows again, and schedules its area
    EXPECT_FALSE(parent->block.flags & PUMP_ATTR_HIDDEN);
    r = Update();
    EXPECT_FALSE(IsRectEmpty(&r));
}

TEST_F(InvalidateTest, RemovingTheChildrenSchedulesTheAreasOfThoseShown) {
    Solid(w.Hwnd(), w.Root(), 3, { 100, 60, 120, 80 }, kGreen);
    Solid(w.Hwnd(), w.Root(), 4, { 150, 100, 170, 120 }, kGreen, PUMP_ATTR_HIDDEN);
    ValidateRect(w.Hwnd(), nullptr);
    PumpClearDirtyMarks(w.Hwnd(), nullptr);
    PumpRemoveObjectChildren(w.Hwnd(), w.Root());
    EXPECT_EQ(w.Root()->firstChild, nullptr);
    RECT r = Update();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 120) << "the hidden child's place is not scheduled";
    EXPECT_EQ(r.bottom, 80);
}

// The window is told the shown children's own areas, each cut to its parents, and nothing
// between them; children already scheduled and those of a scheduled parent add nothing new.
TEST_F(InvalidateTest, RemovingTheChildrenSchedulesExactlyTheirShownAreas) {
    Solid(w.Hwnd(), parent, 3, {12, 12, 20, 20}, kGreen);
    Solid(w.Hwnd(), parent, 4, {30, 12, 38, 20}, kGreen, PUMP_ATTR_HIDDEN);
    ValidateRect(w.Hwnd(), nullptr);
    PumpClearDirtyMarks(w.Hwnd(), nullptr);
    PumpRemoveObjectChildren(w.Hwnd(), parent);
    EXPECT_EQ(parent->firstChild, nullptr);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w.Hwnd(), update, FALSE);
    struct {
        POINT at;
        bool scheduled;
        const char* what;
    } const cases[] = {
        {{15, 15}, true, "the first child"},
        {{45, 45}, true, "the part of the second child inside its parent"},
        {{60, 60}, false, "the part of the second child outside its parent"},
        {{34, 15}, false, "the hidden child"},
        {{25, 30}, false, "the parent between its children"},
    };
    for (const auto& c : cases) EXPECT_EQ(PtInRegion(update, c.at.x, c.at.y) != 0, c.scheduled) << c.what;
    DeleteObject(update);
}

TEST_F(InvalidateTest, UpdateRectIsTheForcedOneWhenSet) {
    PumpInvalidateObject(w.Hwnd(), parent);
    RECT r;
    PumpGetUpdateRect(w.Hwnd(), &r);
    EXPECT_EQ(r.left, 10);
    w.Record()->forcedUpdate = { 1, 2, 3, 4 };
    PumpGetUpdateRect(w.Hwnd(), &r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
    SetRectEmpty(&w.Record()->forcedUpdate);
}

TEST_F(InvalidateTest, MovingWithInvalidateSchedulesOldAndNewPlaces) {
    PumpMoveObject(w.Hwnd(), parent, 100, 0, 1);
    RECT r = Update();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 150);
}

TEST_F(PaintTest, NestedSharedDCIsGivenBackAfterLastRelease) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    HDC a = PumpGetSharedDC(h);
    HDC b = PumpGetSharedDC(h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(w.Record()->sharedDCCount, 2u);
    PumpReleaseSharedDC(h);
    EXPECT_EQ(w.Record()->sharedDC, a);
    PumpReleaseSharedDC(h);
    EXPECT_EQ(w.Record()->sharedDC, nullptr);
}

static std::vector<DWORD> g_changed;

INT_PTR RecordChanged(HWND, HDC, PumpObject*, Attr*, DWORD changed) {
    g_changed.push_back(changed);
    return 1;
}

TEST_F(PaintTest, StatePaintRedrawsOnlyPaintedObjectsWithTheChangedFlag) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    g_changed.clear();
    PumpObject* o = Solid(h, w.Root(), 1, { 0, 0, 20, 20 }, kRed, 0, Fill, RecordChanged);
    EXPECT_EQ(PumpInvalidateObjectFlag(h, o, PUMP_ATTR_SELECTED), 1);
    EXPECT_TRUE(g_changed.empty()); // never painted yet
    o->state &= ~PUMP_OBJ_NEW;
    EXPECT_EQ(PumpInvalidateObjectFlag(h, o, PUMP_ATTR_SELECTED), 1);
    EXPECT_EQ(g_changed, std::vector<DWORD>({ PUMP_ATTR_SELECTED }));
}

TEST_F(PaintTest, PaintingOneObjectUsesItsOwnCallbackOnly) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpObject* p = Solid(h, w.Root(), 1, { 0, 0, 20, 20 }, kRed);
    Solid(h, p, 2, { 0, 0, 10, 10 }, kBlue);
    EXPECT_EQ(PumpPaintObjectTree(h, p), 1);
    EXPECT_EQ(Calls(), std::vector<uintptr_t>({ 1 }));
    EXPECT_EQ(w.Record()->sharedDC, nullptr);
}

}  // namespace
