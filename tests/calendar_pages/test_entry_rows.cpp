// Entry rows in the running program: the subject's line count from "Show Lines" on every
// kind of row, a blank time slot's subject one line high, the space after the day's
// appointments, and the cost and label lines' painters on real pixels.
#include "book/book.h"
#include "pages_fixture.h"
#include "pixels.h"
#include "render/elements.h"
#include "render/stock.h"

namespace {

const int kSubjectFont = 48;

// The object of a row made from a template row with this field id (and painter, when given).
PumpObject* LineOf(PumpObject* under, int field, PumpPaintProc paint = nullptr) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = (const ElementTemplate*)c->attributes->kindWord;
        if (row && row->fieldId == field && (paint ? c->paint == paint : row->subKind == 6)) return c;
        if (PumpObject* found = LineOf(c, field, paint)) return found;
    }
    return nullptr;
}

int SubjectHeight(PumpObject* o) { return o->attributes->rect.bottom - o->attributes->rect.top; }

// The leftmost column of r where the two canvases differ, or -1.
int FirstDifferentColumn(const TesCanvas& a, const TesCanvas& b, const RECT& r) {
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return x;
    return -1;
}

int CountNotWhite(const TesCanvas& c, const RECT& r) {
    return (r.right - r.left) * (r.bottom - r.top) - c.CountColour(RGB(255, 255, 255), r);
}

}  // namespace

class CalendarRowLines : public CalendarOnScreen {
protected:
    int LineHeight() const {
        const TEXTMETRICA* tm = BookGetFontMetrics(m_window, kSubjectFont);
        return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
    }
    // Monday of the week of 16 June 2025 on the left page, in the plain list or its slots.
    PumpObject* Monday(bool slots) {
        Show(3, TesAt(2025, 6, 16));
        PumpObject* monday = DayOf(0, CAL_ID_DAY);
        if (monday && slots) {
            PumpMsg activate = PumpMsg();
            EXPECT_TRUE(PumpEventCountedRaise(m_window, CAL_MSG_ACTIVATE, 0, 0, monday, &activate));
            monday = DayOf(0, CAL_ID_DAY);
        }
        return monday;
    }
    // The row of the appointment with that subject.
    PumpObject* RowOf(PumpObject* day, const char* subject) {
        for (PumpObject* row : Rows(day))
            if (Subject(row) == subject) return row;
        return nullptr;
    }
};

// "Show Lines" limits the subject of every appointment row, in the plain list and among
// the time slots; 0 shows all its lines.
TEST_F(CalendarRowLines, ShowLinesLimitsTheSubjectOfEveryRow) {
    Add(TesAt(2025, 6, 16, 10), TesAt(2025, 6, 16, 11), "one\r\ntwo\r\nthree\r\nfour");
    const int line = LineHeight();
    ASSERT_GT(line, 0);
    const struct {
        int16_t showLines;
        int lines;  // 0: more than two
    } kCases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 3}};
    for (bool slots : {false, true}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(slots ? "time slots, " : "plain list, ") + "Show Lines " +
                         std::to_string(c.showLines));
            m_state->options.showLines = c.showLines;
            PumpObject* monday = Monday(slots);
            ASSERT_TRUE(monday);
            PumpObject* row = RowOf(monday, "one\r\ntwo\r\nthree\r\nfour");
            ASSERT_TRUE(row);
            PumpObject* subject = LineOf(row, 9);
            ASSERT_TRUE(subject);
            if (c.lines) {
                EXPECT_EQ(SubjectHeight(subject), c.lines * line);
            } else {
                EXPECT_GT(SubjectHeight(subject), 3 * line - 3);
            }
        }
    }
}

// A blank slot's subject has nothing written yet and still takes one line, whatever
// "Show Lines" says: it is where a click on the slot lands.
TEST_F(CalendarRowLines, ABlankSlotsSubjectIsOneLineHigh) {
    const int line = LineHeight();
    for (int16_t showLines : {0, 1, 3}) {
        SCOPED_TRACE(showLines);
        m_state->options.showLines = showLines;
        PumpObject* monday = Monday(true);
        ASSERT_TRUE(monday && (monday->attributes->flags & CAL_ATTR_SLOT_LIST));
        int blanks = 0;
        for (PumpObject* row : Rows(monday)) {
            if (BackRecIsStored((BackRecord)row->attributes->entry)) continue;
            ++blanks;
            PumpObject* subject = LineOf(row, 9);
            ASSERT_TRUE(subject);
            ASSERT_EQ(SubjectHeight(subject), line) << "blank row " << blanks;
            EXPECT_LE(subject->attributes->rect.bottom, row->attributes->rect.bottom);
        }
        EXPECT_EQ(blanks, 48);
    }
}

