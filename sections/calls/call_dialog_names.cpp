// The call dialog's name box: what was typed or picked becomes a first and last name and,
// when the directory knows the person, the contact whose numbers the page offers and to
// whom the call is linked.
#include <string.h>

#include <string>

#include "app_data.h"
#include "modeless.h"
#include "modeless.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "call_dialog_private.h"
#include "entry/entry_handlers.h"
#include "sections/address/address.h"
#include "sections/address/address_formats.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// Keeps the text of the name box, the first and last name, and the contact's key, table and record
// in step. CallResolveContactName does this for typed text, PickerDone for a pick in the modeless
// picker, and CallTakeContactFromPage for the entry selected on the page. The first two turn the
// key into a table name and open the record through OpenContact; OfferContact then raises an event
// with the contact's phone fields. CallOpenPicker waits in a message loop that ends once
// PickerDone clears the picker or the dialog goes.
const DWORD kAddressSectionType = 1024;
const UINT kCompanySetup = 6663;
const UINT kAttachPicker = 6334;
const int kNamePartFirst = 5, kNamePartLast = 6, kNamePartShown = 4;

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// A field without text reads as an empty string, since a std::string must not be built from a null
// pointer.
std::string Field(BackRecord r, int field) {
    const char* text = BackFieldGetText(r, field, 0);
    return text ? text : "";
}

// The contact's table and record by the key the directory gave; the previous ones go.
bool OpenContact(CallDialogState* s, const char* table) {
    AppData* app = AppGetData(s->book);
    // Without application data the table counts as failed to open, so both cases share the error
    // below.
    BackTable opened = app ? BackTableOpen(app->BookFile, table) : -1;
    if (opened == -1 || opened == 0) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The contact's table cannot be opened.");
        return false;
    }
    // The old table is closed only after the new one has opened, so a failed open leaves the
    // previous contact in place.
    if (Usable(s->contactTable)) BackTableClose(s->contactTable, 0);
    s->contactTable = opened;
    // The numbers offered stay until the next contact's are: only the record is released.
    CallReplaceContactRecord(s, 0);
    long position = 0;
    // The old record is already released here: a failed seek leaves the new table open and no
    // contact record.
    BackRecord found = BackRecSeek(opened, 0, s->contactKey->id, 1, &position);
    if (!Usable(found)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The contact cannot be found.");
        return false;
    }
    CallReplaceContactRecord(s, found);
    return true;
}

void ShowNames(CallDialogState* s) {
    BackNameBoxEnable(s->nameBox, 1);
    SetWindowTextA(s->nameBox, CallShownName(s->firstName, s->lastName).c_str());
    BackNameBoxEnable(s->nameBox, 0);
}

// The company of the contact and its numbers offered again, as a pick from the list does.
void OfferContact(CallDialogState* s) {
    BackRecord contact = s->contactRecord;
    if (!Usable(contact)) return;
    HWND company = CallItem(s, IDC_CALL_COMPANY);
    // The text goes to the field's inner window when it has one, otherwise to the field itself.
    LRESULT inner = SendMessageA(company, UTIL_FIELD_INNER, 0, 0);
    AddrSetCompanyText(inner && inner != UTIL_CTL_FAIL ? (HWND)inner : company, contact);
    ContactPhoneBlock block = {};
    block.targetWindow = s->window;
    block.contactRecord = (INT_PTR)contact;
    block.phoneFieldIds[0] = ADDR_F_PHONE;
    block.countryFieldId = ADDR_F_COUNTRY;
    // One field id is enough although a contact has many numbers, because the numbers are slots of
    // that one field.
    block.phoneFieldCount = 1;
    // The country meant is that of the address the contact uses, as the Address section's
    // own offer of a contact gives it.
    short selector = 0;
    // A field shorter than the selector is not read, and the selector then stays 0.
    if (BackFieldGetSize(contact, ADDR_F_CURRENT_ADDRESS) >= (int)sizeof selector)
        if (const void* value = BackFieldGet(contact, ADDR_F_CURRENT_ADDRESS, nullptr))
            memcpy(&selector, value, sizeof selector);
    block.addressPage = (DWORD)AddrSelectorToPage(selector);
    block.sectionView = EntryFindSectionView(s->book, contact);
    PumpRaiseEventEvent(s->book, PHONE_MSG_CONTACT_CHOSEN, 0, (LPARAM)&block, nullptr, nullptr);
}

