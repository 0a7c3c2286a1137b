// Memory DCs lent from the thread's store: a borrower never sees what the one before it left
// in the DC, objects it selected can be deleted once it gives the DC back, and a DC whose
// state cannot be put back, or that was not lent here, is deleted instead of kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "tsutil.h"

namespace {

// GetObjectType gives 0 for a handle that no longer names a GDI object. Ask soon after the return,
// as Windows may use a handle value again for a new object.
bool Deleted(HDC dc) { return GetObjectType(dc) == 0; }

TEST(MemoryDC, TheNextBorrowerGetsTheDcAsNewWhateverTheLastOneChanged) {
    // An untouched memory DC supplies the default bitmap and font to compare with later. Both are
    // stock objects, so their handles stay good after this DC is deleted.
    HDC fresh = CreateCompatibleDC(nullptr);
    HGDIOBJ stockBitmap = GetCurrentObject(fresh, OBJ_BITMAP);
    HGDIOBJ stockFont = GetCurrentObject(fresh, OBJ_FONT);
    DeleteDC(fresh);

    HDC dc = UtilBorrowMemoryDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), (DWORD)OBJ_MEMDC);
    HBITMAP picture = CreateBitmap(4, 4, 1, 32, nullptr);
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HRGN clip = CreateRectRgn(0, 0, 2, 2);
    SelectObject(dc, picture);
    SelectObject(dc, font);
    SelectClipRgn(dc, clip);
    SetMapMode(dc, MM_LOENGLISH);
    SetViewportOrgEx(dc, 7, 9, nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    // Giving the DC back must go past this extra level to the state it was lent in; undoing just
    // the latest save would bring back the borrower's own settings.
    SaveDC(dc);  // a save of the borrower's own, left unbalanced
    UtilReturnMemoryDC(dc);
    // DeleteObject fails for a bitmap still selected into a DC, so success shows that the return
    // took it out.
    EXPECT_TRUE(DeleteObject(picture)) << "the picture left the DC as it went back";
    EXPECT_TRUE(DeleteObject(font));
    // SelectClipRgn works on a copy of the region, so this handle was the test's to delete all
    // along and proves nothing about the DC.
    DeleteObject(clip);

    HDC again = UtilBorrowMemoryDC(nullptr);
    ASSERT_EQ(again, dc) << "the store lends the DC out again";
    EXPECT_EQ(GetCurrentObject(again, OBJ_BITMAP), stockBitmap);
    EXPECT_EQ(GetCurrentObject(again, OBJ_FONT), stockFont);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(again, probe), 0) << "no clip region";
    DeleteObject(probe);
    // Starts at -1 so that the zeros checked below must come from the call.
    POINT origin = {-1, -1};
    GetViewportOrgEx(again, &origin);
    EXPECT_EQ(GetMapMode(again), MM_TEXT);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(GetTextColor(again), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(again), OPAQUE);
    UtilReturnMemoryDC(again);
}

TEST(MemoryDC, NestedBorrowsAreApartAndMayGoBackInAnyOrder) {
    HDC a = UtilBorrowMemoryDC(nullptr);
    HDC b = UtilBorrowMemoryDC(nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    SetTextColor(a, RGB(9, 9, 9));
    // The DC lent first goes back first, so the store cannot rely on last-out, first-in order.
    UtilReturnMemoryDC(a);
    EXPECT_EQ(GetTextColor(b), RGB(0, 0, 0)) << "the other DC kept its own state";
    UtilReturnMemoryDC(b);
    EXPECT_FALSE(Deleted(a));
    EXPECT_FALSE(Deleted(b));
}

TEST(MemoryDC, ADcGivenBackTwiceStaysWholeAndIsLentOnce) {
    HDC dc = UtilBorrowMemoryDC(nullptr);
    ASSERT_NE(dc, nullptr);
    UtilReturnMemoryDC(dc);
    UtilReturnMemoryDC(dc);
    EXPECT_FALSE(Deleted(dc)) << "the second giving back leaves the waiting DC alone";
    // Had the second return put the DC in the store again, these two borrows would both get it.
    HDC a = UtilBorrowMemoryDC(nullptr);
    HDC b = UtilBorrowMemoryDC(nullptr);
    EXPECT_NE(a, b) << "one DC is never lent to two borrowers";
    UtilReturnMemoryDC(b);
    UtilReturnMemoryDC(a);
}

TEST(MemoryDC, AStateThatCannotBePutBackIsNotLentAgain) {
    HDC dc = UtilBorrowMemoryDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // RestoreDC succeeds only if a saved state exists, and this borrower saved none, so the level
    // it takes is one made before the DC was lent. With that gone there is nothing to return to,
    // and the DC is deleted.
    ASSERT_TRUE(RestoreDC(dc, -1)) << "the borrower restores past its own saves";
    UtilReturnMemoryDC(dc);
    EXPECT_TRUE(Deleted(dc));
}

TEST(MemoryDC, ADcFromAnotherThreadOrBeyondTheStoreIsDeleted) {
    HDC made = CreateCompatibleDC(nullptr);
    UtilReturnMemoryDC(made);
    EXPECT_TRUE(Deleted(made)) << "never lent: given back means deleted";

    HDC lentElsewhere = nullptr;
    // The join makes sure the handle is written before this thread reads it.
    std::thread([&] { lentElsewhere = UtilBorrowMemoryDC(nullptr); }).join();
    ASSERT_NE(lentElsewhere, nullptr);
    UtilReturnMemoryDC(lentElsewhere);
    EXPECT_TRUE(Deleted(lentElsewhere)) << "another thread's loan is not this store's";

    std::vector<HDC> many;
    // All twelve are out at the same time, so the store has to supply twelve different DCs before
    // any comes back.
    for (int i = 0; i < 12; ++i) many.push_back(UtilBorrowMemoryDC(nullptr));
    for (HDC dc : many) UtilReturnMemoryDC(dc);
    int kept = 0;
    // Counted only after every return. The checks accept 1 to 11 kept, so the store's exact limit
    // can change without breaking the test.
    for (HDC dc : many) kept += Deleted(dc) ? 0 : 1;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 12) << "the store keeps a few, not every DC a deep paint held";
}

TEST(MemoryDC, APrinterLikeReferenceGetsADcOfItsOwn) {
    // A metafile DC serves as a reference that is not the screen, so no printer has to be
    // installed.
    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(metafile, nullptr);
    HDC dc = UtilBorrowMemoryDC(metafile);
    ASSERT_NE(dc, nullptr);
    UtilReturnMemoryDC(dc);
    EXPECT_TRUE(Deleted(dc)) << "a DC made for another device is not kept for the screen's borrowers";
    // Closing ends the metafile DC and yields a separate metafile handle, which needs its own
    // delete.
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
}

}  // namespace
