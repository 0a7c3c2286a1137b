// The call dialog's contact page: the line devices, locations and countries, the contact's
// numbers and how a chosen one spreads over country, area code and number, the number split,
// the string dialled and the outcome of a dial.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "combo_fit.h"
#include "framework/section_instance.h"
#include "book/book_handlers.h"
#include "call_dialog_private.h"
#include "entry/entry_handlers.h"
#include "render/settings.h"
#include "sections/address/address.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_profile.h"
#include "util_tapi.h"

namespace {

// Fills the contact page and turns its fields into a number to dial. A phone block arrives through
// CallOnContactPhones; CallFillPhoneList lists its numbers and CallApplyPhoneChoice spreads the
// chosen one over the fields, split by CallSplitPhoneNumber when codes are in use.
// CallDialFromDialog goes the other way: it joins the fields, has the number translated, runs the
// dialing dialog and passes the outcome to CallApplyDialOutcome, which sets status, time and
// timer. The fill must come before the choice, since the choice reads the list's selection and
// item data.
const DWORD kAddressSectionType = 1024;
const int kPhoneSlots = 20;

// The cast keeps characters above 127, negative in a signed char, from counting as blanks. Space,
// tab and other control characters do count.
bool IsBlank(char c) { return (unsigned char)c < (unsigned char)'!'; }

// A null target is skipped, so a caller may leave out a part; text too long is cut to size - 1
// characters.
void Put(char* out, const std::string& text, int size) {
    if (!out || size <= 0) return;
    lstrcpynA(out, text.c_str(), size);
}

// Reads the text of the selected list item; with no selection the result is empty.
std::string ChosenText(HWND combo) {
    LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR) return std::string();
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)chosen, 0);
    if (length == CB_ERR) return std::string();
    std::string text((size_t)length + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)chosen, (LPARAM)&text[0]);
    text.resize(strlen(text.c_str()));
    return text;
}

// Selects the first country entry beginning with the name; FALSE (nothing selected) when none does.
bool SelectCountryPrefix(CallDialogState* s, const std::string& name) {
    HWND combo = CallItem(s, IDC_CALL_COUNTRY);
    // An empty name is turned away because every entry would begin with it. The search starts at
    // the top and ignores case.
    LRESULT found = name.empty() ? CB_ERR : SendMessageA(combo, CB_FINDSTRING, (WPARAM)-1, (LPARAM)name.c_str());
    if (found == CB_ERR) return false;
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
    return true;
}

void SetText(CallDialogState* s, int id, const std::string& text) { SetWindowTextA(CallItem(s, id), text.c_str()); }

// The contact's number or extension at a slot; false when it cannot be read.
bool SlotText(CallDialogState* s, int field, int slot, std::string* out) {
    const char* given = nullptr;
    // The given texts hold the numbers first and the extensions after them: number slot 3 is at 3,
    // extension slot 3 at 20 + 3 = 23. An index past the array, or an empty pointer in it, falls
    // back to the record.
    int index = field == ADDR_F_PHONE ? slot : kPhoneSlots + slot;
    if (index < CONTACT_PHONE_NUMBER_TEXTS) given = s->contactPhones.numberTexts[index];
    if (given) {
        *out = given;
        return true;
    }
    const char* value = BackFieldGetText((BackRecord)s->contactPhones.contactRecord, field, slot);
    if (!value) return false;
    *out = value;
    return true;
}

}  // namespace

