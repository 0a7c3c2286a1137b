// Strings of the Calendar heading button's caption: where the page's date stands in its year.
#pragma once

#define IDS_PERIOD_WEEK_LEFT    1014
#define IDS_PERIOD_WEEKS_LEFT   1015
#define IDS_PERIOD_MONTH_LEFT   1019
#define IDS_PERIOD_MONTHS_LEFT  1020
#define IDS_PERIOD_DAY_LEFT     1028
#define IDS_PERIOD_DAYS_LEFT    1029
