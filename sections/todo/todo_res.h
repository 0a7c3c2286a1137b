// String and bitmap ids of the To Do section.
#pragma once

#define IDS_TODO_SECTION_TEXT_6   81     // section text kind 6
#define IDS_TODO_SECTION_TEXT_7   91     // section text kind 7
#define IDS_TODO_PRIORITY_0       1400   // priority texts 1400 + priority (3 = none)
#define IDS_TODO_PRIORITY_1       1401
#define IDS_TODO_PRIORITY_2       1402
#define IDS_TODO_PRIORITY_NONE    1403
#define IDS_TODO_STATUS_OVERDUE   1404   // status texts 1404 + status; status 3 has none
#define IDS_TODO_STATUS_CURRENT   1405
#define IDS_TODO_STATUS_PLANNED   1406
#define IDS_TODO_STATUS_COMPLETED 1408
#define IDS_TODO_NO_DATE          1409   // key of a start or due date that is a marker
#define IDS_TODO_NOT_COMPLETED    1410   // key of an open task's completion date
#define IDS_TODO_SECTION_TEXT_2   1413
#define IDS_TODO_SECTION_TEXT_1   1414
#define IDS_TODO_VIEW_BY_NAMES    1416   // the six view-by commands, comma-separated
#define IDS_TODO_SECTION_TEXT_8   1417
#define IDS_TODO_SECTION_TEXT_5   25081
#define IDS_TODO_PRIORITY_NAMES_0 1422   // the name lists of priority styles 0-2: 1422 + style
#define IDS_TODO_PRIORITY_FORMAT  1425   // a priority name as a heading shows it
#define IDS_TODO_COMPLETED_LABEL  1432   // copy texts: before a completion date
#define IDS_TODO_START_LABEL      1433   // copy texts: after a start date
#define IDS_TODO_DUE_LABEL        1435   // find text: before the due date
#define IDS_TODO_GOTO_STATUS      18102  // the Go To dialog's label by view-by field
#define IDS_TODO_GOTO_PRIORITY    18103
#define IDS_TODO_GOTO_DATE        18104
#define IDS_TODO_GOTO_CATEGORY    18105

#define IDB_TODO_PREVIEW_LIST      2430  // print layout 4 previews: styled, plain
#define IDB_TODO_PREVIEW_LIST_PLAIN 2431
#define IDB_TODO_PREVIEW_OTHER     2481  // any other print layout
