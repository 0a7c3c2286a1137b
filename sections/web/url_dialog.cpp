// The web-address card dialog (the section's answer to 5439): title and address over three
// pages, general details, account and custom fields; storing checks the address against the
// other cards, keeps the address register in step and writes the card with its sort keys.
#include "web_private.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modeless.h"
#include "url_open.h"
#include "app_data.h"
#include "app_state.h"
#include "modeless.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "rovuvo_owner.h"
#include "tsutil.h"
#include "url_dialog_private.h"
#include "url_dialog_res.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

const int kTextLimit = 999;
const int kReadLimit = 1000;
const WPARAM kCategorySetup = 1794;
const LPARAM kCategoryStyle = 80;
const int kEndStored = 3;
const DWORD kNameCheckFlags = 1280;
const int kTurnToCard = 0x3008;
const int kDateTimeStyle = UTIL_DATE_SHORT | UTIL_TIME_SHORT;
enum { kConfidentialField = 1, kShowOtherFirst = 39, kOtherLabelFirst = 28, kOtherFirst = 31 };
enum { kCustomLabelFirst = 18, kCustomFirst = 23 };

// Text fields and the controls that show them.
struct TextBinding {
    int field;
    int control;
};
const TextBinding kTexts[] = {
    {URL_F_TITLE, IDC_URL_TITLE},
    {URL_F_ADDRESS, IDC_URL_ADDRESS},
    {URL_F_NOTE, IDC_URL_NOTES},
    {URL_F_CONTACT_NAME, IDC_URL_CONTACT},
    {URL_F_ACCOUNT, IDC_URL_ACCOUNT},
    {URL_F_PASSWORD, IDC_URL_PASSWORD},
    {kOtherLabelFirst, IDC_URL_OTHER_LABEL_1},
    {kOtherLabelFirst + 1, IDC_URL_OTHER_LABEL_2},
    {kOtherLabelFirst + 2, IDC_URL_OTHER_LABEL_3},
    {kOtherFirst, IDC_URL_OTHER_1},
    {kOtherFirst + 1, IDC_URL_OTHER_2},
    {kOtherFirst + 2, IDC_URL_OTHER_3},
    {kCustomLabelFirst, IDC_URL_CUSTOM_LABEL_1},
    {kCustomLabelFirst + 1, 1035},
    {kCustomLabelFirst + 2, 1036},
    {kCustomLabelFirst + 3, 1037},
    {kCustomLabelFirst + 4, IDC_URL_CUSTOM_LABEL_5},
    {kCustomFirst, IDC_URL_CUSTOM_1},
    {kCustomFirst + 1, 1030},
    {kCustomFirst + 2, 1031},
    {kCustomFirst + 3, 1032},
    {kCustomFirst + 4, 1033},
};
// 16-bit flags and their check boxes.
const TextBinding kChecks[] = {
    {kConfidentialField, IDC_URL_CONFIDENTIAL},
    {URL_F_NEED_OTHER, IDC_URL_NEED_OTHER},
    {URL_F_PREFILL, IDC_URL_PREFILL},
};
const int kHideOther[] = {IDC_URL_HIDE_OTHER_1, 1051, 1052};
const int kOtherValues[] = {IDC_URL_OTHER_1, IDC_URL_OTHER_2, IDC_URL_OTHER_3};
// What the "other details" box enables.
const int kOtherRows[] = {IDC_URL_OTHER_LABEL_1, IDC_URL_OTHER_LABEL_2, IDC_URL_OTHER_LABEL_3,
                          IDC_URL_OTHER_1,       IDC_URL_OTHER_2,       IDC_URL_OTHER_3,
                          IDC_URL_HIDE_OTHER_1,  1051,                  1052,
                          IDC_URL_OTHER_LABELS};

std::vector<UrlCardDialog*> g_dialogs;

UrlCardDialog* Find(HWND dialog) { return UrlFindCardInstance(dialog); }

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

void Need(bool ok, const char* what) {
    if (ok) return;
    if (UtilIsErrorPending()) throw UtilGetError();
    UtilRaiseError(1, what);
    throw UtilGetError();
}

HWND Item(const UrlCardDialog* d, int id) { return UrlCardItem(d, id); }

