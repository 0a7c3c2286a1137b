// Which open section shows an entry, and the records the book window hands that section to
// open, describe, delete or store the entry: the page painters, the book file's dialogs and the book window
// all find an entry's section this way, below the entry services that answer it.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"
#include "tsutil.h"

struct EntrySectionView; // the section view an entry is shown in
struct SectionInstance;
struct PumpObject;

// The section instance whose table or secondary table is the entry's table; none when no open
// section shows it. Raises nothing.
EntrySectionView* EntryFindSectionView(HWND window, BackRecord entry);
// The first section instance with a table of the entry's table type (an entry of another book
// finds the section of its kind, for its texts and icons); none when there is none.
EntrySectionView* EntryFindSectionViewByType(HWND window, BackRecord entry);

// What message 5442 carries: the section deletes the entry of this view.
struct EntryDeleteRequest {
    EntrySectionView* view;
    BackRecord entry;
    BOOL repeatFlag;      // the whole series is meant
    uintptr_t passOn;
};

// What message 5474 carries: the section stores the entry. current is 1 when the entry
// is the focus entry of the current section.
struct EntryCommitRequest {
    BackRecord entry;
    uintptr_t zero[3];
    uintptr_t current;
    // What the Calendar's store reads beyond them: link each written entry to linkTarget,
    // register no Undo, a word passed on, and whether the whole series is meant.
    BackRecord linkTarget;
    BOOL noUndo;
    uintptr_t passOn;
    BOOL repeatFlag;
};

// What 5439 carries: the section, and the entry to open or 0 for a new one.
struct SectionOpenEntryRequest {
    SectionInstance* section;
    uintptr_t entry;
    // What an entry dialog reads beyond them (all zero for a plain open): the dialog's owner,
    // days added to a focused time slot's date, the link box's caption and entry, flags
    // (bit 0: take no start from the focused object), a first subject, the section and
    // window told after the save, and a start for a new entry when it is a valid date.
    HWND owner;
    int dayOffset;
    const char* linkCaption;
    uintptr_t linkEntry;
    DWORD flags;
    const char* initialSubject;
    SectionInstance* notifySection;
    HWND notifyWindow;
    TesDateTime defaultStart;
    // Read by the Address dialog besides: 1 modal (the dialog's end code comes back here,
    // 16-bit), and the entries to link to the saved entry when the link box is checked.
    int32_t modal;
    struct PumpObject* tempEntries;
    // Read by the call dialog besides: its start kind, and with an entry the entry to link
    // the call to, without one the dialling details to prefill from.
    int32_t callKind;
    uintptr_t callLink;
};
typedef SectionOpenEntryRequest OpenEntryRequest;

// What PUMP_MSG_ENTRY_TEXT (5453) carries: a record's one-line description.
struct EntryTextRequest {
    struct EntrySectionView* view; // the section view that shows the record, or none
    INT_PTR record;
    char* text;
    int size;                      // characters, the terminating zero included
    uintptr_t format;              // read as 16 bits: 2 for link lists
    uintptr_t reserved[3];
    TesDateTime when;
};
