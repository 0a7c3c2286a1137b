// Shared by the area-code changer's dialogs: the settings a search runs with, the country
// lists kept in the registry, and the result dialog's opening.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "areacode.h"
#include "tsutil.h"

#define AREACODE_KEY "Software\\Kelva\\Tessarine\\99.1\\AreaCodeChanger"

struct AreaCodeSettings {
    AreaCodeSettings* prev;
    AreaCodeSettings* next;
    HWND dialog;
    HWND book;
    long userCountry;        // the country of the user's locale
    BOOL allSections;
    long countryId;          // -1 none
    std::string countryName;
    std::vector<std::string> altNames;
    int defaultFormatId;     // 1-based position in formats; 0 none chosen, -1 no formats
    std::string defaultFormat;
    std::vector<std::string> formats;
    std::string oldCode;
    std::string newCode;
};

// A country's other names and formats from the registry; a missing key gives empty lists.
void AreaCodeReadCountry(long countryId, std::vector<std::string>* altNames, std::vector<std::string>* formats,
                         int* defaultFormatId, std::string* defaultFormat);
// Writes them back; FALSE at the first failure.
BOOL AreaCodeWriteCountry(long countryId, const std::vector<std::string>& altNames,
                          const std::vector<std::string>& formats, int defaultFormatId);
// Fills a country combo with the telephony service's countries (item data the id) and
// selects countryId; the selected name, empty when none.
std::string AreaCodeFillCountries(HWND combo, HWND owner, long countryId);
// The country a combo's text or selection names: its id (-1 none) and name.
void AreaCodeTakeCountry(HWND combo, int code, long* countryId, std::string* name);
void AreaCodeUpdateSearchButton(AreaCodeSettings* s);

HWND AreaCodeOptionsOpen(AreaCodeSettings* s);
HWND AreaCodeChangeOpen(AreaCodeSettings* s);
// The locale's country, replaceable by tests.
typedef long (*AreaCodeLocaleQuery)(void);
AreaCodeLocaleQuery AreaCodeSetLocaleQuery(AreaCodeLocaleQuery query);
long AreaCodeLocaleCountry(void);

// A command of one of the tool's dialogs: an error it raises is shown over the dialog and
// cleared, so the dialog stays up for another try.
template <typename Run>
void AreaCodeRunCommand(HWND dialog, Run run) {
    try {
        run();
    } catch (CTesException* e) {
        UtilReportError(dialog, e, -1);
        UtilClearError();
    }
}
// The close box of one of the tool's modeless dialogs destroys it; TRUE when the message was that.
BOOL AreaCodeCloseOnSysCommand(HWND dialog, WPARAM wParam);
