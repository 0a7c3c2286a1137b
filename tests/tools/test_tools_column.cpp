// The tools column beside the book: where the tools stand in a tall and a short window, the
// section tool area, the date tool bar as a real child window, and what the window paints
// at the tools' and the trash's rectangles.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "pixels.h"
#include "render.h"
#include "settings.h"
#include "spread_fixture.h"
#include "stock.h"
#include "tools_column.h"
#include "tools_doubles.h"

namespace {

// Checks the column first as plain arithmetic on tables of numbers, then on a live book window.
// The window tests lay the book out, look objects up by id and compare their rectangles, child
// windows and painted pixels. A test that wants the date tool bar registers its window class
// before it makes the book, and the layout then creates the control. The ids here run from the top
// tool to the bottom one, and the spacing checks rely on that order.
const UINT kToolIds[3] = {TOOLS_NOTICES_ID, TOOLS_MAIL_ID, TOOLS_CLIPBOARD_ID};

// An id without an object gives -1 on all four edges, so a missing object shows up as a wrong
// rectangle instead of a null access.
RECT RectOf(HWND window, UINT id) {
    PumpObject* object = PumpGetObjectFromID(window, id);
    return object ? PumpObjectAttributes(object)->rect : RECT{-1, -1, -1, -1};
}

// Shown by its own style: the test's book window itself is never shown.
bool Shown(HWND child) { return (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0; }

// The laid-out client area: the book area's rectangle.
RECT Client(HWND window) { return RectOf(window, 0x80000200); }

// RECT has no comparison of its own; comparing the text also prints all four edges when a check
// fails.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Counts the raises of one event number on the window.
struct EventCounter {
    // Returns PUMP_CONTINUE and leaves the message's result alone, so counting an event doesn't
    // answer it.
    static int OnEvent(PumpMsg* msg, uintptr_t* data) {
        auto* self = (EventCounter*)data[0];
        self->count++;
        self->lParams.push_back(msg->lParam);
        return PUMP_CONTINUE;
    }
    EventCounter(HWND window, UINT message) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        PumpAddEventEvent(window, message, PUMP_APPEND, words, OnEvent, nullptr);
    }
    int count = 0;
    std::vector<LPARAM> lParams;
};

// The first tool stands 30 below the panel top and the others 20 below the one before. With the
// trash at 280 the clipboard tool would end at 300, 20 too low; a third is 6, so the tools move up
// by 6, 12 and 18 to 124, 178 and 232.
TEST(ToolsColumn, ToolsStandTwentyApartAndMoveUpByThirdsOfTheirOverlapWithTheTrash) {
    struct Row {
        int panelTop;
        int trashTop;
        int tops[3];
    } rows[] = {
        {100, 1000, {130, 190, 250}}, // plenty of room
        {100, 300, {130, 190, 250}},  // the clipboard tool ends just at the trash
        {100, 270, {120, 170, 220}},  // 30 too low: up by 10, 20 and 30, ending at the trash
        {100, 280, {124, 178, 232}},  // 20 too low: thirds of 6, 2 pixels left over
        {0, 10, {-33, -36, -39}},     // no room at all: the same thirds, above the panel
    };
    // With the panel top at 0 these heights put the tools at 30, 90 and 150, ending at 200. A
    // trash at 10 makes the overlap 190 and the third 63, hence -33, -36 and -39.
    const int heights[3] = {40, 40, 50};
    for (const Row& row : rows) {
        ToolsPanelPlaces places = BookPlaceTools(row.panelTop, heights, row.trashTop);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(places.top[i], row.tops[i]) << "tool " << i << " with the trash at " << row.trashTop;
            // Only the tops move; a tool is never squeezed to fit.
            EXPECT_EQ(places.height[i], heights[i]);
        }
    }
}

// The area keeps 3 pixels from the column's left edge, the panel and the trash, but reaches the
// column's right edge. A panel ending at 393 leaves rows 396 to 397, one pixel high and still
// room; at 394 the top meets the bottom at 397 and there is none.
TEST(ToolsColumn, TheSectionToolAreaFillsTheRoomBetweenPanelAndTrashOrIsNone) {
    const RECT column = {10, 50, 130, 500};
    struct Row {
        int panelBottom;
        int trashTop;
        bool room;
        RECT area;
    } rows[] = {
        {300, 400, true, {13, 303, 130, 397}},
        {393, 400, true, {13, 396, 130, 397}},
        {394, 400, false, {}},
        {450, 400, false, {}},
    };
    for (const Row& row : rows) {
        // The rectangle is compared only when there is room; what it holds after a refusal is left
        // open.
        RECT area = {-1, -1, -1, -1};
        EXPECT_EQ(BookSectionToolArea(column, row.panelBottom, row.trashTop, &area), row.room) << row.panelBottom;
        if (row.room) {
            EXPECT_EQ(Text(area), Text(row.area)) << row.panelBottom;
        }
    }
}

