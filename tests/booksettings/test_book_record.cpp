// The book record "__BOOK" on a real book: a new book's record holds the twelve defaults,
// the open book holds its table and record, and a book without them does not attach.
#include <gtest/gtest.h>

#include "app_data.h"
#include "bookfile/book_record.h"
#include "pixels.h"
#include "render/render.h"
#include "settings_book.h"
#include "test_book.h"
#include "tsutil.h"

namespace {

TEST(BookRecord, ANewBooksRecordHoldsTheTwelveDefaultsAndShowsTheTexture) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    BackRecord row = book.Data()->BookSettingsRow;
    ASSERT_GT(row, 0);
    const struct {
        int field;
        DWORD value;
    } kDefaults[] = {
        {3, 0x02414000}, {4, 21}, {5, 1}, {6, 1}, {7, 15}, {8, 1}, {9, 0x02ceefff},
        {10, 0x02e1e1e1}, {11, 0x020f009f}, {12, 0x02b2b2b2}, {13, 0}, {14, 0x02bcc27f},
    };
    for (const auto& d : kDefaults) {
        int absent = 1;
        EXPECT_TRUE(BackFieldGet(row, d.field, &absent) && !absent) << "field " << d.field << " is written";
        EXPECT_EQ(BookRecordValue(row, d.field), d.value) << "field " << d.field;
    }
    // On screen the binder shows texture 21 over its face; shown as colour, it is the flat
    // binder colour instead.
    const struct {
        DWORD showsColour;
        bool texture;
    } kLooks[] = {{0, true}, {1, false}};
    for (const auto& look : kLooks) {
        ASSERT_TRUE(BackFieldSet(row, BOOK_SHOWS_COLOUR, &look.showsColour, 1));
        TesCanvas canvas(300, 200, RGB(1, 2, 3));
        struct PumpObjectAttributes area = {};
        area.rect = {0, 0, 300, 200};
        EXPECT_TRUE(RenderPaintBookArea(book.Hwnd(), canvas.Dc(), nullptr, &area)) << look.showsColour;
        if (area.cursor) DeleteObject((HGDIOBJ)area.cursor);
        const RECT face = {118, 68, 182, 132};
        EXPECT_EQ(TesShowsTexture(canvas, face, 921), look.texture) << look.showsColour;
        EXPECT_EQ(canvas.CountColour(RGB(0x00, 0x40, 0x41), face) == 64 * 64, !look.texture) << look.showsColour;
    }
    BackRecRevert(row);
    // The window's colours follow the record.
    EXPECT_NE(book.Data()->BookSettingsTable, 0);
    EXPECT_EQ(BookCloseBookRecord(book.Hwnd()), 1);
    EXPECT_EQ(book.Data()->BookSettingsRow, 0);
    EXPECT_EQ(book.Data()->BookSettingsTable, 0);
}

TEST(BookRecord, ABookWithoutItFailsToAttachWithError86) {
    TesTestBook other;
    TesBookWindow window;
    window.Data()->BookFile = other.File();
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 86, 3);
    EXPECT_FALSE(BookOpenBookRecord(window.Hwnd()));
    EXPECT_EQ(UtilGetErrorCode(), 86);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    // A table without its record is refused the same way.
    ASSERT_TRUE(BackTableCreate(other.File(), BOOK_TABLE_NAME, BOOK_TABLE_TYPE));
    UtilErrorTrapBegin(&trap, 86, 3);
    EXPECT_FALSE(BookOpenBookRecord(window.Hwnd()));
    EXPECT_EQ(UtilGetErrorCode(), 86);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    EXPECT_EQ(window.Data()->BookSettingsTable, 0);
    window.Data()->BookFile = 0;
}

} // namespace
