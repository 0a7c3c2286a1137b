// Services of the Web addresses section that the main book window's creation calls.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionClass;

// Start function of the Web addresses section kind.
BOOL UrlSectionClassInit(HWND window, SectionClass* record);
// Shows the web page attached to an entry; 0 when it cannot be shown.
BOOL WebShowEntryPage(HWND window, BackRecord entry);
// Paint callback of an element that shows the address of an entry's attached web page.
BOOL WebPaintPageField(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

struct SectionInstance;

// 5498: an export run starts for the section; flags gets 1 when the section takes part.
struct UrlExportBeginRequest {
    uintptr_t flags;
    SectionInstance* section;
};
// 5504: an import run starts for the section; flags gets 16 when the section takes part.
struct UrlImportBeginRequest {
    SectionInstance* section;
    uintptr_t flags;
};
// 5509: one imported record; *result gets 1 once the record is taken.
struct UrlImportEntryRequest {
    int32_t* result;
    int32_t checkDuplicates;
    BackRecord entry;
};
// 5515: the field an archive run of the section goes by.
struct UrlArchiveFieldRequest {
    SectionInstance* section;
    uintptr_t field;
};
// 5516: whether one record goes to the archive (archive set to 1).
struct UrlArchiveEntryRequest {
    SectionInstance* section;
    int32_t dateField;
    BackRecord entry;
    TesDateTime cutOff;
    int32_t archive;
};
// 5513: a step of the DDE service over the section's records: operation 1 first, 2 last,
// 3 next after position, 4 previous before it, any other the first whose primary field begins
// like the text. The record found (the caller releases it) and its position come back.
struct UrlDdeRequest {
    SectionInstance* section;
    BackRecord record;
    long position;
    const char* text;
    int index;  // 42, 43 or 44; 0 the sort order's
    int operation;
};
// 6051: the preview picture of one of the section's print layouts, loaded into *bitmap.
struct UrlLayoutPreviewRequest {
    HBITMAP* bitmap;
    DWORD sectionType;  // 2304 for this kind
    int layoutType;     // 17 to 22; any other gets picture 1
    BOOL selected;      // clear: the layout's plain picture
};
// 5503: one record of an export run; include is set to 1 for a card, 0 for a letter-tab divider.
struct UrlExportRecordRequest {
    int32_t include;
    BackRecord entry;
};
