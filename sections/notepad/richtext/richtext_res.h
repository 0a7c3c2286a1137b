// Resource ids of the rich-text editor: its two formatting dialogs and its texts.
#pragma once

#define IDS_RTF_TAB_RANGE       953   // %1, %2: the smallest and the largest position
#define IDS_RTF_TAB_FULL        954
#define IDS_RTF_PASTE_FIRST     1060  // 1060-1075: name and result text of each paste entry
#define IDS_RTF_ALIGN_LEFT      1076
#define IDS_RTF_ALIGN_RIGHT     1077
#define IDS_RTF_ALIGN_CENTRE    1078
#define IDS_RTF_CM              1079
#define IDS_RTF_ENTRY_DOCUMENT  1080  // %s,%s: the entry's title and the book's name

#define HELP_ID_RTF_PARAGRAPH   1340
#define HELP_ID_RTF_TABS        1330

#define IDC_PARA_LEFT           200
#define IDC_PARA_RIGHT          201
#define IDC_PARA_FIRST          202
#define IDC_PARA_ALIGN          203

#define IDC_TABS_POSITION       100
#define IDC_TABS_SET            101
#define IDC_TABS_CLEAR          102
#define IDC_TABS_CLEAR_ALL      103
#define IDC_RTF_HELP            99
