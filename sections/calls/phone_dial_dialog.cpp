// The dial dialog "DIAL": the number, how it is dialled (country and area code, location,
// line) and the contact, then the call placed under the DIALING dialog and handed to the
// Calls section, which logs it.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "phone_private.h"
#include "pump.h"
#include "render/settings.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_draw.h"
#include "util_profile.h"
#include "util_tapi.h"

namespace {

const UINT kCompanySetup = 1543;
const int kTextLimit = 260;

// The states of the dial dialogs now running. PhoneDialDialog links a state before it opens the
// dialog and unlinks it before freeing it, so a state found here is alive.
DialDialogState* g_dialDialogs = nullptr;

std::string ItemText(HWND dialog, int id) {
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The selected item's text, or an empty text when nothing is selected or the item would not fit
// the buffer. CB_GETLBTEXT takes no size, hence the check of the length first.
std::string ChosenText(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR || SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)chosen, 0) >= 1024) return std::string();
    char text[1024] = "";
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)chosen, (LPARAM)text);
    return text;
}

void Enable(HWND dialog, int id, BOOL on) { EnableWindow(GetDlgItem(dialog, id), on); }

// The country, area code and location controls need both telephony and the ticked box. Called
// again whenever either may have changed.
void EnableCodes(DialDialogState* s) {
    BOOL on = s->telephonyReady && IsDlgButtonChecked(s->window, PHONE_IDC_USE_CODES) == BST_CHECKED;
    for (int id : {(int)PHONE_IDC_AREA_CODE, (int)PHONE_IDC_AREA_LABEL, (int)PHONE_IDC_COUNTRY, (int)PHONE_IDC_COUNTRY_LABEL,
                   (int)PHONE_IDC_LOCATION, (int)PHONE_IDC_LOCATION_LABEL, (int)PHONE_IDC_PROPERTIES})
        Enable(s->window, id, on);
}

// Dialling needs telephony, a line and a non-empty number. linesPresent starts as zero, so the
// button stays off while SetUp fills the number before the lines are known.
void EnableDialButton(DialDialogState* s) {
    Enable(s->window, IDOK,
           s->telephonyReady && s->linesPresent && GetWindowTextLengthA(GetDlgItem(s->window, PHONE_IDC_NUMBER)) > 0);
}

// A step that failed ends the set-up: its error when one is pending, else one naming the step.
void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (CTesException* pending = UtilIsErrorPending() ? UtilGetError() : nullptr) throw pending;
    UtilRaiseError(1, what);
}

// Fills the dialog in an order its steps depend on: locations give the country and city, the
// entry's numbers come before the list that shows them, and the list before the choice from it. A
// step that fails leaves by an exception, which Inner turns into a closed dialog.
void SetUp(HWND dialog, DialDialogState* s) {
    // Set first, because PhoneFindDialDialog finds the state by this window; from here on commands
    // the controls send during the set-up reach OnCommand.
    s->window = dialog;
    s->telephonyReady = UtilTapiIsReady();
    if (!s->telephonyReady) {
        // With the box cleared, PhoneSelectNumber shows a number whole instead of splitting it
        // over fields that are disabled.
        CheckDlgButton(dialog, PHONE_IDC_USE_CODES, BST_UNCHECKED);
        for (int id : {(int)PHONE_IDC_USE_CODES, PHONE_IDC_LINES, PHONE_IDC_DIAL_LINE_LABEL, PHONE_IDC_DIAL_CONFIGURE,
                       (int)PHONE_IDC_TELEPHONY_LABEL})
            Enable(dialog, id, FALSE);
    } else {
        CheckDlgButton(dialog, PHONE_IDC_USE_CODES, BST_CHECKED);
    }
    DWORD country = 0;
    std::string city;
    Need(PhoneFillLocations(s, nullptr, &country, &city), "locations");
    Need(PhoneFillCountries(s, country), "countries");
    SetDlgItemTextA(dialog, PHONE_IDC_AREA_CODE, city.c_str());
    EnableCodes(s);
    HWND company = GetDlgItem(dialog, PHONE_IDC_COMPANY);
    Need(SendMessageA(company, UTIL_FIELD_SETUP, kCompanySetup, 4) != -1, "company control 109");
    SendDlgItemMessageA(dialog, PHONE_IDC_NAME, EM_LIMITTEXT, kTextLimit, 0);
    SendMessageA((HWND)SendMessageA(company, UTIL_FIELD_EDIT, 0, 0), EM_LIMITTEXT, kTextLimit, 0);
    // The Address section chosen in the settings attaches its contact list to the company.
    uintptr_t picker[3] = {(uintptr_t)dialog, (uintptr_t)GetDlgItem(dialog, PHONE_IDC_NAME),
                           (uintptr_t)SendMessageA(company, UTIL_FIELD_INNER, 0, 0)};
    Need(PumpRaiseEventEvent(s->book, PHONE_MSG_CONTACT_PICKER, 0, (LPARAM)picker, nullptr, nullptr) != 0,
         "PHONE_MSG_CONTACT_PICKER");
    s->nameBox = GetDlgItem(dialog, PHONE_IDC_NAME);
    Need(BackNameCheck(s->nameBox, s->dirCache, 9472, 0, 0, 0), "BackNameCheck");
    // May put text numbers in the list, or replace the contact block, so it has to run before
    // PhoneFillNumberList. It returns nothing; a failure shows as the pending error tested next.
    PhoneAskEntryNumbers(s);
    Need(!UtilIsErrorPending(), "entry numbers");
    // Run a second time because the handlers just called were given the use-codes box and may have
    // changed it.
    EnableCodes(s);
    Need(PhoneFillLines(dialog, TRUE, &s->linesPresent), "lines");
    EnableDialButton(s);
    Need(PhoneFillNumberList(s), "numbers");
    Need(PhoneSelectNumber(s), "number");
    // With the box ticked the number has been handled with its codes already, so OnUseCodes must
    // not split it again. With the box clear, the first click does the split.
    s->codesSplit = IsDlgButtonChecked(dialog, PHONE_IDC_USE_CODES) == BST_CHECKED;
    HBITMAP loaded = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(PHONE_PICKER_BITMAP));
    if (!loaded) UtilRaiseError(6, PHONE_PICKER_BITMAP);
    // Magenta in the bitmap is swapped for the button face colour. The result is a separate
    // bitmap, so the loaded one can be deleted at once.
    s->pickerBitmap = UtilRecolorBitmap(loaded, RGB(255, 0, 255), GetSysColor(COLOR_BTNFACE));
    DeleteObject(loaded);
    if (!s->pickerBitmap) UtilRaiseError(6, PHONE_PICKER_BITMAP);
    // The button does not take ownership of the image; the state keeps it and PhoneDialDialog
    // deletes it after the dialog has closed.
    SendDlgItemMessageA(dialog, PHONE_IDC_PICKER, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)s->pickerBitmap);
}

