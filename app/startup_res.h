// Resource ids of the start-up and shut-down, the message loop and the modeless windows.
#pragma once

#define IDS_MAIN_TITLE              6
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
#define IDS_NO_MAPPING              1302
#define IDS_CONVERSION_CAPTION      29900
#define IDS_STATE_LIST_COUNT        30999
#define IDS_COUNTRY_LIST_COUNT      31999
#define IDS_START_CONTEXT           13997  // text in book_window.rc: start-up and the deferred start share it
#define IDS_BOOK_FILES_VALUE        27110
#define IDS_NO_MINIMIZE_WITH_EDITORS 10111
#define IDS_STORE_SESSION_LOST      24056
