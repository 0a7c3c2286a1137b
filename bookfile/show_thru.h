// Show-through: which sections a section shows on its own pages ("__SHOWTHRU", one row per
// showing section: field 3 its id, field 4 the ids of the sections it shows, in order).
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "settings_hooks.h"

struct SectionInstance;

// Events of the Calendar's views that the walk raises or stands in for.
#define SHOWTHRU_EVENT_DAY_ITEMS     6236 // without a row: 6244 is raised first
#define SHOWTHRU_EVENT_DAY_COUNT     6237 // without a row: 6245 is raised instead
#define SHOWTHRU_EVENT_OWN_ITEMS     6244
#define SHOWTHRU_EVENT_OWN_COUNT     6245

// PUMP_MSG_LIST_SHOW_THRU: each kind adds to the list box the sections of its kind that can
// show through into a section of the target kind (item data: the section's head instance,
// as the section lists carry them), and may enable the options button.
struct ShowThruListRequest {
    HWND list;
    DWORD targetKind;
    HWND optionsButton;
};
// PUMP_MSG_SHOW_THRU_OPTIONS: the target kind shows its own options over the dialog; the
// section is the chosen one, so that a kind with several sections knows whose options.
struct ShowThruOptionsRequest {
    HWND dialog;
    DWORD targetKind;
    SectionInstance* section;
};

// The command that runs the dialog.
#define SHOWTHRU_COMMAND_DIALOG      5002

// Makes "__SHOWTHRU" with its two fields; FALSE when it cannot be opened.
BOOL ShowThruCreateRecord(HWND window, BackFile file);
// A new book's first Calendar gets its default row. Answers 1.
int ShowThruWriteDefaults(HWND window);
// Writes the default row of one section: the sections its kind shows by default.
BOOL ShowThruWriteDefaultRow(HWND window, SectionInstance* section);
// Stores the section's row listing count ids; the head's cached row is looked up again after.
BOOL ShowThruWriteRow(HWND window, SectionInstance* head, const BYTE* ids, int count);
// Takes the table into the window's data and, at access 3 and more, registers 5002 for
// the book's life. A book without the table fails (error 1).
BOOL ShowThruOnFileOpened(HWND window, BackFile file);
BOOL ShowThruOnFileClosed(HWND window);
extern const FileSettingsHook kShowThruHook;

// Visits each section the visitor's section shows: visitor[0] receives the instance that
// holds the section's tables, visitor[1] is the caller's own instance; the event is raised
// on the window with the visitor as lParam. Planner sections come first. 1, or 0 on failure.
int ShowThruForEachSource(HWND window, UINT event, uintptr_t* visitor);
// Whether the section shows the section whose view shows the entry.
BOOL ShowThruShowsEntry(HWND window, BackRecord entry, SectionInstance* section);
// Whether one of the sections the section shows is of that type.
BOOL ShowThruIncludesKind(HWND window, DWORD type, SectionInstance* section);
// Whether the section's row lists at least one section.
BOOL ShowThruHasSources(HWND window, SectionInstance* section);
// Command 5002: the "SHOWTHRU" dialog.
int ShowThruRunDialog(PumpMsg* msg, uintptr_t* data);
