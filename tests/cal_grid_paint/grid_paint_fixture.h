// A time grid to paint: a calendar book with one calendar, a grid object (class 370) on the
// book window's root with its view record filled as the view makes it, and memory surfaces
// of the grid's size addressed in window coordinates.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "calendar_fixture.h"
#include "grid_book.h"
#include "sections/calendar/grid/cal_grid.h"

// A memory DC over a DIB section of a chosen depth, its window origin at the grid's corner.
class TesSurface {
public:
    TesSurface(const RECT& area, int bitsPerPixel);
    ~TesSurface();
    TesSurface(const TesSurface&) = delete;
    TesSurface& operator=(const TesSurface&) = delete;
    HDC Dc() const { return m_dc; }
    // The colour at window coordinates, as RGB.
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }
    void Fill(COLORREF colour);

private:
    RECT m_area;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The offscreen layers and brushes a view keeps, made over a grid rectangle and put into its
// view record: grid layer (32 bits), appointment layer (of a chosen depth), monochrome mask,
// key-colour, dotted, hatch, off-hours and edge brushes. The record is left as it is on
// destruction; only what was made here is freed.
class TesGridLayers {
public:
    TesGridLayers(CalDayViewState* state, const RECT& rect, int itemsBits = 32);
    ~TesGridLayers();
    TesGridLayers(const TesGridLayers&) = delete;
    TesGridLayers& operator=(const TesGridLayers&) = delete;
    TesSurface* Grid() const { return m_grid; }
    TesSurface* Items() const { return m_items; }
    TesSurface* Mask() const { return m_mask; }

private:
    TesSurface* m_grid = nullptr;
    TesSurface* m_items = nullptr;
    TesSurface* m_mask = nullptr;
    std::vector<HGDIOBJ> m_objects;
};

class TesGridPaint : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_book->Hwnd(); }
    CalendarState* Calendar() const { return CalGetState(m_section); }
    // Makes the grid (slot height, scale, time column as given) with its surfaces; the
    // items layer's depth chooses whether the key colour is exact there.
    void MakeGrid(const RECT& rect, int scale, int slotHeight, int itemsBits = 32);
    // A new appointment on the calendar's table (kept open until tear-down).
    BackRecord Appointment(const TesDateTime& start, const TesDateTime& end, const char* kind = nullptr);
    // An appointment object (class 373) in column 0 with its text block and frame child; the
    // text size goes where the object keeps it.
    PumpObject* AddItem(BackRecord entry, const RECT& rect, DWORD flags, SIZE text = {0, 0});

    TesCalendarBook* m_book = nullptr;
    SectionInstance* m_section = nullptr;
    CalDayViewState* m_state = nullptr;
    PumpObject* m_grid = nullptr;
    TesGridLayers* m_layers = nullptr;
    TesSurface* m_gridLayer = nullptr;
    TesSurface* m_items = nullptr;
    TesSurface* m_mask = nullptr;
    std::vector<BackRecord> m_open;
};

// Pixels of r (window coordinates) whose colour is not `colour`.
int TesCountOther(const TesSurface& s, const RECT& r, COLORREF colour);
