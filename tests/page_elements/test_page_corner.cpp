// The page corner: its kinds as a table, and on the real window the corner that page
// building places at the outer bottom corner, drawn there, folding the page out and back.
#include "page_fixture.h"

#include <string>

#include "book_handlers.h"
#include "pixels.h"
#include "tsutil.h"

namespace {

// Checks the page corner from its table of kinds to its behaviour on a laid-out window. Side and
// page mode select a kind, which fixes the picture drawn and the mode a click changes to. The
// window tests find the current corner through the window data, compare its painted pixels with
// the picture resource, then click it and look at the page mode and the new corner. Folding,
// removing a page or laying out again can replace the corner, so it is fetched anew after such
// steps.
TEST(PageCornerKinds, EachSideAndModePicksItsKindPictureAndFold) {
    // Modes 1 and 2 share one kind per side, whose click returns to mode 0. In mode 0 the left
    // page's corner leads to mode 1 and the right page's to mode 2.
    struct Row {
        BOOL rightPage;
        int pageMode;
        uintptr_t kind;
        UINT bitmap;
        int clickMode;
    } rows[] = {
        {FALSE, 1, 0x80000198, 1802, 0}, {FALSE, 2, 0x80000198, 1802, 0}, {TRUE, 1, 0x80000199, 1803, 0},
        {TRUE, 2, 0x80000199, 1803, 0},  {FALSE, 0, 0x8000019a, 1800, 1}, {TRUE, 0, 0x8000019b, 1801, 2},
    };
    for (const Row& row : rows) {
        const BookPageCornerKind* k = BookPageCornerFor(row.rightPage, row.pageMode);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->kind, row.kind) << row.rightPage << " mode " << row.pageMode;
        EXPECT_EQ(k->bitmap, row.bitmap);
        EXPECT_EQ(k->clickMode, row.clickMode);
        // Pointers are compared, so looking up by kind must give the very same table entry as
        // looking up by side and mode.
        EXPECT_EQ(BookPageCornerByKind(row.kind), k);
    }
    EXPECT_EQ(BookPageCornerByKind(0x8000019c), nullptr);
    EXPECT_EQ(BookPageCornerByKind(0), nullptr);
}

using PageCornerTest = PageElementsTest;

RECT Rect(PumpObject* o) { return PumpObjectAttributes(o)->rect; }

// The corner's pixels on the window are its picture's, except where the picture is cyan.
int DifferingPixels(HWND window, PumpObject* corner, UINT bitmapId, int* opaque) {
    RECT client;
    GetClientRect(window, &client);
    // Pixels that painting leaves untouched keep this fill colour, so an undrawn corner shows up
    // as a difference wherever the picture has another colour.
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    EXPECT_NE(PumpPaintWindow(window, canvas.Dc(), nullptr, nullptr), 0);
    RECT r = Rect(corner);
    TesCanvas picture(r.right - r.left, r.bottom - r.top, RGB(0, 255, 255));
    HBITMAP bitmap = UtilLoadBitmap(UtilGetResourceModule(), bitmapId, 0);
    EXPECT_NE(bitmap, nullptr);
    HDC source = CreateCompatibleDC(picture.Dc());
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(picture.Dc(), 0, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    int differing = 0;
    *opaque = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            if (picture.Pixel(x, y) == RGB(0, 255, 255)) continue;
            // The count of compared pixels lets a caller tell a true match from a picture that was
            // cyan throughout, where no difference could be found.
            ++*opaque;
            differing += canvas.Pixel(r.left + x, r.top + y) != picture.Pixel(x, y);
        }
    return differing;
}

TEST_F(PageCornerTest, PageBuildingPutsTheCornerAtTheRightPagesOuterBottomCornerAndItIsDrawnThere) {
    PumpObject* corner = Data()->PageCornerObject;
    ASSERT_NE(corner, nullptr) << "page building keeps its corner for BookUpdatePageCornerObject";
    EXPECT_EQ(corner->parent, Data()->RightPageObject);
    SIZE size = {};
    {
        HBITMAP b = UtilLoadBitmap(UtilGetResourceModule(), 1800, 0);
        BITMAP info = {};
        // The expected size comes from picture 1800, while the pixels below are compared with
        // 1801, the picture of the right page in mode 0.
        GetObjectA(b, sizeof info, &info);
        DeleteObject(b);
        size = {info.bmWidth, info.bmHeight};
    }
    ASSERT_GT(size.cx, 0);
    RECT page = Rect(Data()->RightPageObject);
    EXPECT_EQ(TesRectText(Rect(corner)),
              TesRectText({page.right - size.cx, page.bottom - size.cy, page.right, page.bottom}));
    struct PumpObjectAttributes* attr = PumpObjectAttributes(corner);
    EXPECT_EQ(attr->kindWords[1], (uintptr_t)0x8000019b);
    EXPECT_NE(attr->cursor, 0u);
    EXPECT_EQ(attr->keyData, (uintptr_t)Book().Pages(0)) << "the section whose entries it offers to move";
    int opaque = 0;
    EXPECT_EQ(DifferingPixels(Hwnd(), corner, 1801, &opaque), 0) << "the corner's picture is on the window";
    EXPECT_GT(opaque, 0);
}

