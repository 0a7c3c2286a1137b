// String ids of the menu bar items and popups that follow the sections on show.
#pragma once

#define IDS_SECTION_OPTIONS_NAMED   970
#define IDS_NEW_ENTRY_NAMED         971
#define IDS_SECTION_ITEM_NUMBERED   975
#define IDS_SECTION_OPTIONS         976
#define IDS_OPTIONS_MENU_TITLE      25552
#define IDS_SECTION_ITEM_MORE       55000
