// Ids of the icon bar's strings.
#pragma once

#define IDS_REBUILD_TOOL_TITLE 30000
