// New sections of the standard kinds: the rows each kind writes into "__SECTIONS", the
// entry table it makes, its handlers of PUMP_MSG_NEW_FILE (the default section of a new
// book) and PUMP_MSG_ADD_SECTION (a section the user adds), and the Calendar's day notes.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionClass;
struct SectionInstance;

// Every create operation: (window, file, section list table, table name, section name,
// sequence in/out, then the 8-byte ids of the new tab row and of the kind's first row when
// asked for). The rows of a new section all take *sequence, which then grows by 2; on
// failure nothing stays in the file and *sequence keeps its value. The plain operation
// makes sure of the kind's option block first; the ...Rows operation does the work.
BOOL SectCreateCalendarSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                               const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreatePlannerSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                              const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateTodoSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                           const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateAddressSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                              const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateNotepadSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                              const char* sectionName, int* sequence);
BOOL SectCreateAnniversarySection(HWND window, BackFile file, BackTable sections, const char* tableName,
                                  const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateCallsSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                            const char* sectionName, int* sequence, BYTE* tabId);

BOOL SectCreateCalendarSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                   const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreatePlannerSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                  const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateTodoSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                               const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateAddressSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                  const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateNotepadSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                  const char* sectionName, int* sequence);
BOOL SectCreateAnniversarySectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                      const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateCallsSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                const char* sectionName, int* sequence, BYTE* tabId);

// The same for any of the seven kinds by its type code.
BOOL SectCreateKindSection(HWND window, DWORD type, BackFile file, BackTable sections, const char* tableName,
                           const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
BOOL SectCreateKindSectionRows(HWND window, DWORD type, BackFile file, BackTable sections, const char* tableName,
                               const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);

// A section table with the standard section fields and the common entry fields.
BOOL SectCreateSectionTable(HWND window, BackFile file, const char* name, DWORD type, const char* noun,
                            const char* letter, int flag);
// A Calendar's table: the section table of type 256 and the calendar fields.
BOOL SectCreateCalendarTable(HWND window, BackFile file, const char* name);
// The day-notes table (the table name followed by "_DN"); when it is new, the calendar's
// row names it in "Secondary Table". An existing one is taken as it is.
BOOL SectCreateDayNotesTable(BackFile file, BackRecord calendarRow, const char* tableName);
// The day-notes record of a calendar section for the day; a new one (not stored yet) when
// the day has none. 0 when the section has no writable day-notes table.
BackRecord SectFindOrCreateDayRecord(SectionInstance* calendar, const TesDateTime* day);

// Handlers of PUMP_MSG_NEW_FILE (lParam the FileNewFileRecord) and PUMP_MSG_ADD_SECTION
// (lParam the SectCreateRequest); caller word 0 is the kind's SectionClass.
int SectOnNewFileCalendar(PumpMsg* msg, uintptr_t* data);
int SectOnNewFilePlanner(PumpMsg* msg, uintptr_t* data);
int SectOnNewFileTodo(PumpMsg* msg, uintptr_t* data);
int SectOnNewFileAddress(PumpMsg* msg, uintptr_t* data);
int SectOnNewFileNotepad(PumpMsg* msg, uintptr_t* data);
int SectOnNewFileAnniversary(PumpMsg* msg, uintptr_t* data);
int SectOnNewFileCalls(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionCalendar(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionPlanner(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionTodo(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionAddress(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionNotepad(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionAnniversary(PumpMsg* msg, uintptr_t* data);
int SectOnAddSectionCalls(PumpMsg* msg, uintptr_t* data);

// The shared bodies of those handlers: the new-file one answers 1 when the kind's default
// section was made (0 stops the new book); the add-section one answers 1 for a request of
// another kind, 2 when the section was made, 0 on failure.
int SectNewFileForKind(PumpMsg* msg, uintptr_t* data, DWORD type);
int SectAddSectionForKind(PumpMsg* msg, uintptr_t* data, DWORD type);

// A kind's start: its type goes into the class record, and its two creation handlers are
// appended on the book window with the record as caller data.
BOOL SectStartStandardKind(HWND window, SectionClass* record, DWORD type, PumpHandlerProc onNewFile,
                           PumpHandlerProc onAddSection);
