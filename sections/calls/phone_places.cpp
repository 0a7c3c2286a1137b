// Where the dial dialog dials from and to: the dialling locations, the country list, a
// country's name and the translation of a number into what the line dials. Answers of the
// telephony service are read only within the part it says it filled.
#include <tapi.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <vector>

#include "combo_fit.h"
#include "phone_private.h"
#include "tsutil.h"
#include "util_tapi.h"

namespace {

// A block asked for with `ask`, grown until it fits; empty when the service failed.
template <typename Ask>
std::vector<BYTE> Grown(DWORD start, Ask ask, LONG* failure = nullptr) {
    // The block is returned by value, so callers may keep pointers into it only as long as their
    // own copy lives.
    std::vector<BYTE> block;
    DWORD size = start;
    for (int round = 0; round < 8; ++round) {
        try {
            // Each round starts from zeroes, so nothing of a shorter answer remains in the larger
            // block.
            block.assign(size, 0);
        } catch (...) {
            UtilRaiseError(3, (int)size);
        }
        ((DWORD*)block.data())[0] = size;
        LONG r = ask(block.data());
        if (failure) *failure = r;
        // Only "too small" is worth another round; any other error ends with an empty block.
        if (r != 0 && (DWORD)r != UTIL_TAPI_TOO_SMALL) return {};
        DWORD need = ((DWORD*)block.data())[1];
        // A return of 0 with a larger needed size means a partial answer, so it is asked for
        // again.
        if (r == 0 && need <= size) return block;
        // Starting at 44 with 900 needed, the next block has 900 bytes; without a larger needed
        // size it has 88.
        size = need > size ? need : size * 2;
    }
    return {};
}

// A text of the block, when it lies within what the service filled.
bool Within(const std::vector<BYTE>& block, DWORD offset, DWORD size, std::string* text) {
    // The third DWORD is the part the service filled, which may be less than the block's size.
    const DWORD used = ((const DWORD*)block.data())[2];
    // Testing the offset against used first keeps the subtraction from wrapping. On false the text
    // is left untouched, so callers pass in an empty string and read that as "no text".
    if (!size || offset < 12 || offset > used || size > used - offset) return false;
    const char* p = (const char*)block.data() + offset;
    // The stated size may include the closing zero, so the text ends at the first zero or at the
    // size, whichever comes first.
    text->assign(p, strnlen(p, size));
    return true;
}

// Finds entry i of a list inside the block, or null when it does not lie wholly in the filled
// part. Callers stop at null, so a count larger than the list delivered does no harm. The pointer
// is valid only while the block lives.
template <typename Entry>
const Entry* EntryAt(const std::vector<BYTE>& block, DWORD listOffset, DWORD i) {
    const DWORD used = ((const DWORD*)block.data())[2];
    DWORD at = listOffset + i * (DWORD)sizeof(Entry);
    if (at < 12 || at > used || sizeof(Entry) > used - at) return nullptr;
    return (const Entry*)(block.data() + at);
}

// The service's countries never change while the program runs, and listing them is slow
// (each ask walks every country twice, once to learn the size): each answer is kept.
std::vector<BYTE> CountryBlock(HWND dialog, DWORD country) {
    // Keyed by the country asked for; key 0 holds the whole list.
    static std::map<DWORD, std::vector<BYTE>> known;
    auto found = known.find(country);
    if (found != known.end()) return found->second;
    std::vector<BYTE> block =
        Grown(24, [&](void* b) { return UtilTapiGetCountry(dialog, country, UTIL_TAPI_VERSION, b); });
    // A failed ask is not kept, so the next call tries again.
    if (!block.empty()) known[country] = block;
    return block;
}

}  // namespace

// Works in two ways. Without a name it refills the combo and selects the current location; with a
// name it leaves the list alone and makes the location of that name current. Both hand back the
// country and city code of that location and renew the home country's name.
BOOL PhoneFillLocations(DialDialogState* s, const char* name, DWORD* country, std::string* city) {
    *country = 0;
    city->clear();
    if (!s->telephonyReady) return TRUE;
    auto block = Grown(44, [&](void* b) { return UtilTapiGetTranslateCaps(s->window, UTIL_TAPI_VERSION, b); });
    // No answer counts as success, with country 0 and an empty city.
    if (block.empty()) return TRUE;
    auto* caps = (const LINETRANSLATECAPS*)block.data();
    HWND combo = GetDlgItem(s->window, PHONE_IDC_LOCATION);
    if (!name) SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (DWORD i = 0; i < caps->dwNumLocations; ++i) {
        const auto* l = EntryAt<LINELOCATIONENTRY>(block, caps->dwLocationListOffset, i);
        if (!l) break;
        std::string locationName, cityCode;
        Within(block, l->dwLocationNameOffset, l->dwLocationNameSize, &locationName);
        Within(block, l->dwCityCodeOffset, l->dwCityCodeSize, &cityCode);
        if (name) {
            if (locationName != name) continue;
            UtilTapiSetLocation(s->window, l->dwPermanentLocationID);
        } else {
            LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)locationName.c_str());
            UtilContinueWait(1);
            // Every location is listed, but only the current one goes on to be selected and to set
            // the country and city.
            if (l->dwPermanentLocationID != caps->dwCurrentLocationID) continue;
            SendMessageA(combo, CB_SETCURSEL, (WPARAM)item, 0);
        }
        *country = l->dwCountryID;
        *city = cityCode;
        // The first location of that name wins when several share it.
        if (name) break;
    }
    if (!name) AppFitComboDropDown(s->window, nullptr, PHONE_IDC_LOCATION);
    std::string home;
    if (!PhoneCountryName(s, *country, &home)) return FALSE;
    lstrcpynA(s->homeCountry, home.c_str(), sizeof s->homeCountry);
    return TRUE;
}

