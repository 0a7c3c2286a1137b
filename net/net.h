// Services of the mail, scheduling and internet subsystem that the main book
// window's creation, start-up and destruction call.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the in-tray section kind.
BOOL MailSectionStart(HWND window, SectionClass* record);
BOOL MailInit(HWND window);
void MailShutdown(HWND window);
void LdapUnload(void);
