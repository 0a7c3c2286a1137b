// Controls, strings and help topics of the repeat rule dialog and the question before a
// change to a repeating entry.
#pragma once

// REPEATING
#define IDC_REPEAT_KIND          101
#define IDC_REPEAT_INTERVAL      102
#define IDC_REPEAT_ITEMS         103
#define IDC_REPEAT_PICKER        104
#define IDC_REPEAT_ADD           105
#define IDC_REPEAT_REMOVE        106
#define IDC_REPEAT_START         110
#define IDC_REPEAT_END           111
#define IDC_REPEAT_COUNT         113
#define IDC_REPEAT_UNIT          114
#define IDC_REPEAT_UNTIL         120
#define IDC_REPEAT_FOR           121
#define IDC_REPEAT_OPTION        130
#define IDC_REPEAT_OPTION_LABEL  131
#define IDC_REPEAT_START_LABEL   132
#define IDC_REPEAT_TEXT          140
#define IDC_REPEAT_RELOAD        150
// The date fields' inner windows, which report their changes (id + 100).
#define IDC_REPEAT_PICKER_INNER  204
#define IDC_REPEAT_START_INNER   210
#define IDC_REPEAT_END_INNER     211

// CHANGEREP
#define IDC_CHANGEREP_TEXT       100
#define IDC_CHANGEREP_THIS       101
#define IDC_CHANGEREP_SERIES     102
#define IDC_CHANGEREP_LATER      103
#define IDC_CHANGEREP_FROM       104
#define IDC_CHANGEREP_FROM_DATE  105
#define IDC_CHANGEREP_DATE       200
#define IDC_CHANGEREP_DATE_INNER 201

#define IDS_WEEKDAY_FIRST        100  // Sunday ... Saturday
#define IDS_UNIT_ONE             303  // + unit: day, week, month, year
#define IDS_UNIT_MANY            313  // + unit: days ...
#define IDS_CHANGEREP_ASK_TEXT   3106
#define IDS_CHANGEREP_ASK_TITLE  3107
#define IDS_CHANGEREP_SAVE_TEXT  3108
#define IDS_CHANGEREP_SAVE_TITLE 3109
#define IDS_REPEAT_BEFORE_START  3118
#define IDS_REPEAT_KIND_FIRST    3150
#define IDS_REPEAT_DAYS_FIRST    3200
#define IDS_REPEAT_WEEKS_FIRST   3250
#define IDS_REPEAT_MONTHS_FIRST  3300
#define IDS_REPEAT_YEARS_FIRST   3350
#define IDS_REPEAT_LAST_DAYS     3400
#define IDS_REPEAT_MONTH_DAYS    3450
#define IDS_REPEAT_OPTION_FIRST  3500

#define HELP_ID_REPEATING        720
#define HELP_ID_CHANGEREP_ASK    1180
#define HELP_ID_CHANGEREP_SAVE   1240
