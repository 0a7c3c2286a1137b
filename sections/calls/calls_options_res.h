// Ids of the Calls options dialog and its strings.
#pragma once

#define IDC_PHONEOPT_ORDER        101
#define IDC_PHONEOPT_NAMES        102
#define IDC_PHONEOPT_COMPANY      103
#define IDC_PHONEOPT_NUMBER       104
#define IDC_PHONEOPT_DATE         105
#define IDC_PHONEOPT_STATUS       106
#define IDC_PHONEOPT_CATEGORIES   107
#define IDC_PHONEOPT_LINE_COUNT   108
#define IDC_PHONEOPT_GROUPS       109
#define IDC_PHONEOPT_EDGE_TABS    110
#define IDC_PHONEOPT_PRIVATE_ICON 111
#define IDC_PHONEOPT_ALARM_ICON   112
#define IDC_PHONEOPT_REPEAT_ICON  113
#define IDC_PHONEOPT_TURN_TO      114
#define IDC_PHONEOPT_CAT_LOWER    115
#define IDC_PHONEOPT_COST         116
#define IDC_PHONEOPT_SHOW_DONE    117
#define IDC_PHONEOPT_STRIKE_DONE  118
#define IDC_PHONEOPT_ALL_LINES    119
#define IDC_PHONEOPT_SOME_LINES   120

#define IDS_PHONEOPT_TITLE        1105   // %s the section's name
#define IDS_PHONEOPT_GROUP_FIRST  1120   // the four group modes, 1120 to 1123
#define IDS_PHONEOPT_ORDER_NAMES  1124   // the seven orders, comma-separated, combo order
#define HELP_ID_PHONEOPT          310
