// Templates, control ids and strings of the Calendar's options dialogs.
#pragma once

// CALOPT
#define IDC_CALOPT_FORMAT        138
#define IDC_CALOPT_VIEW_1        104   // View Options 0x1, 0x2, 0x4
#define IDC_CALOPT_VIEW_2        105
#define IDC_CALOPT_VIEW_4        106
#define IDC_CALOPT_VIEW_8        133   // View Options 0x8, 0x10, 0x20
#define IDC_CALOPT_VIEW_10       134
#define IDC_CALOPT_VIEW_20       135
#define IDC_CALOPT_NO_LINES      139
#define IDC_CALOPT_LINES         140
#define IDC_CALOPT_LINE_COUNT    107
#define IDC_CALOPT_ICON_1        122   // Show Icons 0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80
#define IDC_CALOPT_ICON_2        123
#define IDC_CALOPT_ICON_4        124
#define IDC_CALOPT_ICON_8        125
#define IDC_CALOPT_ICON_20       126
#define IDC_CALOPT_ICON_40       127
#define IDC_CALOPT_ICON_80       128
#define IDC_CALOPT_PREF_4        129   // Preferences 0x4 and 0x2
#define IDC_CALOPT_PREF_2        130
#define IDC_CALOPT_DAY_START     109   // the working day, two time-range controls
#define IDC_CALOPT_DAY_END       108
#define IDC_CALOPT_START_INNER   136
#define IDC_CALOPT_END_INNER     137
#define IDC_CALOPT_SLOT          110
#define IDC_CALOPT_DURATION      111
#define IDC_CALOPT_START_LABEL   131
#define IDC_CALOPT_END_LABEL     132
#define HELP_ID_CALOPT           1060

// CALSHOWOPT
#define IDC_CALSHOW_BEFORE       103
#define IDC_CALSHOW_AFTER        104
#define IDC_CALSHOW_FIRST_LINE   105
#define HELP_ID_CALSHOWOPT       1061

#define IDS_CALSHOW_TITLE        974    // %s the section's name
#define IDS_CALOPT_MINUTES       1010   // %d minutes of a time-slot item
#define IDS_CALOPT_TITLE         1024   // %s the section's name
