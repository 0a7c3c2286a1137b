// The contact side of the dial dialog: which numbers are offered (the caller's, the contact's
// slots, or numbers found in an entry's text), how the chosen one is spread over the number,
// area-code and country fields, the typed name resolved against the directory, and the
// people picker.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "modeless.h"
#include "combo_fit.h"
#include "modeless.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "phone_private.h"
#include "pump.h"
#include "sections/address/address.h"
#include "sections/notepad/richtext/richtext.h"
#include "telephony_res.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

// The section type whose entries carry the twenty phone slots that PhoneFillNumberList lists by
// label; for another type it adds no slots.
const DWORD kAddressSectionType = 1024;
// Room for the numbers of one field, as a list of zero-terminated texts with the empty text that
// closes it.
const int kTextNumbersSize = 512;
const int kFieldNameSize = 80;
// The two field types PhoneCollectEntryText searches for numbers. It skips the others, except type
// 0, which it treats as a failure.
const DWORD kTextType = 6;
const DWORD kRichTextType = 12;

HWND Item(DialDialogState* s, int id) { return GetDlgItem(s->window, id); }

// The text is cut at its first zero after reading, because the length Windows reports can be
// larger than what is then copied.
std::string TextOf(HWND window) {
    int n = GetWindowTextLengthA(window);
    std::string text((size_t)n + 1, 0);
    GetWindowTextA(window, text.data(), n + 1);
    text.resize(strlen(text.c_str()));
    return text;
}

// The text given for a slot (0-19 numbers, 20-39 extensions), else the record's.
bool SlotText(DialDialogState* s, int index, int field, int slot, std::string* text, bool* fromRequest) {
    // A given text wins even when it is empty; only a null pointer falls back to the record.
    // PhoneFillNumberList leaves empty numbers out, so an empty text from the caller keeps that
    // slot off the list.
    const char* given = index < CONTACT_PHONE_NUMBER_TEXTS ? s->contact.numberTexts[index] : nullptr;
    if (given) {
        *text = given;
        if (fromRequest) *fromRequest = true;
        return true;
    }
    if (fromRequest) *fromRequest = false;
    // The index addresses the caller's texts, field and slot the record: the extension of slot 3
    // is index 23 for the caller, but ADDR_F_EXTN with slot 3 here.
    const char* value = BackFieldGetText((BackRecord)s->contact.contactRecord, field, slot);
    if (!value) return false;
    *text = value;
    return true;
}

// Fills 216, 213 and 101 from a split number.
BOOL FillSplit(DialDialogState* s, const char* cc, const char* area, const char* local, const std::string& whole,
               const std::string* countryText) {
    // "+44 (20) 7946-0000" arrives as 44, 20 and "7946-0000": when the list holds the country of
    // code 44 it is selected, 20 goes to the area code and the rest to the number. Without a code
    // the country text decides, and when that finds nothing the home country is selected.
    HWND country = Item(s, PHONE_IDC_COUNTRY);
    LRESULT found = CB_ERR;
    if (cc[0]) {
        std::string name;
        if (!PhoneCountryName(s, (DWORD)strtoul(cc, nullptr, 10), &name)) return FALSE;
        // A code no country is known for: no country stays selected and the number is shown whole,
        // since the local part alone would lose the code and the area.
        if (name.empty()) {
            SendMessageA(country, CB_SETCURSEL, (WPARAM)-1, 0);
            SetDlgItemTextA(s->window, PHONE_IDC_AREA_CODE, "");
            SetDlgItemTextA(s->window, PHONE_IDC_NUMBER, whole.c_str());
            return TRUE;
        }
        found = SendMessageA(country, CB_FINDSTRING, (WPARAM)-1, (LPARAM)name.c_str());
        // The country is known but the list lacks it. The home country is shown instead, and the
        // number again stays whole so that its own code is kept.
        if (found == CB_ERR) {
            SendMessageA(country, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)s->homeCountry);
            SetDlgItemTextA(s->window, PHONE_IDC_AREA_CODE, "");
            SetDlgItemTextA(s->window, PHONE_IDC_NUMBER, whole.c_str());
            return TRUE;
        }
    } else if (countryText && !countryText->empty()) {
        // CB_FINDSTRING compares only the start of an item and ignores case, so a bare country
        // name finds its "name (code)" item.
        found = SendMessageA(country, CB_FINDSTRING, (WPARAM)-1, (LPARAM)countryText->c_str());
    }
    if (found != CB_ERR) SendMessageA(country, CB_SETCURSEL, (WPARAM)found, 0);
    else SendMessageA(country, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)s->homeCountry);
    SetDlgItemTextA(s->window, PHONE_IDC_AREA_CODE, area);
    SetDlgItemTextA(s->window, PHONE_IDC_NUMBER, local);
    return TRUE;
}

