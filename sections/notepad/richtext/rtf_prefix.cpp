// Where a long rich text may be cut so that its beginning reads on its own: after a
// paragraph's end in the body itself, never inside a group, a table or binary data.
#include "rtf_private.h"

#include <ctype.h>
#include <string.h>

size_t RtfFindPrefixCut(const char* text, size_t size, size_t atLeast) {
    if (!text || size < 6 || _strnicmp(text, "{\\rtf", 5) != 0) return 0;
    int depth = 0;
    for (size_t at = 0; at < size;) {
        const char c = text[at];
        if (c == '{') {
            ++depth;
            ++at;
            continue;
        }
        if (c == '}') {
            // The text's own group closing: nothing to cut before the end.
            if (--depth <= 0) return 0;
            ++at;
            continue;
        }
        if (c != '\\') {
            ++at;
            continue;
        }
        if (at + 1 >= size) return 0;
        if (!isalpha((unsigned char)text[at + 1])) {
            // A control symbol; a hexadecimal character takes its two digits along.
            at += text[at + 1] == '\'' ? 4 : 2;
            continue;
        }
        const size_t word = at + 1;
        size_t end = word;
        while (end < size && isalpha((unsigned char)text[end])) ++end;
        const size_t length = end - word;
        if (end < size && text[end] == '-') ++end;
        while (end < size && isdigit((unsigned char)text[end])) ++end;
        if (end < size && text[end] == ' ') ++end;
        // Binary data could hold anything, braces included; a table's rows read only whole.
        if ((length == 3 && strncmp(text + word, "bin", 3) == 0) ||
            (length == 5 && strncmp(text + word, "trowd", 5) == 0) ||
            (length == 5 && strncmp(text + word, "intbl", 5) == 0))
            return 0;
        if (depth == 1 && length == 3 && strncmp(text + word, "par", 3) == 0 && end >= atLeast) return end < size ? end : 0;
        at = end;
    }
    return 0;
}