// Splits at + and brackets: +1 (212) 555-1234 gives country 1, area 212 and local 555-1234. The
// country code runs up to the next opening bracket, so +44 20 7946 without brackets puts 44207946
// in the country and leaves the local part empty. All three buffers must hold the same size.
void CallSplitPhoneNumber(const char* text, char* country, char* area, char* local, int size) {
    std::string cc, ac, rest;
    const char* p = text ? text : "";
    while (*p && IsBlank(*p)) ++p;
    while (*p) {
        if (*p == '(') {
            // A second bracketed group replaces the first, and a bracket never closed takes the
            // rest of the text.
            ac.clear();
            ++p;
            while (*p && *p != ')') {
                if (*p != ' ') ac += *p;
                ++p;
            }
            if (*p == ')') ++p;
            while (*p == ' ') ++p;
        } else if (*p == '+') {
            cc.clear();
            ++p;
            while (*p && *p != '(') {
                if (*p != ' ') cc += *p;
                ++p;
            }
        } else {
            rest += *p++;
        }
    }
    Put(country, cc, size);
    Put(area, ac, size);
    Put(local, rest, size);
}

BOOL CallFillDeviceList(CallDialogState* s) {
    // Without telephony the list stays as it is, and this is no failure.
    if (!s->telephonyReady) return TRUE;
    return PhoneFillLines(CallPage(s, 0), TRUE, &s->devicesPresent);
}

BOOL CallFillLocationList(CallDialogState* s, const char* name, DWORD* country, std::string* areaCode) {
    return PhoneFillLocations(&s->places, name, country, areaCode);
}

BOOL CallFillCountryList(CallDialogState* s, DWORD country) { return PhoneFillCountries(&s->places, country); }

BOOL CallCountryName(CallDialogState* s, DWORD country, std::string* name) {
    return PhoneCountryName(&s->places, country, name);
}

void CallRefreshCodeControls(CallDialogState* s) {
    // Codes can be edited only while telephony is ready and the box is ticked, so the code,
    // country and location controls switch together.
    BOOL on = s->telephonyReady && CallIsChecked(s, IDC_CALL_USE_CODES);
    for (int id : {IDC_CALL_AREA_CODE, IDC_CALL_AREA_LABEL, IDC_CALL_COUNTRY, IDC_CALL_COUNTRY_LABEL, IDC_CALL_LOCATION,
                   IDC_CALL_LOCATION_LABEL, IDC_CALL_PROPERTIES})
        CallEnable(s, id, on);
}

// Runs after each change of the number, as dialing needs telephony, at least one device and some
// text in the number field.
void CallRefreshDialButton(CallDialogState* s) {
    CallEnable(s, IDC_CALL_DIAL,
               s->telephonyReady && s->devicesPresent && GetWindowTextLengthA(CallItem(s, IDC_CALL_NUMBER)) > 0);
}

// Lists the prompt first and then each number of the contact, with its slot as item data. It
// selects an item but does not fill the fields from it; callers follow with CallApplyPhoneChoice.
BOOL CallFillPhoneList(CallDialogState* s) {
    HWND combo = CallItem(s, IDC_CALL_NUMBERS);
    // 1
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    std::string prompt = CallLoadText(IDS_CALL_NUMBER_PROMPT);
    if (prompt.empty()) {
        UtilRaiseError(41, IDS_CALL_NUMBER_PROMPT);
        return FALSE;
    }
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)prompt.c_str());
    // 2
    auto contact = (BackRecord)s->contactPhones.contactRecord;
    // This also covers -1. The return comes before the fields are cleared, so a number typed
    // without a contact survives.
    if (contact <= 0) {
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    // 3
    SetText(s, IDC_CALL_NUMBER, "");
    SetText(s, IDC_CALL_EXTENSION, "");
    SetText(s, IDC_CALL_AREA_CODE, "");
    // A block without a section view is completed by looking the view up from the contact's
    // record.
    auto* view = (SectionInstance*)s->contactPhones.sectionView;
    if (!view) view = (SectionInstance*)EntryFindSectionView(s->book, contact);
    if (view && view->type == kAddressSectionType) {
        AddrViewState* state = AddrGetViewState(view);
        if (!state) return FALSE;
        // Each slot must yield a label, a number and an extension, which may be empty texts; one
        // that cannot be read fails the whole fill.
        for (int slot = 0; slot < kPhoneSlots; ++slot) {
            const char* label = AddrLabelNth(state->phoneLabels, slot);
            std::string number, extension;
            if (!label || !SlotText(s, ADDR_F_PHONE, slot, &number) || !SlotText(s, ADDR_F_EXTN, slot, &extension)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "The contact's numbers could not be read.");
                return FALSE;
            }
            // Empty slots are left out, so list positions and slots differ: with only slots 0 and
            // 3 in use there are two items, with 0 and 3 as their item data.
            if (number.empty() && extension.empty()) continue;
            char item[512];
            UtilFormatText(item, sizeof item, "%s - %s", label, number.empty() ? extension.c_str() : number.c_str());
            LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)slot);
        }
    }
    // 4
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // Selects the first number, or the prompt when the contact has none. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so the fields do not follow by themselves.
    SendMessageA(combo, CB_SETCURSEL, count > 1 ? 1 : 0, 0);
    AppFitComboDropDown(CallPage(s, 0), nullptr, IDC_CALL_NUMBERS);
    return TRUE;
}

