// Ids of the anniversary entry dialog "ANNEVENT" and of its strings.
#pragma once

#define IDC_ANNEV_SUBJECT     102
#define IDC_ANNEV_DATE        103
#define IDC_ANNEV_CATEGORIES  104
#define IDC_ANNEV_YEARLY      105
#define IDC_ANNEV_PRIVATE     106
#define IDC_ANNEV_LINK        107
#define IDC_ANNEV_ANOTHER     108
#define IDC_ANNEV_REPEAT      109
#define IDC_ANNEV_ALARM       110
#define IDC_ANNEV_COST        111

#define IDS_ANNEV_NEW_TITLE   3700  // %s the section's name
#define IDS_ANNEV_EDIT_TITLE  3701  // %s the section's name
#define IDS_ANNEV_CLOSE       1702  // Cancel's text once an entry was saved

#define HELP_ID_ANNEV_STORED  390
#define HELP_ID_ANNEV_NEW     500
