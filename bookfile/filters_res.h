// Ids of the filters: the tests and connectives as books store them, the true word, the ask
// marker, the Filter menu's last item and the message of a filter that cannot be applied.
#pragma once

#define IDS_FILTER_AND            26020
#define IDS_FILTER_OR             26021
#define IDS_FILTER_TEST_FIRST     26040  // 26040..26066: the tests, grouped by field type
#define IDS_FILTER_TEST_LAST      26066
#define IDS_FILTER_TRUE           26080
#define IDS_FILTER_FALSE          26081
#define IDS_FILTER_ASK            26130  // a value beginning with it asks the user
#define IDS_FILTER_MORE           26131
#define IDS_FILTER_NOT_APPLICABLE 11430

// The filter dialogs: the list ("FILTERS"), the definition ("NEWFILTER") and the prompt of a
// value that asks ("PROMPTFILTERS").
#define IDC_FILTERS_LIST          101
#define IDC_FILTERS_NEW           104
#define IDC_FILTERS_EDIT          105
#define IDC_FILTERS_COPY          106
#define IDC_FILTERS_DELETE        107
#define IDC_FILTER_GRID           101
#define IDC_FILTER_SHOW           102
#define IDC_FILTER_INSERT_LINE    104
#define IDC_FILTER_DELETE_LINE    105
#define IDC_FILTER_NAME           107
#define IDC_FILTER_PROMPT         101
#define IDC_FILTER_ANSWER         103

#define IDS_FILTER_DELETE         1522   // delete the filter %1? (Yes, No, Cancel)
#define IDS_FILTER_HOME           1601   // prefix of the Address home label fields
#define IDS_FILTER_BUSINESS       1603   // prefix of the Address business label fields
#define IDS_FILTER_CLOSE          1702   // Cancel once a change was stored
#define IDS_FILTER_NEED_SECTION   24050
#define IDS_FILTER_NEED_FIELD     24051
#define IDS_FILTER_NEED_TEST      24052
#define IDS_FILTER_BAD_CONNECTIVE 24054
#define IDS_FILTER_NAME_EXISTS    24055  // %1 the name
#define IDS_FILTER_TITLE_EDIT     26000
#define IDS_FILTER_TITLE_COPY     26001
#define IDS_FILTER_HEADING_FIRST  26010  // 26010..26014: section, field, test, value, connective
#define IDS_FILTER_NONE           26090  // the list's first item: no filter
#define IDS_FILTER_ANY_FIELD      26110
#define IDS_FILTER_CATEGORIES     40003  // the name of the categories field, as sections name it

#define HELP_ID_FILTERS           450
#define HELP_ID_FILTER_NEW        870
#define HELP_ID_FILTER_EDIT       1020
#define HELP_ID_FILTER_COPY       1030
