// String ids of the book file subsystem: opening, closing and making books, and the section list.
#pragma once

#define IDS_FILE_UNTITLED          3
#define IDS_FILE_SAVE_NAMED        7
#define IDS_FILE_SAVE_UNTITLED     17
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
#define IDS_SECT_DELETED_ELSEWHERE 10109
#define IDS_SECT_DELETED_MODELESS  10110
#define IDS_SECT_ROW_IN_USE        11018
#define IDS_SECT_TABLE_MISSING     11044
#define IDS_FILE_CANNOT_CREATE     11047
#define IDS_CONTEXT_NEW_BOOK       13001
#define IDS_CONTEXT_OPEN           13002
#define IDS_CONTEXT_CLOSE          13003
#define IDS_CONTEXT_OPEN_DEFAULT   13061
#define IDS_FOLDER_DATA            27100
#define IDS_FOLDER_DATA_VALUE      27110
#define IDS_FILE_UPGRADE_QUERY     29902
#define IDS_FILE_UPGRADE_COLOURS   29916
#define IDS_FILE_UPGRADE_FAILED    30026
