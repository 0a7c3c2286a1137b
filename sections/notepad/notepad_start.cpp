// The Notepad kind's start: its type and the handlers that make its sections.
#include "notepad.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL NotepadClassInit(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_NOTEPAD, SectOnNewFileNotepad, SectOnAddSectionNotepad);
}
