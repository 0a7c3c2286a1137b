// String ids of the modeless windows' close query.
#pragma once

#define IDS_CLOSE_EDITORS_QUERY     10100
#define IDS_EDITOR_HAS_DIALOG       10101
