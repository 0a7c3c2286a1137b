// Resource ids of the appointment dialog and of saving appointments.
#pragma once

// Names the numbers under which the appointment code looks up its texts and help topics; a number
// changed here must change in the resources too.
#define IDS_APPT_NEW_CAPTION        1001
#define IDS_APPT_EDIT_CAPTION       1002
#define IDS_APPT_PAST_DATE          1025
#define IDS_APPT_PAST_REPEAT        1026
#define IDS_APPT_CLOSE              1702
#define IDS_APPT_REWRITE_NO_INTRAY  2045
#define IDS_APPT_DELETE_NO_INTRAY   2046
#define IDS_APPT_NO_SCHED_ACCESS    2047
#define IDS_APPT_NO_INTRAY          2048
#define IDS_APPT_SCHED_SETUP        2052
#define IDS_APPT_NO_SCHED_SECTION   2053
#define IDS_APPT_MEETING_BUTTON     2599
#define IDS_APPT_MAIL_CHECKING      6051
#define IDS_APPT_ONLY_CHAIR_MOVES   6800
#define IDS_APPT_CANCEL_SENT        6801
#define IDS_APPT_MOVED_SENT         6802
#define IDS_APPT_REMINDER_SENT      6803

// CalApptHelpTopic promises 400 and 510, so these two values are tied to it.
#define HELP_ID_APPT_STORED 400
#define HELP_ID_APPT_NEW    510
