// String and bitmap ids of the Calls section.
#pragma once

#define IDS_CALL_NOUN            73     // the entry noun, cached at start-up (the shell's text)
#define IDS_CALL_SECTION_TEXT_6  83     // section text kind 6
#define IDS_CALL_SECTION_TEXT_7  93     // section text kind 7
#define IDS_CALL_KIND_NAME       116    // the section kind's name
#define IDS_CALL_SECTION_TEXT_2  1103
#define IDS_CALL_SECTION_TEXT_1  1104
#define IDS_CALL_SORT_NAMES      1106   // the seven sort orders, comma-separated, command order
#define IDS_CALL_COMPLETED       1108   // group key of a completed call
#define IDS_CALL_OPEN            1109   // group key of an open call
#define IDS_CALL_SECTION_TEXT_8  1113
#define IDS_CALL_NO_NAME         1115   // heading of a call without names or company
#define IDS_CALL_STATUS_LABEL    1130   // the label before a call's status
#define IDS_CALL_SECTION_TEXT_5  25083
#define IDS_CALL_GOTO_STATUS     18106  // the Go To dialog's label by sort field
#define IDS_CALL_GOTO_DATE       18107
#define IDS_CALL_GOTO_CATEGORY   18108
#define IDS_CALL_GOTO_NUMBER     18110
#define IDS_CALL_GOTO_COMPANY    18111
#define IDS_CALL_GOTO_NAME       18112

#define IDB_CALL_PREVIEW_LOG           2510  // print layout 24 previews: styled, plain
#define IDB_CALL_PREVIEW_LOG_PLAIN     2511
#define IDB_CALL_PREVIEW_BOOKLET       2640  // print layout 25 previews: styled, plain
#define IDB_CALL_PREVIEW_BOOKLET_PLAIN 2641
