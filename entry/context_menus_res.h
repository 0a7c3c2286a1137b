// Texts of the context menus: copies of main-menu items, the entry's own items and the
// section, page and cover items. %s is the section's entry kind or display name.
#pragma once

#define IDS_CTX_NEW_GROUP          1697
#define IDS_CTX_MAP                1698
#define IDS_CTX_DIRECTIONS         1699
#define IDS_CTX_NOTEPAD_CONTENTS   3823
#define IDS_CTX_CATEGORIES         25304
#define IDS_CTX_ALARM              25305
#define IDS_CTX_REPEAT             25306
#define IDS_CTX_COST_CODE          25307
#define IDS_CTX_FLAG               25308
#define IDS_CTX_CATEGORIES_HOSTED  25331
#define IDS_CTX_NEW_ENTRY          25510
#define IDS_CTX_ADD_SECTION        25511
#define IDS_CTX_RENAME_SECTION     25512
#define IDS_CTX_REMOVE_SECTION     25513
#define IDS_CTX_INCLUDE            25514
#define IDS_CTX_DIVIDER_PICTURE    25515
#define IDS_CTX_SECTION_OPTIONS    25516
#define IDS_CTX_PASTE              25520
#define IDS_CTX_COPY_SPECIAL       25521
#define IDS_CTX_CUT                25530
#define IDS_CTX_COPY               25531
#define IDS_CTX_CLEAR              25532
#define IDS_CTX_EDIT_ENTRY         25533
#define IDS_CTX_LINKS              25534
#define IDS_CTX_OBJECT_FONT        25535
#define IDS_CTX_OBJECT_BULLETS     25536
#define IDS_CTX_OBJECT_PARAGRAPH   25537
#define IDS_CTX_LINK_FILE          25613
#define IDS_CTX_LINK_WEB           25614

// Help ids the items answer through 5518.
#define IDH_CTX_CATEGORIES         15410
#define IDH_CTX_ALARM              15411
#define IDH_CTX_REPEAT             15412
#define IDH_CTX_FLAG               15413
#define IDH_CTX_COST_CODE          15414
