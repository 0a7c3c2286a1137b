// The similar-address lookup of the entry dialog: a company typed on a business page is looked
// up in the company index, and "SIMADDRESS" offers the entries whose company starts with it,
// copying the chosen one's company and business address into the page.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "address_dialog_private.h"
#include "address_lookup_res.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const int kCompanyRoom = 1000;
const int kAddressFields[5] = {ADDR_F_ADDRESS, ADDR_F_CITY, ADDR_F_STATE, ADDR_F_ZIP, ADDR_F_COUNTRY};

// An entry offered: the business page whose company starts with the typed text.
struct SimilarFound {
    BackRecord record;
    int page;
    std::string company;
};

struct SimilarDialog {
    SimilarDialog* prev;
    SimilarDialog* next;
    HWND dialog;
    AddrEntryDialog* entry;
    HWND page;
    const std::vector<SimilarFound>* found;
};

SimilarDialog* g_similarDialogs = nullptr;

SimilarDialog* Find(HWND dialog) {
    for (SimilarDialog* d = g_similarDialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

std::string Item(BackRecord r, int field, int item = 0) {
    const char* text = BackFieldGetText(r, field, item);
    return text ? text : "";
}

const char* SkipLeading(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// The line chosen: its entry is the line's data, and with it the page the company is on.
const SimilarFound* Chosen(SimilarDialog* d) {
    LRESULT row = SendDlgItemMessageA(d->dialog, IDC_SIMADDR_LIST, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return nullptr;
    auto r = (BackRecord)SendDlgItemMessageA(d->dialog, IDC_SIMADDR_LIST, LB_GETITEMDATA, (WPARAM)row, 0);
    for (const SimilarFound& f : *d->found)
        if (f.record == r) return &f;
    return nullptr;
}

void ShowChosen(SimilarDialog* d) {
    const SimilarFound* f = Chosen(d);
    if (!f) return;
    BackRecord r = f->record;
    SetDlgItemTextA(d->dialog, IDC_SIMADDR_TITLE, Item(r, ADDR_F_TITLE).c_str());
    SetDlgItemTextA(d->dialog, IDC_SIMADDR_FIRST, Item(r, ADDR_F_FIRST_NAME).c_str());
    SetDlgItemTextA(d->dialog, IDC_SIMADDR_LAST, Item(r, ADDR_F_LAST_NAME).c_str());
    for (int k = 0; k < 5; ++k)
        SetDlgItemTextA(d->dialog, IDC_SIMADDR_ADDRESS + k, Item(r, kAddressFields[k], f->page).c_str());
}

void Take(SimilarDialog* d) {
    const SimilarFound* f = Chosen(d);
    if (f && d->page) {
        SetDlgItemTextA(d->page, IDC_ADDR_COMPANY, f->company.c_str());
        for (int k = 0; k < 5; ++k)
            SetDlgItemTextA(d->page, IDC_ADDR_B_ADDRESS + k, Item(f->record, kAddressFields[k], f->page).c_str());
    }
    EndDialog(d->dialog, IDOK);
}

BOOL Init(HWND dialog, SimilarDialog* d) {
    d->dialog = dialog;
    HWND list = GetDlgItem(dialog, IDC_SIMADDR_LIST);
    for (const SimilarFound& f : *d->found) {
        LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)f.company.c_str());
        if (row < 0) return FALSE;
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)row, (LPARAM)f.record);
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowChosen(d);
    return TRUE;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_SIMADDRESS);
    SimilarDialog* d = message == WM_INITDIALOG ? (SimilarDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!Init(dialog, d)) EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK: Take(d); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_SIMADDR_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) ShowChosen(d);
            if (HIWORD(wParam) == LBN_DBLCLK) Take(d);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

// What makes two found entries one line: the company in any case, the address and the zip.
struct SimilarKey {
    std::string company, address, zip;
    bool Same(const SimilarKey& other) const {
        return lstrcmpiA(company.c_str(), other.company.c_str()) == 0 && address == other.address && zip == other.zip;
    }
};

// Business pages whose company files an entry in the company index.
const int kBusinessPages[] = {0, 2, 3};

// What an index position of the company index files its entry under. An entry with companies
// on several business pages stands at one position per company. An entry filed by its name
// (no business page in use gives a company) stands where its name sorts: its first page's
// company is what it offers, and its place says nothing of the companies after it.
struct KeyAtPosition {
    std::string company;  // the company this position offers
    int page = 0;         // the business page that holds it
    bool ordersIndex = false;  // the company is the text the index orders by here
};

KeyAtPosition KeyOf(BackRecord r, long position) {
    KeyAtPosition at;
    const char* raw = BackFieldGetItem(r, ADDR_F_COMPANY_INDEX, position);
    std::string filed = raw && raw[0] ? raw + 1 : "";  // after the letter
    bool reading = false;
    const size_t tab = filed.find('\t');
    if (tab != std::string::npos) {
        // A reading before the company orders the index.
        reading = true;
        filed = filed.substr(tab + 1);
    }
    for (int page : kBusinessPages) {
        if (filed.empty() || !AddrPageInUse(r, page)) continue;
        const char* item = BackFieldGetText(r, ADDR_F_COMPANY, page);
        if (item && lstrcmpiA(SkipLeading(item), filed.c_str()) == 0) {
            at.company = SkipLeading(item);
            at.page = page;
            at.ordersIndex = !reading;
            return at;
        }
    }
    at.company = SkipLeading(Item(r, ADDR_F_COMPANY).c_str());
    return at;
}

