// The week and multi-calendar grids on real pixels, with appointments loaded and placed by
// the grid itself: column separators where the columns' ranges lie, each appointment's
// border and marker bar in the column of its day, the marks of an appointment running into
// the next day, and the outline of a dragged column heading.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "grid_paint_fixture.h"
#include "render/elements.h"
#include "render/stock.h"
#include "sections/calendar/appointments/appt_fields.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128), kSilver = RGB(192, 192, 192),
               kKey = RGB(255, 255, 208), kTopOuter = RGB(0, 130, 80), kTopInner = RGB(0, 64, 35),
               kBottomInner = RGB(194, 0, 65), kBottomOuter = RGB(98, 0, 18), kBarFill = RGB(255, 255, 128),
               kUntouched = RGB(1, 2, 3), kStrip = RGB(30, 90, 150);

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
        RECT r = {0, m_rect.top, 0, m_rect.bottom};
        EXPECT_TRUE(CalColumnRange(Hwnd(), Grid(), State(), c, (int*)&r.left, (int*)&r.right));
        return r;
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