// Reads the controls into s->info, the block used for dialling now and handed to the Calls section
// after the dialog has closed. Texts longer than a member are cut to fit.
void CollectDialInfo(DialDialogState* s) {
    DialInfo& info = s->info;
    HWND dialog = s->window;
    GetDlgItemTextA(dialog, PHONE_IDC_NUMBER, info.number, sizeof info.number);
    GetDlgItemTextA(dialog, PHONE_IDC_EXTENSION, info.extension, sizeof info.extension);
    info.company[0] = 0;
    SendDlgItemMessageA(dialog, PHONE_IDC_COMPANY, UTIL_FIELD_GET_TEXT, sizeof info.company, (LPARAM)info.company);
    // When no name was resolved, the typed text goes whole into firstName, so the call still
    // carries a name.
    if (!info.firstName[0] && !info.lastName[0]) GetDlgItemTextA(dialog, PHONE_IDC_NAME, info.firstName, sizeof info.firstName);
    lstrcpynA(info.country, ChosenText(dialog, PHONE_IDC_COUNTRY).c_str(), sizeof info.country);
    GetDlgItemTextA(dialog, PHONE_IDC_AREA_CODE, info.areaCode, sizeof info.areaCode);
    info.useCodes = IsDlgButtonChecked(dialog, PHONE_IDC_USE_CODES) == BST_CHECKED;
    lstrcpynA(info.location, ChosenText(dialog, PHONE_IDC_LOCATION).c_str(), sizeof info.location);
    LRESULT line = SendDlgItemMessageA(dialog, PHONE_IDC_LINES, CB_GETCURSEL, 0, 0);
    // The index in the line list is the device number. With no line selected device 0 is used.
    info.device = line == CB_ERR ? 0 : (DWORD)line;
}

// Collects the fields, composes the number, has it translated for the chosen line and runs the
// DIALING dialog. A number that cannot be translated leaves the dial dialog open.
void DialNow(DialDialogState* s) {
    CollectDialInfo(s);
    std::string composed = PhoneComposeNumber(s->info);
    std::string dialable, displayable;
    if (!PhoneTranslateNumber(s->window, s->info.device, composed.c_str(), &dialable, &displayable)) return;
    std::string names = std::string(s->info.firstName) + " " + s->info.lastName;
    s->outcome = PhoneRunDialingDialog(s->window, s->info.device, dialable.c_str(), displayable.c_str(), names.c_str(),
                                       s->info.company, s->info.location);
    // Outcomes 100, 102, 103 and 104 close the dialog. After 101, hung up, or 106, not set up, it
    // stays open so the user can change something and dial again.
    if (s->outcome >= PHONE_CALL_CONNECTED && s->outcome <= PHONE_CALL_OUTCOME_3 && s->outcome != PHONE_CALL_HUNG_UP)
        EndDialog(s->window, IDOK);
}

