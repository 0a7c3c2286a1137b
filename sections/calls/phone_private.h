// Shared by the dial dialog's files: its state and the helpers each file gives the others.
#pragma once

#include <string>
#include <vector>

#include "calls.h"
#include "phone.h"
#include "pump.h"
#include "rovuvo.h"

// Controls of the dial dialog "DIAL".
enum {
    PHONE_IDC_NUMBER = 101,
    PHONE_IDC_NAME = 104,
    PHONE_IDC_PICKER = 105,
    PHONE_IDC_COMPANY = 109,
    PHONE_IDC_TELEPHONY_LABEL = 132,
    PHONE_IDC_NUMBERS = 209,
    PHONE_IDC_AREA_CODE = 213,
    PHONE_IDC_COUNTRY = 216,
    PHONE_IDC_LOCATION = 218,
    PHONE_IDC_PROPERTIES = 219,
    PHONE_IDC_USE_CODES = 222,
    PHONE_IDC_AREA_LABEL = 223,
    PHONE_IDC_COUNTRY_LABEL = 224,
    PHONE_IDC_LOCATION_LABEL = 225,
    PHONE_IDC_EXTENSION = 227,
};
// Controls of the progress dialog "DIALING".
enum {
    PHONE_IDC_SHOW_NUMBER = 114,
    PHONE_IDC_SHOW_COMPANY = 117,
    PHONE_IDC_SHOW_LOCATION = 118,
    PHONE_IDC_SHOW_NAMES = 119,
    PHONE_IDC_CONNECTED = 104,
    PHONE_IDC_OUTCOME_1 = 110,
    PHONE_IDC_OUTCOME_2 = 111,
    PHONE_IDC_OUTCOME_3 = 112,
    PHONE_IDC_REDIAL = 113,
};

#define PHONE_PICKER_BITMAP 2783
#define HELP_ID_PHONE_DIAL 360

// One open dial dialog, found by its window.
struct DialDialogState {
    DialDialogState* prev;
    DialDialogState* next;
    HWND window;
    HWND book;
    DialInfo info;
    int mode;
    BOOL telephonyReady;
    BOOL linesPresent;
    ContactPhoneBlock contact;
    int outcome;
    char homeCountry[256];
    BOOL textNumbers;
    BOOL codesSplit;
    BackDirCache dirCache;
    BackNameKey* nameId;
    BackNameResult* nameResult;
    HWND nameBox;
    HWND picker;
    HBITMAP pickerBitmap;
};

DialDialogState* PhoneFindDialDialog(HWND dialog);

// Places: the locations (218), the countries (216), a country's name, the translation.
BOOL PhoneFillLocations(DialDialogState* s, const char* name, DWORD* country, std::string* city);
BOOL PhoneFillCountries(DialDialogState* s, DWORD country);
// The telephony service's countries, in its order; empty when it has none to give.
struct PhoneCountry {
    DWORD id;
    DWORD code;
    std::string name;
};
std::vector<PhoneCountry> PhoneListCountries(HWND window);
BOOL PhoneCountryName(DialDialogState* s, DWORD country, std::string* name);
// The dialable and displayable forms; FALSE (error raised) when the service could not translate.
BOOL PhoneTranslateNumber(HWND dialog, DWORD device, const char* number, std::string* dialable,
                          std::string* displayable);
// The country code of a country list item "name (code)", or empty.
std::string PhoneItemCountryCode(const char* item);
// Selects the country whose code is `code` in 216; FALSE when none has it.
BOOL PhoneSelectCountryCode(DialDialogState* s, const char* code);

// The contact side.
void PhoneAskEntryNumbers(DialDialogState* s);
BOOL PhoneFillNumberList(DialDialogState* s);
BOOL PhoneSelectNumber(DialDialogState* s);
BOOL PhoneSelectTextNumber(DialDialogState* s);
void PhoneResolveName(DialDialogState* s);
void PhoneRunPicker(DialDialogState* s);
int PhoneTakeContactBlock(PumpMsg* msg, uintptr_t* data);
// The numbers of an entry's text fields into 209 (the answer to 5514 for entries no section
// describes); FALSE when the entry cannot be read.
BOOL PhoneCollectEntryText(DialDialogState* s, BackRecord entry);
