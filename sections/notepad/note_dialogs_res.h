// Ids of the divider picture dialog "DIVIDERPICTURE", its alignment dialog
// "NOTEPADPAGEALIGNMENT" and their strings.
#pragma once

// "DIVIDERPICTURE"
#define IDC_DIVPIC_SCALE          101
#define IDC_DIVPIC_FIRST          102
#define IDC_DIVPIC_SECOND         103
#define IDC_DIVPIC_CHOICE_LABEL   104
#define IDC_DIVPIC_CHOICE_A       105
#define IDC_DIVPIC_CHOICE_B       106
#define IDC_DIVPIC_BROWSE         107
#define IDC_DIVPIC_FROM_FILE      108
#define IDC_DIVPIC_FROM_CLIPBOARD 109
#define IDC_DIVPIC_NONE           110
#define IDC_DIVPIC_CURRENT        111
#define IDC_DIVPIC_FILE_NAME      112
#define IDC_DIVPIC_FORMAT         113
#define IDC_DIVPIC_CENTRED        114
#define IDC_DIVPIC_TILED          115
#define IDC_DIVPIC_ACTUAL_SIZE    117
#define IDC_DIVPIC_FIT            118
#define IDC_DIVPIC_SCALED         119
#define IDC_DIVPIC_BORDER         120
#define IDC_DIVPIC_ALIGNMENT      124
#define IDC_DIVPIC_PLACE_LABEL    125

// "NOTEPADPAGEALIGNMENT"
#define IDC_ALIGN_LEFT            101
#define IDC_ALIGN_CENTRE          102
#define IDC_ALIGN_RIGHT           103
#define IDC_ALIGN_TOP             106
#define IDC_ALIGN_MIDDLE          107
#define IDC_ALIGN_BOTTOM          108

#define IDS_DIVPIC_TITLE          24     // %s the row's name
#define IDS_DIVPIC_BITMAP         3900   // the clipboard's bitmap format
#define IDS_DIVPIC_DIB            3903   // the clipboard's device-independent bitmap format
#define IDS_DIVPIC_FILTER         4103   // the open-file filter; its last character separates the parts

#define HELP_ID_DIVPIC            740

// "NOTEPADPAGEPAGE"
#define IDC_PAGEAPP_BREAK         130
#define IDC_PAGEAPP_OPTION        131
#define IDC_PAGEAPP_COLOUR        133

#define HELP_ID_PAGEAPP           890