// The first click splits the number the user sees: "+44 (20) 7946-0000" selects the country of
// code 44 and puts 20 in the area code and "7946-0000" in the number. Later clicks only enable or
// disable the fields; unticking does not join the parts again.
void OnUseCodes(DialDialogState* s) {
    EnableCodes(s);
    if (s->codesSplit) return;
    s->codesSplit = TRUE;
    char cc[64], area[64], local[128];
    std::string number = ItemText(s->window, PHONE_IDC_NUMBER);
    PhoneSplitNumber(number.c_str(), cc, area, local, (int)sizeof cc);
    if (cc[0]) {
        std::string name;
        if (!PhoneCountryName(s, (DWORD)strtoul(cc, nullptr, 10), &name)) return;
        SendDlgItemMessageA(s->window, PHONE_IDC_COUNTRY, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)name.c_str());
    } else {
        // A number without a country code is taken to be in the home country.
        SendDlgItemMessageA(s->window, PHONE_IDC_COUNTRY, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)s->homeCountry);
    }
    SetDlgItemTextA(s->window, PHONE_IDC_AREA_CODE, area);
    SetDlgItemTextA(s->window, PHONE_IDC_NUMBER, local);
}

void OnCommand(DialDialogState* s, int id, int code) {
    HWND dialog = s->window;
    switch (id) {
    case IDOK: DialNow(s); break;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
    case PHONE_IDC_NUMBER:
        if (code == EN_CHANGE) EnableDialButton(s);
        break;
    case PHONE_IDC_NAME:
        // The name is looked up when the focus leaves the box, not at each key, because the lookup
        // goes to the directory and can also replace the company.
        if (code == EN_KILLFOCUS) PhoneResolveName(s);
        break;
    case PHONE_IDC_PICKER: PhoneRunPicker(s); break;
    case PHONE_IDC_NUMBERS:
        // An error already pending is kept, since it says more than this general one.
        if (code == CBN_SELCHANGE && !PhoneSelectNumber(s) && !UtilIsErrorPending())
            UtilRaiseError(1, "The number could not be shown.");
        break;
    case PHONE_IDC_USE_CODES:
        if (code == BN_CLICKED) OnUseCodes(s);
        break;
    case PHONE_IDC_LOCATION:
        if (code == CBN_SELCHANGE) {
            DWORD country = 0;
            std::string city;
            // The country and city returned are not used here; only SetUp writes the city to the
            // area code field.
            PhoneFillLocations(s, ChosenText(dialog, PHONE_IDC_LOCATION).c_str(), &country, &city);
        }
        break;
    case PHONE_IDC_PROPERTIES: {
        LRESULT line = SendDlgItemMessageA(dialog, PHONE_IDC_LINES, CB_GETCURSEL, 0, 0);
        // The telephony dialog can add, change or remove locations, so the list is read again once
        // it reports success with 0.
        if (UtilTapiTranslateDialog(line == CB_ERR ? 0 : (DWORD)line, UTIL_TAPI_VERSION, dialog, nullptr) == 0) {
            DWORD country = 0;
            std::string city;
            PhoneFillLocations(s, nullptr, &country, &city);
        }
        break;
    }
    case PHONE_IDC_LINES: {
        // Any notification: the shown line becomes the default, at its first address.
        std::string line = ChosenText(dialog, PHONE_IDC_LINES);
        AppWriteSettingString(s->book, PHONE_KEY, "Default Device", line.c_str(), UTIL_PROFILE_ANY);
        // An address number belongs to one line, so the number stored for the line before cannot
        // be kept.
        AppWriteSettingInt(s->book, PHONE_KEY, "Default Address", 0, UTIL_PROFILE_ANY);
        break;
    }
    case PHONE_IDC_DIAL_CONFIGURE: {
        LRESULT line = SendDlgItemMessageA(dialog, PHONE_IDC_LINES, CB_GETCURSEL, 0, 0);
        if (line != CB_ERR) PhoneConfigureLine(dialog, (DWORD)line);
        break;
    }
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_PHONE_DIAL);
    // The state comes as the parameter of WM_INITDIALOG and is searched by window afterwards.
    // Messages sent before WM_INITDIALOG find none, which is why WM_COMMAND tests for null.
    DialDialogState* s = message == WM_INITDIALOG ? (DialDialogState*)lParam : PhoneFindDialDialog(dialog);
    switch (message) {
    case WM_INITDIALOG:
        UtilBeginWait();
        try {
            SetUp(dialog, s);
        } catch (CTesException*) {
            UtilEndWait();
            if (s->pickerBitmap) DeleteObject(s->pickerBitmap);
            // Cleared so that PhoneDialDialog's clean-up does not delete the bitmap a second time.
            s->pickerBitmap = nullptr;
            // The result -1 makes PhoneDialDialog answer 0, the same as when the dialog could not
            // be created.
            EndDialog(dialog, -1);
            throw;
        }
        UtilEndWait();
        return TRUE;
    case WM_COMMAND:
        if (!s) break;
        OnCommand(s, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

// The call kind the Calls section logs for an outcome.
int CallKindOf(int outcome) {
    switch (outcome) {
    case PHONE_CALL_CONNECTED: return 2;
    case PHONE_CALL_OUTCOME_1: return 6;
    case PHONE_CALL_OUTCOME_2: return 4;
    case PHONE_CALL_OUTCOME_3: return 8;
    }
    // Hung up and not set up have no kind, and for 0 PhoneDialDialog does not raise 5482.
    return 0;
}

}  // namespace

DialDialogState* PhoneFindDialDialog(HWND dialog) {
    for (DialDialogState* s = g_dialDialogs; s; s = s->next)
        if (s->window == dialog) return s;
    return nullptr;
}

// Prepares the state, runs the modal dialog and then reports the call to the sections. Both Dial
// commands turn its 0 into PUMP_FAIL and treat 1 and 2 as success.
int PhoneDialDialog(HWND window, int mode, const DialRequest* request) {
    PhoneStartTelephony(window);
    PumpHandler* taker = PumpAddEventEvent(window, PHONE_MSG_CONTACT_CHOSEN, PUMP_FRONT, nullptr,
                                           PhoneTakeContactBlock, nullptr);
    if (!taker) return 0;
    auto* s = (DialDialogState*)calloc(1, sizeof(DialDialogState));
    if (!s) {
        PumpRemoveEventEvent(window, PHONE_MSG_CONTACT_CHOSEN, taker);
        UtilRaiseError(3, (int)sizeof(DialDialogState));
    }
    // Releases everything on each way out from here on, including an exception. The state's
    // members go before the state, and it is unlinked before it is freed, so the list never holds
    // a freed state.
    struct Owned {
        HWND window;
        PumpHandler* taker;
        DialDialogState* s;
        ~Owned() {
            free(s->nameId);
            free(s->nameResult);
            if (s->pickerBitmap) DeleteObject(s->pickerBitmap);
            if (s->dirCache) BackDirCacheClose(s->dirCache);
            PumpListUnlink(&g_dialDialogs, s);
            free(s);
            PumpRemoveEventEvent(window, PHONE_MSG_CONTACT_CHOSEN, taker);
        }
    } owned{window, taker, s};
    PumpListInsertAfter(&g_dialDialogs, s, nullptr);
    s->book = window;
    s->mode = mode;
    // Stands for a dialog that never placed a call; DialNow replaces it.
    s->outcome = PHONE_CALL_NOT_SET_UP;
    if (request) {
        // Word 3 is the slot to select in the list. Word 4, unless null, must point to as many
        // text pointers as numberTexts holds, because the array is copied whole.
        s->contact.selectedSlot = (DWORD)request->words[3];
        if (request->words[4])
            memcpy(s->contact.numberTexts, (const void*)request->words[4], sizeof s->contact.numberTexts);
    }
    AppData* app = AppGetData(window);
    s->dirCache = app ? BackDirCacheOpen(app->StoreSession) : nullptr;
    if (!s->dirCache) return 0;
    DWORD size = 0;
    if (BackUserInfoGet(3, &size, sizeof size) != 1) return 0;
    s->nameId = (BackNameKey*)calloc(1, sizeof(BackNameKey));
    // The size is known only at run time, but the block is never smaller than the structure, so
    // its members can be used whatever size was reported.
    s->nameResult = (BackNameResult*)calloc(1, size < sizeof(BackNameResult) ? sizeof(BackNameResult) : size);
    if (!s->nameId || !s->nameResult) UtilRaiseError(3, (int)size);
    INT_PTR result = UtilDialogBox(nullptr, "DIAL", window, Outer, (LPARAM)s);
    if (result == -1) return 0;
    if (result == IDCANCEL) return 2;
    int kind = CallKindOf(s->outcome);
    if (!kind) return 1;
    PumpMsg answer = {};
    // The sections get a pointer into the state, which is freed when this function returns, so a
    // handler must copy what it wants to keep.
    if (!PumpRaiseEventEvent(window, PHONE_MSG_DIALLED, (WPARAM)kind, (LPARAM)&s->info, nullptr, &answer)) return 0;
    // Nobody took the open line over: it is shut here.
    if (s->outcome == PHONE_CALL_CONNECTED && answer.result == 0) UtilTapiShutdown(window, 0);
    return 1;
}