// The day's appointments end with 4 pixels of space whether the show-through rows come
// before or after them.
TEST_F(CalendarRowLines, TheAppointmentsEndWithFourPixelsEitherWayRoundTheShowThroughRows) {
    Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 16, 10), "standup");
    for (int16_t before : {1, 0}) {
        SCOPED_TRACE(before ? "show-through before" : "show-through after");
        m_state->options.showThru[0] = before;
        PumpObject* monday = Monday(false);
        ASSERT_TRUE(monday);
        std::vector<PumpObject*> rows = Rows(monday);
        ASSERT_EQ(rows.size(), 1u) << "nothing shows through on a new book's Monday";
        PumpObject* list = CalDayListOf(monday);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->attributes->rect.bottom, rows.back()->attributes->rect.bottom + 4);
    }
}

// The cost line: the cost marker (bitmap 2323) at its left, the text after it; measured at
// least as high as the marker.
TEST_F(CalendarRowLines, TheCostLineShowsItsMarkerAndTheTextAfterIt) {
    BackRecord audit = Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 16, 10), "audit");
    ASSERT_TRUE(BackFieldSet(audit, 12, "ACME", -1) && BackRecWrite(audit, 1));
    m_state->options.viewOptions |= 0x10;
    PumpObject* monday = Monday(false);
    ASSERT_TRUE(monday);
    PumpObject* shown = RowOf(monday, "audit");
    ASSERT_TRUE(shown);
    PumpObject* cost = LineOf(shown, 12, CalPaintCost);
    ASSERT_TRUE(cost) << "the cost line of the row";

    BITMAP marker = {};
    HBITMAP loaded = (HBITMAP)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(2323), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_TRUE(loaded);
    GetObjectA(loaded, sizeof marker, &marker);
    DeleteObject(loaded);
    ASSERT_GT(marker.bmWidth, 0);

    // The painter over records of our own: a code of blanks shows the marker alone.
    BackRecord record = BackRecCreate(m_calendar->sectionTable);
    ASSERT_GT(record, 0);
    struct PumpObjectAttributes attr = *cost->attributes;
    attr.entry = (uintptr_t)record;
    const RECT place = {10, 10, 210, 40};
    auto paint = [&](const char* code, TesCanvas* canvas) {
        EXPECT_TRUE(BackFieldSet(record, 12, code, -1));
        attr.rect = place;
        attr.flags &= ~ELEM_ATTR_MEASURE;
        return CalPaintCost(m_window, canvas->Dc(), cost, &attr);
    };
    TesCanvas blanks(240, 60), word(240, 60);
    ASSERT_TRUE(paint("   ", &blanks)) << UtilGetErrorCode();
    ASSERT_TRUE(paint("W", &word)) << UtilGetErrorCode();
    const RECT markerRoom = {place.left, place.top, place.left + marker.bmWidth, place.bottom};
    const RECT afterMarker = {place.left + marker.bmWidth, place.top, place.right, place.bottom};
    EXPECT_GT(CountNotWhite(blanks, markerRoom), 0) << "the marker is drawn";
    EXPECT_EQ(CountNotWhite(blanks, afterMarker), 0) << "and nothing else";
    const RECT all = {0, 0, 240, 60};
    int text = FirstDifferentColumn(blanks, word, all);
    ASSERT_GE(text, 0) << "the code is drawn";
    EXPECT_GE(text, place.left + marker.bmWidth) << "the text starts after the marker";

    attr.rect = {place.left, place.top, place.right, place.top};
    attr.flags |= ELEM_ATTR_MEASURE;
    TesCanvas measure(240, 60);
    ASSERT_TRUE(CalPaintCost(m_window, measure.Dc(), cost, &attr));
    EXPECT_GE(attr.rect.bottom - attr.rect.top, marker.bmHeight);
    EXPECT_GE(attr.rect.bottom - attr.rect.top, LineHeight() - 4);
    BackRecClose(record, 0);
}