// How a text compares with the typed one over the typed length: below 0, 0 (starts with it)
// or above 0.
int CompareTyped(const std::string& text, const std::string& typed) {
    if (text.empty()) return -1;
    const int n = (int)typed.size();
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(), (int)strnlen(text.c_str(), n),
                          typed.c_str(), n) -
           2;
}

// Entries of the company index whose company starts with text, the edited entry and tab
// records left out, duplicates (same company in any case, address and zip) once. Each index
// position is judged by the key it stands under, not by the entry's first company. The
// store's texts share one buffer, so each is copied before the next is read.
std::vector<SimilarFound> FindSimilar(AddrEntryDialog* dlg, const std::string& text) {
    std::vector<SimilarFound> found;
    std::vector<SimilarKey> keys;
    BackTable table = dlg->section->sectionTable;
    AddrTabNode* tab = AddrFindTab(dlg->view, text.c_str(), FALSE);
    char key[2] = {tab && tab->text[0] ? tab->text[0] : text[0], 0};
    long position = 0;
    BackRecord first = BackRecSeek(table, ADDR_F_COMPANY_INDEX, key, 2, &position);
    if (first == -1) UtilRaiseError(1, "The company index could not be read.");
    if (first <= 0) return found;
    BackRecord r = first;
    for (int count = 0; r > 0; ++count) {
        if (count % 10 == 9) UtilContinueWait(1);
        bool keep = false, stop = false;
        short current = 0;
        const void* selector = BackFieldGet(r, ADDR_F_CURRENT_ADDRESS, nullptr);
        if (selector) memcpy(&current, selector, sizeof current);
        bool edited = dlg->record > 0 && PumpSameEntry((uintptr_t)r, (uintptr_t)dlg->record);
        if (current != -1 && !edited) {
            const KeyAtPosition at = KeyOf(r, position);
            const int order = CompareTyped(at.company, text);
            // A company past the typed text in the index's own order: no later one starts with it.
            if (at.ordersIndex && order > 0) stop = true;
            else if (order == 0) {
                SimilarKey entry;
                entry.company = at.company;
                entry.address = Item(r, ADDR_F_ADDRESS, at.page);
                entry.zip = Item(r, ADDR_F_ZIP, at.page);
                keep = true;
                for (const SimilarKey& seen : keys)
                    if (seen.Same(entry)) {
                        keep = false;
                        break;
                    }
                if (keep) {
                    found.push_back({r, at.page, entry.company});
                    keys.push_back(entry);
                }
            }
        }
        if (!keep) BackRecClose(r, 0);
        if (stop) break;
        r = BackRecOpenAt(table, ADDR_F_COMPANY_INDEX, ++position);
        if (r == -1) {
            for (const SimilarFound& f : found) BackRecClose(f.record, 0);
            UtilRaiseError(1, "The company index could not be read.");
        }
    }
    return found;
}

void KeepLastText(AddrEntryDialog* dlg, const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) UtilRaiseError(4, 1001);
    char* copy = (char*)GlobalLock(block);
    memcpy(copy, text.c_str(), text.size() + 1);
    if (dlg->similarCompany) {
        GlobalUnlock(dlg->similarCompany);
        if (GlobalFree(dlg->similarCompany)) UtilRaiseError(37);
    }
    dlg->similarCompany = block;
    dlg->similarCompanyText = copy;
}

}  // namespace

int AddrSimilarAddressLookup(HWND dialog, AddrEntryDialog* dlg) {
    if (!dlg || !dlg->section || !dlg->view) return 1;
    int shown = AddrEntryCurrentPage(dlg);
    int page = shown == 0 || shown == 3 || shown == 4 ? shown : 0;
    HWND pageWindow = AddrEntryPageWindow(dlg, page);
    if (!pageWindow) return 1;
    char typed[kCompanyRoom + 1] = "";
    GetDlgItemTextA(pageWindow, IDC_ADDR_COMPANY, typed, sizeof typed);
    std::string text = typed;
    if (dlg->similarCompanyText && lstrcmpiA(dlg->similarCompanyText, typed) == 0) return 1;
    if (!text.empty()) {
        std::vector<SimilarFound> found = FindSimilar(dlg, text);
        if (!found.empty()) {
            SimilarDialog d = {};
            d.entry = dlg;
            d.page = pageWindow;
            d.found = &found;
            PumpListInsertAfter(&g_similarDialogs, &d, nullptr);
            INT_PTR r = UtilDialogBox(nullptr, "SIMADDRESS", dialog, Outer, (LPARAM)&d);
            PumpListUnlink(&g_similarDialogs, &d);
            for (const SimilarFound& f : found) BackRecClose(f.record, 0);
            if (r == -1) UtilRaiseError(6, "SIMADDRESS");
        }
    }
    KeepLastText(dlg, text);
    return 1;
}
