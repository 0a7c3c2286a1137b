// Painters of the book window's objects that page layout hands to the objects it makes,
// until the book painters are built: each paints nothing, and the shapes are none.
#include "render.h"

#include "tsutil.h"

// Answers paint and shape requests for the book's furniture without drawing. Each function passes
// its name to TES_NOT_YET_BUILT and leaves its arguments unused; the painters then answer TRUE,
// which counts as done rather than failed, and the two region callbacks answer 0. They share no
// state and need no order of calls.
BOOL RenderPaintBookArea(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintBookArea");
    return TRUE;
}

BOOL RenderPaintBookFrame(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintBookFrame");
    return TRUE;
}

BOOL RenderPaintSpineTop(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintSpineTop");
    return TRUE;
}

BOOL RenderPaintSpineMiddle(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintSpineMiddle");
    return TRUE;
}

BOOL RenderPaintSpineBottom(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintSpineBottom");
    return TRUE;
}

BOOL RenderPaintRing(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintRing");
    return TRUE;
}

BOOL RenderPaintHole(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintHole");
    return TRUE;
}

BOOL RenderPaintPageSideLeft(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintPageSideLeft");
    return TRUE;
}

BOOL RenderPaintPageSideRight(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintPageSideRight");
    return TRUE;
}

BOOL RenderPaintSectionTab(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintSectionTab");
    return TRUE;
}

// A region callback returns a value as wide as a pointer rather than a BOOL, and 0 means there is
// no shape. The final DWORD has no effect on the answer.
INT_PTR RenderRingRegion(HWND, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) {
    TES_NOT_YET_BUILT("RenderRingRegion");
    return 0;
}

INT_PTR RenderHoleRegion(HWND, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) {
    TES_NOT_YET_BUILT("RenderHoleRegion");
    return 0;
}

// Has the same signature as the other painters, so it fits wherever a paint callback is expected.
BOOL RenderPaintNothing(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RenderPaintNothing");
    return TRUE;
}
