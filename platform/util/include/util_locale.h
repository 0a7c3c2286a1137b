// The user's locale as the program uses it: separators, code page, country, clock.
// Read once and kept; UtilReloadLocale reads again after the user changed the settings.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

TESUTIL_API char UtilGetListSeparator(void);   // joins list values, ',' when the locale gives none
TESUTIL_API UINT UtilGetCodePage(void);        // the ANSI code page
// How the user writes measurements: system 0 metric, 1 inches; the decimal separator; the
// negative-number form (0 parenthesised, 1 leading "-", 3 and 4 trailing "-").
TESUTIL_API void UtilGetMeasureSettings(int* system, char* decimalSeparator, int* negativeForm);
TESUTIL_API int UtilGetCountryCode(void);      // the locale's country code; 1 means Letter paper
TESUTIL_API BOOL UtilGetIntlSettings(BOOL* is24Hour, char* timeSeparator /* 4 bytes */);
TESUTIL_API void UtilReloadLocale(void);
// After the user's preferences changed: the date settings and the locale are read again.
TESUTIL_API void UtilApplyPreferences(void);

#ifdef __cplusplus
}
#endif
