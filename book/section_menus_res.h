// String ids of the menu bar items and popups that follow the sections on show.
#pragma once

#define IDS_SECTION_OPTIONS_NAMED   970
#define IDS_NEW_ENTRY_NAMED         971
#define IDS_SECTION_ITEM_NUMBERED   975
#define IDS_SECTION_OPTIONS         976
#define IDS_OPTIONS_MENU_TITLE      25552
#define IDS_SECTION_ITEM_MORE       55000
#define IDS_NOTEPAD_SECTION_NAME    3800
#define IDS_TODAY_IN_SUBMENU        25317
#define IDS_TODAY_IN_SECTION        25318
#define IDS_TODAY_GO_TO             25319
#define IDS_TODAY_MORE_SECTIONS     25550
