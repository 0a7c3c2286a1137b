// What the call dialog's files share: the state of one open dialog, the list of them, and the
// steps its set-up, numbers, names, commands and save give each other.
#pragma once

#include <string>

#include "call_dialog_res.h"
#include "calls.h"
#include "phone.h"
#include "phone_private.h"

struct SectionOpenEntryRequest;

// One entry created from the dialog (an appointment of button 228), kept until Cancel deletes
// it or the dialog forgets it.
struct CallCreatedEntry {
    CallCreatedEntry* prev;
    CallCreatedEntry* next;
    BackRecord entry;
};

// One open call dialog, zero-filled, in a list keyed by its window.
struct CallDialogState {
    CallDialogState* prev;
    CallDialogState* next;
    HWND window;
    HWND book;
    SectionInstance* section;
    int requestKind;
    DialInfo prefill;          // the request's dialling details, when it gave them
    BOOL hasPrefill;
    std::string linkLabel;    // the request's label for box 126
    BOOL hasLinkLabel;        // none: the box is hidden
    PumpObject* contactSource; // the page object whose selection the call is about
    int durationMinutes;
    BackRecord callRecord;
    INT_PTR alarm;
    INT_PTR rule;
    long position;
    BOOL linkedMode;
    BackRecord linkedEntry;
    BOOL telephonyReady;
    BOOL devicesPresent;
    PumpHandler* contactPhonesHandler;   // 6338
    PumpHandler* contactChosenHandler;   // 6340
    DialDialogState places;    // the location and country helpers' view of this dialog
    ContactPhoneBlock contactPhones;
    BackRecord phonesRecord;   // the dialog's own reference on contactPhones' contact
    BOOL codesInitialised;
    BOOL newRecord;
    CallCreatedEntry* createdEntries;
    DWORD contactSectionId;
    BackNameKey* contactKey;
    BackNameResult* nameResult;
    BackDirCache dirCache;
    HWND picker;
    HWND nameBox;
    std::string firstName;
    std::string lastName;
    std::string prevFirstName;
    std::string prevLastName;
    BackTable contactTable;
    BackRecord contactRecord;
    BOOL contactFromPage;
    HBITMAP pickerBitmap;
    HWND timeInner;
    HWND dateInner;
    TesDateTime repeatDate;
    BOOL repeatFlag;
};

CallDialogState* CallFindDialog(HWND dialog);
// The list of open dialogs: a new state joins it; one whose dialog was never made leaves it
// and is freed (a made dialog frees its state when it goes).
void CallDialogListAdd(CallDialogState* s);
void CallDialogFreeUnopened(CallDialogState* s);
INT_PTR CALLBACK CallDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A control of the frame or of either page (the frame's first).
HWND CallItem(const CallDialogState* s, int id);
HWND CallPage(const CallDialogState* s, int index);
std::string CallItemText(const CallDialogState* s, int id);
BOOL CallIsChecked(const CallDialogState* s, int id);
void CallCheck(const CallDialogState* s, int id, BOOL on);
void CallEnable(const CallDialogState* s, int id, BOOL on);
void CallShowItem(const CallDialogState* s, int id, BOOL on);
std::string CallLoadText(UINT id);
// A failure reported to the user (owner the dialog), and cleared.
void CallReportError(HWND dialog);
// The shown form of a first and last name (string 1825, last name first; one alone as it is).
std::string CallShownName(const std::string& first, const std::string& last);

// Set-up and reset.
BOOL CallResetDialogForNew(CallDialogState* s, BOOL locationDefaults);
void CallPrefillFromDialInfo(CallDialogState* s, const DialInfo& info);
BOOL CallLabelLinkBox(CallDialogState* s);
void CallForgetContact(CallDialogState* s);
// The contact record replaced by one the caller gives a reference of (or none); the numbers
// offered stay those of the last contact offered.
void CallReplaceContactRecord(CallDialogState* s, BackRecord record);
// The dialog holds a reference on the contact whose numbers it offers, whoever sent them.
void CallKeepPhonesContact(CallDialogState* s);

// Numbers and dialling.
BOOL CallFillDeviceList(CallDialogState* s);
BOOL CallFillLocationList(CallDialogState* s, const char* name, DWORD* country, std::string* areaCode);
BOOL CallFillCountryList(CallDialogState* s, DWORD country);
BOOL CallCountryName(CallDialogState* s, DWORD country, std::string* name);
BOOL CallFillPhoneList(CallDialogState* s);
void CallApplyPhoneChoice(CallDialogState* s);
void CallRefreshCodeControls(CallDialogState* s);
void CallRefreshDialButton(CallDialogState* s);
BOOL CallDialFromDialog(CallDialogState* s);
// The string to dial from the dialog's country, area code and number.
std::string CallComposeDialString(CallDialogState* s);
// Acts on an outcome of the DIALING dialog.
BOOL CallApplyDialOutcome(CallDialogState* s, int outcome);
void CallOnUseCodes(CallDialogState* s);
void CallNumberCommand(CallDialogState* s, int id, int code);
int CallOnContactPhones(PumpMsg* msg, uintptr_t* data);    // 6338

// Names.
BOOL CallResolveContactName(CallDialogState* s, BOOL prompt, BOOL force);
void CallOpenPicker(CallDialogState* s);
int CallOnContactChosen(PumpMsg* msg, uintptr_t* data);    // 6340
BOOL CallTakeContactFromPage(CallDialogState* s);
BOOL CallAttachCompanyList(CallDialogState* s);

// Commands.
void CallEntryDialogCommand(CallDialogState* s, int id, HWND control, int code);
void CallKeepCreatedEntries(CallDialogState* s);
BOOL CallUndoCreatedEntries(CallDialogState* s);
int CallStartFollowUp(CallDialogState* s);
BOOL CallScheduleAppointment(CallDialogState* s);
// The timer control's minutes set from the duration edit, and back.
void CallSetTimerMinutes(CallDialogState* s, int minutes);
void CallOnTimerTick(CallDialogState* s);

// Saving.
BOOL CallStoreDialogFields(CallDialogState* s);
int CallSaveDialogEntry(CallDialogState* s);
// Links the call to the entries created from the dialog, once it is stored.
BOOL CallLinkCreatedEntries(CallDialogState* s);

// The timer control "TesCallTimer": 1025 resets (and stops), 1026 reads {h, m, s} into lParam
// (answering 2 while it runs, 1 when stopped), 1027 sets them from lParam, WM_USER starts it;
// while running it ticks each second and tells its parent with notification 1.
#define CALL_TIMER_CLASS "TesCallTimer"
#define CALL_TIMER_RESET 1025
#define CALL_TIMER_READ  1026
#define CALL_TIMER_SET   1027
#define CALL_TIMER_START WM_USER
#define CALL_TIMER_TICK  1
BOOL CallRegisterTimerClass(void);

// Link kinds between a call and the entries it concerns.
#define CALL_LINK_CONTACT       1u
#define CALL_LINK_CREATED_ENTRY 0x20001u
// A contact chosen for a dialog (wParam its three windows, lParam the contact).
#define CALL_MSG_CONTACT_PICKED 6340
