// Pieces the grid's painters share: one-pixel lines as opaque fills, the key colour the
// appointment layer really uses, and guards that put a DC's state back.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "cal_grid.h"
#include "tsutil.h"

namespace calpaint {

// Colour table entries the painters use.
enum {
    kWhite = 0,
    kKey = 3,
    kBarFill = 18,
    kKeyFallback = 50,
    kSilver = 95,
    kTopOuter = 133,
    kBottomInner = 142,
    kGrey = 159,
    kTopInner = 165,
    kBottomOuter = 190,
    kMarkerFill = 226,
    kBlack = 255,
};

// Raises error 6 naming the refused Windows function (throws).
inline void Refused(const char* function) { UtilRaiseError(6, function); }

// A one-pixel (or any) line as an opaque fill of its rectangle in the colour.
inline void FillLine(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (right <= left || bottom <= top) return;
    RECT r = {left, top, right, bottom};
    COLORREF old = SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// The colour the appointment layer is filled with: the key colour, or entry 50 when the
// layer's device would show the key colour as another one.
inline COLORREF LayerKeyColour(const CalDayViewState* state) {
    COLORREF key = CalColour(kKey);
    if (!state->itemsDC) return key;
    COLORREF nearest = GetNearestColor(state->itemsDC, key);
    return (nearest & 0xFFFFFF) == (key & 0xFFFFFF) ? key : CalColour(kKeyFallback);
}

inline bool LayerKeyIsExact(const CalDayViewState* state) {
    return (LayerKeyColour(state) & 0xFFFFFF) == (CalColour(kKey) & 0xFFFFFF);
}

inline RECT GridRect(const CalDayViewState* state) {
    RECT r = {};
    if (state->gridObject) r = state->gridObject->attributes->rect;
    return r;
}

// The day area's right edge: the grid leaves half the marker and a line free at its right.
inline int DayAreaRight(const CalDayViewState* state) {
    return GridRect(state).right - state->markerWidth / 2 - 1;
}

// Whether a DC is one of the view's grid-aligned layers (brush origins follow the grid).
inline bool IsLayer(const CalDayViewState* state, HDC dc) {
    return dc && (dc == state->itemsDC || dc == state->gridDC);
}

// Deletes a GDI object made here.
class Owned {
public:
    explicit Owned(HGDIOBJ object = nullptr) : m_object(object) {}
    ~Owned() {
        if (m_object) DeleteObject(m_object);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    HGDIOBJ Get() const { return m_object; }

private:
    HGDIOBJ m_object;
};

// Selects into a DC and puts the previous object back; a refused selection raises.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc) {
        m_old = object ? SelectObject(dc, object) : nullptr;
        if (!m_old || m_old == HGDI_ERROR) {
            m_old = nullptr;
            Refused("SelectObject");
        }
    }
    ~Selected() {
        if (m_old) SelectObject(m_dc, m_old);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A solid brush of a colour, raising when refused.
inline HBRUSH SolidBrush(COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    if (!b) Refused("CreateSolidBrush");
    return b;
}

// A temporary bitmap of a rectangle, compatible with a window DC, addressed in window
// coordinates (its origin at the rectangle's top-left). Freed in reverse order of making.
class Scratch {
public:
    Scratch(HDC windowDC, const RECT& r) {
        m_dc = CreateCompatibleDC(windowDC);
        if (!m_dc) Refused("CreateCompatibleDC");
        m_bitmap = CreateBitmap(r.right - r.left, r.bottom - r.top, GetDeviceCaps(windowDC, PLANES),
                                GetDeviceCaps(windowDC, BITSPIXEL), nullptr);
        if (!m_bitmap) {
            DeleteDC(m_dc);
            m_dc = nullptr;
            Refused("CreateBitmap");
        }
        m_old = SelectObject(m_dc, m_bitmap);
        if (!m_old || m_old == HGDI_ERROR) {
            DeleteObject(m_bitmap);
            DeleteDC(m_dc);
            m_dc = nullptr;
            Refused("SelectObject");
        }
        SetWindowOrgEx(m_dc, r.left, r.top, nullptr);
    }
    ~Scratch() {
        if (!m_dc) return;
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Paints a dotted 3-pixel frame with the view's dot brush (PATCOPY).
void PaintDotFrame(HDC dc, const CalDayViewState* state, const RECT& r, const RECT& bounds);

}  // namespace calpaint
