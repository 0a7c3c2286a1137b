// Bounded formatting: plain printf, and the resource-string formatter that mixes
// numbered inserts (%1, %1!d!), address codes (@n%s) and printf conversions.
#include "tsutil.h"
#include "util_private.h"

#include <stdio.h>
#include <string.h>

namespace {

// One printf conversion as written in a format, without the leading '%'.
struct Conversion {
    char flags[6];
    int width;       // -1 none
    int precision;   // -1 none
    bool wide;       // ll or I64
    char conv;       // d i u x X o c s p e E f F g G; 0 when not a conversion
    const char* end; // first character after the pattern
};

bool IsFloatConv(char c) { return strchr("eEfFgG", c) != nullptr; }

// Reads a printf conversion starting after '%'. Widths and precisions are kept to three
// digits so a hostile format cannot ask for huge padding.
Conversion ParseConversion(const char* p) {
    Conversion s{};
    s.width = -1;
    s.precision = -1;
    int nf = 0;
    while (*p && strchr("-+ #0", *p) && nf < 5) s.flags[nf++] = *p++;
    s.flags[nf] = 0;
    if (*p >= '0' && *p <= '9') {
        s.width = 0;
        for (int i = 0; *p >= '0' && *p <= '9'; ++p, ++i)
            if (i < 3) s.width = s.width * 10 + (*p - '0');
    }
    if (*p == '.') {
        ++p;
        s.precision = 0;
        for (int i = 0; *p >= '0' && *p <= '9'; ++p, ++i)
            if (i < 3) s.precision = s.precision * 10 + (*p - '0');
    }
    if (p[0] == 'l' && p[1] == 'l') { s.wide = true; p += 2; }
    else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { s.wide = true; p += 3; }
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') p += 3;
    else if (*p == 'l' || *p == 'h') ++p;
    if (*p && strchr("diuxXocspeEfFgG", *p)) s.conv = *p++;
    s.end = p;
    return s;
}

char ArgKindOf(const Conversion& s) {
    if (IsFloatConv(s.conv)) return 'f';
    if (s.wide && s.conv != 's' && s.conv != 'c' && s.conv != 'p') return 'q';
    return 'w';
}

// Appends to a bounded buffer, counting what was written.
struct Out {
    char* buf;
    int size;
    int pos;
    void Put(const char* text, int n) {
        int room = size - 1 - pos;
        if (n > room) n = room;
        if (n > 0) {
            memcpy(buf + pos, text, n);
            pos += n;
        }
    }
    void PutChar(char c) { Put(&c, 1); }
    void PutConv(const Conversion& s, const UtilFormatArg* arg) {
        char pattern[32];
        int n = snprintf(pattern, sizeof pattern, "%%%s", s.flags);
        if (s.width >= 0) n += snprintf(pattern + n, sizeof pattern - n, "%d", s.width);
        if (s.precision >= 0) n += snprintf(pattern + n, sizeof pattern - n, ".%d", s.precision);
        char kind = ArgKindOf(s);
        if (kind == 'q' && strchr("diuxXo", s.conv)) n += snprintf(pattern + n, sizeof pattern - n, "ll");
        snprintf(pattern + n, sizeof pattern - n, "%c", s.conv);
        int room = size - pos;
        if (room <= 1) return;
        int w = 0;
        uintptr_t word = arg ? arg->word : 0;
        switch (s.conv) {
        case 's': {
            const char* text = arg ? (const char*)word : nullptr;
            w = snprintf(buf + pos, room, pattern, text ? text : "");
            break;
        }
        case 'p': w = snprintf(buf + pos, room, pattern, (void*)word); break;
        case 'd': case 'i':
            w = kind == 'q' ? snprintf(buf + pos, room, pattern, arg ? arg->wide : 0LL)
                            : snprintf(buf + pos, room, pattern, (int)word);
            break;
        case 'c': w = snprintf(buf + pos, room, pattern, (int)(unsigned char)word); break;
        default:
            if (IsFloatConv(s.conv)) w = snprintf(buf + pos, room, pattern, arg ? arg->real : 0.0);
            else if (kind == 'q') w = snprintf(buf + pos, room, pattern, arg ? (unsigned long long)arg->wide : 0ULL);
            else w = snprintf(buf + pos, room, pattern, (unsigned)word);
            break;
        }
        if (w < 0) w = 0;
        pos += w < room ? w : room - 1;
    }
};

// One step of the formatter: what the format asks for at *p.
enum StepKind { STEP_TEXT, STEP_PERCENT, STEP_ARG };
struct Step {
    StepKind kind;
    int arg;        // 1-based argument, STEP_ARG only
    Conversion how;   // how to format it
    const char* end;
};

Conversion TextConversion(const char* end) {
    Conversion s{};
    s.width = s.precision = -1;
    s.conv = 's';
    s.end = end;
    return s;
}

// Reads a one- or two-digit argument number; 0 when there is none.
int ReadArgNumber(const char*& p) {
    if (*p < '1' || *p > '9') return 0;
    int n = *p++ - '0';
    if (*p >= '0' && *p <= '9' && n * 10 + (*p - '0') <= UTIL_FORMAT_MAX_ARGS) n = n * 10 + (*p++ - '0');
    return n;
}

// Classifies the format at p; sequential conversions take *next and advance it.
Step NextStep(const char* p, int* next) {
    Step st{};
    st.kind = STEP_TEXT;
    st.end = p + 1;
    if (*p == '%') {
        const char* q = p + 1;
        if (*q == '%') {
            st.kind = STEP_PERCENT;
            st.end = q + 1;
            return st;
        }
        if (int n = ReadArgNumber(q)) {
            st.kind = STEP_ARG;
            st.arg = n;
            if (*q == '!') {
                const char* close = strchr(q + 1, '!');
                Conversion s = ParseConversion(q + 1);
                if (close && s.conv && s.end == close) {
                    st.how = s;
                    st.end = close + 1;
                    return st;
                }
            }
            st.how = TextConversion(q);
            st.end = q;
            return st;
        }
        Conversion s = ParseConversion(q);
        if (s.conv) {
            st.kind = STEP_ARG;
            st.arg = (*next)++;
            st.how = s;
            st.end = s.end;
        }
        return st;
    }
    if (*p == '@') {
        const char* q = p + 1;
        if (int n = ReadArgNumber(q)) {
            st.kind = STEP_ARG;
            st.arg = n;
            if (*q == '%' && q[1] != '%' && !(q[1] >= '1' && q[1] <= '9')) {
                Conversion s = ParseConversion(q + 1);
                if (s.conv) {
                    st.how = s;
                    st.end = s.end;
                    return st;
                }
            }
            st.how = TextConversion(q);
            st.end = q;
        }
    }
    return st;
}

}  // namespace

