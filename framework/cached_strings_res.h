// String ids of the texts the start-up loads once and keeps for every part of the program
// (AppGetCachedString); the texts are the start-up's.
#pragma once

#define IDS_TODO_NOUN               71
#define IDS_CALENDAR_NOUN           70
#define IDS_ADDRESS_SECTION_NAME    72
#define IDS_ENTRY_NOUN              73
#define IDS_ANN_ENTRY_NOUN          74
#define IDS_SECTION_ENTRY_NOUN      75
#define IDS_DEFAULT_PAGE_TITLE      76
#define IDS_START_78                78
#define IDS_START_1677              1677
#define IDS_START_1678              1678
#define IDS_START_1679              1679
#define IDS_CONVERSION_CAPTION      29900
