// Controls, strings and help topics of the call dialog "PHONECALL" and its two pages.
#pragma once

// The frame.
#define IDC_CALL_TABS          3
// The save adds the two flag boxes into one field: both checked give 16 + 1 = 17.
#define IDC_CALL_FLAG_16       105   // field 23, value 16 (also the picker's id on the contact page)
#define IDC_CALL_FOLLOW_UP     108
#define IDC_CALL_COST          110
#define IDC_CALL_FLAG_1        121   // field 23, value 1
#define IDC_CALL_PRIVATE       125   // field 1
// One box serves two links: the selection on the page the dialog was opened from, and the single
// entry of a linked call.
#define IDC_CALL_LINK          126
#define IDC_CALL_SAVE_NEW      130
#define IDC_CALL_DIAL          132
#define IDC_CALL_ALARM         134
#define IDC_CALL_REPEAT        135
#define IDC_CALL_APPOINTMENT   228
// The contact page.
#define IDC_CALL_NUMBER        101
#define IDC_CALL_NAME          104
// The frame has a control with this number too, and CallItem looks in the frame first, so the
// picker cannot be reached through it.
#define IDC_CALL_PICKER        105
#define IDC_CALL_COMPANY       109
#define IDC_CALL_CONFIGURE     201
#define IDC_CALL_NUMBERS       209
#define IDC_CALL_AREA_CODE     213
#define IDC_CALL_COUNTRY       216
#define IDC_CALL_LOCATION      218
#define IDC_CALL_PROPERTIES    219
#define IDC_CALL_LINES         221
#define IDC_CALL_USE_CODES     222
#define IDC_CALL_AREA_LABEL    223
#define IDC_CALL_COUNTRY_LABEL 224
#define IDC_CALL_LOCATION_LABEL 225
#define IDC_CALL_LINES_LABEL   226
#define IDC_CALL_EXTENSION     227
// The notes page.
#define IDC_CALL_NOTES         103
#define IDC_CALL_DATE          113
#define IDC_CALL_TIME          114
// Whole minutes; text that is not a number saves as 0, which makes the end equal to the start.
#define IDC_CALL_DURATION      115
// The call stores the text shown here, not its place in the list, so a status outside the built-in
// ones can be kept.
#define IDC_CALL_STATUS        116
#define IDC_CALL_CATEGORIES    118
#define IDC_CALL_COMPLETED     120
#define IDC_CALL_TIMER         128

#define IDS_CALL_NEW_CAPTION     1101
#define IDS_CALL_EDIT_CAPTION    1102
#define IDS_CALL_LINKED_CAPTION  1107
#define IDS_CALL_DIALLED_CAPTION 1114
#define IDS_CALL_CONTACT_TAB     1149
#define IDS_CALL_NOTES_TAB       1150
#define IDS_CALL_NUMBER_PROMPT   1164
#define IDS_CALL_STATUS_FIRST    1200  // nine built-in statuses, 1200 to 1208
// The eighth of the nine built-in statuses, 7 after the first; moving the first means moving this
// one with it.
#define IDS_CALL_STATUS_FOLLOW_UP 1207
#define IDS_CALL_APPT_SUBJECT    1210
#define IDS_CALL_CLOSE           1702
#define IDS_CALL_LINK_LABEL      1709
#define IDS_CALL_NAME_FORMAT     1825
#define IDS_CALL_DELETE_MADE     8110
#define IDS_CALL_NAME_DIFFERS    24058

#define IDB_CALL_PICKER          2783

#define HELP_ID_CALL_EDIT        410
#define HELP_ID_CALL_LINKED      540
#define HELP_ID_CALL_DIALLED     1730
#define HELP_ID_CALL_NEW         520
