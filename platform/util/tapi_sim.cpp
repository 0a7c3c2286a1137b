// The simulated telephony provider: two lines ("Simulated line 1" with one address, "... 2"
// with two) that place no call. A dial records the dialable text under the telephony key and
// plays the progress script named there, so every dialling dialog can be tried and tested on a
// machine without a modem. Switched on by "Simulate" = 1 under the telephony key.
#include <tapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tapi_private.h"
#include "util_tapi.h"

namespace tapi {

namespace {

// UtilTapiSetLocation writes CurrentID under this same key. The simulated provider has no location
// list of its own: what is written here is read back through the telephony service by
// CurrentLocation.
const char kLocationsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations";
const DWORD kSimLines = 2;
// The pending "hangup" timer, 0 when there is none; SetTimer does not return 0 for a timer it
// made.
UINT_PTR g_hangUpTimer = 0;

std::string LineKey(DWORD device) {
    char key[160];
    snprintf(key, sizeof key, "%s\\Simulated Line %lu", UTIL_TAPI_KEY, (unsigned long)(device + 1));
    return key;
}

void WriteNumber(const char* name, DWORD value) {
    HKEY key;
    // A record that cannot be written is dropped without a word, so a dial does not fail because
    // of it.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
}

void WriteText(const char* name, const char* value) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
        return;
    // The size includes the terminating zero, as the registry expects for REG_SZ.
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(key);
}

// Gives the configuration stored by SimSetDevConfig. When the key or its value is missing, device
// 0 gets "line=1;speed=9600".
std::string ReadConfig(DWORD device) {
    char defaults[64];
    snprintf(defaults, sizeof defaults, "line=%lu;speed=9600", (unsigned long)(device + 1));
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, LineKey(device).c_str(), 0, KEY_READ, &key)) return defaults;
    DWORD size = 0;
    std::string value;
    // The first query asks for the size alone, so that the string can be made large enough for the
    // second.
    if (RegQueryValueExA(key, "Config", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        value.resize(size);
        if (RegQueryValueExA(key, "Config", nullptr, nullptr, (BYTE*)value.data(), &size)) value.clear();
        value.resize(size);
    } else {
        value = defaults;
    }
    RegCloseKey(key);
    return value;
}

// A VARSTRING answer holding bytes; too small: the size it needs and nothing else.
LONG PutVarString(void* block, const void* bytes, DWORD size) {
    auto* out = (VARSTRING*)block;
    // The fixed part must fit, since the needed size is reported inside it.
    if (out->dwTotalSize < sizeof(VARSTRING)) return (LONG)UTIL_TAPI_TOO_SMALL;
    DWORD total = out->dwTotalSize;
    memset(out, 0, total);
    out->dwTotalSize = total;
    // The fixed part is 24 bytes, so the 17 bytes of "line=1;speed=9600" need 41. With "Simulate
    // Too Small" on, 57 are asked for, though dwUsedSize still ends at 41 once the block is large
    // enough.
    out->dwNeededSize = SimNeeded((DWORD)sizeof(VARSTRING) + size);
    out->dwUsedSize = sizeof(VARSTRING);
    if (out->dwNeededSize > total) return (LONG)UTIL_TAPI_TOO_SMALL;
    out->dwStringFormat = STRINGFORMAT_BINARY;
    out->dwStringSize = size;
    out->dwStringOffset = sizeof(VARSTRING);
    memcpy((BYTE*)out + sizeof(VARSTRING), bytes, size);
    out->dwUsedSize = (DWORD)sizeof(VARSTRING) + size;
    return 0;
}

// ---- A small dialog of ours, built in memory: a caption, labelled edits, OK and Cancel.

struct SimEdit {
    const char* label;
    char text[128];
};

struct SimDialog {
    SimEdit* edits;
    int count;
};

