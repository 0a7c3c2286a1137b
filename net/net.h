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

struct SectionInstance;
struct TesDateTime;
// What the meeting scheduling dialog fills besides the times and the subject.
struct SchedMeetingDetails {
    INT_PTR reserved[8];
};
// The meeting scheduling dialog "SCHEDMEET" for an appointment: start, end and subject in
// and out, the out text freed by the caller with LocalFree. -1 failed, 2 cancelled, 1 done.
int SchedRunMeetingDialog(HWND owner, SectionInstance* section, INT_PTR entry, TesDateTime* start,
                          TesDateTime* end, char* subject, SchedMeetingDetails* details, char** out);

// Binds the in-tray's handlers of meeting notices received for a calendar (messages 6134 to
// 6137, 6140 and 6141) until the section goes; TRUE on success.
BOOL NoticeRegisterHandlers(HWND window, SectionInstance* section);

// Starts a message to an e-mail address (it must hold "@" and be shorter than 256
// characters, else message 24001 is shown); false when no message could be started.
BOOL MailComposeTo(HWND window, const char* address);

// The prompt for a file that exists where one is to be saved ("FILEEXISTS"). The path buffer
// (260 characters) gets the name the user chose; Cancel sets *cancelled (stop saving), Skip
// sets *skipped (leave this file); replacing leaves both 0. False when the prompt did not run.
BOOL MailAskFileExists(HWND owner, char* path, int* cancelled, int* skipped);
