// The command ids of the menu bar, the section options menu and the keyboard: the numbers
// the book window's WM_COMMAND carries, which every part of the program sends, answers or
// enables.
#pragma once

// File
#define CMD_FILE_NEW            1001
// Ids must be unique and fit in 16 bits, because the handler tables look at the low 16 bits alone.
// The groups mostly follow the thousands, with some exceptions further down.
#define CMD_FILE_OPEN           1002
#define CMD_FILE_NEW_BOOK       1003
#define CMD_FILE_SAVE           1004
#define CMD_FILE_SAVE_AS        1005
// The numbering skips 1006 here; the gaps in these lists carry no name, so look for uses of the
// bare number before filling one.
#define CMD_FILE_MERGE          1007
#define CMD_FILE_IMPORT         1008
#define CMD_FILE_EXPORT         1009
#define CMD_FILE_ARCHIVE        1010
#define CMD_FILE_PREFERENCES    1011
#define CMD_FILE_ICON_BAR       1012
#define CMD_FILE_OWNER          1013
#define CMD_FILE_SCHEDULING     1014
#define CMD_FILE_PRINT_SETUP    1015
#define CMD_FILE_SEND_MAIL      1016
#define CMD_FILE_START_MAIL     1017
#define CMD_FILE_PRINT          1018
#define CMD_FILE_EXIT           1019
#define CMD_FILE_GROUP_REQUESTS 1020
#define CMD_FILE_REBUILD        1021
#define CMD_FILE_UPGRADE        1022
#define CMD_FILE_PUBLISH_FREE   1023
#define CMD_FILE_PRINT_PREVIEW  1024
#define CMD_FILE_PAUSE_MAIL     1025
#define CMD_FILE_PUBLISH_WEB    1026
// First and last bound an inclusive range of five ids, 1101 to 1105; 1103 is the third. A new id
// must not fall between them.
#define CMD_FILE_RECENT_FIRST   1101
#define CMD_FILE_RECENT_LAST    1105
#define CMD_FILE_CONFLICTS      1230
#define CMD_FILE_EXTENSIONS     1300

// Edit
#define CMD_EDIT_UNDO           2001
#define CMD_EDIT_CUT            2002
#define CMD_EDIT_COPY           2003
#define CMD_EDIT_PASTE          2004
#define CMD_EDIT_CLEAR          2005
#define CMD_EDIT_COPY_SPECIAL   2006
#define CMD_EDIT_PASTE_SPECIAL  2007
#define CMD_EDIT_LINKS          2009
// Shares handler bucket 0xDC with CMD_SECTION_GO_TODAY (2012 is 0x7DC, 13020 is 0x32DC). This does
// no harm, since the lookup compares the whole 16-bit id.
#define CMD_EDIT_PRINT_LAYOUT   2012
#define CMD_EDIT_ENTRY          2013
#define CMD_EDIT_FIND           2014
#define CMD_EDIT_GO_TO          2015
#define CMD_EDIT_REDO           2016
#define CMD_EDIT_OLE_LINKS      2017
#define CMD_EDIT_LDAP_SEARCH    2023

// View
#define CMD_VIEW_SECTION_OPTIONS 3001
#define CMD_VIEW_FOLD           3002
#define CMD_VIEW_CLEAR_FILTER   3004
#define CMD_VIEW_FULL_SCREEN    3005
#define CMD_VIEW_HIDE_ICON_BAR  3006
#define CMD_VIEW_SHOW_ICON_BAR  3007
#define CMD_VIEW_MINIMIZE_TOOLS 3008
// The next numbers are not free: the calendar's day views bind commands 3010 and 3011, which have
// no name in this list.
#define CMD_VIEW_OPTIONS_NONE   3009
#define CMD_VIEW_FILTERS        3100
#define CMD_VIEW_FILTER_MORE    3110

// Entry
#define CMD_ENTRY_NEW           4001
#define CMD_ENTRY_NEW_MORE      4002
#define CMD_ENTRY_INSERT_OBJECT 4003
#define CMD_ENTRY_FILTERS       4004
#define CMD_ENTRY_CATEGORIES    4005
#define CMD_ENTRY_COST_CODES    4006
#define CMD_ENTRY_LINK_SELECTED 4007
#define CMD_ENTRY_LINK_FILE     4008
#define CMD_ENTRY_LINK_WEB      4009
#define CMD_ENTRY_LINK_ANNOTATED 4010
#define CMD_ENTRY_NEW_GROUP     4011
#define CMD_ENTRY_MAP           4012
#define CMD_ENTRY_DIRECTIONS    4013

// Section
#define CMD_SECTION_CUSTOMIZE   5001
#define CMD_SECTION_SHOW_THROUGH 5002
#define CMD_SECTION_INCLUDE     5003
#define CMD_SECTION_TURN_MORE   5004
// Lies outside the 5000 block of its group, so a test by number range does not catch it along with
// the other section commands.
#define CMD_SECTION_GO_TODAY    13020

// Tools
#define CMD_TOOLS_DIAL          6001
#define CMD_TOOLS_DIAL_ENTRY    6002
#define CMD_TOOLS_TELEPHONY     6003
#define CMD_TOOLS_NEW_CALL      6004
#define CMD_TOOLS_AREA_CODES    6005
// This and the next id also lie outside their group's 6000 block; 11010 is close to the
// keyboard-only ids that start at 11040.
#define CMD_TOOLS_NEW_WINDOW    11010
#define CMD_TOOLS_ICON_BAR      21000

// Format (rich-text pages)
#define CMD_FORMAT_FONT         8000
// The three alignments run left, right, center, so code that computes an id from an alignment must
// keep to that order.
#define CMD_FORMAT_ALIGN_LEFT   8001
#define CMD_FORMAT_ALIGN_RIGHT  8002
#define CMD_FORMAT_ALIGN_CENTER 8003
#define CMD_FORMAT_PARAGRAPH    8004
#define CMD_FORMAT_WORD_WRAP    8005
#define CMD_FORMAT_BULLETS      8006
#define CMD_FORMAT_PLAIN        8007
#define CMD_FORMAT_BOLD         8008
#define CMD_FORMAT_ITALIC       8009
#define CMD_FORMAT_UNDERLINE    8010
#define CMD_FORMAT_STRIKEOUT    8011
#define CMD_FORMAT_TABS         8012

// Help
#define CMD_HELP_CONTENTS       9001
#define CMD_HELP_BUBBLES        9002
#define CMD_HELP_TOUR           9003
#define CMD_HELP_ABOUT          9004
#define CMD_HELP_WEB_MAKER      9005
#define CMD_HELP_SUPPORT        9006
#define CMD_HELP_FTP            9007
// 9008 is skipped, so the help ids cannot be used as an unbroken range from 9001 to 9013.
#define CMD_HELP_WEB_RELATED    9009
#define CMD_HELP_WEB_PRODUCT    9010
#define CMD_HELP_TOPIC          9011
#define CMD_HELP_UPDATE         9012
#define CMD_HELP_UPDATE_SETTINGS 9013

// Keyboard-only commands
#define CMD_KEY_BACK            11049
// Listed by use and not by number: 11049 stands before 11040, and the numbers 11042 to 11044 have
// no name here.
#define CMD_KEY_FIRST_PAGE      11040
#define CMD_KEY_LAST_PAGE       11041
#define CMD_KEY_INSERT_DATE     11045
#define CMD_KEY_INSERT_TIME     11046
