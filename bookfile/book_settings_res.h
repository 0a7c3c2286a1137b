// Ids of the book's own settings: categories, cost codes and the Customize dialog.
#pragma once

#define IDS_CAT_NONE         1510
#define IDS_CAT_DEFAULT_1    1529  // 1529..1542: the default categories
#define IDS_CAT_EXISTS       1520  // a category of that name exists (%1 the name)
#define IDS_CAT_DELETE       1521  // delete the category %1?
#define IDS_CAT_DELETE_LOCAL 1525  // the same question of a standalone book

// "CATEGORY", "RENAMECATEGORY" and "CATAGORZ": the book's and the entries' categories.
#define IDC_CAT_NAMES        112
#define IDC_CAT_LIST         113
#define IDC_CAT_SYMBOL       115
#define IDC_CAT_ADD          116
#define IDC_CAT_RENAME       117
#define IDC_CAT_DELETE       118
#define IDC_CAT_OLD_NAME     100
#define IDC_CAT_NEW_NAME     101

// "COST1": the book's lists of costs and cost codes.
#define IDC_COSTS_COST        102
#define IDC_COSTS_COST_LIST   104
#define IDC_COSTS_COST_ADD    111
#define IDC_COSTS_COST_RENAME 112
#define IDC_COSTS_COST_DELETE 113
#define IDC_COSTS_CODE        106
#define IDC_COSTS_CODE_LIST   109
#define IDC_COSTS_CODE_ADD    201
#define IDC_COSTS_CODE_RENAME 202
#define IDC_COSTS_CODE_DELETE 203

// "COST2": the cost code and cost of one entry.
#define IDC_COST_CODE        101
#define IDC_COST_COST        103
#define IDC_COST_HELP        99

// "CUSTOMIZE" and its pages "SECTIONS", "BINDER", "FONTS".
#define IDC_CUST_TABS            3
#define IDC_CUST_HELP            99
#define IDC_CUST_BACKUP          1009
#define IDC_CUST_SECTIONS        120
#define IDC_CUST_PAGE_COLOUR     115
#define IDC_CUST_TEXT_COLOUR     116
#define IDC_CUST_AUTO_TEXT       202
#define IDC_CUST_UP              121
#define IDC_CUST_DOWN            114
#define IDC_CUST_ADD             150
#define IDC_CUST_RENAME          151
#define IDC_CUST_REMOVE          152
#define IDC_CUST_INCLUDE         154
#define IDC_CUST_PICTURE         201
#define IDC_CUST_SECTION_DEFAULTS 204
#define IDC_CUST_SIZE_TO_NAME    110
#define IDC_CUST_OVERLAP         111
#define IDC_CUST_OVERLAP_PERCENT 112
#define IDC_CUST_TAB_WIDTH       113
#define IDC_CUST_BINDER_COLOUR   100
#define IDC_CUST_TEXTURE         101
#define IDC_CUST_SHOW_COLOUR     106
#define IDC_CUST_SHOW_TEXTURE    107
#define IDC_CUST_SAMPLE          203
#define IDC_CUST_CONTROL_COLOUR  102
#define IDC_CUST_POCKET_COLOUR   108
#define IDC_CUST_DAY_COLOUR      103
#define IDC_CUST_TODAY_COLOUR    104
#define IDC_CUST_MONTH_COLOUR    105
#define IDC_CUST_OPEN_TO         6666
#define IDC_CUST_BINDER_DEFAULTS 205
#define IDC_CUST_FONT_SMALL      1001
#define IDC_CUST_FONT_MEDIUM     1002
#define IDC_CUST_FONT_LARGE      1003
#define IDC_CUST_FONT_SCALE      1005
#define IDC_CUST_PREVIEW         1004

#define IDS_CUST_TEXTURE_NONE    900   // 900..945: the binder textures by number
#define IDS_CUST_TAB_WIDTH_0     950   // 950..952: the tab width choices
#define IDS_CUST_CLOSE           1702
#define IDS_CUST_OPEN_TO_TODAY   27000
#define IDS_CUST_OPEN_TO_LAST    27001
#define IDS_CUST_PAGE_SECTIONS   50540
#define IDS_CUST_PAGE_BINDER     50541
#define IDS_CUST_PAGE_FONTS      50542
