// Small string services: blanks, bounded comparing, heap strings and memory moves.
#include "tsutil.h"
#include "util_private.h"

#include <string.h>

namespace {

// CharLowerA reads a pointer whose upper bits are zero as a single character and hands the folded
// one back the same way. The unsigned type keeps codes from 128 up from being sign-extended into
// what would look like a real pointer.
int FoldCase(unsigned char c) {
    // CharLower folds by the ANSI code page, so accented capitals match too.
    return (int)(unsigned char)(uintptr_t)CharLowerA((LPSTR)(uintptr_t)c);
}

}  // namespace

extern "C" {

BOOL UtilIsBlank(int c) { return c == ' ' || c == '\t'; }

char* UtilSkipBlanks(char* text) {
    if (!text) return nullptr;
    while (UtilIsBlank((unsigned char)*text)) ++text;
    return text;
}

char* UtilTrimRight(char* text) {
    if (!text) return nullptr;
    size_t n = strlen(text);
    while (n > 0 && UtilIsBlank((unsigned char)text[n - 1])) --n;
    text[n] = 0;
    return text;
}

int UtilStrNCompare(const char* a, const char* b, int n) {
    if (n <= 0) return 0;
    return strncmp(a ? a : "", b ? b : "", (size_t)n);
}

// The result is the difference of the first folded pair that differs: "abc" against "ABD" gives
// 'c' - 'd' = -1.
int UtilStrNCompareI(const char* a, const char* b, int n) {
    const unsigned char* x = (const unsigned char*)(a ? a : "");
    const unsigned char* y = (const unsigned char*)(b ? b : "");
    for (int i = 0; i < n; ++i) {
        int cx = FoldCase(x[i]), cy = FoldCase(y[i]);
        if (cx != cy) return cx - cy;
        // The texts agree up to here, so both end at this point.
        if (!x[i]) break;
    }
    return 0;
}

BOOL UtilReplaceText(char** target, const char* text) {
    if (!target) return FALSE;
    // The copy is made before the old string is freed, so text may point into *target, and a
    // failed allocation leaves the old string in place.
    char* copy = nullptr;
    if (text) {
        size_t size = strlen(text) + 1;
        copy = (char*)UtilAllocObject(size);
        if (!copy) {
            UtilRaiseError(3, (unsigned)size);
            return FALSE;  // recorded under a trap
        }
        memcpy(copy, text, size);
    }
    UtilFreeObject(*target);
    *target = copy;
    return TRUE;
}

void UtilMemMove(void* dst, const void* src, size_t n) {
    if (n) memmove(dst, src, n);
}

}  // extern "C"
