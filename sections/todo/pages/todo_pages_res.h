// Strings and pictures of the To Do pages.
#pragma once

#define IDS_TODO_DUE_DATE         1426
#define IDS_TODO_START_DATE       1427
#define IDS_TODO_START_AND_DUE    1429
#define IDS_TODO_PRIORITY_NAME    1425
#define IDS_TODO_TAB_NO_PRIORITY  1453

#define IDB_TODO_COST             2323
#define IDB_TODO_CATEGORIES       2324
#define IDB_TODO_WEB_PAGE         2826
