// Ids of the conflicts dialog (REPLICATIONCONFLICT) and the conflict pop-up's strings.
#pragma once

#define IDC_CONFLICT_SHOW          104
#define IDC_CONFLICT_KEEP          301
#define IDC_CONFLICT_DELETE        302
#define IDC_CONFLICT_TREE          303

#define IDS_CONFLICT_OPEN_DIALOG   1713
