// Resource ids of the main window's Help-menu and web commands.
#pragma once

#define IDS_TOUR_NOT_FOUND       50560

#define IDS_UPDATE_NONE               51049
#define IDS_UPDATE_DIALLED            51053
#define IDS_UPDATE_CAPTION            51058
#define IDS_UPDATE_OFFLINE            51060
#define IDS_UPDATE_NO_CONNECTION_TYPE 51061
#define IDS_UPDATE_READ_FAILED        51062
