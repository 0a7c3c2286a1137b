// The card dialog's contact: the name typed or picked in the contact box is looked up in the
// address book, and the Address entry it names is linked to the card when the card is stored.
#include "url_dialog_private.h"

#include <string.h>

#include "app_data.h"
#include "modeless.h"
#include "modeless.h"
#include "framework/section_instance.h"
#include "sections/address/address.h"
#include "tsutil.h"
#include "url_dialog_res.h"

namespace {

const DWORD kContactLink = 0x400001;
const int kPickKind = 5, kCheckMode = 2, kResolveShown = 4;

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

bool Fail(const char* what) {
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    return false;
}

BackFile BookFileOf(const UrlCardDialog* d) {
    if (d->section && d->section->bookFile) return d->section->bookFile;
    AppData* app = AppGetData(d->book);
    return app ? app->BookFile : 0;
}

// The box shows the program's text without looking it up again.
void PutName(UrlCardDialog* d, const char* name) {
    HWND box = UrlCardItem(d, IDC_URL_CONTACT);
    BackNameBoxEnable(box, 1);
    SetWindowTextA(box, name);
    BackNameBoxEnable(box, 0);
}

// The Address entry the key names becomes the chosen contact.
bool TakeContact(UrlCardDialog* d) {
    char table[sizeof d->nameKey.table] = "";
    if (!BackNameListAdd(&d->nameKey, table, sizeof table)) return Fail("The contact's table is not known.");
    BackTable opened = BackTableOpen(BookFileOf(d), table);
    if (!Usable(opened)) return Fail("The contact's table cannot be opened.");
    long position = 0;
    BackRecord found = BackRecSeek(opened, 0, d->nameKey.id, 1, &position);
    BackTableClose(opened, 0);
    if (!Usable(found)) return Fail("The contact cannot be found.");
    UrlReleaseContact(d);
    d->contact = found;
    return true;
}

// The name the look-up resolved goes into the box and is remembered with its entry.
bool TakeResolvedName(UrlCardDialog* d) {
    char shown[256] = "";
    if (!BackNameResolve(d->cache, &d->nameKey, d->nameResult, kResolveShown, shown, sizeof shown))
        return Fail("The contact's name cannot be resolved.");
    if (!TakeContact(d)) return false;
    PutName(d, shown);
    d->lastContact = shown;
    return true;
}

// The name of the table of the section whose stored id is given.
bool TableOfSection(UrlCardDialog* d, DWORD sectionId, char* table, int size) {
    AppData* app = AppGetData(d->book);
    for (SectionInstance* walk = app ? app->SectionInstances : nullptr; walk; walk = walk->next)
        if (!walk->leafWord && walk->sectionTable > 0 && memcmp(walk->storedId, &sectionId, sizeof sectionId) == 0)
            return BackTableGetName(walk->sectionTable, table, size) != FALSE;
    return false;
}

// A typed name no one in the address book has: the address section offers to make the contact.
// 1 a contact was made and chosen, 2 none was, 0 failure.
int OfferNewContact(UrlCardDialog* d, const std::string& typed) {
    char parts[7][ADDR_NOT_FOUND_PART_SIZE] = {};
    DWORD sectionId = 0;
    int made = 0;
    AddrNotFoundRequest request = {};
    request.cache = d->cache;
    request.sectionOut = &sectionId;
    request.keyOut = d->nameKey.id;
    request.created = &made;
    for (int p = 0; p < 7; ++p) request.parts[p] = parts[p];
    HWND dialog = d->dialog;
    if (!AddrContactNotFoundDialog(dialog, 1, nullptr, &request, typed.c_str())) return 0;
    // The modal run let the user close the card dialog meanwhile.
    if (UrlFindCardInstance(dialog) != d) return 0;
    if (made != 1) return 2;
    if (!TableOfSection(d, sectionId, d->nameKey.table, sizeof d->nameKey.table)) {
        Fail("The new contact's section cannot be found.");
        return 0;
    }
    if (!TakeContact(d)) return 0;
    std::string name = parts[1];
    if (parts[3][0]) name += name.empty() ? parts[3] : std::string(" ") + parts[3];
    if (name.empty()) name = typed;
    PutName(d, name.c_str());
    d->lastContact = name;
    return 1;
}

void PickerDone(HWND, int code, void* data, const char* text) {
    auto* d = (UrlCardDialog*)data;
    if (!d || UrlFindCardInstance(d->dialog) != d) return;
    if (code == BACK_NAME_CLOSING) {
        AppRemoveModeless(d->picker);
        d->picker = nullptr;
        SetFocus(UrlCardItem(d, IDC_URL_CONTACT));
        return;
    }
    if (code != BACK_NAME_PICKED || !text) return;
    try {
        if (!TakeResolvedName(d)) UtilReportError(d->dialog, UtilGetError(), -1);
    } catch (CTesException* e) {
        UtilReportError(d->dialog, e, -1);
    }
}

}  // namespace