void CallApplyPhoneChoice(CallDialogState* s) {
    HWND combo = CallItem(s, IDC_CALL_NUMBERS);
    // 1
    LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Item 0 is the prompt, which stands for no number.
    if (chosen == CB_ERR || chosen == 0) return;
    int slot = (int)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)chosen, 0);
    // 2
    std::string extension, number;
    // The extension is set before the number is read, so it stays filled even if the number then
    // fails.
    if (!SlotText(s, ADDR_F_EXTN, slot, &extension)) return;
    SetText(s, IDC_CALL_EXTENSION, extension);
    if (!SlotText(s, ADDR_F_PHONE, slot, &number)) return;
    // 3
    if (!CallIsChecked(s, IDC_CALL_USE_CODES)) {
        // Without codes the number goes into its field whole, brackets and plus sign included.
        SetText(s, IDC_CALL_NUMBER, number);
        return;
    }
    // 4
    char cc[128], area[128], local[128];
    CallSplitPhoneNumber(number.c_str(), cc, area, local, (int)sizeof cc);
    // 5
    std::string name;
    // A code in the number decides the country. Otherwise the country comes from the contact's
    // address, at the page given with the block.
    if (cc[0]) {
        if (!CallCountryName(s, (DWORD)strtoul(cc, nullptr, 10), &name)) return;
    } else {
        const char* text = BackFieldGetText((BackRecord)s->contactPhones.contactRecord, s->contactPhones.countryFieldId,
                                            (int)s->contactPhones.addressPage);
        name = text ? text : "";
    }
    // If the country is listed, area and local number are set apart. If the code names a country
    // that is not listed, or no country, the whole number stays in one field so the code is not
    // lost. Without a code the split number is put under the home country.
    bool found = SelectCountryPrefix(s, name);
    // 6
    if (found) {
        SetText(s, IDC_CALL_AREA_CODE, area);
        SetText(s, IDC_CALL_NUMBER, local);
    } else if (cc[0] && !name.empty()) {
        SelectCountryPrefix(s, s->places.homeCountry);
        SetText(s, IDC_CALL_AREA_CODE, "");
        SetText(s, IDC_CALL_NUMBER, number);
    } else if (cc[0]) {
        SendMessageA(CallItem(s, IDC_CALL_COUNTRY), CB_SETCURSEL, (WPARAM)-1, 0);
        SetText(s, IDC_CALL_AREA_CODE, "");
        SetText(s, IDC_CALL_NUMBER, number);
    } else {
        SetText(s, IDC_CALL_AREA_CODE, area);
        SetText(s, IDC_CALL_NUMBER, local);
        SelectCountryPrefix(s, s->places.homeCountry);
    }
}

