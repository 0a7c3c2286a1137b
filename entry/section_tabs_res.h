// Strings of the dividers' items in the menu bar's lists of sections.
#pragma once

#define IDS_SECTION_TABS_MORE 25551
