// Ids of the book's own settings: categories, cost codes and the Customize dialog.
#pragma once

#define IDS_CAT_NONE         1510
#define IDS_CAT_DEFAULT_1    1529  // 1529..1542: the default categories

// "COST2": the cost code and cost of one entry.
#define IDC_COST_CODE        101
#define IDC_COST_COST        103
#define IDC_COST_HELP        99
