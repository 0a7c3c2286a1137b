// The meeting notices the in-tray receives for a calendar are answered by the in-tray's own
// handlers, bound for as long as the calendar's section lives.
#include "calendar.h"

#include "net/net.h"

BOOL CalBindNoticeHandlers(HWND window, SectionInstance* section) { return NoticeRegisterHandlers(window, section); }