// The contact made by the contact-not-found dialog: its table is the section's, its key given.
bool TableOfSection(CallDialogState* s, DWORD sectionId, char* table, int size) {
    AppData* app = AppGetData(s->book);
    // The first section with a table and a matching id wins. If none matches, the name buffer is
    // left untouched and the answer is false.
    for (SectionInstance* walk = app ? app->SectionInstances : nullptr; walk; walk = walk->next)
        if (!walk->leafWord && walk->sectionTable > 0 && memcmp(walk->storedId, &sectionId, sizeof sectionId) == 0)
            return BackTableGetName(walk->sectionTable, table, size) != FALSE;
    return false;
}

void PickerDone(HWND, int code, void* data, const char* text) {
    auto* s = (CallDialogState*)data;
    if (!s || !CallFindDialog(s->window)) return;
    // Clearing s->picker is what ends the loop in CallOpenPicker, through PickerUp; it also lets
    // the picker be opened again.
    if (code == BACK_NAME_CLOSING) {
        AppRemoveModeless(s->picker);
        s->picker = nullptr;
        SetFocus(s->nameBox);
        return;
    }
    if (code != BACK_NAME_PICKED || !text) return;
    try {
        char shown[256] = "";
        BackNameResolve(s->dirCache, s->contactKey, s->nameResult, kNamePartShown, shown, sizeof shown);
        BackNameBoxEnable(s->nameBox, 1);
        // When no shown form can be resolved, the text the picker passed is used instead.
        SetWindowTextA(s->nameBox, shown[0] ? shown : text);
        BackNameBoxEnable(s->nameBox, 0);
        char table[128] = "";
        // The key filled by the picker gives the table name, and OpenContact needs both that name
        // and the key's id.
        if (!BackNameListAdd(s->contactKey, table, sizeof table) || !OpenContact(s, table)) {
            CallReportError(s->window);
            return;
        }
        s->firstName = Field(s->contactRecord, ADDR_F_FIRST_NAME);
        s->lastName = Field(s->contactRecord, ADDR_F_LAST_NAME);
        s->prevFirstName = s->firstName;
        s->prevLastName = s->lastName;
        OfferContact(s);
    } catch (CTesException*) {
        CallReportError(s->window);
    }
}

}  // namespace

// Sets up the company field, then raises an event with the dialog window, the name box and the
// field's inner window. FALSE means that either step failed.
BOOL CallAttachCompanyList(CallDialogState* s) {
    HWND company = CallItem(s, IDC_CALL_COMPANY);
    if (SendMessageA(company, UTIL_FIELD_SETUP, kCompanySetup, 4) == UTIL_CTL_FAIL) {
        UtilRaiseError(5, "company control 109");
        return FALSE;
    }
    // The array lives on the stack and holds only for the time of the event. The dialog window
    // comes first, and CallOnContactChosen reads the window from the same place.
    uintptr_t request[3] = {(uintptr_t)s->window, (uintptr_t)s->nameBox,
                            (uintptr_t)SendMessageA(company, UTIL_FIELD_INNER, 0, 0)};
    return PumpRaiseEventEvent(s->book, kAttachPicker, 0, (LPARAM)request, nullptr, nullptr) != 0;
}

