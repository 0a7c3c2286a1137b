// Ids of the Anniversary section's strings.
#pragma once

#define IDS_ANN_NOUN_MENU        84     // section text kind 6
#define IDS_ANN_NOUN_PLURAL_MENU 94     // section text kind 7
#define IDS_ANN_SECTION_NAME     114    // the kind's name
#define IDS_ANN_SECTION_TEXT_2   3702   // section text kind 2
#define IDS_ANN_SECTION_TEXT_1   3703   // section text kind 1
#define IDS_ANN_VIEW_NAMES       3704   // the four view commands, comma-separated; text kind 3
#define IDS_ANN_SECTION_TEXT_8   3710   // section text kind 8
#define IDS_ANN_SECTION_TEXT_5   25084  // section text kind 5
#define IDS_ANN_GOTO_CATEGORY    18115  // Go To's prompt in the by-category view
#define IDS_ANN_GOTO_ZODIAC      18116  // ... by zodiac sign
#define IDS_ANN_GOTO_YEAR        18117  // ... by half year
#define IDS_ANN_GOTO_DATE        18118  // ... by quarter
#define IDS_ANN_MENU_YEARLY      25327  // the entry menu's repeated-yearly item
