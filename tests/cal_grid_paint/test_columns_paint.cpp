// The week and multi-calendar grids on real pixels, with appointments loaded and placed by
// the grid itself: column separators where the columns' ranges lie, each appointment's
// border and marker bar in the column of its day, the marks of an appointment running into
// the next day, and the outline of a dragged column heading.
#include <memory>
#include <string>
#include <vector>

#include "grid_paint_fixture.h"
#include "paint_colours.h"
#include "render/elements.h"
#include "render/stock.h"
#include "sections/calendar/appointments/appt_fields.h"

namespace {

const COLORREF kKey = RGB(255, 255, 208), kStrip = RGB(30, 90, 150);

// The first day of the fixture's grid, a Monday.
const int kYear = 2025, kMonth = 6, kMonday = 9;

TesGridShape Shape(int format, int columns, bool withHome = false) {
    TesGridShape shape;
    shape.format = format;
    shape.columns = columns;
    shape.withHome = withHome;
    return shape;
}

// The free/busy bar inside an appointment's content.
PumpObject* FindMarker(PumpObject* object) {
    for (PumpObject* c = object->firstChild; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        const ElementTemplate* row = c->attributes->type == ELEM_TYPE_ELEMENT ? RenderGetObjectRow(c->attributes) : nullptr;
        if (c->paint == CalPaintItemMarker || (row && row->paint == CalPaintItemMarker)) return c;
        if (PumpObject* found = FindMarker(c)) return found;
    }
    return nullptr;
}

// A grid placed by the grid's own code on a real calendar book, with the view's layers, and
// the whole grid composed onto a screen surface as the window would get it.
class TesPaintedGrid {
public:
    explicit TesPaintedGrid(const TesGridShape& shape)
        : m_book(shape), m_rect(m_book.Grid()->attributes->rect), m_layers(m_book.State(), m_rect) {
        CalDayViewState* s = State();
        s->hourLabelWidth = 30;
        s->minuteLabelWidth = 14;
        s->workStart = TesAt(kYear, kMonth, kMonday, 8, 0);
        s->workEnd = TesAt(kYear, kMonth, kMonday, 17, 0);
        EXPECT_TRUE(CalComputeWorkHoursRect(Grid(), s, &s->workHoursRect));
    }

    TesGridBook& Book() { return m_book; }
    HWND Hwnd() const { return m_book.Hwnd(); }
    CalDayViewState* State() const { return m_book.State(); }
    PumpObject* Grid() const { return m_book.Grid(); }
    const RECT& Rect() const { return m_rect; }
    const TesSurface& GridLayer() const { return *m_layers.Grid(); }

    // Loads every column, then paints the grid layer, the appointment layer and its mask.
    void LoadAndPaint() {
        for (int c = 0; c < State()->columnCount; ++c)
            ASSERT_TRUE(CalLoadColumn(Hwnd(), Grid(), Grid()->attributes, State(), c)) << "column " << c;
        PaintLayers();
    }
    void PaintLayers() {
        ASSERT_TRUE(CalPaintGridBackground(Grid(), State(), nullptr));
        ASSERT_TRUE(CalPaintGridLines(Hwnd(), Grid(), State(), nullptr)) << UtilGetErrorCode();
        ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, Grid(), State(), &m_rect, nullptr));
        ASSERT_TRUE(CalBuildItemsMask(State(), &m_rect));
    }
    // The grid composed as a repaint puts it on the window.
    TesSurface* Compose() {
        auto* screen = new TesSurface(m_rect, 32);
        EXPECT_TRUE(CalComposeLayers(screen->Dc(), Grid(), State(), &m_rect, FALSE, TRUE));
        return screen;
    }
    RECT Column(int c) const {
        int left = 0, right = 0;
        EXPECT_TRUE(CalColumnRange(Hwnd(), Grid(), State(), c, &left, &right));
        return {left, m_rect.top, right, m_rect.bottom};
    }
    // The object of column c whose appointment starts at "d hh:mm".
    PumpObject* ItemStarting(int c, const std::string& start) const {
        for (int i = 0; i < State()->itemCount[c]; ++i)
            if (TesGridBook::StartOf(State()->columnItems[c][i]) == start) return State()->columnItems[c][i];
        return nullptr;
    }

