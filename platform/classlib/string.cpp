// The class library's small string: an owned, zero-terminated heap copy.
#include "tesclass.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {
// Shared by strings that hold no heap buffer. Its address marks text that must not be freed, so
// nothing may write into it.
char g_empty[1] = "";
}

CTesString::CTesString() : m_text(g_empty), m_length(0) {}
// The default constructor runs first, so the assignment finds a valid m_text to release.
CTesString::CTesString(const char* text) : CTesString() { *this = text; }
CTesString::CTesString(const CTesString& other) : CTesString() { Assign(other.m_text, other.m_length); }
// The source is left as a usable empty string, and its destructor won't free the buffer taken
// here.
CTesString::CTesString(CTesString&& other) noexcept : m_text(other.m_text), m_length(other.m_length) {
    other.m_text = g_empty;
    other.m_length = 0;
}
CTesString::~CTesString() { Empty(); }

CTesString& CTesString::operator=(const CTesString& other) {
    if (this != &other) Assign(other.m_text, other.m_length);
    return *this;
}

CTesString& CTesString::operator=(CTesString&& other) noexcept {
    if (this != &other) {
        Empty();
        m_text = other.m_text;
        m_length = other.m_length;
        other.m_text = g_empty;
        other.m_length = 0;
    }
    return *this;
}

// Null gives an empty string.
CTesString& CTesString::operator=(const char* text) {
    // The text may be part of this string: copy before freeing.
    CTesString copy;
    if (text) copy.Assign(text, (int)strlen(text));
    *this = static_cast<CTesString&&>(copy);
    return *this;
}

// The text needs no terminator, as length alone decides what is copied. The old buffer is released
// last, so a failed allocation leaves the string unchanged. The copy relies on UtilRaiseError not
// returning.
void CTesString::Assign(const char* text, int length) {
    char* p = (char*)malloc((size_t)length + 1);
    if (!p) UtilRaiseError(3, (unsigned)(length + 1));
    memcpy(p, text, (size_t)length);
    p[length] = 0;
    Empty();
    m_text = p;
    m_length = length;
}

void CTesString::Empty() {
    // Tests the address, not the length: a zero-length text from Assign still has a heap buffer to
    // free.
    if (m_text != g_empty) free(m_text);
    m_text = g_empty;
    m_length = 0;
}

// The joined text is complete before the old buffer goes, so s += s works. "ab" plus "cde" takes 6
// bytes and gives length 5.
CTesString& CTesString::operator+=(const char* text) {
    if (!text || !*text) return *this;
    int add = (int)strlen(text);
    char* p = (char*)malloc((size_t)m_length + add + 1);
    if (!p) UtilRaiseError(3, (unsigned)(m_length + add + 1));
    memcpy(p, m_text, (size_t)m_length);
    memcpy(p + m_length, text, (size_t)add + 1);
    int length = m_length + add;
    Empty();
    m_text = p;
    m_length = length;
    return *this;
}

// A zero character adds nothing, since it makes an empty text.
CTesString& CTesString::operator+=(char c) {
    char two[2] = {c, 0};
    return *this += two;
}

CTesString operator+(const CTesString& a, const char* b) {
    CTesString r(a);
    r += b;
    return r;
}

int CTesString::Compare(const char* other) const { return strcmp(m_text, other ? other : ""); }

// lstrcmpiA compares by the user's locale, so its order can differ from Compare's byte order.
int CTesString::CompareNoCase(const char* other) const { return lstrcmpiA(m_text, other ? other : ""); }

void CTesString::FormatV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        Empty();
        return;
    }
    char* p = (char*)malloc((size_t)n + 1);
    if (!p) UtilRaiseError(3, (unsigned)(n + 1));
    vsnprintf(p, (size_t)n + 1, format, args);
    // Freed only after formatting, so an argument may point at this string's own text.
    Empty();
    m_text = p;
    m_length = n;
}

void CTesString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

BOOL CTesString::LoadString(UINT id) {
    char buf[1024];
    HMODULE module = TesGetResourceHandle();
    // Texts longer than 1023 characters are cut to fit buf.
    int n = module ? ::LoadStringA(module, id, buf, sizeof buf) : 0;
    if (n <= 0) {
        Empty();
        return FALSE;
    }
    Assign(buf, n);
    return TRUE;
}

void CTesString::FromWindow(HWND window) {
    int n = window ? GetWindowTextLengthA(window) : 0;
    if (n <= 0) {
        Empty();
        return;
    }
    char* p = (char*)malloc((size_t)n + 1);
    if (!p) UtilRaiseError(3, (unsigned)(n + 1));
    // The reported length can exceed the real one, so m_length takes the count actually copied.
    int got = GetWindowTextA(window, p, n + 1);
    p[got < 0 ? 0 : got] = 0;
    Empty();
    m_text = p;
    m_length = got < 0 ? 0 : got;
}