// Turns the typed name into names and, where possible, an open contact record. TRUE does not
// promise a contact: an empty name or one left as plain text also succeeds. FALSE means a lookup
// failed, the contact-not-found dialog gave no answer or the call dialog was closed. The prompt
// flag allows that dialog; the force flag repeats a lookup even when the text has not changed.
BOOL CallResolveContactName(CallDialogState* s, BOOL prompt, BOOL force) {
    // 1
    std::string typed = CallItemText(s, IDC_CALL_NAME);
    // 2
    if (typed.empty()) {
        // An empty box over empty names needs no work; otherwise the user has erased the name, and
        // the contact goes with it.
        if (s->firstName.empty() && s->lastName.empty()) return TRUE;
        CallForgetContact(s);
        s->firstName.clear();
        s->lastName.clear();
        return TRUE;
    }
    bool created = false;
    std::string resolvedFirst, resolvedLast;
    if (BackNameBoxGetDir(s->nameBox)) {
        // 3
        s->prevFirstName = s->firstName;
        s->prevLastName = s->lastName;
        // Text that still equals the shown form of the stored names needs no new lookup. With only
        // the last name Lee stored, Lee in the box returns here, while Lees goes on.
        if (!force && (!s->firstName.empty() || !s->lastName.empty()) &&
            typed == CallShownName(s->firstName, s->lastName))
            return TRUE;
        int picked = BackNamePick(s->window, s->dirCache, 5, 1, typed.c_str(), s->contactKey, s->nameResult, 1);
        // Both 1 and 15 count as a pick; any other answer ends the method with the stored names
        // unchanged.
        if (picked != 1 && picked != 15) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The name could not be looked up.");
            return FALSE;
        }
        // 5
        char first[256] = "", last[256] = "";
        // Both parts must resolve before either is used, so a half-resolved name never reaches the
        // state.
        if (!BackNameResolve(s->dirCache, s->contactKey, s->nameResult, kNamePartFirst, first, sizeof first) ||
            !BackNameResolve(s->dirCache, s->contactKey, s->nameResult, kNamePartLast, last, sizeof last)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The name could not be resolved.");
            return FALSE;
        }
        resolvedFirst = first;
        resolvedLast = last;
    } else {
        // 4
        if (!prompt) {
            // Without the prompt an unknown name is accepted as it stands, but the contact held
            // before is dropped so the call is not tied to the wrong person.
            CallForgetContact(s);
            return TRUE;
        }
        char parts[7][ADDR_NOT_FOUND_PART_SIZE] = {};
        std::string area = CallItemText(s, IDC_CALL_AREA_CODE), number = CallItemText(s, IDC_CALL_NUMBER);
        // Area 212 and number 5551234 give (212) 5551234; without an area the number stands alone,
        // and without a number the area is left out too.
        std::string phone = number.empty() ? std::string() : area.empty() ? number : "(" + area + ") " + number;
        // A phone text too long for the part is cut to fit and still ends in a terminator.
        lstrcpynA(parts[6], phone.c_str(), ADDR_NOT_FOUND_PART_SIZE);
        int made = 0;
        AddrNotFoundRequest request = {};
        request.cache = s->dirCache;
        // The dialog writes the section id and the record id straight into the state, while the
        // made flag tells whether a contact was created.
        request.sectionOut = &s->contactSectionId;
        request.keyOut = s->contactKey->id;
        request.created = &made;
        request.phoneMode = 1;
        for (int p = 0; p < 7; ++p) request.parts[p] = parts[p];
        HWND dialog = s->window;
        if (!AddrContactNotFoundDialog(dialog, 1, nullptr, &request, typed.c_str())) return FALSE;
        // The modal run let the user close the call dialog meanwhile.
        if (CallFindDialog(dialog) != s) return FALSE;
        // The dialog ended without making a contact: the names it holds are still taken and shown,
        // but the call stays without a contact, and this counts as success.
        if (made != 1) {
            CallForgetContact(s);
            s->firstName = parts[1];
            s->lastName = parts[3];
            ShowNames(s);
            return TRUE;
        }
        created = true;
        // The dialog gives only a section and a record id, so the table name must be added before
        // the key can be used in step 7.
        if (!TableOfSection(s, s->contactSectionId, s->contactKey->table, sizeof s->contactKey->table)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The new contact's section cannot be found.");
            return FALSE;
        }
        resolvedFirst = parts[1];
        resolvedLast = parts[3];
    }
    bool changed = resolvedFirst != s->firstName || resolvedLast != s->lastName;
    // 6: only a contact just made from what was typed is worth asking about; a name the
    // directory knows takes the directory's spelling.
    if (created && prompt && changed) {
        // The parts are copied into strings before the structure is deleted.
        FullNameParts* split = new FullNameParts();
        BookSplitFullName(split, typed.c_str());
        std::string splitFirst = split->first, splitLast = split->last;
        delete split;
        if (splitFirst != resolvedFirst || splitLast != resolvedLast) {
            std::string shown = CallShownName(resolvedFirst, resolvedLast);
            // Yes takes the names of the new contact. No keeps the names already stored or, if
            // there are none, takes the two parts split from the typed text.
            int answer = UtilMessageBox(s->window, nullptr, nullptr, IDS_CALL_NAME_DIFFERS, MB_YESNO | MB_ICONQUESTION,
                                        typed.c_str(), shown.c_str(), shown.c_str());
            if (answer == IDYES) {
                s->firstName = resolvedFirst;
                s->lastName = resolvedLast;
            } else if (s->firstName.empty() && s->lastName.empty()) {
                s->firstName = splitFirst;
                s->lastName = splitLast;
            }
        } else {
            s->firstName = splitFirst;
            s->lastName = splitLast;
        }
    } else if (changed) {
        s->firstName = resolvedFirst;
        s->lastName = resolvedLast;
    }
    // 7
    char table[128] = "";
    // Both ways of finding a contact meet here, so the record opened belongs to the key just set.
    // The names may already have changed when this fails.
    if (!BackNameListAdd(s->contactKey, table, sizeof table) || !OpenContact(s, table)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The contact cannot be found.");
        return FALSE;
    }
    // 8
    if (s->firstName.empty() && s->lastName.empty()) {
        // The contact has no personal name, so the box is emptied; marking a change makes its
        // numbers be offered below.
        SetWindowTextA(s->nameBox, "");
        changed = true;
    }
    // With the prompt on, as when saving, the numbers are not offered again, since that could
    // overwrite the number in the dialog.
    if (!prompt && changed) OfferContact(s);
    // 9
    s->prevFirstName = s->firstName;
    s->prevLastName = s->lastName;
    return TRUE;
}

