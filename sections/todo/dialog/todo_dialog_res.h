// Resource ids of the task dialog "TODOITEM" and of the texts its saving and its
// appointments show.
#pragma once

#define IDS_TASK_NEW_CAPTION      1411
#define IDS_TASK_EDIT_CAPTION     1412
#define IDS_TASK_PRIORITY_WORDS   1422  // + the section's priority style, 0 to 2
#define IDS_TASK_PRIORITY_NUMBERS 1423
#define IDS_TASK_PRIORITY_LETTERS 1424
#define IDS_TASK_APPT_SUBJECT     1470
#define IDS_TASK_DROP_ALARM       1471
#define IDS_TASK_CLOSE            1702
#define IDS_TASK_KEEP_APPTS       8110

#define HELP_ID_TASK_STORED 440
#define HELP_ID_TASK_NEW    560

#define IDC_TASK_TEXT        102
#define IDC_TASK_NO_DATES    103
#define IDC_TASK_DATES       104
#define IDC_TASK_START       105
#define IDC_TASK_DUE         106
#define IDC_TASK_CATEGORIES  107
#define IDC_TASK_PRIORITY_0  108
#define IDC_TASK_PRIORITY_1  109
#define IDC_TASK_PRIORITY_2  110
#define IDC_TASK_PRIORITY_NONE 111
#define IDC_TASK_COMPLETED   112
#define IDC_TASK_COMPLETION  114
#define IDC_TASK_PRIVATE     115
#define IDC_TASK_LINK        116
#define IDC_TASK_ADD         117
#define IDC_TASK_ALARM       118
#define IDC_TASK_REPEAT      119
#define IDC_TASK_COST        120
#define IDC_TASK_MAKE_APPT   121
#define IDC_TASK_HELP        99

// Inner controls of the three date fields; they notify with these ids.
#define IDC_TASK_START_INNER      5
#define IDC_TASK_DUE_INNER        6
#define IDC_TASK_COMPLETION_INNER 7
#define IDC_TASK_CATEGORIES_INNER 8
