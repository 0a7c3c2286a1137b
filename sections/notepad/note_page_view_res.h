// Resource ids of the Notepad's page view.
#pragma once

#define IDS_NOTE_GROUP_PAGE 3815  // a page number within its group: group number, page in the group
