// String ids of the book window painters.
#pragma once

#define IDS_PAGE_OF_COUNT  1703
#define IDS_PAGE_ONLY      1705
#define IDS_NOTICES_TOOL   53900
#define IDS_MAIL_TOOL      53901
#define IDS_CLIPBOARD_TOOL 53902
