// Ids of the similar-address chooser and the contact-not-found dialog.
#pragma once

// Numbers the controls, help ids and a prompt string of two dialogs; 1001 and 1002 occur in both,
// so a control id has meaning only together with its dialog.
#define IDC_SIMADDR_LIST        152
#define IDC_SIMADDR_TITLE       602
#define IDC_SIMADDR_FIRST       1002
#define IDC_SIMADDR_LAST        1001
#define IDC_SIMADDR_ADDRESS     1103
#define IDC_SIMADDR_COUNTRY     1107
#define HELP_ID_SIMADDRESS      1290

#define IDC_NOTFOUND_ICON       101
#define IDC_NOTFOUND_PARTS      102
#define IDC_NOTFOUND_CREATE_OPEN 103
#define IDC_NOTFOUND_DIRECTORY  105
#define IDC_NOTFOUND_SECTIONS   106
#define IDC_NOTFOUND_CREATE     107
#define IDC_NOTFOUND_BUSINESS   1000
#define IDC_NOTFOUND_HOME       1001
#define IDC_NOTFOUND_PROMPT     1002
#define HELP_ID_NOTFOUND        1870
#define IDS_NOTFOUND_PHONE_PROMPT 40218
