// What the sections share of their part in export and import: taking part in an export whose
// entries may be removed, taking each imported entry, finding an imported entry held already,
// and adding an imported entry's cost code, rate and category names to the book's lists.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <initializer_list>

#include "framework/section_instance.h"
#include "pump.h"
#include "rovuvo.h"

// Binds the answer "entries may be removed" (mayRemove) to the section for one export, until
// end; *flags gets 1 when bound. A PUMP_ result.
int SectExportTakePart(HWND window, SectionInstance* section, UINT mayRemove, UINT end, uintptr_t* flags);

// Binds handler to each imported entry (entryMessage) until end; *flags gets 16 when bound.
int SectImportTakePart(HWND window, SectionInstance* section, UINT entryMessage, PumpHandlerProc handler, UINT end,
                       uintptr_t* flags);

// One of the section's handlers for an export or import, bound until its end message.
struct SectExchangeBinding {
    UINT message;
    PumpHandlerProc handler;
    UINT end;
};

// Binds the handlers to the section for one export or import in one undo group (none stays
// bound when one cannot be) and puts the section's capability in the low 16 bits of
// *capabilityWord. A PUMP_ result.
int SectExchangeBind(HWND window, SectionInstance* section, const SectExchangeBinding* bindings, size_t count,
                     uintptr_t* capabilityWord, uintptr_t capability);

// Whether the table holds another entry with the same start (startField) and the same values
// of fields.
BOOL SectIsDuplicateAt(BackTable table, int startField, BackRecord entry, std::initializer_list<int> fields);

// Whether the entry's text field holds anything.
bool SectHasText(BackRecord entry, int field);

// Marks whether an imported entry carries a cost code or rate (the entry's cost flag).
BOOL SectImportMarkCost(BackRecord entry);

// Adds an imported entry's cost code, rate and categories (categoriesField) to the book's lists.
BOOL SectImportAddNames(HWND window, BackRecord entry, int categoriesField);
