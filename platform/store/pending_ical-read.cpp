// Calendar-object services of the store that another branch builds: the book's two calendar
// values say what every book of this program has, the system's ANSI code page and 0.
#include "rovuvo.h"

#include "tsutil.h"

void BackTableGetSpan(BackFile, DWORD* a, DWORD* b) {
    TES_NOT_YET_BUILT("BackTableGetSpan");
    if (a) *a = GetACP();
    if (b) *b = 0;
}
