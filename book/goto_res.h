// Control ids of the Go To dialog "GOTO".
#pragma once

#define IDC_GOTO_SECTIONS   102
#define IDC_GOTO_TEXT       103
#define IDC_GOTO_DATE       104
#define IDC_GOTO_NUMBER     105
#define IDC_GOTO_CHOICE     106
#define IDC_GOTO_NAMES      107
#define IDC_GOTO_LABEL      108
#define IDC_GOTO_EXTRA      109
#define IDC_GOTO_GO         101
#define IDC_GOTO_HELP       99
#define HELP_ID_GOTO        470
