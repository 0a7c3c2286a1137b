// Reading text: comma lists by format into numbers and bounded texts, and decimal numbers.
#include "tsutil.h"
#include "util_private.h"

#include <string.h>

namespace {

// Reads an optional sign and digits at p, modulo 2^32; false when there is no digit.
// thousands, when not 0, may stand between digits and is skipped.
bool ReadDecimal(const char*& p, char thousands, long* value) {
    const char* s = p;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    if (*s < '0' || *s > '9') return false;
    uint32_t v = 0;
    for (;;) {
        if (*s >= '0' && *s <= '9') v = v * 10u + (uint32_t)(*s++ - '0');
        else if (thousands && *s == thousands && s[1] >= '0' && s[1] <= '9') ++s;
        else break;
    }
    if (negative) v = 0u - v;
    *value = (long)(int32_t)v;
    p = s;
    return true;
}

const char* SkipBlanksConst(const char* p) {
    while (UtilIsBlank((unsigned char)*p)) ++p;
    return p;
}

// The character that ends a "%s" field whose format goes on at rest: the next literal,
// a comma when another item follows straight away, 0 (the end) when the format ends.
char FieldStop(const char* rest, bool* blankFollows) {
    *blankFollows = UtilIsBlank((unsigned char)*rest);
    rest = SkipBlanksConst(rest);
    if (!*rest) return 0;
    if (*rest == '%' && rest[1] != '%') return ',';
    return *rest;
}

}  // namespace

extern "C" {

int UtilScanText(const char* text, char* scratch, const char* fmt, ...) {
    (void)scratch;
    va_list args;
    va_start(args, fmt);
    const char* t = text ? text : "";
    int items = 0;
    for (const char* f = fmt ? fmt : ""; *f;) {
        if (UtilIsBlank((unsigned char)*f)) {
            f = SkipBlanksConst(f);
            t = SkipBlanksConst(t);
            continue;
        }
        if (*f != '%' || f[1] == '%') {
            if (*f == '%') ++f;
            if (*t != *f) break;
            ++t;
            ++f;
            continue;
        }
        const char* g = f + 1;
        if (*g == 'f') ++g;
        if (*g == 'd') {
            int* out = va_arg(args, int*);
            t = SkipBlanksConst(t);
            long value;
            if (!ReadDecimal(t, 0, &value)) break;
            if (out) *out = (int)value;
            ++items;
            f = g + 1;
        } else if (*g == 's') {
            char* out = va_arg(args, char*);
            int size = va_arg(args, int);
            if (!*t) break;
            bool blankFollows;
            char stop = FieldStop(g + 1, &blankFollows);
            const char* end = stop ? strchr(t, stop) : nullptr;
            if (!end) end = t + strlen(t);
            const char* last = end;
            if (blankFollows)
                while (last > t && UtilIsBlank((unsigned char)last[-1])) --last;
            if (out && size > 0) {
                size_t n = (size_t)(last - t);
                if (n > (size_t)size - 1) n = (size_t)size - 1;
                memcpy(out, t, n);
                out[n] = 0;
            }
            ++items;
            t = end;
            f = g + 1;
        } else {
            break;
        }
    }
    va_end(args);
    return items;
}

int UtilParseInt(const char* text) { return (int)UtilParseLong(text); }

long UtilParseLong(const char* text) {
    if (!text) return 0;
    const char* p = SkipBlanksConst(text);
    long value = 0;
    return ReadDecimal(p, 0, &value) ? value : 0;
}

long UtilParseNumber(const char* text) {
    if (!text) return 0;
    const char* p = SkipBlanksConst(text);
    long value = 0;
    return ReadDecimal(p, UtilGetThousandSeparatorInternal(), &value) ? value : 0;
}

// A filter's value for a one-byte field: the number, kept to its low byte.
BOOL UtilParseFilterText(const char* text, BYTE* value) {
    if (!value) return FALSE;
    *value = (BYTE)UtilParseNumber(text);
    return TRUE;
}

}  // extern "C"
