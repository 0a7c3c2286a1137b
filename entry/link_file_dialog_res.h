// Ids of the file-link dialogs (FILELINK, LINKSCOM) and of the attachment Save As template.
#pragma once

// FILELINK
#define IDC_FILELINK_DESCRIPTION   100
#define IDC_FILELINK_FILE          101
#define IDC_FILELINK_BROWSE        120
// LINKSCOM
#define IDC_LINKSCOM_KINDS         141
#define IDC_LINKSCOM_DESCRIPTION   142
#define IDC_LINKSCOM_FILE          143
#define IDC_LINKSCOM_BROWSE        144
#define IDC_LINKSCOM_CHECK         145
// The child template of the attachment Save As dialog, and its current file.
#define IDD_LINK_SAVE_ATTACHMENT   1547
#define IDC_SAVEAS_CURRENT         1154
#define IDC_SAVEAS_HELP            99

#define IDS_LINK_BROWSE_TITLE      22
#define IDS_LINK_FILE_FILTER       25
#define IDS_LINKSCOM_KIND_FIRST    25564
#define IDS_SAVEAS_TITLE           53150
#define IDS_SAVEAS_OK              53151
#define IDS_SAVEAS_FILTER          53152
#define IDS_SAVEAS_SEPARATOR       53153
