// Names of days, months and zodiac signs, ordinals, and the locale's date and
// time pictures that formatting and parsing share.
#include "date_private.h"

#include <mutex>
#include <stdio.h>
#include <string.h>

namespace {

// Guards g_texts and g_loaded, which change together.
std::mutex g_lock;
DateTexts g_texts;
bool g_loaded = false;

void LocaleText(LCID locale, LCTYPE type, char* out, int size, const char* fallback) {
    // An empty locale string also takes the fallback, so a blank entry doesn't leave a name or
    // picture empty.
    if (GetLocaleInfoA(locale, type, out, size) <= 0 || !out[0]) DateCopyText(out, size, fallback);
}

// The locale has a time picture with seconds only; the short one drops the
// seconds together with the separator in front of them.
void DropSeconds(const char* picture, char* out, int size) {
    char work[80];
    DateCopyText(work, sizeof(work), picture);
    // For "h:mm:ss tt" these end as 3, 5 and 7; bytes 4 to 6 are cut, leaving "h:mm tt".
    int lastMinute = -1, secondsStart = -1, secondsEnd = -1;
    bool quoted = false;
    for (int i = 0; work[i]; i++) {
        char c = work[i];
        if (c == '\'') quoted = !quoted;
        // Letters inside quotes are literal text and must not count as minutes or seconds.
        if (quoted) continue;
        if (c == 'm' && secondsStart < 0) lastMinute = i;
        if (c == 's' && secondsStart < 0) secondsStart = i;
        if (c == 's' && secondsStart >= 0) secondsEnd = i + 1;
        // Stops after the first run of s, so a later one can't widen the cut.
        if (c != 's' && secondsEnd > 0) break;
    }
    if (secondsStart >= 0) {
        // With no minutes in front, only the seconds themselves go. A picture without seconds is
        // copied unchanged.
        int from = lastMinute >= 0 && lastMinute < secondsStart ? lastMinute + 1 : secondsStart;
        // The ranges overlap, hence memmove; the extra byte carries the terminator.
        memmove(work + from, work + secondsEnd, strlen(work + secondsEnd) + 1);
    }
    DateCopyText(out, size, work);
}

// Indexed by the sign numbers UtilGetZodiacSign returns. These names are not localized.
const char* const kZodiacNames[12] = {"Aries", "Taurus", "Gemini",      "Cancer",    "Leo",      "Virgo",
                                      "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// Style 4 the full name, 3 its abbreviation, 2 two letters, 1 one letter.
BOOL NameByStyle(const char* full, const char* abbreviation, int style, char* buf, int size) {
    if (!buf || size <= 0) return FALSE;
    char text[80];
    switch (style) {
    case 4: DateCopyText(text, sizeof(text), full); break;
    case 3: DateCopyText(text, sizeof(text), abbreviation); break;
    // The sizes 3 and 2 include the terminator, so "Wed" gives "We" here and "Wednesday" gives "W"
    // below.
    case 2: DateCopyText(text, 3, abbreviation); break;
    case 1: DateCopyText(text, 2, full); break;
    default: return FALSE;
    }
    DateCopyText(buf, size, text);
    return TRUE;
}

}  // namespace

// Fills a local set first and publishes it under the lock, so readers get the old set or the new
// one, never a mixture. Calling it again replaces the texts.
void DateLoadTexts(LCID locale) {
    DateTexts t;
    memset(&t, 0, sizeof(t));
    LocaleText(locale, LOCALE_SSHORTDATE, t.shortDate, sizeof(t.shortDate), "M/d/yyyy");
    LocaleText(locale, LOCALE_SLONGDATE, t.longDate, sizeof(t.longDate), "dddd, MMMM d, yyyy");
    LocaleText(locale, LOCALE_STIMEFORMAT, t.timeLong, sizeof(t.timeLong), "h:mm:ss tt");
    // Derived from timeLong, so it must come after that line.
    DropSeconds(t.timeLong, t.timeShort, sizeof(t.timeShort));
    static const char* const kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    for (int w = 0; w < 7; w++) {
        // Sunday, w = 0, maps to offset 6, and Monday to 0.
        int i = (w + 6) % 7;  // the locale's list starts on Monday
        LocaleText(locale, LOCALE_SDAYNAME1 + i, t.dayFull[w], sizeof(t.dayFull[w]), kDays[w]);
        char abbr[4];
        // The four-byte buffer cuts the English name to three letters for the fallback, such as
        // "Sun".
        DateCopyText(abbr, sizeof(abbr), kDays[w]);
        LocaleText(locale, LOCALE_SABBREVDAYNAME1 + i, t.dayAbbr[w], sizeof(t.dayAbbr[w]), abbr);
    }
    for (int m = 0; m < 12; m++) {
        LocaleText(locale, LOCALE_SMONTHNAME1 + m, t.monthFull[m], sizeof(t.monthFull[m]), kMonths[m]);
        char abbr[4];
        DateCopyText(abbr, sizeof(abbr), kMonths[m]);
        LocaleText(locale, LOCALE_SABBREVMONTHNAME1 + m, t.monthAbbr[m], sizeof(t.monthAbbr[m]), abbr);
    }
    std::lock_guard<std::mutex> guard(g_lock);
    g_texts = t;
    g_loaded = true;
}

void DateGetTexts(DateTexts* out) {
    {
        // The inner block releases the lock before DateLoadTexts takes it again; std::mutex is not
        // recursive, so holding it would deadlock. Two threads may both load on first use, and the
        // later result stays.
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_loaded) {
            *out = g_texts;
            return;
        }
    }
    DateLoadTexts(LOCALE_USER_DEFAULT);
    std::lock_guard<std::mutex> guard(g_lock);
    *out = g_texts;
}

