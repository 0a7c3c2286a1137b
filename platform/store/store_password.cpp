// The book password: the owner sets, changes or clears it, and the main open asks for it.
// The book keeps only a random salt and the SHA-256 of salt and password, made by the
// system's crypto library, never the password itself. It is a gate on opening through the
// program, not an encryption of the book's contents.
#include <string.h>

#include <windows.h>
#include <wincrypt.h>

#include <string>

// The headers give SHA-256 only for targets after XP SP2, where the providers have it; the
// program names the algorithm itself, so that the XP build asks for it too.
#ifndef CALG_SHA_256
#define CALG_SHA_256 (ALG_CLASS_HASH | ALG_TYPE_ANY | 12)
#endif

#include "store_dialog.h"
#include "store_private.h"
#include "rovuvo_owner.h"

namespace store {

namespace {

const char kPasswordKey[] = "password";
const BYTE kPasswordVersion = 1;
const size_t kSaltSize = 16;
const size_t kHashSize = 32;
// As long as the open's text argument can carry.
const int kPasswordMax = 31;

enum { ID_CURRENT = 101, ID_NEW = 102, ID_CONFIRM = 103, ID_ASKED = 101 };

// The enhanced AES provider is the one that hashes SHA-256 on every system the program runs
// on; no key container is needed for hashing and random bytes.
struct Provider {
    HCRYPTPROV h = 0;
    Provider() {
        if (!CryptAcquireContextA(&h, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
            Fail(1, "the system's crypto provider cannot be had");
    }
    ~Provider() {
        if (h) CryptReleaseContext(h, 0);
    }
};
struct Hash {
    HCRYPTHASH h = 0;
    ~Hash() {
        if (h) CryptDestroyHash(h);
    }
};

void Check(BOOL ok, const char* call) {
    if (!ok) Fail(1, std::string(call) + " failed in the system's crypto library");
}

Bytes Sha256(const Bytes& salt, const std::string& password) {
    Provider provider;
    Hash hash;
    Check(CryptCreateHash(provider.h, CALG_SHA_256, 0, 0, &hash.h), "CryptCreateHash");
    Check(CryptHashData(hash.h, salt.data(), (DWORD)salt.size(), 0), "CryptHashData");
    Check(CryptHashData(hash.h, (const BYTE*)password.data(), (DWORD)password.size(), 0), "CryptHashData");
    Bytes out(kHashSize);
    DWORD size = (DWORD)out.size();
    Check(CryptGetHashParam(hash.h, HP_HASHVAL, out.data(), &size, 0), "CryptGetHashParam");
    if (size != kHashSize) Fail(1, "the system's SHA-256 gave a hash of another size");
    return out;
}

Bytes RandomSalt() {
    Provider provider;
    Bytes salt(kSaltSize);
    Check(CryptGenRandom(provider.h, (DWORD)salt.size(), salt.data()), "CryptGenRandom");
    return salt;
}

// The stored form: a version byte, the salt and the hash.
Bytes StoredPassword(FileObj* f) {
    Bytes stored = MetaBlob(f->db, kPasswordKey);
    if (stored.empty()) return stored;
    if (stored.size() != 1 + kSaltSize + kHashSize || stored[0] != kPasswordVersion)
        Fail(1, "the book's password record is damaged");
    return stored;
}

bool Matches(const Bytes& stored, const std::string& password) {
    Bytes salt(stored.begin() + 1, stored.begin() + 1 + kSaltSize);
    Bytes hash = Sha256(salt, password);
    // Every byte is compared, so that the time taken tells nothing of where they differ.
    BYTE diff = 0;
    for (size_t i = 0; i < kHashSize; ++i) diff |= (BYTE)(hash[i] ^ stored[1 + kSaltSize + i]);
    return diff == 0;
}

void WritePassword(FileObj* f, const std::string& password) {
    if (f->readOnly) FailNum(44, 2, 5);
    WriteOp op(f);
    if (password.empty()) {
        Stmt(f->db, "DELETE FROM s_meta WHERE key=?").Bind(1, std::string(kPasswordKey)).Run();
    } else {
        Bytes salt = RandomSalt();
        Bytes hash = Sha256(salt, password);
        Bytes stored;
        stored.push_back(kPasswordVersion);
        stored.insert(stored.end(), salt.begin(), salt.end());
        stored.insert(stored.end(), hash.begin(), hash.end());
        SetMetaBlob(f->db, kPasswordKey, stored.data(), (int)stored.size());
    }
    op.Done();
}

std::string ItemText(HWND dialog, int id) {
    char text[kPasswordMax + 2] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Wipe(HWND dialog, int id) { SetDlgItemTextA(dialog, id, ""); }

// ---- asking for the password

struct AskState {
    std::string given;
};

INT_PTR CALLBACK AskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SendDlgItemMessageA(dialog, ID_ASKED, EM_LIMITTEXT, kPasswordMax, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            ((AskState*)GetWindowLongPtrA(dialog, DWLP_USER))->given = ItemText(dialog, ID_ASKED);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The password typed, or error 10 when the user cancelled.
std::string AskPassword(HWND owner, const std::string& title) {
    TemplateBuilder t;
    t.Header("Password", 4, 220, 68);
    std::string prompt = "\"" + title + "\" is protected by a password. Type it to go on:";
    t.Item(kDialogStatic, SS_LEFT, (WORD)-1, 8, 8, 204, 18, prompt.c_str());
    t.Item(kDialogEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, ID_ASKED, 8, 28, 204, 13, "");
    t.Item(kDialogButton, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 106, 48, 50, 14, "OK");
    t.Item(kDialogButton, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 162, 48, 50, 14, "Cancel");
    AskState state;
    INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA("ROVUVO.dll"), t.Get(), owner, AskProc, (LPARAM)&state);
    if (result == -1) Fail(1, "the password dialog could not be shown");
    if (result != IDOK) Fail(10);
    return state.given;
}

std::string BookTitle(FileObj* f) {
    char title[MAX_PATH] = "";
    int n = 0;
    GetVFTitle(&f->vf, title, sizeof title, &n);
    return title;
}

// ---- the owner's dialog

struct OwnerState {
    Bytes stored;
    std::string chosen;
};

void Refuse(HWND dialog, int field, const char* text) {
    MessageBoxA(dialog, text, "Book Owner", MB_OK | MB_ICONEXCLAMATION);
    Wipe(dialog, field);
    SetFocus(GetDlgItem(dialog, field));
}

INT_PTR CALLBACK OwnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* state = (OwnerState*)lParam;
        for (int id : {ID_CURRENT, ID_NEW, ID_CONFIRM}) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kPasswordMax, 0);
        EnableWindow(GetDlgItem(dialog, ID_CURRENT), !state->stored.empty());
        return TRUE;
    }
    case WM_COMMAND: {
        auto* state = (OwnerState*)GetWindowLongPtrA(dialog, DWLP_USER);
        if (LOWORD(wParam) == IDOK) {
            try {
                // Only who knows the password may change or clear it.
                if (!state->stored.empty() && !Matches(state->stored, ItemText(dialog, ID_CURRENT))) {
                    Refuse(dialog, ID_CURRENT, "The current password is not correct.");
                    return TRUE;
                }
                if (ItemText(dialog, ID_NEW) != ItemText(dialog, ID_CONFIRM)) {
                    Refuse(dialog, ID_CONFIRM, "The new password and its confirmation differ.");
                    return TRUE;
                }
            } catch (Failure&) {
                EndDialog(dialog, -2);
                return TRUE;
            }
            state->chosen = ItemText(dialog, ID_NEW);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

} // namespace

// The main open's gate, run outside the store lock (the dialog's messages reach the program,
// which calls the store): the open's text when it is the password, else the user is asked.
void PasswordGateOpen(HWND owner, BackFile file, const char* text) {
    Bytes stored;
    std::string title;
    {
        std::lock_guard<std::recursive_mutex> lock(StoreLock());
        FileObj* f = GetFile(file);
        stored = StoredPassword(f);
        title = BookTitle(f);
    }
    if (stored.empty()) return;
    if (text && *text && Matches(stored, std::string(text, strnlen(text, kPasswordMax + 1)))) return;
    if (!Matches(stored, AskPassword(owner, title))) FailNum(44, 0, 3);
}

} // namespace store

using namespace store;

BOOL BackFileOwnerCommand(HWND owner, BackFile file) {
    OwnerState state{};
    const bool known = Guarded(false, [&] {
        FileObj* f = GetFile(file);
        if (f->readOnly) FailNum(44, 2, 5);
        state.stored = StoredPassword(f);
        return true;
    });
    if (!known) return FALSE;
    // The dialog runs outside the store lock: its messages reach the program.
    INT_PTR result = -1;
    {
        TemplateBuilder t;
        t.Header("Book Owner", 9, 230, 104);
        const char* labels[3] = {"&Current password:", "&New password:", "C&onfirm new password:"};
        for (int i = 0; i < 3; ++i) {
            short y = (short)(8 + 18 * i);
            t.Item(kDialogStatic, SS_LEFT, (WORD)-1, 8, (short)(y + 2), 82, 10, labels[i]);
            t.Item(kDialogEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, (WORD)(ID_CURRENT + i), 92, y,
                   130, 13, "");
        }
        t.Item(kDialogStatic, SS_LEFT, (WORD)-1, 8, 64, 214, 10, "An empty new password removes the password.");
        t.Item(kDialogButton, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 116, 82, 50, 14, "OK");
        t.Item(kDialogButton, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 172, 82, 50, 14, "Cancel");
        result = DialogBoxIndirectParamA(GetModuleHandleA("ROVUVO.dll"), t.Get(), owner, OwnerProc, (LPARAM)&state);
    }
    return Guarded(FALSE, [&] {
        if (result == -1) Fail(1, "the book owner dialog could not be shown");
        if (result == -2) Fail(1, "the password could not be checked");
        // Cancelled: nothing changes, and nothing failed.
        if (result != IDOK) return TRUE;
        WritePassword(GetFile(file), state.chosen);
        return TRUE;
    });
}

BOOL BackConfirmPassword(HWND owner, INT_PTR tableOrFile) {
    BackFile file = 0;
    const bool known = Guarded(false, [&] {
        FileObj* f = HandleGet(tableOrFile, HK_TABLE) ? GetTable(tableOrFile)->file : GetFile(tableOrFile);
        file = f->handle;
        return true;
    });
    if (!known) return FALSE;
    Failure refused{};
    try {
        PasswordGateOpen(owner, file, nullptr);
        return TRUE;
    } catch (Failure& f) {
        refused = f;
    }
    RaiseFailure(refused);
    return FALSE;
}

BOOL BackFileHasPassword(BackFile file) {
    return Guarded(FALSE, [&] { return StoredPassword(GetFile(file)).empty() ? FALSE : TRUE; });
}
