// Ids of the Planner's options dialogs "PLANNEROPTIONS", "PLANNERKEY" and "PLNSHOWOPT" and of
// their strings.
#pragma once

// PLANNEROPTIONS
#define IDC_PLOPT_KEY          100
#define IDC_PLOPT_DAY_START    101
#define IDC_PLOPT_DAY_END      102
#define IDC_PLOPT_KEY_BOX      103
#define IDC_PLOPT_TURN         104
#define IDC_PLOPT_START_INNER  105
#define IDC_PLOPT_END_INNER    106
#define IDC_PLOPT_VIEW         107

// PLANNERKEY: the edit of kind k is 102 + k
#define IDC_PLKEY_FIRST        102
#define IDC_PLKEY_LAST         116

// PLNSHOWOPT
#define IDC_PLSHOW_COLOUR      100

#define IDS_PLOPT_TITLE        3605  // %s the section's name
#define IDS_PLOPT_VIEWS        3629  // the views, separated by commas
#define IDS_PLSHOW_TITLE       974   // %s the section's name

#define HELP_ID_PLOPT          660
#define HELP_ID_PLKEY          650
