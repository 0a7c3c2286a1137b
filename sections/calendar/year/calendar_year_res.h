// String ids of the Calendar's year view.
#pragma once

#define IDS_CAL_YEAR_DAY_ORDINAL     1033   // left heading: the ordinal day of the year
#define IDS_CAL_YEAR_DAYS_LEFT_FIRST 1034   // right heading on 1 January: the days left
#define IDS_CAL_YEAR_DAYS_LEFT       1035   // right heading on other days: the days left
