// Resource ids of the main window's Help-menu and web commands.
#pragma once

#define IDS_TOUR_NOT_FOUND       50560
#define IDS_BROWSER_NOT_STARTED  50561
