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
// Starts a message to an e-mail address (it must hold "@" and be shorter than 256
// characters, else message 24001 is shown); false when no message could be started.
BOOL MailComposeTo(HWND window, const char* address);