// Splits the number in the field only the first time codes are switched; later clicks only enable
// or disable the controls, so edits made since are kept.
void CallOnUseCodes(CallDialogState* s) {
    CallRefreshCodeControls(s);
    if (s->codesInitialised) return;
    // Set before the lookup, so a code without a known country is not tried again on the next
    // click.
    s->codesInitialised = TRUE;
    std::string number = CallItemText(s, IDC_CALL_NUMBER);
    char cc[128], area[128], local[128];
    CallSplitPhoneNumber(number.c_str(), cc, area, local, (int)sizeof cc);
    std::string name;
    if (cc[0]) {
        if (!CallCountryName(s, (DWORD)strtoul(cc, nullptr, 10), &name)) return;
    } else {
        name = s->places.homeCountry;
    }
    // A country that is not listed clears the selection instead of leaving an earlier one that
    // does not fit the number.
    if (!SelectCountryPrefix(s, name)) SendMessageA(CallItem(s, IDC_CALL_COUNTRY), CB_SETCURSEL, (WPARAM)-1, 0);
    SetText(s, IDC_CALL_AREA_CODE, area);
    SetText(s, IDC_CALL_NUMBER, local);
}

// Joins the fields again: an entry ending in (1), area 212 and number 555-1234 give +1 (212)
// 555-1234. With codes off or no country chosen, the number field is used as it stands.
std::string CallComposeDialString(CallDialogState* s) {
    std::string out;
    std::string country = ChosenText(CallItem(s, IDC_CALL_COUNTRY));
    if (CallIsChecked(s, IDC_CALL_USE_CODES) && !country.empty()) {
        out = "+";
        // The code is taken from the last bracket, since a country's name may hold brackets of its
        // own.
        size_t open = country.rfind('(');
        if (open != std::string::npos) {
            size_t close = country.find(')', open);
            out += country.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        // Only digits of the area code are passed on, so 0-20 becomes 020; an area without digits
        // leaves out the brackets too.
        std::string digits;
        for (char c : CallItemText(s, IDC_CALL_AREA_CODE))
            if (c >= '0' && c <= '9') digits += c;
        if (!digits.empty()) out += " (" + digits + ")";
        out += " ";
    }
    return out + CallItemText(s, IDC_CALL_NUMBER);
}

BOOL CallApplyDialOutcome(CallDialogState* s, int outcome) {
    // Pairs an outcome of the dialing dialog with a position in the status list, so reordering
    // that list means changing these numbers. An outcome without a row changes nothing and counts
    // as success.
    static const struct {
        int outcome;
        int status;
    } kOutcomes[] = {{100, 2}, {102, 6}, {103, 4}, {104, 8}, {105, 1}};
    if (outcome == PHONE_CALL_NOT_SET_UP) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The call could not be set up.");
        return FALSE;
    }
    for (const auto& row : kOutcomes) {
        if (row.outcome != outcome) continue;
        TesDateTime now{};
        UtilGetNow(&now);
        SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_SETCURSEL, (WPARAM)row.status, 0);
        // Only a call that was connected starts the timer; its ticks then fill the duration.
        if (outcome == PHONE_CALL_CONNECTED) {
            SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_START, 0, 0);
        } else {
            TesDateTime day = now;
            SendMessageA(s->dateInner, UTIL_DATE_SET, 0, (LPARAM)&day);
        }
        TesDateTime at = now;
        // The start moves to the present moment, and the sync that follows names the time control
        // as the one that changed.
        SendMessageA(s->timeInner, UTIL_TRACK_MOVE_START, 0, (LPARAM)&at);
        BookSyncDateTracker(s->window, s->timeInner, s->dateInner, CallItem(s, IDC_CALL_DURATION), s->timeInner, FALSE);
        return TRUE;
    }
    return TRUE;
}

