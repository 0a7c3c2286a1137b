// The address entry dialog "ADDRESS": opened for one contact of an Address section (or a
// new one), it shows the name, categories and notes itself and the addresses on its pages,
// and on OK writes every control into the record, stores it and shows it in the book.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "address_cards.h"
#include "address_dialog_private.h"
#include "app_data.h"
#include "book.h"
#include "book_handlers.h"
#include "bookfile.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "entry/entry_handlers.h"
#include "pump.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "modeless.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

// Runs the entry dialog from opening to release, and also holds the save sequence for an entry
// edited in the list. AddrEntryDialogOpen links a zeroed AddrEntryDialog into g_dialogs before it
// creates the window; later messages find it again through AddrEntryDialogFind. Init builds the
// pages and calls Load, Command routes the controls, and Save has Write collect and store the
// record before it brings the book up to date. Failing steps throw through Need, so the order of
// steps decides what is already done when one fails. Destroy releases what the dialog holds, but
// the structure itself is freed there only when the dialog is modeless; the opener frees a modal
// one.
AddrEntryDialog* g_dialogs = nullptr;

// Throws if a step failed. The text in what is used only when the failing call left no error of
// its own pending.
void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

// The dialog's own texts and the fields they show.
struct OwnText {
    int control;
    int field;
    // Load applies this limit. At most 1000 characters plus the closing zero fit the 1001-byte
    // buffer that ControlText fills on saving.
    int limit;
};
const OwnText kOwnTexts[] = {
    {IDC_ADDR_TITLE, ADDR_F_TITLE, 1000}, {IDC_ADDR_FIRST, ADDR_F_FIRST_NAME, 1000},
    {IDC_ADDR_MIDDLE, ADDR_F_MIDDLE_NAME, 1000}, {IDC_ADDR_LAST, ADDR_F_LAST_NAME, 1000},
    {IDC_ADDR_SUFFIX, ADDR_F_SUFFIX, 1000}, {IDC_ADDR_NOTES, ADDR_F_NOTES, 999},
    {IDC_ADDR_FREETIME, ADDR_F_FREETIME_URL, 1000},
};
const OwnText kGeneralTexts[] = {
    {IDC_ADDR_MAILMERGE, ADDR_F_MAIL_MERGE_NAME, 1000},
    {IDC_ADDR_CHILDREN, ADDR_F_CHILDREN, 1000},
    {IDC_ADDR_SPOUSE, ADDR_F_SPOUSE, 1000},
};
// One setup value for each custom row, taken by row number in SetUpGeneralPage.
const WORD kCustomSetup[6] = {0x8B05, 0x8D05, 0x8F05, 0x9105, 0x9305, 0x9505};

// Each kind is passed both when its date is stored and when the Anniversary entry is synchronised,
// so the two calls must go on using the same constant.
const DWORD kBirthdayKind = 0x80001;
const DWORD kAnniversaryKind = 0x100001;

HWND Tabs(AddrEntryDialog* dlg) { return GetDlgItem(dlg->dialog, IDC_ADDR_TABS); }

std::string LoadText(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

// Both ends are included, so the string resources from first to last must have consecutive
// numbers.
void FillCombo(HWND dialog, int control, UINT first, UINT last) {
    HWND combo = GetDlgItem(dialog, control);
    for (UINT id = first; id <= last; ++id) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)LoadText(id).c_str());
}

short ReadShort(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    Need(value != nullptr, "BackFieldGet");
    short v = 0;
    // Copying the bytes makes no demand on the alignment of the store's pointer.
    memcpy(&v, value, sizeof v);
    return v;
}

// The value is narrowed to 16 bits, the size ReadShort takes back.
BOOL WriteShort(BackRecord record, int field, int value) {
    short v = (short)value;
    return BackFieldSet(record, field, &v, (int)sizeof v);
}

// A number with no control behind it gives a null window and a length of 0, so gaps in the ranges
// AnyText walks count as empty.
bool HasText(HWND window, int id) { return GetWindowTextLengthA(GetDlgItem(window, id)) > 0; }

// Some control of the dialog or its first three pages holds text.
bool AnyText(AddrEntryDialog* dlg) {
    struct Range {
        HWND window;
        int first;
        int last;
    };
    HWND page0 = AddrEntryPageWindow(dlg, 0), page1 = AddrEntryPageWindow(dlg, 1), page2 = AddrEntryPageWindow(dlg, 2);
    const Range ranges[] = {{dlg->dialog, 1001, 1005}, {page0, 1101, 1117}, {page1, 1201, 1213}, {page2, 1301, 1304}};
    // A page without a window is skipped instead of being searched. Text on the extra pages is not
    // looked at, so it does not enable OK by itself.
    for (const Range& r : ranges)
        if (r.window)
            for (int id = r.first; id <= r.last; ++id)
                if (HasText(r.window, id)) return true;
    if (HasText(dlg->dialog, IDC_ADDR_TITLE) || HasText(dlg->dialog, IDC_ADDR_SUFFIX)) return true;
    return (page0 && (AddrMultiValueHasText(GetDlgItem(page0, 701), ADDR_ROWS_PHONE) ||
                      AddrMultiValueHasText(GetDlgItem(page0, 709), ADDR_ROWS_EMAIL) ||
                      AddrMultiValueHasText(GetDlgItem(page0, 713), ADDR_ROWS_WEB))) ||
           (page2 && AddrMultiValueHasText(GetDlgItem(page2, 906), ADDR_ROWS_CUSTOM));
}

void UpdateOkButtons(AddrEntryDialog* dlg) {
    // Save and New additionally needs a new entry; editing an existing one leaves it disabled
    // whatever the controls hold.
    bool any = AnyText(dlg);
    EnableWindow(GetDlgItem(dlg->dialog, IDOK), any);
    EnableWindow(GetDlgItem(dlg->dialog, IDC_ADDR_SAVE_NEW), any && dlg->isNew);
}

// ---- loading ----

