// A new Calls section: its rows and table, and its handlers of a new book and of an
// added section.
#include "sections/sect_create.h"

#include "section_class.h"

BOOL SectCreateCallsSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                            const char* sectionName, int* sequence, BYTE* tabId) {
    return SectCreateKindSection(window, SECTION_TYPE_CALLS, file, sections, tableName, sectionName, sequence, tabId,
                                 nullptr);
}

BOOL SectCreateCallsSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                const char* sectionName, int* sequence, BYTE* tabId) {
    return SectCreateKindSectionRows(window, SECTION_TYPE_CALLS, file, sections, tableName, sectionName, sequence,
                                     tabId, nullptr);
}

int SectOnNewFileCalls(PumpMsg* msg, uintptr_t* data) { return SectNewFileForKind(msg, data, SECTION_TYPE_CALLS); }

int SectOnAddSectionCalls(PumpMsg* msg, uintptr_t* data) {
    return SectAddSectionForKind(msg, data, SECTION_TYPE_CALLS);
}