private:
    TesGridBook m_book;
    RECT m_rect;
    TesGridLayers m_layers;
};

// The four rows of an appointment's border down x: its frame lies one pixel inside the box.
struct BorderRows {
    COLORREF topOuter, topInner, bottomInner, bottomOuter;
};

BorderRows BorderAt(const TesSurface& screen, const RECT& box, int x) {
    return {screen.At(x, box.top + 1), screen.At(x, box.top + 2), screen.At(x, box.bottom - 3),
            screen.At(x, box.bottom - 2)};
}

void ExpectBorder(const BorderRows& got, const BorderRows& expected) {
    EXPECT_EQ(got.topOuter, expected.topOuter) << "outer top";
    EXPECT_EQ(got.topInner, expected.topInner) << "inner top";
    EXPECT_EQ(got.bottomInner, expected.bottomInner) << "inner bottom";
    EXPECT_EQ(got.bottomOuter, expected.bottomOuter) << "outer bottom";
}

const BorderRows kOneDay = {kTopOuter, kTopInner, kBottomInner, kBottomOuter};
const BorderRows kGoesOn = {kTopOuter, kTopInner, kSilver, kSilver};
const BorderRows kCameFrom = {kSilver, kSilver, kBottomInner, kBottomOuter};

}  // namespace

