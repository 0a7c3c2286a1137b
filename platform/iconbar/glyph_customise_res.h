// Ids of the customise dialog and its texts, in the icon-bar library's own resources.
#pragma once

#define IDD_GLYPH_CUSTOMISE 100
#define IDC_GLYPH_BAR 1001
#define IDC_GLYPH_AVAILABLE 1002
#define IDC_GLYPH_BUTTONS 1003
#define IDC_GLYPH_ADD 1004
#define IDC_GLYPH_REMOVE 1005
#define IDC_GLYPH_UP 1006
#define IDC_GLYPH_DOWN 1007
#define IDC_GLYPH_TIP 1008
#define IDC_GLYPH_SMALL 1009
#define IDC_GLYPH_LARGE 1010
#define IDC_GLYPH_TIPS 1011
#define IDC_GLYPH_HELP 1012

// The table the build installs, kept in the library: the tools the customise dialog offers.
#define IDR_GLYPH_DEFAULT_TABLE 300

#define IDS_GLYPH_GENERAL 200
#define IDS_GLYPH_NOTEPAD 201
