// Which address format a country uses: the user's assignment under "Address Formats", the
// built-in countries with the program's array of their formats, else the default format.
#include "address_formats.h"

#include <stdlib.h>
#include <string.h>

#include "address.h"
#include "address_formats_res.h"
#include "render/settings.h"
#include "tsutil.h"

// Format of each built-in country, in the order of the country names 31100 and up; -1 none.
const int AddrCountryFormats[ADDR_BUILTIN_COUNTRIES] = {
    -1, -1, -1,  0,  6, -1, -1, -1, 17, -1,
    -1,  9,  3, -1, -1, -1, -1, -1, 18,  7,
    -1, -1, -1, -1, -1, -1, -1, 15, -1, -1,
    -1, -1, -1, -1,  1, -1, -1, -1, -1, 17,
    12, 17, -1, -1, -1,  3, -1, 21, 24,  3,
    -1, -1, -1, -1, -1, -1, -1, -1,  3, -1,
     3, -1,  8,  4,  4, -1, -1, -1, -1,  3,
    -1,  2, 21,  3, -1,  4,  0, -1, -1, -1,
    -1, -1, -1, 14, 23,  3, 22, -1, -1, -1,
    20, 24,  5, -1, -1, 11, -1, -1, -1, 13,
    -1, -1, -1,  3, -1, -1, -1, -1,  3, -1,
     7, 14, -1, -1, -1, -1, -1, -1, -1,  4,
    -1, -1, 16, -1,  4, -1, -1, -1, -1, -1,
    -1, -1,  7, -1, -1, 10, -1, -1, -1,  3,
    -1, -1, -1, -1, -1, 17, -1,  3, 19,  0,
    -1, -1, 18, -1, -1,  5, -1, -1, 24, 24,
     3, 24,  6, -1,  8,  3, 12, -1, -1, 24,
    -1, 18, -1,  2,  0, -1, -1, 17, -1, -1,
    -1, -1,
};

namespace {

// The fallback stands in only when the string is missing or empty. Text that does not begin with a
// number comes out of atoi as 0, not as the fallback.
int ReadNumberString(UINT id, int fallback) {
    char text[32] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) return fallback;
    return atoi(text);
}

// With a format count of 0 no number passes, so stored and built-in assignments are then all
// ignored.
BOOL IsFormat(int format) { return format >= 0 && format < AddrFormatCount(); }

struct LabelRow {
    int field;
    WORD index;
};
// Label positions of the fields a format can show; the fields from "Position" on are per page.
const LabelRow kLabelRows[] = {
    {ADDR_F_TITLE, 0},     {ADDR_F_FIRST_NAME, 1}, {ADDR_F_MIDDLE_NAME, 2}, {ADDR_F_LAST_NAME, 3},
    {ADDR_F_SUFFIX, 4},    {ADDR_F_CATEGORIES, 5}, {ADDR_F_POSITION, 7},    {ADDR_F_COMPANY, 8},
    {ADDR_F_ADDRESS, 9},   {ADDR_F_CITY, 10},      {ADDR_F_STATE, 11},      {ADDR_F_ZIP, 12},
    {ADDR_F_COUNTRY, 13},
};

}  // namespace

int AddrFormatCount() {
    int count = ReadNumberString(IDS_ADDR_FORMAT_COUNT, 0);
    // Formats live in two ranges of 26 strings each.
    if (count < 0) return 0;
    // The business strings start at 32000 and the home strings at 32026, so a count of 30 is cut
    // to 26. Business format 26 would otherwise read the string of home format 0.
    return count > IDS_ADDR_FORMAT_HOME - IDS_ADDR_FORMAT_BUSINESS ? IDS_ADDR_FORMAT_HOME - IDS_ADDR_FORMAT_BUSINESS
                                                                    : count;
}

// The cap keeps an index into the loaded names within AddrCountryFormats too, since the two lists
// are walked with one index.
int AddrCountryCount() {
    char text[32] = "";
    if (LoadStringA(UtilGetResourceModule(), 31999, text, sizeof text) <= 0) return 0;
    int count = atoi(text);
    if (count < 0) return 0;
    return count > ADDR_BUILTIN_COUNTRIES ? ADDR_BUILTIN_COUNTRIES : count;
}

int AddrFormatForCountry(const char* country) {
    if (!country || !country[0]) return -1;
    // The setting is stored one-based so that 0, also the value read when nothing is stored, means
    // no assignment: 4 gives format 3, 0 gives -1.
    int format = AppReadSettingInt(ADDR_FORMATS_KEY, country, 0, UTIL_PROFILE_USER) - 1;
    return IsFormat(format) ? format : -1;
}

// The user's setting is one-based, but the number in the resource string is zero-based and used as
// it is. The last resort is 0 even when there are no formats, and AddrLoadFormatText then returns
// FALSE for it.
int AddrDefaultFormat() {
    int stored = AppReadSettingInt(ADDR_ROOT_KEY, ADDR_DEFAULT_FORMAT_VALUE, 0, UTIL_PROFILE_USER) - 1;
    if (IsFormat(stored)) return stored;
    int builtIn = ReadNumberString(IDS_ADDR_FORMAT_DEFAULT, 0);
    return IsFormat(builtIn) ? builtIn : 0;
}