void LoadGeneralPage(AddrEntryDialog* dlg) {
    HWND page = AddrEntryPageWindow(dlg, 2);
    for (const OwnText& t : kGeneralTexts) AddrSetDlgItemFromField(page, t.control, dlg->record, t.field);
    AddrSetDlgItemFromFieldText(page, IDC_ADDR_BUDDY, dlg->record, ADDR_F_BUDDY_NAME, 0);
    Need(AddrSetDateControl(page, IDC_ADDR_BIRTHDAY, dlg->record, ADDR_F_BIRTHDAY), "AddrSetDateControl");
    Need(AddrSetDateControl(page, IDC_ADDR_ANNIVERSARY, dlg->record, ADDR_F_ANNIVERSARY), "AddrSetDateControl");
    // The custom controls are two numbers apart: row 2 is IDC_ADDR_CUSTOM_0 + 4. Their labels in
    // SetUpGeneralPage are one apart.
    for (int k = 0; k < 6; ++k)
        Need(AddrMultiValueFill(GetDlgItem(page, IDC_ADDR_CUSTOM_0 + 2 * k), dlg, ADDR_ROWS_CUSTOM, 1),
             "AddrMultiValueFill");
    Need(AddrVisibleCustomLoad(page, dlg->record), "AddrVisibleCustomLoad");
}

// Serves both the start of the dialog and the next empty entry after Save and New. A zero record
// is the sign to create one, which is why Save zeroes it first.
void Load(AddrEntryDialog* dlg) {
    if (!dlg->record) {
        dlg->record = BackRecCreate(dlg->section->sectionTable);
        Need(dlg->record > 0, "BackRecCreate");
        dlg->isNew = TRUE;
    }
    HWND d = dlg->dialog;
    for (const OwnText& t : kOwnTexts) {
        // Title and suffix are combo boxes and need their own limit message; the other controls
        // are edit fields.
        SendDlgItemMessageA(d, t.control, t.control == IDC_ADDR_TITLE || t.control == IDC_ADDR_SUFFIX ? CB_LIMITTEXT
                                                                                                     : EM_LIMITTEXT,
                            (WPARAM)t.limit, 0);
        Need(AddrSetDlgItemFromField(d, t.control, dlg->record, t.field), "AddrSetDlgItemFromField");
    }
    const char* categories = (const char*)BackFieldGet(dlg->record, ADDR_F_CATEGORIES, nullptr);
    Need(categories != nullptr, "BackFieldGet");
    SendDlgItemMessageA(d, IDC_ADDR_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)categories);
    HWND schedule = GetDlgItem(d, IDC_ADDR_SCHED_EMAIL);
    Need(AddrMultiValueFill(schedule, dlg, ADDR_ROWS_EMAIL, 1), "AddrMultiValueFill");
    short row = ReadShort(dlg->record, ADDR_F_SCHEDULING_EMAIL);
    // The list has rows 0 to 5. A stored row outside them, such as 6, becomes -1, which clears the
    // selection.
    SendMessageA(schedule, CB_SETCURSEL, (WPARAM)(row >= 0 && row < 6 ? row : -1), 0);
    CheckDlgButton(d, IDC_ADDR_PRIVATE, ReadShort(dlg->record, ADDR_F_CONFIDENTIAL) ? BST_CHECKED : BST_UNCHECKED);
    // A new entry starts with the view's setting, and an existing one shows what its own record
    // says.
    int track = dlg->isNew ? dlg->view->options.trackActivities : ReadShort(dlg->record, ADDR_F_TRACK_ACTIVITIES);
    CheckDlgButton(d, IDC_ADDR_TRACK, track ? BST_CHECKED : BST_UNCHECKED);
    Need(AddrEntryFillAddressPage(dlg, AddrEntryPageWindow(dlg, 0), TRUE, 0, 1), "AddrEntryFillAddressPage");
    Need(AddrEntryFillAddressPage(dlg, AddrEntryPageWindow(dlg, 1), FALSE, 1, 1), "AddrEntryFillAddressPage");
    LoadGeneralPage(dlg);
}

void SetUpGeneralPage(AddrEntryDialog* dlg) {
    // Has to run before Load, which fills the controls set up here.
    HWND page = AddrEntryPageWindow(dlg, 2);
    Need(SendDlgItemMessageA(page, IDC_ADDR_BIRTHDAY, UTIL_FIELD_SETUP, 0x8604, 0) != -1, "date control 901");
    Need(SendDlgItemMessageA(page, IDC_ADDR_ANNIVERSARY, UTIL_FIELD_SETUP, 0x8804, 0) != -1, "date control 903");
    for (int k = 0; k < 6; ++k)
        Need(AddrMultiValueSetUp(dlg, GetDlgItem(page, IDC_ADDR_CUSTOM_0 + 2 * k), kCustomSetup[k],
                                 GetDlgItem(page, IDC_ADDR_G_ROW_LABEL_0 + k)),
             "AddrMultiValueSetUp");
    // This control sits on the dialog itself, not on the general page, but is a multi-value
    // control like the custom rows.
    Need(AddrMultiValueSetUp(dlg, GetDlgItem(dlg->dialog, IDC_ADDR_SCHED_EMAIL), 0x5D05,
                             GetDlgItem(dlg->dialog, IDC_ADDR_SCHED_LABEL)),
         "AddrMultiValueSetUp");
    SendDlgItemMessageA(dlg->dialog, IDC_ADDR_NOTES, EM_LIMITTEXT, 999, 0);
}