TEST(ToolsColumn, AShortWindowMovesTheToolsUpToTheTrashAndDropsTheSectionToolArea) {
    // Declared before the book so that it is destroyed after it: Windows refuses to unregister a
    // class while a window of it still exists.
    TesDateTrackerClass trackerClass;
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    // Both counters are in place before the first layout, so its fill is counted too.
    EventCounter filled(window, PUMP_MSG_FILL_TOOL_AREA);
    EventCounter ended(window, PUMP_MSG_TOOL_AREA_END);
    book.LayOut(800, 600);
    PumpObject* area = PumpGetObjectFromID(window, TOOLS_SECTION_AREA_ID);
    ASSERT_NE(area, nullptr) << "a tall window has room for the section's own tools";
    ASSERT_EQ(filled.count, 1);
    EXPECT_EQ(filled.lParams[0], (LPARAM)area) << "the current section fills the area it is given";
    RECT place = RectOf(window, TOOLS_DATE_PLACE_ID);
    RECT tall[3];
    for (int i = 0; i < 3; ++i) tall[i] = RectOf(window, kToolIds[i]);
    // The same gaps of 30 and 20 as in the arithmetic test, measured here from the lower edge of
    // the date tool bar's place.
    EXPECT_EQ(tall[0].top, place.bottom + 30);
    EXPECT_EQ(tall[1].top, tall[0].bottom + 20);
    EXPECT_EQ(tall[2].top, tall[1].bottom + 20);
    EXPECT_LT(tall[2].bottom, RectOf(window, TOOLS_TRASH_ID).top);

    book.LayOut(800, 330);
    RECT trash = RectOf(window, TOOLS_TRASH_ID);
    RECT shortRects[3];
    for (int i = 0; i < 3; ++i) shortRects[i] = RectOf(window, kToolIds[i]);
    // If the trash still stood below the clipboard tool's tall position, nothing would need to
    // move and the checks that follow would prove nothing.
    ASSERT_LT(trash.top, tall[2].bottom) << "the window must be short enough to need the move";
    // Each tool moves up one third more than the one above it; the clipboard tool ends at the trash.
    int d = tall[0].top - shortRects[0].top;
    // Without this check a layout that moved nothing would pass, since 0 is also two and three
    // times 0.
    EXPECT_GT(d, 0);
    EXPECT_EQ(tall[1].top - shortRects[1].top, 2 * d);
    EXPECT_EQ(tall[2].top - shortRects[2].top, 3 * d);
    EXPECT_GE(shortRects[2].bottom, trash.top);
    // Dividing the overlap by three can leave 1 or 2 pixels over, so the tool may end that far
    // below the trash's top.
    EXPECT_LE(shortRects[2].bottom, trash.top + 2);
    EXPECT_EQ(PumpGetObjectFromID(window, TOOLS_SECTION_AREA_ID), nullptr) << "no room: no section tool area";
    // Asks for at least one raise only, so further raises in the same layouts do no harm.
    EXPECT_GE(ended.count, 1) << "the section lets go of the area's tools";
    EXPECT_EQ(filled.count, 1) << "an area that is not there is not filled";

    book.LayOut(800, 600);
    EXPECT_NE(PumpGetObjectFromID(window, TOOLS_SECTION_AREA_ID), nullptr) << "room again: the area comes back";
    EXPECT_EQ(filled.count, 2);
}

