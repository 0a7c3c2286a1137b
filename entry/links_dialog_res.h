// Ids of the Links dialog (LINKS).
#pragma once

// Gives code and dialog resources one shared set of numbers for controls, pictures and a string,
// so a value changed here must change in the resources too.
#define IDC_LINKS_ENTRY            101
#define IDC_LINKS_LIST             102
#define IDC_LINKS_UP               103
#define IDC_LINKS_DOWN             104
#define IDC_LINKS_DESCRIPTION      105
#define IDC_LINKS_SORT_NONE        121
#define IDC_LINKS_SORT_OLDEST      122
#define IDC_LINKS_SORT_TEXT        123
#define IDC_LINKS_SORT_NEWEST      124
#define IDC_LINKS_GOTO             130
#define IDC_LINKS_SHOW             131
#define IDC_LINKS_BREAK            132
#define IDC_LINKS_EDIT_FILE        134
#define IDC_LINKS_EDIT_ANNOTATED   135
#define IDC_LINKS_EDIT_WEB         136
#define IDC_LINKS_ALL_KINDS        200

// Same bitmap number as BMP_LINE in entry/marker_menu.cpp, which MarkerMenuLineSize loads, so the
// two must change together.
#define IDB_LINKS_LINE             118
#define IDB_LINKS_FILE             120
#define IDB_LINKS_WEB              122
#define IDB_LINKS_MISSING          190
#define IDB_LINKS_ATTACHMENT       1910
#define IDS_LINKS_CLOSE            1702
