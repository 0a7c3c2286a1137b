// String ids of the edge tab strips: the two letter sets and the quarter label.
#pragma once

#define IDS_EDGE_TAB_LETTERS 1688
#define IDS_EDGE_TAB_LETTERS_2 1689
#define IDS_EDGE_TAB_QUARTER 1690