TEST_F(PageCornerTest, OverACoverTheCornerIsNeitherDrawnNorClickable) {
    ASSERT_EQ(BookTurnTo(Hwnd(), 6, nullptr, 0, 1), 1);
    ASSERT_EQ(Data()->RightSection, Book().Front());
    PumpObject* corner = Data()->PageCornerObject;
    ASSERT_NE(corner, nullptr);
    // Comparing with the whole mask requires both flag bits; a plain non-zero test would pass with
    // just one.
    EXPECT_EQ(PumpObjectAttributes(corner)->flags & 0x10000400, 0x10000400u);
    // What the window shows there is the same with the corner taken out of the picture.
    RECT client, r = Rect(corner);
    GetClientRect(Hwnd(), &client);
    TesCanvas with(client.right, client.bottom), without(client.right, client.bottom);
    ASSERT_NE(PumpPaintWindow(Hwnd(), with.Dc(), nullptr, nullptr), 0);
    PumpMarkObjectClean(Hwnd(), corner);
    ASSERT_NE(PumpPaintWindow(Hwnd(), without.Dc(), nullptr, nullptr), 0);
    // The mark is put back so that the click below meets the corner in its usual state and not one
    // altered for the comparison.
    PumpMarkObjectDirty(Hwnd(), corner);
    int differing = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) differing += with.Pixel(x, y) != without.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    TesClick(Hwnd(), TesCentre(Rect(corner)));
    EXPECT_EQ(Data()->PageMode, 0);
}

TEST_F(PageCornerTest, AClickFoldsThePageOutAndTheCornerThenFoldsItBack) {
    PumpObject* corner = Data()->PageCornerObject;
    ASSERT_NE(corner, nullptr);
    TesClick(Hwnd(), TesCentre(Rect(corner)));
    EXPECT_EQ(Data()->PageMode, 2) << "the right page folds out over the spread";
    // The fold may have built a new corner, so the pointer is read again and not carried over from
    // before the click.
    corner = Data()->PageCornerObject;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->parent, Data()->RightPageObject);
    EXPECT_EQ(PumpObjectAttributes(corner)->kindWords[1], (uintptr_t)0x80000199) << "the corner follows the mode";
    RECT page = Rect(Data()->RightPageObject);
    EXPECT_EQ(Rect(corner).right, page.right);
    EXPECT_EQ(Rect(corner).bottom, page.bottom);
    int opaque = 0;
    EXPECT_EQ(DifferingPixels(Hwnd(), corner, 1803, &opaque), 0);

    TesClick(Hwnd(), TesCentre(Rect(corner)));
    EXPECT_EQ(Data()->PageMode, 0) << "and back";
    EXPECT_EQ(PumpObjectAttributes(Data()->PageCornerObject)->kindWords[1], (uintptr_t)0x8000019b);
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(PageCornerTest, WithTheLeftPageFoldedOutTheCornerSitsAtItsOuterCornerAndUnfolds) {
    ASSERT_TRUE(BookFoldPage(Hwnd(), 1));
    PumpObject* corner = Data()->PageCornerObject;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->parent, Data()->LeftPageObject);
    RECT page = Rect(Data()->LeftPageObject);
    // The left page's outer edge is its left one, so the corner is checked against page.left here
    // and against page.right when the right page folds out.
    EXPECT_EQ(Rect(corner).left, page.left);
    EXPECT_EQ(Rect(corner).bottom, page.bottom);
    EXPECT_EQ(PumpObjectAttributes(corner)->kindWords[1], (uintptr_t)0x80000198);
    int opaque = 0;
    EXPECT_EQ(DifferingPixels(Hwnd(), corner, 1802, &opaque), 0);
    TesClick(Hwnd(), TesCentre(Rect(corner)));
    EXPECT_EQ(Data()->PageMode, 0);
    EXPECT_EQ(Data()->PageCornerObject->parent, Data()->RightPageObject);
}

TEST_F(PageCornerTest, TheWindowForgetsItsCornerWhenItsPageGoesAndTheNextLayoutMakesANewOne) {
    ASSERT_NE(Data()->PageCornerObject, nullptr);
    // The corner is a child of the page and goes with it. The window data must drop its pointer,
    // or later code would use a destroyed object.
    ASSERT_TRUE(PumpRemoveObject(Hwnd(), Data()->RightPageObject));
    EXPECT_EQ(Data()->PageCornerObject, nullptr);
    // A different width gives the window a size change to act on, and the layout that follows
    // builds the page and its corner again.
    Resize(820, 600);
    ASSERT_NE(Data()->PageCornerObject, nullptr);
    EXPECT_EQ(Data()->PageCornerObject->parent, Data()->RightPageObject);
}

TEST_F(PageCornerTest, ACornerOfUnknownKindRefusesTheClick) {
    PumpObject* corner = Data()->PageCornerObject;
    ASSERT_NE(corner, nullptr);
    // This value matches no kind in the table. The handler is called directly so that its
    // PUMP_FAIL can be seen, and the page mode must stay as it was.
    PumpObjectAttributes(corner)->kindWords[1] = 0x12345;
    PumpMsg msg = PumpMsg();
    msg.window = Hwnd();
    EXPECT_EQ(BookPageCornerClick(&msg, corner, PumpObjectAttributes(corner)), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    EXPECT_EQ(Data()->PageMode, 0);
    UtilClearError();
}

TEST_F(PageCornerTest, ACornerStandingOnNoPageCannotBeMade) {
    struct PumpObjectAttributes a = {};
    a.type = 23;
    a.rect = {0, 0, 10, 10};
    // A null parent means there is no page above the corner. The creation handler fails, which
    // makes the whole append return null with error 1.
    EXPECT_EQ(PumpAppendChildObject(Hwnd(), nullptr, &a, nullptr, nullptr), nullptr);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}

}  // namespace
