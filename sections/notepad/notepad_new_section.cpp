// A new Notepad section: its rows and table, and its handlers of a new book and of an
// added section.
#include "sections/sect_create.h"

#include "section_class.h"

BOOL SectCreateNotepadSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                              const char* sectionName, int* sequence) {
    return SectCreateKindSection(window, SECTION_TYPE_NOTEPAD, file, sections, tableName, sectionName, sequence,
                                 nullptr, nullptr);
}

BOOL SectCreateNotepadSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                  const char* sectionName, int* sequence) {
    return SectCreateKindSectionRows(window, SECTION_TYPE_NOTEPAD, file, sections, tableName, sectionName, sequence,
                                     nullptr, nullptr);
}

int SectOnNewFileNotepad(PumpMsg* msg, uintptr_t* data) { return SectNewFileForKind(msg, data, SECTION_TYPE_NOTEPAD); }

int SectOnAddSectionNotepad(PumpMsg* msg, uintptr_t* data) {
    return SectAddSectionForKind(msg, data, SECTION_TYPE_NOTEPAD);
}
