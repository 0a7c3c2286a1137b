// The report list's message handlers, kept by concern in their own files and gathered into
// the list's message map.
#pragma once

#include "report_list.h"

BOOL AddrReportOnPaint(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnClick(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnBeginEdit(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnEndEdit(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnEndDrag(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnEndTrack(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnButton(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL AddrReportOnLButtonDown(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
