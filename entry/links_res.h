// Strings of following and describing links.
#pragma once

#define IDS_LINK_UNREADABLE        5001
#define IDS_LINK_UNREADABLE_ITEM   1711
#define IDS_LINK_MISSING           1712
#define IDS_LINK_COST_CODE         40012
#define IDS_LINK_COST_RATE         40013
