// The name services over the directory: the Address entries of the books a session holds.
// A typed name matches an entry's "First Last", "Last, First", last or first name, or its
// company, ignoring case.
#include "store_private.h"

using namespace store;

#include <string>
#include <vector>

namespace {

const DWORD kAddressType = 1024;
enum { F_FIRST = 17, F_LAST = 19, F_COMPANY = 23 };
// Per-window state lives in window properties: the cache and the suspend mark sit on the name box,
// the picker's window handle on the picker's owner.
const char kCacheProp[] = "TesNameBoxCache";
const char kPickerProp[] = "TesNamePicker";
const char kSuspendProp[] = "TesNameBoxSuspended";
const char kPickerClass[] = "TesNamePicker";
// Not IDOK or IDCANCEL: the dialog manager's OK and Cancel name no control of the picker.
const int kListId = 100;

// A copied snapshot of one entry, so it stays usable after the record and table it came from are
// closed. An entry without an id keeps eight zero bytes.
struct Contact {
    BYTE id[8];
    std::string table, display, company, first, last;
};

std::string Text(BackRecord r, int field) {
    const char* t = BackFieldGetText(r, field, 0);
    return t ? t : "";
}

std::string Trim(std::string s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Every entry of every Address table of the cache's books, in table and write order.
std::vector<Contact> Directory(BackDirCache cache) {
    std::vector<Contact> out;
    for (BackFile file : StoreDirCacheFiles(cache)) {
        char name[128];
        DWORD type = 0;
        for (int n = 1; BackTableEnum(file, n, name, sizeof name, &type, nullptr); ++n) {
            if (type != kAddressType) continue;
            BackTable table = BackTableOpen(file, name);
            if (table <= 0) continue;
            long count = BackIndexGetCount(table, 0);
            for (long pos = 1; pos <= count; ++pos) {
                BackRecord r = BackRecOpenAt(table, 0, pos);
                if (r <= 0) continue;
                Contact c{};
                const void* id = BackFieldGet(r, 0, nullptr);
                if (id) memcpy(c.id, id, sizeof c.id);
                c.table = name;
                c.first = Trim(Text(r, F_FIRST));
                c.last = Trim(Text(r, F_LAST));
                c.company = Trim(Text(r, F_COMPANY));
                // The outer Trim removes the joining space when one part is missing: an empty
                // first name and "Lee" give " Lee", stored as "Lee".
                c.display = Trim(c.first + " " + c.last);
                BackRecClose(r, 0);
                // Rows without a name or company (the letter tabs) are no one to call.
                if (!c.display.empty() || !c.company.empty()) out.push_back(c);
            }
            BackTableClose(table, 0);
        }
    }
    return out;
}

// An empty field matches nothing; otherwise a contact without a company would equal an empty typed
// name.
bool Same(const std::string& a, const std::string& b) { return !a.empty() && lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Expects typed to be trimmed already, as the callers do, since the contact's own fields are
// trimmed. For first "Ann" and last "Lee", "ann lee", "Lee, Ann", "LEE" and "ann" all match.
bool Matches(const Contact& c, const std::string& typed) {
    return Same(c.display, typed) || Same(c.last + ", " + c.first, typed) || Same(c.last, typed) ||
           Same(c.first, typed) || Same(c.company, typed);
}

// Either target may be null. Text is cut to fit the fixed arrays, and the company travels in
// result->fallback. The key's found count is left for the caller to set.
void Describe(const Contact& c, BackNameKey* key, BackNameResult* result) {
    if (key) {
        memcpy(key->id, c.id, sizeof key->id);
        lstrcpynA(key->table, c.table.c_str(), sizeof key->table);
    }
    if (result) {
        lstrcpynA(result->display, c.display.c_str(), sizeof result->display);
        lstrcpynA(result->fallback, c.company.c_str(), sizeof result->fallback);
        lstrcpynA(result->first, c.first.c_str(), sizeof result->first);
        lstrcpynA(result->last, c.last.c_str(), sizeof result->last);
    }
}

std::string WindowText(HWND window) {
    int n = GetWindowTextLengthA(window);
    // One byte more than the text, because GetWindowTextA also writes the terminating null; the
    // resize below drops it again.
    std::string s((size_t)n + 1, '\0');
    GetWindowTextA(window, &s[0], n + 1);
    s.resize((size_t)n);
    return s;
}

// ---- the picker: a list of the directory's names; Enter or a double click picks.
struct Picker {
    HWND owner;
    HWND list;
    BackNamePickerProc callback;
    void* data;
    BackNameKey* key;
    BackNameResult* result;
    std::vector<Contact> contacts;
};

void Pick(HWND window, Picker* p) {
    // The list box row doubles as the index into contacts. That holds because the list is created
    // without LBS_SORT and filled in the order of contacts. With nothing selected the index is
    // LB_ERR (-1) and the picker stays open.
    int i = (int)SendMessageA(p->list, LB_GETCURSEL, 0, 0);
    if (i < 0 || i >= (int)p->contacts.size()) return;
    const Contact& c = p->contacts[(size_t)i];
    Describe(c, p->key, p->result);
    if (p->key) p->key->found = 1;
    if (p->callback) p->callback(window, BACK_NAME_PICKED, p->data, c.display.c_str());
    // DestroyWindow runs WM_DESTROY before it returns, which deletes p and the contact c refers
    // to, so neither may be touched after this line.
    DestroyWindow(window);
}

LRESULT CALLBACK PickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null while the window is being created and again once WM_DESTROY has detached the Picker, so
    // every case has to test it.
    auto* p = (Picker*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (message) {
    // Sent by the list box because of LBS_WANTKEYBOARDINPUT. Returning -2 tells it the key was
    // fully handled, -1 asks for its default action, such as moving the selection with the arrows.
    case WM_VKEYTOITEM:
        if (!p) break;
        if (LOWORD(wParam) == VK_RETURN) {
            Pick(window, p);
            return -2;
        }
        if (LOWORD(wParam) == VK_ESCAPE) {
            if (p->callback) p->callback(window, BACK_NAME_CANCELLED, p->data, nullptr);
            DestroyWindow(window);
            return -2;
        }
        return -1;
    case WM_COMMAND:
        // Registered as a modeless window, the picker's Enter and Escape come as the
        // dialog manager's OK and Cancel.
        if (p && (HIWORD(wParam) == LBN_DBLCLK || (lParam == 0 && LOWORD(wParam) == IDOK))) {
            Pick(window, p);
        } else if (p && lParam == 0 && LOWORD(wParam) == IDCANCEL) {
            if (p->callback) p->callback(window, BACK_NAME_CANCELLED, p->data, nullptr);
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        if (p) {
            // The owner's property goes and the pointer is detached before the closing callback,
            // so a callback that asks BackNamePickerIsOpen gets 0 and messages it causes find no
            // Picker. This notice also follows a pick or a cancel.
            RemovePropA(p->owner, kPickerProp);
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            if (p->callback) p->callback(window, BACK_NAME_CLOSING, p->data, nullptr);
            delete p;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HMODULE ThisModule() {
    HMODULE module = nullptr;
    // Finds the module by an address inside it, so the window class belongs to the module that
    // holds PickerProc even when that is a DLL. The reference count is left alone, so no
    // FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&PickerProc, &module);
    return module;
}

bool RegisterPicker() {
    WNDCLASSA wc = {};
    // The class is registered once per process; later pickers find it here.
    if (GetClassInfoA(ThisModule(), kPickerClass, &wc)) return true;
    wc.lpfnWndProc = PickerProc;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kPickerClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

// Answers kind 3 alone, with the byte size of BackNameResult, and returns 0 for any other kind or
// a buffer too small for a DWORD.
int BackUserInfoGet(int kind, void* out, int size) {
    if (kind != 3 || !out || size < (int)sizeof(DWORD)) return 0;
    *(DWORD*)out = (DWORD)sizeof(BackNameResult);
    return 1;
}

// Looks nothing up: it ties the cache to the edit window for BackNameBoxGetDir and
// BackNameBoxGetNames to use later. The remaining parameters are ignored.
BOOL BackNameCheck(HWND edit, BackDirCache cache, DWORD, INT_PTR, INT_PTR, INT_PTR) {
    if (!IsWindow(edit) || !cache) return FALSE;
    return SetPropA(edit, kCacheProp, (HANDLE)cache);
}

BOOL BackNameBoxAttach(HWND edit, BackDirCache cache, DWORD flags, INT_PTR word, INT_PTR r1, INT_PTR r2) {
    return BackNameCheck(edit, cache, flags, word, r1, r2);
}

// Returns 1 when the typed text matches some contact, and 0 when it is blank, unmatched, suspended
// or the box has no cache.
int BackNameBoxGetDir(HWND box) {
    auto cache = (BackDirCache)GetPropA(box, kCacheProp);
    if (!cache || GetPropA(box, kSuspendProp)) return 0;
    std::string typed = Trim(WindowText(box));
    if (typed.empty()) return 0;
    return Guarded(0, [&] {
        for (const Contact& c : Directory(cache))
            if (Matches(c, typed)) return 1;
        return 0;
    });
}

// Despite its name this tells whether a picker is open for the given owner window; the text of the
// window is not read.
int BackNameBoxIsEmpty(HWND window) { return GetPropA(window, kPickerProp) != nullptr; }
int BackNamePickerIsOpen(HWND window) { return BackNameBoxIsEmpty(window); }

HWND BackNameBoxCreate(BackDirCache cache, HWND owner, BackNamePickerProc callback, void* data, BackNameKey* key,
                       BackNameResult* result, const RECT* rect) {
    if (!cache || !RegisterPicker()) return nullptr;
    auto* p = new Picker{owner, nullptr, callback, data, key, result, {}};
    p->contacts = Guarded(std::vector<Contact>(), [&] { return Directory(cache); });
    RECT r = rect ? *rect : RECT{100, 100, 300, 300};
    // Enforces a smallest size of 160 by 120 by moving the right and bottom edges: {10, 10, 50,
    // 50} becomes {10, 10, 170, 130}.
    if (r.bottom - r.top < 120) r.bottom = r.top + 120;
    if (r.right - r.left < 160) r.right = r.left + 160;
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kPickerClass, "Names", WS_POPUP | WS_BORDER | WS_CAPTION,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, ThisModule(),
                                  nullptr);
    if (!window) {
        delete p;
        return nullptr;
    }
    RECT client;
    GetClientRect(window, &client);
    p->list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT,
                              0, 0, client.right, client.bottom, window, (HMENU)(UINT_PTR)kListId, ThisModule(),
                              nullptr);
    if (!p->list) {
        // The Picker is not attached to the window yet, so WM_DESTROY finds null and leaves p to
        // be deleted here, once.
        DestroyWindow(window);
        delete p;
        return nullptr;
    }
    for (const Contact& c : p->contacts) SendMessageA(p->list, LB_ADDSTRING, 0, (LPARAM)c.display.c_str());
    SendMessageA(p->list, LB_SETCURSEL, 0, 0);
    // From here the window owns p, and closing it by any route frees p.
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)p);
    SetPropA(owner, kPickerProp, (HANDLE)window);
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(p->list);
    return window;
}

int BackNamePick(HWND, BackDirCache cache, int, int, const char* text, BackNameKey* key, BackNameResult* result,
                 int maxResults) {
    if (!cache || !text) return 0;
    std::string typed = Trim(text);
    return Guarded(0, [&] {
        int found = 0;
        for (const Contact& c : Directory(cache)) {
            if (!Matches(c, typed)) continue;
            if (found == 0) Describe(c, key, result);
            // Counting stops at maxResults, and zero or less means 1. With a limit of 1 a name
            // shared by several contacts therefore counts as a single match; a caller that wants
            // ambiguity reported must allow at least 2.
            if (++found >= (maxResults > 0 ? maxResults : 1)) break;
        }
        if (key) key->found = found;
        // 4 means no match, 1 a single match and 15 several. key and result describe the first
        // match; without one, key changes only in its found count.
        return found == 0 ? 4 : found == 1 ? 1 : 15;
    });
}

BOOL BackNameResolve(BackDirCache, const BackNameKey*, const BackNameResult* result, int part, char* text, int size) {
    if (!result || !text || size <= 0) return FALSE;
    const char* from = part == 4    ? result->display
                       : part == 5  ? result->first
                       : part == 6  ? result->last
                       : part == 12 ? result->fallback
                                    : nullptr;
    if (!from) return FALSE;
    lstrcpynA(text, from, size);
    // A contact may have only one of its names: the other resolves to nothing, not to a failure.
    return part == 5 || part == 6 ? TRUE : text[0] != 0;
}

// Takes the first match in directory order and does not report further ones, unlike BackNamePick.
// key is required, result may be null, and a suspended box is still read.
BOOL BackNameBoxGetNames(HWND box, BackNameKey* key, BackNameResult* result) {
    auto cache = (BackDirCache)GetPropA(box, kCacheProp);
    if (!cache || !key) return FALSE;
    std::string typed = Trim(WindowText(box));
    if (typed.empty()) return FALSE;
    return Guarded(FALSE, [&] {
        for (const Contact& c : Directory(cache))
            if (Matches(c, typed)) {
                Describe(c, key, result);
                key->found = 1;
                return TRUE;
            }
        return FALSE;
    });
}

// Copies the table name out of the key and leaves the key as it was; a key without a table name is
// refused.
BOOL BackNameListAdd(BackNameKey* list, char* table, int size) {
    if (!list || !list->table[0] || !table || size <= 0) return FALSE;
    lstrcpynA(table, list->table, size);
    return TRUE;
}

// Clears the key in place and releases no memory, so the storage stays the caller's.
// BackNameListAdd refuses the key afterwards because its table name is empty.
void BackNameListFree(BackNameKey* list) {
    if (list) memset(list, 0, sizeof *list);
}

BOOL BackNameBoxEnable(HWND box, int suspend) {
    if (!IsWindow(box)) return FALSE;
    // While suspended the box checks no typed name, so text put in by the program is not looked up.
    if (suspend) return SetPropA(box, kSuspendProp, (HANDLE)1);
    RemovePropA(box, kSuspendProp);
    return TRUE;
}

// Succeeds when the table's book is among the cache's books and hands back the table's tid as the
// reference. On failure *reference is left unwritten.
BOOL BackDirCacheLookup(BackDirCache cache, BackTable table, DWORD* reference) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        for (BackFile file : StoreDirCacheFiles(cache)) {
            if (t->file->handle != file) continue;
            if (reference) *reference = (DWORD)t->tid;
            return TRUE;
        }
        return FALSE;
    });
}
