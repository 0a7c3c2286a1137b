// Services of the Calls section that the main book window's creation calls.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

struct SectionClass;
struct EntrySectionView;

// Start function of the Calls section kind.
BOOL CallSectionClassInit(HWND window, SectionClass* record);

// Sets a call's missing or placeholder date fields 7 and 8 to now; 0 when a write fails.
BOOL CallEnsureDateTime(HWND window, INT_PTR record);
// Links a call and a contact both ways (link kind 1) and writes both; 0 on failure.
BOOL CallLinkRecords(HWND window, INT_PTR call, INT_PTR contact, int reserved);

// ---- What the dialling dialogs and the sections exchange about a contact

// Room for phone field ids in a contact block; the fields after them sit where the call
// dialog reads them.
#define CONTACT_PHONE_FIELD_ROOM 513
#define CONTACT_PHONE_NUMBER_TEXTS 40

// A contact and its numbers: the block of message 6338 and of the answer to 5514 (zero-filled
// before use).
struct ContactPhoneBlock {
    HWND targetWindow;                         // the dialog the block is meant for
    INT_PTR contactRecord;                     // the contact's address record
    WORD phoneFieldIds[CONTACT_PHONE_FIELD_ROOM];  // phone fields to offer, phoneFieldCount of them
    WORD countryFieldId;                       // the contact's country field
    DWORD phoneFieldCount;
    DWORD addressPage;                         // the address page whose country is meant
    struct EntrySectionView* sectionView;      // the section view that answered
    DWORD selectedSlot;                        // the phone slot to preselect
    const char* numberTexts[CONTACT_PHONE_NUMBER_TEXTS];  // slots 0-19, then their extensions; 0 = the record's
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ContactPhoneBlock, countryFieldId) == 1034, "the call dialog reads the country field id here");
static_assert(offsetof(ContactPhoneBlock, sectionView) == 1044, "the call dialog reads the section view here");
static_assert(offsetof(ContactPhoneBlock, selectedSlot) == 1048, "the call dialog reads the selected slot here");
#endif

// The lParam of message 5514 raised by the dial dialog (zero-filled before use): the section
// view of the entry, the dialog's controls the answering section fills, and the contact.
struct EntryNumbersRequest {
    struct EntrySectionView* sectionView;
    HWND nameBox;       // 104
    HWND company;       // 109
    HWND country;       // 216
    HWND areaCode;      // 213
    HWND number;        // 101
    HWND useCodes;      // 222
    HWND extension;     // 227
    ContactPhoneBlock phones;  // contactRecord the entry; selectedSlot and numberTexts prefilled
    HWND numberCombo;   // 209
};
