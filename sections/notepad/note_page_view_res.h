// Resource ids of the Notepad's page view.
#pragma once

#define IDS_NOTE_GROUP_PAGE 3815  // a page number within its group: group number, page in the group
#define IDS_NOTE_LINKED_ENTRY_BUBBLE 15301  // bubble of a links page's row: what a double click does
