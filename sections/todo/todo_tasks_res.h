// String and template ids of the To Do's menu item, options dialog and priority list.
#pragma once

#define IDS_TODO_MENU_COMPLETED   25309  // the Completed item of a task's context menu
#define IDS_TODO_OPTIONS_TITLE    1415   // the options dialog's title: the section's name
#define IDS_TODO_BREAK_NONE       1440   // page-break rules of the task groups, list 117
#define IDS_TODO_BREAK_GROUP      1441
#define IDS_TODO_BREAK_ODD        1442
#define IDS_TODO_BREAK_EVEN       1443
#define IDS_TODO_VIEW_BY_LIST     1444   // the six view-by fields, comma-separated
#define IDS_TODO_PRIORITY_STYLE_0 1422   // the three priority namings (in todo.rc)
#define IDS_TODO_PICKER_NONE      1463   // the priority list's item for no priority

#define HELP_ID_TODOOPTIONS       790

// TODOOPTIONS
#define IDC_TODOOPT_TURN_TO_SAVED  100
#define IDC_TODOOPT_VIEW_BY        101
#define IDC_TODOOPT_SHOW_START     102
#define IDC_TODOOPT_SHOW_DUE       103
#define IDC_TODOOPT_SHOW_PRIORITY  104
#define IDC_TODOOPT_SHOW_CATS      105
#define IDC_TODOOPT_SHOW_CAT_MARK  106
#define IDC_TODOOPT_PRIVATE        107
#define IDC_TODOOPT_SHOW_DONE      108
#define IDC_TODOOPT_DELETE_DONE    109
#define IDC_TODOOPT_STRIKE_DONE    111
#define IDC_TODOOPT_ALARM          112
#define IDC_TODOOPT_KEY_TABS       113
#define IDC_TODOOPT_SHOW_COMPLETION 114
#define IDC_TODOOPT_REPEAT         115
#define IDC_TODOOPT_BREAK          117
#define IDC_TODOOPT_PRIORITY_AS    118
#define IDC_TODOOPT_LINE_COUNT     119
#define IDC_TODOOPT_SHOW_COST_CODE 120
#define IDC_TODOOPT_ALL_LINES      121
#define IDC_TODOOPT_LINES          122
#define IDC_TODOOPT_OVERDUE        132
#define IDC_TODOOPT_CURRENT        133
#define IDC_TODOOPT_PLANNED        134
#define IDC_TODOOPT_COMPLETED      135
