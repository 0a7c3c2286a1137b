// String ids of alarms going off.
#pragma once

#define IDS_ALARM_SHELL_FAILED   10010  // + the shell's result; %1 the program
#define IDS_ALARM_START_PROGRAM  15140
#define IDS_ALARM_MISSED_ONE     30176
#define IDS_ALARM_MISSED_SEVERAL 30177
