// String ids of the Calendar section.
#pragma once

#define IDS_CAL_FORMAT_NAMES      1006   // the eight view format names, comma-separated
#define IDS_CAL_MULTI_ITEMS       53905  // format 2's extra View items (3010, 3011)
#define IDS_CAL_WEEK_GRID_ITEMS   53906  // format 5's extra View items (3010, 3011)
#define IDS_CAL_MENU_MEETING      25323  // an entry's context menu: make the appointment a meeting
#define IDS_CAL_MENU_MEETING_EDIT 25324  // the same for an entry that is a meeting already
#define IDS_CAL_MENU_NO_DOUBLE    25325  // an entry's context menu: no double booking
#define IDS_CAL_MENU_PENCILLED    25326  // an entry's context menu: pencilled in