// 5514 for an entry no section describes: the numbers of its text fields.
int OnEntryNumbers(PumpMsg* msg, uintptr_t* data) {
    // PhoneAskEntryNumbers adds this handler with the dialog state as the first caller word.
    auto* s = (DialDialogState*)data[0];
    auto* request = (EntryNumbersRequest*)msg->lParam;
    // A request made for another dialog is passed on untouched.
    if (!request || request->phones.targetWindow != s->window) return PUMP_CONTINUE;
    try {
        return PhoneCollectEntryText(s, (BackRecord)request->phones.contactRecord) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

void AddTextNumber(DialDialogState* s, const char* text) {
    SendDlgItemMessageA(s->window, PHONE_IDC_NUMBERS, CB_ADDSTRING, 0, (LPARAM)text);
    // The flag makes PhoneFillNumberList keep these items, and makes PhoneSelectNumber read the
    // number from the item's text, as no slot is stored with them.
    s->textNumbers = TRUE;
}

// The text of a rich-text field, through an editor of the field; empty when none can be made.
std::string RichText(DialDialogState* s, BackRecord entry, int field) {
    std::string text;
    // A field that cannot be read counts as empty. Its error is cleared because SetUp ends the
    // dialog when an error is still pending after the entry's numbers were asked for.
    if (!RtfFieldPlainText(s->book, (uintptr_t)entry, field, 0, &text)) UtilClearError();
    return text;
}

// The picker's callback. A picked name is put in the name box and resolved just as a typed one is;
// codes other than closing and picked are ignored.
void PickerDone(HWND, int code, void* data, const char* text) {
    auto* s = (DialDialogState*)data;
    if (!s) return;
    if (code == BACK_NAME_CLOSING) {
        AppRemoveModeless(s->picker);
        // With the pointer null, PickerUp answers false, which ends the waiting in PhoneRunPicker,
        // and a later click can open a new picker.
        s->picker = nullptr;
        SetFocus(s->nameBox);
        return;
    }
    if (code != BACK_NAME_PICKED || !text) return;
    SetWindowTextA(s->nameBox, text);
    PhoneResolveName(s);
}

}  // namespace

// Selects the country of a calling code given as digits. An unknown code, or a country the list
// lacks, gives FALSE and leaves the selection as it was.
BOOL PhoneSelectCountryCode(DialDialogState* s, const char* code) {
    std::string name;
    if (!PhoneCountryName(s, (DWORD)strtoul(code, nullptr, 10), &name) || name.empty()) return FALSE;
    LRESULT found = SendDlgItemMessageA(s->window, PHONE_IDC_COUNTRY, CB_FINDSTRING, (WPARAM)-1, (LPARAM)name.c_str());
    if (found == CB_ERR) return FALSE;
    SendDlgItemMessageA(s->window, PHONE_IDC_COUNTRY, CB_SETCURSEL, (WPARAM)found, 0);
    return TRUE;
}

// Walks the entry's fields until BackFieldGetName finds no more and adds the numbers of the
// visible text and rich-text fields to the number list. An entry without numbers is no failure: it
// gives TRUE and adds nothing.
BOOL PhoneCollectEntryText(DialDialogState* s, BackRecord entry) {
    BackTable table = BackRecGetTable(entry);
    std::vector<char> numbers(kTextNumbersSize);
    char name[kFieldNameSize];
    for (int field = 0; BackFieldGetName(table, field, name, sizeof name); ++field) {
        if (BackFieldIsHidden(table, field)) continue;
        DWORD type = BackFieldGetType(table, field);
        std::string value;
        if (type == kTextType) {
            // A text field never written has no value (the store hands its default): it holds
            // no number either.
            int isDefault = 0;
            auto* text = (const char*)BackFieldGet(entry, field, &isDefault);
            if (!text || isDefault) continue;
            // The length stops at the field's size, so a text with no closing zero inside the
            // field is not read beyond it.
            value.assign(text, strnlen(text, (size_t)BackFieldGetSize(entry, field)));
        } else if (type == kRichTextType) {
            value = RichText(s, entry, field);
        } else if (type == 0) {
            return FALSE;
        } else {
            continue;
        }
        // Cleared for each field, so an empty first text below means that this field gave no
        // number, not that one is left from the field before.
        numbers.assign(numbers.size(), 0);
        PhoneExtractNumbers(value.c_str(), numbers.data(), kTextNumbersSize, FALSE);
        if (!numbers[0]) continue;
        // When the extracted number is the field's entire text, the item also names the field:
        // "555-0100" in a field "Fax" is listed as "Fax:555-0100". From a longer text each number
        // found is listed alone.
        if (value.empty() || value != numbers.data()) {
            for (const char* p = numbers.data(); *p; p += strlen(p) + 1) AddTextNumber(s, p);
        } else {
            std::string item = std::string(name) + ":" + value;
            AddTextNumber(s, item.c_str());
        }
    }
    return TRUE;
}

// Raises 5514 with the dialog's controls and contact block, so that the section owning the entry
// can fill them. It does nothing outside mode 2, or when no entry has the focus or no section view
// is found for it.
void PhoneAskEntryNumbers(DialDialogState* s) {
    if (s->mode != 2) return;
    PumpFocusState* focus = PumpGetFocusState(s->book);
    BackRecord entry = focus ? (BackRecord)focus->focusEntry : 0;
    if (entry <= 0) return;
    EntrySectionView* view = EntryFindSectionView(s->book, entry);
    if (!view) return;
    EntryNumbersRequest request = {};
    request.sectionView = view;
    request.nameBox = Item(s, PHONE_IDC_NAME);
    request.company = Item(s, PHONE_IDC_COMPANY);
    request.country = Item(s, PHONE_IDC_COUNTRY);
    request.areaCode = Item(s, PHONE_IDC_AREA_CODE);
    request.number = Item(s, PHONE_IDC_NUMBER);
    request.useCodes = Item(s, PHONE_IDC_USE_CODES);
    request.extension = Item(s, PHONE_IDC_EXTENSION);
    request.phones.targetWindow = s->window;
    request.phones.contactRecord = (INT_PTR)entry;
    request.phones.selectedSlot = s->contact.selectedSlot;
    // This copies pointers, not texts, so the caller's texts must live until the dialog has
    // closed.
    memcpy(request.phones.numberTexts, s->contact.numberTexts, sizeof request.phones.numberTexts);
    request.numberCombo = Item(s, PHONE_IDC_NUMBERS);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)s};
    // Appended for this one raise, the handler comes after those already registered and reads the
    // entry's text fields if none of them ended the chain. It is removed before the result is
    // tested, so a failed raise does not leave it behind.
    PumpHandler* node = PumpAddEventEvent(s->book, PHONE_MSG_ENTRY_NUMBERS, PUMP_APPEND, words, OnEntryNumbers, nullptr);
    if (!node) UtilRaiseError(1, "PHONE_MSG_ENTRY_NUMBERS");
    int raised = PumpRaiseEventEvent(s->book, PHONE_MSG_ENTRY_NUMBERS, 0, (LPARAM)&request, nullptr, nullptr);
    PumpRemoveEventEvent(s->book, PHONE_MSG_ENTRY_NUMBERS, node);
    if (!raised) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The entry's numbers could not be read.");
        return;
    }
    // Handlers may have changed the block, so it is taken back, but only after the raise
    // succeeded.
    s->contact = request.phones;
}