BOOL UtilGetDayName(int weekday, int style, char* buf, int size) {
    // Weekdays count from 0 = Sunday, while months below count from 1.
    if (weekday < 0 || weekday > 6) return FALSE;
    DateTexts t;
    DateGetTexts(&t);
    return NameByStyle(t.dayFull[weekday], t.dayAbbr[weekday], style, buf, size);
}

BOOL UtilGetMonthName(int month, int style, char* buf, int size) {
    if (month < 1 || month > 12) return FALSE;
    DateTexts t;
    DateGetTexts(&t);
    return NameByStyle(t.monthFull[month - 1], t.monthAbbr[month - 1], style, buf, size);
}

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st".
char* UtilFormatOrdinal(int n, char* buf, int size) {
    if (!buf || size <= 0) return nullptr;
    // The sign is dropped only for choosing the suffix; the text keeps it, so -1 gives "-1st".
    int a = n < 0 ? -n : n;
    const char* suffix = "th";
    // Testing the last two digits keeps 111 to 113 on "th" as well, while 121 gets "st".
    if (a % 100 < 11 || a % 100 > 13) {
        if (a % 10 == 1) suffix = "st";
        else if (a % 10 == 2) suffix = "nd";
        else if (a % 10 == 3) suffix = "rd";
    }
    char text[24];
    snprintf(text, sizeof(text), "%d%s", n, suffix);
    DateCopyText(buf, size, text);
    return buf;
}

// Style 3 the abbreviation (three letters), any other style the full name.
BOOL UtilGetZodiacName(int sign, char* buf, int style, int size) {
    if (sign < 0 || sign > 11 || !buf || size <= 0) return FALSE;
    char text[16];
    // Size 4 leaves three letters, as in "Sag"; the longest name, with 11 letters, fits the 16
    // bytes.
    DateCopyText(text, style == 3 ? 4 : (int)sizeof(text), kZodiacNames[sign]);
    DateCopyText(buf, size, text);
    return TRUE;
}

// The sign's character in the symbol font the zodiac headings use.
int UtilGetZodiacSymbol(int sign) {
    // Sign 12, the "none" result of UtilGetZodiacSign, gives 0 here.
    if (sign < 0 || sign > 11) return 0;
    // The symbols are consecutive in sign order, from 0x5E for Aries to 0x69 for Pisces.
    return 0x5E + sign;
}
