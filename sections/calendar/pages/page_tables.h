// The layout tables of the Calendar's template pages, shared by the page builders.
#pragma once

#include "cal_pages.h"

// The body table of a view format's side (0 left, 1 right).
const ElementTemplate* CalBodyTable(int format, int side);
// The heading table of a side: template pages, the week grid of format 5, other grid pages.
const ElementTemplate* CalHeadingTable(int format, int side, BOOL grid);
// The template of the day cells that a month page makes.
const ElementTemplate* CalMonthCellTable(BOOL left);