// Each item of a dialog template must begin on a 4-byte boundary. The padding is counted from the
// start of the template.
void Align(std::vector<BYTE>& t) {
    while (t.size() % 4) t.push_back(0);
}

// Templates are made of 16-bit words stored low byte first.
void PutWord(std::vector<BYTE>& t, WORD w) {
    t.push_back((BYTE)(w & 0xFF));
    t.push_back((BYTE)(w >> 8));
}

// Template text is UTF-16 even for the ANSI dialog functions. Widening each byte is enough for the
// plain ASCII captions and labels used here.
void PutText(std::vector<BYTE>& t, const char* s) {
    for (; *s; ++s) PutWord(t, (WORD)(BYTE)*s);
    PutWord(t, 0);
}

// Writes one control in the order the dialog manager reads it: fixed part, class, text, size of
// extra data. The template's head has to announce as many items as there are calls.
void PutItem(std::vector<BYTE>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
             const char* text) {
    Align(t);
    DLGITEMTEMPLATE item = {style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    const BYTE* p = (const BYTE*)&item;
    t.insert(t.end(), p, p + sizeof item);
    // 0xFFFF announces that the next word is the number of a predefined window class instead of a
    // class name.
    PutWord(t, 0xFFFF);
    PutWord(t, cls);
    PutText(t, text);
    // No creation data follows the item.
    PutWord(t, 0);
}

INT_PTR CALLBACK SimDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, and some messages arrive before that; hence
    // the test of d at OK.
    auto* d = (SimDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        d = (SimDialog*)lParam;
        for (int i = 0; i < d->count; ++i) SetDlgItemTextA(dialog, 100 + i, d->edits[i].text);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && d) {
            // The texts are read back on OK alone, so Cancel leaves the caller's edits as they
            // were.
            for (int i = 0; i < d->count; ++i)
                GetDlgItemTextA(dialog, 100 + i, d->edits[i].text, (int)sizeof d->edits[i].text);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Edits 100, 101, ... in order; TRUE when the user chose OK.
BOOL RunSimDialog(HWND owner, const char* caption, SimEdit* edits, int count) {
    // The template is built front to back: head, menu, class, caption, font, items. The dialog
    // manager reads it in this order with no field names, so a word left out shifts all that
    // follows.
    std::vector<BYTE> t;
    const short rowHeight = 18, width = 200;
    // Three edits give 3 * 18 + 30 = 84 units. The rows start at 6, 24 and 42, the last edit ends
    // at 54, and the buttons stand at 64.
    const short height = (short)(count * rowHeight + 30);
    DLGTEMPLATE head = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0,
                        (WORD)(count * 2 + 2), 0, 0, width, height};
    const BYTE* p = (const BYTE*)&head;
    t.insert(t.end(), p, p + sizeof head);
    // The two zero words say that there is no menu and that the standard dialog class is used.
    PutWord(t, 0);
    PutWord(t, 0);
    PutText(t, caption);
    // DS_SETFONT makes the point size and the face name a required part of the head.
    PutWord(t, 8);
    PutText(t, "MS Shell Dlg");
    for (int i = 0; i < count; ++i) {
        short y = (short)(6 + i * rowHeight);
        PutItem(t, SS_LEFT, 6, (short)(y + 2), 70, 10, 0xFFFF, 0x0082, edits[i].label);
        PutItem(t, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, y, 114, 12, (WORD)(100 + i), 0x0081, "");
    }
    PutItem(t, BS_DEFPUSHBUTTON | WS_TABSTOP, 86, (short)(height - 20), 50, 14, IDOK, 0x0080, "OK");
    PutItem(t, BS_PUSHBUTTON | WS_TABSTOP, 142, (short)(height - 20), 50, 14, IDCANCEL, 0x0080, "Cancel");
    Align(t);
    // This may live on the stack because the dialog is modal: the call returns after it has
    // closed. A dialog that could not be made returns something other than IDOK and counts as
    // cancelled.
    SimDialog d = {edits, count};
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), (const DLGTEMPLATE*)t.data(), owner, SimDialogProc,
                                   (LPARAM)&d) == IDOK;
}

