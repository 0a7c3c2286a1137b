// Ids of the Notepad options dialog "NOTEPADOPTIONS" and of its strings.
#pragma once

#define IDC_NOTEOPT_BREAK         105
#define IDC_NOTEOPT_TITLE         106
#define IDC_NOTEOPT_CATEGORIES    107
#define IDC_NOTEOPT_CATEGORIES_ALT 108
#define IDC_NOTEOPT_LAYOUT        110
#define IDC_NOTEOPT_MARKERS       111
#define IDC_NOTEOPT_TURN          114
#define IDC_NOTEOPT_ORDER         115
#define IDC_NOTEOPT_NUMBERING     116

#define IDS_NOTEOPT_BREAK_CONTINUOUS 3807  // the page-break choices, in order
#define IDS_NOTEOPT_BREAK_ODD     3808
#define IDS_NOTEOPT_BREAK_EVEN    3809
#define IDS_NOTEOPT_LAYOUT_8      3810     // the contents layouts, in order
#define IDS_NOTEOPT_LAYOUT_16     3811
#define IDS_NOTEOPT_LAYOUT_32     3812
#define IDS_NOTEOPT_LAYOUT_64     3813
#define IDS_NOTEOPT_CAPTION       3814     // %s the Notepad's name
#define IDS_NOTEOPT_ORDERS        3821     // the four sort orders, comma-separated
#define IDS_NOTEOPT_NUMBERINGS    3822     // the two page numberings, separated by ";"
#define IDS_NOTEPAD_NAME          113      // the kind's name in its class records

#define HELP_ID_NOTEOPT           600
