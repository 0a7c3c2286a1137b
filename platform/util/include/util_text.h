// Text services: bounded formatting, scanning of comma lists, number parsing,
// blanks, comparing, heap strings, and the reversible protection of stored secrets.
#pragma once

#include <stdarg.h>
#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Bounded printf. Returns the characters written (without the zero); the output is
// cut to size - 1 characters and always zero-terminated when size > 0.
TESUTIL_API int UtilFormat(char* buf, int size, const char* fmt, ...);
TESUTIL_API int UtilFormatV(char* buf, int size, const char* fmt, va_list args);

// Bounded formatting of resource strings. Understands, in one format:
//   %1 … %32        argument n as text; %n!conv! formats it with a printf conversion ("%1!d!")
//   @n, @n%conv     argument n (one or two digits) in place of the code, with the
//                   conversion after it when there is one ("@3%s" puts argument 3)
//   %conv           printf conversions taking the next argument in order ("%s - %s", "%u:%.02d")
//   %%              a percent sign
// A digit straight after "%" always starts an argument number, so printf widths need a
// flag first ("%05d"). Arguments are machine words (ints, pointers) unless the conversion says
// double (e, f, g) or 64-bit (ll, I64). A NULL text prints as nothing. Same result as UtilFormat.
TESUTIL_API int UtilFormatText(char* buf, int size, const char* fmt, ...);
TESUTIL_API int UtilFormatTextV(char* buf, int size, const char* fmt, va_list args);

// Reads items from text by format; returns the number of items stored.
//   blank     matches any run of blanks, also none
//   %fd, %d   an integer, into int*
//   %s        a text up to the next literal of the format (a comma when another item
//             follows straight away, the end when the format ends); takes two
//             arguments: char* buffer, int size. Longer texts are cut to size - 1.
//   other     must match the text's next character exactly
// scratch is a work buffer the caller may pass; this library needs none (may be NULL).
TESUTIL_API int UtilScanText(const char* text, char* scratch, const char* fmt, ...);

// Decimal numbers after leading blanks, with an optional sign. Values are taken modulo
// 2^32, so "4294967295" reads as -1. UtilParseNumber also skips the locale's thousands
// separator between digits ("1,234").
TESUTIL_API int UtilParseInt(const char* text);
TESUTIL_API long UtilParseLong(const char* text);
TESUTIL_API long UtilParseNumber(const char* text);
// The value of a filter line on a one-byte field.
TESUTIL_API BOOL UtilParseFilterText(const char* text, BYTE* value);

// Blanks are space and tab.
TESUTIL_API BOOL UtilIsBlank(int c);
TESUTIL_API char* UtilSkipBlanks(char* text);
TESUTIL_API char* UtilTrimRight(char* text);

// Compare at most n characters; <0, 0 or >0. The I form ignores case in the ANSI code page.
TESUTIL_API int UtilStrNCompare(const char* a, const char* b, int n);
TESUTIL_API int UtilStrNCompareI(const char* a, const char* b, int n);

// The label of a running number in lower-case roman numerals ("iv" for 4): a constant text
// the caller must not change or free; NULL outside 1 to 3999, which roman numerals cannot write.
// The three last arguments are reserved (0).
TESUTIL_API const char* UtilGetCodeText(int number, int reserved1, int reserved2, int reserved3);

// *target becomes a heap copy of text (NULL text leaves NULL), after freeing the old
// one. Strings made here are freed with UtilReplaceText(&p, NULL). Raises 3 when refused.
TESUTIL_API BOOL UtilReplaceText(char** target, const char* text);
TESUTIL_API void UtilMemMove(void* dst, const void* src, size_t n);

// Protected form of a secret for storage (a password kept in the registry): a
// zero-terminated text of at most UTIL_OBSCURED_SIZE bytes that only the same user on
// the same machine can turn back. FALSE when the clear text does not fit or cannot be protected.
#define UTIL_OBSCURED_SIZE 775
TESUTIL_API BOOL UtilObscureText(const char* clear, BYTE* out);
TESUTIL_API BOOL UtilRevealText(const BYTE* obscured, char* out, int size);

#ifdef __cplusplus
}
#endif
