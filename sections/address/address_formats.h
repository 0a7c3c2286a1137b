// Address formats: the order and lines in which a country writes name, company and
// address, found from the user's own choices, the built-in countries and the default;
// the ENVELOPEFORMAT dialog that assigns a format to a country; small shared helpers.
#pragma once

#include <windows.h>

#include "rovuvo.h"

struct SectionInstance;

#define ADDR_FORMATS_KEY "Software\\Kelva\\Tessarine\\99.1\\Address Formats"
#define ADDR_ROOT_KEY "Software\\Kelva\\Tessarine\\99.1\\"
#define ADDR_DEFAULT_FORMAT_VALUE "Default Address Format"

// The program's own list of countries pairs with the country names of the resource library.
enum { ADDR_BUILTIN_COUNTRIES = 182 };
extern const int AddrCountryFormats[ADDR_BUILTIN_COUNTRIES];

// Number of formats (at least 0); a stored format number outside 0..count-1 is none.
int AddrFormatCount();
// Built-in countries consulted: the resource library's count, never more than the array holds.
int AddrCountryCount();
// The user's format for the country, or -1.
int AddrFormatForCountry(const char* country);
int AddrDefaultFormat();
// The user's, else the first built-in country of that name (any case) with a format, else
// the default.
int AddrFindFormatByName(const char* country);
// While one lives, AddrFindFormatByName answers a country it answered before from memory: a
// page build asks for the same few countries card after card, and the settings it reads do
// not change under it. Scopes nest; the memory goes with the outermost.
struct AddrFormatScope {
    AddrFormatScope();
    ~AddrFormatScope();
    AddrFormatScope(const AddrFormatScope&) = delete;
    AddrFormatScope& operator=(const AddrFormatScope&) = delete;
};
// The built-in rule over a given list: the first name equal without case whose format is a
// real one; -1 when none.
int AddrBuiltinFormatOf(const char* country, const char* const* names, const int* formats, int count,
                        int formatCount);
// The format text of a business (32000 + n) or home (32026 + n) page; FALSE when missing.
BOOL AddrLoadFormatText(int format, BOOL business, char* buffer, int size);

// The built-in country names, loaded from the resource library.
struct AddrCountryNames {
    char** names = nullptr;
    int count = 0;
    AddrCountryNames() = default;
    AddrCountryNames(const AddrCountryNames&) = delete;
    AddrCountryNames& operator=(const AddrCountryNames&) = delete;
    ~AddrCountryNames();
    BOOL Load();
    void Free();
};

// The label position of a field a format can show, 0xffff when it has none.
WORD AddrFieldLabelIndex(int field, BOOL* perPage);
// The field's label in the section's labels, "&" marks removed; empty when the field has
// no label position. FALSE when the section's table lacks the field.
BOOL AddrFieldLabelText(SectionInstance* section, int field, char* buffer, int size);
// Selector 1 -> page 1, 2 -> 6, 3 -> 2, 4 -> 3, 5 -> 4, 6 -> 5, anything else -> 0.
int AddrSelectorToPage(int selector);
// Removes the mnemonic marks of a label: "&&" keeps one "&".
void AddrStripMnemonics(const char* label, char* out, int size);

// The ENVELOPEFORMAT dialog: 2 when the user cancelled, else 1.
int AddrEnvelopeFormatDialog(HWND owner, SectionInstance* section, BackRecord entry, BOOL business);
