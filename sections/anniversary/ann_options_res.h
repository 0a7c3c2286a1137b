// Ids of the Anniversary options dialog "ANNIVERSARY" and of its strings.
#pragma once

#define IDC_ANNOPT_DATES         100
#define IDC_ANNOPT_CATEGORIES    101
#define IDC_ANNOPT_CAT_COLOURS   102
#define IDC_ANNOPT_LINE_COUNT    103
#define IDC_ANNOPT_BREAK         104
#define IDC_ANNOPT_EDGE_TABS     105
#define IDC_ANNOPT_PRIVATE       106
#define IDC_ANNOPT_ALARM         107
#define IDC_ANNOPT_REPEAT        108
#define IDC_ANNOPT_COLOUR        109
#define IDC_ANNOPT_TURN          110
#define IDC_ANNOPT_COST_CODES    111
#define IDC_ANNOPT_VIEW          112
#define IDC_ANNOPT_ALL_LINES     113
#define IDC_ANNOPT_LIMIT_LINES   114
#define IDC_ANNOPT_LINE_SPIN     115

#define IDS_ANNOPT_TITLE         3705   // %s the section's name
#define IDS_ANNOPT_BREAK_NONE    3706   // the group break choices, in order
#define IDS_ANNOPT_BREAK_PAGE    3707
#define IDS_ANNOPT_BREAK_LEFT    3708
#define IDS_ANNOPT_BREAK_RIGHT   3709
#define IDS_ANNOPT_VIEWS         3711   // the four views, comma-separated

#define HELP_ID_ANNOPT           280
