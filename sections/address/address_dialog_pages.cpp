// The pages of the address entry dialog: business, home and general pages, the extra pages
// the user switches on, their names, and the field labels shown on them.
#include <windows.h>
#include <commctrl.h>
#include <string.h>

#include <string>

#include "address_dialog_private.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_tabs.h"

namespace {

// Turns a failed step into an exception. An error that a helper has already raised is kept, since
// it is closer to the cause; error 1 with the step's name is raised only when none is pending.
// Functions here that use it leave by this throw on such failures, so a caller needs a handler and
// not just a test of the result.
void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

// Field label n and the control that shows it.
const int kLabelControls[ADDR_FIELD_LABELS] = {201, 202, 204, 203, 205, 207, 206, 301, 302, 303, 304, 305, 306, 307,
                                               309, 308, 401, 402, 403, 404, 405, 501, 503, 504, 505, 502, 506};

// Seven multi-value controls and their label controls for one kind of page. Index k is shared with
// kPageKinds and with the button bitmaps, so all these tables must keep the same order: four phone
// rows, two e-mail rows, one web row.
struct PageSetUp {
    int first;                 // first multi-value control; the others follow by two
    WORD setupWords[7];
    int labels[7];
};
const PageSetUp kBusiness = {701, {0xBE05, 0xC005, 0xC205, 0xC405, 0xC605, 0xC805, 0xCA05},
                             {310, 311, 312, 313, 314, 315, 316}};
const PageSetUp kHome = {801, {0x2205, 0x2405, 0x2605, 0x2805, 0x2A05, 0x2C05, 0x2E05},
                         {406, 407, 408, 409, 410, 411, 412}};
// The collecting code relies on this order too: the first e-mail control is k = 4, at first + 8,
// and the web control is k = 6, at first + 12.
const int kPageKinds[7] = {ADDR_ROWS_PHONE, ADDR_ROWS_PHONE, ADDR_ROWS_PHONE, ADDR_ROWS_PHONE,
                           ADDR_ROWS_EMAIL, ADDR_ROWS_EMAIL, ADDR_ROWS_WEB};

// Pairs an edit control with the record field it shows. One table drives the length limit, the
// filling and the collecting, so a new row takes part in all three.
struct TextControl {
    int control;
    int field;
};
const TextControl kBusinessTexts[] = {{1101, ADDR_F_POSITION}, {1102, ADDR_F_COMPANY}, {1103, ADDR_F_ADDRESS},
                                      {1104, ADDR_F_CITY},     {1105, ADDR_F_STATE},   {1106, ADDR_F_ZIP},
                                      {1107, ADDR_F_COUNTRY},  {1109, ADDR_F_DEPARTMENT}, {1108, ADDR_F_ASSISTANT}};
// These are the same record fields that the business table uses. Business and home values stay
// apart only through the record page given as the item number.
const TextControl kHomeTexts[] = {{1201, ADDR_F_ADDRESS}, {1202, ADDR_F_CITY}, {1203, ADDR_F_STATE},
                                  {1204, ADDR_F_ZIP},     {1205, ADDR_F_COUNTRY}};

// Default page names by name slot (pages 0, 3, 4, 1, 5, 6, 2).
const UINT kDefaultNames[7] = {1810, 1813, 1814, 1811, 1815, 1816, 1812};
// Record page of each name slot.
const int kSlotRecordPage[7] = {0, 2, 3, 1, 4, 5, 6};

HWND TabsOf(AddrEntryDialog* dlg) { return GetDlgItem(dlg->dialog, IDC_ADDR_TABS); }

int TabCount(HWND tabs) { return (int)SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0); }

// Each tab keeps its page window in the item's lParam, which ties a tab to its page however the
// tabs shift. Null when the item can't be read.
HWND WindowAt(HWND tabs, int index) {
    TCITEMA item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageA(tabs, TCM_GETITEMA, (WPARAM)index, (LPARAM)&item)) return nullptr;
    return (HWND)item.lParam;
}

// The tab index that shows a page window, -1 when the tab control does not hold it.
int IndexOf(HWND tabs, HWND page) {
    for (int i = 0, n = TabCount(tabs); i < n; ++i)
        if (WindowAt(tabs, i) == page) return i;
    return -1;
}

void SetTabText(HWND tabs, int index, const char* text) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (char*)text;
    SendMessageA(tabs, TCM_SETITEMA, (WPARAM)index, (LPARAM)&item);
}