void CALLBACK OnHangUpTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    // Windows timers repeat, so this one is stopped at its first tick to report a single hang-up.
    KillTimer(nullptr, timer);
    // The stored identifier is cleared only if it still names this timer; a newer dial may have
    // set another.
    if (timer == g_hangUpTimer) g_hangUpTimer = 0;
    NotifyState(UTIL_TAPI_STATE_ENDED);
}

// The dialling rules of a country (its same-area, long-distance and international rules).
struct CountryRules {
    DWORD id = 0;
    DWORD code = 0;
    std::string same, longDistance, international;
};

// Asks for the whole list, because the answer for a single country leaves the dialling rules out.
// The buffer grows until the list fits, and false means that the service failed or the country is
// not listed.
bool FindCountry(DWORD id, CountryRules* rules) {
    std::vector<BYTE> all(32768);
    for (;;) {
        auto* list = (LINECOUNTRYLIST*)all.data();
        memset(list, 0, all.size());
        list->dwTotalSize = (DWORD)all.size();
        if (UtilTapiGetCountry(nullptr, 0, UTIL_TAPI_VERSION, list)) return false;
        if (list->dwNeededSize <= list->dwTotalSize) break;
        all.resize(list->dwNeededSize);
    }
    auto* list = (const LINECOUNTRYLIST*)all.data();
    auto text = [&](DWORD offset, DWORD size) {
        // A rule that is empty or reaches past the filled part becomes an empty string.
        if (!size || offset + size > list->dwUsedSize) return std::string();
        // The stored size may count a terminating zero, so the text is cut at the first zero
        // found.
        return std::string((const char*)all.data() + offset, strnlen((const char*)all.data() + offset, size));
    };
    for (DWORD i = 0; i < list->dwNumCountries; ++i) {
        DWORD at = list->dwCountryListOffset + i * (DWORD)sizeof(LINECOUNTRYENTRY);
        if (at + sizeof(LINECOUNTRYENTRY) > list->dwUsedSize) break;
        const auto* e = (const LINECOUNTRYENTRY*)(all.data() + at);
        if (e->dwCountryID != id) continue;
        rules->id = id;
        rules->code = e->dwCountryCode;
        rules->same = text(e->dwSameAreaRuleOffset, e->dwSameAreaRuleSize);
        rules->longDistance = text(e->dwLongDistanceRuleOffset, e->dwLongDistanceRuleSize);
        rules->international = text(e->dwInternationalRuleOffset, e->dwInternationalRuleSize);
        return true;
    }
    return false;
}

// The current location's country and city code.
bool CurrentLocation(DWORD* country, std::string* city) {
    std::vector<BYTE> caps(4096);
    for (int round = 0; round < 4; ++round) {
        auto* c = (LINETRANSLATECAPS*)caps.data();
        memset(c, 0, caps.size());
        c->dwTotalSize = (DWORD)caps.size();
        if (UtilTapiGetTranslateCaps(nullptr, UTIL_TAPI_VERSION, c)) return false;
        // The call succeeds even when the block is too small, so the sizes have to be compared
        // before the list is read.
        if (c->dwNeededSize > c->dwTotalSize) {
            caps.resize(c->dwNeededSize);
            continue;
        }
        for (DWORD i = 0; i < c->dwNumLocations; ++i) {
            DWORD at = c->dwLocationListOffset + i * (DWORD)sizeof(LINELOCATIONENTRY);
            if (at + sizeof(LINELOCATIONENTRY) > c->dwUsedSize) break;
            const auto* l = (const LINELOCATIONENTRY*)(caps.data() + at);
            if (l->dwPermanentLocationID != c->dwCurrentLocationID) continue;
            *country = l->dwCountryID;
            city->clear();
            // A missing city code, or one reaching past the filled part, leaves city empty; the
            // location still counts as found.
            if (l->dwCityCodeSize && l->dwCityCodeOffset + l->dwCityCodeSize <= c->dwUsedSize)
                city->assign((const char*)caps.data() + l->dwCityCodeOffset,
                             strnlen((const char*)caps.data() + l->dwCityCodeOffset, l->dwCityCodeSize));
            return true;
        }
        return false;
    }
    return false;
}

