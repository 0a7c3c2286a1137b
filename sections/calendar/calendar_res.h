// String ids of the Calendar section.
#pragma once

#define IDS_CAL_FORMAT_NAMES      1006   // the eight view format names, comma-separated
#define IDS_CAL_MULTI_ITEMS       53905  // format 2's extra View items (3010, 3011)
#define IDS_CAL_WEEK_GRID_ITEMS   53906  // format 5's extra View items (3010, 3011)
#define IDS_CAL_MENU_MEETING      25323  // an entry's context menu: make the appointment a meeting
#define IDS_CAL_MENU_MEETING_EDIT 25324  // the same for an entry that is a meeting already
#define IDS_CAL_MENU_NO_DOUBLE    25325  // an entry's context menu: no double booking
#define IDS_CAL_MENU_PENCILLED    25326  // an entry's context menu: pencilled in
#define IDS_CAL_TEXT_NAME         1004   // the section's kind name
#define IDS_CAL_COPY_FORMS        1003   // Copy Special's forms, "|"-separated, by copy layout
#define IDS_CAL_TEXT_ENTRY_NAME   25080  // the entry name: the section menu and "New ..." item
#define IDS_CAL_TEXT_ENTRY_ITEM   80     // one entry, as a menu item
#define IDS_CAL_TEXT_ENTRIES_ITEM 90     // several entries, as a menu item
#define IDS_CAL_TEXT_LIST         1013   // its entries, inside a sentence
#define IDS_CAL_GOTO_LABEL        18101  // the Go To dialog's label over its date
#define IDS_CAL_NOTICE_NO_TEXT    1042   // a base entry without a text of its own
