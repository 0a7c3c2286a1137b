// Ids of the area-code changer's three dialogs and its strings.
#pragma once

// The settings dialog passes this id and the next to CheckRadioButton as a range, so the two must
// stay in ascending order with no other control between them.
#define IDC_AC_ALL_SECTIONS   1001
#define IDC_AC_ONE_SECTION    1002
#define IDC_AC_OPTIONS        1005
#define IDC_AC_OLD_CODE       1007
#define IDC_AC_NEW_CODE       1011
// Both the settings and the country options dialog have a country combo with this id.
#define IDC_AC_COUNTRY        1012
#define IDC_AC_VIEW_LOG       1020
#define IDC_AC_SELECT_ALL     1021
#define IDC_AC_SELECT_NONE    1022
#define IDC_AC_COUNT          1024
// Shows the default format in the settings dialog; IDC_AC_FORMATS is the list it is chosen from.
#define IDC_AC_FORMAT         1027
#define IDC_AC_ALT_NAMES      1030
#define IDC_AC_FORMATS        1031
#define IDC_AC_ADD_NAME       1032
#define IDC_AC_REMOVE_NAME    1033
#define IDC_AC_ADD_FORMAT     1034
#define IDC_AC_REMOVE_FORMAT  1035
#define IDC_AC_FORMAT_EDIT    1037
#define IDC_AC_NAME_EDIT      1038
#define IDC_AC_SECTIONS       1041
#define IDC_AC_MATCHES        1043

#define IDS_AC_COLUMN_NUMBER  65400
#define IDS_AC_COLUMN_NAME    65401
#define IDS_AC_COLUMN_PHONE   65402
#define IDS_AC_LOG_ALL        65403
#define IDS_AC_LOG_SECTION    65404
#define IDS_AC_LOG_CODES      65405
#define IDS_AC_LOG_NUMBER     65406
#define IDS_AC_LOG_COUNT      65407
#define IDS_AC_SELECTED       65408
#define IDS_AC_FORMAT_PROMPT  65409
#define IDS_AC_CONFIRM        65410

#define HELP_ID_AREACODE          6100
#define HELP_ID_AREACODE_CHANGE   6110
#define HELP_ID_AREACODE_OPTIONS  6120
