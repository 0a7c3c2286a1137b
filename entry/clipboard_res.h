// String ids of the clipboard commands.
#pragma once

#define IDS_CUT_REPEATING_TEXT      3116
#define IDS_CUT_REPEATING_CAPTION   3117
