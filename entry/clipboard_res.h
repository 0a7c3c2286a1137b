// String ids of the clipboard commands.
#pragma once

#define IDS_CUT_REPEATING_TEXT      3116
#define IDS_CUT_REPEATING_CAPTION   3117

// COPYSPECIAL: the focused entry's section, its copy forms and a preview in the chosen form.
#define IDC_COPYSPECIAL_SECTION     102
#define IDC_COPYSPECIAL_FORMS       103
#define IDC_COPYSPECIAL_PREVIEW     104
#define HELP_ID_COPYSPECIAL         1160

// The Edit menu's Undo item while a text field has the focus.
#define IDS_UNDO_TEXT_FIELD         25109
