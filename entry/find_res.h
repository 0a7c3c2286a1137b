// Strings of the Find dialog "FIND" (its control ids are in find_private.h).
#pragma once

#define IDS_FIND_STATUS           27300
#define IDS_FIND_NOTHING_FOUND    27310
#define IDS_FIND_END_OF_BOOK      27320
#define IDS_FIND_NO_DATE          27321
#define IDS_FIND_COLUMN_SECTION   51044
#define IDS_FIND_COLUMN_TEXT      51045
#define IDS_FIND_COLUMN_DATE      51046
#define HELP_ID_FIND              1900
