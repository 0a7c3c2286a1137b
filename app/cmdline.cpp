// The start-up command line: only its first word is a switch; the rest names the book.
#include "startup.h"

#include <string.h>

#include "tsutil.h"

namespace {

enum SwitchKind { SW_ADDIN, SW_NOSPLASH, SW_PRINT, SW_RESTART, SW_SINGLE, SW_CALENDAR, SW_CONTACTS };

struct SwitchRow {
    const char* text;  // matched over its own length
    SwitchKind kind;
    BOOL anyCase;
};

// First match wins; spellings other than these are part of the book's name.
const SwitchRow kSwitches[] = {
    {"-ADDIN", SW_ADDIN, FALSE},       {"-addin", SW_ADDIN, FALSE},
    {"-nosplash", SW_NOSPLASH, FALSE}, {"-print", SW_PRINT, FALSE},
    {"-PRINT", SW_PRINT, FALSE},       {"-restart:", SW_RESTART, FALSE},
    {"-si", SW_SINGLE, TRUE},          {"/Calendar", SW_CALENDAR, FALSE},
    {"/CALENDAR", SW_CALENDAR, FALSE}, {"/Contacts", SW_CONTACTS, FALSE},
    {"/CONTACTS", SW_CONTACTS, FALSE},
};

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace

void AppParseCommandLine(const char* cmdLine, AppCommandLine* out) {
    memset(out, 0, sizeof *out);
    const char* line = cmdLine ? cmdLine : "";
    const char* word = SkipBlanks(line);
    out->Rest = word;
    for (const SwitchRow& row : kSwitches) {
        int n = (int)strlen(row.text);
        bool match = row.anyCase ? UtilStrNCompareI(word, row.text, n) == 0 : strncmp(word, row.text, (size_t)n) == 0;
        if (!match) continue;
        const char* after = word + n;
        switch (row.kind) {
        case SW_ADDIN: out->AddIn = TRUE; out->NoSplash = TRUE; break;
        case SW_NOSPLASH: out->NoSplash = TRUE; break;
        case SW_PRINT: out->Print = TRUE; break;
        case SW_RESTART: {
            out->Restart = TRUE;
            out->NoSplash = TRUE;
            DWORD pid = 0;
            while (*after >= '0' && *after <= '9') pid = pid * 10 + (DWORD)(*after++ - '0');
            out->RestartProcessId = pid;
            while (*after && *after != ' ' && *after != '\t') ++after;
            break;
        }
        case SW_SINGLE: out->SingleInstance = TRUE; break;
        case SW_CALENDAR: out->StartSectionType = 256; break;
        case SW_CONTACTS: out->StartSectionType = 1024; break;
        }
        // "-si" stays part of what the deferred start-up is given.
        out->Rest = row.kind == SW_SINGLE ? word : SkipBlanks(after);
        return;
    }
}