// Builds the list with the prompt as item 0, followed by an Address contact's numbers, and selects
// one. CB_SETCURSEL sends no CBN_SELCHANGE, so callers follow with PhoneSelectNumber to fill the
// number fields.
BOOL PhoneFillNumberList(DialDialogState* s) {
    HWND combo = Item(s, PHONE_IDC_NUMBERS);
    // Numbers found in an entry's text are already in the list and must stay. Inserting the prompt
    // at 0 moves them to 1 and up, so without a contact record item 1 is selected.
    if (!s->textNumbers) SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    char prompt[256];
    if (LoadStringA(UtilGetResourceModule(), IDS_PHONE_NUMBER_PROMPT, prompt, sizeof prompt) <= 0) return FALSE;
    SendMessageA(combo, CB_INSERTSTRING, 0, (LPARAM)prompt);
    auto record = (BackRecord)s->contact.contactRecord;
    if (record <= 0) {
        SendMessageA(combo, CB_SETCURSEL, s->textNumbers ? 1 : 0, 0);
        return TRUE;
    }
    auto* view = (SectionInstance*)EntryFindSectionView(s->book, record);
    // What an earlier contact or the user left in these fields must not stand beside the new
    // contact's numbers.
    SetDlgItemTextA(s->window, PHONE_IDC_NUMBER, "");
    SetDlgItemTextA(s->window, PHONE_IDC_EXTENSION, "");
    SetDlgItemTextA(s->window, PHONE_IDC_AREA_CODE, "");
    LRESULT marked = CB_ERR;
    if (view && view->type == kAddressSectionType) {
        AddrViewState* state = AddrGetViewState(view);
        if (!state) return FALSE;
        for (int slot = 0; slot < 20; ++slot) {
            const char* label = AddrLabelNth(state->phoneLabels, slot);
            std::string number;
            if (!label || !SlotText(s, slot, ADDR_F_PHONE, slot, &number, nullptr)) return FALSE;
            if (number.empty()) continue;
            char item[512];
            UtilFormatText(item, sizeof item, "%s - %s", label, number.c_str());
            LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
            // The slot is stored with the item because empty slots are left out: when only slots 0
            // and 3 are filled, the second number listed belongs to slot 3.
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)slot);
            if ((DWORD)slot == s->contact.selectedSlot) marked = at;
        }
    }
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // With the prompt alone the count is 1 and the prompt is selected. Otherwise the slot the
    // caller asked for is selected, or item 1 when that slot was not listed.
    SendMessageA(combo, CB_SETCURSEL, count < 2 ? 0 : marked != CB_ERR ? marked : 1, 0);
    AppFitComboDropDown(s->window, nullptr, PHONE_IDC_NUMBERS);
    return TRUE;
}

