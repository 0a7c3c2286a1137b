// Ids of the Web addresses section's strings.
#pragma once

#define IDS_URL_KIND_NAME   2829   // the kind's name in section lists
#define IDS_URL_TAB_GENERAL 52500  // card tab labels, one per card tab page
#define IDS_URL_TAB_SITE    52501
#define IDS_URL_TAB_ACCOUNT 52502
#define IDS_URL_TAB_CUSTOM  52503
