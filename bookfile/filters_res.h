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
