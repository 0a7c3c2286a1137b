// Ids of the Web addresses options dialog and its texts.
#pragma once

#define IDC_URLOPT_VIEW         1034
#define IDC_URLOPT_SORT         1035
#define IDC_URLOPT_PAGING       1039
#define IDC_URLOPT_DEFAULT_TYPE 1041
#define IDC_URLOPT_AUTO_FILL    1045
#define IDC_URLOPT_TURN         1046
#define IDC_URLOPT_ACCT_CONF    1048
#define IDC_URLOPT_SETUP        1061
#define IDC_URLOPT_FOREGROUND   1062
#define IDC_URLOPT_SECURITY     1063
#define IDC_URLOPT_CONF_ICON    1064

#define IDS_URLOPT_CAPTION      973    // "%s Options", shared with the Address options
#define IDS_URLOPT_PAGING_FIRST 1605   // 1605-1608, shared with the Address options
#define IDS_URLOPT_FOREGROUNDS  52219  // comma-separated, by "Foreground Tab"
#define IDS_URLOPT_TYPES        52221  // comma-separated, by "DefaultType"
#define IDS_URLOPT_SECURITIES   52222  // comma-separated, by "AccountSecurity"
#define IDS_URLOPT_VIEWS        52232  // comma-separated, by "ViewBy"
#define IDS_URL_SECURITY_KEPT   52233  // account security stays on: the password was not confirmed
