// The priority pictures of task rows: which bitmap and stock index each priority, style and
// text size takes, and that each is in the resource library at its set's size.
#include <gtest/gtest.h>

#include "sections/todo/todo_tasks.h"
#include "tsutil.h"

namespace {

TEST(TodoPriorityBitmaps, EachPriorityStyleAndTextSizeTakesItsPicture) {
    const struct {
        int priority, style, textSize;
        UINT bitmap;
        int stock;
        int size;
    } kRows[] = {
        {0, 0, 2, 2325, 218, 12}, {0, 1, 2, 2326, 218, 12}, {1, 2, 2, 2330, 219, 12}, {2, 1, 2, 2332, 220, 12},
        {3, 2, 2, 2334, 221, 12}, {7, 1, 2, 2334, 221, 12}, {0, 0, 1, 2340, 222, 16}, {1, 1, 0, 2344, 223, 16},
        {2, 2, 1, 2348, 224, 16}, {3, 1, 1, 2349, 225, 16}, {-1, 0, 0, 2349, 225, 16},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(std::to_string(row.priority) + "," + std::to_string(row.style) + "," + std::to_string(row.textSize));
        int stock = 0;
        EXPECT_EQ(TodoPriorityBitmap(row.priority, row.style, row.textSize, &stock), row.bitmap);
        EXPECT_EQ(stock, row.stock);
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(row.bitmap));
        ASSERT_TRUE(bitmap) << "in the resource library";
        BITMAP info = {};
        ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, row.size);
        EXPECT_EQ(info.bmHeight, row.size);
        DeleteObject(bitmap);
    }
}

}  // namespace
