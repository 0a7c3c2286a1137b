// The locale settings the library and the program read often, kept in one place and
// read again on UtilReloadLocale (the program calls it on WM_SETTINGCHANGE).
#include "tsutil.h"
#include "util_private.h"

#include <stdlib.h>
#include <mutex>
#include <string.h>

namespace {

// Serves the user's regional settings from one shared snapshot, so that getters need not ask the
// system each time. ReadLocale builds a complete snapshot, UtilReloadLocale stores it in g_locale,
// and the getters take a copy through Current, which loads it on first use. g_localeLock guards
// both the store and the copy. A changed setting shows only after the next reload.
struct LocaleCache {
    bool loaded;
    char listSeparator;
    char thousandSeparator;
    UINT codePage;
    int country;
    BOOL is24Hour;
    char timeSeparator[4];
    int measureSystem;    // 0 metric, 1 inches
    char decimalSeparator;
    int negativeForm;     // how a negative number is written (0 parenthesised)
};

LocaleCache g_locale;
std::mutex g_localeLock;

// An empty setting counts as missing, and so does one too long for the buffer, since the system
// call then returns 0. size must be at least 1.
void ReadText(LCTYPE type, char* out, int size, const char* fallback) {
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, out, size) <= 0 || !out[0]) {
        strncpy(out, fallback, size - 1);
        // strncpy adds no zero when the fallback fills the buffer.
        out[size - 1] = 0;
    }
}

LocaleCache ReadLocale() {
    LocaleCache c{};
    char text[16];
    ReadText(LOCALE_SLIST, text, sizeof text, ",");
    c.listSeparator = text[0];
    ReadText(LOCALE_STHOUSAND, text, sizeof text, ",");
    c.thousandSeparator = text[0];
    ReadText(LOCALE_ICOUNTRY, text, sizeof text, "1");
    c.country = atoi(text);
    ReadText(LOCALE_ITIME, text, sizeof text, "0");
    c.is24Hour = text[0] == '1';
    ReadText(LOCALE_STIME, c.timeSeparator, sizeof c.timeSeparator, ":");
    ReadText(LOCALE_IMEASURE, text, sizeof text, "1");
    c.measureSystem = atoi(text);
    ReadText(LOCALE_SDECIMAL, text, sizeof text, ".");
    c.decimalSeparator = text[0];
    ReadText(LOCALE_INEGNUMBER, text, sizeof text, "1");
    c.negativeForm = atoi(text);
    c.codePage = GetACP();
    c.loaded = true;
    return c;
}

LocaleCache Current() {
    {
        std::lock_guard<std::mutex> lock(g_localeLock);
        if (g_locale.loaded) return g_locale;
    }
    // The lock is released by now because UtilReloadLocale takes the same non-recursive mutex;
    // holding it here would deadlock.
    UtilReloadLocale();
    std::lock_guard<std::mutex> lock(g_localeLock);
    return g_locale;
}

}  // namespace

char UtilGetThousandSeparatorInternal() { return Current().thousandSeparator; }

extern "C" {

void UtilReloadLocale(void) {
    // The settings are read before locking, so getters wait only for the copy.
    LocaleCache c = ReadLocale();
    std::lock_guard<std::mutex> lock(g_localeLock);
    g_locale = c;
}

void UtilApplyPreferences(void) {
    UtilReloadDateSettings(0);
    UtilReloadLocale();
}

char UtilGetListSeparator(void) { return Current().listSeparator; }

UINT UtilGetCodePage(void) { return Current().codePage; }

void UtilGetMeasureSettings(int* system, char* decimalSeparator, int* negativeForm) {
    // One copy keeps the three values from the same reading even if another thread reloads
    // meanwhile.
    LocaleCache c = Current();
    if (system) *system = c.measureSystem;
    if (decimalSeparator) *decimalSeparator = c.decimalSeparator;
    if (negativeForm) *negativeForm = c.negativeForm;
}

int UtilGetCountryCode(void) { return Current().country; }

BOOL UtilGetIntlSettings(BOOL* is24Hour, char* timeSeparator) {
    LocaleCache c = Current();
    if (is24Hour) *is24Hour = c.is24Hour;
    // Copies all four bytes, so the caller's buffer must hold three characters and the zero.
    if (timeSeparator) memcpy(timeSeparator, c.timeSeparator, sizeof c.timeSeparator);
    return TRUE;
}

}  // extern "C"
