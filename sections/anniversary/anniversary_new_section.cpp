// A new Anniversary section: its rows and table, and its handlers of a new book and of an
// added section.
#include "sections/sect_create.h"

#include "section_class.h"

// Each function here passes its arguments on unchanged to a shared section-creation service, adds
// the Anniversary kind constant and returns that service's result as its own.
BOOL SectCreateAnniversarySection(HWND window, BackFile file, BackTable sections, const char* tableName,
                                  const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId) {
    return SectCreateKindSection(window, SECTION_TYPE_ANNIVERSARY, file, sections, tableName, sectionName, sequence,
                                 tabId, sectionId);
}

BOOL SectCreateAnniversarySectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                      const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId) {
    return SectCreateKindSectionRows(window, SECTION_TYPE_ANNIVERSARY, file, sections, tableName, sectionName, sequence,
                                     tabId, sectionId);
}

// AnnSectionStart hands this and the added-section handler below to SectStartStandardKind, so both
// must keep the signature of a pump message handler.
int SectOnNewFileAnniversary(PumpMsg* msg, uintptr_t* data) {
    return SectNewFileForKind(msg, data, SECTION_TYPE_ANNIVERSARY);
}

int SectOnAddSectionAnniversary(PumpMsg* msg, uintptr_t* data) {
    return SectAddSectionForKind(msg, data, SECTION_TYPE_ANNIVERSARY);
}
