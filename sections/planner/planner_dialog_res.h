// Ids of the Planner's event dialog "EVENT" and of its strings.
#pragma once

#define IDC_PLEV_BUSY        101
#define IDC_PLEV_SUBJECT     102
#define IDC_PLEV_START       104
#define IDC_PLEV_END         107
#define IDC_PLEV_CATEGORIES  109
#define IDC_PLEV_KIND        110
#define IDC_PLEV_ROW         113
#define IDC_PLEV_PRIVATE     115
#define IDC_PLEV_LINK        116
#define IDC_PLEV_LENGTH      117
#define IDC_PLEV_ALARM       119
#define IDC_PLEV_REPEAT      120
#define IDC_PLEV_COST        121
#define IDC_PLEV_START_INNER 124  // the date controls' inner windows, which report changes
#define IDC_PLEV_END_INNER   125
#define IDC_PLEV_ADD         127

#define IDS_PLEV_NEW_TITLE   3600
#define IDS_PLEV_EDIT_TITLE  3601
#define IDS_PLEV_CLOSE       1702  // Cancel's text once an event was saved

#define HELP_ID_PLEV_STORED  420
#define HELP_ID_PLEV_NEW     530