// A failed load raises error 41 with the string's id and still returns, with an empty text.
std::string LoadText(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

// Label numbers first to last, both included, index both the label list and kLabelControls. A page
// without a window is skipped, so callers need not test for it.
void LabelsOn(AddrEntryDialog* dlg, HWND window, int first, int last) {
    if (!window) return;
    HGLOBAL labels = AddrActiveFieldLabels(dlg->view);
    for (int n = first; n <= last; ++n) SetDlgItemTextA(window, kLabelControls[n], AddrLabelNth(labels, n));
}

}  // namespace

// Labels changed but not yet made current win over the stored ones, so the dialog shows the
// pending edit. The result is the view's own handle, not a copy.
HGLOBAL AddrActiveFieldLabels(AddrViewState* view) {
    return view->pendingFieldLabels ? view->pendingFieldLabels : view->fieldLabels;
}

HGLOBAL AddrActiveCustomLabels(AddrViewState* view) {
    return view->pendingCustomLabels ? view->pendingCustomLabels : view->customLabels;
}

// Pages 3 to 6 come from the stored windows because their tab index depends on which extra pages
// are in use. The result is null for an extra page that was never made, but can be a hidden window
// for one switched off.
HWND AddrEntryPageWindow(AddrEntryDialog* dlg, int dialogPage) {
    if (!dlg || !dlg->dialog) return nullptr;
    if (dialogPage >= 3 && dialogPage <= 6) return dlg->pages.windows[dialogPage - 3];
    return UtilGetTabPage(TabsOf(dlg), dialogPage);
}

// Converts a tab index to a dialog page number. The two agree for 0 to 2 only: with just pages 4
// and 6 in use, tab 3 is page 4 and tab 4 is page 6, so the window has to be matched. No selection
// or no match gives 0.
int AddrEntryCurrentPage(AddrEntryDialog* dlg) {
    HWND tabs = TabsOf(dlg);
    int index = UtilGetCurrentTabPage(tabs);
    if (index < 0) return 0;
    if (index <= 2) return index;
    HWND shown = WindowAt(tabs, index);
    for (int k = 0; k < 4; ++k)
        if (shown && dlg->pages.windows[k] == shown) return 3 + k;
    return 0;
}

// The reverse of AddrEntryCurrentPage. An extra page that has no tab at the moment falls back to
// page 0.
BOOL AddrEntryShowPage(AddrEntryDialog* dlg, int dialogPage) {
    HWND tabs = TabsOf(dlg);
    int index = dialogPage <= 2 ? dialogPage : IndexOf(tabs, AddrEntryPageWindow(dlg, dialogPage));
    if (index < 0) index = 0;
    return UtilSelectTabPage(tabs, index);
}

void AddrEntryPutLabels(AddrEntryDialog* dlg) {
    LabelsOn(dlg, dlg->dialog, 0, 6);
    LabelsOn(dlg, AddrEntryPageWindow(dlg, 0), 7, 15);
    LabelsOn(dlg, AddrEntryPageWindow(dlg, 1), 16, 20);
    LabelsOn(dlg, AddrEntryPageWindow(dlg, 2), 21, 26);
    // Extra pages 3 and 4 are business pages and 5 and 6 are home pages, so they reuse those label
    // ranges. The control ids repeat between pages, but each lookup is limited to its own page
    // window.
    for (int k = 0; k < 4; ++k) {
        if (!dlg->pages.windows[k]) continue;
        if (k < 2) LabelsOn(dlg, dlg->pages.windows[k], 7, 15);
        else LabelsOn(dlg, dlg->pages.windows[k], 16, 20);
    }
}

// Must run once on a new page window before AddrEntryFillAddressPage, which fills the multi-value
// controls prepared here. Failed steps throw, so the only value returned is TRUE.
BOOL AddrEntrySetUpAddressPage(AddrEntryDialog* dlg, HWND page, BOOL business) {
    const PageSetUp& setUp = business ? kBusiness : kHome;
    for (int k = 0; k < 7; ++k)
        Need(AddrMultiValueSetUp(dlg, GetDlgItem(page, setUp.first + 2 * k), setUp.setupWords[k],
                                 GetDlgItem(page, setUp.labels[k])),
             "AddrMultiValueSetUp");
    // Dial, e-mail and web buttons.
    static const UINT kBitmaps[7] = {IDB_ADDR_DIAL, IDB_ADDR_DIAL, IDB_ADDR_DIAL, IDB_ADDR_DIAL,
                                     IDB_ADDR_MAIL, IDB_ADDR_MAIL, IDB_ADDR_WEB};
    int firstButton = business ? IDC_ADDR_B_DIAL_0 : IDC_ADDR_H_DIAL_0;
    for (int k = 0; k < 7; ++k) {
        HBITMAP picture = UtilLoadBitmap(UtilGetResourceModule(), kBitmaps[k], 1);
        Need(picture != nullptr, "UtilLoadBitmap");
        // The button owns its picture from here on.
        HWND button = GetDlgItem(page, firstButton + k);
        // If the button is missing or refuses the picture, ownership has not passed on, so the
        // bitmap is deleted here before the throw.
        if (!button || SendMessageA(button, UTIL_BITMAP_SET, (WPARAM)picture, 0) == -1) {
            DeleteObject(picture);
            Need(FALSE, "bitmap button");
        }
    }
    const TextControl* texts = business ? kBusinessTexts : kHomeTexts;
    int count = business ? (int)(sizeof kBusinessTexts / sizeof *kBusinessTexts)
                         : (int)(sizeof kHomeTexts / sizeof *kHomeTexts);
    // The limit matches the 1001 bytes read when collecting: 1000 characters and the terminator.
    for (int i = 0; i < count; ++i) SendDlgItemMessageA(page, texts[i].control, EM_LIMITTEXT, 1000, 0);
    return TRUE;
}

