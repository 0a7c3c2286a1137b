// Resource ids of the About box.
#pragma once

// Control and string numbers shared by the About dialog's resources and the code that fills them,
// so a change here must be matched in both.
#define IDC_ABOUT_TEXT_0         100
#define IDC_ABOUT_TEXT_1         101
#define IDC_ABOUT_TEXT_2         102
#define IDC_ABOUT_TEXT_3         103
#define IDC_ABOUT_LOGO           104
#define IDC_ABOUT_HEADING        200
// These ten numbers must stay contiguous: a loop from first to last blanks them, as five label and
// value pairs.
#define IDC_ABOUT_PAIR_FIRST     201
#define IDC_ABOUT_PAIR_LAST      210
#define IDC_ABOUT_COMPONENTS     1000
#define IDC_ABOUT_HELP           99

#define IDS_ABOUT_INSTALL_FORMAT 6900
#define IDS_ABOUT_DATA_FOLDER    6903
#define IDS_ABOUT_SHARED_STORE   6910
#define IDS_ABOUT_LOCAL_STORE    6911
#define IDS_ABOUT_NO_NAME        6929
#define IDS_ABOUT_COMPONENTS     6933
#define IDS_ABOUT_SUMMARY        27340
#define IDS_ABOUT_CREATED        27341
#define IDS_ABOUT_BACKED_UP      27342
#define IDS_ABOUT_UPGRADED       27343
#define IDS_ABOUT_ARCHIVED       27344
#define IDS_ABOUT_COMPACTED      27345

