// The book schema: the field rows and indexes of every table a book holds, the definers that
// declare them to the store, section table creation with its letter tabs, the derived address
// index fields, and the callback through which the store's file copy defines and fixes up tables.
#pragma once

#include <windows.h>
#include <stddef.h>

#include "rovuvo.h"

// Table type codes. A section's option block has the section's type plus 1.
#define CONV_TYPE_CALENDAR          0x0100u
#define CONV_TYPE_CALENDAR_OPTIONS  0x0101u
#define CONV_TYPE_DAY_NOTES         0x0103u
#define CONV_TYPE_PLANNER           0x0200u
#define CONV_TYPE_PLANNER_OPTIONS   0x0201u
#define CONV_TYPE_TODO              0x0300u
#define CONV_TYPE_TODO_OPTIONS      0x0301u
#define CONV_TYPE_ADDRESS           0x0400u
#define CONV_TYPE_ADDRESS_OPTIONS   0x0401u
#define CONV_TYPE_OLD_NOTEPAD       0x0500u
#define CONV_TYPE_NOTEPAD_OPTIONS   0x0501u
#define CONV_TYPE_PICTURES          0x0503u
#define CONV_TYPE_NOTEPAD           0x0510u
#define CONV_TYPE_ANNIVERSARY       0x0600u
#define CONV_TYPE_ANNIVERSARY_OPTIONS 0x0601u
#define CONV_TYPE_CALLS             0x0700u
#define CONV_TYPE_PHONELOG_OPTIONS  0x0701u
#define CONV_TYPE_MAIL              0x0800u  // in the two oldest formats: the meeting originators
#define CONV_TYPE_ATTENDEES         0x0801u  // the two oldest formats only
#define CONV_TYPE_URL               0x0900u
#define CONV_TYPE_URL_OPTIONS       0x0901u
#define CONV_TYPE_HANDHELD_MAP      0x1000u
#define CONV_TYPE_HANDHELD_LOG      0x1001u
#define CONV_TYPE_LISTVIEW          0xfeffffeeu
#define CONV_TYPE_USERSETUP         0xfefffff0u
#define CONV_TYPE_FILTER            0xfefffff1u
#define CONV_TYPE_REPEAT            0xfefffff2u
#define CONV_TYPE_COSTCOST          0xfefffff3u
#define CONV_TYPE_COSTCODE          0xfefffff4u
#define CONV_TYPE_REMINDER          0xfefffff5u
#define CONV_TYPE_CATEGORIES        0xfefffff6u
#define CONV_TYPE_SHOWTHRU          0xfefffff7u
#define CONV_TYPE_BOOK              0xfefffff8u
#define CONV_TYPE_IMPORT_EXPORT     0xfefffff9u
#define CONV_TYPE_INBOX             0xfefffffbu
#define CONV_TYPE_COVERS            0xfefffffeu
#define CONV_TYPE_SECTIONS          0xfeffffffu

// Format tags of the two oldest book formats, whose type 2048 and 2049 tables hold
// meeting originators and attendees.
#define CONV_FORMAT_OLDEST_A 0x66099620u
#define CONV_FORMAT_OLDEST_B 0x66099622u

// Room for a letter-tab alphabet and its terminating zero.
#define CONV_ALPHABET_SIZE 64

// Field 7 of a letter-tab row of the Address and Web addresses tables.
#define CONV_LETTER_TAB_MARK ((short)-1)

// The store's descriptor of a table being written by a file copy.
struct ConvTableDesc {
    BackFile file;
    BackTable table;
    INT_PTR extra;     // only passed on to the creators
    const char* name;
};

// The store's descriptor of a file copy: the source book's format tag in the first word,
// a flag in the seventh, and from byte 32 the letter-tab alphabet of the target book.
struct ConvCopyDesc {
    DWORD sourceTag;
    DWORD reserved1[5];
    DWORD flag;
    DWORD reserved2;
    char alphabet[CONV_ALPHABET_SIZE];
};
static_assert(offsetof(ConvCopyDesc, flag) == 24, "the flag is the copy descriptor's seventh word");
static_assert(offsetof(ConvCopyDesc, alphabet) == 32, "the alphabet starts at byte 32");