BOOL PhoneSelectNumber(DialDialogState* s) {
    HWND combo = Item(s, PHONE_IDC_NUMBERS);
    LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // With no selection, or with the prompt, the fields keep what they hold, and that counts as
    // success.
    if (chosen == CB_ERR || chosen == 0) return TRUE;
    if (s->textNumbers) return PhoneSelectTextNumber(s);
    int slot = (int)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)chosen, 0);
    std::string extension, number;
    bool fromRequest = false;
    // The caller's extensions follow the twenty numbers, hence 20 + slot. The extension is shown
    // first because the number's handling below can return early.
    if (!SlotText(s, 20 + slot, ADDR_F_EXTN, slot, &extension, nullptr)) return TRUE;
    SetDlgItemTextA(s->window, PHONE_IDC_EXTENSION, extension.c_str());
    if (!SlotText(s, slot, ADDR_F_PHONE, slot, &number, &fromRequest)) return TRUE;
    if (IsDlgButtonChecked(s->window, PHONE_IDC_USE_CODES) != BST_CHECKED) {
        SetDlgItemTextA(s->window, PHONE_IDC_NUMBER, number.c_str());
        return TRUE;
    }
    char cc[64], area[64], local[128];
    // One size serves all three buffers, so it has to be the smallest of them: 64, although local
    // holds 128.
    PhoneSplitNumber(number.c_str(), cc, area, local, sizeof local < sizeof cc ? (int)sizeof local : (int)sizeof cc);
    std::string countryText;
    // A record's number without a country code takes the country of the contact's address. A
    // number the caller gave does not, so FillSplit selects the home country for it.
    if (!cc[0] && !fromRequest) {
        const char* value = BackFieldGetText((BackRecord)s->contact.contactRecord, s->contact.countryFieldId,
                                             (int)s->contact.addressPage);
        if (!value) return TRUE;
        countryText = value;
    }
    return FillSplit(s, cc, area, local, number, &countryText);
}

BOOL PhoneSelectTextNumber(DialDialogState* s) {
    HWND combo = Item(s, PHONE_IDC_NUMBERS);
    LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR || chosen == 0) return TRUE;
    char text[512] = "";
    // CB_GETLBTEXT takes no buffer size, so the length must be checked before the text is fetched.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)chosen, 0) >= (LRESULT)sizeof text) return FALSE;
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)chosen, (LPARAM)text);
    // A field holding one number is listed as "name:number".
    const char* number = strchr(text, ':') ? strchr(text, ':') + 1 : text;
    char cc[64], area[64], local[256];
    PhoneSplitNumber(number, cc, area, local, (int)sizeof cc);
    return FillSplit(s, cc, area, local, number, nullptr);
}

