// String ids of the covers' page kinds.
#pragma once

#define IDS_FRONT_COVER_KIND 118
#define IDS_BACK_COVER_KIND  119
