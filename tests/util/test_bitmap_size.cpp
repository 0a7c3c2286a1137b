// A bitmap's size read from its stored header agrees with the bitmap made from it, for every
// bitmap of the resource library; a missing bitmap has no size.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tsutil.h"
#include "util_bitmap_size.h"

namespace {

BOOL CALLBACK CollectBitmapId(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
    if (IS_INTRESOURCE(name)) ((std::vector<UINT>*)list)->push_back((UINT)(UINT_PTR)name);
    return TRUE;
}

}  // namespace

TEST(BitmapSize, EveryBitmapOfTheResourceLibraryMeasuresAsTheBitmapMadeFromIt) {
    HMODULE res = UtilGetResourceModule();
    ASSERT_NE(res, nullptr);
    std::vector<UINT> ids;
    EnumResourceNamesA(res, (LPCSTR)RT_BITMAP, CollectBitmapId, (LONG_PTR)&ids);
    ASSERT_GT(ids.size(), 10u) << "the resource library's bitmaps are listed";
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        HBITMAP made = UtilLoadBitmap(res, id, 0);
        ASSERT_NE(made, nullptr);
        BITMAP info = {};
        ASSERT_TRUE(GetObjectA(made, sizeof info, &info));
        DeleteObject(made);
        SIZE size = {-1, -1};
        ASSERT_TRUE(UtilGetBitmapSize(res, id, &size));
        EXPECT_EQ(size.cx, info.bmWidth);
        EXPECT_EQ(size.cy, info.bmHeight);
    }
}

TEST(BitmapSize, AMissingBitmapHasNoSize) {
    static const UINT kMissing[] = {0xFFF0, 0xFFF1};
    for (UINT id : kMissing) {
        SIZE size = {7, 7};
        EXPECT_FALSE(UtilGetBitmapSize(UtilGetResourceModule(), id, &size));
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
    }
    EXPECT_FALSE(UtilGetBitmapSize(UtilGetResourceModule(), 1, nullptr));
}

namespace {

BITMAPINFO BottomUp32(int w, int h) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return bi;
}

// The bitmap the system's loader makes of a resource, copied into a 32-bit DIB section as the
// library keeps the pictures it loads on a true-colour display.
HBITMAP LoadThroughTheSystem(HMODULE module, UINT id) {
    HBITMAP loaded = (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    if (!loaded) return nullptr;
    BITMAP bm = {};
    GetObjectA(loaded, sizeof bm, &bm);
    BITMAPINFO bi = BottomUp32(bm.bmWidth, bm.bmHeight);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, loaded), oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(loaded);
    return copy;
}

// Every byte of the bitmap's pixels, read back as 32-bit rows.
std::vector<DWORD> RawPixelsOf(HBITMAP bitmap, int w, int h) {
    std::vector<DWORD> pixels((size_t)w * h, 0xDEADBEEF);
    BITMAPINFO bi = BottomUp32(w, h);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != h) pixels.clear();
    return pixels;
}

}  // namespace

// The library reads its 24-bit pictures itself on a 32-bit display; what it makes must be the
// bitmap the system's loader and the copy made before, pixel for pixel, for every picture.
TEST(BitmapLoad, EveryBitmapOfTheResourceLibraryLoadsAsTheSystemsLoaderMadeIt) {
    HMODULE res = UtilGetResourceModule();
    ASSERT_NE(res, nullptr);
    HDC screen = GetDC(nullptr);
    int displayBits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(displayBits, 32) << "the tests' display is true colour";
    std::vector<UINT> ids;
    EnumResourceNamesA(res, (LPCSTR)RT_BITMAP, CollectBitmapId, (LONG_PTR)&ids);
    ASSERT_GT(ids.size(), 10u);
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        HBITMAP made = UtilLoadBitmap(res, id, 0);
        HBITMAP reference = LoadThroughTheSystem(res, id);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(reference, nullptr);
        DIBSECTION a = {}, b = {};
        ASSERT_EQ(GetObjectA(made, sizeof a, &a), (int)sizeof a) << "a DIB section, drawn without asking the display";
        ASSERT_EQ(GetObjectA(reference, sizeof b, &b), (int)sizeof b);
        EXPECT_EQ(a.dsBm.bmBitsPixel, 32);
        EXPECT_EQ(a.dsBm.bmWidth, b.dsBm.bmWidth);
        EXPECT_EQ(a.dsBm.bmHeight, b.dsBm.bmHeight);
        EXPECT_EQ(a.dsBmih.biHeight, b.dsBmih.biHeight) << "the same row order";
        std::vector<DWORD> got = RawPixelsOf(made, a.dsBm.bmWidth, a.dsBm.bmHeight);
        std::vector<DWORD> want = RawPixelsOf(reference, b.dsBm.bmWidth, b.dsBm.bmHeight);
        ASSERT_FALSE(want.empty());
        EXPECT_TRUE(got == want);
        DeleteObject(made);
        DeleteObject(reference);
    }
}

// A picture the library does not read itself still comes from the system's loader: the
// mapped 3-D colours, and a resource that is not there.
TEST(BitmapLoad, MappedColoursAndMissingPicturesGoThroughTheSystem) {
    HMODULE res = UtilGetResourceModule();
    std::vector<UINT> ids;
    EnumResourceNamesA(res, (LPCSTR)RT_BITMAP, CollectBitmapId, (LONG_PTR)&ids);
    ASSERT_FALSE(ids.empty());
    HBITMAP mapped = UtilLoadBitmap(res, ids[0], 1);
    ASSERT_NE(mapped, nullptr);
    DeleteObject(mapped);
    EXPECT_EQ(UtilLoadBitmap(res, 0xFFF0, 0), nullptr);
    EXPECT_EQ(UtilLoadBitmap(res, 0xFFF0, 1), nullptr);
}