namespace {

// While the picker is up and the dialog is still the one it was opened for.
BOOL PickerUp(HWND dialog, void* state) {
    auto* s = (CallDialogState*)state;
    // The state is compared as a bare pointer first and read only if the dialog still owns it;
    // swapping the two tests would read freed memory after a close.
    return CallFindDialog(dialog) == s && s->picker;
}

}  // namespace

void CallOpenPicker(CallDialogState* s) {
    // The second test allows one picker at a time for each dialog.
    if (BackNameBoxIsEmpty(s->window) || s->picker) return;
    RECT rect;
    GetWindowRect(s->nameBox, &rect);
    // The picker gets the state's own key and result, which PickerDone reads when a name is
    // picked.
    s->picker = BackNameBoxCreate(s->dirCache, s->window, PickerDone, s, s->contactKey, s->nameResult, &rect);
    if (!s->picker) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The people picker could not be opened.");
        CallReportError(s->window);
        return;
    }
    AppAddModeless(s->picker, 0, 0);
    // The loop ends with the picker or with the dialog, whichever goes first, and touches
    // nothing of a dialog that is gone.
    HWND dialog = s->window;
    HWND picker = s->picker;
    // This does not return until PickerUp turns false, so the state may be gone afterwards; only
    // the copied handles are used from here on.
    AppRunWhileWaiting(s->book, dialog, PickerUp, s);
    // A dialog closed under its picker leaves the picker behind: it goes too.
    if (!CallFindDialog(dialog) && IsWindow(picker)) {
        AppRemoveModeless(picker);
        DestroyWindow(picker);
    }
}