void UrlReleaseContact(UrlCardDialog* d) {
    if (Usable(d->contact)) BackRecClose(d->contact, 0);
    d->contact = 0;
}

BOOL UrlResolveContact(UrlCardDialog* d, int mode) {
    const std::string typed = UrlCardItemText(d, IDC_URL_CONTACT);
    if (typed.empty()) {
        UrlReleaseContact(d);
        d->lastContact.clear();
        return TRUE;
    }
    if (typed == d->lastContact) return TRUE;
    if (BackNameBoxGetDir(UrlCardItem(d, IDC_URL_CONTACT))) {
        if (!d->nameResult) return Fail("No name look-up is open.");
        const int found =
            BackNamePick(d->dialog, d->cache, kPickKind, kCheckMode, typed.c_str(), &d->nameKey, d->nameResult, 1);
        if (found != 1 && found != 15) return Fail("The contact's name could not be looked up.");
        return TakeResolvedName(d);
    }
    if (mode == 0) {
        UrlReleaseContact(d);
        return TRUE;
    }
    const int offered = OfferNewContact(d, typed);
    if (offered == 2) UrlReleaseContact(d);
    return offered != 0;
}

namespace {

// While the picker is up and the dialog is still the one it was opened for.
BOOL PickerUp(HWND dialog, void* state) {
    auto* s = (UrlCardDialog*)state;
    return UrlFindCardInstance(dialog) == s && s->picker;
}

}  // namespace

void UrlPickContact(UrlCardDialog* d) {
    if (BackNamePickerIsOpen(d->dialog) || d->picker) return;
    if (!d->cache || !d->nameResult) {
        UtilRaiseError(1, "No address book is open to pick a contact from.");
        return;
    }
    RECT rect;
    GetWindowRect(UrlCardItem(d, IDC_URL_CONTACT), &rect);
    d->picker = BackNameBoxCreate(d->cache, d->dialog, PickerDone, d, &d->nameKey, d->nameResult, &rect);
    if (!d->picker) {
        Fail("The contact picker could not be opened.");
        return;
    }
    AppAddModeless(d->picker, 0, 0);
    // The loop ends with the picker or with the dialog, whichever goes first, and touches
    // nothing of a dialog that is gone.
    HWND dialog = d->dialog;
    HWND picker = d->picker;
    AppRunWhileWaiting(d->book, dialog, PickerUp, d);
    if (!UrlFindCardInstance(dialog) && IsWindow(picker)) {
        AppRemoveModeless(picker);
        DestroyWindow(picker);
    }
}

BOOL UrlUpdateContactLink(UrlCardDialog* d) {
    BackRecord card = d->record;
    BackRecord current = UrlGetLinkedContact(d->book, card);
    if (current == -1) return FALSE;
    bool ok = true;
    if (Usable(current) && Usable(d->contact) && BackRecGetId(current) == BackRecGetId(d->contact)) {
        BackRecClose(current, 0);
        return TRUE;
    }
    if (Usable(current)) {
        ok = BackLinkRemove(card, current, kContactLink) != FALSE;
        BackRecClose(current, 0);
    }
    if (ok && Usable(d->contact)) ok = BackLinkCreate(card, d->contact, kContactLink, kContactLink) != FALSE;
    return ok;
}
