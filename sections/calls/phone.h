// Dialling and the telephony settings: the helpers every dialog that dials shares (the line
// list, a line's addresses and configuration, telephony start-up) and the number-text helpers.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

// Dialogs that list lines name their controls alike.
#define PHONE_IDC_CONFIGURE_LINE 104  // settings: configure the selected line
#define PHONE_IDC_ADDRESSES 105       // settings: the selected line's addresses
#define PHONE_IDC_SECTIONS 109        // settings: the book's Address sections
#define PHONE_IDC_LINES 221           // every form: the line devices
#define PHONE_IDC_DIAL_CONFIGURE 201  // dial forms: configure the selected line
#define PHONE_IDC_DIAL_LINE_LABEL 226 // dial forms: enabled with the line list

#define PHONE_DEVICE_CLASS "comm/datamodem"
#define PHONE_KEY "Software\\Kelva\\Tessarine\\99.1\\Telephony"
#define PHONE_CALLS_KEY "Software\\Kelva\\Tessarine\\99.1\\Calls"

// Starts telephony for the window, showing string 1179 as its caption meanwhile.
void PhoneStartTelephony(HWND window);

// Fills line combo 221 with one item per line device (the index is the device). The dial form
// does nothing when telephony is not ready, then enables or disables 226, 221 and 201 and sets
// *linesPresent; the settings form disables 104 on an empty list. FALSE when a string is missing.
BOOL PhoneFillLines(HWND dialog, BOOL dialForm, BOOL* linesPresent);
// The line's capabilities in a block grown until it fits; free() it. Null when unavailable.
void* PhoneGetLineCaps(HWND dialog, DWORD device, DWORD version);
// The line's name as the capabilities give it, read only within what the provider says it
// filled: its text, or string 1151 (empty name), 1152 (no name in text form).
BOOL PhoneLineName(const void* caps, char* out, int size);
// Fills address combo 105 for the selected line; afterLineChange selects address 0, else the
// stored "Default Address". FALSE on failure.
BOOL PhoneFillAddresses(HWND dialog, BOOL afterLineChange);
// Lets the user edit the line's configuration and stores the result.
void PhoneConfigureLine(HWND dialog, DWORD device);

// Command 6003: the telephony settings dialog.
int PhoneDialingSettingsRun(HWND window);

// ---- Number texts

// Keeps only "0123456789 ,-()+" of text, at most size - 1 characters; 1.
int PhoneKeepDialable(const char* text, char* out, int size);
// The telephone numbers found in text as a list of zero-terminated texts ended by an empty
// one; with append the list's first text already in out stays. 1.
int PhoneExtractNumbers(const char* text, char* out, int size, BOOL append);
// Splits "+44 (20) 7946-0000" into 44, 20 and "7946-0000"; each output holds size characters.
void PhoneSplitNumber(const char* text, char* country, char* area, char* local, int size);

// ---- Dialling

#define PHONE_MSG_DIAL_REQUEST 5481   // the Dial command offered to the current page's section
#define PHONE_MSG_DIALLED 5482        // a dial was made: wParam the call kind, lParam the DialInfo
#define PHONE_MSG_ENTRY_NUMBERS 5514  // fill the dial dialog's contact from an entry
#define PHONE_MSG_DIAL_FIELD 5520     // which field of an entry holds the number to dial
#define PHONE_MSG_CALL_STATE 5525     // call progress from the telephony service
#define PHONE_MSG_PLACE_CALL 5527     // place the call once the progress dialog shows
#define PHONE_MSG_CONTACT_PICKER 6334 // attach an Address section's contact list to a dial dialog
#define PHONE_MSG_CONTACT_CHOSEN 6338 // a contact chosen there, offered back (a ContactPhoneBlock)

// Outcomes of the DIALING dialog.
enum {
    PHONE_CALL_CONNECTED = 100,
    PHONE_CALL_HUNG_UP = 101,
    PHONE_CALL_OUTCOME_1 = 102,
    PHONE_CALL_OUTCOME_2 = 103,
    PHONE_CALL_OUTCOME_3 = 104,
    PHONE_CALL_NOT_SET_UP = 106,
};

// The prepared call, handed to the Calls section with PHONE_MSG_DIALLED.
struct DialInfo {
    char number[64];
    char firstName[128];
    char lastName[128];
    char company[128];
    char country[256];   // "name (code)" as the country list shows it, or empty
    char areaCode[64];
    char location[256];
    DWORD device;
    DWORD useCodes;
    char extension[64];
};

// What the caller of the dial dialog gives: word 3 the phone slot to preselect, word 4 null or
// forty text pointers (the numbers of slots 0-19, then their extensions; null = the record's).
struct DialRequest {
    uintptr_t words[5];
};

// Runs the dial dialog; mode 0 for the Dial command, 2 for dialling an entry. 2 when
// cancelled, 1 when done, 0 on failure.
int PhoneDialDialog(HWND window, int mode, const DialRequest* request);
// Shows DIALING, places the call and answers the outcome.
int PhoneRunDialingDialog(HWND owner, DWORD device, const char* dialable, const char* displayable, const char* names,
                          const char* company, const char* location);
// The number to translate: "+code (area) number" with use codes and a country, else the number.
std::string PhoneComposeNumber(const DialInfo& info);