// Fills the combo with items such as "France (33)"; PhoneItemCountryCode later reads the code back
// out of that text, so the two must keep the same form.
BOOL PhoneFillCountries(DialDialogState* s, DWORD country) {
    if (!s->telephonyReady) return TRUE;
    HWND combo = GetDlgItem(s->window, PHONE_IDC_COUNTRY);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    auto block = CountryBlock(s->window, 0);
    if (block.empty()) return TRUE;
    auto* list = (const LINECOUNTRYLIST*)block.data();
    for (DWORD i = 0; i < list->dwNumCountries; ++i) {
        const auto* e = EntryAt<LINECOUNTRYENTRY>(block, list->dwCountryListOffset, i);
        if (!e) break;
        std::string name;
        Within(block, e->dwCountryNameOffset, e->dwCountryNameSize, &name);
        char item[320];
        UtilFormatText(item, sizeof item, "%s (%lu)", name.c_str(), (unsigned long)e->dwCountryCode);
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
        // Compared by country ID and not by dialling code, because countries can share a code, as
        // the United States and Canada share 1.
        if (e->dwCountryID == country) SendMessageA(combo, CB_SETCURSEL, (WPARAM)at, 0);
        UtilContinueWait(1);
    }
    AppFitComboDropDown(s->window, nullptr, PHONE_IDC_COUNTRY);
    return TRUE;
}

// The same kept list as the combo uses, but as data and without a dialog state. It is empty when
// the service gives no answer.
std::vector<PhoneCountry> PhoneListCountries(HWND window) {
    std::vector<PhoneCountry> countries;
    auto block = CountryBlock(window, 0);
    if (block.empty()) return countries;
    auto* list = (const LINECOUNTRYLIST*)block.data();
    for (DWORD i = 0; i < list->dwNumCountries; ++i) {
        const auto* e = EntryAt<LINECOUNTRYENTRY>(block, list->dwCountryListOffset, i);
        // Countries read so far are still returned when the list ends early.
        if (!e) break;
        PhoneCountry country = {e->dwCountryID, e->dwCountryCode, ""};
        Within(block, e->dwCountryNameOffset, e->dwCountryNameSize, &country.name);
        countries.push_back(country);
    }
    return countries;
}

// Every path answers TRUE; a country that can't be looked up shows as an empty name.
BOOL PhoneCountryName(DialDialogState* s, DWORD country, std::string* name) {
    name->clear();
    if (!s->telephonyReady) return TRUE;
    auto block = CountryBlock(s->window, country);
    if (block.empty()) return TRUE;
    auto* list = (const LINECOUNTRYLIST*)block.data();
    if (!list->dwNumCountries) return TRUE;
    // Only one country was asked for, so its entry is the first.
    if (const auto* e = EntryAt<LINECOUNTRYENTRY>(block, list->dwCountryListOffset, 0))
        Within(block, e->dwCountryNameOffset, e->dwCountryNameSize, name);
    return TRUE;
}

// Turns a number into the text the line dials and the text shown to the user. Both are meant for
// use only on TRUE, since dialable may already be filled when displayable fails.
BOOL PhoneTranslateNumber(HWND dialog, DWORD device, const char* number, std::string* dialable,
                          std::string* displayable) {
    DWORD version = UtilTapiNegotiateVersion(dialog, device);
    LONG failure = 0;
    auto block = Grown(1064, [&](void* b) {
        return UtilTapiTranslateAddress(dialog, device, version, number, 0, 2, b);
    }, &failure);
    // A number the service could not translate is not dialled: whatever the block holds then
    // is not a number.
    if (block.empty() || !version) {
        UtilRaiseError(1, "The number could not be prepared for dialling.");
        return FALSE;
    }
    auto* out = (const LINETRANSLATEOUTPUT*)block.data();
    // Both texts must lie in the filled part, and the one to dial must also hold at least one
    // character.
    if (!Within(block, out->dwDialableStringOffset, out->dwDialableStringSize, dialable) || dialable->empty() ||
        !Within(block, out->dwDisplayableStringOffset, out->dwDisplayableStringSize, displayable)) {
        UtilRaiseError(1, "The number could not be prepared for dialling.");
        return FALSE;
    }
    return TRUE;
}

std::string PhoneItemCountryCode(const char* item) {
    // The last bracket is taken because a country's name may hold brackets itself: "Name (North)
    // (82)" gives "82".
    const char* open = strrchr(item, '(');
    if (!open) return std::string();
    // An item cut off before its closing bracket gives no code rather than part of one.
    const char* close = strchr(open, ')');
    if (!close) return std::string();
    return std::string(open + 1, (size_t)(close - open - 1));
}

// Builds the international form that the translation takes: country "Name (49)", area "30" and
// number "1234" give "+49 (30) 1234". Without codes, or with no country chosen, the number goes
// out as typed.
std::string PhoneComposeNumber(const DialInfo& info) {
    std::string text;
    if (info.useCodes && info.country[0]) {
        text = "+" + PhoneItemCountryCode(info.country);
        // Only digits are kept, so brackets typed around the area code are not doubled.
        std::string area;
        for (const char* p = info.areaCode; *p; ++p)
            if (*p >= '0' && *p <= '9') area += *p;
        // An area without digits is left out with its brackets, giving "+49 1234".
        if (!area.empty()) text += " (" + area + ")";
        text += " ";
    }
    text += info.number;
    return text;
}