TEST(ToolsColumn, TheDateTrackerIsAChildAtItsPlaceWhoseNotificationsReachTheBookUntilItCloses) {
    TesDateTrackerClass trackerClass;
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    // The log is global and shared by all tests, so earlier notifications have to go before the
    // codes are compared.
    g_tools.Reset();
    book.LayOut(800, 600);
    HWND tracker = GetDlgItem(window, TOOLS_DATE_TRACKER_CONTROL);
    ASSERT_NE(tracker, nullptr) << "a child with the control id 39012";
    EXPECT_EQ(book.Data()->DateTrackerWindow, tracker);
    char name[32] = "";
    GetClassNameA(tracker, name, sizeof name);
    EXPECT_STREQ(name, "DateTracker");
    EXPECT_TRUE(GetWindowLongA(tracker, GWL_STYLE) & 0x1) << "the class's own style bit";
    RECT place = RectOf(window, TOOLS_DATE_PLACE_ID);
    RECT own;
    GetWindowRect(tracker, &own);
    // GetWindowRect answers in screen coordinates while the objects' rectangles are in client
    // ones; both corners are converted before comparing.
    MapWindowPoints(nullptr, window, (POINT*)&own, 2);
    EXPECT_EQ(Text(own), Text(place)) << "the control sizes itself and its place follows";
    EXPECT_EQ(place.right - place.left, TesDateTrackerClass::kSize.cx);
    RECT column = RectOf(window, 0x80000100);
    EXPECT_EQ(column.right, place.right) << "the column widens to the date tool bar";
    EXPECT_EQ(RectOf(window, TOOLS_PANEL_ID).right, place.right + 3);

    EXPECT_FALSE(Shown(tracker)) << "hidden until its place is painted";
    RECT client = Client(window);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ASSERT_NE(PumpPaintWindow(window, canvas.Dc(), nullptr, nullptr), 0);
    EXPECT_TRUE(Shown(tracker));

    // A second layout keeps the one control and moves it.
    book.LayOut(700, 500);
    // The same handle as before shows that the control was moved and not created anew.
    EXPECT_EQ(GetDlgItem(window, TOOLS_DATE_TRACKER_CONTROL), tracker);
    EXPECT_FALSE(Shown(tracker)) << "hidden while it moves, until painted again";

    SendMessageA(window, WM_COMMAND, MAKEWPARAM(TOOLS_DATE_TRACKER_CONTROL, 200), (LPARAM)tracker);
    EXPECT_EQ(g_tools.dateTrackerCodes, std::vector<int>{200});
    PumpRaiseEventEvent(window, PUMP_MSG_CLOSING, 0, 0, nullptr, nullptr);
    // A different code is sent after the closing event, so a notification that still got through
    // would show as a second entry in the log.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(TOOLS_DATE_TRACKER_CONTROL, 700), (LPARAM)tracker);
    EXPECT_EQ(g_tools.dateTrackerCodes, std::vector<int>{200}) << "the window is closing: no more notifications";
}

// No test class is registered here, so the control can't be created. Its place collapses to zero
// width, while the three tools and the trash are still made.
TEST(ToolsColumn, WithoutTheDateTrackerClassTheColumnStandsWithoutADate) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.LayOut(800, 600);
    EXPECT_EQ(GetDlgItem(window, TOOLS_DATE_TRACKER_CONTROL), nullptr);
    RECT place = RectOf(window, TOOLS_DATE_PLACE_ID);
    EXPECT_EQ(place.right, place.left);
    EXPECT_NE(PumpGetObjectFromID(window, TOOLS_TRASH_ID), nullptr);
    for (UINT id : kToolIds) EXPECT_NE(PumpGetObjectFromID(window, id), nullptr) << id;
}