// Formats fmt with arguments already taken from the caller (args[0] is argument 1).
int UtilFormatArgs(char* buf, int size, const char* fmt, const UtilFormatArg* args, int count) {
    if (!buf || size <= 0) return 0;
    Out out{buf, size, 0};
    int next = 1;
    for (const char* p = fmt ? fmt : ""; *p;) {
        Step st = NextStep(p, &next);
        if (st.kind == STEP_TEXT) out.Put(p, (int)(st.end - p));
        else if (st.kind == STEP_PERCENT) out.PutChar('%');
        else out.PutConv(st.how, st.arg >= 1 && st.arg <= count ? &args[st.arg - 1] : nullptr);
        p = st.end;
    }
    buf[out.pos] = 0;
    return out.pos;
}

// Works out from fmt which type each argument has, then takes them from args in order.
int UtilCollectFormatArgs(const char* fmt, va_list args, UtilFormatArg* out) {
    char kinds[UTIL_FORMAT_MAX_ARGS] = {};
    int count = 0, next = 1;
    for (const char* p = fmt ? fmt : ""; *p;) {
        Step st = NextStep(p, &next);
        if (st.kind == STEP_ARG && st.arg >= 1 && st.arg <= UTIL_FORMAT_MAX_ARGS) {
            char k = ArgKindOf(st.how);
            if (!kinds[st.arg - 1] || kinds[st.arg - 1] == 'w') kinds[st.arg - 1] = k;
            if (st.arg > count) count = st.arg;
        }
        p = st.end;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = UtilFormatArg{};
        out[i].kind = kinds[i] ? kinds[i] : 'w';
        if (out[i].kind == 'f') out[i].real = va_arg(args, double);
        else if (out[i].kind == 'q') out[i].wide = va_arg(args, long long);
        else out[i].word = va_arg(args, uintptr_t);
    }
    return count;
}

extern "C" {

int UtilFormatV(char* buf, int size, const char* fmt, va_list args) {
    if (!buf || size <= 0) return 0;
    int n = vsnprintf(buf, size, fmt ? fmt : "", args);
    if (n < 0) {
        buf[0] = 0;
        return 0;
    }
    return n < size ? n : size - 1;
}

int UtilFormat(char* buf, int size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = UtilFormatV(buf, size, fmt, args);
    va_end(args);
    return n;
}

int UtilFormatTextV(char* buf, int size, const char* fmt, va_list args) {
    UtilFormatArg values[UTIL_FORMAT_MAX_ARGS];
    int count = UtilCollectFormatArgs(fmt, args, values);
    return UtilFormatArgs(buf, size, fmt, values, count);
}

int UtilFormatText(char* buf, int size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = UtilFormatTextV(buf, size, fmt, args);
    va_end(args);
    return n;
}

}  // extern "C"