void Init(HWND dialog, AddrEntryDialog* dlg) {
    // AddrEntryDialogFind compares this handle, so until it is set no message reaches this entry's
    // data.
    dlg->dialog = dialog;
    AddrCentreDialog(dialog);
    HWND tabs = Tabs(dlg);
    static const char* const kTemplates[3] = {"ADDRESSBUSINESS", "ADDRESSHOME", "ADDRESSGENERAL"};
    // The pages come before anything else that uses them, and each must land on the index asked
    // for, since the rest of the code fetches them as pages 0, 1 and 2.
    for (int i = 0; i < 3; ++i) Need(UtilAddTabPage(tabs, "", i, nullptr, kTemplates[i]) == i, "UtilAddTabPage");
    // A given record may be unstored, as when another part prepares a new contact. It then keeps
    // the template's caption, but Save and New is hidden as for an edited entry.
    if (dlg->record) {
        if (BackRecIsStored(dlg->record)) SetWindowTextA(dialog, LoadText(IDS_ADDR_EDIT_CAPTION).c_str());
        EnableWindow(GetDlgItem(dialog, IDC_ADDR_SAVE_NEW), FALSE);
        ShowWindow(GetDlgItem(dialog, IDC_ADDR_SAVE_NEW), SW_HIDE);
    } else {
        // With no record to go by, the view's choice of address decides the first page and
        // replaces the one the opener worked out.
        dlg->initialPage = dlg->view->options.addressShown == 1 ? 1 : 0;
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_ADDR_SAVE_NEW), FALSE);
    }
    HWND categories = GetDlgItem(dialog, IDC_ADDR_CATEGORIES);
    Need(SendMessageA(categories, UTIL_FIELD_SETUP, 0x5902, 16) != -1, "category control 601");
    LRESULT list = SendMessageA(categories, UTIL_FIELD_INNER, 0, 0);
    // The control's inner list box is needed to fill in the categories; -1 and 0 both mean there
    // is none.
    Need(list != -1 && list != 0 && CatFillListBox((HWND)list), "CatFillListBox");
    FillCombo(dialog, IDC_ADDR_TITLE, IDS_ADDR_TITLE_0, IDS_ADDR_TITLE_LAST);
    FillCombo(dialog, IDC_ADDR_SUFFIX, IDS_ADDR_SUFFIX_0, IDS_ADDR_SUFFIX_LAST);
    // The link box appears, already ticked, only if the opener supplied a caption for it.
    if (dlg->linkCaption) {
        SetDlgItemTextA(dialog, IDC_ADDR_LINK, dlg->linkCaption);
        CheckDlgButton(dialog, IDC_ADDR_LINK, BST_CHECKED);
    } else {
        ShowWindow(GetDlgItem(dialog, IDC_ADDR_LINK), SW_HIDE);
    }
    Need(AddrEntrySetUpAddressPage(dlg, AddrEntryPageWindow(dlg, 0), TRUE), "AddrEntrySetUpAddressPage");
    Need(AddrEntrySetUpAddressPage(dlg, AddrEntryPageWindow(dlg, 1), FALSE), "AddrEntrySetUpAddressPage");
    SetUpGeneralPage(dlg);
    // Noted before Load, which creates a record when there is none and would make the two cases
    // look alike.
    bool given = dlg->record != 0;
    Load(dlg);
    // A prepared record may already bring text, and then OK stays enabled; an empty one has to
    // wait for the user to type.
    if (given && dlg->isNew && !AnyText(dlg)) EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    Need(AddrEntryLoadTabNames(dlg), "AddrEntryLoadTabNames");
    AddrEntryShowPage(dlg, dlg->initialPage);
    AddrEntryPutLabels(dlg);
    // Set last, because filling the controls sends change messages and Command ignores those until
    // this is TRUE.
    dlg->initialised = TRUE;
    SetFocus(GetDlgItem(dialog, IDC_ADDR_TITLE));
}

// ---- saving ----

std::string ControlText(HWND window, int id, char* buffer) {
    // The buffer must hold 1001 bytes. It is emptied first so that an earlier control's text
    // cannot remain, and the result is a copy, so one buffer serves control after control.
    buffer[0] = '\0';
    GetDlgItemTextA(window, id, buffer, 1001);
    return buffer;
}

// A text-list buffer of 1001 bytes in a movable block, freed at the end of the scope.
struct TextBuffer {
    HGLOBAL block = nullptr;
    char* text = nullptr;
    TextBuffer() {
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1001);
        text = block ? (char*)GlobalLock(block) : nullptr;
        // If the lock fails the block is freed here, because a constructor left by an exception
        // gets no destructor call. The null block tells the destructor there is nothing to
        // release.
        if (!text) {
            if (block) GlobalFree(block);
            block = nullptr;
            UtilRaiseError(4, 1001);
        }
    }
    ~TextBuffer() {
        if (!block) return;
        GlobalUnlock(block);
        GlobalFree(block);
    }
};

// Every ControlText call reuses the caller's buffer, so its previous contents are lost.
void CollectGeneralPage(AddrEntryDialog* dlg, char* buffer) {
    HWND page = AddrEntryPageWindow(dlg, 2);
    BackRecord record = dlg->record;
    Need(BackFieldSet(record, ADDR_F_MAIL_MERGE_NAME, ControlText(page, IDC_ADDR_MAILMERGE, buffer).c_str(), -1),
         "BackFieldSet");
    Need(BackFieldSetText(record, ADDR_F_BUDDY_NAME, 0, ControlText(page, IDC_ADDR_BUDDY, buffer).c_str(), -1),
         "BackFieldSetText");
    Need(BackFieldSet(record, ADDR_F_CHILDREN, ControlText(page, IDC_ADDR_CHILDREN, buffer).c_str(), -1),
         "BackFieldSet");
    Need(BackFieldSet(record, ADDR_F_SPOUSE, ControlText(page, IDC_ADDR_SPOUSE, buffer).c_str(), -1), "BackFieldSet");
    Need(AddrStoreDateControl(dlg->book, page, IDC_ADDR_BIRTHDAY, record, ADDR_F_BIRTHDAY, kBirthdayKind),
         "AddrStoreDateControl");
    Need(AddrStoreDateControl(dlg->book, page, IDC_ADDR_ANNIVERSARY, record, ADDR_F_ANNIVERSARY, kAnniversaryKind),
         "AddrStoreDateControl");
    Need(AddrMultiValueStore(GetDlgItem(page, IDC_ADDR_CUSTOM_0), record, ADDR_ROWS_CUSTOM), "AddrMultiValueStore");
    Need(AddrVisibleCustomStore(page, record), "AddrVisibleCustomStore");
}

}  // namespace