BOOL AddrEntryFillAddressPage(AddrEntryDialog* dlg, HWND page, BOOL business, int recordPage, int mode) {
    const PageSetUp& setUp = business ? kBusiness : kHome;
    const TextControl* texts = business ? kBusinessTexts : kHomeTexts;
    int count = business ? (int)(sizeof kBusinessTexts / sizeof *kBusinessTexts)
                         : (int)(sizeof kHomeTexts / sizeof *kHomeTexts);
    // The results are ignored on purpose of flow: a field without a stored value doesn't stop the
    // page from being filled.
    for (int i = 0; i < count; ++i)
        AddrSetDlgItemFromFieldText(page, texts[i].control, dlg->record, texts[i].field, recordPage);
    for (int k = 0; k < 7; ++k)
        Need(AddrMultiValueFill(GetDlgItem(page, setUp.first + 2 * k), dlg, kPageKinds[k], mode), "AddrMultiValueFill");
    return AddrVisibleFieldsLoad(page, dlg->record, recordPage);
}

// Reads a business or home page into record page p.
BOOL AddrEntryCollectAddressPage(AddrEntryDialog* dlg, HWND page, BOOL business, int recordPage, char* buffer) {
    const TextControl* texts = business ? kBusinessTexts : kHomeTexts;
    int count = business ? (int)(sizeof kBusinessTexts / sizeof *kBusinessTexts)
                         : (int)(sizeof kHomeTexts / sizeof *kHomeTexts);
    for (int i = 0; i < count; ++i) {
        // Cleared first so that a control that yields nothing stores an empty text and not the
        // text of the control before it.
        buffer[0] = '\0';
        GetDlgItemTextA(page, texts[i].control, buffer, 1001);
        Need(BackFieldSetText(dlg->record, texts[i].field, recordPage, buffer, -1), "BackFieldSetText");
    }
    int first = business ? 701 : 801;
    // One call per kind, given the first control of that kind: 701, 709 and 713 on a business
    // page, 801, 809 and 813 on a home page.
    Need(AddrMultiValueStore(GetDlgItem(page, first), dlg->record, ADDR_ROWS_PHONE), "AddrMultiValueStore");
    Need(AddrMultiValueStore(GetDlgItem(page, first + 8), dlg->record, ADDR_ROWS_EMAIL), "AddrMultiValueStore");
    Need(AddrMultiValueStore(GetDlgItem(page, first + 12), dlg->record, ADDR_ROWS_WEB), "AddrMultiValueStore");
    return AddrVisibleFieldsStore(page, dlg->record, recordPage);
}

// Loads names and in-use flags for the entry, drops the old extra windows, then builds the new
// ones. An empty stored name takes the default text, a missing one throws, and a name too long for
// its slot is cut.
BOOL AddrEntryLoadTabNames(AddrEntryDialog* dlg) {
    for (int slot = 0; slot < 7; ++slot) {
        const char* name = BackFieldGetText(dlg->record, ADDR_F_TAB_NAMES, kSlotRecordPage[slot]);
        Need(name != nullptr, "Tab Names");
        std::string text = *name ? std::string(name) : LoadText(kDefaultNames[slot]);
        lstrcpynA(dlg->pages.names[slot], text.c_str(), ADDR_PAGE_NAME_SIZE);
    }
    const BYTE* flags = (const BYTE*)BackFieldGet(dlg->record, ADDR_F_VISIBLE_TABS, nullptr);
    int size = BackFieldGetSize(dlg->record, ADDR_F_VISIBLE_TABS);
    for (int k = 0; k < 4; ++k) {
        short flag = 0;
        // The flags are 16-bit values indexed by record page, and page 3 + k has record page k +
        // 2, so bytes 4 to 11 are read. A missing value or one under 14 bytes leaves all four
        // extra pages off.
        if (flags && size > 13) memcpy(&flag, flags + 2 * (k + 2), sizeof flag);
        dlg->pages.inUse[k] = flag != 0;
    }
    // A fresh entry starts without the windows of extra pages another entry used.
    HWND tabs = TabsOf(dlg);
    for (int k = 0; k < 4; ++k) {
        int index = dlg->pages.windows[k] ? IndexOf(tabs, dlg->pages.windows[k]) : -1;
        // The tab goes first, while its lParam still names a live window; the multi-value data is
        // released before the window is destroyed.
        if (index >= 0) SendMessageA(tabs, TCM_DELETEITEM, (WPARAM)index, 0);
        if (dlg->pages.windows[k]) {
            AddrMultiValueRelease(dlg, dlg->pages.windows[k]);
            DestroyWindow(dlg->pages.windows[k]);
        }
        dlg->pages.windows[k] = nullptr;
    }
    return AddrEntryShowExtraPages(dlg, FALSE);
}

