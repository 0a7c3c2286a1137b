// Ids of the list view's dialogs: the view designer, the column chooser, the view manager and
// the view name prompt.
#pragma once

#define IDD_LISTVIEW_DESIGNER 130
#define IDD_LISTVIEW_CHOOSER 131
#define IDD_LISTVIEW_MANAGER 132
#define IDD_LISTVIEW_NAME 133

#define IDC_LV_CHOOSE 1002
#define IDC_LV_CHOOSER_LIST 1003
#define IDC_LV_APPLY 1005
#define IDC_LV_DESCRIPTION 1007
#define IDC_LV_VIEWS 1009
#define IDC_LV_DELETE 1011
#define IDC_LV_UP 1012
#define IDC_LV_DOWN 1013
#define IDC_LV_TYPE 1014
#define IDC_LV_DEFAULT_HEADING 1015
#define IDC_LV_SORTED 1016
#define IDC_LV_HEADING 1017
#define IDC_LV_WIDTH 1018
#define IDC_LV_ORDER 1019
#define IDC_LV_ALIGNMENT 1020
#define IDC_LV_WIDTH_TYPE 1021
#define IDC_LV_UNITS 1022
#define IDC_LV_COLUMNS 1001
#define IDC_LV_HEAD_CHECK 1027
#define IDC_LV_HEAD_GROUP 1028
#define IDC_LV_MANAGE 1029
#define IDC_LV_HEAD_LABEL 1031
#define IDC_LV_NAME 1032
#define IDC_LV_NEW 1033
#define IDC_LV_COPY 1034
#define IDC_LV_IN_MENU 1037
#define IDC_LV_OPTION 1038
#define IDC_LV_NAME_EDIT 1041
#define IDC_LV_HELP 2000

// A typed date cell that is no date.
#define IDS_LISTVIEW_NOT_A_DATE 15105

#define IDI_LIST_COLUMN_UP 21
#define IDI_LIST_COLUMN_DOWN 22
