// String ids of the Edit menu's Undo and Redo item texts.
#pragma once

#define IDS_UNDO_DELETE         25100
#define IDS_UNDO_CHANGE         25102
#define IDS_UNDO_NEW            25103
#define IDS_UNDO_LINK           25104
#define IDS_UNDO_UNLINK         25105
#define IDS_REDO_DELETE_AGAIN   25200
#define IDS_REDO_CHANGE         25202
#define IDS_REDO_STORE_AGAIN    25203
#define IDS_REDO_LINK_AGAIN     25204
#define IDS_REDO_UNLINK_AGAIN   25205