// Finds the dialog by the block's target window, so it serves whichever open dial dialog the
// contact was chosen for. A block for none of them is passed on.
int PhoneTakeContactBlock(PumpMsg* msg, uintptr_t*) {
    auto* block = (const ContactPhoneBlock*)msg->lParam;
    DialDialogState* s = block ? PhoneFindDialDialog(block->targetWindow) : nullptr;
    if (!s) return PUMP_CONTINUE;
    try {
        s->contact = *block;
        // The contact replaces numbers taken from an entry's text: the list is emptied on the next
        // fill and its items are read as slots again.
        s->textNumbers = FALSE;
        if (PhoneFillNumberList(s)) PhoneSelectNumber(s);
    } catch (CTesException* e) {
        // The error is shown over the dialog and ends here; the block still counts as handled,
        // because it was meant for this dialog.
        UtilReportError(s->window, e, -1);
        UtilClearError();
    }
    return PUMP_HANDLED;
}

// Looks the typed name up in the directory, keeps its first and last name for the call and shows
// the company of the matching contact. A step that fails before the names are copied leaves the
// earlier names in place.
void PhoneResolveName(DialDialogState* s) {
    int directory = BackNameBoxGetDir(s->nameBox);
    std::string typed = TextOf(s->nameBox);
    if (typed.empty()) {
        s->info.firstName[0] = 0;
        s->info.lastName[0] = 0;
        return;
    }
    if (!directory || !s->dirCache || !s->nameId || !s->nameResult) return;
    int r = BackNamePick(s->window, s->dirCache, 5, 1, typed.c_str(), s->nameId, s->nameResult, 1);
    if (r != 1 && r != 15) return;
    if (!BackNameBoxGetNames(s->nameBox, s->nameId, s->nameResult)) return;
    // Both parts are read into local buffers first, so a failure on the last name cannot pair one
    // person's first name with another's last name.
    char first[sizeof s->info.firstName] = "", last[sizeof s->info.lastName] = "";
    if (!BackNameResolve(s->dirCache, s->nameId, s->nameResult, 5, first, sizeof first) ||
        !BackNameResolve(s->dirCache, s->nameId, s->nameResult, 6, last, sizeof last))
        return;
    lstrcpynA(s->info.firstName, first, sizeof s->info.firstName);
    lstrcpynA(s->info.lastName, last, sizeof s->info.lastName);
    char table[128] = "";
    if (!BackNameListAdd(s->nameId, table, sizeof table)) return;
    auto* app = AppGetData(s->book);
    BackTable names = app ? BackTableOpen(app->BookFile, table) : -1;
    // Missing app data and a table that does not open end in the same test; the names already
    // stored stay, only the company is not filled.
    if (names <= 0) return;
    long position = 0;
    BackRecord contact = BackRecSeek(names, 0, s->nameId->id, 1, &position);
    if (contact > 0) {
        // The company control can hold an inner window, which then receives the text; without one
        // the control itself does.
        HWND inner = (HWND)SendDlgItemMessageA(s->window, PHONE_IDC_COMPANY, UTIL_FIELD_INNER, 0, 0);
        AddrSetCompanyText(inner ? inner : Item(s, PHONE_IDC_COMPANY), contact);
        BackRecClose(contact, 0);
    }
    BackTableClose(names, 0);
}

namespace {

// While the picker is up and the dialog is still the one it was opened for.
BOOL PickerUp(HWND dialog, void* state) {
    // The order matters: the state is freed with its dialog, so it must be found in the list of
    // live dialogs before s->picker is read.
    auto* s = (DialDialogState*)state;
    return PhoneFindDialDialog(dialog) == s && s->picker;
}

}  // namespace

void PhoneRunPicker(DialDialogState* s) {
    // While a picker is open a further click does nothing, so one dialog has at most one picker.
    if (BackNameBoxIsEmpty(s->window) || s->picker) return;
    RECT rect;
    GetWindowRect(s->nameBox, &rect);
    s->picker = BackNameBoxCreate(s->dirCache, s->window, PickerDone, s, s->nameId, s->nameResult, &rect);
    if (!s->picker) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The people picker could not be opened.");
        return;
    }
    AppAddModeless(s->picker, 0, 0);
    // The picker is modeless; this loop ends with it, or with the dialog, whichever goes first,
    // and touches nothing of a dialog that is gone.
    HWND dialog = s->window;
    AppRunWhileWaiting(s->book, dialog, PickerUp, s);
}
