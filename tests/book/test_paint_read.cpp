// The book window's paint and a turn's page builds each read the book in one snapshot: a
// painter or page builder that closes the book or puts another in its place leaves the paint
// or the turn whole, and with no error to report.
#include <gtest/gtest.h>

#include <string>

#include "book_input.h"
#include "message_boxes.h"
#include "pixels.h"
#include "rovuvo.h"
#include "spread_fixture.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

const COLORREF kGreen = RGB(0, 160, 0);
const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };

BackFile OpenFreshBook(const std::string& path) {
    VIRTUALFILE vf{};
    if (!PlatformFileToVF(&vf, nullptr, path.c_str())) return 0;
    BackFile file = 0;
    if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
        file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block);
    return file > 0 ? file : 0;
}

std::string g_replacement;  // empty: the painter only closes the book
bool g_closed = false;       // the first paint closes it, any later one only paints

// The first call closes the window's book and opens the replacement, if any, in its place.
void CloseTheBookOnce(HWND window) {
    AppData* app = AppGetData(window);
    if (g_closed) return;
    g_closed = true;
    BackFileClose(app->BookFile);
    app->BookFile = g_replacement.empty() ? 0 : OpenFreshBook(g_replacement);
}

BOOL CloseTheBookAndPaint(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    CloseTheBookOnce(window);
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(dc, &attr->rect, green);
    DeleteObject(green);
    return TRUE;
}

TEST(BookPaintRead, ABookClosedOrReplacedByAPainterLeavesThePaintWhole) {
    ASSERT_TRUE(BackInit());
    for (bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "replaced" : "closed");
        TesTempDir dir;
        g_replacement = replaced ? dir.File("Other.TS6") : std::string();
        g_closed = false;
        TesBookWindow book;
        HWND h = book.Hwnd();
        book.Data()->BookFile = OpenFreshBook(dir.File("Painted.TS6"));
        ASSERT_NE(book.Data()->BookFile, 0);
        ASSERT_NE(PumpAddEventEvent(h, WM_PAINT, PUMP_APPEND, nullptr, BookOnPaint, nullptr), nullptr);
        struct PumpObjectAttributes a = {};
        a.rect = { 20, 20, 80, 60 };
        ASSERT_NE(PumpAppendChildObject(h, PumpGetObjectFromID(h, 0), &a, CloseTheBookAndPaint, nullptr), nullptr);
        TesScriptedMessageBoxes boxes;
        ShowWindow(h, SW_SHOWNOACTIVATE);
        InvalidateRect(h, nullptr, TRUE);
        UpdateWindow(h);
        EXPECT_TRUE(g_closed);
        EXPECT_FALSE(UtilIsErrorPending());
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : std::string());
        EXPECT_EQ(book.Data()->BookFile != 0, replaced);
        TesCanvas shown(100, 80);
        HDC dc = GetDC(h);
        BitBlt(shown.Dc(), 0, 0, 100, 80, dc, 0, 0, SRCCOPY);
        ReleaseDC(h, dc);
        EXPECT_EQ(shown.Pixel(50, 40), kGreen) << "the paint was not shown";
        if (book.Data()->BookFile) BackFileClose(book.Data()->BookFile);
        book.Data()->BookFile = 0;
    }
    g_replacement.clear();
    BackTerm();
}

// The left page's builder closes the book, or puts another in its place, on the first turn.
int CloseTheBookAndBuild(PumpMsg* msg, uintptr_t*) {
    CloseTheBookOnce(msg->window);
    return PUMP_CONTINUE;
}

TEST(BookTurnRead, ABookClosedOrReplacedByAPageBuilderLeavesTheTurnWhole) {
    ASSERT_TRUE(BackInit());
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "closed");
        TesTempDir dir;
        g_replacement = replaced ? dir.File("Other.TS6") : std::string();
        g_closed = false;
        TesSpreadBook book({{"A", 3}, {"B", 2}});
        book.LayOut();
        book.Close();
        HWND h = book.Hwnd();
        book.Data()->BookFile = OpenFreshBook(dir.File("Turned.TS6"));
        ASSERT_NE(book.Data()->BookFile, 0);
        ASSERT_NE(PumpAddEventEvent(h, PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, nullptr, CloseTheBookAndBuild, nullptr),
                  nullptr);
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(BookTurnTo(h, 0x2008, book.Pages(0), 2, 1), 1);
        EXPECT_TRUE(g_closed);
        EXPECT_FALSE(UtilIsErrorPending());
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : std::string());
        EXPECT_EQ(book.Spread(), "A 1 | A 2");
        EXPECT_EQ(book.Data()->BookFile != 0, replaced);
        // The replacement is read as any book: a read of its own begins and ends.
        if (replaced) {
            EXPECT_TRUE(BackFileBeginRead(book.Data()->BookFile));
            BackFileEndRead(book.Data()->BookFile);
            EXPECT_FALSE(UtilIsErrorPending());
        }
        if (book.Data()->BookFile) BackFileClose(book.Data()->BookFile);
        book.Data()->BookFile = 0;
    }
    g_replacement.clear();
    BackTerm();
}

}  // namespace