TEST(ToolsColumn, TheThreeToolsAndTheTrashArePaintedAtTheirRectangles) {
    TesDateTrackerClass trackerClass;
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    book.LayOut(800, 600);
    RECT client = Client(window);
    ASSERT_EQ(client.right, 800);
    TesCanvas withTools(client.right, client.bottom, RGB(1, 2, 3));
    ASSERT_NE(PumpPaintWindow(window, withTools.Dc(), nullptr, nullptr), 0);

    // Each tool paints itself alone exactly as the window shows it there.
    for (UINT id : kToolIds) {
        PumpObject* tool = PumpGetObjectFromID(window, id);
        ASSERT_NE(tool, nullptr);
        RECT r = PumpObjectAttributes(tool)->rect;
        ASSERT_GT(r.right - r.left, 100) << "the tools span the column under the date tool bar";
        struct PumpObjectAttributes at = *PumpObjectAttributes(tool);
        // Only the copy is shifted to the origin, so the tool paints at the small canvas's corner
        // and the live object keeps its place.
        OffsetRect(&at.rect, -r.left, -r.top);
        TesCanvas alone(r.right - r.left, r.bottom - r.top, RGB(1, 2, 3));
        ASSERT_TRUE(tool->paint(window, alone.Dc(), tool, &at)) << id;
        // A pixel the tool leaves unpainted keeps the canvas ground here but shows the desk in the
        // window, so a match also means that the tool covers its whole rectangle.
        int differing = 0;
        for (int y = 0; y < alone.Height(); ++y)
            for (int x = 0; x < alone.Width(); ++x)
                differing += withTools.Pixel(r.left + x, r.top + y) != alone.Pixel(x, y);
        EXPECT_EQ(differing, 0) << "tool " << id << " at " << Text(r);
    }
    // The trash is drawn through its key colour: its opaque pixels stand at its rectangle.
    PumpObject* trash = PumpGetObjectFromID(window, TOOLS_TRASH_ID);
    RECT t = PumpObjectAttributes(trash)->rect;
    struct PumpObjectAttributes at = *PumpObjectAttributes(trash);
    OffsetRect(&at.rect, -t.left, -t.top);
    // The canvas starts in the key colour, so the pixels the picture leaves open keep it and are
    // skipped below; in the window the desk shows there.
    TesCanvas trashAlone(t.right - t.left, t.bottom - t.top, RGB(0, 128, 128));
    ASSERT_TRUE(RenderPaintTrash(window, trashAlone.Dc(), trash, &at));
    int opaque = 0, differing = 0;
    for (int y = 0; y < trashAlone.Height(); ++y)
        for (int x = 0; x < trashAlone.Width(); ++x) {
            if (trashAlone.Pixel(x, y) == RGB(0, 128, 128)) continue;
            ++opaque;
            differing += withTools.Pixel(t.left + x, t.top + y) != trashAlone.Pixel(x, y);
        }
    // An empty picture would have no differing pixels either, so a quarter of the rectangle has to
    // be drawn for the next check to mean anything.
    EXPECT_GT(opaque, (t.right - t.left) * (t.bottom - t.top) / 4) << "the trash picture is there";
    EXPECT_EQ(differing, 0) << "trash at " << Text(t);

    // Without the four objects the desk shows there instead: what was painted was theirs.
    for (UINT id : {TOOLS_NOTICES_ID, TOOLS_MAIL_ID, TOOLS_CLIPBOARD_ID, TOOLS_TRASH_ID})
        PumpMarkObjectClean(window, PumpGetObjectFromID(window, id));
    TesCanvas without(client.right, client.bottom, RGB(1, 2, 3));
    ASSERT_NE(PumpPaintWindow(window, without.Dc(), nullptr, nullptr), 0);
    for (UINT id : {TOOLS_NOTICES_ID, TOOLS_MAIL_ID, TOOLS_CLIPBOARD_ID, TOOLS_TRASH_ID}) {
        // The rectangles are still read from the objects after the marking. Were one gone, its
        // edges would all be -1, the loops would not run and the count of 0 would fail the check.
        RECT r = RectOf(window, id);
        int changed = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) changed += withTools.Pixel(x, y) != without.Pixel(x, y);
        // The pictures are 32 x 32 with their ground masked out: an eighth of one is drawn at least.
        EXPECT_GT(changed, 32 * 32 / 8) << "object " << id << " at " << Text(r);
    }
}

} // namespace

namespace {

// Null text leaves the clipboard empty. A failed ASSERT here ends only this helper, not the test
// that called it.
void SetClipboardText(HWND owner, const char* text) {
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying also makes the window that opened the clipboard its owner, which has to happen
    // before data is set.
    EmptyClipboard();
    if (text) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        memcpy(GlobalLock(block), text, strlen(text) + 1);
        GlobalUnlock(block);
        // The clipboard takes movable memory and owns the block from here on, so it is unlocked
        // first and not freed afterwards.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

TEST(ToolsColumn, TheClipboardToolIsGreyedWhileTheClipboardIsEmpty) {
    TesDateTrackerClass trackerClass;
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    // The heights alternate between 600 and 500, so no layout repeats the size of the one before
    // it. The last row shows that the tool turns grey again after it was usable.
    struct Row {
        const char* text;
        bool grey;
        int height;
    } rows[] = {{nullptr, true, 600}, {"words", false, 500}, {nullptr, true, 600}};
    for (const Row& row : rows) {
        // The clipboard is changed before the layout, and the grey flag is read from the tool
        // after it.
        SetClipboardText(window, row.text);
        book.LayOut(800, row.height);
        PumpObject* tool = PumpGetObjectFromID(window, TOOLS_CLIPBOARD_ID);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ((PumpObjectAttributes(tool)->flags & 0x400) != 0, row.grey) << (row.text ? row.text : "empty");
    }
}

} // namespace
