// String ids of the tools column, the page drops, the book background's menu and the
// icon bar's contexts.
#pragma once

#define IDS_MOVE_ADDRESS_CAPTION    1839
#define IDS_MOVE_ADDRESS_NAMES      1840
#define IDS_COPY_REPEATING_TEXT     3112
#define IDS_COPY_REPEATING_CAPTION  3113
#define IDS_MOVE_REPEATING_TEXT     3114
#define IDS_MOVE_REPEATING_CAPTION  3115
#define IDS_BACK_PREFERENCES        25500
#define IDS_BACK_OWNER              25501
#define IDS_BACK_FILTERS            25502
#define IDS_BACK_CATEGORIES         25503
#define IDS_BACK_COST_CODES         25504
#define IDS_BACK_CUSTOMIZE          25505
#define IDS_BACK_SHOW_THROUGH       25506
#define IDS_BACK_SHOW_ICON_BAR      25507
#define IDS_BACK_HIDE_ICON_BAR      25508
#define IDS_BACK_FULL_SCREEN        25509
#define IDS_MENU_RESTORE_TOOLBAR    25402
#define IDS_MENU_MINIMIZE_TOOLBAR   25403
#define IDS_ICON_BAR_GENERAL        50562
#define IDS_ICON_BAR_NOTEPAD        50563
