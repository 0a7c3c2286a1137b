// Resource ids of the rich-text editor's object dialogs: Convert and Links.
#pragma once

#define IDC_RTF_CONVERT_CURRENT     300   // the object's present type
#define IDC_RTF_CONVERT_LIST        301   // the types it can become
#define IDC_RTF_CONVERT_ICON        302   // shown as an icon

#define IDC_RTF_LINKS_LIST          320   // one row per link: source, type, update option
#define IDC_RTF_LINKS_AUTOMATIC     321
#define IDC_RTF_LINKS_MANUAL        322
#define IDC_RTF_LINKS_UPDATE        323   // Update Now
#define IDC_RTF_LINKS_OPEN          324   // Open Source
#define IDC_RTF_LINKS_BREAK         325   // Break Link

#define IDC_RTF_UPDATE_PROGRESS     340   // Update Links: "n of m"
