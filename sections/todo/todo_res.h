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

#define IDB_TODO_PREVIEW_LIST      2430  // print layout 4 previews: styled, plain
#define IDB_TODO_PREVIEW_LIST_PLAIN 2431
#define IDB_TODO_PREVIEW_OTHER     2481  // any other print layout