// Moves the controls into the open record but does not store it; Write does that next. It returns
// TRUE or throws, and a throw leaves the fields handled so far changed in the record.
BOOL AddrEntryDialogCollect(AddrEntryDialog* dlg) {
    BackRecord record = dlg->record;
    HWND d = dlg->dialog;
    int isDefault = 0;
    Need(BackFieldGet(record, ADDR_F_CURRENT_ADDRESS, &isDefault) != nullptr, "Current Address");
    TextBuffer buffer;
    char* text = buffer.text;
    static const OwnText kNames[] = {
        {IDC_ADDR_TITLE, ADDR_F_TITLE, 0},      {IDC_ADDR_FIRST, ADDR_F_FIRST_NAME, 0},
        {IDC_ADDR_MIDDLE, ADDR_F_MIDDLE_NAME, 0}, {IDC_ADDR_LAST, ADDR_F_LAST_NAME, 0},
        {IDC_ADDR_SUFFIX, ADDR_F_SUFFIX, 0},    {IDC_ADDR_NOTES, ADDR_F_NOTES, 0},
    };
    for (const OwnText& t : kNames) Need(BackFieldSet(record, t.field, ControlText(d, t.control, text).c_str(), -1), "BackFieldSet");
    // Categories come as a list of names; names the book lacks join its list.
    memset(text, 0, 1001);
    // Asking for 1000 bytes of a cleared 1001-byte buffer keeps a zero at the end.
    SendDlgItemMessageA(d, IDC_ADDR_CATEGORIES, UTIL_FIELD_GET_TEXT, 1000, (LPARAM)text);
    Need(BackFieldSet(record, ADDR_F_CATEGORIES, text, -1), "BackFieldSet");
    if (*text) Need(CatAddMissingNames(dlg->book, text), "CatAddMissingNames");
    Need(WriteShort(record, ADDR_F_SCHEDULING_EMAIL, AddrMultiValueCurrentRow(GetDlgItem(d, IDC_ADDR_SCHED_EMAIL))),
         "BackFieldSet");
    Need(BackFieldSet(record, ADDR_F_FREETIME_URL, ControlText(d, IDC_ADDR_FREETIME, text).c_str(), -1), "BackFieldSet");
    Need(WriteShort(record, ADDR_F_CONFIDENTIAL, IsDlgButtonChecked(d, IDC_ADDR_PRIVATE) == BST_CHECKED),
         "BackFieldSet");
    Need(WriteShort(record, ADDR_F_TRACK_ACTIVITIES, IsDlgButtonChecked(d, IDC_ADDR_TRACK) == BST_CHECKED),
         "BackFieldSet");
    // The first two tabs and the last are always marked visible, and the four between follow
    // inUse. With only inUse[1] set the result is 1, 1, 0, 1, 0, 0, 1.
    short tabs[7] = {1, 1, (short)(dlg->pages.inUse[0] != 0), (short)(dlg->pages.inUse[1] != 0),
                     (short)(dlg->pages.inUse[2] != 0), (short)(dlg->pages.inUse[3] != 0), 1};
    Need(BackFieldSet(record, ADDR_F_VISIBLE_TABS, tabs, (int)sizeof tabs), "BackFieldSet");
    // The dialog orders its tabs differently from the record: the name in slot 1 is stored as item
    // 2, and the name in slot 3 as item 1.
    static const int kSlotRecordPage[7] = {0, 2, 3, 1, 4, 5, 6};
    for (int slot = 0; slot < 7; ++slot)
        Need(BackFieldSetText(record, ADDR_F_TAB_NAMES, kSlotRecordPage[slot], dlg->pages.names[slot], -1),
             "BackFieldSetText");
    Need(AddrEntryCollectAddressPage(dlg, AddrEntryPageWindow(dlg, 0), TRUE, 0, text), "AddrEntryCollectAddressPage");
    Need(AddrEntryCollectAddressPage(dlg, AddrEntryPageWindow(dlg, 1), FALSE, 1, text), "AddrEntryCollectAddressPage");
    CollectGeneralPage(dlg, text);
    // Commit is FALSE because more fields follow and the record is written as a whole later.
    Need(AddrSetCurrentAddress(record, AddrEntryCurrentPage(dlg), FALSE, FALSE), "AddrSetCurrentAddress");
    // An extra page that has no window is passed over, and its fields in the record stay as they
    // were. The first two are collected with the same flag as page 0, the other two with that of
    // page 1.
    for (int k = 0; k < 4; ++k)
        if (HWND page = dlg->pages.windows[k])
            Need(AddrEntryCollectAddressPage(dlg, page, k < 2, AddrRecordPageOfDialogPage(3 + k), text),
                 "AddrEntryCollectAddressPage");
    // Must come last of all, since the keys are computed from the fields set above.
    Need(AddrComputeDerivedFields(dlg->view, record), "AddrComputeDerivedFields");
    return TRUE;
}

