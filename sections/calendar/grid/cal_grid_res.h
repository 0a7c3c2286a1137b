// String ids of the time grid's views.
#pragma once

#define IDS_GRID_ADD_CALENDAR     25560  // column header menu of a multi-calendar view: command 3010
#define IDS_GRID_REMOVE_CALENDAR  25561  // and command 3011
#define IDS_GRID_DELETE_CALENDAR  25562  // the same menu on a calendar other than the first: delete it (%s its name)
#define IDS_GRID_RENAME_CALENDAR  25563  // and rename it
#define IDS_GRID_WIDEN_DAY        25570  // column header menu of a week view: command 3010
#define IDS_GRID_NARROW_DAY       25571  // and command 3011
#define IDS_GRID_SPLIT_THIS_DISPLAY 98     // split menu of a band's grip: this display only (14001)
#define IDS_GRID_SPLIT_STORE        99     // and kept with the view's format (14002)
#define IDS_GRID_SPLIT_CANCEL       1700   // and no change (14000)
#define IDS_PANE_TODO_TITLE       1040   // the day page's To Do pane: its title
#define IDS_PANE_CALLS_TITLE      1041   // the Calls pane's title
#define IDS_PANE_TODO_CAPTION     1045   // the To Do pane's header line
#define IDS_PANE_NEW_TASK         1046   // its line that starts a new task
#define IDS_PANE_CALLS_CAPTION    1048   // the Calls pane's header line
#define IDS_PANE_NEW_CALL         1049   // its line that starts a new call
#define IDS_PANE_READ_ONLY        11031  // a new entry refused: the book was opened read-only
