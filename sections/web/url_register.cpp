// The web-address register in the current user's registry: every address of a card that needs
// a login and has its account prefilled, named by the address cut before its query, with the
// book file that holds the card, so that the browser can find the account for a site.
#include "web_private.h"

#include <string.h>

#include <string>

#include "tsutil.h"

namespace {

// Spelt as Save As spells them when it moves a book's addresses to the new file name.
const char kUrlsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
const char kUrlsKeySecond[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\URLs";
const char kUrlFilesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\UrlFiles";
const int kTextLimit = 1000;

// Card dialog controls the register reads.
enum { kAddressBox = 1001, kAccountBox = 1017, kPasswordBox = 1018, kPrefillBox = 1044 };

bool Empty(const char* text) { return !text || !*text; }

std::string Text(BackRecord record, int field) {
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

HKEY OpenKey(const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The card dialog's pages are child dialogs: their controls are found below the dialog at any depth.
struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM lParam) {
    auto* search = (ControlSearch*)lParam;
    if (GetDlgCtrlID(child) != search->id) return TRUE;
    search->found = child;
    return FALSE;
}

HWND FindControl(HWND dialog, int id) {
    if (HWND direct = GetDlgItem(dialog, id)) return direct;
    ControlSearch search{id, nullptr};
    EnumChildWindows(dialog, MatchControl, (LPARAM)&search);
    return search.found;
}

// The text of a control through one movable block of the dialog's edit size, as the card dialog
// reads its edits; false with the error raised.
bool ControlText(HWND dialog, int id, std::string* out) {
    out->clear();
    HWND control = FindControl(dialog, id);
    if (!control) return true;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kTextLimit + 1);
    if (!block) {
        UtilRaiseError(4, kTextLimit + 1);
        return false;
    }
    if (char* text = (char*)GlobalLock(block)) {
        GetWindowTextA(control, text, kTextLimit + 1);
        *out = text;
        GlobalUnlock(block);
    }
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    return true;
}

bool Checked(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    return control && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A flag field of any width; false when the field is missing.
bool FlagField(BackRecord record, int field, BOOL* out) {
    int size = BackFieldGetSize(record, field);
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value || size <= 0) return false;
    uint32_t flag = 0;
    memcpy(&flag, value, size < (int)sizeof flag ? size : sizeof flag);
    *out = flag != 0;
    return true;
}

}  // namespace

void UrlRegisterValueName(const char* address, char* out, int size) {
    if (size <= 0) return;
    int n = 0;
    for (; address && address[n] && address[n] != '?' && n < size - 1; ++n) out[n] = address[n];
    out[n] = 0;
}

UrlRegisterPlan UrlRegisterDecide(const UrlRegisterCard* stored, const UrlRegisterCard& typed, BOOL withDialog) {
    UrlRegisterPlan plan{nullptr, nullptr};
    const bool wanted = typed.needLogin && typed.prefill;
    if (!stored) {
        if (wanted) plan.addAddress = typed.address;
    } else if (!withDialog) {
        if (stored->needLogin && stored->prefill) plan.addAddress = stored->address;
    } else {
        const bool registered = stored->needLogin && stored->prefill;
        const char* before = stored->address ? stored->address : "";
        const char* after = typed.address ? typed.address : "";
        if (lstrcmpiA(before, after) != 0) {
            if (registered) plan.removeAddress = stored->address;
            if (wanted) plan.addAddress = typed.address;
        } else if (registered) {
            // The same address, whatever its case: the value stays unless the card leaves.
            if (!wanted) plan.removeAddress = stored->address;
        } else if (wanted) {
            plan.addAddress = typed.address;
        }
    }
    // No value is named by an empty address.
    if (Empty(plan.removeAddress)) plan.removeAddress = nullptr;
    if (Empty(plan.addAddress)) plan.addAddress = nullptr;
    return plan;
}

BOOL UrlRegisterApply(const UrlRegisterPlan& plan, const char* fileName) {
    HKEY urls = OpenKey(kUrlsKey);
    if (!urls) urls = OpenKey(kUrlsKeySecond);
    if (!urls) return FALSE;
    char name[kTextLimit + 1];
    if (plan.removeAddress) {
        UrlRegisterValueName(plan.removeAddress, name, sizeof name);
        RegDeleteValueA(urls, name);
    }
    BOOL done = TRUE;
    if (plan.addAddress) {
        const char* file = fileName ? fileName : "";
        HKEY files = OpenKey(kUrlFilesKey);
        if (!files) {
            done = FALSE;
        } else {
            done = RegSetValueExA(files, file, 0, REG_SZ, (const BYTE*)"", 1) == ERROR_SUCCESS;
            RegCloseKey(files);
            UrlRegisterValueName(plan.addAddress, name, sizeof name);
            if (done)
                done = RegSetValueExA(urls, name, 0, REG_SZ, (const BYTE*)file, (DWORD)strlen(file) + 1) ==
                       ERROR_SUCCESS;
        }
    }
    RegCloseKey(urls);
    return done;
}

BOOL UrlRegisterUpdate(HWND dialog, BackRecord record, BackDirCache cache, BOOL newCard) {
    std::string address, account, password;
    UrlRegisterCard typed{nullptr, FALSE, FALSE};
    if (dialog) {
        if (!ControlText(dialog, kAccountBox, &account) || !ControlText(dialog, kPasswordBox, &password) ||
            !ControlText(dialog, kAddressBox, &address))
            return FALSE;
        typed.address = address.c_str();
        typed.needLogin = !account.empty() || !password.empty();
        typed.prefill = Checked(dialog, kPrefillBox);
    }
    UrlRegisterCard stored{nullptr, FALSE, FALSE};
    const bool hasStored = !(dialog && newCard);
    if (hasStored) {
        stored.address = (const char*)BackFieldGet(record, URL_F_ADDRESS, nullptr);
        if (!stored.address || !FlagField(record, URL_F_NEED_LOGIN, &stored.needLogin) ||
            !FlagField(record, URL_F_PREFILL, &stored.prefill)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The card lacks a field the address register reads.");
            return FALSE;
        }
    }
    UrlRegisterPlan plan = UrlRegisterDecide(hasStored ? &stored : nullptr, typed, dialog != nullptr);
    char file[MAX_PATH * 2] = "";
    if (plan.addAddress && !BackDirCacheGetFileName(cache, file, sizeof file)) return FALSE;
    return UrlRegisterApply(plan, file);
}

BOOL UrlRegisterRemove(BackRecord record) {
    BOOL login = FALSE, prefill = FALSE;
    const char* address = (const char*)BackFieldGet(record, URL_F_ADDRESS, nullptr);
    if (!FlagField(record, URL_F_NEED_LOGIN, &login) || !FlagField(record, URL_F_PREFILL, &prefill) || !login ||
        !prefill || Empty(address))
        return TRUE;
    UrlRegisterPlan plan{address, nullptr};
    UrlRegisterApply(plan, nullptr);
    return TRUE;
}

BOOL UrlRegisterUpdateFromList(BackRecord record, const UrlSectionState* state, BackDirCache cache, BOOL newRecord,
                               int field) {
    const std::string address = Text(record, URL_F_ADDRESS);
    UrlRegisterCard typed{address.c_str(),
                          !Text(record, URL_F_ACCOUNT).empty() || !Text(record, URL_F_PASSWORD).empty(), FALSE};
    UrlRegisterPlan plan{nullptr, nullptr};
    std::string before;
    if (newRecord) {
        typed.prefill = state && state->options.autoFill;
        plan = UrlRegisterDecide(nullptr, typed, TRUE);
    } else if (field == URL_F_ADDRESS || field == URL_F_ACCOUNT || field == URL_F_PASSWORD) {
        // The card as the book holds it before this edit is written.
        BackRecord stored = BackRecOpenAttached(record);
        if (stored == -1) return FALSE;
        UrlRegisterCard was{"", FALSE, FALSE};
        if (stored > 0) {
            before = Text(stored, URL_F_ADDRESS);
            was.address = before.c_str();
            // A flag the card was never given reads as off, as the store keeps it.
            if (!FlagField(stored, URL_F_NEED_LOGIN, &was.needLogin)) was.needLogin = FALSE;
            if (!FlagField(stored, URL_F_PREFILL, &was.prefill)) was.prefill = FALSE;
            BackRecClose(stored, 0);
        }
        // A list edit leaves the prefill as it was.
        typed.prefill = was.prefill;
        plan = UrlRegisterDecide(stored > 0 ? &was : nullptr, typed, TRUE);
    } else {
        return TRUE;
    }
    if (!plan.addAddress && !plan.removeAddress) return TRUE;
    char file[MAX_PATH * 2] = "";
    if (plan.addAddress && !BackDirCacheGetFileName(cache, file, sizeof file)) return FALSE;
    return UrlRegisterApply(plan, file);
}
