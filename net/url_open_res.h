// String ids of opening web addresses in the browser.
#pragma once

#define IDS_BROWSER_NOT_STARTED  50561