namespace {

// Collect, Undo and store; the selected entries are linked when asked.
void Write(AddrEntryDialog* dlg) {
    UtilWaitScope busy;
    AddrEntryDialogCollect(dlg);
    // Undo is given the record before the write changes what is stored.
    Need(BookSetUndoWrite(dlg->book, dlg->record), "BookSetUndoWrite");
    // Asked before the write, because afterwards a new record would count as stored too.
    bool stored = BackRecIsStored(dlg->record) != FALSE;
    try {
        Need(BackRecWrite(dlg->record, 1), "BackRecWrite");
    } catch (CTesException*) {
        // The undo step was already set when the write failed, so the barrier is raised before the
        // same error goes on to the caller.
        PumpRaiseEventEvent(dlg->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        throw;
    }
    // The store links stored records only: a new address gets its Anniversary entries now.
    if (!stored) {
        Need(AddrSyncAnniversaryEntry(dlg->book, dlg->record, kBirthdayKind), "AddrSyncAnniversaryEntry");
        Need(AddrSyncAnniversaryEntry(dlg->book, dlg->record, kAnniversaryKind), "AddrSyncAnniversaryEntry");
    }
    // The link needs an entry that is in the store, so it follows the write.
    if (dlg->tempEntries && IsDlgButtonChecked(dlg->dialog, IDC_ADDR_LINK) == BST_CHECKED)
        Need(LinkSelectionToEntry(dlg->book, dlg->record, dlg->tempEntries, FALSE), "LinkSelectionToEntry");
}

void Close(AddrEntryDialog* dlg);

}  // namespace

BOOL AddrEntryShowNewLinked(AddrEntryDialog* dlg) {
    // The entries the new one was made for: the first of them, walking back, is the one the
    // card view shows beside its links.
    auto* part = (PumpSelectionPart*)dlg->tempEntries;
    // The walk answers -1 on failure and null when there is nothing to visit. Only failure returns
    // FALSE; finding nothing to show is a normal end with TRUE.
    SelectionNode* node = SelBeginBackward(dlg->book, part);
    if (node == (SelectionNode*)-1) return FALSE;
    BackRecord entry = node ? (BackRecord)node->entry : 0;
    // Nothing is turned unless the first entry is an address of this same section and the view is
    // in mode 0.
    if (entry <= 0 || BackRecGetTableType(entry) != ADDR_TABLE_TYPE) return TRUE;
    if ((void*)EntryFindSectionView(dlg->book, entry) != (void*)dlg->section) return TRUE;
    AddrViewState* view = dlg->view;
    if (view->options.viewMode != 0) return TRUE;
    int page = AddrEntryPage(view, entry);
    if (page == -1) return FALSE;
    // The book already stands at the entry's page, so there is nothing to turn.
    if (page == view->lastLeftPage) return TRUE;
    if (!BookTurnTo(dlg->book, 8200, dlg->section, page, page % 2 == 0)) return FALSE;
    BookSelectEntry(dlg->book, entry);
    return TRUE;
}

namespace {

void Save(AddrEntryDialog* dlg, bool another) {
    // Close passes this to EndDialog, and the opener hands it back in request->modal. Cancelling
    // puts 2 here instead.
    dlg->result = 3;
    AddrViewState* view = dlg->view;
    // Labels changed from within the dialog are only pending so far. They are applied now because
    // Close drops whatever is still pending.
    if (view->pendingFieldLabels || view->pendingCustomLabels) {
        AddrApplyPendingLabels(view);
        Need(AddrWriteViewOptions(dlg->book, view), "AddrWriteViewOptions");
    }
    // The text pointer is cleared together with its block, so nothing from the last company lookup
    // is carried into the next entry.
    if (dlg->similarCompany) {
        GlobalUnlock(dlg->similarCompany);
        GlobalFree(dlg->similarCompany);
        dlg->similarCompany = nullptr;
        dlg->similarCompanyText = nullptr;
    }
    // Raised before Write sets its own undo step; a refusal stops the save while the record is
    // still unwritten.
    Need(PumpRaiseEventEvent(dlg->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != PUMP_FAIL, "5359");
    UtilWaitScope busy;
    Write(dlg);
    // The letter counts are recounted from the store: the saved entry files under its tab.
    dlg->section->pageCount = -1;
    AddrMarkTabListsStale(view);
    Need(PumpRaiseEventEvent(dlg->book, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)dlg->section, nullptr, nullptr) != PUMP_FAIL,
         "5436");
    bool tolerated = false;
    {
        // A refresh that hits error 127 is accepted: the error is cleared and the save goes on,
        // but without turning to the entry. A refresh failing for another reason throws, although
        // the record is already stored by then.
        UtilTrap trap(127);
        BOOL refreshed = BookRefreshSectionPage(dlg->book, dlg->section, -1);
        tolerated = trap.Hits() > 0;
        if (!refreshed && !tolerated) Need(FALSE, "BookRefreshSectionPage");
        if (tolerated) UtilClearError();
    }
    long position = BackRecGetPos(dlg->record, view->sortIndex);
    // Turning needs a place in the current sort order, a refresh without the tolerated error, and
    // the user's option. Otherwise an existing entry has its markers updated, and a new one made
    // for other entries shows the first of those.
    if (position > 0 && !tolerated && view->options.turnAfterEdit) {
        int page = AddrEntryPage(view, dlg->record);
        Need(page != -1, "AddrEntryPage");
        Need(BookTurnTo(dlg->book, 8200, dlg->section, page, page % 2 == 0), "BookTurnTo");
        BookSelectEntry(dlg->book, dlg->record);
    } else if (!dlg->isNew) {
        // The card that shows the entry gets its link pane again.
        LinkUpdateEntryMarkers(dlg->book, dlg->record);
    } else if (dlg->tempEntries) {
        Need(AddrEntryShowNewLinked(dlg), "AddrEntryShowNewLinked");
    }
    // Zeroing the record after closing it matters twice: Load takes zero as the sign to make a new
    // one, and Destroy would otherwise revert and close it again.
    BackRecClose(dlg->record, 0);
    dlg->record = 0;
    if (another) {
        dlg->isNew = TRUE;
        SetDlgItemTextA(dlg->dialog, IDCANCEL, LoadText(IDS_ADDR_CLOSE_BUTTON).c_str());
        // Reloading empties and fills the controls, and their change messages must not touch the
        // buttons meanwhile. UpdateOkButtons is therefore called by hand at the end.
        dlg->initialised = FALSE;
        Load(dlg);
        AddrEntryShowPage(dlg, 0);
        Need(AddrEntryLoadTabNames(dlg), "AddrEntryLoadTabNames");
        dlg->initialised = TRUE;
        UpdateOkButtons(dlg);
        SetFocus(GetDlgItem(dlg->dialog, IDC_ADDR_TITLE));
    } else {
        // For a modeless dialog this frees dlg, so nothing may use it afterwards.
        Close(dlg);
    }
}

// DestroyWindow sends WM_DESTROY before it returns, and Destroy then frees a modeless dialog's
// structure. Callers must not touch dlg after this call.
void Close(AddrEntryDialog* dlg) {
    AddrDropPendingLabels(dlg->view);
    // Destroying the window can take the focus from the company field; this flag keeps that from
    // posting a lookup to a dialog that is going away.
    dlg->closing = TRUE;
    if (dlg->modal) EndDialog(dlg->dialog, dlg->result);
    else DestroyWindow(dlg->dialog);
}

void Destroy(AddrEntryDialog* dlg) {
    // WM_DESTROY arrives while the child windows still exist, so the multi-value controls can be
    // released through them here.
    AddrMultiValueRelease(dlg, AddrEntryPageWindow(dlg, 0));
    AddrMultiValueRelease(dlg, AddrEntryPageWindow(dlg, 1));
    AddrMultiValueRelease(dlg, AddrEntryPageWindow(dlg, 2));
    AddrMultiValueRelease(dlg, dlg->dialog);
    for (HWND page : dlg->pages.windows) AddrMultiValueRelease(dlg, page);
    if (dlg->tempEntries) {
        EntryReleaseTempRecord(dlg->book, dlg->tempEntries);
        dlg->tempEntries = nullptr;
    }
    // Reached with a record only when the entry was not saved, or a start failed on a record the
    // dialog made. Changes are dropped first, then the lock if one is held, then the reference.
    if (dlg->record > 0) {
        BackRecRevert(dlg->record);
        if (BackRecIsLocked(dlg->record)) BackRecUnlock(dlg->record);
        BackRecClose(dlg->record, 0);
        dlg->record = 0;
    }
    if (dlg->similarCompany) {
        GlobalUnlock(dlg->similarCompany);
        GlobalFree(dlg->similarCompany);
        dlg->similarCompany = nullptr;
    }
    LRESULT list = SendDlgItemMessageA(dlg->dialog, IDC_ADDR_CATEGORIES, UTIL_FIELD_INNER, 0, 0);
    // Counterpart of CatFillListBox in Init; the items have to go while the list box is still
    // there.
    if (list && list != -1) CatReleaseListItems((HWND)list);
    PumpRaiseEventEvent(dlg->book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)dlg->section, nullptr, nullptr);
    // The opener of a modal dialog is still waiting in UtilDialogBox and unlinks and frees the
    // structure itself. Clearing the handle makes AddrEntryDialogFind pass over it until then.
    if (!dlg->modal) {
        AppRemoveModeless(dlg->dialog);
        PumpListUnlink(&g_dialogs, dlg);
        free(dlg);
    } else {
        dlg->dialog = nullptr;
    }
}

void OnFieldLabels(AddrEntryDialog* dlg) {
    // Any answer but 1 leaves the labels as they are. On 1 the custom rows are relabelled
    // separately, since each keeps its own label control.
    if (AddrFieldsDialogRun(dlg->dialog, dlg->section, 2) != 1) return;
    AddrEntryPutLabels(dlg);
    HWND general = AddrEntryPageWindow(dlg, 2);
    for (int k = 0; k < 6; ++k) AddrMultiValueRelabel(GetDlgItem(general, IDC_ADDR_CUSTOM_0 + 2 * k), dlg);
}

void OnPageTabs(AddrEntryDialog* dlg) {
    if (AddrTabsDialogRun(dlg->dialog, &dlg->pages) == 1) Need(AddrEntryShowExtraPages(dlg, TRUE), "extra pages");
}

void Command(AddrEntryDialog* dlg, int id, int code, HWND from) {
    // Typing does not end the handling: the same message goes on to the tests below.
    if ((code == EN_CHANGE || code == CBN_EDITCHANGE) && dlg->initialised) UpdateOkButtons(dlg);
    if (code == EN_KILLFOCUS && ((id >= 1114 && id <= 1117) || (id >= 1210 && id <= 1213))) {
        AddrMultiValueSync(from, 2);
        return;
    }
    if ((id >= 1401 && id <= 1404) || (id >= 1501 && id <= 1504)) {
        // The buttons sit on an address page, so the parent of the sender tells which page's data
        // to use. Numbers 1401 to 1404 and 1501 to 1504 all take this path.
        if (code == BN_CLICKED) AddrEntryDialPhone(GetParent(from), id);
        return;
    }
    if (id == 1405 || id == 1406 || id == 1505 || id == 1506) {
        if (code == BN_CLICKED) Need(AddrEntrySendMail(GetParent(from), id), "AddrEntrySendMail");
        return;
    }
    if (id == 1407 || id == 1507) {
        if (code == BN_CLICKED) Need(AddrEntryOpenUrl(GetParent(from), id), "AddrEntryOpenUrl");
        return;
    }
    switch (id) {
    case IDC_ADDR_COMPANY:
        // Leaving the company field starts the search for similar addresses, but not while
        // closing, when another window became active, or when the user went to OK or Cancel.
        if (code == EN_KILLFOCUS && !dlg->closing && GetActiveWindow() == dlg->dialog) {
            HWND focus = GetFocus();
            if (focus != GetDlgItem(dlg->dialog, IDOK) && focus != GetDlgItem(dlg->dialog, IDCANCEL))
                PostMessageA(dlg->dialog, WM_COMMAND, IDC_ADDR_SIMILAR, 0);
        }
        return;
    case IDC_ADDR_SIMILAR: {
        // The control that now has the focus is sent a button release before the lookup, which
        // would otherwise come between a mouse press and its release.
        if (HWND focus = GetFocus()) SendMessageA(focus, WM_LBUTTONUP, 0, 0);
        Need(AddrSimilarAddressLookup(dlg->dialog, dlg), "AddrSimilarAddressLookup");
        return;
    }
    case IDC_ADDR_BIRTHDAY:
    case IDC_ADDR_ANNIVERSARY:
        if (code == 300) SendMessageA(from, UTIL_FIELD_REFRESH, 0, 0);
        return;
    case IDC_ADDR_FIELDS_BUTTON:
        if (code == BN_CLICKED) OnFieldLabels(dlg);
        return;
    case IDC_ADDR_TABS_BUTTON:
        if (code == BN_CLICKED) OnPageTabs(dlg);
        return;
    case IDC_ADDR_SAVE_NEW:
        if (code == BN_CLICKED) Save(dlg, true);
        return;
    case IDOK:
        if (code == BN_CLICKED) Save(dlg, false);
        return;
    case IDCANCEL:
        if (code == BN_CLICKED) {
            dlg->result = 2;
            Close(dlg);
        }
        return;
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The number of the help message is known only at run time, so it cannot be a case of the
    // switch.
    if (message == UtilGetHelpMessage()) {
        AddrEntryDialog* dlg = AddrEntryDialogFind(dialog);
        return UtilAnswerDialogHelp(dialog, lParam, dlg && !dlg->isNew ? HELP_ID_ADDR_STORED : HELP_ID_ADDR_NEW);
    }
    switch (message) {
    case WM_INITDIALOG: {
        auto* dlg = (AddrEntryDialog*)lParam;
        try {
            Init(dialog, dlg);
        } catch (CTesException*) {
            // The opener reports why the dialog could not run, and takes back the entry's
            // lock and reference it handed over: the dialog leaves them alone. A record the
            // dialog made itself is its own to free.
            if (dlg->request && dlg->record == (BackRecord)dlg->request->entry) dlg->record = 0;
            // The -1 is what makes the opener of a modal dialog raise its error. For a modeless
            // one, DestroyWindow runs Destroy, which frees dlg, so it must not be read after this.
            if (dlg->modal) EndDialog(dialog, -1);
            else DestroyWindow(dialog);
            return FALSE;
        }
        // FALSE tells the dialog manager to leave the focus where Init put it.
        return FALSE;
    }
    case WM_MEASUREITEM:
        // Windows can ask for item sizes before WM_INITDIALOG, so this answer does not depend on
        // finding the dialog's data.
        if (wParam == IDC_ADDR_CATEGORIES || ((MEASUREITEMSTRUCT*)lParam)->CtlType == ODT_LISTBOX) {
            CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (((DRAWITEMSTRUCT*)lParam)->CtlType == ODT_LISTBOX) {
            CatDrawListItem(dialog, (const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_COMMAND: {
        AddrEntryDialog* dlg = AddrEntryDialogFind(dialog);
        // Messages that arrive before Init has set the handle find no dialog and go to the default
        // handling.
        if (!dlg) break;
        Command(dlg, LOWORD(wParam), HIWORD(wParam), (HWND)lParam);
        return TRUE;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command for itself, so they are masked off before
        // comparing.
        if ((wParam & 0xfff0) == SC_CLOSE) {
            if (AddrEntryDialog* dlg = AddrEntryDialogFind(dialog)) {
                dlg->result = 2;
                Close(dlg);
                return TRUE;
            }
        }
        break;
    case WM_DESTROY:
        if (AddrEntryDialog* dlg = AddrEntryDialogFind(dialog)) Destroy(dlg);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK AddrEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

AddrEntryDialog* AddrEntryDialogFind(HWND window) {
    // Accepts the dialog, one of its pages or any control in them, by climbing through the
    // parents. The result is null when no open dialog lies on the way.
    for (HWND walk = window; walk; walk = GetParent(walk))
        for (AddrEntryDialog* dlg = g_dialogs; dlg; dlg = dlg->next)
            if (dlg->dialog && dlg->dialog == walk) return dlg;
    return nullptr;
}

int AddrEntryInitialPage(HWND book, AddrViewState* view, BackRecord record) {
    // Only a focused card that shows this very entry counts; a new entry, another focus or an
    // invalid selector gives page 0.
    PumpFocusState* focus = record ? PumpGetFocusState(book) : nullptr;
    PumpObject* card = focus && focus->focused ? AddrFindCard(focus->focused) : nullptr;
    if (!card || !PumpSameEntry(card->attributes->entry, (uintptr_t)record)) return 0;
    // The page the card shows is the one the user was looking at when it was opened.
    WORD shown = AddrDisplayedPage(view, (BackRecord)card->attributes->entry, TRUE);
    return shown != 0xffff && AddrSelectorValid(record, shown) ? (int)shown : 0;
}

// PUMP_CONTINUE has two meanings: the request was not for this section, or the given entry was
// taken over. PUMP_HANDLED means the dialog made its own record, and PUMP_FAIL that an error was
// caught.
int AddrEntryDialogOpen(PumpMsg* msg, uintptr_t* data) {
    auto* request = msg ? (SectionOpenEntryRequest*)msg->lParam : nullptr;
    SectionInstance* own = data ? (SectionInstance*)data[0] : nullptr;
    if (!request || !request->section || (own && request->section != own)) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(request->section);
    if (!view) return PUMP_CONTINUE;
    HWND book = msg->window;
    BackRecord record = (BackRecord)request->entry;
    AddrEntryDialog* dlg = nullptr;
    try {
        if (record) {
            const void* group = BackFieldGet(record, ADDR_F_IS_GROUP, nullptr);
            Need(group != nullptr, "Is A Group");
            DWORD isGroup = 0;
            // The field may hold two or four bytes. The variable starts at zero, so a two-byte
            // value leaves its upper half clear.
            memcpy(&isGroup, group, BackFieldGetSize(record, ADDR_F_IS_GROUP) >= 4 ? 4 : 2);
            if (isGroup == 1) return AddrGroupDialogOpen(msg, data);
        }
        // Zeroed memory is relied on: flags such as initialised and closing, the window handle and
        // the lookup block all have to start empty.
        dlg = (AddrEntryDialog*)calloc(1, sizeof(AddrEntryDialog));
        if (!dlg) UtilRaiseError(3, (int)sizeof(AddrEntryDialog));
        // Must precede the creation of the window, whose messages look the dialog up in this list
        // while it is being built.
        Need(PumpListInsertAfter(&g_dialogs, dlg, nullptr), "PumpListInsertAfter");
        dlg->book = book;
        dlg->section = request->section;
        dlg->view = view;
        dlg->record = record;
        dlg->linkCaption = request->linkCaption;
        dlg->tempEntries = request->tempEntries;
        dlg->request = request;
        // A record that was given but never stored counts as new as well.
        dlg->isNew = !record || !BackRecIsStored(record);
        dlg->initialPage = AddrEntryInitialPage(book, view, record);
        dlg->result = 2;
        if (request->modal == 1) {
            dlg->modal = TRUE;
            HWND owner = request->owner ? request->owner : book;
            INT_PTR result = UtilDialogBox(nullptr, "ADDRESS", owner, AddrEntryDialogProc, (LPARAM)dlg);
            // The field that asked for a modal dialog now carries its result, so the caller must
            // not read it as the request any more.
            request->modal = (int16_t)result;
            PumpListUnlink(&g_dialogs, dlg);
            free(dlg);
            // Cleared so that the handler below does not free the dialog a second time when the
            // next line raises an error.
            dlg = nullptr;
            if (result == -1) UtilRaiseError(5, "UtilDialogBox");
            // As for a modeless dialog: the dialog took the given entry over and released it.
            return record ? PUMP_CONTINUE : PUMP_HANDLED;
        }
        HWND window = UtilCreateDialog(nullptr, "ADDRESS", book, AddrEntryDialogProc, (LPARAM)dlg);
        if (!window || !IsWindow(window)) {
            // A dialog that ended during its start has freed itself, but not the record.
            if (AddrEntryDialogFindRecord(dlg)) {
                PumpListUnlink(&g_dialogs, dlg);
                free(dlg);
            }
            dlg = nullptr;
            UtilRaiseError(5, "UtilCreateDialog");
        }
        // Destroy takes the window out again with AppRemoveModeless.
        AppAddModeless(window, (uintptr_t)request->section, (uintptr_t)record);
        ShowWindow(window, SW_SHOW);
        // The open dialog keeps the entry's lock and reference until it closes: the opener
        // is told to leave them to it.
        return record ? PUMP_CONTINUE : PUMP_HANDLED;
    } catch (CTesException*) {
        // The list decides whether dlg is still alive, since a modeless dialog may already have
        // freed itself.
        if (dlg && AddrEntryDialogFindRecord(dlg)) {
            PumpListUnlink(&g_dialogs, dlg);
            free(dlg);
        }
        return PUMP_FAIL;
    }
}

// Compares addresses and never follows the wanted pointer, so a dialog that has been freed may be
// asked about.
bool AddrEntryDialogFindRecord(AddrEntryDialog* wanted) {
    for (AddrEntryDialog* dlg = g_dialogs; dlg; dlg = dlg->next)
        if (dlg == wanted) return true;
    return false;
}

void AddrCentreDialog(HWND dialog) { UtilPlaceOverOwner(dialog); }

// FALSE means the store gave no value, and the control then keeps its present text. An empty text
// is a value and clears it.
BOOL AddrSetDlgItemFromField(HWND dialog, int control, BackRecord record, int field) {
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    if (!text) return FALSE;
    SetDlgItemTextA(dialog, control, text);
    return TRUE;
}

BOOL AddrSetDlgItemFromFieldText(HWND page, int control, BackRecord record, int field, int item) {
    const char* text = BackFieldGetText(record, field, item);
    if (!text) return FALSE;
    SetDlgItemTextA(page, control, text);
    return TRUE;
}

BOOL AddrSetCurrentAddress(BackRecord record, int selector, BOOL commit, BOOL alternate) {
    short value = (short)selector;
    if (!BackFieldSet(record, ADDR_F_CURRENT_ADDRESS, &value, 1)) return FALSE;
    // Without commit the change stays in the open record, for a caller that will write it with
    // others.
    if (!commit) return TRUE;
    // With commit, alternate always selects the quiet write. Otherwise a record with access above
    // 2 is written normally, and one with less is unlocked without a write.
    if (BackRecGetAccess(record) > 2) return alternate ? BackRecWriteQuiet(record) : BackRecWrite(record, 1);
    if (alternate) return BackRecWriteQuiet(record);
    BackRecUnlock(record);
    return TRUE;
}

// Follows the steps of Write and Save for a record edited in place, with no controls to collect.
// It returns 1 or throws, and the record stays open for the caller.
int AddrListCommitEntry(HWND window, BackRecord record, AddrViewState* view, BOOL, int) {
    // Remembered before the write so that the Anniversary entries are synchronised once:
    // beforehand for a stored contact, afterwards for a new one.
    bool stored = BackRecIsStored(record) != FALSE;
    if (stored) {
        Need(AddrSyncAnniversaryEntry(window, record, kBirthdayKind), "AddrSyncAnniversaryEntry");
        Need(AddrSyncAnniversaryEntry(window, record, kAnniversaryKind), "AddrSyncAnniversaryEntry");
    }
    if (view->options.trackActivities) Need(WriteShort(record, ADDR_F_TRACK_ACTIVITIES, 1), "BackFieldSet");
    // No extra address pages are marked visible here, only the first two tabs and the last.
    short tabs[7] = {1, 1, 0, 0, 0, 0, 1};
    Need(BackFieldSet(record, ADDR_F_VISIBLE_TABS, tabs, (int)sizeof tabs), "BackFieldSet");
    // Computed before both the undo step and the write, so the new keys are stored along with the
    // fields they come from.
    Need(AddrComputeDerivedFields(view, record), "AddrComputeDerivedFields");
    Need(BookSetUndoWrite(window, record), "BookSetUndoWrite");
    if (!BackRecWrite(record, 1)) {
        // As in Write, the barrier follows a failed write whose undo step was already set; the
        // failure is then thrown.
        PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        Need(FALSE, "BackRecWrite");
    }
    if (!stored) {
        Need(AddrSyncAnniversaryEntry(window, record, kBirthdayKind), "AddrSyncAnniversaryEntry");
        Need(AddrSyncAnniversaryEntry(window, record, kAnniversaryKind), "AddrSyncAnniversaryEntry");
    }
    SectionInstance* section = view->owner;
    // The count and the tab lists are given up before the page count event, so that the entry's
    // new place is taken into account.
    section->pageCount = -1;
    AddrMarkTabListsStale(view);
    Need(PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr) != PUMP_FAIL, "5436");
    bool tolerated = false;
    {
        UtilTrap trap(127);
        BOOL refreshed = BookRefreshSectionPage(window, section, -1);
        tolerated = trap.Hits() > 0;
        if (!refreshed && !tolerated) Need(FALSE, "BookRefreshSectionPage");
        if (tolerated) UtilClearError();
    }
    // Turned to only under the conditions Save uses; without them the book stays where it is and
    // the saved contact is not selected.
    if (BackRecGetPos(record, view->sortIndex) > 0 && !tolerated && view->options.turnAfterEdit) {
        int page = AddrEntryPage(view, record);
        Need(page != -1, "AddrEntryPage");
        Need(BookTurnTo(window, 12296, section, page, page % 2 == 0), "BookTurnTo");
        // On a list page the saved contact's row is the one shown selected, and the list
        // takes the keys.
        if (view->listView && AddrListSelectRecord(view->listView, record) && view->listView->report)
            SetFocus(view->listView->report->GetSafeHwnd());
    }
    return 1;
}