std::string LoadText(UINT id) {
    std::string text;
    if (char* loaded = AppLoadString(UtilGetResourceModule(), id)) {
        text = loaded;
        LocalFree(loaded);
    } else {
        UtilRaiseError(41, id);
        throw UtilGetError();
    }
    return text;
}

std::string ControlText(const UrlCardDialog* d, int id) { return UrlCardItemText(d, id); }

bool Checked(const UrlCardDialog* d, int id) { return SendMessageA(Item(d, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(const UrlCardDialog* d, int id, bool on) {
    SendMessageA(Item(d, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void Show(const UrlCardDialog* d, int id, bool on) {
    if (HWND control = Item(d, id)) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

int Flag(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    int size = BackFieldGetSize(record, field);
    uint32_t flag = 0;
    if (value && size > 0) memcpy(&flag, value, size < (int)sizeof flag ? size : sizeof flag);
    return (int)flag;
}

void Mask(const UrlCardDialog* d, int id, bool masked) {
    HWND edit = Item(d, id);
    if (!edit) return;
    SendMessageA(edit, EM_SETPASSWORDCHAR, masked ? '*' : 0, 0);
    InvalidateRect(edit, nullptr, TRUE);
}

void EnableOtherRows(const UrlCardDialog* d) {
    const bool on = Checked(d, IDC_URL_NEED_OTHER);
    for (int id : kOtherRows) EnableWindow(Item(d, id), on);
}

void EnableOk(const UrlCardDialog* d) {
    const bool titled = GetWindowTextLengthA(Item(d, IDC_URL_TITLE)) > 0;
    EnableWindow(GetDlgItem(d->dialog, IDOK), titled);
    if (d->newCard) EnableWindow(GetDlgItem(d->dialog, IDC_URL_OK_NEW), titled);
}

// When the card was last stored, as the store dates the record.
void ShowStoredDate(UrlCardDialog* d) {
    std::string text = LoadText(IDS_URL_MODIFIED);
    TesDateTime when = {};
    const void* stored = BackFieldGet(d->record, URL_F_DATE, nullptr);
    if (stored && BackFieldGetSize(d->record, URL_F_DATE) >= (int)sizeof when) memcpy(&when, stored, sizeof when);
    char date[151] = "";
    if (stored && UtilIsValidDate(&when) && UtilFormatDate(&when, nullptr, date, kDateTimeStyle, sizeof date))
        text += date;
    else
        text += LoadText(IDS_URL_NEVER_STORED);
    SetWindowTextA(Item(d, IDC_URL_MODIFIED), text.c_str());
}

// Sets every control from the held record, making a record first when there is none.
void FillCard(UrlCardDialog* d) {
    if (!Usable(d->record)) {
        d->record = BackRecCreate(d->section->sectionTable);
        Need(Usable(d->record), "a new web-address card");
        d->newCard = TRUE;
        // A new card opens on its first card tab page.
        const int16_t firstPage = 0;
        Need(BackFieldSet(d->record, URL_F_CURRENT_TAB, &firstPage, 1) != FALSE, "a new card's tab page");
    }
    BackRecord r = d->record;
    for (const TextBinding& t : kTexts) {
        const char* text = (const char*)BackFieldGet(r, t.field, nullptr);
        SetWindowTextA(Item(d, t.control), text ? text : "");
    }
    for (const TextBinding& c : kChecks) Check(d, c.control, Flag(r, c.field) != 0);
    for (int i = 0; i < 3; ++i) {
        // A missing "Show Other" field shows the value.
        const bool shown = !BackFieldGet(r, kShowOtherFirst + i, nullptr) || Flag(r, kShowOtherFirst + i) != 0;
        Check(d, kHideOther[i], !shown);
        Mask(d, kOtherValues[i], !shown);
    }
    Check(d, IDC_URL_HIDE_PASSWORD, true);
    Mask(d, IDC_URL_PASSWORD, true);
    const char* categories = (const char*)BackFieldGet(r, URL_F_CATEGORIES, nullptr);
    SendMessageA(Item(d, IDC_URL_CATEGORIES), UTIL_FIELD_SET_TEXT, 0,
                 (LPARAM)(categories && BackFieldGetSize(r, URL_F_CATEGORIES) > 1 ? categories : ""));
    if (d->newCard) {
        Check(d, IDC_URL_PREFILL, d->state->options.autoFill != 0);
        Check(d, IDC_URL_CONFIDENTIAL, d->state->options.setAcctConfidential != 0);
        Check(d, IDC_URL_CAPTURE, false);
        SetWindowTextA(Item(d, IDC_URL_ADDRESS), LoadText(IDS_URL_NEW_ADDRESS).c_str());
        UrlReleaseContact(d);
        d->lastContact.clear();
    } else {
        SetWindowTextA(d->dialog, LoadText(IDS_URL_EDIT_CAPTION).c_str());
        Show(d, IDC_URL_OK_NEW, false);
        EnableWindow(GetDlgItem(d->dialog, IDC_URL_OK_NEW), FALSE);
        // The contact the card is linked to, and the name it was stored with as the last resolved.
        UrlReleaseContact(d);
        d->contact = UrlGetLinkedContact(d->book, r);
        if (d->contact == -1) d->contact = 0;
        const char* contact = (const char*)BackFieldGet(r, URL_F_CONTACT_NAME, nullptr);
        d->lastContact = contact ? contact : "";
    }
    UrlFillAttachedPage(d);
    ShowStoredDate(d);
    EnableOtherRows(d);
    EnableOk(d);
}

// A card made for another dialog's entry captures no page of its own and keeps no first
// custom field or custom labels: those controls go, and what stood below the capture box on
// the general page closes up over it.
void MadeForAnotherEntry(UrlCardDialog* d) {
    for (int id : {IDC_URL_CAPTURE, IDC_URL_CUSTOM_1, IDC_URL_OPEN_PAGE, IDC_URL_CUSTOM_LABELS}) Show(d, id, false);
    HWND capture = Item(d, IDC_URL_CAPTURE), link = Item(d, IDC_URL_LINK);
    if (!capture || !link) return;
    HWND page = GetParent(capture);
    RECT gone, below;
    GetWindowRect(capture, &gone);
    GetWindowRect(link, &below);
    const int rise = below.top - gone.top;
    if (rise <= 0) return;
    for (int id : {IDC_URL_LINK, IDC_URL_MODIFIED}) {
        HWND control = Item(d, id);
        if (!control || GetParent(control) != page) continue;
        RECT at;
        GetWindowRect(control, &at);
        MapWindowPoints(nullptr, page, (POINT*)&at, 2);
        SetWindowPos(control, nullptr, at.left, at.top - rise, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Init(UrlCardDialog* d) {
    // Over the middle of the window it was opened from, kept on the screen.
    AddrCentreDialog(d->dialog);
    HWND tabs = GetDlgItem(d->dialog, IDC_URL_TABS);
    const struct {
        UINT caption;
        const char* name;
    } kPages[] = {{IDS_URL_PAGE_GENERAL, "GENERALDETAIL"}, {52502, "ACCOUNTCARD"}, {52503, "CUSTOM"}};
    for (int i = 0; i < 3; ++i) {
        LoadText(kPages[i].caption);  // a caption that cannot be loaded is error 41
        Need(UtilAddTabPage(tabs, MAKEINTRESOURCEA(kPages[i].caption), i, nullptr, kPages[i].name) == i,
             kPages[i].name);
    }
    UtilSelectTabPage(tabs, 0);
    for (const TextBinding& t : kTexts) SendMessageA(Item(d, t.control), EM_LIMITTEXT, kTextLimit, 0);
    SendMessageA(Item(d, IDC_URL_NOTES), EM_LIMITTEXT, kTextLimit, 0);
    HWND categories = Item(d, IDC_URL_CATEGORIES);
    Need(categories && SendMessageA(categories, UTIL_FIELD_SETUP, kCategorySetup, kCategoryStyle) != UTIL_CTL_FAIL,
         "categories");
    LRESULT inner = SendMessageA(categories, UTIL_FIELD_INNER, 0, 0);
    if (inner && inner != UTIL_CTL_FAIL) CatFillListBox((HWND)inner);
    // The contact box looks typed names up in the address book of the session's books.
    if (d->cache)
        Need(BackNameCheck(Item(d, IDC_URL_CONTACT), d->cache, kNameCheckFlags, 0, 0, 0) != FALSE, "contact box");
    Check(d, IDC_URL_NEED_OTHER, false);
    if (!d->linkText.empty()) {
        SetWindowTextA(Item(d, IDC_URL_LINK), d->linkText.c_str());
        Check(d, IDC_URL_LINK, true);
    } else {
        Show(d, IDC_URL_LINK, false);
    }
    // The buttons' pictures, their magenta shown as the button face.
    const int kButtons[3] = {IDC_URL_GO, IDC_URL_CONTACT_PICK, IDC_URL_OPEN_PAGE};
    const UINT kPictures[3] = {IDB_URL_GO, IDB_URL_CONTACT_PICK, IDB_URL_OPEN_PAGE};
    for (int i = 0; i < 3; ++i) {
        HBITMAP loaded = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(kPictures[i]));
        d->bitmaps[i] = loaded ? UtilRecolorBitmap(loaded, RGB(255, 0, 255), GetSysColor(COLOR_BTNFACE)) : nullptr;
        if (loaded) DeleteObject(loaded);
        if (!d->bitmaps[i]) {
            UtilRaiseError(6, kPictures[i]);
            throw UtilGetError();
        }
        SendMessageA(Item(d, kButtons[i]), BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)d->bitmaps[i]);
    }
    FillCard(d);
    if (d->notifyWindow) MadeForAnotherEntry(d);
    SetFocus(Item(d, IDC_URL_TITLE));
}

// The address counts for the duplicate check unless it is empty or a bare scheme.
bool RealAddress(const std::string& address) {
    return !address.empty() && address != "http://" && address != "ftp://" && address != "https://";
}

// Another card with this address: ask whether to go on with it instead. 0 stop, 1 go on,
// 2 go on with the other card.
int CheckDuplicate(UrlCardDialog* d, const std::string& address) {
    BackTable table = d->section->sectionTable;
    BackRecord other = BackRecFind(table, URL_F_ADDRESS, address.c_str(), 1);
    if (other == -1) return 0;
    if (other == 0) return 1;
    if ((!d->newCard && BackRecGetId(other) == BackRecGetId(d->record)) || UrlIsPlaceholder(other)) {
        BackRecClose(other, 0);
        return 1;
    }
    std::string caption = LoadText(IDS_URL_DUPLICATE_CAPTION);
    int answer = UtilMessageBox(d->dialog, UtilGetResourceModule(), caption.c_str(), IDS_URL_DUPLICATE,
                                MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
        BackRecClose(other, 0);
        return 0;
    }
    if (answer != IDYES) {
        BackRecClose(other, 0);
        return 1;
    }
    // What was typed goes into the card that already has the address, locked as any edit
    // locks it: a card in use elsewhere asks Retry or Cancel, and Cancel stops the store.
    if (!BackRecIsLocked(other)) {
        int locked = 0;
        try {
            locked = BookLockEntry(d->book, (INT_PTR)other, nullptr);
        } catch (CTesException*) {
            locked = 0;
        }
        if (locked != 1) {
            BackRecClose(other, 0);
            return 0;
        }
    }
    if (d->newCard) BackRecClose(d->record, 0);
    else {
        BackRecRevert(d->record);
        BackRecUnlock(d->record);
        BackRecClose(d->record, 0);
    }
    d->record = other;
    d->newCard = FALSE;
    // The other card's own page is the one attached now.
    UrlReleasePage(d);
    d->page = UrlOpenAttachedPage(other);
    return 2;
}

bool SetText(BackRecord r, int field, const std::string& text) {
    return BackFieldSetText(r, field, 0, text.c_str(), -1) != FALSE;
}
// A flag from a 32-bit word: its low bytes are the value whether the field keeps 2 or 4.
bool SetFlag(BackRecord r, int field, bool on) {
    DWORD value = on ? 1 : 0;
    return BackFieldSet(r, field, &value, 1) != FALSE;
}

bool StoreCategories(UrlCardDialog* d, BackRecord r) {
    HWND categories = Item(d, IDC_URL_CATEGORIES);
    LRESULT length = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    std::string list(2, '\0');
    if (length > 0) {
        list.assign((size_t)length + 2, '\0');
        LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        list.resize((size_t)got < 2 ? 2 : (size_t)got);
    }
    if (!BackFieldSet(r, URL_F_CATEGORIES, list.data(), 1)) return false;
    // Names not yet among the book's categories join them.
    return list.size() <= 2 || list[0] == 0 || CatAddMissingNames(d->book, list.data()) != FALSE;
}

}  // namespace

UrlCardDialog* UrlFindCardInstance(HWND dialog) {
    for (UrlCardDialog* d : g_dialogs)
        if (d->dialog == dialog) return d;
    return nullptr;
}

HWND UrlCardItem(const UrlCardDialog* d, int id) { return UtilGetTabItem(d->dialog, id); }

std::string UrlCardItemText(const UrlCardDialog* d, int id) {
    HWND control = UrlCardItem(d, id);
    if (!control) return std::string();
    std::string text((size_t)kReadLimit + 1, '\0');
    int n = GetWindowTextA(control, &text[0], kReadLimit + 1);
    text.resize((size_t)(n > 0 ? n : 0));
    return text;
}

BOOL UrlCardToRecord(HWND dialog, void* instance) {
    auto* d = (UrlCardDialog*)instance;
    if (!d) d = Find(dialog);
    if (!d || !Usable(d->record)) return FALSE;
    BackRecord r = d->record;
    if (UrlGetCardTabPage(d->state, r, FALSE) == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The card's tab page cannot be told.");
        return FALSE;
    }
    for (const TextBinding& t : kTexts)
        if (!SetText(r, t.field, ControlText(d, t.control))) return FALSE;
    if (!StoreCategories(d, r)) return FALSE;
    for (const TextBinding& c : kChecks)
        if (!SetFlag(r, c.field, Checked(d, c.control))) return FALSE;
    for (int i = 0; i < 3; ++i)
        if (!SetFlag(r, kShowOtherFirst + i, !Checked(d, kHideOther[i]))) return FALSE;
    const DWORD login = !ControlText(d, IDC_URL_ACCOUNT).empty() || !ControlText(d, IDC_URL_PASSWORD).empty();
    if (!BackFieldSet(r, URL_F_NEED_LOGIN, &login, 1)) return FALSE;
    UrlSetIndexKeys(d->state, r);
    return TRUE;
}

BOOL UrlSaveCard(HWND dialog, BOOL noUndo) {
    UrlCardDialog* d = Find(dialog);
    if (!d) return FALSE;
    UtilWaitScope busy;
    BackTable table = d->section->sectionTable;
    // A register that cannot be kept does not keep the card from being stored.
    {
        bool kept = false;
        try {
            kept = UrlRegisterUpdate(dialog, d->record, d->cache, d->newCard) != FALSE;
        } catch (CTesException*) {
        }
        if (!kept) UtilClearError();
    }
    if (!BackTableBeginWrite(table)) return FALSE;
    // A stored card not held by this dialog is locked as any edit locks it: in use elsewhere,
    // Retry or Cancel, and Cancel writes nothing.
    bool ok = d->newCard || BackRecIsLocked(d->record);
    if (!ok) {
        try {
            ok = BookLockEntry(d->book, (INT_PTR)d->record, nullptr) == 1;
        } catch (CTesException*) {
            ok = false;
        }
    }
    ok = ok && UrlCardToRecord(dialog, d);
    // Undo takes a new card away again and gives a stored one its previous contents.
    ok = ok && (noUndo || BookSetUndoWrite(d->book, d->record));
    ok = ok && BackRecWrite(d->record, 1);
    if (!ok) {
        if (!d->newCard) BackRecRevert(d->record);
        BackTableEndWrite(table, 0);
        PumpRaiseEventEvent(d->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        return FALSE;
    }
    if (!BackTableEndWrite(table, 1)) return FALSE;
    // The card is stored from here on: should a later step fail, the dialog that stays open
    // holds a stored card, and OK writes it again instead of making it anew or asking about
    // its own address as another card's.
    d->newCard = FALSE;
    // Links need both ends stored: the contact and a page captured here are linked now.
    if (!UrlUpdateContactLink(d) || !UrlStoreAttachedPage(d)) return FALSE;
    // The card is linked to the entries it was made for while the box stays ticked.
    if (d->linkTarget && Checked(d, IDC_URL_LINK) &&
        !LinkSelectionToEntry(d->book, d->record, (PumpObject*)d->linkTarget, noUndo))
        return FALSE;
    return TRUE;
}

namespace {

// OK and OK-and-new: every failed step leaves the dialog open with its contents.
bool Store(UrlCardDialog* d) {
    const std::string address = ControlText(d, IDC_URL_ADDRESS);
    bool changed = d->newCard;
    if (!d->newCard) {
        const char* stored = (const char*)BackFieldGet(d->record, URL_F_ADDRESS, nullptr);
        changed = !stored || address != stored;
    }
    if (RealAddress(address) && changed) {
        const int duplicate = CheckDuplicate(d, address);
        if (!duplicate) return false;
        // The other card keeps this address already.
        if (duplicate == 2) changed = false;
    }
    if (Checked(d, IDC_URL_CAPTURE)) {
        if (!UrlCapturePage(d)) return false;
    } else if (changed && !d->newCard && Usable(d->page) && !d->pageCaptured) {
        if (!UrlRecapturePage(d)) return false;
    }
    if (!PumpRaiseEventEvent(d->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;
    UtilWaitScope busy;
    // A name typed and never looked up (the box not left) is looked up now.
    if (!UrlResolveContact(d, 1)) return false;
    const bool created = d->newCard;
    if (!UrlSaveCard(d->dialog, FALSE)) return false;
    // The keys moved the tab counts already: the pages are counted again (the book asks for
    // the count it lacks) and shown.
    d->section->pageCount = -1;
    bool noPages = false;
    {
        UtilTrap t127(127);
        const BOOL refreshed = BookRefreshSectionPage(d->book, d->section, -1);
        noPages = t127.Hits() > 0;
        if (!refreshed && !noPages) return false;
        UtilClearError();
    }
    if (!noPages && d->state->options.turnAfterEdit && BackRecGetPos(d->record, d->state->sortIndex) > 0) {
        // The book turns to the stored card, which becomes the list's selection.
        if (!PumpRaiseEventEvent(d->book, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)d->section, nullptr, nullptr)) return false;
        const long page = UrlPageOfRecord(d->state, d->record);
        if (page < 0) return false;
        if (!BookTurnTo(d->book, kTurnToCard, d->section, (int)page, page % 2 == 0 ? 1 : 0)) return false;
        auto* list = (AddrListView*)d->state->listView;
        if (list && AddrListSelectRecord(list, d->record) && list->report) SetFocus(list->report->GetSafeHwnd());
    } else if (!created && !AddrRefreshLinkPane(d->book, d->record)) {
        // A stored card's contact links show in the Address section's link pane.
        return false;
    }
    // The card is stored: it is the section's now. The dialog that asked for it hears of it.
    BackRecUnlock(d->record);
    if (d->notifyWindow) {
        uintptr_t notice[3] = {(uintptr_t)d->notifySection, (uintptr_t)d->notifyWindow, (uintptr_t)d->record};
        // Not heard: the dialog stays open on the stored card, and OK tells again.
        if (!PumpRaiseEventEvent(d->book, PUMP_MSG_LINK_NEW_ENTRY, 0, (LPARAM)notice, nullptr, nullptr)) return false;
    }
    BackRecClose(d->record, 0);
    d->record = 0;
    UrlReleasePage(d);
    UrlReleaseContact(d);
    return true;
}

void End(UrlCardDialog* d, INT_PTR code) {
    d->closed = TRUE;
    if (d->modal) EndDialog(d->dialog, code);
    else DestroyWindow(d->dialog);
}

void Report(HWND dialog) {
    if (UtilIsErrorPending()) UtilReportError(dialog, UtilGetError(), -1);
}

void Command(UrlCardDialog* d, int id, int code) {
    if (code == EN_CHANGE || code == 5) {
        EnableOk(d);
        if (id == IDC_URL_ADDRESS && code == EN_CHANGE) UrlWarnAddressChanged(d);
        return;
    }
    if (id == IDC_URL_CONTACT && code == EN_KILLFOCUS) {
        // A picker open over the box takes the focus from it: the pick resolves the name. A
        // closing dialog looks nothing up.
        if (!d->picker && !d->closed && !UrlResolveContact(d, 0)) Report(d->dialog);
        return;
    }
    switch (id) {
    case IDOK:
        if (Store(d)) End(d, kEndStored);
        else Report(d->dialog);
        return;
    case IDC_URL_OK_NEW:
        SetWindowTextA(GetDlgItem(d->dialog, IDCANCEL), LoadText(1702).c_str());
        if (!Store(d)) {
            Report(d->dialog);
            return;
        }
        FillCard(d);
        SetFocus(Item(d, IDC_URL_TITLE));
        return;
    case IDCANCEL:
        d->closed = TRUE;
        End(d, IDCANCEL);
        return;
    case IDC_URL_GO: {
        std::string address = ControlText(d, IDC_URL_ADDRESS);
        bool opened = true;
        try {
            opened = address.empty() || AppOpenUrl(d->book, address.c_str());
        } catch (CTesException*) {
            opened = false;
        }
        if (!opened) {
            Report(d->dialog);
            UtilClearError();
        }
        return;
    }
    case IDC_URL_NEED_OTHER: EnableOtherRows(d); return;
    case IDC_URL_HIDE_PASSWORD: {
        bool hide = Checked(d, IDC_URL_HIDE_PASSWORD);
        if (!hide) {
            // The password is shown only to whoever knows the book's.
            bool confirmed = false;
            try {
                confirmed = BackConfirmPassword(d->dialog, d->section->sectionTable) != FALSE;
            } catch (CTesException*) {
            }
            if (!confirmed) {
                UtilClearError();
                Check(d, IDC_URL_HIDE_PASSWORD, true);
                hide = true;
            }
        }
        Mask(d, IDC_URL_PASSWORD, hide);
        SetFocus(Item(d, IDC_URL_PASSWORD));
        return;
    }
    case IDC_URL_HIDE_OTHER_1:
    case 1051:
    case 1052: {
        int i = id - IDC_URL_HIDE_OTHER_1;
        Mask(d, kOtherValues[i], Checked(d, id));
        SetFocus(Item(d, kOtherValues[i]));
        return;
    }
    case IDC_URL_CONTACT_PICK:
        UrlPickContact(d);
        Report(d->dialog);
        return;
    case IDC_URL_OPEN_PAGE:
        if (!UrlShowCapturedPage(d)) Report(d->dialog);
        return;
    case IDC_URL_OTHER_LABELS:
    case IDC_URL_CUSTOM_LABELS:
        if (!UrlLabelsDialog(d->dialog, d->dialog, id == IDC_URL_OTHER_LABELS ? 0 : 1)) Report(d->dialog);
        return;
    default: return;
    }
}

void Destroy(UrlCardDialog* d) {
    if (Usable(d->record)) {
        if (!d->newCard) {
            BackRecRevert(d->record);
            BackRecUnlock(d->record);
        }
        BackRecClose(d->record, 0);
        d->record = 0;
    }
    UrlReleasePage(d);
    UrlReleaseContact(d);
    HWND categories = Item(d, IDC_URL_CATEGORIES);
    LRESULT inner = categories ? SendMessageA(categories, UTIL_FIELD_INNER, 0, 0) : 0;
    if (inner && inner != UTIL_CTL_FAIL) CatReleaseListItems((HWND)inner);
    for (HBITMAP& bitmap : d->bitmaps)
        if (bitmap) DeleteObject(bitmap);
    if (d->nameResult) LocalFree(d->nameResult);
    d->nameResult = nullptr;
    if (d->cache) BackDirCacheClose(d->cache);
    if (d->linkTarget) EntryReleaseTempRecord(d->book, (PumpObject*)d->linkTarget);
    // The section's menus come back: it may open a card dialog again.
    PumpRaiseEventEvent(d->book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)d->section, nullptr, nullptr);
    if (!d->modal) AppRemoveModeless(d->dialog);
    g_dialogs.erase(std::remove(g_dialogs.begin(), g_dialogs.end(), d), g_dialogs.end());
    delete d;
}

INT_PTR CALLBACK InnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        UrlCardDialog* d = Find(dialog);
        return UtilAnswerDialogHelp(dialog, lParam, d && !d->newCard ? HELP_ID_URL_CARD : HELP_ID_URL_NEW_CARD);
    }
    switch (message) {
    case WM_INITDIALOG: {
        auto* d = (UrlCardDialog*)lParam;
        d->dialog = dialog;
        g_dialogs.push_back(d);
        try {
            Init(d);
        } catch (CTesException*) {
            if (d->modal) EndDialog(dialog, -1);
            else DestroyWindow(dialog);
        }
        return FALSE;
    }
    case WM_COMMAND: {
        UrlCardDialog* d = Find(dialog);
        if (!d) break;
        try {
            Command(d, LOWORD(wParam), HIWORD(wParam));
        } catch (CTesException*) {
            if (Find(dialog) == d) Report(dialog);
        }
        return TRUE;
    }
    // The category list is the dialog's one owner-drawn control; it reaches here from inside
    // its field host, under the list's own id.
    case WM_DRAWITEM:
        CatDrawListItem(dialog, (const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    case WM_MEASUREITEM:
        CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DESTROY:
        if (UrlCardDialog* d = Find(dialog)) Destroy(d);
        return FALSE;
    default: break;
    }
    // Painting, keys and the rest go to the dialog's default handling.
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK CardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, InnerProc);
}

}  // namespace

HWND UrlFindCardDialog(SectionInstance* section) {
    for (UrlCardDialog* d : g_dialogs)
        if (d->section == section) return d->dialog;
    return nullptr;
}

int UrlOpenCard(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = data ? (SectionInstance*)data[0] : nullptr;
    auto* request = (OpenEntryRequest*)msg->lParam;
    if (!own || !request || request->section != own) return PUMP_CONTINUE;
    UrlSectionState* state = UrlGetState(own);
    if (!state) return PUMP_CONTINUE;
    auto* d = new UrlCardDialog();
    d->section = own;
    d->state = state;
    d->book = msg->window;
    d->modal = request->modal != 0;
    d->record = (BackRecord)request->entry;
    // The dialog lets go of its card when it ends; the caller keeps its own reference.
    if (Usable(d->record) && BackRecIsStored(d->record)) BackRecAddRef(d->record);
    else d->record = 0;
    if (request->linkCaption) d->linkText = request->linkCaption;
    d->linkTarget = request->linkEntry;
    d->notifySection = request->notifySection;
    d->notifyWindow = request->notifyWindow;
    AppData* app = AppGetData(msg->window);
    BackSession session = own->session ? own->session : (app ? app->StoreSession : 0);
    d->cache = session ? BackDirCacheOpen(session) : nullptr;
    // The name look-ups' result buffer, as large as the store says its results are.
    DWORD resultSize = 0;
    if (!BackUserInfoGet(3, &resultSize, sizeof resultSize) || resultSize < sizeof(BackNameResult))
        resultSize = sizeof(BackNameResult);
    d->nameResult = (BackNameResult*)LocalAlloc(LPTR, resultSize);
    if (!d->nameResult) {
        if (d->cache) BackDirCacheClose(d->cache);
        if (Usable(d->record)) BackRecClose(d->record, 0);
        delete d;
        UtilRaiseError(3, (int)resultSize);
        return PUMP_FAIL;
    }
    HWND owner = request->owner ? request->owner : msg->window;
    if (d->modal) {
        INT_PTR code = UtilDialogBox(nullptr, "URL", owner, CardProc, (LPARAM)d);
        request->modal = (int32_t)(int16_t)code;
        if (code == -1) {
            if (!UtilIsErrorPending()) UtilRaiseError(5, "URL");
            return PUMP_FAIL;
        }
        return PUMP_HANDLED;
    }
    HWND dialog = UtilCreateDialog(nullptr, "URL", owner, CardProc, (LPARAM)d);
    if (!dialog || !IsWindow(dialog)) {
        // A dialog that never started leaves its instance to be freed here; one that started
        // and failed freed it on destroy.
        if (std::find(g_dialogs.begin(), g_dialogs.end(), d) != g_dialogs.end()) DestroyWindow(d->dialog);
        else if (d->dialog == nullptr) {
            if (Usable(d->record)) BackRecClose(d->record, 0);
            if (d->cache) BackDirCacheClose(d->cache);
            LocalFree(d->nameResult);
            delete d;
        }
        if (!UtilIsErrorPending()) UtilRaiseError(5, "URL");
        return PUMP_FAIL;
    }
    AppAddModeless(dialog, (uintptr_t)own, (uintptr_t)d->record);
    return PUMP_HANDLED;
}
