// Resource ids of the start-up and shut-down, the message loop and the modeless windows.
#pragma once

#include "cached_strings_res.h"

#define IDS_MAIN_TITLE              6
#define IDS_NO_MAPPING              1302
#define IDS_STATE_LIST_COUNT        30999
#define IDS_COUNTRY_LIST_COUNT      31999
#define IDS_START_CONTEXT           13997  // text in book_window.rc: start-up and the deferred start share it
#define IDS_BOOK_FILES_VALUE        27110
#define IDS_NO_MINIMIZE_WITH_EDITORS 10111
#define IDS_STORE_SESSION_LOST      24056