std::string DigitsOf(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// A rule's letters: E the country code, F the area code, G the local number.
std::string ApplyRule(const std::string& rule, const std::string& e, const std::string& f, const std::string& g) {
    std::string out;
    for (char c : rule) {
        if (c == 'E') out += e;
        else if (c == 'F') out += f;
        else if (c == 'G') out += g;
        else out += c;
    }
    return out;
}

}  // namespace

// Reads the registry afresh at each call, so a changed switch takes effect without a restart.
DWORD SimSwitch(const char* name, DWORD def) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, KEY_READ, &key)) return def;
    DWORD value = def, size = sizeof value, type = 0;
    // A failed read may have touched value, and a value of another type is no number, so both go
    // back to def.
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)&value, &size) || type != REG_DWORD) value = def;
    RegCloseKey(key);
    return value;
}

std::string SimText(const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, KEY_READ, &key)) return std::string();
    char value[256] = "";
    // One byte is held back so that the text ends with a zero even if the stored value does not. A
    // value longer than 255 bytes fails the read and gives an empty string.
    DWORD size = sizeof value - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)value, &size) || type != REG_SZ) value[0] = 0;
    RegCloseKey(key);
    return value;
}

// Only the number 1 switches it on. As it is read at each call while the device count is kept from
// UtilTapiInit, a change calls for UtilTapiReset and a new UtilTapiInit.
bool Simulating() { return SimSwitch("Simulate", 0) == 1; }

// The extra 16 bytes are added to the true need, not to the size of the block, so a caller that
// grows to the size asked for is satisfied at the next try.
DWORD SimNeeded(DWORD needed) { return SimSwitch("Simulate Too Small", 0) ? needed + 16 : needed; }

DWORD SimDeviceCount() { return kSimLines; }

// The answer 0 for an unknown line is what UtilTapiNegotiateVersion's callers take as failure.
DWORD SimNegotiateVersion(DWORD device) { return device < kSimLines ? UTIL_TAPI_VERSION : 0; }

LONG SimGetDevCaps(DWORD device, void* block) {
    auto* caps = (LINEDEVCAPS*)block;
    if (device >= kSimLines) return LINEERR_BADDEVICEID;
    if (caps->dwTotalSize < sizeof(LINEDEVCAPS)) return (LONG)UTIL_TAPI_TOO_SMALL;
    char name[32];
    snprintf(name, sizeof name, "Simulated line %lu", (unsigned long)(device + 1));
    DWORD nameSize = (DWORD)strlen(name) + 1;
    DWORD total = caps->dwTotalSize;
    memset(caps, 0, total);
    caps->dwTotalSize = total;
    caps->dwNeededSize = SimNeeded((DWORD)sizeof(LINEDEVCAPS) + nameSize);
    caps->dwUsedSize = sizeof(LINEDEVCAPS);
    if (caps->dwNeededSize > total) return 0;
    caps->dwPermanentLineID = device + 1;
    caps->dwLineNameSize = nameSize;
    caps->dwLineNameOffset = sizeof(LINEDEVCAPS);
    caps->dwStringFormat = STRINGFORMAT_ASCII;
    caps->dwAddressModes = LINEADDRESSMODE_ADDRESSID;
    caps->dwNumAddresses = device + 1;
    caps->dwMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
    memcpy((BYTE*)caps + sizeof(LINEDEVCAPS), name, nameSize);
    // A provider may name offsets past what it says it filled: the switch plays one.
    caps->dwUsedSize = SimSwitch("Simulate Name Past Used", 0) ? (DWORD)sizeof(LINEDEVCAPS)
                                                                : (DWORD)sizeof(LINEDEVCAPS) + nameSize;
    return 0;
}

