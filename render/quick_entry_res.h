// Resources of the quick entry lines: the two past-date dialogs, the date and look-up
// button pictures and the status text of a call typed on a page.
#pragma once

#define IDC_QUICK_DATE_FIRST    1000
#define IDC_QUICK_DATE_SECOND   1001
#define IDC_QUICK_DATE_THIRD    1002
#define IDS_QUICK_CALL_STATUS   1200
