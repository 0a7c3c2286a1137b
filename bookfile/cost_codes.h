// Cost codes and costs: the two lists of values in use ("__COSTCODE", "__COSTCOST"), the
// rules that add values when entries are saved, rewriting entries when a value is renamed
// or cleared, the "COST2" dialog and the book's cost code command.
#pragma once

#include <windows.h>

#include "rovuvo.h"

#define COST_FIELD_VALUE 3    // the value field of both lists
#define COST_ENTRY_SET   11   // "TesCost": 1 once the entry's cost dialog was confirmed
#define COST_ENTRY_CODE  12   // "TesCostCode"
#define COST_ENTRY_RATE  13   // "TesCostRate"
#define COST_TEXT_LIMIT  255  // characters kept of a typed code or cost

BOOL CostCreateRecords(BackFile file);
// Attach and detach: both lists of the open book into the window's data (a book lacking
// either fails with error 1), and out again.
BOOL CostOpenTables(HWND window, BackFile file);
int CostCloseTables(HWND window);
void CostInstallSettingsHook();

BOOL CostAddNames(HWND window, const char* code, const char* cost);
BOOL CostAddCode(HWND window, BackRecord entry, const char* value);
BOOL CostAddCost(HWND window, BackRecord entry, const char* value);
BOOL CostAddEntryNamesToFile(BackRecord entry, int codeField, int costField);
BOOL CostAddNameToFileTable(BackFile file, const char* tableName, int valueField, BackRecord entry, int entryField);
BOOL CostCodeExists(HWND window, const char* value);
BOOL CostCostExists(HWND window, const char* value);
BOOL CostRenameCodeInEntries(HWND window, const char* oldValue, const char* newValue);
BOOL CostRenameCostInEntries(HWND window, const char* oldValue, const char* newValue);
BOOL CostClearCodeInEntries(HWND window, const char* value);
BOOL CostClearCostInEntries(HWND window, const char* value);

// Read-only handling of the cost dialogs: false when the access level cannot be read.
BOOL CostApplyAccess(HWND dialog, BOOL listButtons);
// Makes the edit box complete typed text from the partner list box; true on success.
BOOL CostAttachAutoComplete(HWND edit, HWND partner);
// Runs "COST2" for an entry the caller has locked: 1 OK, 2 cancelled, 0 failed.
int CostRunCostDialog(HWND owner, BackRecord entry);
// The book's cost code command on the selected entries: 1 done or nothing to do, 0 failure.
int CostCodeCommand(HWND bookWindow);
