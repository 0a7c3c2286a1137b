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