// A label whose string the resource library lacks is an error (41), not a bare bullet.
TEST_F(CalendarRowLines, ALabelWithoutItsStringRaisesTheMissingStringError) {
    Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 16, 10), "review");
    m_state->options.viewOptions |= 0x1;  // end times, with their label
    PumpObject* monday = Monday(false);
    ASSERT_TRUE(monday);
    PumpObject* shown = RowOf(monday, "review");
    ASSERT_TRUE(shown);
    PumpObject* label = LineOf(shown, 8, CalPaintEntryLabel);
    ASSERT_TRUE(label) << "the end line's label";
    ElementTemplate row = *(const ElementTemplate*)label->attributes->kindWord;
    struct PumpObjectAttributes attr = *label->attributes;
    attr.flags &= ~ELEM_ATTR_MEASURE;
    TesCanvas canvas(300, 60);
    const struct {
        UINT string;
        BOOL painted;
        int error;
    } kCases[] = {{row.format ? (UINT)row.format : 54360u, TRUE, 0}, {59998, FALSE, 41}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.string);
        UtilClearError();
        row.format = c.string;
        attr.kindWord = (uintptr_t)&row;
        attr.rect = {5, 5, 295, 40};
        EXPECT_EQ(CalPaintEntryLabel(m_window, canvas.Dc(), label, &attr), c.painted);
        EXPECT_EQ(UtilGetErrorCode(), c.error);
    }
    UtilClearError();
}

namespace {

int CountObjects(PumpObject* under) {
    int n = 0;
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) n += 1 + CountObjects(c);
    return n;
}

// The pixels of a row painted alone on white, from its own top-left corner.
std::unique_ptr<TesCanvas> PaintRow(HWND window, PumpObject* row) {
    RECT client = {};
    GetClientRect(window, &client);
    auto canvas = std::make_unique<TesCanvas>(client.right, client.bottom);
    EXPECT_TRUE(PumpPaintObjectDC(window, canvas->Dc(), row));
    const RECT& r = row->attributes->rect;
    auto alone = std::make_unique<TesCanvas>(r.right - r.left, r.bottom - r.top);
    BitBlt(alone->Dc(), 0, 0, r.right - r.left, r.bottom - r.top, canvas->Dc(), r.left, r.top, SRCCOPY);
    return alone;
}

}  // namespace

// A row is built only of the lines its entry shows: an entry with nothing under its subject
// (no marker it carries, no categories or cost to show, no earlier start on the day) is its
// subject alone, and draws just as a row with the detail lines' objects that show nothing.
TEST_F(CalendarRowLines, ARowIsBuiltOfTheDetailLinesItsEntryShowsAndDrawsTheSameWithout) {
    const int32_t one = 1;
    const struct {
        const char* name;
        int16_t viewOptions;
        int16_t showIcons;
        bool runsOn;     // the entry runs into the next day
        int flagField;   // a marker's flag set on the entry, or 0
        bool details;    // the detail lines' objects are built
        bool same;       // it draws as the plain reference row does
    } kCases[] = {
        {"no option", 0, 0, false, 0, false, true},
        {"markers shown, none carried", 0, 0x8, false, 0, false, true},
        {"categories shown, none given", 0xC, 0, false, 0, false, true},
        {"cost shown, none given", 0x10, 0, false, 0, false, true},
        {"runs on, seen on its first day", 0, 0, true, 0, false, true},
        {"a marker carried and shown", 0, 0x8, false, 18, true, false},
        {"a marker carried, not shown", 0, 0x4, false, 18, false, true},
    };
    Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 16, 10), "same words");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        BackRecord r = Add(TesAt(2025, 6, 17, 9), c.runsOn ? TesAt(2025, 6, 18, 10) : TesAt(2025, 6, 17, 10),
                           "same words");
        if (c.flagField) {
            ASSERT_TRUE(BackFieldSet(r, c.flagField, &one, 1));
            ASSERT_TRUE(BackRecWrite(r, 1));
        }
        m_state->options.viewOptions = c.viewOptions;
        m_state->options.showIcons = c.showIcons;
        Show(3, TesAt(2025, 6, 16));
        PumpObject* monday = DayOf(0, CAL_ID_DAY);
        PumpObject* tuesday = DayOf(0, CAL_ID_DAY + 1);
        ASSERT_TRUE(monday && tuesday);
        std::vector<PumpObject*> plain = Rows(monday), tested = Rows(tuesday);
        ASSERT_EQ(plain.size(), 1u);
        ASSERT_EQ(tested.size(), 1u);
        EXPECT_EQ(CountObjects(tested[0]) > CountObjects(plain[0]), c.details)
            << CountObjects(tested[0]) << " objects against " << CountObjects(plain[0]);
        std::unique_ptr<TesCanvas> a = PaintRow(m_window, plain[0]), b = PaintRow(m_window, tested[0]);
        TesCanvas blank(a->Width(), a->Height());
        ASSERT_GT(a->CountDifferences(blank), 0) << "the reference row draws its time and subject";
        if (c.same) {
            EXPECT_EQ(a->CountDifferences(*b), 0);
        } else {
            EXPECT_NE(a->CountDifferences(*b), 0);
        }
        ASSERT_TRUE(BackRecDelete(r));
    }
}
