// String ids of page turning and the fold menu item.
#pragma once

#define IDS_TURN_HISTORY_FAILED     13996
#define IDS_FOLD_BOTH_PAGES         25400
#define IDS_FOLD_ONE_PAGE           25401
