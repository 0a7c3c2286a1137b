// One section of the open book: a row of its "__SECTIONS" table as the book
// window holds it, in book order from the front cover to the back cover, and the
// record a divider leaf keeps for the section it stands before.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"

struct SectionClass;
struct PumpObject;

#define SECTION_INSTANCE_TAG 0x87654321u

// Instance kinds that are not section tables.
#define SECTION_TYPE_FRONT_COVER  0xfefffffeu
#define SECTION_TYPE_BACK_COVER   0xfefffffdu
#define SECTION_TYPE_DIVIDER_LEAF 0xfefffffcu
#define SECTION_TYPE_DIVIDER_PAGE 0xfeffffefu

// Bits of the section record's flag word (store field 12).
#define SECTION_FLAG_HIDDEN       0x4u
#define SECTION_FLAG_SKIP_8       0x8u
#define SECTION_FLAG_OPTIONS_MENU 0x100u
#define SECTION_FLAG_SUB_VIEW     0x200u

// Fields of the "__SECTIONS" table.
#define SECTIONS_FIELD_ID              0
#define SECTIONS_FIELD_TABLE_NAME      3
#define SECTIONS_FIELD_PAGE_COLOUR     4
#define SECTIONS_FIELD_TYPE            5
#define SECTIONS_FIELD_SEQUENCE        6
#define SECTIONS_FIELD_SECONDARY_TABLE 10
#define SECTIONS_FIELD_ASSOCIATED_TYPE 11
#define SECTIONS_FIELD_FLAGS           12
#define SECTIONS_FIELD_TEXT_COLOUR     22

// The back cover's position; the front cover's is 0.
#define SECTIONS_LAST_SEQUENCE 2147483647

struct SectionInstance {
    SectionInstance* prev;          // book order; null at the ends
    SectionInstance* next;
    DWORD tag;                      // SECTION_INSTANCE_TAG
    DWORD type;                     // the kind: a table type code or one of the kinds above
    int pageCount;                  // -1 while unknown
    BackRecord sectionRecord;       // the "__SECTIONS" row
    void* ownerData;                // a divider leaf's SectionLeafData
    void* sectionData;              // the section's own data; its second 16-bit field is the view kind
    SectionClass* sectionClass;     // set when the section starts
    BOOL leafWord;                  // nonzero on a divider leaf
    BackTable sectionTable;         // the section's data table
    int lastPage;                   // page on show when the book last turned away; -1 at creation
    BYTE storedId[16];              // the row's stored section id (compared with BackIdCompare)
    BackFile bookFile;              // cleared when opening the main table failed with an error
    BackSession session;
    BackTable secondaryTable;       // named by "Secondary Table"
    BOOL refreshPending;            // set by the refresh command
    SectionInstance* parent;        // the instance a sub-view belongs to
    int unavailable;                // 1 removed by another user, 2 after the user was told
    BackRecord showThruRow;         // the cached "__SHOWTHRU" row: -1 not looked up, 0 none
};

// What a divider leaf's owner data points to.
struct SectionLeafData {
    DWORD newEntryCommand;          // 4100 + n
    DWORD turnToCommand;            // 5100 + n
    PumpObject* leftTab;
    PumpObject* rightTab;
    SectionClass* sectionClass;
    SectionInstance* section;       // the instance the leaf stands before
    BOOL busy;                      // a new-entry request of the section runs
    BOOL noMenuItem;                // the section has no items of its own in the submenus
};
