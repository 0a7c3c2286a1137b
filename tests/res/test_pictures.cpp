// Bitmaps, icons and cursors of the resource library: present, with the geometry their table
// states, drawn (not left as placeholders), with the key colour exactly where the code masks
// one, and drawn so that each cell of a strip can be told apart on screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "res_tables.h"
#include "tsutil.h"
#include "util_dib.h"

namespace {

// Compares bitmaps, icons and cursors loaded from the resource library with the rows of their
// tables. A test reads its table, stops if that fails, then loads the resources row by row;
// picture contents are checked on flat pixel arrays fetched through ReadPixels. The build's report
// of art and placeholders decides which bitmaps get the border-and-fill check, and makes rows
// still undrawn fail. The guards release their handles at the end of a loop round, also when a
// fatal assertion leaves the test early; a copied guard would release its handle twice.
struct BitmapGuard {
    HBITMAP h;
    ~BitmapGuard() { if (h) DeleteObject(h); }
};

// For icons the caller owns, such as those LoadImageA makes without LR_SHARED. Handles from
// LoadCursorA are shared and must not be given to a guard like this.
struct IconGuard {
    HICON h;
    ~IconGuard() { if (h) DestroyIcon(h); }
};

// Top-down 0x00RRGGBB pixels of a bitmap.
std::vector<DWORD> ReadPixels(HBITMAP bmp, int width, int height) {
    std::vector<DWORD> pixels((size_t)width * height);
    BITMAPINFO bi = UtilTopDownDib32(width, height);
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bmp, 0, height, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A short read gives an empty vector instead of partly filled pixels, so callers test for
    // empty before they index.
    if (lines != height) pixels.clear();
    // The top byte of a 32-bit DIB pixel carries no colour; clearing it lets pixels be compared
    // directly with key colours.
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// "bitmap 57" -> "art" or "placeholder", as the build found the drawings.
std::map<std::string, std::string> ReadArtSources(std::string* error) {
    // The kind is part of the map key because a bitmap, an icon and a cursor may share a number. A
    // read failure is passed out through error, which callers check before they use the map.
    std::map<std::string, std::string> sources;
    ResTable art = ResReadTable("art_rows.tsv", {"kind", "id", "source"});
    *error = art.error;
    for (const ResRow& row : art.rows) sources[row.Get("kind") + " " + row.Get("id")] = row.Get("source");
    return sources;
}

// Pixels stored row by row without padding. At does no range check: with a width of 32, pixel (3,
// 2) is element 2 * 32 + 3 = 67.
struct PixelsOf {
    long width = 0, height = 0;
    std::vector<DWORD> px;
    DWORD At(long x, long y) const { return px[(size_t)(y * width + x)]; }
};

// Takes the size from the table, not from the bitmap: 4 columns of 16 pixels are read as a width
// of 64. If the bitmap is missing or cannot be read, px is empty while width and height are still
// set, so px must be tested before At is used.
PixelsOf LoadPixels(const ResRow& row) {
    PixelsOf p;
    p.width = row.Int("cols") * row.Int("cell_w");
    p.height = row.Int("rows") * row.Int("cell_h");
    BitmapGuard bmp{UtilLoadBitmap(ResModule(), (UINT)row.Int("id"), 0)};
    if (bmp.h) p.px = ReadPixels(bmp.h, (int)p.width, (int)p.height);
    return p;
}

// Every key colour the table uses, as 0x00RRGGBB.
std::set<DWORD> KeyColours(const ResTable& table) {
    // A set, since many rows may share one key; "-" marks a row without a key and is skipped.
    std::set<DWORD> keys;
    for (const ResRow& row : table.rows)
        if (row.Get("key") != "-") keys.insert((DWORD)std::strtoul(row.Get("key").c_str(), nullptr, 16));
    return keys;
}

}  // namespace

TEST(ResourceBitmaps, EveryListedBitmapLoadsWithItsStatedSize) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        long id = row.Int("id");
        // Loaded and released once per row, so the number of open GDI handles does not grow with
        // the table.
        BitmapGuard bmp{UtilLoadBitmap(ResModule(), (UINT)id, 0)};
        ASSERT_NE(bmp.h, nullptr) << row.where << ": bitmap " << id << " is missing";
        BITMAP info = {};
        // GetObjectA returns the number of bytes it filled in; anything but the full size means
        // info cannot be relied on.
        ASSERT_EQ(GetObjectA(bmp.h, sizeof info, &info), (int)sizeof info) << row.where;
        EXPECT_EQ(info.bmWidth, row.Int("cols") * row.Int("cell_w")) << row.where;
        EXPECT_EQ(info.bmHeight, row.Int("rows") * row.Int("cell_h")) << row.where;
    }
}

