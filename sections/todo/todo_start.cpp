// The To Do kind's start: its type and the handlers that make its sections.
#include "todo.h"

#include "sections/sect_create.h"
#include "section_class.h"

BOOL TodoSectionStart(HWND window, SectionClass* record) {
    return SectStartStandardKind(window, record, SECTION_TYPE_TODO, SectOnNewFileTodo, SectOnAddSectionTodo);
}
