// String ids of opening an entry from the page.
#pragma once

#define IDS_ENTRY_IN_USE    15100
#define IDS_ENTRY_OPEN_HERE 15101