// The first word at wParam names the dialog meant. A window that is no call dialog lets the
// message go on to other handlers; a known dialog ends it, even if the record is not usable.
int CallOnContactChosen(PumpMsg* msg, uintptr_t*) {
    auto* request = (const uintptr_t*)msg->wParam;
    CallDialogState* s = request ? CallFindDialog((HWND)request[0]) : nullptr;
    if (!s) return PUMP_CONTINUE;
    auto record = (BackRecord)msg->lParam;
    if (Usable(record)) {
        if (const char* first = BackFieldGetText(record, ADDR_F_FIRST_NAME, 0)) s->firstName = first;
        if (const char* last = BackFieldGetText(record, ADDR_F_LAST_NAME, 0)) s->lastName = last;
        // The numbers of this contact came just before (6338): they stay offered.
        BackRecAddRef(record);
        // The reference added above belongs to the state, so the record outlives the sender's own
        // use of it.
        CallReplaceContactRecord(s, record);
        s->prevFirstName = s->firstName;
        s->prevLastName = s->lastName;
    }
    return PUMP_HANDLED;
}

// Fills the contact from the selection in the source page. No source, no selection and no usable
// entry all return TRUE, because a call may start without a contact. Only the first selected entry
// is used.
BOOL CallTakeContactFromPage(CallDialogState* s) {
    // 1
    if (!s->contactSource) return TRUE;
    // 2
    auto* part = (PumpSelectionPart*)s->contactSource;
    SelectionNode* node = SelBeginForward(s->book, part);
    if (!node || node == (SelectionNode*)-1) return TRUE;
    auto entry = (BackRecord)node->entry;
    if (!Usable(entry)) return TRUE;
    // 3
    s->contactPhones.contactRecord = (INT_PTR)entry;
    // The entry is noted before the event is raised, so it stays the phone contact even if no
    // section answers.
    CallKeepPhonesContact(s);
    EntrySectionView* view = EntryFindSectionView(s->book, entry);
    s->contactFromPage = TRUE;
    // 4
    EntryNumbersRequest request = {};
    request.sectionView = view;
    request.nameBox = s->nameBox;
    request.company = CallItem(s, IDC_CALL_COMPANY);
    request.country = CallItem(s, IDC_CALL_COUNTRY);
    request.areaCode = CallItem(s, IDC_CALL_AREA_CODE);
    request.number = CallItem(s, IDC_CALL_NUMBER);
    request.useCodes = CallItem(s, IDC_CALL_USE_CODES);
    request.extension = CallItem(s, IDC_CALL_EXTENSION);
    request.phones.targetWindow = s->window;
    request.phones.contactRecord = (INT_PTR)entry;
    request.numberCombo = CallItem(s, IDC_CALL_NUMBERS);
    // 5
    if (PumpRaiseEventEvent(s->book, PHONE_MSG_ENTRY_NUMBERS, 0, (LPARAM)&request, nullptr, nullptr)) {
        s->contactPhones = request.phones;
        // Copying the answered block may have replaced the contact, so the entry is put back as
        // the one the numbers belong to.
        s->contactPhones.contactRecord = (INT_PTR)entry;
        CallKeepPhonesContact(s);
        auto* section = (SectionInstance*)view;
        // The name field ids are those of the Address section; for an entry of another section
        // they would read unrelated fields.
        if (section && section->type == kAddressSectionType) {
            if (const char* first = BackFieldGetText(entry, ADDR_F_FIRST_NAME, 0)) s->firstName = first;
            if (const char* last = BackFieldGetText(entry, ADDR_F_LAST_NAME, 0)) s->lastName = last;
            BackRecAddRef(entry);
            CallReplaceContactRecord(s, entry);
        }
    }
    return TRUE;
}