// Dials what the fields hold and records the result in the dialog. FALSE means the number could
// not be translated or the call could not be set up.
BOOL CallDialFromDialog(CallDialogState* s) {
    // 1
    std::string dial = CallComposeDialString(s);
    // 2
    LRESULT device = SendMessageA(CallItem(s, IDC_CALL_LINES), CB_GETCURSEL, 0, 0);
    // No line chosen ends the command quietly, without an error.
    if (device == CB_ERR) return TRUE;
    // 3
    std::string dialable, displayable;
    // The position in the line list serves as the device number, so the list must keep the order
    // of the devices.
    if (!PhoneTranslateNumber(s->window, (DWORD)device, dial.c_str(), &dialable, &displayable)) return FALSE;
    // 4
    char company[129] = "";
    SendMessageA(CallItem(s, IDC_CALL_COMPANY), UTIL_FIELD_GET_TEXT, sizeof company, (LPARAM)company);
    std::string names = s->firstName + " " + s->lastName;
    std::string location = ChosenText(CallItem(s, IDC_CALL_LOCATION));
    // 5, 6
    int outcome = PhoneRunDialingDialog(s->window, (DWORD)device, dialable.c_str(), displayable.c_str(), names.c_str(),
                                        company, location.c_str());
    return CallApplyDialOutcome(s, outcome);
}

void CallNumberCommand(CallDialogState* s, int id, int code) {
    switch (id) {
    case IDC_CALL_NUMBERS:
        if (code == CBN_SELCHANGE) CallApplyPhoneChoice(s);
        break;
    case IDC_CALL_USE_CODES:
        if (code == BN_CLICKED) CallOnUseCodes(s);
        break;
    case IDC_CALL_LOCATION:
        if (code == CBN_SELCHANGE) {
            DWORD country = 0;
            std::string area;
            CallFillLocationList(s, ChosenText(CallItem(s, IDC_CALL_LOCATION)).c_str(), &country, &area);
        }
        break;
    case IDC_CALL_PROPERTIES: {
        LRESULT line = SendMessageA(CallItem(s, IDC_CALL_LINES), CB_GETCURSEL, 0, 0);
        // With no line chosen, device 0 is used. The user may have changed the locations in that
        // dialog, so the list is filled again after it ends with 0.
        if (UtilTapiTranslateDialog(line == CB_ERR ? 0 : (DWORD)line, UTIL_TAPI_VERSION, s->window, nullptr) == 0) {
            DWORD country = 0;
            std::string area;
            CallFillLocationList(s, nullptr, &country, &area);
        }
        break;
    }
    case IDC_CALL_LINES: {
        std::string line = ChosenText(CallItem(s, IDC_CALL_LINES));
        // The line is remembered by its name, which still fits if the devices change order.
        AppWriteSettingString(s->book, PHONE_KEY, "Default Device", line.c_str(), UTIL_PROFILE_ANY);
        AppWriteSettingInt(s->book, PHONE_KEY, "Default Address", 0, UTIL_PROFILE_ANY);
        break;
    }
    case IDC_CALL_CONFIGURE: {
        LRESULT line = SendMessageA(CallItem(s, IDC_CALL_LINES), CB_GETCURSEL, 0, 0);
        // Without a chosen line there is no device to configure, and the button does nothing.
        if (line != CB_ERR) PhoneConfigureLine(CallPage(s, 0), (DWORD)line);
        break;
    }
    }
}

// Takes the numbers of a contact for the dialog named in the block. A window that is no call
// dialog passes the message on, so another handler can take it.
int CallOnContactPhones(PumpMsg* msg, uintptr_t*) {
    auto* block = (const ContactPhoneBlock*)msg->lParam;
    CallDialogState* s = block ? CallFindDialog(block->targetWindow) : nullptr;
    if (!s) return PUMP_CONTINUE;
    try {
        // The block is copied because the sender may hold it only for the time of the event, as
        // OfferContact does with one on its stack.
        s->contactPhones = *block;
        CallKeepPhonesContact(s);
        if (!CallFillPhoneList(s)) return PUMP_FAIL;
        CallApplyPhoneChoice(s);
    } catch (CTesException*) {
        // An exception ends here and becomes a failure code, so it does not pass through the
        // message dispatch.
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}
