// Ids of the web-address card dialog: its templates' controls and its texts.
#pragma once

#define IDC_URL_TABS          3
#define IDC_URL_TITLE         1000
#define IDC_URL_ADDRESS       1001
#define IDC_URL_GO            1002
#define IDC_URL_OK_NEW        1005
#define IDC_URL_NOTES         1010
#define IDC_URL_CATEGORIES    1011
#define IDC_URL_CONTACT       1012
#define IDC_URL_CONTACT_PICK  1013
#define IDC_URL_MODIFIED      1016
#define IDC_URL_ACCOUNT       1017
#define IDC_URL_PASSWORD      1018
#define IDC_URL_NEED_OTHER    1019
#define IDC_URL_OTHER_1       1020
#define IDC_URL_OTHER_2       1021
#define IDC_URL_OTHER_3       1022
#define IDC_URL_OTHER_LABELS  1023
// The labels dialog looks for this control on the card: when it is absent, it leaves out its page
// of other labels.
#define IDC_URL_OTHER_LABEL_1 1026
#define IDC_URL_OTHER_LABEL_2 1027
#define IDC_URL_CONFIDENTIAL  1028
#define IDC_URL_CUSTOM_1      1029
// First of the five custom labels. The next three are 1035 to 1037, written as bare numbers in
// url_fields_dialog.cpp; 1038 is taken, so the fifth is 1055.
#define IDC_URL_CUSTOM_LABEL_1 1034
#define IDC_URL_CUSTOM_LABELS 1038
#define IDC_URL_HIDE_PASSWORD 1043
#define IDC_URL_PREFILL       1044
#define IDC_URL_OPEN_PAGE     1047
#define IDC_URL_HIDE_OTHER_1  1050
// Not in sequence with the first two, 1026 and 1027, because 1028 is another control.
#define IDC_URL_OTHER_LABEL_3 1054
#define IDC_URL_CUSTOM_LABEL_5 1055
#define IDC_URL_LINK          1056
#define IDC_URL_WARN_TEXT     1057
// Read when the card is stored: checked keeps the replaced page in its Notepad, unchecked has it
// deleted.
#define IDC_URL_KEEP_PAGE     1058
#define IDC_URL_WARN_ICON     1059
#define IDC_URL_CAPTURE       1060
#define IDC_URL_PAGE_TEXT     1065
#define IDC_URL_WARN_MORE     1066

#define IDS_URL_PAGE_GENERAL  52499
#define IDS_URL_DUPLICATE     52214
#define IDS_URL_DUPLICATE_CAPTION 52215
#define IDS_URL_NEW_ADDRESS   52229
#define IDS_URL_EDIT_CAPTION  52230
#define IDS_URL_MODIFIED      52213
#define IDS_URL_NEVER_STORED  52217

#define IDB_URL_GO            2802
#define IDB_URL_CONTACT_PICK  2783
#define IDB_URL_OPEN_PAGE     2833

#define HELP_ID_URL_CARD      6070
#define HELP_ID_URL_NEW_CARD  6050