LONG SimGetDevConfig(DWORD device, void* block) {
    if (device >= kSimLines) return LINEERR_BADDEVICEID;
    std::string config = ReadConfig(device);
    return PutVarString(block, config.data(), (DWORD)config.size());
}

LONG SimConfigDialogEdit(DWORD device, HWND owner, const void* config, DWORD size, void* block) {
    if (device >= kSimLines) return LINEERR_BADDEVICEID;
    SimEdit edit = {"Configuration:", ""};
    // At most 127 bytes are taken, and the rest of the zeroed array ends the text. The edit shows
    // it up to the first zero byte.
    memcpy(edit.text, config, size < sizeof edit.text - 1 ? size : sizeof edit.text - 1);
    char caption[64];
    snprintf(caption, sizeof caption, "Simulated line %lu configuration", (unsigned long)(device + 1));
    // Cancel is reported as a failed operation, and block stays untouched.
    if (!RunSimDialog(owner, caption, &edit, 1)) return LINEERR_OPERATIONFAILED;
    std::string out = edit.text;
    // A configuration that grows while it is edited: the switch says by how many bytes.
    out.append(SimSwitch("Simulate Config Growth", 0), '+');
    // The size has no terminating zero in it: a configuration is bytes with a length, the form in
    // which ReadConfig and SimSetDevConfig handle it too.
    return PutVarString(block, out.data(), (DWORD)out.size());
}

LONG SimSetDevConfig(DWORD device, const void* config, DWORD size) {
    if (device >= kSimLines) return LINEERR_BADDEVICEID;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, LineKey(device).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr))
        return LINEERR_OPERATIONFAILED;
    LONG r = RegSetValueExA(key, "Config", 0, REG_BINARY, (const BYTE*)config, size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? 0 : LINEERR_OPERATIONFAILED;
}

// The dialling properties: a new location, written where the telephony service reads its
// locations, and made current.
LONG SimTranslateDialog(HWND owner) {
    // The order of the edits matters: 0 is the name, 1 the country and 2 the area code where they
    // are written below.
    SimEdit edits[3] = {{"Location name:", ""}, {"Country code:", ""}, {"Area code:", ""}};
    if (!RunSimDialog(owner, "Simulated dialling properties", edits, 3)) return LINEERR_OPERATIONFAILED;
    if (!edits[0].text[0]) return LINEERR_INVALPARAM;
    HKEY locations;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kLocationsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &locations,
                        nullptr))
        return LINEERR_INIFILECORRUPT;
    DWORD next = 0, size = sizeof next;
    // A missing or zero NextID starts the numbering at 1.
    if (RegQueryValueExA(locations, "NextID", nullptr, nullptr, (BYTE*)&next, &size) || next < 1) next = 1;
    // Never reuse a location key that is already there.
    char name[32];
    for (;; ++next) {
        // With NextID 3 and a Location3 already there, the loop stops at Location4; CurrentID then
        // becomes 4 and NextID 5.
        snprintf(name, sizeof name, "Location%lu", (unsigned long)next);
        HKEY probe;
        if (RegOpenKeyExA(locations, name, 0, KEY_READ, &probe) != ERROR_SUCCESS) break;
        RegCloseKey(probe);
    }
    HKEY location;
    LONG r = RegCreateKeyExA(locations, name, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &location, nullptr);
    if (r == ERROR_SUCCESS) {
        DWORD country = (DWORD)strtoul(edits[1].text, nullptr, 10), flags = 1;
        RegSetValueExA(location, "Name", 0, REG_SZ, (const BYTE*)edits[0].text, (DWORD)strlen(edits[0].text) + 1);
        RegSetValueExA(location, "AreaCode", 0, REG_SZ, (const BYTE*)edits[2].text, (DWORD)strlen(edits[2].text) + 1);
        RegSetValueExA(location, "Country", 0, REG_DWORD, (const BYTE*)&country, sizeof country);
        RegSetValueExA(location, "Flags", 0, REG_DWORD, (const BYTE*)&flags, sizeof flags);
        RegSetValueExA(location, "ID", 0, REG_DWORD, (const BYTE*)&next, sizeof next);
        for (const char* empty : {"OutsideAccess", "LongDistanceAccess", "DisableCallWaiting"})
            RegSetValueExA(location, empty, 0, REG_SZ, (const BYTE*)"", 1);
        RegCloseKey(location);
        // CurrentID is set after the location's own values, so it does not point to an entry that
        // is still being filled. If the key could not be made, neither number changes.
        RegSetValueExA(locations, "CurrentID", 0, REG_DWORD, (const BYTE*)&next, sizeof next);
        DWORD after = next + 1;
        RegSetValueExA(locations, "NextID", 0, REG_DWORD, (const BYTE*)&after, sizeof after);
    }
    RegCloseKey(locations);
    return r == ERROR_SUCCESS ? 0 : LINEERR_INIFILECORRUPT;
}

