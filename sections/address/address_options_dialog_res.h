// Ids of the Address options dialog and its strings.
#pragma once

#define IDC_ADDROPT_VIEW          101
#define IDC_ADDROPT_TRACK         102
#define IDC_ADDROPT_PREVIEW       109
#define IDC_ADDROPT_SORT          110
#define IDC_ADDROPT_HEADINGS      111
#define IDC_ADDROPT_TURN_AFTER    112
#define IDC_ADDROPT_FORMAT        113
#define IDC_ADDROPT_CONFIDENTIAL  115
#define IDC_ADDROPT_ADDRESS_SHOWN 116
#define IDC_ADDROPT_LABELS        117

#define IDS_ADDROPT_TITLE         973    // %s the section's name
#define IDS_ADDROPT_SHOWN_FIRST   1600   // which address a card shows: 1600 to 1602
#define IDS_ADDROPT_HEADINGS_FIRST 1605  // the four tab page modes: 1605 to 1608
#define IDS_ADDROPT_VIEW_MODES    1695   // the six view modes, comma-separated
#define HELP_ID_ADDROPT           800
