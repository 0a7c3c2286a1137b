// Bitmaps and icons of the resource library: present, with the geometry their table
// states, and drawn so that each cell of a strip can be told apart on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "res_tables.h"
#include "tsutil.h"

namespace {

struct BitmapGuard {
    HBITMAP h;
    ~BitmapGuard() { if (h) DeleteObject(h); }
};

struct IconGuard {
    HICON h;
    ~IconGuard() { if (h) DestroyIcon(h); }
};

// Top-down 0x00RRGGBB pixels of a bitmap.
std::vector<DWORD> ReadPixels(HBITMAP bmp, int width, int height) {
    std::vector<DWORD> pixels((size_t)width * height);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bmp, 0, height, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (lines != height) pixels.clear();
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

}  // namespace

TEST(ResourceBitmaps, EveryListedBitmapLoadsWithItsStatedSize) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        long id = row.Int("id");
        BitmapGuard bmp{UtilLoadBitmap(ResModule(), (UINT)id, 0)};
        ASSERT_NE(bmp.h, nullptr) << row.where << ": bitmap " << id << " is missing";
        BITMAP info = {};
        ASSERT_EQ(GetObjectA(bmp.h, sizeof info, &info), (int)sizeof info) << row.where;
        EXPECT_EQ(info.bmWidth, row.Int("cols") * row.Int("cell_w")) << row.where;
        EXPECT_EQ(info.bmHeight, row.Int("rows") * row.Int("cell_h")) << row.where;
    }
}

TEST(ResourceBitmaps, EachCellHasItsOwnFillInsideItsBorder) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        long id = row.Int("id"), cols = row.Int("cols"), rows = row.Int("rows");
        long cw = row.Int("cell_w"), ch = row.Int("cell_h");
        BitmapGuard bmp{UtilLoadBitmap(ResModule(), (UINT)id, 0)};
        ASSERT_NE(bmp.h, nullptr) << row.where;
        std::vector<DWORD> px = ReadPixels(bmp.h, (int)(cols * cw), (int)(rows * ch));
        ASSERT_FALSE(px.empty()) << row.where;
        auto at = [&](long x, long y) { return px[(size_t)(y * cols * cw + x)]; };
        const std::string& key = row.Get("key");
        std::set<DWORD> fills;
        for (long r = 0; r < rows; ++r)
            for (long c = 0; c < cols; ++c) {
                long x0 = c * cw, y0 = r * ch;
                DWORD corner = at(x0, y0), inner = at(x0 + cw - 2, y0 + ch - 2);
                // Every corner of the cell is border: a picture stored upside down or shifted shows here.
                EXPECT_EQ(at(x0 + cw - 1, y0 + ch - 1), corner) << row.where << " cell " << r * cols + c;
                EXPECT_EQ(at(x0 + cw - 1, y0), corner) << row.where << " cell " << r * cols + c;
                if (key != "-") {
                    EXPECT_EQ(corner, std::strtoul(key.c_str(), nullptr, 16)) << row.where;
                }
                if (cw < 3 || ch < 3) continue;  // no inside to sample
                EXPECT_NE(inner, corner) << row.where << " cell " << r * cols + c << " has no fill";
                EXPECT_TRUE(fills.insert(inner).second) << row.where << " cell " << r * cols + c
                                                        << " has the fill of another cell";
            }
    }
}

TEST(ResourceIcons, EveryListedIconHoldsOneImageForEachStatedSize) {
    ResTable table = ResReadTable("icons.tsv", {"id", "sizes"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    HMODULE res = ResModule();
    for (const ResRow& row : table.rows) {
        long id = row.Int("id");
        HRSRC found = FindResourceA(res, MAKEINTRESOURCEA(id), (LPCSTR)RT_GROUP_ICON);
        ASSERT_NE(found, nullptr) << row.where << ": icon " << id << " is missing";
        const BYTE* dir = (const BYTE*)LockResource(LoadResource(res, found));
        ASSERT_NE(dir, nullptr) << row.where;
        // The group directory: a 6-byte head, then 14 bytes per image, width first (0 = 256).
        int count = *(const WORD*)(dir + 4);
        std::set<long> stored;
        for (int i = 0; i < count; ++i) stored.insert(dir[6 + 14 * i] ? dir[6 + 14 * i] : 256);
        std::vector<long> sizes = ResSplitNumbers(row.Get("sizes"));
        EXPECT_EQ(stored, std::set<long>(sizes.begin(), sizes.end())) << row.where;
        for (long size : sizes) {
            // The loader must find an image of exactly this size, not stretch another one.
            int image = LookupIconIdFromDirectoryEx((PBYTE)dir, TRUE, (int)size, (int)size, LR_DEFAULTCOLOR);
            HRSRC one = FindResourceA(res, MAKEINTRESOURCEA(image), (LPCSTR)RT_ICON);
            ASSERT_NE(one, nullptr) << row.where << " size " << size;
            const BITMAPINFOHEADER* head = (const BITMAPINFOHEADER*)LockResource(LoadResource(res, one));
            ASSERT_NE(head, nullptr) << row.where;
            EXPECT_EQ(head->biWidth, size) << row.where;
            EXPECT_EQ(head->biHeight, 2 * size) << row.where;  // colour and mask
            IconGuard icon{(HICON)LoadImageA(res, MAKEINTRESOURCEA(id), IMAGE_ICON, (int)size, (int)size, 0)};
            ASSERT_NE(icon.h, nullptr) << row.where << " size " << size;
            ICONINFO info = {};
            ASSERT_TRUE(GetIconInfo(icon.h, &info)) << row.where;
            BITMAP bm = {};
            GetObjectA(info.hbmColor, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, size) << row.where;
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    }
}

TEST(ResourceCursors, EveryListedCursorLoadsWithItsHotSpotAndSeeThroughCorner) {
    ResTable table = ResReadTable("cursors.tsv", {"id", "hot_x", "hot_y"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    ASSERT_FALSE(table.rows.empty());
    HMODULE res = ResModule();
    for (const ResRow& row : table.rows) {
        long id = row.Int("id");
        HCURSOR cursor = (HCURSOR)LoadImageA(res, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 32, 32, LR_SHARED);
        ASSERT_NE(cursor, nullptr) << row.where << ": cursor " << id << " is missing";
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << row.where;
        EXPECT_FALSE(info.fIcon) << row.where;
        EXPECT_EQ((long)info.xHotspot, row.Int("hot_x")) << row.where;
        EXPECT_EQ((long)info.yHotspot, row.Int("hot_y")) << row.where;
        // The top-right corner lets the screen through; the top-left one is drawn.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, info.hbmMask);
        EXPECT_EQ(GetPixel(dc, 31, 0), RGB(255, 255, 255)) << row.where;
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << row.where;
        SelectObject(dc, old);
        DeleteDC(dc);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}
