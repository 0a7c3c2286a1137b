// String and bitmap ids of the Calendar's template pages.
#pragma once

#define IDS_CAL_DURATION        30
#define IDS_CAL_WEEK_NUMBER     1005
#define IDS_CAL_CONTINUED       1037
#define IDS_CAL_START_LABEL     1038
#define IDS_CAL_DAY_DATE_TIME   1039
#define IDS_CAL_END_LABEL       54360
#define IDS_CAL_CATEGORIES      54361
#define IDS_CAL_MARKERS         54362
#define IDS_CAL_DURATION_LABEL  54363
#define IDS_CAL_COST_LABEL      54364

// The cost marker before a row's cost line (the picture the To Do's rows show too).
#define IDB_CAL_COST            2323
