// Ids of the Web addresses section's strings.
#pragma once

#define IDS_URL_KIND_NAME   2829   // the kind's name in section lists
#define IDS_URL_TAB_GENERAL 52500  // card tab labels, one per card tab page
#define IDS_URL_TAB_SITE    52501
#define IDS_URL_TAB_ACCOUNT 52502
#define IDS_URL_TAB_CUSTOM  52503

// Section texts by kind (message 5446).
#define IDS_URL_TEXT_NOUN        52195  // kind 1
#define IDS_URL_SORTS            52196  // the sort names, comma-separated; also text kind 9
#define IDS_URL_TEXT_ITEMS       52197  // kind 10
#define IDS_URL_TEXT_FORMATS     52198  // kind 2, passwords allowed
#define IDS_URL_TEXT_FORMATS_SAFE 52199 // kind 2 while passwords are kept out
#define IDS_URL_TEXT_VIEWS       52200  // kind 3: the card views, comma-separated
#define IDS_URL_TEXT_ENTRY       52201  // kind 8
#define IDS_URL_TEXT_BOOK        25087  // kind 5
#define IDS_URL_TEXT_PLURAL      87     // kind 6
#define IDS_URL_TEXT_SINGULAR    97     // kind 7

// Card labels and captions.
#define IDS_URL_LABEL_ADDRESS    52194
#define IDS_URL_CAPTION_CATEGORIES 52208
#define IDS_URL_CAPTION_NOTE     52209
#define IDS_URL_CAPTION_CUSTOM   52210
#define IDS_URL_LABEL_ACCOUNT    52211
#define IDS_URL_LABEL_WEB_PAGE   52203
#define IDS_URL_LABEL_CONTACT    52204
#define IDS_URL_LABEL_DATE_BLOCK 52205

// The Go To dialog's prompt by sort order.
#define IDS_URL_GOTO_TITLE    18125
#define IDS_URL_GOTO_ADDRESS  18126
#define IDS_URL_GOTO_CATEGORY 18127

// The sort menu of the page's bar, comma-separated in sort order.
#define IDS_URL_SORT_MENU     52234

// The bubble text of the card-page items of a card's context menu.
#define IDS_URL_CARD_PAGE_HELP 15506
