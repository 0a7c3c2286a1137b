// Dialling and the telephony settings: the helpers every dialog that dials shares (the line
// list, a line's addresses and configuration, telephony start-up) and the number-text helpers.
#pragma once

#include <windows.h>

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