TEST(CalGridColumnsPaint, SeparatorsLieAtTheLeftOfEveryColumnButTheFirstAndNarrowDaysAreNarrow) {
    const struct {
        const char* what;
        TesGridShape shape;
        std::vector<int> narrow;
        std::vector<int> separators;  // x of each black line down the day area
    } cases[] = {
        // Usable width 52 to 652: seven days of 600 / 7 = 85, the last taking the slack.
        {"week", Shape(CAL_VIEW_WEEK_GRID, 7), {}, {136, 221, 306, 391, 476, 561}},
        // Wednesday and Thursday narrow: "22" 14 wide plus 11 = 25, the others (600 - 50) / 5 = 110.
        {"week with two narrow days", Shape(CAL_VIEW_WEEK_GRID, 7), {2, 3}, {161, 271, 296, 321, 431, 541}},
        {"two calendars side by side", Shape(CAL_VIEW_DAY_MULTI, 2, true), {}, {351}},
        {"one day has no separator", Shape(CAL_VIEW_DAY_PAGE, 1), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TesPaintedGrid grid(c.shape);
        for (int day : c.narrow) grid.State()->narrowColumn[day] = 1;
        grid.PaintLayers();
        const TesSurface& layer = grid.GridLayer();
        // Rows inside a slot (no slot line) at night, in the working day and late evening.
        for (int y : {grid.Book().Y(0, 0) + 7, grid.Book().Y(9, 0) + 7, grid.Book().Y(23, 30) + 12}) {
            SCOPED_TRACE(y);
            std::vector<int> black;
            // Between the time column's line (50) and the day area's right line (653).
            for (int x = 51; x < 653; ++x)
                if (layer.At(x, y) == kBlack) black.push_back(x);
            EXPECT_EQ(black, c.separators);
            EXPECT_EQ(layer.At(100, y), kKey) << "the day area between the lines";
        }
        // Each separator is the pixel left of its column's range.
        for (size_t i = 0; i < c.separators.size(); ++i)
            EXPECT_EQ(grid.Column((int)i + 1).left - 1, c.separators[i]) << "column " << i + 1;
    }
}

TEST(CalGridColumnsPaint, AnAppointmentShowsItsBorderAndMarkerInTheColumnOfItsDay) {
    HBITMAP plain = nullptr, meeting = nullptr;
    const struct {
        const char* what;
        TesGridShape shape;
        TesDateTime start, end;
        const char* kind;
        bool home;  // an appointment of the second calendar
        int column;
        bool meetingMarker;
    } cases[] = {
        {"Tuesday's in the week", Shape(CAL_VIEW_WEEK_GRID, 7), TesAt(kYear, kMonth, 10, 10, 0),
         TesAt(kYear, kMonth, 10, 11, 0), nullptr, false, 1, false},
        {"a meeting on Friday", Shape(CAL_VIEW_WEEK_GRID, 7), TesAt(kYear, kMonth, 13, 14, 0),
         TesAt(kYear, kMonth, 13, 15, 30), "3", false, 4, true},
        {"Sunday's, the last column", Shape(CAL_VIEW_WEEK_GRID, 7), TesAt(kYear, kMonth, 15, 7, 0),
         TesAt(kYear, kMonth, 15, 8, 0), nullptr, false, 6, false},
        {"the second calendar's", Shape(CAL_VIEW_DAY_MULTI, 2, true), TesAt(kYear, kMonth, kMonday, 11, 0),
         TesAt(kYear, kMonth, kMonday, 12, 0), nullptr, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TesPaintedGrid grid(c.shape);
        plain = (HBITMAP)BookGetStockObject(grid.Hwnd(), 216, 0);
        meeting = (HBITMAP)BookGetStockObject(grid.Hwnd(), 217, 0);
        ASSERT_TRUE(plain && meeting);
        BackRecord entry = grid.Book().Appointment(c.start, c.end, "Visit", c.home ? grid.Book().Home() : nullptr);
        if (c.kind) {
            ASSERT_TRUE(appt::SetKind(entry, c.kind));
            ASSERT_TRUE(BackRecWrite(entry, 1));
        }
        BackRecClose(entry, 0);
        grid.LoadAndPaint();
        for (int col = 0; col < grid.State()->columnCount; ++col)
            EXPECT_EQ(grid.State()->itemCount[col], col == c.column ? 1 : 0) << "column " << col;
        ASSERT_EQ(grid.State()->itemCount[c.column], 1);
        PumpObject* item = grid.State()->columnItems[c.column][0];
        const RECT box = item->attributes->rect;
        const RECT column = grid.Column(c.column);
        EXPECT_EQ(box.left, column.left);
        EXPECT_EQ(box.right, column.right);
        EXPECT_EQ(box.top, grid.Book().Y(c.start.hour, c.start.minute));
        EXPECT_EQ(box.bottom, grid.Book().Y(c.end.hour, c.end.minute) + 1);

        std::unique_ptr<TesSurface> screen(grid.Compose());
        const int mid = (box.left + box.right) / 2;
        ExpectBorder(BorderAt(*screen, box, mid), kOneDay);
        const int middleRow = (box.top + box.bottom) / 2;
        EXPECT_EQ(screen->At(box.left + 1, middleRow), kGrey) << "left side";
        EXPECT_EQ(screen->At(box.right - 2, middleRow), kGrey) << "right side";
        // The other columns show the grid at the appointment's rows.
        for (int col = 0; col < grid.State()->columnCount; ++col) {
            if (col == c.column) continue;
            RECT other = grid.Column(col);
            EXPECT_EQ(screen->At((other.left + other.right) / 2, box.top), kBlack) << "hour line in column " << col;
            EXPECT_EQ(screen->At((other.left + other.right) / 2, middleRow + 3), kKey) << "column " << col;
        }

        // The marker bar: inside the box, its bitmap tiled from 2 pixels below its top.
        PumpObject* marker = FindMarker(item);
        ASSERT_TRUE(marker);
        const RECT bar = marker->attributes->rect;
        EXPECT_GE(bar.left, box.left + 2);
        EXPECT_LE(bar.right, box.right);
        EXPECT_GE(bar.top, box.top + 2);
        EXPECT_LE(bar.bottom, box.bottom - 2);
        BITMAP bm = {};
        GetObjectA(plain, sizeof bm, &bm);
        RECT piece = {bar.left, bar.top + 2, bar.right, bar.top + 2 + bm.bmHeight};
        auto tiled = [&](HBITMAP bitmap) {
            auto* s = new TesSurface(grid.Rect(), 32);
            SetBkColor(s->Dc(), CalColour(226));
            UtilFillRectPattern(s->Dc(), &piece, bitmap);
            return std::unique_ptr<TesSurface>(s);
        };
        std::unique_ptr<TesSurface> want = tiled(c.meetingMarker ? meeting : plain);
        std::unique_ptr<TesSurface> other = tiled(c.meetingMarker ? plain : meeting);
        int unlike = 0, differences = 0;
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                unlike += want->At(x, y) != other->At(x, y);
                differences += screen->At(x, y) != want->At(x, y);
            }
        ASSERT_GT(unlike, 0) << "the two markers look different";
        EXPECT_EQ(differences, 0) << "the marker's bitmap at the bar's top";
    }
}

TEST(CalGridColumnsPaint, AnAppointmentIntoTheNextDayIsSilverAtTheFootOfDayOneAndTheHeadOfDayTwo) {
    TesPaintedGrid grid(Shape(CAL_VIEW_WEEK_GRID, 7));
    grid.Book().Store(TesAt(kYear, kMonth, kMonday, 22, 0), TesAt(kYear, kMonth, 10, 2, 0), "Night shift");
    grid.Book().Store(TesAt(kYear, kMonth, 11, 9, 0), TesAt(kYear, kMonth, 11, 10, 0), "Plain");
    grid.LoadAndPaint();
    std::unique_ptr<TesSurface> screen(grid.Compose());
    const struct {
        const char* what;
        int column;
        const char* start;
        BorderRows expected;
        int top, bottom;  // the box's rows: from its start, or the day's top, to its end or the day's foot
    } cases[] = {
        {"Monday: goes on past midnight", 0, "9 22:00", kGoesOn, grid.Book().Y(22, 0), grid.Rect().bottom},
        {"Tuesday: came from the day before", 1, "9 22:00", kCameFrom, grid.Rect().top + 1, grid.Book().Y(2, 0) + 1},
        {"Wednesday: a one-day appointment", 2, "11 09:00", kOneDay, grid.Book().Y(9, 0), grid.Book().Y(10, 0) + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PumpObject* item = grid.ItemStarting(c.column, c.start);
        ASSERT_TRUE(item);
        const RECT box = item->attributes->rect;
        RECT column = grid.Column(c.column);
        EXPECT_EQ(box.left, column.left);
        EXPECT_EQ(box.right, column.right);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.bottom, c.bottom);
        ExpectBorder(BorderAt(*screen, box, (box.left + box.right) / 2), c.expected);
    }
}

TEST(CalGridColumnsPaint, ANarrowLaneAtTheLeftOfTheLastDayStillTakesThatDaysMarks) {
    // Sunday evening: one appointment on into Monday and nine more beside it from 21:30, so
    // that it keeps a lane of 85 / 10 pixels at the left edge of Sunday's column.
    TesPaintedGrid grid(Shape(CAL_VIEW_WEEK_GRID, 7));
    grid.Book().Store(TesAt(kYear, kMonth, 15, 21, 0), TesAt(kYear, kMonth, 16, 2, 0), "Into Monday");
    for (int i = 0; i < 9; ++i)
        grid.Book().Store(TesAt(kYear, kMonth, 15, 21, 30), TesAt(kYear, kMonth, 15, 23, 0), "Beside it");
    grid.LoadAndPaint();
    ASSERT_EQ(grid.State()->itemCount[6], 10);
    PumpObject* item = grid.ItemStarting(6, "15 21:00");
    ASSERT_TRUE(item);
    const RECT box = item->attributes->rect;
    EXPECT_EQ(box.left, grid.Column(6).left);
    ASSERT_LT(box.right - box.left, 12) << "a narrow lane";
    std::unique_ptr<TesSurface> screen(grid.Compose());
    // It began on Sunday: its top is green. Its foot carries the cut-off mark, as its text is
    // wider than the lane.
    ASSERT_TRUE(item->attributes->flags & CAL_ITEM_TEXT_WIDE);
    BorderRows got = BorderAt(*screen, box, (box.left + box.right) / 2);
    EXPECT_EQ(got.topOuter, kTopOuter);
    EXPECT_EQ(got.topInner, kTopInner);
}

TEST(CalGridColumnsPaint, AnAppointmentMovedIntoALaneKeepsItsBorderOverItsContent) {
    TesPaintedGrid grid(Shape(CAL_VIEW_DAY_PAGE, 1));
    grid.Book().Store(TesAt(kYear, kMonth, kMonday, 9, 0), TesAt(kYear, kMonth, kMonday, 11, 0), "First");
    grid.LoadAndPaint();
    // A second appointment beside it moves the first into its lane and makes its inside again.
    BackRecord second = grid.Book().Appointment(TesAt(kYear, kMonth, kMonday, 10, 0), TesAt(kYear, kMonth, kMonday, 12, 0));
    // The view repaints its surfaces after an update; here the test paints them itself.
    HDC layer = grid.State()->gridDC;
    grid.State()->gridDC = nullptr;
    BOOL repaint = FALSE;
    EXPECT_TRUE(CalGridAddEntry(grid.Hwnd(), grid.Grid(), grid.Book().Page(), second, FALSE, &repaint));
    grid.State()->gridDC = layer;
    BackRecClose(second, 0);
    ASSERT_EQ(grid.State()->itemCount[0], 2);
    grid.PaintLayers();
    std::unique_ptr<TesSurface> screen(grid.Compose());
    for (const char* start : {"9 09:00", "9 10:00"}) {
        SCOPED_TRACE(start);
        PumpObject* item = grid.ItemStarting(0, start);
        ASSERT_TRUE(item);
        PumpObject* marker = FindMarker(item);
        ASSERT_TRUE(marker);
        const RECT box = item->attributes->rect, bar = marker->attributes->rect;
        // Where the marker bar runs down the box, the border's rows still show.
        ExpectBorder(BorderAt(*screen, box, bar.left + 1), kOneDay);
    }
}

namespace {

// The header strip's own look is not this test's concern: a plain colour.
BOOL PaintPlainStrip(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    HBRUSH brush = CreateSolidBrush(kStrip);
    FillRect(dc, &attr->rect, brush);
    DeleteObject(brush);
    return TRUE;
}

}  // namespace

// Two calendars side by side under a header strip (0 to 20) and a top bar (20 to 40), the
// grid from 40 to 1000 and the bottom bar below it; a screen wider than the strip.
class CalGridColumnDrag : public ::testing::Test {
protected:
    static TesGridShape DragShape() {
        TesGridShape shape = Shape(CAL_VIEW_DAY_MULTI, 2, true);
        shape.top = 40;
        return shape;
    }
    void SetUp() override {
        m_grid = new TesPaintedGrid(DragShape());
        CalDayViewState* s = m_grid->State();
        m_grid->Book().Store(TesAt(kYear, kMonth, kMonday, 9, 0), TesAt(kYear, kMonth, kMonday, 10, 0), "Work's");
        m_grid->LoadAndPaint();
        ASSERT_EQ(s->itemCount[0], 1);
        struct PumpObjectAttributes tpl = {};
        tpl.keyData = (uintptr_t)s;
        tpl.selectionValue = (uintptr_t)m_grid->Book().Section();
        PumpObject* container = m_grid->Book().Container();
        tpl.type = CAL_CLASS_HEADER_STRIP;
        tpl.rect = {0, 0, 658, 20};
        s->headerStrip = PumpAppendChildObject(Hwnd(), container, &tpl, PaintPlainStrip, nullptr);
        tpl.type = CAL_CLASS_TOP_BAR;
        tpl.rect = {0, 20, 658, 40};
        s->topBar = PumpAppendChildObject(Hwnd(), container, &tpl, CalTopBarPaint, nullptr);
        tpl.type = CAL_CLASS_BOTTOM_BAR;
        tpl.rect = {0, 1000, 658, 1020};
        s->bottomBar = PumpAppendChildObject(Hwnd(), container, &tpl, CalBottomBarPaint, nullptr);
        ASSERT_TRUE(s->headerStrip && s->topBar && s->bottomBar);
        m_screen = new TesSurface(kScreen, 32);
        m_screen->Fill(kUntouched);
        // The picture without any outline.
        m_fresh = new TesSurface(kScreen, 32);
        m_fresh->Fill(kUntouched);
        ASSERT_TRUE(CalComposeLayers(m_fresh->Dc(), m_grid->Grid(), s, &m_grid->Rect(), FALSE, TRUE));
        for (PumpObject* part : {s->headerStrip, s->topBar, s->bottomBar})
            ASSERT_TRUE(PumpPaintObjectDC(Hwnd(), m_fresh->Dc(), part));
    }
    void TearDown() override {
        delete m_screen;
        delete m_fresh;
        delete m_grid;
    }
    HWND Hwnd() const { return m_grid->Hwnd(); }
    CalDayViewState* State() const { return m_grid->State(); }
    bool Draw(const RECT& column, const RECT* unionRect, BOOL frame) {
        return CalDrawColumnDragOutline(Hwnd(), m_screen->Dc(), State(), &column, unionRect, frame) != 0;
    }
    // Pixels of r that differ from the fresh picture.
    int Changed(const RECT& r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += m_screen->At(x, y) != m_fresh->At(x, y);
        return n;
    }
    static constexpr RECT kScreen = {0, 0, 720, 1040};
    // The columns as a heading drag takes them: from the strip's top + 1 to the grid's bottom - 1.
    static constexpr RECT kFirst = {0, 1, 326, 999};
    static constexpr RECT kSecond = {326, 1, 652, 999};
    TesPaintedGrid* m_grid = nullptr;
    TesSurface* m_screen = nullptr;
    TesSurface* m_fresh = nullptr;
};

TEST_F(CalGridColumnDrag, TheOutlineFramesTheDraggedColumnOverTheStripTheBarAndTheGrid) {
    ASSERT_TRUE(Draw(kSecond, nullptr, TRUE)) << UtilGetErrorCode();
    const int area = (kSecond.right - kSecond.left) * (kSecond.bottom - kSecond.top);
    EXPECT_EQ(TesCountOther(*m_screen, kScreen, kUntouched), area) << "only the column is copied";
    RECT inside = kSecond;
    InflateRect(&inside, -3, -3);
    EXPECT_EQ(Changed(inside), 0) << "strip, bar, grid and appointments as they are";
    EXPECT_EQ(m_screen->At(400, 10), kStrip);
    EXPECT_EQ(m_screen->At(400, 30), kBarFill);
    EXPECT_EQ(m_screen->At(400, m_grid->Book().Y(9, 0)), kBlack) << "the grid's hour line";
    for (const RECT& band : {RECT{326, 1, 329, 999}, RECT{649, 1, 652, 999}, RECT{329, 1, 649, 4},
                             RECT{329, 996, 649, 999}}) {
        SCOPED_TRACE(band.left);
        EXPECT_GT(Changed(band), 0) << "dots along the frame";
    }
    // Without the frame the same call leaves the fresh picture.
    ASSERT_TRUE(Draw(kSecond, nullptr, FALSE));
    EXPECT_EQ(Changed(kSecond), 0);
}

TEST_F(CalGridColumnDrag, MovingTheOutlineRepaintsTheUnionSoTheOldFrameGoes) {
    ASSERT_TRUE(Draw(kSecond, nullptr, TRUE));
    RECT both;
    UnionRect(&both, &kFirst, &kSecond);
    ASSERT_TRUE(Draw(kFirst, &both, TRUE));
    EXPECT_EQ(Changed(kSecond), 0) << "the old frame is gone";
    EXPECT_GT(Changed(RECT{0, 1, 3, 999}), 0) << "the new frame's left side";
    // Inside the frame: the strip, the bar from its time-column line on, and the grid. The
    // bar leaves its time-column part to what lies beneath it, which the outline does not paint.
    for (const RECT& part : {RECT{3, 4, 323, 20}, RECT{50, 20, 323, 40}, RECT{3, 40, 323, 996}}) {
        SCOPED_TRACE(part.top);
        EXPECT_EQ(Changed(part), 0);
    }
}

TEST_F(CalGridColumnDrag, TheOutlineStaysInTheStripAndKeepsItsDotsOnEvenPixels) {
    const struct {
        const char* what;
        RECT column;
        int firstPainted;  // the first column of pixels copied
        int lastPainted;   // the last
    } cases[] = {
        {"an even distance from the strip's left", {330, 1, 600, 999}, 330, 599},
        {"an odd distance: one pixel more on the left", {331, 1, 600, 999}, 330, 599},
        {"past the strip's right edge", {500, 1, 700, 999}, 500, 657},
        {"left of the strip", {-20, 1, 100, 999}, 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_screen->Fill(kUntouched);
        ASSERT_TRUE(Draw(c.column, nullptr, FALSE));
        const int y = 500;
        EXPECT_EQ(m_screen->At(c.firstPainted, y), m_fresh->At(c.firstPainted, y));
        EXPECT_EQ(m_screen->At(c.lastPainted, y), m_fresh->At(c.lastPainted, y));
        if (c.firstPainted > 0) {
            EXPECT_EQ(m_screen->At(c.firstPainted - 1, y), kUntouched);
        }
        EXPECT_EQ(m_screen->At(c.lastPainted + 1, y), kUntouched);
    }
}

TEST(CalGridColumnsPaint, AnEnlargedAppointmentOfTheLastDayShowsItsRealSpan) {
    TesPaintedGrid grid(Shape(CAL_VIEW_WEEK_GRID, 7));
    grid.Book().Store(TesAt(kYear, kMonth, 15, 14, 0), TesAt(kYear, kMonth, 15, 15, 0),
                      "A subject far too long for one day of a week on a narrow page");
    grid.LoadAndPaint();
    ASSERT_EQ(grid.State()->itemCount[6], 1);
    PumpObject* item = grid.State()->columnItems[6][0];
    ASSERT_TRUE(item->attributes->flags & (CAL_ITEM_TEXT_WIDE | CAL_ITEM_TEXT_TALL)) << "cut off";
    // Enlarging needs the window shown and active.
    HWND w = grid.Hwnd();
    SetWindowPos(w, HWND_TOP, 0, 0, 700, 600, SWP_SHOWWINDOW);
    SetForegroundWindow(w);
    SetActiveWindow(w);
    ASSERT_EQ(GetActiveWindow(), w);
    ASSERT_TRUE(CalEnlargeItem(w, item, grid.State())) << UtilGetErrorCode();
    ASSERT_TRUE(item->attributes->flags & CAL_ITEM_ENLARGED);
    RECT big = item->attributes->rect;
    EXPECT_LT(big.left, grid.Column(6).left) << "grown to the left, over Saturday";
    std::unique_ptr<TesSurface> screen(grid.Compose());
    // The frame lies one pixel inside the box; its side lines show 14:00 to 15:00 of Sunday.
    // The focus frame's dots invert every other pixel of the same columns.
    const int left = big.left + 1, right = big.right - 2;
    const int start = grid.Book().Y(14, 0), end = grid.Book().Y(15, 0);
    auto line = [&](int x, int y) { return screen->At(x, y) == kGrey || screen->At(x, y + 1) == kGrey; };
    for (int y : {start + 2, (start + end) / 2, end - 3}) {
        EXPECT_TRUE(line(left, y)) << "left line at " << y;
        EXPECT_TRUE(line(right, y)) << "right line at " << y;
    }
    EXPECT_EQ(screen->At(left + 5, start), kGrey) << "the tick at the start";
    CalEndHover(w, grid.State());
}
