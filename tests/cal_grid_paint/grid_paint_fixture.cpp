// The calendar book, grid object and surfaces of the grid painting tests.
#include "grid_paint_fixture.h"

#include <stdlib.h>

#include "render/elements.h"
#include "sections/calendar/appointments/appt_fields.h"

// Sets up what the grid painting tests draw on and frees it again. SetUp loads a book with one
// calendar and makes a zeroed view record. MakeGrid hangs a grid object on the window's root,
// fills the record and has the layers put their DCs and brushes into it. Appointment and AddItem
// then supply records and the objects that show them. AddItem needs MakeGrid first, as the grid is
// its parent. The view record is the shared state: the objects carry its address, so TearDown
// removes the grid before freeing it.
TesSurface::TesSurface(const RECT& area, int bitsPerPixel) : m_area(area) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // BITMAPINFO declares a single colour entry; this one has room for the 256 an 8-bit depth
    // uses.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info = {};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = area.right - area.left;
    // A negative height makes the DIB top-down, so its first row is the area's top; CreateBitmap
    // below gets the sign turned back.
    info.h.biHeight = -(area.bottom - area.top);
    info.h.biPlanes = 1;
    info.h.biBitCount = (WORD)bitsPerPixel;
    info.h.biCompression = BI_RGB;
    void* bits = nullptr;
    // A monochrome surface is a plain bitmap, as the view's masks are.
    m_bitmap = bitsPerPixel == 1 ? CreateBitmap(info.h.biWidth, -info.h.biHeight, 1, 1, nullptr)
                                 : CreateDIBSection(m_dc, (BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    // With an area starting at x = 52, window x 52 now lands on bitmap column 0. Fill passes
    // m_area in window coordinates, so it has to come after this.
    SetWindowOrgEx(m_dc, area.left, area.top, nullptr);
    Fill(RGB(255, 255, 255));
}

TesSurface::~TesSurface() {
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void TesSurface::Fill(COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(m_dc, &m_area, b);
    DeleteObject(b);
}

// Right and bottom are exclusive. GetPixel's failure value is masked to white by At, so pixels
// outside the surface count as white.
int TesCountOther(const TesSurface& s, const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (s.At(x, y) != colour) ++n;
    return n;
}

namespace {

// An 8x8 pattern brush of alternate pixels (the dotted frames' look).
HBRUSH DotBrush() {
    WORD rows[8];
    // Each row is a WORD whose first byte holds the 8 pixels: 0xAA sets pixels 0, 2, 4 and 6, and
    // 0x55 sets 1, 3, 5 and 7, which gives a checkerboard.
    for (int i = 0; i < 8; ++i) rows[i] = (i % 2) ? 0x55 : 0xAA;
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

}  // namespace

TesGridLayers::TesGridLayers(CalDayViewState* s, const RECT& rect, int itemsBits) {
    m_grid = new TesSurface(rect, 32);
    m_items = new TesSurface(rect, itemsBits);
    m_mask = new TesSurface(rect, 1);
    s->gridDC = m_grid->Dc();
    s->itemsDC = m_items->Dc();
    s->itemsMaskDC = m_mask->Dc();
    auto keep = [&](HGDIOBJ o) {
        m_objects.push_back(o);
        return o;
    };
    s->keyColourBrush = (HBRUSH)keep(CreateSolidBrush(RGB(255, 255, 208)));
    s->dotBrush = (HBRUSH)keep(DotBrush());
    s->hatchBrush = (HBRUSH)keep(CreateHatchBrush(HS_BDIAGONAL, RGB(128, 128, 128)));
    s->offHoursBrush = (HBRUSH)keep(DotBrush());
    s->edgeBrushA = (HBRUSH)keep(DotBrush());
    s->edgeBrushB = (HBRUSH)keep(DotBrush());
}

TesGridLayers::~TesGridLayers() {
    delete m_grid;
    delete m_items;
    delete m_mask;
    // The surfaces' DCs are gone by now, so no brush is still selected into one of them.
    for (HGDIOBJ o : m_objects) DeleteObject(o);
}

void TesGridPaint::SetUp() {
    m_book = new TesCalendarBook();
    m_book->AddCalendar("Diary");
    ASSERT_TRUE(m_book->Load()) << UtilGetErrorCode();
    ASSERT_EQ(m_book->Calendars().size(), 1u);
    m_section = m_book->Calendars()[0];
    ASSERT_TRUE(Calendar());
    Calendar()->options.displayMode = 1;  // one day
    // Zeroed memory matters: AddItem counts on itemCount starting at 0.
    m_state = (CalDayViewState*)calloc(1, sizeof(CalDayViewState));
}

// Also runs when an assertion ended SetUp early, so members may still be null here.
void TesGridPaint::TearDown() {
    delete m_layers;
    m_layers = nullptr;
    m_gridLayer = m_items = m_mask = nullptr;
    if (m_grid) PumpRemoveObject(Hwnd(), m_grid);
    m_grid = nullptr;
    for (BackRecord r : m_open)
        if (r > 0) BackRecClose(r, 0);
    m_open.clear();
    free(m_state);
    m_state = nullptr;
    delete m_book;
    m_book = nullptr;
    UtilClearError();
}

// Call it once per test, since a second call would overwrite m_grid and m_layers. A failed
// assertion only leaves this method, so the caller runs on.
void TesGridPaint::MakeGrid(const RECT& rect, int scale, int slotHeight, int itemsBits) {
    Calendar()->options.timeSlot = (uint16_t)scale;
    struct PumpObjectAttributes tpl = {};
    tpl.type = CAL_CLASS_TIME_GRID;
    tpl.rect = rect;
    tpl.keyData = (uintptr_t)m_state;
    tpl.selectionValue = (uintptr_t)m_section;
    PumpWindowLink* link = PumpFindWindow(Hwnd());
    ASSERT_TRUE(link);
    m_grid = PumpAppendChildObject(Hwnd(), link->record->root, &tpl, CalGridPaint, nullptr);
    ASSERT_TRUE(m_grid);

    CalDayViewState* s = m_state;
    s->gridObject = m_grid;
    s->columnCount = 1;
    s->slotHeight = slotHeight;
    s->hourLabelWidth = 30;
    s->minuteLabelWidth = 20;
    s->timeColumnWidth = 62;
    s->markerWidth = 8;
    s->markerHeight = 8;
    s->topTime = TesAt(2026, 12, 15, 0, 0);
    s->workStart = TesAt(2026, 12, 15, 8, 0);
    s->workEnd = TesAt(2026, 12, 15, 17, 0);
    // Set by hand to the whole grid, not worked out from the 8:00 to 17:00 above.
    s->workHoursRect = {rect.left, rect.top, rect.right, rect.bottom};

    m_layers = new TesGridLayers(s, rect, itemsBits);
    // Borrowed pointers: m_layers owns the surfaces.
    m_gridLayer = m_layers->Grid();
    m_items = m_layers->Items();
    m_mask = m_layers->Mask();
}

BackRecord TesGridPaint::Appointment(const TesDateTime& start, const TesDateTime& end, const char* kind) {
    BackRecord r = BackRecCreate(m_section->sectionTable);
    EXPECT_GT(r, 0);
    // TearDown closes the record, so callers must not.
    m_open.push_back(r);
    EXPECT_TRUE(appt::SetDate(r, CAL_FIELD_START, start));
    EXPECT_TRUE(appt::SetDate(r, CAL_FIELD_END, end));
    EXPECT_TRUE(BackFieldSet(r, CAL_FIELD_SUBJECT, "Visit", -1));
    if (kind) {
        EXPECT_TRUE(appt::SetKind(r, kind));
    }
    return r;
}

PumpObject* TesGridPaint::AddItem(BackRecord entry, const RECT& rect, DWORD flags, SIZE text) {
    struct PumpObjectAttributes tpl = {};
    tpl.type = CAL_CLASS_GRID_ITEM;
    tpl.rect = rect;
    tpl.flags = flags;
    tpl.entry = (uintptr_t)entry;
    tpl.keyData = (uintptr_t)m_state;
    tpl.selectionValue = (uintptr_t)m_section;
    tpl.kindData[CAL_ITEM_TEXT_WIDTH_WORD] = (uintptr_t)text.cx;
    tpl.kindData[CAL_ITEM_TEXT_HEIGHT_WORD] = (uintptr_t)text.cy;
    PumpObject* item = PumpAppendChildObject(Hwnd(), m_grid, &tpl, CalItemEraseBackground, nullptr);
    EXPECT_TRUE(item);
    if (!item) return nullptr;
    // The copy keeps the item's entry, view record and section; flags and text size stay with the
    // item. A box of 60 to 160 across gives a block of 62 to 158.
    struct PumpObjectAttributes content = tpl;
    content.type = ELEM_TYPE_BLOCK;
    content.flags = 0;
    content.kindData[0] = content.kindData[1] = 0;
    InflateRect(&content.rect, -2, -2);
    EXPECT_TRUE(PumpAppendChildObject(Hwnd(), item, &content, nullptr, nullptr));
    struct PumpObjectAttributes frame = tpl;
    frame.type = 14;
    // Of the item's flags only these three reach the frame, which keeps the item's full rectangle.
    frame.flags = flags & (CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE | CAL_ITEM_SHORT);
    frame.kindData[0] = frame.kindData[1] = 0;
    EXPECT_TRUE(PumpAppendChildObject(Hwnd(), item, &frame, CalPaintItemFrame, nullptr));
    // A reference, so the increment below updates the record's own count: the first item goes to
    // index 0 and leaves the count at 1.
    int& n = m_state->itemCount[0];
    m_state->columnItems[0][n++] = item;
    return item;
}
