// String ids of the book file subsystem: opening, closing and making books, and the section list.
#pragma once

// String ids share one number space within a module, so a new one must differ from the module's
// other string ids, not just from those listed here. The list is not in numeric order (48 and 49
// stand before 7), so search by value before picking a number. A number changed here alone no
// longer reaches the text stored under the old one.
#define IDS_FILE_OPEN_FILTER       2
#define IDS_FILE_UNTITLED          3
#define IDS_LIST_FRONT_COVER       48
#define IDS_LIST_BACK_COVER        49
#define IDS_FILE_SAVE_NAMED        7
#define IDS_FILE_SAVE_UNTITLED     17
#define IDS_FILE_SAVE_FILTER       18
#define IDS_FILE_OWN_LANGUAGE      150
#define IDS_FILE_NOT_FOUND         8000
#define IDS_FILE_NOT_A_BOOK        8003
#define IDS_FILE_NO_ACCESS         8006
#define IDS_FILE_READ_ONLY         8007
#define IDS_FILE_IN_USE            8008
#define IDS_FILE_OTHER_VERSION     8009
#define IDS_FILE_NEEDS_CONVERSION  8010
#define IDS_FILE_ATTACH_FAILED     8018
#define IDS_SECT_REMOVE_QUERY      8100
#define IDS_SECT_REMOVE_INCLUDED   8101
#define IDS_SECT_BROWSE_TITLE      22
#define IDS_SECT_BROWSE_FILTER     23    // its last character separates the parts
#define IDS_SECT_NOT_A_BOOK        8102
#define IDS_SECT_INCLUDE_UNTITLED  8103
#define IDS_SECT_CALENDAR_UNTITLED 8104

// The section dialogs: RENAMESECTION, ADDSECTION, REMOVESECTION and REMOVECALENDAR.
#define IDC_SECT_OLD_NAME          1000
#define IDC_SECT_NEW_NAME          1001
#define IDC_SECT_KINDS             800
#define IDC_SECT_ADD_NAME          801
// Control ids need to be unique only within one dialog: 101 is also IDC_INCL_FILE and
// IDC_SHOWTHRU_SHOWING, so the dialog's window decides which control is meant.
#define IDC_SECT_LIST              101
// INCLUDE and ADDCALENDAR.
#define IDC_INCL_FILE              101
#define IDC_INCL_SECTIONS          102
#define IDC_INCL_BROWSE            103
#define IDC_INCL_DATABASE          104
#define IDC_INCL_NAME              105
#define IDS_SECT_DELETED_ELSEWHERE 10109
#define IDS_SECT_DELETED_MODELESS  10110
#define IDS_SECT_ROW_IN_USE        11018
#define IDS_SECT_TABLE_MISSING     11044
#define IDS_FILE_CANNOT_CREATE     11047
#define IDS_CONTEXT_NEW_BOOK       13001
#define IDS_CONTEXT_OPEN           13002
#define IDS_CONTEXT_CLOSE          13003
#define IDS_CONTEXT_SAVE           13004
#define IDS_CONTEXT_OPEN_DEFAULT   13061
#define IDS_CONTEXT_BACKUP         13993
// The six folder ids run without a gap from 27100 to 27105, the range PrefsReadFolderSetting takes
// and the count PREFS_FOLDER_COUNT gives; a further folder changes all three.
#define IDS_FOLDER_DATA            27100
#define IDS_FOLDER_READ_ONLY_1     27101
#define IDS_FOLDER_LAYOUTS         27102
#define IDS_FOLDER_READ_ONLY_3     27103
#define IDS_FOLDER_BACKUP          27104
#define IDS_FOLDER_ICON_BAR        27105
// Each value id is its folder's id plus 10, in the same order: 27104 pairs with 27114. Folder ids
// can grow to 27109 before they run into this block.
#define IDS_FOLDER_DATA_VALUE      27110
#define IDS_FOLDER_READ_ONLY_1_VALUE 27111
#define IDS_FOLDER_LAYOUTS_VALUE   27112
#define IDS_FOLDER_READ_ONLY_3_VALUE 27113
#define IDS_FOLDER_BACKUP_VALUE    27114
#define IDS_FOLDER_ICON_BAR_VALUE  27115
#define IDS_FILE_AUTO_SAVE_QUERY   27150
// The extra controls of the Save As dialog.
#define IDD_FILE_SAVE_AS_EXTRA     1560
#define IDC_SAVE_AS_DETAILS        1161
#define IDC_SAVE_AS_SUMMARY        1037
#define IDS_FILE_UPGRADE_QUERY     29902
#define IDS_FILE_UPGRADE_COLOURS   29916
#define IDS_FILE_UPGRADE_FAILED    30026
#define IDC_SHOWTHRU_SHOWING       101
#define IDC_SHOWTHRU_SOURCES       102
#define IDC_SHOWTHRU_OPTIONS       103
#define HELP_ID_SHOWTHRU           1990
// The language question of a new book.
#define IDC_LANG_PROGRAM           1000
// The section dialogs use 1000 and 1001 for their name fields, so these numbers mean the language
// choices only in the language question's own window.
#define IDC_LANG_SYSTEM            1001
#define IDC_LANG_DONT_ASK          1002
// The Upgrade command's failures.
#define IDS_UPGRADE_NOT_STARTED    29911
#define IDS_UPGRADE_NO_BLOCK       29912
#define IDS_UPGRADE_NO_TEMPLATE    29913
#define IDS_UPGRADE_NO_BOOK        29914
