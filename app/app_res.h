// Resource ids of the application shell: start-up strings, the menu bar, the section
// options menu and the accelerator tables; the command ids their items send are the
// framework's (command_ids.h).
#pragma once

#include "command_ids.h"

#define IDS_PRODUCT_NAME        1
#define IDS_SETTINGS_INI        9

#define IDM_MAIN                1
#define IDM_SECTION_OPTIONS     4
#define IDA_BOOK                2
#define IDA_SECOND              3