// "+CC (AREA) N" is dialled by the current location's country rules; any other text as it
// stands. The displayable form is the text itself.
LONG SimTranslateAddress(DWORD device, const char* number, void* block) {
    if (device >= kSimLines) return LINEERR_BADDEVICEID;
    auto* out = (LINETRANSLATEOUTPUT*)block;
    // The sizes and the number are checked before the block is cleared, so a refused request
    // leaves the caller's block as it was.
    if (out->dwTotalSize < sizeof(LINETRANSLATEOUTPUT)) return (LONG)UTIL_TAPI_TOO_SMALL;
    if (!number || SimSwitch("Simulate Translate Fails", 0)) return LINEERR_INVALADDRESS;
    std::string text = number, dialable;
    if (!text.empty() && text[0] == '+') {
        // For "+1 (425) 555-0100" the parts are 1, 425 and 5550100. Blanks and hyphens fall away
        // in DigitsOf.
        size_t open = text.find('('), close = text.find(')');
        std::string cc, area, local;
        if (open != std::string::npos && close != std::string::npos && close > open) {
            cc = DigitsOf(text.substr(1, open - 1));
            area = DigitsOf(text.substr(open + 1, close - open - 1));
            local = DigitsOf(text.substr(close + 1));
        } else {
            // Without parentheses the first blank ends the country code and the area stays empty:
            // "+44 2071234567" gives 44 and 2071234567. With no blank there is no local number,
            // and the address is refused below.
            size_t blank = text.find(' ');
            cc = DigitsOf(text.substr(1, blank == std::string::npos ? std::string::npos : blank - 1));
            local = blank == std::string::npos ? std::string() : DigitsOf(text.substr(blank + 1));
        }
        if (cc.empty() || local.empty()) return LINEERR_INVALADDRESS;
        DWORD here = 0;
        std::string city;
        CountryRules rules;
        if (!CurrentLocation(&here, &city) || !FindCountry(here, &rules)) return LINEERR_INIFILECORRUPT;
        // The country code is compared with that of the current location's country. A different
        // one takes the international rule; the same one takes the same-area rule if the area
        // matches the city code or is missing, and the long-distance rule otherwise.
        if ((DWORD)strtoul(cc.c_str(), nullptr, 10) != rules.code)
            dialable = ApplyRule(rules.international, cc, area, local);
        else if (area == DigitsOf(city) || area.empty())
            dialable = ApplyRule(rules.same, cc, area, local);
        else
            dialable = ApplyRule(rules.longDistance, cc, area, local);
    } else {
        // Digits, tones, pauses and dialling marks are kept, the rest is dropped: "9,555-0100"
        // becomes "9,5550100".
        for (char c : text)
            if (strchr("0123456789*#,!@WwPpTt", c)) dialable += c;
    }
    if (dialable.empty()) return LINEERR_INVALADDRESS;
    DWORD total = out->dwTotalSize;
    memset(out, 0, total);
    out->dwTotalSize = total;
    // Both sizes count the terminating zero. The dialable text lies directly behind the fixed part
    // and the displayable one behind it.
    DWORD dialSize = (DWORD)dialable.size() + 1, showSize = (DWORD)text.size() + 1;
    out->dwNeededSize = SimNeeded((DWORD)sizeof(LINETRANSLATEOUTPUT) + dialSize + showSize);
    out->dwUsedSize = sizeof(LINETRANSLATEOUTPUT);
    // Too small gives 0 with no strings filled in; the caller has to compare the sizes.
    if (out->dwNeededSize > total) return 0;
    out->dwDialableStringSize = dialSize;
    out->dwDialableStringOffset = sizeof(LINETRANSLATEOUTPUT);
    out->dwDisplayableStringSize = showSize;
    out->dwDisplayableStringOffset = (DWORD)sizeof(LINETRANSLATEOUTPUT) + dialSize;
    memcpy((BYTE*)out + out->dwDialableStringOffset, dialable.c_str(), dialSize);
    memcpy((BYTE*)out + out->dwDisplayableStringOffset, text.c_str(), showSize);
    out->dwUsedSize = (DWORD)sizeof(LINETRANSLATEOUTPUT) + dialSize + showSize;
    return 0;
}

