// Ids of the Notepad page dialog "NOTEPADPAGE" and of its strings.
#pragma once

#define IDC_NOTEPAGE_TITLE        102
#define IDC_NOTEPAGE_CATEGORIES   104
#define IDC_NOTEPAGE_PRIVATE      108
#define IDC_NOTEPAGE_LINK         109
#define IDC_NOTEPAGE_NEW          112
#define IDC_NOTEPAGE_NUMBER       117
#define IDC_NOTEPAGE_EDIT_TEXT    119
#define IDC_NOTEPAGE_BREAK        130
#define IDC_NOTEPAGE_OPTION       131
#define IDC_NOTEPAGE_COLOUR       133
#define IDC_NOTEPAGE_PLACE        1000
#define IDC_NOTEPAGE_CREATED      1015
#define IDC_NOTEPAGE_CHANGED      1016
#define IDC_NOTEPAGE_COST         1017
// The page-kind list: item 0 a text page, item 1 a web page.
#define IDC_NOTEPAGE_KIND         1001
// The web page's controls.
#define IDC_NOTEPAGE_URL          1002
#define IDC_NOTEPAGE_URL_CARD     1005
#define IDC_NOTEPAGE_URL_OPEN     1006
#define IDC_NOTEPAGE_URL_FETCH    1008
#define IDC_NOTEPAGE_URL_FETCHED  1009
#define IDC_NOTEPAGE_WEB          1028
#define IDC_NOTEPAGE_URL_LABEL    1029
#define IDC_NOTEPAGE_URL_RULE     1030
// Asked when the address of a stored page with a card changes.
#define IDC_NOTEPAGE_CARD_ASK     1031
#define IDC_NOTEPAGE_CARD_UPDATE  1032
#define IDC_NOTEPAGE_CARD_NEW     1033
#define IDC_NOTEPAGE_CARD_ICON    1034

#define IDS_NOTEPAGE_DEFAULT_TITLE 3      // a new page's title
#define IDS_NOTEPAGE_NEW_CAPTION  3801    // %s the Notepad's name
#define IDS_NOTEPAGE_EDIT_CAPTION 3802    // %s the Notepad's name
#define IDS_NOTEPAGE_TOO_FAR      3817    // %1 the Notepad's name, %2 the largest page number
#define IDS_NOTEPAGE_KINDS        3824    // the page kinds' names, separated by ";"
#define IDS_NOTEPAGE_PLACES       3825    // the place choices, separated by ";"
#define IDS_NOTEPAGE_CREATED      3826    // %s date, %s time
#define IDS_NOTEPAGE_CHANGED      3827    // %s date, %s time
#define IDS_NOTEPAGE_NEW_CREATED  3835    // a new page's creation line
#define IDS_NOTEPAGE_NEW_CHANGED  3836    // a new page's change line
#define IDS_NOTEPAGE_URL_FETCHED  3829    // %s date, %s time of the last fetch
#define IDS_NOTEPAGE_NEW_URL      52229   // a new page's web address
#define IDB_NOTEPAGE_URL_OPEN     2805
#define IDB_NOTEPAGE_URL_FETCH    2828
#define IDB_NOTEPAGE_KIND_FIRST   2832    // the text page's picture; the web page's follows

#define HELP_ID_NOTEPAGE_STORED   430
#define HELP_ID_NOTEPAGE_NEW      550
