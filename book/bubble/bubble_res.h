// Ids of the bubble texts: the menu items' strings are numbered by the items' own table.
#pragma once

#define IDS_BUBBLE_ENTRY_STORED 15260
#define IDS_BUBBLE_ENTRY_NEW    15261
