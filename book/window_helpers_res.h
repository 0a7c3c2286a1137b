// String ids of the calendar page's position line and the page bubble.
#pragma once

#define IDS_PAGE_DATE_DAY_ONE_LEFT  1007
#define IDS_PAGE_DATE_DAYS_LEFT     1008
#define IDS_PAGE_DATE_WEEK          1009
#define IDS_PAGE_DATE_WEEK_ONE_LEFT 1016
#define IDS_PAGE_DATE_WEEKS_LEFT    1017
#define IDS_PAGE_DATE_MONTH         1018
#define IDS_PAGE_DATE_DAY           1027
#define IDS_PAGE_BUBBLE             15215