TEST(ResourceBitmaps, EachCellHasItsOwnFillInsideItsBorder) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    std::string error;
    // The loop below looks rows up with [], which gives an empty string for a bitmap the build did
    // not report. Such a row is checked like a placeholder here, and
    // EveryRowIsDrawnNotAPlaceholder is the test that fails it.
    std::map<std::string, std::string> sources = ReadArtSources(&error);
    ASSERT_TRUE(error.empty()) << error;
    for (const ResRow& row : table.rows) {
        // Placeholders only: a drawn picture is checked by the tests of drawings below.
        if (sources["bitmap " + row.Get("id")] == "art") continue;
        long id = row.Int("id"), cols = row.Int("cols"), rows = row.Int("rows");
        long cw = row.Int("cell_w"), ch = row.Int("cell_h");
        BitmapGuard bmp{UtilLoadBitmap(ResModule(), (UINT)id, 0)};
        ASSERT_NE(bmp.h, nullptr) << row.where;
        std::vector<DWORD> px = ReadPixels(bmp.h, (int)(cols * cw), (int)(rows * ch));
        ASSERT_FALSE(px.empty()) << row.where;
        // Rows of the whole strip follow each other, so the stride is cols * cw and not the width
        // of one cell.
        auto at = [&](long x, long y) { return px[(size_t)(y * cols * cw + x)]; };
        const std::string& key = row.Get("key");
        // Starts empty for each bitmap: fills must differ within a strip, while two bitmaps may
        // use the same ones.
        std::set<DWORD> fills;
        for (long r = 0; r < rows; ++r)
            for (long c = 0; c < cols; ++c) {
                long x0 = c * cw, y0 = r * ch;
                // In a 16 by 16 cell at the origin the corner is (0, 0) and the inner sample (14,
                // 14), one pixel in from the border at (15, 15).
                DWORD corner = at(x0, y0), inner = at(x0 + cw - 2, y0 + ch - 2);
                // Every corner of the cell is border: a picture stored upside down or shifted shows here.
                EXPECT_EQ(at(x0 + cw - 1, y0 + ch - 1), corner) << row.where << " cell " << r * cols + c;
                EXPECT_EQ(at(x0 + cw - 1, y0), corner) << row.where << " cell " << r * cols + c;
                if (key != "-") {
                    // The border of a placeholder is painted in the key colour, so masking can be
                    // tried before the picture is drawn.
                    EXPECT_EQ(corner, std::strtoul(key.c_str(), nullptr, 16)) << row.where;
                }
                // In a cell 2 pixels wide, cw - 2 is 0 and the inner sample would land on the
                // border itself.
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
        // The pointer refers to the loaded module's own memory, so nothing is freed here.
        const BYTE* dir = (const BYTE*)LockResource(LoadResource(res, found));
        ASSERT_NE(dir, nullptr) << row.where;
        // The group directory: a 6-byte head, then 14 bytes per image, width first (0 = 256).
        int count = *(const WORD*)(dir + 4);
        std::set<long> stored;
        // The width of image 0 is at byte 6, that of image 1 at byte 20. A set makes the
        // comparison below independent of the order of images and of the sizes in the table.
        for (int i = 0; i < count; ++i) stored.insert(dir[6 + 14 * i] ? dir[6 + 14 * i] : 256);
        std::vector<long> sizes = ResSplitNumbers(row.Get("sizes"));
        EXPECT_EQ(stored, std::set<long>(sizes.begin(), sizes.end())) << row.where;
        for (long size : sizes) {
            // The loader must find an image of exactly this size, not stretch another one.
            int image = LookupIconIdFromDirectoryEx((PBYTE)dir, TRUE, (int)size, (int)size, LR_DEFAULTCOLOR);
            // The group holds only the directory; each image is an RT_ICON resource of its own,
            // found by the id the lookup returned.
            HRSRC one = FindResourceA(res, MAKEINTRESOURCEA(image), (LPCSTR)RT_ICON);
            ASSERT_NE(one, nullptr) << row.where << " size " << size;
            // Holds for an image stored as a DIB. One stored as PNG has its signature in these
            // bytes and would fail the width check.
            const BITMAPINFOHEADER* head = (const BITMAPINFOHEADER*)LockResource(LoadResource(res, one));
            ASSERT_NE(head, nullptr) << row.where;
            EXPECT_EQ(head->biWidth, size) << row.where;
            EXPECT_EQ(head->biHeight, 2 * size) << row.where;  // colour and mask
            EXPECT_EQ(head->biBitCount, 4) << row.where << ": icons are stored in 16 colours";
            // Goes through the loader as a program would, after the raw resource data has been
            // checked above.
            IconGuard icon{(HICON)LoadImageA(res, MAKEINTRESOURCEA(id), IMAGE_ICON, (int)size, (int)size, 0)};
            ASSERT_NE(icon.h, nullptr) << row.where << " size " << size;
            ICONINFO info = {};
            ASSERT_TRUE(GetIconInfo(icon.h, &info)) << row.where;
            BITMAP bm = {};
            GetObjectA(info.hbmColor, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, size) << row.where;
            // GetIconInfo makes new bitmaps for the caller; DestroyIcon does not free them, so
            // they would pile up with each size.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    }
}

TEST(ResourceCursors, EveryListedCursorLoadsWithItsHotSpot) {
    ResTable table = ResReadTable("cursors.tsv", {"id", "hot_x", "hot_y"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    ASSERT_FALSE(table.rows.empty());
    for (const ResRow& row : table.rows) {
        long id = row.Int("id");
        // Shared by the system and therefore not destroyed at the end of the round.
        HCURSOR cursor = LoadCursorA(ResModule(), MAKEINTRESOURCEA(id));
        ASSERT_NE(cursor, nullptr) << row.where << ": cursor " << id << " is missing";
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << row.where;
        // False means a cursor. For an icon the hot spot fields would only give the centre.
        EXPECT_FALSE(info.fIcon) << row.where;
        EXPECT_EQ((long)info.xHotspot, row.Int("hot_x")) << row.where;
        EXPECT_EQ((long)info.yHotspot, row.Int("hot_y")) << row.where;
        // A monochrome cursor has no colour bitmap, so the handle may be null.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
}

// Joins the three picture tables with the build's report. Undrawn rows are collected rather than
// failed one by one, so a single message names them together.
TEST(ResourceArt, EveryRowIsDrawnNotAPlaceholder) {
    std::string error;
    std::map<std::string, std::string> sources = ReadArtSources(&error);
    ASSERT_TRUE(error.empty()) << error;
    std::string missing;
    // Compared with the size of the report at the end. Each row was found in the report by then,
    // so with no id listed twice, equal numbers mean that nothing is left over: 3 rows against 4
    // reported entries fail.
    int rows_seen = 0;
    for (const char* kind : {"bitmap", "icon", "cursor"}) {
        // The kind also names the table: "bitmap" gives "bitmaps.tsv".
        std::string name = std::string(kind) + "s.tsv";
        ResTable table = ResReadTable(name.c_str(), {"id"});
        ASSERT_TRUE(table.error.empty()) << table.error;
        for (const ResRow& row : table.rows) {
            ++rows_seen;
            std::string what = std::string(kind) + " " + row.Get("id");
            // find, not []: a lookup with [] would add the missing entry and change the size
            // compared below.
            auto found = sources.find(what);
            ASSERT_NE(found, sources.end()) << row.where << ": the build did not report " << what;
            if (found->second == "art") continue;
            EXPECT_EQ(found->second, "placeholder") << row.where;
            missing += " " + what;
        }
    }
    // Every row the build reported is still in a table: no stale drawings counted.
    EXPECT_EQ((size_t)rows_seen, sources.size());
    // Printed before the check so that the list, or "none", is in the log of a passing run too.
    std::printf("rows without a drawing:%s\n", missing.empty() ? " none" : missing.c_str());
    EXPECT_EQ(missing, "") << "rows that keep their placeholder";
}

TEST(ResourceArt, KeyedPicturesShowTheKeyAndADrawingInEveryCell) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        if (row.Get("key") == "-") continue;
        // Written in hexadecimal as RRGGBB, the same layout ReadPixels returns, so no channel has
        // to be swapped.
        DWORD key = (DWORD)std::strtoul(row.Get("key").c_str(), nullptr, 16);
        PixelsOf p = LoadPixels(row);
        ASSERT_FALSE(p.px.empty()) << row.where;
        long cw = row.Int("cell_w"), ch = row.Int("cell_h");
        // The picture's height and width are whole multiples of the cell's, so the steps end
        // exactly at the edge and no cell reaches outside px.
        for (long y0 = 0; y0 < p.height; y0 += ch)
            for (long x0 = 0; x0 < p.width; x0 += cw) {
                // A pixel adds to one of the two, so in a 16 by 16 cell they sum to 256, and both
                // must be above 0.
                int keyed = 0, drawn = 0;
                for (long y = y0; y < y0 + ch; ++y)
                    for (long x = x0; x < x0 + cw; ++x) (p.At(x, y) == key ? keyed : drawn)++;
                // No key: the code would paint the cell's square; nothing but key: an empty cell.
                EXPECT_GT(keyed, 0) << row.where << " cell at " << x0 << "," << y0 << " has nothing to mask";
                EXPECT_GT(drawn, 0) << row.where << " cell at " << x0 << "," << y0 << " is empty";
            }
    }
}

TEST(ResourceArt, PicturesWithoutAKeyHoldNoKeyColour) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    // Taken from the whole table: a picture without a key must avoid the key colours of the other
    // pictures as well.
    std::set<DWORD> keys = KeyColours(table);
    // With no keys at all the loop below could not find a hit and would pass without checking
    // anything.
    ASSERT_FALSE(keys.empty());
    for (const ResRow& row : table.rows) {
        if (row.Get("key") != "-") continue;
        PixelsOf p = LoadPixels(row);
        ASSERT_FALSE(p.px.empty()) << row.where;
        int hits = 0;
        for (DWORD px : p.px) hits += keys.count(px) ? 1 : 0;
        EXPECT_EQ(hits, 0) << row.where << ": pixels in a key colour, which masking code would cut out";
    }
}

// Does not ask whether a picture is art or a placeholder, so the rule applies to both. A bitmap of
// a single cell passes by itself.
TEST(ResourceArt, NoTwoCellsOfADrawnStripAreAlike) {
    ResTable table = ResReadTable("bitmaps.tsv", {"id", "cols", "rows", "cell_w", "cell_h", "key"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        long cw = row.Int("cell_w"), ch = row.Int("cell_h");
        PixelsOf p = LoadPixels(row);
        ASSERT_FALSE(p.px.empty()) << row.where;
        // Keyed by the complete pixels of a cell, so only exact repeats count; one differing pixel
        // is enough to tell two cells apart.
        std::map<std::vector<DWORD>, long> seen;
        // Counts cells left to right, then down: in a strip of 4 columns the first cell of the
        // second row is 4.
        long index = 0;
        for (long y0 = 0; y0 < p.height; y0 += ch)
            for (long x0 = 0; x0 < p.width; x0 += cw, ++index) {
                std::vector<DWORD> cell;
                for (long y = y0; y < y0 + ch; ++y)
                    for (long x = x0; x < x0 + cw; ++x) cell.push_back(p.At(x, y));
                // On a repeat, at points to the earlier cell, whose number goes into the message.
                auto [at, fresh] = seen.emplace(cell, index);
                // A pressed, disabled or animation frame that repeats another shows no change on screen.
                EXPECT_TRUE(fresh) << row.where << ": cell " << index << " repeats cell " << at->second;
            }
    }
}

TEST(ResourceCursors, EachCursorIsDrawnUnderItsHotSpot) {
    ResTable table = ResReadTable("cursors.tsv", {"id", "hot_x", "hot_y"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        HCURSOR cursor = LoadCursorA(ResModule(), MAKEINTRESOURCEA(row.Int("id")));
        ASSERT_NE(cursor, nullptr) << row.where;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << row.where;
        // A monochrome cursor: one mask bitmap, the AND half above the XOR half.
        std::vector<DWORD> mask = ReadPixels(info.hbmMask, 32, info.hbmColor ? 32 : 64);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        // Both bitmaps are released before the assertion below, which would otherwise leave the
        // test with them still open.
        DeleteObject(info.hbmMask);
        ASSERT_FALSE(mask.empty()) << row.where;
        // The mask is 32 pixels wide: a hot spot at (5, 3) is element 3 * 32 + 5 = 101, inside the
        // AND half.
        long hx = row.Int("hot_x"), hy = row.Int("hot_y");
        // The pixel that clicks is one the user sees: its AND bit is clear.
        EXPECT_EQ(mask[(size_t)(hy * 32 + hx)], 0u) << row.where << ": the hot spot is a blank pixel";
        // Only the first 1024 pixels are counted, the AND half; a set bit there reads back as
        // white, so as not zero.
        int blank = 0;
        for (size_t i = 0; i < 32 * 32; ++i) blank += mask[i] ? 1 : 0;
        EXPECT_GT(blank, 0) << row.where << ": a cursor without a blank pixel is a black square";
    }
}
