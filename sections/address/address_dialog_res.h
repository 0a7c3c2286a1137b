// Ids of the address entry dialog, its pages, the field-label dialog and the page-tabs dialog.
#pragma once

// Strings.
#define IDS_ADDR_FIELD_LABEL_0     1610  // 1610..1636: the 27 built-in field labels
#define IDS_ADDR_SUFFIX_0          1641  // 1641..1651: the suffix list
#define IDS_ADDR_SUFFIX_LAST       1651
#define IDS_ADDR_EDIT_CAPTION      1662
#define IDS_ADDR_ANNIV_KIND_ONLY   1672  // kind word
#define IDS_ADDR_ANNIV_ONE_NAME    1673  // kind word, one name
#define IDS_ADDR_ANNIV_TWO_NAMES   1674  // kind word, first name, last name
#define IDS_ADDR_CLOSE_BUTTON      1702
#define IDS_ADDR_TITLE_0           1720  // 1720..1737: the title list
#define IDS_ADDR_TITLE_LAST        1737
#define IDS_ADDR_PAGE_NAME_0       1810  // 1810..1816: default page names
#define IDS_ADDR_PHONE_LABEL_0     1841  // 1841..1860
#define IDS_ADDR_EMAIL_LABEL_0     1861  // 1861..1866
#define IDS_ADDR_WEB_LABEL_0       1867  // 1867..1872
#define IDS_ADDR_CUSTOM_LABEL_0    1873  // 1873..1892
#define IDS_ADDR_FIELDS_PAGE_0     1893  // 1893..1896: captions of the field-label dialog's pages
#define IDS_ADDR_BIRTHDAY_WORD     40441
#define IDS_ADDR_ANNIVERSARY_WORD  40442

// Bitmaps of the buttons beside the multi-value controls.
#define IDB_ADDR_DIAL              2800
#define IDB_ADDR_MAIL              2801
#define IDB_ADDR_WEB               2802

// Help topics.
#define HELP_ID_ADDR_STORED        380
#define HELP_ID_ADDR_NEW           1790
#define HELP_ID_ADDR_FIELDS        3060
#define HELP_ID_ADDR_TABS          1950

// "ADDRESS": the dialog itself.
#define IDC_ADDR_TABS              3
#define IDC_ADDR_HELP              99
#define IDC_ADDR_CATEGORIES        601
#define IDC_ADDR_TITLE             602
#define IDC_ADDR_SUFFIX            603
#define IDC_ADDR_SCHED_EMAIL       604
#define IDC_ADDR_LAST              1001
#define IDC_ADDR_FIRST             1002
#define IDC_ADDR_MIDDLE            1003
#define IDC_ADDR_NOTES             1004
#define IDC_ADDR_FREETIME          1005
#define IDC_ADDR_FIELDS_BUTTON     1601
#define IDC_ADDR_PRIVATE           1702
#define IDC_ADDR_LINK              1704
#define IDC_ADDR_TRACK             1705
#define IDC_ADDR_SAVE_NEW          1801
#define IDC_ADDR_TABS_BUTTON       1802
#define IDC_ADDR_LABEL_0           201  // 201..207 field labels 0..6; 208 beside 604
#define IDC_ADDR_SCHED_LABEL       208
#define IDC_ADDR_SIMILAR           4000  // posted: look up similar addresses

// "ADDRESSBUSINESS".
#define IDC_ADDR_POSITION          1101
#define IDC_ADDR_COMPANY           1102
#define IDC_ADDR_B_ADDRESS         1103
#define IDC_ADDR_B_CITY            1104
#define IDC_ADDR_B_STATE           1105
#define IDC_ADDR_B_ZIP             1106
#define IDC_ADDR_B_COUNTRY         1107
#define IDC_ADDR_ASSISTANT         1108
#define IDC_ADDR_DEPARTMENT        1109
#define IDC_ADDR_B_EXTN_0          1114  // 1114..1117
#define IDC_ADDR_B_PHONE_0         701   // 701, 703, 705, 707
#define IDC_ADDR_B_EMAIL_0         709   // 709, 711
#define IDC_ADDR_B_WEB             713
#define IDC_ADDR_B_DIAL_0          1401  // 1401..1404
#define IDC_ADDR_B_MAIL_0          1405  // 1405, 1406
#define IDC_ADDR_B_OPEN            1407
#define IDC_ADDR_B_LABEL_0         301   // 301..309 field labels 7..15
#define IDC_ADDR_B_ROW_LABEL_0     310   // 310..316 beside 701..713

// "ADDRESSHOME".
#define IDC_ADDR_H_ADDRESS         1201
#define IDC_ADDR_H_CITY            1202
#define IDC_ADDR_H_STATE           1203
#define IDC_ADDR_H_ZIP             1204
#define IDC_ADDR_H_COUNTRY         1205
#define IDC_ADDR_H_EXTN_0          1210  // 1210..1213
#define IDC_ADDR_H_PHONE_0         801
#define IDC_ADDR_H_EMAIL_0         809
#define IDC_ADDR_H_WEB             813
#define IDC_ADDR_H_DIAL_0          1501
#define IDC_ADDR_H_MAIL_0          1505
#define IDC_ADDR_H_OPEN            1507
#define IDC_ADDR_H_LABEL_0         401   // 401..405 field labels 16..20
#define IDC_ADDR_H_ROW_LABEL_0     406   // 406..412 beside 801..813

// "ADDRESSGENERAL".
#define IDC_ADDR_MAILMERGE         1301
#define IDC_ADDR_CHILDREN          1302
#define IDC_ADDR_SPOUSE            1303
#define IDC_ADDR_BUDDY             1304
#define IDC_ADDR_BIRTHDAY          901
#define IDC_ADDR_ANNIVERSARY       903
#define IDC_ADDR_CUSTOM_0          906   // 906, 908, .. 916
#define IDC_ADDR_G_LABEL_0         501   // 501..506 field labels 21..26
#define IDC_ADDR_G_ROW_LABEL_0     507   // 507..512 beside 906..916

// "ADDRESSFIELDS" and its pages "ADDRESSFIELDSTABS".
#define IDC_ADDRF_TABS             3
#define IDC_ADDRF_LIST             150
#define IDC_ADDRF_EDIT             151

// "ADDRESSTAB".
#define IDC_ADDRT_IN_USE_3         2003  // 2003..2006: pages 3..6 in use
#define IDC_ADDRT_NAME_0           2007
#define IDC_ADDRT_NAME_1           2008
#define IDC_ADDRT_NAME_2           2009
#define IDC_ADDRT_NAME_3           2010
#define IDC_ADDRT_NAME_4           2011
#define IDC_ADDRT_NAME_5           2012
#define IDC_ADDRT_NAME_6           2013
