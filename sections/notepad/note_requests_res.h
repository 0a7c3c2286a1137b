// Texts of the Notepad pages section by kind (5446) and its sort commands' names.
#pragma once

#define IDS_NOTE_TEXT_2          3803   // section text kind 2
#define IDS_NOTE_TEXT_1          3804   // section text kind 1
#define IDS_NOTE_SORT_NAMES      3805   // the four sort commands, comma-separated; text kind 3
#define IDS_NOTE_SORT_BUBBLES    3816   // the four sort commands' bubble texts; text kind 8
#define IDS_NOTE_NOUN_MENU       86     // section text kind 6
#define IDS_NOTE_NOUN_PLURAL     96     // section text kind 7
#define IDS_NOTE_TEXT_5          25086  // section text kind 5
// The Go To dialog's label by sort order.
#define IDS_NOTE_GOTO_TITLE      18119
#define IDS_NOTE_GOTO_CATEGORIES 18121
#define IDS_NOTE_GOTO_CREATED    18122
#define IDS_NOTE_GOTO_SEQUENCE   18123
// The page appearance item of a page's context menu.
#define IDS_NOTE_MENU_APPEARANCE 25313
