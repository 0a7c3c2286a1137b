// Ids of alarms: the texts of alarms going off, the pop-up "REMINDER_MESSAGE", the settings
// dialog "REMINDER" and the tunes.
#pragma once

#define IDS_ALARM_SHELL_FAILED   10010  // + the shell's result; %1 the program
#define IDS_ALARM_START_PROGRAM  15140
#define IDS_ALARM_MISSED_ONE     30176
#define IDS_ALARM_MISSED_SEVERAL 30177

// Lead units: singular names (amount 1), then plural; 303, 305, 306, 313, 315 and 316 are
// shared with the repeat rules' units.
#define IDS_ALARM_MINUTE  301
#define IDS_ALARM_HOUR    302
#define IDS_ALARM_DAY     303
#define IDS_ALARM_MONTH   305
#define IDS_ALARM_YEAR    306
#define IDS_ALARM_MINUTES 311
#define IDS_ALARM_HOURS   312
#define IDS_ALARM_DAYS    313
#define IDS_ALARM_MONTHS  315
#define IDS_ALARM_YEARS   316

#define IDS_ALARM_DEFAULT_TUNE   20     // the tune that plays nothing, first of every tune list
#define IDS_ALARM_PROGRAM_TITLE  27330
#define IDS_ALARM_PROGRAM_FILTER 30110  // pairs, each piece ended by the text's last character
#define IDS_ALARM_TUNE_FILTER    30111
#define IDS_ALARM_LEAD_CLAMPED   30173
#define IDS_ALARM_TUNE_MISSING   30174
#define IDS_ALARM_DATE_PICTURE   30178  // picture of the entry's date in the pop-up
#define IDS_ALARM_TITLE_DATE     30179  // %1 the entry kind, %2 its date, %3 its time
#define IDS_ALARM_FIXED_UNREAD   30180  // the fixed date or time does not read

// The pop-up.
#define IDC_POPUP_GO_TO        300
#define IDC_POPUP_SNOOZE       301
#define IDC_POPUP_AMOUNT       302
#define IDC_POPUP_MESSAGE      303
#define IDC_POPUP_RUN_PROGRAM  309
#define IDC_POPUP_DISMISS      310
#define IDC_POPUP_DISMISS_ALL  311
#define IDC_POPUP_UNIT         312
#define IDC_POPUP_TITLE        313
#define IDH_ALARM_POPUP        1210

// The settings dialog.
#define IDC_ALARM_SHOW_POPUP   1001
#define IDC_ALARM_TUNE         1002
#define IDC_ALARM_PLAY         1003
#define IDC_ALARM_PROGRAM      1004
#define IDC_ALARM_BROWSE_PROG  1005
#define IDC_ALARM_MESSAGE      1007
#define IDC_ALARM_BEFORE       1008
#define IDC_ALARM_AFTER        1009
#define IDC_ALARM_TIME         1010
#define IDC_ALARM_DATE         1011
#define IDC_ALARM_FIXED        1012
#define IDC_ALARM_AMOUNT       1013
#define IDC_ALARM_ON           1014
#define IDC_ALARM_OFF          1015
#define IDC_ALARM_ICON         1016
#define IDC_ALARM_UNIT         1018
#define IDC_ALARM_TITLE        1019
#define IDC_ALARM_BROWSE_TUNE  1020
#define IDH_ALARM_SETTINGS     260
