// The two kinds of section rows that are not made with the standard kinds: the web-address
// section with its "Url Options" block, and the in-tray row that joins a local calendar so
// that meeting notices have a table to land in. Conversion and import call the creators too.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"

// "Url Options" is there or was made now (opened, created with type 2305 when absent, its
// fields defined, closed). A table that cannot be opened again once made raises error 1.
BOOL SectEnsureUrlOptions(BackFile file);

// A web-address section: its tab row and section row in "__SECTIONS", both at *position,
// which then grows by 2, and its table of type 2304, all in one file write, so that a failure
// leaves no rows and no table and puts *position back. The ids of the two rows are copied out
// when asked for. The plain operation makes sure of "Url Options" first.
BOOL SectCreateUrlSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                          const char* displayName, int* position, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateUrlSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                              const char* displayName, int* position, BYTE* tabId, BYTE* sectionId);

// The in-tray row of the calendar just before *position (which holds the calendar's position
// plus 2 and keeps its value): "ScheduleOptions", type 2048, attached to the calendar (field
// 12 = 4), with the user name (empty unless the store is hosted), which is also copied into
// userName (260 characters); then the file's "InBox" table is made when missing. One file
// write: a failure leaves neither the row nor the table.
BOOL SectCreateInBoxSection(HWND window, BackFile file, BackTable sections, char* userName, int* position);

// The web-address kind's handlers (caller word 0 its SectionClass): a new book's section,
// named with the kind's name (PUMP_MSG_NEW_FILE, lParam the FileNewFileRecord; 1 made, 0
// failed), and a section the user adds (PUMP_MSG_ADD_SECTION, lParam the SectCreateRequest;
// 1 another kind's request, 2 made, 0 failed).
int SectOnNewFileUrl(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionUrl(PumpMsg* msg, uintptr_t* data);
// The in-tray kind's handler of PUMP_MSG_CREATE_INTRAY (lParam the SectCreateRequest, whose
// title buffer receives the user name): 1 made, 0 failed.
int SectOnIncludeInBox(PumpMsg* msg, uintptr_t* data);