// Codes of ConvCopyCallback.
#define CONV_COPY_PROGRESS     0
#define CONV_COPY_RECORD       12
#define CONV_COPY_DEFINE_TABLE 42

// ---- section tables
BOOL ConvDefineTableByType(void* context, const ConvTableDesc* table, ConvCopyDesc* copy);
BOOL ConvAddStandardSectionFields(BackTable table);
BOOL ConvDefineEntryCommonFields(BackTable table);
BOOL ConvDefineCalendarFields(BackTable table);
BOOL ConvDefineDnTableFields(BackTable table);
BOOL ConvCreateAddressTable(void* context, BackFile file, const char* name, INT_PTR extra);
BOOL ConvCreateUrlTable(void* context, BackFile file, const char* name, INT_PTR extra);
BOOL ConvCreateTodoTable(void* context, BackFile file, const char* name, INT_PTR extra);
BOOL ConvCreatePlannerTable(void* context, BackFile file, const char* name, INT_PTR extra);
BOOL ConvCreateAnniversaryTable(void* context, BackFile file, const char* name, INT_PTR extra);
BOOL ConvCreateCallsTable(void* context, BackFile file, const char* name, INT_PTR extra);
BOOL ConvCreateNotepadTable(void* context, BackFile file, const char* name, INT_PTR extra);

// Creates a section table with its standard fields and returns it open (0 on failure);
// the caller adds the type's own fields and closes the handle.
BackTable ConvCreateSectionTable(BackFile file, const char* name, DWORD type, const char* kindName,
                                 const char* letterCode, int flag, INT_PTR reserved);

// ---- settings records and option blocks
BOOL ConvDefineSectionsFields(BackTable table);
BOOL ConvDefineBookFields(BackTable table);
BOOL ConvDefineUserSetupFields(BackTable table);
BOOL ConvDefineCategoriesFields(BackTable table);
BOOL ConvDefineCostCodeFields(BackTable table);
BOOL ConvDefineCostCostFields(BackTable table);
BOOL ConvDefineFilterFields(BackTable table);
BOOL ConvDefineShowThruFields(BackTable table);
BOOL ConvDefineListViewFields(BackTable table);
BOOL ConvDefineImportExportFields(BackTable table);
BOOL ConvDefineCalendarOptionsFields(BackTable table);
BOOL ConvDefinePlannerOptionsFields(BackTable table);
BOOL ConvDefineTodoOptionsFields(BackTable table);
BOOL ConvDefineAddressOptionsFields(BackTable table);
BOOL ConvDefineNotepadOptionsFields(BackTable table);
BOOL ConvDefineAnniversaryOptionsFields(BackTable table);
BOOL ConvDefinePhoneLogOptionsFields(BackTable table);
BOOL ConvDefineUrlOptionsFields(BackTable table);
BOOL ConvDefineMailFields(BackTable table);

// ---- letter tabs
// out receives CONV_ALPHABET_SIZE bytes at most.
BOOL ConvGetLetterAlphabet(BackFile file, char* out);
BOOL ConvWriteLetterTabRows(const char* alphabet, BackTable table);
BOOL ConvWriteUrlLetterTabRows(const char* alphabet, BackTable table);
// out receives the letter and a terminating zero.
BOOL ConvLetterOfText(BackFile file, const char* alphabet, const char* text, char* out);
// The module whose string table holds the alphabets of the book languages; 0 (the default)
// means the resource library. Returns the previous one.
HMODULE ConvSetStringModule(HMODULE module);

// ---- derived fields and the copy callback
BOOL ConvComputeAddressIndexFields(const char* alphabet, BackRecord record, BackRecord options);
BOOL ConvComputeSpareIndex(const char* alphabet, BackRecord record, int field);
BOOL ConvComputeCompanyIndex(const char* alphabet, BackRecord record);
BOOL ConvComputeEmailIndex(const char* alphabet, BackRecord record);
int ConvCopyCallback(HANDLE progress, int code, ConvCopyDesc* copy, int percent, INT_PTR item);
