// The book's colours taken from an open book's settings row: each colour only when
// the row's table defines its field.
#include <gtest/gtest.h>

#include "render_window.h"
#include "render/stock.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

TEST(BookColoursFromABook, FieldsTheRowHoldsReplaceTheColoursOthersStay) {
    ASSERT_TRUE(BackInit());
    TesTempDir dir;
    std::string path = dir.File("Colours.TS6");
    VIRTUALFILE vf = {};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    ASSERT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    BackFile file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
    // Both calls above take &vf, so the block it holds is released once the file has been created
    // and opened, not before.
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(file, 0);
    ASSERT_TRUE(BackTableCreate(file, "__BOOK", 0xfefffffe));
    BackTable table = BackTableOpen(file, "__BOOK");
    ASSERT_GT(table, 0);
    // Fields 12 (colour 19) and 14 (colour 22) are not defined.
    const BackFieldRow fields[] = {
        {3, "Desk Color", BACK_KIND_COLOUR, 1},
        {9, "Colour 21", BACK_KIND_COLOUR, 1},
        {10, "Colour 17", BACK_KIND_COLOUR, 1},
        {11, "Colour 18", BACK_KIND_COLOUR, 1},
    };
    ASSERT_EQ(BackDefineFields(table, fields, 4), 4);
    BackRecord row = BackRecCreate(table);
    ASSERT_GT(row, 0);
    const struct {
        int field;
        COLORREF value;
    } stored[] = {{3, PALETTERGB(1, 1, 1)}, {9, PALETTERGB(2, 2, 2)}, {10, PALETTERGB(3, 3, 3)},
                  {11, PALETTERGB(4, 4, 4)}};
    for (const auto& s : stored) ASSERT_TRUE(BackFieldSet(row, s.field, &s.value, 1)) << s.field;

    TesRenderWindow book;
    book.Data()->BookSettingsRow = row;
    // Entries 19 and 22 get values that the row does not hold, so a colour left in place can be
    // told from one that was written.
    book.Data()->BookColours[19] = PALETTERGB(9, 9, 9);
    book.Data()->BookColours[22] = PALETTERGB(8, 8, 8);
    AppInitWindowColours(book.Hwnd());
    // Entry 20 comes from field 3, 21 from field 9, 17 from field 10 and 18 from field 11. Entries
    // 19 and 22 keep the values set above, and 4 is expected to be red although the row stores
    // nothing for it.
    const struct {
        UINT n;
        COLORREF colour;
    } expected[] = {{17, PALETTERGB(3, 3, 3)}, {18, PALETTERGB(4, 4, 4)}, {19, PALETTERGB(9, 9, 9)},
                    {20, PALETTERGB(1, 1, 1)}, {21, PALETTERGB(2, 2, 2)}, {22, PALETTERGB(8, 8, 8)},
                    {4, PALETTERGB(255, 0, 0)}};
    for (const auto& e : expected) EXPECT_EQ(BookGetSectionColour(book.Hwnd(), e.n), e.colour) << e.n;
    // The window object lives until the end of the test, past BackTerm, so it has to let go of the
    // row before the table and the file are closed.
    book.Data()->BookSettingsRow = 0;

    BackTableClose(table, 0);
    BackFileClose(file);
    BackTerm();
}

}  // namespace