// Places no call: records what would have been dialled, then plays the script ("busy", or
// "hangup:<ms>" for a far end that hangs up; anything else stays connected).
BOOL SimDial(HWND, DWORD device, DWORD address, const char* dialable) {
    if (device >= kSimLines || !dialable) return FALSE;
    // A service that refuses to make the call, as one whose line is taken does.
    if (SimSwitch("Simulate Dial Fails", 0)) return FALSE;
    // The record is written after the refusals above, so a failed dial changes neither the last
    // number nor the count.
    WriteText("Last Dialled", dialable);
    WriteNumber("Last Address", address);
    WriteNumber("Dial Count", SimSwitch("Dial Count", 0) + 1);
    // Active is posted before busy, and posted messages keep their order, so the window sees a
    // call that starts and then meets a busy line.
    NotifyState(UTIL_TAPI_STATE_ACTIVE);
    std::string script = SimText("Simulate Script");
    if (script == "busy") {
        NotifyState(UTIL_TAPI_STATE_BUSY);
    } else if (script.rfind("hangup:", 0) == 0) {
        // The number starts after the 7 characters of "hangup:". "hangup:500" ends the call after
        // 500 ms; a missing or zero number is raised to 1.
        UINT delay = (UINT)strtoul(script.c_str() + 7, nullptr, 10);
        // An earlier timer is stopped first, or it would report the end of a call that this one
        // has replaced.
        if (g_hangUpTimer) KillTimer(nullptr, g_hangUpTimer);
        // With no window the system picks the timer's identifier and calls OnHangUpTimer from this
        // thread's message loop, so the thread has to keep handling messages.
        g_hangUpTimer = SetTimer(nullptr, 0, delay ? delay : 1, OnHangUpTimer);
    }
    return TRUE;
}

// Stops a pending far-end hang-up so that no ended state follows, and posts none itself. The count
// rises at each call, even when nothing was dialled, and so also when UtilTapiReset shuts down.
void SimHangUp() {
    if (g_hangUpTimer) KillTimer(nullptr, g_hangUpTimer);
    g_hangUpTimer = 0;
    WriteNumber("Hang Ups", SimSwitch("Hang Ups", 0) + 1);
}

}  // namespace tapi