// Brings the tabs in line with pages.inUse and then renames them. With keepCurrentValid the
// selection is carried across the change; without it the selection is not set here.
BOOL AddrEntryShowExtraPages(AddrEntryDialog* dlg, BOOL keepCurrentValid) {
    HWND tabs = TabsOf(dlg);
    int current = AddrEntryCurrentPage(dlg);
    int chosen = keepCurrentValid ? AddrKeepShownPage(current, dlg->pages.inUse) : current;
    // Moves to page 0, which always has a tab, before the loop can delete the tab being shown.
    if (keepCurrentValid && chosen != current) AddrEntryShowPage(dlg, 0);
    for (int k = 0; k < 4; ++k) {
        int dialogPage = 3 + k;
        HWND window = dlg->pages.windows[k];
        int index = window ? IndexOf(tabs, window) : -1;
        if (index >= 0 && !dlg->pages.inUse[k]) {
            SendMessageA(tabs, TCM_DELETEITEM, (WPARAM)index, 0);
            // The window is only hidden and its handle kept, so switching the page on again brings
            // back what was typed in it without a refill from the record.
            ShowWindow(window, SW_HIDE);
            continue;
        }
        if (index >= 0 || !dlg->pages.inUse[k]) continue;
        // Its place: after the standard pages and the extra pages before it that are in use.
        int at = 3;
        // Lower pages are already settled because k rises. With pages 3 and 5 in use, page 5
        // counts page 3 and goes to index 4; without page 3 it goes to index 3.
        for (int j = 0; j < k; ++j)
            if (dlg->pages.windows[j] && IndexOf(tabs, dlg->pages.windows[j]) >= 0) ++at;
        BOOL business = dialogPage <= 4;
        if (!window) {
            int made = UtilAddTabPage(tabs, "", at, nullptr, business ? "ADDRESSBUSINESS" : "ADDRESSHOME");
            Need(made >= 0, "UtilAddTabPage");
            window = WindowAt(tabs, made);
            // Recorded before the set-up, which can throw, so that the next AddrEntryLoadTabNames
            // still finds the window and destroys it.
            dlg->pages.windows[k] = window;
            Need(AddrEntrySetUpAddressPage(dlg, window, business), "AddrEntrySetUpAddressPage");
            Need(AddrEntryFillAddressPage(dlg, window, business, AddrRecordPageOfDialogPage(dialogPage), 2),
                 "AddrEntryFillAddressPage");
            HGLOBAL labels = AddrActiveFieldLabels(dlg->view);
            for (int n = business ? 7 : 16; n <= (business ? 15 : 20); ++n)
                SetDlgItemTextA(window, kLabelControls[n], AddrLabelNth(labels, n));
        } else {
            TCITEMA item = {};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = (char*)"";
            item.lParam = (LPARAM)window;
            Need(SendMessageA(tabs, TCM_INSERTITEMA, (WPARAM)at, (LPARAM)&item) >= 0, "TCM_INSERTITEM");
        }
    }
    // Selected only now, since the page's tab index may have moved in the loop.
    if (keepCurrentValid) AddrEntryShowPage(dlg, chosen);
    // Names: pages 0, 1, 2 from slots 0, 3, 6; the extra pages in use from theirs.
    for (int page = 0; page < 7; ++page) {
        HWND window = AddrEntryPageWindow(dlg, page);
        int index = page <= 2 ? page : (window ? IndexOf(tabs, window) : -1);
        if (index >= 0) SetTabText(tabs, index, dlg->pages.names[AddrPageNameSlot(page)]);
    }
    return TRUE;
}
