// Strings of following and describing links.
#pragma once

#define IDS_LINK_UNREADABLE        5001
// Rows of the link lists and the text of a new entry made for the selection.
#define IDS_LINK_MORE              1706
#define IDS_LINK_NEW_ENTRY_TEXT    1709
#define IDS_LINK_SEVERAL_ENTRIES   1710
#define IDS_LINK_ROW_UNREADABLE    1711
#define IDS_LINK_ROW_MISSING       1712
#define IDS_LINK_COST_CODE         40012
#define IDS_LINK_COST_RATE         40013