int AddrBuiltinFormatOf(const char* country, const char* const* names, const int* formats, int count,
                        int formatCount) {
    if (!country || !country[0]) return -1;
    for (int i = 0; i < count; ++i) {
        if (!names[i] || lstrcmpiA(names[i], country) != 0) continue;
        // A matching name without a usable format does not end the search, so a later entry of the
        // same name can still supply one.
        if (formats[i] >= 0 && formats[i] < formatCount) return formats[i];
    }
    return -1;
}

namespace {

struct FormatMemo {
    char country[64];
    int format;
};
int g_formatScopes = 0;
FormatMemo g_formatMemo[8];
int g_formatMemoCount = 0;

int FindFormatUncached(const char* country);

}  // namespace

AddrFormatScope::AddrFormatScope() { ++g_formatScopes; }

AddrFormatScope::~AddrFormatScope() {
    // An inner scope leaves the answers for the outer one. Resetting the count is enough, because
    // entries at or beyond it are not read.
    if (--g_formatScopes == 0) g_formatMemoCount = 0;
}

int AddrFindFormatByName(const char* country) {
    const char* key = country ? country : "";
    // A name of up to 63 characters fits with its terminator, which the strcpy below relies on;
    // longer names are looked up afresh each time. Null and "" share one entry, as both lead to
    // the default format.
    bool memo = g_formatScopes > 0 && strlen(key) < sizeof g_formatMemo[0].country;
    if (memo)
        for (int i = 0; i < g_formatMemoCount; ++i)
            if (!strcmp(g_formatMemo[i].country, key)) return g_formatMemo[i].format;
    int format = FindFormatUncached(country);
    // Once all eight entries are taken, further countries are still answered but not remembered;
    // nothing is replaced.
    if (memo && g_formatMemoCount < (int)(sizeof g_formatMemo / sizeof *g_formatMemo)) {
        FormatMemo& m = g_formatMemo[g_formatMemoCount++];
        strcpy(m.country, key);
        m.format = format;
    }
    return format;
}

namespace {

// The user's assignment is tried first because it needs one setting, while the built-in rule loads
// the whole name list.
int FindFormatUncached(const char* country) {
    int format = AddrFormatForCountry(country);
    if (format >= 0) return format;
    AddrCountryNames names;
    if (names.Load()) {
        format = AddrBuiltinFormatOf(country, names.names, AddrCountryFormats, names.count, AddrFormatCount());
        if (format >= 0) return format;
    }
    return AddrDefaultFormat();
}

}  // namespace

BOOL AddrLoadFormatText(int format, BOOL business, char* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    // Emptied before the format is checked, so the caller has a valid empty string when the answer
    // is FALSE.
    buffer[0] = 0;
    if (!IsFormat(format)) return FALSE;
    UINT id = (business ? IDS_ADDR_FORMAT_BUSINESS : IDS_ADDR_FORMAT_HOME) + (UINT)format;
    return LoadStringA(UtilGetResourceModule(), id, buffer, size) > 0;
}

AddrCountryNames::~AddrCountryNames() { Free(); }

void AddrCountryNames::Free() {
    for (int i = 0; i < count; ++i) free(names[i]);
    free(names);
    names = nullptr;
    count = 0;
}

// Starts by freeing the old list, so it can be called again. No countries at all counts as success
// with an empty list, but a single missing name fails the whole load.
BOOL AddrCountryNames::Load() {
    Free();
    int wanted = AddrCountryCount();
    if (wanted <= 0) return TRUE;
    names = (char**)calloc((size_t)wanted, sizeof(char*));
    if (!names) {
        UtilRaiseError(3, (unsigned)(wanted * sizeof(char*)));
        return FALSE;
    }
    for (int i = 0; i < wanted; ++i) {
        char text[128] = "";
        if (LoadStringA(UtilGetResourceModule(), IDS_ADDR_COUNTRY_FIRST + i, text, sizeof text) <= 0) {
            Free();
            return FALSE;
        }
        names[i] = _strdup(text);
        if (!names[i]) {
            Free();
            UtilRaiseError(3, (unsigned)(strlen(text) + 1));
            return FALSE;
        }
        // The count grows only after a name is stored, so Free on a failure releases exactly the
        // names loaded so far.
        count = i + 1;
    }
    return TRUE;
}

WORD AddrFieldLabelIndex(int field, BOOL* perPage) {
    if (perPage) *perPage = field >= ADDR_F_POSITION;
    for (const LabelRow& row : kLabelRows)
        if (row.field == field) return row.index;
    return 0xffff;
}

int AddrSelectorToPage(int selector) {
    static const int kPages[] = {0, 1, 6, 2, 3, 4, 5};
    return selector >= 0 && selector < 7 ? kPages[selector] : 0;
}
