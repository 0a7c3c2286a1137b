// String ids of the main book window and its section kinds.
#pragma once

#include "tools_column_res.h"

#define IDS_SECTION_CALENDAR        50
#define IDS_SECTION_TODO            51
#define IDS_SECTION_ADDRESS         52
#define IDS_SECTION_CALLS           53
#define IDS_SECTION_ANNIVERSARY     54
#define IDS_SECTION_PLANNER         55
#define IDS_SECTION_NOTEPAD         56
#define IDS_SECTION_WEB             59
#define IDS_SECTION_LOAD_FAILED     8002
#define IDS_STARTUP_CONTEXT         13997
