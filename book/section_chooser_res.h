// Control ids of the section chooser "TURNTOSECTIONS".
#pragma once

#define IDC_CHOOSER_LIST    102
#define IDC_CHOOSER_HELP    99
#define HELP_ID_CHOOSER     470
