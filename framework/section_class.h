// Section kinds of a book window: one SectionClass per built-in kind, page kind
// and extension library, the handlers each kind and each started section
// instance register, and the request with which dialogs have them fill lists. The code of
// these calls is the shell's, as it reaches into the book's section records and the kinds
// themselves (app/section_class.cpp, section_list_items.cpp, section_registration.h).
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

struct SectionInstance;

#define SECTION_CLASS_TAG 0x12345678u

// Section type codes of the built-in kinds.
enum : DWORD {
    SECTION_TYPE_CALENDAR = 256,
    SECTION_TYPE_PLANNER = 512,
    SECTION_TYPE_TODO = 768,
    SECTION_TYPE_ADDRESS = 1024,
    SECTION_TYPE_NOTEPAD = 1296,
    SECTION_TYPE_ANNIVERSARY = 1536,
    SECTION_TYPE_CALLS = 1792,
    SECTION_TYPE_INTRAY = 2048,
    SECTION_TYPE_WEB = 2304
};

struct SectionClass {
    SectionClass* prev;         // the window's SectionClasses
    SectionClass* next;
    DWORD tag;                  // SECTION_CLASS_TAG
    // Filled by the kind's start function from here on.
    DWORD type;
    char* name;                 // a copy of the registration name
    HMODULE library;            // an extension's library; 0 for built-in kinds
    HMODULE resourceModule;     // holds the section's strings and bitmaps
    UINT nameStringId;
    const char* kindText;       // the kind's cached text
    BOOL unlisted;              // never offered in section-class lists
    UINT moveCursorId;          // dragging one entry; nonzero also offers the page corner
    UINT resourceIds[9];        // several / copy one / copy several cursors ... clipboard tool cursors
    UINT secondStringId;        // the icon bitmap shown by the clipboard tool
    UINT resourceId;
};

// The lparam of PUMP_MSG_LIST_SECTIONS(_COMBO) and PUMP_MSG_LIST_CLASSES(_COMBO).
struct SectionListRequest {
    HWND control;               // the list box or combo box to fill
    DWORD type;                 // 0 = any
    BOOL selectCurrent;         // select the left page's section, or the nearest listed one before it
    BOOL includeCovers;
    DWORD requiredFlags;        // bits the section record's flags must all have
    BOOL includeDividers;
    BOOL skipFlag8;             // leave out sections whose flags have bit 8
    BOOL hiddenOnly;            // list only hidden sections
    DWORD excludedType;         // with type 0: a kind left out of class lists
};

// The start function every section kind supplies; extension libraries export it
// as "SectionStart".
typedef BOOL (*SectionStartProc)(HWND window, SectionClass* record);

// One handler a page kind of the book window registers with its class record as caller data.
struct SectionKindHandler {
    UINT message;
    int where;
    PumpHandlerProc handler;
};
// Registers a page kind of the program's own (covers, divider leaves): a zeroed class record
// of that type and name string, its handlers in order, and the record appended to the
// window's list, all in one registration group. Null when any step failed (error pending).
SectionClass* AppRegisterPageKind(HWND window, DWORD type, UINT nameStringId, const SectionKindHandler* handlers,
                                  size_t count);

// The section record's flag word (store field 12); a row written without it reads 0.
// False when the instance has no record or its table does not have the field.
bool SectReadFlags(const SectionInstance* instance, DWORD* flags);

// Per class (caller word 0: the SectionClass).
int AppStartSectionInstance(PumpMsg* msg, uintptr_t* data);
int AppUnloadAddins(PumpMsg* msg, uintptr_t* data);

// Fills the list box with the book's sections (the covers too when asked; attached mode lists
// only the sections attached to the left page's), choosing the left page's. Redrawing is on
// again afterwards whatever the answer. False with the error pending when the fill was refused.
BOOL SectFillSectionList(HWND list, BOOL includeCovers, BOOL attached);
// Owner-drawn lists of section instances or kinds in dialogs: WM_DRAWITEM and WM_MEASUREITEM.
BOOL SectDrawListItem(HWND dialog, DRAWITEMSTRUCT* item);
BOOL SectMeasureListItem(HWND dialog, MEASUREITEMSTRUCT* item);
