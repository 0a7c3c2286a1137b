// Strings of the Web addresses section's list view: its column groups and columns, the hint of
// its new-entry row and the three column sets a new book is given.
#pragma once

#define IDS_URL_LIST_GROUP_FIRST 55016  // 55016..55019
#define IDS_URL_LIST_TITLE 55020
#define IDS_URL_LIST_ADDRESS 55021
#define IDS_URL_LIST_NOTES 55022
#define IDS_URL_LIST_CONTACT 55023
#define IDS_URL_LIST_NEED_LOGIN 55024
#define IDS_URL_LIST_ACCOUNT 55025
#define IDS_URL_LIST_OTHER1 55027
#define IDS_URL_LIST_OTHER2 55028
#define IDS_URL_LIST_OTHER3 55029
#define IDS_URL_LIST_CUSTOM1 55030
#define IDS_URL_LIST_CUSTOM2 55031
#define IDS_URL_LIST_CUSTOM3 55032
#define IDS_URL_LIST_CUSTOM4 55033
#define IDS_URL_LIST_CUSTOM5 55034
#define IDS_URL_LIST_HINT 55051
#define IDS_URL_LIST_LOGIN_YES 55052
#define IDS_URL_LIST_LOGIN_NO 55053
#define IDS_URL_LIST_VIEW_FIRST 55070  // 55070..55075: label and caption of each set
