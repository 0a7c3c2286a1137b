// The desk painter's palette-change mark, until the book window painters are built:
// there are no tool faces to build again yet.
#include "render.h"

#include "util_base.h"

void RenderMarkDeskChanged(HWND) { TES_NOT_YET_BUILT("RenderMarkDeskChanged"); }
