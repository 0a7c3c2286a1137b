// The words of a task's priority in the section's priority style, which the Go To list,
// the pages and the exchanged files share, and the way back from such a word to a priority.
// Names come from the resource library and are formatted into fixed buffers: every text is
// bounded by its buffer and cut there, whatever length a translated name has.
#include "todo.h"

#include <stdio.h>
#include <string.h>

#include "todo_res.h"
#include "tsutil.h"

namespace {

const UINT kPriorityWords = IDS_TODO_PRIORITY_0;   // + priority; priority 3 is "none"
const UINT kNameLists = IDS_TODO_PRIORITY_NAMES_0;  // + priority style
const UINT kNameFormat = IDS_TODO_PRIORITY_FORMAT;
const int kListSize = 128;
const int kFormatSize = 64;

// A resource string in a buffer of the given size; FALSE when the library has none.
bool Load(UINT id, char* buffer, int size) {
    buffer[0] = '\0';
    return LoadStringA(UtilGetResourceModule(), id, buffer, size) > 0;
}

bool ReadPriority(BackRecord task, int32_t* out) {
    const void* value = BackFieldGet(task, TODO_FIELD_PRIORITY, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// Trailing blanks do not belong to an imported word.
void TrimRight(char* text) {
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = '\0';
}

}  // namespace

BOOL TodoPriorityName(const char* names, int index, char* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    buffer[0] = '\0';
    if (!names || index < 0) return FALSE;
    const char* at = names;
    for (int i = 0; i < index; ++i) {
        at = strchr(at, ',');
        if (!at) return FALSE;
        ++at;
    }
    const size_t length = strcspn(at, ",");
    const size_t kept = length < (size_t)size - 1 ? length : (size_t)size - 1;
    memcpy(buffer, at, kept);
    buffer[kept] = '\0';
    return TRUE;
}

BOOL TodoFormatPriorityName(const char* format, const char* names, int index, char* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    char name[kListSize];
    if (!TodoPriorityName(names, index, name, (int)sizeof name)) {
        buffer[0] = '\0';
        return FALSE;
    }
    // The format is the resource library's, with one %s for the name.
    snprintf(buffer, (size_t)size, format && *format ? format : "%s", name);
    return TRUE;
}

BOOL TodoFormatPriority(BackRecord task, const TodoState* state, char* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    buffer[0] = '\0';
    int32_t priority = 0;
    if (!state || !ReadPriority(task, &priority)) return FALSE;
    if (priority < 0 || priority > TODO_PRIORITY_NONE) priority = TODO_PRIORITY_NONE;
    const int style = state->options.priorityAs <= 2 ? state->options.priorityAs : 0;
    if (style == 0 || priority == TODO_PRIORITY_NONE) {
        Load(kPriorityWords + (UINT)priority, buffer, size);
        return TRUE;
    }
    char format[kFormatSize], names[kListSize];
    if (!Load(kNameFormat, format, (int)sizeof format) || !Load(kNameLists + (UINT)style, names, (int)sizeof names)) {
        UtilRaiseError(41, (int)kNameFormat);
        return FALSE;
    }
    TodoFormatPriorityName(format, names, priority, buffer, size);
    return TRUE;
}

int TodoMatchPriorityWord(const char* text, const char* const lists[3], const char* format) {
    char word[TODO_TEXT_SIZE];
    lstrcpynA(word, text ? text : "", (int)sizeof word);
    TrimRight(word);
    for (int list = 0; list < 3; ++list) {
        for (int index = 0; index < TODO_PRIORITY_NONE; ++index) {
            char name[kListSize], formatted[TODO_PRIORITY_NAME_SIZE];
            if (!TodoPriorityName(lists[list], index, name, (int)sizeof name)) break;
            TodoFormatPriorityName(format, lists[list], index, formatted, (int)sizeof formatted);
            if (lstrcmpiA(word, formatted) == 0 || lstrcmpiA(word, name) == 0) return index;
        }
    }
    return TODO_PRIORITY_NONE;
}

int TodoParsePriorityWord(const char* text) {
    char lists[3][kListSize];
    char format[kFormatSize];
    if (!Load(kNameFormat, format, (int)sizeof format)) {
        UtilRaiseError(41, (int)kNameFormat);
        return -1;
    }
    for (int i = 0; i < 3; ++i)
        if (!Load(kNameLists + (UINT)i, lists[i], kListSize)) {
            UtilRaiseError(41, (int)(kNameLists + (UINT)i));
            return -1;
        }
    const char* const named[3] = {lists[0], lists[1], lists[2]};
    return TodoMatchPriorityWord(text, named, format);
}
