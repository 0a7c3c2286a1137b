// String ids of the covers' page kinds.
#pragma once

#define IDS_FRONT_COVER_KIND 118
#define IDS_BACK_COVER_KIND  119
#define IDS_DIVIDER_KIND     121

// Messages of a divider page standing for a section that cannot be shown.
#define IDS_DIVIDER_OPEN_FAILED 8020
#define IDS_DIVIDER_NO_DATA     8021
#define IDS_DIVIDER_MISSING     8022
#define IDS_DIVIDER_REMOVED     8023
